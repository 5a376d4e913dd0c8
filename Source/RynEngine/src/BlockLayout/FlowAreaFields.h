#pragma once

// Access to the stacking state of a flow reference area for the column and
// page-finishing code.
// TEMPORARY: neutral answers until the flow area's own fields land with
// block stacking; replace each body by the field's accessor then.

#include <RynEngine/AreaTree/AreaClasses.h>

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

// The forced break the flow part starts with (auto, column, page,
// even-page, odd-page).
inline KwName flowBreakKind(const Area* flow)
{
    const auto* f = kw_cast<const FlowReferenceArea>(flow);
    return f ? f->getBreakKind() : KwName(KN_auto);
}

inline void setFlowBreakKind(Area* flow, KwName kind)
{
    if (auto* f = kw_cast<FlowReferenceArea>(flow))
        f->setBreakKind(kind);
}

// Where the stacked content of the flow ends.
inline RyLengthRange flowStackEnd(const Area* flow)
{
    const auto* f = kw_cast<const FlowReferenceArea>(flow);
    return f ? f->getStackingEnd() : RyLengthRange(KwLength(0));
}

// The extent of the flow's content up to the first place where a break is
// allowed.
inline KwLength flowExtentBeforeFirstBreak(const Area* flow)
{
    (void)flow;
    return KwLength(0);
}

} // namespace RynEngine
