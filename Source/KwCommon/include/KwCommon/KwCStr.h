#pragma once

#include <KwCommon/KwExport.h>

#include <unicode/unistr.h>

#include <cstddef>
#include <string>

namespace KwCommonNS {

using icu::UnicodeString;

// A text together with its narrow (byte) form, made once when the object is
// built. Without a code page the narrow form is in the default code page,
// which is UTF-8 on this platform. With a code page name the ICU converter
// of that name is used; characters the code page cannot hold become its
// substitution character. An unknown code page name falls back to the default.
// c_str() stops at the first NUL byte of the narrow form; length() counts all
// of it.
class KWCOMMON_API KwCStr {
public:
    KwCStr() = default;
    explicit KwCStr(const UnicodeString& text);
    KwCStr(const UnicodeString& text, const char* codePage);
    // Narrow text in the default code page.
    explicit KwCStr(const char* narrow);
    explicit KwCStr(const std::string& narrow);

    const char* c_str() const { return narrow_.c_str(); }
    size_t length() const { return narrow_.size(); }
    bool empty() const { return narrow_.empty(); }
    const std::string& str() const { return narrow_; }
    const UnicodeString& getText() const { return text_; }

private:
    UnicodeString text_;
    std::string narrow_;
};

// A text together with its UTF-8 form, made once when the object is built.
// Unpaired surrogates become U+FFFD. Unlike KwCStr's default code page, the
// form stays UTF-8 whatever the platform's default is.
class KWCOMMON_API KwUtfStr : public KwCStr {
public:
    KwUtfStr() = default;
    explicit KwUtfStr(const UnicodeString& text);
};

} // namespace KwCommonNS
