// Neutral answers for a document without floats and footnotes. Each group
// is replaced when its layout lands: float placement and side-float
// intrusion and footnote areas (the page sequence's part is in
// Pagination/FlowCarryServices.cpp, the break inside block containers in
// BlockContainerBreaking.cpp).
#include "BreakServices.h"

#include <KwCommon/KwNameEnum.h>

namespace RynEngine::BreakServices {

int32_t getFloatState(const Area*)
{
    return 0;
}

void setFloatState(Area*, int32_t) {}

KwNode* getFloatAnchor(const Area*)
{
    return nullptr;
}

KwName getFloatPlacementKind(const Area*)
{
    return KwName(KN_auto);
}

bool isFloatTakenOver(const Area*)
{
    return false;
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
