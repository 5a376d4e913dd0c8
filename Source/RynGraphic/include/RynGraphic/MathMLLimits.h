#pragma once

#include <cstdint>

namespace RynGraphicMathML {

// Bounds on user operator dictionary files, which are outside input and
// often written by hand. A file beyond one of them is refused with an
// error naming the bound; entries read before it stay merged.

// Bytes of one dictionary file.
constexpr int64_t kMaxDictionaryFileBytes = 4 * 1024 * 1024;
// Entries of one dictionary file.
constexpr int32_t kMaxDictionaryEntries = 50000;
// Value attributes of one entry.
constexpr int32_t kMaxEntryAttributes = 64;

// Bounds on the arithmetic of MathML lengths, whose texts come from the
// document. A converted length beyond a bound is clamped to it; one that
// is not a number, or infinite, becomes 0, so that layout only ever sees
// finite sizes.

// A length in ems, either sign.
constexpr double kMaxEmLength = 10000.0;
// A length in points, either sign.
constexpr double kMaxPointLength = 1000000.0;
// The script level, either sign, before the multiplier is raised to it:
// with the multiplier's bounds the size factor stays within 20^100 and its
// reciprocal.
constexpr int32_t kMaxScriptLevel = 100;
// The script size multiplier; 0, negative values and values that are not
// a number take the lower bound.
constexpr double kMinScriptSizeMultiplier = 0.05;
constexpr double kMaxScriptSizeMultiplier = 20.0;

} // namespace RynGraphicMathML
