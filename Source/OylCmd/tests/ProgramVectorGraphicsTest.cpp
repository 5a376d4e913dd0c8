// Vector graphics from the command line: the sizes FOP's layout tests give
// SVG, SVGZ, WMF and EMF graphics, each within its tolerance; the shared
// CGM files measured; each kind drawn as vectors, one form per graphic,
// pixels as rsvg-convert draws the SVG alone; images under the levels;
// hostile files refused naming them.
#include "ProgramRunner.h"
#include "PdfImageList.h"

#include <PpmImage.h>
#include <QpdfCheck.h>
#include <SharedData.h>
#include <HostileSvg.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace RynCommand {
namespace {

// Root of the FOP layout cases and their images. It is built once, before any test runs; SetUp
// skips the tests when the folder does not exist.
const std::filesystem::path kFop = OylTest::sharedDataDir() / "vector/fop/test";

// The FO of a FOP layout test case, its graphics named by absolute paths.
std::string fopCase(const std::string& name)
{
    std::string text = readFile((kFop / "layoutengine/standard-testcases" / name).string());
    // The test case file wraps the FO in other markup, so only the fo:root element is cut out,
    // from its opening tag to its first closing tag. If either tag is missing the result is an
    // empty string, which the caller writes out as the FO.
    const size_t start = text.find("<fo:root");
    const size_t end = text.find("</fo:root>");
    if (start == std::string::npos || end == std::string::npos)
        return std::string();
    // The 10 is the length of "</fo:root>", so the closing tag stays in the cut.
    std::string fo = "<?xml version='1.0'?>\n" + text.substr(start, end + 10 - start);
    // The FO is written to a scratch folder, where the relative image paths of the test case would
    // lead nowhere.
    const std::string images = (kFop / "resources/images/").string();
    // The 20 in the replacement is the length of "../resources/images/". The search goes on after
    // the inserted path, so replaced text is not looked at again.
    for (size_t at = fo.find("../resources/images/"); at != std::string::npos;
         at = fo.find("../resources/images/", at + images.size()))
        fo.replace(at, 20, images);
    return fo;
}

// The unit depends on the use: viewports() and the FOP table give points, the CGM table gives
// millimetres.
struct Box {
    double width, height;
};

// Throws std::invalid_argument when the text does not start with a number; the pattern in
// viewports() admits only characters of decimal numbers.
double points(const std::string& value) { return std::stod(value); }

// The graphic viewports of an area tree, in document order.
std::vector<Box> viewports(const std::string& tree)
{
    std::vector<Box> boxes;
    // Width must be followed directly by height, both in pt. A viewport written otherwise is
    // passed over without a word, which is why callers compare the number of boxes before they
    // index them. The regex is a named object because the iterator keeps a pointer to it.
    const std::regex viewport("<GraphicViewportArea [^>]*width=\"([-0-9.e]+)pt\" height=\"([-0-9.e]+)pt\"");
    for (auto it = std::sregex_iterator(tree.begin(), tree.end(), viewport); it != std::sregex_iterator(); ++it)
        boxes.push_back({ points((*it)[1]), points((*it)[2]) });
    return boxes;
}

// GoogleTest builds a new fixture for each test, so files written under dir by one test are not
// shared through it with the next. GTEST_SKIP in SetUp also keeps the test body from running.
class ProgramVectorGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The 1 replaces a value already in the environment, so the fonts do not depend on the
        // machine's own setting.
        setenv("KWFS10_FONT_CONFIGFILE", OYL_LAYOUT_FONT_CONFIG, 1);
        if (!std::filesystem::exists(kFop))
            GTEST_SKIP() << "the shared vector data are not beside the tree";
        if (!haveTool("qpdf"))
            GTEST_SKIP() << "qpdf is needed (tools/install-deps)";
    }
    ScratchDir dir;
};

