// The room tests that decide whether a before-float or footnote stays in
// the column or page of its anchor (or citation) when the flow breaks.
#pragma once

#include <RynEngine/AreaTree/Area.h>

#include <optional>

namespace RynEngine {

class MainReferenceArea;

namespace CarryOverFits {

// Lengths closer than 0.001 mm are equal.
constexpr float kTolerance = 0.001f * 72.0f / 25.4f;

// Unset lengths count as zero in the sums of the fit tests.
KwLength known(KwLength length);

// The block-progression extent of a float or footnote with its space
// before.
KwLength extentOf(const Area* area);

// The offset of the top of the line holding an anchor (of the anchor where
// it stands in no line) from the top of the flow: each area's position
// counted once, from where it is placed.
KwLength lineOffsetInFlow(const Area* anchor, const Area* flow);

// Where the line holding a citation ends in the flow (the citation's own
// extent where it stands in no line): its note stays only when all of
// that line stays.
KwLength citationReach(const Area* citation, const Area* flow);

// Whether the columns that the flow's content needs to reach the offset,
// each holding perColumn, are no more than the flow's column count. A
// column holding nothing cannot reach anything.
bool reachableInColumns(KwLength offset, KwLength perColumn, int32_t columnCount);

// Whether an extent fits the room left by what is taken; a difference
// within the tolerance counts as fitting.
bool fitsIn(KwLength room, KwLength taken, KwLength extent);

// What the flow of a page being closed at a break keeps: its content's
// extent without the reach of its side floats when every one of them is
// anchored in the area the page breaks at and reaches past the foot left
// to it (it cannot stay and goes on with its line); null when there is no
// such float.
std::optional<KwLength> amountWithoutFloatsGoingOn(const Area* flow, const Area* breakArea, KwLength foot);

// The number of the column holding the area (0 when it stands in none).
int32_t columnNumberOf(const Area* area);

// How far down the main area the columns before the one holding the
// anchor reach, in the anchor's own row of columns: the tallest of them
// with its offset (zero in the row's first column). The rows below the
// anchor's are left out: their content comes after the anchor and gives
// way to its float or note.
KwLength rowReachBeforeAnchor(const Area* anchor, const MainReferenceArea& main);

// Whether the area lies in a table (viewport) that goes on in a later
// piece.
bool inContinuingTable(const Area* area);

} // namespace CarryOverFits

} // namespace RynEngine
