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

} // namespace Floats::CarriedFloatsBelowOtherNotes

} // namespace RynEngine
