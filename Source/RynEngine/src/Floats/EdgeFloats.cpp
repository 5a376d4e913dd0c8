// Before and after floats of a reference area: where each one is put, when
// one is closed (it does not fit and moves on to a later column or page),
// and how all of them are placed again when one is added, replaced, closed
// or removed. Floats keep their order: none overtakes a closed one.
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Columns/ColumnAreas.h"
#include "Floats/AnchorAreas.h"
#include "Floats/FloatReferenceAreas.h"
#include "Footnotes/NoteAreas.h"
#include "Columns/ColumnReferenceAreas.h"
#include "Floats/FOFloat.h"
#include "Floats/FloatAreas.h"
#include "Floats/FloatPlacement.h"
#include "Floats/FlowShape.h"
#include "Floats/SideFloat.h"
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/AreaTree/PageAreas.h>

#include "Floats/AxisSpan.h"
#include "Floats/FloatAnchorBlock.h"
#include "Floats/SideFloatGeometry.h"
#include "BlockLayout/StackingSupport.h"
#include "BlockLayout/NormalAreaWalker.h"

#include <KwCommon/KwNameEnum.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>
#include "Floats/FullFlowRect.h"
#include "Floats/HeldSideFloatsRise.h"
#include "Floats/ReplayTrial.h"
#include "Floats/SideFloatOverflow.h"
#include "BlockLayout/AnchorFloatReach.h"
#include "BlockLayout/BreakServices.h"
#include "BlockLayout/FlowBreakSupport.h"
#include "FOTree/FONodeTests.h"

