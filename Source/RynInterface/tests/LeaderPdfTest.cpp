// Leaders in written PDF pages, checked from outside with the PDF tools: a
// table of contents puts its page numbers at the right margin and the dots
// of all its lines in the same columns; rule leaders are painted where
// their areas are, in their colour, and nowhere above or below.
#include "IfTestSupport.h"

#include <PdfLayout.h>
#include <PpmImage.h>
#include <QpdfCheck.h>
#include <ToolRun.h>

#include <RynEngine/AreaTree/AreaTree.h>

#include <cmath>
#include <fstream>
#include <map>

using namespace RynInterface;
using namespace KwCommonNS;

namespace {

class LeaderPdfTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        useLayoutFonts();
        if (!haveTool("qpdf") || !haveTool("pdftotext") || !haveTool("pdftoppm"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
    }
    // Formats the FO file into <name>.pdf, which must pass qpdf --check.
    std::string format(const std::string& fo, const std::string& name)
    {
        RynIfObject object;
        object.setExitLevel(RYN_ELVL_FATAL);
        object.setDocumentURI(u(fo));
        const std::string pdf = dir / (name + ".pdf");
        object.setOutputFilePath(u(pdf));
        const KwError e = run(object);
        EXPECT_EQ(e.getErrorCode(), 0) << utf8(e.getMessage());
        EXPECT_EQ(qpdfCheck(readFile(pdf), name).exitCode, 0);
        return pdf;
    }
    // Writes <name>.fo, one page master of the given size and margin and
    // one flow in DejaVu Sans 10pt holding content, and formats it.
    std::string formatFlow(const std::string& name, const std::string& pageSize, const std::string& content)
    {
        const std::string fo = dir / (name + ".fo");
        std::ofstream(fo) << "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\"><fo:layout-master-set>"
                             "<fo:simple-page-master master-name=\"p\" "
                          << pageSize
                          << "><fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                             "<fo:page-sequence master-reference=\"p\"><fo:flow flow-name=\"xsl-region-body\" "
                             "font-family=\"DejaVu Sans\" font-size=\"10pt\">"
                          << content << "</fo:flow></fo:page-sequence></fo:root>";
        return format(fo, name);
    }
    ScratchDir dir;
};

// The rectangle of a leader on its page (points, y down), with its rule
// style and colour.
struct RuleBox {
    double left, top, right, bottom;
    std::string style;
    KwColor color;
};

void collectRules(const RynEngine::Area* area, double x, double y, std::vector<RuleBox>& out)
{
    if (const RynEngine::RyLeader* leader = area->getLeader()) {
        const auto r = area->getContentRect();
        out.push_back({ x + r.left.getValue(), y + r.top.getValue(), x + r.right.getValue(),
            y + r.bottom.getValue(), utf8(leader->getRuleStyle().toString()), area->getColor() });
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
        collectRules(c, x, y, out);
}

// The rule leaders of the first page as layout places them.
std::vector<RuleBox> layOutRules(const std::string& foPath)
{
    KwPtr<RynEngine::Formatter> formatter
        = RynEngine::Formatter::create(RynEngine::Formatter::FORMATTER_XSLFO, nullptr);
    formatter->setKeepDomTree(true);
    formatter->getFOTree()->load(u(foPath));
    formatter->startFormatting();
    formatter->nextPage();
    std::vector<RuleBox> rules;
    const RynEngine::Area* root = formatter->getAreaTree()->getAreaRoot();
    if (const RynEngine::Area* page = root ? root->getFirstChildArea() : nullptr)
        collectRules(page, 0, 0, rules);
    return rules;
}

} // namespace

// Entries of a contents page with spaces around their leaders, so that
// pdftotext sees title, dots and number as words of their own.
TEST_F(LeaderPdfTest, ContentsNumbersEndAtTheMarginAndDotsShareColumns)
{
    std::string entries;
    for (const char* entry : { "Introduction 1", "Scope 2", "Terms and definitions 14", "Installation 123",
             "Configuring the program for a network 130" }) {
        const std::string e = entry;
        const size_t space = e.rfind(' ');
        entries += "<fo:block text-align-last=\"justify\">" + e.substr(0, space)
            + " <fo:leader leader-pattern=\"dots\" leader-alignment=\"reference-area\"/> " + e.substr(space + 1)
            + "</fo:block>";
    }
    const std::string pdf
        = formatFlow("contents", "page-width=\"400pt\" page-height=\"300pt\" margin=\"50pt\"", entries);
    const auto pages = pdfWordBoxes(pdf);
    ASSERT_EQ(pages.size(), 1u);
    std::vector<const PdfWord*> numbers, dots;
    for (const PdfWord& w : pages[0]) {
        if (!w.text.empty() && w.text.find_first_not_of("0123456789") == std::string::npos)
            numbers.push_back(&w);
        else if (w.text.size() > 3 && w.text.find_first_not_of('.') == std::string::npos)
            dots.push_back(&w);
    }
    ASSERT_EQ(numbers.size(), 5u);
    ASSERT_EQ(dots.size(), 5u);
    for (const PdfWord* n : numbers)
        EXPECT_NEAR(n->xMax, 350.0, 0.5) << n->text;
    const double dot = (dots[0]->xMax - dots[0]->xMin) / double(dots[0]->text.size());
    for (const PdfWord* d : dots) {
        SCOPED_TRACE(d->text.size());
        const double steps = (d->xMin - dots[0]->xMin) / dot;
        EXPECT_NEAR((steps - std::round(steps)) * dot, 0.0, 0.5);
        // Dots stop short of the number after them.
        EXPECT_LT(d->xMax, 350.0);
    }
}

// Contents lines as DocBook writes them (justified last line, the number
// in the end indent by last-line-end-indent="-24pt", a padded dot leader)
// with a leader-pattern-width wider than a dot: the dots stand at that
// pitch, on the reference area's grid in the first line and from the
// leader's start in the second, and run up to the padding before the
// number instead of stopping at the dots' own width's share of the line.
TEST_F(LeaderPdfTest, DotsAtAWiderPatternWidthRunUpToTheNumber)
{
    const std::string leader = "<fo:leader leader-pattern=\"dots\" leader-pattern-width=\"6pt\" "
                               "padding-left=\"3pt\" padding-right=\"3pt\"";
    const std::string line
        = "<fo:block text-align-last=\"justify\" end-indent=\"24pt\" last-line-end-indent=\"-24pt\">";
    const std::string pdf = formatFlow("pattern-width", "page-width=\"300pt\" page-height=\"120pt\" margin=\"20pt\"",
        line + "Embedded Listing " + leader + " leader-alignment=\"reference-area\"/> 4</fo:block>" + line
            + "Another Title " + leader + "/> 17</fo:block>");
    const auto pages = pdfWordBoxes(pdf);
    ASSERT_EQ(pages.size(), 1u);
    // Per line (by its baseline): the dots' left edges and the number.
    std::map<long, std::vector<double>> dots;
    std::map<long, const PdfWord*> numbers;
    for (const PdfWord& w : pages[0]) {
        const long line = std::lround(w.yMax);
        if (!w.text.empty() && w.text.find_first_not_of('.') == std::string::npos) {
            // A word of several dots: the first one's edge and the pitch
            // pdftotext gives each character.
            const double each = (w.xMax - w.xMin) / double(w.text.size());
            for (size_t i = 0; i < w.text.size(); ++i)
                dots[line].push_back(w.xMin + each * double(i));
        } else if (!w.text.empty() && w.text.find_first_not_of("0123456789") == std::string::npos) {
            numbers[line] = &w;
        }
    }
    ASSERT_EQ(numbers.size(), 2u);
    ASSERT_EQ(dots.size(), 2u);
    for (const auto& [line, xs] : dots) {
        SCOPED_TRACE(line);
        ASSERT_GT(xs.size(), 10u);
        ASSERT_EQ(numbers.count(line), 1u);
        // The number ends at the end of the end indent.
        EXPECT_NEAR(numbers[line]->xMax, 280.0, 0.5);
        for (size_t i = 1; i < xs.size(); ++i)
            EXPECT_NEAR(xs[i] - xs[i - 1], 6.0, 0.05) << "dot " << i;
        // The last dot (3.2pt wide) ends less than a pitch before the
        // leader's end, then the padding (3pt) and a space (3.2pt) stand
        // before the number.
        EXPECT_GT(xs.back() + 3.2 + 6.0 + 3.0 + 3.2, numbers[line]->xMin);
    }
    // On the grid of the reference area (its start edge at 20pt).
    const double first = dots.begin()->second.front() - 20.0;
    EXPECT_NEAR(first - 6.0 * std::round(first / 6.0), 0.0, 0.05);
}

// Each rule leader of the fixture is painted over its area: the middle of
// the rule has its colour, and a few points above and below, and past its
// end, the page stays white.
TEST_F(LeaderPdfTest, RuleLeadersArePaintedWhereTheirAreasAre)
{
    const std::string fo = layoutPath("leader-rule.fo");
    const std::string pdf = format(fo, "rules");
    ASSERT_EQ(runTool("pdftoppm", "-r 288 '" + pdf + "' '" + (dir / "rules") + "'").exitCode, 0);
    PpmImage image;
    ASSERT_TRUE(image.read(dir / "rules-1.ppm"));
    const std::vector<RuleBox> rules = layOutRules(fo);
    int painted = 0;
    for (const RuleBox& r : rules) {
        if (r.bottom - r.top > 3)
            continue; // the space leader: nothing is drawn
        SCOPED_TRACE(r.left);
        // 288 dots per inch: four pixels a point.
        const int y = int(std::lround((r.top + r.bottom) / 2 * 4));
        const uint32_t rgb = r.color.getRGB();
        const std::array<int, 3> color { KwColor::getR(rgb), KwColor::getG(rgb), KwColor::getB(rgb) };
        const std::array<int, 3> white { 255, 255, 255 };
        // Solid rules at their middle; a dashed rule at its first dash.
        const int x = r.style == "dashed" ? int(std::lround(r.left * 4)) + 4
                                          : int(std::lround((r.left + r.right) / 2 * 4));
        EXPECT_EQ(image.rgb(x, y), color) << "at " << x << "," << y;
        EXPECT_EQ(image.rgb(x, y - 8), white);
        EXPECT_EQ(image.rgb(x, y + 8), white);
        ++painted;
    }
    EXPECT_EQ(painted, 3);
}
