#pragma once

// The area of one revision bar beside changed content.

#include <RynEngine/AreaTree/AreaClasses.h>

namespace RynEngine {

class RYNENGINE_API RevisionbarArea : public BarReferenceArea {
    RY_AREA(RevisionbarArea, BarReferenceArea)
};

} // namespace RynEngine
