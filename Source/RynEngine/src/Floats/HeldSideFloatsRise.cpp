#include "Floats/FloatReferenceAreas.h"
#include "Floats/HeldSideFloatsRise.h"
#include "BlockLayout/BreakServices.h"

#include <algorithm>

#include <RynEngine/AreaTree/AreaClasses.h>
#include "Floats/FloatAreas.h"
#include "Floats/SideFloat.h"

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

void lowerWithContent(Area& flow, float from, float to)
{
    const float push = to - from;
    if (!(push > kEpsilon))
        return;
    // The room the before floats the content was moved past take (those
    // starting above where it now starts).
    float room = 0;
    for (Area* c = flow.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        const KwLength at
            = kw_cast<AbsoluteFloatArea>(c) ? c->getPosition(RySide(RY_SIDE_BEFORE)) : KwLength::getAuto();
        const KwLength extent = c->getBPDim();
        if (!at.isAuto() && !extent.isAuto() && at.getValue() + kEpsilon < to)
            room = std::max(room, at.getValue() + extent.getValue());
    }
    for (Area* c = flow.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!kw_cast<RelativeFloatArea>(c) || BreakServices::getFloatState(c) != kAboveAnchor)
            continue;
        // Only a float held for lines of this flow: its anchor stands here,
        // or a replay took it out to lay it out again. (The rest of a float
        // cut in an earlier part stands at the top of its part whatever
        // pushes the content.)
        const auto* anchor = kw_cast<const Area>(BreakServices::getFloatAnchor(c));
        const KwLength before = c->getPosition(RySide(RY_SIDE_BEFORE));
        if (before.isAuto() || !c->isFirst() || !anchor
            || !(anchor->isDescendantOf(&flow) || !anchor->getParentNodeFast()))
            continue;
        const float at = before.getValue();
        // One held in the room the before floats now take was placed before
        // they pushed the content down (a replay keeps its old area until
        // it lays out the float's anchor again): left there, the lines laid
        // out meanwhile were not narrowed beside it, and the float was then
        // moved down only out of the room, to the content's top, away from
        // the lines laid out beside it. (One reaching down to where the
        // content now starts is what the content was moved below, for room
        // beside it or to clear it.)
        const KwLength extent = c->getBPDim();
        if (at + kEpsilon < from || !(at + kEpsilon < room) || extent.isAuto()
            || !(at + extent.getValue() + kEpsilon < to))
            continue;
        c->setPosition(RySide(RY_SIDE_BEFORE), KwLength(at + push));
    }
}

} // namespace RynEngine::Floats::HeldSideFloatsRise
