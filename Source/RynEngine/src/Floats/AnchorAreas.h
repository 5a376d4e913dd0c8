#pragma once

// The anchors a float leaves in the flow: a block anchor between blocks, an
// inline anchor inside a line.

#include <RynEngine/AreaTree/AreaClasses.h>

namespace RynEngine {

class RYNENGINE_API BlockAnchorArea : public BlockArea {
    RY_AREA(BlockAnchorArea, BlockArea)
    RY_AREA_BOX_PARTS(false, false, false, false)
};

class RYNENGINE_API InlineAnchorArea : public InlineArea {
    RY_AREA(InlineAnchorArea, InlineArea)
    RY_AREA_BOX_PARTS(!isCSS(), !isCSS(), !isCSS(), !isCSS())
    // An inline anchor stands inside a line whatever made it (fo:float is
    // a block-level object): questions about its level are about the line.
    bool isInlineLevel() const override { return true; }
};

} // namespace RynEngine
