// Tables in the written PDF, read from outside: a long table whose header
// and footer repeat on every page it crosses. The drawing thread draws each
// page while the formatter goes on, and pages already drawn are freed with
// the objects only they needed; the repeated header and footer must still
// be laid out, with their text, on every later page. And a table of long
// text cells whose rows are taller than a page: every word once, in order,
// in its column, as FOP sets it.
#include "ProgramRunner.h"

#include <FopConfig.h>
#include <PdfLayout.h>
#include <QpdfCheck.h>
#include <ToolRun.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace RynCommand {
namespace {

class ProgramTablesTest : public PdfProgramTest {};

std::string cell(const std::string& text)
{
    return "<fo:table-cell border='0.5pt solid black'><fo:block>" + text
        + "</fo:block></fo:table-cell>";
}

// A table of `rows` body rows with a header (and a footer when asked) in
// nested blocks, on small pages so that it crosses many of them.
std::string longTable(int rows, bool footer)
{
    std::string fo = "<?xml version='1.0'?>\n"
        "<fo:root xmlns:fo='http://www.w3.org/1999/XSL/Format'>"
        "<fo:layout-master-set><fo:simple-page-master master-name='p' page-width='300pt'"
        " page-height='300pt' margin='20pt'><fo:region-body/></fo:simple-page-master>"
        "</fo:layout-master-set><fo:page-sequence master-reference='p'>"
        "<fo:flow flow-name='xsl-region-body' font-size='10pt'>"
        "<fo:table table-layout='fixed' width='100%'>"
        "<fo:table-column column-width='50%'/><fo:table-column column-width='50%'/>"
        "<fo:table-header><fo:table-row>" + cell("<fo:inline font-weight='bold'>HeadName</fo:inline>")
        + cell("HeadValue") + "</fo:table-row></fo:table-header>";
    if (footer)
        fo += "<fo:table-footer><fo:table-row>" + cell("FootName") + cell("FootValue")
            + "</fo:table-row></fo:table-footer>";
    fo += "<fo:table-body>";
    for (int i = 1; i <= rows; ++i)
        fo += "<fo:table-row>" + cell("Row" + std::to_string(i)) + cell(std::to_string(i * 7))
            + "</fo:table-row>";
    fo += "</fo:table-body></fo:table></fo:flow></fo:page-sequence></fo:root>\n";
    return fo;
}

bool hasWord(const std::vector<PdfWord>& words, const std::string& text)
{
    for (const PdfWord& w : words)
        if (w.text == text)
            return true;
    return false;
}

TEST_F(ProgramTablesTest, RepeatedHeaderAndFooterKeepTheirTextOnEveryPage)
{
    struct Case {
        const char* name;
        bool footer;
    };
    for (const Case& c : { Case { "header", false }, Case { "header-footer", true } }) {
        SCOPED_TRACE(c.name);
        const std::string input = dir / (std::string(c.name) + ".fo");
        const std::string out = dir / (std::string(c.name) + ".pdf");
        std::ofstream(input) << longTable(600, c.footer);
        const ProgramResult p = runProgram({ "-d", input, "-o", out });
        ASSERT_EQ(p.exitCode, 0) << p.err;
        const QpdfCheckResult check = qpdfCheck(readFile(out), c.name);
        EXPECT_EQ(check.exitCode, 0) << check.output;

        const auto pages = pdfWordBoxes(out);
        // Far more pages than the drawing thread keeps in hand.
        ASSERT_GE(pages.size(), 20u);
        for (size_t page = 0; page < pages.size(); ++page) {
            SCOPED_TRACE("page " + std::to_string(page + 1));
            EXPECT_TRUE(hasWord(pages[page], "HeadName"));
            EXPECT_TRUE(hasWord(pages[page], "HeadValue"));
            EXPECT_EQ(hasWord(pages[page], "FootName"), c.footer);
            EXPECT_EQ(hasWord(pages[page], "FootValue"), c.footer);
        }
        // No body row lost or doubled on the way.
        size_t bodyRows = 0;
        for (const auto& words : pages)
            for (const PdfWord& w : words)
                bodyRows += w.text.rfind("Row", 0) == 0;
        EXPECT_EQ(bodyRows, 600u);
    }
}

// The order rows of the report's ledger ("N<number>") on one page, top to
// bottom.
std::vector<int> ledgerRows(const std::vector<PdfWord>& words)
{
    std::vector<std::pair<double, int>> rows;
    for (const PdfWord& w : words)
        if (w.text.size() > 1 && w.text[0] == 'N' && w.text.find_first_not_of("0123456789", 1) == std::string::npos)
            rows.emplace_back(w.yMin, std::stoi(w.text.substr(1)));
    std::sort(rows.begin(), rows.end());
    std::vector<int> out;
    for (const auto& r : rows)
        out.push_back(r.second);
    return out;
}

// The amount on the line of the page's "Subtotal", or empty.
std::string subtotalOn(const std::vector<PdfWord>& words)
{
    for (const PdfWord& label : words) {
        if (label.text != "Subtotal")
            continue;
        for (const PdfWord& w : words)
            if (&w != &label && std::abs(w.yMin - label.yMin) < 2 && w.text.find(".00") != std::string::npos)
                return w.text;
    }
    return std::string();
}

size_t count(const std::vector<PdfWord>& words, const std::string& text)
{
    size_t n = 0;
    for (const PdfWord& w : words)
        n += w.text == text;
    return n;
}

// The report of several tables (tables-report.fo): its ledger of 150 orders
// in the collapsing model crosses four pages with its header and footer on
// each, and each page's footer shows the running subtotal of the orders up
// to that page's last row, retrieved from the rows' markers; the rows kept
// together stay whole. FOP, where installed, gives the same pages.
TEST_F(ProgramTablesTest, ReportLedgerShowsEachPagesSubtotal)
{
    const std::string input = std::string(OYL_CMD_TEST_DATA) + "/tables-report.fo";
    const std::string out = dir / "report.pdf";
    const ProgramResult p = runProgram({ "-d", input, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(p.err.find("retrieve-table-marker"), std::string::npos) << p.err;
    const QpdfCheckResult check = qpdfCheck(readFile(out), "tables-report");
    EXPECT_EQ(check.exitCode, 0) << check.output;

    const auto pages = pdfWordBoxes(out);
    ASSERT_GE(pages.size(), 4u);
    int next = 1;
    std::vector<std::vector<int>> rowsPerPage;
    for (size_t page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        const std::vector<int> rows = ledgerRows(pages[page]);
        rowsPerPage.push_back(rows);
        if (rows.empty())
            continue;
        // Every order once, in order.
        for (int r : rows)
            EXPECT_EQ(r, next++);
        EXPECT_EQ(count(pages[page], "Description"), 1u);
        const int last = rows.back();
        EXPECT_EQ(subtotalOn(pages[page]), std::to_string(3 * last * (last + 1) / 2) + ".00");
        // A kept row never parts.
        EXPECT_EQ(count(pages[page], "KEPTA"), count(pages[page], "KEPTZ"));
    }
    EXPECT_EQ(next, 151);
    size_t closing = 0;
    for (const auto& words : pages)
        closing += count(words, "33975.00.");
    EXPECT_EQ(closing, 1u);

    if (!haveTool("fop"))
        GTEST_SKIP() << "fop is not installed: no comparison";
    writeFopConfig(dir / "fop.xconf", std::string(OYL_LAYOUT_DIR) + "/../fonts");
    const std::string theirs = dir / "fop.pdf";
    runTool("fop", "-c '" + std::string(dir / "fop.xconf") + "' -fo '" + input + "' -pdf '" + theirs + "'");
    const auto fopPages = pdfWordBoxes(theirs);
    ASSERT_EQ(fopPages.size(), pages.size());
    std::map<std::string, int> ours;
    std::map<std::string, int> fop;
    for (size_t page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        EXPECT_EQ(ledgerRows(fopPages[page]), rowsPerPage[page]);
        EXPECT_EQ(subtotalOn(fopPages[page]), subtotalOn(pages[page]));
        for (const PdfWord& w : pages[page])
            ++ours[w.text];
        for (const PdfWord& w : fopPages[page])
            ++fop[w.text];
    }
    EXPECT_EQ(ours, fop);
}

// A report of long text cells on A6 pages: each row's description holds
// more lines than a page, so every row is cut between pages; the notes
// beside it end sooner. Every word is unique: r<row>w<n> in the
// description, r<row>n<n> in the notes.
std::string longCellTable(int rows, int descriptionWords, int noteWords)
{
    std::string fo = "<?xml version='1.0'?>\n"
        "<fo:root xmlns:fo='http://www.w3.org/1999/XSL/Format'>"
        "<fo:layout-master-set><fo:simple-page-master master-name='p' page-width='297pt'"
        " page-height='420pt' margin='20pt'><fo:region-body/></fo:simple-page-master>"
        "</fo:layout-master-set><fo:page-sequence master-reference='p'>"
        "<fo:flow flow-name='xsl-region-body' font-family='DejaVu Sans' font-size='9pt'"
        " line-height='12pt'><fo:block>Report of long cells</fo:block>"
        "<fo:table table-layout='fixed' width='100%' border-collapse='separate'>"
        "<fo:table-column column-width='20%'/><fo:table-column column-width='50%'/>"
        "<fo:table-column column-width='30%'/><fo:table-header><fo:table-row>"
        + cell("Item") + cell("Description") + cell("Notes") + "</fo:table-row></fo:table-header>"
        "<fo:table-body>";
    for (int r = 1; r <= rows; ++r) {
        const std::string id = "r" + std::to_string(r);
        std::string description;
        for (int w = 1; w <= descriptionWords; ++w)
            description += (w % 40 == 1 && w > 1 ? "</fo:block><fo:block>" : " ") + id + "w"
                + std::to_string(w);
        std::string notes;
        for (int w = 1; w <= noteWords; ++w)
            notes += " " + id + "n" + std::to_string(w);
        fo += "<fo:table-row>" + cell("Item" + std::to_string(r)) + cell(description) + cell(notes)
            + "</fo:table-row>";
    }
    fo += "</fo:table-body></fo:table><fo:block>End of report</fo:block></fo:flow>"
          "</fo:page-sequence></fo:root>\n";
    return fo;
}

// A page's words top to bottom, then left to right (words whose tops lie
// within 1pt share a line).
void inReadingOrder(std::vector<PdfWord>& words)
{
    std::sort(words.begin(), words.end(), [](const PdfWord& a, const PdfWord& b) {
        return a.yMin + 1 < b.yMin || (!(b.yMin + 1 < a.yMin) && a.xMin < b.xMin);
    });
}

// The words of a PDF by kind ('w' descriptions, 'n' notes), each page's
// words in reading order (top to bottom, then left to right), pages one
// after another.
std::map<char, std::vector<std::string>> wordsByKind(const std::vector<std::vector<PdfWord>>& pages)
{
    std::map<char, std::vector<std::string>> out;
    for (std::vector<PdfWord> words : pages) {
        inReadingOrder(words);
        for (const PdfWord& w : words) {
            const size_t kind = w.text.find_first_of("wn", 1);
            if (w.text[0] == 'r' && kind != std::string::npos)
                out[w.text[kind]].push_back(w.text);
        }
    }
    return out;
}

TEST_F(ProgramTablesTest, RowsTallerThanAPageAreCutWithEveryWordOnceInOrder)
{
    const int rows = 4;
    const int descriptionWords = 600;
    const int noteWords = 90;
    const std::string input = dir / "long-cells.fo";
    const std::string out = dir / "long-cells.pdf";
    std::ofstream(input) << longCellTable(rows, descriptionWords, noteWords);
    const ProgramResult p = runProgram({ "-d", input, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    EXPECT_EQ(p.err.find("Not yet supported"), std::string::npos) << p.err;
    const QpdfCheckResult check = qpdfCheck(readFile(out), "long-cells");
    EXPECT_EQ(check.exitCode, 0) << check.output;

    const auto pages = pdfWordBoxes(out);
    // Each description needs more than a page of lines.
    ASSERT_GT(pages.size(), size_t(rows));
    // The header repeats on every page the table crosses.
    for (size_t page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE("page " + std::to_string(page + 1));
        if (!wordsByKind({ pages[page] }).empty()) {
            EXPECT_TRUE(hasWord(pages[page], "Description"));
        }
    }
    std::map<char, std::vector<std::string>> expected;
    for (int r = 1; r <= rows; ++r) {
        for (int w = 1; w <= descriptionWords; ++w)
            expected['w'].push_back("r" + std::to_string(r) + "w" + std::to_string(w));
        for (int w = 1; w <= noteWords; ++w)
            expected['n'].push_back("r" + std::to_string(r) + "n" + std::to_string(w));
    }
    const auto ours = wordsByKind(pages);
    EXPECT_EQ(ours, expected);
    EXPECT_TRUE(hasWord(pages.back(), "End"));

    // FOP cuts the rows too: the same words in the same order, with the
    // same font files, on about as many pages (27 against our 29 here).
    if (!haveTool("fop"))
        GTEST_SKIP() << "fop is not installed: no comparison";
    const std::filesystem::path conf = dir / "fop.xconf";
    writeFopConfig(conf, std::string(OYL_LAYOUT_DIR) + "/../fonts");
    const std::string theirs = dir / "fop.pdf";
    runTool("fop", "-c '" + conf.string() + "' -fo '" + input + "' -pdf '" + theirs + "'");
    const auto fopPages = pdfWordBoxes(theirs);
    ASSERT_FALSE(fopPages.empty());
    EXPECT_EQ(wordsByKind(fopPages), expected);
    EXPECT_NEAR(double(fopPages.size()), double(pages.size()), 0.1 * double(pages.size()));
}

// An invoice of A4 pages: 150 items in the collapsing model with the header
// repeated, item descriptions of a few to many words, a note beside every
// sixth item spanning three item rows (so that some cross a page end and go
// on in the next piece), and a ledger without header whose retained outer
// border closes each page. Words are unique: i<item>d<n> in descriptions,
// i<item>n<n> in notes, l<row>e<n> in the ledger.
std::string invoice(int items, int ledgerRows)
{
    auto cellOf = [](const std::string& text, const std::string& attributes = "") {
        return "<fo:table-cell padding='2pt' border='0.5pt solid black'" + attributes + "><fo:block>"
            + text + "</fo:block></fo:table-cell>";
    };
    auto words = [](const std::string& stem, int count) {
        std::string out;
        for (int w = 1; w <= count; ++w)
            out += (w > 1 ? " " : "") + stem + std::to_string(w);
        return out;
    };
    std::string fo = "<?xml version='1.0'?>\n"
        "<fo:root xmlns:fo='http://www.w3.org/1999/XSL/Format' font-family='DejaVu Sans' font-size='9pt'>"
        "<fo:layout-master-set><fo:simple-page-master master-name='a4' page-width='595pt'"
        " page-height='842pt' margin='40pt'><fo:region-body/></fo:simple-page-master>"
        "</fo:layout-master-set><fo:page-sequence master-reference='a4'>"
        "<fo:flow flow-name='xsl-region-body'><fo:block font-size='14pt'>Invoice</fo:block>"
        "<fo:table table-layout='fixed' width='100%' border-collapse='collapse' border='1.5pt solid black'>"
        "<fo:table-column column-width='proportional-column-width(1)'/>"
        "<fo:table-column column-width='proportional-column-width(5)'/>"
        "<fo:table-column column-width='proportional-column-width(2)'/>"
        "<fo:table-column column-width='proportional-column-width(3)'/>"
        "<fo:table-header><fo:table-row>" + cellOf("Item") + cellOf("Description") + cellOf("Amount")
        + cellOf("Note") + "</fo:table-row></fo:table-header><fo:table-body>";
    for (int i = 1; i <= items; ++i) {
        const std::string id = "i" + std::to_string(i);
        fo += "<fo:table-row>" + cellOf(id) + cellOf(words(id + "d", 3 + (i * 7) % 23))
            + cellOf(std::to_string(i) + ".25");
        if (i % 6 == 1 && i + 2 <= items)
            fo += cellOf(words(id + "n", 30), " number-rows-spanned='3'");
        else if (i % 6 != 2 && i % 6 != 3)
            fo += cellOf("");
        fo += "</fo:table-row>";
    }
    fo += "</fo:table-body></fo:table><fo:block space-before='6pt'>Ledger</fo:block>"
          "<fo:table table-layout='fixed' width='100%' border-collapse='collapse'"
          " border='2pt solid black' border-before-width.conditionality='retain'"
          " border-after-width.conditionality='retain'>"
          "<fo:table-column column-width='proportional-column-width(1)'/>"
          "<fo:table-column column-width='proportional-column-width(3)'/><fo:table-body>";
    for (int r = 1; r <= ledgerRows; ++r) {
        const std::string id = "l" + std::to_string(r);
        fo += "<fo:table-row>" + cellOf(id) + cellOf(words(id + "e", 2 + (r * 5) % 13)) + "</fo:table-row>";
    }
    fo += "</fo:table-body></fo:table><fo:block>End of invoice</fo:block></fo:flow>"
          "</fo:page-sequence></fo:root>\n";
    return fo;
}

// The words of each kind in reading order, pages one after another:
// 'd' descriptions, 'n' notes, 'e' ledger entries, 'i' and 'l' the item and
// ledger numbers.
std::map<char, std::vector<std::string>> invoiceWords(const std::vector<std::vector<PdfWord>>& pages)
{
    std::map<char, std::vector<std::string>> out;
    for (std::vector<PdfWord> words : pages) {
        inReadingOrder(words);
        for (const PdfWord& w : words) {
            if (w.text.size() < 2 || (w.text[0] != 'i' && w.text[0] != 'l')
                || !std::isdigit(static_cast<unsigned char>(w.text[1])))
                continue;
            const size_t kind = w.text.find_first_not_of("0123456789", 1);
            out[kind == std::string::npos ? w.text[0] : w.text[kind]].push_back(w.text);
        }
    }
    return out;
}

// Every word of the invoice once and in order across its pages, notes that
// span rows included where they cross a page end; qpdf finds the file
// sound. FOP, where installed, sets the same words in the same order on as
// many pages.
TEST_F(ProgramTablesTest, InvoiceWithSpanningNotesKeepsEveryWordOnceInOrder)
{
    const int items = 150;
    const int ledgerRows = 120;
    const std::string input = dir / "invoice.fo";
    const std::string out = dir / "invoice.pdf";
    std::ofstream(input) << invoice(items, ledgerRows);
    const ProgramResult p = runProgram({ "-d", input, "-o", out });
    ASSERT_EQ(p.exitCode, 0) << p.err;
    const QpdfCheckResult check = qpdfCheck(readFile(out), "invoice");
    EXPECT_EQ(check.exitCode, 0) << check.output;

    std::map<char, std::vector<std::string>> expected;
    for (int i = 1; i <= items; ++i) {
        const std::string id = "i" + std::to_string(i);
        expected['i'].push_back(id);
        for (int w = 1; w <= 3 + (i * 7) % 23; ++w)
            expected['d'].push_back(id + "d" + std::to_string(w));
        if (i % 6 == 1 && i + 2 <= items)
            for (int w = 1; w <= 30; ++w)
                expected['n'].push_back(id + "n" + std::to_string(w));
    }
    for (int r = 1; r <= ledgerRows; ++r) {
        const std::string id = "l" + std::to_string(r);
        expected['l'].push_back(id);
        for (int w = 1; w <= 2 + (r * 5) % 13; ++w)
            expected['e'].push_back(id + "e" + std::to_string(w));
    }
    const auto pages = pdfWordBoxes(out);
    ASSERT_GT(pages.size(), 4u);
    EXPECT_EQ(invoiceWords(pages), expected);
    // The header stands on every page the item table reaches.
    for (size_t page = 0; page < pages.size(); ++page) {
        if (!invoiceWords({ pages[page] })['d'].empty()) {
            EXPECT_TRUE(hasWord(pages[page], "Description")) << "page " << page + 1;
        }
    }

    if (!haveTool("fop"))
        GTEST_SKIP() << "fop is not installed: no comparison";
    const std::filesystem::path conf = dir / "fop.xconf";
    writeFopConfig(conf, std::string(OYL_LAYOUT_DIR) + "/../fonts");
    const std::string theirs = dir / "fop.pdf";
    runTool("fop", "-c '" + conf.string() + "' -fo '" + input + "' -pdf '" + theirs + "'");
    const auto fopPages = pdfWordBoxes(theirs);
    EXPECT_EQ(invoiceWords(fopPages), expected);
    EXPECT_EQ(fopPages.size(), pages.size());
}

} // namespace
} // namespace RynCommand
