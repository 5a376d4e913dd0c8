#pragma once

namespace RynEngine {

class Area;

namespace FootnoteSplit {

// A note too tall to stand whole under its citation even on a page of its
// own goes on in a continuation that waits for the next page (or column,
// under column placement): the part of its body that does not fit under
// the text (with the notes and separator above it) moves there, cut
// between its blocks or between lines its orphans and widows allow, at
// least one line staying; the notes after it follow. A note that leads
// the area below a continued piece and cannot be cut stays whole. True
// when the note was split.
bool splitTallNote(Area* note);

// The same for the first note of a footnote reference area that reaches
// past the room the text leaves (the last note, wherever it stands, in
// an area with columns of its own).
bool splitOverfullNote(Area* notes);

// The same for notes carried onto a page whose text is still being laid
// out, asked while its break is searched: they give way to the least
// piece the text opens with (a table row cut no higher than where each of
// its cells may break), which could not otherwise stand above them. False
// when no carried note leads the area.
bool splitCarriedNotesOverText(Area* notes);

// A new note follows the notes carried before it, in the last piece of
// its notes area; but where each note ahead of it there had its citing
// line go on to a later part of the flow than its own citation (a row cut
// while its first cell was laid out, cited in a later cell), it belongs
// ahead of them: the piece before theirs. That piece, or null where the
// note stands where it belongs.
Area* pieceAheadOfNotesGoneOn(const Area* note);

// Whether the flow has gone on to a later column or page: its break is
// made, and notes cited in it afterwards find its carry-over run.
bool flowWentOn(const Area* flow);

} // namespace FootnoteSplit

} // namespace RynEngine
