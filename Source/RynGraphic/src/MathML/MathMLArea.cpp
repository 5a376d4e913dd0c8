/*
 * Keeps the geometry of one layout area: nested rectangles for text, children, content and border,
 * the positions of its text runs, and the points where the next run or child goes. Appending
 * unites a new box into the text or child rectangle, then into the content, and the border is
 * rebuilt from the content and the paddings. All coordinates are absolute, so a move has to shift
 * the rectangles, points and runs together. Border widths enter only when a border or padding
 * setter runs; a later rebuild leaves them out.
 */
#include <RynGraphic/MathMLArea.h>

#include <algorithm>
#include <cmath>

namespace RynGraphicMathML {

namespace {

// Runs that are not drawn at full height keep nine tenths of their ascent
// and descent; the factor is a single-precision constant.
constexpr double kReducedHeight = double(0.9f);

// The distances come in the order top, right, bottom, left, while the rectangle is built from
// left, top, right, bottom.
MathMLRect grown(const MathMLRect& r, double top, double right, double bottom, double left)
{
    return MathMLRect(r.left - left, r.top - top, r.right + right, r.bottom + bottom);
}

MathMLRect pointRect(const MathMLPoint& p)
{
    return MathMLRect(p.x, p.y, p.x, p.y);
}

} // namespace

// The clip rectangle takes the place of the border only when both its sides are positive.
const MathMLRect& MathMLArea::getBorderRect() const
{
    if (clipRect_.getWidth() > 0 && clipRect_.getHeight() > 0)
        return clipRect_;
    return rawBorderRect_;
}

MathMLPoint MathMLArea::getTextBaseLinePoint(int32_t index) const
{
    if (index < 0 || index >= getTextObjectCount())
        return MathMLPoint();
    return textPositions_[static_cast<size_t>(index)];
}

MathMLScale MathMLArea::getTextScale(int32_t index) const
{
    if (index < 0 || index >= getTextObjectCount())
        return MathMLScale();
    return textScales_[static_cast<size_t>(index)];
}

// Border and content get the same width, without paddings; the next rebuildRawBorder adds them
// again.
void MathMLArea::setWidthBorderRect(double w)
{
    rawBorderRect_.right = rawBorderRect_.left + w;
    contentRect_.right = contentRect_.left + w;
}

// The content keeps its height, so this one lasts only until the border is next rebuilt.
void MathMLArea::setHeightBorderRect(double h)
{
    rawBorderRect_.bottom = rawBorderRect_.top + h;
}

// Assigns rather than unites, so border widths and direct changes to the border rectangle are lost
// here.
void MathMLArea::rebuildRawBorder()
{
    rawBorderRect_ = grown(contentRect_, paddingTop_, paddingRight_, paddingBottom_, paddingLeft_);
}

// Uniting can only enlarge the border: a smaller padding or border width does not pull an edge
// back in.
void MathMLArea::widenByPaddingsAndBorders()
{
    rawBorderRect_.unite(grown(contentRect_, paddingTop_ + borderTop_, paddingRight_ + borderRight_,
        paddingBottom_ + borderBottom_, paddingLeft_ + borderLeft_));
}

void MathMLArea::moveTextPositions(double dx, double dy)
{
    for (size_t i = 0; i < textPositions_.size(); ++i) {
        textPositions_[i].x += dx;
        // A run is drawn scaled, so its stored y is in its own scaled
        // space. A run of vertical scale 0 has no height: it moves by the
        // plain offset rather than by an infinite one.
        const double v = textScales_[i].getScaleY();
        // With a vertical scale of 2, a move of 6 changes the stored y by 3.
        textPositions_[i].y += v != 0 ? dy / v : dy;
    }
}

// Gives the move that brings the chosen anchor of the border onto the point. The mode is decoded
// by arithmetic, so the enum order matters: the remainder by 3 picks left, centre or right, the
// quotient picks baseline, top, bottom or middle. Mode 5 is right and top.
MathMLPoint MathMLArea::getOrgOffset(const MathMLPoint& point, MathMLOrgMode mode) const
{
    if (mode < MATHML_ORG_LEFT_BASELINE || mode > MATHML_ORG_RIGHT_MIDDLE)
        return MathMLPoint();
    const MathMLRect& r = rawBorderRect_;
    double ax = r.left;
    switch (mode % 3) {
    case 1:
        ax = (r.left + r.right) / 2;
        break;
    case 2:
        ax = r.right;
        break;
    default:
        break;
    }
    double ay = basePoint_.y;
    switch (mode / 3) {
    case 1:
        ay = r.top;
        break;
    case 2:
        ay = r.bottom;
        break;
    case 3:
        ay = (r.top + r.bottom) / 2;
        break;
    default:
        break;
    }
    return MathMLPoint(point.x - ax, point.y - ay);
}

void MathMLArea::setBasePoint(const MathMLPoint& point, MathMLOrgMode mode)
{
    // The offset has to be taken before anything moves, because it depends on the border and the
    // base point.
    const MathMLPoint d = getOrgOffset(point, mode);
    basePoint_.x += d.x;
    basePoint_.y += d.y;
    rawBorderRect_.offset(d.x, d.y);
    contentRect_.offset(d.x, d.y);
    childRect_.offset(d.x, d.y);
    textRect_.offset(d.x, d.y);
    clipRect_.offset(d.x, d.y);
    moveTextPositions(d.x, d.y);
    nextPoint_.x += d.x;
    nextPoint_.y += d.y;
    nextTextPoint_.x += d.x;
    nextTextPoint_.y += d.y;
}

// Moves the area as setBasePoint does, but by a given distance and with the clip rectangle left
// where it is.
void MathMLArea::offsetBorderRect(double dx, double dy)
{
    basePoint_.x += dx;
    basePoint_.y += dy;
    rawBorderRect_.offset(dx, dy);
    contentRect_.offset(dx, dy);
    childRect_.offset(dx, dy);
    textRect_.offset(dx, dy);
    nextPoint_.x += dx;
    nextPoint_.y += dy;
    nextTextPoint_.x += dx;
    nextTextPoint_.y += dy;
    moveTextPositions(dx, dy);
}

// The base point stays, so the content shifts relative to it, and the border is rebuilt around the
// new place.
void MathMLArea::offsetContentRect(double dx, double dy)
{
    contentRect_.offset(dx, dy);
    childRect_.offset(dx, dy);
    textRect_.offset(dx, dy);
    moveTextPositions(dx, dy);
    nextPoint_.x += dx;
    nextPoint_.y += dy;
    nextTextPoint_.x += dx;
    nextTextPoint_.y += dy;
    clipRect_.offset(dx, dy);
    rebuildRawBorder();
}

void MathMLArea::offsetTextPoint(double dx, double dy)
{
    nextTextPoint_.x += dx;
    nextTextPoint_.y += dy;
}

void MathMLArea::moveToTextPoint(double x, double y)
{
    nextTextPoint_ = MathMLPoint(x, y);
}

void MathMLArea::appendChildArea(const MathMLRect& rect)
{
    childRect_.unite(rect);
    contentRect_.unite(childRect_);
    rebuildRawBorder();
    nextPoint_.x = rect.right;
}

// Only the right edges move; tops and bottoms stay, so content added afterwards still unites with
// the old height.
void MathMLArea::collapseWidths()
{
    rawBorderRect_.right = rawBorderRect_.left;
    contentRect_.right = contentRect_.left;
    childRect_.right = childRect_.left;
    textRect_.right = textRect_.left;
}

// The old widths must go before the new rectangle is united, or the replaced content would still
// count towards the width.
void MathMLArea::putChildArea(const MathMLRect& rect)
{
    clearTextObject();
    collapseWidths();
    appendChildArea(rect);
}

// The run is stored after its lead, but its box covers lead and trail too: width 10, lead 1 and
// trail 2 put the run at x + 1 and advance the next point by 13.
void MathMLArea::appendTextObject(double width, double ascent, double descent, const MathMLScale& scale,
    double shift, bool fullHeight, double lead, double trail)
{
    const double advance = width + lead + trail;
    const MathMLPoint at = nextTextPoint_;
    textPositions_.emplace_back(at.x + lead, at.y);
    textScales_.push_back(scale);
    if (!fullHeight) {
        ascent *= kReducedHeight;
        descent *= kReducedHeight;
    }
    // The tallest ascent and descent of the line are kept for moveNewLineTextObject, after any
    // reduction.
    lineAscent_ = std::max(lineAscent_, ascent);
    lineDescent_ = std::max(lineDescent_, descent);
    MathMLRect box(at.x, at.y - ascent, at.x + advance, at.y + descent);
    // The shift moves only the box, not the stored position or the line's ascent and descent.
    if (shift != 0)
        box.offset(0, shift);
    textRect_.unite(box);
    // The right space widens the content but not textRect_ or the next point, so a following run
    // joins directly and the space is not added once per run.
    box.right += textRspace_;
    contentRect_.unite(box);
    rebuildRawBorder();
    nextTextPoint_.x += advance;
}

// A space stores no run; it only widens the text and moves the next point.
void MathMLArea::appendSpaceTextObject(double width)
{
    textRect_.right += width;
    MathMLRect spaced = textRect_;
    spaced.right += textRspace_;
    contentRect_.unite(spaced);
    rebuildRawBorder();
    nextTextPoint_.x += width;
}

void MathMLArea::putText(const MathMLPoint& point, double width, double height, double middle,
    const MathMLScale& scale)
{
    textPositions_.push_back(point);
    textScales_.push_back(scale);
    // The box is centred on middle, whatever the run's own y: middle 20 and height 8 span 16 to
    // 24.
    contentRect_.unite(MathMLRect(point.x, middle - height / 2, point.x + width, middle + height / 2));
    rebuildRawBorder();
}

void MathMLArea::moveNewLineTextObject()
{
    const double h = lineAscent_ + lineDescent_;
    // With ascent 8, descent 2 and a gap factor of 0.5, the next line starts 15 lower.
    nextTextPoint_.y += h + h * lineGapFactor_;
    nextTextPoint_.x = basePoint_.x + textLspace_;
    lineAscent_ = 0;
    lineDescent_ = 0;
}

// Text and child rectangles start again as empty ones at the base point, while the content keeps
// what it already covers. The next points go down by the line height and back to the left.
void MathMLArea::newlineArea(double ascent, double descent)
{
    const double h = ascent + descent;
    orginOffset_.height += h;
    childRect_ = pointRect(basePoint_);
    textRect_ = pointRect(basePoint_);
    nextPoint_ = MathMLPoint(basePoint_.x + textLspace_, nextPoint_.y + h);
    nextTextPoint_ = MathMLPoint(basePoint_.x + textLspace_, nextTextPoint_.y + h);
}

// The content is not touched, so the border's share of this change goes at the next rebuild.
void MathMLArea::resizeTextObjectHeight(double up, double down)
{
    textRect_.top -= up;
    textRect_.bottom += down;
    rawBorderRect_.top -= up;
    rawBorderRect_.bottom += down;
}

void MathMLArea::resizeTextRect(const MathMLScale& scale)
{
    const double v = scale.getScaleY();
    // The shift grows with the square root of the stretch beyond 1; a run
    // squeezed below its height keeps its baseline.
    if (!(v >= 1))
        return;
    // With a scale of 5 and a text bottom 3 below the base point, the shift is 2 * 3 = 6.
    basePoint_.y += std::sqrt(v - 1) * (textRect_.bottom - basePoint_.y);
}

void MathMLArea::setBorderTopWidth(double w)
{
    borderTop_ = std::max(w, 0.0);
    widenByPaddingsAndBorders();
}

void MathMLArea::setBorderRightWidth(double w)
{
    borderRight_ = std::max(w, 0.0);
    widenByPaddingsAndBorders();
}

void MathMLArea::setBorderBottomWidth(double w)
{
    borderBottom_ = std::max(w, 0.0);
    widenByPaddingsAndBorders();
}

void MathMLArea::setBorderLeftWidth(double w)
{
    borderLeft_ = std::max(w, 0.0);
    widenByPaddingsAndBorders();
}

void MathMLArea::setPaddingTop(double p)
{
    const double change = p - paddingTop_;
    paddingTop_ = p;
    widenByPaddingsAndBorders();
    // Widening pushes the top edge up by the added padding; moving the whole area down by the same
    // amount brings that edge back and leaves the content lower. Right and bottom paddings grow
    // away from the content and need no move.
    offsetBorderRect(0, change);
}

void MathMLArea::setPaddingRight(double p)
{
    paddingRight_ = p;
    widenByPaddingsAndBorders();
}

void MathMLArea::setPaddingBottom(double p)
{
    paddingBottom_ = p;
    widenByPaddingsAndBorders();
}

void MathMLArea::setPaddingLeft(double p)
{
    const double change = p - paddingLeft_;
    paddingLeft_ = p;
    widenByPaddingsAndBorders();
    offsetBorderRect(change, 0);
}

// The runs move by the change only, since the earlier space is already in their positions.
void MathMLArea::setTextLspace(double s)
{
    const double change = s - textLspace_;
    textLspace_ = s;
    textRect_.offset(change, 0);
    nextTextPoint_.x += change;
    for (MathMLPoint& p : textPositions_)
        p.x += change;
    if (change > 0) {
        MathMLRect spaced = textRect_;
        // textRect_ begins after the space, so the full space, not the change, is added in front
        // of it.
        spaced.left -= s;
        contentRect_.unite(spaced);
        rebuildRawBorder();
    } else {
        // Uniting cannot shrink a rectangle, so a smaller space pulls the right edges in directly:
        // from 5 to 2 they move by -3. An unchanged space also ends here and moves nothing.
        contentRect_.right += change;
        rawBorderRect_.right += change;
    }
}

// Only the space behind the text changes, so the runs and the next point stay.
void MathMLArea::setTextRspace(double s)
{
    const double change = s - textRspace_;
    textRspace_ = s;
    if (change > 0) {
        MathMLRect spaced = textRect_;
        spaced.right += s;
        contentRect_.unite(spaced);
        rebuildRawBorder();
    } else {
        contentRect_.right += change;
        rawBorderRect_.right += change;
    }
}

// Values are added to the current edges, so repeated calls accumulate. Edge changes are lost at
// the next border rebuild, while a shift moves the whole area and stays.
void MathMLArea::setStyle(MathMLStyleCode code, double value)
{
    switch (code) {
    case MATHML_STYLE_LEFT:
        rawBorderRect_.left += value;
        break;
    case MATHML_STYLE_RIGHT:
        rawBorderRect_.right += value;
        break;
    case MATHML_STYLE_BOTTOM:
        rawBorderRect_.bottom += value;
        break;
    case MATHML_STYLE_SHIFT:
        offsetBorderRect(value, 0);
        break;
    default:
        break;
    }
}

void MathMLArea::clearTextObject()
{
    textRect_ = pointRect(basePoint_);
    nextTextPoint_ = basePoint_;
    textPositions_.clear();
    textScales_.clear();
    lineAscent_ = 0;
    lineDescent_ = 0;
    // The spaces are zeroed directly, since their setters would also move edges of the content and
    // border.
    textLspace_ = 0;
    textRspace_ = 0;
}

void MathMLArea::clearLayoutObject()
{
    clearTextObject();
    collapseWidths();
}

} // namespace RynGraphicMathML
