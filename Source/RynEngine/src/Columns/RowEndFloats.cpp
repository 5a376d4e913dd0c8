// A side float marked to move on (move kind next, or no room left beside
// its anchor) waits in its flow for the break that carries it into the next
// column. The last column of a row closed above a span has no next column:
// the float stood where it was first laid out, over lines laid out as if it
// had gone. It goes on into the part that follows the row instead.
#include "Columns/RowEndFloats.h"

#include "BlockLayout/BreakServices.h"
#include "Floats/FloatReferenceAreas.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Floats/FloatAreas.h"
#include "Floats/FlowShape.h"
#include "Floats/SideFloat.h"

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

bool Columns::FloatsMovingOn::overrunPageBelow(const KwLength& top, const KwLength& mainRoom) const
{
    if (top.isAuto() || mainRoom.isAuto())
        return false;
    const KwLength left = mainRoom - top;
    for (const KwPtr<Area>& f : floats_) {
        const KwLength extent = f->getBPDim();
        if (!extent.isAuto() && extent.getValue() > left.getValue() + Floats::kEpsilon && !(extent > mainRoom))
            return true;
    }
    return false;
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

bool Columns::joinPutsLinesUnderSideFloat(const Area& firstFlow)
{
    const auto* flow = kw_cast<const FlowReferenceArea>(&firstFlow);
    const Area* next = firstFlow.getNextContinued();
    if (!flow || !next)
        return false;
    const Area* line = next->getFirstChildNormalArea();
    while (line && !line->isLineArea())
        line = line->getFirstChildNormalArea();
    if (!line || line->hasSideFloatIntrusion())
        return false;
    const KwLength end = flow->getStackingEnd().getLength();
    const float contentEnd = end.isAuto() ? 0.0f : end.getValue();
    for (const Area* c = firstFlow.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!kw_cast<const RelativeFloatArea>(c) || BreakServices::getFloatState(c) >= Floats::kMovesOn)
            continue;
        const KwLength top = c->getPosition(RySide(RY_SIDE_BEFORE));
        const KwLength extent = c->getBPDim();
        if (extent.isAuto())
            continue;
        const float bottom = (top.isAuto() ? 0.0f : top.getValue()) + extent.getValue();
        if (bottom > contentEnd + Floats::kEpsilon)
            return true;
    }
    return false;
}

bool Columns::joinPutsLinesUnderBeforeFloats(const Area& firstFlow)
{
    const auto* flow = kw_cast<const FlowReferenceArea>(&firstFlow);
    if (!flow || !firstFlow.getNextContinued())
        return false;
    const float reach = Floats::openBeforeFloatsReach(firstFlow);
    if (reach <= Floats::kEpsilon)
        return false;
    const KwLength end = flow->getStackingEnd().getLength();
    const float contentEnd = end.isAuto() ? 0.0f : end.getValue();
    return contentEnd + Floats::kEpsilon < reach;
}

Columns::FloatsJoinedIn::FloatsJoinedIn(Area& firstFlow)
{
    for (Area* part = firstFlow.getNextContinued(); part; part = part->getNextContinued()) {
        // Taken out first: a float standing between the pieces of a block
        // split at the column's foot would keep them from joining. The
        // content gives up the room its before floats held.
        if (auto* ref = kw_cast<AbsoluteReferenceArea>(part)) {
            const KwLength held = BreakServices::beforeEdgeFloatOffset(part);
            const std::vector<KwPtr<Area>> placed = ref->getPlacedFloats();
            for (const KwPtr<Area>& f : placed) {
                ref->removeFloatArea(f.get());
                edgeFloats_.push_back(f);
            }
            if (!held.isAuto() && held.getValue() > Floats::kEpsilon)
                Floats::giveUpBeforeFloatRoom(*part, held.getValue());
        }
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
    // Closed, they take no room from the first column, whose content was
    // laid out without them, and go on into the column after it when the
    // row is split again, where its content is stacked below them.
    if (auto* ref = kw_cast<AbsoluteReferenceArea>(&flow)) {
        for (KwPtr<Area>& f : edgeFloats_) {
            if (Floats::RelativeFloatRecord* rec = Floats::editFloatRecord(f.get()))
                rec->state = Floats::kFloatClosed;
            ref->addFloatArea(f.get());
        }
    }
    edgeFloats_.clear();
    for (KwPtr<Area>& f : movedOn_)
        if (f->getParentArea() == &flow)
            BreakServices::setFloatState(f.get(), Floats::kMovesOn);
    movedOn_.clear();
}

} // namespace RynEngine
