// Reading code points straight from a string's buffer: the answers of
// UnicodeString::char32At and moveIndex32(i, 1) without a call, for the
// scans over every line's text. A unit that is no surrogate is answered
// inline.
#pragma once

#include <unicode/unistr.h>
#include <unicode/utf16.h>

#include <cstdint>

namespace RynEngine {

// What a surrogate unit at i reads as (a pair, or the lone unit).
inline UChar32 codePointOfSurrogateAt(const char16_t* units, int32_t length, int32_t i)
{
    UChar32 c;
    U16_GET(units, 0, i, length, c);
    return c;
}

// The code point at i, as text.char32At(i) answers it (0xFFFF outside the
// text).
inline UChar32 codePointAt(const icu::UnicodeString& text, int32_t i)
{
    const int32_t length = text.length();
    if (i < 0 || i >= length)
        return 0xFFFF;
    const char16_t* units = text.getBuffer();
    const char16_t u = units[i];
    return U16_IS_SURROGATE(u) ? codePointOfSurrogateAt(units, length, i) : u;
}

// What text.moveIndex32(i, 1) answers.
inline int32_t nextIndexSlow(const icu::UnicodeString& text, int32_t i)
{
    const int32_t n = text.length();
    if (i < 0)
        i = 0;
    else if (i > n)
        i = n;
    if (i < n)
        U16_FWD_1(text.getBuffer(), i, n);
    return i;
}

inline int32_t nextIndex(const icu::UnicodeString& text, int32_t i)
{
    if (i >= 0 && i < text.length() && !U16_IS_LEAD(text.getBuffer()[i]))
        return i + 1;
    return nextIndexSlow(text, i);
}

} // namespace RynEngine
