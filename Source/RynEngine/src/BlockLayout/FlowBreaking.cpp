// Breaking a flow reference area: the split at the position the search
// found, and the repair of both halves (floats, absolutely placed
// containers, stacking, extents).
#include "AnchorFloatReach.h"
#include "BreakServices.h"
#include "Columns/SpanLookups.h"
#include "ChainSettling.h"
#include "AreaTree/ReferenceHint.h"
#include "BlockLayout/FlowFinishingSteps.h"
#include "FlowBreakSupport.h"
#include "LinesBesideFloatsGoingOn.h"
#include "Floats/AnchorAreas.h"
#include "Floats/FloatReferenceAreas.h"
#include "Footnotes/FootnoteQueue.h"
#include "Floats/CarriedFloatsBelowOtherNotes.h"
#include "Floats/RaisedFloatOverNotes.h"
#include "Floats/SideFloatOverflow.h"
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Columns/ColumnAreas.h"
#include "Footnotes/NoteAreas.h"
#include "Lists/ListAreas.h"
#include "BlockLayout/NormalAreaWalker.h"
#include "BlockLayout/RyKeep.h"
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/Tables/TableAreas.h>

#include <RynEngine/FOTree/FObject.h>
#include "Floats/FloatAreas.h"
#include "Floats/FlowShape.h"
#include "Floats/SideFloat.h"
#include <RynEngine/Formatter/FContext.h>

#include <KwCommon/KwNameEnum.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace RynEngine {

using BreakLayout::kTolerance;

