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
