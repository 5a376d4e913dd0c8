#pragma once

// The block whose lines hold a float's anchor, told by the formatting
// objects rather than the areas.

#include <KwCommon/KwNode.h>

namespace RynEngine {

using namespace KwCommonNS;

class Area;

namespace Floats {

// The block object whose lines hold the anchor of `floatArea`: the nearest
// block object around the float (null when none). Met again in a replay,
// a float's anchor is the area of the earlier layout until its own anchor
// is met, out of the tree by then; the objects tell the same block.
const KwNode* anchorBlockOf(const Area& floatArea);

} // namespace Floats

} // namespace RynEngine