namespace RynEngine {

namespace Floats {

bool isBoxOfFixedHeight(const Area& sideFloat)
{
    if (sideFloat.getFlag(AreaFlag::BPDIM_SPECIFIED))
        return true;
    for (const Area* c = sideFloat.getFirstChildArea(); c; c = c->getNextSiblingArea())
        if (c->isViewportArea() && c->getFlag(AreaFlag::BPDIM_SPECIFIED))
            return true;
    return false;
}

} // namespace Floats

namespace {

using EdgeFloatRect = RyCompoundRect::Rect;

constexpr int kPlacedList = 0;
constexpr int kBeforeList = 1;
constexpr int kAfterList = 2;

float edgeLength(KwLength l)
{
    return l.isAuto() ? 0 : l.getValue();
}

int32_t edgeFloatState(const Area* floatArea)
{
    const Floats::RelativeFloatRecord* rec = Floats::getFloatRecord(floatArea);
    return rec ? rec->state : Floats::kFloatOpen;
}

void setEdgeFloatState(Area* floatArea, int32_t state)
{
    if (Floats::RelativeFloatRecord* rec = Floats::editFloatRecord(floatArea))
        rec->state = state;
}

bool isClosedOrDeferred(const Area* floatArea)
{
    return edgeFloatState(floatArea) >= Floats::kFloatClosed;
}

Floats::FloatPlacement edgePlacementOf(const Area& floatArea, const Area& ref)
{
    const FObject* fo = floatArea.getGeneratedBy();
    if (!fo) {
        Floats::FloatValues v;
        v.mode = ref.getWritingMode();
        v.referenceIPD = ref.getIPDim();
        v.referenceBPD = ref.getBPDim();
        v.floatIPD = floatArea.getIPDim();
        v.floatBPD = floatArea.getBPDim();
        v.pageArea = &ref;
        return Floats::FloatPlacement(std::move(v));
    }
    return Floats::FloatPlacement(Floats::readFloatValues(*fo, &ref, &floatArea));
}

// The room a float's box takes beyond its content on one side: its space
// and its border and padding. A CSS float's box already holds them.
float boxExtent(const Area& floatArea, RySideEnum side)
{
    const FObject* fo = floatArea.getGeneratedBy();
    if (fo && fo->isCSS())
        return 0;
    // A reference area's own space is its position; the float's space is
    // the one its object asks for.
    static constexpr KwNameEnum kSpaceNames[4] = { KN_space_before, KN_space_after, KN_space_start,
        KN_space_end };
    float space = 0;
    if (fo) {
        const KwValue v = fo->getComputedProperty(FPName(KwName(kSpaceNames[side - RY_SIDE_BEFORE])));
        if (!v.isNull())
            space = edgeLength(RySpace(v, RySpace::SS_PROPERTY).getLength());
    }
    return space + edgeLength(floatArea.getBorderPlusPadding(RySide(side)));
}

// The room a float takes in its area's block progression: its content and
// its box on both sides.
float outerExtent(const Area& floatArea)
{
    return boxExtent(floatArea, RY_SIDE_BEFORE) + edgeLength(floatArea.getBPDim())
        + boxExtent(floatArea, RY_SIDE_AFTER);
}

// A float's extents along the reference area's axes, counted from its
// start and before edges, box included.
struct EdgeFloatSpan {
    float inlineStart = 0, inlineEnd = 0; // from the start edge
    float blockStart = 0, blockEnd = 0; // from the before edge
};

// The before (start) edge of a float's content counted from the before
// (start) edge of its reference area, from whichever of the two positions
// on the axis is set.
float contentFrom(const Area& fl, RySideEnum near, RySideEnum far, float refDim, float ownDim)
{
    const KwLength n = fl.getPosition(RySide(near));
    const KwLength f = fl.getPosition(RySide(far));
    return !n.isAuto() ? n.getValue() : !f.isAuto() ? refDim - f.getValue() - ownDim : 0;
}

EdgeFloatSpan spanOf(const Area& fl, float refIPD, float refBPD)
{
    EdgeFloatSpan s;
    const float ipd = edgeLength(fl.getIPDim());
    const float bpd = edgeLength(fl.getBPDim());
    const float contentStart = contentFrom(fl, RY_SIDE_START, RY_SIDE_END, refIPD, ipd);
    s.inlineStart = contentStart - boxExtent(fl, RY_SIDE_START);
    s.inlineEnd = contentStart + ipd + boxExtent(fl, RY_SIDE_END);
    const float contentBefore = contentFrom(fl, RY_SIDE_BEFORE, RY_SIDE_AFTER, refBPD, bpd);
    s.blockStart = contentBefore - boxExtent(fl, RY_SIDE_BEFORE);
    s.blockEnd = contentBefore + bpd + boxExtent(fl, RY_SIDE_AFTER);
    return s;
}

bool inlineOverlap(const EdgeFloatSpan& a, const EdgeFloatSpan& b)
{
    return a.inlineStart < b.inlineEnd - Floats::kEpsilon
        && b.inlineStart < a.inlineEnd - Floats::kEpsilon;
}

// The content rectangle of a float in the reference area's own coordinates.
EdgeFloatRect contentRectOf(const Area& fl, const Area& ref)
{
    const float refIPD = edgeLength(ref.getIPDim());
    const float refBPD = edgeLength(ref.getBPDim());
    const EdgeFloatSpan s = spanOf(fl, refIPD, refBPD);
    const float is = s.inlineStart + boxExtent(fl, RY_SIDE_START);
    const float ie = s.inlineEnd - boxExtent(fl, RY_SIDE_END);
    const float bs = s.blockStart + boxExtent(fl, RY_SIDE_BEFORE);
    const float be = s.blockEnd - boxExtent(fl, RY_SIDE_AFTER);
    const KwWritingMode wm = ref.getWritingMode();
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    Floats::placeSpanOnAxis(RySide(RY_SIDE_BEFORE).toAbsolute(wm), bs, be, refBPD, x0, x1, y0, y1);
    Floats::placeSpanOnAxis(RySide(RY_SIDE_START).toAbsolute(wm), is, ie, refIPD, x0, x1, y0, y1);
    return EdgeFloatRect(KwLength::fromPoints(x0), KwLength::fromPoints(y0),
        KwLength::fromPoints(x1), KwLength::fromPoints(y1));
}

bool rectsIntersect(const EdgeFloatRect& a, const EdgeFloatRect& b)
{
    return edgeLength(a.left) < edgeLength(b.right) - Floats::kEpsilon
        && edgeLength(b.left) < edgeLength(a.right) - Floats::kEpsilon
        && edgeLength(a.top) < edgeLength(b.bottom) - Floats::kEpsilon
        && edgeLength(b.top) < edgeLength(a.bottom) - Floats::kEpsilon;
}

// How far the shape's bounding rectangle stands back from the area's
// before (after) edge.
float shapeReach(const RyCompoundRect& shape, const Area& ref, RySideEnum relative)
{
    if (shape.isEmpty())
        return 0;
    const EdgeFloatRect r = shape.getOuterRect();
    const RySide side = RySide(relative).toAbsolute(ref.getWritingMode());
    const float bpd = edgeLength(ref.getBPDim());
    switch (side.getIndex()) {
    case RY_SIDE_TOP:
        return edgeLength(r.top);
    case RY_SIDE_BOTTOM:
        return bpd - edgeLength(r.bottom);
    case RY_SIDE_LEFT:
        return edgeLength(r.left);
    default:
        return bpd - edgeLength(r.right);
    }
}

// How far the floats of the area push its content down from the before
// edge. Floats that leave the flow no room at all push it past the whole
// area (an empty shape stands back from no edge).
float roomTakenBefore(const AbsoluteReferenceArea& ref)
{
    if (Floats::hasRegisteredFloats(ref) && Floats::getFlowIntrusionShape(ref, nullptr).isEmpty())
        return edgeLength(ref.getBPDim());
    return Floats::orZero(Floats::getFloatDistanceBefore(ref, nullptr));
}

// The footnote area a reference area shows at its after edge, if any.
Area* afterAlignedNotes(const Area& ref)
{
    for (Area* c = ref.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (kw_cast<FootnoteReferenceArea>(c)
            && c->getFOTrait(FPName(KN_display_align)).getNameValue() == KN_after)
            return c;
    }
    return nullptr;
}

Area* anchorAreaOf(const Area& floatArea)
{
    const Floats::RelativeFloatRecord* rec = Floats::getFloatRecord(&floatArea);
    return rec ? kw_cast<Area>(rec->anchor.get()) : nullptr;
}

// The line holding the float's anchor, or the anchor itself where no line
// holds it (a block's anchor); null without an anchor.
Area* anchorHolderOf(const Area& floatArea)
{
    Area* anchor = anchorAreaOf(floatArea);
    Area* line = anchor ? anchor->getContainingLineArea() : nullptr;
    return line ? line : anchor;
}

// The last column of a block container of fixed height: its floats have no
// later column of the container to move on to.
bool isLastColumnOfFixedContainer(const Area& ref)
{
    for (const Area* a = ref.getParentArea(); a; a = a->getParentArea()) {
        if (!kw_cast<BlockViewportArea>(a))
            continue;
        const FObject* fo = a->getGeneratedBy();
        if (!fo || fo->getParentFO() == nullptr || !a->getFlag(AreaFlag::BPDIM_SPECIFIED))
            continue;
        return ref.getColumnNumber() >= ref.getColumnCount();
    }
    return false;
}

// Where a float anchored at anchor reaches in its flow: the after edge of
// the anchor's line for an inline anchor, else the anchor's before edge.
float anchorReach(const Area& anchor)
{
    if (anchor.isInlineLevel()) {
        if (const Area* line = anchor.getContainingLineArea())
            return edgeLength(line->getPosition(RySide(RY_SIDE_BEFORE))) + edgeLength(line->getBPDim());
    }
    return edgeLength(anchor.getPosition(RySide(RY_SIDE_BEFORE)));
}

// The extent a before float may count on in `ref`. A span's flow that the
// split continued past its page's foot stands beside the part it continues
// until the next page takes it, with that part's extent, not the room it
// will have: a float carried into it then counts on a page's main area,
// and is placed again, against the room it has there, once the
// continuation stands on its page. (Measured on the part's extent, the
// second of two floats carried on together was closed for want of room and
// went on a page further though the page held both.)
float roomForBeforeFloats(const Area& ref)
{
    const float extent = edgeLength(ref.getBPDim());
    const Area* continued = ref.getPreviousContinued();
    const Area* parent = ref.getParentArea();
    if (!continued || !parent || continued->getParentArea() != parent || !kw_cast<const SpanReferenceArea>(parent))
        return extent;
    for (const Area* a = parent->getParentArea(); a; a = a->getParentArea())
        if (kw_cast<const MainReferenceArea>(a))
            return std::max(extent, edgeLength(a->getBPDim()));
    return extent;
}

// A flow keeps the room its floats leave; it is measured again once they
// change.
void forgetFloatRoom(Area& ref)
{
    if (auto* flow = kw_cast<FlowReferenceArea>(&ref))
        flow->setFloatCacheState(0);
}

// The shape a float is placed into: the flow rectangle; the floats placed
// before it are kept apart by the placing itself.
RyCompoundRect freshFloatShape(const Area& ref)
{
    return RyCompoundRect(Floats::fullFlowRect(ref));
}

// Before floats that pushed the content of the area's flow down by `freed`
// have gone on: the leading areas give up as much of the clearance that
// held them below the floats and the flow is stacked again, so no empty
// room stays where the floats stood.
void restackFlowIntoFreedRoom(FlowReferenceArea& flow, float freed)
{
    Area* first = flow.getFirstChildNormalArea();
    if (!first)
        return;
    const NormalAreaWalker from(first, NormalAreaWalker::StopBefore);
    const RyLengthRange start = from.getStartOffsetRange();
    bool moved = false;
    float risen = 0;
    for (NormalAreaWalker w = from; w.area && w.stop == NormalAreaWalker::StopBefore && freed > Floats::kEpsilon;) {
        auto* block = kw_cast<BlockArea>(w.area);
        if (block && w.area->hasSideFloatCleared()) {
            const float clearance = Floats::orZero(block->getClearance());
            const float given = std::min(clearance, freed);
            if (given > Floats::kEpsilon) {
                block->setClearance(KwLength(clearance - given));
                freed -= given;
                risen += given;
                moved = true;
            }
        }
        if (!w.enterChild())
            break;
    }
    if (!moved)
        return;
    stacking::setStackingEnd(&flow, start);
    stacking::restack(from, nullptr, start, &flow);
    // The lines laid out beside a float held above its anchor's line rose:
    // left where it stood, the float stood below them, beside lines it did
    // not narrow, and they stood narrowed beside nothing.
    Floats::HeldSideFloatsRise::raiseWithContent(flow, risen);
    Floats::narrowRisenLinesBesideSideFloats(flow);
    flow.refinish();
}

// Every float that held the flow's content clear of it has gone on: each
// area of the content, leading or not, gives up its clearance, and the
// flow is stacked again.
void restackFlowGivingUpEveryClearance(FlowReferenceArea& flow)
{
    Area* first = flow.getFirstChildNormalArea();
    if (!first)
        return;
    const NormalAreaWalker from(first, NormalAreaWalker::StopBefore);
    const RyLengthRange start = from.getStartOffsetRange();
    for (NormalAreaWalker w = from; !w.atEnd(); w.next()) {
        if (w.stop != NormalAreaWalker::StopBefore && w.stop != NormalAreaWalker::StopLine)
            continue;
        auto* block = kw_cast<BlockArea>(w.area);
        if (block && w.area->hasSideFloatCleared())
            block->setClearance(KwLength(0));
    }
    stacking::setStackingEnd(&flow, start);
    stacking::restack(from, nullptr, start, &flow);
    flow.refinish();
}

// How far of `freed` the content of the flow may rise and stay clear of the
// side floats standing above it (the rest of a float cut in an earlier
// part, at the part's top): its lines were made below them at the width
// they leave there, and risen beside them they would run under them. A
// float that reaches down beside the content already keeps it where it is.
float riseClearOfSideFloatsAbove(const FlowReferenceArea& flow, float freed)
{
    const auto* first = kw_cast<const NormalArea>(flow.getFirstChildNormalArea());
    if (!first || !Floats::holdsRelativeFloats(flow))
        return freed;
    // The content starts at its first line, which its block may hold lower
    // down (moved below the floats inside it).
    float top = Floats::orZero(first->getStackPosition().getLength())
        - Floats::orZero(first->getBorderPlusPadding(RySide(RY_SIDE_BEFORE)));
    for (const Area* a = first; a; a = a->getFirstChildNormalArea()) {
        const auto* line = a->isLineArea() ? kw_cast<const NormalArea>(a) : nullptr;
        if (line) {
            top = std::max(top, Floats::orZero(line->getStackPosition().getLength()));
            break;
        }
    }
    float rise = freed;
    for (const RelativeFloatArea* f = Floats::firstRelativeFloat(flow); f; f = Floats::nextRelativeFloat(*f)) {
        const KwLength before = f->getPosition(RySide(RY_SIDE_BEFORE));
        const KwLength extent = f->getBPDim();
        if (before.isAuto() || extent.isAuto() || before.getValue() + Floats::kEpsilon >= top)
            continue;
        rise = std::min(rise, std::max(0.0f, top - (before.getValue() + extent.getValue())));
    }
    // Content that the whole rise brings within the flow's room (above the
    // notes of its page) was laid out to end there: held lower, it ran into
    // the notes, and it rises all the way. (Content past the room either
    // way is cut again by the flow's break.)
    const KwLength end = flow.getStackingEnd().getLength();
    const KwLength room = flow.getAmountLimit();
    if (rise < freed && !end.isAuto() && !room.isAuto() && end.getValue() - freed <= room.getValue() + Floats::kEpsilon
        && end.getValue() - rise > room.getValue() + Floats::kEpsilon)
        return freed;
    return rise;
}

void restackIntoFreedRoom(AbsoluteReferenceArea& ref, float freed)
{
    if (auto* flow = kw_cast<FlowReferenceArea>(&ref); flow && !ref.isFloat()) {
        restackFlowIntoFreedRoom(*flow, riseClearOfSideFloatsAbove(*flow, freed));
        return;
    }
    for (Area* c = ref.getFirstChildArea(); c; c = c->getNextSiblingArea())
        if (auto* flow = kw_cast<FlowReferenceArea>(c); flow && !c->isFloat())
            restackFlowIntoFreedRoom(*flow, riseClearOfSideFloatsAbove(*flow, freed));
}

// No float of any kind takes room in the area or in its own flows: no
// before or after float stands here, no note float, no side float.
bool holdsNoFloats(const AbsoluteReferenceArea& ref)
{
    if (ref.hasAbsoluteFloatArea(nullptr) || Floats::hasRegisteredFloats(ref)
        || Floats::holdsRelativeFloats(ref))
        return false;
    for (const Area* c = ref.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        const auto* flow = kw_cast<const FlowReferenceArea>(c);
        if (flow && !c->isFloat()
            && (flow->hasAbsoluteFloatArea(nullptr) || Floats::hasRegisteredFloats(*flow)
                || Floats::holdsRelativeFloats(*flow)))
            return false;
    }
    return true;
}

// No float stays in the area to hold its content clear of it: as
// holdsNoFloats, but a side float laid out ahead, whose anchor went on with
// the content that goes on (or was taken out of the tree to be made again
// there), goes on too and holds nothing here.
bool holdsNoFloatsStaying(const AbsoluteReferenceArea& ref, const Area& to)
{
    auto goesOn = [&](const Area& c) {
        const KwNode* anchor = BreakServices::getFloatAnchor(&c);
        return BreakServices::getFloatState(&c) >= Floats::kMovesOn && anchor
            && (anchor->isDescendantOf(&to) || !anchor->getParentNodeFast());
    };
    auto staysIn = [&](const AbsoluteReferenceArea& flow) {
        if (flow.hasAbsoluteFloatArea(nullptr) || Floats::hasRegisteredFloats(flow))
            return true;
        if (!Floats::holdsRelativeFloats(flow))
            return false;
        for (const Area* c = flow.getFirstChildArea(); c; c = c->getNextSiblingArea())
            if (kw_cast<const RelativeFloatArea>(c) && !goesOn(*c))
                return true;
        return false;
    };
    if (staysIn(ref))
        return false;
    for (const Area* c = ref.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        const auto* flow = kw_cast<const FlowReferenceArea>(c);
        if (flow && !c->isFloat() && staysIn(*flow))
            return false;
    }
    return true;
}

// Where the content of an area is laid out again from when its floats
// change: the area itself, or for a column its first own flow (not a
// float's).
Area* edgeFloatsRestartArea(AbsoluteReferenceArea& ref)
{
    if (!kw_cast<ColumnReferenceArea>(&ref))
        return &ref;
    for (Area* c = ref.getFirstChildArea(); c; c = c->getNextSiblingArea())
        if (kw_cast<FlowReferenceArea>(c) && !kw_cast<FloatReferenceArea>(c))
            return c;
    return nullptr;
}

// Whether a note standing on the page has its citation (the citation's
// last piece) where `cited` says.
template <class Cited>
bool anyNoteCitedWhere(Area& page, Cited cited)
{
    for (KwNode* n = &page; n; n = n->getNextInSubtree(&page)) {
        auto* note = kw_cast<FootnoteArea>(n);
        Area* citation = note ? note->getCitation() : nullptr;
        if (citation && cited(*citation->getLastContinued()))
            return true;
    }
    return false;
}

// The page holds notes that stay on it. With goneOn, the part of the flow
// that went on to the next page, a note cited there goes on with it and
// does not count; without, every area of notes that holds anything does.
bool holdsNotesStayingOn(Area& page, const Area* goneOn)
{
    if (goneOn)
        return anyNoteCitedWhere(page, [goneOn](const Area& citation) { return !citation.isDescendantOf(goneOn); });
    for (KwNode* n = &page; n; n = n->getNextInSubtree(&page))
        if (auto* notes = kw_cast<FootnoteReferenceArea>(n); notes && notes->getFirstChildArea())
            return true;
    return false;
}

// An open float went on with its anchor into `to`, freeing the room it
// held here: the content of the area is laid out again from its first flow
// (this area's own piece, on its page), so that what follows fills that
// room. The float, laid out again when the replay meets its anchor, goes
// on closed. The restack into the freed room stays as it is when the
// restart is refused (bounded restarts).
void restartWithoutFloat(AbsoluteReferenceArea& ref, Area& floatArea, const Area& to)
{
    Area* restart = edgeFloatsRestartArea(ref);
    auto* fo = kw_cast<FOFloat>(floatArea.getGeneratedBy());
    FContext* context = ref.getFContext();
    if (!restart || !fo || !context)
        return;
    // Not on a page holding notes: in generated documents laying such a
    // page's flow out again left lines at full width beside side floats
    // placed anew; the room is then restacked as before. A restack leaves
    // a line that the float pushed down inside its block where it stood,
    // so on a page of one column the notes cited in the content that went
    // on, which leave with it, do not count. (Not yet in rows of columns:
    // there the content laid out again shifted the pages after it onto
    // faults of their own, lines under a before float at a balanced
    // column's top and a before float on a page that a carried note
    // shortened.) A keep float's do not count there either: its line went
    // on with it, and restacked, the part kept only the lines its break
    // had left below the float (a line, where the notes of the content
    // that went on made the float too tall for it), while the float,
    // closed too late for its line's part, went on past it to a page of
    // its own.
    const bool keep = edgePlacementOf(floatArea, ref).getMoveKind() == Floats::MoveKind::kKeep;
    const Area* goneOn = ref.getColumnCount() > 1 && !keep ? nullptr : &to;
    auto* restartFlow = kw_cast<FlowReferenceArea>(restart);
    if (Area* page = restart->getContainingPage(); page && holdsNotesStayingOn(*page, goneOn)
        && !(restartFlow && Floats::holdsLineUnderSideFloat(*restartFlow)))
        return;
    fo->closeWhenLaidOutAgain();
    // A break before all of the part's content sent it on whole, and the
    // part kept only a float held above its anchor's line (one that may
    // move up), its anchor gone on too. It is laid out again all the same,
    // joined back with the content that went on, so that the content fills
    // the room the float that went on freed. (Left so, the held float stood
    // alone on its page, and its anchor went on past the next.)
    const bool heldFloatLeftAlone = restart == &ref && !ref.getFirstChildNormalArea()
        && std::any_of(ref.getPlacedFloats().begin(), ref.getPlacedFloats().end(),
            [](const KwPtr<Area>& f) { return edgeFloatState(f.get()) == Floats::kFloatHeld; });
    if (heldFloatLeftAlone)
        context->setRestartAreaOfEmptiedPart(restart);
    else
        context->setRestartArea(restart);
}

// The after edge of the lowest line of the flow's own content, measured
// from the flow's before edge (lines of nested reference areas stand in
// those, and floats are not content).
float lowestLineFoot(const Area& ref)
{
    float foot = 0;
    std::vector<const Area*> open { &ref };
    while (!open.empty()) {
        const Area* a = open.back();
        open.pop_back();
        for (const Area* c = a->getFirstChildNormalArea(); c; c = c->getNextSiblingNormalArea()) {
            if (c->isLineArea()) {
                if (c->getContainingReferenceArea() == &ref)
                    foot = std::max(foot, edgeLength(c->getPosition(RySide(RY_SIDE_BEFORE))) + edgeLength(c->getBPDim()));
            } else if (!c->isReferenceArea()) {
                open.push_back(c);
            }
        }
    }
    return foot;
}

// An open after float placed again in a part whose lines stay: the part
// grew since those lines were laid out (notes that shortened the page went
// on to the next), and the float, placed against the part's new foot,
// stands over lines laid out for another room. They are not laid out
// again, so the float goes on with the content that did.
bool afterFloatStandsOverLinesLeft(const Area& fl, const AbsoluteReferenceArea& ref)
{
    if (edgeFloatState(&fl) != Floats::kFloatOpen
        || edgePlacementOf(fl, ref).getBlockSide() != KwName(KN_after))
        return false;
    const EdgeFloatSpan s = spanOf(fl, edgeLength(ref.getIPDim()), edgeLength(ref.getBPDim()));
    return s.blockStart > Floats::kEpsilon && s.blockStart < lowestLineFoot(ref) - Floats::kEpsilon;
}

// Whether a side float that stays in `ref` (its anchor did not go on into
// `to`) stands past the foot where the split cannot cut it (a block of fixed
// height), though an empty part holds it.
bool staysCutPastFoot(AbsoluteReferenceArea& ref, const Area& to)
{
    const KwLength limit = ref.getAmountLimit();
    const Area* region = Floats::SideFloatOverflow::regionOfColumnFlow(ref);
    if (limit.isAuto() || !region || region->getBPDim().isAuto())
        return false;
    for (Area* c = ref.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        const KwNode* anchor = kw_cast<RelativeFloatArea>(c) ? BreakServices::getFloatAnchor(c) : nullptr;
        if (anchor && !anchor->isDescendantOf(&to)
            && BreakServices::floatStandsCutPastLimit(ref, *c, limit, region->getBPDim()))
            return true;
    }
    return false;
}

// The float stands in the content of a multi-column container. A piece of
// such a container laid out again below the float passes what its columns
// cannot hold on to a piece on the next page before the layout reaches the
// float's anchor again.
bool anchoredInContainerColumns(const Area& floatArea)
{
    const KwNode* fo = floatArea.getGeneratedBy();
    for (const KwNode* n = fo ? fo->getParentNode() : nullptr; n; n = n->getParentNode()) {
        if (!isFONamed(n, KN_block_container))
            continue;
        const auto* container = static_cast<const FObject*>(n);
        const KwValue count = container->getComputedProperty(FPName(KN_column_count));
        if (count.isNumeric() && count.getIntegerValue() > 1)
            return true;
    }
    return false;
}

// The content that went on into `to` holds the anchor of a float that
// stands, open or held, in a piece of the same flow on the page before
// this area's: a float kept above its anchor's line just past that page's
// end, which that line reaches now only if this area keeps it.
bool carriesAnchorOfFloatHeldAbove(const AbsoluteReferenceArea& ref, const Area& to)
{
    const int32_t page = ref.getAbsPageNumber();
    if (page <= 1)
        return false;
    for (const Area* p = ref.getPreviousContinued(); p; p = p->getPreviousContinued()) {
        const int32_t at = p->getAbsPageNumber();
        if (at >= page)
            continue;
        if (at < page - 1)
            break;
        const auto* earlier = kw_cast<const AbsoluteReferenceArea>(p);
        if (!earlier)
            continue;
        for (const KwPtr<Area>& f : earlier->getPlacedFloats()) {
            const Area* anchor = anchorAreaOf(*f);
            if (!isClosedOrDeferred(f.get()) && anchor && anchor->isDescendantOf(&to))
                return true;
        }
    }
    return false;
}

// A float of move kind next whose anchor goes into the part to, a flow of
// one column: the float does not stand in its anchor's part. (In a span a
// float of kind next is placed as one of the default kind. In a row of
// columns the rule is not applied: there the row's balancing at a span
// change settles where the float goes, and keeping it closed sent floats
// on past the row.)
bool goesPastAnchorInto(const Area& floatArea, const Area& to)
{
    const auto* fo = kw_cast<const FOFloat>(floatArea.getGeneratedBy());
    const Area* anchor = anchorAreaOf(floatArea);
    return fo && fo->goesPastItsAnchor() && anchor && anchor->isDescendantOf(&to)
        && !kw_cast<const SpanReferenceArea>(to.getParentArea()) && to.getColumnCount() <= 1;
}

// A before float closed to give way to a side float above it, carried with
// its anchor into the part to: it stays closed there (see
// gaveWayToSideFloat). Carried past its anchor, it opens as any closed float
// does. So does an after float carried with its anchor: it stands at the
// foot of its anchor's part, clear of the side float left behind (kept
// closed, it went on a part further than its anchor, alone).
bool staysClosedForSideFloat(const Area& floatArea, const Area& to)
{
    const Floats::RelativeFloatRecord* rec = Floats::getFloatRecord(&floatArea);
    const Area* anchor = anchorAreaOf(floatArea);
    return rec && rec->gaveWayToSideFloat && anchor && anchor->isDescendantOf(&to)
        && edgePlacementOf(floatArea, to).getBlockSide() != KwName(KN_after);
}

// The anchor no longer stands in the tree of the area (a restart removed
// it, and the float waits to be anchored again).
bool edgeAnchorDropped(const Area& anchor, const Area& area)
{
    const KwNode* anchorRoot = &anchor;
    while (anchorRoot->getParentNode())
        anchorRoot = anchorRoot->getParentNode();
    const KwNode* areaRoot = &area;
    while (areaRoot->getParentNode())
        areaRoot = areaRoot->getParentNode();
    return anchorRoot != areaRoot;
}

// Whether the split of `from` left the block anchor of the keep float
// `floatArea` behind its block's text: only anchors follow it in the
// block's part there, and the block goes on into `to` with no line before
// (the break came right below the anchors that open the block, above its
// first line, where keeps left no other). Of no height, the anchor stands
// at the break; the float belongs with the text after it, and left with
// the anchor it stood a page ahead of its line. The anchor stands in
// `from`, or in an earlier column of the page: the float went on with the
// text into `from`, where the text could not start below it either. (A
// float of another kind stays with its anchor: sent on with the text, the
// float opening a span took the next page's room and pushed the floats
// after it a page on. An anchor left on an earlier page has sent its float
// on once: at every later split of the block's text it went on again,
// page after page, ahead of text that never came.)
bool anchorLeftAboveItsBlocksBreak(const Area& floatArea, const Area& anchor, const Area& from, const Area& to)
{
    if (!kw_cast<const BlockAnchorArea>(&anchor)
        || edgePlacementOf(floatArea, from).getMoveKind() != Floats::MoveKind::kKeep)
        return false;
    if (!anchor.isDescendantOf(&from)
        && (anchor.isDescendantOf(&to) || !anchor.getContainingPage()
            || anchor.getContainingPage() != from.getContainingPage()))
        return false;
    auto onlyAnchorsFrom = [](const KwNode* n) {
        for (; n; n = n->getNextSibling())
            if (!n->isArea() || !kw_cast<const BlockAnchorArea>(static_cast<const Area*>(n)))
                return false;
        return true;
    };
    if (!onlyAnchorsFrom(anchor.getNextSibling()))
        return false;
    // The block's pieces up to `to` hold nothing but anchors.
    const Area* piece = anchor.getParentArea();
    for (int step = 0; piece && step < 16; ++step) {
        const Area* rest = piece->getNextContinued();
        if (!rest || rest == piece)
            return false;
        if (rest->isDescendantOf(&to))
            return true;
        if (!rest->isDescendantOf(&from) || !onlyAnchorsFrom(rest->getFirstChild()))
            return false;
        piece = rest;
    }
    return false;
}

// Whether the split of `from` sends on an open float whose anchor went on
// into `to` (no deferred float ahead of it), so that the content of `from`
// is laid out again without it (see restartWithoutFloat), where notes
// staying on the page do not refuse that.
bool laidOutAgainWithoutAFloat(const std::vector<KwPtr<Area>>& floats, AbsoluteReferenceArea& from, const Area& to)
{
    for (const KwPtr<Area>& f : floats) {
        const int32_t state = edgeFloatState(f.get());
        if (state == Floats::kFloatDeferred)
            return false;
        const Area* anchor = anchorAreaOf(*f);
        if (state == Floats::kFloatOpen && anchor && anchor->isDescendantOf(&to)) {
            const Area* restart = edgeFloatsRestartArea(from);
            Area* page = restart ? restart->getContainingPage() : nullptr;
            return restart && !(page && holdsNotesStayingOn(*page, from.getColumnCount() > 1 ? nullptr : &to));
        }
    }
    return false;
}

// A float that gave way to a side float while its anchor was out of the
// tree (see waitsClosedForAnchor) stays closed until that anchor is made
// again, and in the part `to` where a split carries it together with that
// anchor, as one that gave way to a side float of its own part does (see
// staysClosedForSideFloat); the mark is spent then, and the float opens in
// the part after.
bool waitsClosedForAnchor(Area& floatArea, const Area& area, const Area& to)
{
    Floats::RelativeFloatRecord* rec = Floats::editFloatRecord(&floatArea);
    const Area* anchor = anchorAreaOf(floatArea);
    if (!rec || !rec->waitsClosedForAnchor || !anchor)
        return false;
    if (edgeAnchorDropped(*anchor, area))
        return true;
    rec->waitsClosedForAnchor = false;
    return anchor->isDescendantOf(&to);
}

// The extent of the notes standing in the region beside its main area.
float notesExtentBeside(const Area& main)
{
    float notes = 0;
    const Area* region = main.getParentArea();
    for (const Area* c = region ? region->getFirstChildArea() : nullptr; c; c = c->getNextSiblingArea())
        if (kw_cast<const FootnoteReferenceArea>(c) && !c->getBPDim().isAuto())
            notes += edgeLength(c->getBPDim());
    return notes;
}

// The room a line takes below a float: its extent and its half-leading on
// either side (the space before a line opening its flow is dropped, though
// not below a float standing there).
float lineExtentBelowAFloat(const Area& line)
{
    return edgeLength(line.getBPDim()) + 2 * std::max(0.0f, edgeLength(line.getHalfLeading()));
}

// A closed before float that may move on whose anchor a restart took out
// of the tree: it waits closed for the anchor to be made again (see
// relayoutFloats).
bool waitsForItsDroppedAnchor(const Area& floatArea, const Area& area)
{
    const Area* anchor = anchorAreaOf(floatArea);
    const Floats::FloatPlacement p = edgePlacementOf(floatArea, area);
    const Floats::MoveKind kind = p.getMoveKind();
    return anchor && edgeAnchorDropped(*anchor, area) && p.getBlockSide() == KwName(KN_before)
        && (kind == Floats::MoveKind::kDefer || kind == Floats::MoveKind::kShift);
}

// The float and the line holding its anchor cannot stand together in an
// empty part of the area: the float's extent and the line's, with its
// spaces, overfill the area's room. Asked only of a flow of one column: a
// column's room changes from column to column (a spanning block shortens
// those above it), so there the answer does not hold for the next part.
bool edgeFloatNeverBesideItsAnchor(const Area& floatArea, const Area& anchor, const Area& area)
{
    const Area* line = anchor.isInlineLevel() ? anchor.getContainingLineArea() : nullptr;
    const KwLength room = area.getBPDim();
    if (!line || room.isAuto() || area.getColumnCount() > 1)
        return false;
    const float lineExtent = edgeLength(line->getBPDim()) + Floats::spaceLength(*line, RySide(RY_SIDE_BEFORE))
        + Floats::spaceLength(*line, RySide(RY_SIDE_AFTER));
    return edgeLength(floatArea.getBPDim()) + lineExtent > room.getValue() + Floats::kEpsilon;
}

// A keep float at the before edge whose anchor a restart took out of the
// tree, and that cannot stand above its anchor's line in an empty part of
// the area (the float's extent and the line's overfill the room; the
// anchor, out of its line, stands for it). Made again past everything laid
// out here, the anchor goes on with the content; carried open, the float
// took the top of each part ahead of it, pushed the content on, and went
// on from each as its anchor was still nowhere: a line a column, page
// after page. Asked in columns too: the part the float is carried into
// meets the same anchor not yet made again, whatever its room.
bool keepFloatNeverAboveItsDroppedAnchor(const Area& floatArea, const Area& anchor, const Area& area)
{
    const Floats::FloatPlacement p = edgePlacementOf(floatArea, area);
    const KwLength room = area.getBPDim();
    if (p.getMoveKind() != Floats::MoveKind::kKeep || p.getBlockSide() != KwName(KN_before) || room.isAuto()
        || !edgeAnchorDropped(anchor, area))
        return false;
    const Area* line = anchor.isInlineLevel() ? anchor.getContainingLineArea() : nullptr;
    return outerExtent(floatArea) + lineExtentBelowAFloat(line ? *line : anchor)
        > room.getValue() + Floats::kEpsilon;
}

// The line holding the float's anchor (or the anchor itself) opens the
// flow.
bool anchorLineOpens(const Area& floatArea, const Area& flow)
{
    const Area* holder = anchorHolderOf(floatArea);
    return holder && holder->isDescendantOf(&flow) && holder->isLeadingIn(&flow);
}

// The flow's piece, just split off, still stands in the area of the piece
// it continues: it goes on to the next column or page, and its room is not
// settled yet.
bool standsWithPieceItContinues(const Area& flow)
{
    const Area* previous = flow.getPreviousContinued();
    return previous && previous->getParentArea() && previous->getParentArea() == flow.getParentArea();
}

// A keep float whose anchor's line opens the flow's piece just split off,
// which still stands where the piece it continues stood (a kept break sent
// the line on, or the part before left it no room): the float goes on open
// with its line and is placed where the piece comes to stand, when a fresh
// page holds the two. Closed for the room of the part left behind, it
// stayed closed in the line's new part and opened only at that part's
// break, a column or a page past its line.
bool keepFloatGoesOnWithOpeningLine(const Area& piece, const Area& floatArea)
{
    const Area* holder = anchorHolderOf(floatArea);
    if (!holder || !holder->isLineArea() || !anchorLineOpens(floatArea, piece) || !standsWithPieceItContinues(piece)
        || edgePlacementOf(floatArea, piece).getMoveKind() != Floats::MoveKind::kKeep)
        return false;
    const float extent = outerExtent(floatArea) + lineExtentBelowAFloat(*holder);
    for (const Area* a = piece.getParentArea(); a; a = a->getParentArea())
        if (kw_cast<const MainReferenceArea>(a)) {
            const Area* region = a->getParentArea();
            const KwLength full = region ? region->getBPDim() : KwLength::getAuto();
            return !full.isAuto() && extent <= full.getValue() + Floats::kEpsilon;
        }
    return false;
}

// A part of a page's flow that is shorter than the page's main area (a
// span or a row of columns sharing the page with another) and cannot take
// a float anchored in it of the given extent, which the main area of a
// fresh page could: the float goes on there instead of running past this
// part's foot. (A float carried into a part is placed there as it is.)
bool fitsOnlyAFullerPart(const Area& ref, const Area& floatArea, float extent)
{
    const Area* anchor = anchorAreaOf(floatArea);
    if (!kw_cast<const NormalFlowReferenceArea>(&ref) || !anchor || !anchor->isDescendantOf(&ref))
        return false;
    if (keepFloatGoesOnWithOpeningLine(ref, floatArea))
        return false;
    const KwLength room = ref.getBPDim();
    for (const Area* a = ref.getParentArea(); a; a = a->getParentArea()) {
        if (!kw_cast<const MainReferenceArea>(a))
            continue;
        const KwLength full = a->getBPDim();
        return !room.isAuto() && !full.isAuto() && extent > room.getValue() + Floats::kEpsilon
            && extent <= full.getValue() + Floats::kEpsilon;
    }
    return false;
}

// A note standing on the page of `on` is cited in `in` (content that went
// on to a later part, whose notes go with it).
bool citesNotesOf(const Area& in, const Area& on)
{
    Area* page = on.getContainingPage();
    return page && anyNoteCitedWhere(*page, [&in](const Area& citation) { return citation.isDescendantOf(&in); });
}

// An open after float keeping with its anchor, whose anchor's line stays
// in `ref`, placed again over the lines left there only for the page's
// notes, every one of them cited in `to`: they go on with their citations,
// and the room they leave holds the float below those lines. It stays with
// its line (sent on, it stood a page from it, in a part that those notes
// shortened again).
bool keepFloatGetsRoomOfNotesGoingOn(const Area& fl, const AbsoluteReferenceArea& ref, const Area& to)
{
    const Floats::FloatPlacement p = edgePlacementOf(fl, ref);
    const Area* holder = anchorHolderOf(fl);
    Area* page = ref.getContainingPage();
    if (p.getMoveKind() != Floats::MoveKind::kKeep || p.getBlockSide() != KwName(KN_after) || !holder
        || !holder->isDescendantOf(&ref) || !page || !citesNotesOf(to, ref) || holdsNotesStayingOn(*page, &to))
        return false;
    const KwLength room = ref.getBPDim();
    for (const Area* a = ref.getParentArea(); a && !room.isAuto(); a = a->getParentArea()) {
        if (kw_cast<const ColumnReferenceArea>(a) || kw_cast<const SpanReferenceArea>(a))
            continue;
        if (!kw_cast<const MainReferenceArea>(a))
            return false;
        const float freed = room.getValue() + notesExtentBeside(*a);
        return lowestLineFoot(ref) + outerExtent(fl) <= freed + Floats::kEpsilon;
    }
    return false;
}

// The area's flow holds content of some extent (not only floats). The
// blocks' own extents do not tell: a block split at the area's break keeps
// the extent it had before the split until the part is finished, though
// all it holds here may be a float's anchor (a block opened by a float).
bool holdsContent(const Area& ref)
{
    std::vector<const Area*> open { &ref };
    while (!open.empty()) {
        const Area* a = open.back();
        open.pop_back();
        for (const Area* c = a->getFirstChildNormalArea(); c; c = c->getNextSiblingNormalArea()) {
            if (c->getAreaLocalName() == KN_BlockArea)
                open.push_back(c);
            else if (!c->getBPDim().isAuto() && edgeLength(c->getBPDim()) > Floats::kEpsilon)
                return true;
        }
    }
    return false;
}

// The notes standing at the foot of the page's main area shortened the
// part, as tall as that area, below the float's extent, which the main
// area would hold without them. (Only of the page's own flow.)
bool tooShortOnlyForNotes(const Area& ref, float extent)
{
    const KwLength room = ref.getBPDim();
    if (!kw_cast<const NormalFlowReferenceArea>(&ref) || room.isAuto()
        || extent <= room.getValue() + Floats::kEpsilon)
        return false;
    for (const Area* a = ref.getParentArea(); a; a = a->getParentArea()) {
        if (kw_cast<const ColumnReferenceArea>(a) || kw_cast<const SpanReferenceArea>(a))
            continue;
        if (!kw_cast<const MainReferenceArea>(a))
            return false;
        const KwLength full = a->getBPDim();
        if (full.isAuto() || !a->getParentArea())
            return false;
        const float notes = notesExtentBeside(*a);
        return notes > Floats::kEpsilon && room.getValue() >= full.getValue() - Floats::kEpsilon
            && extent <= full.getValue() + notes + Floats::kEpsilon;
    }
    return false;
}

// An open keep before float of the part, too tall for it only for the
// page's notes, whose anchor's line stays in the part past its foot.
bool keepFloatOverItsLinePastANotesFoot(const Area& fl, const AbsoluteReferenceArea& ref)
{
    const Floats::FloatPlacement p = edgePlacementOf(fl, ref);
    if (edgeFloatState(&fl) != Floats::kFloatOpen || p.getMoveKind() != Floats::MoveKind::kKeep
        || p.getBlockSide() != KwName(KN_before) || !tooShortOnlyForNotes(ref, outerExtent(fl)))
        return false;
    const Area* holder = anchorHolderOf(fl);
    if (!holder || !holder->isLineArea() || !holder->isDescendantOf(&ref))
        return false;
    const float reach = edgeLength(holder->getBPDim()) + Floats::stackedOffsetIn(*holder, ref);
    return reach > edgeLength(ref.getBPDim()) + Floats::kEpsilon;
}

// The notes standing at the foot of the page's main area shortened every
// part of that page below the float's extent, which the main area would
// hold without them: an after float placed there would run past the foot
// over the part's lines (the break searches do not see it), so it goes on
// to a page with that room. A float taller than even that room stays, as
// it would on any page. Asked of the page's own flow only, not of a
// container's, only of a part as tall as the main area (in a row below a
// span the row's balancing settles its columns' room) and only where the
// part holds content the float would stand over: a float alone in its
// part, closed after the part's break, had nothing left to carry it on
// (relayoutFloats sends such a float on at that break).
// Not asked of a float whose anchor stands among the part's lines: that
// anchor's line goes below the float and on, and the float with it.
bool fitsOnlyAPageWithoutNotes(const Area& ref, const Area& floatArea, float extent)
{
    const Area* anchor = anchorAreaOf(floatArea);
    if (anchor && anchor->isDescendantOf(&ref))
        return false;
    return holdsContent(ref) && tooShortOnlyForNotes(ref, extent);
}

// The float's anchor stands in the row of columns that holds the area (in
// its column or one before it there).
bool anchoredInRowOf(const Area& floatArea, const Area& area)
{
    const Area* anchor = anchorAreaOf(floatArea);
    auto* column = kw_cast<ColumnReferenceArea>(area.getParentArea());
    for (; anchor && column && !kw_cast<SpanReferenceArea>(column); column = column->findPreviousColumn())
        if (anchor->isDescendantOf(column))
            return true;
    return false;
}

// The float's anchor stands in a span above the row of columns that holds
// the area, on the same page.
bool anchoredInSpanAbove(const Area& floatArea, const Area& area)
{
    const Area* anchor = anchorAreaOf(floatArea);
    const auto* column = kw_cast<const ColumnReferenceArea>(area.getParentArea());
    if (!anchor || !column)
        return false;
    for (const Area* a = column->getPreviousSiblingArea(); a; a = a->getPreviousSiblingArea())
        if (kw_cast<const SpanReferenceArea>(a) && anchor->isDescendantOf(a))
            return true;
    return false;
}

// A float of `extent` (box included) fits the main area holding the area;
// that area counts the room of the notes standing below it on this page
// when asked (false when no main area holds the area).
bool mainAreaHolds(float extent, const Area& area, bool withNotes)
{
    for (const Area* a = area.getParentArea(); a; a = a->getParentArea()) {
        if (!kw_cast<const MainReferenceArea>(a))
            continue;
        const KwLength full = a->getBPDim();
        const float notes = withNotes ? notesExtentBeside(*a) : 0;
        return !full.isAuto() && extent <= full.getValue() + notes + Floats::kEpsilon;
    }
    return false;
}

// A float of `extent` (box included) does not fit the room, which is
// known, but fits the main area holding the area (as mainAreaHolds).
bool fitsOnlyAFullerMainArea(float extent, const KwLength& room, const Area& area, bool withNotes)
{
    return !room.isAuto() && extent > room.getValue() + Floats::kEpsilon
        && mainAreaHolds(extent, area, withNotes);
}

// The column's row stands below a span of the same page.
bool rowBelowASpan(const Area& column)
{
    for (const Area* a = column.getPreviousSiblingArea(); a; a = a->getPreviousSiblingArea())
        if (kw_cast<const SpanReferenceArea>(a))
            return true;
    return false;
}

// A closed before float in a column of a row below a span, not the row's
// last column, taller than the row's columns though a fresh page's main
// area could hold it: the row's next column, where the flow goes on, is as
// short, and reopened there the float stood past its foot (when anchored
// in the row, nothing closed it again there: its anchor is not in that
// column). It stays closed through the row's later columns and is
// reopened at the last one's break, on the next page. The room is the
// column's own: the flow splits while its next piece still stands in this
// column, its room not settled. A keep float is not held: it keeps with
// its anchor's line where that goes. Only one whose anchor's line opens
// the column is: no break comes before that line to take it along (it
// stands where the float would go), so the line stays and the float was
// let go into the next column all the same. Nor is a float of a row at
// the page's top (its columns are as tall as the page until notes or a
// span change settle them: holding floats there laid lines under floats
// further on), nor an after float (one taller than its part stands from
// its before edge; holding those here moved pages so that a side float was
// cut at the foot of a balanced row further on: they wait by their own
// rule, below). The floats that follow it in its column go on behind it,
// none overtaking a closed float; a keep float among them takes its
// anchor's line along (keptAnchorBreak), also where that line opens the
// row's next column. A float that leaves a fresh page room for a line or
// none waits all the same: let go into the next column, it stood past that
// column's foot.
bool rowNeverHoldsItsBeforeFloat(const Area& floatArea, const Area& from)
{
    const auto* column = kw_cast<const ColumnReferenceArea>(from.getParentArea());
    const Floats::FloatPlacement p = edgePlacementOf(floatArea, from);
    return column && !from.isLastColumn() && rowBelowASpan(*column) && p.getBlockSide() != KwName(KN_after)
        && (p.getMoveKind() != Floats::MoveKind::kKeep || anchorLineOpens(floatArea, from))
        && fitsOnlyAFullerMainArea(outerExtent(floatArea), column->getBPDim(), *column, true);
}

bool onlyANextPageHoldsWithLine(const Area& floatArea, const Area& line, const Area& flow);

// A closed after float in a column of a row below a span, not the row's
// last column, taller than the row's columns though a fresh page's main
// area could hold it. Reopened in the row's next column, as short, it
// stood from that column's before edge and ran past its foot (past the
// page's, in the page's last row). It stays closed through the row's later
// columns and is reopened at the last one's break, on the next page. A
// keep float is not held: it keeps with its anchor's line where that goes.
// Only one whose anchor's line opens the column and goes on with it to no
// page (none holds the two) is: no break before that line takes it along,
// and let go into the next column it stood past that column's foot.
// Nor is one the row would hold without the notes standing on the page:
// those notes may yet go on with their citations, and the row's columns
// grow by their room.
bool rowNeverHoldsItsAfterFloat(const Area& floatArea, const Area& from)
{
    const auto* column = kw_cast<const ColumnReferenceArea>(from.getParentArea());
    const Floats::FloatPlacement p = edgePlacementOf(floatArea, from);
    if (!column || from.isLastColumn() || !rowBelowASpan(*column) || p.getBlockSide() != KwName(KN_after))
        return false;
    if (p.getMoveKind() == Floats::MoveKind::kKeep) {
        const Area* holder = anchorHolderOf(floatArea);
        if (!holder || !anchorLineOpens(floatArea, from) || onlyANextPageHoldsWithLine(floatArea, *holder, from))
            return false;
    }
    const float extent = outerExtent(floatArea);
    const KwLength room = column->getBPDim();
    for (const Area* a = column->getParentArea(); a; a = a->getParentArea())
        if (kw_cast<const MainReferenceArea>(a)) {
            if (room.isAuto() || extent <= room.getValue() + notesExtentBeside(*a) + Floats::kEpsilon)
                return false;
            break;
        }
    return fitsOnlyAFullerMainArea(extent, room, *column, true);
}

// The float's anchor stands on a page before the one holding the area, a
// column of a row below a span, or on the same page in a row above that
// span: a float that keeps with its anchor has lost that keep already (no
// page held the two; a float carried out of its anchor's row stands apart
// from its line as much), and the row's room is settled by the span above
// it. (At a page's top a row is as tall as the page until a span below it
// settles its room: a float waiting there stood further from its anchor
// than one the row took after all.)
bool keepLostInARowBelowASpan(const Area& floatArea, const Area& area)
{
    const auto* column = kw_cast<const ColumnReferenceArea>(area.getParentArea());
    const Area* anchor = anchorAreaOf(floatArea);
    const Area* anchorPage = anchor ? anchor->getContainingPage() : nullptr;
    const Area* page = area.getContainingPage();
    if (!column || !rowBelowASpan(*column) || !anchorPage || !page)
        return false;
    if (anchorPage->getAbsPageNumber() < page->getAbsPageNumber())
        return true;
    bool pastSpan = false;
    for (const Area* a = column->getPreviousSiblingArea(); a; a = a->getPreviousSiblingArea()) {
        pastSpan = pastSpan || kw_cast<const SpanReferenceArea>(a);
        if (pastSpan && kw_cast<const ColumnReferenceArea>(a) && anchor->isDescendantOf(a))
            return true;
    }
    return false;
}

// A closed float of move kind next (closing makes a shift or defer float
// one; a shift or defer float closed behind another, never closed itself,
// keeps its kind and goes on alike) carried into a row of columns from a
// part before it, going on from one column of the row into the next on
// the same page, which is too short for it though a fresh page's main area
// could hold it. Every column of the row has that room: reopened there, it
// stood past the column's and the page's foot. It stays closed and goes on
// with the column's break to the next page. A fresh page has the room of
// the notes standing on this one: a float taller than the main area they
// leave (182pt of 181.2, notes of 10.8pt on a page of 192pt) had no room on
// this page at all, and was let go into the next column. Not asked where
// the next part is a span (a span change carries floats on by its own
// rule), nor where the next column has no room left at all (held there, a
// float further on was cut at a page's foot), unless the float is anchored
// in a span above the row: a span that filled its page leaves the row below
// it no room, and the float reopened there stood outside it, its anchor
// gone. Nor is an after float held from the row's last column: its flow's
// next piece still stands in that column when the flow splits, though it
// goes to the next page, and the float held there went on past that page's
// first column, which stayed empty. (Before floats let go there too stood
// outside their parts further on.) A float anchored in the row waits only
// where no column of the row holds it (above). A float that keeps with its
// anchor waits alike once it has left its anchor's page for a row below a
// span: no page held it with its anchor's line, and reopened there it stood
// outside its column as a float of kind next did.
bool waitsForAFullerPart(const Area& floatArea, const Area& from, const Area& to)
{
    const Area* page = to.getContainingPage();
    if (!page || page != from.getContainingPage() || kw_cast<const SpanReferenceArea>(to.getParentArea()))
        return false;
    if (anchoredInRowOf(floatArea, from))
        return rowNeverHoldsItsBeforeFloat(floatArea, from)
            || rowNeverHoldsItsAfterFloat(floatArea, from);
    const Floats::MoveKind kind = edgePlacementOf(floatArea, from).getMoveKind();
    const bool movesOn = kind == Floats::MoveKind::kNext || kind == Floats::MoveKind::kShift
        || kind == Floats::MoveKind::kDefer || anchoredInSpanAbove(floatArea, from)
        || (kind == Floats::MoveKind::kKeep && keepLostInARowBelowASpan(floatArea, from));
    if ((from.isLastColumn() && edgePlacementOf(floatArea, from).getBlockSide() == KwName(KN_after)) || !movesOn)
        return false;
    const KwLength room = to.getBPDim();
    return !room.isAuto() && (room.getValue() > Floats::kEpsilon || anchoredInSpanAbove(floatArea, from))
        && fitsOnlyAFullerMainArea(outerExtent(floatArea), room, to, true);
}

// Some part of the page with an extent stands above the column or span.
bool standsBelowContent(const Area& column)
{
    for (const Area* a = column.getPreviousSiblingArea(); a; a = a->getPreviousSiblingArea())
        if (!a->getBPDim().isAuto() && edgeLength(a->getBPDim()) > Floats::kEpsilon)
            return true;
    return false;
}

// A keep float closed in a column of a row or in a span, whose anchor's
// line opens it: a column after the row's first (the earlier column sent
// the line here by a kept break, yet this column is as short), the first
// column of a row below a span (its columns are all as short), or a span
// below a row. It holds the line but not float and line, or, the row's
// last column, a side float carried in stands at its top, where the float
// would go; a fresh page's main area holds both: the line goes on to it
// with the float, the row or span giving up the rest of the flow. Left
// here, the line stayed on this page and the float stood alone on the
// next.
bool onlyANextPageHoldsWithLine(const Area& floatArea, const Area& holder, const Area& flow)
{
    const auto* column = kw_cast<const ColumnReferenceArea>(flow.getParentArea());
    // A float anchored at its block's start goes on with the block's first
    // line: left behind, the block stayed and the float stood a page on.
    const Area* opening = holder.isLineArea()   ? &holder
        : kw_cast<const BlockAnchorArea>(&holder) ? Floats::firstLineBelowBlockAnchor(holder)
                                                  : nullptr;
    if (!opening || !column)
        return false;
    const Area& line = *opening;
    const bool span = kw_cast<const SpanReferenceArea>(column) != nullptr;
    if (!span && column->getColumnCount() <= 1)
        return false;
    // From a span or a row's first column, what stands above on the page
    // stays there.
    if ((span || column->getColumnNumber() <= 1)
        && (!(span || rowBelowASpan(*column)) || !standsBelowContent(*column)))
        return false;
    // Too tall here by the line's own extent; held by a fresh page with its
    // half-leading too.
    const KwLength room = column->getBPDim();
    const float lineExtent = edgeLength(line.getBPDim());
    if (room.isAuto() || lineExtent > room.getValue() + Floats::kEpsilon)
        return false;
    // Tall enough for the two in the row's last column, which a side float
    // carried in heads: a before float was closed there all the same.
    if (outerExtent(floatArea) + lineExtent <= room.getValue() + Floats::kEpsilon)
        return flow.isLastColumn() && edgePlacementOf(floatArea, flow).getBlockSide() == KwName(KN_before)
            && Floats::carriedSideFloatAtTop(flow) && mainAreaHolds(outerExtent(floatArea) + lineExtentBelowAFloat(line), flow, true);
    return fitsOnlyAFullerMainArea(outerExtent(floatArea) + lineExtentBelowAFloat(line), room, *column, true);
}

// Whether a side float of `ref` anchored before the after float `fl`, a box
// of fixed height, stands where `fl`, as placed, would go, and cannot be cut
// above it: the side float was there first, and the after float finds no
// room below it. Left open, the after float was drawn over the side float's
// foot: the content check measures such a box by a trial cut that does not
// see its fixed height, and only to the flow's foot. (A side float whose
// content can be cut is cut above the after floats, or its anchor's lines
// go on, when the content is broken.) One standing at the flow's top counts
// too (raised there, carried in, or opening the part): no break places it
// better, but without the after float this part holds it.
bool sideFloatInAfterFloatsRoom(AbsoluteReferenceArea& ref, const Area& fl)
{
    const Area* anchor = anchorAreaOf(fl);
    const float refIPD = edgeLength(ref.getIPDim());
    const float refBPD = edgeLength(ref.getBPDim());
    const EdgeFloatSpan mine = spanOf(fl, refIPD, refBPD);
    for (Area* c = ref.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!kw_cast<RelativeFloatArea>(c) || BreakServices::getFloatState(c) >= Floats::kMovesOn
            || c->getPosition(RySide(RY_SIDE_BEFORE)).isAuto() || !Floats::isBoxOfFixedHeight(*c))
            continue;
        const KwNode* sideAnchor = BreakServices::getFloatAnchor(c);
        if (!anchor || !sideAnchor || !sideAnchor->isPrecedingOf(anchor))
            continue;
        const EdgeFloatSpan side = spanOf(*c, refIPD, refBPD);
        // One already standing past the foot has no place here either:
        // where it goes decides, not the after float. But one at the top,
        // past the foot only because the page's notes shorten the part
        // (raised there, say, or carried in), stays where it is: no break
        // places it better, and nothing sends on a float taller than its
        // part. The after float finds no room below it.
        const bool pastForNotes = side.blockStart <= Floats::kEpsilon && tooShortOnlyForNotes(ref, side.blockEnd);
        if (!inlineOverlap(side, mine) || !(side.blockEnd > mine.blockStart + Floats::kEpsilon)
            || !(side.blockStart < mine.blockEnd - Floats::kEpsilon)
            || (side.blockEnd > refBPD + Floats::kEpsilon && !pastForNotes))
            continue;
        const KwLength room = pastForNotes ? KwLength(side.blockEnd) : ref.getBPDim();
        if (BreakServices::floatStandsCutPastLimitFromAnyOffset(ref, *c, KwLength(mine.blockStart), room))
            return true;
    }
    return false;
}

// Whether a side float of `ref` anchored before the before float `fl`, a box
// of fixed height held above its anchor's line and clear of the foot,
// stands where `fl`, as placed, would go, and would be pushed below it past
// the foot: the side float was there first, and the before float, one that
// may move on, finds no room above it. Left open, it pushed the side float
// down, the break went before the side float's line, and the part kept the
// before float alone. (Only a raised float: for one standing at its line,
// closing the before float there sent the break search elsewhere and left
// pages of a float alone.)
bool sideFloatInBeforeFloatsRoom(AbsoluteReferenceArea& ref, const Area& fl, Floats::MoveKind kind)
{
    using Floats::MoveKind;
    if (kind != MoveKind::kDefer && kind != MoveKind::kShift && kind != MoveKind::kNext)
        return false;
    const Area* anchor = anchorAreaOf(fl);
    const KwLength limit = ref.getAmountLimit();
    if (!anchor || limit.isAuto())
        return false;
    const float refIPD = edgeLength(ref.getIPDim());
    const float refBPD = edgeLength(ref.getBPDim());
    const EdgeFloatSpan mine = spanOf(fl, refIPD, refBPD);
    const float below = mine.blockEnd + edgeLength(edgePlacementOf(fl, ref).getBlockMargin(KwName(KN_after)));
    for (Area* c = ref.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!kw_cast<RelativeFloatArea>(c) || BreakServices::getFloatState(c) != Floats::kAboveAnchor
            || c->getPosition(RySide(RY_SIDE_BEFORE)).isAuto() || !Floats::isBoxOfFixedHeight(*c))
            continue;
        const KwNode* sideAnchor = BreakServices::getFloatAnchor(c);
        if (!sideAnchor || !sideAnchor->isPrecedingOf(anchor))
            continue;
        const EdgeFloatSpan side = spanOf(*c, refIPD, refBPD);
        if (inlineOverlap(side, mine) && side.blockStart < below - Floats::kEpsilon
            && side.blockEnd <= limit.getValue() + Floats::kEpsilon
            && below + (side.blockEnd - side.blockStart) > limit.getValue() + Floats::kEpsilon)
            return true;
    }
    return false;
}

} // namespace

