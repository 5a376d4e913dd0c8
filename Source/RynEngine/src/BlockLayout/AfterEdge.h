#pragma once

// How far one rectangle reaches beyond another on the side that after
// maps to in a writing mode (negative when it stops short of it).

#include <RynEngine/Properties/RyCompoundRect.h>
#include <RynEngine/Properties/RySide.h>

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

inline KwLength reachBeyondAfterEdge(const RyCompoundRect::Rect& inner, const RyCompoundRect::Rect& outer,
                                     KwWritingMode mode)
{
    switch (static_cast<int32_t>(KwNameEnum(RySide(KN_after).toAbsolute(mode)))) {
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

} // namespace RynEngine
