/*
 * Converts a numeric property value with a unit into an absolute length, using the element's
 * fonts, its root, the current page or the current reference area. resolveRelativeUnits() picks
 * the base length for the unit and scales it by the number. A value that cannot be settled here
 * comes back as written, while a null value marks a unit with no usable base, including one that
 * would refer to itself. Callers must therefore tell three results apart: resolved, unchanged and
 * null.
 */
#include "Properties/FPEvaluator.h"
#include "Properties/FPReferenceAreaUnit.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/Settings/RySettings.h>

#include <RynCommon/RyLang.h>
#include <RynCommon/RyScript.h>
#include <RynFont/RyFont.h>
#include <RynFont/RyFontManager.h>

#include <KwCommon/KwLength.h>
#include <KwCommon/KwWritingMode.h>

namespace RynEngine {

namespace {

RySettings* settingsOf(const FObject* element)
{
    Formatter* formatter = element->getFormatter();
    return formatter ? formatter->getSettings() : nullptr;
}

KwValue times(KwLength length, float number)
{
    length *= number;
    return KwValue(length);
}

// The font size that relative units of the property refer to: the
// inherited one for font-size itself, else the element's own.
KwLength fontSizeFor(const FObject* element, FPName property)
{
    // With an inherited size of 10pt, a font-size of 2em gives 20pt; a margin of 2em on the same
    // element then gives 40pt. Taking the element's own size for font-size would make the value
    // depend on itself.
    if (property.getLocalName() == KN_font_size)
        return element->getStoredPropertyValue(FPName(KN_font_size)).getLengthValue();
    return element->getFontSize();
}

UnicodeString familyText(const KwValue& v)
{
    if (v.isString())
        return v.getStringValue();
    return v.isNull() ? UnicodeString() : v.toString();
}

// ch and ic: the advance of the digit zero (Latin) or the ideographic
// space (Han) in the element's font.
KwValue characterUnit(
    const KwValue& value, FPName property, const FObject* element, bool ideographic)
{
    RySettings* settings = settingsOf(element);
    RynFont::RyFontManager* fonts = settings ? settings->getFontManager() : nullptr;
    // Without a font manager, or without a matching font below, the unit stays as written and is
    // not estimated.
    if (!fonts)
        return value;
    bool inherited = property.getLocalName() == KN_font_size;
    auto read = [&](KwNameEnum name) {
        return inherited ? element->getStoredPropertyValue(FPName(name))
                         : element->getComputedProperty(FPName(name));
    };
    KwValue mode = read(KN_writing_mode);
    KwWritingMode wm = mode.isName() ? KwWritingMode(mode.getNameValue()) : KwWritingMode();
    RynCommon::RyScript script(ideographic ? USCRIPT_HAN : USCRIPT_LATIN);
    // Only the family and writing mode come from the element here; the arguments after the script
    // are fixed, so its own language does not affect the choice.
    RynFont::RyFont* font = fonts->selectFont(familyText(read(KN_font_family)), wm, script,
        RynCommon::RyLang(KwLang()), 400, KN_normal, KwValue(KN_normal), KN_none);
    KwLength size = fontSizeFor(element, property);
    if (!font)
        return value;
    float ratio = RynFont::RyFontManager::getFontStretchRatio(read(KN_font_stretch));
    KwLength width = font->getCharWidth(size, ideographic ? 0x3000 : 0x30);
    // A negative width is replaced by an estimate: at a size of 12pt, 6pt for the digit and the
    // full 12pt for the ideographic space. With a stretch ratio of 1, 3ch is then 18pt.
    if (width.getValue() < 0)
        width = ideographic ? size : KwLength::fromPoints(size.getValue() / 2);
    return times(width, value.getRealValue(value.getUnitType()) * ratio);
}

// lh and rlh: the computed line-height of the element (a plain number is
// a multiple of its font size); null when it is auto.
KwValue lineHeightUnit(const KwValue& value, const FObject* element)
{
    KwValue lh = element->getComputedProperty(FPName(KN_line_height));
    if (lh.isNull() || (lh.isName() && lh.getNameValue() == KN_auto))
        return KwValue();
    float number = value.getRealValue(value.getUnitType());
    // A line-height of 1.5 at a font size of 10pt makes 2lh 30pt.
    if (lh.isNumber())
        return times(element->getFontSize(), lh.getRealValue(KW_UNIT_NUMBER) * number);
    if (!lh.isLength())
        return KwValue();
    return times(lh.normalizeUnit().getLengthValue(), number);
}


// The reference-area unit: a number of the current reference area's
// dimension along the property's axis. Float reference areas measure
// through float placement, which keeps the value as written until it
// lands; without a reference area the value stays as written.
KwValue referenceAreaUnit(const KwValue& value, FPName property, const FObject* element)
{
    FContext* ctx = element->getFContext();
    Area* cur = ctx ? ctx->getCurrentArea() : nullptr;
    // The current area serves itself when it is an absolute reference area, otherwise its
    // container is asked; the test below repeats the cast because that container may be another
    // kind or null.
    Area* ref = cur && kw_cast<AbsoluteReferenceArea>(cur) ? cur
        : cur                                             ? cur->getContainingReferenceArea()
                                                          : nullptr;
    if (!ref || !kw_cast<AbsoluteReferenceArea>(ref) || measuresThroughFloatPlacement(ref))
        return value;
    bool block = false;
    // Width and height name physical axes, so vertical text swaps them: height is then the inline
    // dimension and width the block one. Properties not listed use the inline dimension.
    switch (static_cast<KwNameEnum>(property.getLocalName())) {
    case KN_block_progression_dimension:
        block = true;
        break;
    case KN_height:
    case KN_min_height:
    case KN_max_height:
        block = !element->getWritingMode().isVerticalText();
        break;
    case KN_width:
    case KN_min_width:
    case KN_max_width:
        block = element->getWritingMode().isVerticalText();
        break;
    default:
        break;
    }
    const KwLength dim = block ? ref->getReferenceBPDim(false, false) : ref->getReferenceIPDim(false, false);
    // An auto dimension gives no length to multiply. With 400pt, a value of 0.5 gives 200pt.
    if (dim.isAuto())
        return value;
    return times(dim, value.getRealValue(KW_UNIT_REFERENCE));
}

} // namespace

KwValue resolveRelativeUnits(const KwValue& value, FPName property, const FObject* element)
{
    const KwUnitType unit = value.getUnitType();
    if (!value.isNumeric() || value.isNumber())
        return value.normalizeUnit();
    // With no element to measure against, relative lengths and percentages are kept, while other
    // units are still normalised.
    if (!element)
        return value.isRelativeLength() || value.isPercentage() ? value : value.normalizeUnit();
    const float number = value.getRealValue(unit);
    switch (unit) {
    case KW_UNIT_PERCENT: {
        // CSS elements keep their percentages here, as do properties that take none; a missing
        // base leaves the value as written too.
        if (element->isCSS() || property.isUndefined() || !property.takesPercentage())
            return value;
        KwValue base = element->getPercentageBase(property, nullptr);
        return base.isNull() ? value : value * base;
    }
    case KW_UNIT_EM:
        return times(fontSizeFor(element, property), number);
    case KW_UNIT_EX: {
        RynFont::RyFont* font = element->selectFont(
            RynCommon::RyScript(USCRIPT_INVALID_CODE), RynCommon::RyLang(KwLang()), 0xFFFF, 0);
        float ratio = font ? font->getXHeight() : 0;
        // The negated test also catches NaN. With neither an x-height nor a positive
        // font-size-adjust, 2ex at 10pt is 10pt.
        if (!(ratio > 0)) {
            float adjust = element->getFontSizeAdjust();
            ratio = adjust > 0 ? adjust : 0.5f;
        }
        return times(fontSizeFor(element, property), number * ratio);
    }
    case KW_UNIT_PX: {
        RySettings* settings = settingsOf(element);
        return settings ? times(settings->getUnitPx(), number) : value.normalizeUnit();
    }
    case KW_UNIT_REM: {
        // A root font-size in rem would refer to itself, so it gets null.
        if (element->isRoot() && property.getLocalName() == KN_font_size)
            return KwValue();
        const FObject* root = element->getRootFO();
        return root ? times(root->getFontSize(), number) : KwValue();
    }
    case KW_UNIT_VW:
    case KW_UNIT_VH:
    case KW_UNIT_VMIN: {
        // Measured on the current page's page reference area; there is no
        // current page outside a formatting run.
        FContext* ctx = element->getFContext();
        Area* page = ctx ? ctx->getCurrentPage() : nullptr;
        KwNode* ref = page ? page->getChildNodeByName(KwName(KN_PageReferenceArea)) : nullptr;
        if (!ref || !ref->isArea())
            return KwValue();
        const Area* area = static_cast<const Area*>(ref);
        KwLength w = area->getWidth();
        KwLength h = area->getHeight();
        // On a page area 600pt wide and 800pt high, 50vw is 300pt, 50vh is 400pt and 50vmin is
        // 300pt.
        KwLength base = unit == KW_UNIT_VW ? w : unit == KW_UNIT_VH ? h : (w < h ? w : h);
        return times(base, number / 100);
    }
    case KW_UNIT_CH:
        return characterUnit(value, property, element, false);
    case KW_UNIT_IC:
        return characterUnit(value, property, element, true);
    case KW_UNIT_LH:
        // lh inside line-height would need the very value being resolved; rlh below has the same
        // conflict only on the root.
        if (property.getLocalName() == KN_line_height)
            return KwValue();
        return lineHeightUnit(value, element);
    case KW_UNIT_RLH: {
        if (element->isRoot() && property.getLocalName() == KN_line_height)
            return KwValue();
        const FObject* root = element->getRootFO();
        return root ? lineHeightUnit(value, root) : KwValue();
    }
    case KW_UNIT_REFERENCE:
        return referenceAreaUnit(value, property, element);
    default:
        return value.normalizeUnit();
    }
}

} // namespace RynEngine
