#pragma once

#include <unicode/unistr.h>

#include <cstdint>

// Small text helpers of the FO tree.

namespace RynEngine::FOText {

using icu::UnicodeString;

// XML white space: space, tab, carriage return, line feed.
inline bool isXmlSpace(char16_t c)
{
    return c == 0x20 || c == 0x9 || c == 0xD || c == 0xA;
}

inline bool isWhiteSpaceOnly(const UnicodeString& text)
{
    for (int32_t i = 0; i < text.length(); ++i) {
        if (!isXmlSpace(text.charAt(i)))
            return false;
    }
    return true;
}

inline UnicodeString trimmed(const UnicodeString& text)
{
    int32_t b = 0;
    int32_t e = text.length();
    while (b < e && isXmlSpace(text.charAt(b)))
        ++b;
    while (e > b && isXmlSpace(text.charAt(e - 1)))
        --e;
    return UnicodeString(text, b, e - b);
}

} // namespace RynEngine::FOText
