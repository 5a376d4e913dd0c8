/*
 * Holds what the output devices share: error reporting for an area, quarter turns of the frame,
 * and borders and rectangles built from path calls. The drawing calls themselves are empty here
 * and left to a derived device. rectangle, roundedRectangle, drawTestBorder and drawBorder are
 * written in terms of those calls, so a device that supplies paths, filling, stroking, clipping
 * and saved states gets them without more code. reportForArea records an error and lets rendering
 * go on, whereas raiseRenderError ends it with an exception.
 */
#include <RynRender/RenderDevice.h>
#include <RynRender/RenderError.h>

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/Formatter/Formatter.h>

#include <KwCommon/KwError.h>

#include <algorithm>
#include <cmath>

namespace RynRender {

using namespace KwCommonNS;

RenderDevice::RenderDevice(Formatter* formatter)
    : formatter_(formatter)
{
}

RenderDevice::~RenderDevice() = default;

// Raises one error for consecutive calls with the same area, however many of its coordinates are
// bad. Only the last area is remembered, so one that comes back after another is reported again.
void RenderDevice::reportNonFinite(const Area* area)
{
    if (area == lastNonFinite_)
        return;
    lastNonFinite_ = area;
    reportForArea(RENDERERR_NON_FINITE, u"A coordinate is not a finite number; the drawing was skipped: ", area);
}

// Completes the text with the area's source name and pushes it with the line and column. Without a
// formatter the error is dropped; without an area it carries a default place.
void RenderDevice::reportForArea(int32_t code, UnicodeString text, const Area* area)
{
    Formatter* formatter = getFormatter();
    if (!formatter)
        return;
    const Area::SourcePlace place = area ? area->getSourcePlace() : Area::SourcePlace {};
    // An area read from an area-tree file is an element of that file.
    text += place.name.isEmpty() && area ? area->getAreaLocalName().toString() : place.name;
    formatter->pushError(KwError(code, text, u"RynRender", place.line, place.column));
}

// Computes x' = a·x + c·y + e and y' = b·x + d·y + f, the order of a PDF matrix.
LengthPoint FrameTurn::map(const LengthPoint& p) const
{
    const float x = p.x.getValue(), y = p.y.getValue();
    return LengthPoint(KwLength::fromPoints(a * x + c * y + e), KwLength::fromPoints(b * x + d * y + f));
}

// Maps two opposite corners and sorts the edges again, since a turn can swap left with right or
// top with bottom. Two corners are enough only because the turns are multiples of 90 degrees.
LengthRect FrameTurn::mapRect(const LengthRect& r) const
{
    const LengthPoint p = map(LengthPoint(r.left, r.top));
    const LengthPoint q = map(LengthPoint(r.right, r.bottom));
    // An edge that is not a number (auto) stays one.
    const auto low = [](KwLength u, KwLength v) { return u.isAuto() || v.isAuto() ? KwLength::getAuto() : std::min(u, v); };
    const auto high = [](KwLength u, KwLength v) { return u.isAuto() || v.isAuto() ? KwLength::getAuto() : std::max(u, v); };
    return LengthRect(low(p.x, q.x), low(p.y, q.y), high(p.x, q.x), high(p.y, q.y));
}

// Joins two turns into one that applies in first and this one second: the result maps p as
// map(in.map(p)) does.
FrameTurn FrameTurn::after(const FrameTurn& in) const
{
    return FrameTurn { a * in.a + c * in.b, b * in.a + d * in.b, a * in.c + c * in.d,
        b * in.c + d * in.d, a * in.e + c * in.f + e, b * in.e + d * in.f + f };
}

int quarterTurns(int32_t degrees)
{
    // Division and remainder keep the sign in C++, so 4 is added to bring the result into 0 to 3:
    // -90 gives -1 and then 3, 450 gives 5 and then 1. Other angles are cut down, 100 to 1, which
    // is why rotateWorld tests the degrees itself.
    return ((degrees / 90) % 4 + 4) % 4;
}

// Gives the turn that puts the origin of the turned frame on a corner of rect: bottom left for one
// turn, bottom right for two, top right for three. For one turn and a rect from 10, 20 to 110, 70,
// the point 0, 0 lands on 10, 70 and 50, 100 on 110, 20, so the frame's width runs along the
// rect's height.
FrameTurn turnAbout(int turns, const LengthRect& rect)
{
    const float l = rect.left.getValue(), t = rect.top.getValue();
    const float r = rect.right.getValue(), b = rect.bottom.getValue();
    switch (turns) {
    case 1:
        return { 0, -1, 1, 0, l, b };
    case 2:
        return { -1, 0, 0, -1, r, b };
    case 3:
        return { 0, 1, -1, 0, r, t };
    default:
        return {};
    }
}

// Returns false and leaves frameTurn_ alone for a full or zero turn, for degrees that are not a
// multiple of 90, and for a rectangle whose needed corner is not finite.
bool RenderDevice::rotateWorld(int32_t degrees, const LengthRect& rect)
{
    const int turns = quarterTurns(degrees);
    if (turns == 0 || degrees % 90 != 0)
        return false;
    const FrameTurn turn = turnAbout(turns, rect);
    if (!std::isfinite(turn.e) || !std::isfinite(turn.f))
        return false;
    // The new turn is the inner one: a point goes through it first and then through the turns
    // already in force.
    frameTurn_ = frameTurn_.after(turn);
    return true;
}

// The defaults from here to clipPath do nothing, and those with a result answer false or null,
// except isVisible.
void RenderDevice::drawGraphic(RynGraphic::RyGraphicImage*, const LengthRect&, const Area*) {}
void RenderDevice::startPage(const Area*) {}
void RenderDevice::endPage(const Area*) {}
void RenderDevice::saveDevice(bool) {}
void RenderDevice::restoreDevice(bool) {}
// True, so that nothing is left out on a device that has no test of its own.
bool RenderDevice::isVisible(const LengthRect&) const { return true; }
void RenderDevice::setAreaInfo(const Area*) {}
bool RenderDevice::drawFormField(const Area*) { return false; }
void RenderDevice::beginLogical(const Area*) {}
void RenderDevice::endLogical(const Area*) {}
void RenderDevice::linkInternal(const KwCommonNS::KwValue&, const LengthRect&, KwCommonNS::KwName) {}
void RenderDevice::linkExternal(
    const UnicodeString&, KwCommonNS::KwName, const LengthRect&, KwCommonNS::KwName)
{
}
void RenderDevice::drawTextArea(const Area*) {}
void RenderDevice::drawFillRect(const LengthRect&, KwColor) {}
void RenderDevice::transform(float, float, float, float, KwLength, KwLength) {}
void RenderDevice::showText(const UnicodeString&, RynFont::RyFont*, KwLength, const LengthPoint&, KwColor, float, float)
{
}
void RenderDevice::setOpacity(float, float) {}
RenderDevice* RenderDevice::beginForm(const LengthRect&, BLENDMODE, float)
{
    return nullptr;
}
RenderDevice* RenderDevice::beginSoftMask(bool)
{
    return nullptr;
}
bool RenderDevice::endForm()
{
    return false;
}
void RenderDevice::fillLinearShading(const LengthRect&, const LengthPoint&, const LengthPoint&, KwColor,
    KwColor, bool, bool, float, float, KwColor)
{
}
void RenderDevice::fillRadialShading(const LengthRect&, const LengthPoint&, KwLength, const LengthPoint&,
    KwLength, KwColor, KwColor, bool, bool, float, float, KwColor)
{
}
bool RenderDevice::isPatternRegistered(const UnicodeString&) const
{
    return false;
}
bool RenderDevice::beginPattern(
    const UnicodeString&, const LengthRect&, KwLength, KwLength, const KwCommonNS::KwTransMatrix&)
{
    return false;
}
void RenderDevice::endPattern() {}
bool RenderDevice::setLinearShadingPattern(const UnicodeString&, const LengthPoint&, const LengthPoint&,
    KwColor, KwColor, const KwCommonNS::KwTransMatrix&, bool, bool)
{
    return false;
}
bool RenderDevice::setRadialShadingPattern(const UnicodeString&, const LengthPoint&, KwLength,
    const LengthPoint&, KwLength, KwColor, KwColor, const KwCommonNS::KwTransMatrix&, bool, bool)
{
    return false;
}
bool RenderDevice::setFillPattern(const UnicodeString&)
{
    return false;
}
bool RenderDevice::setStrokePattern(const UnicodeString&)
{
    return false;
}
bool RenderDevice::drawTiledGraphic(
    RynGraphic::RyGraphicImage*, const LengthRect&, const LengthRect&, int64_t, int64_t, const Area*)
{
    return false;
}
void RenderDevice::clearPath() {}
void RenderDevice::closePath() {}
void RenderDevice::moveTo(const LengthPoint&) {}
void RenderDevice::lineTo(const LengthPoint&) {}
void RenderDevice::curveTo(const LengthPoint&, const LengthPoint&, const LengthPoint&)
{
}
void RenderDevice::setFillMode(FILLMODE) {}
void RenderDevice::setFillColor(KwColor) {}
void RenderDevice::setStrokeLine(KwColor, KwLength, const KwLength*, int, KwLength) {}
void RenderDevice::setLineCap(LINECAP) {}
void RenderDevice::setLineJoin(LINEJOIN) {}
void RenderDevice::strokePath(bool) {}
void RenderDevice::fillPath() {}
void RenderDevice::clipPath() {}

// Adds a closed outline to the current path, without clearing it first or painting it afterwards;
// both are the caller's part.
void RenderDevice::rectangle(const LengthRect& rect)
{
    moveTo(LengthPoint(rect.left, rect.top));
    lineTo(LengthPoint(rect.right, rect.top));
    lineTo(LengthPoint(rect.right, rect.bottom));
    lineTo(LengthPoint(rect.left, rect.bottom));
    closePath();
}

// The radii are ordered top left, top right, bottom left, bottom right, while the path runs
// clockwise and so uses them as 0, 1, 3, 2. They are taken as given: the caller must see that two
// radii on one side do not exceed its length.
void RenderDevice::roundedRectangle(const LengthRect& rect, const KwSizeT<KwLength> radii[4])
{
    // The control points of a quarter ellipse lie this fraction of the
    // radius from its ends.
    const float k = 0.5522847f;
    const float l = rect.left.getValue(), t = rect.top.getValue();
    const float r = rect.right.getValue(), b = rect.bottom.getValue();
    const auto p = [](float x, float y) {
        return LengthPoint(KwLength::fromPoints(x), KwLength::fromPoints(y));
    };
    const float rx[4] = { radii[0].width.getValue(), radii[1].width.getValue(),
        radii[2].width.getValue(), radii[3].width.getValue() };
    const float ry[4] = { radii[0].height.getValue(), radii[1].height.getValue(),
        radii[2].height.getValue(), radii[3].height.getValue() };
    moveTo(p(l + rx[0], t));
    lineTo(p(r - rx[1], t));
    // With a radius of 10 the control points lie 10 × (1 - 0.5523), about 4.48, from the corner.
    // If either radius is zero the corner is square and the line runs on to the corner point.
    if (rx[1] > 0 && ry[1] > 0)
        curveTo(p(r - rx[1] * (1 - k), t), p(r, t + ry[1] * (1 - k)), p(r, t + ry[1]));
    else
        lineTo(p(r, t));
    lineTo(p(r, b - ry[3]));
    if (rx[3] > 0 && ry[3] > 0)
        curveTo(p(r, b - ry[3] * (1 - k)), p(r - rx[3] * (1 - k), b), p(r - rx[3], b));
    else
        lineTo(p(r, b));
    lineTo(p(l + rx[2], b));
    if (rx[2] > 0 && ry[2] > 0)
        curveTo(p(l + rx[2] * (1 - k), b), p(l, b - ry[2] * (1 - k)), p(l, b - ry[2]));
    else
        lineTo(p(l, b));
    lineTo(p(l, t + ry[0]));
    if (rx[0] > 0 && ry[0] > 0)
        curveTo(p(l, t + ry[0] * (1 - k)), p(l + rx[0] * (1 - k), t), p(l + rx[0], t));
    else
        lineTo(p(l, t));
    closePath();
}

void RenderDevice::drawTestBorder(const LengthRect& rect)
{
    // A transparent colour turns the test borders off.
    if (testBorderColor_.isTransparent())
        return;
    // Discards any path under construction, so this must not be called in the middle of one.
    clearPath();
    setStrokeLine(testBorderColor_, KwLength::fromPoints(0.5f), nullptr, 0, KwLength(0));
    rectangle(rect);
    strokePath(false);
}

namespace {

// The point at fraction t of the way from a to b; a t above 1 goes on beyond b.
LengthPoint between(const LengthPoint& a, const LengthPoint& b, float t)
{
    return LengthPoint(KwLength::fromPoints(a.x.getValue() + (b.x.getValue() - a.x.getValue()) * t),
        KwLength::fromPoints(a.y.getValue() + (b.y.getValue() - a.y.getValue()) * t));
}

// Replaces the current path with a closed four-sided one and does not paint it: the caller follows
// with fillPath or clipPath. The corners must come in order round the shape, or its sides cross.
void quad(RenderDevice* d, const LengthPoint& a, const LengthPoint& b, const LengthPoint& c,
    const LengthPoint& e)
{
    d->clearPath();
    d->moveTo(a);
    d->lineTo(b);
    d->lineTo(c);
    d->lineTo(e);
    d->closePath();
}

// The band of the side's trapezoid between the fractions from and to of
// the border's width (0 the outer edge, 1 the inner edge of the border).
void band(RenderDevice* d, const BorderPoints& p, float from, float to)
{
    // reach tells how many border widths the inner point lies from the outer edge, so dividing by
    // it turns a fraction of the border into a fraction of the way to that point: with a reach of
    // 2, one third becomes one sixth. A reach of zero or less counts as 1, which avoids a division
    // by zero.
    const float r0 = p.reach[0] > 0 ? p.reach[0] : 1, r1 = p.reach[1] > 0 ? p.reach[1] : 1;
    quad(d, between(p.outer[0], p.inner[0], from / r0), between(p.outer[1], p.inner[1], from / r1),
        between(p.outer[1], p.inner[1], to / r1), between(p.outer[0], p.inner[0], to / r0));
    d->fillPath();
}

// A side drawn in parts: each dash is the slice of the side's trapezoid
// between its start and end along the outer edge, across the whole
// trapezoid, which the caller has made the clip.
void drawParts(RenderDevice* d, const BorderPoints& p, const std::vector<KwLength>& parts)
{
    const float x0 = p.outer[0].x.getValue(), y0 = p.outer[0].y.getValue();
    const float dx = p.outer[1].x.getValue() - x0, dy = p.outer[1].y.getValue() - y0;
    const float length = std::hypot(dx, dy);
    // A side without length has no direction, and dividing by it below would fail; the negated
    // test also stops on NaN.
    if (!(length > 0))
        return;
    // The unit vector along the side; (-uy, ux) is the one across it, used for the depth and for
    // the slices.
    const float ux = dx / length, uy = dy / length;
    // The slice reaches across the trapezoid: as deep as its inner points
    // lie from the outer edge, either way.
    float depth = 0;
    for (const LengthPoint& q : p.inner)
        depth
            = std::max(depth, std::fabs((q.x.getValue() - x0) * -uy + (q.y.getValue() - y0) * ux));
    // One point of excess keeps the slice's ends outside the clip, so the trapezoid alone bounds
    // the dash.
    depth += 1;
    float at = 0;
    // The parts are pairs of a dash and the gap after it, and only whole pairs are taken.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        const float dash = parts[i].getValue();
        // An empty dash paints nothing, but its gap still moves the position: 0, 4, 6, 2 paints
        // one dash from 4 to 10.
        if (dash > 0) {
            const auto point = [&](float along, float across) {
                return LengthPoint(KwLength::fromPoints(x0 + ux * along - uy * across),
                    KwLength::fromPoints(y0 + uy * along + ux * across));
            };
            quad(d, point(at, -depth), point(at + dash, -depth), point(at + dash, depth),
                point(at, depth));
            d->fillPath();
        }
        at += dash + parts[i + 1].getValue();
    }
}

} // namespace