void AbsoluteReferenceArea::placeFloat(Area* fl, const RyCompoundRect& shape)
{
    if (!fl)
        return;
    const Floats::FloatPlacement p = edgePlacementOf(*fl, *this);
    const float refIPD = edgeLength(getIPDim());
    const float refBPD = edgeLength(getBPDim());
    const float ipd = edgeLength(fl->getIPDim());
    const float bpd = edgeLength(fl->getBPDim());
    auto& placed = lists_[kPlacedList];
    auto& before = lists_[kBeforeList];
    auto& after = lists_[kAfterList];

    // Inline place: the offset from the float's side, or centred when the
    // room beside it is below its minimum wrap.
    float offset = edgeLength(p.getInlineOffset());
    if (p.inlineMinWrapTest())
        offset = (refIPD - ipd) / 2;
    if (p.getSide() == KwName(KN_end)) {
        fl->setPosition(RySide(RY_SIDE_START), KwLength::getAuto());
        fl->setPosition(RySide(RY_SIDE_END), KwLength(offset + boxExtent(*fl, RY_SIDE_END)));
    } else {
        fl->setPosition(RySide(RY_SIDE_END), KwLength::getAuto());
        fl->setPosition(RySide(RY_SIDE_START), KwLength(offset + boxExtent(*fl, RY_SIDE_START)));
    }
    const float beforeExtent = boxExtent(*fl, RY_SIDE_BEFORE);
    const float afterExtent = boxExtent(*fl, RY_SIDE_AFTER);
    float blockOffset = edgeLength(p.getBlockOffset());
    KwName blockSide = p.getBlockSide();
    if (placed.empty() && p.blockMinWrapTest()) {
        blockOffset = (refBPD - bpd) / 2;
        blockSide = KwName(KN_center);
    }

    // A float never overtakes a closed one, and none joins a float that
    // claims the whole area.
    bool closed = edgeFloatState(fl) >= Floats::kFloatClosed;
    if (!placed.empty()) {
        if (isClosedOrDeferred(placed.back().get())
            || (placed.size() == 1 && edgePlacementOf(*placed.front(), *this).blockMinWrapTest()))
            closed = true;
    }

    if (blockSide != KwName(KN_after)) {
        if (!closed)
            blockOffset = std::max(blockOffset, shapeReach(shape, *this, RY_SIDE_BEFORE));
        fl->setPosition(RySide(RY_SIDE_BEFORE), KwLength(blockOffset + beforeExtent));
        fl->setPosition(RySide(RY_SIDE_AFTER), KwLength::getAuto());
        const EdgeFloatSpan mine = spanOf(*fl, refIPD, refBPD);
        float pushed = blockOffset;
        for (const KwPtr<Area>& other : before) {
            if (isClosedOrDeferred(other.get()))
                continue;
            const EdgeFloatSpan s = spanOf(*other, refIPD, refBPD);
            if (inlineOverlap(s, mine))
                pushed = std::max(pushed,
                    s.blockEnd
                        + edgeLength(edgePlacementOf(*other, *this).getBlockMargin(KwName(KN_after))));
        }
        fl->setPosition(RySide(RY_SIDE_BEFORE), KwLength(pushed + beforeExtent));
        const bool others = !before.empty();
        const float room = roomForBeforeFloats(*this) - (pushed + beforeExtent + bpd + afterExtent);
        if ((others && room < -Floats::kEpsilon)
            || fitsOnlyAFullerPart(*this, *fl, pushed + beforeExtent + bpd + afterExtent)
            || floatsIntersect(after, contentRectOf(*fl, *this))
            || (!closed && sideFloatInBeforeFloatsRoom(*this, *fl, p.getMoveKind())))
            closed = true;
        if (closed)
            setEdgeFloatState(fl, Floats::kFloatClosed);
        before.emplace_back(fl);
        placed.emplace_back(fl);
        return;
    }

    // An after float whose anchor opens a short part (a span, a row below
    // one) and that only a fuller part holds: no break before its anchor
    // takes it on, and left open it stood from the part's before edge past
    // its foot. It goes on closed, as a before float does.
    if (fitsOnlyAPageWithoutNotes(*this, *fl, beforeExtent + bpd + afterExtent)
        || (anchorLineOpens(*fl, *this) && fitsOnlyAFullerPart(*this, *fl, beforeExtent + bpd + afterExtent)))
        closed = true;
    if (!closed) {
        blockOffset = std::max(blockOffset, shapeReach(shape, *this, RY_SIDE_AFTER));
        // After floats stay before footnotes shown at the after edge.
        if (const Area* notes = afterAlignedNotes(*this))
            blockOffset = std::max(blockOffset,
                edgeLength(notes->getPosition(RySide(RY_SIDE_AFTER)))
                    + edgeLength(notes->getBPDim()));
    }
    fl->setPosition(RySide(RY_SIDE_BEFORE), KwLength::getAuto());
    fl->setPosition(RySide(RY_SIDE_AFTER), KwLength(blockOffset + afterExtent));
    if (!closed) {
        // The new float takes the place nearest the after edge; earlier
        // after floats in the way move toward the before edge, each just
        // far enough to clear the floats below it that share its inline
        // extent (floats already stacked move together, not by the sum of
        // their extents).
        std::vector<std::pair<Area*, KwLength>> moved;
        std::vector<Area*> settled { fl };
        bool fits = !floatsIntersect(before, contentRectOf(*fl, *this))
            && !sideFloatInAfterFloatsRoom(*this, *fl);
        for (auto it = after.rbegin(); it != after.rend() && fits; ++it) {
            Area* other = it->get();
            if (isClosedOrDeferred(other))
                continue;
            const EdgeFloatSpan s = spanOf(*other, refIPD, refBPD);
            // The distance of its box's after edge from the area's after
            // edge: at least past each float below it and that float's
            // before margin.
            float needed = refBPD - s.blockEnd;
            for (const Area* below : settled) {
                const EdgeFloatSpan b = spanOf(*below, refIPD, refBPD);
                if (inlineOverlap(s, b))
                    needed = std::max(needed, refBPD - b.blockStart
                            + edgeLength(edgePlacementOf(*below, *this).getBlockMargin(KwName(KN_before))));
            }
            const float shift = needed - (refBPD - s.blockEnd);
            settled.push_back(other);
            if (shift <= Floats::kEpsilon)
                continue;
            const KwLength was = other->getPosition(RySide(RY_SIDE_AFTER));
            moved.emplace_back(other, was);
            other->setPosition(RySide(RY_SIDE_AFTER), KwLength(edgeLength(was) + shift));
            const EdgeFloatSpan now = spanOf(*other, refIPD, refBPD);
            if (now.blockStart < -Floats::kEpsilon
                || floatsIntersect(before, contentRectOf(*other, *this))
                || sideFloatInAfterFloatsRoom(*this, *other))
                fits = false;
        }
        if (!fits) {
            closed = true;
            for (const auto& [other, was] : moved)
                other->setPosition(RySide(RY_SIDE_AFTER), was);
        }
    }
    if (closed)
        setEdgeFloatState(fl, Floats::kFloatClosed);
    else if (spanOf(*fl, refIPD, refBPD).blockStart < -Floats::kEpsilon) {
        // Taller than the whole area: it stands from the before edge, as a
        // before float does, so that only its foot runs over the after edge
        // (its head stood above the page).
        fl->setPosition(RySide(RY_SIDE_BEFORE), KwLength(beforeExtent));
        fl->setPosition(RySide(RY_SIDE_AFTER), KwLength::getAuto());
    }
    after.emplace_back(fl);
    placed.emplace_back(fl);
}

