#pragma once

// Side floats anchored on their own at a block's start: a break right
// behind such an anchor keeps the anchor, and so its float, in the part
// before the break.

#include <RynEngine/AreaTree/AreaClasses.h>

namespace RynEngine::BreakServices {

// Whether a side float of `flow` anchored by the block anchor `anchor`, or
// by one of the block anchors standing right before it, reaches past
// `limit`. A break behind those anchors would leave such a float cut at the
// foot of the part before the break, while a break before them takes it
// along with its anchor. False when `anchor` is not a block anchor.
bool blockAnchorFloatPastLimit(const Area& flow, const Area* anchor, KwLength limit);

} // namespace RynEngine::BreakServices
