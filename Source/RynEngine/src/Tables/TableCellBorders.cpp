// Collapsed table borders: each side of a cell shows the winner among the
// borders that lie on the same line (the cell, its neighbour, the rows,
// row groups, column elements and the table). Wider wins; at equal width
// the stronger style, then an extended decoration, then the more specific
// element kind. hidden beats everything, none loses to everything.
#include "TableGridSupport.h"
#include "TableRowSupport.h"

#include "../FOTree/FONodeTests.h"
#include "../Properties/PropertyRefinerUtil.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Tables/TableAreas.h>
#include "Tables/TableLayout.h"

#include <KwCommon/KwNameEnum.h>

#include <algorithm>
#include <climits>

namespace RynEngine::TableLayout {

using namespace TableGridSupport;

namespace {

// Settles which border is drawn on the four sides of a table cell when borders collapse. For each
// side, resolveCollapsedCellBorders starts a Resolution with the cell itself and offers it the
// other candidates, which borderOf reads and compareBorders judges. The winner goes to the cell
// area, and the outcome is then stored in the cell's record, where borderOf finds it when a
// neighbour is resolved later. Results therefore depend on the order in which cells are resolved,
// and starting a cell afresh means clearing its stored outcome first, as resolveCellBordersAgain
// does.
constexpr int BEFORE = RY_SIDE_BEFORE;
constexpr int AFTER = RY_SIDE_AFTER;
constexpr int START = RY_SIDE_START;
constexpr int END = RY_SIDE_END;

// Flips the lowest bit, so it holds just while the two sides of a pair are numbered as an even
// number and the next odd one, such as 2 and 3.
int opposite(int side)
{
    return side ^ 1;
}

RySide sideOf(int index)
{
    return RySide(RySideEnum(index));
}

// Only the order of the numbers matters. compareBorders settles hidden and none against other
// styles before it asks for a rank, so ranks decide between two drawn styles, as when double (18)
// beats solid (17) at equal width.
int styleRank(KwName style)
{
    switch (KwNameEnum(style)) {
    case KN_hidden: return 19;
    case KN_double: return 18;
    case KN_solid: return 17;
    case KN_dashed: return 16;
    case KN_dot_dash: return 15;
    case KN_dot_dot_dash: return 14;
    case KN_dotted: return 13;
    case KN_ridge: return 12;
    case KN_outset: return 11;
    case KN_groove: return 10;
    case KN_inset: return 9;
    case KN_thick_thin: return 8;
    case KN_thin_thick: return 7;
    case KN_triple: return 6;
    case KN_thin_thick_thin: return 5;
    case KN_emboss: return 4;
    case KN_imprint: return 3;
    case KN_wave: return 2;
    case KN_double_wave: return 1;
    default: return 0;
    }
}

// The last tie-break in compareBorders. Body, header and footer have different ranks, so a body's
// border beats an otherwise equal one of a header, 6 against 5.
int elementKindRank(const FObject* e)
{
    switch (foNameOf(e)) {
    case KN_table_cell: return 8;
    case KN_table_row: return 7;
    case KN_table_body: return 6;
    case KN_table_header: return 5;
    case KN_table_footer: return 4;
    case KN_table_column: return 3;
    case KN_table: return 1;
    default: return 0;
    }
}

// One candidate's border on one side.
struct Border {
    // Stays false for a null element or a side out of range; compareBorders then treats the border
    // as discarded, whatever its flags say.
    bool present = false;
    KwName style { KN_none };
    KwLength width { 0 };
    KwColor color = KwColor::getTransparent();
    int64_t precedence = 0;
    // Says that the border may be dropped at a break. It has an effect only when the comparison is
    // asked to check it for that candidate.
    bool discard = true;
};

// The precedence is read only when asked: comparisons without precedence
// and the border shown leave it out.
Border borderOf(const FObject* e, int side, bool withPrecedence = true)
{
    Border b;
    if (!e || side < BEFORE || side > END)
        return b;
    b.present = true;
    const RySide s = sideOf(side);
    const TableCellImpl* cell = e->getTableCellImpl();
    const KwValue widthValue = e->getComputedProperty(FPName(s.concatName(KwName(KN_border_width))));
    // A width that is not compound has no conditionality to read, so discard keeps its default of
    // true and the border gives way wherever a break is checked.
    if (widthValue.isCompound()) {
        const KwValue& cond = widthValue.getNamedItem(KwName(KN_conditionality));
        b.discard = !(cond.isName() && cond.getNameValue() == KN_retain);
    }
    // A side already resolved answers with the border it shows, which may have come from a
    // neighbour, row or table, not with the cell's own properties. Discard and precedence still
    // come from the properties.
    if (cell && cell->collapsed.resolved[side]) {
        b.style = cell->collapsed.style[side];
        b.width = cell->collapsed.width[side];
        b.color = cell->collapsed.color[side];
    } else {
        const KwValue style = e->getComputedProperty(FPName(s.concatName(KwName(KN_border_style))));
        b.style = style.isName() ? style.getNameValue() : KwName(KN_none);
        b.width = RefinerUtil::conditionalWidth(widthValue);
        const KwValue color = e->getComputedProperty(FPName(s.concatName(KwName(KN_border_color))));
        b.color = color.isColor() ? color.getColorValue() : KwColor::getTransparent();
    }
    if (b.style.isEmpty())
        b.style = KwName(KN_none);
    if (!withPrecedence)
        return b;
    const KwValue precedence
        = e->getComputedProperty(FPName(s.concatName(KwName(KN_border_precedence))));
    // force ranks as INT_MAX; a value that is neither force nor a number leaves the precedence at
    // 0.
    if (precedence.isName() && precedence.getNameValue() == KN_force)
        b.precedence = INT_MAX;
    else if (precedence.isNumeric())
        b.precedence = precedence.getIntegerValue();
    return b;
}

bool isVisible(const Border& b)
{
    return b.style != KN_none && b.style != KN_hidden && b.width.getValue() > 0
        && !b.color.isTransparent();
}

// Precedence is part of the test, so two neighbours that look alike but differ in precedence count
// as different in edgeNeighbour.
bool sameBorder(const Border& a, const Border& b)
{
    return a.style == b.style && a.width == b.width && a.color == b.color
        && a.precedence == b.precedence;
}

// Declared ahead of its body because Resolution::offer calls it. Answers 1 when a wins, -1 when b
// wins, 0 for a tie and -2 when both are discarded.
int compareBorders(const FObject* a, const Border& ba, const FObject* b, const Border& bb,
                   bool withPrecedence, bool checkDiscardA, bool checkDiscardB);

// The running winner of one side's resolution.
struct Winner {
    const FObject* element;
    int side;
    bool checkDiscard;
};

// Holds one side's contest. A tie normally keeps the current winner, so the order of the offers
// matters: what was offered earlier stays.
struct Resolution {
    Resolution(const FObject* cell, bool withPrecedence, Winner w)
        : cell(cell), withPrecedence(withPrecedence), w(w), border(borderOf(w.element, w.side, withPrecedence))
    {
    }