namespace {

// The first of the floats at the list's end that are all closed or
// deferred, where it was generated after `fo` (a float of a later anchor)
// and waits for its anchor, which a restart took out of the area's tree;
// the list's end else.
std::vector<KwPtr<Area>>::const_iterator firstOfWaitingLaterFloats(const std::vector<KwPtr<Area>>& placed,
                                                                   const FObject* fo, const Area& area)
{
    auto first = placed.end();
    while (first != placed.begin() && isClosedOrDeferred(std::prev(first)->get()))
        --first;
    for (auto it = first; it != placed.end(); ++it) {
        const FObject* other = (*it)->getGeneratedBy();
        const Area* anchor = anchorAreaOf(**it);
        if (fo && other && fo != other && fo->isPrecedingOf(other) && anchor && edgeAnchorDropped(*anchor, area))
            return it;
    }
    return placed.end();
}

// A fresh page's main area holds the float with the line holding its
// anchor (with its half-leading), or the float alone when it has no line.
bool freshPageHoldsWithLine(const Area& floatArea, const Area& area)
{
    const Area* anchor = anchorAreaOf(floatArea);
    const Area* line = anchor && anchor->isInlineLevel() ? anchor->getContainingLineArea() : nullptr;
    return mainAreaHolds(outerExtent(floatArea) + (line ? lineExtentBelowAFloat(*line) : 0.0f), area, true);
}

} // namespace

void AbsoluteReferenceArea::placeFloatsAgain(std::vector<KwPtr<Area>> saved)
{
    lists_[kPlacedList].clear();
    lists_[kBeforeList].clear();
    lists_[kAfterList].clear();
    const RyCompoundRect shape = freshFloatShape(*this);
    for (const KwPtr<Area>& f : saved)
        placeFloat(f.get(), shape);
    forgetFloatRoom(*this);
}

