#pragma once

#include <cstdint>

namespace RynText {

// An OpenType tag as a 32-bit number, its first character in the high byte.
constexpr uint32_t otTag(const char (&t)[5])
{
    return (static_cast<uint32_t>(static_cast<unsigned char>(t[0])) << 24)
        | (static_cast<uint32_t>(static_cast<unsigned char>(t[1])) << 16)
        | (static_cast<uint32_t>(static_cast<unsigned char>(t[2])) << 8)
        | static_cast<uint32_t>(static_cast<unsigned char>(t[3]));
}

} // namespace RynText
