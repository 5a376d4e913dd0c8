#pragma once

#include <RynGraphic/RynGraphicExport.h>

#include <cstdint>
#include <map>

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

    bool isFixedLen() const { return maxLength == 0; }
    int getFixedLen() const { return minLength; }

    // Enters the record into an identifier map under its two-digit prefix
    // and under its full number: three digits, or for four digits the four
    // (the first three when the last is the wildcard). A three-digit
    // identifier with a wildcard has only its prefix. A key already in the
    // map keeps its record.
    RYNGRAPHIC_API void registerAI(std::map<int, GS1_128_AI>& map) const;
};

static_assert(sizeof(GS1_128_AI) == 8, "the record is eight bytes");

} // namespace RynGraphicBarcode
