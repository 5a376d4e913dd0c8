// The block positions of the relative floats of a flow, decided after the
// content around their anchors has been stacked: each float stands level
// with or below its anchor's line, below earlier floats that leave it no
// room, and, when it cannot stay in this part of the flow, is marked to move
// on to the next part.
#include "SideFloatGeometry.h"

#include "Columns/ColumnReferenceAreas.h"
#include "Floats/FloatAreas.h"
#include <RynEngine/Formatter/FContext.h>

#include <KwCommon/KwNameEnum.h>

#include <algorithm>
#include "BlockLayout/AnchorFloatReach.h"
#include "Floats/AnchorAreas.h"
#include "Floats/CarriedFloatsBelowOtherNotes.h"
#include "Floats/FloatReferenceAreas.h"
#include "Floats/FullFlowRect.h"
#include "Floats/SideFloatOverflow.h"

namespace RynEngine::Floats {

int32_t columnNumberOfPart(const Area& flow)
{
    int32_t number = flow.getColumnNumber();
    for (const Area* p = flow.getPreviousContinued(); p && p->getParentArea() == flow.getParentArea();
         p = p->getPreviousContinued())
        ++number;
    return number;
}

namespace {

// Guard against a room search that never settles (positions only grow).
constexpr int kMaxRoomSteps = 10000;

// What the previous float of the walk left behind.
struct Previous {
    const Area* anchor = nullptr;
    float end = 0;
    float afterMargin = 0;
    float afterOffset = 0;
    bool notKeeping = true;
    bool any = false;
};

// Steps 4 to 7: the anchor line's offset below which the float goes.
struct AnchorPlace {
    const Area* line = nullptr;
    float pos = 0;
    float off = 0;
    bool inside = false; // the anchor line lies in this flow
    bool nextPart = false; // the anchor went to the flow's next part
};

bool levelWithItsLine(
    const RelativeFloatArea& f, const Area& line, KwName side, const Previous& prev)
{
    if (!line.getFlag(AreaFlag::SIDE_FLOAT_INTRUSION)
        || (side != KwName(KN_start) && side != KwName(KN_end)))
        return false;
    const RySide s(side);
    const float reach = orZero(f.getPosition(s)) + orZero(f.getIPDim());
    if (std::fabs(reach - orZero(line.getIntrusionAdjustment(s))) > kEpsilon)
        return false;
    const Area* before = line.getPreviousContinued();
    if (!before || !before->isLineArea() || !before->getFlag(AreaFlag::SIDE_FLOAT_ANCHOR))
        return false;
    return !prev.any || !prev.anchor
        || !(prev.anchor == before || prev.anchor->isDescendantOf(before));
}

// The first line of the anchor's block that `f` stands level with, its
// anchor standing behind the words before it there or gone on with them
// into a later line of the block (see levelWithOpeningLine in the float's
// record); null when it stands by its anchor's line as any float does, or
// that first line is not in `flow` (a break came between the lines).
const Area* levelWithOpeningLine(const RelativeFloatArea& f, const Area& line, const Area& flow)
{
    if (!recordOf(f).levelWithOpeningLine || !line.isLineArea())
        return nullptr;
    const Area* first = &line;
    while (!first->isFirst()) {
        const Area* before = first->getPreviousContinued();
        if (!before || !before->isLineArea() || !before->isDescendantOf(&flow)
            || before->getContainingReferenceArea() != line.getContainingReferenceArea())
            return nullptr;
        first = before;
    }
    return first;
}

bool placeAnchor(const Area& flow, const RelativeFloatArea& f, const Area& anchor, KwName side,
    float marginBefore, const Previous& prev, AnchorPlace& place)
{
    Area* line
        = anchor.isInlineLevel() ? anchor.getContainingLineArea() : const_cast<Area*>(&anchor);
    if (!line)
        return false;
    place.line = line;
    if (!line->isPrecedingOf(&flow)) {
        const bool leading = anchor.isLeadingInListItem(line) && (flow.isCSS() || line->isFirst());
        if (!leading && !levelWithItsLine(f, *line, side, prev))
            place.off = orZero(line->getBPDim()) + spaceLength(*line, RySide(RY_SIDE_AFTER));
    }
    line->setSideFloatAnchorFlag(true);
    if (line->isDescendantOf(&flow)) {
        place.inside = true;
        place.pos = orZero(line->getPosition(RySide(RY_SIDE_BEFORE)));
        if (const Area* opening = levelWithOpeningLine(f, *line, flow)) {
            place.pos = orZero(opening->getPosition(RySide(RY_SIDE_BEFORE)));
            place.off = 0;
        }
        if (place.pos + place.off > 0)
            place.off += marginBefore;
    } else if (line->isPrecedingOf(&flow)) {
        place.pos = 0;
        place.off = 0;
    } else {
        const Area* next = flow.getNextContinued();
        place.nextPart = next && next->isFlowReferenceArea() && line->isDescendantOf(next);
    }
    return true;
}

bool fitsAt(const RelativeFloatArea& f, float y, KwName clear, const RyCompoundRect& rect)
{
    KwLength start;
    KwLength end;
    if (!getSideFloatSpaceStartEndPos(f, KwLength(y), clear, start, end, rect))
        return false;
    const auto within = [&f](KwLength limit, RySideEnum side) {
        return limit.isAuto()
            || limit.getValue() <= orZero(f.getPosition(RySide(side))) + kRoomTolerance;
    };
    return within(start, RY_SIDE_START) && within(end, RY_SIDE_END);
}

// Step 10: the flow's intrusion rectangles when absolutely placed floats cut
// into it, else nothing.
RyCompoundRect intrusionShape(const Area& flow)
{
    if (!flow.hasAbsoluteFloatArea(nullptr))
        return RyCompoundRect();
    RyCompoundRect rect = flow.getFlowIntrusionRect(nullptr);
    if (rect == RyCompoundRect(fullFlowRect(flow)))
        return RyCompoundRect();
    return rect.isEmpty() ? RyCompoundRect(Rect()) : rect;
}

// The room of a fresh page for a page's flow, its region's (the notes of
// this page may go on with the text that cites them); auto when the flow
// is not a page's.
KwLength freshPageRoom(const Area& flow)
{
    const Area* region = SideFloatOverflow::regionOfColumnFlow(flow);
    return region ? region->getBPDim() : KwLength();
}

// Whether the area `a` stands on the page of the part `flow` of a page's
// flow. The parts laid out for pages not made yet hang below the page being
// finished: their columns count on from its last.
bool onPageOfPart(const Area& a, const Area& flow)
{
    if (a.getContainingPage() != flow.getContainingPage())
        return false;
    const Area* own = &a;
    while (own && !kw_cast<NormalFlowReferenceArea>(own))
        own = own->getParentArea();
    const int32_t count = flow.getColumnCount();
    if (!own || count < 1)
        return true;
    return (columnNumberOfPart(*own) - 1) / count == (columnNumberOfPart(flow) - 1) / count;
}

// Whether `f`, a shift or defer float that moved on for want of room
// already and stands cut past the foot where it went, though shifted up as
// far as the part allows (nothing of it stays above the foot: a float
// whose content can be cut there is cut, its rest going on), may move on
// once more: the part is the last column of a page's row at its own height
// (a balancing share is a trial), its anchor's line stands in it below its
// top, and a fresh page holds the float. It goes on to the next page's
// first column, a part other than the one it came from, where it stays:
// it cannot go on without end. The first move is often no move for room at
// all: the anchor's line stood wholly past the foot of the row's first
// column and went on too; kept here, the float was cut at the page's foot.
bool movesOnAgainFromLastColumn(Area& flow, RelativeFloatArea& f, const AnchorPlace& place, float limit)
{
    if (limit + kEpsilon < orZero(flow.getBPDim()) || !place.inside || flow.getColumnCount() < 2
        || !kw_cast<NormalFlowReferenceArea>(&flow) || !kw_cast<ColumnReferenceArea>(flow.getParentArea()))
        return false;
    if (columnNumberOfPart(flow) != flow.getColumnCount())
        return false;
    const Area& line = *place.line;
    if (orZero(line.getPosition(RySide(RY_SIDE_BEFORE))) <= kEpsilon)
        return false;
    return BreakServices::floatStandsCutPastLimit(flow, f, KwLength(limit), freshPageRoom(flow));
}

// Whether `f`, a float of the default or keep move kind placed at `y` in a
// page's flow of one column, goes on alone to the next page: its box of
// fixed height stands past the flow's foot, below its anchor's line, though
// an empty part holds it. With its anchor's line at the top of an empty
// part (below the before floats that keep with it, which go along) it would
// still stand past the foot, so nothing gains by taking the anchor or the
// text after it along (and the break search takes the break before such an
// anchor only in a row of columns or a span); the float goes on to the next
// page's top and the text here keeps its full width.
// One that went so and was carried into a part below before floats, past
// the foot again, goes on again: an empty part holds it.
bool goesOnAlone(Area& flow, RelativeFloatArea& f, const AnchorPlace& place, float y, float limit)
{
    auto* pageFlow = kw_cast<NormalFlowReferenceArea>(&flow);
    if (!pageFlow || flow.getColumnCount() > 1 || kw_cast<SpanReferenceArea>(flow.getParentArea())
        || flow.getAmountLimit().isAuto() || y > limit)
        return false;
    const KwLength room = freshPageRoom(flow);
    if (room.isAuto())
        return false;
    if (!BreakServices::floatStandsCutPastLimit(flow, f, KwLength(limit), room))
        return false;
    const RelativeFloatRecord& rec = recordOf(f);
    if (place.inside) {
        const float belowLineTop = SideFloatOverflow::keptFloatsAboveOpeningLine(f, flow)
            + spaceLength(*place.line, RySide(RY_SIDE_BEFORE)) + place.off + orZero(f.getBPDim());
        return (!rec.wentOn || rec.movesAlone) && belowLineTop > room.getValue() + kRoomTolerance;
    }
    return rec.movesAlone && !place.nextPart && onlyBeforeFloatsAbove(flow, f);
}

// A float going on alone parts from its anchor's line whatever the break:
// the hold that its move kind keep gave that line on the text after it
// serves nothing now. Kept, it bound the line to that text, and a later
// float keeping with its anchor, sent on behind this one, could not take
// its own line along: that line stood a page from it. The hold is let go
// where no other float is anchored in the line (one that may still keep
// with it).
void releaseHoldOfFloatGoingAlone(const RelativeFloatArea& f)
{
    if (recordOf(f).placement.moveKind != MoveKind::kKeep)
        return;
    auto* anchor = kw_cast<Area>(recordOf(f).anchor.get());
    if (!anchor)
        return;
    Area* line = anchor->getContainingLineArea();
    Area* holder = line ? line : anchor;
    int anchors = 0;
    for (KwNode* n = holder; n; n = n->getNextInSubtree(holder))
        if (kw_cast<InlineAnchorArea>(n) || kw_cast<BlockAnchorArea>(n))
            ++anchors;
    if (anchors == 1 && holder->getTrait(FPName(KN_keep_with_next)).getNameValue() == KN_always)
        holder->setTrait(FPName(KN_keep_with_next), KwValue(KwName(KN_auto)));
}

// The foot of `flow` before its floats take their room at its after edge.
float footBeforeAfterFloats(Area& flow)
{
    auto* ref = kw_cast<FlowReferenceArea>(&flow);
    if (!ref)
        return orZero(flow.getAmountLimit());
    const bool guarded = ref->isAmountLimitGuarded();
    ref->setAmountLimitGuard(true);
    const float foot = orZero(ref->getAmountLimit());
    ref->setAmountLimitGuard(guarded);
    return foot;
}

// Whether the line `line`, opening `flow`, stays in it when the flow
// breaks: it fits above the flow's foot (after floats standing there may
// give way to it), or a fresh page of `room` holds it no better. A line
// that does not fit a flow with no room left for it, in a trial of a span
// below a page's filled columns, goes on, and the floats anchored in it
// with it.
bool openingLineStays(Area& flow, const Area& line, KwLength room)
{
    const float lineFoot = orZero(line.getPosition(RySide(RY_SIDE_BEFORE))) + orZero(line.getBPDim())
        + spaceLength(line, RySide(RY_SIDE_AFTER));
    return lineFoot <= footBeforeAfterFloats(flow) + kRoomTolerance || lineFoot > room.getValue() + kRoomTolerance;
}

// Whether `f`, a float of the default move kind placed at `y` in a column
// of a page's flow, goes on alone to the next part: it stands wholly past
// the flow's foot below its anchor's line, and that line opens the flow
// (at its top, or below before floats that keep with it) and stays there,
// so a break before the line would place the float no higher; a fresh page
// holds it. Left here, nothing of it would show.
bool goesOnAloneBelowOpeningLine(Area& flow, RelativeFloatArea& f, const AnchorPlace& place, float y, float limit)
{
    const RelativeFloatRecord& rec = recordOf(f);
    if (!place.inside || rec.wentOn || y + kEpsilon < limit
        || !kw_cast<NormalFlowReferenceArea>(&flow) || flow.getAmountLimit().isAuto())
        return false;
    const KwLength room = freshPageRoom(flow);
    if (room.isAuto() || orZero(f.getBPDim()) > room.getValue() + kRoomTolerance)
        return false;
    return SideFloatOverflow::anchorLineOpensFlow(f, flow) && openingLineStays(flow, *place.line, room);
}

// Whether the first line of the flow after the anchor's line (the anchor
// itself for a block anchor) was narrowed beside side floats.
bool lineAfterAnchorNarrowed(const Area& flow, const Area& anchor)
{
    const Area* line = anchor.isInlineLevel() ? anchor.getContainingLineArea() : &anchor;
    if (!line)
        return false;
    for (const KwNode* n = line->getNextInSubtree(&flow); n; n = n->getNextInSubtree(&flow)) {
        if (!n->isArea())
            continue;
        const auto* a = static_cast<const Area*>(n);
        if (a->isLineArea() && a->getContainingReferenceArea() == &flow && !a->isDescendantOf(line))
            return a->hasSideFloatIntrusion();
    }
    return false;
}

} // namespace

bool goesOnAgainBelowFloatsThatStay(const Area& flow, const Area& relativeFloat)
{
    const RelativeFloatRecord* rec = getFloatRecord(&relativeFloat);
    const KwLength top = relativeFloat.getPosition(RySide(RY_SIDE_BEFORE));
    if (!rec || !rec->wentOn || top.isAuto() || relativeFloat.getParentArea() != &flow)
        return false;
    const auto* anchor = kw_cast<const Area>(rec->anchor.get());
    const Area* line = anchor && anchor->isInlineLevel() ? anchor->getContainingLineArea() : anchor;
    // One that keeps with its anchor goes on only to the next column of
    // the page it stands on: on the next page it would part from the page
    // of its anchor. (One whose anchor stands on an earlier page has parted
    // from it already: the next page holds it no further from it.)
    const bool partedAlready = line && line->isPrecedingOf(&flow) && !onPageOfPart(*line, flow);
    if (rec->placement.moveKind == MoveKind::kKeep && !rec->movesAlone && !partedAlready
        && !(kw_cast<const NormalFlowReferenceArea>(&flow) && kw_cast<const ColumnReferenceArea>(flow.getParentArea())
             && columnNumberOfPart(flow) < flow.getColumnCount()))
        return false;
    // One anchored in its block's opening line on this page may yet go on
    // with its block, in an earlier column of the page (the break before
    // the block): sent on alone, it would part from a block that can go
    // along.
    if (line && line->isFirst() && onPageOfPart(*line, flow))
        return false;
    // The side floats after it go on with it; those before it and the
    // before and after floats placed here stay.
    bool after = false;
    for (const Area* c = flow.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (c == &relativeFloat) {
            after = true;
            continue;
        }
        if (!kw_cast<const FloatReferenceArea>(c) || (after && kw_cast<const RelativeFloatArea>(c)))
            continue;
        const KwLength at = c->getPosition(RySide(RY_SIDE_BEFORE));
        if (at.isAuto() ? top.getValue() > kEpsilon : at.getValue() + kEpsilon < top.getValue())
            return true;
    }
    return false;
}

namespace {

// Whether `relativeFloat`, a side float of `flow`, stands at the top of the
// last column of a page's row below a span (or below only earlier before
// floats there, above every line), past the foot `limit` where no
// cut keeps any of it above, and a fresh page holds it. Every column of
// such a row has only the room the span leaves it, so no move within the
// row gains; the next page's first row starts at the page's top.
bool tooTallAtTopOfShortRowsLastColumn(Area& flow, Area& relativeFloat, KwLength limit)
{
    if (limit.isAuto() || !kw_cast<NormalFlowReferenceArea>(&flow) || relativeFloat.getParentArea() != &flow)
        return false;
    const Area* column = flow.getParentArea();
    const int32_t count = flow.getColumnCount();
    // The last column of the page's own row: parts laid out for pages not
    // made yet hang in the same column, numbered on past it.
    if (!kw_cast<const ColumnReferenceArea>(column) || count < 2 || columnNumberOfPart(flow) != count)
        return false;
    // A row of columns below a span holds only the room the span leaves it;
    // the next page's first row starts at the page's top.
    const KwLength top = column->getPosition(RySide(RY_SIDE_BEFORE));
    if (top.isAuto() || !(top.getValue() > kEpsilon))
        return false;
    // Only one at the column's top, or below none but before floats that
    // came before it and no line: nothing of this part's text pushed it
    // down, the room it lacks is what the span took (and those floats,
    // which stay on this page).
    const KwLength at = relativeFloat.getPosition(RySide(RY_SIDE_BEFORE));
    if (at.isAuto())
        return false;
    if (!at.isAlmostZero(kEpsilon)) {
        const Area* line = flow.getFirstChildNormalArea();
        const KwLength lineTop = line ? line->getPosition(RySide(RY_SIDE_BEFORE)) : KwLength::getAuto();
        if ((line && (lineTop.isAuto() || lineTop.getValue() < at.getValue() + kEpsilon))
            || !onlyEarlierBeforeFloatsAbove(flow, relativeFloat))
            return false;
    }
    return BreakServices::floatStandsCutPastLimitFromAnyOffset(flow, relativeFloat, limit, freshPageRoom(flow));
}

} // namespace

bool goesOnFromARowBelowASpan(Area& flow, Area& relativeFloat, KwLength limit)
{
    const RelativeFloatRecord* rec = getFloatRecord(&relativeFloat);
    if (!rec || rec->placement.moveKind == MoveKind::kKeep)
        return false;
    // One that went on from an earlier column into a column that holds
    // text stays here at the split, as any that went on once: its lines
    // were laid out beside it, and sent on it would take the side floats
    // after it, anchored here, from their page too. (One that moved on for
    // room goes on when it is placed there, before those lines: see
    // computeSideFloatIntrusion.) One alone in the column goes, and so does
    // one raised above an anchor that went on ahead of it.
    const auto* anchor = kw_cast<const Area>(rec->anchor.get());
    if (!anchor || (flow.getFirstChildNormalArea() && anchor->isPrecedingOf(&flow)))
        return false;
    return tooTallAtTopOfShortRowsLastColumn(flow, relativeFloat, limit);
}

void computeSideFloatIntrusion(Area& flow, bool decide, const Area* undecidedFrom, bool judgeRoomHere)
{
    if (!holdsRelativeFloats(flow))
        return;
    KwLength limitLength = flow.getAmountLimit();
    // A flow without a limit of its own is bounded by its own extent.
    const float limit = limitLength.isAuto() ? orZero(flow.getBPDim()) : limitLength.getValue();
    const RyCompoundRect rect = intrusionShape(flow);
    Previous prev;
    bool movedOn = false;
    bool floatPastFootAbove = false;

    for (Area* c = flow.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        auto* f = kw_cast<RelativeFloatArea>(c);
        if (!f)
            continue;
        const RelativeFloatRecord& rec = recordOf(*f);
        const Area* anchor = kw_cast<const Area>(rec.anchor.get());
        if (!anchor || !anchor->getContainingReferenceArea())
            continue;
        // A float whose anchor's next line was laid out narrowed beside it
        // is sent on for want of room only where the room it is judged by
        // holds; sent on, it left that line narrowed beside nothing. A
        // share of a row being balanced is a trial (`judgeRoomHere`
        // false): the row is shared out again. And a flow restacking its
        // content has not moved the lines of `undecidedFrom` and those
        // after it yet: an anchor there stands below where it goes; the
        // float's room is judged once its anchor's line is restacked.
        // Below a float that already runs past the foot the part's rest
        // goes on with that one, and the float is judged where it stands.
        const bool anchorNotRestacked = undecidedFrom
            && (anchor == undecidedFrom || undecidedFrom->isPrecedingOf(anchor));
        const bool besideItsLines = !floatPastFootAbove && lineAfterAnchorNarrowed(flow, *anchor);
        const bool judgeRoom = decide && !((!judgeRoomHere || anchorNotRestacked) && besideItsLines);
        // In a share's trial such a float is still shifted up for the
        // share's room (unshifted, it stood past the share's foot and the
        // row was judged not to fit), but it is not recorded as held above
        // its anchor: the next share places it afresh. An anchor not yet
        // restacked gives no place to shift it from.
        const bool shiftForRoom = decide && !(anchorNotRestacked && besideItsLines);
        const SideFloatPlacement p = rec.placement;
        const KwName side = effectiveSide(p);
        const float mB = orZero(p.marginBefore);
        const float mA = orZero(p.marginAfter);
        const float oB = orZero(p.offsetBefore);
        const float oA = orZero(p.offsetAfter);
        const float gap = orZero(p.separation);
        const MoveKind kind = p.moveKind;
        const bool shifting = kind == MoveKind::kShift;
        const bool deferring = kind == MoveKind::kDefer;
        KwName clear { KN_none };
        const KwValue clearValue = f->getTrait(FPName(KwName(KN_clear)));
        if (clearValue.isName()) {
            clear = f->getResolvedFloatPosition(clearValue.getNameValue());
            if (clear.isEmpty())
                clear = KwName(KN_none);
        }

        AnchorPlace place;
        if (!placeAnchor(flow, *f, *anchor, side, mB, prev, place))
            continue;
        int32_t state = rec.state;
        if (place.nextPart) {
            if (shifting)
                continue;
            movedOn = true;
            if (state < kMovesOn && p.centredOnPage) {
                if (FContext* fc = flow.getFContext())
                    fc->setRestartArea(&flow);
            }
        }
        const float anchorY = place.pos + place.off;
        const float dim = orZero(f->getBPDim());
        const bool footnoteCall = FlowReferenceArea::isFootnoteCallKind(f);
        const auto moveOn = [&]() {
            movedOn = true;
            if (decide)
                editFloatRecord(f)->state = kMovesOn;
        };

        // A float that moves on for want of room does so once: where it
        // went, it stays even when it does not fit either, and is shifted
        // up as far as that part allows, whatever its kind (with its
        // anchor and the floats before it going on too, the next part can
        // offer the same room again, and it went on from part to part
        // without end).
        const auto moveOnForRoom = [&]() {
            moveOn();
            if (decide)
                editFloatRecord(f)->wentOn = true;
        };

        // Step 8: floats that go to the next part are not positioned.
        if (!footnoteCall) {
            if (movedOn) {
                moveOn();
                continue;
            }
            if (state == kNotPlaced) {
                if (kind == MoveKind::kNext && !rec.wentOn) {
                    moveOn();
                    continue;
                }
                if ((shifting || deferring) && shiftForRoom && place.pos > 0 && limit < anchorY + dim) {
                    const float over = anchorY + dim - limit;
                    // Shifted up here once, it went on with its anchor and
                    // left lines narrowed beside nothing: laid out again,
                    // it moves on for room.
                    const FContext* fc = flow.getFContext();
                    if (judgeRoom && shifting && !rec.wentOn && fc
                        && fc->raisedFloatWentOnWithAnchor(flow, f->getGeneratedBy())) {
                        moveOnForRoom();
                        continue;
                    }
                    if (judgeRoom && (deferring || 2 * over > dim - over) && !rec.wentOn) {
                        moveOnForRoom();
                        continue;
                    }
                    place.off -= over;
                    if (place.pos + place.off - kEpsilon <= kEpsilon) {
                        place.pos = 0;
                        place.off = 0;
                    }
                }
            } else if (state == kAboveAnchor || state == kCentredOnPage) {
                place.pos = orZero(f->getPosition(RySide(RY_SIDE_BEFORE)));
                place.off = 0;
            } else if (state == kMovesOn) {
                movedOn = true;
                continue;
            }
        }

        // Step 9: the target position.
        float y = place.pos + place.off;
        if (p.centredOnPage) {
            y = std::max(0.0f, (orZero(flow.getBPDim()) - dim) / 2);
        } else if (prev.notKeeping && state == kNotPlaced && shifting
            && gap + mB > y - (prev.end + prev.afterMargin)) {
            float y2 = prev.end;
            if (prev.end > kEpsilon)
                y2 += std::max(prev.afterOffset, oB);
            if (y2 < y)
                y = y2;
        } else if (shifting || deferring) {
            const float e = y + dim;
            if (limit > e && gap + mA > limit - e)
                y = limit - dim;
        }

        // Step 10: down until there is room beside the earlier floats.
        KwName clearNow = clear;
        bool placed = true;
        for (int step = 0; step < kMaxRoomSteps; ++step) {
            if (fitsAt(*f, y, clearNow, rect))
                break;
            if (p.centredOnPage) {
                moveOn();
                placed = false;
                break;
            }
            const float y2 = getNextSideFloatSpacePos(*f, KwLength(y), clearNow, rect).getValue();
            if (!(y < y2))
                break;
            y = y2;
            clearNow = KwName(KN_none);
        }
        if (!placed)
            continue;

        // Step 11.
        f->setPosition(RySide(RY_SIDE_BEFORE), KwLength(y));
        floatPastFootAbove = floatPastFootAbove || y + dim > limit + kRoomTolerance;
        prev.anchor = anchor;
        prev.end = y + dim;
        prev.afterOffset = oA;
        prev.afterMargin = mA;
        prev.notKeeping = kind != MoveKind::kKeep;
        prev.any = true;

        // Step 12: the state, decided once.
        if (!decide || state != kNotPlaced || footnoteCall)
            continue;
        // One at the top of the last column of a row below a span, too tall
        // for the row, goes on for room to the next page before the
        // column's lines are laid out beside it: kept, it stood past the
        // page's foot, whether it moved on for room from an earlier column
        // or was shifted up in its anchor's; sent on at the split, it left
        // those lines narrowed beside nothing. Every column of the row has
        // the room the span leaves it, and the next page's first row starts
        // at the page's top, where it stays: it moves on no further. The
        // side floats after it go with it, in the order of their text. Only
        // a float that may move up or on for room: one of kind next has
        // made its move, and one that keeps with its anchor would part from
        // its anchor's page.
        if (judgeRoom && (shifting || deferring) && !place.nextPart
            && tooTallAtTopOfShortRowsLastColumn(flow, *f, KwLength(limit))) {
            moveOnForRoom();
            continue;
        }
        // So does one carried in from an earlier part at the top of a
        // column of a row at the page's top that only notes cited before
        // shorten, taller than the column, that a fresh page holds: no
        // column of the row holds it. It goes on before the column's lines
        // are laid out beside it, and those lines keep the column. It does
        // so once: the next page may carry notes again.
        if (judgeRoom && !place.inside && !place.nextPart
            && CarriedFloatsBelowOtherNotes::tooTallForARowAboveCarriedNotes(flow, *f)) {
            moveOnForRoom();
            CarriedFloatsBelowOtherNotes::markLeftPage(flow, *f);
            continue;
        }
        bool roomCheck = false;
        if (p.centredOnPage) {
            editFloatRecord(f)->state = kCentredOnPage;
        } else if (shifting) {
            if (place.inside && anchorY > y && judgeRoom)
                editFloatRecord(f)->state = kAboveAnchor;
            roomCheck = true;
        } else if (deferring) {
            roomCheck = true;
        } else if (judgeRoom && (goesOnAlone(flow, *f, place, y, limit)
                       || goesOnAloneBelowOpeningLine(flow, *f, place, y, limit))) {
            editFloatRecord(f)->movesAlone = true;
            releaseHoldOfFloatGoingAlone(*f);
            moveOnForRoom();
            continue;
        }
        // One that went on already stays, but for a part that holds only
        // floats carried into it, with no float above it but before floats
        // that came before it: its anchor stands in an earlier part, no
        // content goes on with it and those floats stay here, so the next
        // part cannot offer the same room again, and there one that fits an
        // empty part no longer runs past the foot.
        const bool onlyFloatsHere = !place.inside && !place.nextPart
            && !flow.getFirstChildNormalArea() && !(limit + kEpsilon < dim)
            && onlyEarlierBeforeFloatsAbove(flow, *f);
        if (judgeRoom && roomCheck && y > 0 && limit < y + dim
            && (!rec.wentOn || onlyFloatsHere
                || movesOnAgainFromLastColumn(flow, *f, place, limit)))
            moveOnForRoom();
    }
}

} // namespace RynEngine::Floats
