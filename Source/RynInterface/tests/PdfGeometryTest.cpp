// Geometry of written PDF pages checked from outside with the PDF tools:
// inline containers of every sizing give a valid file with their text,
// text written right to left or top to bottom lies where its areas are,
// and a container that hides its overflow shows nothing outside itself.
#include "IfTestSupport.h"

#include <PdfLayout.h>
#include <PpmImage.h>
#include <QpdfCheck.h>
#include <ToolRun.h>

#include <RynEngine/AreaTree/AreaTree.h>

#include <cmath>
#include <map>
#include <set>

using namespace RynInterface;
using namespace KwCommonNS;

namespace {

const char* const kBody = "><fo:flow flow-name=\"xsl-region-body\" font-family=\"DejaVu Sans\" font-size=\"10pt\">";
const char* const kTail = "</fo:flow></fo:page-sequence></fo:root>";

// A page's size and its region-body's attributes.
struct PageShape {
    int width = 300, height = 300;
    const char* region = "";
};

// A document of one page master (20pt margins) and page sequence (with the
// given attributes) and flow.
std::string document(const std::string& masterAttributes, const std::string& flow,
                     const std::string& sequenceAttributes = "", const PageShape& shape = {})
{
    return "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\"><fo:layout-master-set>"
           "<fo:simple-page-master master-name=\"p\" page-width=\""
        + std::to_string(shape.width) + "pt\" page-height=\"" + std::to_string(shape.height) + "pt\" margin=\"20pt\""
        + masterAttributes + "><fo:region-body" + shape.region
        + "/></fo:simple-page-master></fo:layout-master-set><fo:page-sequence master-reference=\"p\""
        + sequenceAttributes + kBody + flow + kTail;
}

// A text area's words, its rectangle on the page (points, y down) and
// whether its lines run down the page.
struct TextBox {
    std::string text;
    double left, top, right, bottom;
    bool vertical;
};

// The text areas of each page as the render layer places them: every
// reference area moves the frame of its children to its content
// rectangle.
void collectText(const RynEngine::Area* area, double x, double y, std::vector<TextBox>& out)
{
    if (area->isText()) {
        const auto r = area->getContentRect();
        const double left = x + r.left.getValue(), top = y + r.top.getValue();
        const double width = (r.right - r.left).getValue(), height = (r.bottom - r.top).getValue();
        const bool vertical = area->getWritingMode().isVerticalText();
        out.push_back({ utf8(area->getText()), left, top, left + width, top + height, vertical });
        return;
    }
    if (area->isReferenceArea()) {
        const auto r = area->getContentRect();
        if (!r.left.isAuto())
            x += r.left.getValue();
        if (!r.top.isAuto())
            y += r.top.getValue();
    }
    for (const RynEngine::Area* c = area->getFirstChildArea(); c; c = c->getNextSiblingArea())
        if (!c->isGlyphArea())
            collectText(c, x, y, out);
}

std::vector<std::vector<TextBox>> layOutText(const std::string& foPath)
{
    KwPtr<RynEngine::Formatter> formatter
        = RynEngine::Formatter::create(RynEngine::Formatter::FORMATTER_XSLFO, nullptr);
    formatter->setKeepDomTree(true);
    formatter->getFOTree()->load(u(foPath));
    formatter->startFormatting();
    for (int pages = 0; pages < 50 && formatter->nextPage(); ++pages) {
    }
    std::vector<std::vector<TextBox>> pages;
    const RynEngine::Area* root = formatter->getAreaTree()->getAreaRoot();
    for (const RynEngine::Area* page = root ? root->getFirstChildArea() : nullptr; page;
         page = page->getNextSiblingArea()) {
        pages.emplace_back();
        collectText(page, 0, 0, pages.back());
    }
    return pages;
}

class PdfGeometryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useLayoutFonts();
        if (!haveTool("qpdf") || !haveTool("pdftotext") || !haveTool("pdftoppm"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
    }
    // Writes the document as <name>.fo and formats it to <name>.pdf;
    // answers the error that ended the run and keeps the messages.
    KwError format(const std::string& fo, const std::string& name)
    {
        std::ofstream(dir / (name + ".fo")) << fo;
        RynIfObject object;
        object.setExitLevel(RYN_ELVL_FATAL);
        object.setDocumentURI(u(dir / (name + ".fo")));
        object.setOutputFilePath(u(dir / (name + ".pdf")));
        const KwError e = run(object);
        messages.clear();
        for (const RynErrorInformation& info : object.getErrorInformations())
            messages.push_back(utf8(info.message));
        return e;
    }
    ScratchDir dir;
    std::vector<std::string> messages;
};

// A word as the comparison reads it: text extraction gives a word drawn
// right to left in drawing order, so a Hebrew word is read in whichever of
// its two orders comes first.
std::string geometryWordKey(const std::string& word)
{
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(word);
    bool hebrew = false;
    for (int32_t k = 0; k < u.length(); ++k)
        hebrew = hebrew || (u.charAt(k) >= 0x0590 && u.charAt(k) <= 0x05FF);
    if (!hebrew)
        return word;
    icu::UnicodeString reversed(u);
    reversed.reverse();
    std::string a, b;
    u.toUTF8String(a);
    reversed.toUTF8String(b);
    return std::min(a, b);
}

} // namespace

