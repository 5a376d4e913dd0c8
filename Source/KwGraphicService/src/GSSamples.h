#pragma once

// Sample helpers of the PNG reader: packed samples of a row and the run of
// transparent entries of a palette's alpha table.

#include <cstdint>

namespace KwGraphicService_NS {

// Sample n of a row packed at bits (1, 2, 4 or 8) per sample, the first
// sample in the most significant bits; 0 for any other depth.
unsigned getPackedSample(const uint8_t* row, int n, int bits);

// Over count alpha entries: first becomes the index of the first entry
// that is not 255, last the index of the last 0 of the run of zeros that
// starts there (first - 1 when there is none). -1 when every entry is 255;
// 1 when the entries after the run are all 255 (one run of zeros amid
// opaque entries); 0 otherwise.
int findTransparentRun(const uint8_t* alpha, int count, int& first, int& last);

} // namespace KwGraphicService_NS
