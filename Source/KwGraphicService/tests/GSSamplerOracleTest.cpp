// The three samplers on photographs beside ImageMagick at the same target
// size: point sampling beside -sample, area averaging beside -filter box
// -resize, cubic B-spline filtering beside -filter spline -resize. The
// filters place and weigh their windows differently (the averaging box
// sits half a pixel off centre, the B-spline weights are not normalised
// at the edges), so the results agree as pictures, not pixel for pixel:
// the mean channel difference stays within the bound of each case. At a
// third of the size, measured: point 0.00 and 0.08, box 1.63 and 2.88,
// spline 3.40 and 6.50 (the B-spline kernel keeps its source-pixel width
// where ImageMagick widens it to the reduction, so it blurs less).

#include "GSTestImage.h"
#include "ScratchDir.h"
#include "ToolRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

using namespace KwGraphicService_NS;
using KwGraphicService_NS::testing::SampleImage;

namespace {

std::vector<uint8_t> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

TEST(GSSamplerOracleTest, PhotographsBesideImageMagick)
{
    struct Photo {
        const char* path;
        int width, height;
    };
    const Photo photos[] = {
        { "/usr/share/doc/libsixel-examples/examples/images/snake.png", 600, 450 },
        { "/usr/share/gocode/src/golang.org/x/image/testdata/go-turns-two-280x360.jpeg", 280, 360 },
    };
    struct Sampler {
        GSMP_SAMPLINGTYPE type;
        const char* options;
        double bound;
    };
    const Sampler samplers[] = {
        { GSMP_POINT_SAMPLING, "-sample", 1.0 },
        { GSMP_AREA_AVERAGING, "-filter box -resize", 4.0 },
        { GSMP_BSPLINE, "-filter spline -resize", 9.0 },
    };
    if (!haveTool("convert"))
        GTEST_SKIP() << "ImageMagick missing";
    int compared = 0;
    for (const auto& photo : photos) {
        if (!std::filesystem::exists(photo.path))
            continue;
        ScratchDir dir;
        const std::string raw = dir / "in.rgb";
        ASSERT_EQ(runTool("convert", std::string(photo.path) + " -depth 8 rgb:" + raw).exitCode, 0);
        const std::vector<uint8_t> pixels = readFile(raw);
        ASSERT_EQ(pixels.size(), size_t(3 * photo.width * photo.height));
        const int tw = photo.width / 3, th = photo.height / 3;
        const std::string size = std::to_string(tw) + "x" + std::to_string(th) + "!";
        const std::string geometry = std::to_string(photo.width) + "x"
            + std::to_string(photo.height);
        for (const auto& s : samplers) {
            SCOPED_TRACE(std::string(photo.path) + " " + s.options);
            const std::string out = dir / "out.rgb";
            const ToolRun run = runTool("convert", "-size " + geometry + " -depth 8 rgb:" + raw
                                            + " " + s.options + " " + size + " -depth 8 rgb:" + out);
            ASSERT_EQ(run.exitCode, 0) << run.output;
            const std::vector<uint8_t> reference = readFile(out);
            ASSERT_EQ(reference.size(), size_t(3 * tw * th));

            SampleImage image;
            image.setSamples(photo.width, photo.height, GS_CS_RGB, 8, pixels);
            image.gl_setDownsample(tw, th, s.type);
            ASSERT_EQ(image.gl_ConvertImage(), 0);
            ASSERT_EQ(image.Columns(), tw);
            const std::vector<uint8_t> ours = image.data();
            ASSERT_GE(ours.size(), reference.size());
            double sum = 0;
            for (size_t i = 0; i < reference.size(); ++i)
                sum += std::abs(int(ours[i]) - int(reference[i]));
            const double mean = sum / double(reference.size());
            std::printf("%s %s: mean difference %.2f\n", photo.path, s.options, mean);
            EXPECT_LT(mean, s.bound);
            ++compared;
        }
    }
    if (compared == 0)
        GTEST_SKIP() << "no photograph installed";
}

} // namespace
