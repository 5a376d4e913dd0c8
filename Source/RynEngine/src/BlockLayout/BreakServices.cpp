// Neutral answers for a document without floats and footnotes, except the
// float state, anchor and taken-over mark, which relative float areas
// record. Each group is replaced when its layout lands: float placement and
// side-float intrusion and footnote areas (the page sequence's part is in
// Pagination/FlowCarryServices.cpp, the break inside block containers in
// BlockContainerBreaking.cpp).
#include "BreakServices.h"

#include <RynEngine/Floats/SideFloat.h>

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

KwNode* getFloatAnchor(const Area* relativeFloat)
{
    const Floats::RelativeFloatRecord* rec = Floats::getFloatRecord(relativeFloat);
    return rec ? rec->anchor.get() : nullptr;
}

KwName getFloatPlacementKind(const Area*)
{
    return KwName(KN_auto);
}

bool isFloatTakenOver(const Area* relativeFloat)
{
    const Floats::RelativeFloatRecord* rec = Floats::getFloatRecord(relativeFloat);
    return rec && rec->takenOver;
}

bool isFloatHandled(const Area*)
{
    return false;
}

void clearFloatNextPart(Area*) {}

void placeFloatAgain(Area*) {}

bool hasClosedTrailingFloat(const Area* area)
{
    // The last float of the first list is closed once it must move on.
    const auto* ref = kw_cast<const AbsoluteReferenceArea>(area);
    if (!ref || ref->getPlacedFloats().empty())
        return false;
    return getFloatState(ref->getPlacedFloats().back().get()) >= 3;
}

bool floatsIntrudeAt(const Area*, const Area*)
{
    return false;
}

bool floatsIntrude(const Area*)
{
    return false;
}

bool floatsPendingOrCoverBefore(const Area*)
{
    return false;
}

bool floatsCoverAfter(const Area*)
{
    return false;
}

KwLength beforeEdgeFloatOffset(const Area*)
{
    return KwLength(0);
}

KwLength floatReach(const Area*)
{
    return KwLength(0);
}

KwName getFootnoteKeepMode(const Area*)
{
    return KwName(KN_auto);
}

Area* getLastContinuation(const Area*)
{
    return nullptr;
}

} // namespace RynEngine::BreakServices