namespace {

// The boolean cell property that repeats a cell's content in each part.
FPName repeatCellProperty()
{
    return FPName(KN_kwr_repeat_cell_content);
}

bool repeatsCellContent(const Area* area)
{
    return kw_cast<const TableCellArea>(area)
        && area->getTrait(repeatCellProperty()).getNameValue() == KN_true;
}

// The content area of a break position: descends through continued block
// parts to the area whose formatting object starts there.
Area* breakContentArea(Area* f)
{
    Area* v = f;
    while (v && v->isBlock() && !v->isFirst() && !v->isLineArea()) {
        Area* child = v->getFirstChildArea();
        if (!child)
            break;
        v = child;
    }
    if (v && v->isLineArea()) {
        while (v && v->getFirstChildArea() && v->getFirstChildArea()->isInline())
            v = v->getFirstChildArea();
    }
    return v;
}

bool isAbsoluteContainer(const Area* c)
{
    if (!kw_cast<const AbsoluteViewportArea>(c) || !c->getGeneratedBy())
        return false;
    return c->isCSS() || c->getGeneratedBy()->getFOName() == KN_block_container;
}

// Whether an open before or after float stands in the flow. In a split's
// continuation such a float was moved there with its anchor by the
// split's float check: the content carried along was laid out where the
// float stood in the part left behind and is stacked from the
// continuation's top, under the float, so it must be laid out again beside
// it. A restart of the part left behind would replay it too, but that
// part is not always laid out again (not on a page holding notes).
bool holdsOpenEdgeFloat(const FlowReferenceArea& flow)
{
    const std::vector<KwPtr<Area>>& placed = flow.getPlacedFloats();
    return std::any_of(placed.begin(), placed.end(), [](const KwPtr<Area>& f) {
        return BreakServices::getFloatState(f.get()) < Floats::kFloatClosed;
    });
}

// A side float anchored in `flow` above the break `at` (any, with no break),
// standing past the flow's foot where the split does not cut it; null when
// there is none.
Area* sideFloatCutPastFoot(FlowReferenceArea& flow, const Area* at)
{
    const KwLength limit = flow.getAmountLimit();
    const KwLength room = flow.AbsoluteReferenceArea::getAmountLimit();
    if (limit.isAuto() || room.isAuto())
        return nullptr;
    for (Area* c = flow.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        const KwNode* anchor = kw_cast<RelativeFloatArea>(c) ? BreakServices::getFloatAnchor(c) : nullptr;
        if (anchor && BreakLayout::isInside(anchor, &flow) && (!at || BreakLayout::precedes(anchor, at))
            && BreakServices::floatStandsCutPastLimit(flow, *c, limit, room))
            return c;
    }
    return nullptr;
}

// Whether `c`, a side float carried into `flow` from an earlier part (its
// anchor lies there), goes on whole to the next part: it stands past the
// foot `limit`, where it cannot be cut and an empty part holds it, below
// floats that stay here: before floats that came before it, in a part left
// without text (nothing here stands beside it), or, for one that went on
// once already, any float placed above it. So does one standing at the
// part's top, past the foot that the after floats placed here leave it,
// where its anchor lies in a part before this one: the after floats stay,
// and the next part has room for it. (Not where the after floats that
// reach into it are all anchored after it and may move on: they give way
// to it instead. Sent on, it took the part's text along, and the part was
// left to those after floats alone.) So does one at the top of the last
// column of a row below a span, taller than the row, that a fresh page
// holds: the next page has room for it. So does one at the top of the
// last column of a row at the page's top whose room notes cited in its
// earlier columns shortened, that a fresh page holds.
// (Not one raised above its anchor that stayed here while its anchor's
// line went on, nor the rest of a float cut before: that is cut again.)
bool carriedFloatGoesOnPastFoot(FlowReferenceArea& flow, Area& c, KwLength limit)
{
    const KwNode* anchor = kw_cast<RelativeFloatArea>(&c) ? BreakServices::getFloatAnchor(&c) : nullptr;
    if (!anchor || c.getPreviousContinued() || BreakLayout::isInside(anchor, &flow))
        return false;
    const KwLength room = flow.AbsoluteReferenceArea::getAmountLimit();
    // The part it goes on to is empty, as tall as the page's region where
    // notes cited before this part shorten only this page.
    const KwLength fresh = Floats::CarriedFloatsBelowOtherNotes::freshPageRoom(flow);
    const KwLength emptyRoom = !fresh.isAuto() && !room.isAuto() && fresh > room ? fresh : room;
    if (((!flow.getFirstChildNormalArea() && Floats::onlyEarlierBeforeFloatsAbove(flow, c))
         || Floats::goesOnAgainBelowFloatsThatStay(flow, c))
        && BreakServices::floatStandsCutPastLimit(flow, c, limit, emptyRoom))
        return true;
    if (Floats::goesOnFromARowBelowASpan(flow, c, limit)
        || Floats::CarriedFloatsBelowOtherNotes::goesOnToAFreshPage(flow, c, limit))
        return true;
    const KwLength top = c.getPosition(RySide(RY_SIDE_BEFORE));
    return !top.isAuto() && top.isAlmostZero(kTolerance) && anchor->isPrecedingOf(&flow)
        && Floats::openAfterFloatsExtent(flow) > kTolerance && !Floats::afterFloatsGiveWayToCarriedFloat(flow, c)
        && BreakServices::floatStandsCutPastLimitFromAnyOffset(flow, c, limit, room);
}

// A side float carried into `flow` from an earlier part (its anchor stands
// there; not the rest of a float cut there) that stands whole past the
// flow's foot or reaches into the after floats at the foot, and that does
// not go on from there below the floats that stay; null when there is none.
Area* carriedSideFloatPastLimit(FlowReferenceArea& flow)
{
    const KwLength limit = flow.getAmountLimit();
    const KwLength room = flow.AbsoluteReferenceArea::getAmountLimit();
    for (Area* c = flow.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        const KwNode* anchor = kw_cast<RelativeFloatArea>(c) ? BreakServices::getFloatAnchor(c) : nullptr;
        if (anchor && !BreakLayout::isInside(anchor, &flow) && !c->getPreviousContinued()
            && BreakServices::floatStandsCutPastLimitFromAnyOffset(flow, *c, limit, room)
            && !carriedFloatGoesOnPastFoot(flow, *c, limit))
            return c;
    }
    return nullptr;
}

// A side float carried into `flow`, a page's flow of one column, from an
// earlier part (not the rest of a float cut there) that stands past the
// foot the after floats leave it, where the flow's room now does not hold
// it but a fresh page's does: the notes of the content laid out here
// shortened it. Sent on by no rule, as no part seemed to hold it, it stayed
// in the after floats' room. Null when there is none; `fresh` is set to
// the fresh page's room.
Area* carriedSideFloatOnlyNotesCrowd(FlowReferenceArea& flow, KwLength& fresh)
{
    const Area* region = Floats::SideFloatOverflow::regionOfColumnFlow(flow);
    const KwLength limit = flow.getAmountLimit();
    const KwLength room = flow.AbsoluteReferenceArea::getAmountLimit();
    if (!region || flow.getColumnCount() > 1 || limit.isAuto() || room.isAuto() || !(region->getBPDim() > room))
        return nullptr;
    fresh = region->getBPDim();
    for (Area* c = flow.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        const KwNode* anchor = kw_cast<RelativeFloatArea>(c) ? BreakServices::getFloatAnchor(c) : nullptr;
        if (anchor && !BreakLayout::isInside(anchor, &flow) && !c->getPreviousContinued()
            && !BreakServices::floatStandsCutPastLimitFromAnyOffset(flow, *c, limit, room)
            && BreakServices::floatStandsCutPastLimitFromAnyOffset(flow, *c, limit, fresh))
            return c;
    }
    return nullptr;
}

// Whether `at`, the content opening the flow of a page of one column (or
// of a span opening a page of columns), anchors a side float that stands past the foot the notes carried to the
// page leave (only such notes stand there), where the page's region holds
// it: the next page, without those notes, holds it below its line, so the
// page gives way to them.
bool anchorsFloatPastCarriedNotes(FlowReferenceArea& flow, Area* at)
{
    const KwLength limit = flow.getAmountLimit();
    const Area* region = Floats::SideFloatOverflow::regionOfPageWideFlow(flow);
    if (limit.isAuto() || !region || !FootnoteQueue::onlyCarriedNotesStandBelow(&flow))
        return false;
    const KwLength tolerance = KwLength::fromPoints(kTolerance);
    for (Area* c = flow.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        KwNode* anchor = kw_cast<RelativeFloatArea>(c) ? BreakServices::getFloatAnchor(c) : nullptr;
        const KwLength top = c->getPosition(RySide(RY_SIDE_BEFORE));
        if (!anchor || !anchor->isArea() || top.isAuto() || c->getBPDim().isAuto()
            || !(top + c->getBPDim() > limit + tolerance)
            || top + c->getBPDim() > region->getBPDim() + tolerance)
            continue;
        if (FootnoteQueue::pageGivesWayToCarriedNotes(&flow, at, static_cast<Area*>(anchor)))
            return true;
    }
    return false;
}

// Whether the flow holds a float that must move on or does not fit.
bool floatsForceSplit(FlowReferenceArea* r)
{
    if (BreakServices::hasClosedTrailingFloat(r))
        return true;
    for (Area* c = r->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!kw_cast<RelativeFloatArea>(c))
            continue;
        // Where the flow's content ends, a float that goes on from past
        // the foot needs a part to go to.
        if (BreakServices::getFloatState(c) >= 3 || carriedFloatGoesOnPastFoot(*r, *c, r->getAmountLimit()))
            return true;
        // No split moves on any of a float that no part holds: it stays,
        // reported, and the flow ends here.
        if (BreakServices::floatNoPartHolds(*r, *c, r->getAmountLimit()))
            continue;
        // A float taller than the room left below its place is cut at the
        // foot, and its rest goes on. Where the cut keeps all its content
        // above the foot, nothing goes on: the split left the float whole
        // past the foot and an empty part behind the flow (a blank page).
        if (BreakServices::floatCrossesFoot(c, r->getAmountLimit())) {
            if (BreakServices::floatCutCarriesNothingOn(*r, *c, r->getAmountLimit()))
                continue;
            return true;
        }
        // A float whose content fits in its own area needs no split. (A
        // trial break of a copy split a block container inside it between
        // its blocks although all of them fit, and the flow ended with a
        // blank page.)
        if (auto* flow = kw_cast<FlowReferenceArea>(c)) {
            const KwLength limit = flow->getAmountLimit();
            if (!limit.isAuto()
                && flow->measureContentAmount(false, true).getLength() <= limit + KwLength::fromPoints(kTolerance))
                continue;
        }
        KwPtr<Area> copy = c->clone(true);
        r->appendChild(copy.get());
        KwName kind(KN_auto);
        Area* at = nullptr;
        if (auto* flowCopy = kw_cast<FlowReferenceArea>(copy.get()))
            at = flowCopy->findBreakPosition(nullptr, kind, false, true, false, false, INT_MAX);
        r->removeChild(copy.get());
        if (at)
            return true;
    }
    return false;
}

// The continuations that the split made of areas still open stay open, as
// the parts they continue were until the split: layout goes on in them,
// and each is finished when its object ends. Taken as finished, a later
// search on the new page would not look inside them and would put a forced
// break of a block nested in them after all of them, where it is lost.
// The continuations stand on the leading edge of the new part.
void reopenContinuations(const Area* part)
{
    for (Area* a = part->getFirstChildArea(); a && !a->isFirst(); a = a->getFirstChildArea()) {
        const Area* before = a->getPreviousContinued();
        if (before && before->getFlag(AreaFlag::UNFINISHED))
            a->setFlag(AreaFlag::UNFINISHED, true);
    }
}

bool isPageNoteFloat(const Area* f)
{
    // The page footnote and side-note areas of CSS pages keep their place.
    const FObject* fo = f->getGeneratedBy();
    if (!fo || !fo->isCSS())
        return false;
    const KwName name = fo->getLocalName();
    return name == KN_page_footnote_area || name == KN_sidenote_area;
}

// A container piece that a break inside it ends while its flow or columns
// are still open takes the extent of the content it keeps: they are
// finished first, else the piece would count as empty.
void finishOpenPieceContent(Area* viewport)
{
    Area* inside = kw_cast<BlockViewportArea>(viewport) ? viewport->getFirstChildArea() : nullptr;
    if (inside && !inside->isFinished() && (viewport->isMultiColumnViewportArea() || inside->isFlowReferenceArea()))
        inside->finish();
}

