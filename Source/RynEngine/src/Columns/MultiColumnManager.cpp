// The multi-column manager of a multi-column container: the used column
// count and width, and the switching between rows of columns and parts
// that span columns while the container's content is laid out.
#include "Columns/MultiColumnManager.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "Columns/ColumnAreas.h"
#include "Columns/ColumnGeometry.h"
#include "Columns/ColumnReferenceAreas.h"
#include "FOTree/FOBlockElements.h"
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Formatter/FContext.h>

#include "Columns/SpanLookups.h"
#include "FOTree/FONodeTests.h"

#include <climits>
#include <cmath>

namespace RynEngine {

namespace {

// Layout's tolerance: 0.001 mm in points.
constexpr float kManagerTolerance = 0.001f * 72.0f / 25.4f;

bool isManagerParity(KwName v)
{
    return v == KN_even_page || v == KN_odd_page;
}

KwLength beforeOrZero(const Area* area)
{
    const KwLength before = area->getPosition(RySide(KN_before));
    return before.isAuto() ? KwLength(0) : before;
}

// Whether the flow holds content laid out before the object: areas other
// than the still empty ones that the object and its ancestors opened.
bool managerContentBefore(const Area* flow, const FObject* node)
{
    for (const Area* a = flow->getFirstChildNormalArea(); a; a = a->getFirstChildNormalArea()) {
        const FObject* by = a->getGeneratedBy();
        if (by == node)
            return false;
        if (!by || !node->isDescendantOf(by) || a->getNextSiblingArea())
            return true;
    }
    return false;
}

} // namespace

MultiColumnManager::MultiColumnManager(Area* multiColumnArea)
    : area_(multiColumnArea)
{
    computeColumns();
}

KwLength MultiColumnManager::getColumnGap() const
{
    return area_ ? area_->getColumnGap() : KwLength(0);
}

bool MultiColumnManager::computeColumns()
{
    if (!area_)
        return false;
    const KwValue countValue = area_->getTrait(FPName(KN_column_count));
    const int32_t count = countValue.isNumeric() ? countValue.getIntegerValue() : 0;
    const KwValue widthValue = area_->getTrait(FPName(KN_column_width));
    KwLength width = KwLength::getAuto();
    if (widthValue.isNumeric() && !widthValue.isPercentage())
        width = KwLength(widthValue);
    const KwLength room = area_->getIPDimRange().getLength();
    const Columns::ColumnSet set = Columns::computeColumns(room, width, count, getColumnGap());
    const bool changed = std::fabs(set.width.getValue() - width_.getValue()) > kManagerTolerance;
    count_ = set.count;
    width_ = set.width;
    return changed;
}

FContext* MultiColumnManager::context() const
{
    FObject* owner = area_ ? area_->getGeneratedBy() : nullptr;
    return owner ? owner->getFContext() : nullptr;
}

Area* MultiColumnManager::currentColumnFlow() const
{
    FContext* ctx = context();
    Area* flow = ctx ? ctx->getCurrentFlowReferenceArea() : nullptr;
    Area* column = flow ? flow->getParentArea() : nullptr;
    if (!kw_cast<ColumnReferenceArea>(column) || column->getParentArea() != area_)
        return nullptr;
    return flow;
}

void MultiColumnManager::beginBlock(FObject* node)
{
    Area* flow = currentColumnFlow();
    if (!node || !flow)
        return;
    fitLaterPieceToPage();
    if (auto* container = kw_cast<FOBlockContainer>(area_->getGeneratedBy()); container && container->areSpanRowsOff())
        return;
    if (node != area_->getGeneratedBy()) {
        shareOutFilledPages();
        flow = currentColumnFlow();
        if (!flow)
            return;
    }
    const int32_t current = flow->getParentArea()->getColumnSpan();
    if (count_ <= 1 && current == 0)
        return;
    // Everything after a block spanning some of the columns stays in its
    // part: no row switches there.
    if (current >= 2 && current < INT_MAX)
        return;
    const int32_t span = node->getColumnSpan();
    if (span >= 2 && span < INT_MAX) {
        layoutSpanningBlock(span, node);
        return;
    }
    FContext* ctx = context();
    FObject* owner = area_->getGeneratedBy();
    const bool isFloat = isFONamed(node, KN_float);
    bool spanAll = false;
    if (!isFloat && span == INT_MAX)
        spanAll = true;
    else if (ctx->getCurrentArea() != flow)
        spanAll = Columns::ancestorSpansAllColumns(node, owner);
    else if (node != owner && !isFloat && !Columns::establishesOwnReferenceArea(node))
        spanAll = Columns::firstContentSpansAllColumns(node);
    if (spanAll != (current == INT_MAX)) {
        closeRow(spanAll, node == owner, node);
        return;
    }
    // Spanning blocks that follow one another share a spanning part; a page
    // break between two of them starts a part of its own, a new piece on a
    // new page. (The block is handed over again when its first line opens:
    // by then its own area leads the part.) A page break before a block
    // inside a spanning block cuts that block there, the same way, where
    // the container can be carried on to another page.
    if (!spanAll || node == owner || !node->isBlock() || !managerContentBefore(flow, node)
        || !(Columns::isPageBreak(Columns::breakAfterBeforeObject(node))
             || Columns::isPageBreak(Columns::breakBeforeOfObject(node))))
        return;
    if (node->getParentFO() == owner || pageCutsPossible()) {
        closeRow(true, false, node);
    } else if (auto* tree = kw_cast<FOTree>(owner->getOwnerDocument())) {
        tree->reportUnbuilt(u"a page break before a block inside a span=\"all\" block of a multi-column fo:block-container that does not go on to another page (of fixed height, positioned or rotated, inside a block-container that is, in the columns of another, or inside other blocks on a page of columns)",
                            u"the block follows right below the content before it");
    }
}

void MultiColumnManager::layoutSpanningBlock(int32_t span, FObject* node)
{
    if (!node || span < 2)
        return;
    Area* flow = currentColumnFlow();
    if (!flow)
        return;
    KwName after(KN_auto);
    KwName before(KN_auto);
    if (node->isBlock()) {
        after = Columns::breakAfterBeforeObject(node);
        before = Columns::breakBeforeOfObject(node);
    }
    // A span wider than the row is a span across it.
    switchRow(flow, span >= count_ ? INT_MAX : span, after, before);
}

void MultiColumnManager::closeRow(bool spanAll, bool ownElement, FObject* node)
{
    Area* flow = currentColumnFlow();
    if (!flow)
        return;
    KwName after(KN_auto);
    KwName before(KN_auto);
    if (!ownElement && node && node->isBlock()) {
        after = Columns::breakAfterBeforeObject(node);
        before = Columns::breakBeforeOfObject(node);
    }
    switchRow(flow, spanAll ? INT_MAX : 0, after, before);
}

void MultiColumnManager::shareOutRow(ColumnReferenceArea* column, bool balance)
{
    moveRowToNewPiece(column);
    // A row left unbalanced fills its columns one after another to the
    // room of its page (a page of its own when it starts a new piece).
    if (const KwLength room = rowRoom(column); !balance && !room.isAuto()) {
        column->setBPDim(room);
        // The columns the row goes on into follow the area's extent.
        const KwLength bottom = beforeOrZero(column) + room;
        if (area_->getBPDim().isAuto() || area_->getBPDim() < bottom)
            area_->setBPDim(bottom);
    }
    // A row that passes the room of its page goes on over the columns of
    // the pages after it, and the next part follows it there.
    rowAcrossPages_ = pageCutsPossible();
    reflowFlowReferenceArea(column, false, balance, !balance, nullptr, false, INT_MAX);
    rowAcrossPages_ = false;
}

void MultiColumnManager::switchRow(Area* flow, int32_t span, KwName breakAfter, KwName breakBefore)
{
    FContext* ctx = context();
    FObject* owner = area_->getGeneratedBy();
    auto* column = kw_cast<ColumnReferenceArea>(flow->getParentArea());
    if (!ctx || !owner || !column)
        return;

    // Content still open in the column goes on in the next part.
    Area* reopened = nullptr;
    KwPtr<Area> moved = Columns::cutOpenColumnContent(ctx, flow, reopened);
    ctx->setCurrentArea(flow);

    // The row's content is shared out over its columns: balanced when a
    // spanning part follows and no break is asked for around it.
    const bool hasContent = flow->getFirstChildNormalArea() != nullptr;
    const bool balance = hasContent && span != 0 && breakAfter == KN_auto && breakBefore == KN_auto;
    // A page break asked for around the change starts the next part on a
    // new page, unless nothing of the element stands above it yet. The
    // part is placed at the top of its own piece; the element is cut into
    // its pieces when its content ends.
    const bool contentAbove = hasContent || column->getPreviousSiblingArea() != nullptr;
    KwName pageBreak(KN_auto);
    if (contentAbove && (Columns::isPageBreak(breakAfter) || Columns::isPageBreak(breakBefore))) {
        if (pageCutsPossible()) {
            pageBreak = isManagerParity(breakBefore) ? breakBefore
                : isManagerParity(breakAfter)        ? breakAfter
                                                     : KwName(KN_page);
        } else if (auto* tree = kw_cast<FOTree>(owner->getOwnerDocument())) {
            // Of fixed height, or held by an area that is not cut at a page
            // end with it, the element does not go on to another page: the
            // next part follows right below the row, as after a column
            // break, and that is said once.
            tree->reportUnbuilt(u"a page break around a span=\"all\" block in a multi-column fo:block-container that does not go on to another page (of fixed height, positioned or rotated, inside a block-container that is, in the columns of another, or inside other blocks on a page of columns)",
                                u"the block follows right below the columns above it, as after a column break");
        }
    }
    if (hasContent)
        shareOutRow(column, balance);

    // The row's last column: the content continues from column to column.
    ColumnReferenceArea* last = column;
    for (ColumnReferenceArea* c = getNextColumnReferenceArea(column); c; c = getNextColumnReferenceArea(c))
        last = c;
    Area* lastFlow = getFirstFlowReferenceArea(last);
    if (lastFlow && (span == 0 || last->getColumnNumber() == 1))
        lastFlow->setBPDim(lastFlow->getContentAmount().getLength());
    for (Area* a : { lastFlow, static_cast<Area*>(last) })
        if (a && !a->isFinished())
            a->finish();

    // The row is as tall as its tallest column.
    const KwLength tallest = Columns::closeRowAtTallest(last, false);
    const KwLength top = pageBreak != KN_auto ? KwLength(0) : beforeOrZero(last) + tallest;

    // The next part, below the row.
    KwPtr<Area> part
        = owner->createArea(KwName(span != 0 ? KN_SpanReferenceArea : KN_ColumnReferenceArea), area_);
    if (!part)
        return;
    if (auto* spanning = kw_cast<SpanReferenceArea>(part.get()))
        spanning->setColumnSpan(span);
    if (pageBreak != KN_auto)
        pageCuts_.push_back(PageCut{part, pageBreak});
    ctx->setCurrentArea(area_);
    ctx->pushArea(part.get());
    KwPtr<Area> next = owner->createArea(KwName(KN_FlowReferenceArea), part.get());
    if (!next)
        return;
    ctx->pushArea(next.get());
    part->setPosition(RySide(KN_before), top);
    const KwLength gap = getColumnGap();
    for (Area* a : { part.get(), next.get() }) {
        if (a != part.get())
            a->setPosition(RySide(KN_before), KwLength(0));
        a->setPosition(RySide(KN_after), KwLength(0));
        a->setPosition(RySide(KN_start), KwLength(0));
        if (span == INT_MAX) {
            a->setPosition(RySide(KN_end), KwLength(0));
            a->setIPDim(KwLength::getAuto());
        } else {
            const int32_t n = span == 0 ? 1 : span;
            a->setIPDim(width_ * float(n) + gap * float(n - 1));
            a->setPosition(RySide(KN_end), KwLength::getAuto());
        }
    }

    // What was open goes on in the new part.
    if (moved) {
        next->appendChild(moved.get());
        ctx->setCurrentArea(reopened);
    }
    // The pieces above the rows still open go to their pages now, not all
    // at the element's end: a long element's earlier pages are finished
    // and let go while its content goes on.
    cutSettledPieces(part.get());
}

} // namespace RynEngine
