#include "AnchorFloatReach.h"

#include "BreakServices.h"
#include "FlowBreakSupport.h"
#include "Floats/AnchorAreas.h"
#include "Floats/FloatReferenceAreas.h"
#include "Floats/ReplayTrial.h"
#include "Floats/SideFloatOverflow.h"

#include "Floats/SideFloat.h"
#include <RynEngine/Formatter/FContext.h>

#include <KwCommon/KwNameEnum.h>

#include <algorithm>
#include <climits>

namespace RynEngine::BreakServices {

namespace {

// A copy of an area tree keeps no node flags: each area of the copy takes
// those of its original (keeps, fixed extents, finished state), so that a
// search on the copy decides as one on the original would.
void copyNodeFlags(const Area& original, Area& copy)
{
    const KwNode* from = &original;
    KwNode* to = &copy;
    while (from && to) {
        to->setFlag(~0u, false);
        to->setFlag(from->getFlags(), true);
        from = from->getNextInSubtree(&original);
        to = to->getNextInSubtree(&copy);
    }
}

// Where a cut of `relativeFloat`, a side float of `flow`, with `left` of it
// above the foot falls, as the split would cut it: nowhere (all its content
// stands above the cut), at its top (a block of fixed height, say, keeps
// nothing above it) or inside it. The cut is tried on a copy standing beside
// the float; the float and the flow are left as they were.
enum class FloatCut { None, AtTop, Inside };

FloatCut trialCut(Area& flow, Area& relativeFloat, KwLength left)
{
    KwPtr<Area> copy = copyForTrialCut(relativeFloat);
    auto* copied = kw_cast<FlowReferenceArea>(copy.get());
    if (!copied)
        return FloatCut::Inside;
    copy->setBPDim(left);
    flow.appendChild(copy.get());
    // The search on the copy may ask for a restart from the copy, which is
    // gone once the trial ends: the restart asked before stays.
    FContext* context = flow.getFContext();
    const KwPtr<Area> restart(context ? context->getRestartArea() : nullptr);
    KwName kind(KN_auto);
    const Area* at = copied->findBreakPosition(nullptr, kind, false, true, false, false, INT_MAX);
    const FloatCut cut = !at ? FloatCut::None : at->isLeadingIn(copy.get()) ? FloatCut::AtTop : FloatCut::Inside;
    flow.removeChild(copy.get());
    if (context) {
        context->clearRestartArea();
        if (restart)
            context->setRestartArea(restart.get());
    }
    return cut;
}

// Whether cutting `relativeFloat`, a side float of `flow`, where `left` of
// it stands above the foot keeps nothing of it above the cut (a block of
// fixed height, say), as the split would cut it.
bool keepsNothingAboveCut(Area& flow, Area& relativeFloat, KwLength left)
{
    // Cut where the limit falls, as the split would cut it: some of its
    // content must stay above the cut.
    return left.isAlmostZeroOrNegative(BreakLayout::kTolerance)
        || trialCut(flow, relativeFloat, left) != FloatCut::Inside;
}

// How far below the top of `area` its first line ends (auto when it holds
// no line): the least that a cut of it keeps above the cut.
KwLength firstLineReach(const Area& area)
{
    KwLength offset(0);
    // A block container's content stands in the flow its viewport frames.
    const auto inside = [](const Area& a) {
        Area* normal = a.getFirstChildNormalArea();
        return normal || !a.isViewportArea() ? normal : a.getFirstChildArea();
    };
    for (const Area* a = inside(area); a; a = inside(*a)) {
        const KwLength p = a->getPosition(RySide(RY_SIDE_BEFORE));
        offset += p.isAuto() ? KwLength(0) : p;
        if (a->isLineArea())
            return a->getBPDim().isAuto() ? KwLength::getAuto() : offset + a->getBPDim();
    }
    return KwLength::getAuto();
}

bool floatOfAnchorPastLimit(const Area& flow, const KwNode* anchor, KwLength limit)
{
    for (Area* c = flow.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!kw_cast<RelativeFloatArea>(c) || getFloatAnchor(c) != anchor)
            continue;
        const KwLength top = c->getPosition(RySide(RY_SIDE_BEFORE));
        const KwLength dim = c->getBPDim();
        if (!top.isAuto() && !dim.isAuto() && top + dim > limit + KwLength::fromPoints(BreakLayout::kTolerance))
            return true;
    }
    return false;
}

// How far below its top `area` holds content: a box of fixed extent (and
// the viewport and flow that frame a block container's content) is measured
// by what stands in it, its words may stop well short of its foot; any other
// area by its extent. A child placed nowhere stands at the top.
KwLength contentReach(const Area& area, bool measureInside)
{
    const KwLength dim = area.getBPDim();
    const Area* child = area.getFirstChildArea();
    const bool frame = measureInside || area.getFlag(AreaFlag::BPDIM_SPECIFIED) || area.isViewportArea()
        || kw_cast<FlowReferenceArea>(&area);
    if (!child || !frame)
        return dim;
    const KwLength inset = area.getBorderPlusPadding(RySide(RY_SIDE_BEFORE));
    KwLength reach(0);
    for (; child; child = child->getNextSiblingArea()) {
        const KwLength top = child->getPosition(RySide(RY_SIDE_BEFORE));
        const KwLength below = contentReach(*child, false);
        if (below.isAuto())
            return dim;
        reach = std::max(reach, (top.isAuto() ? KwLength(0) : top) + below);
    }
    return (inset.isAuto() ? reach : inset + reach);
}

// Whether `relativeFloat`, taller than a part of `room` holds below `top`
// (its box stands cut wherever it goes), keeps its words on a fresh part but
// not here: they run past `limit` at this offset.
bool wordsFitOnlyAFreshPart(const Area& relativeFloat, KwLength top, KwLength limit, KwLength room)
{
    const KwLength tolerance = KwLength::fromPoints(BreakLayout::kTolerance);
    const KwLength reach = contentReach(relativeFloat, true);
    if (reach.isAuto() || !(reach + tolerance < relativeFloat.getBPDim()))
        return false;
    return top + reach > limit + tolerance && !(top + reach > room + tolerance);
}

// Whether the words of `relativeFloat` stand inside a part of `room` at the
// offset `top`.
bool wordsFitAFreshPart(const Area& relativeFloat, KwLength top, KwLength room)
{
    const KwLength reach = contentReach(relativeFloat, true);
    return !reach.isAuto() && !(top + reach > room + KwLength::fromPoints(BreakLayout::kTolerance));
}

// Whether `relativeFloat`, a side float of `flow`, belongs to the flow's
// first piece, which ends at `pieceEnd`: it stands beside that piece, or
// right below it where its anchor's line is the piece's last (a float that
// no room is left for beside the piece's last line is placed under it, and
// goes on only with that line). A float of the next piece's first line
// stands there too, but goes on with its own piece.
bool floatOfFirstPiece(const Area& flow, const Area& relativeFloat, KwLength top, KwLength pieceEnd)
{
    const KwLength tolerance = KwLength::fromPoints(BreakLayout::kTolerance);
    if (top < pieceEnd)
        return true;
    if (top > pieceEnd + tolerance)
        return false;
    const auto* anchor = kw_cast<const Area>(getFloatAnchor(&relativeFloat));
    if (!anchor)
        return false;
    float line = 0;
    const float lineEnd = Floats::anchorOffsetIn(*anchor, flow, line) + line;
    return !(KwLength::fromPoints(lineEnd) > pieceEnd + tolerance);
}

} // namespace

