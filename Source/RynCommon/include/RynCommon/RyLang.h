#pragma once

#include <RynCommon/RyExport.h>
#include <RynCommon/RyScript.h>

#include <KwCommon/KwLang.h>

namespace RynCommon {

using icu::UnicodeString;

// The product's language value: a KwLang with the tests of hanging
// punctuation that line building asks at the start and end of lines.
class RYNCOMMON_API RyLang : public KwCommonNS::KwLang {
public:
    RyLang() = default;
    RyLang(const KwCommonNS::KwLang& lang)
        : KwLang(lang)
    {
    }
    explicit RyLang(const UnicodeString& tag)
        : KwLang(tag)
    {
    }
    explicit RyLang(const char* tag)
        : KwLang(tag)
    {
    }
    RyLang(const UnicodeString& language, const UnicodeString& country)
        : KwLang(language, country)
    {
    }
    explicit RyLang(const icu::Locale& locale)
        : KwLang(locale)
    {
    }
    explicit RyLang(KwCommonNS::KwName name)
        : KwLang(name)
    {
    }
    explicit RyLang(KwCommonNS::KwNameEnum name)
        : KwLang(name)
    {
    }

    // A character that may hang before the start of a line: a straight
    // quotation mark or apostrophe, an opening bracket or quotation mark,
    // or a bullet. Language and script play no part.
    bool isHangingStartChar(int c, const RyScript& script) const;
    // A character that may hang past the end of a line: for a CJK script
    // the script's own hanging set (Japanese and simplified Chinese:
    // U+3001, U+3002, U+FF0C, U+FF0E; traditional Chinese: U+FE50..U+FE52,
    // U+FF64; other CJK scripts: none), for any other script the Western
    // set (", ', comma, hyphen-minus, full stop, soft hyphen, hyphen and
    // every closing bracket or quotation mark). The script that counts is
    // the language's own one unless this is the null language.
    bool isHangingEndChar(int c, const RyScript& script) const;
    // A character of the script's hanging set or of the Western set.
    bool isHangingLastChar(int c, const RyScript& script) const;

private:
    RyScript effectiveScript(const RyScript& script) const;
};

} // namespace RynCommon
