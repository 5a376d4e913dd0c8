/*
 * Reads the border and background traits of an area and fills in defaults where a trait is
 * missing. Border style and colour first ask the table cell helpers, then the area's own trait for
 * the writing-mode relative side. RyBorderInfo combines width, style and colour of one side and
 * decides from them whether it is visible. Background clip and origin pick a keyword out of a list
 * trait by index and map it to one of the area's rectangles.
 */
#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Properties/RyBorderInfo.h>
#include "Properties/RyTableBorderTraits.h"

namespace RynEngine {

namespace {

using TableBorderTraits::tableCellBorderColor;
using TableBorderTraits::tableCellBorderStyle;
using TableBorderTraits::tableOriginArea;

// The cast is unchecked: the RyBorder must be the base part of a real Area.
const Area* areaOf(const RyBorder* border)
{
    return static_cast<const Area*>(border);
}

const Area* areaOf(const RyBackground* background)
{
    return static_cast<const Area*>(background);
}

// Points per millimetre times 0.001: below this a border is not drawn.
const float kVisibleTolerance = 2.8346457f * 0.001f;

// Border traits are named by relative side, so an absolute side goes through the writing mode
// first.
RySide relativeSide(const Area* area, RySide side)
{
    return side.isAbsolute() ? side.toRelative(area->getWritingMode()) : side;
}

// Item index of a comma-separated list trait, or the keyword itself; a
// missing or empty item keeps the last non-empty one before it.
KwName listItem(const KwValue& value, int index)
{
    if (value.isNull())
        return KwName();
    if (value.isName())
        return value.getNameValue();
    const UnicodeString text = value.toString();
    KwName kept;
    int item = 0;
    int32_t start = 0;
    // For "a,,b" index 0 gives a, index 1 meets an empty item and keeps a, index 2 gives b. Index
    // 5 gives b as well, since the loop ends once start passes the text. Letting start equal the
    // length visits a trailing empty item too.
    while (item <= index && start <= text.length()) {
        int32_t comma = text.indexOf(u',', start);
        if (comma < 0)
            comma = text.length();
        UnicodeString part(text, start, comma - start);
        part.trim();
        if (!part.isEmpty())
            kept = KwName(part);
        else if (item == 0)
            return KwName();
        start = comma + 1;
        ++item;
    }
    return kept;
}

} // namespace

KwLength RyBorder::getBorderWidth(RySide side) const
{
    return areaOf(this)->getBorderWidth(side);
}

KwName RyBorder::getBorderStyle(RySide side) const
{
    const Area* area = areaOf(this);
    const RySide rel = relativeSide(area, side);
    KwName cellStyle;
    if (tableCellBorderStyle(area, rel, cellStyle))
        return cellStyle;
    const KwValue v = area->getTrait(FPName(rel.concatName(KwName(KN_border_style))));
    if (v.isNull())
        return KwName(KN_none);
    return v.isName() ? v.getNameValue() : KwName(v.toString());
}

KwColor RyBorder::getBorderColor(RySide side) const
{
    const Area* area = areaOf(this);
    const RySide rel = relativeSide(area, side);
    // An overridden side is transparent whatever the table or the trait says, which makes
    // RyBorderInfo treat it as invisible.
    if (area->isBorderOverridden(rel))
        return KwColor::getTransparent();
    KwColor cellColor;
    if (tableCellBorderColor(area, rel, cellColor))
        return cellColor;
    const KwValue v = area->getTrait(FPName(rel.concatName(KwName(KN_border_color))));
    return v.isColor() ? v.getColorValue() : KwColor::getTransparent();
}

RyBorderInfo::RyBorderInfo(const RyBorder* border, RySide side)
{
    if (!border)
        return;
    width_ = border->getBorderWidth(side);
    style_ = border->getBorderStyle(side);
    color_ = border->getBorderColor(side);
    // Tested on the width as read, so the width is cleared only afterwards. An opaque solid border
    // of 0.002 pt is under the tolerance of about 0.0028 pt and ends with width 0.
    visible_ = !color_.isTransparent() && width_.getValue() > kVisibleTolerance
        && style_ != KwName(KN_none) && style_ != KwName(KN_hidden);
    if (!visible_)
        width_ = KwLength(0);
}

KwColor RyBackground::getColor() const
{
    const KwValue v = areaOf(this)->getTrait(FPName(KwName(KN_background_color)));
    return v.isColor() ? v.getColorValue() : KwColor::getTransparent();
}

KwName RyBackground::getRepeat() const
{
    const KwValue v = areaOf(this)->getTrait(FPName(KwName(KN_background_repeat)));
    if (v.isNull())
        return KwName(u"repeat");
    return v.isName() ? v.getNameValue() : KwName(v.toString());
}

KwName RyBackground::getClip(int index) const
{
    const Area* area = areaOf(this);
    KwName clip = listItem(area->getTrait(FPName(KwName(KN_background_clip))), index);
    if (clip.isEmpty())
        clip = area->isCSS() ? KwName(KN_border_box) : KwName(KN_padding_box);
    return clip;
}

KwRectT<KwLength> RyBackground::getClipRect(int index) const
{
    const Area* area = areaOf(this);
    const KwName clip = getClip(index);
    if (clip == KwName(KN_content_box))
        return area->getContentRect();
    if (clip == KwName(KN_padding_box))
        return area->getPaddingRect();
    if (clip == KwName(KN_border_box) || clip == KwName(u"no-clip"))
        return area->getBorderRect();
    // A keyword that names none of the boxes above gets the rectangle of the default clip.
    return area->isCSS() ? area->getBorderRect() : area->getPaddingRect();
}

KwName RyBackground::getOrigin(int index) const
{
    return listItem(areaOf(this)->getTrait(FPName(KwName(u"background-origin"))), index);
}

KwRectT<KwLength> RyBackground::getOriginRect(int index) const
{
    const Area* area = areaOf(this);
    KwPointT<KwLength> shift { KwLength(0), KwLength(0) };
    const Area* target = tableOriginArea(area, shift);
    // An area that is its own target needs no offset, whatever the helper left in shift.
    if (target == area)
        shift = { KwLength(0), KwLength(0) };
    const KwName origin = getOrigin(index);
    KwRectT<KwLength> r = origin == KwName(KN_border_box) ? target->getBorderRect()
        : origin == KwName(KN_content_box)                ? target->getContentRect()
                                                          : target->getPaddingRect();
    // Moves the target's rectangle by the negative shift: one spanning 0 to 300 with shift.x 100
    // comes back as -100 to 200.
    return { r.left - shift.x, r.top - shift.y, r.right - shift.x, r.bottom - shift.y };
}

} // namespace RynEngine