// An inline container in a line makes finite geometry whatever sizes it:
// auto, a percentage or a length, with borders, padding and an alignment
// baseline. Each run writes a valid file with the container's text.
TEST_F(PdfGeometryTest, InlineContainersOfEverySizingWriteValidPages)
{
    const struct {
        const char* name;
        const char* attributes;
    } cases[] = {
        { "auto", "" },
        { "percentage", " inline-progression-dimension=\"40%\"" },
        { "length", " width=\"80pt\"" },
        { "bordered", " width=\"80pt\" border=\"2pt solid red\" padding=\"3pt\"" },
        { "auto-bordered", " border=\"1pt solid blue\" padding=\"2pt\"" },
        { "baseline", " alignment-baseline=\"middle\" width=\"60pt\"" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string fo = document("",
            std::string("<fo:block>Before <fo:inline-container") + c.attributes
                + "><fo:block>inside the container</fo:block></fo:inline-container> after.</fo:block>");
        const KwError e = format(fo, c.name);
        ASSERT_EQ(e.getErrorCode(), 0) << utf8(e.getMessage());
        EXPECT_TRUE(messages.empty()) << messages.front();
        const std::string pdf = dir / (std::string(c.name) + ".pdf");
        const QpdfCheckResult check = qpdfCheck(readFile(pdf), std::string("inline-container-") + c.name);
        EXPECT_EQ(check.exitCode, 0) << check.output;
        const auto pages = pdfWordBoxes(pdf);
        ASSERT_EQ(pages.size(), 1u);
        // Every word once, inside the page's content rectangle (a raised
        // container may come first in reading order).
        std::multiset<std::string> words;
        for (const PdfWord& w : pages[0]) {
            words.insert(w.text);
            EXPECT_GE(w.xMin, 19.5) << w.text;
            EXPECT_LE(w.xMax, 280.5) << w.text;
        }
        EXPECT_EQ(words, (std::multiset<std::string> { "Before", "inside", "the", "container", "after." }));
    }
}

// Pages written right to left (rl-tb) and top to bottom (tb-rl): every
// word is drawn inside the box its text area has in the area tree, along
// the area's own inline progression, and inside the page's content
// rectangle, and no word of the document is missing. Each word is an
// inline of its own, so that each text area holds one word; Hebrew words
// show their letters right to left inside their boxes (and are extracted
// in that order). A tb-rl master
// alone keeps the flow's lines horizontal, across the whole region however
// the page is shaped; a tb-rl page sequence or region sets them top to
// bottom, the first at the right. The long flows run over several pages.
TEST_F(PdfGeometryTest, WordsOfEveryWritingModeLieInTheirAreas)
{
    std::string words;
    std::multiset<std::string> wordSet;
    for (const char* w : { "alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota",
             "kappa", "lambda", "mu", "nu", "xi", "omicron", "pi", "rho", "sigma", "tau", "upsilon",
             "\u05E9\u05DC\u05D5\u05DD", "\u05E2\u05D5\u05DC\u05DD", "2024" }) {
        words += std::string("<fo:inline>") + w + "</fo:inline> ";
        wordSet.insert(geometryWordKey(w));
    }
    const PageShape square, wide { 300, 200 }, tall { 200, 300 }, wideRegion { 300, 200, " writing-mode=\"tb-rl\"" };
    const struct {
        const char* name;
        const char* master;
        const char* sequence;
        PageShape shape;
        int copies; // of the two blocks
        bool vertical;
    } modes[] = {
        { "rl-tb", " writing-mode=\"rl-tb\"", "", square, 1, false },
        { "tb-rl", " writing-mode=\"tb-rl\"", "", square, 1, false },
        { "tb-rl-lines", "", " writing-mode=\"tb-rl\"", square, 1, true },
        { "tb-rl-master-wide", " writing-mode=\"tb-rl\"", "", wide, 4, false },
        { "tb-rl-master-tall", " writing-mode=\"tb-rl\"", "", tall, 4, false },
        { "tb-rl-master-lines", " writing-mode=\"tb-rl\"", " writing-mode=\"tb-rl\"", wide, 4, true },
        { "tb-rl-lines-wide", "", " writing-mode=\"tb-rl\"", wide, 4, true },
        { "tb-rl-region-lines", "", " writing-mode=\"tb-rl\"", wideRegion, 4, true },
    };
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.name);
        const std::string name = mode.name;
        std::string flow;
        std::multiset<std::string> expectedWords;
        for (int i = 0; i < mode.copies; ++i) {
            flow += "<fo:block>" + words + "</fo:block><fo:block text-align=\"justify\">" + words + "</fo:block>";
            for (int k = 0; k < 2; ++k)
                expectedWords.insert(wordSet.begin(), wordSet.end());
        }
        const KwError e = format(document(mode.master, flow, mode.sequence, mode.shape), name);
        ASSERT_EQ(e.getErrorCode(), 0) << utf8(e.getMessage());
        EXPECT_TRUE(messages.empty()) << messages.front();
        const std::string pdf = dir / (name + ".pdf");
        const QpdfCheckResult check = qpdfCheck(readFile(pdf), "writing-mode-" + name);
        EXPECT_EQ(check.exitCode, 0) << check.output;

        const auto expected = layOutText(dir / (name + ".fo"));
        const auto drawn = pdfWordBoxes(pdf);
        ASSERT_EQ(drawn.size(), expected.size());
        if (mode.copies > 1) {
            EXPECT_GE(drawn.size(), 2u);
        }
        // The page's content rectangle; the glyphs' font box may reach a
        // little past the line.
        const double right = mode.shape.width - 18, bottom = mode.shape.height - 18;
        std::multiset<std::string> drawnWords;
        for (size_t p = 0; p < expected.size(); ++p) {
            std::multimap<std::string, const PdfWord*> byText;
            for (const PdfWord& w : drawn[p]) {
                byText.emplace(geometryWordKey(w.text), &w);
                drawnWords.insert(geometryWordKey(w.text));
                EXPECT_TRUE(w.xMin >= 18 && w.xMax <= right && w.yMin >= 18 && w.yMax <= bottom)
                    << w.text << " drawn at " << w.xMin << "," << w.yMin << " " << w.xMax << "," << w.yMax
                    << " on page " << p + 1;
            }
            bool vertical = false;
            size_t compared = 0;
            for (const TextBox& box : expected[p]) {
                const std::string text = geometryWordKey(box.text.substr(0, box.text.find(' ')));
                if (text.empty())
                    continue;
                SCOPED_TRACE(text);
                // The word drawn nearest to the area's centre.
                const double cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
                const PdfWord* best = nullptr;
                double distance = 1e9;
                for (auto [at, end] = byText.equal_range(text); at != end; ++at) {
                    const PdfWord& w = *at->second;
                    const double d = std::hypot((w.xMin + w.xMax) / 2 - cx, (w.yMin + w.yMax) / 2 - cy);
                    if (d < distance) {
                        distance = d;
                        best = &w;
                    }
                }
                ASSERT_NE(best, nullptr);
                // Along the line the glyphs fill the area; across it the
                // font's box and the line's box differ by the ascent and
                // descent, so the centres are compared.
                if (!box.vertical) {
                    EXPECT_NEAR(best->xMin, box.left, 0.6);
                    EXPECT_NEAR(best->xMax, box.right, 0.6);
                    EXPECT_NEAR((best->yMin + best->yMax) / 2, cy, 3);
                } else {
                    vertical = true;
                    EXPECT_NEAR(best->yMin, box.top, 0.6);
                    EXPECT_NEAR(best->yMax, box.bottom, 0.6);
                    EXPECT_NEAR((best->xMin + best->xMax) / 2, cx, 3);
                }
                ++compared;
            }
            EXPECT_GE(compared, 10u);
            EXPECT_EQ(vertical, mode.vertical);
        }
        EXPECT_EQ(drawnWords, expectedWords);
    }
}

