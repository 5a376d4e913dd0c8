// A part of a page's flow that a span change closes (a row of columns, or a
// span) has no later column for the before and after floats closed in it
// (move kind next, or no room left there): left in it, they stood at the
// edge of a part cut to its content's height, above the part or over the
// part below it, and their content was cut off at the page's edge or
// hidden under other lines. They go on into the part that follows, and so
// does an open float that the part, cut to its content, no longer holds.
#include "Floats/FloatAreas.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/FOTree/FObject.h>
#include "Floats/FlowShape.h"
#include "Floats/SideFloat.h"
#include "Floats/FloatSteps.h"
#include "Floats/SideFloatGeometry.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace RynEngine::Floats {

namespace {

bool isClosedOrDeferred(const Area& floatArea)
{
    const RelativeFloatRecord* rec = getFloatRecord(&floatArea);
    return rec && rec->state >= kFloatClosed;
}

// A block-container with a height but no width given, holding only blocks
// of text, took the width of its text laid out across the part its float
// was anchored in. The flow it holds is laid out again in a narrower width
// and takes its text's new width.
FlowReferenceArea* narrowableFlow(Area& child)
{
    auto* viewport = kw_cast<BlockViewportArea>(&child);
    if (!viewport || viewport->getFlag(AreaFlag::IPDIM_SPECIFIED)
        || !viewport->getFlag(AreaFlag::BPDIM_SPECIFIED) || viewport->isBpIpSwapped())
        return nullptr;
    auto* flow = kw_cast<FlowReferenceArea>(viewport->getFirstChildArea());
    if (!flow || flow->getNextSiblingArea() || !flow->isFinished() || !flow->isFirst()
        || !flow->isLast() || flow->isBpIpSwapped())
        return nullptr;
    for (KwNode* n = flow->getFirstChild(); n; n = n->getNextInSubtree(flow)) {
        if (!n->isArea())
            return nullptr;
        const KwName name = static_cast<Area*>(n)->getAreaLocalName();
        if (name != KN_BlockArea && name != KN_LineArea && name != KN_TextArea)
            return nullptr;
    }
    return flow;
}

// Lays the container's text out again in the given width less its
// borders and padding; the container takes its text's new width.
void layOutFlowIn(Area& viewport, FlowReferenceArea& flow, float width)
{
    const float frame = orZero(viewport.getBorderPlusPadding(RySide(RY_SIDE_START)))
        + orZero(viewport.getBorderPlusPadding(RySide(RY_SIDE_END)));
    const KwLength inner = pt(std::max(0.0f, width - frame));
    viewport.setIPDim(inner);
    flow.setIPDim(inner);
    flow.relayoutContent();
    flow.fitIPDim(KwLength::getAuto());
    viewport.refinish();
}

// Lays the container's text out in the given width; false, with the text
// laid out again in its former width, when it no longer fits the
// container's height.
bool narrowContainer(Area& viewport, FlowReferenceArea& flow, float width, float formerWidth)
{
    const float height = orZero(flow.getBPDimRange().getLength());
    layOutFlowIn(viewport, flow, width);
    if (orZero(flow.getContentAmount().getLength()) <= height + kEpsilon)
        return true;
    layOutFlowIn(viewport, flow, formerWidth);
    return false;
}

// A float laid out across a wider part (a span) takes the inline room that
// the narrower part leaves its content. Its content keeps its place from
// the start edge; it must stand within that room. False when it does not,
// or when the float's given width is wider than the room: the float would
// reach over the next column's lines.
bool fitToInlineRoom(Area& floatArea, const Area& to)
{
    const FObject* fo = floatArea.getGeneratedBy();
    const KwLength toWidth = to.getIPDimRange().getLength();
    if (!fo || toWidth.isAuto())
        return true;
    const float width = orZero(floatArea.getIPDimRange().getLength());
    const float room = orZero(Steps::contentRoom(*fo, floatArea, toWidth));
    if (width <= room + kEpsilon)
        return true;
    if (!Steps::specifiedInlineDimension(*fo, &to).isAuto())
        return false;
    // Where each child starts, read while the float has its old width.
    const RySide start(RY_SIDE_START);
    const RySide end(RY_SIDE_END);
    std::vector<std::pair<Area*, float>> starts;
    // Containers narrowed so far; laid out again in their former width
    // when a later child does not fit.
    struct Narrowed {
        Area* viewport;
        FlowReferenceArea* flow;
        float formerWidth;
    };
    std::vector<Narrowed> narrowed;
    for (Area* c = floatArea.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        const KwLength atStart = c->getPosition(start);
        const KwLength atEnd = c->getPosition(end);
        const float extent = orZero(c->getIPDimRange().getLength());
        const float from = !atStart.isAuto() ? atStart.getValue()
            : !atEnd.isAuto()               ? width - atEnd.getValue() - extent
                                            : 0.0f;
        if (from + extent > room + kEpsilon) {
            FlowReferenceArea* flow = narrowableFlow(*c);
            if (!flow || !narrowContainer(*c, *flow, room - from, width - from)) {
                for (const Narrowed& n : narrowed)
                    layOutFlowIn(*n.viewport, *n.flow, n.formerWidth);
                return false;
            }
            narrowed.push_back({ c, flow, width - from });
        }
        starts.emplace_back(c, from);
    }
    for (const auto& [c, from] : starts) {
        c->setPosition(start, pt(from));
        c->setPosition(end, pt(room - from - orZero(c->getIPDimRange().getLength())));
    }
    floatArea.setIPDim(pt(room));
    return true;
}

// The float placed in the part reaches past its before or after edge.
bool standsPastItsPart(const Area& floatArea, const Area& part)
{
    const float room = orZero(part.getBPDimRange().getLength());
    const float extent = orZero(floatArea.getBPDimRange().getLength());
    const KwLength before = floatArea.getPosition(RySide(RY_SIDE_BEFORE));
    const KwLength after = floatArea.getPosition(RySide(RY_SIDE_AFTER));
    const float top = !before.isAuto() ? before.getValue() : room - orZero(after) - extent;
    return top < -kEpsilon || top + extent > room + kEpsilon;
}

} // namespace

bool carryClosedFloatsIntoNextPart(Area& from, Area& to)
{
    // An open float that the part, cut to its content's height, no longer
    // holds stood from its before edge past its foot, over the part below:
    // it is closed, so that it goes on with the closed floats after it.
    if (auto* source = kw_cast<AbsoluteReferenceArea>(&from)) {
        const std::vector<KwPtr<Area>> placed = source->getPlacedFloats();
        for (const KwPtr<Area>& f : placed)
            if (!isClosedOrDeferred(*f) && standsPastItsPart(*f, from)) {
                source->closeFloat(f.get());
                break;
            }
    }
    if (!carryClosedFloats(from, to, [&to](Area& f) { return fitToInlineRoom(f, to); }))
        return false;
    // One that the rest of the page does not hold waits, closed, for the
    // part's break to carry it on.
    auto* target = kw_cast<AbsoluteReferenceArea>(&to);
    const std::vector<KwPtr<Area>> placed = target->getPlacedFloats();
    for (const KwPtr<Area>& f : placed)
        if (!isClosedOrDeferred(*f) && standsPastItsPart(*f, to))
            target->closeFloat(f.get());
    return true;
}

} // namespace RynEngine::Floats
