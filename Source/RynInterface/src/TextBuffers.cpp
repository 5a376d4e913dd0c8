// Text conversions and copies of the C++ class and the C functions.
#include "TextBuffers.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace RynInterface {

// Converts caller text to UnicodeString, with null read as empty, and copies it back into fixed
// buffers as UTF-8 or 16-bit units, cut to fit and zero-terminated.
icu::UnicodeString fromNarrow(const char* text)
{
    return text ? icu::UnicodeString::fromUTF8(text) : icu::UnicodeString();
}

icu::UnicodeString fromWide(const char16_t* text)
{
    return text ? icu::UnicodeString(text) : icu::UnicodeString();
}

char* copyNarrow(const icu::UnicodeString& text, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return buffer;
    std::string bytes;
    text.toUTF8String(bytes);
    // One place is kept for the terminator: with size 4, "abcdef" is stored as "abc" and a zero.
    const size_t n = std::min(bytes.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, bytes.data(), n);
    buffer[n] = 0;
    buffer[size - 1] = 0;
    return buffer;
}

char16_t* copyWide(const icu::UnicodeString& text, char16_t* buffer, int size)
{
    if (!buffer || size <= 0)
        return buffer;
    const int32_t n = std::min(text.length(), size - 1);
    text.extract(0, n, buffer);
    buffer[n] = 0;
    buffer[size - 1] = 0;
    return buffer;
}

} // namespace RynInterface