// A container with overflow hidden draws its content only inside itself:
// the content's red background that runs past its bottom and right edges
// leaves the page white there; with overflow visible it shows.
TEST_F(PdfGeometryTest, HiddenOverflowIsClippedToTheContainer)
{
    for (const char* overflow : { "hidden", "visible" }) {
        SCOPED_TRACE(overflow);
        const std::string name = std::string("overflow-") + overflow;
        const std::string fo = document("",
            std::string("<fo:block-container width=\"100pt\" height=\"50pt\" padding=\"5pt\" overflow=\"")
                + overflow
                + "\"><fo:block-container width=\"200pt\" height=\"150pt\" background-color=\"#ff0000\">"
                  "<fo:block/></fo:block-container></fo:block-container>");
        const KwError e = format(fo, name);
        ASSERT_EQ(e.getErrorCode(), 0) << utf8(e.getMessage());
        const std::string pdf = dir / (name + ".pdf");
        EXPECT_EQ(qpdfCheck(readFile(pdf), name).exitCode, 0);
        ASSERT_EQ(runTool("pdftoppm", "-r 72 '" + pdf + "' '" + (dir / name) + "'").exitCode, 0);
        PpmImage image;
        ASSERT_TRUE(image.read(dir / (name + "-1.ppm")));
        const std::array<int, 3> red { 255, 0, 0 }, white { 255, 255, 255 };
        // The container's padding rectangle runs from (20, 20) to (130, 80);
        // its content from (25, 25).
        EXPECT_EQ(image.rgb(60, 50), red);
        const bool hidden = std::string(overflow) == "hidden";
        for (const auto& [x, y] : { std::pair { 60, 100 }, { 200, 50 }, { 200, 150 } })
            EXPECT_EQ(image.rgb(x, y), hidden ? white : red) << x << "," << y;
    }
}

