#pragma once

#include <unicode/unistr.h>

#include <string>

namespace RynInterface {

// Text across the C++ class and the C functions: narrow text is UTF-8, wide
// text UTF-16; a null pointer counts as the empty text.
icu::UnicodeString fromNarrow(const char* text);
inline std::string toNarrow(const icu::UnicodeString& text)
{
    std::string s;
    text.toUTF8String(s);
    return s;
}
icu::UnicodeString fromWide(const char16_t* text);
inline icu::UnicodeString fromWide(const unsigned short* text)
{
    return fromWide(reinterpret_cast<const char16_t*>(text));
}

// Copies text into a caller's buffer: at most size - 1 elements, then a
// terminator, and a zero in the last element. A null buffer or a size below
// 1 is left alone. Returns the buffer.
char* copyNarrow(const icu::UnicodeString& text, char* buffer, int size);
char16_t* copyWide(const icu::UnicodeString& text, char16_t* buffer, int size);
inline unsigned short* copyWide(const icu::UnicodeString& text, unsigned short* buffer, int size)
{
    copyWide(text, reinterpret_cast<char16_t*>(buffer), size);
    return buffer;
}

} // namespace RynInterface
