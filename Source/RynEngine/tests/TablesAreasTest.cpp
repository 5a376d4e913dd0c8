// Table areas: rows stacked with the block separation (header first,
// footer after the body once the piece is finished), each row as tall as
// its cells need, cells reaching over the rows they span, the offsets of
// a cell in the two border models, baseline-aligned cells, and the
// borders meeting at a collapsed cell's corners.
#include "TablesTestSupport.h"

#include <RynEngine/Properties/RyBorderInfoAdjacent.h>
#include <RynEngine/Tables/TableAreas.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace RynEngine;

namespace {

// Lengths come back as plain floats so that EXPECT_NEAR can compare them. The value is used as
// points throughout: a row asked to be 10pt high is expected to give 10.
float pt(KwLength l)
{
    return l.getValue();
}

// An empty container of fixed height gives a cell content of known size without any text, so the
// expected row heights do not depend on font metrics.
std::string box(const char* height)
{
    return std::string("<fo:block-container height=\"") + height + "\"/>";
}

// The attributes go into the start tag as they are, so callers pass complete name="value" pairs.
// An empty content makes a cell with no block in it at all, which the zero-high row case relies
// on.
std::string cell(const std::string& content, const std::string& attributes = "")
{
    return "<fo:table-cell " + attributes + ">" + content + "</fo:table-cell>";
}

std::string row(const std::string& cells, const std::string& attributes = "")
{
    return "<fo:table-row " + attributes + ">" + cells + "</fo:table-row>";
}

// A fixed table of n columns of 40pt each.
std::string table(int n, const std::string& content, const std::string& attributes = "")
{
    // The table width is the sum of its columns, for example 120pt for n = 3, so no width is left
    // over to distribute. The attributes join table-layout and width in the same tag and must not
    // name either again, since a repeated attribute is not well-formed XML.
    return "<fo:table table-layout=\"fixed\" width=\"" + std::to_string(40 * n) + "pt\" " + attributes
        + "><fo:table-column column-width=\"40pt\" number-columns-repeated=\"" + std::to_string(n)
        + "\"/>" + content + "</fo:table>";
}

// Collects header, body and footer rows alike, in the order in which the run lists them. The tests
// index the result by position and so depend on that order. The vector holds plain pointers and
// owns no area.
std::vector<TableRowArea*> rowsOf(const TableRun& run)
{
    std::vector<TableRowArea*> rows;
    for (Area* a : run.areas("TableRowArea"))
        rows.push_back(kw_cast<TableRowArea>(a));
    return rows;
}

std::vector<TableCellArea*> cellsOf(const TableRun& run)
{
    std::vector<TableCellArea*> cells;
    for (Area* a : run.areas("TableCellArea"))
        cells.push_back(kw_cast<TableCellArea>(a));
    return cells;
}

} // namespace

