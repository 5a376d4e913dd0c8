#pragma once

// Display alignment of a flow reference area of fixed block-progression
// dimension: its stacked content shifted toward the after edge or the
// middle by its display-align trait.

namespace RynEngine {

class FlowReferenceArea;

void alignFlowContent(FlowReferenceArea& flow);

} // namespace RynEngine
