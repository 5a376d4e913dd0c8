#include "AnchorFloatReach.h"

#include "BreakServices.h"
#include "FlowBreakSupport.h"
#include "Floats/SideFloatOverflow.h"

#include <RynEngine/Floats/SideFloat.h>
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

namespace {

// floatStandsCutPastLimit, and with `atTop` for a float at the part's top too.
bool standsWholePastLimit(Area& flow, Area& relativeFloat, KwLength limit, KwLength room, bool atTop)
{
    if (!kw_cast<RelativeFloatArea>(&relativeFloat) || relativeFloat.getParentArea() != &flow
        || limit.isAuto() || room.isAuto() || getFloatState(&relativeFloat) >= Floats::kMovesOn)
        return false;
    const KwLength top = relativeFloat.getPosition(RySide(RY_SIDE_BEFORE));
    const KwLength dim = relativeFloat.getBPDim();
    const KwLength tolerance = KwLength::fromPoints(BreakLayout::kTolerance);
    // A float at the top, or one taller than an empty part, fares no better
    // in the next part.
    if (top.isAuto() || dim.isAuto() || (!atTop && top.isAlmostZero(BreakLayout::kTolerance))
        || !(top + dim > limit + tolerance) || dim > room + tolerance)
        return false;
    return keepsNothingAboveCut(flow, relativeFloat, limit - top);
}

} // namespace

bool floatStandsCutPastLimit(Area& flow, Area& relativeFloat, KwLength limit, KwLength room)
{
    return standsWholePastLimit(flow, relativeFloat, limit, room, false);
}

bool floatStandsWholePastLimit(Area& flow, Area& relativeFloat, KwLength limit, KwLength room)
{
    return standsWholePastLimit(flow, relativeFloat, limit, room, true);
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
        if (top.isAuto() || dim.isAuto() || !(top < pieceEnd) || !(top + dim > limit + tolerance))
            continue;
        // A fixed box no part holds whole below its line runs past the foot
        // anywhere; where its words stand past this foot but above a fresh
        // part's, the piece goes on with it all the same (else the words
        // were cut off at the page's edge).
        if (top + dim > room + tolerance) {
            if (wordsFitOnlyAFreshPart(*c, top, limit, room))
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
