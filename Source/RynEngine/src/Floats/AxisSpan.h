#pragma once

// Putting a span given along one axis of a reference area onto the area's
// own left, top, right, bottom coordinates.

#include <RynEngine/Properties/RySide.h>

namespace RynEngine::Floats {

// The span [a, e), counted from the physical edge `from` of an axis
// `extent` long, written into the own coordinates of that axis.
inline void placeSpanOnAxis(
    RySide from, float a, float e, float extent, float& x0, float& x1, float& y0, float& y1)
{
    switch (from.getIndex()) {
    case RY_SIDE_BOTTOM:
        y0 = extent - e, y1 = extent - a;
        break;
    case RY_SIDE_LEFT:
        x0 = a, x1 = e;
        break;
    case RY_SIDE_RIGHT:
        x0 = extent - e, x1 = extent - a;
        break;
    default:
        y0 = a, y1 = e;
    }
}

} // namespace RynEngine::Floats
