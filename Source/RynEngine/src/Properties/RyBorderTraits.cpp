#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Properties/RyBorderInfo.h>
#include <RynEngine/Tables/TableAreas.h>

namespace RynEngine {

namespace {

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
    if (const TableCellArea* cell = kw_cast<TableCellArea>(area))
        return cell->getCellBorderStyle(rel);
    const KwValue v = area->getTrait(FPName(rel.concatName(KwName(KN_border_style))));
    if (v.isNull())
        return KwName(KN_none);
    return v.isName() ? v.getNameValue() : KwName(v.toString());
}

KwColor RyBorder::getBorderColor(RySide side) const
{
    const Area* area = areaOf(this);
    const RySide rel = relativeSide(area, side);
    if (area->isBorderOverridden(rel))
        return KwColor::getTransparent();
    if (const TableCellArea* cell = kw_cast<TableCellArea>(area))
        return cell->getCellBorderColor(rel);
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
    return area->isCSS() ? area->getBorderRect() : area->getPaddingRect();
}

KwName RyBackground::getOrigin(int index) const
{
    return listItem(areaOf(this)->getTrait(FPName(KwName(u"background-origin"))), index);
}

namespace {

bool holdsRect(const KwRectT<KwLength>& outer, const KwRectT<KwLength>& inner)
{
    return !(inner.left < outer.left) && !(outer.right < inner.right) && !(inner.top < outer.top)
        && !(outer.bottom < inner.bottom);
}

// A background that a table cell or row shows for its row, row group or
// column is placed on the area of that row, group or column: the area
// whose box holds the cell, found among the row and the areas before it.
// shift: the row's position, by which a cell's rectangles are moved into
// the row's parent.
const Area* tableOriginArea(const Area* area, KwPointT<KwLength>& shift)
{
    const bool cell = kw_cast<TableCellArea>(const_cast<Area*>(area)) != nullptr;
    if (!cell && !kw_cast<TableRowArea>(const_cast<Area*>(area)))
        return area;
    const Area* row = cell ? area->getParentArea() : area;
    if (!row)
        return area;
    KwRectT<KwLength> inner = area->getContentRect();
    if (cell) {
        shift = { row->getPosition(RySide(RY_SIDE_LEFT)), row->getPosition(RySide(RY_SIDE_TOP)) };
        inner = { inner.left + shift.x, inner.top + shift.y, inner.right + shift.x, inner.bottom + shift.y };
    }
    const KwName setup = area->getBackgroundSetupName();
    KwName wanted;
    if (setup == KN_table_row)
        return row;
    if (setup == KN_table_body || setup == KN_table_header || setup == KN_table_footer)
        wanted = KwName(KN_TableRowGroupArea);
    else if (setup == KN_table_column)
        wanted = KwName(KN_TableColumnArea);
    else
        return area;
    for (const Area* a = row; a; a = a->getPreviousSiblingArea()) {
        const bool kind = wanted == KN_TableRowGroupArea
            ? kw_cast<TableRowGroupArea>(const_cast<Area*>(a)) != nullptr
            : a->getAreaLocalName() == wanted;
        if (kind && holdsRect(a->getBorderRect(), inner))
            return a;
    }
    return area;
}

} // namespace

KwRectT<KwLength> RyBackground::getOriginRect(int index) const
{
    const Area* area = areaOf(this);
    KwPointT<KwLength> shift { KwLength(0), KwLength(0) };
    const Area* target = tableOriginArea(area, shift);
    if (target == area)
        shift = { KwLength(0), KwLength(0) };
    const KwName origin = getOrigin(index);
    KwRectT<KwLength> r = origin == KwName(KN_border_box) ? target->getBorderRect()
        : origin == KwName(KN_content_box)                ? target->getContentRect()
                                                          : target->getPaddingRect();
    return { r.left - shift.x, r.top - shift.y, r.right - shift.x, r.bottom - shift.y };
}

} // namespace RynEngine
