/*
 * Answers questions about an area's page: its numbers, format and title, its print geometry, and
 * the revision bars it shows. Most page answers come from climbing the parent areas, with zero,
 * false or an empty or bogus string where the climb ends. The page and absolute numbers also try
 * the page that a detached area recorded. The shorter getFormattedPageNumber overloads end in the
 * four-argument one, which calls back into getPageNumber by type. Print lengths come from traits,
 * with zero or the settings as fallback. RevisionBarInfo makes comparable records from traits or
 * change-bar values, so that a std::set can drop duplicates.
 */
#include <RynEngine/AreaTree/Area.h>

#include "AreaTraitNames.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/Settings/RySettings.h>

#include <algorithm>
#include <climits>

namespace RynEngine {

namespace {

// The page a detached area (one without a parent node) recorded.
const Area* recordedPage(const Area* area)
{
    // An area still in a tree gets its page through its ancestors, so the attribute counts only
    // once there is no parent node.
    if (area->getParentNode())
        return nullptr;
    KwRCObject* page = area->getAttribute(KwName(KN_page)).getRCObject();
    const Area* a = page ? kw_cast<Area>(page) : nullptr;
    // An area recorded as its own page gives null. Otherwise the page number getters, which call
    // themselves on the result, would never return.
    return a != area ? a : nullptr;
}

// A length trait whose auto (or absence) reads as zero.
KwLength lengthOrZero(const Area* area, KwNameEnum name)
{
    KwLength length(traitOf(area, KwName(name)));
    return length.isAuto() ? KwLength(0) : length;
}

// A length trait whose auto (or absence) gives the settings' option.
KwLength lengthOrSetting(const Area* area, KwNameEnum name,
                         KwLength (RySettings::*option)() const)
{
    KwValue value = traitOf(area, KwName(name));
    // A missing trait is turned into auto here, so that absence and an explicit auto take the same
    // path to the settings.
    KwLength length = value.isNull() ? KwLength::getAuto() : KwLength(value);
    if (!length.isAuto())
        return length;
    const RySettings* settings = area->getSettings();
    // The option is a pointer to a RySettings getter and is called only when the trait gave no
    // length. An area without settings gets zero.
    return settings ? (settings->*option)() : KwLength(0);
}

} // namespace

// --- Page numbers ------------------------------------------------------------

int32_t Area::getPageNumber() const
{
    // The parent is asked first and the recorded page only at the top of the chain. An area with
    // neither answers 0.
    if (const Area* parent = getParentArea())
        return parent->getPageNumber();
    const Area* page = recordedPage(this);
    return page ? page->getPageNumber() : 0;
}

int32_t Area::getAbsPageNumber() const
{
    if (const Area* parent = getParentArea())
        return parent->getAbsPageNumber();
    const Area* page = recordedPage(this);
    return page ? page->getAbsPageNumber() : 0;
}

// Picks the raw number that getFormattedPageNumber later formats. Types without a case here, such
// as PNT_INTERIM, give 0.
int32_t Area::getPageNumber(PageNumberType type) const
{
    switch (type) {
    case PNT_PAGE:
        return getPageNumber();
    case PNT_ABS_PAGE:
        return getAbsPageNumber();
    case PNT_PAGE_PLUS_500:
        return getPageNumber() + 500;
    case PNT_COLUMN: {
        const int32_t column = getColumnNumber();
        const int32_t count = getColumnCount();
        // Column numbers count on across pages; a detached area may give a
        // number without a count, which has no column within a page.
        if (column <= 0 || count <= 0)
            return 0;
        // Taking one off before the remainder and adding it back keeps the result between 1 and
        // the count. With 2 columns per page, column 5 gives (5 - 1) % 2 + 1 = 1, and column 4
        // gives 2 rather than 0.
        return (column - 1) % count + 1;
    }
    case PNT_FOOTNOTE:
        return getFootnoteNumber();
    default:
        return 0;
    }
}

int32_t Area::getUnformattedPageNumber(bool absolute) const
{
    return getPageNumber(absolute ? PNT_ABS_PAGE : PNT_PAGE);
}

UnicodeString Area::getFormattedPageNumber(UnicodeString& prefix) const
{
    // The zero value means no counting from another page, so the page's number is formatted
    // unchanged.
    return getFormattedPageNumber(&prefix, nullptr, PNT_PAGE, 0);
}

// The forced value shifts the number in the four-argument overload. On page 7, a forced 5 gives 7
// - 5 + 1 = 3, a forced -2 gives 9, and 0 leaves 7.
UnicodeString Area::getFormattedPageNumber(UnicodeString* prefix, bool absolute,
                                           int32_t forced) const
{
    return getFormattedPageNumber(prefix, nullptr, absolute ? PNT_ABS_PAGE : PNT_PAGE, forced);
}

// Maps a name to a small code: 2 for column, 3 for page and column together. Other names, the
// empty one included, count as a plain page and give 1.
int32_t Area::getNumberType(KwName name)
{
    if (name == KN_column)
        return 2;
    if (name == KN_page_and_column)
        return 3;
    return 1;
}

UnicodeString Area::getPageNumberPrefix() const
{
    if (const Area* parent = getParentArea())
        return parent->getPageNumberPrefix();
    UnicodeString none;
    // A bogus ICU string differs from an empty one, so a caller can tell that no area up the chain
    // supplied a prefix from a prefix that is empty.
    none.setToBogus();
    return none;
}

// An empty result is a valid answer: getFormattedPageNumber then uses the format "1".
UnicodeString Area::getFormat() const
{
    const Area* parent = getParentArea();
    return parent ? parent->getFormat() : UnicodeString();
}

bool Area::getOutputVolumeBreak() const
{
    const Area* parent = getParentArea();
    return parent && parent->getOutputVolumeBreak();
}

UnicodeString Area::getOutputVolumeFilename() const
{
    const Area* parent = getParentArea();
    return parent ? parent->getOutputVolumeFilename() : UnicodeString();
}

UnicodeString Area::getPageTitle() const
{
    // The climb stops at the page viewport area even when it has no title, so a title further up
    // is not used in its place.
    if (kw_cast<PageViewportArea>(this)) {
        const KwValue& title = getAttribute(KwName(KN_title));
        return title.isNull() ? UnicodeString() : title.getStringValue();
    }
    const Area* parent = getParentArea();
    return parent ? parent->getPageTitle() : UnicodeString();
}

// --- Print geometry ------------------------------------------------------------

namespace {

// A per-side print length (its property's name, a hyphen and the side);
// auto reads as zero.
KwLength sideLength(const Area* area, KwName side, const KwNameEnum (&names)[4])
{
    // The names array must be in the order top, bottom, left, right, as the two callers below
    // declare it. Only these absolute sides are known; a side relative to the writing mode, such
    // as before or start, gives zero.
    switch (side.getID()) {
    case KN_top:
        return lengthOrZero(area, names[0]);
    case KN_bottom:
        return lengthOrZero(area, names[1]);
    case KN_left:
        return lengthOrZero(area, names[2]);
    case KN_right:
        return lengthOrZero(area, names[3]);
    default:
        return KwLength(0);
    }
}

} // namespace

KwLength Area::getCropOffset(KwName side) const
{
    static const KwNameEnum names[4] = {KN_kwr_crop_offset_top, KN_kwr_crop_offset_bottom,
                                        KN_kwr_crop_offset_left, KN_kwr_crop_offset_right};
    return sideLength(this, side, names);
}

KwLength Area::getBleed(KwName side) const
{
    static const KwNameEnum names[4] = {KN_bleed_top, KN_bleed_bottom, KN_bleed_left,
                                        KN_bleed_right};
    return sideLength(this, side, names);
}

// The larger of bleed and crop offset, not their sum, because both are measured outwards from the
// same page edge. A bleed of 3 with a crop offset of 10 gives 10, and a bleed of 3 without a crop
// offset gives 3.
KwLength Area::getPaperOffset(KwName side) const
{
    const KwLength bleed = getBleed(side);
    const KwLength crop = getCropOffset(side);
    return crop < bleed ? bleed : crop;
}

KwLength Area::getPrinterMarksLineWidth() const
{
    return lengthOrSetting(this, KN_printer_marks_line_width, &RySettings::getPrinterMarkWidth);
}

KwLength Area::getPrinterMarksLineLength() const
{
    return lengthOrSetting(this, KN_printer_marks_line_length,
                           &RySettings::getPrinterMarkLength);
}

KwLength Area::getPrinterMarksZeroMargin() const
{
    return lengthOrSetting(this, KN_printer_marks_zero_margin,
                           &RySettings::getPrinterMarkMargin);
}

KwColor Area::getPrinterMarksLineColor() const
{
    KwValue value = getTrait(FPName(KN_kwr_printer_marks_line_color));
    // The invalid color tells the caller that no line color was set, which black or another real
    // color could not.
    return value.isColor() ? value.getColorValue() : KwColor::getInvalidColor();
}

KwValue Area::getPrinterMarks() const
{
    return getTrait(FPName(KN_kwr_printer_marks));
}

namespace {

// One edge of a clip item: a percentage of the extent, or a length; zero
// (and null or keyword items such as auto) keep the default.
bool clipOffset(const KwValue& item, KwLength extent, KwLength& out)
{
    // On a false return, out is left untouched. The caller reuses one variable for four edges and
    // so must read it only after a true return.
    if (item.isNull() || item.isName())
        return false;
    if (item.isPercentage()) {
        // Percentages are taken of the extent passed in: 25% of a width of 200 gives 50.
        out = extent * (item.getRealValue(KW_UNIT_PERCENT) / 100.0f);
        return true;
    }
    KwLength length(item);
    if (length.isAuto() || length.isZero())
        return false;
    out = length;
    return true;
}

} // namespace

// Applies a clip value to rect and returns the result. Edges that the clip leaves out stay where
// rect has them, and a value that is not compound clips nothing. The edges are worked out as for
// left-to-right text and mirrored at the end for other modes.
KwRectT<KwLength> Area::calcClipCropRect(const KwValue& clip, const KwRectT<KwLength>& rect,
                                         KwWritingMode mode)
{
    KwRectT<KwLength> r = rect;
    if (clip.isCompound()) {
        const KwValue& rectItem = clip.getNamedItem(KwName(KN_rect));
        // A rect item wins over an inset item. The two differ only in the origin of right and
        // bottom: for a box from 0 to 200, a right of 50 puts the edge at 50 with rect, but at 150
        // with inset.
        const bool inset = rectItem.isNull();
        const KwValue& item = inset ? clip.getNamedItem(KwName(KN_inset)) : rectItem;
        if (!item.isNull()) {
            const KwLength width = rect.right - rect.left;
            const KwLength height = rect.bottom - rect.top;
            KwLength offset;
            if (clipOffset(item.getNamedItem(KwName(KN_left)), width, offset))
                r.left = rect.left + offset;
            if (clipOffset(item.getNamedItem(KwName(KN_top)), height, offset))
                r.top = rect.top + offset;
            if (clipOffset(item.getNamedItem(KwName(KN_right)), width, offset))
                r.right = inset ? rect.right - offset : rect.left + offset;
            if (clipOffset(item.getNamedItem(KwName(KN_bottom)), height, offset))
                r.bottom = inset ? rect.bottom - offset : rect.top + offset;
        }
    }
    // Offsets that cross each other collapse to an empty rectangle at the left or top edge, so
    // width and height never come out negative.
    if (r.right < r.left)
        r.right = r.left;
    if (r.bottom < r.top)
        r.bottom = r.top;
    if (!mode.isLTR()) {
        // Mirrors the result within rect. Both new edges are computed before either is stored,
        // since each needs the old value of the other. In a box from 0 to 100, a clip from 10 to
        // 80 becomes 20 to 90.
        const KwLength left = rect.right - (r.right - rect.left);
        const KwLength right = rect.right - (r.left - rect.left);
        r.left = left;
        r.right = right;
    }
    return r;
}

// --- Revision bars -------------------------------------------------------------

bool Area::isRevisionBarAvailable(KwName style, KwLength width)
{
    // A bar needs both a named style other than none and a definite width above zero; a zero or
    // auto width means no bar.
    return !style.isEmpty() && style != KN_none && !width.isAuto() && KwLength(0) < width;
}

// Describes a bar set by the area's own traits. Bar class and source are not set here, so areas
// with the same look give equal records and share one entry in the set.
Area::RevisionBarInfo::RevisionBarInfo(const Area& area)
    : style(traitOf(&area, KwName(KN_kwr_revision_bar_style)).getNameValue())
    , width(traitOf(&area, KwName(KN_kwr_revision_bar_width)))
    , color(area.getTrait(FPName(KN_kwr_revision_bar_color)).getColorValue())
    , placement(traitOf(&area, KwName(KN_kwr_revision_bar_placement)).getNameValue())
    , offset(traitOf(&area, KwName(KN_kwr_revision_bar_offset)))
{
    if (offset.isAuto())
        offset = KwLength(0);
}

// Describes one link of a change-bar list. The object under the id item becomes the source, which
// keeps two bars of the same class and look apart when different elements opened them.
Area::RevisionBarInfo::RevisionBarInfo(const KwValue& changeBar)
    : style(changeBar.getNamedItem(KwName(KN_change_bar_style)).getNameValue())
    , width(changeBar.getNamedItem(KwName(KN_change_bar_width)))
    , color(changeBar.getNamedItem(KwName(KN_change_bar_color)).getColorValue())
    , placement(changeBar.getNamedItem(KwName(KN_change_bar_placement)).getNameValue())
    , offset(changeBar.getNamedItem(KwName(KN_change_bar_offset)))
    , barClass(changeBar.getNamedItem(KwName(KN_change_bar_class)).getNameValue())
    , source(changeBar.getNamedItem(KwName(KN_id)).getRCObject())
{
    if (offset.isAuto())
        offset = KwLength(0);
}

// Orders the records for std::set, where two records that are not less than each other count as
// the same bar. A field added to the record must be compared here too, or bars that differ only in
// it would be merged.
bool Area::RevisionBarInfo::operator<(const RevisionBarInfo& o) const
{
    if (barClass.getID() != o.barClass.getID())
        return barClass.getID() < o.barClass.getID();
    // The sources are unrelated objects, and std::less is guaranteed to give a total order for
    // such pointers where a plain comparison is not.
    if (source.get() != o.source.get())
        return std::less<const KwRCObject*>()(source.get(), o.source.get());
    if (style.getID() != o.style.getID())
        return style.getID() < o.style.getID();
    if (width < o.width || o.width < width)
        return width < o.width;
    if (color.getValue() != o.color.getValue())
        return color.getValue() < o.color.getValue();
    if (placement.getID() != o.placement.getID())
        return placement.getID() < o.placement.getID();
    return offset < o.offset;
}

} // namespace RynEngine
