#pragma once

// The areas of forms: the form block and its fields.

#include <RynEngine/AreaTree/AreaClasses.h>

namespace RynEngine {

class RYNENGINE_API FormArea : public BlockArea {
    RY_AREA(FormArea, BlockArea)
};

class RYNENGINE_API FormFieldArea : public InlineArea {
    RY_AREA(FormFieldArea, InlineArea)
};

} // namespace RynEngine
