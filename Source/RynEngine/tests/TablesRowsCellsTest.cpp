// Rows and cells of tables laid out on their grid: where each row and cell
// area stands and how wide a cell is, the borders the collapsing models
// give each cell side, and the row-group queries that translate grid rows
// into display order. Row heights and the stacking of rows are checked
// with the table areas.
#include "TablesTestSupport.h"
#include "TestText.h"

#include <AreaTreeGolden.h>

#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/LineLayout/TextArea.h>
#include <RynEngine/Tables/TableAreas.h>
#include "Tables/TableLayout.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace RynEngine;

namespace {

std::string cell(const std::string& text, const std::string& attributes = "")
{
    return "<fo:table-cell " + attributes + "><fo:block>" + text + "</fo:block></fo:table-cell>";
}

std::string row(const std::string& cells, const std::string& attributes = "")
{
    return "<fo:table-row " + attributes + ">" + cells + "</fo:table-row>";
}

std::string columns(std::initializer_list<const char*> widths)
{
    std::string out;
    for (const char* w : widths)
        out += std::string("<fo:table-column column-width=\"") + w + "\"/>";
    return out;
}

float pt(KwLength l)
{
    return l.getValue();
}

// The cell area of a cell whose text starts with the letter.
TableCellArea* cellArea(const TableRun& run, char letter)
{
    for (Area* a : run.areas("TableCellArea")) {
        const FObject* fo = a->getGeneratedBy();
        const std::string text = fo ? utf8(fo->getContentText(true)) : std::string();
        const size_t at = text.find_first_not_of(" \n\t");
        if (at != std::string::npos && text[at] == letter)
            return kw_cast<TableCellArea>(a);
    }
    return nullptr;
}

} // namespace

// --- Cells --------------------------------------------------------------------------

TEST(TablesCells, OffsetsAndWidthsFollowTheColumns)
{
    // Columns of 30, 40 and 50mm; separate borders 2pt apart; cells with
    // 1pt borders and 3pt padding, so S = E = B = 4pt.
    const std::string box = "border=\"1pt solid black\" padding=\"3pt\"";
    struct Case {
        const char* title;
        std::string body;
        char letter;
        int column; // grid column the cell lands in
        float start; // pt
        float width; // pt, the cell area's inline-progression dimension
    };
    const float c1 = 30 * kMm, c2 = 40 * kMm, c3 = 50 * kMm, c4 = 20 * kMm, c5 = 25 * kMm;
    const float sep = 2;
    const Case cases[] = {
        { "first column", row(cell("a", box) + cell("b", box)), 'a', 1, sep + 4, c1 - 8 },
        { "second column after a separation", row(cell("a", box) + cell("b", box)), 'b', 2,
            sep + c1 + sep + 4, c2 - 8 },
        { "spanning two columns takes the separation between them",
            row(cell("a", box) + cell("b", box + " number-columns-spanned=\"2\"")), 'b', 2,
            sep + c1 + sep + 4, c2 + sep + c3 - 8 },
        { "after a cell at column 2 spanning 3 lands in column 5",
            row(cell("a", box) + cell("b", box + " number-columns-spanned=\"3\"") + cell("c", box)),
            'c', 5, sep + c1 + sep + c2 + sep + c3 + sep + c4 + sep + 4, c5 - 8 },
        { "zero columns spanned counts as one",
            row(cell("a", box + " number-columns-spanned=\"0\"") + cell("b", box)), 'b', 2,
            sep + c1 + sep + 4, c2 - 8 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TableRun run = formatTables(
            "<fo:table table-layout=\"fixed\" width=\"170mm\" border-collapse=\"separate\" "
            "border-separation=\"2pt\">"
            + columns({ "30mm", "40mm", "50mm", "20mm", "25mm" }) + "<fo:table-body>" + c.body
            + "</fo:table-body></fo:table>");
        EXPECT_TRUE(run.messages.empty()) << run.messages.front();
        TableCellArea* a = cellArea(run, c.letter);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->getGeneratedBy()->getColumnNumber(), c.column);
        EXPECT_NEAR(pt(a->getPosition(RySide(RY_SIDE_START))), c.start, kLengthTolerance);
        EXPECT_NEAR(pt(a->getIPDim()), c.width, kLengthTolerance);
        EXPECT_NEAR(pt(a->getPosition(RySide(RY_SIDE_BEFORE))), 4, kLengthTolerance);
        // Its content is laid out inside it.
        EXPECT_NE(a->getFirstChildArea(), nullptr);
    }
}

TEST(TablesCells, CollapsedCellsTakeHalfTheirBorder)
{
    // 2pt borders shared between cells: each cell keeps half of its border
    // inside its column.
    TableRun run = formatTables(
        "<fo:table table-layout=\"fixed\" width=\"100mm\">" + columns({ "40mm", "60mm" })
        + "<fo:table-body>"
        + row(cell("a", "border=\"2pt solid black\" padding=\"1pt\"")
              + cell("b", "border=\"2pt solid black\" padding=\"1pt\""))
        + "</fo:table-body></fo:table>");
    TableCellArea* b = cellArea(run, 'b');
    ASSERT_NE(b, nullptr);
    EXPECT_NEAR(pt(b->getPosition(RySide(RY_SIDE_START))), 40 * kMm + 2, kLengthTolerance);
    EXPECT_NEAR(pt(b->getIPDim()), 60 * kMm - 4, kLengthTolerance);
    EXPECT_NEAR(pt(b->getPosition(RySide(RY_SIDE_BEFORE))), 2, kLengthTolerance);
}

