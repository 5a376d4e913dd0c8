#include "PdfSubsetTag.h"

namespace PdfSubsetTag {

std::string of(std::string_view name, const std::vector<uint32_t>& kept)
{
    // 64-bit FNV-1a over the name's bytes, a separator and each value's
    // four bytes: cheap, stable across runs and machines.
    uint64_t hash = 0xCBF29CE484222325ull;
    const auto mix = [&hash](uint8_t byte) {
        hash ^= byte;
        hash *= 0x100000001B3ull;
    };
    for (const char c : name)
        mix(static_cast<uint8_t>(c));
    mix(0);
    for (const uint32_t value : kept)
        for (int shift = 0; shift < 32; shift += 8)
            mix(static_cast<uint8_t>(value >> shift));
    std::string tag(7, '+');
    for (int i = 0; i < 6; ++i) {
        tag[static_cast<size_t>(i)] = static_cast<char>('A' + hash % 26);
        hash /= 26;
    }
    return tag;
}

} // namespace PdfSubsetTag
