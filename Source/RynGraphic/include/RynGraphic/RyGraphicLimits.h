#pragma once

#include <cstdint>

// Bounds on how far the handling of a graphic file (outside input) reads.
namespace RynGraphic::RyGraphicLimits {

// Bytes of a graphic's data that any format check may have buffered: a
// check that would need more (a chunk length or marker walk pointing far
// ahead) answers "not this type" instead of reading the file.
inline constexpr int64_t MAX_CHECK_BYTES = 1024 * 1024;

} // namespace RynGraphic::RyGraphicLimits
