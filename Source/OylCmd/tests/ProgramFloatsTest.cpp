// Floats in the written PDF, measured from outside: a report with side
// figure boxes (float start), pull quotes (float end), a figure list at the
// top of a page (float before) and a paragraph that clears the start side.
#include "ProgramRunner.h"

#include <FopConfig.h>
#include <PdfLayout.h>
#include <QpdfCheck.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace RynCommand {
namespace {

class ProgramFloatsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("KWFS10_FONT_CONFIGFILE", OYL_LAYOUT_FONT_CONFIG, 1);
        if (!haveTool("qpdf") || !haveTool("pdftotext") || !haveTool("pdfinfo"))
            GTEST_SKIP() << "qpdf and poppler-utils are needed (tools/install-deps)";
    }
    ScratchDir dir;
};

// The A4 pages of the report have 72pt margins: the body runs from 72 to
// 523 across and from 72 down.
constexpr double kBodyStart = 72;
constexpr double kBodyEnd = 523;
// Side figures: 120pt wide with 4pt padding and a 1pt border; pull quotes
// 100pt wide with 3pt padding and a 1pt border.
constexpr double kFigureEdge = kBodyStart + 120 + 2 * 4 + 2 * 1;
constexpr double kQuoteEdge = kBodyEnd - (100 + 2 * 3 + 2 * 1);

// The word stands (partly) at the height of the other one.
bool onLineOf(const PdfWord& w, const PdfWord& of)
{
    return w.yMax > of.yMin + 1 && w.yMin < of.yMax - 1;
}

// The words of the pages and how often each stands there; the fi and fl
// ligatures FOP sets count as their letters.
std::map<std::string, int> wordCounts(const std::vector<std::vector<PdfWord>>& pages)
{
    std::map<std::string, int> counts;
    for (const auto& page : pages)
        for (const PdfWord& w : page) {
            std::string text = w.text;
            for (const auto& [ligature, letters] : { std::pair<std::string, std::string> { "\xEF\xAC\x81", "fi" },
                     std::pair<std::string, std::string> { "\xEF\xAC\x82", "fl" } })
                for (size_t at = text.find(ligature); at != std::string::npos; at = text.find(ligature))
                    text.replace(at, ligature.size(), letters);
            ++counts[text];
        }
    return counts;
}

