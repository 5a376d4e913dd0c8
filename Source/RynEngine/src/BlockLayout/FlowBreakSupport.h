#pragma once

// Small helpers shared by the break search, flow breaking and column
// filling.

#include <RynEngine/AreaTree/AreaClasses.h>

#include <climits>
#include <cstdint>

namespace RynEngine {

class NormalAreaWalker;

namespace BreakLayout {

// Layout's tolerance: 0.001 mm in points.
constexpr float kTolerance = 0.001f * 72.0f / 25.4f;
// Keeps of this strength and above forbid a break.
constexpr int32_t kStrongKeep = INT_MAX - 1;
// A side float that no part holds whole with its line goes on with that
// line only where it then stands past the foot by more than a line less:
// a smaller gain sent a part's last lines on for nothing.
constexpr float kLineGain = 12.0f;

// The break kind a block container's columns carry when they are
// balanced.
KwName balanceMark();
// Whether the node lies inside the area (or is its node).
bool isInside(const KwNode* node, const Area* area);
// Whether a comes before b in document order (an ancestor precedes its
// descendants).
bool precedes(const KwNode* a, const KwNode* b);
// The optimum of a normal area's stacking position (zero for others).
KwLength stackOptimum(const Area* area);

} // namespace BreakLayout

// The far edge of the relative floats of the flow that affect the
// walker's area at its stop.
KwLength getRelativeFloatFarEdge(const FlowReferenceArea* flow, const NormalAreaWalker& walker);

} // namespace RynEngine
