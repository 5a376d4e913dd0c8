#pragma once

// The physical frame of the flow an area stands in, as the side-float
// queries see it: block positions run from the flow's before edge, which
// the asking area's writing mode maps to one of the four physical edges.

#include <RynEngine/AreaTree/AreaClasses.h>
#include "Floats/SideFloat.h"
#include <RynEngine/Properties/RyCompoundRect.h>

#include "Floats/FloatReferenceAreas.h"

#include <cmath>

namespace RynEngine::Floats {

using Rect = RyCompoundRect::Rect;

inline KwLength pt(float v)
{
    return KwLength::fromPoints(v);
}

struct FlowGeometry {
    const FlowReferenceArea* flow = nullptr;
    float blockLength = 0; // s: the flow's block-progression length
    float inlineLength = 0; // b: its inline-progression length
    Rect frame; // its flow rectangle
    RySide beforeSide; // the physical edge before maps to
    RySide startSide; // the physical edge start maps to
    KwWritingMode mode;

    explicit FlowGeometry(const Area& a)
        : flow(kw_cast<const FlowReferenceArea>(a.getContainingReferenceArea()))
        , mode(a.getWritingMode())
    {
        beforeSide = RySide(RY_SIDE_BEFORE).toAbsolute(mode);
        startSide = RySide(RY_SIDE_START).toAbsolute(mode);
        if (!flow)
            return;
        blockLength = flow->getBPDim().getValue();
        inlineLength = flow->getIPDim().getValue();
        frame = flow->getFlowRect();
    }

    bool beforeIsHorizontalEdge() const
    {
        return beforeSide == RySide(RY_SIDE_TOP) || beforeSide == RySide(RY_SIDE_BOTTOM);
    }
    float frameBottom() const { return frame.bottom.getValue(); }
    float frameRight() const { return frame.right.getValue(); }

