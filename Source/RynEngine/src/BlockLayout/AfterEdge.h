#pragma once

// How far one rectangle stands back from another's physical edge (negative
// when it reaches beyond it), and how far it reaches beyond the side that
// after maps to in a writing mode (negative when it stops short of it).

#include <RynEngine/Properties/RyCompoundRect.h>
#include <RynEngine/Properties/RySide.h>

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

inline KwLength reachBeyondEdge(const RyCompoundRect::Rect& inner, const RyCompoundRect::Rect& outer,
                                RySide absoluteSide)
{
    switch (static_cast<int32_t>(KwNameEnum(absoluteSide))) {
    case KN_bottom:
        return outer.bottom - inner.bottom;
    case KN_top:
        return inner.top - outer.top;
    case KN_left:
        return inner.left - outer.left;
    case KN_right:
        return outer.right - inner.right;
    default:
        return KwLength(0);
    }
}

inline KwLength reachBeyondAfterEdge(const RyCompoundRect::Rect& inner, const RyCompoundRect::Rect& outer,
                                     KwWritingMode mode)
{
    return reachBeyondEdge(inner, outer, RySide(KN_after).toAbsolute(mode));
}

} // namespace RynEngine
