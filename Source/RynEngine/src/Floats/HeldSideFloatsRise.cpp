#include "Floats/HeldSideFloatsRise.h"
#include "BlockLayout/BreakServices.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Floats/FloatAreas.h>
#include <RynEngine/Floats/SideFloat.h>

namespace RynEngine::Floats::HeldSideFloatsRise {

void raiseWithContent(Area& flow, float rise)
{
    if (!(rise > kEpsilon))
        return;
    for (Area* c = flow.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!kw_cast<RelativeFloatArea>(c) || BreakServices::getFloatState(c) != kAboveAnchor)
            continue;
        const KwLength before = c->getPosition(RySide(RY_SIDE_BEFORE));
        const auto* anchor = kw_cast<const Area>(BreakServices::getFloatAnchor(c));
        if (before.isAuto() || !anchor || !anchor->isDescendantOf(&flow))
            continue;
        // One standing no lower than the end of the room given up was
        // pushed down out of the before floats' room, to the content's top,
        // after its lines were made: they were not narrowed beside it
        // there, and risen to the flow's top it stood over them.
        if (!(before.getValue() - rise > kEpsilon))
            continue;
        c->setPosition(RySide(RY_SIDE_BEFORE), KwLength(before.getValue() - rise));
    }
}

} // namespace RynEngine::Floats::HeldSideFloatsRise
