#include "AnchorFloatReach.h"

#include "BreakServices.h"
#include "FlowBreakSupport.h"

namespace RynEngine::BreakServices {

namespace {

bool floatOfAnchorPastLimit(const Area& flow, const KwNode* anchor, KwLength limit)
{
    for (Area* c = flow.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!kw_cast<RelativeFloatArea>(c) || getFloatAnchor(c) != anchor)
            continue;
        const KwLength top = c->getPosition(RySide(RY_SIDE_BEFORE));
        const KwLength dim = c->getBPDim();
        if (!top.isAuto() && !dim.isAuto() && top + dim > limit + KwLength::fromPoints(BreakLayout::kTolerance))
            return true;
    }
    return false;
}

} // namespace

bool blockAnchorFloatPastLimit(const Area& flow, const Area* anchor, KwLength limit)
{
    if (limit.isAuto())
        return false;
    for (const KwNode* a = anchor; a && a->isArea() && kw_cast<const BlockAnchorArea>(a);
         a = a->getPreviousSibling())
        if (floatOfAnchorPastLimit(flow, a, limit))
            return true;
    return false;
}

} // namespace RynEngine::BreakServices
