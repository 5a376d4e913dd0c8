// The next block position at which the room beside side floats changes:
// where a float (or, for a cleared side, the last float of that side) ends,
// or where the free shape of absolutely placed floats begins.
#include "SideFloatGeometry.h"

#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Floats/FloatAreas.h"
#include <RynEngine/AreaTree/PageAreas.h>
#include "Columns/ColumnReferenceAreas.h"

#include "Floats/FloatReferenceAreas.h"

#include <KwCommon/KwNameEnum.h>

#include <algorithm>

namespace RynEngine::Floats {

namespace {

float heightOf(const Area& a)
{
    float d = a.getStoredBPDimRange().getLength().getValue();
    if (std::isnan(d) || d <= kEpsilon)
        d = a.getFontSize().getValue();
    if (std::isnan(d))
        d = 0;
    if (a.isLineArea())
        d += spaceLength(a, RySide(RY_SIDE_AFTER)) + spaceLength(a, RySide(RY_SIDE_BEFORE));
    return d;
}

// The free shape turned so that x is the block position and y runs across
// the flow from its end edge (0) to its start edge (height).
RyCompoundRect normalisedShape(
    const FlowGeometry& g, const RyCompoundRect& shape, float& width, float& height)
{
    RyCompoundRect n = shape;
    if (g.mode.isHorizontalText()) {
        width = g.frameBottom();
        height = g.frameRight();
        KwTransMatrix m(0, -1, 1, 0, 0, height); // (x, y) -> (y, height - x)
        if (g.mode.isRtlOrBtt())
            m *= KwTransMatrix(1, 0, 0, -1, 0, height);
        n.translate(m);
    } else {
        width = g.frameRight();
        height = g.frameBottom();
        KwTransMatrix m;
        if (g.mode.isLTR())
            m *= KwTransMatrix(1, 0, 0, -1, 0, height);
        if (!g.mode.isBlockProgressionReversed())
            m *= KwTransMatrix(-1, 0, 0, 1, width, 0);
        n.translate(m);
    }
    return n;
}

// How far the page's notes shorten the flow: the main area gives up that
// much of its region to the notes cited on the page (0 where none is).
float notesShortening(const Area& flow)
{
    for (const Area* up = flow.getParentArea(); up; up = up->getParentArea()) {
        if (!kw_cast<const MainReferenceArea>(up))
            continue;
        const Area* region = up->getParentArea();
        if (!region || up->getBPDim().isAuto() || region->getBPDim().isAuto())
            return 0;
        return std::max(0.0f, region->getBPDim().getValue() - up->getBPDim().getValue());
    }
    return 0;
}

// Step 3: the position the free shape gives; returns true with the answer
// in `answer` when the shape alone decides.
bool shapePosition(const Area& a, const FlowGeometry& g, const RyCompoundRect& shape, float pos,
    float e, float d, KwName clear, float& answer, float& c)
{
    const Rect outer = shape.getOuterRect();
    if (outer.isEmpty() && g.blockLength > pos) {
        // No free shape: the area goes past the flow's end, and past the
        // before floats where the notes shortened the flow below them while
        // the page without the notes holds them. Left at the shortened end,
        // the area would stand under the floats once the notes go elsewhere,
        // and its overflow would be measured short.
        answer = g.blockLength;
        const float band = beforeBand(*g.flow);
        if (band > answer && band <= answer + notesShortening(*g.flow) + kEpsilon)
            answer = band;
        return true;
    }
    const float begins = g.blockStart(outer);
    if (begins > pos) {
        answer = begins;
        return true;
    }
    if (clear != KwName(KN_none)) {
        float width = 0;
        float height = 0;
        RyCompoundRect n = normalisedShape(g, shape, width, height);
        n.intersectRect(Rect(pt(pos), pt(0), pt(width), pt(height)));
        auto clearAt = [&](const RyCompoundRect& r) {
            const KwLength p = r.getClearPosition(pt(d));
            return p.isAuto() ? width : p.getValue();
        };
        if (clear == KwName(KN_start) || clear == KwName(KN_both)) {
            RyCompoundRect mirrored = n;
            mirrored.translate(KwTransMatrix(1, 0, 0, -1, 0, height));
            const float p = clearAt(mirrored);
            if (p > pos)
                c = p;
        }
        if (clear == KwName(KN_end) || clear == KwName(KN_both)) {
            const float p = clearAt(n);
            if (p > pos && p > c)
                c = p;
        }
        return false;
    }
    float g2 = e;
    if (kw_cast<const BlockViewportArea>(&a) && !shape.isSimple()) {
        RyCompoundRect t = shape;
        if (t.intersectRect(g.restAfter(pos)) && t.trim(g.beforeSide.getName())) {
            const float top = g.blockStart(t.getOuterRect());
            if (pos < top && top < g2)
                g2 = top;
        }
    }
    RyCompoundRect t2 = shape;
    if (t2.intersectRect(g.restAfter(g2)))
        c = g.blockStart(t2.getOuterRect());
    return false;
}

} // namespace

KwLength getNextSideFloatSpacePos(
    const Area& a, KwLength posLength, KwName clear, const RyCompoundRect& shape)
{
    const FlowGeometry g(a);
    if (!g.flow || (shape.isEmpty() && !holdsRelativeFloats(*g.flow)))
        return KwLength(0);
    const float pos = posLength.getValue();
    const float d = heightOf(a);
    const float e = pos + d;
    float next = 0;
    float c = 0;
    float maxTop = 0;
    bool clearedHit = false;

    if (!shape.isEmpty()) {
        float answer = 0;
        if (shapePosition(a, g, shape, pos, e, d, clear, answer, c))
            return pt(answer);
    }

    const bool selfFloat = kw_cast<const RelativeFloatArea>(&a) != nullptr;
    for (const RelativeFloatArea* f = firstRelativeFloat(*g.flow); f; f = nextRelativeFloat(*f)) {
        if (f == &a)
            break;
        if (awaitsNewAnchor(*f))
            continue;
        if (a.isNormalArea() && belongsAfter(a, *f, *g.flow, false))
            break;
        const RelativeFloatRecord& rec = recordOf(*f);
        if (rec.state >= kMovesOn)
            break;
        const SideFloatPlacement& p = rec.placement;
        const Margins m = marginsSeenBy(p, selfFloat);
        const float before = f->getPosition(RySide(RY_SIDE_BEFORE)).getValue();
        const float top = before - m.before;
        float t = before + f->getBPDim().getValue();
        if (e <= top)
            break;
        if (t < g.blockLength) {
            t += m.after;
            if (t > g.blockLength || p.roomTest
                || (!a.isFloat() && p.separation.getValue() > g.blockLength - t))
                t = g.blockLength;
        }
        const bool skip = (a.isFloat() && maxTop > t) || pos >= t;
        if (!skip) {
            if (next == 0) {
                next = t;
            } else if (isClearOf(p.side, clear)) {
                if (!(clearedHit && next >= t) && next > top) {
                    next = t;
                    clearedHit = true;
                }
            } else if (!clearedHit && next > t) {
                next = t;
            }
        }
        maxTop = std::max(maxTop, top);
    }
    return pt(next != 0 ? next : c);
}

} // namespace RynEngine::Floats
