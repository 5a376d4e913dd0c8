#pragma once

namespace RynEngine {

class Area;

namespace FootnoteQueue {

// The citation, in the flow, of the first note queued in a footnote
// reference area still waiting for the next page that will not begin
// there: the notes ahead of it leave it no room for its first line (or
// its whole body, where it cannot be cut) beside one line of text in each
// of the holders, as tall as the waiting area's holder, that the notes
// fill until the next page ends (one region, or for notes set by column
// the columns after this one and those of the next page). Null when every
// note cited in the flow begins on the next page. The flow must break
// before that citation so that the citing line goes on with its note.
Area* citationOfNoteNotStandingNext(const Area* waiting, const Area* flow, int holders);

} // namespace FootnoteQueue

} // namespace RynEngine
