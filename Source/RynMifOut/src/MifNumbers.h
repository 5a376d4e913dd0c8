#pragma once

// Number texts of MIF files.

#include <unicode/unistr.h>

#include <cstdint>

namespace RynMifOut {

using icu::UnicodeString;

// The value with six decimals, at least width characters wide. Width 0
// trims trailing zeros but keeps the first decimal: 12 gives 12.0, 0.25
// gives 0.25, 0.0000001 gives 0.0.
UnicodeString formatReal(float value, int32_t width);

// The decimal digits of n.
UnicodeString formatInteger(int32_t n);

// Two hexadecimal digits per byte, high nibble first, then a terminating
// zero byte: out must hold 2 * count + 1 bytes (1 when count is 0 or less).
void toHexDigits(const uint8_t* bytes, int32_t count, char* out, bool upperCase);

} // namespace RynMifOut