TEST(TablesRows, RowsStartAtTheSeparationInDocumentOrder)
{
    TableRun run = formatTables(
        "<fo:table table-layout=\"fixed\" width=\"100mm\" border-collapse=\"separate\" "
        "border-separation.inline-progression-direction=\"3pt\" "
        "border-separation.block-progression-direction=\"5pt\">"
        + columns({ "100mm" }) + "<fo:table-header>" + row(cell("h"))
        + "</fo:table-header><fo:table-body>" + row(cell("x"), "padding-before=\"4pt\" padding-start=\"2pt\"")
        + row(cell("y")) + "</fo:table-body></fo:table>");
    EXPECT_TRUE(run.messages.empty()) << run.messages.front();
    const auto rows = run.areas("TableRowArea");
    ASSERT_EQ(rows.size(), 3u);
    const char* kinds[] = { "table-header", "table-body", "table-body" };
    for (size_t k = 0; k < rows.size(); ++k) {
        auto* r = kw_cast<TableRowArea>(rows[k]);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->getTableRowNumber(), int(k + 1));
        EXPECT_EQ(r->getRowGroupType(), KwName(kinds[k]));
    }
    // The first row starts at the block-progression separation, in all
    // four parts of its offset range.
    const RyLengthRange first = kw_cast<TableRowArea>(rows[0])->getOffsetRange();
    for (KwLength part : { first.getLength(), first.getMinimum(), first.getOptimum(), first.getMaximum() })
        EXPECT_NEAR(pt(part), 5, kLengthTolerance);
    EXPECT_NEAR(pt(rows[0]->getPosition(RySide(RY_SIDE_BEFORE))), 5, kLengthTolerance);
    // A row's paddings give its row area zero paddings.
    EXPECT_EQ(rows[1]->getTrait(FPName(KN_padding_before)).toValueText(), u"0pt");
    EXPECT_EQ(rows[1]->getTrait(FPName(KN_padding_start)).toValueText(), u"0pt");
    // Cells directly in a body make implicit rows, generated by the body;
    // the grid fills each row's free positions with implied cells.
    TableRun implicit = formatTables(
        "<fo:table table-layout=\"fixed\" width=\"100mm\">" + columns({ "50mm", "50mm" })
        + "<fo:table-body>" + cell("a") + cell("b", "ends-row=\"true\"") + cell("c")
        + cell("d", "starts-row=\"true\"") + "</fo:table-body></fo:table>");
    const auto implicitRows = implicit.areas("TableRowArea");
    ASSERT_EQ(implicitRows.size(), 3u);
    std::vector<size_t> cellsPerRow;
    for (Area* r : implicitRows) {
        size_t n = 0;
        for (Area* c = r->getFirstChildArea(); c; c = c->getNextSiblingArea())
            n += kw_cast<TableCellArea>(c) ? 1 : 0;
        cellsPerRow.push_back(n);
        EXPECT_EQ(r->getGeneratedBy()->getFOName(), KwName(KN_table_body));
    }
    EXPECT_EQ(cellsPerRow, (std::vector<size_t> { 2, 2, 2 }));
}

TEST(TablesRows, HeaderRowLaidOutAgainGoesBeforeTheFirstBodyRow)
{
    TableRun run = formatTables(
        "<fo:table table-layout=\"fixed\" width=\"50mm\" border-collapse=\"separate\" "
        "border-separation=\"2pt\">"
        + columns({ "50mm" }) + "<fo:table-header>" + row(cell("h")) + "</fo:table-header><fo:table-body>"
        + row(cell("b")) + row(cell("c")) + "</fo:table-body></fo:table>");
    FOTable* t = run.table();
    ASSERT_NE(t, nullptr);
    Area* tableArea = run.areas("TableArea").at(0);
    FContext* context = run.formatter->getFContext();
    ASSERT_NE(context, nullptr);
    // The header row begins again once the body rows stand in the table
    // area, as where a table continues on a further page.
    context->setCurrentArea(tableArea);
    FObject* headerRow = findFO(run.root(), "table-row", 0);
    TableRowArea* again = TableLayout::beginTableRow(*t, t, headerRow);
    ASSERT_NE(again, nullptr);
    context->popArea();
    std::vector<int> order;
    for (Area* a = tableArea->getFirstChildArea(); a; a = a->getNextSiblingArea())
        if (kw_cast<TableRowArea>(a))
            order.push_back(a->getTableRowNumber());
    EXPECT_EQ(order, (std::vector<int> { 1, 1, 2, 3 }));
    EXPECT_EQ(again->getPreviousSiblingArea()->getTableRowNumber(), 1);
    // It starts after the header row before it and one separation.
    auto* first = kw_cast<TableRowArea>(again->getPreviousSiblingArea());
    const KwLength extent = first->getStoredBPDimRange().getLength();
    EXPECT_NEAR(pt(again->getOffsetRange().getLength()),
                pt(first->getOffsetRange().getLength()) + (extent.isAuto() ? 0 : pt(extent)) + 2,
                kLengthTolerance);
}

TEST(TablesCells, EmptyHiddenCellsOnlyInTheSeparateModel)
{
    for (const char* model : { "separate", "collapse" }) {
        SCOPED_TRACE(model);
        TableRun run = formatTables(
            std::string("<fo:table table-layout=\"fixed\" width=\"100mm\" border-collapse=\"") + model
            + "\" empty-cells=\"hide\">" + columns({ "50mm", "50mm" }) + "<fo:table-body>"
            + row(cell("a") + "<fo:table-cell border=\"1pt solid red\"><fo:block/></fo:table-cell>")
            + "</fo:table-body></fo:table>");
        const auto cells = run.areas("TableCellArea");
        ASSERT_EQ(cells.size(), 2u);
        EXPECT_FALSE(cells[0]->getFlag2(AreaFlag2::EMPTY_HIDDEN_CELL));
        EXPECT_EQ(cells[1]->getFlag2(AreaFlag2::EMPTY_HIDDEN_CELL), std::string(model) == "separate");
    }
}

namespace {

// Where the first full stop of a cell's first line stands, from the start
// of the cell area's content; negative when there is none.
float fullStopAt(Area* cellArea)
{
    for (KwNode* n = cellArea->getFirstChildArea(); n; n = n->getNextInSubtree(cellArea)) {
        auto* text = n->isArea() ? kw_cast<TextArea>(static_cast<Area*>(n)) : nullptr;
        const int32_t at = text ? text->getText().indexOf(u'.') : -1;
        if (at < 0)
            continue;
        float x = pt(text->getPosition(RySide(RY_SIDE_START)));
        if (at > 0)
            x += pt(text->measureText(0, at).getOptimum());
        return x;
    }
    return -1;
}

// The start of a cell's first line of text.
float textStartOf(Area* cellArea)
{
    for (KwNode* n = cellArea->getFirstChildArea(); n; n = n->getNextInSubtree(cellArea))
        if (n->isArea() && kw_cast<TextArea>(static_cast<Area*>(n)))
            return pt(static_cast<Area*>(n)->getPosition(RySide(RY_SIDE_START)));
    return -1;
}

} // namespace

