#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwGeometry.h>
#include <KwCommon/KwLength.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwTransMatrix.h>

#include <vector>

namespace RynEngine {

using namespace KwCommonNS;

// A region made of axis-aligned rectangles kept in reading order (by top
// edge, then by left edge).
class RYNENGINE_API RyCompoundRect {
public:
    using Rect = KwRectT<KwLength>;
    // 0.001 mm in points.
    static constexpr float ALMOST_ZERO = 0.001f * 2.8346457f;

    RyCompoundRect() = default;
    explicit RyCompoundRect(const Rect& rect);
    RyCompoundRect& operator=(const Rect& rect);

    bool operator==(const RyCompoundRect& o) const;
    bool operator!=(const RyCompoundRect& o) const { return !(*this == o); }

    bool isEmpty() const { return rects_.empty(); }
    bool isSimple() const { return rects_.size() <= 1; }
    const std::vector<Rect>& getRects() const { return rects_; }
    // The bounding box; all zero when empty.
    Rect getOuterRect() const;

    // Each returns whether any rectangle remains.
    bool intersectRect(const Rect& rect);
    bool excludeRect(const Rect& rect);
    bool translate(const KwTransMatrix& matrix);
    // Reduces the shape to one rectangle towards a side (top, bottom, left,
    // right); true when exactly one remains. Any other side, or two
    // rectangles it cannot join, leave the shape unchanged and give false.
    bool trim(KwName side);

    // The left edge of the first run of rectangles at the top that is at
    // least the width wide; auto (NaN) when there is none.
    KwLength getClearPosition(const KwLength& width) const;
    // Whether the rectangles form one horizontal or one vertical chain.
    bool isSequential() const;

protected:
    // Sorts the rectangles into reading order (stable).
    void normalize();

    std::vector<Rect> rects_;
};

} // namespace RynEngine