KwPtr<Area> copyForTrialCut(const Area& relativeFloat)
{
    KwPtr<Area> copy = relativeFloat.clone(true);
    if (!copy)
        return copy;
    copyNodeFlags(relativeFloat, *copy);
    // As the split cuts it: no longer kept whole.
    copy->setFlag(AreaFlag::KEEP_TOGETHER, false);
    for (Area* c = copy->getFirstChildArea(); c; c = c->getNextSiblingArea())
        c->setFlag(AreaFlag::KEEP_TOGETHER, false);
    return copy;
}

bool blockAnchorFloatPastLimit(const Area& flow, const Area* anchor, KwLength limit)
{
    if (limit.isAuto())
        return false;
    for (const KwNode* a = anchor; a && a->isArea() && kw_cast<const BlockAnchorArea>(a);
         a = a->getPreviousSibling())
        if (floatOfAnchorPastLimit(flow, a, limit))
            return true;
    return false;
}

bool blockAnchorFloatKeepsNothingAboveFoot(Area& flow, const Area* anchor, KwLength limit)
{
    if (limit.isAuto())
        return false;
    for (const KwNode* a = anchor; a && a->isArea() && kw_cast<const BlockAnchorArea>(a); a = a->getPreviousSibling())
        for (Area* c = flow.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
            if (!kw_cast<RelativeFloatArea>(c) || getFloatAnchor(c) != a || getFloatState(c) >= Floats::kMovesOn)
                continue;
            const KwLength top = c->getPosition(RySide(RY_SIDE_BEFORE));
            const KwLength dim = c->getBPDim();
            const KwLength tolerance = KwLength::fromPoints(BreakLayout::kTolerance);
            if (top.isAuto() || dim.isAuto() || !(top + dim > limit + tolerance))
                continue;
            // A cut keeps at least its first line above it: one taller
            // than the room left stands past the foot all the same.
            const KwLength firstLine = firstLineReach(*c);
            if ((!firstLine.isAuto() && firstLine > limit - top + tolerance)
                || keepsNothingAboveCut(flow, *c, limit - top))
                return true;
        }
    return false;
}

