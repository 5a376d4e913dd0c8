// Our CGM renderer: the shared metafiles drawn as vector pages (ink where
// the plot is, text as text, no image), elements it does not draw named,
// and damaged data refused with a reason.
#include "CgmRenderer.h"

#include <PpmImage.h>
#include <ScratchDir.h>
#include <SharedData.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <fstream>
#include <sstream>
#include <string>

namespace RynRender {
namespace {

std::string readCgm(const char* name)
{
    std::ifstream in(OylTest::sharedDataDir() / "vector/cgm" / name, std::ios::binary);
    std::stringstream s;
    // A file that cannot be opened gives an empty string and no error here; the test then fails on
    // r.ok, since empty data is refused.
    s << in.rdbuf();
    return s.str();
}

// Keeps the low 16 bits, high byte first: be16(100) gives the bytes 00 64.
std::string be16(int v) { return std::string { char((v >> 8) & 0xFF), char(v & 0xFF) }; }

std::string cgmElement(int cls, int id, const std::string& params)
{
    // The header word holds the class in the top four bits, the id in the next seven and the
    // parameter length in the low five: class 4, id 11 with 8 bytes gives 0x4168. In CGM the
    // length 31 announces the long form, so params must stay at 30 bytes or fewer; a size above 31
    // would spill into the id.
    std::string out = be16(cls << 12 | id << 5 | int(params.size())) + params;
    // Elements start at even offsets, so an odd parameter list gets a padding byte that the length
    // in the header does not count.
    if (params.size() % 2)
        out += '\0';
    return out;
}

// The font caches cairo and fontconfig keep for the drawings' text are let
// go after the last test, so that the leak check sees only real leaks.
class FontCachesReleased : public ::testing::Environment {
public:
    void TearDown() override
    {
        // Cairo goes first: its font caches hold fontconfig objects, which must be released before
        // FcFini takes that library down.
        cairo_debug_reset_static_data();
        FcFini();
    }
};
// GoogleTest takes ownership of the environment and deletes it. The variable is there so that the
// registration runs during static initialisation, before the tests start.
const auto* const kFontCaches = ::testing::AddGlobalTestEnvironment(new FontCachesReleased);

class CgmRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!haveTool("qpdf") || !haveTool("pdftoppm"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
    }
    // The share of inked pixels of the page at 36 dpi, in gray.
    double inkOf(const std::string& pdf)
    {
        const std::string path = dir / "page.pdf";
        std::ofstream(path, std::ios::binary) << pdf;
        // The ASSERT macros return without a value and cannot stand in a function that returns
        // double, so a failed tool is recorded and the function goes on.
        EXPECT_EQ(runTool("qpdf", "--check " + shellQuoted(path)).exitCode, 0);
        EXPECT_EQ(runTool("pdftoppm", "-r 36 -gray -singlefile " + shellQuoted(path) + " " + shellQuoted(dir / "p")).exitCode, 0);
        PpmImage page;
        if (!page.read(dir / "p.pgm"))
            return -1;
        size_t inked = 0;
        for (uint8_t v : page.samples)
            inked += v < 160;
        return double(inked) / double(page.samples.size());
    }
    ScratchDir dir;
};

TEST_F(CgmRendererTest, SharedMetafilesBecomeVectorPages)
{
    if (!std::filesystem::exists(OylTest::sharedDataDir() / "vector/cgm"))
        GTEST_SKIP() << "the shared vector data are not beside the tree";
    const char* files[] = { "plotutils-graph.cgm", "pic2plot-shapes.cgm", "gnuplot-lines.cgm", "gnuplot-boxes.cgm",
        "727PLANE.CGM", "AIRPORT.CGM", "BACGND07.CGM", "techdraw.cgm" };
    for (const char* file : files) {
        SCOPED_TRACE(file);
        const CgmRendering r = renderCgm(readCgm(file), 288, 216, false, 0, "digest");
        ASSERT_TRUE(r.ok) << r.reason;
        EXPECT_NE(r.bytes.find("/Keywords (digest)"), std::string::npos);
        const double ink = inkOf(r.bytes);
        EXPECT_GT(ink, 0) << "something is drawn";
        EXPECT_LT(ink, 0.95) << "not all of the page";
        // Reads the page.pdf that inkOf has just written, so it must follow that call. pdfimages
        // prints two heading lines; a count of two line ends means no image.
        const std::string images = runTool("pdfimages", "-list " + shellQuoted(dir / "page.pdf")).output;
        EXPECT_EQ(std::count(images.begin(), images.end(), '\n'), 2) << images;
    }
    // The graph's axis labels stay text.
    const CgmRendering graph = renderCgm(readCgm("plotutils-graph.cgm"), 288, 288, false, 0, "");
    ASSERT_TRUE(graph.ok);
    std::ofstream(dir / "graph.pdf", std::ios::binary) << graph.bytes;
    const std::string text = runTool("pdftotext", shellQuoted(dir / "graph.pdf") + " -").output;
    EXPECT_NE(text.find_first_of("0123456789"), std::string::npos) << text;
}

TEST_F(CgmRendererTest, ElementsNotDrawnAreNamedAndBadDataRefused)
{
    const std::string head = cgmElement(0, 1, std::string("\x01M", 2)) + cgmElement(1, 1, be16(1));
    const std::string picture = cgmElement(0, 3, std::string("\x01P", 2))
        + cgmElement(2, 6, be16(0) + be16(0) + be16(100) + be16(100)) + cgmElement(0, 4, "");
    // Interior style 1 is solid. The rectangle from 10,10 to 90,90 covers 80 × 80 of the 100 × 100
    // extent, 64 percent, which is why more than half the page must be inked.
    const std::string square = cgmElement(5, 22, be16(1)) + cgmElement(4, 11, be16(10) + be16(10) + be16(90) + be16(90));
    const std::string cells = cgmElement(4, 9, std::string(12, '\0'));
    const std::string end = cgmElement(0, 5, "") + cgmElement(0, 2, "");
    const CgmRendering drawn = renderCgm(head + picture + square + cells + end, 100, 100, false, 0, "");
    ASSERT_TRUE(drawn.ok) << drawn.reason;
    EXPECT_EQ(drawn.skipped, "cell array");
    EXPECT_GT(inkOf(drawn.bytes), 0.5) << "the filled square";
    const CgmRendering image = renderCgm(head + picture + square + end, 100, 100, true, 72, "");
    ASSERT_TRUE(image.ok) << image.reason;
    EXPECT_EQ(image.bytes.substr(1, 3), "PNG");
    // The cut keeps five bytes of the square: the whole four-byte interior style and the first
    // byte of the rectangle's header. The empty extent has both corners at 0,0.
    const struct {
        const char* what;
        std::string data;
    } bad[] = {
        { "no picture", head + cgmElement(0, 2, "") },
        { "cut in an element", (head + picture + square).substr(0, head.size() + picture.size() + 5) },
        { "an empty extent", head + cgmElement(0, 3, "") + cgmElement(2, 6, std::string(8, '\0')) + cgmElement(0, 4, "") + end },
        { "a precision not supported", head + cgmElement(1, 4, be16(12)) + picture + end },
        { "nothing", "" },
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.what);
        const CgmRendering r = renderCgm(c.data, 100, 100, false, 0, "");
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.reason.empty());
        EXPECT_TRUE(r.bytes.empty());
    }
    EXPECT_FALSE(renderCgm(head + picture + end, 1e6, 10, false, 0, "").ok);
}

} // namespace
} // namespace RynRender