// Each case is run twice from the same FO: first to an area tree, from which the sizes are read,
// then to a PDF, which shows that the graphics are also drawn. Sizes are compared by position, so
// the table must keep the order of the graphics in the document.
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
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the program opens it. Each round overwrites the files of the one before.
        std::ofstream(fo) << fopCase(c.file);
        const std::string tree = dir / "case.xml";
        // With "@AreaTree" as the printer the output is the area tree as XML instead of a PDF.
        const ProgramResult at = runProgram({ "-d", fo, "-o", tree, "-p", "@AreaTree" });
        ASSERT_EQ(at.exitCode, 0) << at.err;
        const std::vector<Box> boxes = viewports(readFile(tree));
        // An assertion, not an expectation: the loop below indexes both lists by the same i, and a
        // shorter one would be read past its end.
        ASSERT_EQ(boxes.size(), c.expected.size()) << readFile(tree);
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_NEAR(boxes[i].width, c.expected[i].width, c.tolerance) << i;
            EXPECT_NEAR(boxes[i].height, c.expected[i].height, c.tolerance) << i;
        }
        // The PDF of the same case draws every graphic and checks clean.
        const std::string pdf = dir / "case.pdf";
        const ProgramResult out = runProgram({ "-d", fo, "-o", pdf });
        ASSERT_EQ(out.exitCode, 0) << out.err;
        // A graphic that is not drawn may leave the exit code at 0, so the messages are searched
        // as well.
        EXPECT_EQ(out.err.find("Not yet supported"), std::string::npos) << out.err;
        EXPECT_EQ(out.err.find("cannot be drawn"), std::string::npos) << out.err;
        EXPECT_EQ(qpdfCheck(readFile(pdf), "vector-case").exitCode, 0);
    }
}

// Both files go into one document, one block each, and their viewports are read back in table
// order. No size is given in the FO, so the measured size is the graphic's own.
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
    // The page is 30000mm each way so that both graphics fit on it at full size: their heights add
    // up to 203.2 + 7755 = 7958.2mm.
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
        // Millimetres to points: 203.2 * 72 / 25.4 = 576pt.
        EXPECT_NEAR(boxes[i].width, cases[i].mm.width * 72 / 25.4, 0.05) << cases[i].file;
        EXPECT_NEAR(boxes[i].height, cases[i].mm.height * 72 / 25.4, 0.05) << cases[i].file;
    }
}