// The room of a region column made by a balancing split: the row closes at
// its tallest column, so the column may grow past the share it was given,
// down to the main area's foot less the notes standing in the column (auto
// for any other flow).
KwLength balancedColumnRoom(const Area& flow)
{
    const Area* column = flow.getParentArea();
    const Area* main = column ? column->getParentArea() : nullptr;
    if (!kw_cast<const ColumnReferenceArea>(column) || !kw_cast<const MainReferenceArea>(main))
        return KwLength::getAuto();
    const KwLength limit = main->getAmountLimit();
    if (limit.isAuto())
        return limit;
    const KwLength top = column->getPosition(RySide(RY_SIDE_BEFORE));
    KwLength room = top.isAuto() ? limit : limit - top;
    for (const Area* c = column->getFirstChildArea(); c; c = c->getNextSiblingArea())
        if (kw_cast<const FootnoteReferenceArea>(c) && !c->getBPDim().isAuto())
            room -= c->getBPDim();
    return room;
}

// Whether the content above a break is all of, or the head of, a block
// kept together that opens the flow.
bool openingKeptBlockRunsToBreak(const Area& flow, const Area& breakArea)
{
    const Area* top = &breakArea;
    while (top->getParentArea() && top->getParentArea() != &flow)
        top = top->getParentArea();
    const Area* first = flow.getFirstChildNormalArea();
    if (!first || top->getParentArea() != &flow)
        return false;
    if (top != first) {
        const Area* before = top->getPreviousSiblingArea();
        while (before && !before->isNormalArea())
            before = before->getPreviousSiblingArea();
        if (before != first)
            return false;
    } else if (&breakArea == top) {
        return false;
    }
    const FObject* fo = first->getGeneratedBy();
    if (!fo)
        return false;
    const RyKeep keep(fo->getComputedProperty(FPName(KN_keep_together)));
    return keep.withinPage != INT_MIN || keep.withinColumn != INT_MIN;
}

// Whether a span stands above `column` on its page.
bool belowASpan(const Area& column)
{
    for (const Area* a = column.getPreviousSiblingArea(); a; a = a->getPreviousSiblingArea())
        if (kw_cast<const SpanReferenceArea>(a))
            return true;
    return false;
}

// The break before a kept float's anchor line leaves the side floats
// anchored above that line in this part. One of them that stands cut past
// the foot where an empty part would hold it (a box of fixed height) moves
// the break up to its own anchor's line (to its anchor itself where that
// opens a block, ahead of the block's first line): that line takes it on
// whole, and the kept float's line goes on too. The earliest such line decides; none
// that opens the flow (nothing would stay), unless the flow is a column of
// a row below a span, too short for the float below its line, where a
// fresh page's region holds it: what stands above the row stays, and the
// line goes on with the float (left here, the float stood past the row's
// foot, over the page's notes, while the kept float's line went on
// without it).
// `kept` itself where no side float needs it.
Area* keptBreakAboveCutSideFloats(FlowReferenceArea& flow, Area* kept)
{
    const KwLength limit = flow.getAmountLimit();
    const KwLength room = flow.AbsoluteReferenceArea::getAmountLimit();
    const Area* column = kw_cast<ColumnReferenceArea>(flow.getParentArea());
    const KwLength columnTop = column ? column->getPosition(RySide(RY_SIDE_BEFORE)) : KwLength::getAuto();
    const Area* region = Floats::SideFloatOverflow::regionOfColumnFlow(flow);
    const bool opensLow = column && flow.getColumnCount() > 1 && region && !region->getBPDim().isAuto()
        && !columnTop.isAuto() && columnTop.getValue() > Floats::kEpsilon
        && belowASpan(*column);
    Area* at = kept;
    for (Area* c = flow.getFirstChildArea(); c && !limit.isAuto(); c = c->getNextSiblingArea()) {
        KwNode* anchor = kw_cast<RelativeFloatArea>(c) ? BreakServices::getFloatAnchor(c) : nullptr;
        Area* anchorArea = anchor && anchor->isArea() ? static_cast<Area*>(anchor) : nullptr;
        Area* line = !anchorArea ? nullptr
            : kw_cast<BlockAnchorArea>(anchorArea) ? anchorArea
                                                    : anchorArea->getContainingLineArea();
        if (!line || !BreakLayout::isInside(line, &flow) || !BreakLayout::precedes(line, at))
            continue;
        const bool cut = line->isLeadingIn(&flow)
            ? opensLow && BreakServices::floatStandsCutPastLimitFromAnyOffset(flow, *c, limit, region->getBPDim())
            : BreakServices::floatStandsCutPastLimit(flow, *c, limit, room);
        if (cut)
            at = line;
    }
    return at;
}

// Whether the text that a float anchored in the flow stands beside stays
// in the flow: the line holding an inline anchor, or for a block anchor,
// which opens its block above the block's first line, a line after it.
bool anchorsLineStaysHere(const Area& flow, const KwNode* anchor)
{
    const Area* a = anchor && anchor->isArea() ? static_cast<const Area*>(anchor) : nullptr;
    if (a && a->isInlineLevel()) {
        const Area* line = a->getContainingLineArea();
        return line && BreakLayout::isInside(line, &flow);
    }
    const Area* line = a;
    if (!line)
        return false;
    for (const KwNode* n = line->getNextInSubtree(&flow); n; n = n->getNextInSubtree(&flow))
        if (n->isArea() && static_cast<const Area*>(n)->isLineArea()
            && static_cast<const Area*>(n)->getContainingReferenceArea() == &flow
            && !BreakLayout::isInside(n, line))
            return true;
    return false;
}

// Each step moves the break above one more line: a bound, not a budget.
constexpr int kMaxNarrowedLineSteps = 64;

// A row joined back to be shared out again brings the lines laid out beside
// a side float in a later column back into this one; the float, marked to
// move on, goes back to that column at the split. Lines of this part above
// the break `at` that keep the narrowing it gave them stand beside nothing
// once it has gone (a share is a trial: the part is not laid out again).
// The break is searched again above the first of them, with the share
// lowered to that line's top, so that they go on with the float to the
// part that lays them out again beside it. `search(kind)` finds a break in
// the flow's present room and its kind; `at` and `kind` stay where no
// higher break is found.
template <typename Search>
Area* breakAboveLinesNarrowedBesideNoFloat(FlowReferenceArea& flow, Area* at, KwName& kind, Search search)
{
    const RyLengthRange saved = flow.getStoredBPDimRange();
    const bool overflowing = flow.getFlag(AreaFlag::OVERFLOW_LEFT);
    for (int step = 0; at && step < kMaxNarrowedLineSteps; ++step) {
        auto* line = kw_cast<NormalArea>(Floats::firstLineNarrowedBesideNoFloat(flow));
        if (!line || !BreakLayout::precedes(line, at) || line->isLeadingIn(&flow))
            break;
        const KwLength top = line->getStackPosition().getLength();
        if (top.isAuto())
            break;
        flow.setBPDimRange(RyLengthRange(top));
        KwName higherKind(KN_auto);
        Area* higher = search(higherKind);
        if (!higher || !BreakLayout::precedes(higher, at))
            break;
        at = higher;
        kind = higherKind;
    }
    flow.setBPDimRange(saved);
    flow.setFlag(AreaFlag::OVERFLOW_LEFT, overflowing);
    return at;
}

