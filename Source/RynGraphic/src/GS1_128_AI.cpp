/*
 * Registers an identifier's record under its first two digits and under its longer prefix; emplace
 * keeps the entry that came first for a key.
 */
#include <RynGraphic/GS1_128_AI.h>

namespace RynGraphicBarcode {

void GS1_128_AI::registerAI(std::map<int, GS1_128_AI>& map) const
{
    constexpr uint8_t kWildcard = 255;
    map.emplace(digits[0] * 10 + digits[1], *this);
    if (digitCount == 3 && digits[2] != kWildcard) {
        map.emplace(digits[0] * 100 + digits[1] * 10 + digits[2], *this);
    } else if (digitCount == 4) {
        const int three = digits[0] * 100 + digits[1] * 10 + digits[2];
        // Digits 3, 1, 0 and a wildcard give the key 310; 8, 0, 0, 8 give 8008.
        map.emplace(digits[3] == kWildcard ? three : three * 10 + digits[3], *this);
    }
}

} // namespace RynGraphicBarcode
