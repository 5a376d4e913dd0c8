#pragma once

// Revision bars and change bars: thin areas beside the content of a flow
// whose start- or end-side border marks the lines that carry a bar (an
// area's own revision-bar traits, or the change bar that was open when an
// inline area began).

#include <RynEngine/RynEngineExport.h>

namespace RynEngine {

class FlowReferenceArea;

namespace RevisionBars {

// Makes the bar areas of the flow from what its content carries: one per
// stretch of consecutive marked lines (a block's own bar takes in the
// lines inside it), one from the first to the last marked line for each
// change bar. Does nothing, without walking the content, when the flow is
// not marked as holding bars; clears that mark when the walk finds none.
// The bars made before must have been removed. In columns the bars go into
// the column's area, beside the flow.
RYNENGINE_API void makeRevisionBars(FlowReferenceArea& flow);

} // namespace RevisionBars

} // namespace RynEngine
