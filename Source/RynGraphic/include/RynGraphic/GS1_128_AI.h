#pragma once

#include <cstdint>

namespace RynGraphicBarcode {

// A GS1-128 application identifier the barcode generator accepts: eight
// bytes, no padding.
struct GS1_128_AI {
    uint8_t digitCount; // 2 to 4
    uint8_t digits[4]; // each 0 to 9; 255 for a wildcard last digit
    uint8_t minLength; // the fixed length when maxLength is 0
    uint8_t maxLength; // 0: fixed length
    uint8_t dataType; // 'N' numeric or 'X' alphanumeric

    // All eight bytes zero.
    void init()
    {
        digitCount = 0;
        digits[0] = digits[1] = digits[2] = digits[3] = 0;
        minLength = 0;
        maxLength = 0;
        dataType = 0;
    }
};

static_assert(sizeof(GS1_128_AI) == 8, "the record is eight bytes");

} // namespace RynGraphicBarcode
