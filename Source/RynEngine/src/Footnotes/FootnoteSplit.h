#pragma once

namespace RynEngine {

class Area;

namespace FootnoteSplit {

// A note too tall to stand whole under its citation even on a page of its
// own goes on in a continuation that waits for the next page: the blocks
// of its body that do not fit under the citation's line (with the notes
// and separator above it) move there, at least one block staying. A note
// of one block, or one that leads the area below a continued piece, stays
// whole. True when the note was split.
bool splitTallNote(Area* note);

// The same for the last note of a footnote reference area, wherever it
// stands in the area's columns.
bool splitLastNote(Area* notes);

} // namespace FootnoteSplit

} // namespace RynEngine
