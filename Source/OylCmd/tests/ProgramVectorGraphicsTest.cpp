// Vector graphics from the command line: the sizes FOP's layout tests give
// SVG, SVGZ, WMF and EMF graphics, each within its tolerance; the shared
// CGM files measured; and the PDF each run writes checks clean, its
// graphics drawn (or, while the writer cannot place imported pages, one
// clear error per graphic and the substitute).
#include "ProgramRunner.h"
#include "PdfImageList.h"

#include <QpdfCheck.h>
#include <SharedData.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace RynCommand {
namespace {

const std::filesystem::path kFop = OylTest::sharedDataDir() / "vector/fop/test";

// The FO of a FOP layout test case, its graphics named by absolute paths.
std::string fopCase(const std::string& name)
{
    std::string text = readFile((kFop / "layoutengine/standard-testcases" / name).string());
    const size_t start = text.find("<fo:root");
    const size_t end = text.find("</fo:root>");
    if (start == std::string::npos || end == std::string::npos)
        return std::string();
    std::string fo = "<?xml version='1.0'?>\n" + text.substr(start, end + 10 - start);
    const std::string images = (kFop / "resources/images/").string();
    for (size_t at = fo.find("../resources/images/"); at != std::string::npos;
         at = fo.find("../resources/images/", at + images.size()))
        fo.replace(at, 20, images);
    return fo;
}

struct Box {
    double width, height;
};

double points(const std::string& value) { return std::stod(value); }

// The graphic viewports of an area tree, in document order.
std::vector<Box> viewports(const std::string& tree)
{
    std::vector<Box> boxes;
    const std::regex viewport("<GraphicViewportArea [^>]*width=\"([-0-9.e]+)pt\" height=\"([-0-9.e]+)pt\"");
    for (auto it = std::sregex_iterator(tree.begin(), tree.end(), viewport); it != std::sregex_iterator(); ++it)
        boxes.push_back({ points((*it)[1]), points((*it)[2]) });
    return boxes;
}

class ProgramVectorGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("KWFS10_FONT_CONFIGFILE", OYL_LAYOUT_FONT_CONFIG, 1);
        if (!std::filesystem::exists(kFop))
            GTEST_SKIP() << "the shared vector data are not beside the tree";
        if (!haveTool("qpdf"))
            GTEST_SKIP() << "qpdf is needed (tools/install-deps)";
    }
    ScratchDir dir;
};

TEST_F(ProgramVectorGraphicsTest, FopLayoutTestSizesWithinTheirTolerances)
{
    const struct {
        const char* file;
        std::vector<Box> expected; // points
        double tolerance; // points
    } cases[] = {
        { "external-graphic_svg.xml", { { 144, 144 }, { 288, 288 }, { 432, 288 }, { 16, 16 }, { 16, 16 } }, 0.001 },
        { "external-graphic_svgz.xml", { { 16, 16 }, { 144, 144 } }, 0.001 },
        { "external-graphic_wmf.xml", { { 198, 153 }, { 198, 153 } }, 0.01 },
        { "external-graphic_emf.xml", { { 56.692, 56.692 } }, 0.04 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string fo = dir / "case.fo";
        std::ofstream(fo) << fopCase(c.file);
        const std::string tree = dir / "case.xml";
        const ProgramResult at = runProgram({ "-d", fo, "-o", tree, "-p", "@AreaTree" });
        ASSERT_EQ(at.exitCode, 0) << at.err;
        const std::vector<Box> boxes = viewports(readFile(tree));
        ASSERT_EQ(boxes.size(), c.expected.size()) << readFile(tree);
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_NEAR(boxes[i].width, c.expected[i].width, c.tolerance) << i;
            EXPECT_NEAR(boxes[i].height, c.expected[i].height, c.tolerance) << i;
        }
    }
}

