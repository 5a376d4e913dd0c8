#pragma once

#include <RynEngine/AreaTree/Area.h>

namespace RynEngine {

namespace FootnoteColumnMerge {

// When content spanning all columns cuts a column short, the notes still
// waiting in the column for a later column (a second footnote reference
// area beside the first) join the column's first footnote reference area:
// the row ends here, so no later column of it will take them. Answers
// whether notes were merged.
bool mergeColumnFootnotes(Area* inColumn);

// When a span change closes the column, the notes of its footnote
// reference area that do not fit in the room the page leaves below the
// column's top (its text and the notes before them taken) go on: ahead of
// the notes of the area's continuation when it has one, else in a new
// continuation, answered for the caller to place on the next page.
// Answers null when every note fits or none moved to a new piece.
KwPtr<Area> splitUnfittingNotes(Area* inColumn, KwLength room);


} // namespace FootnoteColumnMerge
} // namespace RynEngine
