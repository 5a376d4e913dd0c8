#pragma once

#include "Jbig2Arith.h"
#include "Jbig2Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Generic region decoding (arithmetic and MMR) and generic refinement
// decoding: the bitmap procedures the region segments and, later, the
// dictionaries and text regions rest on.
namespace jbig2 {

struct GenericParams {
    int32_t width = 0;
    int32_t height = 0;
    int tmpl = 0;                 // 0 to 3
    bool typicalPrediction = false;
    const Bitmap* skip = nullptr; // pixels set here are 0 and not decoded
    // The adaptive pixels (x, y) A1 to A4; templates 1 to 3 use A1 only.
    // Wider than the bytes that carry them: a pattern dictionary's A1 lies
    // a whole pattern (up to 255 pixels) to the left.
    int16_t at[8] = {3, -1, -3, -1, 2, -2, -2, -2};
};

// Contexts a template needs; callers keep one array per region (or share
// one across the symbols of a dictionary) so that contexts adapt.
size_t genericContextCount(int tmpl);

// Decodes params.width × params.height pixels with the given decoder and
// contexts (genericContextCount(params.tmpl) cells).
Bitmap decodeGeneric(const GenericParams& params, ArithDecoder& decoder,
                     std::vector<Context>& contexts);

// Decodes width × height pixels of two-dimensional T.6 coding without end
// of line codes. consumed is set to the bytes the rows took (rounded up),
// an end-of-block code right after them included.
// A bit pattern that is no code, or data that ends inside the rows, throws
// kMalformed.
Bitmap decodeMmr(int32_t width, int32_t height, const uint8_t* data, size_t size,
                 size_t& consumed);

struct RefinementParams {
    int32_t width = 0;
    int32_t height = 0;
    int tmpl = 0; // 0 or 1
    const Bitmap* reference = nullptr;
    int32_t dx = 0; // reference offset
    int32_t dy = 0;
    bool typicalPrediction = false;
    int8_t at[4] = {-1, -1, -1, -1}; // RA1x, RA1y, RA2x, RA2y (template 0)
};

size_t refinementContextCount(int tmpl);

Bitmap decodeRefinement(const RefinementParams& params, ArithDecoder& decoder,
                        std::vector<Context>& contexts);

} // namespace jbig2
