// A side float that came into a flow from an earlier part (one of move kind
// next, or one carried on with the content) and stands at the flow's top.
#include "Floats/FloatAreas.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Floats/SideFloat.h"

#include "Floats/FloatReferenceAreas.h"

namespace RynEngine::Floats {

bool carriedSideFloatAtTop(const Area& flow)
{
    for (const Area* c = flow.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        const RelativeFloatRecord* rec = kw_cast<const RelativeFloatArea>(c) ? getFloatRecord(c) : nullptr;
        const KwNode* anchor = rec ? rec->anchor.get() : nullptr;
        const KwLength top = c->getPosition(RySide(RY_SIDE_BEFORE));
        if (anchor && !anchor->isDescendantOf(&flow) && !top.isAuto() && top.getValue() <= kEpsilon)
            return true;
    }
    return false;
}

} // namespace RynEngine::Floats
