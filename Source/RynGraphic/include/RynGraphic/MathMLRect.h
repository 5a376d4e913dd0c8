#pragma once

#include <KwCommon/KwGeometry.h>

#include <algorithm>

namespace RynGraphicMathML {

// A rectangle of MathML layout space in ems: left, top, right, bottom, y
// growing downward. Empty when its width or height is not positive.
struct MathMLRect : KwCommonNS::KwRectT<double> {
    using KwCommonNS::KwRectT<double>::KwRectT;
    MathMLRect() = default;

    // The bounding box of this rectangle and r, stored here. No rectangle
    // counts as empty: one collapsed to a point still pulls the box there.
    void unite(const MathMLRect& r)
    {
        left = std::min(left, r.left);
        top = std::min(top, r.top);
        right = std::max(right, r.right);
        bottom = std::max(bottom, r.bottom);
    }
    void offset(double dx, double dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
};

} // namespace RynGraphicMathML
