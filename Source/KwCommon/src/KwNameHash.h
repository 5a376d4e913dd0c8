#pragma once

#include <unicode/unistr.h>

#include <cstdint>
#include <cstring>

namespace KwCommonNS {

// A 64-bit hash over every code unit of a text. Texts that differ in any
// position hash apart, which a sampled hash does not guarantee for long
// generated names that share most of their characters.
inline uint64_t hashNameText(const char16_t* p, int32_t length)
{
    constexpr uint64_t k0 = 0xa0761d6478bd642full;
    constexpr uint64_t k1 = 0xe7037ed1a0b428dbull;
    auto mix = [](uint64_t a, uint64_t b) {
        __uint128_t m = static_cast<__uint128_t>(a) * b;
        return static_cast<uint64_t>(m) ^ static_cast<uint64_t>(m >> 64);
    };
    const size_t bytes = size_t(length) * sizeof(char16_t);
    const unsigned char* data = reinterpret_cast<const unsigned char*>(p);
    uint64_t h = mix(bytes ^ k0, k1);
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
        uint64_t w;
        std::memcpy(&w, data + i, 8);
        h = mix(h ^ w, k1);
    }
    if (i < bytes) {
        uint64_t w = 0;
        std::memcpy(&w, data + i, bytes - i);
        h = mix(h ^ w ^ k0, k1);
    }
    return mix(h, k0 ^ bytes);
}

inline uint64_t hashNameText(const icu::UnicodeString& text)
{
    return hashNameText(text.getBuffer(), text.length());
}

} // namespace KwCommonNS
