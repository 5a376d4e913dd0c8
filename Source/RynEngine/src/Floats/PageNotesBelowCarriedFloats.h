#pragma once

// The notes a page holds below a side float carried onto it without its
// anchor: notes cited on the page shorten its flow, and a carried float
// that a fresh page holds may then reach past the flow's foot, over them.

namespace RynEngine {

class Area;

namespace Floats::PageNotesBelowCarriedFloats {

// The page's notes as cited in one column or span of its flow.
struct CitedNotes {
    // The first citation in the flow of the page's notes; null where not
    // every note of the page is cited in the flow (a break in it then
    // does not send them all on).
    const Area* firstCitation = nullptr;
    // The room the page's notes take in its region.
    float room = 0;
};

// The notes of the page whose main area holds `flow` (a column or span of
// the page's flow), when every one of them is cited in `flow`.
CitedNotes citedIn(const Area& flow);

} // namespace Floats::PageNotesBelowCarriedFloats

} // namespace RynEngine
