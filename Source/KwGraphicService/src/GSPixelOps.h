#pragma once

// The per-pixel colour formulas of image conversion. Samples are bytes
// unless a name says 16; every function reads one pixel and writes one.

#include <cstdint>

namespace KwGraphicService_NS::PixelOps {

uint8_t rgbToGray(const uint8_t rgb[3]);
void rgbToYCbCr(const uint8_t rgb[3], uint8_t out[3]);
void rgbToCmyk(const uint8_t rgb[3], uint8_t out[4]);
void cmykToRgb(const uint8_t cmyk[4], uint8_t out[3]);
void yCbCrToRgb(const uint8_t ycc[3], uint8_t out[3]);
void ycckToCmyk(const uint8_t ycck[4], uint8_t out[4]);
void ycckToRgb(const uint8_t ycck[4], uint8_t out[3]);
void labToRgb8(const uint8_t lab[3], uint8_t out[3]);
void labToRgb16(const uint16_t lab[3], uint16_t out[3]);
// Three words L, u, v of the SGI LogLuv encoding, 24- or 32-bit form.
void logLuvToRgb(const uint16_t luv[3], bool form32, uint8_t out[3]);

// The 8 x 8 ordered-dither thresholds, 0 to 63; the first index picks the
// row.
extern const uint8_t kBayer[8][8];

} // namespace KwGraphicService_NS::PixelOps
