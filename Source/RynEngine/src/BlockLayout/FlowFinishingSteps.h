#pragma once

// The steps of flow finishing that other parts of layout own, reached from
// one place: the positions of relative floats are settled in Floats/,
// display alignment in DisplayAlignment.cpp, revision bars in
// RevisionBars/.

#include <RynEngine/AreaTree/AreaClasses.h>
#include "Floats/SideFloat.h"
#include "RevisionBars/RevisionBars.h"

#include "BlockLayout/DisplayAlignment.h"

namespace RynEngine {

// Makes the revision bars of the flow (RevisionBars/).
inline void makeRevisionBars(FlowReferenceArea* flow)
{
    if (flow)
        RevisionBars::makeRevisionBars(*flow);
}

// Shifts the stacked content by the flow's display alignment.
inline void alignContent(FlowReferenceArea* flow)
{
    if (flow)
        alignFlowContent(*flow);
}

// Places the relative floats of a flow along it (Floats/).
inline void computeSideFloatIntrusion(FlowReferenceArea* flow, bool decide)
{
    if (flow)
        Floats::computeSideFloatIntrusion(*flow, decide);
}

} // namespace RynEngine
