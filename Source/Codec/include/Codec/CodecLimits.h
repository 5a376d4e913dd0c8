#pragma once

#include <cstdint>

namespace CodecNS {

// Caps on what decoders of untrusted data may produce. A stream that would
// decode to more than this fails instead of exhausting memory. Memory blocks
// keep their sizes in signed 32-bit fields and grow to about five times what
// they hold, so the cap stays far below 2 GB.
inline constexpr int64_t kMaxDecodedBytes = 256 * 1024 * 1024;

// Largest buffer a memory block may reach; growth beyond it fails with the
// memory result.
inline constexpr int64_t kMaxMemBlockCapacity = INT32_MAX;

} // namespace CodecNS
