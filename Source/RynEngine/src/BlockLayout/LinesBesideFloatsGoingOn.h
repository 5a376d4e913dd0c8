#pragma once

// Lines that a break leaves narrowed beside no float: those beside a side
// float whose text the break sends on, and those it carries into the next
// part at the width they had beside a float that stays behind.

namespace RynEngine {

class Area;
class FlowReferenceArea;

namespace BreakLayout {

// The first line of the flow before the break `at` (and outside it) that
// was narrowed beside a side float whose anchor stays above `at` while its
// text goes on with the break (the text `at` opens with comes before the
// float's): the float is laid out again where its text goes, and the line,
// which stays, would stand narrowed beside nothing. Null when there is none.
Area* lineLeftBesideAFloatGoingOn(FlowReferenceArea& flow, const Area& at);

// Whether a line of the flow (not of a nested reference area) stands
// narrower than its room with no side float beside it: carried in at the
// width it was broken to beside a float of another part.
bool holdsLineCarriedNarrowBesideNoFloat(const FlowReferenceArea& flow);

} // namespace BreakLayout

} // namespace RynEngine
