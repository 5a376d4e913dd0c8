// Cutting a table row that crosses the end of its page or column: each
// cell's content is broken where the room left to it ends, and what moves
// on goes into a continuation of the row, one cell per column (an empty
// one where nothing moves), so that borders and backgrounds go on in the
// next piece. A row is only cut where some of its content stays and some
// moves: a cell kept together or of fixed height, or one whose first line
// does not fit, keeps the row whole. A later cell of a row already cut
// (laid out after its first cell was cut) that cannot be cut within the
// room goes on whole instead: the row's first piece is settled by then.
#include "TableRowSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "BlockLayout/RyKeep.h"
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Tables/TableAreas.h>
#include "Tables/TableBreaking.h"

#include <KwCommon/KwNameEnum.h>

#include <vector>

namespace RynEngine::TableBreaking {

namespace {

constexpr float kRowSplitTolerance = 0.01f * 72.0f / 25.4f;

std::vector<TableCellArea*> cellsOf(const TableRowArea* row)
{
    std::vector<TableCellArea*> cells;
    for (Area* c = row->getFirstChildArea(); c; c = c->getNextSiblingArea())
        if (auto* cell = kw_cast<TableCellArea>(c))
            cells.push_back(cell);
    return cells;
}

bool holdsContent(const Area* cell)
{
    return cell->getFirstChildNormalArea() != nullptr;
}

// The height the cell was given (auto when none).
KwLength givenHeight(const TableCellArea* cell)
{
    return cell->getFlag(AreaFlag::BPDIM_SPECIFIED) ? cell->getStoredBPDimRange().getLength()
                                                    : KwLength::getAuto();
}

// A cell kept together, or given a height that holds its content, is not
// cut.
bool mayCut(const TableCellArea* cell)
{
    if (cell->isUnbreakable())
        return false;
    if (const FObject* fo = cell->getGeneratedBy()) {
        const RyKeep keep(fo->getComputedProperty(FPName(KN_keep_together)));
        if (keep.withinColumn == INT_MAX || keep.withinPage == INT_MAX)
            return false;
    }
    const KwLength given = givenHeight(cell);
    return given.isAuto() || given < cell->getContentAmount().getLength();
}

// Whether the cell's content reaches beyond the room its row leaves it.
bool overflows(const TableCellArea* cell)
{
    const KwLength limit = cell->getAmountLimit();
    if (limit.isAuto())
        return false;
    return limit + KwLength::fromPoints(kRowSplitTolerance) < cell->getContentAmount().getLength();
}

// Cells that started in earlier rows of the piece and reach into the row
// or below it: they are cut with the row's own cells and go on in its
// continuation.
std::vector<TableCellArea*> cellsFromAbove(const TableRowArea* row)
{
    std::vector<TableCellArea*> cells;
    const int32_t n = row->getTableRowNumber();
    for (Area* a = row->getPreviousSiblingArea(); a; a = a->getPreviousSiblingArea()) {
        auto* earlier = kw_cast<TableRowArea>(a);
        if (!earlier || earlier->getRowGroupType() != row->getRowGroupType())
            continue;
        for (TableCellArea* cell : cellsOf(earlier))
            if (cell->getTableRowNumber() < n && cell->getTableRowNumber() + cell->getRowspan() - 1 >= n
                && !cell->getFlag(AreaFlag::CONTINUED))
                cells.push_back(cell);
    }
    return cells;
}

// Moves a cell's continuation (standing after it in the row) into the
// row's continuation, in column order, and places it below its before
// border and padding.
void carryOver(TableCellArea* cell, Area* part, TableRowArea* nextRow)
{
    KwPtr<Area> hold(part);
    if (Area* parent = part->getParentArea())
        parent->removeChild(part);
    Area* at = nullptr;
    for (Area* c = nextRow->getFirstChildArea(); c && !at; c = c->getNextSiblingArea())
        if (kw_cast<TableCellArea>(c) && c->getTableColumnNumber() > cell->getTableColumnNumber())
            at = c;
    if (at)
        nextRow->insertBefore(part, at);
    else
        nextRow->appendChild(part);
    if (auto* nextCell = kw_cast<TableCellArea>(part)) {
        nextCell->setPosition(RySide(RY_SIDE_BEFORE), nextCell->getOffset(RySide(RY_SIDE_BEFORE)));
        nextCell->setBPDimRange(RyLengthRange(KwLength::getAuto()));
        nextCell->setFlag(AreaFlag::BPDIM_SPECIFIED, false);
    }
    part->setFlag(AreaFlag::HIDDEN, cell->getFlag(AreaFlag::HIDDEN));
    // A copy of a finished area carries the finished mark without having
    // been finished itself.
    if (cell->isFinished())
        part->finish();
}

// Puts the content of cut cells back into one piece.
void undoCuts(const std::vector<TableCellArea*>& cut)
{
    for (TableCellArea* cell : cut) {
        cell->unsplitArea();
        cell->refinish();
    }
}

} // namespace

} // namespace RynEngine::TableBreaking

