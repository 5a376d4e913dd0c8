#pragma once

// What a line needs of the stacking of its flow reference area and of the
// inline spaces around its areas.
#include <RynEngine/AreaTree/AreaClasses.h>
#include "BlockLayout/NormalAreaWalker.h"
#include "LineLayout/LineArea.h"

namespace RynEngine::LineStacking {

inline FlowReferenceArea* flowOf(const Area* line)
{
    return kw_cast<FlowReferenceArea>(line->getContainingReferenceArea());
}

// Places the line at the flow's stacking end past its space-before.
inline void openInFlow(LineArea* line)
{
    if (FlowReferenceArea* flow = flowOf(line))
        flow->stackArea(line);
}

// Moves the line and the flow's stacking end on by a space that the line
// takes after it was placed.
inline void shiftInFlow(LineArea* line, KwLength by)
{
    if (by.isZero())
        return;
    line->setStackPosition(line->getStackPosition() + RyLengthRange(by));
    if (FlowReferenceArea* flow = flowOf(line))
        flow->setStackingEnd(flow->getStackingEnd() + RyLengthRange(by));
}

// Adds the line's block-progression range to the flow's stacking extent.
inline void addExtentToFlow(LineArea* line)
{
    if (FlowReferenceArea* flow = flowOf(line))
        flow->advanceByExtent(line);
}

// Closes the line in the flow: the stacking end moves past the line's
// final extent and its space-after.
inline void closeInFlow(LineArea* line)
{
    if (FlowReferenceArea* flow = flowOf(line))
        flow->closeArea(line);
}

// Resolves the inline spaces that meet before (after) an area of a line.
inline void resolveSpacesBefore(Area* area)
{
    NormalAreaWalker(area, NormalAreaWalker::StopBefore, true).resolveBlockProgressionSpaces(false);
}
inline void resolveSpacesAfter(Area* area)
{
    NormalAreaWalker(area, NormalAreaWalker::StopAfter, true).resolveBlockProgressionSpaces(false);
}

} // namespace RynEngine::LineStacking
