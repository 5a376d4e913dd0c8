// The content of a flow reference area whose block-progression dimension is
// fixed is aligned by its display-align trait. before and auto keep the
// content at the before edge but let its flexible spaces and dimensions
// stretch or shrink towards the room; center and after shift the whole
// content by the content alignment offset without changing it; justify
// first adds the spare room to the spaces between lines, then stretches
// like before. The flow's relative floats are then positioned again.
#include "DisplayAlignment.h"

#include "BlockLayout/StackingSupport.h"
#include "Floats/FullFlowRect.h"
#include "Lists/ListAreas.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "BlockLayout/NormalAreaWalker.h"
#include "Floats/SideFloat.h"
#include <RynEngine/Tables/TableAreas.h>

#include <KwCommon/KwNameEnum.h>

#include <cmath>

namespace RynEngine {

namespace {

constexpr float kAlignTolerance = RyLengthRange::ALMOST_ZERO;

KwName displayAlignOf(const FlowReferenceArea& flow)
{
    const KwValue v = flow.getTrait(FPName(KN_display_align));
    if (v.isName())
        return v.getNameValue();
    const KwValue fromObject = flow.getFOTrait(FPName(KN_display_align));
    return fromObject.isName() ? fromObject.getNameValue() : KwName(KN_auto);
}

// The walker's next stop in the stacking order, entering list items and
// their parts as well as plain blocks.
void alignAdvance(NormalAreaWalker& w)
{
    if (w.stop == NormalAreaWalker::StopBefore && w.enterChild())
        return;
    w.next();
}

// Whether the edge is one between two lines of the flow: a line's before
// edge when the line does not open the flow's content, its after edge when
// it does not close it.
bool alignGrowingLineEdge(const NormalAreaWalker& w, const FlowReferenceArea& flow)
{
    if (!w.area || !w.area->isLineArea())
        return false;
    if (w.stop == NormalAreaWalker::StopBefore)
        return !w.area->isLeadingIn(&flow);
    if (w.stop == NormalAreaWalker::StopAfter)
        return !w.area->isTrailingIn(&flow);
    return false;
}

// Counts the line edges between lines (a list item's label lines are not
// counted: the body's lines stand level with them).
int alignCountLineEdges(FlowReferenceArea& flow)
{
    int count = 0;
    NormalAreaWalker w(&flow, NormalAreaWalker::StopBefore);
    while (!w.atEnd()) {
        if (w.stop == NormalAreaWalker::StopBefore && kw_cast<ListItemLabelArea>(w.area)) {
            w = NormalAreaWalker::at(w.area, NormalAreaWalker::StopAfter, false);
            w.next();
            continue;
        }
        if (alignGrowingLineEdge(w, flow))
            ++count;
        alignAdvance(w);
    }
    return count;
}

// Adds share to the maximum of every space between lines; a suppressed
// space comes back with share as its maximum.
void alignWidenLineSpaces(FlowReferenceArea& flow, float share)
{
    NormalAreaWalker w(&flow, NormalAreaWalker::StopBefore);
    for (; !w.atEnd(); alignAdvance(w)) {
        if (!alignGrowingLineEdge(w, flow))
            continue;
        RySpace* space = w.getStopSpace();
        RyLengthRange range = space->getStoredRange();
        if (space->isSuppressed()) {
            range = RyLengthRange(KwLength(0), KwLength(0), KwLength::fromPoints(share),
                KwLength(0));
            space->setSuppressed(false);
        } else {
            range = RyLengthRange(range.getMinimum(), range.getOptimum(),
                range.getMaximum() + KwLength::fromPoints(share), range.getLength());
        }
        space->setStoredRange(range);
    }
}

// The space's current length set to its length at deviation d.
void alignSetSpaceByDeviation(RySpace* space, float d)
{
    if (!space || space->isSuppressed())
        return;
    RyLengthRange range = space->getStoredRange();
    range.setLengthByDeviation(d);
    space->setStoredRange(range);
}

void alignSetValue(Area* area, KwLength value)
{
    RyLengthRange position = stacking::positionOf(area);
    position.setLength(value);
    stacking::setPosition(area, position);
}

// Stacks the content again with every flexible length at deviation d;
// answers where the content ends.
KwLength alignDistribute(FlowReferenceArea& flow, float d)
{
    KwLength t(0);
    NormalAreaWalker w(&flow, NormalAreaWalker::StopBefore);
    for (; !w.atEnd(); alignAdvance(w)) {
        Area* x = w.area;
        if (w.stop == NormalAreaWalker::StopBefore) {
            alignSetSpaceByDeviation(w.getStopSpace(), d);
            t += w.getSpaceRange().getLength();
            alignSetValue(x, t);
        } else if (w.stop == NormalAreaWalker::StopAfter) {
            const KwLength position = stacking::positionOf(x).getLength();
            if (x->isSpecialNonReferenceNormalArea()) {
                x->refinish();
                const NormalAreaWalker following = w.peekNext();
                if (kw_cast<ListItemLabelArea>(x) && following.area
                    && kw_cast<ListItemBodyArea>(following.area) && x->getParentArea()
                    && x->getParentArea()->isNormalArea()) {
                    // The body starts level with the list item.
                    t = stacking::positionOf(x->getParentArea()).getLength();
                } else {
                    t = position + x->getBPDimRange().getLength();
                }
            } else if (stacking::isExtentSpecified(x, false)) {
                t = position + x->getBPDimRange().getLength();
            } else {
                // The block grows or shrinks with its content.
                RyLengthRange extent = x->getBPDimRange();
                extent.setLength(t - position);
                x->setBPDimRange(extent);
            }
            alignSetSpaceByDeviation(w.getStopSpace(), d);
            t += w.getSpaceRange().getLength();
        } else {
            RyLengthRange extent = x->getBPDimRange();
            const KwLength value = extent.getLengthByDeviation(d);
            extent.setLength(value);
            x->setBPDimRange(extent);
            if (!RyLengthRange::nearlyEqual(value, extent.getOptimum())
                && kw_cast<BlockViewportArea>(x)) {
                auto* inner = kw_cast<FlowReferenceArea>(x->getFirstChildArea());
                if (inner && !inner->isBpIpSwapped()) {
                    x->setBPDimRange(RyLengthRange(value));
                    inner->setBPDimRange(RyLengthRange(value));
                    alignFlowContent(*inner);
                }
            }
            t += x->getBPDimRange().getLength();
        }
    }
    return t;
}

} // namespace

void alignFlowContent(FlowReferenceArea& flow)
{
    KwLength avail = flow.getBPDimRange().getLength();
    // An area sized by its content has nothing to align.
    if (avail.isAuto())
        return;
    // Absolutely placed floats: only those across the whole inline extent
    // (after floats) leave a room to align in; otherwise the content stays.
    if (flow.hasAbsoluteFloatArea(nullptr)) {
        if (flow.getFlowIntrusionRect(nullptr) != RyCompoundRect(Floats::fullFlowRect(flow))) {
            Floats::computeSideFloatIntrusion(flow, false);
            return;
        }
        avail -= flow.getAfterFloatIntrusion(nullptr, false);
        if (avail.isAlmostZeroOrNegative(kAlignTolerance))
            avail = KwLength(0);
    }
    const KwName align = displayAlignOf(flow);
    // A CSS cell aligns the block viewport it holds instead.
    if (flow.isCSS() && kw_cast<TableCellArea>(&flow)) {
        const Area* first = flow.getFirstChildArea();
        if (kw_cast<BlockViewportArea>(first) && first->getGeneratedBy() == flow.getGeneratedBy())
            return;
    }
    if (!flow.getContentAlignOffset().isAlmostZero(kAlignTolerance)) {
        flow.setContentAlignOffset(KwLength(0));
        Floats::computeSideFloatIntrusion(flow, true);
    }

    RyLengthRange range = flow.getStackingEnd();
    bool distribute = false;
    float d = 0;
    // Content without a flexible length stays as it was stacked.
    const bool flexible = !range.isFixed() || align == KwName(KN_justify);
    if (flexible && !range.getLength().isAuto()
        && !(avail - range.getLength()).isAlmostZero(kAlignTolerance)) {
        d = range.getDeviation(avail);
        if (d > 0) {
            if (align == KwName(KN_justify)) {
                const int edges = alignCountLineEdges(flow);
                if (edges > 0 && !range.getMaximum().isAuto()) {
                    const float share
                        = (avail.getValue() - range.getMaximum().getValue()) / float(edges);
                    alignWidenLineSpaces(flow, share);
                    range = RyLengthRange(range.getMinimum(), range.getOptimum(), avail,
                        range.getLength());
                    flow.setStackingEnd(range);
                    d = range.getDeviation(avail);
                }
            }
            const bool shifts = align == KwName(KN_after) || align == KwName(KN_center);
            const bool rigid = RyLengthRange::nearlyEqual(range.getOptimum(), range.getMaximum());
            // Beyond twice its stretchability the content is not stretched.
            distribute = !shifts && !rigid && d <= 2;
            d = std::min(d, 1.0f);
        } else if (d < 0) {
            d = std::max(d, -1.0f);
            distribute = true;
        }
    }
    if (distribute) {
        const KwLength end = alignDistribute(flow, d);
        range.setLength(end);
        flow.setStackingEnd(range);
    }

    const KwLength content = flow.getContentAmount().getLength();
    if (!content.isAuto()) {
        const float spare = avail.getValue() - content.getValue();
        if (align == KwName(KN_after))
            flow.setContentAlignOffset(KwLength(spare));
        else if (align == KwName(KN_center))
            flow.setContentAlignOffset(KwLength(spare / 2));
    }
    Floats::computeSideFloatIntrusion(flow, false);
}

} // namespace RynEngine