    // The block position of a rectangle's before edge.
    float blockStart(const Rect& r) const
    {
        switch (beforeSide.getIndex()) {
        case RY_SIDE_BOTTOM:
            return frameBottom() - r.bottom.getValue();
        case RY_SIDE_LEFT:
            return r.left.getValue();
        case RY_SIDE_RIGHT:
            return frameRight() - r.right.getValue();
        default:
            return r.top.getValue();
        }
    }
    // The block position of a rectangle's after edge.
    float blockEnd(const Rect& r) const
    {
        switch (beforeSide.getIndex()) {
        case RY_SIDE_BOTTOM:
            return frameBottom() - r.top.getValue();
        case RY_SIDE_LEFT:
            return r.right.getValue();
        case RY_SIDE_RIGHT:
            return frameRight() - r.left.getValue();
        default:
            return r.bottom.getValue();
        }
    }
    // The rectangle covering block positions [a, e) across the flow.
    Rect band(float a, float e) const
    {
        const float b = inlineLength;
        switch (beforeSide.getIndex()) {
        case RY_SIDE_BOTTOM:
            return Rect(pt(0), pt(frameBottom() - e), pt(b), pt(frameBottom() - a));
        case RY_SIDE_LEFT:
            return Rect(pt(a), pt(0), pt(e), pt(b));
        case RY_SIDE_RIGHT:
            return Rect(pt(frameRight() - e), pt(0), pt(frameRight() - a), pt(b));
        default:
            return Rect(pt(0), pt(a), pt(b), pt(e));
        }
    }
    // The band from a to the end of the flow.
    Rect restAfter(float a) const
    {
        const float b = inlineLength;
        switch (beforeSide.getIndex()) {
        case RY_SIDE_BOTTOM:
            return Rect(pt(0), pt(0), pt(b), pt(frameBottom() - a));
        case RY_SIDE_LEFT:
            return Rect(pt(a), pt(0), pt(blockLength), pt(b));
        case RY_SIDE_RIGHT:
            return Rect(pt(0), pt(0), pt(frameRight() - a), pt(b));
        default:
            return Rect(pt(0), pt(a), pt(b), pt(blockLength));
        }
    }
};

// The record of a float, an empty one when it has none.
const RelativeFloatRecord& recordOf(const RelativeFloatArea& f);

// The column of its row that a page's column flow stands for. A column's
// content laid out past its foot goes on in flows that stand in the same
// column until the page is finished: each is the next column's.
int32_t columnNumberOfPart(const Area& flow);

// The length of one of the area's spaces, zero when it is suppressed.
inline float spaceLength(const Area& a, RySide side)
{
    const RySpace space = a.getSpace(side);
    if (space.isSuppressed())
        return 0;
    const float v = space.getLength().getValue();
    return std::isnan(v) ? 0 : v;
}

// The relative floats of a flow, children of it in child order.
inline const RelativeFloatArea* nextRelativeFloatFrom(const Area* c)
{
    for (; c; c = c->getNextSiblingArea()) {
        if (const auto* f = kw_cast<const RelativeFloatArea>(c))
            return f;
    }
    return nullptr;
}
inline const RelativeFloatArea* firstRelativeFloat(const Area& flow)
{
    return nextRelativeFloatFrom(flow.getFirstChildArea());
}
inline const RelativeFloatArea* nextRelativeFloat(const RelativeFloatArea& f)
{
    return nextRelativeFloatFrom(f.getNextSiblingArea());
}

inline bool anchorHasReferenceArea(const RelativeFloatRecord& rec)
{
    const Area* anchor = kw_cast<const Area>(rec.anchor.get());
    return anchor && anchor->getContainingReferenceArea();
}

// A float whose anchor left the tree waits for a replay of the layout to
// anchor it again where its content is laid out anew: until then it takes
// no room. (From its earlier place it pushed in the lines laid out above
// it again.) Floats after it in the flow may already be anchored anew.
inline bool awaitsNewAnchor(const RelativeFloatArea& f)
{
    const KwNode* anchor = recordOf(f).anchor.get();
    const int32_t state = recordOf(f).state;
    return anchor && !anchor->getParentNodeFast() && state != kAboveAnchor && state != kCentredOnPage
        && f.isFirst();
}

// A float anchored in the flow after the asking area (and not inside it,
// when insideCounts): it and every later float belong to later content.
inline bool belongsAfter(
    const Area& a, const RelativeFloatArea& f, const Area& flow, bool insideCounts)
{
    const KwNode* anchor = recordOf(f).anchor.get();
    if (!anchor || anchor->isPrecedingOf(&a) || (insideCounts && anchor->isDescendantOf(&a)))
        return false;
    return f.isFirst() && anchor->isDescendantOf(&flow);
}

// The side a float takes room on: none for a float text does not wrap
// around, center for a side float as wide as its flow.
inline KwName effectiveSide(const SideFloatPlacement& p)
{
    if (!p.wraps)
        return KwName(KN_none);
    if ((p.side == KwName(KN_start) || p.side == KwName(KN_end)) && p.fillsWidth)
        return KwName(KN_center);
    return p.side;
}

// Whether an area with this clear value must stay clear of a float on side.
inline bool isClearOf(KwName side, KwName clear)
{
    return clear == KwName(KN_both) || side == clear;
}

// The space a float keeps around it: its offsets from another float, its
// margins from everything else.
struct Margins {
    float before = 0;
    float after = 0;
    float start = 0;
    float end = 0;
};

// Whether the area stands at the top of its parent (no offset, or none
// beyond a rounding).
inline bool standsAtTop(const Area& a)
{
    const KwLength top = a.getPosition(RySide(RY_SIDE_BEFORE));
    return top.isAuto() || top.isAlmostZero(0.01f);
}

inline float orZero(KwLength l)
{
    return l.isAuto() ? 0 : l.getValue();
}

// The inline extent of a line's content as it was broken: its children's
// extents added up.
inline float lineContentWidth(const Area& line)
{
    float content = 0;
    for (const Area* c = line.getFirstChildArea(); c; c = c->getNextSiblingArea())
        content += orZero(c->getIPDim());
    return content;
}

inline Margins marginsSeenBy(const SideFloatPlacement& p, bool askerIsFloat)
{
    if (askerIsFloat)
        return { orZero(p.offsetBefore), orZero(p.offsetAfter), orZero(p.offsetStart),
            orZero(p.offsetEnd) };
    return { orZero(p.marginBefore), orZero(p.marginAfter), orZero(p.marginStart),
        orZero(p.marginEnd) };
}

} // namespace RynEngine::Floats
