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

namespace {

void noteFloatsChanged(Area& flow)
{
    if (auto* ref = kw_cast<AbsoluteReferenceArea>(&flow))
        ref->notifyFloatsChanged();
}

} // namespace

Columns::FloatsMovingOn::FloatsMovingOn(Area& flow)
    : from_(&flow)
{
    for (Area* c = flow.getFirstChildArea(); c;) {
        Area* next = c->getNextSiblingArea();
        if (kw_cast<RelativeFloatArea>(c) && BreakServices::getFloatState(c) >= Floats::kMovesOn) {
            floats_.emplace_back(c);
            flow.removeChild(c);
        }
        c = next;
    }
    if (!floats_.empty())
        noteFloatsChanged(flow);
}

Columns::FloatsMovingOn::~FloatsMovingOn()
{
    if (floats_.empty())
        return;
    Area* firstNormal = from_->getFirstChildNormalArea();
    for (KwPtr<Area>& f : floats_)
        Floats::addRelativeFloat(*from_, *f, firstNormal);
    noteFloatsChanged(*from_);
}

void Columns::FloatsMovingOn::carryInto(Area& flow)
{
    if (floats_.empty())
        return;
    Area* firstNormal = flow.getFirstChildNormalArea();
    for (KwPtr<Area>& f : floats_) {
        Floats::addRelativeFloat(flow, *f, firstNormal);
        BreakServices::setFloatState(f.get(), Floats::kNotPlaced);
        // It has made its move: placed again here it stays.
        BreakServices::noteFloatWentOn(f.get());
        BreakServices::placeFloatAgain(f.get());
    }
    floats_.clear();
    noteFloatsChanged(flow);
}

void Columns::markSideFloatsJoinedIn(Area& flow)
{
    if (Floats::holdsRelativeFloats(flow))
        return;
    for (Area* c = flow.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!kw_cast<RelativeFloatArea>(c))
            continue;
        // Put back where it stands, through the call that marks the flow.
        KwPtr<Area> hold(c);
        Area* next = c->getNextSiblingArea();
        flow.removeChild(c);
        Floats::addRelativeFloat(flow, *c, next);
        return;
    }
}

Columns::FloatsJoinedIn::FloatsJoinedIn(Area& firstFlow)
{
    for (Area* part = firstFlow.getNextContinued(); part; part = part->getNextContinued()) {
        for (Area* c = part->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
            if (!kw_cast<RelativeFloatArea>(c) || !c->isFirst())
                continue;
            const Area* anchor = kw_cast<const Area>(BreakServices::getFloatAnchor(c));
            if (anchor && anchor->getParentNode() && !anchor->isDescendantOf(part))
                movedOn_.emplace_back(c);
        }
    }
}

void Columns::FloatsJoinedIn::joinInto(Area& flow)
{
    for (KwPtr<Area>& f : movedOn_)
        if (f->getParentArea() == &flow)
            BreakServices::setFloatState(f.get(), Floats::kMovesOn);
    movedOn_.clear();
}

} // namespace RynEngine
