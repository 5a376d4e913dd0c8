#pragma once

namespace RynEngine {

class Area;
class FlowReferenceArea;

namespace FootnoteQueue {

// The citation, in the flow, of the first note queued in a footnote
// reference area still waiting for the next page that will not begin
// there: the notes ahead of it leave it no room for its first line (or
// its whole body, where it cannot be cut) beside one line of text on a
// page as tall as the region, in each of its columns (notes kept by
// column go on from column to column there). Null when every note cited
// in the flow begins on the next page. The flow must break before that
// citation so that the citing line goes on with its note.
Area* citationOfNoteNotStandingNext(const Area* waiting, const Area* flow, const Area* region,
                                    int columns = 1);

// Where `held`, the citation in a column before the page's last of a note
// queued for the next page that will not begin there, stands in a line
// that stays in its column (within the flow's room): the citation, in the
// flow, of the first whole note queued ahead of it in the footnote
// reference area still waiting for the next page (notes not in columns of
// their own; the rest of a note begun on this page is passed over, its
// citing line staying with its beginning). Null otherwise: a citing line
// past the room goes on to the next column with the break anyway.
Area* citationQueuedAheadInColumn(const Area* waiting, const Area* flow, const Area* held);

// Whether the flow of a page's first column may break before `at`, the
// content opening it, though nothing of it would stay: `at` holds the
// citation `held` of a note that cannot begin on the next page, and notes
// cited on an earlier page stand at this page's foot. The page keeps those
// notes, so it is not left empty, and the citing line goes on with its
// note (the carried notes shrink from page to page, so it comes to rest).
bool pageGivesWayToCarriedNotes(const Area* flow, const Area* at, const Area* held);

// Whether the notes at the foot of the page that holds `flow` (a column or
// span of the page's flow) were all cited on earlier pages and carried
// here, at least one of them taking room: no break on this page sends them
// on, and the next page stands without them. False where notes are set in
// columns of their own.
bool onlyCarriedNotesStandBelow(const Area* flow);

// Whether notes carried to a column's flow stand at its foot, where notes
// are kept by column: the column's notes area holds a note, not empty,
// cited on an earlier page or in an earlier column of the row. Such notes
// stand ahead of the column's text: content that finds no break above
// them goes on instead of running into them, and the column keeps the
// notes alone (each column that gives way takes some of them, so they run
// out).
bool carriedNotesStandBelow(const Area* flow);

// Whether the content of the flow is taller than its room above the notes
// carried to its column's foot: the content must break above them, or give
// the column to them at its top.
bool contentRunsIntoCarriedNotes(FlowReferenceArea& flow);

// The citation, in a flow of a page's later column, of the first note at
// the page's foot that the flow cites, where the notes area has risen into
// a float (before, after or side) standing in an earlier column of the
// page: that float ran past its column's foot only since the notes came
// (it fits the column with the notes area's room given back). The earlier
// column is laid out already and cannot make room, so the flow must break
// before that citation: the citing line goes on with its note. Null
// otherwise.
Area* citationRaisingNotesIntoEarlierFloat(const Area* flow);

// The citation, in a page's column flow, of the first note at the page's
// foot, where the flow cites every note there and those notes pushed a
// side float carried into the flow from an earlier page (not the rest of
// a float cut there) past the flow's foot: the float fits with the notes'
// room given back. It is laid out already, so the flow must break before
// that citation. Null otherwise.
Area* citationRaisingNotesIntoCarriedSideFloat(const Area* flow);

} // namespace FootnoteQueue

} // namespace RynEngine