// Pages are drawn unturned: a page master turned a quarter, written tb-rl
// or not, lays its flow out turned, and the run says that what it draws
// may fall outside its area instead of losing words in silence.
TEST_F(PdfGeometryTest, TurnedPageMastersAreReported)
{
    for (const char* mode : { "lr-tb", "tb-rl" }) {
        SCOPED_TRACE(mode);
        const std::string fo = document(std::string(" reference-orientation=\"90\" writing-mode=\"") + mode + "\"",
            "<fo:block>Words of a turned page.</fo:block>", "", PageShape { 300, 200 });
        const KwError e = format(fo, std::string("turned-") + mode);
        ASSERT_EQ(e.getErrorCode(), 0) << utf8(e.getMessage());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].substr(0, messages[0].find(" (")),
            "Not yet supported: reference-orientation; the content is drawn unturned and may fall outside its area.");
    }
}

// A block's background and border in a vertical flow cover the block's
// own column of lines, not a box turned across the columns beside it: on
// a 300pt x 200pt page the second block stands left of the first, running
// down the whole 160pt of the region.
TEST_F(PdfGeometryTest, BackgroundsInAVerticalFlowCoverTheirBlock)
{
    const std::string fo = document("",
        "<fo:block>First block of plain text here.</fo:block>"
        "<fo:block background-color=\"#ff0000\" border=\"2pt solid #0000ff\">Second block with "
        "a background.</fo:block><fo:block>Third block of plain text.</fo:block>",
        " writing-mode=\"tb-rl\"", PageShape { 300, 200 });
    const KwError e = format(fo, "vertical-background");
    ASSERT_EQ(e.getErrorCode(), 0) << utf8(e.getMessage());
    const std::string pdf = dir / "vertical-background.pdf";
    EXPECT_EQ(qpdfCheck(readFile(pdf), "vertical-background").exitCode, 0);
    ASSERT_EQ(runTool("pdftoppm", "-r 72 '" + pdf + "' '" + (dir / "vertical-background") + "'").exitCode, 0);
    PpmImage image;
    ASSERT_TRUE(image.read(dir / "vertical-background-1.ppm"));
    const std::array<int, 3> red { 255, 0, 0 }, white { 255, 255, 255 };
    // The first block's line takes x 268 to 280, the second block's
    // border box 240 to 268 from top to bottom of the region; turned, its
    // background would run from x 240 to the page's edge along the top.
    int redLow = 0, redAcross = 0;
    for (int x = 200; x < 300; ++x) {
        if (image.rgb(x, 170) == red)
            ++redLow;
        if (x >= 270 && image.rgb(x, 22) == red)
            ++redAcross;
    }
    EXPECT_GT(redLow, 5);
    EXPECT_EQ(redAcross, 0);
    EXPECT_EQ(image.rgb(150, 100), white);
}

