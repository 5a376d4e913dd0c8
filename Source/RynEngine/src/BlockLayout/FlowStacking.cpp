// Stacking into flow reference areas: an area that begins is placed at the
// stacking end once the spaces at its before edge are resolved; an area that
// finishes takes its extent from the content stacked into it, and the
// stacking end moves past its after edge.
#include <RynEngine/AreaTree/AreaClasses.h>

#include "Lists/ListAreas.h"

#include "BlockLayout/NormalAreaWalker.h"

namespace RynEngine {

namespace {

// The extent as stacked: an auto extent counts as none (not as the room
// the reference area would leave).
RyLengthRange extentOf(const Area* area)
{
    RyLengthRange extent = area->getStoredBPDimRange();
    if (extent.isAuto())
        extent.normalizeZeroDefault();
    return extent;
}

RyLengthRange spaceRange(RySpace& space)
{
    RyLengthRange range = space.getLengthRange();
    range.normalizeZeroDefault();
    return range;
}

// The first body of a list item starts beside its label, at the item's
// offset.
bool isFirstListBody(const Area* area)
{
    if (!kw_cast<ListItemBodyArea>(const_cast<Area*>(area)))
        return false;
    for (const Area* a = area->getPreviousSiblingArea(); a; a = a->getPreviousSiblingArea())
        if (kw_cast<ListItemBodyArea>(const_cast<Area*>(a)))
            return false;
    return true;
}

// Joins the space s to t, the space that stands for their sequence: forcing
// spaces add up and suppress the others; otherwise the higher precedence,
// then the larger optimum, wins.
void joinSequence(RySpace& t, const RySpace& s)
{
    const RyLengthRange range = s.getStoredRange();
    if (t.isForcing()) {
        if (s.isForcing())
            t.setStoredRange(t.getStoredRange() + range);
        return;
    }
    if (!s.isForcing() && s.getPrecedence() == t.getPrecedence()
        && !(range.getOptimum() > t.getStoredRange().getOptimum()))
        return;
    if (!s.isForcing() && s.getPrecedence() < t.getPrecedence())
        return;
    t = s;
    t.setStoredRange(range);
}

// The list item whose label or body begins with the area: the area and
// each block around it up to the label or body stand first in their
// parent, as first parts, with no border or padding before them.
ListItemArea* itemStartedBy(Area* area)
{
    if (area->isLineArea() || !kw_cast<BlockArea>(area))
        return nullptr;
    for (Area* a = area;;) {
        Area* parent = a->getParentArea();
        if (!parent || !a->isFirst() || parent->getFirstChildNormalArea() != a)
            return nullptr;
        if (kw_cast<ListItemSubArea>(parent)) {
            auto* item = kw_cast<ListItemArea>(parent->getParentArea());
            if (!item || !parent->isFirst() || !item->isFirst()
                || NormalAreaWalker(item, NormalAreaWalker::StopBefore).hasBorderOrPaddingAtStop())
                return nullptr;
            return item;
        }
        if (!parent->isSimpleNormalArea() || !parent->isBlock()
            || NormalAreaWalker(parent, NormalAreaWalker::StopBefore).hasBorderOrPaddingAtStop())
            return nullptr;
        a = parent;
    }
}

// The before edges of a list item and of the first blocks of its label and
// body meet: nothing stands between them. Their spaces form one sequence,
// resolved before the item, so that label and body start level at the
// item's offset and a space at the top of a page goes with the item's.
// The first blocks give their spaces to the item (the winner of the
// sequence becomes the item's), the item is stacked again and label and
// body move with it.
void liftLeadingSpaceToListItem(FlowReferenceArea* flow, Area* area)
{
    ListItemArea* item = itemStartedBy(area);
    if (!item)
        return;
    bool lifted = false;
    for (Area* a = area; !kw_cast<ListItemSubArea>(a); a = a->getParentArea()) {
        RySpace& s = static_cast<NormalArea*>(a)->getSpaceBefore();
        // Only the spaces the document gives: those layout makes stay.
        if (s.getType() != RySpace::SS_PROPERTY || s.isSemiForcing() || s.getStoredRange().isAllZero())
            continue;
        joinSequence(item->getSpaceBefore(), s);
        s.setStoredRange(RyLengthRange(KwLength(0)));
        lifted = true;
    }
    if (!lifted)
        return;
    flow->stackArea(item);
    const RyLengthRange position = item->getStackPosition();
    for (Area* c = item->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        auto* sub = kw_cast<ListItemSubArea>(c);
        if (!sub || sub->getStackPosition() == position)
            continue;
        sub->setStackPosition(position);
        if (sub->isFinished())
            sub->refinish();
    }
    for (Area* a = area->getParentArea(); !kw_cast<ListItemSubArea>(a); a = a->getParentArea())
        static_cast<NormalArea*>(a)->setStackPosition(position);
    flow->setStackingEnd(position);
}

} // namespace

void FlowReferenceArea::stackArea(Area* area)
{
    NormalArea* normal = kw_cast<NormalArea>(area);
    if (!normal)
        return;
    if (isFirstListBody(area)) {
        if (auto* item = kw_cast<NormalArea>(area->getParentArea()))
            stackingEnd_ = item->getStackPosition();
    } else {
        NormalAreaWalker(area, NormalAreaWalker::StopBefore).resolveBlockProgressionSpaces(false);
        liftLeadingSpaceToListItem(this, area);
    }
    stackingEnd_ += spaceRange(normal->getSpaceBefore());
    stackingEnd_ += RyLengthRange(area->getBorderPlusPadding(RySide(RY_SIDE_BEFORE)));
    if (area->hasSideFloatCleared()) {
        if (auto* block = kw_cast<BlockArea>(area))
            stackingEnd_ += RyLengthRange(block->getClearance());
    }
    normal->setStackPosition(stackingEnd_);
}

void FlowReferenceArea::unstackArea(Area* area)
{
    NormalArea* normal = kw_cast<NormalArea>(area);
    if (!normal)
        return;
    stackingEnd_ -= spaceRange(normal->getSpaceBefore());
    stackingEnd_ -= RyLengthRange(area->getBorderPlusPadding(RySide(RY_SIDE_BEFORE)));
    if (area->hasSideFloatCleared()) {
        if (auto* block = kw_cast<BlockArea>(area))
            stackingEnd_ -= RyLengthRange(block->getClearance());
    }
}

void FlowReferenceArea::closeArea(Area* area)
{
    NormalArea* normal = kw_cast<NormalArea>(area);
    if (!normal)
        return;
    const bool simple = area->isNormalArea() && !area->isReferenceArea()
        && !area->isSpecialNonReferenceNormalArea() && !area->isLineArea() && !area->isText();
    if (simple && !area->getFlag(AreaFlag::BPDIM_SPECIFIED)) {
        RyLengthRange extent = stackingEnd_ - normal->getStackPosition();
        extent.toLargerEachValue(RyLengthRange(KwLength(0)));
        area->setBPDimRange(extent);
    } else if (area->getStoredBPDimRange().isAuto()) {
        area->setBPDimRange(extentOf(area));
    }
    stackingEnd_ = normal->getStackPosition() + extentOf(area);
    NormalAreaWalker(area, NormalAreaWalker::StopAfter).resolveBlockProgressionSpaces(false);
    stackingEnd_ += RyLengthRange(area->getBorderPlusPadding(RySide(RY_SIDE_AFTER)));
    stackingEnd_ += spaceRange(normal->getSpaceAfter());
}

void FlowReferenceArea::advanceByExtent(const Area* area)
{
    stackingEnd_ += extentOf(area);
}

} // namespace RynEngine
