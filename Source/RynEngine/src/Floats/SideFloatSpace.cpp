// The room a flow leaves beside its side floats. Geometry is physical (x to
// the right, y downwards, in the flow reference area's coordinates); block
// positions are measured from the flow's before edge, which may be any of
// the four physical edges depending on the writing mode.
#include "SideFloatGeometry.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "Floats/SideFloat.h"

#include "Floats/FloatReferenceAreas.h"

#include <KwCommon/KwNameEnum.h>

#include <algorithm>

namespace RynEngine::Floats {

namespace {

// Step 2 to 4 of the room query: the block-progression height the area
// would take at a position.
float heightAt(const Area& a, const FlowGeometry& g, KwName clear)
{
    float d = a.getBPDimRange().getLength().getValue();
    if (std::isnan(d) || d <= 0)
        d = a.getFontSize().getValue();
    else if (a.getStoredBPDimRange().getLength().isAuto() && !a.isFinished() && !a.isLineArea()
        && clear != KwName(KN_none))
        d = a.getFontSize().getValue();
    if (std::isnan(d))
        d = 0;
    if (a.isLineArea()) {
        d += spaceLength(a, RySide(RY_SIDE_BEFORE));
        if (d <= 0)
            d = 1;
        if (a.isCSS()) {
            // A CSS line never reaches below an ancestor of fixed height.
            for (const Area* p = a.getParentArea(); p && p != g.flow; p = p->getParentArea()) {
                const float h = p->getBPDimRange().getLength().getValue();
                if (!p->getStoredBPDimRange().getLength().isAuto() && !std::isnan(h))
                    d = std::min(d, h);
            }
        }
    }
    return d;
}

// Step 8: the insets of the free shape in the band [pos, e). False when
// the shape leaves no room there.
enum class ShapeAnswer { kNoRoom, kRoom, kNotReached };

ShapeAnswer shapeInsets(const FlowGeometry& g, const RyCompoundRect& shape, float pos, float e,
    KwLength& start, KwLength& end)
{
    const Rect outer = shape.getOuterRect();
    if (outer.isEmpty())
        return ShapeAnswer::kNoRoom;
    if (!(g.blockEnd(outer) > pos))
        return ShapeAnswer::kNotReached;
    RyCompoundRect band = shape;
    if (!band.intersectRect(g.band(pos, e)))
        return ShapeAnswer::kNoRoom;
    if (!band.trim(g.startSide.getName()))
        return ShapeAnswer::kNoRoom;
    const Rect o = band.getOuterRect();
    if (g.blockStart(o) > pos)
        return ShapeAnswer::kNoRoom;
    float nearInset = 0;
    float farInset = 0;
    bool startIsNear = false;
    if (g.beforeIsHorizontalEdge()) {
        nearInset = o.left.getValue();
        farInset = g.inlineLength - o.right.getValue();
        startIsNear = g.startSide == RySide(RY_SIDE_LEFT);
    } else {
        nearInset = o.top.getValue();
        farInset = g.inlineLength - o.bottom.getValue();
        startIsNear = g.startSide == RySide(RY_SIDE_TOP);
    }
    const KwLength nearLen
        = std::fabs(nearInset) <= kEpsilon ? KwLength::getAuto() : KwLength::fromPoints(nearInset);
    const KwLength farLen
        = farInset <= kEpsilon ? KwLength::getAuto() : KwLength::fromPoints(farInset);
    start = startIsNear ? nearLen : farLen;
    end = startIsNear ? farLen : nearLen;
    return ShapeAnswer::kRoom;
}

// Step 9: how far the parent of a CSS float's anchor is indented; floats of
// that parent may reach that far even on a cleared side.
void cssParentIndents(const Area& a, float& x, float& y)
{
    x = 0;
    y = 0;
    if (!a.isCSS())
        return;
    KwLength xl = KwLength::getAuto();
    KwLength yl = KwLength::getAuto();
    const auto* selfArea = kw_cast<const RelativeFloatArea>(&a);
    const RelativeFloatRecord* rec = selfArea ? &recordOf(*selfArea) : nullptr;
    if (rec && rec->placement.reference == KwName(KN_auto)) {
        const Area* anchor = kw_cast<const Area>(rec->anchor.get());
        if (anchor && anchor->isInlineLevel() && anchor->getContainingLineArea())
            anchor = anchor->getContainingLineArea();
        const Area* p = anchor ? anchor->getParentArea() : nullptr;
        if (p && !p->isReferenceArea()) {
            const bool byIndent
                = p->getTrait(FPName(KwName(KN_intrusion_displace))) == KwValue(KwName(KN_block));
            xl = byIndent ? p->getIndent(RySide(RY_SIDE_START))
                          : p->getPosition(RySide(RY_SIDE_START));
            yl = byIndent ? p->getIndent(RySide(RY_SIDE_END)) : p->getPosition(RySide(RY_SIDE_END));
        }
    }
    x = xl.isAuto() ? 0 : xl.getValue();
    y = yl.isAuto() ? 0 : yl.getValue();
}

} // namespace

bool getSideFloatSpaceStartEndPos(const Area& a, KwLength posLength, KwName clear, KwLength& start,
    KwLength& end, const RyCompoundRect& shape)
{
    start = KwLength::getAuto();
    end = KwLength::getAuto();
    const FlowGeometry g(a);
    if (!g.flow || (shape.isEmpty() && !holdsRelativeFloats(*g.flow)))
        return true;
    float pos = posLength.getValue();
    const float d = heightAt(a, g, clear);
    if (!(d > kEpsilon))
        return true;
    float e = pos + d;

    const auto* selfArea = kw_cast<const RelativeFloatArea>(&a);
    const RelativeFloatRecord* self = selfArea ? &recordOf(*selfArea) : nullptr;
    if (self) {
        const SideFloatPlacement& p = self->placement;
        const bool noMargins = p.marginBefore.isAlmostZero(kEpsilon)
            && p.marginAfter.isAlmostZero(kEpsilon) && p.offsetBefore.isAlmostZero(kEpsilon)
            && p.offsetAfter.isAlmostZero(kEpsilon);
        if (a.getBorderRect().isEmpty() && noMargins)
            return true;
        if (p.roomTest) {
            pos = 0;
            e = g.blockLength;
        }
    }

    if (!shape.isEmpty()) {
        const ShapeAnswer answer = shapeInsets(g, shape, pos, e, start, end);
        if (answer == ShapeAnswer::kNoRoom)
            return false;
    }

    float x = 0;
    float y = 0;
    cssParentIndents(a, x, y);
    if (a.isCSS()) {
        if (start.isAuto() || start.getValue() < x)
            start = KwLength::fromPoints(x);
        if (end.isAuto() || end.getValue() < y)
            end = KwLength::fromPoints(y);
    }

    KwLength roomStart;
    KwLength roomEnd;
    for (const RelativeFloatArea* f = firstRelativeFloat(*g.flow); f; f = nextRelativeFloat(*f)) {
        if (f == &a)
            break;
        // A float whose anchor a rollback took out stands nowhere yet: it
        // neither takes room nor, when it was to move on, ends the walk
        // before the floats anchored in the content laid out again.
        if (awaitsNewAnchor(*f))
            continue;
        const RelativeFloatRecord& rec = recordOf(*f);
        if (rec.state >= kMovesOn)
            break;
        if (rec.takenOver && !anchorHasReferenceArea(rec) && rec.state != kAboveAnchor
            && rec.state != kCentredOnPage)
            continue;
        if (a.isNormalArea() && belongsAfter(a, *f, *g.flow, true))
            break;
        const SideFloatPlacement& p = rec.placement;
        const KwName side = effectiveSide(p);
        const bool selfFloat = self != nullptr;
        const Margins m = marginsSeenBy(p, selfFloat);
        float top = f->getPosition(RySide(RY_SIDE_BEFORE)).getValue() - m.before;
        float bottom = f->getPosition(RySide(RY_SIDE_BEFORE)).getValue() + f->getBPDim().getValue()
            + m.after;
        if (p.roomTest) {
            top = 0;
            bottom = g.blockLength;
        } else if (!a.isFloat()
            && p.separation.getValue()
                > f->getPosition(RySide(RY_SIDE_AFTER)).getValue() - m.after) {
            bottom = std::max(bottom, g.blockLength);
        }
        // A float may not stand above the top of an earlier float.
        if (a.isFloat() && pos < top) {
            start = KwLength::getAuto();
            end = KwLength::getAuto();
            return false;
        }
        if (e <= top + kRoomTolerance || bottom <= pos + kRoomTolerance)
            continue;
        if (isClearOf(side, clear) || side == KwName(KN_center) || side == KwName(KN_none))
            return false;
        if (side == KwName(KN_start)) {
            const float w = f->getPosition(RySide(RY_SIDE_START)).getValue()
                + f->getIPDim().getValue() + m.end;
            if (start.isAuto() || start.getValue() < w) {
                start = KwLength::fromPoints(w);
                roomStart = p.minRoom;
            }
        } else {
            const float w = f->getPosition(RySide(RY_SIDE_END)).getValue()
                + f->getIPDim().getValue() + m.start;
            if (end.isAuto() || end.getValue() < w) {
                end = KwLength::fromPoints(w);
                roomEnd = p.minRoom;
            }
        }
    }

    if (a.isLineArea()) {
        float avail = g.inlineLength;
        if (!start.isAuto())
            avail -= start.getValue();
        if (!end.isAuto())
            avail -= end.getValue();
        if (roomStart.getValue() > avail || roomEnd.getValue() > avail)
            return false;
    }
    if (!a.isFloat()) {
        if (!start.isAuto() && start.getValue() <= kEpsilon)
            start = KwLength::getAuto();
        if (!end.isAuto() && end.getValue() <= kEpsilon)
            end = KwLength::getAuto();
    }
    const bool startBlocks = !start.isAuto() && start.getValue() > x;
    const bool endBlocks = !end.isAuto() && end.getValue() > y;
    if (clear == KwName(KN_start))
        return !startBlocks;
    if (clear == KwName(KN_end))
        return !endBlocks;
    if (clear == KwName(KN_both))
        return !startBlocks && !endBlocks;
    return true;
}

} // namespace RynEngine::Floats
