#pragma once

// Lines that a break would leave beside no float: laid out narrowed beside
// a side float whose text the break sends on.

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

} // namespace BreakLayout

} // namespace RynEngine