void AbsoluteReferenceArea::addFloatArea(Area* fl)
{
    if (!fl)
        return;
    if (fl->getParentArea() != this)
        Floats::insertBeforeNormalContent(*fl, *this);
    auto& placed = lists_[kPlacedList];
    const FObject* fo = fl->getGeneratedBy();
    const auto same = std::find_if(placed.begin(), placed.end(), [&](const KwPtr<Area>& f) {
        return f.get() == fl || (fo && f->getGeneratedBy() == fo);
    });
    if (same != placed.end()) {
        // A float laid out again takes the place of its earlier area in the
        // order; the earlier area leaves the tree.
        std::vector<KwPtr<Area>> saved = placed;
        KwPtr<Area> old = saved[static_cast<size_t>(same - placed.begin())];
        saved[static_cast<size_t>(same - placed.begin())] = KwPtr<Area>(fl);
        if (old.get() != fl && old->getParentArea() == this)
            removeChild(old.get());
        placeFloatsAgain(std::move(saved));
    } else if (const auto later = firstOfWaitingLaterFloats(placed, fo, *this);
               later != placed.end() && freshPageHoldsWithLine(*fl, *this)) {
        // Floats of later anchors that wait closed at the list's end (their
        // anchors taken out by a restart of the content this float's anchor
        // was made again in) stay behind it: none overtakes it. Listed after
        // them, it counted as going on behind floats of later anchors, and
        // a keep float was let go a page from its line. It joins them
        // closed, as it did behind them. (One that no fresh page holds with
        // its line keeps its place behind them: reopened first at the next
        // part's top, it stood over the line carried there.)
        std::vector<KwPtr<Area>> saved = placed;
        saved.insert(saved.begin() + (later - placed.begin()), KwPtr<Area>(fl));
        setEdgeFloatState(fl, Floats::kFloatClosed);
        placeFloatsAgain(std::move(saved));
    } else {
        placeFloat(fl, freshFloatShape(*this));
    }
    forgetFloatRoom(*this);
    if (!isClosedOrDeferred(fl))
        notifyChildrenOfFloats();
}

void AbsoluteReferenceArea::removeFloatArea(Area* fl)
{
    if (!fl)
        return;
    KwPtr<Area> hold(fl);
    auto& placed = lists_[kPlacedList];
    placed.erase(std::remove_if(placed.begin(), placed.end(),
                     [&](const KwPtr<Area>& f) { return f.get() == fl; }),
        placed.end());
    auto& notes = lists_[3];
    notes.erase(std::remove_if(notes.begin(), notes.end(),
                    [&](const KwPtr<Area>& f) { return f.get() == fl; }),
        notes.end());
    lists_[kBeforeList].clear();
    lists_[kAfterList].clear();
    if (fl->getParentArea() == this)
        removeChild(fl);
    forgetFloatRoom(*this);
}

void AbsoluteReferenceArea::closeFloat(Area* fl)
{
    if (!fl || edgeFloatState(fl) == Floats::kFloatClosed)
        return;
    const Floats::FloatPlacement p = edgePlacementOf(*fl, *this);
    const Floats::MoveKind kind = p.getMoveKind();
    // A float that moves on when it meets the end of the room is placed at
    // once wherever it goes next.
    if (kind == Floats::MoveKind::kShift || kind == Floats::MoveKind::kDefer) {
        if (const FObject* fo = fl->getGeneratedBy())
            fo->setPropertyValue(FPName(KwName(KN_kwr_float_move)), KwValue(KwName("next")));
    }
    setEdgeFloatState(fl, Floats::kFloatClosed);
    // The after floats close ranks.
    if (p.getBlockSide() == KwName(KN_after))
        placeFloatsAgain(lists_[kPlacedList]);
    forgetFloatRoom(*this);
    notifyChildrenOfFloats();
}

void AbsoluteReferenceArea::closeFloats(bool all)
{
    auto& placed = lists_[kPlacedList];
    if (placed.empty())
        return;
    const std::vector<KwPtr<Area>> saved = placed;
    if (all) {
        placed.clear();
        lists_[kBeforeList].clear();
        lists_[kAfterList].clear();
    }
    for (const KwPtr<Area>& f : saved) {
        if (!all && edgeFloatState(f.get()) == Floats::kFloatDeferred)
            break;
        setEdgeFloatState(f.get(), Floats::kFloatClosed);
    }
    // Every float is reopened in order; the first whose anchor lies too
    // late in this area closes again (or, moving up by a small overhang,
    // is held), and the floats after it stay closed.
    const bool lastColumn = isLastColumnOfFixedContainer(*this);
    for (const KwPtr<Area>& f : saved) {
        if (edgeFloatState(f.get()) == Floats::kFloatDeferred)
            break;
        setEdgeFloatState(f.get(), Floats::kFloatOpen);
        if (all)
            addFloatArea(f.get());
        else
            notifyChildrenOfFloats();
        if (lastColumn)
            continue;
        const Area* anchor = anchorAreaOf(*f);
        if (!anchor || !anchor->isDescendantOf(this))
            continue;
        const Floats::MoveKind kind = edgePlacementOf(*f, *this).getMoveKind();
        if (kind == Floats::MoveKind::kNext) {
            setEdgeFloatState(f.get(), Floats::kFloatClosed);
            break;
        }
        if (kind != Floats::MoveKind::kShift && kind != Floats::MoveKind::kDefer)
            continue;
        const Area* anchorRef = anchor->getContainingReferenceArea();
        if (!anchorRef || !anchorRef->isFlowReferenceArea())
            continue;
        const float reach = anchorReach(*anchor);
        const float limit = edgeLength(anchorRef->getAmountLimit());
        if (std::fabs(reach) <= Floats::kEpsilon || reach <= limit)
            continue;
        const float overhang = reach - limit;
        const bool held = kind == Floats::MoveKind::kShift
            && 2 * overhang <= edgeLength(f->getBPDim()) - overhang;
        setEdgeFloatState(f.get(), held ? Floats::kFloatHeld : Floats::kFloatClosed);
        break;
    }
    if (!all) {
        placed.clear();
        lists_[kBeforeList].clear();
        lists_[kAfterList].clear();
        for (const KwPtr<Area>& f : saved)
            addFloatArea(f.get());
    }
    // Open floats at the before edge change the room of the content laid
    // out so far: layout restarts from the area's first flow.
    const auto& before = lists_[kBeforeList];
    if (before.empty() || edgeFloatState(before.front().get()) == Floats::kFloatClosed)
        return;
    Area* restart = edgeFloatsRestartArea(*this);
    if (!restart)
        return;
    if (auto* flow = kw_cast<FlowReferenceArea>(restart))
        flow->setReflowMark(false);
    if (FContext* context = getFContext())
        context->setRestartArea(restart);
}

bool AbsoluteReferenceArea::relayoutFloats(int32_t flag)
{
    (void)flag;
    // The area was split. A float whose anchor went on with the content
    // goes on with it, and so do the closed and deferred floats; every
    // float after one that goes on goes on too, so that none overtakes
    // another. The floats that stay are placed again.
    auto* to = kw_cast<AbsoluteReferenceArea>(getNextContinued());
    auto& placed = lists_[kPlacedList];
    if (!to || to == this || placed.empty())
        return false;
    const std::vector<KwPtr<Area>> saved = placed;
    const float beforeRoom = roomTakenBefore(*this);
    placed.clear();
    lists_[kBeforeList].clear();
    lists_[kAfterList].clear();
    const RyCompoundRect shape = freshFloatShape(*this);
    // Laid out again without a float that went on with its anchor, the
    // content brings back the first line of a block whose anchor the break
    // left behind, and that anchor's floats stay with it.
    const bool laidOutAgain = laidOutAgainWithoutAFloat(saved, *this, *to);
    std::vector<KwPtr<Area>> moving;
    // The open float whose anchor went on first: the content left here is
    // laid out again without it.
    Area* wentOnWithAnchor = nullptr;
    bool reopened = false;
    bool deferredMet = false;
    bool roomFreed = false;
    bool afterFloatWentOn = false;
    const bool keptLineWentOn = std::any_of(saved.begin(), saved.end(), [&](const KwPtr<Area>& f) {
        const Area* holder = anchorHolderOf(*f);
        return edgeFloatState(f.get()) == Floats::kFloatClosed && holder && holder->isLineArea()
            && holder->isLeadingIn(to) && edgePlacementOf(*f, *this).getMoveKind() == Floats::MoveKind::kKeep;
    });
    // Places a closed float here open; one that closes again is taken back
    // (the floats placed before it stand as they did).
    auto staysOpenHere = [&](Area* f) {
        setEdgeFloatState(f, Floats::kFloatOpen);
        placeFloat(f, shape);
        if (edgeFloatState(f) != Floats::kFloatClosed)
            return true;
        placed.pop_back();
        placeFloatsAgain(placed);
        return false;
    };
    for (const KwPtr<Area>& f : saved) {
        const int32_t state = edgeFloatState(f.get());
        const Area* anchor = anchorAreaOf(*f);
        // An anchor that a restart took out of the tree is made again where
        // the layout now stands, past everything laid out here: it lies in
        // the content that goes on. So does the text of a block anchor the
        // break left behind.
        const bool anchorMoved = anchor
            && (anchor->isDescendantOf(to) || edgeAnchorDropped(*anchor, *this)
                || (!laidOutAgain && anchorLeftAboveItsBlocksBreak(*f, *anchor, *this, *to)));
        bool move = !moving.empty();
        if (state == Floats::kFloatOpen && !anchorMoved && !holdsContent(*this)
            && tooShortOnlyForNotes(*this, outerExtent(*f)) && (!isLastColumn() || !citesNotesOf(*to, *this))) {
            // Alone in a part the page's notes shortened below it (cited
            // before the part or carried to the page: none leaves with the
            // content that went on), it left no room for a line: the
            // content went on without it and nothing would break this
            // part again. It goes on open with the content, to a part that
            // holds it. Content that went on to a later column of the
            // page takes none of the page's notes along: there the float
            // goes on whatever that content cites (it stood 0.8pt past the
            // foot of a column holding nothing else).
            move = true;
        } else if (state == Floats::kFloatOpen && anchorMoved) {
            move = true;
            // A float that cannot stand above its anchor's line in any part
            // of this size took room ahead of its anchor and pushed it on:
            // carried open, it did so again on every page, leaving each
            // with the few lines beside it. It goes on closed, taking no
            // room before the part after its anchor's.
            if (edgeFloatNeverBesideItsAnchor(*f, *anchor, *this)
                || keepFloatNeverAboveItsDroppedAnchor(*f, *anchor, *this))
                setEdgeFloatState(f.get(), Floats::kFloatClosed);
            // A before float whose anchor a restart took out of the tree
            // (anchored in content past this part, laid out again) stood
            // open at the head of each part that content went to before
            // its anchor was made again, and went on from each with it:
            // each column kept a line or two below it. It goes on closed:
            // it takes no room in the part it goes to and is reopened where
            // it goes next, as any closed float. (Not one of move kind next,
            // placed in the part it goes to, nor a keep float, which takes
            // its line along.)
            const Floats::MoveKind kind = edgePlacementOf(*f, *this).getMoveKind();
            if (!anchor->isDescendantOf(to) && edgeAnchorDropped(*anchor, *this) && !anchoredInContainerColumns(*f)
                && edgePlacementOf(*f, *this).getBlockSide() == KwName(KN_before)
                && kind != Floats::MoveKind::kNext && kind != Floats::MoveKind::kKeep)
                setEdgeFloatState(f.get(), Floats::kFloatClosed);
            // An anchor dropped from a container's columns lies in the
            // content those columns passed on: carried open, the float
            // took the room of every page that content went to before its
            // anchor's, each page keeping a line a column. So does a
            // dropped anchor of a before float of move kind next, which
            // stays open where it goes, where the float left this part room
            // for no more than a line: it stood at the part's head while the
            // break was sought, and the part kept the one line below it.
            // Laid out again without it, the part takes the content up to
            // its foot. (Where the float left room for more lines, the part
            // keeps them as they were laid out.)
            const bool droppedNextBeforeFloat = edgeAnchorDropped(*anchor, *this)
                && edgePlacementOf(*f, *this).getBlockSide() == KwName(KN_before) && kind == Floats::MoveKind::kNext
                && outerExtent(*f) + BreakLayout::kLineGain > edgeLength(getBPDim());
            if (!wentOnWithAnchor && !deferredMet
                && (anchor->isDescendantOf(to)
                    || (edgeAnchorDropped(*anchor, *this)
                        && (anchoredInContainerColumns(*f) || droppedNextBeforeFloat))))
                wentOnWithAnchor = f.get();
        } else if (state == Floats::kFloatHeld && anchorMoved && anchor->isDescendantOf(to)
                   && staysCutPastFoot(*this, *to)) {
            // Held above its anchor's line (a float that may move up), it
            // pushed the content before that line down until a side float
            // of that content stood past the foot, where nothing cuts it;
            // the anchor went on all the same. It goes on with its anchor,
            // and the content here is laid out again without it.
            move = true;
            if (!wentOnWithAnchor && !deferredMet)
                wentOnWithAnchor = f.get();
        } else if (state == Floats::kFloatHeld && anchorMoved && anchor->isDescendantOf(to)
                   && carriesAnchorOfFloatHeldAbove(*this, *to)) {
            // Held here above its anchor's line, it took the room of the
            // line of an earlier anchor whose float stands on the page
            // before: that line went on too, two pages past its float. It
            // goes on with its own anchor, and the content here is laid out
            // again without it.
            move = true;
            if (!wentOnWithAnchor && !deferredMet)
                wentOnWithAnchor = f.get();
        } else if (state == Floats::kFloatDeferred) {
            setEdgeFloatState(f.get(), Floats::kFloatOpen);
            deferredMet = true;
            move = true;
        } else if (state == Floats::kFloatClosed && keptLineWentOn && !deferredMet && moving.empty() && !anchorMoved
                   && Floats::waitingFloatFillsEmptiedPart(*f, *this) && staysOpenHere(f.get())) {
            // The line of a keep float that opened this part went on
            // behind floats waiting from earlier pages, to follow its float
            // (keptAnchorBreak): this part, left empty, holds the first of
            // them. (Sent on, they left it empty, and the keep float stood
            // apart from its line still.)
            continue;
        } else if (state == Floats::kFloatClosed) {
            // A closed float is reopened where it goes next; one of move
            // kind next stays closed when its anchor goes there too.
            // Reopened beside its anchor, it took the room above the
            // anchor's line and pushed that line on again, and the part's
            // restart without it was refused as the replay under way: the
            // carried lines stayed under it. The last float here, a before
            // float that may move on, whose anchor a restart took out of
            // the tree (a block kept together, laid out anew) waits closed
            // for that anchor to be made again: reopened, it stood at the
            // top of each part ahead of its anchor, and went on from each
            // (no part was laid out again without it, its anchor being
            // nowhere), leaving a line a column below it. (With floats
            // behind it, those were placed ahead of it when its anchor came
            // back; a keep float kept closed made the part break before its
            // anchor's line, and an after float waiting so was left to a
            // page of its own.) So does one that gave way to a side float
            // carried into its part while its anchor was out of the tree.
            if (!deferredMet && !goesPastAnchorInto(*f, *to) && !staysClosedForSideFloat(*f, *to)
                && !waitsForAFullerPart(*f, *this, *to)
                && !(f == saved.back() && waitsForItsDroppedAnchor(*f, *this))
                && !waitsClosedForAnchor(*f, *this, *to)) {
                setEdgeFloatState(f.get(), Floats::kFloatOpen);
                reopened = true;
            }
            move = true;
        }
        if (move) {
            // A float that stood here pushed the content down: a before
            // float, or an after float the content did not fit above (one
            // taller than the area stands from its before edge).
            if (state != Floats::kFloatClosed && state != Floats::kFloatDeferred)
                roomFreed = true;
            moving.push_back(f);
        } else {
            placeFloat(f.get(), shape);
            // Placed again against the part's room as it stands now, the
            // float may close here because a note cited on the page since
            // leaves too little room for it. The part's break is behind it:
            // left closed here, nothing carried it on, and it stood over the
            // part's lines, its head above the part. It goes on with the
            // content in the state it had, and the part it comes to places
            // it afresh. (One closed for another reason keeps the place the
            // part's lines were laid out around.)
            const bool closedHere = state != Floats::kFloatClosed
                && edgeFloatState(f.get()) == Floats::kFloatClosed && tooShortOnlyForNotes(*this, outerExtent(*f));
            // A keep float placed again above its anchor's line, too tall
            // for the part only for the page's notes, while that line was
            // kept here below it past the part's foot (the break took it as
            // the one line a part holds): the two overfill every part of
            // the page, and the line stood under the float. The float goes
            // on alone, open, to a part that holds it.
            const bool overItsLine = keepFloatOverItsLinePastANotesFoot(*f, *this);
            const bool standsOverLines
                = afterFloatStandsOverLinesLeft(*f, *this) && !keepFloatGetsRoomOfNotesGoingOn(*f, *this, *to);
            if (closedHere || overItsLine || standsOverLines) {
                if (closedHere)
                    setEdgeFloatState(f.get(), state);
                // Its line, left here, rises into the room it took.
                if (overItsLine)
                    roomFreed = true;
                // An after float that stood over the lines left here, or
                // closed here, goes on from the lines it pushed below it.
                const bool afterFloat = edgePlacementOf(*f, *this).getBlockSide() == KwName(KN_after);
                if (standsOverLines || (closedHere && afterFloat))
                    afterFloatWentOn = true;
                // Taken back: the floats placed before it stand as they did.
                placed.pop_back();
                placeFloatsAgain(placed);
                moving.push_back(f);
            }
        }
    }
    forgetFloatRoom(*this);
    for (const KwPtr<Area>& f : moving) {
        if (f->getParentArea() == this)
            removeChild(f.get());
        if (edgeFloatState(f.get()) != Floats::kFloatClosed)
            setEdgeFloatState(f.get(), Floats::kFloatOpen);
        to->addFloatArea(f.get());
    }
    if (roomFreed) {
        const float left = roomTakenBefore(*this);
        // With no float left to hold it, no content keeps a clearance: the
        // room a float freed is not always what its place measures now (a
        // float filling the area leaves no shape to measure from, and one
        // placed again in a taller area stood elsewhere when it pushed the
        // content down).
        const float freed
            = holdsNoFloats(*this) ? std::numeric_limits<float>::infinity() : beforeRoom - left;
        if (freed > Floats::kEpsilon)
            restackIntoFreedRoom(*this, freed);
    }
    // An after float that stood over the lines left here went on: the
    // lines it pushed below it (one taller than the part stands from the
    // part's before edge) rise back where no float remains to hold them
    // (a side float laid out ahead of its anchor, on a later page, holds
    // none: it goes on too).
    if (afterFloatWentOn && holdsNoFloatsStaying(*this, *to))
        if (auto* flow = kw_cast<FlowReferenceArea>(this))
            restackFlowGivingUpEveryClearance(*flow);
    if (!moving.empty())
        notifyChildrenOfFloats();
    if (wentOnWithAnchor)
        restartWithoutFloat(*this, *wentOnWithAnchor, *to);
    return reopened;
}

