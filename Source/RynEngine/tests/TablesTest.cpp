// Table elements and the table driver: content checks while the tree is
// built, the grid of cells (rows numbered, spans placed, empty positions
// filled, overlaps reported), column widths after the table's format step,
// and trial layout that leaves nothing behind.
#include "TablesTestSupport.h"
#include "TestText.h"

#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/Tables/TableAreas.h>
#include "Tables/TableLayout.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

using namespace RynEngine;

namespace {

// The cells of the grid row by row: a cell by the first letter of its
// text, an implied cell by '-', a free position by '.'; rows end with '/'.
std::string gridText(const TableImpl& impl)
{
    // A spanning cell is written once for every position it covers: a cell A over two columns
    // gives "AA", and one over two rows shows its letter again in the next row, as in "AB/AC".
    // Rows and columns count from 1.
    std::string out;
    for (int32_t r = 1; r <= impl.rowCount; ++r) {
        // The separator goes in front of a row, so the last row has none after it and a one-row
        // grid is just its cells.
        if (r > 1)
            out += '/';
        for (int32_t c = 1; c <= impl.columnCount; ++c) {
            FObject* cell = impl.getCellAt(r, c);
            const TableCellImpl* rec = cell ? cell->getTableCellImpl() : nullptr;
            // A position without a cell and an object without a cell record both give '.'. This
            // test must come first, because the next branch reads the record.
            if (!rec) {
                out += '.';
            } else if (rec->implied) {
                out += '-';
            } else {
                // The text may start with white space from the markup, so the first visible
                // character is taken. A cell without visible text gives '?', which keeps it
                // distinct from an implied cell and from a free position.
                const std::string text = utf8(cell->getContentText(true));
                const size_t at = text.find_first_not_of(" \n\t");
                out += at == std::string::npos ? '?' : text[at];
            }
        }
    }
    return out;
}

// Attributes and content are pasted in as raw markup without escaping. That lets the tests pass
// nested elements and character references, but a literal '<' or '&' in an argument would break
// the document.
std::string table(const std::string& attributes, const std::string& content)
{
    return "<fo:table " + attributes + ">" + content + "</fo:table>";
}

// The text is wrapped in one block. Tests that want a table directly inside the cell write the
// cell element by hand instead.
std::string cell(const std::string& text, const std::string& attributes = "")
{
    return "<fo:table-cell " + attributes + "><fo:block>" + text + "</fo:block></fo:table-cell>";
}

std::string row(const std::string& cells)
{
    return "<fo:table-row>" + cells + "</fo:table-row>";
}

std::string body(const std::string& rows)
{
    return "<fo:table-body>" + rows + "</fo:table-body>";
}

// Brings a length to millimetres so that expected values can be written as in the markup. The
// result is a rounded float, so tests compare it with a tolerance.
float mm(KwLength l)
{
    return l.getValue() / kMm;
}

} // namespace

// --- Content checks -----------------------------------------------------------------

