// The layout steps of fo:inline-container: the inline viewport with the
// flow its blocks stack into, and the overflow handling after its content
// is laid out.
#include "FOTree/FOInlineElements.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/Formatter/FContext.h>
#include "LineLayout/LineArea.h"

#include "BlockLayout/ContainerOverflow.h"
#include <RynEngine/LineLayout/TextArea.h>

namespace RynEngine {

namespace {

// 0.001 mm in points.
constexpr float kTolerance = 0.001f * 72.0f / 25.4f;

// The block-progression extent of what is stacked in the flow: its content
// amount, or the after edge of its last stacked area where that reaches
// further.
KwLength contentExtentOf(const FlowReferenceArea& flow)
{
    float extent = flow.getContentAmount().getOptimum().getValue();
    if (auto* last = kw_cast<NormalArea>(flow.getLastChildNormalArea())) {
        const float end =
            last->getStackPosition().getOptimum().getValue() + last->getBPDim().getValue();
        if (end > extent)
            extent = end;
    }
    return KwLength::fromPoints(extent);
}

KwName nameOf(const KwValue& v)
{
    return v.isName() ? KwName(v.getNameValue()) : KwName();
}

} // namespace

void FOInlineContainer::format()
{
    FContext* ctx = getFContext();
    if (!ctx || !ctx->getCurrentArea())
        return;
    LineArea* line = ctx->getCurrentLineArea();
    KwPtr<Area> viewport = createArea(KwName(KN_InlineViewportArea), ctx->getCurrentArea());
    if (!viewport)
        return;
    viewport->setFlag(AreaFlag::KEEP_TOGETHER, true);
    ctx->pushArea(viewport.get());
    KwPtr<Area> flow = createArea(KwName(KN_FlowReferenceArea), viewport.get());
    if (!flow)
        return;
    ctx->pushArea(flow.get());
    // Without a width of its own the container is as wide as its line:
    // its content is that less its own borders and paddings.
    if (flow->getIPDimRange().isAuto() && line) {
        RyLengthRange range = line->getIPDimRange();
        const KwLength sides = viewport->getBorderPlusPadding(RySide(RY_SIDE_START))
            + viewport->getBorderPlusPadding(RySide(RY_SIDE_END));
        if (!sides.isZero())
            range -= RyLengthRange(sides);
        flow->setIPDimRange(range);
    }
}

void FOInlineContainer::finishFormat()
{
    FContext* ctx = getFContext();
    if (!ctx)
        return;
    KwPtr<Area> flow;
    while (Area* cur = ctx->getCurrentArea()) {
        if (cur->getGeneratedBy() != this)
            break;
        KwNode* parent = cur->getParentNode();
        if (!parent || !parent->isArea())
            break;
        if (!flow && cur->isFlowReferenceArea()) {
            flow = KwPtr<Area>(cur);
            // Without a block-progression dimension of its own the
            // container is as tall as its content.
            Area* viewport = cur->getParentArea();
            if (viewport && !viewport->getFlag(AreaFlag::BPDIM_SPECIFIED))
                cur->setBPDimRange(
                    RyLengthRange(contentExtentOf(*static_cast<FlowReferenceArea*>(cur))));
        }
        ctx->popArea();
    }
    if (flow)
        handleOverflow(flow.get());
}

void FOInlineContainer::handleOverflow(Area* flowArea)
{
    auto* flow = kw_cast<FlowReferenceArea>(flowArea);
    FContext* ctx = getFContext();
    if (!flow || !ctx)
        return;
    const KwName overflow = nameOf(getComputedProperty(FPName(KN_overflow)));
    if (overflow != KwName(KN_error_if_overflow) && overflow != KwName(KN_replace) &&
        overflow != KwName(KN_condense))
        return;
    const KwLength available = getAvailableBPDimForLines(flow);
    const KwLength content = contentExtentOf(*flow);
    if (!(content.getValue() > available.getValue() + kTolerance))
        return;
    if (overflow == KwName(KN_error_if_overflow)) {
        reportError(0x3A02, getNodeName(),
                    flow->getFormattedPageNumber(nullptr, nullptr, Area::PNT_PAGE, 0));
    } else if (overflow == KwName(KN_replace)) {
        truncateOverflowingContent(flow);
    } else {
        const LineExtentSums sums = sumLineExtents(flow);
        const KwLength needed = sums.total;
        const KwLength room = KwLength::fromPoints(sums.total.getValue() - sums.excess.getValue());
        if (!(needed.getValue() > room.getValue()))
            return;
        // A need that did not shrink since the last attempt stops the
        // restarts.
        if (lastCondenseExtent_.getValue() != 0 && !(needed < lastCondenseExtent_))
            return;
        lastCondenseExtent_ = needed;
        if (!condenseOverflow(flow, sums.total, sums.excess))
            return;
        Area* viewport = flow->getParentArea();
        Area* parent = viewport ? viewport->getParentArea() : nullptr;
        if (!viewport || !parent)
            return;
        ctx->setCurrentArea(parent);
        resetLineNumberingFrom(viewport);
        KwPtr<Area> keep(viewport);
        parent->removeChild(viewport);
        ctx->previousNodeFrom(this, false);
    }
}

} // namespace RynEngine
