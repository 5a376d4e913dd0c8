/*
 * Collects the text properties of an area and maps font stretch and language to the values used in
 * the output. fromArea takes a snapshot of the area's font, traits, script, language, size and
 * colour. The stretch, language and script in it are in the form that mifFontStretch and
 * mifLanguage accept. Both mappings search small constant tables and end in a default, so they
 * give a usable result for values the tables do not list.
 */
#include "MifFontTraits.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/Properties/FPName.h>

#include <RynFont/RyFont.h>

#include <KwCommon/KwLength.h>
#include <KwCommon/KwNameEnum.h>

#include <unicode/uscript.h>

namespace RynMifOut {

using namespace KwCommonNS;

namespace {

struct StretchRow {
    KwNameEnum keyword;
    float percent;
};

// There is no row for the normal keyword: a keyword missing here gets 100 from mifFontStretch.
constexpr StretchRow kStretch[] = {
    { KN_ultra_condensed, 45 }, { KN_extra_condensed, 55 }, { KN_condensed, 70 },
    { KN_semi_condensed, 80 },  { KN_semi_expanded, 120 },  { KN_expanded, 140 },
    { KN_extra_expanded, 170 }, { KN_ultra_expanded, 205 },
};

// A language and, when not empty, the country it must have.
struct LanguageRow {
    const char16_t* language;
    const char16_t* country;
    MifNameId name;
};

// Rows with a country come before the row of their language alone.
constexpr LanguageRow kLanguages[] = {
    { u"en", u"GB", MN_UKEnglish },    { u"en", u"", MN_USEnglish },
    { u"de", u"CH", MN_SwissGerman },  { u"de", u"", MN_German },
    { u"fr", u"CA", MN_CanadianFrench }, { u"fr", u"", MN_French },
    { u"pt", u"BR", MN_Brazilian },    { u"pt", u"", MN_Portuguese },
    { u"nn", u"", MN_Nynorsk },        { u"nb", u"", MN_Norwegian },
    { u"no", u"", MN_Norwegian },      { u"ca", u"", MN_Catalan },
    { u"da", u"", MN_Danish },         { u"nl", u"", MN_Dutch },
    { u"fi", u"", MN_Finnish },        { u"it", u"", MN_Italian },
    { u"ja", u"", MN_Japanese },       { u"ko", u"", MN_Korean },
    { u"es", u"", MN_Spanish },        { u"sv", u"", MN_Swedish },
};

MifNameId languageOf(const KwLang& lang)
{
    // Returning 0, the id of the empty word, tells mifLanguage to go by the script instead.
    if (lang.isNullLang())
        return 0;
    const UnicodeString language = lang.getLanguage();
    // Chinese is split by script and not by country, so it is settled before the table is
    // searched. Anything but the traditional script counts as simplified.
    if (language == u"zh")
        return lang.toScript().getUScriptCode() == USCRIPT_TRADITIONAL_HAN ? MN_TraditionalChinese
                                                                           : MN_SimplifiedChinese;
    const UnicodeString country = lang.getCountry();
    // The first matching row wins, which is why the row order matters. "en" with country "GB"
    // stops at UKEnglish, while "en" with "US" fails that row and takes the next one, USEnglish. A
    // language without a row gives 0.
    for (const LanguageRow& r : kLanguages)
        if (language == r.language && (*r.country == 0 || country == r.country))
            return r.name;
    return 0;
}

MifNameId scriptLanguage(const KwScript& script)
{
    if (!script.isCJK())
        return MN_USEnglish;
    switch (script.getUScriptCode()) {
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_KATAKANA_OR_HIRAGANA:
    case USCRIPT_JAPANESE: return MN_Japanese;
    case USCRIPT_TRADITIONAL_HAN: return MN_TraditionalChinese;
    case USCRIPT_SIMPLIFIED_HAN: return MN_SimplifiedChinese;
    // Reached only by CJK scripts without a case above, since other scripts returned USEnglish
    // earlier.
    default: return MN_Korean;
    }
}

} // namespace

float mifFontStretch(const KwValue& stretch)
{
    if (stretch.isName()) {
        const KwName keyword = stretch.getNameValue();
        for (const StretchRow& r : kStretch)
            if (keyword == r.keyword)
                return r.percent;
        return 100;
    }
    // Numbers and percentages bypass the keyword table and are neither rounded nor limited to its
    // range of 45 to 205.
    if (stretch.isNumber() || stretch.isPercentage())
        return stretch.getRealValue(KW_UNIT_NONE);
    return 100;
}

MifNameId mifLanguage(const KwLang& lang, const KwScript& script)
{
    const MifNameId fromLanguage = languageOf(lang);
    // The script decides only when the language gave nothing, so a German text in a CJK script
    // still gets German.
    return fromLanguage != 0 ? fromLanguage : scriptLanguage(script);
}

MifFontTraits MifFontTraits::fromArea(const RynEngine::Area& area)
{
    using RynEngine::FPName;
    MifFontTraits t;
    // Without a font the three members keep their defaults, among them weight 400, and the traits
    // below are still read.
    if (const RynFont::RyFont* font = area.getFont(false)) {
        t.family = font->getFamilyName(0);
        t.weight = font->getWeight();
        t.styleName = RynFont::RyFont::getStyleName(font->getStyle());
    }
    t.stretch = area.getTrait(FPName(KN_font_stretch));
    t.script = area.getScript();
    t.lang = area.getLang();
    t.underline = area.getTrait(FPName(KN_underline_score));
    t.underlineStyle = area.getTrait(FPName(KN_underline_score_style));
    t.overline = area.getTrait(FPName(KN_overline_score));
    t.overlineStyle = area.getTrait(FPName(KN_overline_score_style));
    t.through = area.getTrait(FPName(KN_through_score));
    t.throughStyle = area.getTrait(FPName(KN_through_score_style));
    // Converted to points here, the unit the fontSize member is kept in.
    t.fontSize = area.getFontSize().getRealValue(KW_UNIT_PT);
    t.color = area.getColor();
    return t;
}

} // namespace RynMifOut
