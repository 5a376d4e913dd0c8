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

// Ancestors whose inherited-value locks an inherited lookup holds without
// allocating; deeper chains spill to the heap.
inline constexpr size_t INLINE_INHERITANCE_CHAIN = 64;

} // namespace RynEngine::FOLimits