TEST(TablesContent, RefusedAndAcceptedChildren)
{
    struct Case {
        const char* title;
        std::string flow;
        int code; // 0: accepted
        const char* message;
    };
    // One row serves as header, footer and body content alike, so the cases differ just in the
    // order and nesting of the elements around it.
    const std::string r = row(cell("a"));
    const Case cases[] = {
        { "footer after body refused",
            table("", body(r) + "<fo:table-footer>" + r + "</fo:table-footer>"), 10755,
            "Unexpected FO element: 'fo:table-footer' after 'fo:table-body' in 'fo:table'." },
        { "footer right after header accepted",
            table("", "<fo:table-header>" + r + "</fo:table-header><fo:table-footer>" + r
                    + "</fo:table-footer>" + body(r)),
            0, "" },
        { "caption in a table inside table-and-caption refused",
            "<fo:table-and-caption>"
                + table("", "<fo:table-caption><fo:block>c</fo:block></fo:table-caption>" + body(r))
                + "</fo:table-and-caption>",
            10755, "Unexpected FO element: 'fo:table-caption' as first child of 'fo:table'." },
        { "caption first in a table accepted",
            table("", "<fo:table-caption><fo:block>c</fo:block></fo:table-caption>" + body(r)), 0,
            "" },
        { "cell after a row in a header refused",
            table("", "<fo:table-header>" + r + cell("b") + "</fo:table-header>" + body(r)), 10755,
            "Unexpected FO element: 'fo:table-cell' after 'fo:table-row' in 'fo:table-header'." },
        { "retrieve-table-marker after a cell in a header refused",
            table("", "<fo:table-header>" + cell("a")
                    + "<fo:retrieve-table-marker retrieve-class-name=\"x\"/></fo:table-header>"
                    + body(r)),
            10755,
            "Unexpected FO element: 'fo:retrieve-table-marker' after 'fo:table-cell' in "
            "'fo:table-header'." },
        { "cell directly in a body accepted", table("", body(cell("a") + cell("b"))), 0, "" },
        { "cell in a marker in a body accepted",
            table("", body("<fo:marker marker-class-name=\"m\">" + cell("a") + "</fo:marker>" + r)),
            0, "" },
        { "cell in a marker in a block refused",
            "<fo:block><fo:marker marker-class-name=\"m\">" + cell("a") + "</fo:marker></fo:block>",
            10756, "Unexpected FO element: 'fo:table-cell' as descendant of 'fo:block'." },
        { "column after a body refused", table("", body(r) + "<fo:table-column/>"), 10755,
            "Unexpected FO element: 'fo:table-column' after 'fo:table-body' in 'fo:table'." },
        { "row outside a row group refused", table("", r), 10755,
            "Unexpected FO element: 'fo:table-row' as first child of 'fo:table'." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Each case is loaded as a complete document of its own, so an error from one case cannot
        // show up in the count of another.
        FOLoaded doc(foDocument("<fo:layout-master-set><fo:simple-page-master master-name=\"p\">"
                                "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                                "<fo:page-sequence master-reference=\"p\"><fo:flow "
                                "flow-name=\"xsl-region-body\">"
            + c.flow + "</fo:flow></fo:page-sequence>"));
        // Messages at info level are dropped before counting. An accepted case must then have no
        // message left, and a refused one exactly one.
        std::erase_if(doc.errors, [](const KwError& e) { return e.getErrorLevel() == KW_ERRLEVEL_INFO; });
        if (c.code == 0) {
            EXPECT_TRUE(doc.errors.empty()) << (doc.errors.empty() ? "" : utf8(doc.errors[0].getRawMessage()));
            continue;
        }
        // A fatal check, because the next lines read the first error. It leaves the whole test, so
        // the cases after a failing one are not run.
        ASSERT_EQ(doc.errors.size(), 1u);
        EXPECT_EQ(doc.errors[0].getErrorCode(), c.code);
        EXPECT_EQ(utf8(doc.errors[0].getRawMessage()), c.message);
    }
}

TEST(TablesContent, HeaderRowNumberAndImpliedCell)
{
    FOLoaded doc(foDocument("<fo:layout-master-set><fo:simple-page-master master-name=\"p\">"
                            "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                            "<fo:page-sequence master-reference=\"p\"><fo:flow flow-name=\"xsl-region-body\">"
                            "<fo:table><fo:table-header>"
        + row(cell("a")) + "</fo:table-header>" + body(row(cell("b"))) + "</fo:table></fo:flow></fo:page-sequence>"));
    // The document is loaded without a format call, so the row number checked below has to be
    // available from the tree alone.
    FObject* header = findFO(doc.root(), "table-header");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->getRowNumber(), 1);
    // The arguments are the tree, the row and the column. The table above has two rows and one
    // column, so row 3, column 2 lies outside it: the numbers read back come from the arguments
    // and not from a position in that table.
    KwPtr<FOTableCell> implied = FOTableCell::createImpliedCell(doc.tree(), 3, 2);
    ASSERT_TRUE(implied);
    EXPECT_EQ(implied->getRowNumber(), 3);
    EXPECT_EQ(implied->getColumnNumber(), 2);
    EXPECT_EQ(implied->getColumnsSpanned(), 1);
    EXPECT_EQ(implied->getRowsSpanned(), 1);
    EXPECT_EQ(implied->implied, 1);
    // With empty-cells at hide, a cell without content shows no borders or background in the
    // separated border model, so a filler cell stays invisible.
    EXPECT_EQ(implied->getComputedProperty(FPName(KN_empty_cells)).getNameValue(), KN_hide);
    // The record accessors tell the kinds of object apart: a cell has a cell record and gives null
    // for the row record. gridText relies on the same null to spot what is not a cell.
    EXPECT_NE(implied->getTableCellImpl(), nullptr);
    EXPECT_EQ(implied->getTableRowImpl(), nullptr);
}

// --- Grid ----------------------------------------------------------------------------

