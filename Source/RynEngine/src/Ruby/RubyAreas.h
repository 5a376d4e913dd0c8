#pragma once

// The areas of ruby: the ruby and its container, the base and the text.

#include <RynEngine/AreaTree/AreaClasses.h>

namespace RynEngine {

class RYNENGINE_API RubyBaseArea : public BlockArea {
    RY_AREA(RubyBaseArea, BlockArea)
};

class RYNENGINE_API RubyTextArea : public BlockArea {
    RY_AREA(RubyTextArea, BlockArea)
private:
    KwName name_;
    KwLength lengths_[3] = {KwLength(0), KwLength(0), KwLength(0)};
    KwLength pending_ = KwLength::getAuto();
};

class RYNENGINE_API RubyArea : public InlineArea {
    RY_AREA(RubyArea, InlineArea)
};

class RYNENGINE_API RubyContainerArea : public InlineViewportArea {
    RY_AREA(RubyContainerArea, InlineViewportArea)
private:
    int32_t word_ = 0;
};

} // namespace RynEngine
