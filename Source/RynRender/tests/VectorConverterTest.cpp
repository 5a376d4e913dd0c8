// The converter process: SVG and metafiles to one-page PDFs (vectors, text
// with its fonts) and to images; the process reused between requests and
// started anew after a failure; hostile input refused within the time and
// memory limits, each with its reason.
#include "VectorConverter.h"
#include "VectorLimits.h"

#include <PpmImage.h>
#include <ScratchDir.h>
#include <SharedData.h>
#include <HostileSvg.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

namespace RynRender {
namespace {

using VectorConvert::Request;

std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Builds the request the tests start from: width and height are the page's size in points, and
// output stays at the structure's default, which gives a PDF. Tests for metafiles and images then
// overwrite kind, output or dpi.
Request svgRequest(const std::string& svg, double width, double height, const std::string& folder = std::string())
{
    Request r;
    r.kind = VectorConvert::KIND_SVG;
    r.width = width;
    r.height = height;
    r.data = svg;
    r.baseFolder = folder;
    r.digest = "test";
    return r;
}

class VectorConverterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so the bodies use these tools without
        // checking again. rsvg-convert is needed by one test and checked there.
        if (VectorConverter::installedProgram().empty())
            GTEST_SKIP() << "the converter program is not built";
        if (!haveTool("qpdf") || !haveTool("pdftoppm") || !haveTool("pdffonts"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
    }
    std::string write(const std::string& name, const std::string& bytes)
    {
        const std::string path = dir / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Gives the output and drops the exit code; where a failed tool must fail the test, runTool is
    // called directly.
    std::string tool(const std::string& name, const std::string& args) { return runTool(name, args).output; }
    ScratchDir dir;
    // GoogleTest builds a new fixture for each test, so a converter is reused between the requests
    // of one test but not between tests.
    VectorConverter converter;
};

TEST_F(VectorConverterTest, SvgBecomesAVectorPageWithItsTextAndFonts)
{
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100' viewBox='0 0 200 100'>"
                            "<rect x='10' y='10' width='80' height='80' fill='#ff0000'/>"
                            "<text x='100' y='60' font-family='DejaVu Sans' font-size='20'>Pump 7</text></svg>";
    const ConversionResult r = converter.convert(svgRequest(svg, 150, 75), 20000);
    ASSERT_TRUE(r.ok) << r.reason;
    const std::string pdf = write("page.pdf", r.bytes);
    EXPECT_EQ(runTool("qpdf", "--check " + shellQuoted(pdf)).exitCode, 0);
    EXPECT_NE(r.bytes.find("%PDF-1.4"), std::string::npos);
    EXPECT_NE(r.bytes.find("/Keywords (test)"), std::string::npos) << "the digest names the source";
    EXPECT_NE(tool("pdfinfo", shellQuoted(pdf)).find("150 x 75 pts"), std::string::npos);
    EXPECT_NE(tool("pdftotext", shellQuoted(pdf) + " -").find("Pump 7"), std::string::npos);
    const std::string fonts = tool("pdffonts", shellQuoted(pdf));
    EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
    // The three words are the emb, sub and uni columns of pdffonts: the font is embedded, as a
    // subset, with a map to Unicode for text extraction.
    EXPECT_NE(fonts.find(" yes yes yes"), std::string::npos) << fonts;
    // Paths, no images: the list has its two heading lines only.
    const std::string images = tool("pdfimages", "-list " + shellQuoted(pdf));
    EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;
    // The square drawn where the SVG put it: its centre red, the page's
    // right part not.
    ASSERT_EQ(runTool("pdftoppm", "-r 96 " + shellQuoted(pdf) + " " + shellQuoted(dir / "p")).exitCode, 0);
    PpmImage page;
    ASSERT_TRUE(page.read(dir / "p-1.ppm"));
    // 150 points at 96 dpi are 150 / 72 × 96 = 200 pixels, so one pixel is one SVG unit. The
    // rectangle from 10 to 90 then has its centre at pixel 50,50, and 195,5 lies to the right of
    // it and above the text.
    EXPECT_EQ(page.width, 200);
    EXPECT_EQ(page.height, 100);
    EXPECT_EQ(page.rgb(50, 50), (std::array<int, 3> { 255, 0, 0 }));
    EXPECT_EQ(page.rgb(195, 5), (std::array<int, 3> { 255, 255, 255 }));
}

TEST_F(VectorConverterTest, TheInitialFontReachesTextWithoutOne)
{
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='50'>"
                            "<text x='5' y='30'>Initial</text>"
                            "<text x='100' y='30' font-family='DejaVu Sans Mono'>Own</text></svg>";
    Request r = svgRequest(svg, 150, 37.5);
    r.fontFamily = "DejaVu Serif";
    r.fontWeight = 700;
    r.fontSize = 12;
    const ConversionResult c = converter.convert(r, 20000);
    ASSERT_TRUE(c.ok) << c.reason;
    const std::string fonts = tool("pdffonts", shellQuoted(write("font.pdf", c.bytes)));
    EXPECT_NE(fonts.find("DejaVuSerif-Bold"), std::string::npos) << fonts;
    // The second text names its own family but no weight, so it inherits the initial 700 and comes
    // out in the bold face too.
    EXPECT_NE(fonts.find("DejaVuSansMono-Bold"), std::string::npos) << fonts;
}

TEST_F(VectorConverterTest, MetafilesFillTheLoadersSize)
{
    const std::filesystem::path data = OylTest::sharedDataDir() / "vector";
    if (!std::filesystem::exists(data / "wmf"))
        GTEST_SKIP() << "the shared vector data are not beside the tree";
    const struct {
        const char* file;
        uint32_t kind;
        double size[2];
    } cases[] = {
        { "wmf/fop-testChart.wmf", VectorConvert::KIND_WMF, { 792, 612 } },
        { "wmf/inkscape-circles.wmf", VectorConvert::KIND_WMF, { 149.94, 149.94 } },
        { "emf/fop-img.emf", VectorConvert::KIND_EMF, { 56.66, 56.66 } },
        { "emf/inkscape-simple-case.emf", VectorConvert::KIND_EMF, { 150.2, 150.2 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // svgRequest supplies size and data for metafiles as well; the kind it sets must then be
        // replaced, or the bytes would be sent as SVG.
        Request r = svgRequest(readBytes(data / c.file), c.size[0], c.size[1]);
        r.kind = c.kind;
        const ConversionResult out = converter.convert(r, 20000);
        ASSERT_TRUE(out.ok) << out.reason;
        const std::string pdf = write("metafile.pdf", out.bytes);
        EXPECT_EQ(runTool("qpdf", "--check " + shellQuoted(pdf)).exitCode, 0);
        // Something is drawn near each corner's quarter: the picture fills
        // the page rather than one corner of it.
        ASSERT_EQ(runTool("pdftoppm", "-r 36 -gray " + shellQuoted(pdf) + " " + shellQuoted(dir / "m")).exitCode, 0);
        PpmImage page;
        ASSERT_TRUE(page.read(dir / "m-1.pgm"));
        // Counts dark pixels per quarter, the first index for top or bottom, the second for left
        // or right. The chart of 792 × 612 points is 396 × 306 pixels at 36 dpi: row 152 gives 304
        // / 306 = 0, row 153 gives 1.
        int inked[2][2] = {};
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x)
                if (page.rgb(x, y)[0] < 200)
                    ++inked[y * 2 / page.height][x * 2 / page.width];
        // Ink is asked of the top, the bottom and the right half. A picture shrunk into one corner
        // leaves the top or the bottom half empty and fails.
        EXPECT_GT(inked[0][0] + inked[0][1], 0);
        EXPECT_GT(inked[1][0] + inked[1][1], 0);
        EXPECT_GT(inked[0][1] + inked[1][1], 0);
    }
}

TEST_F(VectorConverterTest, ImagesAtPrintResolutionWithinThePixelBudget)
{
    const std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'>"
                            "<circle cx='5' cy='5' r='4' fill='blue'/></svg>";
    Request r = svgRequest(svg, 72, 36);
    r.output = VectorConvert::OUTPUT_PNG;
    r.dpi = VectorLimits::IMAGE_DPI;
    ConversionResult c = converter.convert(r, 20000);
    ASSERT_TRUE(c.ok) << c.reason;
    ASSERT_GT(c.bytes.size(), 24u);
    // Reads a big-endian number from the PNG header: after 8 bytes of signature, 4 of length and 4
    // of type come the width at 16 and the height at 20. The casts to uint8_t keep a byte above
    // 127 from being sign-extended. c is captured by reference, so after the second conversion the
    // same lambda reads the new image.
    const auto be32 = [&](size_t at) {
        return uint32_t(uint8_t(c.bytes[at])) << 24 | uint32_t(uint8_t(c.bytes[at + 1])) << 16
            | uint32_t(uint8_t(c.bytes[at + 2])) << 8 | uint8_t(c.bytes[at + 3]);
    };
    EXPECT_EQ(c.bytes.substr(1, 3), "PNG");
    // 72 × 36 points are 1 × 0.5 inch, which at 300 dpi makes 300 × 150 pixels; the square viewBox
    // does not change that.
    EXPECT_EQ(be32(16), 300u);
    EXPECT_EQ(be32(20), 150u);
    // A poster-sized graphic is drawn at a lower resolution.
    r.width = r.height = 14000;
    c = converter.convert(r, 20000);
    ASSERT_TRUE(c.ok) << c.reason;
    // The product is formed in double, as that of two 32-bit sides could overflow; the extra
    // hundredth leaves room for sides rounded to whole pixels.
    EXPECT_LE(double(be32(16)) * be32(20), VectorLimits::IMAGE_PIXEL_BUDGET * 1.01);
}

// Each case fails with a reason, or gives a page without what it must not
// load; the converter answers the next request either way.
TEST_F(VectorConverterTest, HostileInputIsRefusedOrContainedAndTheNextRequestWorks)
{
    // A real image placed one level above the base folder: if it were loaded, it would appear in
    // the pdfimages list.
    write("secret.png", readBytes(OylTest::sharedDataDir() / "svg/resvg/resources/image.png"));
    std::filesystem::create_directories(dir / "svg");
    const std::string inside = dir / "svg";
    const std::string nested = nestedUseSvg(11);
    std::string laughs = "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY a 'aaaaaaaaaaaaaaaa'>";
    // Entity a has 16 characters and each of the twelve from b to m repeats the one before it ten
    // times, so &m; would expand to 16 × 10^12 characters.
    for (char n = 'b'; n <= 'm'; ++n) {
        std::string ten;
        for (int j = 0; j < 10; ++j)
            ten += std::string("&") + char(n - 1) + ";";
        laughs += std::string("<!ENTITY ") + n + " '" + ten + "'>";
    }
    laughs += "]><svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><text>&m;</text></svg>";
    // With an empty href this is an SVG that converts to a page without an image, which serves as
    // the good request and as the body of the size cases.
    const auto image = [](const std::string& href) {
        return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:x='http://www.w3.org/1999/xlink' width='20' "
               "height='20'><image width='20' height='20' x:href='"
            + href + "'/></svg>";
    };
    // The relative path and the file URL name the same existing file, so its absence from the page
    // is not due to a missing file. NaN compares false with every limit, so a check of the form
    // "width > largest" would let it through.
    const struct {
        const char* what;
        Request request;
        bool fails; // else: a page without an image
    } cases[] = {
        { "nested use elements", svgRequest(nested, 10, 10), true },
        { "entities that multiply", svgRequest(laughs, 10, 10), true },
        { "an image outside the folder", svgRequest(image("../secret.png"), 20, 20, inside), false },
        { "a file URL", svgRequest(image("file://" + (dir / "secret.png")), 20, 20, inside), false },
        { "a network URL", svgRequest(image("http://127.0.0.1:9/x.png"), 20, 20, inside), false },
        { "a DTD by URL", svgRequest("<!DOCTYPE svg SYSTEM 'http://127.0.0.1:9/svg.dtd'>" + image(""), 20, 20), false },
        { "a page past the largest", svgRequest(image(""), 1e6, 10), true },
        { "a size that is no number", svgRequest(image(""), std::nan(""), 10), true },
        { "not XML", svgRequest("<svg", 10, 10), true },
        { "a metafile of noise", [] {
             // The length is passed because the literal has zero bytes; without it the string
             // would end after the first byte and the case would no longer begin like a WMF
             // header.
             Request r = svgRequest(std::string("\x01\x00\x09\x00\x00\x03", 6) + std::string(200, '\x7f'), 10, 10);
             r.kind = VectorConvert::KIND_WMF;
             return r;
         }(),
            true },
        { "an EMF of noise", [] {
             Request r = svgRequest(std::string("\x01\0\0\0\x58\0\0\0", 8) + std::string(300, '\x41'), 10, 10);
             r.kind = VectorConvert::KIND_EMF;
             return r;
         }(),
            true },
    };
    const std::string good = image("");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto start = std::chrono::steady_clock::now();
        const ConversionResult r = converter.convert(c.request, 5000);
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, std::chrono::seconds(8));
        if (c.fails) {
            EXPECT_FALSE(r.ok);
            EXPECT_FALSE(r.reason.empty());
        } else {
            ASSERT_TRUE(r.ok) << r.reason;
            const std::string images = tool("pdfimages", "-list " + shellQuoted(write("hostile.pdf", r.bytes)));
            EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;
        }
        // The same converter is asked again after each case, with a longer limit, since a failure
        // may mean that a new process has to start first.
        const ConversionResult next = converter.convert(svgRequest(good, 20, 20), 20000);
        EXPECT_TRUE(next.ok) << next.reason;
    }
    // An image in the folder, and a data URI, load.
    write("svg/inside.png", readBytes(OylTest::sharedDataDir() / "svg/resvg/resources/image.png"));
    for (const std::string& href : { std::string("inside.png"),
             std::string("data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAIAAACQd1PeAAAADElEQVR4nGP4z8AAAAMBAQDJ/pLvAAAAAElFTkSuQmCC") }) {
        SCOPED_TRACE(href);
        const ConversionResult r = converter.convert(svgRequest(image(href), 20, 20, inside), 20000);
        ASSERT_TRUE(r.ok) << r.reason;
        const std::string images = tool("pdfimages", "-list " + shellQuoted(write("inside.pdf", r.bytes)));
        // Two heading lines and at least one row. This is the counterpart of the contained cases
        // above: images do load with the same helper and folder, so a count of two there means
        // that the image was kept out.
        EXPECT_GE(std::count(images.begin(), images.end(), '\n'), 3) << images;
    }
}

TEST_F(VectorConverterTest, AMissingProgramGivesAReason)
{
    VectorConverter none("/nonexistent/RynVectorConvert");
    const ConversionResult r = none.convert(svgRequest("<svg xmlns='http://www.w3.org/2000/svg'/>", 10, 10), 1000);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.reason.find("cannot be started"), std::string::npos) << r.reason;
}

// A selection of the resvg suite, each drawn at 96 dpi as rsvg-convert
// draws the SVG alone: within a few levels on average.
TEST_F(VectorConverterTest, ResvgCasesMatchRsvgConvert)
{
    const std::filesystem::path suite = OylTest::sharedDataDir() / "svg/resvg/tests";
    if (!std::filesystem::exists(suite) || !haveTool("rsvg-convert"))
        GTEST_SKIP() << "the resvg cases or rsvg-convert are missing";
    const char* cases[] = {
        "shapes/rect/rounded-rect", "shapes/path/A", "painting/stroke-linejoin/miter",
        "painting/marker/marker-on-polyline", "painting/opacity/group-opacity",
        "paint-servers/linearGradient/gradientTransform", "paint-servers/radialGradient/fr=0.5",
        "paint-servers/pattern/patternUnits=objectBoundingBox", "masking/clipPath/clip-rule=evenodd",
        "masking/mask/mask-on-self", "text/text/simple-case", "structure/use/simple-case",
        "structure/style/class-selector", "structure/image/embedded-png", "filters/feGaussianBlur/simple-case",
        "structure/svg/elements-via-ENTITY-reference-1",
    };
    for (const char* name : cases) {
        SCOPED_TRACE(name);
        // The suffix is appended as text because a case name may hold a dot: replace_extension
        // would turn fr=0.5 into fr=0.svg.
        const std::filesystem::path file = suite / (std::string(name) + ".svg");
        ASSERT_TRUE(std::filesystem::exists(file));
        // The suite's cases are 200 × 200 pixels.
        const ConversionResult r
            = converter.convert(svgRequest(readBytes(file), 150, 150, file.parent_path().string()), 20000);
        ASSERT_TRUE(r.ok) << r.reason;
        const std::string ours = write("ours.pdf", r.bytes);
        const std::string peer = dir / "peer.pdf";
        ASSERT_EQ(runTool("rsvg-convert", "-f pdf -w 200 -h 200 -o " + shellQuoted(peer) + " " + shellQuoted(file.string()))
                      .exitCode,
            0);
        ASSERT_EQ(runTool("pdftoppm", "-r 96 -singlefile " + shellQuoted(ours) + " " + shellQuoted(dir / "a")).exitCode, 0);
        // The peer page is forced to 200 × 200 pixels whatever its size in points, as the samples
        // are compared one by one.
        ASSERT_EQ(runTool("pdftoppm", "-r 96 -scale-to-x 200 -scale-to-y 200 -singlefile " + shellQuoted(peer) + " "
                      + shellQuoted(dir / "b"))
                      .exitCode,
            0);
        PpmImage a, b;
        ASSERT_TRUE(a.read(dir / "a.ppm"));
        ASSERT_TRUE(b.read(dir / "b.ppm"));
        ASSERT_EQ(a.width, b.width);
        ASSERT_EQ(a.height, b.height);
        double difference = 0;
        for (size_t i = 0; i < a.samples.size(); ++i)
            difference += std::abs(int(a.samples[i]) - int(b.samples[i]));
        // The mean is over the colour samples, 200 × 200 × 3 = 120000, so the sum must stay below
        // 360000, which is about 470 pixels turned from white to black. Small differences in edge
        // smoothing pass; a large shape missing does not.
        EXPECT_LT(difference / double(a.samples.size()), 3.0);
    }
}

} // namespace
} // namespace RynRender