namespace RynEngine::TableLayout {

KwPtr<Area> emptyCellPiece(TableCellArea* cell)
{
    KwPtr<Area> piece = cell->splitArea(nullptr);
    // The copy takes the cell's stacking end with it: it would measure as
    // tall as the content left behind and make its row as tall.
    if (auto* flow = kw_cast<FlowReferenceArea>(piece.get()); flow && !flow->getFirstChildNormalArea())
        flow->setStackingEnd(RyLengthRange(KwLength(0)));
    return piece;
}

bool contentSplitsAt(TableCellArea* cell, KwLength height)
{
    if (!cell || height.isAuto())
        return true;
    cell->setCutHeight(height);
    bool splits = true;
    if (TableBreaking::overflows(cell)) {
        splits = TableBreaking::mayCut(cell);
        if (splits) {
            KwPtr<Area> part = cell->findBreakArea(nullptr, false, false, false, true, INT_MAX);
            const bool cut = part && part.get() != cell && part->getPreviousContinued() == cell;
            splits = cut && TableBreaking::holdsContent(cell) && !TableBreaking::overflows(cell);
            if (cut)
                TableBreaking::undoCuts({ cell });
        }
    }
    cell->setCutHeight(KwLength::getAuto());
    return splits;
}

} // namespace RynEngine::TableLayout

