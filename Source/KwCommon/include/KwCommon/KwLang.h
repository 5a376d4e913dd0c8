#pragma once

#include <KwCommon/KwExport.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwScript.h>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cstring>

namespace KwCommonNS {

using icu::UnicodeString;

// A language over an ICU locale. The null language (no language) has an
// empty locale. Two languages are equal when their locales are equal.
class KWCOMMON_API KwLang {
public:
    // The null language.
    KwLang();
    // A language from a tag: a BCP 47 tag ("en-US", "zh-Hant-TW"), an ICU
    // locale id ("en_US"), or the three-letter form that toISO3String
    // writes ("jpn", "zho-CHN"). Surrounding blanks are ignored. The empty
    // text, and a text that is no language tag, give the null language.
    explicit KwLang(const UnicodeString& tag);
    explicit KwLang(const char* tag);
    explicit KwLang(const char16_t* tag)
        : KwLang(UnicodeString(tag))
    {
    }
    // A language from a language code and a country code, in any of the
    // forms the tag constructor accepts ("ja", "JP" or "jpn", "JPN").
    KwLang(const UnicodeString& language, const UnicodeString& country);
    explicit KwLang(const icu::Locale& locale);
    // The language of the name's text.
    explicit KwLang(KwName name);
    explicit KwLang(KwNameEnum name)
        : KwLang(KwName(name))
    {
    }

    bool isNullLang() const;

    // The script the language is written in: its explicit script subtag
    // when it has one; otherwise Japanese (Jpan) for Japanese, Korean
    // (Kore) for Korean, Simplified Han for Chinese of the mainland and
    // Singapore, Traditional Han for Chinese of Taiwan, Hong Kong and
    // Macao, Han for Chinese without a country, and the likely script of
    // the language for all others. NONE for the null language and for
    // languages whose script is unknown.
    KwScript toScript() const;

    // The language code ("ja"); empty for the null language.
    UnicodeString getLanguage() const;
    // The country code ("JP"); empty when there is none.
    UnicodeString getCountry() const;
    const icu::Locale& getLocale() const { return locale_; }
    // The BCP 47 tag ("en-US"); empty for the null language.
    UnicodeString toString() const;
    // The three-letter form: ISO 639-2 language, then the script subtag
    // and the ISO 3166 alpha-3 country when present, joined by "-"
    // ("jpn", "zho-CHN", "zho-Hant-TWN"). The tag constructor accepts it.
    // A language or country without a three-letter code keeps its own
    // code. Empty for the null language.
    UnicodeString toISO3String() const;
    // The ISO 639-2 language code; empty when the language has none.
    UnicodeString getISO3Language() const;

    // The process's default locale (from the environment through ICU).
    static KwLang getDefaultLocale();

    friend bool operator==(const KwLang& a, const KwLang& b) { return a.locale_ == b.locale_; }
    friend bool operator!=(const KwLang& a, const KwLang& b) { return !(a == b); }
    // A strict order by locale id, for maps keyed by language.
    friend bool operator<(const KwLang& a, const KwLang& b)
    {
        return std::strcmp(a.locale_.getName(), b.locale_.getName()) < 0;
    }

private:
    void setFromTag(const UnicodeString& tag);

    icu::Locale locale_;
};

} // namespace KwCommonNS
