#pragma once

// Small accessors shared by the walker, keeps and space resolution: the
// stacking fields of normal areas and of their containers.

#include <RynEngine/AreaTree/AreaClasses.h>
#include "BlockLayout/NormalAreaWalker.h"
#include "LineLayout/LineArea.h"

namespace RynEngine::stacking {

// The area must be a normal area.
inline NormalArea* normalOf(Area* area)
{
    return static_cast<NormalArea*>(area);
}

inline const RyLengthRange& positionOf(Area* area)
{
    return normalOf(area)->getStackPosition();
}

inline void setPosition(Area* area, const RyLengthRange& position)
{
    normalOf(area)->setStackPosition(position);
}

// The extent along the stacking direction.
inline RyLengthRange extentOf(const Area* area, bool inlineMode)
{
    return inlineMode ? area->getIPDimRange() : area->getBPDimRange();
}

inline void setExtent(Area* area, bool inlineMode, const RyLengthRange& extent)
{
    if (inlineMode)
        area->setIPDimRange(extent);
    else
        area->setBPDimRange(extent);
}

inline bool isExtentSpecified(const Area* area, bool inlineMode)
{
    return area->getFlag(inlineMode ? AreaFlag::IPDIM_SPECIFIED : AreaFlag::BPDIM_SPECIFIED);
}

// Writes the container's stacking end offset: a flow reference area's, or
// a line's for its inline content.
inline void setStackingEnd(Area* container, const RyLengthRange& end)
{
    if (!container)
        return;
    if (auto* flow = kw_cast<FlowReferenceArea>(container))
        flow->setStackingEnd(end);
    else if (auto* line = kw_cast<LineArea>(container))
        line->setContentAmount(end);
}

// Stacks the stops from w up to until (not included; to the end without
// one) from the offset acc: positions at before edges (areas that moved are
// refinished), extents of content-sized areas at after edges. Without until
// the container's stacking end follows every stop. Answers the offset
// reached.
RyLengthRange restack(NormalAreaWalker w, const NormalAreaWalker* until, RyLengthRange acc,
                      Area* container);

} // namespace RynEngine::stacking
