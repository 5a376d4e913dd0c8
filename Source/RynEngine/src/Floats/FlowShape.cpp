// The free shape of a reference area with its floats cut out. Each float
// takes its rectangle and the distance it keeps around it; a float that
// leaves the flow only a strip narrower than its clearance (or below its
// minimum wrap) takes the strip too, so that no line is offered room it
// cannot use.
#include "Floats/FlowShape.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Columns/ColumnReferenceAreas.h"
#include "Floats/FloatPlacement.h"
#include "Floats/SideFloat.h"
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/AreaTree/PageAreas.h>

#include "BlockLayout/AfterEdge.h"
#include "Floats/AxisSpan.h"
#include "Footnotes/NoteAreas.h"

#include <KwCommon/KwNameEnum.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include "Floats/FullFlowRect.h"
#include "Footnotes/FootnoteRegionBox.h"

namespace RynEngine::Floats {

namespace {

using FlowShapeRect = RyCompoundRect::Rect;

constexpr float kShapeTolerance = RyCompoundRect::ALMOST_ZERO;

float shapeLength(KwLength l)
{
    return l.isAuto() ? 0 : l.getValue();
}

// Maps rectangles given along the area's inline and block axes to its own
// left, top, right, bottom coordinates.
struct AxisFrame {
    RySide before;
    RySide start;
    float ipd = 0;
    float bpd = 0;

    explicit AxisFrame(const Area& ref)
        : before(RySide(RY_SIDE_BEFORE).toAbsolute(ref.getWritingMode()))
        , start(RySide(RY_SIDE_START).toAbsolute(ref.getWritingMode()))
        , ipd(shapeLength(ref.getIPDim()))
        , bpd(shapeLength(ref.getBPDim()))
    {
    }

    bool blockAxisVertical() const
    {
        return before == RySide(RY_SIDE_TOP) || before == RySide(RY_SIDE_BOTTOM);
    }

