#pragma once

#include <cstdint>

// Bounds of pagination on outside input, in one place. Page counters are
// 32-bit; these keep them, and the pages made for a single property value,
// far from where they would overflow or take practically forever.
namespace RynEngine::PaginationLimits {

// The largest page count a force-page-count token list may ask the page
// count to be a multiple of. Up to one page less than this many blank pages
// may then be added at a sequence's end; a larger modulus is refused as an
// invalid value and forces nothing.
inline constexpr int32_t MAX_PAGE_COUNT_MODULUS = 10000;

// The largest initial-page-number taken as given; a larger one is refused
// as an invalid value and the sequence numbers on as with auto.
inline constexpr int32_t MAX_INITIAL_PAGE_NUMBER = 1000000000;

// The most times layout goes back to restart from one flow area. Each
// restart revises an earlier decision (a narrower page, a shorter last
// page, a keep across columns); a document whose decisions keep undoing
// each other would otherwise go back and forth without end. Beyond it the
// layout stays as it is and the page is reported once.
inline constexpr int32_t MAX_RESTARTS_PER_FLOW_AREA = 8;

// The most columns (or pages) in a row that filling a flow may start while
// no text stands on either side of the split: only floats move on. A float
// that keeps moving on would otherwise make columns without end; a float
// cut into parts needs as many as it is pages tall. Beyond it the rest
// stays where it is and the page is reported once.
inline constexpr int32_t MAX_SPLITS_WITHOUT_TEXT = 64;

} // namespace RynEngine::PaginationLimits
