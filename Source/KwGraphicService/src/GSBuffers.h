#pragma once

// Buffers of decoded samples: sizes computed in 64 bits and checked
// against the image limits before anything is allocated.

#include <Codec/CodecLimits.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace KwGraphicService_NS {

// A zero-filled buffer of size bytes; empty for a size of 0 or below, one
// beyond the decoded-data limit, or when memory runs out.
inline std::unique_ptr<uint8_t[]> newSampleBuffer(int64_t size)
{
    if (size <= 0 || size > CodecLimits::kMaxDecodedBytes)
        return nullptr;
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[size_t(size)]);
    if (buffer)
        std::memset(buffer.get(), 0, size_t(size));
    return buffer;
}

inline uint16_t loadWord(const uint8_t* p)
{
    uint16_t w;
    std::memcpy(&w, p, 2);
    return w;
}

inline void storeWord(uint8_t* p, uint16_t w)
{
    std::memcpy(p, &w, 2);
}

} // namespace KwGraphicService_NS
