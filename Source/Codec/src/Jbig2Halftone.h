#pragma once

#include "Jbig2Bitmap.h"
#include "Jbig2Reader.h"
#include "Jbig2Text.h"

#include <vector>

// Pattern dictionaries and halftone regions: a set of equally sized
// patterns, and regions that place one pattern per cell of a (possibly
// rotated) grid, chosen by a gray-scale image coded as bit planes.
namespace jbig2 {

// Decodes a pattern dictionary's data; the patterns in gray-value order.
std::vector<Bitmap> decodePatternDictionary(Reader& data, PixelBudget& budget);

// Decodes a halftone region's data after its region information field
// into a width × height bitmap, drawing the given patterns (all of one
// size, at least one).
Bitmap decodeHalftoneRegion(Reader& data, int32_t width, int32_t height, const std::vector<Bitmap>& patterns,
                            PixelBudget& budget);

} // namespace jbig2
