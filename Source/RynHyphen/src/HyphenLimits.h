#pragma once

// Limits of the built-in hyphenation core, in one place.

namespace RynHyphen::HyphenLimits {

// The longest segment (UTF-16 units) that the word pipeline takes at once;
// the text driver cuts longer runs and marks the unit after the cut like a
// separator.
inline constexpr int kMaxSegment = 173;

} // namespace RynHyphen::HyphenLimits
