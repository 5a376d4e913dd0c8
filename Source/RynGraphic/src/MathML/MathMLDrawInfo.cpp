/*
 * Builds the outline records and moves them. Boxes and radii are narrowed to single precision on
 * construction, and the constructors set the path flags that the appending code relies on.
 */
#include <RynGraphic/MathMLDrawInfo.h>

namespace RynGraphicMathML {

using KwCommonNS::KwLength;

namespace {

KwLength single(double v)
{
    return KwLength::fromPoints(static_cast<float>(v));
}

} // namespace

MathMLDrawInfo::~MathMLDrawInfo() = default;

void MathMLDrawInfoLine::offset(float dx, float dy)
{
    for (auto& p : points_) {
        p.x += dx;
        p.y += dy;
    }
}

MathMLDrawBox::MathMLDrawBox(const MathMLRect& r)
    : left(single(r.left))
    , top(single(r.top))
    , right(single(r.right))
    , bottom(single(r.bottom))
{
}

// Both edges of each axis move by the same amount, so the box keeps its size.
void MathMLDrawBox::offset(float dx, float dy)
{
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
}

MathMLDrawInfoRectangle::MathMLDrawInfoRectangle(const MathMLRect& rect)
    : MathMLDrawInfo(RECTANGLE)
    , fillColor_(KwCommonNS::KwColor::getTransparent())
    , box_(rect)
{
    // A rectangle is a complete closed outline, so it ends its path itself without waiting for a
    // call that closes it.
    endsPath_ = true;
    closed_ = true;
}

MathMLDrawInfoRoundrect::MathMLDrawInfoRoundrect(const MathMLRect& rect, double radius)
    : MathMLDrawInfo(ROUNDRECT)
    , box_(rect)
    , radius_(static_cast<float>(radius))
{
    endsPath_ = true;
    closed_ = true;
}

MathMLDrawInfoEllipse::MathMLDrawInfoEllipse(const MathMLRect& rect)
    : MathMLDrawInfo(ELLIPSE)
    , box_(rect)
{
    // Set by default here; the code that appends an ellipse may clear it to join a path.
    beginsPath_ = true;
    endsPath_ = true;
    closed_ = true;
}

MathMLDrawInofLongdivArc::MathMLDrawInofLongdivArc(const Points& points)
    : MathMLDrawInfo(LONGDIV_ARC)
    , points_(points)
{
}

void MathMLDrawInofLongdivArc::offset(float dx, float dy)
{
    for (auto& p : points_) {
        p.x += dx;
        p.y += dy;
    }
}

} // namespace RynGraphicMathML
