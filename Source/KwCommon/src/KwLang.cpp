/*
 * Wraps an ICU locale as a language value that is either null, held as the root locale, or has a
 * language subtag of 2 to 8 letters. The constructors start from root and replace it only when the
 * input passes that check, so bad input yields a null language and no error. The query methods
 * derive script, tag and three-letter forms from the stored locale on each call.
 */
#include <KwCommon/KwLang.h>

#include <unicode/uchar.h>

#include <string>

namespace KwCommonNS {

namespace {

bool isAsciiAlpha(const char* s)
{
    for (; *s; ++s) {
        if (!((*s >= 'a' && *s <= 'z') || (*s >= 'A' && *s <= 'Z')))
            return false;
    }
    return true;
}

// A language subtag as BCP 47 allows it: 2 to 8 letters.
bool isLanguageSubtag(const char* s)
{
    size_t n = std::strlen(s);
    return n >= 2 && n <= 8 && isAsciiAlpha(s);
}

// Suits only ASCII subtags and codes, which is what ICU returns here.
UnicodeString fromInvariant(const char* s)
{
    return UnicodeString(s, -1, US_INV);
}

} // namespace

KwLang::KwLang()
    : locale_(icu::Locale::getRoot())
{
}

KwLang::KwLang(const UnicodeString& tag)
    : KwLang()
{
    setFromTag(tag);
}

KwLang::KwLang(const char* tag)
    : KwLang()
{
    if (tag)
        setFromTag(UnicodeString::fromUTF8(tag));
}

// The country counts only with a language: "de" and "AT" become "de-AT", while an empty language
// gives the null language whatever the country is.
KwLang::KwLang(const UnicodeString& language, const UnicodeString& country)
    : KwLang()
{
    UnicodeString tag(language);
    tag.trim();
    UnicodeString c(country);
    c.trim();
    if (!tag.isEmpty() && !c.isEmpty())
        tag.append(u'-').append(c);
    setFromTag(tag);
}

KwLang::KwLang(const icu::Locale& locale)
    : KwLang()
{
    if (!locale.isBogus() && isLanguageSubtag(locale.getLanguage()))
        locale_ = locale;
}

KwLang::KwLang(KwName name)
    : KwLang(name.toString())
{
}

// Leaves locale_ untouched when the tag is blank or unusable, so callers must have set it
// beforehand.
void KwLang::setFromTag(const UnicodeString& tag)
{
    UnicodeString text(tag);
    text.trim();
    if (text.isEmpty())
        return;
    std::string utf8;
    text.toUTF8String(utf8);
    // ICU's canonical form reads BCP 47 tags, ICU ids and three-letter
    // codes alike and maps the codes to their two-letter equivalents.
    icu::Locale locale = icu::Locale::createCanonical(utf8.c_str());
    if (locale.isBogus() || !isLanguageSubtag(locale.getLanguage()))
        return;
    locale_ = locale;
}

bool KwLang::isNullLang() const
{
    return locale_.getLanguage()[0] == 0;
}

// An explicit script subtag wins; without one, Chinese is decided by country and other languages
// by ICU's likely subtags, so "ru" gives Cyrillic.
KwScript KwLang::toScript() const
{
    if (isNullLang())
        return KwScript();
    const char* language = locale_.getLanguage();
    const char* country = locale_.getCountry();
    std::string script = locale_.getScript();
    if (script.empty()) {
        // Plain "zh" gives the general Han script, "zh-TW" traditional and "zh-CN" simplified; any
        // country but TW, HK and MO counts as simplified.
        if (std::strcmp(language, "zh") == 0) {
            if (*country == 0)
                return KwScript(USCRIPT_HAN);
            bool traditional = std::strcmp(country, "TW") == 0 || std::strcmp(country, "HK") == 0
                || std::strcmp(country, "MO") == 0;
            return KwScript(traditional ? USCRIPT_TRADITIONAL_HAN : USCRIPT_SIMPLIFIED_HAN);
        }
        UErrorCode status = U_ZERO_ERROR;
        // Works on a copy because addLikelySubtags() changes the locale in place.
        icu::Locale likely(locale_);
        likely.addLikelySubtags(status);
        if (U_FAILURE(status))
            return KwScript();
        script = likely.getScript();
        if (script.empty())
            return KwScript();
    }
    // The likely script of Japanese and Korean is already Jpan and Kore.
    int32_t code = u_getPropertyValueEnum(UCHAR_SCRIPT, script.c_str());
    // ICU answers with a negative value for a script code it does not know; the code itself is
    // then kept as text.
    if (code < 0)
        return KwScript(fromInvariant(script.c_str()));
    return KwScript(static_cast<UScriptCode>(code));
}

UnicodeString KwLang::getLanguage() const
{
    return fromInvariant(locale_.getLanguage());
}

UnicodeString KwLang::getCountry() const
{
    return fromInvariant(locale_.getCountry());
}

UnicodeString KwLang::toString() const
{
    if (isNullLang())
        return UnicodeString();
    UErrorCode status = U_ZERO_ERROR;
    std::string tag = locale_.toLanguageTag<std::string>(status);
    if (U_FAILURE(status))
        return UnicodeString();
    return UnicodeString::fromUTF8(tag);
}

// Joins three-letter codes but keeps the script as it is: "sr-Latn-RS" becomes "srp-Latn-SRB".
// Where ICU has no three-letter code, the stored language or country code stands in.
UnicodeString KwLang::toISO3String() const
{
    if (isNullLang())
        return UnicodeString();
    UnicodeString text = getISO3Language();
    if (text.isEmpty())
        text = getLanguage();
    if (*locale_.getScript())
        text.append(u'-').append(fromInvariant(locale_.getScript()));
    if (*locale_.getCountry()) {
        UnicodeString country = fromInvariant(locale_.getISO3Country());
        text.append(u'-').append(country.isEmpty() ? getCountry() : country);
    }
    return text;
}

UnicodeString KwLang::getISO3Language() const
{
    return fromInvariant(locale_.getISO3Language());
}

KwLang KwLang::getDefaultLocale()
{
    return KwLang(icu::Locale::getDefault());
}

} // namespace KwCommonNS
