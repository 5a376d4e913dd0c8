#pragma once

// Where float areas go: the reference area a float is placed in, and the
// place of a float area among a reference area's children.

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwLength.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>

#include <functional>
#include <vector>

namespace RynEngine {

using namespace KwCommonNS;

class Area;
class FObject;
class FlowReferenceArea;

namespace Floats {

// The flow reference area in which a float anchored at `anchor` is placed,
// by the float's reference: auto, normal and column place it in the flow
// holding the anchor; page and multicol climb out of block containers (for
// multicol no further than the level holding a multi-column area). Null
// when the anchor lies in no flow.
RYNENGINE_API Area* floatReferenceArea(const Area& anchor, KwName reference);

// Puts a float area into parent ahead of its normal content (before the
// first normal child, else before the first child that is not a flow
// reference area, else at the end).
RYNENGINE_API void insertBeforeNormalContent(Area& floatArea, Area& parent);

// The relative float's anchor is still in the tree and does not precede
// area.
RYNENGINE_API bool anchorAtOrAfter(const Area& relativeFloat, const Area* area);

// Whether every float area of `flow` that stands above `relativeFloat` is
// a before float that comes before it in the document (false when a side
// float stands above it). Such floats keep their places in this part, so a
// carried float pushed below them finds more room in the next part; a later
// float that took its room would come along with the content it belongs to,
// and a side float carried in with it may go on too, taking the same room
// there.
RYNENGINE_API bool onlyEarlierBeforeFloatsAbove(const Area& flow, const Area& relativeFloat);
// The same with any before float above it, earlier in the document or not.
RYNENGINE_API bool onlyBeforeFloatsAbove(const Area& flow, const Area& relativeFloat);
// Whether `relativeFloat`, a side float of `flow` that went on once to a
// later part than its anchor's and stands past this part's foot where an
// empty part holds it and nothing cuts it, goes on once more: a float
// placed above it stays in this part (a before or after float, or a side
// float ahead of it), so the next part cannot push it down by the same
// floats again and it cannot go on without end. One that keeps with its
// anchor goes on only to the next column of its page, and one anchored in
// its block's opening line on this page does not go on alone (its block
// may go on with it). The caller makes sure that the anchor lies in an
// earlier part.
RYNENGINE_API bool goesOnAgainBelowFloatsThatStay(const Area& flow, const Area& relativeFloat);
// Whether `relativeFloat`, a side float at the top of `flow`, the last
// column of a page's row below a span, anchored in another part, goes on
// to the next page: it stands past the foot `limit` where no cut keeps any
// of it above, and a fresh page holds it. Each column of the row offers
// only the room the span leaves it, so no move within the row gains; the
// next page's first row starts at its top. Not one that keeps with its
// anchor (it would part from its anchor's page), nor one anchored in an
// earlier part where the column holds text. The caller makes sure that the
// anchor lies outside `flow`.
RYNENGINE_API bool goesOnFromARowBelowASpan(Area& flow, Area& relativeFloat, KwLength limit);

// The mark on a float's formatting object while it has a float area: the
// float is laid out again once its area is lost.
constexpr uint32_t FO_HAS_FLOAT_AREA = 0x400000;

// A float area was made for the float: its object is marked, and the
// content rectangle of the reference area it is placed against (may be
// null) is noted to tell later whether that area moved.
RYNENGINE_API void noteFloatAreaMade(Area& floatArea, const Area* referenceArea);
// A float area is dropped (a rollback discards it): unless it is a
// continuation, its object loses the mark so that the float is laid out
// again.
RYNENGINE_API void noteFloatAreaDropped(const Area& floatArea);
RYNENGINE_API bool hasFloatArea(const FObject& fo);
// The reference area noted for the float area is still there and its
// content rectangle is no longer the one noted: the float must be placed
// again.
RYNENGINE_API bool referenceMoved(const Area& floatArea);

// The closed before and after floats of a reference area, with every float
// placed after the first of them, move on, in order, to another reference
// area (the continuation on the next page) and are placed there afresh.
// With admits, each is asked first: the first one it refuses stays, with
// the floats after it. True when any moved.
RYNENGINE_API bool carryClosedFloats(
    Area& from, Area& to, const std::function<bool(Area&)>& admits = std::function<bool(Area&)>());
// The same for a part of a page's flow closed by a span change (a row of
// columns, or a span) and the part that follows it on the page. The first
// open float that stands past the closed part's edges is closed first and
// goes on with the floats after it. A float laid out across a span takes
// the narrower room of a column when its content stands within it (the
// floats from one that does not stay where they were); a float that the
// rest of the page does not hold is closed in the new part, to go on at
// that part's break. True when any moved.
RYNENGINE_API bool carryClosedFloatsIntoNextPart(Area& from, Area& to);

// A span went on whole to a new page: the before and after floats anchored
// in it that the page left behind closed for want of room are opened and
// placed again against the span's new extent, in order, as long as each
// stands there with the content down to its anchor's line. True when one
// now stands open, taking room that the span's content was laid out
// without.
RYNENGINE_API bool reopenFloatsOfASpanMovedWhole(FlowReferenceArea& flow);

// A closed before or after float anchored on an earlier page, waiting for
// room, where a break left `part` (a page's flow or a column) without
// content: the part's room holds it. (Whether it stands there is told by
// placing it.)
RYNENGINE_API bool waitingFloatFillsEmptiedPart(const Area& floatArea, const Area& part);

// A side float anchored before `flow` (of move kind next, or carried on with
// the content) stands at the flow's top: a before float placed there stands
// over it, and is closed.
RYNENGINE_API bool carriedSideFloatAtTop(const Area& flow);

// A side float carried into `flow` from an earlier page stands there too
// tall for the before or after float `floatArea` beside it: the edge float
// spans the flow's width, so the side float stands below a before float
// or above an after float, and the two do not fit the flow's height.
RYNENGINE_API bool carriedSideFloatCrowdsEdgeFloat(const Area& flow, const Area& floatArea);

// The flow holds a closed float that keeps with its anchor, anchored in the
// flow: wherever the float goes, the flow's break sends the anchor's line
// along.
RYNENGINE_API bool closedKeepFloatAnchoredIn(const Area& flow);

// Nothing but the anchors of block-level floats stands ahead of the area in
// the flow: a break before it leaves the flow no content.
RYNENGINE_API bool leadsPastBlockAnchors(const Area& area, const Area& flow);

// The first line laid out below a block-level float's anchor (past the
// anchors of its block's other floats, into the first nested block), the
// line a break before the anchor takes along; nullptr when none is laid
// out yet.
RYNENGINE_API const Area* firstLineBelowBlockAnchor(const Area& anchor);

// The flow's end leaves a part of the page with an open float anchored
// before that part (or carried to it) that only the page's notes make too
// short: nothing breaks that part again, so the float, and every float
// placed after it, is closed there to be carried to a page that holds it.
// (Left open, it stood past the part's foot over the notes, or, in a part
// holding lines, over those lines with its head above the part.) True
// when any was closed.
RYNENGINE_API bool closeFloatsShortOnlyForNotes(Area& part);

// The room a before or after float takes in its area's block progression:
// its content, and its box and space on both sides.
RYNENGINE_API float edgeFloatOuterExtent(const Area& floatArea);

// The room, boxes included, that the closed before and after floats of a
// reference area take in the part they go on to (floats deferred by a
// forced break are not counted: they wait for a later page).
RYNENGINE_API float closedEdgeFloatsExtent(const Area& ref);

// How far below a reference area's before edge its open before floats reach,
// boxes and after margins included (0 when none stands there), read from the
// floats themselves: they take that room whether or not content stands below
// them, and a flow shorter than its floats has no free shape to measure by.
RYNENGINE_API float openBeforeFloatsReach(const Area& ref);

// How far below a reference area's before edge its open before floats
// reach (boxes and after margins included; 0 when none stands there) where
// each of them keeps with its anchor's line and is anchored in `line` or in
// a line after it that keeps with it (no break between them but a kept
// one: orphans, widows, a keep): in any part that line opens they stand
// above it. Negative when an open before float stands there that is not
// such a float.
RYNENGINE_API float keptBeforeFloatsOfLineReach(const Area& ref, const Area& line);

// The room, boxes and the margins towards the content included, that the
// open before and after floats of a reference area anchored in it at or
// after `breakAt` take in the part they go on to with a break there, at its
// top and its foot (0 when none does). Floats anchored above the break stay
// where they are, and so may floats that may move up (held above their
// anchors).
RYNENGINE_API float openEdgeFloatsGoingOnExtent(const Area& ref, const Area& breakAt);

// Of that room, what the before floats take: the content below them rises
// by as much once the break sends them on.
RYNENGINE_API float openBeforeFloatsGoingOnExtent(const Area& ref, const Area& breakAt);

// Whether an open before float stands in `ref` while its anchor already
// went on past it.
RYNENGINE_API bool holdsOpenBeforeFloatOfAnchorGoneOn(const Area& ref);

// Whether an open before float stands in `ref` anchored by `blockAnchor`, or
// by another of the anchors that open its block ahead of it (nothing but
// anchors stands before `blockAnchor` in its block). A float that keeps
// with its anchor does not count: its line goes along by its own rules.
RYNENGINE_API bool holdsOpenBeforeFloatOfBlockOpening(const Area& ref, const Area& blockAnchor);

// Of that room, what the floats take that give way in the part they go on
// to, to a side float anchored at `sideAnchor` that the break sends on with
// them (see beforeFloatsGiveWayToSideFloat, afterFloatsGiveWayToSideFloat):
// floats anchored after it that may move on. The before floats count only
// all together, and only where each one's anchor's line ends within `room`
// below `from` (the offset the part's content starts from here) together
// with all the floats going on.
RYNENGINE_API float openEdgeFloatsGivingWayAhead(const Area& ref, const Area& breakAt, const Area& sideAnchor,
                                                 float from, float room);

// Whether the side float is a box of fixed height (the float, or the
// container it holds): its extent is final wherever it stands.
RYNENGINE_API bool isBoxOfFixedHeight(const Area& sideFloat);

// The room a reference area's open after floats take above its after edge,
// boxes and before margins included (0 when none stands there).
RYNENGINE_API float openAfterFloatsExtent(const Area& ref);

// Whether the open after floats of `flow` that reach into the room of
// `sideFloat` (carried into the flow from an earlier part) are all
// anchored after it and may move on, and at least one does: they give way
// to it where it stays (see edgeFloatsGiveWayToCarriedSideFloat).
RYNENGINE_API bool afterFloatsGiveWayToCarriedFloat(const FlowReferenceArea& flow, const Area& sideFloat);

// An open before float of the reference area is anchored in it.
RYNENGINE_API bool holdsOpenBeforeFloatAnchoredIn(const Area& ref);

// The room, boxes included, that the open before and after floats of a
// reference area take from it where their anchors stand above `leadEnd`
// (in the area's own offsets): what its content down to there needs
// beside itself. With `keptAfterOnly`, only the after floats that keep with
// their anchors count: the others may move on and leave their room, and the
// room of the before floats standing in the area is in the offsets of the
// content below them already.
RYNENGINE_API float openEdgeFloatsAnchoredAbove(const Area& ref, float leadEnd, bool keptAfterOnly = false);

// Before floats that held the content of a flow `freed` lower have left it:
// its leading areas give up as much of the clearance that kept them below
// the floats, and the flow is stacked again.
RYNENGINE_API void giveUpBeforeFloatRoom(Area& flow, float freed);

// Where a flow must break at the latest so that a closed float that keeps
// with its anchor goes on together with the anchor's line (or block
// anchor): that line or anchor; null when there is no such float, or the
// line opens the flow or is still being made. A line of a paragraph not yet
// closed counts once `found`, the break the search found (null where the
// content fits), lies at or below it. `toNextPage`, when given, tells
// whether the line opens a column of a row, or a span, too short for the
// float and goes on with it to the next page (what stands in the row's
// earlier columns or above stays).
RYNENGINE_API Area* keptAnchorBreak(const Area& flow, const Area* found, bool* toNextPage = nullptr);
// The same for a side float: the line of the first side float of `flow`
// that keeps with its anchor yet moves on behind side floats moving on
// ahead of it (floats keep their order), where sent on alone it would part
// from its line for good: the next part is on the next page, or the next
// column of the row holds it only past its foot below those floats. Null
// where there is none, its line opens the flow or is still being made, or
// a float ahead is anchored in that line (it moves on from wherever the
// line goes).
RYNENGINE_API Area* keptSideFloatLine(const Area& flow);

// A line that opens a flow holding before or after floats, held to the line
// after it by a float that keeps with its anchor there, while that next line
// ends past the room the floats leave: the hold is given up, so that the
// next line may go on. Nothing stands before the opening line to break at,
// so it cannot go on with a float it keeps; the hold only kept the next
// line in the flow, standing inside the floats at the foot.
RYNENGINE_API void releaseOpeningLineHold(FlowReferenceArea& flow);

// The break search found no break in a page's flow and left its content
// running past the foot (a block kept together, say, below the before
// floats anchored in it), though without those floats the content fits: the
// floats give way. With `breakArea`, a break was found, and only the content
// above it counts. They are closed (to go on to the next part) and the flow
// is laid out again from its start; the call then does not return. A float
// that keeps with its anchor stays, and its room with it. Nothing changes
// when a float there may not move on (one anchored elsewhere, an after
// float), when the content does not fit even without the floats that give
// way, or when the restart is refused.
RYNENGINE_API void beforeFloatsGiveWayToUnbrokenContent(FlowReferenceArea& flow, const Area* breakArea = nullptr);

// The break search of a page's flow found no break but before its content,
// which would leave the page nothing: before floats that keep with their
// anchors, anchored in lines below the flow's first, take the room above
// those lines. Where those lines fit the flow without it, such a float is
// closed and the flow laid out again from its start (the call then does
// not return): the lines above its anchor's line stand at the top, and the
// break before that line takes the float on with it. False when no such
// float is open, or when the restart is refused.
RYNENGINE_API bool keepFloatsGiveWayToLinesAboveTheirAnchors(FlowReferenceArea& flow);

// A side float of fixed height anchored in `flow` stands past the flow's
// foot, below the open before floats at its top, and would end within
// `room` (the flow's extent, in its own offsets) above the open after floats
// without them: the side float came first, and they give way to it as to
// unbroken content above (closed, to go on to the next part, and the flow
// laid out again; the call then does not return). Only where every open
// before float there is anchored in the flow after the side float, above
// `breakArea` (the break found; null: none) or in that very line, and may
// move on; nothing changes else, when the float reaches past the foot (or
// into the after floats there) even without them, or when the restart is
// refused.
RYNENGINE_API void beforeFloatsGiveWayToSideFloat(FlowReferenceArea& flow, const Area& sideFloat, float room,
                                                  const Area* breakArea);

// A side float of fixed height anchored in `flow` reaches into the open
// after floats at the flow's foot: those anchored after it that may move on
// give way to it in the same manner, where it then ends within `room` above
// the after floats that stay. Where no part holds the float below its line
// (it runs past the foot wherever it goes), those carried in from an earlier
// part that reach into it from below give way too, and it may end past the
// foot where no after float stays (those giving way carried in or anchored
// after it). `unbroken`: the flow finds no break, so the float's line stays
// here; those anchored before it and those carried in below it that may
// move on give way as well.
// Nothing changes else.
RYNENGINE_API void afterFloatsGiveWayToSideFloat(FlowReferenceArea& flow, Area& sideFloat, float room,
                                                 bool unbroken = false);

// A side float of fixed height carried into `flow` from an earlier part is
// left among floats only: the break comes before all of the flow's content,
// which goes on. It reaches into the open after floats at the foot; those
// carried in from an earlier part too that may move on give way to it
// (closed, they go on with the content), where it then ends within `room`
// (a fresh part's extent, as the content's notes go on too) above the after
// floats that stay; the side float is placed again. Nothing changes else.
RYNENGINE_API void afterFloatsGiveWayToSideFloatAmongFloats(FlowReferenceArea& flow, Area& sideFloat, float room);

// A side float of fixed height carried into `flow` from an earlier part
// (its anchor stands there) stands past the flow's foot below the open
// before floats at its top, or reaches into the open after floats at its
// foot. The side float came first: where every open before float and the
// after floats it reaches into are anchored after it (in an earlier part,
// or in the flow above `breakArea` or in that very line; a before float
// whose anchor a restart took out of the tree counts as anchored after it,
// and waits closed for that anchor) and may move on, they give way to it
// as above, provided it then ends within `room` above the after floats
// that stay. A flow that holds no content but floats is not laid out
// again: they close, and the side float is placed again without them.
// Nothing changes else, nor when the restart is refused.
RYNENGINE_API void edgeFloatsGiveWayToCarriedSideFloat(FlowReferenceArea& flow, Area& sideFloat, float room,
                                                       const Area* breakArea);

// Whether an open before float of the flow may move on to give its room to
// content that does not fit below it (a float that keeps with its anchor,
// or goes to the next part only, may not).
RYNENGINE_API bool openBeforeFloatMayGiveWay(const FlowReferenceArea& flow);

// How far the open before floats push a flow's content down: the distance
// the free shape stands back from the before edge, or, where the floats
// leave no free shape (a part shorter than they are), their own reach.
RYNENGINE_API float beforeBand(const FlowReferenceArea& flow);

// The content carried into a flow's next part was stacked from its top:
// when before floats stand in that part, its first block is cleared below
// them and the part stacked again, provided the content then ends within
// `room` (auto: the part's extent). True when anything moved.
RYNENGINE_API bool stackCarriedContentBelowBeforeFloats(FlowReferenceArea& flow, KwLength room);
// A split carried content into a flow's next part together with before
// floats closed in the part split (wereClosed), which the split reopened
// there at the part's top. When the first carried line still stands under
// the part's open before floats (the content did not fit below them in
// the room it may take) and the part is not laid out again (its restart
// only repeats the replay under way), those floats close again and go on:
// that replay is the one that closed them, and laid out again beside them
// the part would close them anyway. True when any float closed.
RYNENGINE_API bool closeReopenedFloatsOverCarriedContent(FlowReferenceArea& flow,
                                                         const std::vector<KwPtr<Area>>& wereClosed);
// The first line carried into a flow's part stands at the part's top under
// an open before float anchored in it (the split reopened the float there
// ahead of its line), and the part holds the float but not the line below
// it (with its half-leading). Called when the part's restart is refused as
// repeating the replay under way: no layout takes the line below the float
// then, and it stayed under it. The float closes and goes on to the next
// part, the line stays: the keep of such a float cannot be met in this
// part, and a line under a float hides its words. True when any closed.
RYNENGINE_API bool closeFloatsOverTheirOwnCarriedLine(FlowReferenceArea& flow);
// The first line of the content carried into a flow's part still stands
// under the part's open before floats, and laying the part out again takes
// it below them: floats that all came in ahead of the content take the
// part alone, or at least two such lines fit below the floats (a float
// anchored there whose line cannot stand below it would push that line on
// again; one line's room left the content going on a line a page). A line
// moved down short of the floats (to the foot of the shorter part it was
// laid out in) counts when two lines fit below them.
RYNENGINE_API bool relayoutTakesCarriedContentBelowBeforeFloats(const FlowReferenceArea& flow);
// The same for side floats that had to move on and came into the part ahead
// of content laid out at full width elsewhere: when a side float stands
// beside the part's first line, its first block is cleared below the
// floats and the part stacked again, within `room` as above. True when
// anything moved.
RYNENGINE_API bool stackCarriedContentBelowSideFloats(FlowReferenceArea& flow, KwLength room);
// Lines of the flow laid out where the floats left no room at all (below a
// before float that filled the part), and so at the whole width, that rose
// into the room the float left on going on, with the side floats anchored
// in them: each now standing beside a side float whose room its words fit
// is narrowed beside it. (Where the part is not laid out again, they stood
// under the float.)
RYNENGINE_API void narrowRisenLinesBesideSideFloats(FlowReferenceArea& flow);
// A line of the flow stands beside a side float at the width it was laid
// out at, not narrowed beside it (where the floats stand now).
RYNENGINE_API bool holdsLineUnderSideFloat(const FlowReferenceArea& flow);
// The first line of the content carried into the part was laid out at the
// full width of another part and stands beside a side float that came into
// this one ahead of it: laying the part out again narrows it beside them.
RYNENGINE_API bool carriedContentStandsUnderSideFloats(const FlowReferenceArea& flow);
// A line of the flow that side floats narrowed stands clear of every side
// float the flow holds now: the float it was narrowed for went on (a split
// sent it to the next part, with its anchor or without), and the line
// keeps the width and the words it was broken to beside it.
RYNENGINE_API bool holdsLinesNarrowedBesideNoFloat(FlowReferenceArea& flow);
// A line broken beside a side float keeps the width it had there (its
// extent is fixed when it is broken). Carried into a part where no float
// narrows it as much, it stands narrower than its room, its words broken
// for the float's side: the part is to be laid out again to break them
// anew. `line` is one of the flow's own lines (not of a nested reference
// area); the room is the flow's width less the line's indents.
RYNENGINE_API bool lineNarrowerThanItsRoom(const Area& line, const FlowReferenceArea& flow);
// Whether any line of the flow is so.
RYNENGINE_API bool holdsLineNarrowerThanItsRoom(const FlowReferenceArea& flow);
// Whether a whole side float area reaches past the room its flow leaves its
// side floats (down to the after floats placed at its foot), though an
// empty part would hold it: it stands there under those floats, or cut off
// at the foot, and goes on when the flow breaks.
RYNENGINE_API bool reachesPastItsFlowsRoom(const Area& floatArea);
// Whether any side float of the flow anchored in it does so.
RYNENGINE_API bool holdsSideFloatPastItsRoom(const FlowReferenceArea& flow);
// As holdsLinesNarrowedBesideNoFloat, for a flow a side float was taken
// out of: with no side float left, any line they narrowed.
RYNENGINE_API bool holdsLinesNarrowedForAFloatGone(FlowReferenceArea& flow);
// The foot (the after edge of the line box) of the lowest such line of the
// flow that leaves room for a float `width` wide on its `side` (start or
// end); -1 where there is none.
RYNENGINE_API float footOfLinesNarrowedBesideNoFloat(FlowReferenceArea& flow, KwName side, float width);
// The first such line of the flow (as holdsLinesNarrowedBesideNoFloat
// finds them); null where there is none.
RYNENGINE_API Area* firstLineNarrowedBesideNoFloat(FlowReferenceArea& flow);

// How far below the anchor's line (or block anchor) its flow's room ends:
// what a float that may move up records as its anchor offset.
RYNENGINE_API float anchorOffsetFromAfter(const Area& anchor, const Area& flow);

// A replayed layout reaches the anchor of a before or after float laid out
// earlier: the float keeps its area and takes the new anchor. One that
// asked for the replay and may move up is held (it keeps cutting the flow
// although its anchor comes later). The float is then settled against the
// flow it is placed in: when the anchor's line ends past that flow's room,
// or (placed against the page or a multi-column area) the content laid out
// so far no longer fits there with the float in place, the float goes on
// closed and the flow is laid out again from its start without it. One
// that may move up stays while it overhangs by at most half its earlier
// anchor offset. Against the page, an anchor in a column with later
// columns of its set is not measured against the room. While the page holds
// notes the float is left open instead (no restart), and the break moves it
// on with its anchor.
RYNENGINE_API void reanchorInReplay(Area& floatArea, Area& anchor, bool askedForReplay);

// The text of the after float's flow, down to the line that holds its
// anchor, no longer fits above the floats at the after edge.
RYNENGINE_API bool afterFloatCrowdsItsAnchor(const Area& floatArea);

// The flow's break search found no break but one that leaves the content
// above `breakArea` under the open after floats anchored above it (a keep
// binds the lines after their anchors' lines to them). Those of them that
// may move on are closed: they go on to the next part, and the bound lines
// keep their room. One that keeps with its anchor stays (the keep between
// the lines gives way instead), and so does one of move kind next, which
// has made its move. True when a float was closed.
RYNENGINE_API bool afterFloatsGiveWayToKeptLines(FlowReferenceArea& flow, const Area& breakArea);

// The flow's break search, run without floats, kept the content above
// `breakArea` down to an anchor's line that the open after float of that
// anchor no longer leaves room for (a float closed behind others and
// reopened in this part stands there before its anchor is laid out again,
// its anchor then met on a line not yet broken). Those of them that may move
// on are closed as above. True when a float was closed.
RYNENGINE_API bool afterFloatsGiveWayToTheirAnchorsLines(FlowReferenceArea& flow, const Area& breakArea);

// The flow's break search found no break at all, its content running past
// the foot: an open after float that keeps with its anchor, whose anchor's
// line (or its block's first line) opens the flow, stands over that line in
// a part too short for the two, though a fresh page holds them. It is
// closed, so that the break taking a closed keep float's line along sends
// the line on with it. True when a float was closed.
RYNENGINE_API bool keptAfterFloatsGoOnWithOpeningLines(FlowReferenceArea& flow);

// Whether open after floats anchored in the flow before `position` stand
// there, each below its anchor's line (that line fits above the floats at
// the after edge), and every open after float of the flow is anchored in it.
RYNENGINE_API bool afterFloatsStandBelowAnchorsBefore(const Area& flow, const Area& position);

} // namespace Floats

} // namespace RynEngine