TEST(TablesCells, StringAlignedTextLinesUpOnTheString)
{
    // Two cells of one column aligned on the full stop; the second has the
    // longer part before it, so the first cell's line moves.
    // The side comes from the extension property or from a keyword in the
    // text-align string.
    for (const char* align : { "text-align=\"'.'\"", "text-align=\"'.'\" kwr:string-align-side=\"start\"",
             "text-align=\"'.'\" kwr:string-align-side=\"center\"", "text-align=\"'. start'\"" }) {
        SCOPED_TRACE(align);
        const std::string a = align;
        const bool start = a.find("start") != std::string::npos;
        TableRun run = formatTables(
            "<fo:table table-layout=\"fixed\" width=\"60mm\" border-collapse=\"separate\">"
            + columns({ "60mm" }) + "<fo:table-body>" + row(cell("a1.5", a)) + row(cell("b12345.25", a))
            + "</fo:table-body></fo:table>");
        EXPECT_TRUE(run.messages.empty()) << run.messages.front();
        TableCellArea* first = cellArea(run, 'a');
        TableCellArea* second = cellArea(run, 'b');
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        const float x1 = fullStopAt(first);
        const float x2 = fullStopAt(second);
        ASSERT_GE(x1, 0);
        EXPECT_NEAR(x1, x2, kMm * 0.001f);
        EXPECT_TRUE(first->getGeneratedBy()->getTableCellImpl()->stringAligned);
        if (start) {
            // The longer part before the stop pushes the other cell's text
            // away from the start; the longer cell itself starts at 0.
            EXPECT_NEAR(textStartOf(second), 0, kLengthTolerance);
            EXPECT_GT(textStartOf(first), 1);
        }
    }
}

TEST(TablesCells, AutomaticLayoutMakesRoomForTheAlignedParts)
{
    // The longer part before the stop and the longer part after it come
    // from different cells: the column needs both.
    const std::string a = "text-align=\"'.'\"";
    TableRun run = formatTables(
        "<fo:table border-collapse=\"separate\"><fo:table-body>" + row(cell("a1.555", a))
        + row(cell("b12345.2", a)) + "</fo:table-body></fo:table>");
    EXPECT_TRUE(run.messages.empty()) << run.messages.front();
    TableCellArea* first = cellArea(run, 'a');
    TableCellArea* second = cellArea(run, 'b');
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(fullStopAt(first), fullStopAt(second), kMm * 0.001f);
    const TableCellImpl* r = second->getGeneratedBy()->getTableCellImpl();
    EXPECT_GE(pt(second->getIPDim()) + kLengthTolerance, pt(r->alignMaxBefore + r->alignMaxAfter));
    // No text starts before the cell's content.
    EXPECT_GE(textStartOf(first), -kLengthTolerance);
    EXPECT_GE(textStartOf(second), -kLengthTolerance);
}

TEST(TablesCells, StringFoundInNoTextLeavesTheLineAlone)
{
    TableRun run = formatTables(
        "<fo:table table-layout=\"fixed\" width=\"60mm\" border-collapse=\"separate\">"
        + columns({ "60mm" }) + "<fo:table-body>" + row(cell("a15", "text-align=\"'.'\""))
        + row(cell("b1.5", "text-align=\"'.'\"")) + row(cell("c12", "text-align=\"'.'\""))
        + row(cell("d12345.5", "text-align=\"'.'\""))
        + "</fo:table-body></fo:table>");
    TableCellArea* first = cellArea(run, 'a');
    ASSERT_NE(first, nullptr);
    EXPECT_NEAR(textStartOf(first), 0, kLengthTolerance);
    EXPECT_FALSE(first->getGeneratedBy()->getTableCellImpl()->stringAligned);
    // A cell without the string between two with it stays at the start;
    // the two around it still line up.
    EXPECT_TRUE(run.messages.empty()) << run.messages.front();
    EXPECT_NEAR(textStartOf(cellArea(run, 'c')), 0, kLengthTolerance);
    EXPECT_NEAR(fullStopAt(cellArea(run, 'b')), fullStopAt(cellArea(run, 'd')), kMm * 0.001f);
}

TEST(TablesCells, ConditionalBorderAndPaddingLengthsReachTheCellRecord)
{
    // Widths and paddings written with their conditionality are compounds;
    // the refined cell record holds their length part.
    TableRun run = formatTables(
        "<fo:table table-layout=\"fixed\" width=\"60mm\" border-collapse=\"separate\">"
        + columns({ "60mm" }) + "<fo:table-body>"
        + row(cell("a", "border-before-style=\"solid\" border-before-width.length=\"3pt\" "
                        "border-before-width.conditionality=\"retain\" padding-after.length=\"5pt\" "
                        "padding-after.conditionality=\"retain\""))
        + "</fo:table-body></fo:table>");
    TableCellArea* a = cellArea(run, 'a');
    ASSERT_NE(a, nullptr);
    const TableCellImpl* record = a->getGeneratedBy()->getTableCellImpl();
    ASSERT_NE(record, nullptr);
    EXPECT_NEAR(pt(record->borders[0].width), 3, kLengthTolerance);
    EXPECT_NEAR(pt(record->borders[1].padding), 5, kLengthTolerance);
    EXPECT_NEAR(pt(a->getCellBorderWidth(RySide(RY_SIDE_BEFORE))), 3, kLengthTolerance);
    EXPECT_NEAR(pt(a->getPosition(RySide(RY_SIDE_BEFORE))), 3, kLengthTolerance);
}

// --- Collapsed borders ------------------------------------------------------------------

namespace {

// A 3x3 table whose middle cell (text "m") carries the given attributes;
// the other cells carry theirs, the rows rowAttributes.
std::string threeByThree(const std::string& tableAttributes, const std::string& middle,
                         const std::string& others, const std::string& rowAttributes = "",
                         const std::string& leftOfMiddle = "")
{
    const std::string other = "border=\"0.5pt solid black\" " + others;
    return "<fo:table table-layout=\"fixed\" width=\"90mm\" " + tableAttributes + ">"
        + columns({ "30mm", "30mm", "30mm" }) + "<fo:table-body>"
        + row(cell("p", other) + cell("q", other) + cell("r", other))
        + row(cell("l", other + " " + leftOfMiddle) + cell("m", middle) + cell("n", other), rowAttributes)
        + row(cell("s", other) + cell("t", other) + cell("u", other)) + "</fo:table-body></fo:table>";
}

struct SideView {
    std::string style;
    float width;
    std::string color;
};

SideView sideOf(const TableCellArea* a, RySideEnum side)
{
    const RySide s(side);
    return { utf8(a->getCellBorderStyle(s).toString()), pt(a->getCellBorderWidth(s)),
        utf8(KwValue(a->getCellBorderColor(s)).toValueText()) };
}

} // namespace

