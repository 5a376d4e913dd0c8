// The row at which a table piece breaks and the split of the piece before
// it. Rows are scanned once, from the piece's first row: the last row that
// starts within the room left and whose break is not kept more strongly
// than allowed begins the next piece; between two candidates that need the
// piece to stretch or shrink, the smaller deviation wins.
#include "TableRowSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "BlockLayout/NormalAreaWalker.h"
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/FOTree/FObject.h>
#include "Markers/FOMarker.h"
#include <RynEngine/Tables/TableAreas.h>
#include "Tables/TableBreaking.h"
#include "Tables/TableLayout.h"

#include <KwCommon/KwNameEnum.h>

#include <vector>


namespace RynEngine::TableBreaking {

namespace {

constexpr float kTolerance = 0.001f * 72.0f / 25.4f;

TableRowArea* firstRow(const Area* piece)
{
    for (Area* a = piece->getFirstChildArea(); a; a = a->getNextSiblingArea())
        if (auto* r = kw_cast<TableRowArea>(a))
            return r;
    return nullptr;
}

TableRowArea* nextRow(const Area* row)
{
    for (Area* a = row->getNextSiblingArea(); a; a = a->getNextSiblingArea())
        if (auto* r = kw_cast<TableRowArea>(a))
            return r;
    return nullptr;
}

// Each piece gets the header and footer again, as far as the table does
// not omit them where it breaks.
void repeatHeaderFooter(TableArea* piece, TableArea* nextPiece)
{
    FObject* table = piece->getGeneratedBy();
    TableImpl* impl = table ? table->getTableImpl() : nullptr;
    if (!impl || !(impl->hasHeader || impl->hasFooter))
        return;
    if (impl->retrievesTableMarkers) {
        // Markers of the rows that moved now begin in the new piece; those
        // of the rows left behind end in this one.
        FOMarker::registerMarkers(piece, true);
        FOMarker::registerMarkers(nextPiece, true);
    }
    piece->setFooterPass(TableArea::FooterPass::AtBreak);
    TableLayout::reformatHeaderFooter(*impl, table, piece);
    piece->setFooterPass(TableArea::FooterPass::None);
    TableLayout::reformatHeaderFooter(*impl, table, nextPiece);
    // A footer omitted at every break is laid out once, after the last body
    // row, when the table ends: the new piece holds no copy of it.
    if (!TableLayout::omitsAtBreak(table, true))
        return;
    std::vector<Area*> footers;
    for (Area* a = nextPiece->getFirstChildArea(); a; a = a->getNextSiblingArea())
        if (auto* r = kw_cast<TableRowArea>(a); r && r->isFooterRow())
            footers.push_back(a);
    for (Area* a : footers) {
        KwPtr<Area> hold(a);
        nextPiece->removeChild(a);
    }
}

TableRowArea* lastBodyRow(const Area* piece)
{
    for (Area* a = piece->getLastChildArea(); a; a = a->getPreviousSiblingArea())
        if (auto* r = kw_cast<TableRowArea>(a); r && r->isBodyRow())
            return r;
    return nullptr;
}

// In the collapsed model the borders where a table breaks are chosen
// again once the cut is made: the last body row of the piece that stays
// now ends a table piece (the table's after border, where it is retained,
// competes with the cells'), and the first body row of the new piece
// begins one (or meets the repeated header). Cells placed before the cut
// had theirs chosen against the neighbouring row. A row already finished
// is finished again, taking the room its cells' new offsets need.
void settleBordersAtBreak(TableArea* piece, TableArea* nextPiece)
{
    if (piece->isBorderSeparate())
        return;
    const RySide before(RY_SIDE_BEFORE);
    auto settle = [&](TableRowArea* row) {
        if (!row)
            return;
        std::vector<TableCellArea*> cells;
        for (Area* c = row->getFirstChildArea(); c; c = c->getNextSiblingArea())
            if (auto* cell = kw_cast<TableCellArea>(c))
                cells.push_back(cell);
        for (TableCellArea* cell : cells) {
            TableLayout::resolveCellBordersAgain(cell);
            cell->setPosition(before, cell->getOffset(before));
        }
        if (!row->isFinished() || row->isPending())
            return;
        row->finish();
        for (TableCellArea* cell : cells)
            if (cell->isFinished())
                cell->refinish();
    };
    // A footer repeated at the break closes the piece that stays: its
    // boundary with the body is settled when the piece is stacked finally.
    if (!piece->firstFooterRow())
        settle(lastBodyRow(piece));
    settle(nextPiece->firstBodyRow());
}

// Whether the row starts within the room left and reaches beyond it: the
// row after it starts beyond the limit, or it is the last row.
bool crossesLimit(const TableRowArea* row, KwLength limit)
{
    const TableRowArea* after = nextRow(row);
    if (after && !after->isFooterRow())
        return limit < after->getOffsetRange().getLength();
    RyLengthRange extent = TableLayout::rowBlockExtent(row);
    extent.toLargerEachValue(row->getContentAmount());
    return limit < row->getOffsetRange().getLength() + extent.getLength();
}

} // namespace

TableRowArea* findBreakRow(TableArea* piece, Area* breakArea, KwName& breakValue, bool balancing,
                           int32_t maxStrength)
{
    breakValue = KwName(KN_auto);
    if (!piece || !firstRow(piece))
        return nullptr;

    // A forced break before a row of this table decides by itself.
    bool forced = false;
    auto* forcedRow = kw_cast<TableRowArea>(breakArea);
    if (forcedRow && forcedRow->getParentArea() == piece && !piece->isFinished()) {
        const KwName kind = resolvedRowBreak(forcedRow);
        if (kind != KN_auto) {
            const TableRowArea* last = piece->lastRow();
            if (!last || !last->isBodyRow())
                return nullptr;
            breakValue = kind;
            forced = true;
            if (forcedRow != firstRow(piece))
                return forcedRow;
        }
    }
    if (!forced && keepTogetherStrength(piece) == INT_MAX)
        return nullptr; // kept whole: the caller moves it on


    const bool omitHeader = omitHeaderAtBreak(piece);
    const bool omitFooter = omitFooterAtBreak(piece);
    const KwLength limit = piece->getAmountLimit();
    const RyLengthRange content = piece->getContentAmount();
    if (!forced && !(limit < content.getLength()))
        return nullptr; // no break is needed

    TableRowArea* best = nullptr;
    RyLengthRange bestRange;
    int32_t bestStrength = maxStrength;
    bool violated = false;
    for (TableRowArea* r = firstRow(piece); r; r = nextRow(r)) {
        const RyLengthRange& p = r->getOffsetRange();
        // A body row that crosses the end of the room is cut between the
        // lines of its cells unless it is kept together.
        if (!forced && r->isBodyRow() && !(limit < p.getLength()) && crossesLimit(r, limit)) {
            const int32_t keep = rowKeepTogetherStrength(r);
            if (keep != INT_MAX && keep <= bestStrength) {
                KwPtr<Area> next = splitRow(r, bestStrength, balancing);
                if (auto* cont = kw_cast<TableRowArea>(next.get()))
                    return cont;
            }
        }
        if (p.getMinimum().isAlmostZero(kTolerance) || r == firstRow(piece))
            continue; // nothing can break before the first row
        // A later piece keeps at least its first body row: breaking before
        // it would leave only the repeated header and footer behind and
        // move every row on again, column after column, without end.
        if (!piece->isFirst() && r == piece->firstBodyRow())
            continue;
        if (!(limit < p.getLength())) {
            const int32_t s = keepBetweenRows(r, omitHeader, omitFooter);
            if (s < INT_MAX - 1 && s <= bestStrength) {
                if (limit < p.getOptimum() && best) {
                    const float againstBest = bestRange.getDeviation(limit);
                    const float againstRow = -p.getDeviation(limit);
                    return againstBest > againstRow ? r : best;
                }
                best = r;
                bestRange = p;
                bestStrength = s;
                violated = false;
            }
            continue;
        }
        // The row starts beyond the room left.
        if (best)
            break;
        if (maxStrength == INT_MAX) {
            // Last attempt: break the first keep that is not "always", so
            // that the table does not run off the page.
            const int32_t s = keepBetweenRows(r, omitHeader, omitFooter);
            if (s != INT_MAX) {
                best = r;
                bestRange = p;
                bestStrength = s;
                violated = true;
                break;
            }
        }
    }
    if (!best || (violated && !balancing && maxStrength != INT_MAX))
        return nullptr;
    return bestStrength <= maxStrength ? best : nullptr;
}

KwPtr<Area> splitTableArea(TableArea* piece, TableRowArea* row)
{
    if (!piece || !row || row->getParentArea() != piece)
        return KwPtr<Area>();
    if (piece->firstFooterRow() && !row->isFooterRow())
        piece->stackRows(false, false);
    KwPtr<Area> next = piece->splitArea(row);
    auto* nextPiece = kw_cast<TableArea>(next.get());
    if (!nextPiece)
        return next;
    nextPiece->setPieceNumber(piece->getPieceNumber() + 1);
    nextPiece->setBPDimRange(RyLengthRange(KwLength::getAuto()));
    if (!piece->getFlag(AreaFlag::BPDIM_SPECIFIED))
        piece->setBPDimRange(RyLengthRange(KwLength::getAuto()));

    continueSpanningCells(piece, nextPiece);
    repeatHeaderFooter(piece, nextPiece);
    settleBordersAtBreak(piece, nextPiece);
    piece->stackRows(true, false);
    piece->setBPDimRange(piece->getContentAmount());
    nextPiece->stackRows(false, false);
    return next;
}

KwPtr<Area> splitTable(TableArea* piece, Area* breakArea, bool balancing, int32_t maxStrength,
                       KwName& breakValue)
{
    breakValue = KwName(KN_auto);
    if (!piece || !firstRow(piece))
        return KwPtr<Area>();
    TableRowArea* row = findBreakRow(piece, breakArea, breakValue, balancing, maxStrength);
    if (!row)
        return KwPtr<Area>();
    const bool finished = piece->isFinished();
    KwPtr<Area> next = splitTableArea(piece, row);
    if (!next)
        return next;
    if (finished) {
        // The table was finished in one piece: the new piece holds the
        // rows after the break, stacked as a finished piece, and takes
        // their extent. Left auto, it would take its viewport's, the
        // copy of the whole table's, and stand past its column's end.
        if (auto* nextPiece = kw_cast<TableArea>(next.get());
            nextPiece && !nextPiece->getFlag(AreaFlag::BPDIM_SPECIFIED)) {
            nextPiece->stackRows(true, false);
            nextPiece->setBPDimRange(nextPiece->getContentAmount());
        }
        piece->refinish();
        next->refinish();
    }
    return next;
}

namespace {

// The cell element of this table that holds the object, or null.
FObject* enclosingCellOf(const FObject* table, FObject* fo)
{
    for (KwNode* n = fo ? fo->getParentNode() : nullptr; n && n != table; n = n->getParentNode())
        if (n->isFO() && static_cast<FObject*>(n)->getFOName() == KN_table_cell)
            return TableLayout::findTable(static_cast<FObject*>(n)) == table ? static_cast<FObject*>(n)
                                                                           : nullptr;
    return nullptr;
}

// A forced break before an object inside the cell being laid out in the
// piece's last row: the row is cut there (the cell's content so far stays)
// and the piece before its continuation; layout goes on in the cell's
// next piece.
KwPtr<Area> splitInsideLastCell(TableArea* piece, FObject* next, KwName& breakValue)
{
    FObject* cellElement = enclosingCellOf(piece->getGeneratedBy(), next);
    TableRowArea* last = cellElement ? piece->lastRow() : nullptr;
    if (!last)
        return KwPtr<Area>();
    TableCellArea* open = nullptr;
    for (Area* c = last->getFirstChildArea(); c && !open; c = c->getNextSiblingArea())
        if (auto* cell = kw_cast<TableCellArea>(c); cell && cell->getGeneratedBy() == cellElement
            && !cell->isFinished())
            open = cell;
    if (!open)
        return KwPtr<Area>();
    Area* lastContent = open->getLastChildNormalArea();
    if (!lastContent)
        return KwPtr<Area>();
    const KwName kind = getBreakBetween(NormalAreaWalker(lastContent, NormalAreaWalker::StopAfter), next);
    if (!isForcedBreakValue(kind))
        return KwPtr<Area>();
    KwPtr<Area> rest = splitRowAtForcedBreak(last, open);
    auto* restRow = kw_cast<TableRowArea>(rest.get());
    if (!restRow)
        return KwPtr<Area>();
    KwPtr<Area> nextPiece = splitTableArea(piece, restRow);
    if (!nextPiece)
        return nextPiece;
    breakValue = kind;
    if (Area* openRest = open->getNextContinued()) {
        // The cell goes on in its next piece: that piece stays open until
        // the cell ends (the cut finished it with its row), so that a
        // further forced break inside the cell cuts the row again instead
        // of being lost.
        openRest->setFlag(AreaFlag::UNFINISHED, true);
        if (FContext* context = piece->getFContext(); context && context->getCurrentArea() == open)
            context->setCurrentArea(openRest);
    }
    return nextPiece;
}

} // namespace

KwPtr<Area> splitTableBefore(TableArea* piece, FObject* nextRow, KwName& breakValue)
{
    breakValue = KwName(KN_auto);
    if (!piece || !nextRow || !nextRow->isDescendantOf(piece->getGeneratedBy()))
        return KwPtr<Area>();
    if (nextRow->getFOName() != KN_table_row)
        return splitInsideLastCell(piece, nextRow, breakValue);
    const TableRowArea* last = piece->lastRow();
    if (!last || !last->isBodyRow() || last->getGeneratedBy() == nextRow)
        return KwPtr<Area>();
    const KwName kind = resolvedRowBreak(nextRow);
    if (kind == KN_auto)
        return KwPtr<Area>();
    KwPtr<Area> next = piece->splitArea(nullptr);
    auto* nextPiece = kw_cast<TableArea>(next.get());
    if (!nextPiece)
        return KwPtr<Area>();
    nextPiece->setPieceNumber(piece->getPieceNumber() + 1);
    nextPiece->setBPDimRange(RyLengthRange(KwLength::getAuto()));
    repeatHeaderFooter(piece, nextPiece);
    settleBordersAtBreak(piece, nextPiece);
    piece->stackRows(true, false);
    if (!piece->getFlag(AreaFlag::BPDIM_SPECIFIED))
        piece->setBPDimRange(piece->getContentAmount());
    nextPiece->stackRows(false, false);
    breakValue = kind;
    return next;
}

} // namespace RynEngine::TableBreaking
