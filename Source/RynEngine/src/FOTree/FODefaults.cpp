/*
 * Supplies the values that property computation falls back on: the default of a property nobody
 * specified, and the length or value a percentage refers to. Defaults start from the property
 * table and turn to the element, the settings, the document or another property where the table is
 * empty. Percentage bases come from areas, font sizes or the parent element. Both lookups reach
 * the settings and the context through the formatter, so several results are null without one, and
 * callers must expect that. The last method evaluates a specified value, checks it and stores it.
 */
#include <RynEngine/FOTree/FObject.h>

#include <RynEngine/FOTree/FODocument.h>
#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/Formatter/Formatter.h>
#include "Properties/FPEvaluator.h"
#include <RynEngine/Properties/RySpace.h>
#include <RynEngine/Settings/RySettings.h>

#include <RynFont/RyStringWithGlyphInfo.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwLength.h>
#include <KwCommon/KwUtil.h>

namespace RynEngine {

namespace {

// Null without a formatter, so each use of the result is tested before a setting is read.
RySettings* settingsOf(const FObject* o)
{
    Formatter* formatter = o->getFormatter();
    return formatter ? formatter->getSettings() : nullptr;
}

// Ranks the table parts from 6 for the table down to 1 for the header. A table footer has no case
// of its own and takes the 0 of the default, one below the header.
int32_t borderPrecedence(KwName element)
{
    switch (static_cast<KwNameEnum>(element)) {
    case KN_table:
        return 6;
    case KN_table_cell:
        return 5;
    case KN_table_column:
        return 4;
    case KN_table_row:
        return 3;
    case KN_table_body:
        return 2;
    case KN_table_header:
        return 1;
    default:
        return 0;
    }
}

// Each region element gets the reserved name that belongs to it; an element that is no region gets
// null.
KwValue regionName(KwName element)
{
    switch (static_cast<KwNameEnum>(element)) {
    case KN_region_before:
        return KwValue(KN_xsl_region_before);
    case KN_region_after:
        return KwValue(KN_xsl_region_after);
    case KN_region_start:
        return KwValue(KN_xsl_region_start);
    case KN_region_end:
        return KwValue(KN_xsl_region_end);
    case KN_region_body:
        return KwValue(KN_xsl_region_body);
    default:
        return KwValue();
    }
}

// The ratio stays relative to the font size: 0.25 becomes 0.25em, which comes to 2.5pt at a font
// size of 10pt.
KwValue emOf(float ratio)
{
    return KwValue(ratio, KW_UNIT_EM);
}

UnicodeString trimmed(UnicodeString text)
{
    return text.trim();
}

} // namespace

// The default of a property nobody specified: the table's initial value,
// or what the element, the settings or the document give where the table
// has none. Keyword defaults are evaluated (medium becomes a length).
KwValue FObject::getDefaultPropertyValue(FPName name) const
{
    if (name.isUndefined())
        return KwValue();
    const KwNameEnum local = name;
    // CSS elements (alternate text, line-stacking-strategy, prefixed names)
    // come with the CSS documents; every element here is a formatting object.
    KwValue v = local == KN_background_clip ? KwValue(KN_padding_box) : name.getInitialValue();
    RySettings* settings = settingsOf(this);
    // Handled ahead of the null test below, because the table does hold a value here and that
    // value alone would lack the minimum and the maximum.
    if (local == KN_leader_length) {
        // The table writes only the optimum.
        KwValue range = KwValue::makeCompound();
        range.setNamedItem(KwName(KN_minimum), KwValue(KwLength(0)));
        range.setNamedItem(KwName(KN_optimum), KwValue(KwLength(12)));
        KwValue base = getPercentageBase(name, nullptr);
        // With an area at hand the maximum is its actual dimension; otherwise it stays 100%, a
        // percentage not yet tied to a length.
        range.setNamedItem(
            KwName(KN_maximum), base.isNull() ? KwValue(100.0f, KW_UNIT_PERCENT) : base);
        return range;
    }
    // The cases below apply only where the table gave nothing. A name returned from inside this
    // switch, such as auto or xyz, leaves at once and does not pass through the keyword evaluation
    // further down.
    if (v.isNull()) {
        switch (local) {
        case KN_outline_color:
        case KN_kwr_annotation_color:
            return KwValue(KwColor::getTransparent());
        case KN_color:
        case KN_kwr_line_number_color:
            // The value depends on the settings and not on the document, so the property is
            // reported before the setting is used. Without settings the result is null.
            warnUnspecifiedProperty(name);
            return settings ? KwValue(settings->getDefaultColor()) : KwValue();
        case KN_font_family:
        case KN_kwr_annotation_font_family:
        case KN_kwr_line_number_font_family:
            warnUnspecifiedProperty(name);
            return settings ? KwValue(settings->getDefaultFontFamily(), KW_UNIT_TEXT) : KwValue();
        case KN_border_before_color:
        case KN_border_after_color:
        case KN_border_start_color:
        case KN_border_end_color:
        case KN_border_top_color:
        case KN_border_bottom_color:
        case KN_border_left_color:
        case KN_border_right_color:
        case KN_change_bar_color:
        case KN_kwr_annotation_text_color:
        case KN_column_rule_color:
        case KN_kwr_diagonal_border_color:
        case KN_kwr_reverse_diagonal_border_color:
        case KN_kwr_revision_bar_color:
            // These colours follow the element's own computed color. The recursion ends there,
            // since color has its own case above that reads the settings.
            return getComputedProperty(FPName(KN_color));
        case KN_base: {
            KwDocument* doc = getOwnerDocument();
            // Without a document the base is an empty text, not null.
            return KwValue(doc ? doc->getBaseUri() : UnicodeString(), KW_UNIT_TEXT);
        }
        case KN_border_before_precedence:
        case KN_border_after_precedence:
        case KN_border_start_precedence:
        case KN_border_end_precedence:
            return KwValue(borderPrecedence(getFOName()));
        case KN_border_separation:
        case KN_space_before:
        case KN_space_after:
        case KN_space_start:
        case KN_space_end:
            return KwValue(KwLength(0));
        case KN_kwr_destination_view:
            return KwValue(KN_xyz);
        case KN_hyphenation_character:
            // U+2010 is the Unicode hyphen, a different character from the ASCII hyphen-minus
            // U+002D.
            return KwValue(UnicodeString(static_cast<UChar32>(0x2010)), KW_UNIT_TEXT);
        case KN_keep_together:
        case KN_keep_with_next:
        case KN_keep_with_previous:
            return KwValue(KN_auto);
        case KN_kwr_outline_title: {
            // The title is built from the element's own content each time it is asked for, so it
            // follows changes to that content.
            RynFont::RyStringWithGlyphInfo text(trimmed(getContentText(true)), 2, nullptr);
            return KwValue(text.getReplacedText(), KW_UNIT_TEXT);
        }
        case KN_kwr_punctuation_spacing:
            return settings ? emOf(settings->getJPunctTrimRatio()) : KwValue();
        case KN_punctuation_trim:
        case KN_text_justify:
            warnUnspecifiedProperty(name);
            // Nothing is chosen here: the property is reported and the caller gets null.
            return KwValue();
        case KN_region_name:
            return regionName(getFOName());
        case KN_kwr_text_autospace_width:
            return settings ? emOf(settings->getJAutospaceRatio()) : KwValue();
        case KN_text_kashida_space:
            warnUnspecifiedProperty(name);
            return settings ? KwValue(settings->getTextKashidaSpace(), KW_UNIT_NUMBER) : KwValue();
        case KN_voice_family:
            return KwValue(UnicodeString(), KW_UNIT_TEXT);
        default:
            return v;
        }
    }
    if (v.isName()) {
        // Reached by names from the table and by the padding-box set above. The evaluator takes a
        // non-const element, hence the cast in this const method.
        FPEvaluator evaluator(const_cast<FObject*>(this));
        return evaluator.evaluateKeyword(v.getNameValue(), name);
    }
    return v;
}

namespace {

// A dimension an area answers; auto counts as unknown.
KwValue dimension(KwLength length)
{
    return length.isAuto() ? KwValue() : KwValue(length);
}

} // namespace

// What a percentage of the property refers to: a font size, a parent's
// value, or a dimension of the given area (else the formatting context's
// current area). Unknown (null) without an area.
KwValue FObject::getPercentageBase(FPName name, const Area* area) const
{
    FContext* ctx = getFContext();
    if (!area && ctx)
        area = ctx->getCurrentArea();
    // An element that sets up a new reference frame turned crosswise takes
    // the area's dimensions crosswise.
    bool swapped = false;
    if (area && isReferenceAreaGenerator()) {
        const KwValue ro = getComputedProperty(FPName(KN_reference_orientation));
        // An orientation that is missing or not numeric counts as 0 degrees, so nothing is
        // swapped.
        const int32_t degrees = ro.isNumeric() ? KwUtil::saturatingCast<int32_t>(ro.getRealValue()) : 0;
        // Only the remainder by 180 matters: 90 and 270 leave 90 and swap, -90 leaves -90 and
        // swaps too, while 0, 180 and 360 leave 0 and do not.
        swapped = degrees % 180 != 0;
    }
    switch (static_cast<KwNameEnum>(name)) {
    case KN_block_progression_dimension:
        return area ? dimension(area->getReferenceBPDim(swapped, false)) : KwValue();
    case KN_inline_progression_dimension:
        return area ? dimension(area->getReferenceIPDim(swapped, false)) : KwValue();
    case KN_height:
    case KN_min_height:
    case KN_max_height:
    case KN_top:
    case KN_bottom:
        return area ? dimension(area->getReferenceHeight(swapped, false)) : KwValue();
    case KN_width:
    case KN_min_width:
    case KN_max_width:
    case KN_left:
    case KN_right:
        return area ? dimension(area->getReferenceWidth(swapped, false)) : KwValue();
    // Margins and paddings refer to the inline-progression dimension on all four sides, so a top
    // or bottom percentage does not depend on the area's height.
    case KN_margin_top:
    case KN_margin_bottom:
    case KN_margin_left:
    case KN_margin_right:
    case KN_padding_top:
    case KN_padding_bottom:
    case KN_padding_left:
    case KN_padding_right:
    case KN_padding_before:
    case KN_padding_after:
    case KN_padding_start:
    case KN_padding_end:
    case KN_last_line_end_indent:
    case KN_text_indent:
    case KN_space_start:
    case KN_space_end:
    case KN_provisional_distance_between_starts:
    case KN_provisional_label_separation:
        return area ? dimension(area->getReferenceIPDim(swapped, false)) : KwValue();
    case KN_start_indent:
    case KN_end_indent: {
        // Indents ignore the area passed in and use the context's current reference area; without
        // a context there is no base.
        const Area* ref = ctx ? ctx->getCurrentReferenceArea() : nullptr;
        return ref ? dimension(ref->getReferenceIPDim(swapped, false)) : KwValue();
    }
    case KN_leader_length:
    case KN_leader_pattern_width:
        return area ? dimension(area->getReferenceIPDim(swapped, true)) : KwValue();
    case KN_column_width: {
        // The column width also ignores the area passed in, and takes the plain inline dimension
        // of the context's current area, with no swapping.
        const Area* cur = ctx ? ctx->getCurrentArea() : nullptr;
        return cur ? dimension(cur->getIPDim()) : KwValue();
    }
    case KN_line_height:
    case KN_text_altitude:
    case KN_text_depth:
    case KN_kwr_annotation_font_size:
    case KN_kwr_line_number_offset:
    case KN_kwr_line_number_font_size:
    case KN_kwr_ruby_font_size:
    case KN_kwr_side_note_gap:
    case KN_kwr_side_note_offset:
    case KN_kwr_side_note_width:
    case KN_kwr_side_note_min_height:
    case KN_kwr_text_emphasis_offset:
    case KN_kwr_text_emphasis_size:
        // The base is the element's own font size: a line-height of 120% at 10pt comes to 12pt.
        return KwValue(getFontSize());
    // The base is the parent's line height, which may be a plain number, a length or a compound,
    // and each form needs its own way to a length.
    case KN_baseline_shift: {
        KwValue lh = getParentPropertyValue(FPName(KN_line_height));
        if (lh.isNumber()) {
            const FObject* parent = kw_cast<FObject>(getParentNodeFast());
            // A number multiplies the font size of the parent, whose line height it is: 1.2 at
            // 10pt gives 12pt. The element's own size is used only when the parent is no
            // formatting object.
            KwLength size = parent ? parent->getFontSize() : getFontSize();
            size *= lh.getRealValue(KW_UNIT_NUMBER);
            return KwValue(size);
        }
        // A null or a keyword gives no length to refer to, so the base is unknown.
        if (!lh.isLength() && !lh.isCompound())
            return KwValue();
        // A compound has several lengths, of which the optimum serves as the base. A single length
        // takes the same path.
        return KwValue(RySpace(lh.normalizeUnit(), RySpace::SS_PROPERTY).getOptimum());
    }
    case KN_font_size: {
        // A font size refers to the parent's, since its own is what is being worked out. Anything
        // but a length there leaves the base unknown.
        KwValue v = getParentPropertyValue(name);
        return v.isLength() ? v.normalizeUnit() : KwValue();
    }
    case KN_volume:
        // Volume refers to the value stored on this element and needs no area.
        return getStoredPropertyValue(name);
    default:
        return KwValue();
    }
}

// Evaluates, checks and stores one property.
void FObject::setCheckedPropertyValue(FPName name)
{
    FPEvaluator evaluator(this);
    // The specified value is evaluated first, so the check below sees the result and not the
    // written form.
    KwValue v = evaluator.evaluate(getSpecifiedPropertyValue(name, nullptr, this), name);
    // The check works on a separate copy, so that the message can still show the evaluated value.
    KwValue checked = v;
    // A null skips the check and is stored as it is, without an error.
    if (!v.isNull() && !name.checkPropertyValue(checked)) {
        reportError(10761, name.getQName().toString(), v.toString());
        // A rejected value is replaced by null and still stored below, so the property does not
        // keep an earlier value.
        checked = KwValue();
    }
    setPropertyValue(name, checked);
}

} // namespace RynEngine
