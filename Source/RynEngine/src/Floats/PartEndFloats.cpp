// A part of a page's flow that a span change closes (a row of columns, or a
// span) has no later column for the before and after floats closed in it
// (move kind next, or no room left there): left in it, they stood at the
// edge of a part cut to its content's height, above the part or over the
// part below it, and their content was cut off at the page's edge or
// hidden under other lines. They go on into the part that follows.
#include <RynEngine/Floats/FloatAreas.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Floats/FlowShape.h>
#include <RynEngine/Floats/SideFloat.h>
#include "Floats/FloatSteps.h"
#include "Floats/SideFloatGeometry.h"

#include <utility>
#include <vector>

namespace RynEngine::Floats {

namespace {

bool isClosedOrDeferred(const Area& floatArea)
{
    const RelativeFloatRecord* rec = getFloatRecord(&floatArea);
    return rec && rec->state >= kFloatClosed;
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
    for (Area* c = floatArea.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        const KwLength atStart = c->getPosition(start);
        const KwLength atEnd = c->getPosition(end);
        const float extent = orZero(c->getIPDimRange().getLength());
        const float from = !atStart.isAuto() ? atStart.getValue()
            : !atEnd.isAuto()               ? width - atEnd.getValue() - extent
                                            : 0.0f;
        if (from + extent > room + kEpsilon)
            return false;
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

void closeReopenedFloatsPastPart(Area& flow, const Area& part)
{
    auto* ref = kw_cast<AbsoluteReferenceArea>(&flow);
    if (!ref)
        return;
    const std::vector<KwPtr<Area>> placed = ref->getPlacedFloats();
    for (const KwPtr<Area>& f : placed) {
        const RelativeFloatRecord* rec = getFloatRecord(f.get());
        const Area* anchor = rec ? kw_cast<const Area>(rec->anchor.get()) : nullptr;
        if (!rec || rec->state >= kFloatClosed || !anchor || anchor->isDescendantOf(&flow))
            continue;
        if (standsPastItsPart(*f, part))
            ref->closeFloat(f.get());
    }
}

bool carryClosedFloatsIntoNextPart(Area& from, Area& to)
{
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
