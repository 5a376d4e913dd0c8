#pragma once

// Complete BMP files built in memory from decoded samples (top row first,
// 8 bits a component, red first; alpha one byte a pixel, 255 opaque) for
// the converters: plain files (alpha composed onto white), 32-bit files
// keeping alpha, and files rotated by 90, 180 or 270 degrees. Each answers
// the file's size with the file in out, 0 for input it cannot take (out
// empty) or -2 when memory runs out.

#include <cstdint>
#include <vector>

namespace KwGraphicService_NS {

// components 1 (gray; 1 bit a pixel when bits is 1, else 8), 3 or 4.
int buildBmpFile(const uint8_t* samples, int64_t sampleBytes, const uint8_t* alpha, int bits,
                 int32_t width, int32_t height, int32_t xPerMetre, int32_t yPerMetre,
                 int components, std::vector<uint8_t>& out);

// A 32-bit file: blue, green, red and alpha a pixel.
int buildBmpWithAlpha(const uint8_t* samples, const uint8_t* alpha, int32_t width,
                      int32_t height, int32_t xPerMetre, int32_t yPerMetre, int components,
                      std::vector<uint8_t>& out);

// Pixels of bitsPerPixel 1, 4 or 8 (palette indices, rows packed to whole
// bytes, with an R G B palette of paletteBytes) or 16, 24 and 32 (R G B
// samples, 32 with alpha) turned by angle degrees (0, 90, 180 or 270).
int buildRotatedBmp(const uint8_t* pixels, int64_t pixelBytes, const uint8_t* palette,
                    int paletteBytes, int32_t width, int32_t height, int32_t xPerMetre,
                    int32_t yPerMetre, int bitsPerPixel, const uint8_t* alpha, int angle,
                    std::vector<uint8_t>& out);

} // namespace KwGraphicService_NS
