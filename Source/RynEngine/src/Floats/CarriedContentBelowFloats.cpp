// Content carried into the next part of a flow is stacked from that part's
// top. When floats came into the part with it (a before float that went on
// with its anchor, closed floats carried along, a side float that had to
// move on), the restart that would lay the part out again beside them may
// be refused, as the replay already under way; the carried content must
// then not stay under the floats.
#include "Floats/FloatAreas.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "BlockLayout/NormalAreaWalker.h"
#include "Floats/FlowShape.h"
#include "Floats/SideFloat.h"
#include "Floats/FloatReferenceAreas.h"
#include "Floats/SideFloatGeometry.h"
#include "Floats/ReplayTrial.h"
#include "BlockLayout/StackingSupport.h"

#include <algorithm>

namespace RynEngine::Floats {

namespace {

// Each step passes at least one float's edge: a bound, not a budget.
constexpr int kMaxClearSteps = 10000;
// How far a line's content may run past its extent and still count as
// broken for it (points): rounding of the widths it was measured with.
constexpr float kOverrunTolerance = 0.5f;

// The block-progression position of the block's border edge in its flow:
// its stack position less its own border and padding.
float borderTop(const BlockArea& block)
{
    return orZero(block.getStackPosition().getLength())
        - orZero(block.getBorderPlusPadding(RySide(RY_SIDE_BEFORE)));
}

// What side floats narrowed a line by, to be given back when the move
// that took the line clear of them is refused.
struct Narrowing {
    bool flagged = false;
    KwLength start = KwLength::getAuto();
    KwLength end = KwLength::getAuto();
};

// The line takes its whole width again; answers the narrowing it had.
Narrowing dropNarrowing(Area& line)
{
    Narrowing was;
    was.flagged = line.hasSideFloatIntrusion();
    line.setSideFloatIntrusionFlag(false);
    if (KwLength* intrusion = line.getIntrusionAdjustment()) {
        was.start = intrusion[0];
        was.end = intrusion[1];
        intrusion[0] = KwLength::getAuto();
        intrusion[1] = KwLength::getAuto();
    }
    return was;
}

void restoreNarrowing(Area& line, const Narrowing& was)
{
    line.setSideFloatIntrusionFlag(was.flagged);
    if (KwLength* intrusion = line.getIntrusionAdjustment()) {
        intrusion[0] = was.start;
        intrusion[1] = was.end;
    }
}

// A line of the flow (not of a nested reference area) that side floats
// narrowed: null for any other area.
NormalArea* narrowedLineOf(KwNode& node, const FlowReferenceArea& flow)
{
    auto* line = node.isArea() ? kw_cast<NormalArea>(static_cast<Area*>(&node)) : nullptr;
    if (!line || !line->isLineArea() || !line->hasSideFloatIntrusion()
        || line->getContainingReferenceArea() != &flow)
        return nullptr;
    return line;
}

// Hands each line of the flow from `first` on that side floats narrowed to
// `visit`, until it answers true (then true). The floats are placed where
// they stand now before the first line is looked at (those anchored in
// content that moved go with it).
template <typename Visit>
bool visitNarrowedLines(FlowReferenceArea& flow, KwNode& first, Visit visit)
{
    bool placed = false;
    for (KwNode* n = &first; n; n = n->getNextInSubtree(&flow)) {
        NormalArea* line = narrowedLineOf(*n, flow);
        if (!line)
            continue;
        if (!placed) {
            computeSideFloatIntrusion(flow, false);
            placed = true;
        }
        if (visit(*line))
            return true;
    }
    return false;
}

// Whether the line, measured from `at`, stands clear of every side float
// its flow holds now (their positions worked out already).
bool standsClearOfSideFloats(const NormalArea& line, float at)
{
    KwLength start = KwLength::getAuto();
    KwLength end = KwLength::getAuto();
    return getSideFloatSpaceStartEndPos(line, KwLength(at), KwName(KN_none), start, end, RyCompoundRect())
        && start.isAuto() && end.isAuto();
}

// Whether a line that side floats narrowed stands clear of every one of
// them, measured as its narrowing was: from its space before (a float
// ending within that space narrows it by design).
bool narrowedBesideNoFloat(const NormalArea& line)
{
    const float top = orZero(line.getStackPosition().getLength())
        - orZero(line.getBorderPlusPadding(RySide(RY_SIDE_BEFORE)))
        - orZero(line.getSpace(RySide(RY_SIDE_BEFORE)).getLength());
    return standsClearOfSideFloats(line, top);
}

// A line of the flow (not of a nested reference area) that no side float
// narrowed where it was laid out: null for any other area.
NormalArea* unnarrowedLineOf(KwNode& node, const FlowReferenceArea& flow)
{
    auto* line = node.isArea() ? kw_cast<NormalArea>(static_cast<Area*>(&node)) : nullptr;
    if (!line || !line->isLineArea() || line->hasSideFloatIntrusion()
        || line->getContainingReferenceArea() != &flow)
        return nullptr;
    return line;
}

// Lines of the flow from `first` on that stood beside side floats and now
// stand clear of every float, moved down with the first block: they take
// their whole width again. Kept narrow, a line whose words were broken for
// a wider room (carried in from another part and only narrowed when it was
// stacked beside the floats) runs them past its edge. A line that still
// has a float beside it keeps its narrowing.
void widenLinesMovedClearOfSideFloats(FlowReferenceArea& flow, Area& first)
{
    if (!holdsRelativeFloats(flow))
        return;
    visitNarrowedLines(flow, first, [](NormalArea& line) {
        if (standsClearOfSideFloats(line, orZero(line.getStackPosition().getLength()))) {
            dropNarrowing(line);
            line.refinish();
        }
        return false;
    });
}

// Moves the flow's first block down by `missing` through its clearance and
// stacks the flow again. Carried content that would then run past the
// room (the part's own extent when auto) stays where it is: nothing cuts
// the part again here, and lines under a float keep their words where
// content past the foot would lose them. A later area moved down past the
// floats (`movedLater`), which the first block's clearance now takes below
// them anyway, gives its move back; so does an area inside the first block
// moved down short of them (`movedInside`).
bool clearFirstBlock(FlowReferenceArea& flow, BlockArea& block, float missing, KwLength room,
                     BlockArea* movedLater = nullptr, BlockArea* movedInside = nullptr)
{
    if (missing <= kEpsilon)
        return false;
    if (room.isAuto())
        room = flow.getBPDim();
    float freed = 0;
    for (const BlockArea* moved : { movedLater, movedInside })
        freed += moved ? orZero(moved->getClearance()) : 0.0f;
    const float end = orZero(flow.getStackingEnd().getLength()) + missing - freed;
    if (!room.isAuto() && end > room.getValue() + kEpsilon)
        return false;
    for (BlockArea* moved : { movedLater, movedInside }) {
        if (!moved)
            continue;
        moved->setClearance(KwLength(0));
        moved->setSideFloatClearedFlag(false);
    }
    // Where stacking starts is read before the clearance grows: it counts
    // the clearance the block has.
    const NormalAreaWalker from(&block, NormalAreaWalker::StopBefore);
    const RyLengthRange start = from.getStartOffsetRange();
    const float earlier = block.hasSideFloatCleared() ? orZero(block.getClearance()) : 0.0f;
    block.setClearance(KwLength(earlier + missing));
    block.setSideFloatClearedFlag(true);
    stacking::setStackingEnd(&flow, start);
    stacking::restack(from, nullptr, start, &flow);
    widenLinesMovedClearOfSideFloats(flow, block);
    flow.refinish();
    return true;
}

// The first line of the block, descending through first normal children.
Area* firstLineOf(Area* block)
{
    Area* a = block;
    while (a && !a->isLineArea())
        a = a->getFirstChildNormalArea();
    return a;
}

// The first block moved down past floats (a clearance) from `from` down
// through first children; null when none was.
BlockArea* clearedOnTheWayDown(Area* from)
{
    for (Area* inner = from; inner; inner = inner->getFirstChildNormalArea()) {
        auto* moved = kw_cast<BlockArea>(inner);
        if (moved && moved->hasSideFloatCleared() && orZero(moved->getClearance()) > kEpsilon)
            return moved;
    }
    return nullptr;
}

// The area that moved the first line after `first` down to the floats'
// band: content laid out with the floats in place and then joined behind
// carried lines laid out without them (a balancing that joins a column's
// content back into the one before and cuts it again). Once `first` is
// `missing` lower, that content stands below the band without the move.
// Only the first block whose line stands at the band is looked at: the
// content after it was stacked from it.
BlockArea* movedToBand(BlockArea& first, float band, float missing)
{
    for (Area* a = first.getNextSiblingNormalArea(); a; a = a->getNextSiblingNormalArea()) {
        auto* later = kw_cast<BlockArea>(a);
        if (!later)
            return nullptr;
        const float top = borderTop(*later);
        if (top + kEpsilon >= band)
            return nullptr;
        const auto* line = kw_cast<NormalArea>(firstLineOf(later));
        if (!line || orZero(line->getStackPosition().getLength()) + kEpsilon < band)
            continue;
        if (top + missing + kEpsilon < band)
            return nullptr;
        return clearedOnTheWayDown(later);
    }
    return nullptr;
}

// How far the blocks from `from` down through first children to the first
// line (the line included) were moved down past floats, all told.
float clearanceDownToFirstLine(Area* from)
{
    float moved = 0;
    for (Area* inner = from; inner; inner = inner->isLineArea() ? nullptr : inner->getFirstChildNormalArea()) {
        const auto* block = kw_cast<BlockArea>(inner);
        if (block && block->hasSideFloatCleared())
            moved += std::max(0.0f, orZero(block->getClearance()));
    }
    return moved;
}

// An area on the way from the first block down to its first line that was
// moved down short of the floats' band: a line laid out in a part shorter
// than the floats finds no room beside them and goes only to that part's
// foot. Once the block itself goes below the band that move is not wanted.
BlockArea* movedShortOfBand(BlockArea& first)
{
    return clearedOnTheWayDown(first.getFirstChildNormalArea());
}

// Whether the line's content runs past the line's own extent: laid out at
// the full width of another part, it was only narrowed beside the side
// floats when it was stacked here, never broken again for that width.
bool contentOverrunsLine(const Area& line)
{
    const KwLength width = line.getIPDim();
    if (width.isAuto())
        return false;
    return lineContentWidth(line) > width.getValue() + kOverrunTolerance;
}

} // namespace

// How far the open before floats push the flow's content down. A part
// shorter than those floats (the continuation of a balancing split keeps
// the share of the column it was cut from until it gets a column of its
// own) has no free shape left to measure by: the band is read from the
// floats themselves.
float beforeBand(const FlowReferenceArea& flow)
{
    const float band = orZero(getFloatDistanceBefore(flow, nullptr));
    if (band > kEpsilon || !hasRegisteredFloats(flow)
        || !getFlowIntrusionShape(flow, nullptr).isEmpty())
        return band;
    return openBeforeFloatsReach(flow);
}

bool stackCarriedContentBelowBeforeFloats(FlowReferenceArea& flow, KwLength room)
{
    if (flow.isFloat())
        return false;
    const float band = beforeBand(flow);
    auto* block = kw_cast<BlockArea>(flow.getFirstChildNormalArea());
    if (band <= kEpsilon || !block)
        return false;
    // Content already stacked below the floats inside the block (the first
    // line of a continuation placed below floats reopened at the part's
    // head) needs nothing more.
    if (const auto* line = kw_cast<NormalArea>(firstLineOf(block));
        line && orZero(line->getStackPosition().getLength()) + kEpsilon >= band)
        return false;
    // The block's clearance takes its border edge down to the floats' band.
    const float missing = band - borderTop(*block);
    return clearFirstBlock(flow, *block, missing, room, movedToBand(*block, band, missing),
                           movedShortOfBand(*block));
}

bool closeReopenedFloatsOverCarriedContent(FlowReferenceArea& flow, const std::vector<KwPtr<Area>>& wereClosed)
{
    if (flow.isFloat())
        return false;
    const float band = beforeBand(flow);
    const auto* line = kw_cast<NormalArea>(firstLineOf(flow.getFirstChildNormalArea()));
    if (band <= kEpsilon || !line || orZero(line->getStackPosition().getLength()) + kEpsilon >= band)
        return false;
    bool closed = false;
    for (const KwPtr<Area>& f : wereClosed) {
        const RelativeFloatRecord* rec = getFloatRecord(f.get());
        if (f->getParentArea() != &flow || !rec || rec->state != kFloatOpen)
            continue;
        flow.closeFloat(f.get());
        closed = true;
    }
    return closed;
}

bool closeFloatsOverTheirOwnCarriedLine(FlowReferenceArea& flow)
{
    if (flow.isFloat())
        return false;
    const float band = beforeBand(flow);
    const auto* line = kw_cast<NormalArea>(firstLineOf(flow.getFirstChildNormalArea()));
    const KwLength room = flow.getBPDim();
    if (band <= kEpsilon || !line || room.isAuto() || band > room.getValue() + kEpsilon
        || orZero(line->getStackPosition().getLength()) + kEpsilon >= band)
        return false;
    // The line with its half-leading above and below, as stacking below
    // the floats measures it.
    const float lineExtent = orZero(line->getBPDim()) + 2 * std::max(0.0f, orZero(line->getHalfLeading()));
    if (band + lineExtent <= room.getValue() + kEpsilon)
        return false;
    std::vector<Area*> closing;
    for (const KwPtr<Area>& f : flow.getBeforeFloats()) {
        const RelativeFloatRecord* rec = getFloatRecord(f.get());
        const auto* anchor = rec ? kw_cast<const Area>(rec->anchor.get()) : nullptr;
        if (rec && rec->state == kFloatOpen && anchor && (anchor == line || anchor->isDescendantOf(line)))
            closing.push_back(f.get());
    }
    for (Area* f : closing)
        flow.closeFloat(f);
    return !closing.empty();
}

bool relayoutTakesCarriedContentBelowBeforeFloats(const FlowReferenceArea& flow)
{
    if (flow.isFloat())
        return false;
    const float band = beforeBand(flow);
    Area* block = flow.getFirstChildNormalArea();
    const auto* line = kw_cast<NormalArea>(firstLineOf(block));
    if (band <= kEpsilon || !line)
        return false;
    // Only a line stacked at the part's top: no more than its leading down
    // besides what moved it down past floats.
    const float lineAt = orZero(line->getStackPosition().getLength());
    const float moved = clearanceDownToFirstLine(block);
    const float leading = lineAt - moved;
    if (leading > orZero(line->getBPDim()) || lineAt + kEpsilon >= band)
        return false;
    // Lines (with their leading, as much below as above) that fit below the
    // floats. Floats carried in ahead of the content may take the part
    // alone; a float anchored there needs its line below it. One line left
    // alone under them is no room for a paragraph's first lines: the
    // content went on from page to page, a line a page.
    const KwLength room = flow.getBPDim();
    if (room.isAuto())
        return false;
    const float lineExtent = orZero(line->getBPDim()) + 2 * std::max(0.0f, leading);
    const float below = room.getValue() - band + kEpsilon;
    // A line moved down short of the floats where this part holds two
    // lines below them was moved in another, shorter part (to the foot of
    // the column a split carried it out of): laid out here it goes below
    // them. One moved here would stand below them already; where the part
    // has no such room the move may have been made here, and laying the
    // part out again would only repeat it.
    if (moved > kEpsilon)
        return below >= 2 * lineExtent;
    if (below < lineExtent)
        return !holdsOpenBeforeFloatAnchoredIn(flow);
    return below >= 2 * lineExtent;
}

bool carriedContentStandsUnderSideFloats(const FlowReferenceArea& flow)
{
    if (flow.isFloat() || !holdsRelativeFloats(flow))
        return false;
    auto* block = kw_cast<BlockArea>(flow.getFirstChildNormalArea());
    const Area* line = firstLineOf(block);
    if (!line || line->hasSideFloatIntrusion() || block->hasSideFloatIntrusion())
        return false;
    // Beside the floats at the block's top, or where the line stands now
    // (moved down in its block past floats it did not fit beside, where a
    // float anchored in it came level with it again).
    auto underFloatsAt = [&](float at) {
        KwLength start = KwLength::getAuto();
        KwLength end = KwLength::getAuto();
        return !getSideFloatSpaceStartEndPos(*line, KwLength(at), KwName(KN_none), start, end, RyCompoundRect())
            || !start.isAuto() || !end.isAuto();
    };
    return underFloatsAt(borderTop(*block)) || underFloatsAt(stackedOffsetIn(*line, flow));
}

bool stackCarriedContentBelowSideFloats(FlowReferenceArea& flow, KwLength room)
{
    if (flow.isFloat() || !holdsRelativeFloats(flow))
        return false;
    auto* block = kw_cast<BlockArea>(flow.getFirstChildNormalArea());
    Area* line = firstLineOf(block);
    // A line made beside the floats keeps its place: only lines laid out
    // at the full width of another part are carried under them (one that
    // the stacking only narrowed beside them still holds its wider
    // content).
    if (!line)
        return false;
    const bool narrowed = line->hasSideFloatIntrusion() && contentOverrunsLine(*line);
    if (!narrowed && (line->hasSideFloatIntrusion() || block->hasSideFloatIntrusion()))
        return false;
    computeSideFloatIntrusion(flow, false);
    const float top = borderTop(*block);
    const RyCompoundRect noShape;
    // Such a line stands lower in its block, below the before floats' band:
    // the floats beside it are looked for from there.
    float from = top;
    if (const auto* normalLine = kw_cast<NormalArea>(line); narrowed && normalLine) {
        const float band = beforeBand(flow);
        if (band > top + kEpsilon && orZero(normalLine->getStackPosition().getLength()) + kEpsilon >= band)
            from = band;
    }
    float pos = from;
    for (int step = 0; step < kMaxClearSteps; ++step) {
        KwLength start = KwLength::getAuto();
        KwLength end = KwLength::getAuto();
        if (getSideFloatSpaceStartEndPos(*line, KwLength(pos), KwName(KN_none), start, end, noShape)
            && start.isAuto() && end.isAuto())
            break;
        const float next
            = getNextSideFloatSpacePos(*line, KwLength(pos), KwName(KN_none), noShape).getValue();
        if (!(next > pos))
            return false;
        pos = next;
    }
    // A first line already stacked below the floats inside the block (one
    // too wide for the room beside them) needs nothing more.
    if (const auto* normalLine = kw_cast<NormalArea>(line);
        normalLine && orZero(normalLine->getStackPosition().getLength()) + kEpsilon >= pos)
        return false;
    if (!narrowed)
        return clearFirstBlock(flow, *block, pos - top, room);
    // Below the floats the narrowed line takes its whole width again (its
    // move down inside the block stays: the clearance adds to it).
    const Narrowing was = dropNarrowing(*line);
    if (clearFirstBlock(flow, *block, pos - from, room))
        return true;
    restoreNarrowing(*line, was);
    return false;
}

Area* firstLineNarrowedBesideNoFloat(FlowReferenceArea& flow)
{
    KwNode* first = flow.getFirstChild();
    if (flow.isFloat() || !holdsRelativeFloats(flow) || !first)
        return nullptr;
    Area* found = nullptr;
    visitNarrowedLines(flow, *first, [&found](NormalArea& line) {
        if (narrowedBesideNoFloat(line))
            found = &line;
        return found != nullptr;
    });
    return found;
}

bool holdsLinesNarrowedBesideNoFloat(FlowReferenceArea& flow)
{
    return firstLineNarrowedBesideNoFloat(flow) != nullptr;
}

float footOfLinesNarrowedBesideNoFloat(FlowReferenceArea& flow, KwName side, float width)
{
    float foot = -1;
    KwNode* first = flow.getFirstChild();
    const int edge = side == KwName(KN_start) ? 0 : side == KwName(KN_end) ? 1 : -1;
    if (flow.isFloat() || !holdsRelativeFloats(flow) || !first || edge < 0)
        return foot;
    visitNarrowedLines(flow, *first, [&](NormalArea& line) {
        const KwLength* intrusion = line.getIntrusionAdjustment();
        const bool roomOnSide = intrusion && !intrusion[edge].isAuto()
            && !(intrusion[edge].getValue() + kEpsilon < width);
        if (roomOnSide && narrowedBesideNoFloat(line))
            foot = std::max(foot, orZero(line.getStackPosition().getLength()) + orZero(line.getBPDim()));
        return false;
    });
    return foot;
}

namespace {

// Hands each line of the flow that no side float narrowed, though one now
// stands beside it, to `visit` with the room the floats leave its words
// there, until it answers true (then true).
template <typename Visit>
bool visitUnnarrowedLinesBesideSideFloats(const FlowReferenceArea& flow, Visit visit)
{
    const KwLength flowWidth = flow.getIPDim();
    if (flow.isFloat() || !holdsRelativeFloats(flow) || flowWidth.isAuto())
        return false;
    for (const KwNode* n = flow.getFirstChild(); n; n = n->getNextInSubtree(&flow)) {
        NormalArea* line = unnarrowedLineOf(const_cast<KwNode&>(*n), flow);
        if (!line)
            continue;
        KwLength start = KwLength::getAuto();
        KwLength end = KwLength::getAuto();
        const float top = orZero(line->getStackPosition().getLength());
        if (!getSideFloatSpaceStartEndPos(*line, KwLength(top), KwName(KN_none), start, end, RyCompoundRect())
            || (start.isAuto() && end.isAuto()))
            continue;
        const float room = flowWidth.getValue() - orZero(line->getIndent(RySide(RY_SIDE_START)))
            - orZero(line->getIndent(RySide(RY_SIDE_END))) - orZero(start) - orZero(end);
        if (visit(*line, room))
            return true;
    }
    return false;
}

} // namespace

void narrowRisenLinesBesideSideFloats(FlowReferenceArea& flow)
{
    if (flow.isFloat() || !holdsRelativeFloats(flow))
        return;
    computeSideFloatIntrusion(flow, false);
    visitUnnarrowedLinesBesideSideFloats(flow, [](NormalArea& line, float room) {
        // Narrowed where its words no longer fit, the line would be moved
        // down past the floats, away from the anchors it holds.
        if (lineContentWidth(line) <= room + kOverrunTolerance) {
            line.setIntrusionAdjustment(0);
            line.refinish();
        }
        return false;
    });
}

bool holdsLineUnderSideFloat(const FlowReferenceArea& flow)
{
    return visitUnnarrowedLinesBesideSideFloats(flow, [](const NormalArea&, float) { return true; });
}

bool lineNarrowerThanItsRoom(const Area& line, const FlowReferenceArea& flow)
{
    if (!line.isLineArea() || line.getContainingReferenceArea() != &flow)
        return false;
    const KwLength width = line.getIPDim();
    const KwLength flowWidth = flow.getIPDim();
    if (width.isAuto() || flowWidth.isAuto())
        return false;
    const KwLength room
        = flowWidth - line.getIndent(RySide(RY_SIDE_START)) - line.getIndent(RySide(RY_SIDE_END));
    return width.getValue() < room.getValue() - kEpsilon;
}

bool holdsLineNarrowerThanItsRoom(const FlowReferenceArea& flow)
{
    for (const KwNode* n = flow.getFirstChild(); n; n = n->getNextInSubtree(&flow))
        if (n->isArea() && lineNarrowerThanItsRoom(*static_cast<const Area*>(n), flow))
            return true;
    return false;
}

bool reachesPastItsFlowsRoom(const Area& floatArea)
{
    const Area* flow = floatArea.getParentArea();
    if (!flow)
        return false;
    const KwLength top = floatArea.getPosition(RySide(RY_SIDE_BEFORE));
    const KwLength dim = floatArea.getBPDim();
    const KwLength limit = flow->getAmountLimit();
    const KwLength room = flow->getBPDim();
    if (top.isAuto() || dim.isAuto() || limit.isAuto() || room.isAuto())
        return false;
    return top.getValue() + dim.getValue() > limit.getValue() + kRoomTolerance
        && dim.getValue() <= room.getValue() + kRoomTolerance;
}

bool holdsSideFloatPastItsRoom(const FlowReferenceArea& flow)
{
    for (const Area* c = flow.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!kw_cast<const RelativeFloatArea>(c) || !reachesPastItsFlowsRoom(*c))
            continue;
        // One anchored elsewhere goes where its anchor's line takes it:
        // one whose anchor a rollback took out is made anew beside that
        // line when the replay lays it out again.
        const RelativeFloatRecord* rec = getFloatRecord(c);
        const auto* anchor = rec ? kw_cast<const Area>(rec->anchor.get()) : nullptr;
        if (anchor && anchor->isDescendantOf(&flow))
            return true;
    }
    return false;
}

bool holdsLinesNarrowedForAFloatGone(FlowReferenceArea& flow)
{
    KwNode* first = flow.getFirstChild();
    if (flow.isFloat() || !first)
        return false;
    if (holdsRelativeFloats(flow))
        return holdsLinesNarrowedBesideNoFloat(flow);
    return visitNarrowedLines(flow, *first, [](const NormalArea&) { return true; });
}

} // namespace RynEngine::Floats
