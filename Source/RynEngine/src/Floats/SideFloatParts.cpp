// A side float that reaches past the foot of its page or column is cut where
// the flow breaks: the part above the break stays beside the text there, and
// the rest goes on into the next part of the flow, where it stands at the
// top, beside the text there, and is cut again when it is still too tall.
#include "BlockLayout/BreakServices.h"
#include "Floats/FloatReferenceAreas.h"
#include "Floats/FloatSteps.h"
#include "Floats/SideFloatSteps.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "BlockLayout/NormalAreaWalker.h"
#include "Floats/SideFloat.h"
#include <RynEngine/FOTree/FObject.h>

#include <algorithm>

namespace RynEngine::BreakServices {

bool floatBreaksWithFlow(const Area* relativeFloat)
{
    const Floats::RelativeFloatRecord* rec = kw_cast<const RelativeFloatArea>(relativeFloat)
        ? Floats::getFloatRecord(relativeFloat)
        : nullptr;
    return rec && rec->breaksWithFlow;
}

namespace {

// The room left below a float of a page or column flow that reaches past
// the foot of its flow; negative when it does not. A float taller than its
// flow was made to be cut; one kept whole that still stays in this part
// (its anchor does not go on) reaches past the foot only when it stands
// low on the page, and is cut as well rather than run off the page.
float sideFloatRoomLeft(const Area* relativeFloat, KwLength room)
{
    if (!kw_cast<const RelativeFloatArea>(relativeFloat) || room.isAuto()
        || !kw_cast<const NormalFlowReferenceArea>(relativeFloat->getParentArea())
        || getFloatState(relativeFloat) >= Floats::kMovesOn)
        return -1;
    const KwLength before = relativeFloat->getPosition(RySide(RY_SIDE_BEFORE));
    const KwLength extent = relativeFloat->getBPDim();
    if (before.isAuto() || extent.isAuto())
        return -1;
    const float left = std::max(0.0f, room.getValue() - before.getValue());
    // The whole box counts, its after border and padding too: a float whose
    // content alone fits is cut or goes on like any other, as its box may
    // not hang into the margin below the flow.
    return extent.getValue() > left + Floats::kEpsilon ? left : -1;
}

} // namespace

bool floatCrossesFoot(const Area* relativeFloat, KwLength room)
{
    return sideFloatRoomLeft(relativeFloat, room) >= 0;
}

bool fitFloatToRoom(Area* relativeFloat, KwLength room)
{
    const float left = sideFloatRoomLeft(relativeFloat, room);
    if (left < 0)
        return false;
    if (!floatBreaksWithFlow(relativeFloat)) {
        // Kept whole so far: from now on it is cut with its flow.
        relativeFloat->setFlag(AreaFlag::KEEP_TOGETHER, false);
        for (Area* c = relativeFloat->getFirstChildArea(); c; c = c->getNextSiblingArea())
            c->setFlag(AreaFlag::KEEP_TOGETHER, false);
        if (Floats::RelativeFloatRecord* rec = Floats::editFloatRecord(relativeFloat))
            rec->breaksWithFlow = true;
    }
    relativeFloat->setBPDim(KwLength(left));
    return true;
}

void fitFloatToContent(Area* relativeFloat)
{
    if (kw_cast<RelativeFloatArea>(relativeFloat) && !relativeFloat->getFlag(AreaFlag::BPDIM_SPECIFIED))
        relativeFloat->setBPDim(Floats::Steps::contentExtent(*relativeFloat));
}

namespace {

// Gives the viewports among the area's descendants (a container in the
// float, and the flow it holds) their content's extent again, innermost
// first. A container of fixed height keeps its height.
void fitCutViewportsToContent(Area& area)
{
    for (Area* c = area.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (c->isFloat() || c->isLineArea())
            continue;
        fitCutViewportsToContent(*c);
        auto* flow = kw_cast<FlowReferenceArea>(c);
        if (flow && area.isViewportArea() && flow->isFinished() && flow->getOverflow() != KN_repeat
            && !(flow->getFlag(AreaFlag::BPDIM_SPECIFIED) && flow->getBPDimRange().isFixed()))
            flow->setBPDimRange(flow->getContentAmount());
        if (kw_cast<BlockViewportArea>(c))
            c->refinish();
    }
}

} // namespace

void fitJoinedFloatToContent(Area* relativeFloat)
{
    if (!kw_cast<RelativeFloatArea>(relativeFloat))
        return;
    // The cut gave the float, and the container it holds, the height left
    // above the foot; joined with its rest (a row of columns gathered to be
    // shared out again) it is whole again. Kept at the cut height, it held
    // all its lines in a box that ended at the old foot: no later break
    // cut it again, and its last lines stood past the foot of its column.
    fitCutViewportsToContent(*relativeFloat);
    if (Area* first = relativeFloat->getFirstChildNormalArea())
        NormalAreaWalker(first, NormalAreaWalker::StopBefore).restackFollowing();
    fitFloatToContent(relativeFloat);
}

void clearFloatNextPart(Area* relativeFloat)
{
    // Nothing of the float went on: it is whole again.
    if (relativeFloat)
        relativeFloat->setFlag(AreaFlag::CONTINUED, false);
}

void placeFloatAgain(Area* relativeFloat)
{
    auto* f = kw_cast<RelativeFloatArea>(relativeFloat);
    Area* flow = f ? f->getParentArea() : nullptr;
    if (!f || !flow)
        return;
    // A float whose anchor lies in an earlier part starts at the top of
    // this one; the flow's side-float intrusion finds its block position.
    f->setPosition(RySide(RY_SIDE_BEFORE), KwLength(0));
    if (const FObject* fo = f->getGeneratedBy())
        Floats::SideFloatSteps::position(*fo, *f, *flow);
}

} // namespace RynEngine::BreakServices