// A coordinate that is not a finite number reaches no writer call: the
// area's drawing is skipped and reported with the element's line and
// column, and the rest of the page is written. The area tree read here
// leaves its last text area without a height; the placeholders of the
// inline container in it are not drawn and report nothing.
TEST_F(PdfGeometryTest, NonFiniteCoordinateSkipsOnlyItsDrawing)
{
    RynIfObject object;
    object.setExitLevel(RYN_ELVL_FATAL);
    object.setDocumentURI(u(dataPath("non-finite-tree.xml")));
    object.setOutputFilePath(u(dir / "tree.pdf"));
    const KwError e = run(object);
    ASSERT_EQ(e.getErrorCode(), 0) << utf8(e.getMessage());
    std::vector<std::string> reports;
    for (const RynErrorInformation& info : object.getErrorInformations()) {
        EXPECT_EQ(info.code, 17152) << utf8(info.message);
        EXPECT_EQ(info.level, RYN_ELVL_RECOVERABLE);
        reports.push_back(utf8(info.message));
    }
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].substr(0, reports[0].find(" (")),
        "A coordinate is not a finite number; the drawing was skipped: TextArea");
    EXPECT_NE(reports[0].find("line 33, column "), std::string::npos) << reports[0];
    const std::string pdf = dir / "tree.pdf";
    EXPECT_EQ(qpdfCheck(readFile(pdf), "non-finite-tree").exitCode, 0);
    const ToolRun text = runTool("pdftotext", "'" + pdf + "' -");
    EXPECT_NE(text.output.find("Before"), std::string::npos) << text.output;
    EXPECT_NE(text.output.find("inside the container"), std::string::npos) << text.output;
    EXPECT_EQ(text.output.find("after."), std::string::npos) << text.output;
}

// A cell left empty with empty-cells="hide" draws neither its background
// nor its borders; its neighbour draws both.
TEST_F(PdfGeometryTest, EmptyHiddenCellDrawsNoBox)
{
    RynIfObject object;
    object.setExitLevel(RYN_ELVL_FATAL);
    object.setDocumentURI(u(dataPath("hidden-empty-cell-tree.xml")));
    object.setOutputFilePath(u(dir / "cells.pdf"));
    const KwError e = run(object);
    ASSERT_EQ(e.getErrorCode(), 0) << utf8(e.getMessage());
    const std::string pdf = dir / "cells.pdf";
    EXPECT_EQ(qpdfCheck(readFile(pdf), "hidden-empty-cell").exitCode, 0);
    ASSERT_EQ(runTool("pdftoppm", "-r 72 '" + pdf + "' '" + (dir / "cells") + "'").exitCode, 0);
    PpmImage image;
    ASSERT_TRUE(image.read(dir / "cells-1.ppm"));
    const std::array<int, 3> red { 255, 0, 0 }, blue { 0, 0, 255 }, white { 255, 255, 255 };
    // The cells' border rectangles run from (20, 20) and (140, 20), 100pt
    // square, on a page whose flow starts at (20, 20).
    EXPECT_EQ(image.rgb(70, 70), red);
    EXPECT_EQ(image.rgb(22, 70), blue);
    EXPECT_EQ(image.rgb(190, 70), white);
    EXPECT_EQ(image.rgb(142, 70), white);
}

