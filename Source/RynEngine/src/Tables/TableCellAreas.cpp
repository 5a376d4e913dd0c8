// The cell area's own answers about its place in the table: its offsets in
// the two border models, the height its rows give it, the height its
// content may fill before the table breaks, its first baseline and the
// edges of the table piece it touches.
#include "TableRowSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "BlockLayout/NormalAreaWalker.h"
#include <RynEngine/FOTree/FObject.h>
#include "LineLayout/LineArea.h"
#include <RynEngine/Tables/TableAreas.h>
#include "Tables/TableLayout.h"

#include <algorithm>

namespace RynEngine {

namespace {

RyLengthRange uniform(KwLength l)
{
    return RyLengthRange(l, l, l, l);
}

// Whether the border width or padding of a side is dropped where the
// table breaks (conditionality discard, the initial value).
bool discardedAtBreak(const FObject* cell, KwNameEnum property)
{
    if (!cell)
        return true;
    const KwValue v = cell->getComputedProperty(FPName(property));
    if (!v.isCompound())
        return true;
    const KwValue& c = v.getNamedItem(KwName(KN_conditionality));
    return !(c.isName() && c.getNameValue() == KN_retain);
}

// Whether the table repeats a footer where this piece breaks.
bool footerRepeatedAtBreak(const TableArea* table)
{
    const FObject* fo = table ? table->getGeneratedBy() : nullptr;
    const TableImpl* impl = fo ? fo->getTableImpl() : nullptr;
    return impl && impl->hasFooter && !TableLayout::omitsAtBreak(fo, true);
}

} // namespace

int32_t TableCellArea::getTableColumnNumber() const
{
    const FObject* fo = getGeneratedBy();
    const TableCellImpl* record = fo ? fo->getTableCellImpl() : nullptr;
    const int32_t n = record && record->columnNumber > 0 ? record->columnNumber : columnNumber_;
    return std::max(int32_t(1), n);
}

KwLength TableCellArea::getOffset(RySide side) const
{
    return TableLayout::cellSideWidth(this, side);
}

KwLength TableCellArea::getRetainedAfterOffset(bool discard) const
{
    const RySide after(RY_SIDE_AFTER);
    if (footerRepeatedAtBreak(getTableArea()))
        return discard ? KwLength(0) : getOffset(after);
    const FObject* fo = getGeneratedBy();
    KwLength kept(0);
    if (discardedAtBreak(fo, KN_border_after_width) == discard) {
        const KwLength border = getFlag(AreaFlag::BORDER) ? getCellBorderWidth(after) : KwLength(0);
        kept += isBorderSeparate() ? border : border * 0.5f;
    }
    if (discardedAtBreak(fo, KN_padding_after) == discard)
        kept += getCellPadding(after);
    return kept;
}

TableRowArea* TableCellArea::getRowArea() const
{
    return kw_cast<TableRowArea>(getParentArea());
}

TableArea* TableCellArea::getTableArea() const
{
    return TableLayout::enclosingTable(this);
}

RyLengthRange TableCellArea::getBPDimRange() const
{
    const RyLengthRange& own = getStoredBPDimRange();
    const TableRowArea* row = getRowArea();
    // A cell read back from a file has the height layout settled; its rows
    // carry no numbers to find the end of its span by.
    if (!row || (isLoaded() && !own.getLength().isAuto()))
        return own.getLength().isAuto() ? FlowReferenceArea::getBPDimRange() : own;
    if (own.getLength().isAuto())
        return rangeOfRows(row);
    // A cell given its own height still reaches the end of the rows it
    // spans once they are settled taller, so that its border and
    // background line up with its neighbours'.
    const RyLengthRange rows = rangeOfRows(row);
    if (!rows.getLength().isAuto() && rows.getLength() > own.getLength())
        return rows;
    return own;
}

RyLengthRange TableCellArea::rangeOfRows(const TableRowArea* row) const
{
    const KwLength offsets = getOffset(RySide(RY_SIDE_BEFORE)) + getOffset(RySide(RY_SIDE_AFTER));
    const RyLengthRange rowRange = row->getStoredBPDimRange();
    if (getRowspan() <= 1 || row->getFlag(AreaFlag::CONTINUED))
        return rowRange - uniform(offsets);
    const TableArea* table = getTableArea();
    const TableRowArea* end
        = table ? table->findRowByNumber(getTableRowNumber() + getRowspan() - 1) : nullptr;
    if (!end && table) {
        TableRowArea* last = table->lastRow();
        if (last && last->getOffsetRange().getLength() > row->getOffsetRange().getLength())
            end = last;
    }
    if (end)
        return end->getOffsetRange() - row->getOffsetRange() + end->getStoredBPDimRange()
            - uniform(offsets);
    RyLengthRange r = rowRange;
    if (table)
        r.toLargerEachValue(table->getStoredBPDimRange() - row->getOffsetRange());
    return r - uniform(offsets);
}

KwLength TableCellArea::getAmountLimit() const
{
    if (!cutHeight_.isAuto())
        return cutHeight_;
    const TableRowArea* row = getRowArea();
    if (!row || !getTableArea())
        return FlowReferenceArea::getAmountLimit();
    // A cell spanning rows may fill what its first row leaves: the rows
    // below it lie within that room.
    const KwLength rowLimit = row->getAmountLimit();
    if (rowLimit.isAuto())
        return FlowReferenceArea::getAmountLimit();
    const KwLength reserve = getRetainedAfterOffset(false) + getOffset(RySide(RY_SIDE_BEFORE));
    const KwLength limit = rowLimit - reserve;
    const KwLength least = KwLength::fromPoints(RyLengthRange::ALMOST_ZERO);
    return limit < least ? least : limit;
}

bool TableCellArea::touchesTableEdge(RySide side) const
{
    const TableArea* table = getTableArea();
    const TableRowArea* row = getRowArea();
    const FObject* tableFO = table ? table->getGeneratedBy() : nullptr;
    const TableImpl* impl = tableFO ? tableFO->getTableImpl() : nullptr;
    if (!table || !row)
        return false;
    switch (side.getIndex()) {
    case RY_SIDE_BEFORE: {
        TableRowArea* first = nullptr;
        for (Area* a = table->getFirstChildArea(); a && !first; a = a->getNextSiblingArea())
            first = kw_cast<TableRowArea>(a);
        return first == row;
    }
    case RY_SIDE_AFTER: {
        const TableRowArea* last = table->lastRow();
        return last && last->getRowGroupType() == row->getRowGroupType()
            && getTableRowNumber() + getRowspan() - 1 >= last->getTableRowNumber();
    }
    case RY_SIDE_START:
        return getTableColumnNumber() == 1;
    case RY_SIDE_END:
        return impl && getTableColumnNumber() + getColspan() - 1 >= impl->columnCount;
    default:
        return false;
    }
}

TableCellArea* TableCellArea::getAdjacentCell(RySide side) const
{
    const TableArea* table = getTableArea();
    FObject* tableFO = table ? table->getGeneratedBy() : nullptr;
    const TableImpl* impl = tableFO ? tableFO->getTableImpl() : nullptr;
    if (!impl)
        return nullptr;
    const RySide rel = side.isAbsolute() ? side.toRelative(getWritingMode()) : side;
    const int32_t row = getTableRowNumber();
    const int32_t column = getTableColumnNumber();
    switch (rel.getIndex()) {
    case RY_SIDE_AFTER: {
        const int32_t lastRow = row + std::max(int32_t(1), getRowspan()) - 1;
        const int32_t next = TableLayout::stepRow(*impl, tableFO, lastRow, 1);
        TableCellArea* below = next > 0 ? table->findCellAreaAtGrid(next, column) : nullptr;
        const TableRowArea* mine = getRowArea();
        const TableRowArea* theirs = below ? below->getRowArea() : nullptr;
        if (!mine || !theirs || mine->getRowGroupType() != theirs->getRowGroupType())
            return nullptr;
        return below;
    }
    case RY_SIDE_BEFORE: {
        const int32_t previous = TableLayout::stepRow(*impl, tableFO, row, -1);
        return previous > 0 ? table->findCellAreaAtGrid(previous, column) : nullptr;
    }
    case RY_SIDE_END:
        return table->findCellAreaAtGrid(row, column + std::max(int32_t(1), getColspan()));
    case RY_SIDE_START:
        return column > 1 ? table->findCellAreaAtGrid(row, column - 1) : nullptr;
    default:
        return nullptr;
    }
}

KwLength TableCellArea::getFirstBaselineDistance() const
{
    auto* self = const_cast<TableCellArea*>(this);
    NormalAreaWalker w(self, NormalAreaWalker::StopBefore);
    for (; !w.atEnd() && w.area != self; w.next()) {
        if (!w.isUnit())
            continue;
        if (auto* line = kw_cast<LineArea>(w.area)) {
            // Where the line stands in the cell, then down to its baseline.
            return line->getStackPosition().getLength() + line->getBPDim() - line->getBaselineAfter();
        }
        // A table or another unit before the first line: no line to align.
        break;
    }
    return KwLength::getAuto();
}

void TableCellArea::setCellBorder(RySide side, KwName style, KwColor color, KwLength width)
{
    const int i = sideIndex(side);
    borderStyle_[i] = style;
    borderColor_[i] = color;
    borderWidth_[i] = width;
}

void TableCellArea::copyFieldsTo(Area* copy) const
{
    FlowReferenceArea::copyFieldsTo(copy);
    auto* cell = kw_cast<TableCellArea>(copy);
    if (!cell)
        return;
    for (int i = 0; i < 4; ++i) {
        cell->borderWidth_[i] = borderWidth_[i];
        cell->borderStyle_[i] = borderStyle_[i];
        cell->borderColor_[i] = borderColor_[i];
        cell->padding_[i] = padding_[i];
    }
    cell->rowNumber_ = rowNumber_;
    cell->squareJoins_ = squareJoins_;
    cell->columnNumber_ = columnNumber_;
    cell->baselineShifted_ = baselineShifted_;
    cell->colspan_ = colspan_;
    cell->rowspan_ = rowspan_;
}

} // namespace RynEngine
