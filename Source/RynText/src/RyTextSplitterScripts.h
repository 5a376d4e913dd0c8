#pragma once

#include <RynCommon/RyLang.h>
#include <RynCommon/RyScript.h>

#include <KwCommon/KwScript.h>

#include <unicode/uscript.h>

namespace RynText::SplitterScripts {

// Script groups of the splitter, on plain script codes (ICU codes and the
// library's own negative codes).

inline bool isCJK(int script)
{
    return KwCommonNS::KwScript::fromCode(script).isCJK();
}

inline bool isKana(int script)
{
    return script == USCRIPT_HIRAGANA || script == USCRIPT_KATAKANA
        || script == USCRIPT_KATAKANA_OR_HIRAGANA;
}

inline bool isIndependent(int script)
{
    return RynCommon::RyScript(KwCommonNS::KwScript::fromCode(script)).isIndependentScript();
}

// Scripts whose pieces hold one script only: the alphabetic and Brahmic
// scripts the splitter knows, the mathematical operators included.
inline bool isSimple(int script)
{
    switch (script) {
    case KwCommonNS::KwScript::MATH_OPERATORS:
    case USCRIPT_ARABIC:
    case USCRIPT_ARMENIAN:
    case USCRIPT_BENGALI:
    case USCRIPT_CHEROKEE:
    case USCRIPT_CYRILLIC:
    case USCRIPT_DEVANAGARI:
    case USCRIPT_ETHIOPIC:
    case USCRIPT_GEORGIAN:
    case USCRIPT_GREEK:
    case USCRIPT_GUJARATI:
    case USCRIPT_GURMUKHI:
    case USCRIPT_HEBREW:
    case USCRIPT_KANNADA:
    case USCRIPT_KHMER:
    case USCRIPT_LAO:
    case USCRIPT_MALAYALAM:
    case USCRIPT_MONGOLIAN:
    case USCRIPT_MYANMAR:
    case USCRIPT_OGHAM:
        return true;
    default:
        return script >= USCRIPT_ORIYA && script <= USCRIPT_YI;
    }
}

// A language with its script, looked up once.
struct LangAndScript {
    RynCommon::RyLang lang;
    int script;
    explicit LangAndScript(const icu::Locale& locale)
        : lang(locale)
        , script(lang.toScript().getCode())
    {
    }
};

// The CJK languages the splitter decides between, made once.
struct CJKLangs {
    LangAndScript japanese { icu::Locale::getJapanese() };
    LangAndScript korean { icu::Locale::getKorean() };
    LangAndScript chinese { icu::Locale::getChinese() };
    LangAndScript simplified { icu::Locale::getSimplifiedChinese() };
    LangAndScript traditional { icu::Locale::getTraditionalChinese() };

    static const CJKLangs& get();
};

} // namespace RynText::SplitterScripts