    FlowShapeRect toOwn(float is, float bs, float ie, float be) const
    {
        float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
        placeSpanOnAxis(before, bs, be, bpd, x0, x1, y0, y1);
        placeSpanOnAxis(start, is, ie, ipd, x0, x1, y0, y1);
        return FlowShapeRect(KwLength::fromPoints(x0), KwLength::fromPoints(y0), KwLength::fromPoints(x1),
            KwLength::fromPoints(y1));
    }
};

int32_t stateOf(const Area* floatArea)
{
    const RelativeFloatRecord* rec = getFloatRecord(floatArea);
    return rec ? rec->state : kFloatOpen;
}

// An open float anchored at or after the area belongs to later content.
bool anchoredAtOrAfter(const Area* floatArea, const Area* area)
{
    if (!area)
        return false;
    const RelativeFloatRecord* rec = getFloatRecord(floatArea);
    const KwNode* anchor = rec ? rec->anchor.get() : nullptr;
    return anchor && !anchor->isPrecedingOf(area);
}

// The rectangle a float cuts, along the area's axes: its content
// rectangle, the distances it keeps, and the strips it leaves too narrow.
// afterEdge: the float stands at the after edge (roles of before and after
// exchanged).
void cutOneFloat(RyCompoundRect& shape, const AxisFrame& frame, const Area& fl, bool flowRequest,
    bool first, bool afterEdge, float shapeBlockExtent, float nearShift)
{
    const FObject* fo = fl.getGeneratedBy();
    if (!fo)
        return;
    const FloatPlacement placement(readFloatValues(*fo, fl.getParentArea(), &fl));
    const auto inlineDistance = [&](KwNameEnum side) {
        return shapeLength(flowRequest ? placement.getInlineMargin(KwName(side))
                                        : placement.getInlineFloatDistance(KwName(side)));
    };
    const auto blockDistance = [&](KwNameEnum side) {
        return shapeLength(flowRequest ? placement.getBlockMargin(KwName(side))
                                        : placement.getBlockFloatDistance(KwName(side)));
    };
    const float ipd = shapeLength(fl.getIPDim());
    const float startPos = shapeLength(fl.getPosition(RySide(RY_SIDE_START)));
    // An end position not set yet is what the float leaves of the width.
    const KwLength storedEnd = fl.getPosition(RySide(RY_SIDE_END));
    const float endPos = storedEnd.isAuto() ? frame.ipd - startPos - ipd : storedEnd.getValue();
    const float bpd = shapeLength(fl.getBPDim());
    // The block position of the float's near edge, counted from the edge it
    // stands at.
    const float nearPos
        = shapeLength(fl.getPosition(RySide(afterEdge ? RY_SIDE_AFTER : RY_SIDE_BEFORE))) - nearShift;
    const float nearDistance = blockDistance(afterEdge ? KN_after : KN_before);
    const float farDistance = blockDistance(afterEdge ? KN_before : KN_after);

    float is = startPos - inlineDistance(KN_start);
    float ie = startPos + ipd + inlineDistance(KN_end);
    float ns = nearPos - nearDistance; // from the float's edge of the area
    float ne = nearPos + bpd + farDistance;

    const float blockClearance = shapeLength(placement.getBlockClearance());
    if (first && placement.blockMinWrapTest()) {
        ns = 0;
        ne = frame.bpd;
    } else if (shapeBlockExtent - nearPos - bpd < blockClearance + farDistance) {
        ne = frame.bpd;
    }
    const float inlineClearance = shapeLength(placement.getInlineClearance());
    if (placement.getWrap() == KwName("skip") || placement.inlineMinWrapTest()) {
        if (is > kShapeTolerance)
            is = 0;
        ie = std::max(ie, frame.ipd);
    } else {
        if (startPos < inlineClearance + inlineDistance(KN_start))
            is = 0;
        if (endPos < inlineClearance + inlineDistance(KN_end))
            ie = frame.ipd;
    }
    const float bs = afterEdge ? frame.bpd - ne : ns;
    const float be = afterEdge ? frame.bpd - ns : ne;
    shape.excludeRect(frame.toOwn(is, bs, ie, be));
}

// The floats of a list that stay with a break before `area`: those ahead
// of the first one closed, or anchored at or after it (the rest go on).
size_t stayingCount(const std::vector<KwPtr<Area>>& floats, const Area* area)
{
    size_t n = 0;
    for (; n < floats.size(); ++n) {
        const int32_t state = stateOf(floats[n].get());
        if (state == kFloatClosed || state == kFloatDeferred
            || (state != kFloatHeld && anchoredAtOrAfter(floats[n].get(), area)))
            break;
    }
    return n;
}

// How far the after floats that stay with a break before `area` sink
// once the open ones of later anchors go on: each float placed since
// took the place nearest the edge and raised the earlier ones. Left
// where they stand, the staying floats left the strip of those going on
// free at the foot, and the room above the break was measured as if no
// float stood there at all. (Only for a stack the area holds: a float
// taller than the area, or pushed past its edge, tells no such room.)
float afterFloatsSinking(const std::vector<KwPtr<Area>>& floats, size_t staying, float areaExtent)
{
    float stay = std::numeric_limits<float>::infinity();
    float going = stay;
    for (size_t i = 0; i < floats.size(); ++i) {
        const KwLength at = floats[i]->getPosition(RySide(RY_SIDE_AFTER));
        if (stateOf(floats[i].get()) >= kFloatClosed)
            continue;
        if (at.isAuto() || at.getValue() < -kShapeTolerance
            || at.getValue() + shapeLength(floats[i]->getBPDim()) > areaExtent + kShapeTolerance)
            return 0;
        float& nearest = i < staying ? stay : going;
        nearest = std::min(nearest, at.getValue());
    }
    return std::isfinite(stay) && std::isfinite(going) && going < stay ? stay - going : 0;
}

void cutList(RyCompoundRect& shape, const AxisFrame& frame, const std::vector<KwPtr<Area>>& floats,
    bool flowRequest, const Area* area, bool afterEdge, float shapeBlockExtent)
{
    const size_t staying = stayingCount(floats, area);
    const float sinking = afterEdge && area ? afterFloatsSinking(floats, staying, frame.bpd) : 0;
    for (size_t i = 0; i < staying; ++i)
        cutOneFloat(shape, frame, *floats[i], flowRequest, i == 0, afterEdge, shapeBlockExtent, sinking);
}

// The margin box of a note float: its border rectangle grown by its margins.
FlowShapeRect noteMarginBox(const Area& note)
{
    FlowShapeRect r = note.getContentRect();
    const auto margin = [&](KwNameEnum side) {
        return shapeLength(note.getTrait(FPName(KwName(side))).getLengthValue());
    };
    r.left = r.left - KwLength::fromPoints(margin(KN_margin_left));
    r.top = r.top - KwLength::fromPoints(margin(KN_margin_top));
    r.right = r.right + KwLength::fromPoints(margin(KN_margin_right));
    r.bottom = r.bottom + KwLength::fromPoints(margin(KN_margin_bottom));
    return r;
}

// Footnote areas stand in regions and columns only, beside a few other
// children; flows holding content are not walked.
const FootnoteReferenceArea* footnoteBandOf(const Area& ref)
{
    if (!kw_cast<const RegionReferenceArea>(&ref) && !kw_cast<const ColumnReferenceArea>(&ref))
        return nullptr;
    for (Area* c = ref.getFirstChildArea(); c; c = c->getNextSiblingArea())
        if (auto* notes = kw_cast<FootnoteReferenceArea>(c))
            return notes->getBPDim().isAuto() ? nullptr : notes;
    return nullptr;
}

} // namespace

bool hasRegisteredFloats(const AbsoluteReferenceArea& ref)
{
    if (!ref.getBeforeFloats().empty() || !ref.getAfterFloats().empty())
        return true;
    for (const KwPtr<Area>& n : ref.getNoteFloats())
        if (n->getFirstChildArea())
            return true;
    return false;
}

RyCompoundRect cutFloats(
    const AbsoluteReferenceArea& ref, RyCompoundRect shape, bool flowRequest, const Area* area)
{
    if (!hasRegisteredFloats(ref) && !footnoteBandOf(ref))
        return shape;
    for (const KwPtr<Area>& n : ref.getNoteFloats())
        if (n->getFirstChildArea())
            shape.excludeRect(noteMarginBox(*n));
    const AxisFrame frame(ref);
    RyCompoundRect inFlow = shape;
    inFlow.intersectRect(fullFlowRect(ref));
    const FlowShapeRect bounds = inFlow.getOuterRect();
    const float blockExtent = shapeLength(frame.blockAxisVertical() ? bounds.bottom - bounds.top
                                                                      : bounds.right - bounds.left);
    cutList(shape, frame, ref.getBeforeFloats(), flowRequest, area, false, blockExtent);
    // Footnotes shown at the after edge take their band from the content.
    if (const FootnoteReferenceArea* notes = footnoteBandOf(ref)) {
        if (notes->getFOTrait(FPName(KN_display_align)).getNameValue() == KN_after) {
            const float band = shapeLength(FootnoteRegionBox::outerExtent(notes));
            shape.excludeRect(frame.toOwn(0, frame.bpd - band, frame.ipd, frame.bpd));
        }
    }
    cutList(shape, frame, ref.getAfterFloats(), flowRequest, area, true, blockExtent);
    return shape;
}

RyCompoundRect getFloatFreeShape(const AbsoluteReferenceArea& ref, bool flowRequest)
{
    RyCompoundRect shape = ref.getFlowCompoundRect(flowRequest, nullptr);
    shape.intersectRect(fullFlowRect(ref));
    for (const KwPtr<Area>& n : ref.getNoteFloats())
        if (n->getFirstChildArea())
            shape.excludeRect(noteMarginBox(*n));
    return shape;
}

RyCompoundRect getFlowIntrusionShape(const AbsoluteReferenceArea& ref, const Area* area)
{
    RyCompoundRect shape = ref.getFlowCompoundRect(true, area);
    shape.intersectRect(fullFlowRect(ref));
    return shape;
}

namespace {

// How far the intrusion shape stands back from the flow rectangle's edge on
// the absolute side the relative one names.
KwLength distanceFromEdge(const AbsoluteReferenceArea& ref, const Area* area, RySide relative)
{
    if (!hasRegisteredFloats(ref) && !footnoteBandOf(ref))
        return KwLength(0);
    return reachBeyondEdge(getFlowIntrusionShape(ref, area).getOuterRect(), fullFlowRect(ref),
        relative.toAbsolute(ref.getWritingMode()));
}

} // namespace

KwLength getFloatDistanceBefore(const AbsoluteReferenceArea& ref, const Area* area)
{
    return distanceFromEdge(ref, area, RySide(RY_SIDE_BEFORE));
}

KwLength getFloatDistanceAfter(const AbsoluteReferenceArea& ref, const Area* area)
{
    return distanceFromEdge(ref, area, RySide(RY_SIDE_AFTER));
}

bool hasRoomBefore(const AbsoluteReferenceArea& ref)
{
    const auto& before = ref.getBeforeFloats();
    if (!before.empty() && stateOf(before.front().get()) <= kFloatPending)
        return true;
    return std::fabs(shapeLength(getFloatDistanceBefore(ref, nullptr))) > kShapeTolerance;
}

bool hasRoomAfter(const AbsoluteReferenceArea& ref)
{
    return shapeLength(getFloatDistanceAfter(ref, nullptr)) > kShapeTolerance;
}

bool hasFlowIntrusion(const AbsoluteReferenceArea& ref, const Area* area)
{
    if (!hasRegisteredFloats(ref) && !footnoteBandOf(ref))
        return false;
    const RyCompoundRect shape = getFlowIntrusionShape(ref, area);
    return !(shape.getRects().size() == 1 && shape.getRects().front() == fullFlowRect(ref));
}

bool isFlowFullWidth(const AbsoluteReferenceArea& ref)
{
    if (!hasRegisteredFloats(ref) && !footnoteBandOf(ref))
        return true;
    const RyCompoundRect shape = getFlowIntrusionShape(ref, nullptr);
    if (shape.getRects().size() != 1)
        return false;
    const FlowShapeRect r = shape.getRects().front();
    const FlowShapeRect flow = fullFlowRect(ref);
    const bool vertical = !AxisFrame(ref).blockAxisVertical();
    const KwLength extent = vertical ? r.bottom - r.top : r.right - r.left;
    const KwLength full = vertical ? flow.bottom - flow.top : flow.right - flow.left;
    return std::fabs(shapeLength(extent - full)) <= kShapeTolerance;
}

} // namespace RynEngine::Floats
