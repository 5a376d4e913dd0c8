#pragma once

#include <unicode/unistr.h>

#include <string>

// The UTF-8 form of a text, for comparisons with string literals and for
// readable failure messages.
inline std::string utf8(const icu::UnicodeString& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}
