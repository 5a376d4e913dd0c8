/*
 * Converts between raw bytes and hex text, and views a std::string as the uint8_t buffer that
 * byte-oriented calls take.
 */
#pragma once

// Hex conversion for the digest and cipher tests.

#include <cstdint>
#include <string>
#include <string_view>

namespace PcryptTest {

inline std::string hex(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // Unsigned, so that a byte from 0x80 up doesn't become a negative index after the shift.
    for (unsigned char c : bytes) {
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
    }
    return out;
}

inline std::string hex(const uint8_t* bytes, size_t length)
{
    return hex(std::string_view(reinterpret_cast<const char*>(bytes), length));
}

inline std::string unhex(std::string_view text)
{
    // Setting bit 0x20 folds upper case to lower: 'B' becomes 'b', which gives 11.
    auto digit = [](char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; };
    std::string out;
    // An odd last digit is dropped.
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        out += static_cast<char>(digit(text[i]) << 4 | digit(text[i + 1]));
    return out;
}

inline const uint8_t* bytes(const std::string& s)
{
    return reinterpret_cast<const uint8_t*>(s.data());
}

inline uint8_t* bytes(std::string& s)
{
    return reinterpret_cast<uint8_t*>(s.data());
}

} // namespace PcryptTest
