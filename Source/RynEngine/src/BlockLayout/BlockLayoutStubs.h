#pragma once

// Layout steps that block containers call but whose behaviour comes with
// side floats and overflow handling. Until then each answers as if nothing
// needed doing: no float intrudes, overflowing content is left as it is.

#include <RynEngine/AreaTree/AreaClasses.h>

namespace RynEngine {

// The block-progression room of a flow for its lines.
KwLength getAvailableBPDimForLines(const FlowReferenceArea* flow);

// The line measures of a flow for condensing: total line extent, excess
// beyond the available room, and the largest single extent.
struct LineExtentSums {
    KwLength total{0};
    KwLength excess{0};
    KwLength largest{0};
};
LineExtentSums sumLineExtents(const FlowReferenceArea* flow);

// Removes the areas after the first one that no longer fits.
void truncateOverflowingContent(FlowReferenceArea* flow);

// One condensing step; true when a property changed and the content must
// be laid out again.
bool condenseOverflow(FlowReferenceArea* flow, KwLength total, KwLength excess);

} // namespace RynEngine
