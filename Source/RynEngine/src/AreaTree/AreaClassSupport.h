#pragma once

// Helpers of the area classes' own operations, shared by the model and the
// features that implement those classes.

#include <RynEngine/AreaTree/AreaClasses.h>

namespace RynEngine {

// The copy as the class T (the factory made it from the same element name,
// so it is one); null otherwise.
template <class T>
T* copyAs(Area* copy)
{
    return kw_cast<T>(copy);
}

// The start adjustment of a pair for the side start, the end one for any
// other side; zero while it is auto.
inline KwLength intrusionOf(const KwLength (&pair)[2], RySide side)
{
    const KwLength& l = side.getIndex() == RY_SIDE_START ? pair[0] : pair[1];
    return l.isAuto() ? KwLength(0) : l;
}

} // namespace RynEngine
