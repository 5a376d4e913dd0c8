// The column steps of fo:block-container: at the end of a multi-column
// container its columns are laid out, placed side by side and cut into
// pieces where a page break or the column count asks for it; a container
// kept together whose columns are taller than a page gives its keep up,
// and one in a table cell taller than the cell's room gives its columns up.
#include "FOTree/FOBlockElements.h"

#include "Floats/FloatReferenceAreas.h"
#include "FOTree/FOBlockContainerSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Tables/TableAreas.h>

#include "Columns/ColumnAreas.h"
#include "BlockLayout/NormalAreaWalker.h"
#include "Columns/MultiColumnManager.h"
#include "Columns/SpanLookups.h"

#include <algorithm>
#include <climits>

namespace RynEngine {

using namespace BlockContainerSupport;

namespace {

bool isPositionedViewport(const Area* viewport)
{
    return viewport && kw_cast<AbsoluteViewportArea>(const_cast<Area*>(viewport));
}

// The gap between the columns of the container.
KwLength columnGap(const FObject* fo, const Area* area)
{
    const KwLength gap = lengthOf(fo->getComputedProperty(FPName(KN_column_gap), area));
    return gap.isAuto() ? KwLength(0) : gap;
}

FlowReferenceArea* flowOfColumn(Area* column)
{
    for (Area* c = column ? column->getFirstChildArea() : nullptr; c; c = c->getNextSiblingArea())
        if (auto* flow = kw_cast<FlowReferenceArea>(c))
            return flow;
    return nullptr;
}

float optimumAmount(const Area* flow)
{
    return flow ? flow->getContentAmount().getOptimum().getValue() : 0.0f;
}

void placeColumn(Area* column, KwLength width, KwLength gap)
{
    if (column->getColumnSpan() != 0)
        return;
    const int32_t n = column->getColumnNumber();
    column->setPosition(RySide(RY_SIDE_START),
                        KwLength::fromPoints((width.getValue() + gap.getValue()) * float(n - 1)));
}

// Whether the page's flow that carries the viewport is one column: the
// next piece of a container there goes on on the next page.
bool pageFlowOfOneColumn(const Area* viewport)
{
    const Area* flow = Columns::pageFlowCarrying(viewport);
    return flow && flow->getColumnCount() <= 1;
}

void markUnfinished(Area* area)
{
    if (area && area->isFinished())
        area->setFlag(AreaFlag::UNFINISHED, true);
}

// Whether a multi-column area reaches further down than the bottom of its
// lowest column: measured with columns that have since moved to a later
// piece.
bool measuredWithMovedColumns(const Area* multi)
{
    KwLength bottom(0);
    for (Area* c = getFirstColumnReferenceArea(multi); c; c = getNextColumnReferenceArea(c)) {
        const KwLength top = c->getPosition(RySide(RY_SIDE_BEFORE));
        const KwLength end = (top.isAuto() ? KwLength(0) : top) + c->getContentAmount().getLength();
        if (end > bottom)
            bottom = end;
    }
    const KwLength extent = multi->getBPDim();
    return !extent.isAuto() && extent.getValue() > bottom.getValue() + TOLERANCE;
}

// A later piece of a container in a flow shares its content out over the
// room of its own page, not over the height the piece was given when it
// was cut off an earlier one: more room when it opens its page, less when
// it stands below floats or other content there (a page with no room left
// at all is the floats' to settle).
void fitLaterPieceToItsPage(Area* viewport, Area* multi)
{
    if (viewport->isFirst() || !kw_cast<BlockViewportArea>(viewport)
        || viewport->getFlag(AreaFlag::BPDIM_SPECIFIED))
        return;
    const KwLength room = viewport->getAmountLimit();
    const KwLength had = multi->getBPDim();
    if (!room.isAuto() && !had.isAuto() && (had < room || room.getValue() > 0))
        multi->setBPDim(room);
}

// When the last column is part of the only row of a later piece of the
// container (the row starts at the piece's top, nothing spans there), the
// row's columns are joined back into its first column, which is answered;
// else the last column itself. A flow of a joined column is gone with it:
// the candidate for the overflow check that was one becomes the first
// column's flow.
Area* gatherLastPieceRow(Area* lastColumn, Area*& candidate)
{
    Area* multi = lastColumn->getParentArea();
    Area* viewport = multi ? multi->getParentArea() : nullptr;
    if (!viewport || viewport->isFirst() || getNextColumnReferenceArea(lastColumn))
        return lastColumn;
    Area* first = getFirstColumnReferenceArea(multi);
    if (!first || first == lastColumn || first->getPreviousSiblingArea())
        return lastColumn;
    for (Area* c = first; c; c = getNextColumnReferenceArea(c)) {
        if (c->getColumnSpan() != 0 || (c != first && c->getPreviousContinued() != c->getPreviousSiblingArea()))
            return lastColumn;
        if (c == lastColumn)
            break;
    }
    for (Area* c = getNextColumnReferenceArea(first); c; c = getNextColumnReferenceArea(c)) {
        if (candidate && candidate == getFirstFlowReferenceArea(c))
            candidate = getFirstFlowReferenceArea(first);
        if (c == lastColumn)
            break;
    }
    first->setFlag(AreaFlag::UNFINISHED, true);
    first->unsplitArea();
    if (Area* flow = getFirstFlowReferenceArea(first))
        flow->setFlag(AreaFlag::UNFINISHED, true);
    return first;
}

} // namespace

Area* FOBlockContainer::settleColumns(Area* candidate)
{
    FContext* ctx = getFContext();
    const int32_t count = columnCountOf(this);
    Area* current = ctx->getCurrentArea();
    if (current && current->isFlowReferenceArea()) {
        if (!candidate)
            candidate = current;
        ctx->popArea();
    }
    Area* column = ctx->getCurrentArea();
    Area* multi = column ? column->getParentArea() : nullptr;
    if (!column || !kw_cast<ColumnReferenceArea>(column) || !multi
        || multi->getAreaLocalName() != KwName(KN_MultiColumnReferenceArea))
        return candidate;
    Area* viewport = multi->getParentArea();
    const bool positioned = isPositionedViewport(viewport);
    if (positioned)
        viewport->setFlag(AreaFlag::KEEP_TOGETHER, false);

    const bool balance
        = nameOf(getComputedProperty(FPName(KN_column_fill))) == KwName(KN_balance);
    fitLaterPieceToItsPage(viewport, multi);
    reflowFlowReferenceArea(column, true, balance, false, nullptr, false, INT_MAX);

    // The manager's columns; a spanning part closing the content is as
    // wide as the row, not one column.
    auto* multiArea = kw_cast<MultiColumnReferenceArea>(multi);
    auto* manager
        = multiArea ? kw_cast<MultiColumnManager>(multiArea->getMultiColumnManager()) : nullptr;
    if (manager)
        manager->serve(multiArea);
    const KwLength gap = manager ? manager->getColumnGap() : columnGap(this, multi);
    const KwLength width
        = manager ? manager->getColumnWidth() : column->getIPDimRange().getMinimum();
    const bool inFlow = viewport && kw_cast<BlockViewportArea>(viewport);
    // A column that a page break opened starts a piece of its own, as does
    // one beyond the count; only a container that a page's flow carries goes on
    // to another page.
    const bool pageCuts = inFlow && Columns::pageFlowCarrying(viewport);
    auto startsPiece = [count, inFlow, pageCuts](Area* c) {
        const int32_t n = c->getColumnNumber();
        if (n > count && inFlow)
            return true;
        return pageCuts && n > 1 && c->getColumnSpan() == 0
            && Columns::isPageBreak(getFirstFlowBreakKind(c));
    };
    Area* excess = nullptr;
    Area* lastColumn = column;
    for (Area* c = column; c; c = c->getNextSiblingArea()) {
        if (!kw_cast<ColumnReferenceArea>(c))
            continue;
        const int32_t n = c->getColumnNumber();
        if (startsPiece(c)) {
            excess = c;
            break;
        }
        lastColumn = c;
        placeColumn(c, width, gap);
        if (n >= 2) {
            Area* flow = flowOfColumn(c);
            if (flow && optimumAmount(flow) > optimumAmount(candidate))
                candidate = flow;
        }
    }

    // Columns beyond the count move on, with their multi-column area, into
    // a continuation of the viewport.
    if (excess) {
        multi->finish();
        while (excess) {
            const KwName pieceBreak = getFirstFlowBreakKind(excess);
            KwPtr<Area> nextMulti = multi->splitArea(excess);
            if (!nextMulti)
                break;
            Area* nextExcess = nullptr;
            for (Area* c = nextMulti->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
                if (!kw_cast<ColumnReferenceArea>(c))
                    continue;
                if (startsPiece(c)) {
                    nextExcess = c;
                    break;
                }
                lastColumn = c;
                placeColumn(c, width, gap);
            }
            if (auto* m = kw_cast<AbsoluteReferenceArea>(multi))
                m->relayoutFloats(0);
            viewport->finish();
            KwPtr<Area> nextViewport = viewport->splitArea(nextMulti.get());
            if (nextViewport && (Columns::isPageBreak(pieceBreak) || measuredWithMovedColumns(multi))) {
                // A piece that a page break ended is as tall as its own
                // columns (its copy keeps the room to share out the rest),
                // as is one that the room left ended when it was measured,
                // before the cut, with the columns that moved on.
                multi->finish();
                viewport->finish();
            }
            if (nextViewport) {
                // A piece goes on on a new page: of the parity a page break
                // asked for, else the next one (its page sees no overflow
                // of its own while the piece is still short: a piece inside
                // other blocks, or one that the page's foot cut to the
                // room left there, its columns running on below it). On a
                // page of region columns the next region column takes it.
                if (auto* v = kw_cast<BlockViewportArea>(nextViewport.get()); v && Columns::isPageBreak(pieceBreak))
                    v->setBreakKind(pieceBreak);
                else if (v && pageCuts
                         && (Columns::isNestedInFlow(nextViewport.get()) || pageFlowOfOneColumn(nextViewport.get())))
                    v->setBreakKind(KwName(KN_page));
                if (Area* reference = nextViewport->getContainingReferenceArea()) {
                    if (Area* first = reference->getFirstChildNormalArea())
                        NormalAreaWalker(first, NormalAreaWalker::StopBefore).restackFollowing();
                }
                markUnfinished(nextViewport.get());
                viewport = nextViewport.get();
            }
            multi = nextMulti.get();
            excess = nextExcess;
        }
        markUnfinished(multi);
    }

    ctx->setCurrentArea(lastColumn->getParentArea());
    if (!positioned && ctx->breakPage(false, 0)) {
        if (Area* cur = ctx->getCurrentArea())
            ctx->setCurrentArea(cur->getLastContinued());
        // The page's break may have cut the last piece again (at a line
        // that a float going on keeps with it): its last column goes on
        // in the piece after it, which is now the last.
        Area* last = lastColumn->getLastContinued();
        if (last != lastColumn && kw_cast<ColumnReferenceArea>(last))
            lastColumn = last;
    }
    if (manager && pageCuts && !positioned && lastColumn->getParentArea())
        manager->refinishMiddlePieces(lastColumn->getParentArea()->getParentArea());
    // The last piece that the room of the page before it started holds
    // its content in columns filled to that room: one row from its top, it
    // is put back into its first column to be shared out on its own page.
    if (balance && pageCuts && !positioned)
        lastColumn = gatherLastPieceRow(lastColumn, candidate);
    // The last piece that a page break started holds its content in its
    // first column so far: now on its own page, it is balanced as every
    // last row is.
    if (balance && pageCuts && !positioned && lastColumn->getColumnNumber() == 1
        && !lastColumn->getPreviousSiblingArea() && !getNextColumnReferenceArea(lastColumn)) {
        Area* pieceMulti = lastColumn->getParentArea();
        Area* pieceViewport = pieceMulti ? pieceMulti->getParentArea() : nullptr;
        if (pieceViewport && !pieceViewport->isFirst()) {
            // Opened again for the share-out, and finished as it was. Its
            // columns may have been filled to the room of the page before
            // its own (below a float that stood there): the share-out
            // takes the room of its own page.
            fitLaterPieceToItsPage(pieceViewport, pieceMulti);
            lastColumn->setFlag(AreaFlag::UNFINISHED, true);
            reflowFlowReferenceArea(lastColumn, true, true, false, nullptr, false, INT_MAX);
            for (Area* c = lastColumn; c; c = c->getNextSiblingArea()) {
                if (!kw_cast<ColumnReferenceArea>(c))
                    continue;
                placeColumn(c, width, gap);
                if (!c->isFinished())
                    c->finish();
                if (Area* flow = flowOfColumn(c); flow && optimumAmount(flow) > optimumAmount(candidate))
                    candidate = flow;
            }
            pieceMulti->finish();
            pieceViewport->finish();
            if (Area* reference = pieceViewport->getContainingReferenceArea())
                if (Area* first = reference->getFirstChildNormalArea())
                    NormalAreaWalker(first, NormalAreaWalker::StopBefore).restackFollowing();
        }
    }
    return candidate;
}

bool FOBlockContainer::givesUpKeep()
{
    FContext* ctx = getFContext();
    Area* flow = ctx->getCurrentArea();
    Area* multi = flow && flow->getParentArea() ? flow->getParentArea()->getParentArea() : nullptr;
    auto* multiArea = kw_cast<MultiColumnReferenceArea>(multi);
    auto* manager = multiArea ? kw_cast<MultiColumnManager>(multiArea->getMultiColumnManager()) : nullptr;
    if (!manager)
        return false;
    manager->serve(multiArea);
    if (!manager->isTallerThanPage())
        return false;
    // The keep is broken as the break search breaks no keep by itself:
    // laid out again, the container keeps nothing together and its
    // columns go on from page to page.
    keepGivenUp_ = true;
    restartContainer(multi->getParentArea());
    return true;
}

bool FOBlockContainer::givesUpColumns()
{
    FContext* ctx = getFContext();
    Area* flow = ctx->getCurrentArea();
    Area* multi = flow && flow->getParentArea() ? flow->getParentArea()->getParentArea() : nullptr;
    Area* viewport = kw_cast<MultiColumnReferenceArea>(multi) ? multi->getParentArea() : nullptr;
    if (!kw_cast<BlockViewportArea>(viewport) || viewport->getFlag(AreaFlag::BPDIM_SPECIFIED)
        || !viewport->isFirst() || !viewport->isLast())
        return false;
    // Only a table cell, met before anything that holds the container on
    // one page (a float, a positioned or rotated area, another container's
    // columns), carries one flow of it on to the next page.
    bool inCell = false;
    for (Area* a = viewport->getParentArea(); a && !inCell; a = a->getParentArea()) {
        if (kw_cast<NormalFlowReferenceArea>(a) || kw_cast<ColumnReferenceArea>(a)
            || kw_cast<RelativeFloatArea>(a) || kw_cast<AbsoluteViewportArea>(a)
            || (a->isViewportArea() && a->getFlag(AreaFlag::BPDIM_SPECIFIED)))
            return false;
        inCell = kw_cast<TableCellArea>(a) != nullptr;
    }
    const KwLength room = viewport->getAmountLimit();
    if (!inCell || room.isAuto())
        return false;
    // The rows and spanning parts, each row shared out over its columns.
    const int32_t count = std::max<int32_t>(columnCountOf(this), 1);
    KwLength total(0);
    KwLength row(0);
    for (Area* c = multi->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        auto* column = kw_cast<ColumnReferenceArea>(c);
        if (!column)
            continue;
        const KwLength content = column->getContentAmount().getLength();
        if (column->getColumnSpan() == 0) {
            row += content;
            continue;
        }
        total += row / float(count) + content;
        row = KwLength(0);
    }
    total += row / float(count);
    if (!(total.getValue() > room.getValue() + TOLERANCE))
        return false;
    columnsGivenUp_ = true;
    if (auto* tree = kw_cast<FOTree>(getOwnerDocument()))
        tree->reportUnbuilt(u"columns of a multi-column fo:block-container in a table cell taller than the cell's room on its page",
                            u"the container is laid out in one column, carried on from page to page with its cell");
    restartContainer(viewport);
    return true;
}

} // namespace RynEngine