TEST(TablesCollapsedBorders, WinnerPerSide)
{
    struct Case {
        const char* title;
        std::string fo;
        char letter;
        RySideEnum side;
        const char* style;
        float width;
        const char* color; // empty: not checked
    };
    const Case cases[] = {
        { "hidden wins against a wider border",
            threeByThree("", "border=\"0.5pt solid black\" border-start-style=\"hidden\"",
                "border-end-width=\"4pt\""),
            'm', RY_SIDE_START, "hidden", 0, "" },
        { "none loses to any style",
            threeByThree("", "border-start-style=\"none\"", "border-end-color=\"red\""), 'm',
            RY_SIDE_START, "solid", 0.5f, "#ff0000" },
        { "the wider wins",
            threeByThree("", "border=\"1pt solid blue\"", "border-end-width=\"3pt\" border-end-color=\"green\""),
            'm', RY_SIDE_START, "solid", 3, "#008000" },
        { "the wider own border stays",
            threeByThree("", "border=\"5pt dotted blue\"", ""), 'm', RY_SIDE_START, "dotted", 5,
            "#0000ff" },
        { "1pt double beats 1pt solid",
            threeByThree("", "border=\"1pt solid blue\"", "border-end-width=\"1pt\" border-end-style=\"double\" border-end-color=\"red\""), 'm',
            RY_SIDE_START, "double", 1, "#ff0000" },
        { "the cell beats its row at equal width and style",
            threeByThree("", "border=\"1pt solid blue\"", "border-after-width=\"0.2pt\" border-after-style=\"solid\" border-after-color=\"black\"",
                "border-before-width=\"1pt\" border-before-style=\"solid\" border-before-color=\"red\""),
            'm', RY_SIDE_BEFORE, "solid", 1, "#0000ff" },
        { "a wider row beats the cell",
            threeByThree("", "border=\"1pt solid blue\"", "border-after-width=\"0.2pt\" border-after-style=\"solid\" border-after-color=\"black\"",
                "border-before-width=\"2pt\" border-before-style=\"solid\" border-before-color=\"red\""),
            'm', RY_SIDE_BEFORE, "solid", 2, "#ff0000" },
        { "the table's border on the first column",
            threeByThree("border=\"2pt solid green\"", "", ""), 'l', RY_SIDE_START, "solid", 2,
            "#008000" },
        { "force beats any integer precedence",
            threeByThree("border-collapse=\"collapse-with-precedence\"",
                "border=\"1pt solid blue\" border-start-precedence=\"force\"",
                "border-end-width=\"6pt\" border-end-style=\"solid\" border-end-color=\"red\" border-end-precedence=\"100\""),
            'm', RY_SIDE_START, "solid", 1, "#0000ff" },
        { "a higher precedence beats a wider border",
            threeByThree("border-collapse=\"collapse-with-precedence\"",
                "border=\"1pt solid blue\" border-start-precedence=\"9\"",
                "border-end-width=\"6pt\" border-end-style=\"solid\" border-end-color=\"red\" border-end-precedence=\"3\""),
            'm', RY_SIDE_START, "solid", 1, "#0000ff" },
        { "equal precedences fall back to the width",
            threeByThree("border-collapse=\"collapse-with-precedence\"",
                "border=\"1pt solid blue\" border-start-precedence=\"3\"",
                "border-end-width=\"6pt\" border-end-style=\"solid\" border-end-color=\"red\" border-end-precedence=\"3\""),
            'm', RY_SIDE_START, "solid", 6, "#ff0000" },
        { "inset becomes groove", threeByThree("", "border=\"3pt inset blue\"", ""), 'm',
            RY_SIDE_START, "groove", 3, "" },
        { "outset becomes ridge", threeByThree("", "border=\"3pt outset blue\"", ""), 'm',
            RY_SIDE_END, "ridge", 3, "" },
        { "the neighbour below gives the after side",
            threeByThree("", "border=\"1pt solid blue\"", "border-before-width=\"2pt\" border-before-style=\"dashed\" border-before-color=\"red\""), 'm',
            RY_SIDE_AFTER, "dashed", 2, "#ff0000" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TableRun run = formatTables(c.fo);
        EXPECT_TRUE(run.messages.empty()) << run.messages.front();
        TableCellArea* a = cellArea(run, c.letter);
        ASSERT_NE(a, nullptr);
        const SideView v = sideOf(a, c.side);
        EXPECT_EQ(v.style, c.style);
        EXPECT_NEAR(v.width, c.width, kLengthTolerance);
        if (*c.color) {
            EXPECT_EQ(v.color, c.color);
        }
    }
}

TEST(TablesCollapsedBorders, NeighboursOfDifferentRowsKeepTheOwnBorder)
{
    // The middle cell spans two rows; on its left stand two cells of one
    // row each with different end borders: no neighbour is compared, the
    // cell keeps its own start border. With equal ones the wider wins.
    // Automatic layout places the whole grid before the first row.
    auto fo = [](const char* secondEnd) {
        return "<fo:table width=\"60mm\">" + columns({ "30mm", "30mm" })
            + "<fo:table-body>"
            + row(cell("a", "border-end-width=\"4pt\" border-end-style=\"solid\" border-end-color=\"red\"")
                  + cell("m", "border=\"1pt solid blue\" number-rows-spanned=\"2\""))
            + row(cell("b", secondEnd))
            + "</fo:table-body></fo:table>";
    };
    TableRun differ = formatTables(fo("border-end-width=\"3pt\" border-end-style=\"solid\" border-end-color=\"green\""));
    TableCellArea* m = cellArea(differ, 'm');
    ASSERT_NE(m, nullptr);
    EXPECT_NEAR(sideOf(m, RY_SIDE_START).width, 1, kLengthTolerance);
    TableRun same = formatTables(fo("border-end-width=\"4pt\" border-end-style=\"solid\" border-end-color=\"red\""));
    m = cellArea(same, 'm');
    ASSERT_NE(m, nullptr);
    EXPECT_NEAR(sideOf(m, RY_SIDE_START).width, 4, kLengthTolerance);
}

TEST(TablesCollapsedBorders, DiscardedBordersAtAContinuation)
{
    // Compared as at a break: a before border discarded at breaks loses
    // against one that is retained, and two discarded ones leave none.
    TableRun run = formatTables(
        "<fo:table table-layout=\"fixed\" width=\"60mm\">" + columns({ "60mm" })
        + "<fo:table-body>"
        + row(cell("a", "border-before-width.length=\"2pt\" border-before-width.conditionality=\"discard\" "
                        "border-before-style=\"solid\""),
            "border-before-width.length=\"1pt\" border-before-width.conditionality=\"retain\" "
            "border-before-style=\"solid\"")
        + row(cell("b", "border-before-width.length=\"2pt\" border-before-width.conditionality=\"discard\" "
                        "border-before-style=\"solid\""),
            "border-before-width.length=\"1pt\" border-before-width.conditionality=\"discard\" "
            "border-before-style=\"solid\"")
        + "</fo:table-body></fo:table>");
    EXPECT_TRUE(run.messages.empty()) << run.messages.front();
    const FObject* a = cellArea(run, 'a')->getGeneratedBy();
    const FObject* b = cellArea(run, 'b')->getGeneratedBy();
    const auto* rowA = static_cast<const FObject*>(a->getParentNode());
    const auto* rowB = static_cast<const FObject*>(b->getParentNode());
    using TableLayout::compareCollapsedBorders;
    // Not at a break the wider cell border wins.
    EXPECT_EQ(compareCollapsedBorders(a, RY_SIDE_BEFORE, rowA, RY_SIDE_BEFORE, false, false, false), 1);
    EXPECT_EQ(compareCollapsedBorders(a, RY_SIDE_BEFORE, rowA, RY_SIDE_BEFORE, false, true, true), -1);
    EXPECT_EQ(compareCollapsedBorders(b, RY_SIDE_BEFORE, rowB, RY_SIDE_BEFORE, false, true, true), -2);
    EXPECT_EQ(compareCollapsedBorders(nullptr, RY_SIDE_BEFORE, nullptr, RY_SIDE_BEFORE, false, false, false), -2);
}

TEST(TablesCollapsedBorders, ContinuedPieceChoosesTheBorderWhereHeaderMeetsBody)
{
    // A continued piece's header stands above a body row it did not meet
    // where the table was laid out: finishing the piece chooses the
    // border between them again, the header's 6pt after border winning
    // over the body row's 1pt before border, and the row grows by the
    // 2.5pt more that the half border takes.
    TableRun run = formatTables(
        "<fo:table table-layout=\"fixed\" width=\"60mm\" border-collapse=\"collapse\">"
        + columns({ "60mm" })
        + "<fo:table-header>" + row(cell("h", "border-after-width=\"6pt\" border-after-style=\"solid\""))
        + "</fo:table-header><fo:table-body>" + row(cell("a"))
        + row(cell("b", "border-before-width=\"1pt\" border-before-style=\"solid\""))
        + "</fo:table-body></fo:table>");
    auto* piece = kw_cast<TableArea>(run.areas("TableArea").at(0));
    ASSERT_NE(piece, nullptr);
    const std::vector<Area*> rows = run.areas("TableRowArea");
    ASSERT_EQ(rows.size(), 3u);
    TableCellArea* b = cellArea(run, 'b');
    ASSERT_NE(b, nullptr);
    EXPECT_FLOAT_EQ(pt(b->getCellBorderWidth(RySide(RY_SIDE_BEFORE))), 1);
    const float height = pt(rows[2]->getBPDimRange().getLength());

    // Row a went with the previous piece.
    KwPtr<Area> hold(rows[1]);
    piece->removeChild(rows[1]);
    piece->setFlag(AreaFlag::CONTINUES, true);
    piece->stackRows(true, false);

    EXPECT_FLOAT_EQ(pt(b->getCellBorderWidth(RySide(RY_SIDE_BEFORE))), 6);
    EXPECT_FLOAT_EQ(pt(b->getPosition(RySide(RY_SIDE_BEFORE))), pt(b->getOffset(RySide(RY_SIDE_BEFORE))));
    EXPECT_NEAR(pt(rows[2]->getBPDimRange().getLength()), height + 2.5f, 0.01f);
    // The body row now follows the header directly.
    const auto* header = kw_cast<TableRowArea>(rows[0]);
    const auto* body = kw_cast<TableRowArea>(rows[2]);
    EXPECT_NEAR(pt(body->getOffsetRange().getLength()),
        pt(header->getOffsetRange().getLength() + header->getBPDimRange().getLength()), 0.01f);
}

// --- Row groups ---------------------------------------------------------------------

TEST(TablesRowGroups, QueriesTranslateGridRowsIntoDisplayOrder)
{
    std::string header, footer, bodyRows;
    for (int k = 0; k < 2; ++k)
        header += row(cell("h"));
    for (int k = 0; k < 2; ++k)
        footer += row(cell("f"));
    for (int k = 0; k < 5; ++k)
        bodyRows += row(cell("b"));
    TableRun run = formatTables("<fo:table table-layout=\"fixed\" width=\"50mm\" "
                                "table-omit-footer-at-break=\"true\">"
                                + columns({ "50mm" }) + "<fo:table-header>" + header + "</fo:table-header><fo:table-footer>"
                                + footer + "</fo:table-footer><fo:table-body>" + bodyRows
                                + "</fo:table-body></fo:table>");
    FOTable* t = run.table();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->firstFooterRow, 3);
    ASSERT_EQ(t->firstBodyRow, 5);
    ASSERT_EQ(t->rowCount, 9);
    ASSERT_TRUE(t->gridComplete);
    using namespace TableLayout;
    EXPECT_TRUE(isFirstRow(*t, 1));
    EXPECT_FALSE(isFirstRow(*t, 5));
    EXPECT_TRUE(isLastRow(*t, t, 4));
    EXPECT_FALSE(isLastRow(*t, t, 9));
    struct Step {
        int from, by, to;
    };
    for (const Step s : { Step { 2, 1, 5 }, Step { 9, 1, 3 }, Step { 4, 1, 0 }, Step { 5, -1, 2 },
             Step { 3, -1, 9 }, Step { 1, 3, 6 }, Step { 1, -1, 0 }, Step { 8, 3, 4 } })
        EXPECT_EQ(stepRow(*t, t, s.from, s.by), s.to) << s.from << " by " << s.by;
    EXPECT_EQ(findRowGroup(*t, t, 2), getTableHeader(t));
    EXPECT_EQ(findRowGroup(*t, t, 4), getTableFooter(t));
    EXPECT_EQ(findRowGroup(*t, t, 7), getFirstTableBody(t));
    EXPECT_EQ(findRowGroup(*t, t, 10), nullptr);
    EXPECT_TRUE(isFirstRowOfGroup(*t, t, 3));
    EXPECT_FALSE(isFirstRowOfGroup(*t, t, 4));
    EXPECT_TRUE(isLastRowOfGroup(*t, t, 2));
    EXPECT_TRUE(isLastRowOfGroup(*t, t, 9));
    EXPECT_FALSE(isLastRowOfGroup(*t, t, 6));
    ASSERT_NE(findRow(*t, t, 6), nullptr);
    EXPECT_EQ(findRow(*t, t, 6)->getRowNumber(), 6);
    EXPECT_EQ(findRow(*t, t, 0), nullptr);
}

