#pragma once

// What a line needs of the stacking of its flow reference area and of the
// inline spaces around its areas. Block stacking and space resolution are
// not in place yet: these leave the flow's stacking extent and the spaces
// as they are, and are replaced by the flow's own operations once block
// stacking exists.
namespace RynEngine {

class Area;
class LineArea;

namespace LineStacking {

// Advances the flow's stacking extent past the line's space-before.
inline void openInFlow(LineArea* line)
{
    (void)line;
}

// Adds the line's block-progression range to the flow's stacking extent.
inline void addExtentToFlow(LineArea* line)
{
    (void)line;
}

// Adds the growth of the line's extent and closes it in the flow.
inline void closeInFlow(LineArea* line, float growth)
{
    (void)line;
    (void)growth;
}

// Resolves the inline spaces that meet before (after) an area of a line.
inline void resolveSpacesBefore(Area* area)
{
    (void)area;
}
inline void resolveSpacesAfter(Area* area)
{
    (void)area;
}

} // namespace LineStacking
} // namespace RynEngine