void AbsoluteReferenceArea::notifyAddFloatReferenceArea()
{
    if (!lists_[kPlacedList].empty())
        placeFloatsAgain(lists_[kPlacedList]);
    notifyChildrenOfFloats();
}

bool AbsoluteReferenceArea::hasAbsoluteFloatArea(const Area* area) const
{
    (void)area;
    // Floats placed at the edges that still stand here take room from the
    // flow; closed ones move on and take none.
    for (const KwPtr<Area>& f : lists_[kPlacedList])
        if (!isClosedOrDeferred(f.get()))
            return true;
    return false;
}

bool AbsoluteReferenceArea::hasOpenLeadingFloat() const
{
    const auto& after = lists_[kAfterList];
    return !after.empty() && edgeFloatState(after.front().get()) < Floats::kFloatClosed;
}

bool AbsoluteReferenceArea::hasClosedTrailingFloat() const
{
    const auto& placed = lists_[kPlacedList];
    return !placed.empty() && isClosedOrDeferred(placed.back().get());
}

bool AbsoluteReferenceArea::floatsIntersect(
    const std::vector<KwPtr<Area>>& list, const RyCompoundRect::Rect& rect) const
{
    for (const KwPtr<Area>& f : list) {
        if (isClosedOrDeferred(f.get()))
            break;
        if (rectsIntersect(contentRectOf(*f, *this), rect))
            return true;
    }
    return false;
}