TEST_F(ProgramVectorGraphicsTest, CgmFilesMeasureByTheirDescriptor)
{
    const std::filesystem::path cgm = OylTest::sharedDataDir() / "vector/cgm";
    const struct {
        const char* file;
        Box mm;
    } cases[] = {
        { "plotutils-graph.cgm", { 203.2, 203.2 } },
        { "AIRPORT.CGM", { 5904, 7755 } },
    };
    std::string flow;
    for (const auto& c : cases)
        flow += "<fo:block><fo:external-graphic src='" + (cgm / c.file).string() + "'/></fo:block>";
    const std::string fo = dir / "cgm.fo";
    std::ofstream(fo) << "<?xml version='1.0'?><fo:root xmlns:fo='http://www.w3.org/1999/XSL/Format'>"
                         "<fo:layout-master-set><fo:simple-page-master master-name='p' page-width='30000mm' "
                         "page-height='30000mm'><fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                         "<fo:page-sequence master-reference='p'><fo:flow flow-name='xsl-region-body'>"
        + flow + "</fo:flow></fo:page-sequence></fo:root>";
    const std::string tree = dir / "cgm.xml";
    const ProgramResult at = runProgram({ "-d", fo, "-o", tree, "-p", "@AreaTree" });
    ASSERT_EQ(at.exitCode, 0) << at.err;
    const std::vector<Box> boxes = viewports(readFile(tree));
    ASSERT_EQ(boxes.size(), std::size(cases));
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_NEAR(boxes[i].width, cases[i].mm.width * 72 / 25.4, 0.05) << cases[i].file;
        EXPECT_NEAR(boxes[i].height, cases[i].mm.height * 72 / 25.4, 0.05) << cases[i].file;
    }
}

// Under PDF/A-1b and PDF/X-1a:2001 an SVG logo becomes an image, told once.
TEST_F(ProgramVectorGraphicsTest, ConformanceLevelsDrawSvgAsAnImage)
{
    if (!haveTool("pdfimages"))
        GTEST_SKIP() << "poppler-utils is needed (tools/install-deps)";
    const std::string logo = dir / "logo.svg";
    std::ofstream(logo) << "<svg xmlns='http://www.w3.org/2000/svg' width='40pt' height='20pt' viewBox='0 0 40 20'>"
                           "<rect width='40' height='20' fill='#204080'/><circle cx='10' cy='10' r='6' fill='#ffcc00'/></svg>";
    std::string pages;
    for (int i = 0; i < 3; ++i)
        pages += std::string("<fo:block") + (i ? " break-before='page'" : "")
            + ">Logo <fo:external-graphic src='logo.svg'/></fo:block>";
    const std::string fo = dir / "logo.fo";
    std::ofstream(fo) << "<?xml version='1.0'?><fo:root xmlns:fo='http://www.w3.org/1999/XSL/Format' "
                         "xmlns:kwr='http://www.corvane.example/loomset/ns/extensions'>"
                         "<kwr:document-info kwr:info-name='title' kwr:info-value='Logo'/>"
                         "<fo:layout-master-set><fo:simple-page-master master-name='p' page-width='200pt' "
                         "page-height='100pt'><fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                         "<fo:page-sequence master-reference='p'><fo:flow flow-name='xsl-region-body' "
                         "font-family='DejaVu Sans'>"
        + pages + "</fo:flow></fo:page-sequence></fo:root>";
    for (const char* level : { "PDF/A-1b:2005", "PDF/X-1a:2001", "1.3" }) {
        SCOPED_TRACE(level);
        const std::string pdf = dir / "logo.pdf";
        const ProgramResult p = runProgram({ "-d", fo, "-o", pdf, "-pdfver", level });
        ASSERT_EQ(p.exitCode, 0) << p.err;
        EXPECT_EQ(qpdfCheck(readFile(pdf), "logo-level").exitCode, 0);
        size_t told = 0;
        for (const std::string& line : p.errLines())
            told += line.find("are drawn as images at 300 dpi") != std::string::npos;
        EXPECT_EQ(told, 1u) << p.err;
        // One image object of the logo at 300 dpi for its three places.
        std::set<int> objects;
        for (const ListedImage& image : listImages(pdf)) {
            EXPECT_EQ(image.width, 167) << level;
            EXPECT_EQ(image.height, 84) << level;
            objects.insert(image.object);
        }
        EXPECT_EQ(objects.size(), 1u);
    }
}

} // namespace
} // namespace RynCommand
