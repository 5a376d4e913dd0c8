#pragma once

// Small readers of a flow reference area's stacking state for the column
// and page-finishing code, taking any area (null or not a flow: neutral).

#include <RynEngine/AreaTree/AreaClasses.h>
#include "BlockLayout/NormalAreaWalker.h"

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

// The forced break the flow part starts with (auto, column, page,
// even-page, odd-page).
inline KwName flowBreakKind(const Area* flow)
{
    auto* f = kw_cast<FlowReferenceArea>(const_cast<Area*>(flow));
    return f ? f->getBreakKind() : KwName(KN_auto);
}

inline void setFlowBreakKind(Area* flow, KwName kind)
{
    if (auto* f = kw_cast<FlowReferenceArea>(flow))
        f->setBreakKind(kind);
}

// The extent of the flow's content up to the first place where a break is
// allowed (below the strong keep); all of it when there is none.
inline KwLength flowExtentBeforeFirstBreak(const Area* flow)
{
    auto* f = kw_cast<FlowReferenceArea>(const_cast<Area*>(flow));
    if (!f)
        return KwLength(0);
    NormalAreaWalker walker(f, NormalAreaWalker::StopBefore);
    for (; !walker.atEnd(); walker.next()) {
        if (walker.stop != NormalAreaWalker::StopBefore || !walker.hasPrecedingStop())
            continue;
        if (evaluateKeepsBetween(walker) < RyKeep::STRONG)
            return walker.getExtentBeforeBreak().getLength();
    }
    return f->getStackingEnd().getLength();
}

} // namespace RynEngine
