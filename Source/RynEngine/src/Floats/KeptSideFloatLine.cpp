// The line that a side float keeping with its anchor takes along when it
// must move on behind a float that moved on ahead of it: floats keep their
// order, so once one side float of a part moves on, the later ones go too,
// and one that keeps with its anchor would stand apart from its line.
#include "SideFloatGeometry.h"
#include "Floats/AnchorAreas.h"
#include "Floats/FloatReferenceAreas.h"
#include "Floats/SideFloatOverflow.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "BlockLayout/NormalAreaWalker.h"
#include "Columns/ColumnReferenceAreas.h"
#include "Floats/FloatAreas.h"
#include "Floats/FlowShape.h"

#include <climits>

namespace RynEngine::Floats {

namespace {

// Where `kept` would stand in the next column of the row, the floats that
// move on ahead of it placed there first: below each that leaves it no room
// beside it (their widths together exceed the flow's), stacked.
float topInNextColumn(const Area& flow, const RelativeFloatArea& kept)
{
    const float width = orZero(flow.getIPDim());
    float top = 0;
    for (const RelativeFloatArea* f = firstRelativeFloat(flow); f && f != &kept; f = nextRelativeFloat(*f))
        if (recordOf(*f).state >= kMovesOn && orZero(f->getIPDim()) + orZero(kept.getIPDim()) > width + kEpsilon)
            top += orZero(f->getBPDim());
    return top;
}

// The room the next column of the row leaves the floats that move on: the
// before and after floats closed in `flow` and anchored above `line` go on
// there first, ahead of the lines below them.
float roomInNextColumn(const Area& flow, const Area& line, float limit)
{
    float room = limit;
    if (const auto* ref = kw_cast<const AbsoluteReferenceArea>(&flow))
        for (const KwPtr<Area>& f : ref->getPlacedFloats()) {
            const RelativeFloatRecord* rec = getFloatRecord(f.get());
            const KwNode* anchor = rec ? rec->anchor.get() : nullptr;
            if (rec && rec->state >= kFloatClosed && anchor && anchor->isDescendantOf(&flow)
                && anchor->isPrecedingOf(&line))
                room -= orZero(f->getBPDim());
        }
    return room;
}

// Whether `kept`, sent on without its `line`, parts from it for good: the
// next part is on the next page (the row's last column, or a page of one
// column), or the next column of the row holds it only past its foot,
// below the floats that move on ahead of it, or holds not even one of
// those: that one goes on past it, and `kept` behind it.
bool partsFromItsLine(const Area& flow, const RelativeFloatArea& kept, const Area& line)
{
    const Area* column = flow.getParentArea();
    if (!kw_cast<const NormalFlowReferenceArea>(&flow) || !kw_cast<const ColumnReferenceArea>(column)
        || !SideFloatOverflow::regionOfColumnFlow(flow))
        return false;
    if (columnNumberOfPart(flow) >= flow.getColumnCount())
        return true;
    const KwLength limit = flow.getAmountLimit();
    if (limit.isAuto())
        return false;
    if (topInNextColumn(flow, kept) + orZero(kept.getBPDim()) > limit.getValue() + kRoomTolerance)
        return true;
    const float room = roomInNextColumn(flow, line, limit.getValue());
    for (const RelativeFloatArea* f = firstRelativeFloat(flow); f && f != &kept; f = nextRelativeFloat(*f))
        if (recordOf(*f).state >= kMovesOn && orZero(f->getBPDim()) > room + kRoomTolerance)
            return true;
    return false;
}

// Whether a before or after float of `flow` is anchored at or after
// `line`: a break before the line takes it along, and the part is laid out
// again without it, which may bring the line back (the kept float then
// stood apart from it all the same, and the edge float in the next column
// over the floats there). Not one closed to go on: it takes no room here,
// and the part laid out again without it brings nothing back.
bool edgeFloatAnchoredFrom(const Area& flow, const Area& line)
{
    const auto* ref = kw_cast<const AbsoluteReferenceArea>(&flow);
    if (!ref)
        return false;
    for (const KwPtr<Area>& f : ref->getPlacedFloats()) {
        const RelativeFloatRecord* rec = getFloatRecord(f.get());
        if (rec && rec->state >= kFloatClosed)
            continue;
        const KwNode* anchor = rec ? rec->anchor.get() : nullptr;
        if (anchor && anchor->isDescendantOf(&flow) && !anchor->isPrecedingOf(&line))
            return true;
    }
    return false;
}

} // namespace

Area* keptSideFloatLine(const Area& flow)
{
    const KwLength limit = flow.getAmountLimit();
    // The latest anchor of the floats that move on ahead.
    const KwNode* aheadAnchor = nullptr;
    bool anyAhead = false;
    bool aloneAhead = false;
    for (const RelativeFloatArea* f = firstRelativeFloat(flow); f; f = nextRelativeFloat(*f)) {
        const RelativeFloatRecord& rec = recordOf(*f);
        if (rec.state < kMovesOn)
            continue;
        const KwNode* anchor = rec.anchor.get();
        if (!anyAhead || rec.placement.moveKind != MoveKind::kKeep || rec.movesAlone || rec.wentOn) {
            // Only floats of move kind next are taken to go on ahead: each
            // stays in the part it goes to (it has made its move), and so
            // do the floats that move on only behind them, not for room of
            // their own. So does one that goes on alone, its box standing
            // past the foot below its line though an empty part holds it:
            // it goes to the next part's top, and stays there. One that
            // moves on for want of room may go on again from there, and the
            // kept line with it, part after part; nor is it known where one
            // without an anchor goes.
            if (rec.placement.moveKind != MoveKind::kNext && !rec.movesAlone && (!anyAhead || rec.wentOn))
                return nullptr;
            if (!anchor)
                return nullptr;
            anyAhead = true;
            aloneAhead = aloneAhead || rec.movesAlone;
            if (!aheadAnchor || aheadAnchor->isPrecedingOf(anchor))
                aheadAnchor = anchor;
            continue;
        }
        // The first such float decides: the later ones go wherever it goes.
        // Its line goes on only where something stays above it, the floats
        // ahead are anchored above that line (one anchored in the same line
        // moves on from wherever the line goes, and takes this one along
        // again), and the line is decided: its paragraph is laid out.
        // A float anchored at a block's start keeps with that block's
        // anchor area, which opens the block above its first line.
        const auto* anchorArea = kw_cast<const Area>(anchor);
        Area* line = !anchorArea                    ? nullptr
            : anchorArea->isInlineLevel()           ? anchorArea->getContainingLineArea()
            : kw_cast<const BlockAnchorArea>(anchorArea) ? const_cast<Area*>(anchorArea)
                                                    : nullptr;
        const Area* block = line ? line->getParentArea() : nullptr;
        // Behind a float going on alone only the start of a block goes on:
        // the block is laid out anew beside the floats at the next part's
        // top. A line inside its paragraph sent on so took the float ahead
        // along from page to page, leaving pages empty behind it.
        if (line && aloneAhead && line->isLineArea() && line->getPreviousSiblingArea())
            return nullptr;
        if (!line || !aheadAnchor || !line->isDescendantOf(&flow) || line->isLeadingIn(&flow)
            || !aheadAnchor->isPrecedingOf(line) || !line->isFinished() || !block || !block->isFinished())
            return nullptr;
        // A line that starts past the room is no place to break, nor one
        // that a keep of strength always binds to the lines above it. The
        // break before a block's first line comes before the block (and
        // before the blocks that it opens in turn): the keeps are read there.
        if (!limit.isAuto() && orZero(line->getPosition(RySide(RY_SIDE_BEFORE))) > limit.getValue() + kEpsilon)
            return nullptr;
        Area* breakBefore = line;
        while (breakBefore->getParentArea() != &flow && breakBefore->getParentArea()
               && !breakBefore->getPreviousSiblingArea())
            breakBefore = breakBefore->getParentArea();
        if (evaluateKeepsBetween(NormalAreaWalker::at(breakBefore, NormalAreaWalker::StopBefore, false)) == INT_MAX
            || edgeFloatAnchoredFrom(flow, *line))
            return nullptr;
        return partsFromItsLine(flow, *f, *line) ? line : nullptr;
    }
    return nullptr;
}

} // namespace RynEngine::Floats
