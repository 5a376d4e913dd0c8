#pragma once

#include <cstdint>

namespace RynFont {

// An OpenType tag from its four letters, the first in the high byte.
constexpr uint32_t openTypeTag(char a, char b, char c, char d)
{
    return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8)
        | uint32_t(uint8_t(d));
}

} // namespace RynFont
