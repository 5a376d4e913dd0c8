#pragma once

// TEMPORARY: neutral stand-ins for steps of flow finishing whose layout
// comes later (revision bars, display alignment, the stacking kind of
// footnotes); replace each body when its layout lands. The positions of
// relative floats are settled in Floats/.

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Floats/SideFloat.h>

namespace RynEngine {

// Makes the revision bars of the flow: none yet.
inline void makeRevisionBars(FlowReferenceArea* flow)
{
    (void)flow;
}

// Shifts the stacked content by the flow's display alignment: nothing yet.
inline void alignContent(FlowReferenceArea* flow)
{
    (void)flow;
}

// Places the relative floats of a flow along it (Floats/).
inline void computeSideFloatIntrusion(FlowReferenceArea* flow, bool decide)
{
    if (flow)
        Floats::computeSideFloatIntrusion(*flow, decide);
}

// Whether a footnote is stacked inline: never yet.
inline bool isInlineFootnote(const Area* footnote)
{
    (void)footnote;
    return false;
}

} // namespace RynEngine
