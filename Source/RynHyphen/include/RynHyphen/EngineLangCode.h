#pragma once

#include <RynHyphen/RynHyphenExport.h>

#include <unicode/unistr.h>

namespace RynHyphen {

// A language code as hyphenation requests name it ("en", "en-US", "deu",
// "pt_BR"), split into its parts. A value, made for each request.
class RYNHYPHEN_API EngineLangCode {
public:
    // Splits at the first '-' (or, without one, the first '_'). A separator
    // at position 0 or 1 leaves every part empty.
    explicit EngineLangCode(const icu::UnicodeString& text);

    // The primary language, lower case.
    const icu::UnicodeString& languagePart() const { return language_; }
    // Everything after the separator, upper case; empty without one.
    const icu::UnicodeString& countryPart() const { return country_; }
    // Language, '-' and country; without a separator the whole text in
    // lower case. The key of engine caches and dictionary files.
    const icu::UnicodeString& fullForm() const { return full_; }
    // Language, '_' and country; empty when the country part is.
    const icu::UnicodeString& alternativeForm() const { return alternative_; }

private:
    icu::UnicodeString language_;
    icu::UnicodeString country_;
    icu::UnicodeString full_;
    icu::UnicodeString alternative_;
};

// The number of the built-in engine of a code (1 to 50, with gaps), 0 when
// there is none: the full form is looked up first, then the language part.
// Safe to call from any thread.
RYNHYPHEN_API int findLanguageNumber(const EngineLangCode& code);

} // namespace RynHyphen