TEST(TablesRowGroups, FooterBeforeTheBodyIsLaidOutOnceAfterItWhenOmittedAtBreaks)
{
    struct Case {
        const char* omit;
        std::vector<int> order; // grid rows of the row areas
    };
    // Omitted at breaks, the footer is laid out after the body; otherwise
    // it is laid out before it (its room reserved while the table fills)
    // and moved after it when the table is finished.
    for (const Case& c : { Case { "true", { 1, 3, 4, 2 } }, Case { "false", { 1, 3, 4, 2 } } }) {
        SCOPED_TRACE(c.omit);
        TableRun run = formatTables(
            std::string("<fo:table table-layout=\"fixed\" width=\"50mm\" table-omit-footer-at-break=\"")
            + c.omit + "\">" + columns({ "50mm" }) + "<fo:table-header>" + row(cell("h"))
            + "</fo:table-header><fo:table-footer>" + row(cell("f")) + "</fo:table-footer><fo:table-body>"
            + row(cell("b")) + row(cell("c")) + "</fo:table-body></fo:table>");
        EXPECT_TRUE(run.messages.empty()) << run.messages.front();
        std::vector<int> order;
        for (Area* r : run.areas("TableRowArea"))
            order.push_back(r->getTableRowNumber());
        EXPECT_EQ(order, c.order);
        // Every cell is laid out once.
        EXPECT_EQ(run.areas("TableCellArea").size(), 4u);
    }
}

