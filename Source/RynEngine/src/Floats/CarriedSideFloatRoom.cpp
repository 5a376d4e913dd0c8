// How a side float carried onto a page leaves room for the before and after
// floats of the text that opens that page.
#include "Floats/FloatAreas.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Floats/SideFloat.h"

#include "Floats/FloatReferenceAreas.h"

namespace RynEngine::Floats {

// Weighs heights alone: the answer is true once a single side float anchored on another page,
// added to the edge float's outer extent, overfills the flow. keptAnchorBreak asks this before
// sending an opening line on with its keep float.
bool carriedSideFloatCrowdsEdgeFloat(const Area& flow, const Area& floatArea)
{
    const KwLength room = flow.getBPDim();
    const Area* page = flow.getContainingPage();
    if (room.isAuto() || !page)
        return false;
    const float extent = edgeFloatOuterExtent(floatArea);
    for (const Area* c = flow.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!kw_cast<const RelativeFloatArea>(c))
            continue;
        const RelativeFloatRecord* rec = getFloatRecord(c);
        const auto* anchor = rec ? kw_cast<const Area>(rec->anchor.get()) : nullptr;
        const Area* anchorPage = anchor ? anchor->getContainingPage() : nullptr;
        // A float already moving on will not hold room here, and an anchor without a page cannot
        // show that the float was carried in.
        if (!rec || rec->state >= kMovesOn || !anchorPage || anchorPage == page)
            continue;
        const KwLength top = c->getPosition(RySide(RY_SIDE_BEFORE));
        const KwLength dim = c->getBPDim();
        // The position only has to be set; its value stays out of the sum below.
        if (top.isAuto() || dim.isAuto())
            continue;
        // In a room of 200, a side float of 150 crowds an edge float of 60 (210), but not one of
        // 50.
        if (dim.getValue() + extent > room.getValue() + kEpsilon)
            return true;
    }
    return false;
}

} // namespace RynEngine::Floats
