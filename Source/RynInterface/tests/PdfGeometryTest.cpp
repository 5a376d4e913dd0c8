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

#include <array>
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

// Where a frame lies on the page: its point (x, y) is the page's
// (a x + c y + e, b x + d y + f), points with y down.
struct TurnedFrame {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    std::pair<double, double> at(double x, double y) const { return { a * x + c * y + e, b * x + d * y + f }; }
    // The frame inside this one whose origin lies at (x, y) of this one,
    // turned by the given quarter turns counter-clockwise.
    TurnedFrame inner(double x, double y, int quarterTurns) const
    {
        static constexpr double kTurn[4][4] = { { 1, 0, 0, 1 }, { 0, -1, 1, 0 }, { -1, 0, 0, -1 }, { 0, 1, -1, 0 } };
        const double* t = kTurn[quarterTurns];
        const auto [ex, ey] = at(x, y);
        return { a * t[0] + c * t[1], b * t[0] + d * t[1], a * t[2] + c * t[3], b * t[2] + d * t[3], ex, ey };
    }
};

// The text areas of each page as they should be drawn: every reference
// area moves the frame of its children to its content rectangle, turned by
// its reference orientation about the rectangle (the turned frame starts
// at the corner of the content's top and start: bottom left for 90, bottom
// right for 180, top right for 270).
void collectText(const RynEngine::Area* area, const TurnedFrame& frame, std::vector<TextBox>& out)
{
    const auto r = area->getContentRect();
    const double left = r.left.getValue(), top = r.top.getValue();
    const double right = r.right.getValue(), bottom = r.bottom.getValue();
    if (area->isText()) {
        const auto [x0, y0] = frame.at(left, top);
        const auto [x1, y1] = frame.at(right, bottom);
        // The line runs down (or up) the page when the frame's inline axis
        // is turned onto the page's vertical one.
        const bool verticalText = area->getWritingMode().isVerticalText();
        const bool vertical = std::fabs(verticalText ? frame.d : frame.b) > 0.5;
        out.push_back({ utf8(area->getText()), std::min(x0, x1), std::min(y0, y1), std::max(x0, x1),
            std::max(y0, y1), vertical });
        return;
    }
    TurnedFrame inner = frame;
    if (area->isReferenceArea()) {
        // An edge still auto is the parent frame's start; a quarter turn
        // exchanges the content's width and height.
        const double x = r.left.isAuto() ? 0 : left, y = r.top.isAuto() ? 0 : top;
        const bool across = area->getReferenceOrientation().isPerpendicular() != area->isVerticalText();
        const double width = (across ? area->getBPDim() : area->getIPDim()).getValue();
        const double height = (across ? area->getIPDim() : area->getBPDim()).getValue();
        const int turns = ((area->getReferenceOrientation().getDegrees() / 90) % 4 + 4) % 4;
        if (turns == 1)
            inner = frame.inner(x, y + height, 1);
        else if (turns == 2)
            inner = frame.inner(x + width, y + height, 2);
        else if (turns == 3)
            inner = frame.inner(x + width, y, 3);
        else
            inner = frame.inner(x, y, 0);
    }
    for (const RynEngine::Area* c = area->getFirstChildArea(); c; c = c->getNextSiblingArea())
        if (!c->isGlyphArea())
            collectText(c, inner, out);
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
        collectText(page, TurnedFrame(), pages.back());
    }
    return pages;
}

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
    // <name>.pdf checked by qpdf and its first page as pixels at 72 dpi
    // (one pixel a point); false when it cannot be read.
    bool firstPageImage(const std::string& name, PpmImage& image)
    {
        const std::string pdf = dir / (name + ".pdf");
        EXPECT_EQ(qpdfCheck(readFile(pdf), name).exitCode, 0);
        return runTool("pdftoppm", "-r 72 '" + pdf + "' '" + (dir / name) + "'").exitCode == 0
            && image.read(dir / (name + "-1.ppm"));
    }
    // The words of <name>.pdf against the text areas of <name>.fo laid out
    // again: every word drawn inside the rectangle (left, top, right,
    // bottom; the glyphs' font box may reach 2pt past it), each text
    // area's word where its area lies (along its line the glyphs fill the
    // area; across it the font's box and the line's box differ by the
    // ascent and descent, so the centres are compared), and the words drawn
    // exactly the expected ones. Answers per page whether a line ran down
    // or up the page.
    std::vector<bool> expectWordsInTheirAreas(const std::string& name, const std::array<double, 4>& inside,
        const std::multiset<std::string>& expectedWords)
    {
        const std::string pdf = dir / (name + ".pdf");
        const auto expected = layOutText(dir / (name + ".fo"));
        const auto drawn = pdfWordBoxes(pdf);
        EXPECT_EQ(drawn.size(), expected.size());
        std::vector<bool> verticalPages;
        std::multiset<std::string> drawnWords;
        for (size_t p = 0; p < std::min(expected.size(), drawn.size()); ++p) {
            std::multimap<std::string, const PdfWord*> byText;
            for (const PdfWord& w : drawn[p]) {
                byText.emplace(geometryWordKey(w.text), &w);
                drawnWords.insert(geometryWordKey(w.text));
                EXPECT_TRUE(w.xMin >= inside[0] - 2 && w.xMax <= inside[2] + 2 && w.yMin >= inside[1] - 2
                    && w.yMax <= inside[3] + 2)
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
                EXPECT_NE(best, nullptr);
                if (!best)
                    continue;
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
            verticalPages.push_back(vertical);
        }
        EXPECT_EQ(drawnWords, expectedWords);
        return verticalPages;
    }
    ScratchDir dir;
    std::vector<std::string> messages;
};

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

        const std::vector<bool> vertical = expectWordsInTheirAreas(name,
            { 20, 20, double(mode.shape.width - 20), double(mode.shape.height - 20) }, expectedWords);
        if (mode.copies > 1) {
            EXPECT_GE(vertical.size(), 2u);
        }
        for (size_t p = 0; p < vertical.size(); ++p)
            EXPECT_EQ(vertical[p], mode.vertical) << "page " << p + 1;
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
        PpmImage image;
        ASSERT_TRUE(firstPageImage(name, image));
        const std::array<int, 3> red { 255, 0, 0 }, white { 255, 255, 255 };
        // The container's padding rectangle runs from (20, 20) to (130, 80);
        // its content from (25, 25).
        EXPECT_EQ(image.rgb(60, 50), red);
        const bool hidden = std::string(overflow) == "hidden";
        for (const auto& [x, y] : { std::pair { 60, 100 }, { 200, 50 }, { 200, 150 } })
            EXPECT_EQ(image.rgb(x, y), hidden ? white : red) << x << "," << y;
    }
}

