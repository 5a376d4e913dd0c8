#pragma once

// The flow rectangle floats are measured against.

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>

namespace RynEngine::Floats {

// The flow rectangle of a reference area as it stands before its floats
// take their room at the after edge: a flow's amount limit leaves out what
// its floats take there, and the floats themselves are placed and measured
// against the whole rectangle.
inline KwRectT<KwLength> fullFlowRect(const Area& ref)
{
    auto* flow = kw_cast<FlowReferenceArea>(const_cast<Area*>(&ref));
    if (!flow)
        return ref.getFlowRect();
    const bool guarded = flow->isAmountLimitGuarded();
    flow->setAmountLimitGuard(true);
    const KwRectT<KwLength> rect = ref.getFlowRect();
    flow->setAmountLimitGuard(guarded);
    return rect;
}

} // namespace RynEngine::Floats