// Restacks a fresh continuation from its start (FlowReferenceArea::
// restackContinuation). Without judgeRoom (the continuation of a balancing
// share, a trial) a side float whose anchor's next line was narrowed beside
// it is not sent on for want of room.
bool restackFlowContinuation(FlowReferenceArea& flow, bool judgeRoom)
{
    flow.setContentAlignOffset(KwLength(0));
    flow.setStackingEnd(RyLengthRange(KwLength(0)));
    bool leading = true;
    bool inLabel = false;
    bool changed = false;
    ChainSettling settling(&flow);
    NormalAreaWalker w(flow.getFirstChildNormalArea(), NormalAreaWalker::StopBefore);
    while (w.area && w.stop != NormalAreaWalker::StopEnd) {
        Area* a = w.area;
        if (w.stop == NormalAreaWalker::StopBefore) {
            if (leading && kw_cast<ListItemLabelArea>(a))
                inLabel = true;
            // Clearance past floats of the page left behind no longer
            // applies. A line keeps no mark of it either: marked, it would
            // be cleared below every float beside it here, though its words
            // may fit beside them.
            const bool cleared = a->hasSideFloatCleared();
            if (cleared)
                if (auto* block = kw_cast<BlockArea>(a))
                    block->setClearance(KwLength(0));
            if (cleared && a->isLineArea())
                a->setSideFloatClearedFlag(false);
            {
                const ReferenceHint hint(a->getParentArea(), &flow);
                flow.stackArea(a);
            }
            const Area* prevPart = a->getPreviousContinued();
            const bool sideFloat = cleared || a->hasSideFloatIntrusion()
                || (prevPart && prevPart->hasSideFloatIntrusion())
                || ((a->isReferenceArea() || a->isSpecialNonReferenceNormalArea())
                    && !a->getFlag(AreaFlag::BPDIM_SPECIFIED));
            if (sideFloat) {
                // The floats are placed for this area's room. Those
                // anchored in it or after it are judged for room once their
                // anchors are restacked (see computeSideFloatIntrusion).
                Floats::computeSideFloatIntrusion(flow, true, a, judgeRoom);
                if (!(kw_cast<BlockViewportArea>(a) && !a->isFirst())) {
                    const KwLength start = a->getIndent(RySide(RY_SIDE_START));
                    const KwLength end = a->getIndent(RySide(RY_SIDE_END));
                    // The adjustments are worked out afresh where the area
                    // now stands.
                    a->setIntrusionAdjustment(0);
                    if (a->getIndent(RySide(RY_SIDE_START)) != start
                        || a->getIndent(RySide(RY_SIDE_END)) != end || Floats::lineNarrowerThanItsRoom(*a, flow))
                        changed = true;
                }
            }
            if (!w.enterChild())
                w.next();
            continue;
        }
        if (w.stop == NormalAreaWalker::StopAfter) {
            leading = false;
            if (inLabel && kw_cast<ListItemLabelArea>(a)) {
                inLabel = false;
                leading = true;
            }
            const bool whole = a->isFinished();
            {
                const ReferenceHint hint(a->getParentArea(), &flow);
                a->refinish();
            }
            // A container piece that the next page break moves on is
            // refinished where it lands.
            if (a->isViewportArea() && !Columns::isPieceMovingOn(a)) {
                for (KwNode* d = a->getFirstChild(); d && d != a;
                     d = d->getNextInSubtree(a)) {
                    if (!d->isArea())
                        continue;
                    auto* da = static_cast<Area*>(d);
                    if (!da->isFinished())
                        continue;
                    Area* ref = da->getContainingReferenceArea();
                    auto* refFlow = kw_cast<FlowReferenceArea>(ref);
                    if (da->isBpIpSwapped() && kw_cast<BlockViewportArea>(da->getParentArea())
                        && da->isFirst() && da->isLast() && refFlow && refFlow->isFinished()
                        && refFlow->isFirst() && refFlow->isLast()) {
                        const KwLength former = da->getBPDim();
                        if (auto* daFlow = kw_cast<FlowReferenceArea>(da))
                            daFlow->relayoutContent();
                        if (da->getBPDim() < former - kTolerance)
                            da->setBPDim(former);
                    }
                    da->refinish();
                }
            }
            if (whole)
                settling.noteRefinished(a);
            if (a->isFinished()) {
                const ReferenceHint hint(a->getParentArea(), &flow);
                flow.closeArea(a);
            }
            w.next();
            continue;
        }
        // A unit.
        leading = false;
        if (a->isFinished())
            flow.advanceByExtent(a);
        w.next();
    }
    Floats::computeSideFloatIntrusion(flow, true, nullptr, judgeRoom);
    return changed;
}

} // namespace