// Content turned by reference-orientation is drawn turned with its
// area: on a page master (a portrait page laid out landscape, also written
// tb-rl), a region-body and a block container, at 90, 180, 270 and -90
// degrees, every word lies where its area lies, turned with it (its lines
// run up the page at 90, down at 270 and -90, from right to left at 180),
// inside the turned area; no word is missing and nothing is reported. The
// master's flow runs over several pages.
TEST_F(PdfGeometryTest, TurnedContentLiesInItsArea)
{
    std::string words;
    std::multiset<std::string> wordSet;
    for (const char* w : { "alpha", "beta", "gamma", "delta", "epsilon", "zeta", "eta", "theta", "iota", "kappa",
             "lambda", "mu", "nu", "xi", "omicron", "pi", "rho", "sigma", "tau", "upsilon" }) {
        words += std::string("<fo:inline>") + w + "</fo:inline> ";
        wordSet.insert(w);
    }
    enum Where { Master, MasterTbRl, Region, Container };
    for (const int angle : { 90, 180, 270, -90 }) {
        for (const Where where : { Master, MasterTbRl, Region, Container }) {
            const std::string turn = " reference-orientation=\"" + std::to_string(angle) + "\"";
            const bool quarter = angle != 180;
            std::string master, flow;
            PageShape shape;
            std::array<double, 4> inside { 20, 20, 280, 280 };
            std::multiset<std::string> expectedWords;
            int copies = 1;
            const char* name = "";
            switch (where) {
            case Master:
            case MasterTbRl:
                name = where == Master ? "master" : "master-tb-rl";
                master = turn + (where == MasterTbRl ? " writing-mode=\"tb-rl\"" : "");
                shape = PageShape { 200, 300 };
                inside = { 20, 20, 180, 280 };
                copies = 6;
                break;
            case Region:
                name = "region";
                shape.region = turn.c_str();
                break;
            case Container:
                // 100pt wide and 150pt high as its content reads; on the
                // page 150pt wide and 100pt high when turned a quarter.
                name = "container";
                inside = { 20, 20, quarter ? 170.0 : 120.0, quarter ? 120.0 : 170.0 };
                break;
            }
            for (int i = 0; i < copies; ++i) {
                flow += "<fo:block>" + words + "</fo:block>";
                expectedWords.insert(wordSet.begin(), wordSet.end());
            }
            if (where == Container)
                flow = "<fo:block-container" + turn + " width=\"100pt\" height=\"150pt\">" + flow + "</fo:block-container>";
            const std::string file = std::string("turned-") + name + "-" + std::to_string(angle);
            SCOPED_TRACE(file);
            const KwError e = format(document(master, flow, "", shape), file);
            ASSERT_EQ(e.getErrorCode(), 0) << utf8(e.getMessage());
            EXPECT_TRUE(messages.empty()) << messages.front();
            EXPECT_EQ(qpdfCheck(readFile(dir / (file + ".pdf")), file).exitCode, 0);
            const std::vector<bool> vertical = expectWordsInTheirAreas(file, inside, expectedWords);
            if (where == Master) {
                EXPECT_GE(vertical.size(), 2u);
            }
            for (size_t p = 0; p < vertical.size(); ++p)
                EXPECT_EQ(vertical[p], quarter) << "page " << p + 1;
        }
    }
}

