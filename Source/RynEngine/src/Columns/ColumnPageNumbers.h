#pragma once

#include <cstdint>

namespace RynEngine {

class ColumnReferenceArea;

// The page number of a column (columns count as pages where their flows
// start with page breaks), given its previous sibling column (or null) and
// that column's number: a walk over many columns counts each once instead
// of asking every column for all the columns before it.
int32_t columnPageNumberAfter(const ColumnReferenceArea* column, const ColumnReferenceArea* previous,
                              int32_t previousNumber);
// The same where the walk also knows the previous column's number in its
// set and the parent's column count, which would else be counted again.
int32_t columnPageNumberAfter(const ColumnReferenceArea* column, const ColumnReferenceArea* previous,
                              int32_t previousNumber, int32_t previousColumnNumber, int32_t columnCount);

} // namespace RynEngine