TEST(TablesAreas, RowsStackFromTheSeparationAndTheTableTakesTheirHeight)
{
    const std::string r = row(cell("<fo:block/>"), "block-progression-dimension=\"10pt\"");
    // The row's height is set explicitly and its block is empty, so 10pt is the height whatever
    // the font.
    TableRun run = formatTables(table(1, "<fo:table-body>" + r + r + r + "</fo:table-body>",
                                      "border-collapse=\"separate\" border-separation=\"2pt\""));
    // The streamed message is evaluated only when the assertion fails, that is when there is at
    // least one message, so front() is not called on an empty list.
    ASSERT_TRUE(run.messages.empty()) << run.messages.front();
    const auto rows = rowsOf(run);
    // A fatal assertion, because the loop below uses the row index to read at[], which has just
    // three entries.
    ASSERT_EQ(rows.size(), 3u);
    // Each row starts one separation below the end of the one before: 2, then 2 + 10 + 2 = 14,
    // then 14 + 10 + 2 = 26.
    const float at[] = { 2, 14, 26 };
    for (size_t k = 0; k < rows.size(); ++k) {
        EXPECT_NEAR(pt(rows[k]->getOffsetRange().getLength()), at[k], kLengthTolerance);
        EXPECT_NEAR(pt(rows[k]->getPosition(RySide(RY_SIDE_BEFORE))), at[k], kLengthTolerance);
        EXPECT_NEAR(pt(rows[k]->getBPDim()), 10, kLengthTolerance);
    }
    Area* tableArea = run.areas("TableArea").at(0);
    // Three rows of 10pt and four separations of 2pt, the last one below the final row: 30 + 8 =
    // 38. The content amount, the table and its viewport have to agree on it.
    EXPECT_NEAR(pt(tableArea->getContentAmount().getLength()), 38, kLengthTolerance);
    EXPECT_NEAR(pt(tableArea->getBPDim()), 38, kLengthTolerance);
    EXPECT_NEAR(pt(run.areas("TableViewportArea").at(0)->getBPDim()), 38, kLengthTolerance);

    // Header rows first, footer rows after the body once the table is
    // finished, one below the other.
    TableRun groups = formatTables(table(1,
        "<fo:table-header>" + row(cell(box("5pt"))) + "</fo:table-header><fo:table-footer>"
            + row(cell(box("7pt"))) + "</fo:table-footer><fo:table-body>" + row(cell(box("11pt")))
            + row(cell(box("13pt"))) + "</fo:table-body>"));
    // The footer stands before the body in the markup, as XSL-FO requires, so the order checked
    // here comes from layout and not from the source. The four rows have different heights, so two
    // rows changing places would also show in the tops.
    const auto stacked = rowsOf(groups);
    ASSERT_EQ(stacked.size(), 4u);
    const char* kinds[] = { "table-header", "table-body", "table-body", "table-footer" };
    // Without separations each top is the sum of the heights above it: 5, 5 + 11 = 16, 16 + 13 =
    // 29. The 7pt footer then ends the table at 36.
    const float tops[] = { 0, 5, 16, 29 };
    for (size_t k = 0; k < stacked.size(); ++k) {
        EXPECT_EQ(stacked[k]->getRowGroupType(), KwName(kinds[k])) << k;
        EXPECT_NEAR(pt(stacked[k]->getOffsetRange().getLength()), tops[k], kLengthTolerance) << k;
    }
    EXPECT_NEAR(pt(groups.areas("TableArea").at(0)->getBPDim()), 36, kLengthTolerance);
}

