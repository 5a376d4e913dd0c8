#pragma once

// Where float areas go: the reference area a float is placed in, and the
// place of a float area among a reference area's children.

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwName.h>

namespace RynEngine {

using namespace KwCommonNS;

class Area;

namespace Floats {

// The flow reference area in which a float anchored at `anchor` is placed,
// by the float's reference: auto, normal and column place it in the flow
// holding the anchor; page and multicol climb out of block containers (for
// multicol no further than the level holding a multi-column area). Null
// when the anchor lies in no flow.
RYNENGINE_API Area* floatReferenceArea(const Area& anchor, KwName reference);

// Puts a float area into parent ahead of its normal content (before the
// first normal child, else before the first child that is not a flow
// reference area, else at the end).
RYNENGINE_API void insertBeforeNormalContent(Area& floatArea, Area& parent);

// The relative float's anchor is still in the tree and does not precede
// area.
RYNENGINE_API bool anchorAtOrAfter(const Area& relativeFloat, const Area* area);

} // namespace Floats

} // namespace RynEngine
