#pragma once

namespace RynEngine {

class Area;

namespace FootnoteColumnMerge {

// When content spanning all columns cuts a column short, the notes still
// waiting in the column for a later column (a second footnote reference
// area beside the first) join the column's first footnote reference area:
// the row ends here, so no later column of it will take them. Answers
// whether notes were merged.
bool mergeColumnFootnotes(Area* inColumn);

} // namespace FootnoteColumnMerge
} // namespace RynEngine