TEST(TablesRowGroups, FooterWithoutHeaderStartsWithTheBody)
{
    TableRun run = formatTables("<fo:table table-layout=\"fixed\" width=\"50mm\">" + columns({ "50mm" })
                                + "<fo:table-footer>" + row(cell("f")) + "</fo:table-footer><fo:table-body>"
                                + row(cell("b")) + row(cell("c")) + "</fo:table-body></fo:table>");
    FOTable* t = run.table();
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(TableLayout::isFirstRow(*t, t->firstBodyRow));
    EXPECT_FALSE(TableLayout::isFirstRow(*t, 1));
}

TEST(TablesRowGroups, ColumnBackgroundsGiveOneAreaPerRepetitionOnce)
{
    TableRun run = formatTables(
        "<fo:table table-layout=\"fixed\" width=\"100mm\" border-collapse=\"separate\" "
        "border-separation=\"2pt\">"
        "<fo:table-column column-width=\"10mm\"/>"
        "<fo:table-column column-width=\"20mm\" number-columns-repeated=\"3\" background-color=\"yellow\"/>"
        "<fo:table-body background-color=\"silver\">"
        + row(cell("a") + cell("b") + cell("c") + cell("d")) + "</fo:table-body></fo:table>");
    EXPECT_TRUE(run.messages.empty()) << run.messages.front();
    auto check = [&] {
        const auto columnAreas = run.areas("TableColumnArea");
        ASSERT_EQ(columnAreas.size(), 3u);
        for (size_t k = 0; k < 3; ++k) {
            // One separation and the columns and separations before it.
            const float start = 2 + 10 * kMm + 2 + k * (20 * kMm + 2);
            EXPECT_NEAR(pt(columnAreas[k]->getPosition(RySide(RY_SIDE_START))), start, kLengthTolerance);
            EXPECT_NEAR(pt(columnAreas[k]->getIPDim()), 20 * kMm, kLengthTolerance);
            EXPECT_NEAR(pt(columnAreas[k]->getPosition(RySide(RY_SIDE_BEFORE))), 2, kLengthTolerance);
        }
        EXPECT_EQ(run.areas("TableRowGroupArea").size(), 1u);
        // They stand before the rows.
        Area* table = run.areas("TableArea").at(0);
        EXPECT_TRUE(kw_cast<TableColumnArea>(table->getFirstChildArea()));
    };
    check();
    FOTable* t = run.table();
    Area* tableArea = run.areas("TableArea").at(0);
    TableLayout::createBackgroundAreas(*t, t, tableArea);
    TableLayout::createBackgroundAreas(*t, t, tableArea);
    check();
}