// The render layer walks a page's areas as deep as they nest, which is as
// deep as the document's elements: an area tree nested close to the
// reader's bound of 5,000 levels is drawn whole, its innermost word
// included, without exhausting the stack of the drawing thread.
TEST_F(PdfGeometryTest, AreasNestedAsDeepAsTheReaderAllowsAreDrawn)
{
    const int blocks = 4900;
    std::ofstream tree(dir / "deep-tree.xml");
    tree << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<AreaRoot xmlns=\"http://www.corvane.example/loomset/ns/area-tree\" is-first=\"true\" "
            "is-last=\"true\" version=\"600.0\">\n"
            "<PageViewportArea is-first=\"true\" is-last=\"true\" width=\"300pt\" height=\"300pt\" "
            "abs-page-number=\"1\" page-number=\"1\">\n"
            "<PageReferenceArea is-first=\"true\" is-last=\"true\" top-position=\"20pt\" "
            "left-position=\"20pt\" width=\"260pt\" height=\"260pt\" display-role=\"block\">\n"
            "<RegionViewportArea width=\"260pt\" height=\"260pt\">\n"
            "<RegionReferenceArea width=\"260pt\" height=\"260pt\" display-role=\"block\">\n"
            "<MainReferenceArea width=\"260pt\" height=\"260pt\">\n"
            "<ColumnReferenceArea width=\"260pt\" height=\"260pt\">\n"
            "<NormalFlowReferenceArea width=\"260pt\" height=\"260pt\">\n";
    for (int i = 0; i < blocks; ++i)
        tree << "<BlockArea is-first=\"true\" is-last=\"true\" width=\"260pt\" height=\"10pt\">\n";
    tree << "<LineArea is-first=\"true\" is-last=\"true\" width=\"260pt\" height=\"10pt\" "
            "alphabetic=\"2.3583984pt\">\n"
            "<TextArea color=\"#000000\" is-first=\"true\" is-last=\"true\" width=\"40pt\" "
            "height=\"10pt\" alphabetic=\"2.3583984pt\" script=\"Latn\" font-size=\"10pt\" "
            "font-family=\"DejaVu Serif\" text-width=\"40pt\" text=\"Innermost\"/>\n</LineArea>\n";
    for (int i = 0; i < blocks; ++i)
        tree << "</BlockArea>\n";
    tree << "</NormalFlowReferenceArea>\n</ColumnReferenceArea>\n</MainReferenceArea>\n"
            "</RegionReferenceArea>\n</RegionViewportArea>\n</PageReferenceArea>\n"
            "</PageViewportArea>\n</AreaRoot>\n";
    tree.close();

    RynIfObject object;
    object.setExitLevel(RYN_ELVL_FATAL);
    object.setDocumentURI(u(dir / "deep-tree.xml"));
    object.setOutputFilePath(u(dir / "deep-tree.pdf"));
    const KwError e = run(object);
    ASSERT_EQ(e.getErrorCode(), 0) << utf8(e.getMessage());
    EXPECT_TRUE(object.getErrorInformations().empty());
    const std::string pdf = dir / "deep-tree.pdf";
    EXPECT_EQ(qpdfCheck(readFile(pdf), "deep-tree").exitCode, 0);
    const ToolRun text = runTool("pdftotext", "'" + pdf + "' -");
    EXPECT_NE(text.output.find("Innermost"), std::string::npos) << text.output;
}