// Backgrounds inside a turned container are turned with it: a red box
// 40pt along the lines and 20pt across them at the start of the content of
// a container 100pt wide and 150pt high (as its content reads) lies in the
// corner the turned content starts from, where Debian's fop draws it for
// the same document, and the corner where it would stand unturned stays
// white.
TEST_F(PdfGeometryTest, TurnedContainerTurnsItsBackgrounds)
{
    const struct {
        int angle;
        std::pair<int, int> red; // centre of the box on the page
    } cases[] = {
        // On the page the container runs from (20, 20) to (170, 120) when
        // turned a quarter, to (120, 170) at 180 degrees.
        { 90, { 40, 110 } },
        { 180, { 100, 160 } },
        { 270, { 150, 30 } },
        { -90, { 150, 30 } },
    };
    for (const auto& c : cases) {
        const std::string name = "turned-box-" + std::to_string(c.angle);
        SCOPED_TRACE(name);
        const std::string fo = document("",
            "<fo:block-container reference-orientation=\"" + std::to_string(c.angle)
                + "\" width=\"100pt\" height=\"150pt\"><fo:block-container inline-progression-dimension=\"40pt\" "
                  "block-progression-dimension=\"20pt\" "
                  "background-color=\"#ff0000\"><fo:block/></fo:block-container></fo:block-container>");
        const KwError e = format(fo, name);
        ASSERT_EQ(e.getErrorCode(), 0) << utf8(e.getMessage());
        EXPECT_TRUE(messages.empty()) << messages.front();
        PpmImage image;
        ASSERT_TRUE(firstPageImage(name, image));
        const std::array<int, 3> red { 255, 0, 0 }, white { 255, 255, 255 };
        EXPECT_EQ(image.rgb(c.red.first, c.red.second), red);
        // Unturned the box would cover (20, 20) to (60, 40).
        EXPECT_EQ(image.rgb(40, 30), white);
        int redPixels = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 300; ++x)
                redPixels += image.rgb(x, y) == red ? 1 : 0;
        EXPECT_NEAR(redPixels, 800, 90);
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
    PpmImage image;
    ASSERT_TRUE(firstPageImage("vertical-background", image));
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
