#pragma once

#include <cstddef>
#include <cstdint>

// Bounds on how far the handling of a graphic file (outside input) reads.
namespace RynGraphic::RyGraphicLimits {

// Bytes of a graphic's data that any format check may have buffered: a
// check that would need more (a chunk length or marker walk pointing far
// ahead) answers "not this type" instead of reading the file.
inline constexpr int64_t MAX_CHECK_BYTES = 1024 * 1024;

// Bytes a header reader (setInfo) may buffer: TIFF directories and JPEG
// frame headers may stand far into a file, but never beyond this.
inline constexpr int64_t MAX_HEADER_BYTES = 64 * 1024 * 1024;

// Bytes of a resource the loader copies into memory (a remote resource,
// base64 data, a caller's memory block, the substitute file named by the
// environment): more fails with 18947 saying so.
inline constexpr int64_t MAX_MEMORY_COPY = 512 * 1024 * 1024;

// Pixels of a bitmap that transparency re-encoding takes on: more answers
// false instead of setting aside the rows.
inline constexpr int64_t MAX_REENCODE_PIXELS = 64 * 1024 * 1024;

// Bytes a built-in substitute picture may inflate to.
inline constexpr uint64_t MAX_SUBSTITUTE_BYTES = 64 * 1024;

// Bytes of data a barcode generator encodes: more fails with code 2.
inline constexpr size_t MAX_BARCODE_DATA = 4096;

// Bytes of the pixel buffer of a barcode bitmap, and the width or height in
// points of a barcode drawing: a symbol that would need more is refused as
// too large (settings such as scale and dpi can ask for any size).
inline constexpr int64_t MAX_BARCODE_BITMAP_BYTES = 64 * 1024 * 1024;
inline constexpr float MAX_BARCODE_EXTENT = 14400.0f * 72.0f;

} // namespace RynGraphic::RyGraphicLimits