// Under PDF/A-1b and PDF/X-1a:2001 an SVG logo becomes an image, told once.
TEST_F(ProgramVectorGraphicsTest, ConformanceLevelsDrawSvgAsAnImage)
{
    // SetUp asks for qpdf only; the poppler tools are checked by the tests that use them.
    if (!haveTool("pdfimages"))
        GTEST_SKIP() << "poppler-utils is needed (tools/install-deps)";
    const std::string logo = dir / "logo.svg";
    std::ofstream(logo) << "<svg xmlns='http://www.w3.org/2000/svg' width='40pt' height='20pt' viewBox='0 0 40 20'>"
                           "<rect width='40' height='20' fill='#204080'/><circle cx='10' cy='10' r='6' fill='#ffcc00'/></svg>";
    // Three pages use the same logo, so that one message and one image object can be told from one
    // per use. The src is relative, so the FO has to be written to the folder that holds logo.svg.
    std::string pages;
    for (int i = 0; i < 3; ++i)
        pages += std::string("<fo:block") + (i ? " break-before='page'" : "")
            + ">Logo <fo:external-graphic src='logo.svg'/></fo:block>";
    const std::string fo = dir / "logo.fo";
    // The title is given because PDF/X-1a requires one in the document information.
    std::ofstream(fo) << "<?xml version='1.0'?><fo:root xmlns:fo='http://www.w3.org/1999/XSL/Format' "
                         "xmlns:kwr='http://www.corvane.example/loomset/ns/extensions'>"
                         "<kwr:document-info kwr:info-name='title' kwr:info-value='Logo'/>"
                         "<fo:layout-master-set><fo:simple-page-master master-name='p' page-width='200pt' "
                         "page-height='100pt'><fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                         "<fo:page-sequence master-reference='p'><fo:flow flow-name='xsl-region-body' "
                         "font-family='DejaVu Sans'>"
        + pages + "</fo:flow></fo:page-sequence></fo:root>";
    // PDF 1.3 is in the list too: like the two conformance levels it has no transparency, and the
    // same outcome is expected of it.
    for (const char* level : { "PDF/A-1b:2005", "PDF/X-1a:2001", "1.3" }) {
        SCOPED_TRACE(level);
        const std::string pdf = dir / "logo.pdf";
        const ProgramResult p = runProgram({ "-d", fo, "-o", pdf, "-pdfver", level });
        ASSERT_EQ(p.exitCode, 0) << p.err;
        EXPECT_EQ(qpdfCheck(readFile(pdf), "logo-level").exitCode, 0);
        // Each line holding the message adds one, so a message repeated for every page would give
        // 3.
        size_t told = 0;
        for (const std::string& line : p.errLines())
            told += line.find("are drawn as images at 300 dpi") != std::string::npos;
        EXPECT_EQ(told, 1u) << p.err;
        // One image object of the logo at 300 dpi for its three places.
        std::set<int> objects;
        // 40pt at 300 dpi is 166.7 pixels and 20pt is 83.3; the expected 167 and 84 are these
        // rounded up. Places that share an image list the same object number, so the set ends with
        // one entry; it would be empty if no image had been written.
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

namespace RynCommand {
namespace {

// An FO of one page per graphic, each page its graphic's size (margins 0),
// the graphic at the page's top left.
std::string pagesOf(const std::vector<std::string>& graphics, double side, const std::string& flowTraits = "")
{
    std::string flow;
    // Font size and line height are 0 so that the line adds no height of its own: the graphic is
    // as high as the page and would otherwise be pushed down or off it. The first block has no
    // break, so page i + 1 holds graphics[i].
    for (size_t i = 0; i < graphics.size(); ++i)
        flow += std::string("<fo:block font-size='0pt' line-height='0pt'") + (i ? " break-before='page'" : "") + ">"
            + graphics[i] + "</fo:block>";
    const std::string s = std::to_string(side) + "pt";
    return "<?xml version='1.0'?><fo:root xmlns:fo='http://www.w3.org/1999/XSL/Format'>"
           "<fo:layout-master-set><fo:simple-page-master master-name='p' page-width='"
        + s + "' page-height='" + s
        + "'><fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
          "<fo:page-sequence master-reference='p'><fo:flow flow-name='xsl-region-body'"
        + flowTraits + ">" + flow + "</fo:flow></fo:page-sequence></fo:root>";
}

// Non-uniform scaling stretches the graphic to exactly side by side whatever its proportions, so
// it fills a page that pagesOf() makes with the same side.
std::string external(const std::filesystem::path& file, double side)
{
    const std::string s = std::to_string(side) + "pt";
    return "<fo:external-graphic src='" + file.string() + "' content-width='" + s + "' content-height='" + s
        + "' scaling='non-uniform'/>";
}

} // namespace

// Each kind drawn as vectors where its area is: no substitute, no line
// about it, text as text in embedded fonts, the instream SVG's text in the
// area's font.
TEST_F(ProgramVectorGraphicsTest, EveryKindIsDrawnAsVectorsWhereItsAreaIs)
{
    if (!haveTool("pdffonts") || !haveTool("pdftotext") || !haveTool("pdfimages"))
        GTEST_SKIP() << "poppler-utils is needed (tools/install-deps)";
    const std::filesystem::path vector = OylTest::sharedDataDir() / "vector";
    const std::vector<std::string> graphics = {
        external(kFop / "resources/images/img-w-size.svgz", 144),
        external(vector / "emf/inkscape-simple-case.emf", 144),
        external(vector / "cgm/plotutils-graph.cgm", 144),
        external(vector / "wmf/inkscape-circles.wmf", 144),
        "<fo:instream-foreign-object content-width='144pt' content-height='144pt'>"
        "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'><text x='5' y='50'>Pump 7</text>"
        "</svg></fo:instream-foreign-object>",
    };
    const std::string fo = dir / "kinds.fo";
    // The font is set on the flow alone. The instream SVG names none, so finding DejaVuSerif-Bold
    // in the PDF below shows that its text took the font of the area around it.
    std::ofstream(fo) << pagesOf(graphics, 144, " font-family='DejaVu Serif' font-weight='bold'");
    const std::string pdf = dir / "kinds.pdf";
    const ProgramResult p = runProgram({ "-d", fo, "-o", pdf });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(p.err.find("Not yet supported"), std::string::npos) << p.err;
    EXPECT_EQ(p.err.find("cannot be drawn"), std::string::npos) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(pdf), "vector-kinds").exitCode, 0);
    // An empty image list means that no graphic was turned into pixels on the way.
    EXPECT_TRUE(listImages(pdf).empty()) << runTool("pdfimages", "-list '" + pdf + "'").output;
    const std::string fonts = runTool("pdffonts", "'" + pdf + "'").output;
    EXPECT_NE(fonts.find("DejaVuSerif-Bold"), std::string::npos) << fonts;
    // pdffonts prints yes or no for embedded, subset and Unicode map alike, so a "no" in any of
    // these columns fails here.
    EXPECT_EQ(fonts.find(" no "), std::string::npos) << "every font embedded: " << fonts;
    const std::string text = runTool("pdftotext", "'" + pdf + "' -").output;
    EXPECT_NE(text.find("Pump 7"), std::string::npos) << text;
    // Every page is inked: the graphic is on it.
    ASSERT_EQ(runTool("pdftoppm", "-r 18 -gray '" + pdf + "' '" + (dir / "k") + "'").exitCode, 0);
    // pdftoppm numbers pages from 1 and pads to the digits of the page count. Five pages give
    // k-1.pgm to k-5.pgm; ten graphics would give k-01.pgm.
    for (size_t i = 1; i <= graphics.size(); ++i) {
        PpmImage page;
        ASSERT_TRUE(page.read(dir / ("k-" + std::to_string(i) + ".pgm"))) << i;
        // White paper is 255 in the grey picture; samples below 200 count as ink.
        size_t inked = 0;
        for (uint8_t v : page.samples)
            inked += v < 200;
        EXPECT_GT(inked, 0u) << "page " << i;
    }
}

// One logo on many pages is converted once and written as one form.
TEST_F(ProgramVectorGraphicsTest, ALogoOnEveryPageIsOneForm)
{
    if (runTool("/usr/bin/python3", "-c 'import pikepdf'").exitCode != 0)
        GTEST_SKIP() << "python3-pikepdf is not installed";
    const std::string logo = dir / "logo.svg";
    std::ofstream(logo) << "<svg xmlns='http://www.w3.org/2000/svg' width='40pt' height='20pt' viewBox='0 0 40 20'>"
                           "<rect width='40' height='20' fill='#204080'/></svg>";
    // The logo is used at its own size on twelve pages, so the form's box can be compared with the
    // 40 by 20 of the SVG.
    const std::vector<std::string> pages(12, "<fo:external-graphic src='" + logo + "'/>");
    const std::string fo = dir / "logos.fo";
    std::ofstream(fo) << pagesOf(pages, 100);
    const std::string pdf = dir / "logos.pdf";
    const ProgramResult p = runProgram({ "-d", fo, "-o", pdf });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    const std::string script = dir / "forms.py";
    // The script prints the box size of every use, then, as its last line, the number of distinct
    // objects by object and generation number.
    std::ofstream(script) << "import pikepdf, sys\n"
                             "pdf = pikepdf.open(sys.argv[1])\n"
                             "forms = set()\n"
                             "for page in pdf.pages:\n"
                             "    for name, x in page.Resources.XObject.items():\n"
                             "        forms.add(x.objgen)\n"
                             "        print(x.BBox[2] - x.BBox[0], x.BBox[3] - x.BBox[1])\n"
                             "print(len(forms))\n";
    const std::string out = runTool("/usr/bin/python3", "'" + script + "' '" + pdf + "'").output;
    // The search for a line break starts before the final one, so what remains is the last line.
    // With "40 20\n1\n" that is "1\n". Empty output compares unequal instead of throwing.
    EXPECT_EQ(out.substr(out.rfind('\n', out.size() - 2) + 1), "1\n") << out;
    EXPECT_EQ(out.substr(0, out.find('\n')), "40 20") << out;
}

// A selection of the resvg suite through an FO: each page's pixels at 96
// dpi as rsvg-convert draws the SVG alone, its text as text.
TEST_F(ProgramVectorGraphicsTest, ResvgCasesThroughAnFoMatchRsvgConvert)
{
    const std::filesystem::path suite = OylTest::sharedDataDir() / "svg/resvg/tests";
    if (!std::filesystem::exists(suite) || !haveTool("rsvg-convert") || !haveTool("pdftoppm"))
        GTEST_SKIP() << "the resvg cases, rsvg-convert or poppler-utils are missing";
    const char* cases[] = { "shapes/path/M-C-S", "painting/stroke-dasharray/odd-count", "painting/mix-blend-mode/multiply",
        "masking/clipPath/clipping-with-text", "text/tspan/mixed-font-size", "text/text-anchor/middle-on-text",
        "structure/symbol/with-viewBox", "structure/transform/rotate-at-position", "structure/image/external-png",
        "structure/a/on-shape" };
    std::vector<std::string> graphics;
    // 150pt at 96 dpi is 150 * 96 / 72 = 200 pixels, the size asked of rsvg-convert below.
    for (const char* c : cases)
        graphics.push_back(external(suite / (std::string(c) + ".svg"), 150));
    const std::string fo = dir / "resvg.fo";
    std::ofstream(fo) << pagesOf(graphics, 150);
    const std::string pdf = dir / "resvg.pdf";
    const ProgramResult p = runProgram({ "-d", fo, "-o", pdf });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(qpdfCheck(readFile(pdf), "resvg").exitCode, 0);
    ASSERT_EQ(runTool("pdftoppm", "-r 96 '" + pdf + "' '" + (dir / "ours") + "'").exitCode, 0);
    const std::string text = runTool("pdftotext", "'" + pdf + "' -").output;
    EXPECT_NE(text.find("Text"), std::string::npos) << text;
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i]);
        const std::string peer = dir / "peer.pdf";
        // The peer is made as a PDF, not as pixels, so that pdftoppm rasterizes both sides and its
        // own smoothing does not count as a difference.
        ASSERT_EQ(runTool("rsvg-convert", "-f pdf -w 200 -h 200 -o '" + peer + "' '"
                      + (suite / (std::string(cases[i]) + ".svg")).string() + "'")
                      .exitCode,
            0);
        // With -singlefile the output is peer.ppm without a page number, and the scaling fixes it
        // at 200 by 200 pixels.
        ASSERT_EQ(runTool("pdftoppm", "-r 96 -singlefile -scale-to-x 200 -scale-to-y 200 '" + peer + "' '" + (dir / "peer") + "'")
                      .exitCode,
            0);
        PpmImage ours, theirs;
        char name[32];
        // Ten cases make a page count of two digits, so the names run from ours-01.ppm to
        // ours-10.ppm. With fewer than ten cases pdftoppm would not pad them.
        std::snprintf(name, sizeof name, "ours-%02zu.ppm", i + 1);
        ASSERT_TRUE(ours.read(dir / name)) << name;
        ASSERT_TRUE(theirs.read(dir / "peer.ppm"));
        // The sum below walks both pictures by one index, so their sizes must agree first.
        ASSERT_EQ(ours.samples.size(), theirs.samples.size());
        double difference = 0;
        for (size_t k = 0; k < ours.samples.size(); ++k)
            difference += std::abs(int(ours.samples[k]) - int(theirs.samples[k]));
        // The mean difference per colour sample, on a scale of 0 to 255. A picture of 200 by 200
        // pixels has 120000 samples, so the sum must stay below 240000.
        EXPECT_LT(difference / double(ours.samples.size()), 2.0);
    }
}

