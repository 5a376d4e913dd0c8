#pragma once

#include <KwCommon/KwExport.h>

#include <unicode/unistr.h>

namespace KwCommonNS {

using icu::UnicodeString;

// A message filled from a template and up to four texts. The placeholders
// "{0}" to "{3}" are replaced by the argument of that number, inserted as it
// is (never scanned again and never formatted as a number); a doubled
// apostrophe "''" gives one apostrophe. Anything else, including a single
// apostrophe and braces that are no placeholder such as "{4}" or "{x}", is
// copied unchanged.
class KWCOMMON_API KwMessage {
public:
    explicit KwMessage(const UnicodeString& pattern, const UnicodeString& a0 = UnicodeString(),
        const UnicodeString& a1 = UnicodeString(), const UnicodeString& a2 = UnicodeString(),
        const UnicodeString& a3 = UnicodeString());
    // The template as UTF-8 text.
    explicit KwMessage(const char* pattern, const UnicodeString& a0 = UnicodeString(),
        const UnicodeString& a1 = UnicodeString(), const UnicodeString& a2 = UnicodeString(),
        const UnicodeString& a3 = UnicodeString());

    const UnicodeString& getText() const { return text_; }
    operator const UnicodeString&() const { return text_; }

private:
    UnicodeString text_;
};

} // namespace KwCommonNS
