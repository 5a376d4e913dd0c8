#pragma once

#include <cstdint>

// Bounds of index citation lists, which outside input sizes.
namespace RynEngine::IndexLimits {

// Pages one index range may span: a range whose last page lies further from
// its first (only possible with broken page numbers) gives no citation.
// Each key reference cites a page once, so a list holds at most this many
// citations per key reference.
inline constexpr int32_t MAX_RANGE_PAGES = 1'000'000;

} // namespace RynEngine::IndexLimits
