#pragma once

#include <cstdint>

// JBIG2 decoding of the organisation embedded in PDF streams: segments
// without a file header, the global segments first, then the page's.
namespace jbig2 {

// Decodes the first page of size bytes. On success returns 0 and sets out
// to a block from the C allocator (the caller frees it with free) holding
// the page bitmap, rows top to bottom, ((width + 7) / 8) bytes a row, the
// leftmost pixel in the most significant bit, 1 for black; outLength is its
// byte count. Returns 1 on any failure (malformed or truncated segment,
// a segment type this build does not decode, no page, a size cap crossed),
// leaving out null and outLength 0.
int decodeStream(const uint8_t* bytes, int32_t size, uint8_t** out, int32_t* outLength);

} // namespace jbig2