KwPtr<Area> FlowReferenceArea::findBreakArea(FObject* nextFO, bool checkAll, bool withFloats,
                                             bool balancing, bool noEarlyExit, int32_t keepLimit)
{
    if (!hasChildNodes())
        return KwPtr<Area>();
    FContext* fc = getFContext();
    if (!withFloats && !getReflowMark() && fc && fc->isReLayout())
        return KwPtr<Area>();
    if (fc) {
        Area* restart = fc->getRestartArea();
        if (restart && (restart == this || BreakLayout::precedes(restart, this))) {
            setBreakSearchSkipped(true);
            return KwPtr<Area>();
        }
    }
    setReflowMark(true);
    setBreakSearchSkipped(false);

    // A parity break on the first content decides the page of this part.
    if (this->getBreakKind() == KN_auto && isFirst()) {
        for (Area* a = getFirstChildNormalArea(); a && a->isBlockLevel() && !a->isLineArea()
             && a->isFirst();
             a = a->getFirstChildArea()) {
            const KwName b = a->getTrait(FPName(KN_break_before)).getNameValue();
            if (b == KN_even_page || b == KN_odd_page) {
                this->setBreakKind(b);
                break;
            }
        }
    }

    KwName kind(KN_auto);
    // Whether this search leaves the content running past the foot (a mark
    // left by an earlier search tells nothing of this one).
    const bool overflowBefore = getFlag(AreaFlag::OVERFLOW_LEFT);
    // A float reopened into a column after a split is met there by the
    // column's own search, mid-document and without floats: an opening
    // line it holds is let go there too. (Not while a row is balanced: a
    // share is no room, and the line may yet go back below others.)
    if (withFloats || !balancing)
        Floats::releaseOpeningLineHold(*this);
    bool overAfterFloats = false;
    Area* f = findBreakPosition(nextFO, kind, checkAll, withFloats, balancing, noEarlyExit,
                                keepLimit, &overAfterFloats);
    // The break leaves lines under an open after float anchored above it:
    // lines that a keep binds to the float's anchor (the only break), or
    // the anchor's own line, which the float, placed before that line was
    // laid out, leaves no room for. A float that may move on goes on
    // instead, and the search is made again without it.
    if (!balancing && f
        && (overAfterFloats ? Floats::afterFloatsGiveWayToKeptLines(*this, *f)
                            : Floats::afterFloatsGiveWayToTheirAnchorsLines(*this, *f))) {
        setFlag(AreaFlag::OVERFLOW_LEFT, overflowBefore);
        kind = KwName(KN_auto);
        f = findBreakPosition(nextFO, kind, checkAll, withFloats, balancing, noEarlyExit, keepLimit);
    }
    // No break at all, and a keep after float stands over the line that
    // opens the flow, the part too short for the two: the float goes on
    // closed and takes the line along (below).
    if (!balancing && !f && Floats::keptAfterFloatsGoOnWithOpeningLines(*this)) {
        setFlag(AreaFlag::OVERFLOW_LEFT, overflowBefore);
        kind = KwName(KN_auto);
        f = findBreakPosition(nextFO, kind, checkAll, withFloats, balancing, noEarlyExit, keepLimit);
    }
    // While a row is balanced, lines laid out beside a float in the next
    // column may have come back into this one: they go on with it.
    if (balancing && f) {
        f = breakAboveLinesNarrowedBesideNoFloat(*this, f, kind, [&](KwName& higherKind) {
            return findBreakPosition(nextFO, higherKind, checkAll, withFloats, balancing, noEarlyExit, keepLimit);
        });
    }
    const bool leftOverflowing = !overflowBefore && getFlag(AreaFlag::OVERFLOW_LEFT);
    // A closed float that keeps with its anchor takes the anchor's line
    // along to where it goes (and a side float cut above that line, its own).
    // So does a side float that keeps with its anchor and moves on behind
    // floats of move kind next, where without its line it would stand on
    // the next page or past the next column's foot. (Not in a balancing
    // search: a share is no room.)
    Area* const found = f;
    bool keptToNextPage = false;
    Area* kept = Floats::keptAnchorBreak(*this, found, &keptToNextPage);
    if (!kept && !balancing)
        kept = Floats::keptSideFloatLine(*this);
    if (kept && (!f || BreakLayout::precedes(kept, f)))
        f = kept = keptBreakAboveCutSideFloats(*this, kept);
    // A side float laid out level with a line that it narrowed, which sent
    // the float's own text on to a later line: a break between the two
    // sends the text on, and the float is laid out again where it goes. The
    // lines beside it go on too (left here they stood narrowed beside
    // nothing), unless nothing would stay here. In a row's later column
    // the row's earlier columns stay, and the break may come above the
    // column's first line: the column is left empty. (Not in a balancing
    // search: a share is a trial.)
    bool columnLeftEmpty = false;
    const Area* column = getParentArea();
    const bool afterAColumn = column && kw_cast<ColumnReferenceArea>(column) && column->getPreviousSiblingArea()
        && kw_cast<ColumnReferenceArea>(column->getPreviousSiblingArea());
    if (!balancing && f) {
        Area* line = BreakLayout::lineLeftBesideAFloatGoingOn(*this, *f);
        if (line && (!line->isLeadingIn(this) || afterAColumn)) {
            if (f == kept)
                kept = line;
            f = line;
            columnLeftEmpty = line->isLeadingIn(this);
        }
    }
    // A side float raised to the top of a row's last column, taller than
    // the room the page's notes leave it there, goes on with its block when
    // that block opens the column and a fresh page holds the float: the
    // column is left empty rather than the float standing over the notes.
    if (!balancing && !columnLeftEmpty)
        if (Area* line = Floats::RaisedFloatOverNotes::openingLineToSendOn(*this)) {
            if (f == kept)
                kept = line;
            f = line;
            columnLeftEmpty = true;
        }
    // So does one raised above its block on a page of one column, which
    // the notes cited above that block shorten: the break comes before the
    // block, and the content above it stays.
    if (!balancing && !columnLeftEmpty)
        if (Area* line = Floats::RaisedFloatOverNotes::anchorBlockLineToSendOn(*this);
            line && (!f || BreakLayout::precedes(line, f))) {
            if (f == kept)
                kept = line;
            f = line;
        }
    // A side float that stays in this part, pushed past its foot by before
    // floats anchored after it, or reaching into after floats anchored after
    // it: those that may move on give way. So they do to one carried in from
    // the part of its anchor that does not go on from here.
    if (!balancing) {
        const float room = AbsoluteReferenceArea::getAmountLimit().getValue();
        if (Floats::openAfterFloatsExtent(*this) > kTolerance)
            if (Area* side = sideFloatCutPastFoot(*this, nullptr))
                Floats::afterFloatsGiveWayToSideFloat(*this, *side, room, !f);
        if (Floats::openBeforeFloatsReach(*this) > kTolerance)
            if (Area* side = sideFloatCutPastFoot(*this, f))
                Floats::beforeFloatsGiveWayToSideFloat(*this, *side, room, f);
        if (Floats::openBeforeFloatsReach(*this) > kTolerance || Floats::openAfterFloatsExtent(*this) > kTolerance)
            if (Area* side = carriedSideFloatPastLimit(*this))
                Floats::edgeFloatsGiveWayToCarriedSideFloat(*this, *side, room, f);
    }
    // A break found in or below a block kept together that opens the flow
    // and runs past the foot above the break: it could not be broken
    // higher, and the floats above it may give way to it.
    if (f && leftOverflowing && openingKeptBlockRunsToBreak(*this, *f))
        Floats::beforeFloatsGiveWayToUnbrokenContent(*this, f);
    if (!f) {
        bool split = kind != KN_auto;
        if (!split && withFloats)
            split = floatsForceSplit(this);
        if (!split) {
            if (leftOverflowing)
                Floats::beforeFloatsGiveWayToUnbrokenContent(*this);
            return KwPtr<Area>();
        }
    } else if (kind == KN_auto && f->isLeadingIn(this)) {
        const Area* parent = getParentArea();
        const Area* grand = parent ? parent->getParentArea() : nullptr;
        auto zeroBefore = [](const Area* a) {
            if (!a)
                return true;
            const KwLength p = a->getPosition(RySide(RY_SIDE_BEFORE));
            return p.isAuto() || p.isZero();
        };
        auto nothingWouldStay = [&](Area* at) {
            if (!at->isLeadingIn(this))
                return false;
            bool floatsFirst = false;
            for (Area* c = getFirstChildArea(); c; c = c->getNextSiblingArea()) {
                if (!kw_cast<RelativeFloatArea>(c))
                    continue;
                KwNode* anchor = BreakServices::getFloatAnchor(c);
                floatsFirst = BreakServices::getFloatState(c) == 1
                    || (anchor && BreakLayout::precedes(anchor, at));
                break;
            }
            return zeroBefore(parent) && zeroBefore(grand) && !BreakServices::columnMayPassContentOn(parent)
                && getSideFloatOverhang(at, false).isAlmostZero(kTolerance)
                && !BreakServices::floatsIntrudeAt(this, at) && !floatsFirst
                && !FootnoteQueue::pageGivesWayToCarriedNotes(this, at, findKeptFootnoteCitation())
                && !FootnoteQueue::contentRunsIntoCarriedNotes(*this)
                && !anchorsFloatPastCarriedNotes(*this, at)
                && !FootnoteQueue::citationRaisingNotesIntoEarlierFloat(this);
        };
        // A kept anchor's line opening a column of a row, or a span, too
        // short for its float, goes on to the next page: the row's earlier
        // columns, or what stands above, stay on this one. So does one
        // opening a later column of the row whose keep float goes on behind
        // another float: the earlier columns stay, and this one is left
        // empty (kept here, the line stood a page from its float).
        if (!(f == kept && (keptToNextPage || (afterAColumn && !balancing))) && !columnLeftEmpty
            && nothingWouldStay(f)) {
            // A kept anchor's line that opens the page's flow would open
            // the next page alike, leaving this one nothing: the break
            // found below it stands (dropped with it, nothing was split
            // and the content past the foot was cut off).
            if (f != kept || !found || found == kept || nothingWouldStay(found)) {
                if (!balancing)
                    Floats::keepFloatsGiveWayToLinesAboveTheirAnchors(*this);
                // The lines opening the flow stay, and so does a side
                // float of theirs: the after floats it reaches into that
                // may move on give way (left, they stood over it), and so
                // do the before floats anchored after it that push it past
                // the foot (left, it stood past the foot: its line opens
                // the flow here as on any page it went to).
                if (!balancing) {
                    const float room = AbsoluteReferenceArea::getAmountLimit().getValue();
                    if (Floats::openAfterFloatsExtent(*this) > kTolerance)
                        if (Area* side = sideFloatCutPastFoot(*this, nullptr))
                            Floats::afterFloatsGiveWayToSideFloat(*this, *side, room, true);
                    if (Floats::openBeforeFloatsReach(*this) > kTolerance)
                        if (Area* side = sideFloatCutPastFoot(*this, nullptr))
                            Floats::beforeFloatsGiveWayToSideFloat(*this, *side, room, nullptr);
                }
                return KwPtr<Area>(); // nothing would stay on this page
            }
            f = found;
        }
    }

    // A break before all the content leaves this part to its floats, and
    // the content's notes go on with it. A side float carried in that the
    // notes left too little room stays: a fresh page's room is this part's
    // now. The after floats carried in below it give way to it.
    if (!balancing && f && f->isLeadingIn(this) && Floats::openAfterFloatsExtent(*this) > kTolerance) {
        KwLength fresh;
        if (Area* side = carriedSideFloatOnlyNotesCrowd(*this, fresh))
            Floats::afterFloatsGiveWayToSideFloatAmongFloats(*this, *side, fresh.getValue());
    }

    // The split: with no break area the continuation starts empty.
    KwPtr<Area> part = splitArea(f);
    auto* partFlow = kw_cast<FlowReferenceArea>(part.get());
    if (!partFlow)
        return KwPtr<Area>();
    partFlow->setBreakKind(kind);
    reopenContinuations(partFlow);

    // Absolutely placed containers anchored before the break stay here.
    if (Area* v = f ? breakContentArea(f) : nullptr) {
        for (Area* c = partFlow->getFirstChildArea(); c;) {
            Area* next = c->getNextSiblingArea();
            if (isAbsoluteContainer(c) && v->getGeneratedBy()
                && BreakLayout::precedes(c->getGeneratedBy(), v->getGeneratedBy())) {
                KwPtr<KwNode> hold(c);
                partFlow->removeChild(c);
                appendChild(c);
            }
            c = next;
        }
    }

    // The floats closed here: the split reopens those that go on with the
    // content.
    std::vector<KwPtr<Area>> closedHere;
    for (const KwPtr<Area>& fl : getPlacedFloats())
        if (BreakServices::getFloatState(fl.get()) >= Floats::kFloatClosed)
            closedHere.push_back(fl);
    const bool relaid = relayoutFloats(0);
    refinishAfterSplit();

    // Relative floats of the moved content go with it.
    bool moved = false;
    Area* firstNormal = nullptr;
    for (Area* c = partFlow->getFirstChildArea(); c; c = c->getNextSiblingArea())
        if (c->isNormalArea()) {
            firstNormal = c;
            break;
        }
    const RyLengthRange savedDim = getStoredBPDimRange();
    const KwLength floatRoom = getAmountLimit();
    bool floatGoesOn = false;
    // A side float that had to move on goes ahead of the carried content,
    // which was laid out without it.
    bool floatMovedAhead = false;
    // Of the floats sent on whole so far: the one whose text comes first,
    // and whether any of them was not waiting for its anchor (taken over
    // by a rollback).
    const FObject* earliestSentOn = nullptr;
    bool sentOnInOrder = false;
    // Floats shifted up above an anchor that goes on with the content.
    std::vector<const FObject*> raisedSentOn;
    auto noteSentOn = [&](const Area* sent) {
        if (!BreakServices::isFloatTakenOver(sent))
            sentOnInOrder = true;
        const FObject* fo = sent->getGeneratedBy();
        if (fo && (!earliestSentOn || fo->isPrecedingOf(earliestSentOn)))
            earliestSentOn = fo;
    };
    const RyLengthRange amount = measureContentAmount(false, true);
    if (amount.getLength() > getBPDim())
        setBPDim(amount.getLength());
    // A balancing share is a target: the break comes at a line, which may
    // stand below it. A float cut beside the lines reaches as far down as
    // they do; cut at the share, it left the lines below the cut narrowed
    // beside nothing.
    const KwLength cutRoom = balancing && amount.getLength() > floatRoom ? amount.getLength() : floatRoom;
    // The floats cut here: the first piece, where it stands, and the foot
    // of the whole float.
    struct CutFloat {
        Area* piece;
        float top;
        float wholeFoot;
    };
    std::vector<CutFloat> cutHere;
    for (Area* c = getFirstChildArea(); c;) {
        Area* next = c->getNextSiblingArea();
        if (!kw_cast<RelativeFloatArea>(c) || isPageNoteFloat(c)) {
            c = next;
            continue;
        }
        // A float whose anchor went on with the content goes with it.
        const KwNode* anchor = BreakServices::getFloatAnchor(c);
        const bool anchorGoesOn = BreakLayout::isInside(anchor, partFlow);
        // So does one carried in from an earlier part that stands past the
        // foot below floats that stay here.
        const bool carriedPastFoot = !moved && !anchorGoesOn && carriedFloatGoesOnPastFoot(*this, *c, floatRoom);
        const bool mustMove = BreakServices::getFloatState(c) >= Floats::kMovesOn || carriedPastFoot;
        // The floats after one sent on go too: the list is in the order of
        // the text. Not so for a float made anew in a replay, which stands
        // behind the older floats of later text still waiting there for
        // their anchors. One anchored here, whose anchor's line stays in
        // this part, whose text comes before every float sent on, all of
        // them such waiting floats, is no follower of theirs: it stays
        // beside its lines, where the part holds it (one standing past the
        // foot goes on as before). So it does where its anchor's line ends
        // the part: sent on, it stood a page from that line. (A block
        // anchor's text is the block's first line, which must stay too.)
        const FObject* fo = c->getGeneratedBy();
        const KwLength floatTop = c->getPosition(RySide(RY_SIDE_BEFORE));
        const KwLength floatExtent = c->getBPDim();
        const bool heldHere = !floatTop.isAuto() && !floatExtent.isAuto()
            && !(floatTop + floatExtent > floatRoom + KwLength::fromPoints(kTolerance));
        const bool aheadOfWaitingFloats = !sentOnInOrder && earliestSentOn && fo
            && fo->isPrecedingOf(earliestSentOn) && BreakLayout::isInside(anchor, this)
            && anchorsLineStaysHere(*this, anchor) && heldHere;
        const bool follows = moved && !aheadOfWaitingFloats;
        const bool whole = follows || mustMove || anchorGoesOn;
        // A float whose anchor a rollback took out goes on whole with the
        // content still to be laid out again, where its anchor will come.
        // It takes no room until then: the floats after it and the part's
        // content stay as they are.
        const bool waitsForAnchor = !whole && fc && fc->isReLayout() && BreakServices::isFloatTakenOver(c);
        if (anchorGoesOn && BreakServices::getFloatState(c) == Floats::kAboveAnchor)
            raisedSentOn.push_back(c->getGeneratedBy());
        if (whole || waitsForAnchor) {
            KwPtr<KwNode> hold(c);
            removeChild(c);
            partFlow->insertBefore(c, firstNormal);
            BreakServices::setFloatState(c, Floats::kNotPlaced);
        }
        if (waitsForAnchor) {
            c = next;
            continue;
        }
        if (whole) {
            noteSentOn(c);
            // A float of move kind next that went on without its anchor
            // has made its move: placed again in the next part it stays
            // (else it went on from part to part without end).
            if (mustMove && !anchorGoesOn) {
                BreakServices::noteFloatWentOn(c);
                floatMovedAhead = true;
            }
            moved = true;
        } else if (auto* floatFlow = kw_cast<FlowReferenceArea>(c)) {
            // A float that may be cut and reaches past the foot of this
            // part is cut there; its rest goes on, and the text of the
            // next part is laid out again beside it.
            const KwLength floatDim = c->getBPDim();
            KwPtr<Area> tail;
            if (BreakServices::fitFloatToRoom(c, cutRoom)) {
                tail = floatFlow->findBreakArea(nullptr, false, true, false, false, INT_MAX);
                if (!tail || tail.get() == c)
                    c->setBPDim(floatDim);
            }
            // A float standing low in this part (below before floats), or
            // above after floats placed here, that came from an earlier part,
            // as the rest of a float cut there or anchored there, where the
            // room left takes not even its first line: the cut would keep
            // that line past the foot (into the after floats). It is joined
            // again and goes on whole, to the next part's top, where there is
            // more room. So does such a float that no cut divides (a line or
            // two its content keeps together), unless its box has a height of
            // its own: that one has made its move.
            const KwLength top = c->getPosition(RySide(RY_SIDE_BEFORE));
            const bool fromEarlierPart
                = c->getPreviousContinued() || (anchor && !BreakLayout::isInside(anchor, this));
            const bool roomTakenHere = !top.isAuto()
                && (top.getValue() > 0 || Floats::openAfterFloatsExtent(*this) > kTolerance);
            const KwLength freshRoom = AbsoluteReferenceArea::getAmountLimit();
            const bool cut = tail && tail.get() != c;
            const bool uncut = !cut && !Floats::isBoxOfFixedHeight(*c)
                && !(floatDim > freshRoom + KwLength::fromPoints(kTolerance));
            if ((cut || uncut) && fromEarlierPart && roomTakenHere
                && BreakServices::floatCrossesFoot(c, floatRoom)) {
                if (cut)
                    floatFlow->unsplitArea();
                BreakServices::clearFloatNextPart(c);
                c->setNextContinued(nullptr);
                c->setBPDim(floatDim);
                tail = nullptr;
                KwPtr<KwNode> hold(c);
                removeChild(c);
                partFlow->insertBefore(c, firstNormal);
                BreakServices::setFloatState(c, Floats::kNotPlaced);
                BreakServices::noteFloatWentOn(c);
                floatMovedAhead = true;
                moved = true;
                noteSentOn(c);
            }
            if (tail && tail.get() != c && kw_cast<RelativeFloatArea>(tail.get())) {
                KwPtr<KwNode> hold(tail.get());
                if (tail->getParentNode())
                    tail->getParentNode()->removeChild(tail.get());
                partFlow->insertBefore(tail.get(), firstNormal);
                tail->finish();
                BreakServices::fitFloatToContent(tail.get());
                if (tail->getBPDim().isAlmostZero(kTolerance)) {
                    BreakServices::clearFloatNextPart(c);
                    c->setNextContinued(nullptr);
                    partFlow->removeChild(tail.get());
                } else {
                    floatGoesOn = true;
                    if (!top.isAuto())
                        cutHere.push_back({ c, top.getValue(), top.getValue() + floatDim.getValue() });
                }
            }
        }
        c = next;
    }
    setBPDimRange(savedDim);

    // Lines laid out beside a float that was cut, below the foot of its
    // first piece (the cut keeps the float's last lines together, or the
    // share of a balanced row was short of the lines), keep the width and
    // the words they were broken to beside it: the piece reaches down
    // beside them, as a box cut by a break fills its part, within the
    // room and the extent the whole float had.
    for (const CutFloat& cut : cutHere) {
        const Floats::RelativeFloatRecord* rec = Floats::getFloatRecord(cut.piece);
        const KwLength width = cut.piece->getIPDim();
        if (!rec || width.isAuto())
            continue;
        const float foot = Floats::footOfLinesNarrowedBesideNoFloat(*this, rec->placement.side, width.getValue());
        const KwLength piece = cut.piece->getBPDim();
        const float pieceFoot = cut.top + (piece.isAuto() ? 0.0f : piece.getValue());
        if (foot > pieceFoot + kTolerance && !(foot > cut.wholeFoot) && !(KwLength(foot) > cutRoom))
            cut.piece->setBPDim(KwLength(foot - cut.top));
    }

    for (Area* c = partFlow->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!kw_cast<RelativeFloatArea>(c))
            continue;
        KwNode* anchor = BreakServices::getFloatAnchor(c);
        if (!BreakLayout::isInside(anchor, partFlow))
            BreakServices::placeFloatAgain(c);
    }

    partFlow->begin();
    // A balancing share is a trial: the row is shared out again, and a
    // side float laid out beside its lines is not sent on for the share's
    // room.
    const bool changed = restackFlowContinuation(*partFlow, !balancing);
    if (repeatsCellContent(this))
        partFlow->setTrait(repeatCellProperty(), KwValue(KwName(KN_false)));
    partFlow->processPendingFloats(false);
    // Should the restart below be refused, the carried content still
    // stands clear of the floats that came into the part.
    const KwLength carriedRoom = balancing ? balancedColumnRoom(*partFlow) : KwLength::getAuto();
    // Nor does it stand under floats reopened there when it does not fit
    // below them and no restart will lay it out again beside them.
    const bool stacked = Floats::stackCarriedContentBelowBeforeFloats(*partFlow, carriedRoom);
    if (!stacked && relaid && fc && !fc->hasRestartArea() && fc->restartRepeatsReplayUnderWay(partFlow))
        Floats::closeReopenedFloatsOverCarriedContent(*partFlow, closedHere);
    if (floatMovedAhead)
        Floats::stackCarriedContentBelowSideFloats(*partFlow, carriedRoom);

    // Lines laid out here beside a side float that the split sent on keep
    // the width and the words they were broken to beside it: this part is
    // laid out again, and the replay places the float anew. So do lines
    // beside a float that stays here but stands elsewhere once the split is
    // made (shifted up for the room a before float that went on took, it
    // is placed anew in the room the split leaves). Once a part (a replay
    // that sends a float on again asks again), and not while a row is
    // balanced (a share is a trial). A float shifted up above an anchor
    // that went on with the content is shifted up the same way in that
    // replay, and the lines are narrowed again: the part notes it and is
    // laid out once more, where it moves on for room instead (also when
    // this part is the replay under way: what it lays out has changed).
    if (fc && !balancing && Floats::holdsLinesNarrowedBesideNoFloat(*this)) {
        const bool first = fc->firstRelayoutForFloatGone(*this);
        const bool repeats = fc->restartRepeatsReplayUnderWay(this);
        if ((!first || repeats) && fc->noteRaisedFloatsWentOnWithAnchor(*this, raisedSentOn)) {
            fc->setRestartArea(this);
            if (repeats)
                fc->allowRepeatOf(this);
        } else if (first) {
            fc->setRestartArea(this);
        }
    }
    if (!f && !moved)
        return part;
    if (fc) {
        if (relaid || moved || changed || floatGoesOn || BreakServices::floatsPendingOrCoverBefore(partFlow)
            || holdsOpenEdgeFloat(*partFlow)) {
            fc->setRestartArea(partFlow);
            partFlow->setBreakKind(KwName(KN_auto));
            // A line carried in at the width it was broken to beside a
            // float that stays behind stands narrowed beside nothing: laying
            // the part out again breaks it anew, also when the part is the
            // replay under way (refused, the line kept its width). Once a
            // part, and only where no earlier part waits to be laid out
            // again first.
            if (!balancing && fc->getRestartArea() == partFlow
                && BreakLayout::holdsLineCarriedNarrowBesideNoFloat(*partFlow)
                && fc->restartRepeatsReplayUnderWay(partFlow) && fc->firstRelayoutForFloatGone(*partFlow))
                fc->allowRepeatOf(partFlow);
        } else if (BreakServices::floatsCoverAfter(this)) {
            for (NormalAreaWalker w(partFlow->getFirstChildNormalArea(), NormalAreaWalker::StopBefore);
                 w.area; w.next()) {
                if (w.stop == NormalAreaWalker::StopBefore && kw_cast<BlockViewportArea>(w.area)) {
                    fc->setRestartArea(partFlow);
                    partFlow->setBreakKind(KwName(KN_auto));
                    break;
                }
            }
        }
    }
    return part;
}

