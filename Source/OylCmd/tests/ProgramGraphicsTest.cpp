// Graphics from the command line: raster graphics drawn into the PDF once
// per graphic and placed per area, kinds without a loader shown as the
// broken-graphic substitute with one information line, missing files
// failing the run unless the error level lets it go on, and a graphic
// given as the document.
#include "ProgramRunner.h"

#include <QpdfCheck.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace RynCommand {
namespace {

const std::string kGraphics = OYL_CMD_TEST_DATA "/graphics/";

class ProgramGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("KWFS10_FONT_CONFIGFILE", OYL_LAYOUT_FONT_CONFIG, 1);
        if (!haveTool("qpdf") || !haveTool("pdfimages") || !haveTool("pdfinfo"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
    }
    // A document of pages, each with the flow content given, the logo in
    // the header of every page.
    std::string writeDocument(const std::string& flow, int pages = 1)
    {
        std::string body;
        for (int i = 0; i < pages; ++i)
            body += std::string("<fo:block") + (i ? " break-before='page'" : "") + ">" + flow + "</fo:block>";
        const std::string fo = "<?xml version='1.0'?>\n"
            "<fo:root xmlns:fo='http://www.w3.org/1999/XSL/Format' xml:base='" + kGraphics + "'>\n"
            "<fo:layout-master-set><fo:simple-page-master master-name='p' page-width='300pt' "
            "page-height='300pt' margin='20pt'><fo:region-body margin-top='40pt'/>"
            "<fo:region-before extent='36pt'/></fo:simple-page-master></fo:layout-master-set>\n"
            "<fo:page-sequence master-reference='p'><fo:static-content flow-name='xsl-region-before'>"
            "<fo:block><fo:external-graphic src='logo-alpha.png'/></fo:block></fo:static-content>\n"
            "<fo:flow flow-name='xsl-region-body' font-family='DejaVu Sans'>" + body
            + "</fo:flow></fo:page-sequence></fo:root>\n";
        const std::string path = dir / "doc.fo";
        std::ofstream(path) << fo;
        return path;
    }
    ScratchDir dir;
};

struct ListedImage {
    int page = 0;
    int object = 0;
    int width = 0;
    int height = 0;
    std::string type;
    std::string encoding;
};

// The images of pdfimages -list, masks left out.
std::vector<ListedImage> listImages(const std::string& pdf)
{
    std::vector<ListedImage> out;
    std::istringstream in(runTool("pdfimages", "-list '" + pdf + "'").output);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        ListedImage image;
        int num = 0;
        std::string color, comp, bpc, interp;
        fields >> image.page >> num >> image.type >> image.width >> image.height >> color >> comp >> bpc
            >> image.encoding >> interp >> image.object;
        if (image.type == "image")
            out.push_back(image);
    }
    return out;
}

TEST_F(ProgramGraphicsTest, RasterGraphicsAreWrittenOnceAndPlacedPerArea)
{
    const std::string fo = writeDocument("Photo <fo:external-graphic src='photo-120x80.jpg'/> and icon "
                                         "<fo:external-graphic src='icon.gif'/> in text.",
        3);
    const std::string out = dir / "out.pdf";
    const ProgramResult p = runProgram({ "-d", fo, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(p.err.find("Not yet supported"), std::string::npos) << p.err;
    const QpdfCheckResult check = qpdfCheck(readFile(out), "graphics");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    const std::vector<ListedImage> images = listImages(out);
    // Three pages of logo, photo and icon.
    ASSERT_EQ(images.size(), 9u) << runTool("pdfimages", "-list '" + out + "'").output;
    std::map<std::string, std::set<int>> objects;
    for (const ListedImage& image : images) {
        const std::string key = std::to_string(image.width) + "x" + std::to_string(image.height);
        objects[key].insert(image.object);
    }
    // Each graphic is one image object, however many pages show it.
    EXPECT_EQ(objects.size(), 3u);
    for (const auto& [size, numbers] : objects) {
        EXPECT_EQ(numbers.size(), 1u) << size;
    }
}

TEST_F(ProgramGraphicsTest, KindsWithoutALoaderShowTheSubstituteWithOneLine)
{
    const std::string fo = writeDocument("A chart <fo:external-graphic src='chart.svg'/> and another "
                                         "<fo:external-graphic src='other.svg'/>.");
    const std::string out = dir / "out.pdf";
    const ProgramResult p = runProgram({ "-d", fo, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    size_t lines = 0;
    for (const std::string& line : p.errLines())
        if (line.find("Not yet supported: SVG graphics (first: fo:external-graphic, \"chart.svg\")")
            != std::string::npos)
            ++lines;
    EXPECT_EQ(lines, 1u) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(out), "svg").exitCode, 0);
    // The logo and the substitute, written once for its two places.
    std::set<int> substitute;
    for (const ListedImage& image : listImages(out))
        if (image.width == 32 && image.height == 32)
            substitute.insert(image.object);
    EXPECT_EQ(substitute.size(), 1u);
}

TEST_F(ProgramGraphicsTest, AMissingGraphicFailsTheRunUnlessTheLevelLetsItGoOn)
{
    const std::string fo = writeDocument("Gone <fo:external-graphic src='missing.png'/>.");
    const std::string out = dir / "out.pdf";
    const ProgramResult failed = runProgram({ "-d", fo, "-o", out });
    EXPECT_EQ(failed.exitCode, 1) << failed.err;
    EXPECT_NE(failed.err.find("missing.png"), std::string::npos) << failed.err;
    EXPECT_FALSE(std::filesystem::exists(out));

    const ProgramResult going = runProgram({ "-d", fo, "-o", out, "-x", "3" });
    EXPECT_EQ(going.exitCode, 0) << going.err;
    ASSERT_TRUE(std::filesystem::exists(out));
    bool substitute = false;
    for (const ListedImage& image : listImages(out))
        substitute = substitute || (image.width == 32 && image.height == 32);
    EXPECT_TRUE(substitute);
}

TEST_F(ProgramGraphicsTest, AGraphicGivenAsTheDocumentFillsOnePageOfItsSize)
{
    const struct {
        const char* file;
        const char* pageSize; // as pdfinfo gives it
    } cases[] = {
        { "photo-120x80.jpg", "120 x 80 pts" },
        // (72 pixels to the inch as the file states it: 2835 to the metre.)
        { "logo-alpha.png", "64.015 x 32.007 pts" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string out = dir / "graphic.pdf";
        const ProgramResult p = runProgram({ "-d", kGraphics + c.file, "-o", out });
        ASSERT_EQ(p.exitCode, 0) << p.err;
        EXPECT_EQ(qpdfCheck(readFile(out), "graphic-document").exitCode, 0);
        std::string info;
        for (char ch : runTool("pdfinfo", "'" + out + "'").output)
            if (ch != ' ' || info.empty() || info.back() != ' ')
                info += ch;
        EXPECT_NE(info.find("Pages: 1\n"), std::string::npos) << info;
        EXPECT_NE(info.find(std::string("Page size: ") + c.pageSize), std::string::npos) << info;
        EXPECT_EQ(listImages(out).size(), 1u);
    }
}

} // namespace
} // namespace RynCommand
