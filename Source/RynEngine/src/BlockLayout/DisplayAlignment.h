#pragma once

// Display alignment of a flow reference area of fixed block-progression
// dimension: its stacked content shifted toward the after edge or the
// middle, or its flexible spaces and dimensions stretched or shrunk towards
// the room (with justify, after spreading the spare room between lines),
// by its display-align trait.

namespace RynEngine {

class FlowReferenceArea;

void alignFlowContent(FlowReferenceArea& flow);

} // namespace RynEngine
