/*
 * Formats numbers as ASCII text in fixed local buffers and returns them as Unicode strings, or
 * writes hex digits into the caller's buffer.
 */
#include "MifNumbers.h"

#include <cstdio>
#include <cstring>

namespace RynMifOut {

UnicodeString formatReal(float value, int32_t width)
{
    char format[16];
    // Width 8 builds "%8f"; width 0 builds "%0f", which pads nothing.
    std::snprintf(format, sizeof format, "%%%df", width);
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, format, static_cast<double>(value));
    // snprintf returns the untruncated length, so it is capped at the 63 characters stored.
    int32_t length = n < 0 ? 0 : (n < static_cast<int>(sizeof buffer) ? n : static_cast<int>(sizeof buffer) - 1);
    if (width == 0) {
        if (const char* point = std::strchr(buffer, '.')) {
            // For 10.125 the buffer holds "10.125000": the point is at 2, keep is 4, and trimming
            // stops at "10.125".
            const int32_t keep = static_cast<int32_t>(point - buffer) + 2;
            while (length > keep && buffer[length - 1] == '0')
                --length;
        }
    }
    return UnicodeString(buffer, length, US_INV);
}

UnicodeString formatInteger(int32_t n)
{
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%d", n);
    return UnicodeString(buffer, length, US_INV);
}

void toHexDigits(const uint8_t* bytes, int32_t count, char* out, bool upperCase)
{
    const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    for (int32_t i = 0; i < count; ++i) {
        *out++ = digits[bytes[i] >> 4];
        *out++ = digits[bytes[i] & 0xF];
    }
    *out = '\0';
}

} // namespace RynMifOut