KwPtr<Area> FlowReferenceArea::splitAtEnd()
{
    KwPtr<Area> part = splitArea(nullptr);
    auto* partFlow = kw_cast<FlowReferenceArea>(part.get());
    if (!partFlow)
        return part;
    partFlow->setBreakKind(KwName(KN_auto));
    refinishAfterSplit();
    if (repeatsCellContent(this)) {
        for (Area* c = getFirstChildArea(); c; c = c->getNextSiblingArea()) {
            KwPtr<Area> copy = c->clone(true);
            partFlow->appendChild(copy.get());
        }
    }
    partFlow->begin();
    partFlow->restackContinuation();
    return part;
}

void FlowReferenceArea::refinishAfterSplit()
{
    refinishSplitTail();
    if (isFinished()) {
        if (isChildOfViewportArea() || kw_cast<RelativeFloatArea>(this)) {
            computeSideFloatIntrusion(this, true);
            if (getOverflow() != KN_repeat)
                setBPDimRange(getContentAmount());
        }
        refinish();
    } else {
        finish();
    }
}

namespace {

// A cut that ran through a multi-column container split the columns it
// passed: their blocks cut there still hold the extent of their lines
// before the cut, and the piece takes its height from its columns. Only
// the blocks are refinished: the column flows, open or finished, are left
// to the container's own settling.
void refinishCutColumns(Area& viewport)
{
    Area* multi = viewport.getFirstChildArea();
    if (!multi || multi->getAreaLocalName() != KN_MultiColumnReferenceArea)
        return;
    for (Area* c = multi->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!kw_cast<ColumnReferenceArea>(c) || !c->getNextContinued())
            continue;
        if (FlowReferenceArea* flow = getFirstFlowReferenceArea(c))
            flow->refinishSplitTail();
    }
}

} // namespace

