// A side float marked to move on (move kind next, or no room left beside
// its anchor) waits in its flow for the break that carries it into the next
// column. The last column of a row closed above a span has no next column:
// the float stood where it was first laid out, over lines laid out as if it
// had gone. It goes on into the part that follows the row instead.
#include "Columns/RowEndFloats.h"

#include "BlockLayout/BreakServices.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/Floats/SideFloat.h>

namespace RynEngine {

std::vector<KwPtr<Area>> Columns::takeFloatsMovingOn(Area& flow)
{
    std::vector<KwPtr<Area>> taken;
    for (Area* c = flow.getFirstChildArea(); c;) {
        Area* next = c->getNextSiblingArea();
        if (kw_cast<RelativeFloatArea>(c) && BreakServices::getFloatState(c) >= Floats::kMovesOn) {
            taken.emplace_back(c);
            flow.removeChild(c);
        }
        c = next;
    }
    if (!taken.empty())
        if (auto* ref = kw_cast<AbsoluteReferenceArea>(&flow))
            ref->notifyFloatsChanged();
    return taken;
}

void Columns::carryFloatsInto(std::vector<KwPtr<Area>>& floats, Area& flow)
{
    Area* firstNormal = flow.getFirstChildNormalArea();
    for (KwPtr<Area>& f : floats) {
        Floats::addRelativeFloat(flow, *f, firstNormal);
        BreakServices::setFloatState(f.get(), Floats::kNotPlaced);
        // It has made its move: placed again here it stays.
        BreakServices::noteFloatWentOn(f.get());
        BreakServices::placeFloatAgain(f.get());
    }
    if (!floats.empty())
        if (auto* ref = kw_cast<AbsoluteReferenceArea>(&flow))
            ref->notifyFloatsChanged();
    floats.clear();
}

} // namespace RynEngine
