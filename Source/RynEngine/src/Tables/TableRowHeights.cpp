// How tall a table row is: the tallest of the cells that end in it (their
// offsets included, less what the rows above already give a cell that
// spans into it), the dimensions given to those cells and to the row
// itself; and the first baselines of baseline-aligned cells lined up by
// enlarging their before paddings.
#include "TableRowSupport.h"

#include "BlockLayout/DisplayAlignment.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Tables/TableAreas.h>
#include "Tables/TableLayout.h"

#include <algorithm>
#include <utility>

namespace RynEngine {

namespace {

RyLengthRange uniform(KwLength l)
{
    return RyLengthRange(l, l, l, l);
}

const TableImpl* implOf(const Area* tableArea)
{
    const FObject* fo = tableArea ? tableArea->getGeneratedBy() : nullptr;
    return fo ? fo->getTableImpl() : nullptr;
}

KwLength offsets(const TableCellArea* cell)
{
    return cell->getOffset(RySide(RY_SIDE_BEFORE)) + cell->getOffset(RySide(RY_SIDE_AFTER));
}

TableCellArea* cellInRow(const TableRowArea* row, int32_t column)
{
    for (Area* c = row ? row->getFirstChildArea() : nullptr; c; c = c->getNextSiblingArea())
        if (auto* cell = kw_cast<TableCellArea>(c); cell && cell->getTableColumnNumber() == column)
            return cell;
    return nullptr;
}

// The area of the cell that starts in grid row `startRow` at the column,
// in the piece at or before a row, with the row area that holds it: the
// cell in its own row, or, in a later piece of a broken table, its
// continuation carried into that piece's first body row.
std::pair<TableCellArea*, TableRowArea*> spanningCellAtOrBefore(const TableRowArea* from,
                                                               int32_t startRow, int32_t column)
{
    for (Area* a = const_cast<TableRowArea*>(from); a; a = a->getPreviousSiblingArea()) {
        auto* row = kw_cast<TableRowArea>(a);
        if (!row)
            continue;
        TableCellArea* cell = cellInRow(row, column);
        if (cell && cell->getTableRowNumber() == startRow)
            return { cell, row };
        if (row->getTableRowNumber() == startRow)
            break;
    }
    return { nullptr, nullptr };
}

// Calls f(cellArea, startRowArea) for every cell from an earlier row that
// covers the row, once per cell; startRowArea is the row area that holds
// the cell's area in this piece.
template <class F>
void forCellsFromAbove(const TableRowArea* row, const TableImpl& impl, F f)
{
    const int32_t n = row->getTableRowNumber();
    for (int32_t column = 1; column <= impl.columnCount; ++column) {
        const FObject* cell = impl.getCellAt(n, column);
        const TableCellImpl* record = cell ? cell->getTableCellImpl() : nullptr;
        if (!record || record->rowNumber >= n || record->columnNumber != column)
            continue;
        const auto [area, holder] = spanningCellAtOrBefore(row, record->rowNumber, column);
        if (area)
            f(area, holder);
    }
}

// Whether a cell covering the row's grid row, by its grid record, passes
// the test.
template <class Pred>
bool anyCellOfRow(const TableRowArea* row, Pred test)
{
    const TableImpl* impl = implOf(row->getTableArea());
    if (!impl)
        return false;
    for (int32_t column = 1; column <= impl->columnCount; ++column) {
        const FObject* cell = impl->getCellAt(row->getTableRowNumber(), column);
        const TableCellImpl* record = cell ? cell->getTableCellImpl() : nullptr;
        if (record && test(*record))
            return true;
    }
    return false;
}

// The cell's before padding as its element gives it.
KwLength specifiedBeforePadding(const TableCellArea* cell)
{
    const FObject* fo = cell->getGeneratedBy();
    const TableCellImpl* record = fo ? fo->getTableCellImpl() : nullptr;
    return record ? record->borders[0].padding : cell->getCellPadding(RySide(RY_SIDE_BEFORE));
}

// What a cell ending in the row needs of it: its given dimension or the
// row's own, at least its content, with its offsets, less what rows above
// give a cell that started in one of them.
RyLengthRange neededRange(const TableCellArea* cell, const RyLengthRange& own, KwLength above)
{
    const KwLength off = offsets(cell);
    RyLengthRange r;
    const FObject* fo = cell->getGeneratedBy();
    if (cell->getFlag(AreaFlag::BPDIM_SPECIFIED) && fo) {
        r = RyLengthRange(fo->getComputedProperty(FPName(KN_block_progression_dimension)));
        if (cell->getFlag2(AreaFlag2::BORDER_BOX))
            r = r - uniform(off);
        if (!r.getOptimum().isAuto() && (r.getMinimum().isAuto() || r.getOptimum() > r.getMinimum()))
            r = RyLengthRange(r.getOptimum(), r.getOptimum(), r.getMaximum(), r.getLength());
    } else {
        r = own - uniform(off) + uniform(above);
    }
    r.toLargerEachValue(cell->getContentAmount());
    const KwLength least = r.getMinimum();
    r.toLargerEachValue(uniform(least));
    r += uniform(off);
    if (!above.isZero())
        r -= uniform(above);
    return r;
}

} // namespace

TableArea* TableRowArea::getTableArea() const
{
    return TableLayout::enclosingTable(this);
}

KwLength TableRowArea::getAmountLimit() const
{
    const TableArea* table = getTableArea();
    if (!table)
        return AbsoluteReferenceArea::getAmountLimit();
    const KwLength limit = table->getAmountLimit();
    return limit.isAuto() ? limit : limit - offsetRange_.getLength();
}

bool TableRowArea::hasUnfinishedAreas() const
{
    return pending_ || awaitsCells() || AbsoluteReferenceArea::hasUnfinishedAreas();
}

bool TableRowArea::isBaselineAligned(const TableCellArea* cell)
{
    const FObject* fo = cell ? cell->getGeneratedBy() : nullptr;
    if (!fo)
        return false;
    const KwValue display = fo->getComputedProperty(FPName(KN_display_align));
    if (display.isName() && display.getNameValue() != KN_auto)
        return false;
    const KwValue relative = fo->getComputedProperty(FPName(KN_relative_align));
    return relative.isName() && relative.getNameValue() == KN_baseline;
}

bool TableRowArea::spansBelow() const
{
    return anyCellOfRow(this, [n = rowNumber_](const TableCellImpl& r) {
        return r.rowNumber + std::max(int32_t(1), r.rowsSpanned) - 1 > n;
    });
}

bool TableRowArea::spannedFromAbove() const
{
    return anyCellOfRow(this, [n = rowNumber_](const TableCellImpl& r) {
        return r.rowNumber > 0 && r.rowNumber < n;
    });
}

RyLengthRange TableRowArea::getContentAmount() const
{
    RyLengthRange result = uniform(KwLength(0));
    for (Area* c = getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        auto* cell = kw_cast<TableCellArea>(c);
        if (!cell || cell->getRowspan() > 1)
            continue;
        result.toLargerEachValue(cell->getContentAmount() + uniform(offsets(cell)));
    }
    const TableImpl* impl = implOf(getTableArea());
    if (!impl || !isFinished() || !spannedFromAbove())
        return result;
    forCellsFromAbove(this, *impl, [&](TableCellArea* cell, TableRowArea* start) {
        const bool endsHere = cell->getTableRowNumber() + cell->getRowspan() - 1 == rowNumber_;
        if (!endsHere && !cell->getFlag(AreaFlag::CONTINUED))
            return;
        const RyLengthRange above = offsetRange_ - start->getOffsetRange();
        result.toLargerEachValue(cell->getContentAmount() + uniform(offsets(cell)) - above);
    });
    return result;
}

void TableRowArea::finish()
{
    const TableImpl* impl = implOf(getTableArea());
    if (!impl) {
        AbsoluteReferenceArea::finish();
        return;
    }
    const RyLengthRange own = getStoredBPDimRange();
    const RySide before(RY_SIDE_BEFORE);

    // The first baselines of the baseline-aligned cells starting here
    // line up on the lowest of them.
    KwLength baseline(0);
    bool aligned = false;
    for (Area* c = getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        auto* cell = kw_cast<TableCellArea>(c);
        if (!cell || !isBaselineAligned(cell))
            continue;
        // Measured from the padding the element gives, so that a row
        // finished again does not grow.
        cell->setCellPadding(before, specifiedBeforePadding(cell));
        cell->setBaselineShifted(false);
        const KwLength first = cell->getFirstBaselineDistance();
        if (first.isAuto())
            continue;
        const KwLength at = cell->getOffset(before) + first;
        if (!aligned || at > baseline)
            baseline = at;
        aligned = true;
    }

    RyLengthRange range = own;
    for (Area* c = getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        auto* cell = kw_cast<TableCellArea>(c);
        if (!cell)
            continue;
        if (aligned && isBaselineAligned(cell)) {
            const KwLength first = cell->getFirstBaselineDistance();
            if (!first.isAuto()) {
                const KwLength shift = baseline - (cell->getOffset(before) + first);
                if (shift > KwLength(0)) {
                    cell->setCellPadding(before, cell->getCellPadding(before) + shift);
                    cell->setFlag(AreaFlag::PADDING, true);
                    cell->setBaselineShifted(true);
                }
            }
        }
        cell->setPosition(before, cell->getOffset(before));
        if (cell->getRowspan() > 1)
            continue;
        range.toLargerEachValue(neededRange(cell, own, KwLength(0)));
        if (!cell->isFinished())
            cell->finish();
    }
    if (spannedFromAbove()) {
        // Cells from above that end here, or that were cut with this row
        // (what they keep of their content stays above the cut).
        const bool cut = getFlag(AreaFlag::CONTINUED);
        forCellsFromAbove(this, *impl, [&](TableCellArea* cell, TableRowArea* start) {
            if (cell->getTableRowNumber() + cell->getRowspan() - 1 != rowNumber_
                && !(cut && cell->getFlag(AreaFlag::CONTINUED)))
                return;
            const KwLength above = offsetRange_.getLength() - start->getOffsetRange().getLength();
            range.toLargerEachValue(neededRange(cell, own, above));
            if (!cell->isFinished())
                cell->finish();
        });
    }
    range.toLargerEachValue(uniform(own.getMinimum()));
    if (range.getLength().isAuto())
        range = uniform(KwLength(0));
    if (!pending_) {
        setBPDimRange(range);
        // The cells now know their height: their content takes its place
        // by their display-align.
        for (Area* c = getFirstChildArea(); c; c = c->getNextSiblingArea()) {
            auto* cell = kw_cast<TableCellArea>(c);
            if (cell && cell->getRowspan() <= 1 && cell->isFinished())
                alignFlowContent(*cell);
        }
        if (spannedFromAbove()) {
            forCellsFromAbove(this, *impl, [&](TableCellArea* cell, TableRowArea*) {
                if (cell->getTableRowNumber() + cell->getRowspan() - 1 == rowNumber_
                    && cell->isFinished())
                    alignFlowContent(*cell);
            });
        }
    }
    AbsoluteReferenceArea::finish();
}

} // namespace RynEngine