namespace Floats {

namespace {

// The room that the open before floats of later text placed after
// `floatArea` in `ref`, each of which may move on, take above the lines of
// `ref`. Where the anchor's line of `floatArea` opens `ref`, so may a keep
// float anchored in a later block: met at its own anchor it goes on with
// its line, and nothing but floats stands above this one's line. (Anchored
// in the same block, it may stand in the same line, which cannot go on
// without this float's anchor; below other content, the floats of a later
// block may stay open until the break and keep their room.)
float laterMovableBeforeFloatsExtent(const AbsoluteReferenceArea& ref, const Area& floatArea)
{
    const FObject* own = floatArea.getGeneratedBy();
    const Area* holder = anchorHolderOf(floatArea);
    const KwNode* ownBlock
        = holder && holder->isLineArea() && holder->isLeadingIn(&ref) ? anchorBlockOf(floatArea) : nullptr;
    bool after = false;
    float extent = 0;
    for (const KwPtr<Area>& f : ref.getPlacedFloats()) {
        if (f.get() == &floatArea) {
            after = true;
            continue;
        }
        const FObject* other = f->getGeneratedBy();
        if (!after || isClosedOrDeferred(f.get()) || !own || !other || !own->isPrecedingOf(other))
            continue;
        const FloatPlacement p = edgePlacementOf(*f, ref);
        if (p.getBlockSide() != KwName(KN_before))
            continue;
        const KwNode* block = anchorBlockOf(*f);
        const bool leavesOwnLine = p.getMoveKind() != MoveKind::kKeep
            || (ownBlock && block && block != ownBlock && ownBlock->isPrecedingOf(block));
        if (leavesOwnLine)
            extent += outerExtent(*f);
    }
    return extent;
}

} // namespace

float anchorOffsetFromAfter(const Area& anchor, const Area& flow)
{
    float line = 0;
    const float at = anchorOffsetIn(anchor, flow, line);
    const KwLength limit = flow.getAmountLimit();
    return limit.isAuto() ? 0 : std::max(0.0f, limit.getValue() - at - line);
}

void reanchorInReplay(Area& floatArea, Area& anchor, bool askedForReplay)
{
    RelativeFloatRecord* rec = editFloatRecord(&floatArea);
    if (!rec)
        return;
    rec->anchor = KwPtr<KwNode>(&anchor);
    auto* ref = kw_cast<AbsoluteReferenceArea>(floatArea.getParentArea());
    if (!ref)
        return;
    const FloatPlacement p = edgePlacementOf(floatArea, *ref);
    const MoveKind kind = p.getMoveKind();
    if (askedForReplay && rec->state == kFloatOpen && kind == MoveKind::kShift)
        rec->state = kFloatHeld;
    // The flow whose room the anchor is measured against: the one the float
    // is placed in.
    const KwName reference = p.getReference();
    Area* check = floatReferenceArea(anchor, reference);
    if (!check || !check->isFlowReferenceArea())
        return;
    const float offsetBefore = rec->anchorOffset;
    rec->anchorOffset = anchorOffsetFromAfter(anchor, *check);
    if (rec->state >= kFloatClosed)
        return;
    // A float that keeps with its anchor is not sent on for the room that
    // open before floats of later text take above its line: each of them
    // may move on, and does when its own anchor is met. Sent on first, the
    // keep float took them along (floats keep their order) and stood a part
    // from its line. (So too a keep after float: a later keep before float
    // above its line took it along, both a column from their lines.)
    const float givenBack = kind == MoveKind::kKeep ? laterMovableBeforeFloatsExtent(*ref, floatArea) : 0;
    const bool goesOn = replayedFloatGoesOn(*check, anchor, kind, reference, offsetBefore, givenBack);
    if (auto* flow = kw_cast<FlowReferenceArea>(check))
        flow->setReflowMark(true);
    // Nothing stands before an anchor that opens the flow: the float goes
    // on closed to a part that notes leave room in, and the layout goes on
    // below the anchor's line without it.
    if (notesCrowdAnchorAtTop(*check, anchor, reference)) {
        ref->closeFloat(&floatArea);
        return;
    }
    if (!goesOn)
        return;
    if (notesHoldRestartBack(*check)) {
        rec->state = kFloatOpen;
        return;
    }
    // The float goes on, closed, and the flow is laid out again from its
    // start without it, so that the content before the anchor takes the
    // room the float held.
    ref->closeFloat(&floatArea);
    if (FContext* context = check->getFContext())
        context->setRestartArea(check);
}

bool afterFloatCrowdsItsAnchor(const Area& floatArea)
{
    const Area* anchor = anchorAreaOf(floatArea);
    const Area* flow = anchor ? anchor->getContainingReferenceArea() : nullptr;
    if (!flow || !flow->isFlowReferenceArea())
        return false;
    const float reach = anchorReach(*anchor);
    const KwLength limit = flow->getAmountLimit();
    // The anchor of a block that the float opens (no line of its own) at
    // the flow's top reaches nothing, yet the block's lines follow it: a
    // float the part cannot hold, which a page without notes could, leaves
    // them no room above it. Left open, it stood from the part's top past
    // its foot with the anchor, the block's lines going on without it.
    if (!anchor->isInlineLevel() && std::fabs(reach) <= kEpsilon)
        return fitsOnlyAFullerMainArea(outerExtent(floatArea), flow->getBPDim(), *flow, true);
    return !limit.isAuto() && std::fabs(reach) > kEpsilon && reach > limit.getValue() + kEpsilon;
}

namespace {

// An open after float that keeps with its anchor, whose anchor's line (or,
// for an anchor at its block's start, the block's first line) opens the
// flow: a part too short for the float and that line, where only a fresh
// page holds the two (the notes of this page shorten each of its columns
// alike). Left open, the float stood at the foot over the line, or the
// line stayed and the float went on alone with the rest of the block.
// Closed, the break that takes a closed keep float's line along
// (keptAnchorBreak) sends the line on with it.
bool keptLineGoesOnWithAfterFloat(const Area& floatArea, const Area& flow)
{
    const Area* holder = anchorHolderOf(floatArea);
    return holder && holder->isLeadingIn(&flow) && onlyANextPageHoldsWithLine(floatArea, *holder, flow);
}

// Closes the open after floats that may move on (neither keep nor next)
// anchored in `flow` above `breakArea`; with `crowdingOnly`, only those that
// crowd their anchors' lines, and the keep floats whose opening line goes on
// with them. Without a break area (the search found none) only those keep
// floats are closed, wherever in the flow they are anchored.
bool closeAfterFloatsAnchoredAbove(FlowReferenceArea& flow, const Area* breakArea, bool crowdingOnly)
{
    std::vector<Area*> giving;
    for (const KwPtr<Area>& f : flow.getPlacedFloats()) {
        if (!kw_cast<AbsoluteFloatArea>(f.get()) || isClosedOrDeferred(f.get()))
            continue;
        const FloatPlacement p = edgePlacementOf(*f, flow);
        const Area* anchor = anchorAreaOf(*f);
        if (p.getBlockSide() != KwName(KN_after) || !anchor || !anchor->isDescendantOf(&flow)
            || (breakArea && !anchor->isPrecedingOf(breakArea)))
            continue;
        const MoveKind kind = p.getMoveKind();
        if (breakArea && kind != MoveKind::kKeep && kind != MoveKind::kNext
            && (!crowdingOnly || afterFloatCrowdsItsAnchor(*f)))
            giving.push_back(f.get());
        else if (kind == MoveKind::kKeep && crowdingOnly && keptLineGoesOnWithAfterFloat(*f, flow))
            giving.push_back(f.get());
    }
    for (Area* f : giving)
        flow.closeFloat(f);
    return !giving.empty();
}

} // namespace

bool afterFloatsGiveWayToKeptLines(FlowReferenceArea& flow, const Area& breakArea)
{
    return closeAfterFloatsAnchoredAbove(flow, &breakArea, false);
}

bool afterFloatsGiveWayToTheirAnchorsLines(FlowReferenceArea& flow, const Area& breakArea)
{
    return closeAfterFloatsAnchoredAbove(flow, &breakArea, true);
}

bool keptAfterFloatsGoOnWithOpeningLines(FlowReferenceArea& flow)
{
    return closeAfterFloatsAnchoredAbove(flow, nullptr, true);
}

bool afterFloatsStandBelowAnchorsBefore(const Area& flow, const Area& position)
{
    const auto* ref = kw_cast<const AbsoluteReferenceArea>(&flow);
    if (!ref)
        return false;
    bool any = false;
    for (const KwPtr<Area>& f : ref->getPlacedFloats()) {
        if (!kw_cast<AbsoluteFloatArea>(f.get()) || isClosedOrDeferred(f.get())
            || edgePlacementOf(*f, flow).getBlockSide() != KwName(KN_after))
            continue;
        const Area* anchor = anchorAreaOf(*f);
        if (!anchor || !anchor->isDescendantOf(&flow))
            return false;
        if (!anchor->isPrecedingOf(&position))
            continue;
        if (afterFloatCrowdsItsAnchor(*f))
            return false;
        any = true;
    }
    return any;
}

Area* keptAnchorBreak(const Area& flow, const Area* found, bool* toNextPage)
{
    if (toNextPage)
        *toNextPage = false;
    const auto* ref = kw_cast<const AbsoluteReferenceArea>(&flow);
    if (!ref)
        return nullptr;
    const Area* page = flow.getContainingPage();
    // The first closed float that keeps with its anchor decides (the
    // floats after it have later anchors). None overtakes a closed float:
    // behind one it goes on wherever that one goes. Behind one carried from
    // an earlier page that still waits closed for room, nothing here tells
    // where that is: the room it waits for may come pages later. Only a
    // line that opens the part goes on behind such floats, where a fresh
    // part holds the first of them, and the keep float with its line, but
    // not all of those together: the part, left empty, takes the first
    // ones, and the line follows the keep float part by part. In a
    // column of a row, an open float ahead of it took the room it lacked
    // here: it goes on into the row's next column or the next page, which
    // that float leaves it. On a page of one column so does an open float
    // carried from an earlier page, where a fresh page holds the keep float
    // and its line: the keep float comes first there. (This page may be
    // left to the carried floats alone; kept here, the line stood a page
    // from its float. Below floats anchored on this page the line stays.)
    const auto* column = kw_cast<const ColumnReferenceArea>(flow.getParentArea());
    const bool inRow = column && column->getColumnCount() > 1;
    // A span's line does not follow floats waiting for room: the span goes
    // on by switching parts again, which carries the waiting floats into a
    // part a replay may throw away, and floats anchored on earlier pages
    // are not made again (their words were lost).
    const bool inSpan = kw_cast<const SpanReferenceArea>(flow.getParentArea()) != nullptr;
    bool behindClosed = false;
    bool behindWaiting = false;
    bool belowOpen = false;
    bool belowCarried = false;
    // A fresh part of the flow holds `extent`: the page's main area, or in
    // a row a column as tall as this one. From a row's last column the next
    // part is the next page's first column: measured by a short row's own
    // column, the floats waiting there fit nowhere, and the line stayed
    // while the keep float went on pages past it. That measure leaves out
    // the room of the notes on this page: counted as room, a float only
    // they kept from this column looked as if it fitted a fresh page, the
    // line went on part by part behind floats each filling a page, and
    // the lines it pushed ahead were cut off at a page's foot.
    auto freshPartHolds = [&](float extent) {
        if (inRow && flow.isLastColumn())
            return mainAreaHolds(extent, flow, false);
        if (!inRow)
            return mainAreaHolds(extent, flow, true);
        const KwLength room = column->getBPDim();
        return !room.isAuto() && extent <= room.getValue() + kEpsilon;
    };
    // A later column of the row holds the closed floats and the keep float
    // behind them: they go on there together, the keep float on its line's
    // page, and the line stays (sent on, it left the column to the floats
    // ahead, and the floats the next column could not take then pushed the
    // keep float and its line to the next page).
    auto rowGoesOnWithFloats = [&](float extent) {
        return inRow && !flow.isLastColumn() && freshPartHolds(extent);
    };
    float waitingAhead = 0;
    bool firstWaitingFits = false;
    for (const KwPtr<Area>& f : ref->getPlacedFloats()) {
        // An open keep float behind a closed one goes on behind it all the
        // same (a replay that closed the float ahead leaves it open): its
        // line goes on with it, or the page laid out again without the
        // floats brought the line back here.
        const bool openBehindClosed = behindClosed && !isClosedOrDeferred(f.get())
            && edgePlacementOf(*f, *ref).getMoveKind() == MoveKind::kKeep;
        if (!isClosedOrDeferred(f.get()) && !openBehindClosed) {
            const Area* anchor = anchorAreaOf(*f);
            belowOpen = belowOpen || inRow;
            belowCarried
                = belowCarried || (!inRow && anchor && anchor->getContainingPage() != page);
            continue;
        }
        const bool goesOnBehind = (behindClosed || belowOpen) && !behindWaiting;
        const bool firstClosed = !behindClosed;
        const float extentAhead = waitingAhead;
        Area* anchor = anchorAreaOf(*f);
        behindClosed = true;
        const bool waiting = anchor && anchor->getContainingPage() != page;
        behindWaiting = behindWaiting || waiting;
        if (firstClosed && waiting)
            firstWaitingFits = freshPartHolds(outerExtent(*f));
        waitingAhead += outerExtent(*f);
        if (edgePlacementOf(*f, *ref).getMoveKind() != MoveKind::kKeep)
            continue;
        if (!anchor || !anchor->isDescendantOf(&flow))
            continue;
        Area* holder = anchorHolderOf(*f);
        // A line that opens the flow already stands where the float goes,
        // unless the float goes on behind another float (above): the line
        // then goes on with it (it stayed, the float a column or a page
        // on). So it does from a column of a row or a span too short for
        // the two, where a fresh page holds them: a later column (the
        // earlier one sent the line there by such a break), the first below
        // a span, or a span below a row.
        // The lines of a paragraph still being laid out may yet be broken
        // anew, and are decided once it is closed; a break before the line
        // that opens the flow leaves none of them here. Once the search
        // breaks the flow inside or below that paragraph, the lines above
        // the break are decided: a paragraph running on past the foot is
        // never closed in this part, and waiting for it left the line here
        // and the float a column or a page on. (Only where a fresh page
        // holds the two: else the line going on meets the float nowhere,
        // and only leaves its room here empty.)
        const bool breaksBelow = found && holder && (found == holder || holder->isPrecedingOf(found))
            && freshPageHoldsWithLine(*f, flow);
        const Area* block = holder ? holder->getParentArea() : nullptr;
        // A line below nothing but the anchors of floats of its block's
        // start opens the flow too: a break before it left the part only
        // those anchors, an empty page.
        const bool opening = holder && (holder->isLeadingIn(&flow) || leadsPastBlockAnchors(*holder, flow));
        const bool roomOnlyOnNextPage
            = opening && firstClosed && onlyANextPageHoldsWithLine(*f, *holder, flow);
        const bool goesOnBehindCarried
            = opening && belowCarried && !behindWaiting && holder->isLineArea() && freshPageHoldsWithLine(*f, flow);
        // So does a line that opens a page of one column below a side float
        // carried in from an earlier page, too tall for the keep float
        // beside it, where a fresh page holds the keep float and its line:
        // the page is left to the carried float. So does the start of a
        // block there, where the float is anchored at that start.
        const bool goesOnBelowCarriedSide = opening && firstClosed && !behindWaiting && !inRow && !inSpan
            && (holder->isLineArea() || kw_cast<const BlockAnchorArea>(holder))
            && carriedSideFloatCrowdsEdgeFloat(flow, *f) && freshPageHoldsWithLine(*f, flow);
        const bool followsWaiting = opening && behindWaiting && firstWaitingFits && holder->isLineArea() && !inSpan
            && freshPartHolds(outerExtent(*f) + lineExtentBelowAFloat(*holder))
            && !freshPartHolds(extentAhead + outerExtent(*f) + lineExtentBelowAFloat(*holder))
            && !rowGoesOnWithFloats(extentAhead + outerExtent(*f));
        if (!holder
            || (opening && !goesOnBehind && !roomOnlyOnNextPage && !goesOnBehindCarried && !goesOnBelowCarriedSide
                && !followsWaiting)
            || !holder->isFinished()
            || (holder->isLineArea() && !opening && (!block || (!block->isFinished() && !breaksBelow))))
            return nullptr;
        // A line that starts past the flow's room is no place to break:
        // the text before it does not fit above it either, and is broken
        // where the room ends (the anchor's line goes on with it).
        const KwLength limit = flow.getAmountLimit();
        if (!limit.isAuto() && edgeLength(holder->getPosition(RySide(RY_SIDE_BEFORE))) > limit.getValue() + kEpsilon)
            return nullptr;
        if (toNextPage)
            *toNextPage = (roomOnlyOnNextPage && !goesOnBehind) || followsWaiting;
        return holder;
    }
    return nullptr;
}

void releaseOpeningLineHold(FlowReferenceArea& flow)
{
    auto* ref = kw_cast<AbsoluteReferenceArea>(&flow);
    const KwLength limit = flow.getAmountLimit();
    if (!ref || limit.isAuto() || !ref->hasAbsoluteFloatArea(nullptr))
        return;
    Area* line = flow.getFirstChildArea();
    while (line && !line->isLineArea()) {
        const bool isFloat = kw_cast<AbsoluteFloatArea>(line) || kw_cast<RelativeFloatArea>(line);
        line = isFloat ? line->getNextSiblingArea() : line->getFirstChildArea();
    }
    if (!line || !line->isLeadingIn(&flow)
        || line->getTrait(FPName(KN_keep_with_next)).getNameValue() != KN_always)
        return;
    const Area* next = line->getNextSiblingArea();
    if (!next || !next->isLineArea())
        return;
    const float reach = edgeLength(next->getBPDim()) + stackedOffsetIn(*next, flow);
    if (reach > limit.getValue() + kEpsilon)
        line->setTrait(FPName(KN_keep_with_next), KwValue(KwName(KN_auto)));
}

bool openBeforeFloatMayGiveWay(const FlowReferenceArea& flow)
{
    for (const KwPtr<Area>& f : flow.getPlacedFloats()) {
        if (isClosedOrDeferred(f.get()))
            continue;
        const FloatPlacement p = edgePlacementOf(*f, flow);
        const MoveKind kind = p.getMoveKind();
        if (p.getBlockSide() == KwName(KN_before) && (kind == MoveKind::kDefer || kind == MoveKind::kShift))
            return true;
    }
    return false;
}

namespace {

// A before float giving its room to the content of its flow, and the move
// kind it had (closing makes it move as kind next).
struct GivingWay {
    Area* area;
    KwValue move;
};

// Closes the floats that give way (they go on to the next part) and lays
// the flow out again from its start; does not return then. When the
// restart is refused, the floats stand open where they stood, and the
// content as it was laid out.
void giveWayAndLayOutAgain(FlowReferenceArea& flow, const std::vector<GivingWay>& giving)
{
    FContext* context = flow.getFContext();
    if (!context || giving.empty())
        return;
    const bool overflowing = flow.getFlag(AreaFlag::OVERFLOW_LEFT);
    for (const GivingWay& g : giving)
        flow.closeFloat(g.area);
    flow.setFlag(AreaFlag::OVERFLOW_LEFT, false);
    flow.setReflowMark(false);
    context->checkReflow(&flow);
    for (const GivingWay& g : giving) {
        g.area->getGeneratedBy()->setPropertyValue(FPName(KwName(KN_kwr_float_move)), g.move);
        setEdgeFloatState(g.area, kFloatOpen);
    }
    flow.notifyAddFloatReferenceArea();
    flow.setReflowMark(true);
    flow.setFlag(AreaFlag::OVERFLOW_LEFT, overflowing);
}

// The anchor of a side float where it is anchored in the normal flow
// `flow`; null else.
const Area* sideFloatAnchorIn(const Area& sideFloat, const FlowReferenceArea& flow)
{
    const auto* side = kw_cast<const RelativeFloatArea>(&sideFloat);
    const Area* anchor = side ? kw_cast<const Area>(recordOf(*side).anchor.get()) : nullptr;
    return anchor && anchor->isDescendantOf(&flow) && kw_cast<const NormalFlowReferenceArea>(&flow) ? anchor
                                                                                                    : nullptr;
}

// Calls `visit` with each open float of the flow at the block edge `edge`
// (before or after) and its placement, until it answers false; false then.
bool everyOpenEdgeFloat(const FlowReferenceArea& flow, KwName edge,
                        const std::function<bool(Area&, const FloatPlacement&)>& visit)
{
    for (const KwPtr<Area>& f : flow.getPlacedFloats()) {
        if (isClosedOrDeferred(f.get()))
            continue;
        const FloatPlacement p = edgePlacementOf(*f, flow);
        if (p.getBlockSide() == edge && !visit(*f, p))
            return false;
    }
    return true;
}

// As giveWayAndLayOutAgain, for floats giving way to a side float: they
// stay closed while a split carries them on with their anchors (see
// gaveWayToSideFloat). Not a float that keeps with its anchor: carried on
// with its anchor's line, it opens above that line (kept closed there, it
// went a page past its line).
void giveWayToSideFloat(FlowReferenceArea& flow, const std::vector<GivingWay>& giving)
{
    const auto markGivingWay = [&](bool gave) {
        for (const GivingWay& g : giving)
            if (Floats::RelativeFloatRecord* rec = editFloatRecord(g.area);
                rec && edgePlacementOf(*g.area, flow).getMoveKind() != MoveKind::kKeep)
                rec->gaveWayToSideFloat = gave;
    };
    markGivingWay(true);
    giveWayAndLayOutAgain(flow, giving);
    markGivingWay(false);
}

} // namespace

namespace {

// The flow's limit where only before floats take room: read with floats
// that fill the whole flow, the flow's own limit reads no room at all, so
// the larger of it and the limit without floats counts.
KwLength limitWithoutAfterFloats(FlowReferenceArea& flow)
{
    KwLength limit = flow.getAmountLimit();
    if (const KwLength whole = flow.AbsoluteReferenceArea::getAmountLimit();
        !limit.isAuto() && !whole.isAuto() && whole > limit)
        limit = whole;
    return limit;
}

} // namespace

void beforeFloatsGiveWayToUnbrokenContent(FlowReferenceArea& flow, const Area* breakArea)
{
    FContext* context = flow.getFContext();
    if (!context || !kw_cast<NormalFlowReferenceArea>(&flow))
        return;
    // A block container still being laid out settles its own pieces to the
    // room left below the floats.
    if (const Area* open = flow.getLastUnfinishedNormalArea(); open && open->isViewportArea())
        return;
    // A part that nothing binds to what stands above it on the page goes
    // on whole to the next page first; there it opens the page.
    if (const auto* column = kw_cast<const ColumnReferenceArea>(flow.getParentArea());
        column && columnBoundaryKeep(column, nullptr) != INT_MAX)
        return;
    // Every float still taking room here is a before float anchored in this
    // flow. Those that may move on give way, and so does one that moved on
    // here once already (move kind next: it goes on past its anchor and
    // stays where it goes); one that keeps with its anchor stays with it,
    // its room still taken (closed, it would take the content along and
    // stand above it again).
    std::vector<GivingWay> giving;
    float staying = 0;
    for (const KwPtr<Area>& f : flow.getPlacedFloats()) {
        if (isClosedOrDeferred(f.get()))
            continue;
        const FloatPlacement p = edgePlacementOf(*f, flow);
        const MoveKind kind = p.getMoveKind();
        const Area* anchor = anchorAreaOf(*f);
        const FObject* fo = f->getGeneratedBy();
        if (p.getBlockSide() != KwName(KN_before) || !anchor || !anchor->isDescendantOf(&flow) || !fo)
            return;
        if (kind == MoveKind::kKeep) {
            staying += outerExtent(*f) + edgeLength(p.getBlockMargin(KwName(KN_after)));
            continue;
        }
        const bool movedOn = kind == MoveKind::kNext && kw_cast<AbsoluteFloatArea>(f.get());
        if (kind != MoveKind::kDefer && kind != MoveKind::kShift && !movedOn)
            return;
        giving.push_back({ f.get(), fo->getComputedProperty(FPName(KwName(KN_kwr_float_move))) });
    }
    // Only before floats take room here, so none takes it at the after
    // edge.
    const KwLength limit = limitWithoutAfterFloats(flow);
    const float freed = roomTakenBefore(flow) - staying;
    // With a break found, only the content above it stays to be fitted.
    float content = edgeLength(flow.measureContentAmount(false, true).getLength());
    if (breakArea)
        content = stackedOffsetIn(*breakArea, flow);
    if (giving.empty() || limit.isAuto() || freed <= kEpsilon || content <= limit.getValue() + kEpsilon
        || content - freed > limit.getValue() + kEpsilon)
        return;
    giveWayAndLayOutAgain(flow, giving);
}

bool keepFloatsGiveWayToLinesAboveTheirAnchors(FlowReferenceArea& flow)
{
    if (!flow.getFContext() || !kw_cast<NormalFlowReferenceArea>(&flow))
        return false;
    const KwLength limit = limitWithoutAfterFloats(flow);
    if (limit.isAuto())
        return false;
    std::vector<GivingWay> giving;
    for (const KwPtr<Area>& f : flow.getPlacedFloats()) {
        if (isClosedOrDeferred(f.get()))
            continue;
        const FloatPlacement p = edgePlacementOf(*f, flow);
        const Area* anchor = anchorAreaOf(*f);
        const FObject* fo = f->getGeneratedBy();
        if (p.getBlockSide() != KwName(KN_before) || p.getMoveKind() != MoveKind::kKeep || !anchor
            || !anchor->isDescendantOf(&flow) || !fo)
            continue;
        const Area* line = anchor->isInlineLevel() ? anchor->getContainingLineArea() : anchor;
        if (!line || line->isLeadingIn(&flow))
            continue;
        // Only where the lines above the anchor's fit without the float:
        // the break then comes at the anchor's line, and the float goes on
        // with it (a break far above it sent the float pages ahead).
        const float top = stackedOffsetIn(*line, flow);
        const float room = outerExtent(*f) + edgeLength(p.getBlockMargin(KwName(KN_after)));
        if (top - room > limit.getValue() + kEpsilon)
            continue;
        giving.push_back({ f.get(), fo->getComputedProperty(FPName(KwName(KN_kwr_float_move))) });
    }
    if (giving.empty())
        return false;
    giveWayAndLayOutAgain(flow, giving);
    return true;
}

namespace {

std::vector<const Area*> linesKeptWith(const Area& line);

// A break may come before the line holding the keep float's anchor: that
// line does not open the flow, and no keep binds it to the line of the
// side float's anchor above it.
bool keepFloatLineMayGoOn(const Area& floatArea, const Area& sideAnchor, const Area& flow)
{
    const Area* holder = anchorHolderOf(floatArea);
    const Area* sideLine = sideAnchor.isInlineLevel() ? sideAnchor.getContainingLineArea() : nullptr;
    if (!holder || !holder->isLineArea() || !sideLine || anchorLineOpens(floatArea, flow))
        return false;
    const std::vector<const Area*> kept = linesKeptWith(*sideLine);
    return std::find(kept.begin(), kept.end(), holder) == kept.end();
}

} // namespace

void beforeFloatsGiveWayToSideFloat(FlowReferenceArea& flow, const Area& sideFloat, float room, const Area* breakArea)
{
    const Area* sideAnchor = sideFloatAnchorIn(sideFloat, flow);
    if (!sideAnchor)
        return;
    // Floats anchored ahead of the side float were placed first and keep
    // their place: with any such float above it, the side float stays
    // where it stands. A float that keeps with its anchor gives way too,
    // closed, where a break may come before its anchor's line: the break
    // takes that line along to where the float goes (kept above it, it
    // pushed the side float's anchor down until the side float stood past
    // the foot). One whose line opens the flow, or is held to the side
    // float's line, stays with it.
    // A float anchored past the break goes on with its anchor, and the
    // content left here rises into its room when the flow is split. One
    // anchored in the line the break sends on gives way all the same: the
    // next search (a row balanced again, say) may keep that line here.
    // One of move kind next goes on as it would for want of room (a float
    // closed once, carried in with its anchor and reopened here, is of
    // that kind now).
    std::vector<GivingWay> giving;
    const bool all = everyOpenEdgeFloat(flow, KwName(KN_before), [&](Area& f, const FloatPlacement& p) {
        const MoveKind kind = p.getMoveKind();
        const Area* anchor = anchorAreaOf(f);
        const FObject* fo = f.getGeneratedBy();
        if (!fo || !anchor || !anchor->isDescendantOf(&flow) || !sideAnchor->isPrecedingOf(anchor)
            || (breakArea && !anchor->isPrecedingOf(breakArea) && anchor->getContainingLineArea() != breakArea)
            || (kind != MoveKind::kDefer && kind != MoveKind::kShift && kind != MoveKind::kNext
                && !(kind == MoveKind::kKeep && keepFloatLineMayGoOn(f, *sideAnchor, flow))))
            return false;
        giving.push_back({ &f, fo->getComputedProperty(FPName(KwName(KN_kwr_float_move))) });
        return true;
    });
    // Raised by the room the floats leave, the float must end above the
    // open after floats at the foot.
    const float freed = roomTakenBefore(flow);
    const float reach = edgeLength(sideFloat.getPosition(RySide(RY_SIDE_BEFORE))) - freed
        + edgeLength(sideFloat.getBPDim()) + openAfterFloatsExtent(flow);
    if (!all || giving.empty() || freed <= kEpsilon || reach > room + kEpsilon)
        return;
    giveWayToSideFloat(flow, giving);
}

void afterFloatsGiveWayToSideFloat(FlowReferenceArea& flow, Area& sideFloat, float room, bool unbroken)
{
    const Area* sideAnchor = sideFloatAnchorIn(sideFloat, flow);
    if (!sideAnchor)
        return;
    // The after floats that the side float reaches into give way where they
    // are anchored after it and may move on, wherever the break falls:
    // standing in the side float's room, they left no break below its
    // anchor's line that fits. One carried into this part with its anchor
    // stands here before the content reaches that anchor again (it was
    // taken out of the tree, and is made again past all laid out here).
    // So do those carried in from an earlier part that reach into the float
    // from below where no part holds the float below its line: no break
    // places it better, it stays here and runs past the foot as it must,
    // and the after floats, standing over it, would hide it. (A line taller
    // than the room left above such an after float goes on with its float
    // all the same.) Where the flow finds no break at all, the float's
    // line stays here whatever happens: the after floats anchored before it
    // and those carried in below it that may move on give way too (left,
    // they stood over it).
    const float refIPD = edgeLength(flow.getIPDim());
    const float refBPD = edgeLength(flow.getBPDim());
    const EdgeFloatSpan reach = spanOf(sideFloat, refIPD, refBPD);
    // Asked once, and only where such an after float stands here: the
    // answer takes a trial cut.
    int noPartHolds = -1;
    const auto holdsNoPart = [&]() {
        if (noPartHolds < 0)
            noPartHolds = BreakServices::floatNoPartHolds(flow, sideFloat, KwLength(room)) ? 1 : 0;
        return noPartHolds > 0;
    };
    std::vector<GivingWay> giving;
    float staying = 0;
    everyOpenEdgeFloat(flow, KwName(KN_after), [&](Area& f, const FloatPlacement& p) {
        const MoveKind kind = p.getMoveKind();
        const Area* anchor = anchorAreaOf(f);
        const FObject* fo = f.getGeneratedBy();
        const EdgeFloatSpan span = spanOf(f, refIPD, refBPD);
        const bool carriedBelow = anchor && !anchor->isDescendantOf(&flow) && anchor->isPrecedingOf(&flow)
            && span.blockStart > reach.blockStart + kEpsilon;
        const bool after = anchor
            && ((anchor->isDescendantOf(&flow) && sideAnchor->isPrecedingOf(anchor))
                || (unbroken && anchor->isDescendantOf(&flow) && anchor->isPrecedingOf(sideAnchor))
                || (unbroken && carriedBelow)
                || edgeAnchorDropped(*anchor, flow) || (carriedBelow && holdsNoPart()));
        if (fo && after && (kind == MoveKind::kDefer || kind == MoveKind::kShift || kind == MoveKind::kNext)
            && inlineOverlap(reach, span) && span.blockStart < reach.blockEnd - kEpsilon) {
            giving.push_back({ &f, fo->getComputedProperty(FPName(KwName(KN_kwr_float_move))) });
        } else {
            staying += outerExtent(f) + edgeLength(p.getBlockMargin(KwName(KN_before)));
        }
        return true;
    });
    // Without them, the float must end above the after floats that stay.
    // One that no part holds below its line runs past the foot wherever it
    // goes: it may do so here where no after float stays, whether those
    // giving way were carried in or anchored after it.
    if (giving.empty()
        || (reach.blockEnd + staying > room + kEpsilon && !(staying <= kEpsilon && holdsNoPart())))
        return;
    giveWayToSideFloat(flow, giving);
}

void edgeFloatsGiveWayToCarriedSideFloat(FlowReferenceArea& flow, Area& sideFloat, float room,
                                         const Area* breakArea)
{
    const auto* side = kw_cast<const RelativeFloatArea>(&sideFloat);
    const Area* sideAnchor = side ? kw_cast<const Area>(recordOf(*side).anchor.get()) : nullptr;
    if (!sideAnchor || sideAnchor->isDescendantOf(&flow) || edgeAnchorDropped(*sideAnchor, flow)
        || !kw_cast<NormalFlowReferenceArea>(&flow))
        return;
    // The side float came first: the floats anchored after it (in the part
    // it came from, or above the break here) that may move on give way. So
    // does a before float whose anchor a restart took out of the tree: the
    // anchor is made again past all laid out here. That one waits closed
    // for it (reopened in the next part ahead of its anchor, it took the
    // room the content there needed, and the content went on past it). Any
    // other before float keeps the side float below it, and nothing changes
    // then.
    const auto anchoredAfter = [&](const Area& anchor) {
        return sideAnchor->isPrecedingOf(&anchor)
            && (!breakArea || anchor.isPrecedingOf(breakArea) || anchor.getContainingLineArea() == breakArea);
    };
    const auto mayGiveWay = [&](const Area& f, const FloatPlacement& p, bool dropped) {
        const MoveKind kind = p.getMoveKind();
        const Area* anchor = anchorAreaOf(f);
        return f.getGeneratedBy() && anchor && (dropped ? edgeAnchorDropped(*anchor, flow) : anchoredAfter(*anchor))
            && (kind == MoveKind::kDefer || kind == MoveKind::kShift || kind == MoveKind::kNext);
    };
    std::vector<GivingWay> giving;
    const auto giveWay = [&giving](Area& f) {
        giving.push_back({ &f, f.getGeneratedBy()->getComputedProperty(FPName(KwName(KN_kwr_float_move))) });
    };
    // Where the break stands before all the part's content, one that keeps
    // with its anchor, where a restart took that anchor out of the tree,
    // neither gives way nor holds the side float down: the anchor is made
    // again past all laid out here, past the break, and the float goes on
    // with it at the split.
    const bool contentGoesOn = breakArea && breakArea->isLeadingIn(&flow);
    bool goingOnWithAnchor = false;
    std::vector<Area*> waiting;
    const bool allBefore = everyOpenEdgeFloat(flow, KwName(KN_before), [&](Area& f, const FloatPlacement& p) {
        const Area* anchor = anchorAreaOf(f);
        if (contentGoesOn && anchor && p.getMoveKind() == MoveKind::kKeep && edgeAnchorDropped(*anchor, flow)) {
            goingOnWithAnchor = true;
            return true;
        }
        if (mayGiveWay(f, p, true))
            waiting.push_back(&f);
        else if (!mayGiveWay(f, p, false))
            return false;
        giveWay(f);
        return true;
    });
    if (!allBefore)
        return;
    const float refIPD = edgeLength(flow.getIPDim());
    const float refBPD = edgeLength(flow.getBPDim());
    const EdgeFloatSpan reach = spanOf(sideFloat, refIPD, refBPD);
    // The side float stands below the before floats: it rises by their room.
    const float freed = giving.empty() ? 0 : std::min(roomTakenBefore(flow), std::max(0.0f, reach.blockStart));
    float staying = 0;
    everyOpenEdgeFloat(flow, KwName(KN_after), [&](Area& f, const FloatPlacement& p) {
        const EdgeFloatSpan span = spanOf(f, refIPD, refBPD);
        if (mayGiveWay(f, p, false) && inlineOverlap(reach, span)
            && span.blockStart < reach.blockEnd - freed - kEpsilon)
            giveWay(f);
        else
            staying += outerExtent(f) + edgeLength(p.getBlockMargin(KwName(KN_before)));
        return true;
    });
    if (giving.empty() || reach.blockEnd - freed + staying > room + kEpsilon)
        return;
    // The marks stay on when the flow is laid out again (that leaves by
    // an exception); a refused restart leaves the floats open, unmarked.
    const auto markWaiting = [&waiting](bool waits) {
        for (Area* f : waiting)
            if (RelativeFloatRecord* rec = editFloatRecord(f))
                rec->waitsClosedForAnchor = waits;
    };
    markWaiting(true);
    // A part that holds only floats carried into it (the flow ended in an
    // earlier part) has no content to lay out again, and its restart is
    // refused: the floats close here and the side float is placed again
    // without them. So they do where such a kept float goes on with its
    // anchor: laid out again, the part would take that anchor back beside
    // the raised side float, its float gone on ahead of it.
    if (!flow.getFirstChildNormalArea() || goingOnWithAnchor) {
        for (const GivingWay& g : giving)
            flow.closeFloat(g.area);
        flow.notifyAddFloatReferenceArea();
        BreakServices::placeFloatAgain(&sideFloat);
        return;
    }
    giveWayAndLayOutAgain(flow, giving);
    markWaiting(false);
}

void afterFloatsGiveWayToSideFloatAmongFloats(FlowReferenceArea& flow, Area& sideFloat, float room)
{
    // The after floats carried in from an earlier part that the side float
    // reaches into, and that may move on, go on with the content. Closed
    // here, they are carried on by the split; nothing stays to be laid out
    // again without them.
    const float refIPD = edgeLength(flow.getIPDim());
    const float refBPD = edgeLength(flow.getBPDim());
    const EdgeFloatSpan reach = spanOf(sideFloat, refIPD, refBPD);
    std::vector<Area*> giving;
    float staying = 0;
    everyOpenEdgeFloat(flow, KwName(KN_after), [&](Area& f, const FloatPlacement& p) {
        const MoveKind kind = p.getMoveKind();
        const Area* anchor = anchorAreaOf(f);
        const EdgeFloatSpan span = spanOf(f, refIPD, refBPD);
        if (f.getGeneratedBy() && anchor && !anchor->isDescendantOf(&flow) && anchor->isPrecedingOf(&flow)
            && (kind == MoveKind::kDefer || kind == MoveKind::kShift || kind == MoveKind::kNext)
            && inlineOverlap(reach, span) && span.blockStart < reach.blockEnd - kEpsilon)
            giving.push_back(&f);
        else
            staying += outerExtent(f) + edgeLength(p.getBlockMargin(KwName(KN_before)));
        return true;
    });
    // Without them, the float must end within the room above those that
    // stay.
    if (giving.empty() || reach.blockEnd + staying > room + kEpsilon)
        return;
    for (Area* f : giving)
        flow.closeFloat(f);
    flow.notifyAddFloatReferenceArea();
    BreakServices::placeFloatAgain(&sideFloat);
}

bool carryClosedFloats(Area& from, Area& to, const std::function<bool(Area&)>& admits)
{
    auto* source = kw_cast<AbsoluteReferenceArea>(&from);
    auto* target = kw_cast<AbsoluteReferenceArea>(&to);
    if (!source || !target || source == target)
        return false;
    std::vector<KwPtr<Area>> moving;
    for (const KwPtr<Area>& f : source->getPlacedFloats()) {
        if (moving.empty() && !isClosedOrDeferred(f.get()))
            continue;
        if (admits && !admits(*f))
            break;
        moving.push_back(f);
    }
    if (moving.empty())
        return false;
    for (const KwPtr<Area>& f : moving)
        source->removeFloatArea(f.get());
    source->notifyAddFloatReferenceArea();
    for (const KwPtr<Area>& f : moving) {
        setEdgeFloatState(f.get(), kFloatOpen);
        target->addFloatArea(f.get());
    }
    return true;
}

bool closeFloatsShortOnlyForNotes(Area& part)
{
    auto* area = kw_cast<AbsoluteReferenceArea>(&part);
    if (!area)
        return false;
    bool closing = false;
    for (const KwPtr<Area>& f : area->getPlacedFloats()) {
        if (isClosedOrDeferred(f.get()))
            continue;
        const Area* anchor = anchorAreaOf(*f);
        if (!closing && (anchor && anchor->isDescendantOf(&part)))
            continue;
        if (!closing && !tooShortOnlyForNotes(part, outerExtent(*f)))
            continue;
        closing = true;
        setEdgeFloatState(f.get(), kFloatClosed);
    }
    if (closing)
        area->notifyAddFloatReferenceArea();
    return closing;
}

namespace {

// The line and the lines after it in its flow that no break may part from
// it: every break between them is kept at least as strongly as orphans and
// widows keep lines (the break searches pass such a break over while
// another one remains), so any part that line opens holds them too.
std::vector<const Area*> linesKeptWith(const Area& line)
{
    std::vector<const Area*> kept { &line };
    NormalAreaWalker w = NormalAreaWalker::at(const_cast<Area*>(&line), NormalAreaWalker::StopLine, false);
    for (w.next(); !w.atEnd(); w.next()) {
        if (w.stop == NormalAreaWalker::StopAfter)
            continue;
        if (evaluateKeepsBetween(w) < RyKeep::STRONG)
            break;
        if (w.stop == NormalAreaWalker::StopLine)
            kept.push_back(w.area);
    }
    return kept;
}

// How far below ref's before edge its open before floats reach, boxes and
// after margins included (0 when none stands there), where `counts` takes
// each of them; negative when it refuses one (or ref holds no floats).
float openBeforeFloatsReachIf(const Area& ref, const std::function<bool(const Area&, const FloatPlacement&)>& counts)
{
    const auto* area = kw_cast<const AbsoluteReferenceArea>(&ref);
    if (!area)
        return -1;
    const float refIPD = edgeLength(ref.getIPDim());
    const float refBPD = edgeLength(ref.getBPDim());
    float reach = 0;
    for (const KwPtr<Area>& f : area->getBeforeFloats()) {
        if (isClosedOrDeferred(f.get()) || f->getPosition(RySide(RY_SIDE_BEFORE)).isAuto())
            continue;
        const FloatPlacement p = edgePlacementOf(*f, ref);
        if (!counts(*f, p))
            return -1;
        reach = std::max(reach, spanOf(*f, refIPD, refBPD).blockEnd + edgeLength(p.getBlockMargin(KwName(KN_after))));
    }
    return reach;
}

} // namespace

float openBeforeFloatsReach(const Area& ref)
{
    return std::max(0.0f, openBeforeFloatsReachIf(ref, [](const Area&, const FloatPlacement&) { return true; }));
}

float keptBeforeFloatsOfLineReach(const Area& ref, const Area& line)
{
    const std::vector<const Area*> kept = linesKeptWith(line);
    return openBeforeFloatsReachIf(ref, [&kept](const Area& f, const FloatPlacement& p) {
        const Area* anchor = anchorAreaOf(f);
        const Area* holder = anchor ? anchor->getContainingLineArea() : nullptr;
        return holder && p.getMoveKind() == MoveKind::kKeep
            && std::find(kept.begin(), kept.end(), holder) != kept.end();
    });
}

namespace {

// Calls `visit` with each open before and after float of a reference area
// anchored in it at or after `breakAt`, its anchor, its placement and the
// room it takes in the part it goes on to (its box and the margin towards
// the content). A float that may move up is left out: it is held here
// above an anchor that went on, where it still fits.
void forEachOpenEdgeFloatGoingOn(const Area& ref, const Area& breakAt,
                                 const std::function<void(const Area&, const FloatPlacement&, float)>& visit)
{
    const auto* area = kw_cast<const AbsoluteReferenceArea>(&ref);
    if (!area)
        return;
    for (const KwPtr<Area>& f : area->getPlacedFloats()) {
        const Area* anchor = kw_cast<AbsoluteFloatArea>(f.get()) && !isClosedOrDeferred(f.get())
            ? anchorAreaOf(*f) : nullptr;
        if (!anchor || !anchor->isDescendantOf(&ref) || anchor->isPrecedingOf(&breakAt))
            continue;
        const FloatPlacement p = edgePlacementOf(*f, ref);
        if (p.getMoveKind() == MoveKind::kShift)
            continue;
        const KwName side = p.getBlockSide();
        if (side != KwName(KN_before) && side != KwName(KN_after))
            continue;
        const KwName facing(side == KwName(KN_before) ? KN_after : KN_before);
        visit(*anchor, p, outerExtent(*f) + edgeLength(p.getBlockMargin(facing)));
    }
}

} // namespace

float openEdgeFloatsGoingOnExtent(const Area& ref, const Area& breakAt)
{
    float extent = 0;
    forEachOpenEdgeFloatGoingOn(ref, breakAt, [&](const Area&, const FloatPlacement&, float room) { extent += room; });
    return extent;
}

float openBeforeFloatsGoingOnExtent(const Area& ref, const Area& breakAt)
{
    float extent = 0;
    forEachOpenEdgeFloatGoingOn(ref, breakAt, [&](const Area&, const FloatPlacement& p, float room) {
        if (p.getBlockSide() == KwName(KN_before))
            extent += room;
    });
    return extent;
}

bool holdsOpenBeforeFloatOfAnchorGoneOn(const Area& ref)
{
    const auto* area = kw_cast<const AbsoluteReferenceArea>(&ref);
    if (!area)
        return false;
    for (const KwPtr<Area>& f : area->getPlacedFloats()) {
        const Area* anchor = kw_cast<AbsoluteFloatArea>(f.get()) && !isClosedOrDeferred(f.get())
            ? anchorAreaOf(*f) : nullptr;
        if (anchor && !anchor->isDescendantOf(&ref)
            && edgePlacementOf(*f, ref).getBlockSide() == KwName(KN_before))
            return true;
    }
    return false;
}

bool holdsOpenBeforeFloatOfBlockOpening(const Area& ref, const Area& blockAnchor)
{
    const auto* area = kw_cast<const AbsoluteReferenceArea>(&ref);
    if (!area)
        return false;
    // The anchors that open the block, up to this one.
    const KwNode* first = &blockAnchor;
    for (const KwNode* s = first; s && s->isArea() && kw_cast<const BlockAnchorArea>(static_cast<const Area*>(s));
         s = s->getPreviousSibling())
        first = s;
    if (const KwNode* s = first->getPreviousSibling(); s && s->isArea())
        return false;
    for (const KwPtr<Area>& f : area->getPlacedFloats()) {
        const Area* anchor = kw_cast<AbsoluteFloatArea>(f.get()) && !isClosedOrDeferred(f.get())
            ? anchorAreaOf(*f) : nullptr;
        if (!anchor || anchor->getParentNode() != blockAnchor.getParentNode())
            continue;
        const FloatPlacement placement = edgePlacementOf(*f, ref);
        if (placement.getBlockSide() != KwName(KN_before) || placement.getMoveKind() == MoveKind::kKeep)
            continue;
        if ((anchor == first || first->isPrecedingOf(anchor))
            && (anchor == &blockAnchor || anchor->isPrecedingOf(&blockAnchor)))
            return true;
    }
    return false;
}

float openEdgeFloatsGivingWayAhead(const Area& ref, const Area& breakAt, const Area& sideAnchor, float from,
                                   float room)
{
    // While the next part is laid out, every float going on stands at its
    // top or its foot, and the content between breaks where it ends; a
    // before float gives way there only where its anchor's line ends above
    // that, and only together with every other before float going on; an
    // after float wherever its anchor goes.
    struct Going {
        bool before;
        bool mayGiveWay;
        float lineEnd;
        float extent;
    };
    std::vector<Going> going;
    float all = 0;
    forEachOpenEdgeFloatGoingOn(ref, breakAt, [&](const Area& anchor, const FloatPlacement& p, float extent) {
        const MoveKind kind = p.getMoveKind();
        float line = 0;
        const float lineEnd = anchorOffsetIn(anchor, ref, line) + line - from;
        going.push_back({ p.getBlockSide() == KwName(KN_before),
                          sideAnchor.isPrecedingOf(&anchor) && (kind == MoveKind::kDefer || kind == MoveKind::kNext),
                          lineEnd, extent });
        all += extent;
    });
    float before = 0;
    float after = 0;
    bool everyBefore = true;
    for (const Going& g : going) {
        if (g.before) {
            everyBefore = everyBefore && g.mayGiveWay && g.lineEnd + all <= room + kEpsilon;
            before += g.extent;
        } else if (g.mayGiveWay) {
            after += g.extent;
        }
    }
    return (everyBefore ? before : 0) + after;
}

float openAfterFloatsExtent(const Area& ref)
{
    const auto* area = kw_cast<const AbsoluteReferenceArea>(&ref);
    if (!area)
        return 0;
    float extent = 0;
    for (const KwPtr<Area>& f : area->getPlacedFloats()) {
        if (!kw_cast<AbsoluteFloatArea>(f.get()) || isClosedOrDeferred(f.get())
            || edgePlacementOf(*f, ref).getBlockSide() != KwName(KN_after))
            continue;
        extent += outerExtent(*f) + edgeLength(edgePlacementOf(*f, ref).getBlockMargin(KwName(KN_before)));
    }
    return extent;
}

bool holdsOpenBeforeFloatAnchoredIn(const Area& ref)
{
    const auto* area = kw_cast<const AbsoluteReferenceArea>(&ref);
    if (!area)
        return false;
    for (const KwPtr<Area>& f : area->getBeforeFloats()) {
        const Area* anchor = isClosedOrDeferred(f.get()) ? nullptr : anchorAreaOf(*f);
        if (anchor && anchor->isDescendantOf(&ref))
            return true;
    }
    return false;
}

float edgeFloatOuterExtent(const Area& floatArea)
{
    return outerExtent(floatArea);
}

float closedEdgeFloatsExtent(const Area& ref)
{
    const auto* area = kw_cast<const AbsoluteReferenceArea>(&ref);
    if (!area)
        return 0;
    float extent = 0;
    for (const KwPtr<Area>& f : area->getPlacedFloats())
        if (kw_cast<AbsoluteFloatArea>(f.get()) && edgeFloatState(f.get()) == kFloatClosed)
            extent += outerExtent(*f);
    return extent;
}

namespace {

// An after float that keeps with its anchor: it takes its room at the foot
// of its anchor's part, below the content that stands there.
bool isKeptAfterFloat(const Area& floatArea, const Area& ref)
{
    const FloatPlacement p = edgePlacementOf(floatArea, ref);
    return p.getMoveKind() == MoveKind::kKeep && p.getBlockSide() == KwName(KN_after);
}

} // namespace

float openEdgeFloatsAnchoredAbove(const Area& ref, float leadEnd, bool keptAfterOnly)
{
    const auto* area = kw_cast<const AbsoluteReferenceArea>(&ref);
    if (!area)
        return 0;
    float extent = 0;
    for (const KwPtr<Area>& f : area->getPlacedFloats()) {
        const Area* anchor = kw_cast<AbsoluteFloatArea>(f.get()) ? anchorAreaOf(*f) : nullptr;
        if (!anchor || isClosedOrDeferred(f.get()) || !anchor->isDescendantOf(&ref)
            || anchorReach(*anchor) > leadEnd + kEpsilon
            || (keptAfterOnly && !isKeptAfterFloat(*f, ref)))
            continue;
        extent += outerExtent(*f);
    }
    return extent;
}

void giveUpBeforeFloatRoom(Area& flow, float freed)
{
    if (auto* f = kw_cast<FlowReferenceArea>(&flow))
        restackFlowIntoFreedRoom(*f, freed);
}

} // namespace Floats

} // namespace RynEngine