    const FObject* cell;
    bool withPrecedence;
    Winner w;
    // The winner's border, read once: every candidate is compared with it.
    Border border;

    // The candidate replaces the winner when it wins; both discarded leave
    // no winner. Answers the comparison.
    int offer(const FObject* e, int side, bool checkDiscard, bool neighbourTieWins = false)
    {
        // A missing candidate counts as a loss and leaves the winner alone, so callers can offer a
        // row or group that may be null without testing it.
        if (!e)
            return 1;
        const Border candidate = borderOf(e, side, withPrecedence);
        const int r = compareBorders(w.element, border, e, candidate, withPrecedence,
                                     w.checkDiscard, checkDiscard);
        // With neighbourTieWins a tie goes to the candidate if it can be seen. The start and end
        // sides use this so that a cell takes over the line its neighbour already shows.
        if (r == -1 || (r == 0 && neighbourTieWins && isVisible(candidate))) {
            w = { e, side, checkDiscard };
            border = candidate;
        } else if (r == -2) {
            // An empty border is not present, so the next candidate that exists and is not
            // discarded wins against it.
            w = { nullptr, side, false };
            border = Border {};
        }
        return r;
    }
};

void showBorder(const FObject* winner, const Border& b, TableCellArea* cellArea, int side)
{
    const RySide s = sideOf(side);
    if (!winner) {
        cellArea->setCellBorder(s, KwName(KN_none), KwColor::getTransparent(), KwLength(0));
    } else {
        // A hidden winner keeps its style on the area but gets zero width, so it takes no room
        // while later comparisons can still see that it was hidden.
        const bool shown = b.style != KN_none && b.style != KN_hidden;
        cellArea->setCellBorder(s, b.style, b.color, shown ? b.width : KwLength(0));
    }
    // cellSideWidth counts a border only when this flag is set.
    cellArea->setFlag(AreaFlag::BORDER, true);
}

FObject* parentFO(const FObject* e)
{
    KwNode* p = e ? e->getParentNode() : nullptr;
    return p && p->isFO() ? static_cast<FObject*>(p) : nullptr;
}

// The cells along an edge: for a vertical edge the cells at column col in
// rows row ... row + count - 1; for a horizontal one the cells in row row
// at columns col ... col + count - 1. Answers the first neighbour, or null
// when a position holds no visible cell or (for a neighbour that does not
// cover the whole edge) the neighbours differ in the border facing us.
const FObject* edgeNeighbour(const TableImpl& impl, int32_t row, int32_t col, int32_t count,
                             bool vertical, int facingSide)
{
    const FObject* first = nullptr;
    bool partial = false;
    Border firstBorder;
    // A neighbour that spans several positions is met repeatedly and compared once at most per
    // change of cell. For three positions holding A, A, B, the facing borders of A and B must
    // match, or no neighbour is answered.
    for (int32_t k = 0; k < count; ++k) {
        const FObject* c = vertical ? impl.getCellAt(row + k, col) : impl.getCellAt(row, col + k);
        if (!c || !isVisibleCell(c))
            return nullptr;
        if (!first) {
            first = c;
            firstBorder = borderOf(c, facingSide);
            continue;
        }
        if (c != first) {
            partial = true;
            if (!sameBorder(firstBorder, borderOf(c, facingSide)))
                return nullptr;
        }
    }
    (void)partial;
    return first;
}

TableRowArea* rowAreaBefore(const Area* row)
{
    for (Area* a = row ? row->getPreviousSiblingArea() : nullptr; a; a = a->getPreviousSiblingArea())
        if (auto* r = kw_cast<TableRowArea>(a))
            return r;
    return nullptr;
}

TableRowArea* firstRowArea(const Area* table)
{
    for (Area* a = table->getFirstChildArea(); a; a = a->getNextSiblingArea())
        if (auto* r = kw_cast<TableRowArea>(a))
            return r;
    return nullptr;
}

TableRowArea* lastRowArea(const Area* table)
{
    for (Area* a = table->getLastChildArea(); a; a = a->getPreviousSiblingArea())
        if (auto* r = kw_cast<TableRowArea>(a))
            return r;
    return nullptr;
}

bool continues(const Area* a)
{
    return a && a->getFlag(AreaFlag::CONTINUES);
}

bool continued(const Area* a)
{
    return a && a->getFlag(AreaFlag::CONTINUED);
}

void markTableSide(TableArea* tableArea, int side, int comparison)
{
    // Unless the cell and the table tie, the table's border on that side
    // now lives in the cells.
    if (comparison != 0 && tableArea)
        tableArea->setSideResolved(side, true);
}

} // namespace

// In a collapsing table the cell owns half of the shared line: border 2 and padding 3 give 4,
// where separate borders give 5.
KwLength cellSideWidth(const TableCellArea* cell, RySide side)
{
    const KwLength border = cell->getFlag(AreaFlag::BORDER) ? cell->getCellBorderWidth(side) : KwLength(0);
    const KwLength padding = cell->getCellPadding(side);
    return (cell->isBorderSeparate() ? border : border * 0.5f) + padding;
}

void resolveCellBordersAgain(TableCellArea* cellArea)
{
    FObject* cell = cellArea ? cellArea->getGeneratedBy() : nullptr;
    TableCellImpl* record = cell ? cell->getTableCellImpl() : nullptr;
    if (!record)
        return;
    const RySide start(RY_SIDE_START);
    const RySide end(RY_SIDE_END);
    // The old offsets must be read before the loop below, which replaces the borders they are
    // compared by.
    const KwLength oldStart = cellArea->getOffset(start);
    const KwLength oldEnd = cellArea->getOffset(end);
    for (int side = 0; side < 4; ++side) {
        // Clearing the mark must come before the call below; otherwise borderOf would return the
        // earlier outcome instead of the cell's own border. Writing the own border matters too,
        // because resolving leaves the area untouched on a side that the cell wins.
        record->collapsed.resolved[side] = false;
        setCellBorderSide(cell, side, cellArea, side, true);
    }
    resolveCollapsedCellBorders(*record, cell, cellArea);
    // The content stays within the cell's columns: it moves and narrows
    // by what its start and end halves of the borders grew.
    const KwLength newStart = cellArea->getOffset(start);
    const KwLength newEnd = cellArea->getOffset(end);
    // Example: the start offset grows from 4 to 6 and the end stays at 4. A cell at 10 with width
    // 100 moves to 12 and narrows to 98, so its far content edge stays put. Auto values are left
    // as they are.
    if (newStart != oldStart || newEnd != oldEnd) {
        const KwLength at = cellArea->getPosition(start);
        const KwLength width = cellArea->getIPDim();
        if (!at.isAuto())
            cellArea->setPosition(start, at - oldStart + newStart);
        if (!width.isAuto())
            cellArea->setIPDim(width + oldStart + oldEnd - newStart - newEnd);
    }
    cellArea->setPosition(RySide(RY_SIDE_BEFORE), cellArea->getOffset(RySide(RY_SIDE_BEFORE)));
}

bool omitsAtBreak(const FObject* table, bool footer)
{
    const KwValue v = table->getComputedProperty(
        FPName(footer ? KN_table_omit_footer_at_break : KN_table_omit_header_at_break));
    return v.isName() && v.getNameValue() == KN_true;
}

// Reads both borders and hands them to compareBorders, with the same answers: 1, -1, 0 or -2. Null
// elements are allowed and lose.
int compareCollapsedBorders(const FObject* a, int sideA, const FObject* b, int sideB,
                            bool withPrecedence, bool checkDiscardA, bool checkDiscardB)
{
    return compareBorders(a, borderOf(a, sideA, withPrecedence), b, borderOf(b, sideB, withPrecedence), withPrecedence,
                          checkDiscardA, checkDiscardB);
}

namespace {

int compareBorders(const FObject* a, const Border& ba, const FObject* b, const Border& bb,
                   bool withPrecedence, bool checkDiscardA, bool checkDiscardB)
{
    // A missing border is discarded even when no discard check is asked for. After these tests
    // both elements are known to be non-null, which the flag reads further down rely on.
    const bool discardA = !ba.present || (checkDiscardA && ba.discard);
    const bool discardB = !bb.present || (checkDiscardB && bb.discard);
    if (discardA && discardB)
        return -2;
    if (discardA)
        return -1;
    if (discardB)
        return 1;
    const bool differ = ba.style != bb.style;
    // With precedence, none still loses at once, but hidden has no such privilege: solid with
    // precedence 5 beats hidden with precedence 3. Hidden wins by style only when the precedences
    // are equal.
    if (withPrecedence) {
        if (differ && bb.style == KN_none)
            return 1;
        if (differ && ba.style == KN_none)
            return -1;
        if (ba.precedence != bb.precedence)
            return ba.precedence > bb.precedence ? 1 : -1;
    }
    if (differ) {
        if (ba.style == KN_hidden || bb.style == KN_none)
            return 1;
        if (ba.style == KN_none || bb.style == KN_hidden)
            return -1;
    }
    if (ba.width != bb.width)
        return ba.width > bb.width ? 1 : -1;
    const int ra = styleRank(ba.style);
    const int rb = styleRank(bb.style);
    if (ra != rb)
        return ra > rb ? 1 : -1;
    const bool xa = a->getFlag(FOFlag::BORDER_EXTRA);
    const bool xb = b->getFlag(FOFlag::BORDER_EXTRA);
    if (xa != xb)
        return xa ? 1 : -1;
    const int ka = elementKindRank(a);
    const int kb = elementKindRank(b);
    if (ka != kb)
        return ka > kb ? 1 : -1;
    return 0;
}

} // namespace

// Picks between two column elements, one found for the single column at the edge and one for the
// whole span. For END with column 2 and span 3 the edge column is 4. A tie keeps the first, and a
// missing one loses to the other.
FObject* findColumnBorderElement(const FObject* table, int32_t column, int32_t span, int side,
                                 bool withPrecedence)
{
    FObject* first = nullptr;
    FObject* second = nullptr;
    switch (side) {
    case START:
        first = findTableColumnElement(table, column, 1, true, true, false);
        second = findTableColumnElement(table, column, span, true, false, true);
        break;
    case END:
        first = findTableColumnElement(table, column + span - 1, 1, true, true, false);
        second = findTableColumnElement(table, column, span, false, true, true);
        break;
    default:
        first = findTableColumnElement(table, column, 1, false, false, false);
        second = findTableColumnElement(table, column, span, false, false, true);
        break;
    }
    if (!first && !second)
        return nullptr;
    const int r = compareCollapsedBorders(first, side, second, side, withPrecedence, false, false);
    return r == -1 ? second : first;
}

// Writes a border straight to the area without any comparison, and a null winner clears the side.
// The cell's record is not updated here.
void setCellBorderSide(const FObject* winner, int winnerSide, TableCellArea* cellArea, int side,
                       bool acrossEdge)
{
    (void)acrossEdge;
    showBorder(winner, winner ? borderOf(winner, winnerSide, false) : Border {}, cellArea, side);
}

// The cell area must already carry the cell's own borders, since a side won by the cell is
// normally not written. Nothing changes when the table has separate borders or there is no area.
void resolveCollapsedCellBorders(TableCellImpl& record, FObject* cell, TableCellArea* cellArea)
{
    FObject* table = findTable(cell);
    TableImpl* impl = table ? table->getTableImpl() : nullptr;
    if (!impl || impl->separateBorders || !cellArea)
        return;
    const bool withPrecedence = table->getComputedProperty(FPName(KN_border_collapse)).getNameValue()
        == KN_collapse_with_precedence;
    // A cell may sit directly in a row group. Then there is no row element to offer and the cell's
    // parent serves as the group.
    FObject* rowElement = isFONamed(parentFO(cell), KN_table_row) ? parentFO(cell) : nullptr;
    FObject* group = rowElement ? parentFO(rowElement) : parentFO(cell);
    auto* rowArea = kw_cast<TableRowArea>(cellArea->getParentArea());
    TableArea* tableArea = enclosingTable(cellArea);
    const int32_t column = record.columnNumber;
    const int32_t span = std::max(1, record.columnsSpanned);
    const int32_t row = record.rowNumber;
    const int32_t rows = std::max(1, record.rowsSpanned);
    const int32_t lastRow = row + rows - 1;

    // Writes the outcome of one side. With always set, the border is written even if the cell
    // itself won, which the after side asks for when the cell is continued.
    auto finish = [&](int side, const Resolution& r, bool always = false) {
        if (r.w.element == cell && !always)
            return;
        const bool across = r.w.element && (r.w.element->getTableCellImpl() || r.w.side != side);
        showBorder(r.w.element, r.border, cellArea, side);
        record.collapsed.acrossEdge[side] = across;
    };

    // --- start and end -----------------------------------------------------------
    for (int side : { START, END }) {
        Resolution r { cell, withPrecedence, { cell, side, false } };
        const bool start = side == START;
        r.offer(findColumnBorderElement(table, column, span, side, withPrecedence), side, false);
        // Columns count from 1. A cell in column 4 with span 2 reaches column 5 and is at the end
        // edge of a table with five columns.
        const bool atEdge = start ? column == 1 : column + span - 1 >= impl->columnCount;
        if (atEdge) {
            r.offer(rowElement, side, false);
            r.offer(group, side, false);
            // The table comes last, so the answer compares it with the winner so far and not just
            // with the cell; markTableSide needs that answer.
            markTableSide(tableArea, side, r.offer(table, side, false));
        } else {
            // For column 3 with span 2 the neighbours are column 2 at the start and column 5 at
            // the end.
            const int32_t neighbourColumn = start ? column - 1 : column + span;
            if (const FObject* n
                = edgeNeighbour(*impl, row, neighbourColumn, rows, true, opposite(side)))
                r.offer(n, opposite(side), false, true);
            r.offer(findColumnBorderElement(table, neighbourColumn, 1, opposite(side), withPrecedence),
                    opposite(side), false);
        }
        finish(side, r);
    }

    // --- before ----------------------------------------------------------------------
    {
        Resolution r { cell, withPrecedence, { cell, BEFORE, continues(cellArea) } };
        r.offer(rowElement, BEFORE, continues(rowArea));
        if (isFirstRowOfGroup(*impl, table, row))
            r.offer(group, BEFORE, continues(cellArea));
        const TableRowArea* firstArea = tableArea ? firstRowArea(tableArea) : nullptr;
        const TableRowArea* lastArea = tableArea ? lastRowArea(tableArea) : nullptr;
        bool tableEdge = isFirstRow(*impl, row);
        // A body row can be at the table's edge without being the first row: it may open this part
        // of the table, or directly follow footer row areas that are placed ahead of the body.
        if (!tableEdge && rowArea && rowArea->isBodyRow()) {
            tableEdge = rowArea == firstArea
                || (firstArea && firstArea->isFooterRow() && lastArea && !lastArea->isFooterRow()
                    && rowAreaBefore(rowArea) && rowAreaBefore(rowArea)->isFooterRow());
        }
        if (!tableEdge && impl->retrievesTableMarkers && rowArea && rowArea->isHeaderRow()
            && !rowAreaBefore(rowArea))
            tableEdge = true;
        if (tableEdge) {
            // Where the table area continues, column and table borders without retain are dropped,
            // except above a header row that opens the area, which keeps them.
            const bool cd = continues(tableArea) && !(rowArea && rowArea->isHeaderRow() && !rowAreaBefore(rowArea));
            r.offer(findColumnBorderElement(table, column, span, BEFORE, withPrecedence), BEFORE, cd);
            markTableSide(tableArea, BEFORE, r.offer(table, BEFORE, cd));
        } else if (const TableRowArea* above = rowAreaBefore(rowArea)) {
            const bool aboveOk = !(rowArea->isHeaderRow() && !above->isHeaderRow());
            // Only the step between body and non-body rows counts as a change; header next to
            // footer does not.
            const bool groupChange = above->isBodyRow() != rowArea->isBodyRow();
            if (aboveOk && (groupChange || !(continues(cellArea) || rowArea->isFooterRow()))) {
                // The number comes from the row area above, not from row - 1. Under a repeated
                // header, body row 7 meets the header's row here instead of row 6.
                const int32_t aboveRow = above->getTableRowNumber();
                const bool bodyAbove = above->isBodyRow();
                if (const FObject* n = edgeNeighbour(*impl, aboveRow, column, span, false, AFTER)) {
                    const TableCellImpl* nr = n->getTableCellImpl();
                    // Leaves out a cell whose first row lies after the row above, since it does
                    // not end at this edge.
                    if (nr && nr->rowNumber <= aboveRow)
                        r.offer(n, AFTER, groupChange && bodyAbove && continued(above));
                }
                const FObject* aboveRowElement = findRow(*impl, table, aboveRow);
                if (!aboveRowElement && above->getGeneratedBy()
                    && isFONamed(above->getGeneratedBy(), KN_table_row))
                    aboveRowElement = above->getGeneratedBy();
                r.offer(aboveRowElement, AFTER, groupChange && bodyAbove && continued(above));
                const FObject* aboveGroup = findRowGroup(*impl, table, aboveRow);
                if (aboveGroup && aboveGroup != group
                    && (groupChange || isFirstRowOfGroup(*impl, table, row)))
                    r.offer(aboveGroup, AFTER,
                            groupChange && bodyAbove
                                && (continued(above)
                                    || (aboveRowElement && nextFOSibling(aboveRowElement))));
            }
        }
        finish(BEFORE, r);
    }

    // --- after -----------------------------------------------------------------------
    {
        Resolution r { cell, withPrecedence, { cell, AFTER, continued(cellArea) } };
        // A cell that spans rows ends at the row element of its last row, not at the one that
        // holds it.
        const FObject* lastRowElement = rows == 1 ? rowElement : findRow(*impl, table, lastRow);
        r.offer(lastRowElement, AFTER, continued(rowArea));
        if (isLastRowOfGroup(*impl, table, lastRow))
            r.offer(group, AFTER, continued(cellArea));
        bool tableEdge = isLastRow(*impl, table, lastRow);
        bool groupChange = false;
        int32_t below = 0;
        const TableRowArea* belowArea = nullptr;
        if (!tableEdge) {
            below = stepRow(*impl, table, row, rows);
            if (continued(tableArea) && rowArea) {
                // Where this part of the table ends, the row area after
                // the cell's rows decides what lies below.
                int32_t counted = 0;
                // Steps over as many row areas as the cell spans, its own included, then on to the
                // next row area. With two rows, the own area and the next are counted and the
                // third is what lies below.
                const Area* a = rowArea;
                for (; a && counted < rows; a = a->getNextSiblingArea())
                    if (kw_cast<TableRowArea>(const_cast<Area*>(a)))
                        ++counted;
                while (a && !kw_cast<TableRowArea>(const_cast<Area*>(a)))
                    a = a->getNextSiblingArea();
                belowArea = kw_cast<TableRowArea>(const_cast<Area*>(a));
                if (belowArea && belowArea->getRowGroupType() != rowArea->getRowGroupType()) {
                    groupChange = true;
                    below = belowArea->getTableRowNumber();
                } else if (!belowArea || continued(cellArea)) {
                    // With no row area left, or with the cell itself going on in the next part,
                    // the table's border closes this part.
                    tableEdge = true;
                }
            }
        }
        if (tableEdge) {
            const bool cd = continued(tableArea);
            r.offer(findColumnBorderElement(table, column, span, AFTER, withPrecedence), AFTER, cd);
            markTableSide(tableArea, AFTER, r.offer(table, AFTER, cd));
        } else if (below != 0 && (groupChange || !continued(cellArea))) {
            const bool bodyBelow = belowArea ? belowArea->isBodyRow() : false;
            const bool cdBelow = groupChange && bodyBelow && continues(belowArea);
            const FObject* n = edgeNeighbour(*impl, below, column, span, false, BEFORE);
            if (n) {
                const TableCellImpl* nr = n->getTableCellImpl();
                // A cell that began above this edge and reaches across it has no border here, so
                // it is not offered.
                if (nr && nr->rowNumber >= below)
                    r.offer(n, BEFORE, cdBelow);
            }
            const FObject* belowRowElement = rowElement && findRow(*impl, table, below) == nextFOSibling(rowElement)
                ? nextFOSibling(rowElement)
                : findRow(*impl, table, below);
            r.offer(belowRowElement, BEFORE, cdBelow);
            // Without a row element below, the group is taken from the neighbouring cell's parent,
            // as for cells placed directly in a group.
            const FObject* belowGroup = belowRowElement ? parentFO(belowRowElement)
                : n                                     ? parentFO(n)
                                                        : nullptr;
            if (belowGroup && belowGroup != group
                && (groupChange || isLastRowOfGroup(*impl, table, lastRow)))
                r.offer(belowGroup, BEFORE, cdBelow);
        }
        finish(AFTER, r, continued(cellArea));
    }

    // Later comparisons with this cell read what it shows now.
    for (int side = BEFORE; side <= END; ++side) {
        const RySide s = sideOf(side);
        // Stored before the styles are mapped, so inset and outset keep their own ranks in later
        // comparisons while the area shows ridge or groove.
        record.collapsed.style[side] = cellArea->getCellBorderStyle(s);
        record.collapsed.width[side] = cellArea->getCellBorderWidth(s);
        record.collapsed.color[side] = cellArea->getCellBorderColor(s);
        record.collapsed.resolved[side] = true;
    }
    mapCollapsedBorderStyles(cellArea);
}

// Replaces inset and outset, which collapsed borders draw as ridge and groove; which becomes which
// depends on whether the area is CSS. Running it twice changes nothing more, since ridge and
// groove map to themselves.
void mapCollapsedBorderStyles(Area* area)
{
    if (!area || area->isBorderSeparate())
        return;
    const bool css = area->isCSS();
    auto mapped = [css](KwName style) {
        if (style == KN_inset)
            return KwName(css ? KN_ridge : KN_groove);
        if (style == KN_outset)
            return KwName(css ? KN_groove : KN_ridge);
        return style;
    };
    if (auto* cell = kw_cast<TableCellArea>(area)) {
        for (int side = BEFORE; side <= END; ++side) {
            const RySide s = sideOf(side);
            cell->setCellBorder(s, mapped(cell->getCellBorderStyle(s)), cell->getCellBorderColor(s),
                                cell->getCellBorderWidth(s));
        }
        return;
    }
    // Other areas hold their styles as traits, and a trait is written only if its style really
    // changes, so absent ones are not created.
    for (int side = BEFORE; side <= END; ++side) {
        const FPName name(sideOf(side).concatName(KwName(KN_border_style)));
        const KwValue v = area->getTrait(name);
        if (v.isName() && mapped(v.getNameValue()) != v.getNameValue())
            area->setTrait(name, KwValue(mapped(v.getNameValue())));
    }
}

} // namespace RynEngine::TableLayout
