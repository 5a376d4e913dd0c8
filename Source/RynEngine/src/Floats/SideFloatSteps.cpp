#include "Floats/AnchorAreas.h"
#include "Floats/FloatReferenceAreas.h"
#include "Floats/SideFloatSteps.h"
#include "Floats/FloatSteps.h"
#include "Floats/SideFloatOverflow.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "AreaTree/AreaDiscard.h"
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Columns/ColumnReferenceAreas.h"
#include "Floats/FloatAreas.h"
#include "Floats/FloatPlacement.h"
#include "Floats/SideFloat.h"
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>
#include "Formatter/FContextSaver.h"
#include "LineLayout/LineArea.h"
#include <RynEngine/AreaTree/PageAreas.h>

#include <KwCommon/KwNameEnum.h>

#include <algorithm>

namespace RynEngine::Floats::SideFloatSteps {

namespace {

float sideFloatLength(KwLength l)
{
    return l.isAuto() ? 0.0f : l.getValue();
}

// How far an area of a given width stands in from the float's edge on a
// side: its indent there (margin, border and padding), at least its border
// and padding.
float givenWidthInset(const Area& area, RySideEnum side)
{
    const float box = sideFloatLength(area.getBorderPlusPadding(RySide(side)));
    const KwValue indent
        = area.getTrait(FPName(side == RY_SIDE_START ? KN_start_indent : KN_end_indent));
    return indent.isLength() ? std::max(box, sideFloatLength(indent.getLengthValue())) : box;
}

// The widest content of a float laid out at the full room: the widest
// line (the sum of its inline areas) and the widest area of a given width
// (a block container, a table), each with its margins, borders and
// padding.
float widestContent(const Area& area)
{
    float widest = 0;
    for (const Area* c = area.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (c->isLineArea()) {
            float line = 0;
            for (const Area* i = c->getFirstChildArea(); i; i = i->getNextSiblingArea())
                line += sideFloatLength(i->getIPDim());
            const KwValue indent = c->getTrait(FPName(KN_start_indent));
            if (indent.isLength())
                line += sideFloatLength(indent.getLengthValue());
            widest = std::max(widest, line);
            continue;
        }
        if (c->isViewportArea() && c->getFlag(AreaFlag::IPDIM_SPECIFIED)) {
            widest = std::max(widest,
                sideFloatLength(c->getIPDim()) + givenWidthInset(*c, RY_SIDE_START)
                    + givenWidthInset(*c, RY_SIDE_END));
            continue;
        }
        widest = std::max(widest, widestContent(*c));
    }
    return widest;
}

// The first child of parent that is not an inline anchor.
Area* firstNonAnchor(Area& parent)
{
    for (Area* c = parent.getFirstChildArea(); c; c = c->getNextSiblingArea())
        if (!kw_cast<InlineAnchorArea>(c))
            return c;
    return nullptr;
}

bool inSpan(const Area& flow)
{
    return kw_cast<const SpanReferenceArea>(flow.getParentArea()) != nullptr;
}

// A float of a spanning block stays in the span whatever its move kind:
// a span has no next column to take a float of move kind next, and one
// marked to move on stood where it was first laid out, over the span's
// lines, which were laid out as if it had gone. It is placed as a float of
// the default kind (a span going on to the next page still takes it when
// its anchor goes there).
MoveKind moveKindIn(MoveKind kind, const Area& flow)
{
    return kind == MoveKind::kNext && inSpan(flow) ? MoveKind::kNone : kind;
}

SideFloatPlacement sideFloatPlacementOf(const FObject& fo, const Area& flow, const Area& floatArea)
{
    SideFloatPlacement p = FloatPlacement(readFloatValues(fo, &flow, &floatArea)).toSideFloatPlacement();
    p.moveKind = moveKindIn(p.moveKind, flow);
    return p;
}

// How far the flow's start (end) edge stands in from the edge of the area
// a float of reference page, column or multicol is measured against: the
// region, the column or the multi-column area. A column's place in its
// set is not counted: a float in a later column is measured from its own
// column and stays in it. Areas turned against the flow count nothing.
// A position places an area's content within its parent's content, the
// area's own border and padding included, so the positions add up as
// they are.
float sideFloatReferenceInset(const Area& flow, KwName reference, RySideEnum side)
{
    static const KwName multicol("multicol");
    if (reference.isEmpty() || reference == KwName(KN_auto) || reference == KwName(KN_normal))
        return 0;
    float inset = 0;
    for (const Area* a = &flow; a; a = a->getParentArea()) {
        const bool target = reference == KwName(KN_column) ? kw_cast<const ColumnReferenceArea>(a) != nullptr
            : reference == multicol ? kw_cast<const MultiColumnReferenceArea>(a) != nullptr
                                        || kw_cast<const RegionReferenceArea>(a) != nullptr
                                    : kw_cast<const RegionReferenceArea>(a) != nullptr;
        if (target)
            return inset;
        const Area* parent = a->getParentArea();
        if (!parent || a->isBpIpSwapped() != parent->isBpIpSwapped()
            || a->getWritingMode() != parent->getWritingMode())
            return 0;
        if (!kw_cast<const ColumnReferenceArea>(a))
            inset += sideFloatLength(a->getPosition(RySide(side)));
    }
    return 0;
}

// The whole area (not a rest) of the float in an earlier part of the flow,
// looked for on every earlier page; null when its page was handed out
// already (a renderer may be reading it: it stays as it is).
Area* areaInEarlierPart(const FObject& fo, const Area& flow)
{
    for (Area* piece = flow.getPreviousContinued(); piece; piece = piece->getPreviousContinued()) {
        if (!piece->getContainingPage())
            break;
        if (Area* found = Steps::floatAreaOf(fo, *piece, true))
            return found->isFirst() && !found->getNextContinued() && AreaDiscard::onPageNotHandedOut(found)
                ? found
                : nullptr;
    }
    return nullptr;
}

// Whether the float's top stands above the foot of its flow.
bool standsAboveFoot(const Area& floatArea, const Area& flow)
{
    const KwLength top = floatArea.getPosition(RySide(RY_SIDE_BEFORE));
    const KwLength foot = flow.getBPDim();
    return !top.isAuto() && (foot.isAuto() || top < foot);
}

// Whether the top of a float area left in an earlier part stands at or
// below the foot of that part: nothing of it can show there.
bool standsBelowItsFlowsFoot(const Area& floatArea)
{
    const Area* flow = floatArea.getParentArea();
    const KwLength top = floatArea.getPosition(RySide(RY_SIDE_BEFORE));
    return flow && !top.isAuto() && !standsAboveFoot(floatArea, *flow);
}

// Whether the area stands on a page before the one before the flow's.
bool standsTwoPagesBefore(const Area& area, const Area& flow)
{
    const Area* page = area.getContainingPage();
    const Area* flowPage = flow.getContainingPage();
    return page && flowPage
        && page->getPageNumber(Area::PNT_ABS_PAGE) < flowPage->getPageNumber(Area::PNT_ABS_PAGE) - 1;
}

// The whole area of the float left in an earlier part that is to be laid
// out anew beside its anchor here: one left behind when its text went on
// stood there away from its anchor (past that part's foot when the part
// had no room for it). A float that may move up stays where it was left
// on purpose, but for one left at or below that part's foot, which no
// reader would see, and one reaching past the room that part leaves it:
// raised to a part's top, it stayed there under the after float that sent
// its line on. Nor does one stay that was left two pages or more before
// its anchor's: moving up, a float goes no further than the page before
// its anchor's, and left there its anchor was dropped from the line while
// the float stood pages ahead of it.
Area* areaLeftBehind(const FObject& fo, const Area& flow, MoveKind kind)
{
    Area* stale = hasFloatArea(fo) ? areaInEarlierPart(fo, flow) : nullptr;
    if (stale && kind == MoveKind::kShift && !standsBelowItsFlowsFoot(*stale)
        && !reachesPastItsFlowsRoom(*stale) && !standsTwoPagesBefore(*stale, flow))
        return nullptr;
    return stale;
}

// In a replay, a later float held above its anchor (or centred) keeps its
// old area in the flow, where it stood, until the replay lays out its
// anchor again (the rollback took the anchor out). A float of earlier text
// laid out again meanwhile goes before it, in the order of the text: after
// it, the float made room for it as for an earlier float and went below it,
// and the lines beside its own place were laid out at the whole width.
// (One held past the foot is left first: the float laid out again before
// it made the break search, which takes the top for a held float, and the
// check of the break, which asks the first float only, disagree, and the
// part was not broken at all.)
Area* heldLaterFloat(const FObject& fo, const Area& flow)
{
    for (Area* c = flow.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        const RelativeFloatRecord* rec = kw_cast<RelativeFloatArea>(c) ? getFloatRecord(c) : nullptr;
        const KwNode* anchor = rec ? rec->anchor.get() : nullptr;
        const FObject* other = c->getGeneratedBy();
        const bool held = rec && (rec->state == kAboveAnchor || rec->state == kCentredOnPage);
        if (held && anchor && !anchor->getParentNodeFast() && other && fo.isPrecedingOf(other)
            && standsAboveFoot(*c, flow))
            return c;
    }
    return nullptr;
}

// The side floats of the flow held above their anchors or centred.
int32_t heldFloatCount(const Area& flow)
{
    int32_t held = 0;
    for (const Area* c = flow.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        const RelativeFloatRecord* rec = kw_cast<const RelativeFloatArea>(c) ? getFloatRecord(c) : nullptr;
        if (rec && (rec->state == kAboveAnchor || rec->state == kCentredOnPage))
            ++held;
    }
    return held;
}

// Whether the text of the line up to the float (the line holds it all yet)
// no longer fits the room the float leaves beside it: its anchor, standing
// at the front of the line, would stay there while the words before the
// float went on to the next line, away from it and from the float.
bool fitsNoLongerBesideItsFloat(const Area& anchor, const Area& line, const SideFloatPlacement& placement)
{
    const auto* lineArea = kw_cast<const LineArea>(&line);
    return lineArea && placement.side != KwName(KN_center) && anchor.isLeadingInListItem(&line)
        && lineArea->overflowsAtFullWidth();
}

// Moves the anchor before `at` (behind its parent's last child when null).
void moveAnchor(Area& anchor, Area* at)
{
    Area* parent = anchor.getParentArea();
    if (!parent || anchor.getNextSiblingArea() == at || &anchor == at)
        return;
    KwPtr<Area> hold(&anchor);
    parent->removeChild(&anchor);
    if (at)
        parent->insertBefore(&anchor, at);
    else
        parent->appendChild(&anchor);
}

void placeFloatAgain(const FObject& fo, Area& floatArea, Area& flow, Area& line)
{
    position(fo, floatArea, flow);
    computeSideFloatIntrusion(flow, true);
    line.setIntrusionAdjustment(0);
}

// Whether the float, placed and staying in this part, reaches past the
// part's foot (by more than a hundredth of a point: one touching the foot
// fits).
bool standsPastTheFoot(const Area& floatArea, const Area& flow)
{
    const RelativeFloatRecord* rec = getFloatRecord(&floatArea);
    const KwLength limit = flow.getAmountLimit().isAuto() ? flow.getBPDim() : flow.getAmountLimit();
    const KwLength top = floatArea.getPosition(RySide(RY_SIDE_BEFORE));
    const KwLength dim = floatArea.getBPDim();
    return rec && rec->state < kMovesOn && !limit.isAuto() && !top.isAuto() && !dim.isAuto()
        && top + dim > limit + KwLength::fromPoints(0.01f);
}

// Whether the flow is a column or span of a page below or after another
// (a span, or the row's earlier column): a break above its first line
// leaves that part on the page, and this one may go on whole.
bool followsAnotherPart(const Area& flow)
{
    const Area* part = flow.getParentArea();
    const Area* before = part ? part->getPreviousSiblingArea() : nullptr;
    return before && (kw_cast<const ColumnReferenceArea>(before) || kw_cast<const SpanReferenceArea>(before));
}

// The anchor goes behind the text before the float: the float no longer
// stands beside the whole line but below it, and the line keeps its whole
// width and its words. Where no part of the page holds the float below the
// line (a box about as tall as an empty part), or this part has no room
// for it there, it stays level with the line, as before: the break search
// sends such a float on with its line, level with it at the next part's
// top (measured below a block's first line, it stood past the foot).
// Where an empty part holds it level with the block's first line, its
// anchor stays behind those words, which no longer fit beside it and go on
// into the block's next lines, taking the anchor along: left at the line's
// front, it stood in a line that holds none of the float's text. (One that
// no part holds even there keeps its anchor at the front: the break search
// places it and its line by that line. So does one that this part does not
// hold while that line opens the page's flow, or a row's first column: the
// break that sends its anchor on could not take the first line along, left
// narrowed beside nothing.)
void placeBelowItsLine(const FObject& fo, Area& floatArea, Area& flow, Area& anchor, Area& line)
{
    const auto* relativeFloat = kw_cast<const RelativeFloatArea>(&floatArea);
    Area* front = anchor.getNextSiblingArea();
    if (!relativeFloat || !front)
        return;
    moveAnchor(anchor, nullptr);
    placeFloatAgain(fo, floatArea, flow, line);
    if (!SideFloatOverflow::reachesPastAnyPartBelowItsLine(*relativeFloat, flow)
        && !standsPastTheFoot(floatArea, flow))
        return;
    moveAnchor(anchor, front);
    placeFloatAgain(fo, floatArea, flow, line);
    RelativeFloatRecord* rec = line.isFirst() ? editFloatRecord(&floatArea) : nullptr;
    if (!rec || !SideFloatOverflow::fitsAnEmptyPartLevelWithItsLine(*relativeFloat, flow)
        || (standsPastTheFoot(floatArea, flow) && line.isLeadingIn(&flow) && !followsAnotherPart(flow)))
        return;
    rec->levelWithOpeningLine = true;
    moveAnchor(anchor, nullptr);
    placeFloatAgain(fo, floatArea, flow, line);
}

// The area of the float that its flow keeps to lay out again in place.
Area* areaToLayOutAgain(const FObject& fo, const FContext& ctx)
{
    Area* flow = ctx.getCurrentFlowReferenceArea();
    Area* old = flow ? Steps::floatAreaOf(fo, *flow, true) : nullptr;
    const RelativeFloatRecord* rec = old ? getFloatRecord(old) : nullptr;
    return rec && rec->remadeInPlace ? old : nullptr;
}

// Opens a float's new area in its flow at a block position: at the start
// edge, drawn over the flow, as wide as it asks or its content needs. The
// content is laid out in the whole height of the flow; the finish sizes
// the area to it.
void openFloatArea(FObject& fo, FContext& ctx, Area& floatArea, Area& flow, KwLength before)
{
    noteFloatAreaMade(floatArea, nullptr);
    floatArea.setPosition(RySide(RY_SIDE_START), KwLength(0));
    floatArea.setPosition(RySide(RY_SIDE_END), KwLength::getAuto());
    floatArea.setPosition(RySide(RY_SIDE_BEFORE), before.isAuto() ? KwLength(0) : before);
    floatArea.setPosition(RySide(RY_SIDE_AFTER), KwLength::getAuto());
    floatArea.setTrait(FPName(KN_z_index), KwValue(int32_t(1)));
    ctx.pushArea(&floatArea);
    const KwLength given = Steps::specifiedInlineDimension(fo, &flow);
    floatArea.setIPDim(given.isAuto() ? Steps::contentRoom(fo, floatArea, flow.getIPDim()) : given);
    floatArea.setFlag(AreaFlag::IPDIM_SPECIFIED, true);
    Steps::openBlockExtent(floatArea, flow);
}

// Opens the new area of a float laid out again in place: it stands where
// the old one stood among the flow's floats, with its anchor, block
// position and state; only its content is made anew. The anchor was laid
// out before the restart and stays where it is: no anchor is made.
void openInPlace(FObject& fo, FContext& ctx, Area& old, std::unique_ptr<FContextSaver>& pass)
{
    Area* flow = old.getParentArea();
    KwPtr<Area> floatArea = fo.createArea(KwName(KN_RelativeFloatArea), nullptr);
    if (!flow || !floatArea) {
        // Nothing to lay it out in: the old area stays as it was.
        if (RelativeFloatRecord* rec = editFloatRecord(&old))
            rec->remadeInPlace = false;
        ctx.setCurrentNode(&fo, true);
        return;
    }
    KwPtr<Area> hold(&old);
    pass = std::make_unique<FContextSaver>(&ctx, true);
    if (ctx.getCurrentLineArea())
        pass->leaveOuterLine();
    addRelativeFloat(*flow, *floatArea, &old);
    for (Area* rest = old.getNextContinued(); rest;) {
        Area* next = rest->getNextContinued();
        AreaDiscard::discardArea(rest, &ctx);
        rest = next;
    }
    AreaDiscard::discardArea(&old, &ctx);
    openFloatArea(fo, ctx, *floatArea, *flow, old.getPosition(RySide(RY_SIDE_BEFORE)));
    const RelativeFloatRecord* was = getFloatRecord(&old);
    RelativeFloatRecord* rec = editFloatRecord(floatArea.get());
    if (!was || !rec)
        return;
    rec->state = was->state;
    rec->anchor = was->anchor;
    rec->takenOver = was->takenOver;
    rec->anchorOffset = was->anchorOffset;
    rec->wentOn = was->wentOn;
    rec->movesAlone = was->movesAlone;
    rec->leftPageAboveCarriedNotes = was->leftPageAboveCarriedNotes;
    rec->gaveWayToSideFloat = was->gaveWayToSideFloat;
    rec->waitsClosedForAnchor = was->waitsClosedForAnchor;
    rec->levelWithOpeningLine = was->levelWithOpeningLine;
    rec->placement = sideFloatPlacementOf(fo, *flow, *floatArea);
    // The finish reads it: the float is only placed again.
    rec->remadeInPlace = true;
}

} // namespace

void layOutAgainInPlace(FContext& ctx, Area& floatArea)
{
    FObject* fo = floatArea.getGeneratedBy();
    Area* flow = floatArea.getParentArea();
    RelativeFloatRecord* rec = editFloatRecord(&floatArea);
    if (!fo || !flow || !rec)
        return;
    KwPtr<Area> hold(&floatArea);
    rec->remadeInPlace = true;
    {
        FContextSaver pass(&ctx, true);
        pass.leaveOuterLine();
        ctx.setCurrentArea(flow);
        ctx.previousNodeFrom(fo, false);
        while (FObject* node = ctx.formatNextNode()) {
            if (node == fo && ctx.isAtPostVisit())
                break;
        }
        pass.restore();
    }
    // Not laid out again after all: the area stays as it stood.
    if (RelativeFloatRecord* left = editFloatRecord(&floatArea))
        left->remadeInPlace = false;
}

bool isLaidOutAgainInPlace(const FObject& fo, const FContext& ctx)
{
    return areaToLayOutAgain(fo, ctx) != nullptr;
}

bool tallerThanItsFlow(const Area& floatArea, const Area& flow)
{
    // Only the flow of a page or column goes on in a next part; a float in
    // a block container or a cell stays whole.
    if (!kw_cast<const NormalFlowReferenceArea>(&flow))
        return false;
    const KwLength room = flow.getBPDim();
    const KwLength extent = floatArea.getBPDim();
    return !room.isAuto() && !extent.isAuto() && extent.getValue() > room.getValue() + kEpsilon;
}

bool layout(FObject& fo, FContext& ctx, std::unique_ptr<FContextSaver>& pass)
{
    Area* flow = ctx.getCurrentFlowReferenceArea();
    if (!kw_cast<FlowReferenceArea>(flow) || kw_cast<FloatReferenceArea>(flow))
        return false;
    if (Area* old = areaToLayOutAgain(fo, ctx)) {
        openInPlace(fo, ctx, *old, pass);
        return true;
    }
    // The text before the float may still stand in one line wider than the
    // room: it is broken first, so that the anchor goes into the line that
    // holds the float's place in the text, not into the paragraph's first.
    if (ctx.getCurrentLineArea()) {
        ctx.endLine(true);
        // The line may have broken the flow: layout, and the anchor, go on
        // in the next part, and so does the float (made in the part left,
        // it stayed there while its anchor's line stood in the next).
        flow = ctx.getCurrentFlowReferenceArea();
        if (!kw_cast<FlowReferenceArea>(flow) || kw_cast<FloatReferenceArea>(flow))
            return false;
    }
    Area* anchor = Steps::makeAnchor(fo, ctx);
    if (!anchor)
        return false;
    const FloatPlacement first(readFloatValues(fo, flow, nullptr));
    // The float stands beside the whole line: its anchor goes to the front
    // of the line, behind the anchors of earlier floats there.
    if (anchor->isInline() && first.getSide() != KwName(KN_center)) {
        Area* parent = anchor->getParentArea();
        Area* at = parent ? firstNonAnchor(*parent) : nullptr;
        if (at && at != anchor && !anchor->isPrecedingOf(at)) {
            KwPtr<Area> hold(anchor);
            parent->removeChild(anchor);
            parent->insertBefore(anchor, at);
        }
    }

    const MoveKind kind = moveKindIn(first.getMoveKind(), *flow);
    // A float laid out before in this flow (the layout is replayed) keeps
    // its block position and a held or centred state; its old area goes.
    int32_t state = kind == MoveKind::kNext && !ctx.isReLayout() ? kMovesOn : kNotPlaced;
    KwLength before(0);
    Area* old = Steps::floatAreaOf(fo, *flow, true);
    if (old && !old->isFirst() && hasFloatArea(fo)) {
        // The rest of a float cut at the foot of an earlier part: the float
        // stands there already, and laying it out again here repeated its
        // content.
        if (Area* parent = anchor->getParentArea())
            parent->removeChild(anchor);
        ctx.setCurrentNode(&fo, true);
        return true;
    }
    if (old) {
        const RelativeFloatRecord* rec = getFloatRecord(old);
        if (rec && (rec->state == kAboveAnchor || rec->state == kCentredOnPage)) {
            state = rec->state;
            before = old->getPosition(RySide(RY_SIDE_BEFORE));
        }
        KwPtr<Area> hold(old);
        // A float cut at the foot of this part left its rest in the next
        // parts: the float is laid out whole again here and cut anew, so
        // the old rest goes with the old first part.
        for (Area* rest = old->getNextContinued(); rest;) {
            Area* next = rest->getNextContinued();
            AreaDiscard::discardArea(rest, &ctx);
            rest = next;
        }
        flow->removeChild(old);
    } else if (Area* stale = areaLeftBehind(fo, *flow, first.getMoveKind())) {
        // Its whole area stands in an earlier part while the anchor is
        // laid out here: it is laid out here anew. Lines of that part laid
        // out beside it keep the width they had there: the part is laid out
        // again (once).
        auto* left = kw_cast<FlowReferenceArea>(stale->getParentArea());
        AreaDiscard::discardArea(stale, &ctx);
        if (left && holdsLinesNarrowedForAFloatGone(*left) && ctx.firstRelayoutForFloatGone(*left))
            ctx.setRestartArea(left);
    } else if (hasFloatArea(fo)) {
        // Its area stands in another part of the flow (held there while
        // its anchor's line went on): the line keeps the anchor.
        ctx.setCurrentNode(&fo, true);
        return true;
    }

    pass = std::make_unique<FContextSaver>(&ctx, true);
    if (ctx.getCurrentLineArea())
        pass->leaveOuterLine();
    KwPtr<Area> floatArea = fo.createArea(KwName(KN_RelativeFloatArea), nullptr);
    if (!floatArea) {
        pass->restore();
        pass.reset();
        return false;
    }
    if (Area* held = ctx.isReLayout() ? heldLaterFloat(fo, *flow) : nullptr)
        addRelativeFloat(*flow, *floatArea, held);
    else
        insertBeforeNormalContent(*floatArea, *flow);
    openFloatArea(fo, ctx, *floatArea, *flow, before);
    anchor->setSideFloatAnchorFlag(true);
    if (first.getMoveKind() == MoveKind::kKeep) {
        Area* holder = anchor->getContainingLineArea();
        (holder ? holder : anchor)->setTrait(FPName(KN_keep_with_next), KwValue(KwName(KN_always)));
    }
    if (RelativeFloatRecord* rec = editFloatRecord(floatArea.get())) {
        rec->anchor = KwPtr<KwNode>(anchor);
        rec->state = state;
        rec->placement = sideFloatPlacementOf(fo, *flow, *floatArea);
    }
    return true;
}

void position(const FObject& fo, Area& floatArea, const Area& flow)
{
    floatArea.setIntrusionAdjustment(0);
    const FloatPlacement p(readFloatValues(fo, &flow, &floatArea));
    const float room = sideFloatLength(flow.getIPDim());
    const float width = sideFloatLength(floatArea.getIPDim());
    const KwName side = p.getSide();
    if (p.sideFloatMinWrapTest() || side == KwName(KN_center)) {
        floatArea.setPosition(RySide(RY_SIDE_START), KwLength(std::max(0.0f, (room - width) / 2)));
        floatArea.setPosition(RySide(RY_SIDE_END), KwLength::getAuto());
        return;
    }
    const float offset = sideFloatLength(p.getInlineOffset());
    if (side == KwName(KN_end)) {
        const float adjust = sideFloatLength(floatArea.getIntrusionAdjustment(RySide(RY_SIDE_END)));
        floatArea.setPosition(RySide(RY_SIDE_START), KwLength::getAuto());
        floatArea.setPosition(RySide(RY_SIDE_END),
            KwLength(std::max(offset, adjust) + sideFloatReferenceInset(flow, p.getReference(), RY_SIDE_END)));
    } else {
        const float adjust = sideFloatLength(floatArea.getIntrusionAdjustment(RySide(RY_SIDE_START)));
        floatArea.setPosition(RySide(RY_SIDE_END), KwLength::getAuto());
        floatArea.setPosition(RySide(RY_SIDE_START),
            KwLength(std::max(offset, adjust) + sideFloatReferenceInset(flow, p.getReference(), RY_SIDE_START)));
    }
}

void finish(FObject& fo, FContext& ctx, Area& floatArea)
{
    Area* flow = floatArea.getParentArea();
    if (!flow)
        return;
    if (Steps::specifiedInlineDimension(fo, flow).isAuto()) {
        const float widest = widestContent(floatArea);
        if (widest > 0 && widest < sideFloatLength(floatArea.getIPDim())) {
            floatArea.setIPDim(KwLength(widest));
            // Areas of a given width were placed from the end of the wider
            // room: they now stand at the start, inside their margins and
            // borders.
            for (Area* c = floatArea.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
                if (!c->isViewportArea() || !c->getFlag(AreaFlag::IPDIM_SPECIFIED))
                    continue;
                c->setPosition(RySide(RY_SIDE_START), KwLength(givenWidthInset(*c, RY_SIDE_START)));
                c->setPosition(RySide(RY_SIDE_END), KwLength::getAuto());
            }
        }
    }
    if (!floatArea.getFlag(AreaFlag::BPDIM_SPECIFIED))
        floatArea.setBPDim(Steps::contentExtent(floatArea));
    // A float that fits its flow stays whole and moves on whole; one taller
    // than the flow is cut where the flow breaks, and its rest goes on
    // beside the text of the next page or column.
    const bool breaks = tallerThanItsFlow(floatArea, *flow);
    if (!breaks)
        Steps::keepWhole(floatArea);
    if (RelativeFloatRecord* edit = editFloatRecord(&floatArea))
        edit->breaksWithFlow = breaks;
    const RelativeFloatRecord* rec = getFloatRecord(&floatArea);
    const int32_t stateBefore = rec ? rec->state : kNotPlaced;
    if (RelativeFloatRecord* edit = editFloatRecord(&floatArea))
        edit->placement = sideFloatPlacementOf(fo, *flow, floatArea);
    position(fo, floatArea, *flow);
    if (RelativeFloatRecord* edit = editFloatRecord(&floatArea); edit && edit->remadeInPlace) {
        // Laid out again in place: its anchor's line and the flow before
        // the restart stay as they are, and whether the float goes on is
        // decided as the flow is laid out again.
        edit->remadeInPlace = false;
        computeSideFloatIntrusion(*flow, false);
        return;
    }
    const int32_t heldBefore = heldFloatCount(*flow);
    computeSideFloatIntrusion(*flow, true);
    const RelativeFloatRecord* after = getFloatRecord(&floatArea);
    const Area* anchor = after ? kw_cast<const Area>(after->anchor.get()) : nullptr;
    // The line holding the anchor makes room beside the float at once.
    if (anchor && anchor->isInline()) {
        if (Area* line = anchor->getContainingLineArea()) {
            line->setIntrusionAdjustment(0);
            if (fitsNoLongerBesideItsFloat(*anchor, *line, after->placement))
                placeBelowItsLine(fo, floatArea, *flow, *const_cast<Area*>(anchor), *line);
        }
    }
    // A float that its flow holds above its anchor, or centres, changes the
    // room of what was laid out before it: the flow is laid out again.
    const int32_t stateAfter = after ? after->state : kNotPlaced;
    // So does an earlier float of the flow that this one's placement held
    // above its anchor (the room of the flow shrank since it was placed):
    // the lines beside its new place were laid out at the width they had.
    const bool heldNow = stateBefore == kNotPlaced && (stateAfter == kAboveAnchor || stateAfter == kCentredOnPage);
    if (heldNow || heldFloatCount(*flow) > heldBefore) {
        if (auto* f = kw_cast<FlowReferenceArea>(flow))
            f->setReflowMark(false);
        ctx.checkReflow(flow);
    }
}

} // namespace RynEngine::Floats::SideFloatSteps
