#pragma once

#include "BlockLayout/RyKeep.h"
#include <RynEngine/Properties/RyLengthRange.h>
#include <RynEngine/Properties/RySide.h>
#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwName.h>

#include <cstdint>

namespace RynEngine {

class Area;
class FObject;
class RySpace;
// The user's line-break character sets of line building.
struct LineBreakCharacterSets;
using LineBreakRules = LineBreakCharacterSets;

// A cursor over the normal areas stacked in one container: the block-level
// areas of a reference area (block mode) or the inline-level areas of a
// line (inline mode), in tree order. It stops at the before and after edges
// of each area (start and end in inline mode) and once on each indivisible
// unit: a line (block mode), a text, a reference area or another special
// normal area. Simple normal areas are entered: their children's stops lie
// between their two edges.
//
// A plain value of three words that owns nothing and holds no count on its
// area: copy it freely, but do not keep it across a change of the tree's
// structure below its container (moving positions and extents is fine).
// Every operation is allocation-free; one without an area does nothing and
// measures zero.
class RYNENGINE_API NormalAreaWalker {
public:
    // The kind of stop. The numbers matter: below 3 an edge (or the end),
    // 3 and above a whole unit.
    enum Stop : int8_t {
        StopEnd = 0, // the walk is over
        StopBefore = 1, // before (start) edge: space, border, padding
        StopAfter = 2, // after (end) edge: padding, border, space
        StopLine = 3, // a whole line area (block mode only)
        StopText = 4, // a whole text area
        StopSpecial = 5, // a whole special normal area with child nodes
        StopSpecialEmpty = 6, // a whole special normal area without them
    };

    NormalAreaWalker() = default;
    // Block mode: stands on a normal area at the given edge (StopBefore or
    // StopAfter); on a flow reference area at its first (before) or last
    // (after) child normal area, or at the end when it has none. Any other
    // area gives a walker at the end.
    NormalAreaWalker(Area* area, int edge);
    // inlineMode false is the block-mode constructor. Inline mode: stands on
    // an inline-level area; on a line at its first or last child normal
    // area (a trailing line-number area passed over), or at the end.
    NormalAreaWalker(Area* area, int edge, bool inlineMode);
    // A walker standing exactly at the stop given.
    static NormalAreaWalker at(Area* area, Stop stop, bool inlineMode);

    bool operator==(const NormalAreaWalker& o) const
    {
        return area == o.area && stop == o.stop && inlineMode == o.inlineMode;
    }
    bool operator!=(const NormalAreaWalker& o) const { return !(*this == o); }

    bool atEnd() const { return !area || stop == StopEnd; }
    bool isEdge() const { return area && (stop == StopBefore || stop == StopAfter); }
    bool isUnit() const { return area && stop >= StopLine; }

    // --- Movement (each answers the walker itself) -------------------------
    NormalAreaWalker& next() { return step(true); }
    NormalAreaWalker& previous() { return step(false); }
    // Moves until a unit stop or the end.
    NormalAreaWalker& nextUnit();
    NormalAreaWalker& previousUnit();
    NormalAreaWalker peekNext() const;
    NormalAreaWalker peekPrevious() const;
    // From an edge, steps onto the first child (before edge) or last child
    // (after edge), keeping the stop kind. Only a simple normal area or a
    // special one that is not a reference area (a list item) is entered, and
    // only when that child is a normal area; false, unchanged, otherwise.
    bool enterChild();

    // --- Measures -----------------------------------------------------------
    // The extent of the stop: the area's extent at a unit; space, border and
    // padding (and clearance before a cleared block) at an edge.
    RyLengthRange getSpaceRange() const;
    // Where the stop begins and where it ends along the stacking direction.
    RyLengthRange getStartOffsetRange() const;
    RyLengthRange getOffsetRange() const;

    // --- Edges ----------------------------------------------------------------
    // before or after (start or end in inline mode) at an edge; empty else.
    RySide getStopSide() const;
    KwLength getBorderPlusPaddingAtStop() const;
    bool hasBorderOrPaddingAtStop() const;
    // The line (inline mode) or reference area (block mode) around the area.
    Area* getContainer() const;
    // False at the before edge of the container's first child normal area
    // (and without an area); hasFollowingStop mirrors it at the after edge
    // of the last one.
    bool hasPrecedingStop() const;
    bool hasFollowingStop() const;

    // --- Restacking -----------------------------------------------------------
    // Sets positions (and the extents of areas sized by their content) from
    // this stop to the end of the container; areas whose position moved are
    // refinished. The container's stacking end offset receives the result.
    void restackFollowing() const;
    // Stacks the children of the current area again from its position plus
    // delta (in all four parts), keeping their extents.
    void shiftChildren(KwLength delta) const;

    // --- Keeps and breaks -----------------------------------------------------
    // keep-with-previous at a before edge, keep-with-next at an after edge;
    // no keep elsewhere.
    RyKeep getStopKeep() const;
    // break-before at the before edge of a first area (or a line),
    // break-after at the after edge of a last one; "auto" elsewhere and in
    // inline mode.
    KwName getStopBreak() const;

    // --- Spaces ---------------------------------------------------------------
    // Settles which spaces of the run of edges around this (edge) stop
    // survive and positions the areas of the run. With fromContainerEnd,
    // when stops follow, resolves from the container's last after edge.
    void resolveBlockProgressionSpaces(bool fromContainerEnd) const;
    bool isSpaceBarrier() const;
    bool isBeforeEdgeInSpecialArea() const;
    bool isAfterEdgeInSpecialArea() const;
    // Whether the space of this edge goes at a reference-area boundary or a
    // break.
    bool isSpaceDiscardable() const;
    bool isTrailingSpaceDiscardable() const;
    // Where the content ends when the break falls here, without what the
    // break takes away.
    RyLengthRange getExtentBeforeBreak() const;
    // The after edges of the enclosing areas that stay at a break.
    RyLengthRange getRetainedAfterEdges(bool atBreak) const;

    // The space of this edge (space-before at a before edge, space-after at
    // an after edge); null at other stops.
    RySpace* getStopSpace() const;

    // --- State ----------------------------------------------------------------
    Area* area = nullptr; // not owned; null at the end
    int8_t stop = StopEnd;
    bool inlineMode = false;

private:
    NormalAreaWalker& step(bool forward);
};

// The strength with which the content on both sides of the walker's
// position is kept together: INT_MIN none, INT_MAX no break allowed. The
// walker stands at the first stop after the candidate break. rules (inline
// mode only) are the extra character sets of line breaking, may be null.
RYNENGINE_API int32_t evaluateKeepsBetween(const NormalAreaWalker& walker,
                                           const LineBreakRules* rules = nullptr);
// The forced break at the walker's position: break-after of what ends
// there and break-before of nextFO (may be null) and its ancestors.
RYNENGINE_API KwName getBreakBetween(const NormalAreaWalker& walker, FObject* nextFO);
// The outermost object whose content nextFO starts (nextFO itself when
// something precedes it in its parent): the objects whose break-before
// applies at nextFO.
RYNENGINE_API FObject* outermostStartedBy(FObject* nextFO);
// Combines a break value into the running result: "page" outranks
// "column", the parity values outrank "page", the later parity winning.
RYNENGINE_API KwName combineBreak(KwName result, KwName value);
RYNENGINE_API bool isForcedBreakValue(KwName value);

} // namespace RynEngine
