// The rule of a rule leader: a band of the leader's thickness along its
// length, in its rule style and colour.
#include "LeaderRule.h"

#include <KwCommon/KwNameEnum.h>

#include <algorithm>

namespace RynRender {

using namespace KwCommonNS;

namespace {

// The colour moved towards black (factor below 1) or white (above 1), for
// the two halves of the grooved and ridged styles.
KwColor shade(KwColor color, float factor)
{
    const uint32_t rgb = color.getRGB();
    auto part = [factor](int c) {
        const float v = factor < 1 ? c * factor : c + (255 - c) * (factor - 1);
        return std::clamp(int(v + 0.5f), 0, 255);
    };
    return KwColor(part(KwColor::getR(rgb)), part(KwColor::getG(rgb)), part(KwColor::getB(rgb)));
}

// A band across the thickness, from the fraction from to the fraction to
// (0 the before or left edge of the thickness, 1 the other).
void band(RenderDevice* d, const LengthRect& r, bool horizontal, float from, float to, KwColor color)
{
    LengthRect part = r;
    if (horizontal) {
        const float t = (r.bottom - r.top).getValue();
        part.top = KwLength::fromPoints(r.top.getValue() + t * from);
        part.bottom = KwLength::fromPoints(r.top.getValue() + t * to);
    } else {
        const float t = (r.right - r.left).getValue();
        part.left = KwLength::fromPoints(r.left.getValue() + t * from);
        part.right = KwLength::fromPoints(r.left.getValue() + t * to);
    }
    d->drawFillRect(part, color);
}

} // namespace

void drawLeaderRule(RenderDevice* device, const LengthRect& rect, KwName style, KwColor color)
{
    if (color.isTransparent() || style == KwName(KN_none) || style == KwName(KN_hidden))
        return;
    const float width = (rect.right - rect.left).getValue();
    const float height = (rect.bottom - rect.top).getValue();
    if (!(width > 0) || !(height > 0))
        return;
    const bool horizontal = width >= height;
    const float thickness = horizontal ? height : width;

    if (style == KwName(KN_double)) {
        band(device, rect, horizontal, 0, 1.0f / 3, color);
        band(device, rect, horizontal, 2.0f / 3, 1, color);
        return;
    }
    if (style == KwName(KN_groove) || style == KwName(KN_ridge)) {
        const bool groove = style == KwName(KN_groove);
        const KwColor dark = shade(color, 0.5f);
        const KwColor light = shade(color, 1.5f);
        band(device, rect, horizontal, 0, 0.5f, groove ? dark : light);
        band(device, rect, horizontal, 0.5f, 1, groove ? light : dark);
        return;
    }
    const bool dashed = style == KwName(KN_dashed);
    if (!dashed && style != KwName(KN_dotted)) {
        device->drawFillRect(rect, color);
        return;
    }
    // Dots and dashes run along the middle, clipped to the rule's band so
    // that round caps do not stand out at its ends.
    device->saveDevice(false);
    device->clearPath();
    device->rectangle(rect);
    device->clipPath();
    LengthPoint from, to;
    if (horizontal) {
        const KwLength y = KwLength::fromPoints(rect.top.getValue() + height / 2);
        from = LengthPoint(KwLength::fromPoints(rect.left.getValue() + (dashed ? 0 : thickness / 2)), y);
        to = LengthPoint(rect.right, y);
    } else {
        const KwLength x = KwLength::fromPoints(rect.left.getValue() + width / 2);
        from = LengthPoint(x, KwLength::fromPoints(rect.top.getValue() + (dashed ? 0 : thickness / 2)));
        to = LengthPoint(x, rect.bottom);
    }
    KwLength pattern[2];
    if (dashed) {
        pattern[0] = pattern[1] = KwLength::fromPoints(3 * thickness);
        device->setLineCap(LINECAP_BUTT);
    } else {
        pattern[0] = KwLength(0);
        pattern[1] = KwLength::fromPoints(2 * thickness);
        device->setLineCap(LINECAP_ROUND);
    }
    device->setStrokeLine(color, KwLength::fromPoints(thickness), pattern, 2, KwLength(0));
    device->clearPath();
    device->moveTo(from);
    device->lineTo(to);
    device->strokePath(false);
    device->restoreDevice(false);
}

} // namespace RynRender