TEST(TablesRowGroups, CellBackgroundSetUpByTheBorderModel)
{
    // Cells without a background of their own show their row's, or a
    // column's: in the separate model always; where borders collapse only
    // spanning cells do.
    struct Case {
        const char* title;
        const char* model;
        std::string rowAttributes;
        std::string cellAttributes;
        const char* expected; // element name of the set-up object of cell "x"
    };
    const Case cases[] = {
        { "own background", "separate", "background-color=\"red\"", "background-color=\"blue\"",
            "table-cell" },
        { "separate: the row's", "separate", "background-color=\"red\"", "", "table-row" },
        { "separate: the column's", "separate", "", "", "table-column" },
        { "collapse: a one-slot cell keeps its own", "collapse", "background-color=\"red\"", "",
            "table-cell" },
        { "collapse: a spanning cell takes its column's", "collapse", "",
            "number-columns-spanned=\"2\"", "table-column" },
        { "collapse: a cell spanning rows takes its row's", "collapse", "background-color=\"red\"",
            "number-rows-spanned=\"2\"", "table-row" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TableRun run = formatTables(
            std::string("<fo:table table-layout=\"fixed\" width=\"60mm\" border-collapse=\"") + c.model
            + "\"><fo:table-column column-width=\"20mm\" background-color=\"yellow\" "
              "number-columns-spanned=\"2\"/><fo:table-column column-width=\"20mm\"/>"
              "<fo:table-column column-width=\"20mm\"/><fo:table-body>"
            + row(cell("x", c.cellAttributes) + cell("y"), c.rowAttributes) + row(cell("z") + cell("w"))
            + "</fo:table-body></fo:table>");
        TableCellArea* x = cellArea(run, 'x');
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(utf8(x->getBackgroundSetupName().toString()), c.expected);
    }
}

TEST(TablesRowGroups, CellBackgroundColumnFoundByWideningAsTheLongSearchFindsIt)
{
    // A cell without a background of its own in the separate model shows
    // the first column element, widening its span to the right and then
    // moving left, that has a background and covers the cell's column. The
    // search answers per column without walking every width; it must find
    // what asking each width in turn finds, for layouts with spans, repeats,
    // column numbers that overlap, and backgrounds on either side.
    const char* layouts[] = {
        // Background only on the last column: every cell widens to it.
        "<fo:table-column number-columns-repeated=\"9\"/>"
        "<fo:table-column background-color=\"red\"/>",
        // Spanning, repeated elements with a background in the middle.
        "<fo:table-column number-columns-spanned=\"2\" number-columns-repeated=\"2\"/>"
        "<fo:table-column number-columns-spanned=\"3\" background-color=\"red\"/>"
        "<fo:table-column number-columns-repeated=\"3\" background-color=\"blue\"/>",
        // Elements numbered onto the same columns: the first in order wins.
        "<fo:table-column column-number=\"2\" number-columns-spanned=\"2\"/>"
        "<fo:table-column column-number=\"2\" number-columns-spanned=\"3\" background-color=\"red\"/>"
        "<fo:table-column column-number=\"2\" background-color=\"blue\"/>"
        "<fo:table-column column-number=\"6\" number-columns-spanned=\"4\" number-columns-repeated=\"1\" "
        "background-color=\"green\"/>",
        // One element per column, a background on the first only: cells
        // further right find none.
        "<fo:table-column background-color=\"red\"/><fo:table-column/><fo:table-column/>"
        "<fo:table-column/><fo:table-column/><fo:table-column/><fo:table-column/><fo:table-column/>"
        "<fo:table-column/><fo:table-column/>",
        // No background anywhere.
        "<fo:table-column number-columns-repeated=\"10\"/>",
    };
    for (const char* layout : layouts) {
        SCOPED_TRACE(layout);
        TableRun run = formatTables("<fo:table border-collapse=\"separate\">" + std::string(layout)
                                    + "<fo:table-body>" + row(cell("x")) + "</fo:table-body></fo:table>");
        FOTable* table = run.table();
        ASSERT_NE(table, nullptr);
        const int32_t n = table->getTableImpl()->columnCount;
        ASSERT_GE(n, 9);
        for (int32_t c = 1; c <= n; ++c) {
            for (int32_t cs = 1; cs <= 3; ++cs) {
                FObject* expected = nullptr;
                for (int32_t j = c, k = cs; j >= 1 && !expected; --j, ++k) {
                    for (int32_t w = k; !expected; ++w) {
                        FObject* e = TableLayout::findColumnElementForCell(table, c, j, w);
                        if (e && e->getFlag(FOFlag::BACKGROUND))
                            expected = e;
                        if (j + w > n)
                            break;
                    }
                }
                EXPECT_EQ(TableLayout::findBackgroundColumnForCell(table, c, cs, n), expected)
                    << "column " << c << " span " << cs;
            }
        }
    }
}

TEST(TablesCollapsedBorders, CornerRadiiComeFromTheTable)
{
    // Where borders collapse, the cells and rows at the table's corners
    // round with the table's radii and every inner corner stays square; in
    // the separate model a cell rounds with its own.
    const std::string radii = "kwr:border-top-left-radius=\"8pt\" kwr:border-top-right-radius=\"7pt\" "
                              "kwr:border-bottom-left-radius=\"6pt\" kwr:border-bottom-right-radius=\"5pt\"";
    const std::string body = "<fo:table-body>" + row(cell("a", radii) + cell("b", radii))
        + row(cell("c", radii) + cell("d", radii)) + "</fo:table-body>";
    const auto table = [&](const char* model) {
        return formatTables(std::string("<fo:table table-layout=\"fixed\" width=\"100mm\" "
                                        "border=\"1pt solid black\" border-collapse=\"")
            + model + "\" " + radii + ">" + columns({ "40mm", "60mm" }) + body + "</fo:table>");
    };
    using C = RyBorder::Corner;
    struct Case {
        char letter;
        C corner;
        float radius; // pt, both directions
    };
    const Case cells[] = {
        { 'a', RyBorder::CORNER_TOP_LEFT, 8 }, { 'a', RyBorder::CORNER_TOP_RIGHT, 0 },
        { 'a', RyBorder::CORNER_BOTTOM_LEFT, 0 }, { 'b', RyBorder::CORNER_TOP_RIGHT, 7 },
        { 'b', RyBorder::CORNER_TOP_LEFT, 0 }, { 'c', RyBorder::CORNER_BOTTOM_LEFT, 6 },
        { 'c', RyBorder::CORNER_BOTTOM_RIGHT, 0 }, { 'd', RyBorder::CORNER_BOTTOM_RIGHT, 5 },
        { 'd', RyBorder::CORNER_TOP_RIGHT, 0 },
    };
    {
        TableRun run = table("collapse");
        for (const Case& c : cells) {
            SCOPED_TRACE(std::string("cell ") + c.letter + " corner " + std::to_string(int(c.corner)));
            TableCellArea* a = cellArea(run, c.letter);
            ASSERT_NE(a, nullptr);
            ASSERT_NE(a->getBorder(), nullptr);
            const KwSizeT<KwLength> r = a->getBorder()->getBorderRadius(c.corner);
            EXPECT_FLOAT_EQ(pt(r.width), c.radius);
            EXPECT_FLOAT_EQ(pt(r.height), c.radius);
        }
        const auto rows = run.areas("TableRowArea");
        ASSERT_EQ(rows.size(), 2u);
        const struct {
            size_t row;
            C corner;
            float radius;
        } rowCases[] = {
            { 0, RyBorder::CORNER_TOP_LEFT, 8 }, { 0, RyBorder::CORNER_TOP_RIGHT, 7 },
            { 0, RyBorder::CORNER_BOTTOM_LEFT, 0 }, { 1, RyBorder::CORNER_TOP_RIGHT, 0 },
            { 1, RyBorder::CORNER_BOTTOM_LEFT, 6 }, { 1, RyBorder::CORNER_BOTTOM_RIGHT, 5 },
        };
        for (const auto& c : rowCases) {
            SCOPED_TRACE("row " + std::to_string(c.row) + " corner " + std::to_string(int(c.corner)));
            // Rows draw no border of their own; their background is clipped
            // to these corners.
            const RyBorder& border = *rows[c.row];
            EXPECT_FLOAT_EQ(pt(border.getBorderRadius(c.corner).width), c.radius);
        }
    }
    {
        // The separate model: a cell has corners of its own.
        TableRun run = table("separate");
        TableCellArea* b = cellArea(run, 'b');
        ASSERT_NE(b, nullptr);
        ASSERT_NE(b->getBorder(), nullptr);
        EXPECT_FLOAT_EQ(pt(b->getBorder()->getBorderRadius(RyBorder::CORNER_TOP_LEFT).width), 8);
    }
}

TEST(TablesCollapsedBorders, ViewportRadiusIsLimitedByItsCornerCell)
{
    // A 20pt corner on a table whose corner cell is 10mm wide: the
    // viewport, which draws the table's background, rounds no further
    // than half the cell each way.
    TableRun run = formatTables(
        "<fo:table table-layout=\"fixed\" width=\"30mm\" border=\"1pt solid black\" "
        "background-color=\"yellow\" "
        "kwr:border-top-left-radius=\"20pt\">"
        + columns({ "10mm", "20mm" }) + "<fo:table-body>" + row(cell("a") + cell("b"))
        + "</fo:table-body></fo:table>");
    const auto viewports = run.areas("TableViewportArea");
    ASSERT_EQ(viewports.size(), 1u);
    TableCellArea* a = cellArea(run, 'a');
    ASSERT_NE(a, nullptr);
    const KwRectT<KwLength> box = a->getBorderRect();
    const RyBorder& border = *viewports[0];
    const KwSizeT<KwLength> r = border.getBorderRadius(RyBorder::CORNER_TOP_LEFT);
    EXPECT_NEAR(pt(r.width), std::min(20.0f, pt(box.getWidth()) / 2), kLengthTolerance);
    EXPECT_NEAR(pt(r.height), std::min(20.0f, pt(box.getHeight()) / 2), kLengthTolerance);
    EXPECT_LT(pt(r.width), 20);
}

TEST(TablesRowGroups, CaptionAfterTheTableFollowsIt)
{
    for (const char* side : { "bottom", "top" }) {
        SCOPED_TRACE(side);
        TableRun run = formatTables(
            std::string("<fo:table-and-caption><fo:table-caption caption-side=\"") + side
            + "\"><fo:block>caption</fo:block></fo:table-caption><fo:table table-layout=\"fixed\" "
              "width=\"50mm\">"
            + columns({ "50mm" }) + "<fo:table-body>" + row(cell("a")) + "</fo:table-body></fo:table>"
            + "</fo:table-and-caption>");
        EXPECT_TRUE(run.messages.empty()) << run.messages.front();
        const auto wrappers = run.areas("TableAndCaptionArea");
        ASSERT_EQ(wrappers.size(), 1u);
        std::vector<std::string> order;
        for (Area* a = wrappers[0]->getFirstChildArea(); a; a = a->getNextSiblingArea())
            order.push_back(utf8(a->getAreaLocalName().toString()));
        const bool after = std::string(side) == "bottom";
        EXPECT_EQ(order, (after ? std::vector<std::string> { "TableViewportArea", "TableCaptionViewportArea" }
                                : std::vector<std::string> { "TableCaptionViewportArea", "TableViewportArea" }));
        const auto captions = run.areas("TableCaptionViewportArea");
        ASSERT_EQ(captions.size(), 1u);
        EXPECT_EQ(utf8(captions[0]->getTrait(FPName(after ? KN_keep_with_previous : KN_keep_with_next))
                           .toValueText()),
                  "always");
        EXPECT_EQ(run.areas("TableCaptionArea").size(), 1u);
        EXPECT_EQ(run.areas("TableCellArea").size(), 1u);
    }
}

TEST(TablesCells, AreaTreeOfASmallTable)
{
    // Rows, cells with their offsets, widths and resolved borders, and a
    // column background, as the area-tree file shows them.
    TableRun run = formatTables(
        "<fo:table table-layout=\"fixed\" width=\"80mm\" border=\"1pt solid black\">"
        "<fo:table-column column-width=\"30mm\" background-color=\"#EEEEEE\"/>"
        "<fo:table-column column-width=\"50mm\"/><fo:table-header>"
        + row(cell("Item", "border-after-width=\"2pt\" border-after-style=\"double\" padding=\"2pt\"")
              + cell("Amount", "border-after-width=\"2pt\" border-after-style=\"double\" padding=\"2pt\""))
        + "</fo:table-header><fo:table-body>"
        + row(cell("Paper", "padding=\"2pt\"") + cell("12.50", "padding=\"2pt\" border-start-width=\"0.5pt\" border-start-style=\"dashed\" border-start-color=\"red\""))
        + row(cell("Ink", "padding=\"2pt\"") + cell("3.75", "padding=\"2pt\"")) + "</fo:table-body></fo:table>");
    EXPECT_TRUE(run.messages.empty()) << run.messages.front();
    std::ostringstream out;
    run.formatter->getAreaTree()->save(out);
    EXPECT_TRUE(AreaTreeGolden::matches(OYL_TEST_DATA_DIR "/area-tree/table-rows-cells.xml", out.str()));
}
