/*
 * Tries two scripts in turn, that of the given language and that of the process's default locale,
 * and takes the first that a fixed switch maps to a language. Japanese is the last resort, so the
 * caller gets a CJK language in any case.
 */
#include "Settings/DefaultCJKLang.h"

#include <unicode/locid.h>
#include <unicode/uscript.h>

namespace RynEngine {

using RynCommon::RyLang;

namespace {

// The CJK language of a script; the null language for other scripts.
bool cjkLangOfScript(int32_t script, RyLang& out)
{
    switch (script) {
    case USCRIPT_BOPOMOFO:
    case USCRIPT_SIMPLIFIED_HAN:
        out = RyLang(icu::Locale::getSimplifiedChinese());
        return true;
    case USCRIPT_HANGUL:
    case USCRIPT_KOREAN:
        out = RyLang(icu::Locale::getKorean());
        return true;
    case USCRIPT_HIRAGANA:
    case USCRIPT_KATAKANA:
    case USCRIPT_KATAKANA_OR_HIRAGANA:
    case USCRIPT_JAPANESE:
        out = RyLang(icu::Locale::getJapanese());
        return true;
    case USCRIPT_TRADITIONAL_HAN:
        out = RyLang(icu::Locale::getTraditionalChinese());
        return true;
    default:
        // out stays untouched here, so a failed lookup leaves the caller's variable ready for the
        // next one.
        return false;
    }
}

} // namespace

RyLang defaultCJKLang(const RyLang& lang)
{
    RyLang result;
    if (cjkLangOfScript(lang.toScript().getCode(), result))
        return result;
    if (cjkLangOfScript(
            RyLang(KwCommonNS::KwLang::getDefaultLocale()).toScript().getCode(), result))
        return result;
    // Reached when both lookups end in the default case, for example with a Latin script in each.
    return RyLang(icu::Locale::getJapanese());
}

} // namespace RynEngine