void FlowReferenceArea::refinishSplitTail()
{
    setStackingEnd(RyLengthRange(KwLength(0)));
    if (hasChildNodes()) {
        NormalAreaWalker w(getLastChildNormalArea(), NormalAreaWalker::StopAfter);
        if (w.area) {
            setStackingEnd(w.getOffsetRange());
            NormalAreaWalker from;
            bool remembered = false;
            while (w.area && w.stop == NormalAreaWalker::StopAfter && !w.area->isLast()) {
                from = w;
                remembered = true;
                if (w.area->isSpecialNonReferenceNormalArea() && w.enterChild())
                    continue;
                w.previous();
            }
            if (remembered) {
                setStackingEnd(from.getOffsetRange());
                ChainSettling settling(this);
                for (NormalAreaWalker s = from; s.area; s.next()) {
                    Area* a = s.area;
                    if (s.stop != NormalAreaWalker::StopAfter)
                        continue;
                    if (a->getAreaLocalName() == KN_BlockViewportArea)
                        refinishCutColumns(*a);
                    if (a->isFinished()) {
                        const ReferenceHint hint(a->getParentArea(), this);
                        a->refinish();
                        settling.noteRefinished(a);
                        closeArea(a);
                    } else {
                        finishOpenPieceContent(a);
                        a->finish();
                    }
                }
            }
        }
    }
}

bool FlowReferenceArea::restackContinuation()
{
    return restackFlowContinuation(*this, true);
}

} // namespace RynEngine