// Hostile graphics through an FO: an error naming the file and the
// substitute, the run stopped by default and going on at -x 3, within the
// time limit.
TEST_F(ProgramVectorGraphicsTest, HostileGraphicsGiveAnErrorNamingTheFile)
{
    const std::string nested = nestedUseSvg(11);
    const std::string bomb = dir / "bomb.svg";
    std::ofstream(bomb) << nested;
    const std::string cut = dir / "cut.wmf";
    const std::string chart = readFile((OylTest::sharedDataDir() / "vector/wmf/fop-testChart.wmf").string());
    // The first 80 bytes are those of a real WMF, so the file starts out as one and then turns
    // into 64 bytes of 0xFF. Binary mode keeps the bytes as they are.
    std::ofstream(cut, std::ios::binary) << chart.substr(0, 80) + std::string(64, '\xff');
    for (const std::string& file : { bomb, cut }) {
        SCOPED_TRACE(file);
        const std::string fo = dir / "hostile.fo";
        std::ofstream(fo) << pagesOf({ "<fo:external-graphic src='" + file + "'/>" }, 100);
        const std::string pdf = dir / "hostile.pdf";
        const ProgramResult stopped = runProgram({ "-d", fo, "-o", pdf });
        EXPECT_EQ(stopped.exitCode, 1) << stopped.err;
        // Only the file name is looked for, so the test does not depend on how the message spells
        // the folder.
        const std::string name = std::filesystem::path(file).filename().string();
        EXPECT_NE(stopped.err.find("The graphic cannot be drawn"), std::string::npos) << stopped.err;
        EXPECT_NE(stopped.err.find(name), std::string::npos) << stopped.err;
        EXPECT_NE(stopped.err.find("the broken-graphic substitute is shown in its place"), std::string::npos);
        // The second run writes to the same path, so the PDF checked below is the one made with -x
        // 3, holding the substitute.
        const ProgramResult going = runProgram({ "-d", fo, "-o", pdf, "-x", "3" });
        EXPECT_EQ(going.exitCode, 0) << going.err;
        EXPECT_EQ(qpdfCheck(readFile(pdf), "hostile").exitCode, 0);
    }
}

} // namespace RynCommand
