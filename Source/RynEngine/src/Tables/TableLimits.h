#pragma once

#include <cstdint>

// Bounds of table layout on values from the document, in one place, so
// that no column-number, span or repeat count makes the grid, the column
// list or the loops over spanned positions huge. A value beyond its bound
// is reported once where it is read (code 0x2A41, naming the element and
// the property) and the bound is used instead.
namespace RynEngine::TableLimits {

// Grid columns of one table: the largest column-number, and the last
// column that a cell's span or a column element's span times its repeats
// may reach.
inline constexpr int32_t MAX_COLUMNS = 1000;

// Rows one cell may span (a span is cut at its row group's end anyway; the
// bound keeps the placing loop short before that).
inline constexpr int32_t MAX_ROWS_SPANNED = 1000;

// The message that reports a capped value.
inline constexpr int32_t VALUE_CAPPED = 0x2A41;

} // namespace RynEngine::TableLimits