// Draws one side by the first case that fits: given parts, a double line, a solid area, and last
// dashes or dots. The cases that clip do so between saveDevice and restoreDevice, so the clip does
// not outlast the side.
void RenderDevice::drawBorder(const BorderPoints& p, const BorderInfo& info)
{
    const RynEngine::RyBorderInfo& b = info.border;
    if (!b.isVisible())
        return;
    const float width = b.getWidth().getValue();
    const KwName style = b.getStyle();
    // Set ahead of the cases because bands, parts and the solid area are all filled; only dashes
    // and dots are stroked.
    setFillColor(b.getColor());
    if (info.parts && !info.parts->empty()) {
        // The parts replace the style's own pattern.
        saveDevice(false);
        quad(this, p.outer[0], p.outer[1], p.inner[1], p.inner[0]);
        clipPath();
        drawParts(this, p, *info.parts);
        restoreDevice(false);
        return;
    }
    // A 3 pt border becomes two lines of 1 pt with 1 pt between them. Below 0.75 pt each line
    // would be thinner than 0.25 pt, so the border is drawn solid further down instead.
    if (style == KwName(KN_double) && width >= 3 * 0.25f) {
        band(this, p, 0, 1.0f / 3);
        band(this, p, 2.0f / 3, 1);
        return;
    }
    const bool dashed = style == KwName(KN_dashed);
    if (!dashed && style != KwName(KN_dotted)) {
        // Solid, and the three-dimensional styles drawn flat: the whole
        // trapezoid, which beside a rounded corner reaches over its curve.
        quad(this, p.outer[0], p.outer[1], p.inner[1], p.inner[0]);
        fillPath();
        return;
    }
    // Dashes and dots run along the middle of the side, clipped to the
    // trapezoid so that the corners stay mitred.
    saveDevice(false);
    quad(this, p.outer[0], p.outer[1], p.inner[1], p.inner[0]);
    clipPath();
    const RynEngine::RySideEnum side = info.side.getIndex();
    const bool horizontal = side == RynEngine::RY_SIDE_TOP || side == RynEngine::RY_SIDE_BOTTOM;
    // The middle of the border, half its width in from the outer edge.
    const float half
        = (side == RynEngine::RY_SIDE_TOP || side == RynEngine::RY_SIDE_LEFT ? width : -width) / 2;
    // Both ends take the same middle coordinate, so the line runs straight: a top border 4 wide at
    // y 100 is stroked at 102, a bottom one at y 200 at 198.
    LengthPoint from = p.outer[0], to = p.outer[1];
    if (horizontal) {
        from.y = to.y = KwLength::fromPoints(p.outer[0].y.getValue() + half);
    } else {
        from.x = to.x = KwLength::fromPoints(p.outer[0].x.getValue() + half);
    }
    KwLength pattern[2];
    if (dashed) {
        // Dash and gap are three widths each, 6 on and 6 off for a 2 pt border; butt caps keep the
        // dash from growing into the gap.
        pattern[0] = pattern[1] = KwLength::fromPoints(3 * width);
        setLineCap(LINECAP_BUTT);
    } else {
        // A dash of no length with round caps paints a dot as wide as the line. Spaced two widths
        // apart, 3 pt dots stand 6 pt from centre to centre with 3 pt free between them.
        pattern[0] = KwLength(0);
        pattern[1] = KwLength::fromPoints(2 * width);
        setLineCap(LINECAP_ROUND);
    }
    setStrokeLine(b.getColor(), b.getWidth(), pattern, 2, KwLength(0));
    // Drops the outline used for the clip, so that only the middle line is stroked.
    clearPath();
    moveTo(from);
    lineTo(to);
    strokePath(false);
    // Takes back the line style and cap along with the clip.
    restoreDevice(false);
}

// Never returns: it throws a KwError with the text for the code, followed by the detail on a line
// of its own if there is one.
void raiseRenderError(int32_t code, const UnicodeString& detail)
{
    UnicodeString text;
    switch (code) {
    case RENDERERR_PRINT_CANCELED:
        text = u"Printing was canceled.";
        break;
    case RENDERERR_PRINTER_OPEN:
        text = u"Cannot open the printer.";
        break;
    case RENDERERR_OUTPUT_NOT_SUPPORTED:
        text = u"Output not supported.";
        break;
    case RENDERERR_OUTPUT_OPEN:
        text = u"Cannot open the output.";
        break;
    case RENDERERR_WRITER:
        text = u"The output writer failed.";
        break;
    case RENDERERR_NOT_AVAILABLE:
        text = u"Not available on this platform.";
        break;
    // An unlisted code gets the general text, but the error still carries the code itself.
    default:
        text = u"Rendering error.";
        break;
    }
    if (!detail.isEmpty())
        text += UnicodeString(u"\n") + detail;
    throw KwCommonNS::KwError(code, text, u"RynRender");
}

} // namespace RynRender
