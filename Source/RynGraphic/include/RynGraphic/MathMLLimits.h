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

// Bounds on a formula, whose markup comes from the document or a file.
// Conversion, layout and drawing walk the element tree recursively, so
// the nesting depth stays far below what the XML parser accepts; the
// element count bounds the memory of one formula. A formula beyond either
// is refused with the MathML parse error naming the bound.

// Nesting depth of elements below the root math element (the root is 1).
constexpr int32_t kMaxElementDepth = 500;
// Elements of one formula, the root included.
constexpr int32_t kMaxElementCount = 50000;
// UTF-16 code units of all the text of one formula: every run of it is
// measured and drawn, so this bounds the work of layout and drawing.
constexpr int64_t kMaxFormulaTextLength = 1000000;

} // namespace RynGraphicMathML
