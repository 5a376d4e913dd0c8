/*
 * Turns a keyword written for a property into the value it stands for, such as a length, number,
 * colour or direction-relative name. The property is first sorted into a group by its name, its
 * colour flag or its keyword list in FPTable, and the group is cached per table row; properties in
 * no group are handled by name in a second switch. Keywords that depend on inherited values need
 * an element, and absolute sizes need settings. Where these are absent, or the evaluator is the
 * CSS one and the keyword is relative, the keyword itself is returned for later resolution. Some
 * unusable keywords give a default-constructed value instead, in a few cases after an error is
 * reported.
 */
#include "Properties/FPEvaluator.h"

#include "FPEvalNames.h"
#include "FPTable.h"

#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Properties/RySide.h>
#include <RynEngine/Settings/RySettings.h>

#include <RynCommon/RyLang.h>
#include <RynCommon/RyScript.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwLength.h>
#include <KwCommon/KwParser.h>
#include <KwCommon/KwUtil.h>
#include <KwCommon/KwWritingMode.h>

#include <atomic>
#include <initializer_list>
#include <memory>

namespace RynEngine {

namespace {

constexpr int32_t NOT_YET_SUPPORTED = 0x2A13;
constexpr int32_t UNKNOWN_LANGUAGE = 0x2B94;
constexpr int32_t UNKNOWN_SCRIPT = 0x2B95;
// Ratio between neighbouring sizes: larger multiplies by it and smaller divides by it. The fixed
// factors 1.2, 1.44 and 1.728 further down are its first three powers, so a change here has to be
// carried over to them.
constexpr float STEP = 1.2f;

// Properties in one group share the same keyword arithmetic. groupOf keeps the value plus one in
// an int8_t, so the enumerators must stay small and non-negative.
enum class Group {
    NONE,
    COLOR,
    AUTO_COLOR,
    FONT_SIZE,
    FONT_WEIGHT,
    FONT_STRETCH,
    BORDER_WIDTH,
    TEXT_ALIGN,
    IMAGE_RESOLUTION,
};

// Compares the two rows' keyword lists item by item, so the order in the table matters as well as
// the content. Two empty lists do not count as equal; otherwise every property without keywords
// would match a reference row that has none.
bool sameKeywords(FPName property, int32_t referenceRow)
{
    int32_t n = 0;
    int32_t m = 0;
    const KwName* a = FPTable::keywords(property.getRowIndex(), n);
    const KwName* b = FPTable::keywords(referenceRow, m);
    if (n != m || n == 0)
        return false;
    for (int32_t i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// The list must have the same length and order as the table row. A property that adds one more
// keyword, such as auto before thin, is a different case and needs its own list.
bool keywordsAre(FPName property, std::initializer_list<KwName> list)
{
    int32_t n = 0;
    const KwName* a = FPTable::keywords(property.getRowIndex(), n);
    if (n != static_cast<int32_t>(list.size()))
        return false;
    int32_t i = 0;
    for (KwName k : list) {
        if (a[i++] != k)
            return false;
    }
    return true;
}

int32_t rowOf(KwNameEnum name)
{
    return FPName(name).getRowIndex();
}

// Sorts from the most specific test to the least: properties fixed by name, then the colour flag,
// then the shape of the keyword list. The named cases must come first because the later tests
// could claim the same properties for another group.
Group findGroup(FPName property)
{
    KwNameEnum local = property;
    switch (local) {
    case KN_text_line_color:
    case KN_text_decoration_color:
        return Group::AUTO_COLOR;
    // Returned before the takesColor test, so a keyword of these properties is not treated as a
    // plain colour name even if the row also accepts colours.
    case KN_text_shadow:
    case KN_box_shadow:
    case KN_text_emphasis_style:
        return Group::NONE;
    case KN_kwr_ruby_font_size:
    case KN_kwr_text_emphasis_offset:
    case KN_kwr_text_emphasis_size:
        return Group::FONT_SIZE;
    case KN_text_align:
    case KN_text_align_last:
        return Group::TEXT_ALIGN;
    default:
        break;
    }
    if (property.takesColor())
        return Group::COLOR;
    if (sameKeywords(property, rowOf(KN_font_size)))
        return Group::FONT_SIZE;
    if (keywordsAre(property, { KN_normal, KN_bold, KN_bolder, KN_lighter }))
        return Group::FONT_WEIGHT;
    if (sameKeywords(property, rowOf(KN_font_stretch)))
        return Group::FONT_STRETCH;
    // Without auto in the list, a row of the pure CSS kind stays out of the group and its keywords
    // are not replaced by the border widths from the settings.
    if (keywordsAre(property, { KN_thin, KN_medium, KN_thick }))
        return property.getKind() == FP_KIND_CSS ? Group::NONE : Group::BORDER_WIDTH;
    if (keywordsAre(property, { KN_auto, KN_thin, KN_medium, KN_thick }))
        return Group::BORDER_WIDTH;
    if (sameKeywords(property, rowOf(KN_text_align_last))
        || keywordsAre(
            property, { KN_start, KN_center, KN_end, KN_inside, KN_outside, KN_left, KN_right }))
        return Group::TEXT_ALIGN;
    if (keywordsAre(property, { KN_normal, KN_auto, evalNames().fromImage }))
        return Group::IMAGE_RESOLUTION;
    return Group::NONE;
}

// The group follows from the property's row alone; each row's is worked
// out once per process. Relaxed atomics suffice: every thread that works a
// row out stores the same answer.
Group groupOf(FPName property)
{
    // The trailing parentheses zero the array, and zero means "not worked out yet". Groups are
    // therefore stored plus one: NONE is kept as 1 and COLOR as 2, and reading subtracts the one
    // again.
    static const std::unique_ptr<std::atomic<int8_t>[]> known(
        new std::atomic<int8_t>[static_cast<size_t>(FPTable::rowCount())]());
    const int32_t row = property.getRowIndex();
    const int8_t seen = known[static_cast<size_t>(row)].load(std::memory_order_relaxed);
    if (seen)
        return static_cast<Group>(seen - 1);
    const Group g = findGroup(property);
    known[static_cast<size_t>(row)].store(
        static_cast<int8_t>(static_cast<int8_t>(g) + 1), std::memory_order_relaxed);
    return g;
}

// The font-stretch scale, narrowest first.
constexpr KwNameEnum stretchScale[] = {
    KN_ultra_condensed,
    KN_extra_condensed,
    KN_condensed,
    KN_semi_condensed,
    KN_normal,
    KN_semi_expanded,
    KN_expanded,
    KN_extra_expanded,
    KN_ultra_expanded,
};

// Moves a font-stretch value one step. A name moves along the scale and stops at its ends:
// condensed goes to semi-condensed when wider, while ultra-expanded stays where it is. A number is
// multiplied or divided by STEP, so 100 becomes 120 when wider. Anything else, including a name
// not on the scale, comes back unchanged.
KwValue stepStretch(const KwValue& inherited, bool wider)
{
    if (inherited.isName()) {
        KwName n = inherited.getNameValue();
        constexpr int last = static_cast<int>(std::size(stretchScale)) - 1;
        for (int i = 0; i <= last; ++i) {
            if (n == stretchScale[i]) {
                int j = wider ? (i < last ? i + 1 : last) : (i > 0 ? i - 1 : 0);
                return KwValue(stretchScale[j]);
            }
        }
        return inherited;
    }
    if (inherited.isNumeric()) {
        KwValue factor(STEP, KW_UNIT_NUMBER);
        return wider ? inherited * factor : inherited / factor;
    }
    return inherited;
}

// Reduces a stored weight to a number for bolder and lighter. Text of unknown type is parsed
// first. The name bold counts as 700 and any other name as 400; a value that is neither name nor
// number also counts as 400.
int32_t weightOf(const KwValue& v)
{
    KwValue w = v.isUnknownString() ? KwParser::parse(v.getStringValue()) : v;
    if (w.isName())
        return w.getNameValue() == KN_bold ? 700 : 400;
    if (w.isNumeric())
        return KwUtil::saturatingCast<int32_t>(w.getRealValue(KW_UNIT_NUMBER));
    return 400;
}

KwValue scaled(KwLength size, float factor)
{
    size *= factor;
    return KwValue(size);
}

} // namespace

// Evaluates one keyword for one property. Returning the keyword itself means it stays as written,
// either because it is already final or because what is needed to resolve it is not at hand.
KwValue FPEvaluator::evaluateKeyword(KwName written, FPName property)
{
    const KwName keyword = normalizeEnumToken(written, property);
    const bool strict = isCssEvaluator();
    // The CSS evaluator leaves here for every colour property, so currentcolor is not replaced by
    // the element's colour in that mode.
    if (strict && property.takesColor())
        return evaluateColorName(keyword);
    const KwValue same(keyword);
    const KwNameEnum k = keyword;
    RySettings* settings = getSettings();

    // Looks the colour name up and, when an element is present, replaces currentcolor by a real
    // colour. The color property itself reads the element's stored value, while other properties
    // read the computed color.
    auto colour = [&](KwName name) {
        KwValue c = evaluateColorName(name);
        if (element_ && c.isColor() && c.getColorValue().isCurrentColor()) {
            FPName color(KN_color);
            return property.getLocalName() == KN_color ? element_->getStoredPropertyValue(color)
                                                       : element_->getComputedProperty(color);
        }
        return c;
    };
    // left and right as start and end (end and start for clear on a CSS
    // element written right to left or bottom to top).
    auto startEnd = [&](bool mirrorOnCss) {
        // Text alignment and clear ask for mirroring, float does not. With mirroring, left on a
        // CSS element written right to left becomes end; without it, left becomes start whatever
        // the writing mode.
        if (k != KN_left && k != KN_right)
            return same;
        if (strict || !element_)
            return same;
        bool left = k == KN_left;
        if (mirrorOnCss && element_->isCSS() && element_->getWritingMode().isRtlOrBtt())
            left = !left;
        return KwValue(left ? KN_start : KN_end);
    };
    // Uses element_ without testing it, so each caller must first have returned when there is no
    // element.
    auto inherited
        = [&](KwNameEnum name) { return element_->getStoredPropertyValue(FPName(name)); };

    switch (groupOf(property)) {
    case Group::COLOR:
        return colour(keyword);
    case Group::AUTO_COLOR:
        return colour(k == KN_auto ? KwName(KN_currentcolor) : keyword);
    case Group::FONT_SIZE: {
        // Relative sizes work on the stored value of this same property: with 10pt stored, larger
        // gives 12pt and smaller about 8.33pt.
        if (k == KN_larger || k == KN_smaller) {
            if (strict || !element_)
                return same;
            KwValue v = element_->getStoredPropertyValue(property);
            KwValue factor(STEP, KW_UNIT_NUMBER);
            return k == KN_larger ? v * factor : v / factor;
        }
        if (element_)
            element_->warnUnspecifiedProperty(property);
        // Factors relative to the default font size, which is medium. With a default of 10pt,
        // large is 12pt and x-small about 6.94pt. The outermost steps are set to 2 and 0.5 and do
        // not continue the powers of 1.2.
        float factor = 0;
        switch (k) {
        case KN_medium:
            factor = 1.0f;
            break;
        case KN_large:
            factor = 1.2f;
            break;
        case KN_x_large:
            factor = 1.44f;
            break;
        case KN_xx_large:
            factor = 1.728f;
            break;
        case KN_xxx_large:
            factor = 2.0f;
            break;
        case KN_small:
            factor = 1.0f / 1.2f;
            break;
        case KN_x_small:
            factor = 1.0f / 1.44f;
            break;
        case KN_xx_small:
            factor = 1.0f / 1.728f;
            break;
        case KN_xxx_small:
            factor = 0.5f;
            break;
        default:
            return KwValue();
        }
        // Without settings there is no default size to scale, so a valid size keyword is handed
        // back as written.
        if (!settings)
            return same;
        return scaled(settings->getDefaultFontSize(), factor);
    }
    case Group::FONT_WEIGHT:
        switch (k) {
        case KN_normal:
            return KwValue(400);
        case KN_bold:
            return KwValue(700);
        case KN_bolder:
        case KN_lighter: {
            if (strict || !element_)
                return same;
            // Steps by 200 and clamps to 100 and 900: 400 becomes 600 when bolder, 800 stops at
            // 900, and 200 made lighter stops at 100.
            int32_t w = weightOf(inherited(KN_font_weight));
            w = k == KN_bolder ? (w + 200 > 900 ? 900 : w + 200) : (w - 200 < 100 ? 100 : w - 200);
            return KwValue(w);
        }
        default:
            return KwValue();
        }
    case Group::FONT_STRETCH:
        // Only narrower and wider need work; the names on the scale are already final values.
        if ((k != KN_narrower && k != KN_wider) || strict || !element_)
            return same;
        return stepStretch(inherited(KN_font_stretch), k == KN_wider);
    case Group::BORDER_WIDTH:
        // The widths come from the settings. The keyword auto, which some rows of this group
        // allow, passes through unchanged.
        if (!settings || (k != KN_thin && k != KN_medium && k != KN_thick))
            return same;
        return KwValue(k == KN_thin ? settings->getBorderThinWidth()
                : k == KN_medium    ? settings->getBorderMediumWidth()
                                    : settings->getBorderThickWidth());
    case Group::TEXT_ALIGN:
        return startEnd(true);
    case Group::IMAGE_RESOLUTION:
        // auto is encoded as the number 0, and normal becomes the resolution held in the settings.
        // The group's remaining keyword stays a name.
        if (k == KN_auto)
            return KwValue(0.0f, KW_UNIT_NUMBER);
        if (k == KN_normal && settings)
            return KwValue(settings->getPxpi(), KW_UNIT_NUMBER);
        return same;
    case Group::NONE:
        break;
    }

    // Reached only by properties in no group, since each other case above returns.
    switch (static_cast<KwNameEnum>(property)) {
    // Both axes share one table of percentages, so left and top are 0%, center is 50%, and right
    // and bottom are 100%.
    case KN_background_position_horizontal:
    case KN_background_position_vertical:
        switch (k) {
        case KN_left:
        case KN_top:
            return KwValue(0.0f, KW_UNIT_PERCENT);
        case KN_center:
            return KwValue(50.0f, KW_UNIT_PERCENT);
        case KN_right:
        case KN_bottom:
            return KwValue(100.0f, KW_UNIT_PERCENT);
        default:
            return same;
        }
    case KN_caption_side: {
        // A side such as top is turned into its writing-mode-relative name. When the stored
        // writing mode is not a name, a default-constructed KwWritingMode serves as the reference.
        RySide side(keyword);
        if (strict || !element_ || !side.isAbsolute())
            return same;
        KwValue mode = inherited(KN_writing_mode);
        KwWritingMode wm = mode.isName() ? KwWritingMode(mode.getNameValue()) : KwWritingMode();
        return KwValue(side.toRelative(wm).getName());
    }
    case KN_column_gap:
        if (k != KN_normal || strict || !element_)
            return same;
        // A normal gap equals the element's font size, so it follows the text of the element it is
        // set on.
        return KwValue(element_->getFontSize());
    case KN_float:
        // CSS elements keep left and right for float, which is why the helper is called without
        // mirroring below.
        if (element_ && element_->isCSS())
            return same;
        return startEnd(false);
    case KN_clear:
        return startEnd(true);
    case KN_language: {
        // none stands for the default language of the settings. Any other keyword must have an ISO
        // 639 three-letter code, or the error is reported and an empty value returned.
        if (k == KN_none)
            return settings ? KwValue(settings->getDefaultLang().getISO3Language(), KW_UNIT_NONE)
                            : same;
        if (!RyLang(keyword).getISO3Language().isEmpty())
            return same;
        reportEvaluationError(UNKNOWN_LANGUAGE, keyword.toString(), UnicodeString());
        return KwValue();
    }
    case KN_script:
        // A script code of -1 marks a name that is not recognised; none is let through before that
        // test counts.
        if (k == KN_none || RyScript(keyword).getCode() != -1)
            return same;
        reportEvaluationError(UNKNOWN_SCRIPT, keyword.toString(), UnicodeString());
        return KwValue();
    case KN_line_height:
        if (k != KN_normal)
            return same;
        if (element_)
            element_->warnUnspecifiedProperty(property);
        return settings ? KwValue(settings->getNormalLineHeight(), KW_UNIT_NUMBER) : same;
    case KN_page_width:
    case KN_page_height: {
        // Only auto and the indefinite keyword ask for the default page size. The settings then
        // supply the width or the height according to the property.
        if (k != KN_auto && keyword != evalNames().indefinite)
            return KwValue();
        if (element_)
            element_->warnUnspecifiedProperty(property);
        if (!settings)
            return same;
        return KwValue(property.getLocalName() == KN_page_width ? settings->getDefaultPageWidth()
                                                                : settings->getDefaultPageHeight());
    }
    case KN_writing_mode:
        // Short forms are expanded to one full name, so rl and rl-tb both give rl-tb and later
        // code has fewer spellings to compare. The modes from bt-lr to tb-lr are kept as they are.
        switch (k) {
        case KN_lr:
        case KN_lr_tb:
            return KwValue(KN_lr_tb);
        case KN_rl:
        case KN_rl_tb:
            return KwValue(KN_rl_tb);
        case KN_tb:
        case KN_tb_rl:
            return KwValue(KN_tb_rl);
        case KN_bt_lr:
        case KN_bt_rl:
        case KN_lr_bt:
        case KN_rl_bt:
        case KN_tb_lr:
            return same;
        // These modes are recognised but not laid out: the error is reported and lr-tb is used in
        // their place, so evaluation goes on with a usable mode.
        case KN_lr_alternating_rl_bt:
        case KN_lr_alternating_rl_tb:
        case KN_lr_inverting_rl_bt:
        case KN_lr_inverting_rl_tb:
        case KN_tb_lr_in_lr_pairs: {
            KwName name = strict ? getMessagePropertyName(property.getLocalName())
                                 : property.getLocalName();
            reportEvaluationError(NOT_YET_SUPPORTED, name.toString(), keyword.toString());
            return KwValue(KN_lr_tb);
        }
        default:
            return KwValue();
        }
    default:
        return same;
    }
}

} // namespace RynEngine