// Each case gives the markup of a body-only table and the heights its rows must get. With 2pt
// padding the 30pt box needs 30 + 2 + 2 = 34. The 80pt cell spanning two rows finds 30pt in the
// first, so the second grows from 20 to 50, while a 10pt spanning cell changes neither row.
TEST(TablesAreas, RowHeightComesFromItsCells)
{
    const std::string pad = "padding=\"2pt\"";
    struct Case {
        const char* title;
        std::string fo;
        std::vector<float> rows; // heights, in order
    } cases[] = {
        { "the tallest cell with its offsets",
            table(3, "<fo:table-body>"
                    + row(cell(box("12pt"), pad) + cell(box("30pt"), pad) + cell(box("18pt"), pad))
                    + "</fo:table-body>"),
            { 34 } },
        { "the row's own height when larger",
            table(3, "<fo:table-body>"
                    + row(cell(box("12pt"), pad) + cell(box("30pt"), pad) + cell(box("18pt"), pad),
                        "block-progression-dimension=\"40pt\"")
                    + "</fo:table-body>"),
            { 40 } },
        { "content taller than the row's own height",
            table(1, "<fo:table-body>" + row(cell(box("30pt")), "block-progression-dimension=\"20pt\"")
                    + "</fo:table-body>"),
            { 30 } },
        { "a cell's minimum below its optimum holds the optimum",
            table(1, "<fo:table-body>"
                    + row(cell(box("20pt"),
                        "block-progression-dimension.minimum=\"10pt\" "
                        "block-progression-dimension.optimum=\"50pt\""))
                    + "</fo:table-body>"),
            { 50 } },
        { "a spanning cell grows the row it ends in",
            table(2, "<fo:table-body>"
                    + row(cell(box("80pt"), "number-rows-spanned=\"2\"") + cell(box("30pt")))
                    + row(cell(box("20pt"))) + "</fo:table-body>"),
            { 30, 50 } },
        { "a spanning cell shorter than its rows leaves them",
            table(2, "<fo:table-body>"
                    + row(cell(box("10pt"), "number-rows-spanned=\"2\"") + cell(box("30pt")))
                    + row(cell(box("20pt"))) + "</fo:table-body>"),
            { 30, 20 } },
        { "an empty row is zero high", table(1, "<fo:table-body>" + row(cell("")) + "</fo:table-body>"), { 0 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TableRun run = formatTables(c.fo);
        ASSERT_TRUE(run.messages.empty()) << run.messages.front();
        const auto rows = rowsOf(run);
        ASSERT_EQ(rows.size(), c.rows.size());
        // Sums the expected heights, not the measured ones, so an error in one row's height is not
        // carried into the offsets expected of the rows after it. After the loop it is the
        // expected height of the whole table, as these tables have no separations.
        float top = 0;
        for (size_t k = 0; k < rows.size(); ++k) {
            EXPECT_NEAR(pt(rows[k]->getBPDim()), c.rows[k], kLengthTolerance) << k;
            EXPECT_NEAR(pt(rows[k]->getOffsetRange().getLength()), top, kLengthTolerance) << k;
            top += c.rows[k];
        }
        EXPECT_NEAR(pt(run.areas("TableArea").at(0)->getBPDim()), top, kLengthTolerance);
        // Every cell fills its rows, less its offsets.
        for (TableCellArea* cellArea : cellsOf(run)) {
            float spanned = 0;
            // Row numbers count from 1 and the expected heights from 0, hence the - 1. The cell
            // starting in row 1 with a rowspan of 2 adds up entries 0 and 1, in the 80pt case 30 +
            // 50 = 80.
            for (int k = 0; k < cellArea->getRowspan(); ++k)
                spanned += c.rows[size_t(cellArea->getTableRowNumber() - 1 + k)];
            const float offsets = pt(cellArea->getOffset(RySide(RY_SIDE_BEFORE)))
                + pt(cellArea->getOffset(RySide(RY_SIDE_AFTER)));
            // The cell's dimension excludes its border and padding. In the 34pt row all three
            // cells are therefore 34 - 4 = 30 high, including the one whose box is only 12pt.
            EXPECT_NEAR(pt(cellArea->getBPDim()), spanned - offsets, kLengthTolerance);
        }
    }
}

TEST(TablesAreas, SpanningCellReachesOverItsRows)
{
    // Rows of 10, 15 and 20pt; the cell spanning rows 2 and 3 with 2pt
    // offsets before and after is 31pt high.
    TableRun run = formatTables(table(2, "<fo:table-body>"
        + row(cell("") + cell(""), "block-progression-dimension=\"10pt\"")
        + row(cell("") + cell("<fo:block/>", "number-rows-spanned=\"2\" padding=\"2pt\""),
              "block-progression-dimension=\"15pt\"")
        + row(cell(""), "block-progression-dimension=\"20pt\"") + "</fo:table-body>"));
    ASSERT_TRUE(run.messages.empty()) << run.messages.front();
    // Just one cell in the markup spans two rows, so its rowspan identifies it. The null check
    // below stops the test if the span was lost.
    TableCellArea* spanning = nullptr;
    for (TableCellArea* c : cellsOf(run))
        if (c->getRowspan() == 2)
            spanning = c;
    ASSERT_NE(spanning, nullptr);
    EXPECT_NEAR(pt(spanning->getBPDim()), 31, kLengthTolerance);
    EXPECT_EQ(spanning->getTableColumnNumber(), 2);
    // The cell occupies column 2 of 2 and rows 2 to 3 of 3. It reaches the after edge through the
    // last row it spans, not the row it starts in, while row 1 and column 1 keep it off the before
    // and start edges.
    EXPECT_TRUE(spanning->touchesTableEdge(RySide(RY_SIDE_AFTER)));
    EXPECT_TRUE(spanning->touchesTableEdge(RySide(RY_SIDE_END)));
    EXPECT_FALSE(spanning->touchesTableEdge(RySide(RY_SIDE_START)));
    EXPECT_FALSE(spanning->touchesTableEdge(RySide(RY_SIDE_BEFORE)));
}

TEST(TablesAreas, CellOffsetsInBothBorderModels)
{
    const std::string c = cell(box("10pt"), "border=\"2pt solid black\" padding=\"3pt\"");
    // With separate borders the cell has its whole 2pt border and 3pt padding on each side, 5 in
    // all. With collapsed borders half of the border's width counts towards the cell, so the
    // offset is 1 + 3 = 4.
    for (const auto& [model, offset] : { std::pair<const char*, float> { "separate", 5 }, { "collapse", 4 } }) {
        SCOPED_TRACE(model);
        TableRun run = formatTables(table(1, "<fo:table-body>" + row(c) + "</fo:table-body>",
                                          std::string("border-collapse=\"") + model + "\""));
        ASSERT_TRUE(run.messages.empty()) << run.messages.front();
        TableCellArea* cellArea = cellsOf(run).at(0);
        for (RySideEnum s : { RY_SIDE_BEFORE, RY_SIDE_AFTER, RY_SIDE_START, RY_SIDE_END })
            EXPECT_NEAR(pt(cellArea->getOffset(RySide(s))), offset, kLengthTolerance);
        // The position is that of the content rectangle within the row, so it lies one offset
        // down. The row holds the 10pt box and both offsets: 20 for separate borders, 18 for
        // collapsed ones.
        EXPECT_NEAR(pt(cellArea->getPosition(RySide(RY_SIDE_BEFORE))), offset, kLengthTolerance);
        EXPECT_NEAR(pt(rowsOf(run).at(0)->getBPDim()), 10 + 2 * offset, kLengthTolerance);
    }
    // What of the after offset stays where the table breaks: the border
    // and padding whose conditionality keeps them.
    TableRun retain = formatTables(table(1, "<fo:table-body>"
        + row(cell(box("10pt"), "border=\"2pt solid black\" padding=\"3pt\" "
                                "border-after-width.conditionality=\"retain\""))
        + "</fo:table-body>", "border-collapse=\"separate\""));
    TableCellArea* kept = cellsOf(retain).at(0);
    // The two results add up to the full 5pt after offset: 2 is the width of the border, which is
    // marked retain, and 3 that of the padding, which has no such mark.
    EXPECT_NEAR(pt(kept->getRetainedAfterOffset(false)), 2, kLengthTolerance);
    EXPECT_NEAR(pt(kept->getRetainedAfterOffset(true)), 3, kLengthTolerance);
}

TEST(TablesAreas, BaselineAlignedCellsShareTheirFirstBaseline)
{
    TableRun run = formatTables(table(2, "<fo:table-body>"
        + row(cell("<fo:block>Small</fo:block>", "relative-align=\"baseline\" font-size=\"10pt\"")
              + cell("<fo:block>Large</fo:block>", "relative-align=\"baseline\" font-size=\"14pt\""))
        + "</fo:table-body>"));
    ASSERT_TRUE(run.messages.empty()) << run.messages.front();
    const auto cells = cellsOf(run);
    ASSERT_EQ(cells.size(), 2u);
    // The first baseline is measured from the cell's own content position. Adding that position
    // gives a distance from the top of the row, the only one that can be compared between cells.
    const auto baselineInRow = [](const TableCellArea* c) {
        return pt(c->getPosition(RySide(RY_SIDE_BEFORE))) + pt(c->getFirstBaselineDistance());
    };
    EXPECT_NEAR(baselineInRow(cells[0]), baselineInRow(cells[1]), kLengthTolerance);
    // The 14pt text has the lower baseline and sets the common one, so only the 10pt cell moves
    // down. The move appears as before padding, although the markup gives the cell none. Its exact
    // size depends on the font, so the test asks just for more than half a point.
    EXPECT_TRUE(cells[0]->isBaselineShifted());
    EXPECT_FALSE(cells[1]->isBaselineShifted());
    EXPECT_GT(pt(cells[0]->getCellPadding(RySide(RY_SIDE_BEFORE))), 0.5f);
    // Without the alignment both lines start at the top of their cells.
    TableRun plain = formatTables(table(2, "<fo:table-body>"
        + row(cell("<fo:block>Small</fo:block>", "font-size=\"10pt\"")
              + cell("<fo:block>Large</fo:block>", "font-size=\"14pt\""))
        + "</fo:table-body>"));
    EXPECT_NEAR(pt(cellsOf(plain).at(0)->getPosition(RySide(RY_SIDE_BEFORE))), 0, kLengthTolerance);
}

// The tables are written out here because the table() helper would fix the columns at 40pt, while
// the total width is what matters. Four columns have five separations, three between them and one
// at each edge: 300 - 5 * 5 = 275. Collapsed borders, the initial value in XSL-FO, take nothing
// off.
TEST(TablesAreas, InlineDimensionWithoutTheSeparations)
{
    const std::string body = "<fo:table-body>" + row(cell("") + cell("") + cell("") + cell(""))
        + "</fo:table-body>";
    TableRun separate = formatTables("<fo:table table-layout=\"fixed\" width=\"300pt\" "
                                     "border-collapse=\"separate\" border-separation=\"5pt\">"
        + body + "</fo:table>");
    EXPECT_NEAR(pt(separate.areas("TableArea").at(0)->getIPDimWithoutBorderPaddingSpacing()), 275,
                kLengthTolerance);
    TableRun collapsed = formatTables("<fo:table table-layout=\"fixed\" width=\"300pt\">" + body
                                      + "</fo:table>");
    EXPECT_NEAR(pt(collapsed.areas("TableArea").at(0)->getIPDimWithoutBorderPaddingSpacing()), 300,
                kLengthTolerance);
}

// --- Borders at a collapsed cell's corners --------------------------------------------

namespace {

// Three rows of three cells with 1pt black borders; the middle cell of
// the middle row carries attributes of its own.
TableRun gridOfNine(const std::string& model, const std::string& middle = "")
{
    // Equal borders on every cell let a test change one side and know that any difference it sees
    // comes from there. The middle cell already has a border attribute, so the extra attributes
    // must not include another.
    const std::string c = cell("<fo:block/>", "border=\"1pt solid black\"");
    return formatTables(table(3, "<fo:table-body>" + row(c + c + c)
                                     + row(c + cell("<fo:block/>", "border=\"1pt solid black\" " + middle) + c)
                                     + row(c + c + c) + "</fo:table-body>",
                              "border-collapse=\"" + model + "\""));
}

// Both numbers count from 1, so (2, 2) is the middle of the grid. The result is null when no cell
// matches. RyBorderInfoAdjacent accepts null and then has no visible entry, as the last test
// checks.
TableCellArea* cellAt(const TableRun& run, int rowNumber, int column)
{
    for (TableCellArea* c : cellsOf(run))
        if (c->getTableRowNumber() == rowNumber && c->getTableColumnNumber() == column)
            return c;
    return nullptr;
}

} // namespace

TEST(TablesBorderAdjacent, EntriesAroundACell)
{
    TableRun run = gridOfNine("collapse");
    ASSERT_TRUE(run.messages.empty()) << run.messages.front();
    // Inside the grid every border meets its neighbours.
    const RyBorderInfoAdjacent middle(cellAt(run, 2, 2));
    // One bit for each of 16 entries: two for each of the cell's four sides, one at either end,
    // and two beyond each of its four corners, one horizontal and one vertical.
    EXPECT_EQ(middle.getVisibleBit(), 0xFFFF);
    EXPECT_NEAR(pt(middle.getWidth(BI_TOP_LEFT_OUTER_HORIZONTAL)), 1, kLengthTolerance);
    EXPECT_EQ(middle.cmpWidth(BI_TOP_AT_LEFT, BI_LEFT_AT_TOP), 0);
    // The first argument is compared with the three entries after it, and 7 is the result when all
    // three match it in style and colour.
    EXPECT_EQ(middle.isSameStyleColor(middle[BI_TOP_AT_LEFT], BI_TOP_LEFT_OUTER_HORIZONTAL,
                                      BI_TOP_LEFT_OUTER_VERTICAL, BI_LEFT_AT_TOP),
              7);
    // A corner cell has nothing beyond its outer corners.
    const RyBorderInfoAdjacent corner(cellAt(run, 1, 1));
    // For the cell in row 1, column 1 these four entries would lie above or to the left of the
    // table. The entries beyond its bottom right corner run between other cells of the grid, so
    // they are visible.
    for (BICELLADJACENT i : { BI_TOP_LEFT_OUTER_HORIZONTAL, BI_TOP_LEFT_OUTER_VERTICAL,
                              BI_TOP_RIGHT_OUTER_VERTICAL, BI_BOTTOM_LEFT_OUTER_HORIZONTAL })
        EXPECT_FALSE(corner.isVisible(i)) << i;
    EXPECT_TRUE(corner.isVisible(BI_TOP_AT_LEFT));
    EXPECT_TRUE(corner.isVisible(BI_BOTTOM_RIGHT_OUTER_HORIZONTAL));
    EXPECT_TRUE(corner.isVisible(BI_BOTTOM_RIGHT_OUTER_VERTICAL));

    // Separate borders: the cell's own sides only.
    TableRun separate = gridOfNine("separate");
    // The low eight bits are the cell's own sides. The eight outer entries stay clear even for the
    // middle cell, which has neighbours all around.
    EXPECT_EQ(RyBorderInfoAdjacent(cellAt(separate, 2, 2)).getVisibleBit(), 0xFF);
}

TEST(TablesBorderAdjacent, InvisibleSideTakesTheNeighboursBorderAndColoursCompare)
{
    TableRun run = gridOfNine("collapse");
    TableCellArea* middle = cellAt(run, 2, 2);
    ASSERT_NE(middle, nullptr);
    // Its own top made invisible: the cell above gives its bottom border.
    middle->setCellBorder(RySide(RY_SIDE_BEFORE), KwName(KN_none), KwColor::getTransparent(), KwLength(0));
    // Built after the border was changed, so that it takes in the new state; the later change to
    // the right-hand cell gets a new object for the same reason.
    const RyBorderInfoAdjacent adj(middle);
    EXPECT_TRUE(adj.isVisible(BI_TOP_AT_LEFT));
    EXPECT_TRUE(adj.isVisible(BI_TOP_AT_RIGHT));
    // The cell's own style on this side is now none, so solid can only come from the cell in row
    // 1, column 2.
    EXPECT_EQ(adj.getStyle(BI_TOP_AT_LEFT), KwName(KN_solid));
    // A visible entry of another colour makes the comparison 0 however the
    // others match; invisible entries are passed over.
    TableCellArea* right = cellAt(run, 2, 3);
    // This side continues the middle cell's top line beyond its top right corner. The cell above
    // it still has a black bottom border there, so the 0 below also shows that the entry takes its
    // colour from this cell.
    right->setCellBorder(RySide(RY_SIDE_BEFORE), KwName(KN_solid), KwColor(255, 0, 0), KwLength(1));
    const RyBorderInfoAdjacent red(middle);
    EXPECT_EQ(red.isSameStyleColor(red[BI_TOP_AT_LEFT], BI_TOP_LEFT_OUTER_HORIZONTAL,
                                   BI_TOP_RIGHT_OUTER_HORIZONTAL, BI_TOP_LEFT_OUTER_VERTICAL),
              0);
    // The same black entry given three times matches, so the 0 before it is due to the red entry
    // and not to the cell's missing top border.
    EXPECT_EQ(red.isSameStyleColor(red[BI_TOP_AT_LEFT], BI_TOP_LEFT_OUTER_HORIZONTAL,
                                   BI_TOP_LEFT_OUTER_HORIZONTAL, BI_TOP_LEFT_OUTER_HORIZONTAL),
              7);
    const RyBorderInfoAdjacent none(nullptr);
    EXPECT_EQ(none.getVisibleBit(), 0);
    // Passing over invisible entries does not count them as matches: with nothing visible to
    // compare, the result is 0 and not 7.
    EXPECT_EQ(none.isSameStyleColor(RyBorderInfo(), BI_TOP_AT_LEFT, BI_TOP_AT_RIGHT, BI_LEFT_AT_TOP), 0);
}
