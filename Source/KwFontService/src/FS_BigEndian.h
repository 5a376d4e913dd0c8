#pragma once

#include <cstdint>

// Field routines of the sfnt and CFF readers: values stored most
// significant byte first. The callers check the bounds of the data.
namespace KwFontService_NS {

inline uint16_t readBE16(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

inline uint32_t readBE24(const uint8_t* p)
{
    return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
}

inline uint32_t readBE32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

inline void writeBE16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

inline void writeBE32(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

struct CffIndex {
    // The i-th entry (from 0) of the offset array of a CFF INDEX whose
    // first three bytes (count, OffSize) are at header. OffSize 1..4 are
    // read; any other gives 0. No bound is tested: callers pass i from 0 to
    // count and have checked that the array lies inside the data.
    static uint32_t readOffset(const uint8_t* header, const uint8_t* offsets, uint32_t i)
    {
        const unsigned offSize = header[2];
        const uint8_t* p = offsets + static_cast<uint64_t>(i) * offSize;
        switch (offSize) {
        case 1:
            return p[0];
        case 2:
            return readBE16(p);
        case 3:
            return readBE24(p);
        case 4:
            return readBE32(p);
        default:
            return 0;
        }
    }
};

} // namespace KwFontService_NS
