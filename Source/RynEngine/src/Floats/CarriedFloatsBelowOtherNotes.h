#pragma once

// Side floats carried to the top of the last column of a page's row (or of
// a page's only column) that the page's notes shortened, where none of
// those notes is cited in that column: they are cited in the row's earlier
// columns, laid out already, or on an earlier page and carried here. No
// break in this column sends them on, so a float that only a fresh page
// holds goes on to the next page rather than stand over them.

#include <KwCommon/KwLength.h>

namespace RynEngine {

class Area;

namespace Floats::CarriedFloatsBelowOtherNotes {

using namespace KwCommonNS;

// Whether `relativeFloat`, a side float at the top of `flow` (the last
// column of the page's own row, or its only column, starting at the main
// area's top) anchored outside `flow`, goes on to the next page: it stands
// past the foot `limit` where no cut keeps any of it above, a fresh page
// holds it, and each note standing at this page's foot is cited in an
// earlier column of the page or on an earlier page finished already. Not
// one that keeps with its anchor (it would part from its anchor's page),
// unless its anchor stands on an earlier page finished already, nor one
// with other side floats after it in `flow` (they would go along, away
// from their anchors). The caller makes sure that the anchor lies outside
// `flow`.
bool goesOnToAFreshPage(Area& flow, Area& relativeFloat, KwLength limit);

// The room of an empty part that the content after `flow` goes to, where
// that is a fresh page: `flow` is the last column of a row at the main
// area's top (or a page's only column) and each note standing at this
// page's foot is cited in an earlier column of the page or on an earlier
// page finished already, so the next page stands without them. Auto
// otherwise.
KwLength freshPageRoom(const Area& flow);

// Whether `relativeFloat`, a side float at the top of `flow` (a column of
// the page's own row of two columns or more, starting at the main area's
// top; a page of one column sends such a float on at the break), stands past the
// column's own foot where no cut keeps any of it above, while a fresh page
// holds it, and each note at this page's foot is cited in an earlier column
// of the page or on an earlier page finished already. Every column of the
// row stands above those notes, no taller: no column holds it, and it goes
// on to the next page. Not one that keeps with its anchor, unless its
// anchor stands on an earlier page finished already. Sent on so from one
// page, it is not sent on so from another.
bool tooTallForARowAboveCarriedNotes(Area& flow, Area& relativeFloat);

// Records the page of `flow` as the one `relativeFloat` was sent on from
// by the rule above.
void markLeftPage(Area& flow, Area& relativeFloat);

} // namespace Floats::CarriedFloatsBelowOtherNotes

} // namespace RynEngine
