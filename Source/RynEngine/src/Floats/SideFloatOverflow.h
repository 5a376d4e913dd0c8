#pragma once

// Side floats that no part of their flow holds below their anchor's line:
// a box of fixed height about as tall as the part stands below its line
// (or level with it), so that even with that line at the top of an empty
// part it runs past the foot. Such a float is placed like any other
// (moved on at most once) and the cut at the foot is reported, not lost
// without a word.

namespace RynEngine {

class Area;
class RelativeFloatArea;

namespace Floats::SideFloatOverflow {

// The region of the page whose main area holds `flow`, a column of the
// page's flow (a span among them): its height is the room of that column
// on a fresh page. Null for a flow that is not in a column of a page's
// main area (a block container's columns), or a region of no height.
const Area* regionOfColumnFlow(const Area& flow);

// The region of the page whose flow `flow` takes the page's whole width
// from the main area's top: the flow of a page of one column, or of a span
// opening a page of columns. A break in it sends what follows to the next
// page (not to a later column of this page, as short), so the page's foot
// is what the next page offers more. Null for any other flow, or a region
// of no height.
const Area* regionOfPageWideFlow(const Area& flow);

// Whether the side float `f` of `flow` (a column or span of a page, with
// room for `limit`) stands as high as its anchor's line lets it, that line
// opens the flow at its top (or below nothing but before floats that keep
// with their lines, anchored in it or in lines kept with it), the flow is
// as tall as an empty part of the page's region that this line opens (the
// region less the notes cited in that line alone: any such page holds them
// too), and the float's box still reaches past that part's foot: no break
// gives it a better place, so a break before or after its line only sends
// on the lines that would stand beside it.
bool standsPastAnyPartBelowOpeningLine(const RelativeFloatArea& f, const Area& flow, float limit);

// Whether the side float `f` of `flow` (a column or span of a page) stands
// as high as its anchor's line lets it and reaches past the foot of an
// empty part of the page's region that this line opens (less the notes
// cited in that line alone), wherever the line stands in `flow`: a break
// before that line places the float no better on a fresh part. A line
// still being filled is taken to stand where the flow's content ends.
bool reachesPastAnyPartBelowItsLine(const RelativeFloatArea& f, const Area& flow);

// Whether an empty part of the page's region that the anchor's line of the
// side float `f` opens (less the notes cited in that line alone) holds the
// float level with that line, as it stands in `flow` now: below the before
// floats that keep with the line, or the lines a keep binds to it, which
// stand above it in any such part. False for a flow that is not a column
// or span of a page, or a float not level with or below its line.
bool fitsAnEmptyPartLevelWithItsLine(const RelativeFloatArea& f, const Area& flow);

// Whether the anchor's line of the side float `f` opens `flow`: it stands
// at the flow's top, or below nothing but before floats that keep with it
// (anchored in it or in lines kept with it), which stand above it in any
// part it opens. A break before that line places neither it nor the float
// any higher.
bool anchorLineOpensFlow(const RelativeFloatArea& f, const Area& flow);

// The room that the before floats keeping with the anchor's line of `f`
// take above that line where it opens `flow` below them (see
// anchorLineOpensFlow): they stand above it in any part it opens. 0 where
// nothing does, or where other content stands above the line.
float keptFloatsAboveOpeningLine(const RelativeFloatArea& f, const Area& flow);

// How far above the top of `line` (its space before counted) the lines
// reach that a keep of strength always binds to it in its flow: they stand
// above it in any part it opens. 0 where a break may come right before it;
// from the flow's top where none may come above it.
float keptLinesAbove(const Area& line);

// Issues one warning (0x3A02, naming the float and its page) for each side
// float in a column of the page's flow whose box runs past the column's
// foot while it stands as high as its anchor's line lets it, and which
// would run past the foot of an empty part of the page's region as well
// (less the notes cited in that line alone, and below the before floats
// that keep with that line, or with lines kept with it, there, or the
// lines that a keep of strength always binds to it). A float that a part
// could hold is not named (its place is a fault of its own), nor one taller
// than its column (it breaks with the flow and goes on); in a span, whose
// flow holds only the room left below the parts above it, one taller than
// an empty part. Named too: a float that keeps with its anchor, carried on
// without its anchor's line behind a float of move kind next anchored in
// that same line, which stands above it (that float moves on from wherever
// the line goes, and takes it along: no part holds it beside its line).
// Call it once for each page, on a page just completed.
void reportFloatsNoPartHolds(Area* page);

} // namespace Floats::SideFloatOverflow

} // namespace RynEngine
