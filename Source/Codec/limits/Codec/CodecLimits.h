#pragma once

#include <cstdint>

// Caps on what decoders of untrusted data may produce, in one place.
struct CodecLimits {
    // A stream that would decode to more than this fails (result 2) instead
    // of exhausting memory. Memory blocks keep their sizes in signed 32-bit
    // fields and grow at most by doubling, so the cap stays far below 2 GB.
    static constexpr int64_t kMaxDecodedBytes = 256 * 1024 * 1024;

    // Largest buffer a memory block may reach; growth beyond it fails with
    // the memory result.
    static constexpr int64_t kMaxMemBlockCapacity = INT32_MAX;
};
