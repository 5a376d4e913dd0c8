// The reference area a float goes to, and where its area stands among the
// children of that area.
#include "Floats/FloatAreas.h"

#include "SideFloatGeometry.h"

#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/FOTree/FObject.h>

#include "Floats/FloatReferenceAreas.h"

#include <KwCommon/KwNameEnum.h>

namespace RynEngine::Floats {

namespace {

// Picks the flow a float area is placed in by climbing the area tree, orders the area among that
// flow's children, and keeps the bookkeeping that tells whether it must be laid out or placed
// again. That state lives in two places: a flag on the generating formatting object, and the
// reference area with its content rectangle in the float's record. The note taken when an area is
// made is what the later moved test compares against.
Area* flowHolding(const Area& a)
{
    for (Area* p = a.getParentArea(); p; p = p->getParentArea()) {
        if (p->isFlowReferenceArea())
            return p;
    }
    return nullptr;
}

// The block viewport (block container) that encloses a flow, if any, and
// whether a multi-column area lies between the flow and that viewport.
const Area* enclosingViewport(const Area& flow, bool& multiColumnBetween)
{
    multiColumnBetween = false;
    for (const Area* p = flow.getParentArea(); p; p = p->getParentArea()) {
        if (kw_cast<const MultiColumnReferenceArea>(p))
            multiColumnBetween = true;
        if (kw_cast<const BlockViewportArea>(p))
            return p;
        // A flow met before any viewport ends the search, so the caller climbs only out of block
        // containers. The flag may be set by then, but the caller tests the null result first.
        if (p->isFlowReferenceArea())
            return nullptr;
    }
    return nullptr;
}

} // namespace

Area* floatReferenceArea(const Area& anchor, KwName reference)
{
    Area* flow = anchor.isFlowReferenceArea() ? const_cast<Area*>(&anchor) : flowHolding(anchor);
    if (!flow)
        return nullptr;
    static const KwName multicol("multicol");
    const bool climb = reference == KwName(KN_page) || reference == multicol;
    // Each pass leaves one block container. For a page reference, a flow two containers deep
    // climbs twice, and the third pass finds no viewport and stops. A failed climb keeps the last
    // flow reached, so the result is not null from here on.
    while (climb) {
        bool multiColumnBetween = false;
        const Area* viewport = enclosingViewport(*flow, multiColumnBetween);
        if (!viewport || (reference == multicol && multiColumnBetween))
            break;
        Area* outer = flowHolding(*viewport);
        if (!outer)
            break;
        flow = outer;
    }
    return flow;
}

void insertBeforeNormalContent(Area& floatArea, Area& parent)
{
    Area* before = nullptr;
    for (Area* c = parent.getFirstChildArea(); c && !before; c = c->getNextSiblingArea()) {
        if (c->isNormalArea())
            before = c;
    }
    // Runs only when there is no normal child; the new area then still follows the leading flow
    // reference areas.
    for (Area* c = parent.getFirstChildArea(); c && !before; c = c->getNextSiblingArea()) {
        if (!c->isFlowReferenceArea())
            before = c;
    }
    if (kw_cast<RelativeFloatArea>(&floatArea))
        addRelativeFloat(parent, floatArea, before);
    else if (before)
        parent.insertBefore(&floatArea, before);
    else
        parent.appendChild(&floatArea);
}

bool anchorAtOrAfter(const Area& relativeFloat, const Area* area)
{
    const RelativeFloatRecord* rec = getFloatRecord(&relativeFloat);
    const KwNode* anchor = rec ? rec->anchor.get() : nullptr;
    // An anchor cut from the tree has no place in document order to compare, so it answers false.
    if (!anchor || !area || !anchor->getParentNodeFast())
        return false;
    return !anchor->isPrecedingOf(area);
}

namespace {

bool onlyBeforeFloatsAboveOf(const Area& flow, const Area& relativeFloat, bool earlierOnly)
{
    const FObject* fo = relativeFloat.getGeneratedBy();
    const KwLength top = relativeFloat.getPosition(RySide(RY_SIDE_BEFORE));
    if (!fo || top.isAuto())
        return false;
    for (Area* c = flow.getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (c == &relativeFloat || !kw_cast<FloatReferenceArea>(c))
            continue;
        const KwLength at = c->getPosition(RySide(RY_SIDE_BEFORE));
        // Only floats starting strictly higher are tested: with top at 40, one at 40 is skipped
        // and one at 39 is tested. A float with an auto position is tested too, as it cannot be
        // ruled out.
        if (!at.isAuto() && !(at < top))
            continue;
        // A side float above it was carried in too and may go on the same
        // way: a part too short for both would send both on, part after
        // part.
        const FObject* other = c->getGeneratedBy();
        if (kw_cast<RelativeFloatArea>(c) || !other || (earlierOnly && !other->isPrecedingOf(fo)))
            return false;
    }
    return true;
}

} // namespace

bool onlyEarlierBeforeFloatsAbove(const Area& flow, const Area& relativeFloat)
{
    return onlyBeforeFloatsAboveOf(flow, relativeFloat, true);
}

bool onlyBeforeFloatsAbove(const Area& flow, const Area& relativeFloat)
{
    return onlyBeforeFloatsAboveOf(flow, relativeFloat, false);
}

void noteFloatAreaMade(Area& floatArea, const Area* referenceArea)
{
    // The mark is set ahead of the record check, so an area without a record still counts as made.
    if (FObject* fo = floatArea.getGeneratedBy())
        fo->setFlag(FO_HAS_FLOAT_AREA, true);
    RelativeFloatRecord* rec = editFloatRecord(&floatArea);
    if (!rec)
        return;
    rec->referenceArea = KwPtr<KwNode>(const_cast<Area*>(referenceArea));
    rec->referenceRect = referenceArea ? referenceArea->getContentRect() : KwRectT<KwLength>();
}

void noteFloatAreaDropped(const Area& floatArea)
{
    // Dropping a continuation leaves the mark alone, since it belongs to the float's first area.
    if (!kw_cast<const FloatReferenceArea>(&floatArea) || !floatArea.isFirst())
        return;
    if (FObject* fo = floatArea.getGeneratedBy())
        fo->setFlag(FO_HAS_FLOAT_AREA, false);
}

bool hasFloatArea(const FObject& fo)
{
    return fo.getFlag(FO_HAS_FLOAT_AREA);
}

bool referenceMoved(const Area& floatArea)
{
    const RelativeFloatRecord* rec = getFloatRecord(&floatArea);
    const Area* reference = rec ? kw_cast<const Area>(rec->referenceArea.get()) : nullptr;
    // A reference area cut from the tree no longer counts.
    if (!reference || !reference->getParentNode())
        return false;
    return !(reference->getContentRect() == rec->referenceRect);
}

} // namespace RynEngine::Floats