TEST_F(ProgramFloatsTest, AReportPlacesItsFiguresQuotesAndTopFigure)
{
    const std::string input = OYL_CMD_TEST_DATA "/floats-report.fo";
    const std::string out = dir / "report.pdf";
    const ProgramResult p = runProgram({ "-d", input, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(p.err.find("Not yet supported"), std::string::npos) << p.err;
    const QpdfCheckResult check = qpdfCheck(readFile(out), "floats-report");
    EXPECT_EQ(check.exitCode, 0) << check.output;

    const auto pages = pdfWordBoxes(out);
    EXPECT_GE(pages.size(), 4u);
    EXPECT_LE(pages.size(), 5u);
    // Every paragraph and every float once.
    const std::map<std::string, int> counts = wordCounts(pages);
    EXPECT_EQ(counts.at("Paragraph"), 18);
    EXPECT_EQ(counts.at("Figure"), 4);
    EXPECT_EQ(counts.at("Pull"), 3);
    EXPECT_EQ(counts.at("Table"), 1);
    EXPECT_EQ(counts.at("Cleared"), 1);

    size_t figures = 0, quotes = 0;
    bool topFigureSeen = false;
    for (size_t page = 0; page < pages.size(); ++page) {
        const std::vector<PdfWord>& words = pages[page];
        for (const PdfWord& w : words) {
            SCOPED_TRACE("page " + std::to_string(page + 1) + ", " + w.text + " at "
                + std::to_string(w.xMin) + ", " + std::to_string(w.yMin));
            if (w.text == "Figure") {
                // The box stands at the start edge; the text of its line
                // starts past its end edge.
                ++figures;
                EXPECT_NEAR(w.xMin, kBodyStart + 5, 1);
                double firstBeside = kBodyEnd;
                for (const PdfWord& o : words)
                    if (onLineOf(o, w) && o.xMin > w.xMax + 40)
                        firstBeside = std::min(firstBeside, o.xMin);
                EXPECT_GE(firstBeside, kFigureEdge - 0.5);
                EXPECT_LE(firstBeside, kFigureEdge + 20);
            } else if (w.text == "Pull") {
                // The quote stands at the end edge; the text of its line
                // ends before its start edge.
                ++quotes;
                EXPECT_NEAR(w.xMin, kQuoteEdge + 4, 1);
                for (const PdfWord& o : words) {
                    if (onLineOf(o, w) && o.xMax < w.xMin) {
                        EXPECT_LE(o.xMax, kQuoteEdge + 0.5) << o.text;
                    }
                }
            } else if (w.text == "Table") {
                // The before float stands above everything else of its page.
                topFigureSeen = true;
                EXPECT_NEAR(w.yMin, kBodyStart + 5, 2);
                for (const PdfWord& o : words) {
                    EXPECT_GE(o.yMin, w.yMin - 0.5) << o.text;
                }
            }
        }
    }
    EXPECT_EQ(figures, 4u);
    EXPECT_EQ(quotes, 3u);
    EXPECT_TRUE(topFigureSeen);

    // The cleared paragraph starts below the last line of the tall figure
    // (or on a later page).
    std::pair<size_t, double> captionEnd { 0, 0 }, cleared { 0, 0 };
    for (size_t page = 0; page < pages.size(); ++page)
        for (const PdfWord& w : pages[page]) {
            if (w.text == "box." && w.xMax < kFigureEdge)
                captionEnd = std::max(captionEnd, std::make_pair(page, w.yMax));
            if (w.text == "Cleared")
                cleared = { page, w.yMin };
        }
    EXPECT_GT(cleared, captionEnd);

    // Apache FOP sets the same words on as many pages (it draws the pull
    // quotes at the start side and the top figure in place).
    if (!haveTool("fop"))
        GTEST_SKIP() << "fop is not installed: no comparison";
    const auto fopPages = fopWordBoxes(dir, input);
    EXPECT_EQ(fopPages.size(), pages.size());
    EXPECT_EQ(wordCounts(fopPages), counts);
}

// A section in two columns with side notes (float start and end) in both
// columns and blocks spanning both after them: a valid PDF, every section
// and note once, nothing reported as not supported, each note inside its
// column with the lines of its column running past it. FOP sets the same
// notes and sections on as many pages.
TEST_F(ProgramFloatsTest, ATwoColumnSectionRunsItsTextAroundSideNotes)
{
    const std::string input = OYL_CMD_TEST_DATA "/floats-columns-report.fo";
    const std::string out = dir / "columns.pdf";
    const ProgramResult p = runProgram({ "-d", input, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(p.err.find("Not yet supported"), std::string::npos) << p.err;
    const QpdfCheckResult check = qpdfCheck(readFile(out), "floats-columns-report");
    EXPECT_EQ(check.exitCode, 0) << check.output;

    const auto pages = pdfWordBoxes(out);
    const std::map<std::string, int> counts = wordCounts(pages);
    EXPECT_EQ(counts.at("Section"), 12);
    EXPECT_EQ(counts.at("Note"), 4);
    EXPECT_EQ(counts.at("Spanning"), 1);
    EXPECT_EQ(counts.at("Regional"), 2);

    // Columns 216.5pt wide with an 18pt gap; notes 70pt wide with 3pt
    // padding and a 1pt border: 78pt.
    const double columnStarts[] = { kBodyStart, kBodyStart + 216.5 + 18 };
    const double note = 78, columnWidth = 216.5;
    size_t notes = 0;
    for (size_t page = 0; page < pages.size(); ++page) {
        for (const PdfWord& w : pages[page]) {
            if (w.text != "Note")
                continue;
            ++notes;
            SCOPED_TRACE("page " + std::to_string(page + 1) + ", note at " + std::to_string(w.xMin));
            const double colStart = w.xMin < columnStarts[1] - 9 ? columnStarts[0] : columnStarts[1];
            const double colEnd = colStart + columnWidth;
            const bool atStart = w.xMin < colStart + note;
            for (const PdfWord& o : pages[page]) {
                if (&o == &w || !onLineOf(o, w) || o.xMin < colStart - 1 || o.xMax > colEnd + 1)
                    continue;
                if (atStart && o.xMin > w.xMax + 20) {
                    EXPECT_GE(o.xMin, colStart + note - 0.5) << o.text;
                } else if (!atStart && o.xMax < w.xMin - 4) {
                    EXPECT_LE(o.xMax, colEnd - note + 0.5) << o.text;
                }
            }
        }
    }
    EXPECT_EQ(notes, 4u);
    // No word is drawn over another (lines stacked over each other in a
    // later column did that).
    for (size_t page = 0; page < pages.size(); ++page) {
        const std::vector<PdfWord>& words = pages[page];
        for (size_t i = 0; i < words.size(); ++i)
            for (size_t j = i + 1; j < words.size(); ++j) {
                const PdfWord& a = words[i];
                const PdfWord& b = words[j];
                const bool overlap = a.xMin < b.xMax - 1 && b.xMin < a.xMax - 1 && a.yMin < b.yMax - 1
                    && b.yMin < a.yMax - 1;
                EXPECT_FALSE(overlap) << "page " << page + 1 << ": " << a.text << " and " << b.text;
            }
    }

    if (!haveTool("fop"))
        GTEST_SKIP() << "fop is not installed: no comparison";
    const auto fopPages = fopWordBoxes(dir, input);
    EXPECT_EQ(fopPages.size(), pages.size());
    const std::map<std::string, int> fopCounts = wordCounts(fopPages);
    for (const char* word : { "Section", "Note", "Spanning", "Regional" })
        EXPECT_EQ(fopCounts.count(word) ? fopCounts.at(word) : 0, counts.at(word)) << word;
}

// A report with floats at every edge: source notes at the foot of their
// page or column (kwr:float-y="after"), a summary table at the top of a
// page, side figures and side notes, and a two-column section. A valid PDF
// of four pages, every paragraph and float once, nothing reported as not
// supported; on each page the source notes stand at the foot of the body,
// the last one on its bottom edge, and every other word of the page or
// column above the topmost note. FOP (which sets the source notes in place,
// as it does not know the extension) sets the same words.
TEST_F(ProgramFloatsTest, AReportSetsItsSourceNotesAtThePageFoot)
{
    const std::string input = OYL_CMD_TEST_DATA "/floats-edges-report.fo";
    const std::string out = dir / "edges.pdf";
    const ProgramResult p = runProgram({ "-d", input, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(p.err.find("Not yet supported"), std::string::npos) << p.err;
    const QpdfCheckResult check = qpdfCheck(readFile(out), "floats-edges-report");
    EXPECT_EQ(check.exitCode, 0) << check.output;

    const auto pages = pdfWordBoxes(out);
    EXPECT_EQ(pages.size(), 4u);
    const std::map<std::string, int> counts = wordCounts(pages);
    EXPECT_EQ(counts.at("Paragraph"), 20);
    EXPECT_EQ(counts.at("Source"), 5);
    EXPECT_EQ(counts.at("Note"), 4);
    EXPECT_EQ(counts.at("Figure"), 2);
    EXPECT_EQ(counts.at("Table"), 1);

    // The body's bottom edge: 842pt less the 72pt margin.
    constexpr double kBodyBottom = 842 - 72;
    // The second column of the two-column section starts here (216.5pt
    // columns, 18pt gap).
    constexpr double kSecondColumn = kBodyStart + 216.5 + 18;
    size_t sources = 0;
    for (size_t page = 0; page < pages.size(); ++page) {
        const std::vector<PdfWord>& words = pages[page];
        for (const bool second : { false, true }) {
            const auto inPart = [&](const PdfWord& w) { return (w.xMin >= kSecondColumn - 9) == second; };
            double notesTop = kBodyBottom, notesBottom = 0;
            bool any = false;
            for (const PdfWord& w : words)
                if (w.text == "Source" && inPart(w)) {
                    any = true;
                    ++sources;
                    notesTop = std::min(notesTop, w.yMin);
                }
            if (!any)
                continue;
            SCOPED_TRACE("page " + std::to_string(page + 1) + (second ? ", second column" : ""));
            for (const PdfWord& w : words) {
                if (!inPart(w))
                    continue;
                if (w.yMin >= notesTop - 1) {
                    notesBottom = std::max(notesBottom, w.yMax);
                    continue;
                }
                // Above the notes: clear of the top note's rule and padding.
                EXPECT_LE(w.yMax, notesTop - 3) << w.text;
            }
            EXPECT_NEAR(notesBottom, kBodyBottom, 3);
        }
    }
    EXPECT_EQ(sources, 5u);

    if (!haveTool("fop"))
        GTEST_SKIP() << "fop is not installed: no comparison";
    // FOP refuses the extension's attribute: its copy of the report has
    // the source notes as floats of no side.
    std::string markup = readFile(input);
    const std::string extension = " kwr:float-y=\"after\"";
    for (size_t at = markup.find(extension); at != std::string::npos; at = markup.find(extension, at))
        markup.erase(at, extension.size());
    const std::string plain = dir / "plain.fo";
    {
        std::ofstream file(plain, std::ios::binary);
        file << markup;
    }
    const auto fopPages = fopWordBoxes(dir, plain);
    EXPECT_EQ(fopPages.size(), pages.size());
    EXPECT_EQ(wordCounts(fopPages), counts);
}

// A report whose side boxes (110pt wide, 4pt padding, 1pt border) are
// anchored inside paragraphs, after more than a line of their text, and at
// paragraph starts, with a summary table at the top of a page anchored at
// the start of a paragraph. A valid PDF of two pages with every word once;
// a box anchored inside its paragraph stands below the paragraph's first
// line (or on the next page, where the paragraph runs on), a box at a paragraph start level with that
// paragraph's first line, and every word level with a box stands clear of
// it; the table stands above every other word of its paragraph's page.
// FOP sets as many pages and the same boxes.
TEST_F(ProgramFloatsTest, SideBoxesAnchoredInsideParagraphsStandBelowTheirLineWithTheTextBeside)
{
    const std::string input = OYL_CMD_TEST_DATA "/floats-anchors-report.fo";
    const std::string out = dir / "anchors.pdf";
    const ProgramResult p = runProgram({ "-d", input, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(p.err.find("Not yet supported"), std::string::npos) << p.err;
    const QpdfCheckResult check = qpdfCheck(readFile(out), "floats-anchors-report");
    EXPECT_EQ(check.exitCode, 0) << check.output;

    const auto pages = pdfWordBoxes(out);
    ASSERT_EQ(pages.size(), 2u);
    const std::map<std::string, int> counts = wordCounts(pages);
    EXPECT_EQ(counts.at("Paragraph"), 18);
    EXPECT_EQ(counts.at("Figure"), 6);
    EXPECT_EQ(counts.at("Side"), 6);
    EXPECT_EQ(counts.at("Table"), 1);

    // Where a word followed by the given one stands: its page and box.
    const auto find = [&](const std::string& first, const std::string& second, size_t& page) -> const PdfWord* {
        for (page = 0; page < pages.size(); ++page)
            for (size_t i = 0; i + 1 < pages[page].size(); ++i)
                if (pages[page][i].text == first && pages[page][i + 1].text == second)
                    return &pages[page][i];
        return nullptr;
    };
    constexpr double kBoxWidth = 110 + 2 * 4 + 2 * 1;
    struct Box {
        int figure;
        int paragraph;
        bool start; // float="start", else end
        bool atParagraphStart;
    };
    for (const Box b : { Box { 1, 2, true, false }, Box { 2, 4, false, false }, Box { 3, 8, true, true },
             Box { 4, 10, true, false }, Box { 5, 14, false, false }, Box { 6, 17, false, true } }) {
        SCOPED_TRACE("figure " + std::to_string(b.figure));
        size_t boxPage = 0;
        size_t paragraphPage = 0;
        const PdfWord* figure = find("Figure", std::to_string(b.figure), boxPage);
        const PdfWord* paragraph = find("Paragraph", std::to_string(b.paragraph) + ".", paragraphPage);
        ASSERT_TRUE(figure && paragraph);
        if (b.atParagraphStart) {
            EXPECT_EQ(boxPage, paragraphPage);
            EXPECT_TRUE(onLineOf(*figure, *paragraph)) << figure->yMin << " " << paragraph->yMin;
        } else {
            // The paragraph may run on to the next page before the anchor.
            EXPECT_TRUE(boxPage == paragraphPage || boxPage == paragraphPage + 1);
            if (boxPage == paragraphPage) {
                EXPECT_GE(figure->yMin, paragraph->yMax - 1);
            }
        }
        // The box: from its title down to the last word of its text.
        double bottom = figure->yMax;
        for (const PdfWord& w : pages[boxPage])
            if (w.text == "text." && w.yMin >= figure->yMin && w.yMin < figure->yMin + 40
                && (w.xMin < kBodyStart + kBoxWidth) == b.start)
                bottom = std::max(bottom, w.yMax);
        const double top = figure->yMin - 5;
        bottom += 5;
        const double edge = b.start ? kBodyStart + kBoxWidth : kBodyEnd - kBoxWidth;
        int beside = 0;
        for (const PdfWord& w : pages[boxPage]) {
            if (w.yMax <= top + 1 || w.yMin >= bottom - 1)
                continue;
            const bool inBox = b.start ? w.xMax <= edge + 0.5 : w.xMin >= edge - 0.5;
            if (inBox)
                continue;
            ++beside;
            if (b.start)
                EXPECT_GE(w.xMin, edge - 0.5) << w.text;
            else
                EXPECT_LE(w.xMax, edge + 0.5) << w.text;
        }
        EXPECT_GE(beside, 6);
    }
    size_t tablePage = 0;
    size_t anchorPage = 0;
    const PdfWord* table = find("Table", "1", tablePage);
    ASSERT_TRUE(table && find("Paragraph", "12.", anchorPage));
    EXPECT_EQ(tablePage, anchorPage);
    for (const PdfWord& w : pages[tablePage])
        EXPECT_GE(w.yMin, table->yMin - 1) << w.text;

    if (!haveTool("fop"))
        GTEST_SKIP() << "fop is not installed: no comparison";
    const auto fopPages = fopWordBoxes(dir, input);
    EXPECT_EQ(fopPages.size(), pages.size());
    const std::map<std::string, int> fopCounts = wordCounts(fopPages);
    for (const char* word : { "Figure", "Side", "Table" })
        EXPECT_EQ(fopCounts.count(word) ? fopCounts.at(word) : 0, counts.at(word)) << word;
}

// A glossary set beside the text as an end side float, taller than a page:
// it is cut at each page's foot and goes on at the top of the next page,
// the text of every page running beside it and never under it; every entry
// stands once, within the page body. (FOP keeps such a float on one page
// and drops what does not fit there, so no comparison is made.)
TEST_F(ProgramFloatsTest, AGlossaryTallerThanAPageGoesOnBesideTheTextOfTheNextPages)
{
    const std::string input = OYL_CMD_TEST_DATA "/floats-sidebar-report.fo";
    const std::string out = dir / "sidebar.pdf";
    const ProgramResult p = runProgram({ "-d", input, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(p.err.find("Not yet supported"), std::string::npos) << p.err;
    const QpdfCheckResult check = qpdfCheck(readFile(out), "floats-sidebar-report");
    EXPECT_EQ(check.exitCode, 0) << check.output;

    const auto pages = pdfWordBoxes(out);
    ASSERT_GE(pages.size(), 4u);
    const std::map<std::string, int> counts = wordCounts(pages);
    EXPECT_EQ(counts.at("Paragraph"), 23);
    EXPECT_EQ(counts.at("Deliveries"), 64);
    EXPECT_EQ(counts.at("Figure"), 1);

    // The glossary box: 150pt wide with 4pt padding and a 1pt border, at
    // the end edge of the body.
    constexpr double kGlossaryEdge = kBodyEnd - (150 + 2 * 4 + 2 * 1);
    constexpr double kBodyFoot = 842 - 72;
    std::map<int, int> entries;
    std::map<size_t, int> entriesPerPage;
    for (size_t page = 0; page < pages.size(); ++page) {
        const auto& words = pages[page];
        for (size_t i = 0; i + 1 < words.size(); ++i) {
            if (words[i].text != "entry")
                continue;
            const PdfWord& entry = words[i];
            ++entries[std::atoi(words[i + 1].text.c_str())];
            ++entriesPerPage[page];
            EXPECT_GE(entry.xMin, kGlossaryEdge - 0.5);
            EXPECT_LE(entry.yMax, kBodyFoot + 1) << "page " << page + 1;
            // Each word on the entry's line stands in the box or left of it.
            for (const PdfWord& w : words) {
                if (!onLineOf(w, entry))
                    continue;
                EXPECT_TRUE(w.xMin >= kGlossaryEdge - 0.5 || w.xMax <= kGlossaryEdge + 0.5)
                    << w.text << " on page " << page + 1 << " at " << w.xMin;
            }
        }
    }
    for (int n = 1; n <= 58; ++n)
        EXPECT_EQ(entries[n], 1) << "entry " << n;
    // The glossary runs over at least three pages, and the page of its last
    // part has text below it at the full width.
    EXPECT_GE(entriesPerPage.size(), 3u);
    ASSERT_FALSE(entriesPerPage.empty());
    const auto& last = pages[entriesPerPage.rbegin()->first];
    double glossaryFoot = 0;
    for (const PdfWord& w : last)
        if (w.xMin >= kGlossaryEdge - 0.5 && w.text == "reader.")
            glossaryFoot = std::max(glossaryFoot, w.yMax);
    bool fullWidthBelow = false;
    for (const PdfWord& w : last)
        fullWidthBelow |= w.yMin > glossaryFoot + 10 && w.xMax > kGlossaryEdge + 20;
    EXPECT_TRUE(fullWidthBelow);
}

} // namespace
} // namespace RynCommand
