#pragma once

// Limits of the built-in hyphenation core, in one place.

#include <cstddef>

namespace RynHyphen::HyphenLimits {

// The longest segment (UTF-16 units) that the word pipeline takes at once;
// the text driver cuts longer runs and marks the unit after the cut like a
// separator.
inline constexpr int kMaxSegment = 173;

// The longest run (UTF-16 units) that the core marks; a longer one is
// refused as a failure. Word runs are far shorter; the bound keeps every
// count and index within an int.
inline constexpr std::size_t kMaxRun = 1u << 20;

} // namespace RynHyphen::HyphenLimits

namespace RynHyphen::HyphenLimits {

// Dictionary files are outside input: a token longer than kMaxToken is
// cut, a pattern of more than kMaxPattern letters and an exception word
// longer than kMaxWord are skipped, and patterns beyond kMaxPatterns are
// not read.
inline constexpr int kMaxToken = 256;
inline constexpr int kMaxPattern = 64;
inline constexpr int kMaxWord = 256;
inline constexpr std::size_t kMaxPatterns = 1u << 20;

// Words longer than this (UTF-16 units) are not hyphenated.
inline constexpr int kMaxHyphenWord = 1024;

} // namespace RynHyphen::HyphenLimits