TEST(TablesGrid, RowsColumnsSpansAndImpliedCells)
{
    struct Case {
        const char* title;
        std::string flow;
        // The expected grid in the notation of gridText.
        const char* grid;
        int32_t columns;
    };
    // In the row span case A asks for 3 rows but its body has 2, so it fills column 1 in both and
    // the next body starts afresh with DE. In the explicit column case A covers columns 1 and 2
    // and B stands in 4, so column 3 gets an implied cell: "AA-B". The second row has just C and
    // is padded to the same four columns: "C---".
    const Case cases[] = {
        { "a short row is padded", table("", body(row(cell("A") + cell("B") + cell("C")) + row(cell("D")))),
            "ABC/D--", 3 },
        { "a wider later row pads every earlier row",
            table("", body(row(cell("A")) + row(cell("B") + cell("C")) + row(cell("D") + cell("E") + cell("F")))),
            "A--/BC-/DEF", 3 },
        { "cells in a body end their row at ends-row",
            table("", body(cell("A") + cell("B", "ends-row=\"true\"") + cell("C") + cell("D"))), "AB/CD", 2 },
        { "cells in a body start a row at starts-row",
            table("", body(cell("A") + cell("B") + cell("C", "starts-row=\"true\""))), "AB/C-", 2 },
        { "a row span is cut at its group's end",
            table("", body(row(cell("A", "number-rows-spanned=\"3\"") + cell("B")) + row(cell("C")))
                    + body(row(cell("D") + cell("E")))),
            "AB/AC/DE", 2 },
        { "spans and explicit columns",
            table("", body(row(cell("A", "number-columns-spanned=\"2\"") + cell("B", "column-number=\"4\""))
                    + row(cell("C")))),
            "AA-B/C---", 4 },
        { "zero and negative numbers count as one and as no column",
            table("", body(row(cell("A", "number-columns-spanned=\"0\" column-number=\"-2\"") + cell("B")))),
            "AB", 2 },
        { "header and footer rows are numbered before the body",
            table("", "<fo:table-header>" + row(cell("H")) + "</fo:table-header><fo:table-footer>"
                    + row(cell("F")) + "</fo:table-footer>" + body(row(cell("B")))),
            "H/F/B", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TableRun run = formatTables(c.flow);
        ASSERT_NE(run.table(), nullptr);
        // The streamed text is evaluated just when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(run.messages.empty()) << run.messages.front();
        EXPECT_EQ(gridText(*run.table()), c.grid);
        // The count is checked apart from the text, because gridText loops up to this same number
        // and a wrong count would change the text without naming the cause.
        EXPECT_EQ(run.table()->columnCount, c.columns);
        EXPECT_TRUE(run.table()->gridComplete);
    }
}

TEST(TablesGrid, GeneratedCellTakesOverEndsRow)
{
    // A closes row 1 after one column, while B and C make row 2 two columns wide. Row 1 therefore
    // needs a filler in column 2, which gives "A-/BC".
    TableRun run = formatTables(table("", body(cell("A", "ends-row=\"true\"") + cell("B") + cell("C"))));
    ASSERT_NE(run.table(), nullptr);
    EXPECT_EQ(gridText(*run.table()), "A-/BC");
    FObject* a = findFO(run.root(), "table-cell", 0);
    // The filler is a real object in the tree, placed directly after A. If A kept ends-row, the
    // filler behind it would start a new row whenever the cells are read in order, so the property
    // has to move to the filler, which is now the last cell of the row.
    FObject* generated = kw_cast<FObject>(a->getNextSibling());
    ASSERT_NE(generated, nullptr);
    EXPECT_EQ(generated->getTableCellImpl()->implied, 1);
    EXPECT_FALSE(a->getComputedProperty(FPName(KN_ends_row)).isTrue());
    EXPECT_TRUE(generated->getComputedProperty(FPName(KN_ends_row)).isTrue());
    // No column element fixes a width in this table, so its columns are open to be sized by
    // content.
    EXPECT_TRUE(run.table()->hasFlexibleColumns);
}

TEST(TablesGrid, SpanCutAtGroupEnd)
{
    TableRun run = formatTables(table("", body(row(cell("A", "number-rows-spanned=\"5\"") + cell("B"))
                                            + row(cell("C")))));
    // A asks for 5 rows in a group of 2. The cut is stored in the cell itself, so later readers of
    // the span get 2, and the grid must not keep rows 3 to 5 that the uncut span would have
    // reached.
    FObject* a = findFO(run.root(), "table-cell", 0);
    EXPECT_EQ(a->getRowsSpanned(), 2);
    EXPECT_EQ(run.table()->grid.highestRow, 2);
}

TEST(TablesGrid, OverlapIsReportedOnceAndTheLaterCellWins)
{
    // A spans rows 1 and 2 in column 1, and C asks for column 1 in row 2, so both claim that
    // position. C takes it, and column 2 of the row is then empty and gets an implied cell:
    // "AB/C-".
    TableRun run = formatTables(table("", body(row(cell("A", "number-rows-spanned=\"2\"") + cell("B"))
                                            + row(cell("C", "column-number=\"1\"")))));
    // Fatal, since the message is read by index next. The count of one is also the check that the
    // clash is not reported again when the table is gone through more than once.
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0], "0x2B8C Overwrapped table cell: row=2 col=1.");
    EXPECT_EQ(gridText(*run.table()), "AB/C-");
}

