// Transform texts judged by librsvg: a figure drawn in a group that carries
// our transform text renders as the same figure whose points our matrix
// transformed.

#include <RynSvgOut/SVGMatrix.h>
#include <RynSvgOut/SVGTransformText.h>

#include "ScratchDir.h"
#include "ToolRun.h"

#include "SvgTestText.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace RynSvgOutNS {

namespace {

constexpr int kSize = 200;

// A width of 0 stands for a failed read, which the test checks before it compares pixels.
struct Gray {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
};

// The PNG as 8-bit gray, or an empty image when it cannot be read.
Gray readGray(const std::string& path)
{
    Gray out;
    // libpng's simplified reading needs the structure zeroed and its version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return out;
    // The format must be set before PNG_IMAGE_SIZE, which computes the buffer from it: one byte
    // per pixel, so 200 by 200 gives 40000 bytes.
    image.format = PNG_FORMAT_GRAY;
    out.pixels.resize(PNG_IMAGE_SIZE(image));
    // The row stride 0 means rows packed without gaps, as the buffer was sized.
    if (!png_image_finish_read(&image, nullptr, out.pixels.data(), 0, nullptr)) {
        png_image_free(&image);
        return Gray();
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    return out;
}

// An asymmetric figure (an L with a notch), so that a flip or a lost scale
// shows.
const float kFigure[][2] = {{0, 0}, {40, 0}, {40, 10}, {12, 10}, {12, 30}, {0, 30}};

// The origin moves to the centre so that rotated or mirrored points with negative coordinates stay
// in view. The white rectangle gives the pixels outside the figure a defined gray.
std::string svgDocument(const std::string& body)
{
    return "<svg xmlns='http://www.w3.org/2000/svg' width='" + std::to_string(kSize) + "' height='" +
           std::to_string(kSize) + "'><rect width='100%' height='100%' fill='white'/>"
           "<g transform='translate(100,100)'>" + body + "</g></svg>";
}

// The figure's points as polygon text, transformed by m, or as they are when m is null.
std::string points(const SVGMatrix* m)
{
    std::string out;
    char buf[64];
    for (const auto& p : kFigure) {
        float x = p[0], y = p[1];
        if (m) {
            // The new x waits in tx because y still needs the old one. For rotate 90 the point
            // (40,10) gives x = -10 and y = 40.
            const float tx = m->getA() * x + m->getC() * y + m->getE();
            y = m->getB() * x + m->getD() * y + m->getF();
            x = tx;
        }
        std::snprintf(buf, sizeof buf, "%.4f,%.4f ", x, y);
        out += buf;
    }
    return out;
}

Gray render(const ScratchDir& dir, const std::string& name, const std::string& svg)
{
    const std::string in = dir / (name + ".svg");
    const std::string out = dir / (name + ".png");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // tool reads it.
    std::ofstream(in) << svg;
    const ToolRun run = runTool("rsvg-convert", "-f png -o " + shellQuoted(out) + " " + shellQuoted(in));
    // A failed run is recorded without stopping here; the image then normally comes back empty and
    // the caller's width check ends the test.
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return readGray(out);
}

} // namespace

TEST(SVGTransformPeer, TransformTextsRenderAsTheMatrix)
{
    if (!haveTool("rsvg-convert"))
        GTEST_SKIP() << "librsvg2-bin is needed (tools/install-deps)";
    const float c30 = static_cast<float>(std::cos(3.14159265 / 6));
    struct Row {
        const char* what;
        SVGMatrix m;
    };
    // The reflection has the determinant 0.99 * -0.5 + 0.1 * 0.1 = -0.485, so it flips the figure.
    // No row is the identity, so each must give a non-empty text.
    const Row rows[] = {
        {"translate", SVGMatrix(1, 0, 0, 1, 15, -20)},
        {"uniform scale", SVGMatrix(1.5f, 0, 0, 1.5f, 0, 0)},
        {"non-uniform scale", SVGMatrix(2, 0, 0, 0.75f, 0, 0)},
        {"rotate 30", SVGMatrix(c30, 0.5f, -0.5f, c30, 0, 0)},
        {"rotate 90", SVGMatrix(0, 1, -1, 0, 0, 0)},
        {"rotate -90", SVGMatrix(0, -1, 1, 0, 0, 0)},
        {"skew x", SVGMatrix().skewX(30)},
        {"skew y", SVGMatrix().skewY(-25)},
        {"general", SVGMatrix(1.2f, 0.3f, -0.4f, 0.9f, 10, 5)},
        {"reflection", SVGMatrix(0.99f, 0.1f, -0.1f, -0.5f, 0, 0)},
        {"scaled rotation", SVGMatrix(0.98f * c30, 0.49f, -0.49f, 0.98f * c30, 0, 0)},
    };
    ScratchDir dir;
    int n = 0;
    for (const Row& r : rows) {
        SVGMatrix m = r.m;
        const std::string transform = utf8(toTransformString(m));
        ASSERT_FALSE(transform.empty()) << r.what;
        const std::string figure = "<polygon fill='black' points='";
        // The transform text is applied by the renderer to the plain points here; below, the
        // matrix is already worked into the points and the group is absent.
        const Gray ours = render(dir, "t" + std::to_string(n), svgDocument(
            "<g transform='" + transform + "'>" + figure + points(nullptr) + "'/></g>"));
        const Gray want = render(dir, "p" + std::to_string(n), svgDocument(figure + points(&m) + "'/>"));
        ++n;
        // An unreadable picture has width 0 and stops the test before the loop, which indexes both
        // pixel buffers together.
        ASSERT_EQ(ours.width, kSize) << r.what;
        ASSERT_EQ(want.width, kSize) << r.what;
        // Same figure: pixels agree up to antialiasing at the edges.
        int differing = 0, dark = 0;
        for (size_t i = 0; i < ours.pixels.size(); ++i) {
            if (std::abs(int(ours.pixels[i]) - int(want.pixels[i])) > 64)
                ++differing;
            if (want.pixels[i] < 128)
                ++dark;
        }
        // Two blank pictures would agree too, so the figure must really be there. It covers 640
        // square units, about 310 pixels under the reflection, the smallest of the rows.
        EXPECT_GT(dark, 100) << r.what;
        EXPECT_LE(differing, 4) << r.what << ": " << transform;
    }
}

} // namespace RynSvgOutNS
