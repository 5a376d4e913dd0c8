/*
 * Picks fonts for an element by turning its computed properties into arguments for the font
 * manager, which is reached through the formatter's settings. If any link of that chain is absent,
 * selectFont gives null and a named font in getFontSizeAdjust gives 0.
 */
#include <RynEngine/FOTree/FObject.h>

#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Settings/RySettings.h>

#include <RynCommon/RyLang.h>
#include <RynCommon/RyScript.h>
#include <RynFont/RyFont.h>
#include <RynFont/RyFontManager.h>

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

namespace {

RynFont::RyFontManager* fontManagerOf(const FObject* o)
{
    Formatter* f = o->getFormatter();
    RySettings* s = f ? f->getSettings() : nullptr;
    return s ? s->getFontManager() : nullptr;
}

UnicodeString textOf(const KwValue& v)
{
    // Names and strings both read as text, so a family may be given either way; other values
    // become empty.
    if (v.isName())
        return KwName(v.getNameValue()).toString();
    return v.isString() ? v.getStringValue() : UnicodeString();
}

} // namespace

// The font of the object's text for a script, language and character
// (0xFFFF: none in particular) at a fallback level.
RynFont::RyFont* FObject::selectFont(const RynCommon::RyScript& script,
    const RynCommon::RyLang& lang, int32_t c, int32_t fallbackLevel) const
{
    RynFont::RyFontManager* fm = fontManagerOf(this);
    if (!fm)
        return nullptr;
    RynCommon::RyScript useScript = script;
    // A script code of -1 leaves the choice to the element's script property.
    if (script.getCode() == -1)
        useScript = RynCommon::RyScript(textOf(getComputedProperty(FPName(KN_script))));
    RynCommon::RyLang useLang = lang;
    if (lang.isNullLang()) {
        const UnicodeString l = textOf(getComputedProperty(FPName(KN_language)));
        const UnicodeString country = textOf(getComputedProperty(FPName(KN_country)));
        // With language "en", a country "US" gives the pair, while an empty country or "none"
        // gives "en" alone. A language of "none" leaves the null language in place.
        if (!l.isEmpty() && l != UnicodeString(u"none"))
            useLang = country.isEmpty() || country == UnicodeString(u"none")
                ? RynCommon::RyLang(l)
                : RynCommon::RyLang(KwLang(l, country));
    }
    const KwValue weight = getComputedProperty(FPName(KN_font_weight));
    // A weight that is not a number falls back to 400.
    return fm->selectFontEx(textOf(getComputedProperty(FPName(KN_font_family))), getWritingMode(),
        useScript, useLang, c, fallbackLevel,
        weight.isNumeric() ? static_cast<int>(weight.getRealValue()) : 400,
        KwName(getComputedProperty(FPName(KN_font_style)).getNameValue()),
        getComputedProperty(FPName(KN_font_stretch)), KwName(KN_none));
}

// A number is the ratio itself; a font name gives that font's x-height
// ratio; anything else none.
float FObject::getFontSizeAdjust() const
{
    const KwValue v = getComputedProperty(FPName(KN_font_size_adjust));
    // Answered before the manager is fetched, so a plain ratio needs no formatter.
    if (v.isNumeric())
        return static_cast<float>(v.getRealValue());
    if (!v.isString())
        return 0;
    RynFont::RyFontManager* fm = fontManagerOf(this);
    if (!fm)
        return 0;
    try {
        // The named font is opened at weight 400 and normal style, whatever the element's own
        // weight and style.
        RynFont::RyFont* font = fm->createFont(KwName(v.getStringValue()), 400,
            KwFontService_NS::FS_STYLE_NORMAL, KwWritingMode(), KwValue(KN_normal));
        return font ? font->getXHeight() : 0;
    } catch (const KwError&) {
        // A KwError from the manager counts as having no ratio; other exceptions pass through.
        return 0;
    }
}

} // namespace RynEngine