TEST(TablesGrid, NoOverlapReportInAMeasuringPass)
{
    // The inner table is laid out only on trial, while its cell is measured.
    const std::string inner = table("", body(row(cell("A", "number-rows-spanned=\"2\"") + cell("B"))
                                          + row(cell("C", "column-number=\"1\""))));
    TableRun run = formatTables(table("", body(row("<fo:table-cell>" + inner + "</fo:table-cell>"))));
    EXPECT_TRUE(run.messages.empty()) << run.messages.front();
    // Tables are counted from 0, so 1 is the inner one. It has the same clash as in the test
    // before.
    FOTable* nested = run.table(1);
    ASSERT_NE(nested, nullptr);
    // Just the message is held back in the measuring pass; the clash itself is settled the same
    // way, with C replacing A in row 2.
    EXPECT_EQ(gridText(*nested), "AB/C-");
}

TEST(TablesGrid, HugeValuesAreCappedWithAWarning)
{
    // All three values are far beyond the limits. Without the cap the column element alone would
    // ask for a hundred million columns of 1pt each.
    TableRun run = formatTables(table("", "<fo:table-column number-columns-repeated=\"100000000\" column-width=\"1pt\"/>"
        + body(row(cell("A", "number-columns-spanned=\"2000000\"") + cell("B", "number-rows-spanned=\"99999999\"")))));
    ASSERT_NE(run.table(), nullptr);
    EXPECT_LE(run.table()->columnCount, 1000);
    EXPECT_LE(run.table()->columns.size(), 1000u);
    // One warning for each capped value, naming the attribute, the value as written and the
    // element. The whole list is compared, so an extra message, a missing one or a changed order
    // fails too.
    const std::vector<std::string> expected = {
        "0x2A41 Table value out of range: number-columns-repeated=\"100000000\" on fo:table-column; "
        "a table keeps to 1000 columns and to spans of 1000 rows.",
        "0x2A41 Table value out of range: number-columns-spanned=\"2000000\" on fo:table-cell; "
        "a table keeps to 1000 columns and to spans of 1000 rows.",
        "0x2A41 Table value out of range: number-rows-spanned=\"99999999\" on fo:table-cell; "
        "a table keeps to 1000 columns and to spans of 1000 rows.",
        // A 1000pt wide table: the cell after the spanning one lies beyond
        // the page's end edge.
        "0x3B84 Content cut off at the page edge: fo:table (Page 1), 1 word beyond the page.",
    };
    EXPECT_EQ(run.messages, expected);
}

