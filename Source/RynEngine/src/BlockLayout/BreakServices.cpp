// Neutral answers for a document without floats and footnotes, except the
// float state, anchor and taken-over mark, which float areas record, and
// the queries of a reference area's free shape (Floats/FlowShape). Each group is replaced when its layout lands: float placement and
// side-float intrusion and footnote areas (the page sequence's part is in
// Pagination/FlowCarryServices.cpp, the break inside block containers in
// BlockContainerBreaking.cpp).
#include "BreakServices.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Floats/FlowShape.h"
#include "Floats/SideFloat.h"
#include "Footnotes/FOFootnote.h"
#include <RynEngine/Formatter/FContext.h>

#include "Footnotes/NoteAreas.h"

#include <KwCommon/KwNameEnum.h>

namespace RynEngine::BreakServices {

int32_t getFloatState(const Area* relativeFloat)
{
    const Floats::RelativeFloatRecord* rec = Floats::getFloatRecord(relativeFloat);
    return rec ? rec->state : 0;
}

void setFloatState(Area* relativeFloat, int32_t state)
{
    if (Floats::RelativeFloatRecord* rec = Floats::editFloatRecord(relativeFloat))
        rec->state = state;
}

void noteFloatWentOn(Area* relativeFloat)
{
    if (Floats::RelativeFloatRecord* rec = Floats::editFloatRecord(relativeFloat))
        rec->wentOn = true;
}

KwNode* getFloatAnchor(const Area* relativeFloat)
{
    const Floats::RelativeFloatRecord* rec = Floats::getFloatRecord(relativeFloat);
    return rec ? rec->anchor.get() : nullptr;
}

KwName getFloatPlacementKind(const Area* relativeFloat)
{
    // A float that stays with the content after its anchor when it has to
    // move on; any other moves on alone.
    const Floats::RelativeFloatRecord* rec = Floats::getFloatRecord(relativeFloat);
    return rec && rec->placement.moveKind == Floats::MoveKind::kKeep && !rec->movesAlone
        ? KwName(KN_kwr_keep_float)
        : KwName(KN_auto);
}

bool isFloatTakenOver(const Area* relativeFloat)
{
    const Floats::RelativeFloatRecord* rec = Floats::getFloatRecord(relativeFloat);
    return rec && rec->takenOver;
}

void setFloatTakenOver(Area* relativeFloat, bool takenOver)
{
    const Floats::RelativeFloatRecord* rec = Floats::getFloatRecord(relativeFloat);
    if (rec && rec->takenOver != takenOver)
        Floats::editFloatRecord(relativeFloat)->takenOver = takenOver;
}

// A float that a rollback keeps while its anchor is laid out again (its
// taken-over mark, set only then) is handled already: the replay makes it
// anew when it meets the anchor, so it must not count where it stood.
bool isFloatHandled(const Area* relativeFloat)
{
    const FContext* fc = relativeFloat ? relativeFloat->getFContext() : nullptr;
    return fc && fc->isReLayout() && isFloatTakenOver(relativeFloat);
}

// Cutting a side float at the foot of its flow and placing its rest in the
// next part: Floats/SideFloatParts.cpp.

bool hasClosedTrailingFloat(const Area* area)
{
    // The last float of the first list is closed once it must move on.
    const auto* ref = kw_cast<const AbsoluteReferenceArea>(area);
    if (!ref || ref->getPlacedFloats().empty())
        return false;
    return getFloatState(ref->getPlacedFloats().back().get()) >= 3;
}

namespace {

const AbsoluteReferenceArea* asReference(const Area* area)
{
    return kw_cast<const AbsoluteReferenceArea>(area);
}

} // namespace

bool floatsIntrudeAt(const Area* flow, const Area* at)
{
    const AbsoluteReferenceArea* ref = asReference(flow);
    return ref && Floats::hasFlowIntrusion(*ref, at);
}

bool floatsIntrude(const Area* area)
{
    const AbsoluteReferenceArea* ref = asReference(area);
    return ref && Floats::hasFlowIntrusion(*ref, nullptr);
}

bool floatsPendingOrCoverBefore(const Area* area)
{
    const AbsoluteReferenceArea* ref = asReference(area);
    return ref && Floats::hasRoomBefore(*ref);
}

bool floatsCoverAfter(const Area* area)
{
    const AbsoluteReferenceArea* ref = asReference(area);
    return ref && Floats::hasRoomAfter(*ref);
}

KwLength beforeEdgeFloatOffset(const Area* area)
{
    const AbsoluteReferenceArea* ref = asReference(area);
    return ref ? Floats::getFloatDistanceBefore(*ref, nullptr) : KwLength(0);
}

KwLength floatReach(const Area* area)
{
    const AbsoluteReferenceArea* ref = asReference(area);
    return ref ? Floats::getFloatDistanceAfter(*ref, nullptr) : KwLength(0);
}

KwName getFootnoteKeepMode(const Area* footnoteArea)
{
    const FOFootnote* footnote = FOFootnote::ofNote(footnoteArea);
    return footnote ? footnote->getFootnoteKeep() : KwName(KN_auto);
}

Area* getLastContinuation(const Area* footnoteArea)
{
    const auto* note = kw_cast<const FootnoteArea>(footnoteArea);
    Area* citation = note ? note->getCitation() : nullptr;
    return citation ? citation->getLastContinued() : nullptr;
}

} // namespace RynEngine::BreakServices
