#pragma once

// TEMPORARY: neutral stand-ins for steps of flow finishing whose layout
// comes later (revision bars, display alignment, side-float intrusion of
// table cells, the stacking kind
// of footnotes); replace each body when its layout lands.

#include <RynEngine/AreaTree/AreaClasses.h>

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

// Settles the side-float intrusion of a table cell's content: none yet.
inline void computeSideFloatIntrusion(FlowReferenceArea* cell, bool decide)
{
    (void)cell;
    (void)decide;
}

// Whether a footnote is stacked inline: never yet.
inline bool isInlineFootnote(const Area* footnote)
{
    (void)footnote;
    return false;
}

} // namespace RynEngine
