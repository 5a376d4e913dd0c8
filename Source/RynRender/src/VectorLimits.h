#pragma once

// Bounds of converting vector graphics (SVG, WMF, EMF, CGM) for output:
// what one graphic may cost before it is given up and the broken-graphic
// substitute shown.

#include <cstdint>

namespace RynRender::VectorLimits {

// Wall time of one conversion in the converter process; a request that
// takes longer ends the process.
constexpr int REQUEST_MILLISECONDS = 20000;
// Address space of the converter process (a hostile file may ask for
// hundreds of megabytes).
constexpr uint64_t CONVERTER_ADDRESS_SPACE = uint64_t(1536) << 20;
// Bytes of one graphic given to the converter, and of what it answers.
constexpr uint64_t MAX_INPUT_BYTES = uint64_t(64) << 20;
constexpr uint64_t MAX_OUTPUT_BYTES = uint64_t(256) << 20;
// Longest side of a converted page in points (the largest page a reader
// takes).
constexpr double MAX_PAGE_SIDE = 14400;
// A graphic drawn as an image: its resolution, lowered so that the image
// holds at most this many pixels.
constexpr double IMAGE_DPI = 300;
constexpr double IMAGE_PIXEL_BUDGET = 16.0 * 1024 * 1024;
// Elements a CGM picture may draw, and points of one polygon or line.
constexpr int64_t MAX_CGM_ELEMENTS = 4'000'000;
constexpr int64_t MAX_CGM_POINTS = 1'000'000;

} // namespace RynRender::VectorLimits