// The look-up of a grid column's element answers through an index of the
// column elements once the column list is built; it must answer what the
// walk over the elements answers, for elements that repeat, span, overlap
// and leave columns to no element.
TEST(TablesGrid, ColumnElementLookUpThroughTheIndexMatchesTheWalk)
{
    // The first element covers columns 1 to 3 by repetition. The one numbered 2 spans three
    // columns and so overlaps it, and the one numbered 14 leaves a gap before it. Changing these
    // numbers may lose the overlaps or gaps the comparison depends on.
    const std::string columns = "<fo:table-column column-width=\"10pt\" number-columns-repeated=\"3\"/>"
                                "<fo:table-column column-width=\"10pt\" number-columns-spanned=\"2\"/>"
                                "<fo:table-column column-width=\"10pt\" number-columns-spanned=\"2\" "
                                "number-columns-repeated=\"2\"/>"
                                "<fo:table-column column-number=\"2\" column-width=\"10pt\" "
                                "number-columns-spanned=\"3\"/>"
                                "<fo:table-column column-number=\"4\" column-width=\"10pt\"/>"
                                "<fo:table-column column-number=\"14\" column-width=\"10pt\"/>";
    TableRun run = formatTables(table("table-layout=\"fixed\" width=\"160pt\"",
        columns + body(row(cell("A", "number-columns-spanned=\"3\"") + cell("B") + cell("C")))));
    FOTable* t = run.table();
    ASSERT_NE(t, nullptr);
    // If the index had not been built, setting the flag below would send the look-up to an index
    // that holds nothing.
    ASSERT_TRUE(t->columnIndex.built);
    int checked = 0;
    // The range starts at -1 and 0, which are no columns, and ends beyond column 14, so look-ups
    // outside the elements are compared as well.
    for (int32_t column = -1; column <= 17; ++column) {
        for (int32_t span = 1; span <= 5; ++span) {
            // The three low bits of the number give the eight combinations of the switches: 5, for
            // example, sets exact and spanningOnly but not endAligned.
            for (int flags = 0; flags < 8; ++flags) {
                const bool exact = flags & 1, endAligned = flags & 2, spanningOnly = flags & 4;
                // The flag decides which way the look-up goes, so the same call is made twice with
                // the flag turned over in between. The pointers are compared, so both ways must
                // find the same element and not merely an equal one.
                t->columnIndex.built = true;
                FObject* indexed
                    = TableLayout::findTableColumnElement(t, column, span, exact, endAligned, spanningOnly);
                t->columnIndex.built = false;
                FObject* walked
                    = TableLayout::findTableColumnElement(t, column, span, exact, endAligned, spanningOnly);
                EXPECT_EQ(indexed, walked) << "column " << column << " span " << span << " flags " << flags;
                // Counts the look-ups that found an element. Two ways that both returned null
                // everywhere would agree too, so more than 100 of the 19 x 5 x 8 = 760 comparisons
                // must have a real answer.
                checked += walked ? 1 : 0;
            }
        }
    }
    // Puts the flag back as formatting left it, so the table is consistent again for whatever
    // still uses it.
    t->columnIndex.built = true;
    EXPECT_GT(checked, 100);
}

// --- Column widths ---------------------------------------------------------------------

