#pragma once

#include <KwCommon/KwLength.h>
#include <KwCommon/KwObject.h>

#include <vector>

// Side floats left marked to move on in the last flow of a row of columns
// (or of a spanning part) when the part is closed by a span change.
namespace RynEngine {

class Area;

namespace Columns {

// The side floats of a closed part's last flow that are marked to move on
// to the next part, taken out of it: no column of the part follows. They
// are put at the head of the next part's flow (carryInto), to be placed
// there again from its top, their anchors standing before it; the content
// laid out there afterwards runs beside them. Floats that no part took
// go back where they were when the holder ends (nothing is lost).
class FloatsMovingOn {
public:
    explicit FloatsMovingOn(Area& flow);
    ~FloatsMovingOn();
    FloatsMovingOn(const FloatsMovingOn&) = delete;
    FloatsMovingOn& operator=(const FloatsMovingOn&) = delete;

    void carryInto(Area& flow);

    // Whether one of the floats is taller than the room the page's main
    // area (of extent `mainRoom`) leaves below `top`, though the main area
    // holds it: in the next part on this page it stood past the page's
    // foot, over the part's own content.
    bool overrunPageBelow(const KwCommonNS::KwLength& top, const KwCommonNS::KwLength& mainRoom) const;

private:
    KwCommonNS::KwPtr<Area> from_;
    std::vector<KwCommonNS::KwPtr<Area>> floats_;
};

// Marks the flow as one that holds side floats when a side float came into
// it with content joined back from the columns after it (the mark is the
// flow's own: joining moves the children, not the mark, and an unmarked
// flow's lines and later parts pass over its floats).
void markSideFloatsJoinedIn(Area& flow);

// Whether joining the flows after the row's first flow back into it would
// stack their lines under a side float standing in it: the float reaches
// below the first flow's content, and the first line after it was laid out
// at the full width of a later column (a balancing sent the lines there
// when the float was taller than the first column's share). Joined, the
// lines stood under the float, the row was not split again, and their
// restart beside the float is the replay under way.
bool joinPutsLinesUnderSideFloat(const Area& firstFlow);

// Whether joining the flows after the row's first flow back into it would
// stack their lines under the before floats standing at its top: the
// first flow's content ends above the floats' reach (a float carried into
// the column that left no room for a line there took it alone, and the
// content went on into the next column). Joined, the lines were stacked
// from the column's top, under the floats, and the balancing cut them
// again where they stood.
bool joinPutsLinesUnderBeforeFloats(const Area& firstFlow);

// The floats of the flows that continue a row's first flow, taken while the
// row is joined back into that flow to be shared out again. Joining moves
// their areas among the first flow's content but not into its float lists.
// A side float that had moved on into a later column (its anchor in an
// earlier one) lands behind its anchor's text and stayed in the first
// column when the row was split again, over lines laid out without it:
// joinInto marks it to move on again, so that the split takes it to the
// column after its anchor's (or, when the row keeps one column, the part
// after the row takes it). A float at a later column's before or after
// edge was neither sent on nor placed by the split, and stood over the
// lines of whichever column it landed in: it is taken out of its column
// (whose content gives up the room it held) and added closed to the first
// flow's lists, so that it takes no room from content laid out without it
// and the split places it at the head of the next column, whose content
// is stacked below it.
class FloatsJoinedIn {
public:
    explicit FloatsJoinedIn(Area& firstFlow);
    FloatsJoinedIn(const FloatsJoinedIn&) = delete;
    FloatsJoinedIn& operator=(const FloatsJoinedIn&) = delete;

    void joinInto(Area& flow);

private:
    std::vector<KwCommonNS::KwPtr<Area>> edgeFloats_;
    std::vector<KwCommonNS::KwPtr<Area>> movedOn_;
};

} // namespace Columns
} // namespace RynEngine
