// The borders meeting at a table cell's corners: the cell's own sides, an
// invisible one replaced by the neighbour's border there, and in a
// collapsing table the neighbours' borders that go on beyond each corner,
// which a renderer needs to join the lines of the grid without notches.
#include <RynEngine/Properties/RyBorderInfoAdjacent.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Tables/TableAreas.h>

#include <algorithm>

namespace RynEngine {

namespace {

RyBorderInfo sideOf(const Area* area, const RySide& side)
{
    return area ? RyBorderInfo(area->getBorder(), side) : RyBorderInfo();
}

// The row after the cell's last one: the grid's numbering is what the
// walk compares.
int32_t endRow(const TableCellArea* cell)
{
    return cell->getTableRowNumber() + std::max(int32_t(1), cell->getRowspan());
}

int32_t endColumn(const TableCellArea* cell)
{
    return cell->getTableColumnNumber() + std::max(int32_t(1), cell->getColspan());
}

} // namespace

RyBorderInfoAdjacent::RyBorderInfoAdjacent(const Area* area)
{
    if (!area)
        return;
    const RySide top(RY_SIDE_TOP), right(RY_SIDE_RIGHT), bottom(RY_SIDE_BOTTOM), left(RY_SIDE_LEFT);
    const RyBorder* own = area->getBorder();
    entries_[BI_TOP_AT_LEFT] = entries_[BI_TOP_AT_RIGHT] = RyBorderInfo(own, top);
    entries_[BI_RIGHT_AT_TOP] = entries_[BI_RIGHT_AT_BOTTOM] = RyBorderInfo(own, right);
    entries_[BI_BOTTOM_AT_LEFT] = entries_[BI_BOTTOM_AT_RIGHT] = RyBorderInfo(own, bottom);
    entries_[BI_LEFT_AT_TOP] = entries_[BI_LEFT_AT_BOTTOM] = RyBorderInfo(own, left);

    const auto* cell = kw_cast<TableCellArea>(const_cast<Area*>(area));
    const TableArea* table = cell ? cell->getTableArea() : nullptr;
    if (cell && table && !cell->isBorderSeparate()) {
        // An entry still invisible takes the fallback.
        const auto fallback = [&](BICELLADJACENT i, const RyBorderInfo& other) {
            if (!entries_[i].isVisible())
                entries_[i] = other;
        };
        // A border that goes on beyond a corner: the first candidate's,
        // or where that is invisible the second's.
        const auto set = [&](BICELLADJACENT i, const Area* first, const RySide& firstSide,
                             const Area* second, const RySide& secondSide) {
            entries_[i] = sideOf(first, firstSide);
            if (!entries_[i].isVisible() && second)
                entries_[i] = sideOf(second, secondSide);
        };
        const int32_t column = cell->getTableColumnNumber();
        const int32_t lastColumn = endColumn(cell) - 1;

        // Above and below: the neighbour over the cell's first column,
        // and the one over its last column.
        const auto aboveOrBelow = [&](const TableCellArea* next, const RySide& facing,
                                      BICELLADJACENT atLeft, BICELLADJACENT atRight,
                                      BICELLADJACENT outerLeft, BICELLADJACENT outerRight) {
            fallback(atLeft, sideOf(next, facing));
            if (next->getTableColumnNumber() == column)
                set(outerLeft, next, left, next->getAdjacentCell(left), right);
            const TableCellArea* c = table->findCellAreaAtGrid(next->getTableRowNumber(), lastColumn);
            if (!c)
                return;
            if (endColumn(c) == endColumn(cell))
                set(outerRight, c, right, c->getAdjacentCell(right), left);
            fallback(atRight, sideOf(c, facing));
        };
        if (const TableCellArea* above = cell->getAdjacentCell(top))
            aboveOrBelow(above, bottom, BI_TOP_AT_LEFT, BI_TOP_AT_RIGHT, BI_TOP_LEFT_OUTER_VERTICAL,
                         BI_TOP_RIGHT_OUTER_VERTICAL);
        if (const TableCellArea* below = cell->getAdjacentCell(bottom))
            aboveOrBelow(below, top, BI_BOTTOM_AT_LEFT, BI_BOTTOM_AT_RIGHT,
                         BI_BOTTOM_LEFT_OUTER_VERTICAL, BI_BOTTOM_RIGHT_OUTER_VERTICAL);
        // Beside the cell: the neighbour in its first row, then down the
        // neighbours' column to the one level with the cell's last row.
        const auto beside = [&](const TableCellArea* first, const RySide& facing,
                                BICELLADJACENT atTop, BICELLADJACENT atBottom,
                                BICELLADJACENT outerTop, BICELLADJACENT outerBottom) {
            fallback(atTop, sideOf(first, facing));
            if (first->getTableRowNumber() == cell->getTableRowNumber())
                set(outerTop, first, top, first->getAdjacentCell(top), bottom);
            const TableCellArea* reached = first;
            while (endRow(reached) < endRow(cell)) {
                const TableCellArea* next = reached->getAdjacentCell(bottom);
                if (!next || next == reached)
                    break;
                reached = next;
            }
            if (endRow(reached) == endRow(cell))
                set(outerBottom, reached, bottom, reached->getAdjacentCell(bottom), top);
            fallback(atBottom, sideOf(reached, facing));
        };
        if (const TableCellArea* leftCell = cell->getAdjacentCell(left))
            beside(leftCell, right, BI_LEFT_AT_TOP, BI_LEFT_AT_BOTTOM, BI_TOP_LEFT_OUTER_HORIZONTAL,
                   BI_BOTTOM_LEFT_OUTER_HORIZONTAL);
        if (const TableCellArea* rightCell = cell->getAdjacentCell(right))
            beside(rightCell, left, BI_RIGHT_AT_TOP, BI_RIGHT_AT_BOTTOM, BI_TOP_RIGHT_OUTER_HORIZONTAL,
                   BI_BOTTOM_RIGHT_OUTER_HORIZONTAL);
    }
    for (int32_t i = 0; i < 16; ++i)
        if (entries_[i].isVisible())
            visibleBits_ |= int32_t(1) << i;
}

int RyBorderInfoAdjacent::cmpWidth(BICELLADJACENT a, BICELLADJACENT b) const
{
    const float wa = entries_[a].getWidth().getValue();
    const float wb = entries_[b].getWidth().getValue();
    return wa > wb ? 1 : wa < wb ? -1 : 0;
}

int RyBorderInfoAdjacent::isSameStyleColor(const RyBorderInfo& info, BICELLADJACENT a,
                                           BICELLADJACENT b, BICELLADJACENT c) const
{
    int result = 0;
    const BICELLADJACENT entries[3] = { a, b, c };
    const int bits[3] = { 1, 2, 4 };
    for (int k = 0; k < 3; ++k) {
        const RyBorderInfo& e = entries_[entries[k]];
        if (!e.isVisible())
            continue;
        if (e.getStyle() != info.getStyle() || !(e.getColor() == info.getColor()))
            return 0;
        result += bits[k];
    }
    return result;
}

void TableCellArea::keepForDrawing()
{
    FlowReferenceArea::keepForDrawing();
    keepSquareJoins();
}

void TableCellArea::keepSquareJoins()
{
    if (joinsKept_ || isLoaded())
        return;
    joinsKept_ = true;
    if (isBorderSeparate())
        return;
    // At each corner the line that goes on beyond it in the same style and
    // colour runs square to the corner (the horizontal one when both go on
    // and it is not the narrower); the other side's mitre lies under it.
    const RyBorderInfoAdjacent adj(this);
    uint8_t square = 0;
    const auto corner = [&](BICELLADJACENT h, BICELLADJACENT v, BICELLADJACENT ho, BICELLADJACENT vo) {
        const bool hThrough = adj.isVisible(h) && adj.isSameStyleColor(adj[h], ho, ho, ho) != 0;
        const bool vThrough = adj.isVisible(v) && adj.isSameStyleColor(adj[v], vo, vo, vo) != 0;
        if (hThrough && (!vThrough || adj.cmpWidth(h, v) >= 0))
            square |= uint8_t(1u << h);
        else if (vThrough)
            square |= uint8_t(1u << v);
    };
    corner(BI_TOP_AT_LEFT, BI_LEFT_AT_TOP, BI_TOP_LEFT_OUTER_HORIZONTAL, BI_TOP_LEFT_OUTER_VERTICAL);
    corner(BI_TOP_AT_RIGHT, BI_RIGHT_AT_TOP, BI_TOP_RIGHT_OUTER_HORIZONTAL, BI_TOP_RIGHT_OUTER_VERTICAL);
    corner(BI_BOTTOM_AT_LEFT, BI_LEFT_AT_BOTTOM, BI_BOTTOM_LEFT_OUTER_HORIZONTAL,
        BI_BOTTOM_LEFT_OUTER_VERTICAL);
    corner(BI_BOTTOM_AT_RIGHT, BI_RIGHT_AT_BOTTOM, BI_BOTTOM_RIGHT_OUTER_HORIZONTAL,
        BI_BOTTOM_RIGHT_OUTER_VERTICAL);
    squareJoins_ = square;
}

} // namespace RynEngine
