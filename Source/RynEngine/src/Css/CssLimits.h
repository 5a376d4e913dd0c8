#pragma once

#include <cstdint>
#include <limits>

// Bounds of the CSS reader on outside input, in one place. Style-sheet text
// comes from documents and from the network; nothing in it may make the
// reader overflow a counter or work beyond linear time.
namespace RynEngine::CssLimits {

// An escape takes at most this many hexadecimal digits after the backslash;
// a longer run of digits goes on as ordinary text.
inline constexpr int32_t MAX_ESCAPE_HEX_DIGITS = 6;

// A unicode-range token takes at most this many hexadecimal digits or
// question marks on each side of its hyphen.
inline constexpr int32_t MAX_UNICODE_RANGE_DIGITS = 6;

// The counts of a selector's specificity stop here instead of wrapping: a
// selector list of millions of classes still ranks above one of fewer.
inline constexpr int32_t MAX_SPECIFICITY_COUNT = std::numeric_limits<int32_t>::max();

// Functional pseudo-classes, brackets and parentheses of a selector nest at
// most this deep; deeper nesting is an error at the token that reaches the
// bound, so no selector text can exhaust the stack.
inline constexpr int32_t MAX_SELECTOR_NESTING = 32;

} // namespace RynEngine::CssLimits
