#pragma once

#include <cstddef>
#include <cstdint>

// Bounds of the FO tree's handling of outside input, in one place. The
// tree itself has no depth limit: the content checks and the inheritance
// walk iterate over ancestors and siblings instead of recursing.
namespace RynEngine::FOLimits {

// Code units of a refused text quoted in its error message ("..." follows
// when the text was longer).
inline constexpr int32_t TEXT_IN_MESSAGE = 32;

// Size in points beyond which a length given in a document is refused and
// the property takes its initial value instead (about 350 m; the largest
// media are a few metres wide). A percentage of more than this many percent
// and a plain number of this size on a property that takes lengths are
// refused alike. Below the bound single precision keeps a length to a
// sixteenth of a point, and every conversion of a length to an integer
// stays in range.
inline constexpr float MAX_LENGTH_POINTS = 1'000'000.0f;

// Ancestors whose inherited-value locks an inherited lookup holds without
// allocating; deeper chains spill to the heap.
inline constexpr size_t INLINE_INHERITANCE_CHAIN = 64;

// Bidi-override elements that resolution nests for one run of text: the
// embedding levels stop at 61 and the implicit levels reach at most 62, so
// a text never needs more; the bound keeps a fault from nesting further.
inline constexpr int32_t MAX_BIDI_NESTING = 62;

} // namespace RynEngine::FOLimits