TEST(TablesColumnWidths, FixedProportionalAndAutomaticLayout)
{
    // The texts are far narrower than the columns asked for, so the widths come from the column
    // elements and not from the content.
    const std::string shortRow = row(cell("ab") + cell("abc"));
    const std::string words = "one two three four five six seven eight nine ten eleven twelve";
    struct Case {
        const char* title;
        std::string flow;
        std::vector<float> columns; // mm; negative: not checked
        float tableArea; // mm
        // A negative value leaves the viewport unchecked, as in the last case.
        float viewport; // mm
    };
    // In fixed layout the columns decide over the width of the table in both directions: 30 + 50 =
    // 80 although 100 is asked, and 40 + 30 = 70 although 50 is asked. With separation the table
    // is 30 + 50 + 3 x 2 = 86 wide, while the columns stay at 30 and 50.
    const Case cases[] = {
        // Fixed layout: the table is as wide as its fixed columns.
        { "fixed widths",
            table("table-layout=\"fixed\" width=\"100mm\"",
                "<fo:table-column column-width=\"30mm\"/><fo:table-column column-width=\"50mm\"/>" + body(shortRow)),
            { 30, 50 }, 80, 80 },
        // Separate borders: 3 separations of 2mm between and around them.
        { "fixed widths with separation",
            table("table-layout=\"fixed\" width=\"100mm\" border-collapse=\"separate\" border-separation=\"2mm\"",
                "<fo:table-column column-width=\"30mm\"/><fo:table-column column-width=\"50mm\"/>" + body(shortRow)),
            { 30, 50 }, 86, 86 },
        { "fixed columns wider than the table",
            table("table-layout=\"fixed\" width=\"50mm\"",
                "<fo:table-column column-width=\"40mm\"/><fo:table-column column-width=\"30mm\"/>" + body(shortRow)),
            { 40, 30 }, 70, 70 },
        // 170mm shared as 2 units beside 1: 113.333 and 56.667.
        { "proportional beside auto",
            table("", "<fo:table-column column-width=\"proportional-column-width(2)\"/><fo:table-column/>"
                    + body(shortRow)),
            { 170.0f * 2 / 3, 170.0f / 3 }, 170, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TableRun run = formatTables(c.flow);
        EXPECT_TRUE(run.messages.empty()) << run.messages.front();
        FOTable* t = run.table();
        ASSERT_NE(t, nullptr);
        // Fatal, because the loop below indexes the table's columns by the number of expected
        // ones.
        ASSERT_EQ(t->columns.size(), c.columns.size());
        for (size_t k = 0; k < c.columns.size(); ++k) {
            EXPECT_NEAR(mm(t->columns[k].range.getLength()), c.columns[k], 0.001) << "column " << k + 1;
        }
        const auto tables = run.areas("TableArea");
        const auto viewports = run.areas("TableViewportArea");
        // Exactly one area of each kind is expected: the table fits on one page, and areas left
        // over from a trial layout would raise the count.
        ASSERT_EQ(tables.size(), 1u);
        ASSERT_EQ(viewports.size(), 1u);
        EXPECT_NEAR(mm(tables[0]->getIPDim()), c.tableArea, 0.001);
        if (c.viewport >= 0) {
            EXPECT_NEAR(mm(viewports[0]->getIPDim()), c.viewport, 0.001);
        }
    }
}

namespace {

// The vectors run in parallel, with index k for column k + 1. A column without a single-column
// cell keeps 0 as its minimum and maximum. The last field is the width of the first table area.
struct Measured {
    std::vector<float> minima, maxima, widths; // mm per column (single-column cells)
    float table = 0;
};

// Column widths and the measured limits of the single-column cells.
Measured measured(const TableRun& run)
{
    // The run must hold a table and at least one table area. The table is used without a check,
    // and the area is fetched with at(), which throws when there is none.
    Measured m;
    const FOTable* t = run.table();
    m.minima.assign(t->columns.size(), 0);
    m.maxima.assign(t->columns.size(), 0);
    for (int32_t r = 1; r <= t->rowCount; ++r) {
        for (int32_t c = 1; c <= t->columnCount; ++c) {
            const FObject* cell = t->getCellAt(r, c);
            const TableCellImpl* rec = cell ? cell->getTableCellImpl() : nullptr;
            // The limits of a spanning cell belong to several columns together and cannot be
            // assigned to one of them. A cell over several rows is met once per row, which does no
            // harm because just the largest value is kept.
            if (!rec || rec->columnsSpanned != 1)
                continue;
            m.minima[size_t(c - 1)] = std::max(m.minima[size_t(c - 1)], mm(rec->minimumWidth));
            m.maxima[size_t(c - 1)] = std::max(m.maxima[size_t(c - 1)], mm(rec->maximumWidth));
        }
    }
    for (const TableColumnEntry& e : t->columns)
        m.widths.push_back(mm(e.range.getLength()));
    m.table = mm(run.areas("TableArea").at(0)->getIPDim());
    return m;
}

float sum(const std::vector<float>& v)
{
    float s = 0;
    for (float x : v)
        s += x;
    return s;
}

} // namespace

TEST(TablesColumnWidths, AutomaticLayoutSharesTheWidth)
{
    // Content that fits: each column at its widest line, the table as wide
    // as their sum.
    {
        // The widest line of column 1 is "ab" in the first row and that of column 2 is "abcdef" in
        // the second, so the column limits have to be gathered over both rows.
        TableRun run = formatTables(table("", body(row(cell("ab") + cell("abc")) + row(cell("a") + cell("abcdef")))));
        const Measured m = measured(run);
        for (size_t k = 0; k < m.widths.size(); ++k) {
            EXPECT_NEAR(m.widths[k], m.maxima[k], 0.001);
            // Guards the comparison before it: if nothing had been measured, width and maximum
            // would both be 0 and still agree.
            EXPECT_GT(m.maxima[k], 0.5f);
        }
        EXPECT_NEAR(m.table, sum(m.maxima), 0.001);
        EXPECT_NEAR(mm(run.areas("TableViewportArea").at(0)->getIPDim()), sum(m.maxima), 0.001);
    }
    // Content that cannot fit: columns at their widest words, the table
    // wider than asked (it overflows).
    {
        // Each cell is one long word without a place to break, and the two together need more than
        // the 10mm asked. The last check of this block confirms that.
        TableRun run = formatTables(table("width=\"10mm\"",
            body(row(cell("incomprehensibilities") + cell("uncharacteristically")))));
        const Measured m = measured(run);
        for (size_t k = 0; k < m.widths.size(); ++k) {
            EXPECT_NEAR(m.widths[k], m.minima[k], 0.001);
        }
        EXPECT_NEAR(m.table, sum(m.minima), 0.001);
        EXPECT_GT(m.table, 10.0f);
    }
}

// A cell's minimum is its longest word, not its whole line: a table asked
// for a width between the columns' minima and maxima takes it.
TEST(TablesColumnWidths, BetweenMinimaAndMaximaSharesByWeight)
{
    const std::string longText = "one two three four five six seven eight nine ten eleven twelve thirteen";
    // The table takes the width asked, shared by weight; no column passes
    // its maximum or falls below its minimum.
    TableRun run = formatTables(table("width=\"60mm\"", body(row(cell(longText) + cell("short words here")))));
    const Measured m = measured(run);
    // These two checks make sure that 60mm really lies between the limits. Outside them the table
    // would behave as in the test before, and the sharing would not be tested.
    ASSERT_GT(sum(m.maxima), 60.0f);
    ASSERT_LT(sum(m.minima), 60.0f);
    EXPECT_NEAR(m.table, 60.0f, 0.001);
    EXPECT_NEAR(sum(m.widths), 60.0f, 0.001);
    for (size_t k = 0; k < m.widths.size(); ++k) {
        // The small allowance covers float rounding where a column sits exactly on its limit.
        EXPECT_LE(m.widths[k], m.maxima[k] + 0.001f) << "column " << k + 1;
        EXPECT_GE(m.widths[k], m.minima[k] - 0.001f) << "column " << k + 1;
    }
}

TEST(TablesColumnWidths, MinimumIsTheWidestUnbreakablePiece)
{
    // Formats a table of one cell and returns the measured minimum of its single column, in
    // millimetres.
    auto minimumOf = [](const std::string& content) {
        TableRun run = formatTables(table("", body(row(cell(content)))));
        return measured(run).minima.at(0);
    };
    // The expected widths are themselves measured, from the word alone, so the test does not
    // depend on the metrics of a particular font.
    const float word = minimumOf("incomprehensibilities");
    const float glued = minimumOf("xxxx&#xA0;xxxx");
    // A minimum of 0 for everything would satisfy the comparisons below, so the reference must
    // first be a real width.
    ASSERT_GT(word, 5.0f);
    struct Case {
        const char* content;
        float expected;
    };
    // The long word stands last, in the middle and first, because the last piece has no space
    // after it to close it and could be missed. In the inline case, measuring "incompre" and
    // "hensibilities" apart would give a smaller minimum than the whole word.
    const Case cases[] = {
        { "incomprehensibilities a b", word },
        { "a b incomprehensibilities c", word },
        { "a b c incomprehensibilities", word },
        // A word split over two inline pieces stays whole.
        { "a <fo:inline>incompre</fo:inline>hensibilities b", word },
        // A no-break space keeps its neighbours together.
        { "x xxxx&#xA0;xxxx y", glued },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        EXPECT_NEAR(minimumOf(c.content), c.expected, 0.01);
    }
    // The counter-check: with an ordinary space the minimum is a single "xxxx", clearly narrower
    // than the glued pair.
    EXPECT_LT(minimumOf("xxxx xxxx"), glued - 1.0f);
}

TEST(TablesColumnWidths, SpanningCellWidensOnlyFlexibleColumns)
{
    // The long text has no space and needs more than the fixed 10mm of column 1. The rest must
    // come from columns 2 and 3, which have equal content and so should grow equally.
    TableRun run = formatTables(table("",
        "<fo:table-column column-width=\"10mm\"/><fo:table-column/><fo:table-column/>"
        + body(row(cell("incomprehensibilities_incomprehensibilities", "number-columns-spanned=\"3\""))
            + row(cell("x") + cell("x") + cell("x")))));
    const FOTable* t = run.table();
    ASSERT_EQ(t->columns.size(), 3u);
    // The minimum is read from the cell's own record, since the helper above skips cells that span
    // columns.
    const FObject* spanning = findFO(run.root(), "table-cell", 0);
    const float spanMin = mm(spanning->getTableCellImpl()->minimumWidth);
    EXPECT_NEAR(mm(t->columns[0].range.getLength()), 10.0f, 0.001);
    EXPECT_NEAR(mm(t->columns[1].range.getLength()), mm(t->columns[2].range.getLength()), 0.01);
    EXPECT_GE(mm(t->columns[0].range.getLength() + t->columns[1].range.getLength()
                  + t->columns[2].range.getLength()),
        spanMin - 0.001f);
}

TEST(TablesColumnWidths, AutoLayoutLimitChoosesTheMeasuredRows)
{
    // The long word stands in the fourth row, so the column width tells whether that row was
    // measured.
    const std::string rows = row(cell("a")) + row(cell("b")) + row(cell("c"))
        + row(cell("a_very_long_word_in_the_fourth_row"));
    struct Case {
        const char* limit;
        bool fourthMeasured;
    };
    // A limit of 2 leaves out the fourth row, while 0 and -1 both let it be measured. The second
    // row is within the limit in all three cases.
    const Case cases[] = { { "0", true }, { "2", false }, { "-1", true } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        TableRun run = formatTables(
            table(std::string("kwr:table-auto-layout-limit=\"") + c.limit + "\"", body(rows)));
        const FObject* fourth = findFO(run.root(), "table-cell", 3);
        const FObject* second = findFO(run.root(), "table-cell", 1);
        // A weight of zero is the mark of a cell that was not measured.
        EXPECT_EQ(fourth->getTableCellImpl()->weight.isZero(), !c.fourthMeasured);
        EXPECT_FALSE(second->getTableCellImpl()->weight.isZero());
        // If the fourth row is left out, the column is sized by single letters and stays below
        // 5mm; if it counts, the long word pushes it beyond 30mm.
        const float width = mm(run.table()->columns.at(0).range.getLength());
        if (c.fourthMeasured) {
            EXPECT_GT(width, 30.0f);
        } else {
            EXPECT_LT(width, 5.0f);
        }
    }
}

// --- Trial passes ----------------------------------------------------------------------

TEST(TablesTrial, LeavesNoAreaAndNoIdBehind)
{
    TableRun run = formatTables(table("", body(row(cell("<fo:inline id=\"inner\">text</fo:inline>")
                                                + cell("<fo:block id=\"deep\">more</fo:block>")))));
    // The trial areas are gone; the ids name the areas laid out in the
    // cells, not those of the trial.
    EXPECT_TRUE(run.areas("FlowReferenceArea").empty());
    FContext* context = run.formatter->getFContext();
    ASSERT_NE(context, nullptr);
    for (const char* id : { "inner", "deep" }) {
        const Area* a = context->getAreaById(KwName(id));
        // Climbs from the area registered under the id until it meets a table cell area. The cast
        // to non-const is there for the type test alone; the area is not changed.
        while (a && !kw_cast<TableCellArea>(const_cast<Area*>(a)))
            a = a->getParentArea();
        // Null means that the id is unknown or that its area has no table cell above it, as would
        // be the case if it still named an area from a trial.
        EXPECT_NE(a, nullptr) << id;
    }
}

TEST(TablesTrial, ACellIsMeasuredOnce)
{
    TableRun run = formatTables(table("", body(row(cell("some text") + cell("more")))));
    FOTable* t = run.table();
    FObject* first = findFO(run.root(), "table-cell", 0);
    TableCellImpl* rec = first->getTableCellImpl();
    // The test needs a cell that has been measured; a weight of zero would mean it has not.
    ASSERT_FALSE(rec->weight.isZero());
    // Formatted again, the cell keeps what it measured the first time.
    rec->minimumWidth = KwLength(12345.0f);
    // The call must still report success although it takes the result from the first measurement.
    EXPECT_TRUE(TableLayout::measureTableCell(*t, t, first, false));
    EXPECT_EQ(rec->minimumWidth.getValue(), 12345.0f);
}

TEST(TablesTrial, NestedAutomaticTablesEndQuickly)
{
    std::string nested = "deep";
    // Wraps the content in 20 tables, one inside the other, each with a second cell beside it. The
    // bare text needs a block around it in the first round; from then on the content is a table,
    // which may stand directly in the cell.
    for (int i = 0; i < 20; ++i)
        nested = table("", body(row("<fo:table-cell>" + (i == 0 ? "<fo:block>" + nested + "</fo:block>" : nested)
                                    + "</fo:table-cell>" + cell("x"))));
    // If each level laid out its content twice, once on trial and once for real, the innermost
    // text would be laid out 2^20 times, about a million. The steady clock is not moved by changes
    // to the system time.
    const auto start = std::chrono::steady_clock::now();
    TableRun run = formatTables(nested);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 30.0);
    EXPECT_TRUE(run.messages.empty()) << run.messages.front();
    ASSERT_NE(run.table(), nullptr);
    // The first table is the outermost. Its two columns and a positive width show that the quick
    // end did not come from giving up on the layout.
    EXPECT_EQ(run.table()->columnCount, 2);
    EXPECT_GT(run.table()->columns.at(0).range.getLength().getValue(), 0.0f);
}
