#pragma once

// What a replayed layout learns about a before or after float laid out
// earlier when it meets the float's anchor again: where the anchor stands
// in the flow the float is placed in, and whether the content laid out so
// far still fits that flow.

#include "Floats/SideFloat.h"

#include <KwCommon/KwName.h>

namespace RynEngine {

using namespace KwCommonNS;

class Area;

namespace Floats {

// The before offset of an area in the area that stacks it: its place once
// set, else where it was stacked (a line still being filled).
float stackedBeforeOffset(const Area& a);

// The before offset of `a` in its ancestor `in`: the stacked offsets of `a`
// and of every area between them.
float stackedOffsetIn(const Area& a, const Area& in);

// The before offset of the anchor's line (of a block anchor itself) in
// `flow`: its place in the flow that stacks it, plus the places of the
// block containers between that flow and `flow`. lineExtent gets the
// line's block extent (0 for a block anchor).
float anchorOffsetIn(const Area& anchor, const Area& flow, float& lineExtent);

// The break search run on a copy of `flow`, standing beside it: true when
// the content laid out so far no longer fits its room. The flow, its floats
// and the formatting context are left as they were. When it does not fit
// and the anchor has a copy in the trial, anchorCopyAt gets that copy's
// before offset in the copied flow (else it is left alone).
bool contentOverfillsFlow(Area& flow, const Area& anchor, float& anchorCopyAt);

// A before or after float of the given move kind and reference is met again
// by a replayed layout at its new anchor; `check` is the flow it is placed
// in and offsetBefore the anchor offset it had. True when it no longer
// belongs there: its anchor's line ends past the room of that flow, or
// (against the page or a multi-column area) the content laid out so far
// overfills that flow. A float that may move up stays while it overhangs
// (or, overfilled, while its anchor stands) by at most half offsetBefore; a
// float of move kind next, which has made its move, is not sent on for an
// overfilled flow. givenBack is room above the anchor's line that floats
// which may move on give back: the line is measured that much higher.
bool replayedFloatGoesOn(Area& check, const Area& anchor, MoveKind kind, KwName reference, float offsetBefore,
                         float givenBack = 0);

// A before or after float placed in the page's flow `check` (a reference
// other than page and multicol) whose anchor opens that flow, met again by
// a replayed layout: true when the anchor's line does not fit beside the
// float but would if the page's notes gave their extent back. The notes
// hold the flow's restart back and leave such a float open for a break to
// move on, but while the flow's content fits no break comes and the float
// stands over the line; nothing stands before the line to be laid out
// again, so the float can go on closed.
bool notesCrowdAnchorAtTop(const Area& check, const Area& anchor, KwName reference);

// The page of the flow holds notes: its flow is not laid out again for a
// float that goes on (as for a float that goes on with its anchor at a
// break); the float is left open, and the break moves it on.
bool notesHoldRestartBack(const Area& flow);

} // namespace Floats

} // namespace RynEngine