bool floatStandsCutPastLimit(Area& flow, Area& relativeFloat, KwLength limit, KwLength room)
{
    // A float at the top fares no better in the next part.
    const KwLength top = relativeFloat.getPosition(RySide(RY_SIDE_BEFORE));
    return !top.isAuto() && !top.isAlmostZero(BreakLayout::kTolerance)
        && floatStandsCutPastLimitFromAnyOffset(flow, relativeFloat, limit, room);
}

bool floatStandsCutPastLimitFromAnyOffset(Area& flow, Area& relativeFloat, KwLength limit, KwLength room)
{
    if (!kw_cast<RelativeFloatArea>(&relativeFloat) || relativeFloat.getParentArea() != &flow
        || limit.isAuto() || room.isAuto() || getFloatState(&relativeFloat) >= Floats::kMovesOn)
        return false;
    const KwLength top = relativeFloat.getPosition(RySide(RY_SIDE_BEFORE));
    const KwLength dim = relativeFloat.getBPDim();
    const KwLength tolerance = KwLength::fromPoints(BreakLayout::kTolerance);
    // One taller than an empty part fares no better anywhere.
    if (top.isAuto() || dim.isAuto() || !(top + dim > limit + tolerance) || dim > room + tolerance)
        return false;
    return keepsNothingAboveCut(flow, relativeFloat, limit - top);
}

bool floatNoPartHolds(Area& flow, Area& relativeFloat, KwLength limit)
{
    const auto* f = kw_cast<const RelativeFloatArea>(&relativeFloat);
    return f && !limit.isAuto()
        && Floats::SideFloatOverflow::standsPastAnyPartBelowOpeningLine(*f, flow, limit.getValue())
        && floatStandsCutPastLimit(flow, relativeFloat, limit, limit);
}

bool floatCutCarriesNothingOn(Area& flow, Area& relativeFloat, KwLength limit)
{
    if (!kw_cast<RelativeFloatArea>(&relativeFloat) || limit.isAuto())
        return false;
    const KwLength top = relativeFloat.getPosition(RySide(RY_SIDE_BEFORE));
    if (top.isAuto() || (limit - top).isAlmostZeroOrNegative(BreakLayout::kTolerance))
        return false;
    return trialCut(flow, relativeFloat, limit - top) == FloatCut::None;
}

bool firstPieceFloatStandsCutPastLimit(Area& flow, KwLength pieceEnd, KwLength limit, KwLength room,
                                       bool cutsWithPiece)
{
    if (pieceEnd.isAuto() || limit.isAuto() || room.isAuto())
        return false;
    const KwLength tolerance = KwLength::fromPoints(BreakLayout::kTolerance);
    for (Area* c = flow.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!kw_cast<RelativeFloatArea>(c) || getFloatState(c) >= Floats::kMovesOn)
            continue;
        const KwLength top = c->getPosition(RySide(RY_SIDE_BEFORE));
        const KwLength dim = c->getBPDim();
        if (top.isAuto() || dim.isAuto() || !floatOfFirstPiece(flow, *c, top, pieceEnd)
            || !(top + dim > limit + tolerance))
            continue;
        // A fixed box no part holds whole below its line runs past the foot
        // anywhere; where its words stand past this foot but above a fresh
        // part's, the piece goes on with it all the same (else the words
        // were cut off at the page's edge). So it does where its words stand
        // inside a fresh part and that part leaves the box past its foot by
        // more than a line less than here, as no cut takes its rest on:
        // left, it stood 44pt and more past the page's foot below a row
        // while the next page's top left it a few points past.
        if (top + dim > room + tolerance) {
            if (wordsFitOnlyAFreshPart(*c, top, limit, room)
                || (room - limit > KwLength::fromPoints(BreakLayout::kLineGain)
                    && wordsFitAFreshPart(*c, top, room)
                    && (!cutsWithPiece || keepsNothingAboveCut(flow, *c, limit - top))))
                return true;
            continue;
        }
        // No split comes to a piece that fits but for the float: one below
        // the piece's top that could be cut stands whole past the foot all
        // the same. (One at the top is cut at the foot, its rest going on.)
        const bool uncutBelowTop = !cutsWithPiece && !top.isAlmostZero(BreakLayout::kTolerance);
        if (uncutBelowTop || keepsNothingAboveCut(flow, *c, limit - top))
            return true;
    }
    return false;
}

} // namespace RynEngine::BreakServices