namespace RynEngine::TableBreaking {

bool blocksRestart(const TableCellArea* cell)
{
    return cell && cell->getFlag2(AreaFlag2::RESTART_BLOCKED);
}

void setBlocksRestart(TableCellArea* cell, bool on)
{
    if (cell)
        cell->setFlag2(AreaFlag2::RESTART_BLOCKED, on);
}

KwPtr<Area> continueCell(TableCellArea* cell)
{
    if (!cell || !kw_cast<TableRowArea>(cell->getParentArea()))
        return KwPtr<Area>();
    if (overflows(cell) && mayCut(cell)) {
        KwPtr<Area> part = cell->findBreakArea(nullptr, false, false, false, true, INT_MAX);
        if (part && part->getPreviousContinued() == cell)
            return part;
    }
    return TableLayout::emptyCellPiece(cell);
}

namespace {

// A fixed height the cell keeps whatever moves out of it.
bool holdsFixedHeight(const TableCellArea* cell)
{
    return !givenHeight(cell).isAuto();
}

// All of the cell's content goes on into its next piece; the piece that
// stays keeps only its borders and background.
KwPtr<Area> moveContentOn(TableCellArea* cell)
{
    Area* first = cell->getFirstChildArea();
    if (!first)
        return TableLayout::emptyCellPiece(cell);
    KwPtr<Area> part = cell->splitArea(first);
    auto* partFlow = kw_cast<FlowReferenceArea>(part.get());
    if (!partFlow)
        return part;
    partFlow->setBreakKind(KwName(KN_auto));
    cell->refinishAfterSplit();
    partFlow->begin();
    partFlow->restackContinuation();
    return part;
}

} // namespace

KwPtr<Area> continueLaterCell(TableCellArea* cell)
{
    if (!cell || !kw_cast<TableRowArea>(cell->getParentArea()) || !overflows(cell))
        return continueCell(cell);
    if (mayCut(cell)) {
        KwPtr<Area> part = cell->findBreakArea(nullptr, false, false, false, true, INT_MAX);
        const bool cut = part && part.get() != cell && part->getPreviousContinued() == cell;
        if (cut && holdsContent(cell) && !overflows(cell))
            return part;
        if (cut)
            undoCuts({ cell });
    } else if (holdsFixedHeight(cell)) {
        return TableLayout::emptyCellPiece(cell);
    }
    // No cut keeps its content within the room (its lines too few to part
    // by orphans and widows, its first lines or a block kept together
    // taller than the room): left whole, the cell would make its row piece
    // reach past the foot, so it begins in the next piece.
    return moveContentOn(cell);
}

namespace {

// The row's continuation, made after its cells were cut: every cell (and
// every cell from above reaching into the row) goes on in it, an empty
// piece where nothing of it moves; the row keeps the height of what stays.
KwPtr<Area> carryCellsIntoContinuation(TableRowArea* row, const std::vector<TableCellArea*>& cells,
                                       const std::vector<TableCellArea*>& cut)
{
    // The row's continuation follows it in the piece; the table's split
    // moves it into the next piece.
    KwPtr<Area> next = row->splitArea(nullptr);
    if (!next) {
        undoCuts(cut);
        return next;
    }
    next->setBPDimRange(RyLengthRange(KwLength::getAuto()));
    next->setFlag(AreaFlag::BPDIM_SPECIFIED, false);
    auto* nextRow = kw_cast<TableRowArea>(next.get());
    if (!nextRow)
        return KwPtr<Area>();
    for (TableCellArea* cell : cells) {
        Area* part = cell->getNextContinued();
        KwPtr<Area> empty;
        if (!part) {
            // Nothing of this cell moves: an empty piece of it goes on, with
            // its borders and background.
            empty = TableLayout::emptyCellPiece(cell);
            part = empty.get();
        }
        if (part)
            carryOver(cell, part, nextRow);
    }

    // Only the continuation of the cell laid out last may be laid out
    // again by a restart.
    const FObject* latest = nullptr;
    for (TableCellArea* cell : cells)
        if (const FObject* by = cell->getGeneratedBy(); by && (!latest || latest->isPrecedingOf(by)))
            latest = by;
    TableLayout::blockRestartsBefore(row, latest);

    // A row cut while its cells are laid out gets its later cells in its
    // first piece, and their continuations in this one: its page waits.
    if (!row->isFinished())
        row->setAwaitsCells(true);
    // The piece that stays takes the height of what it holds now.
    row->setBPDimRange(RyLengthRange(KwLength::getAuto()));
    row->setFlag(AreaFlag::BPDIM_SPECIFIED, false);
    for (TableCellArea* cell : cells) {
        if (!cell->getFlag(AreaFlag::BPDIM_SPECIFIED))
            cell->setBPDimRange(RyLengthRange(KwLength::getAuto()));
        cell->refinish();
    }
    row->finish();
    if (row->isFinished())
        nextRow->finish();
    return next;
}

} // namespace

KwPtr<Area> splitRow(TableRowArea* row, int32_t maxStrength, bool balancing)
{
    if (!row || !row->getFirstChildArea())
        return KwPtr<Area>();
    auto* table = kw_cast<TableArea>(row->getParentArea());
    if (!table)
        return KwPtr<Area>();
    // A row already cut lays its later cells out in its first piece; they
    // are cut as they end (continueCell).
    if (row->getFlag(AreaFlag::CONTINUED) && row->getNextContinued())
        return KwPtr<Area>();
    std::vector<TableCellArea*> cells = cellsOf(row);
    for (TableCellArea* cell : cellsFromAbove(row))
        cells.push_back(cell);

    // The trial: every cell that overflows must keep some content here.
    for (TableCellArea* cell : cells)
        if (overflows(cell) && !mayCut(cell))
            return KwPtr<Area>();
    std::vector<TableCellArea*> cut;
    bool stays = false;
    for (TableCellArea* cell : cells) {
        if (!overflows(cell))
            continue;
        KwPtr<Area> part = cell->findBreakArea(nullptr, false, false, balancing, true, maxStrength);
        if (!part || part.get() == cell || part->getPreviousContinued() != cell) {
            undoCuts(cut);
            return KwPtr<Area>();
        }
        cut.push_back(cell);
        if (!holdsContent(cell) || overflows(cell)) {
            // Nothing of this cell would stay, or more than its room (its
            // first lines kept together by orphans): the row moves on whole.
            undoCuts(cut);
            return KwPtr<Area>();
        }
        stays = true;
    }
    if (!stays)
        return KwPtr<Area>();

    return carryCellsIntoContinuation(row, cells, cut);
}

KwPtr<Area> splitRowAtForcedBreak(TableRowArea* row, TableCellArea* open)
{
    if (!row || !open || open->getParentArea() != row || open->isFinished())
        return KwPtr<Area>();
    if (row->getFlag(AreaFlag::CONTINUED) && row->getNextContinued())
        return KwPtr<Area>();
    // Nothing of the cell before the break: the row is not cut here.
    if (!open->getFirstChildNormalArea())
        return KwPtr<Area>();
    std::vector<TableCellArea*> cells = cellsOf(row);
    for (TableCellArea* cell : cellsFromAbove(row))
        cells.push_back(cell);
    // The cell's content so far stays; what follows the break starts its
    // next piece.
    if (!open->splitAtEnd())
        return KwPtr<Area>();
    return carryCellsIntoContinuation(row, cells, { open });
}

void continueSpanningCells(TableArea* piece, TableArea* nextPiece)
{
    if (!piece || !nextPiece)
        return;
    TableRowArea* last = nullptr;
    for (Area* a = piece->getFirstChildArea(); a; a = a->getNextSiblingArea())
        if (auto* r = kw_cast<TableRowArea>(a); r && r->isBodyRow())
            last = r;
    TableRowArea* first = nullptr;
    for (Area* a = nextPiece->getFirstChildArea(); a && !first; a = a->getNextSiblingArea())
        if (auto* r = kw_cast<TableRowArea>(a); r && r->isBodyRow())
            first = r;
    // A cut row carries its own cells on.
    if (!last || !first || last->getFlag(AreaFlag::CONTINUED))
        return;
    const int32_t lastNumber = last->getTableRowNumber();
    const RyLengthRange bottom = last->getOffsetRange() + TableLayout::rowBlockExtent(last);
    for (Area* a = piece->getFirstChildArea(); a; a = a->getNextSiblingArea()) {
        auto* row = kw_cast<TableRowArea>(a);
        if (!row || !row->isBodyRow())
            continue;
        for (TableCellArea* cell : cellsOf(row)) {
            if (cell->getTableRowNumber() + cell->getRowspan() - 1 <= lastNumber
                || cell->getNextContinued())
                continue;
            // The cell ends with the piece's last row: what its content
            // holds beyond goes on in the next piece's first row.
            const RySide before(RY_SIDE_BEFORE);
            const RyLengthRange span = bottom - row->getOffsetRange();
            const KwLength offsets = cell->getOffset(before) + cell->getRetainedAfterOffset(false);
            cell->setCutHeight(span.getLength() - offsets);
            KwPtr<Area> part = continueCell(cell);
            cell->setCutHeight(KwLength::getAuto());
            if (!part)
                continue;
            KwPtr<Area> hold(part);
            if (Area* parent = part->getParentArea())
                parent->removeChild(part.get());
            Area* at = nullptr;
            for (Area* c = first->getFirstChildArea(); c && !at; c = c->getNextSiblingArea())
                if (kw_cast<TableCellArea>(c) && c->getTableColumnNumber() > cell->getTableColumnNumber())
                    at = c;
            if (at)
                first->insertBefore(part.get(), at);
            else
                first->appendChild(part.get());
            part->setPosition(before, kw_cast<TableCellArea>(part.get())->getOffset(before));
            part->setBPDimRange(RyLengthRange(KwLength::getAuto()));
            if (cell->isFinished())
                part->finish();
            // The piece that stays reaches down to the end of the last row.
            const KwLength height = span.getLength() - cell->getOffset(before)
                - cell->getOffset(RySide(RY_SIDE_AFTER));
            cell->setBPDimRange(RyLengthRange(height, height, height, height));
            cell->refinish();
            // The row where the cell ends makes room for what the
            // continuation holds; a row already finished is finished again.
            auto* cont = kw_cast<TableCellArea>(part.get());
            if (TableRowArea* end = nextPiece->findRowByNumber(cell->getTableRowNumber() + cell->getRowspan() - 1);
                end && end->isFinished() && !end->isPending()) {
                end->finish();
                if (cont)
                    cont->refinish();
            }
        }
    }
}

} // namespace RynEngine::TableBreaking
