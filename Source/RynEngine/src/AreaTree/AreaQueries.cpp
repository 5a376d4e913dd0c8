/*
 * Answers structural questions about an area: which areas contain it, how large it is, where it
 * lies and which object sets it up. Most answers come from climbing the parent areas, and several
 * sizes and positions recurse through the nearest reference area. Areas loaded from a file or
 * without a generating object answer from stored attributes instead. A process-wide atomic count
 * lets the search for unfinished areas end at once when none can exist. The last method changes
 * the tree: it folds the later parts of a split area back into the earlier ones.
 */
#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/AreaTree/PageAreas.h>

#include "AreaTree/ReferenceHint.h"

#include <atomic>

namespace RynEngine {

namespace {

// Attributes that an area read from a file carries instead of a generating
// object.
const KwName& displayRoleAttribute()
{
    static const KwName name(u"display-role");
    return name;
}

const KwName& stackingContextAttribute()
{
    static const KwName name(u"stacking-context");
    return name;
}

const KwName& positionedAttribute()
{
    static const KwName name(u"positioned");
    return name;
}

Area* asArea(KwNode* node)
{
    // Sibling and child links may lead to nodes that are not areas, so the type is checked before
    // the static cast. Null stays null.
    return node && node->isArea() ? static_cast<Area*>(node) : nullptr;
}

} // namespace

// --- Containing areas --------------------------------------------------------

Area* Area::getContainingPage() const
{
    // A node without a parent is either the page itself or a detached area, and climbing would
    // tell the caller nothing in the second case.
    if (!getParentNode()) {
        if (getAreaLocalName() == KN_PageViewportArea)
            return const_cast<Area*>(this);
        // A detached area keeps a reference to its page.
        KwRCObject* page = getAttribute(KwName(KN_page)).getRCObject();
        return page ? kw_cast<Area>(page) : nullptr;
    }
    for (const Area* a = this; a; a = a->getParentArea()) {
        if (a->getAreaLocalName() == KN_PageViewportArea)
            return const_cast<Area*>(a);
    }
    return nullptr;
}

Area* Area::getContainingRegion() const
{
    // The climb starts at the area itself, so a region viewport area is its own containing region.
    // The reference, block and line searches below start at the parent instead.
    for (const Area* a = this; a; a = a->getParentArea()) {
        if (kw_cast<RegionViewportArea>(a))
            return const_cast<Area*>(a);
    }
    return nullptr;
}

Area* Area::getContainingReferenceArea() const
{
    Area* parent = getParentArea();
    if (!parent)
        return nullptr;
    // A hint for this parent is returned without a check and saves the climb. It must therefore
    // name the same area that the loop below would find.
    if (Area* hinted = ReferenceHint::forChildOf(parent))
        return hinted;
    for (Area* a = parent; a; a = a->getParentArea()) {
        if (a->isReferenceArea())
            return a;
    }
    return nullptr;
}

Area* Area::getContainingBlockArea() const
{
    for (Area* a = getParentArea(); a; a = a->getParentArea()) {
        if (a->isBlock())
            return a;
    }
    return nullptr;
}

Area* Area::getContainingLineArea() const
{
    for (Area* a = getParentArea(); a; a = a->getParentArea()) {
        if (a->isLineArea())
            return a;
    }
    return nullptr;
}

Area* Area::getFirstChildNormalArea() const
{
    for (Area* a = getFirstChildArea(); a; a = a->getNextSiblingArea()) {
        if (a->isNormalArea())
            return a;
    }
    return nullptr;
}

Area* Area::getLastChildNormalArea() const
{
    for (Area* a = getLastChildArea(); a; a = a->getPreviousSiblingArea()) {
        if (a->isNormalArea())
            return a;
    }
    return nullptr;
}

Area* Area::getNextSiblingNormalArea() const
{
    for (Area* a = getNextSiblingArea(); a; a = a->getNextSiblingArea()) {
        if (a->isNormalArea())
            return a;
    }
    return nullptr;
}

namespace {

// Areas alive whose class answers hasUnfinishedAreas itself and may answer
// true. Areas are made and dropped on the formatting thread while the
// drawing thread asks: hence atomic.
std::atomic<int32_t> unfinishedReporters{ 0 };

} // namespace

Area::UnfinishedReporter::UnfinishedReporter()
{
    unfinishedReporters.fetch_add(1, std::memory_order_relaxed);
}

// A copy is destroyed like an original and lowers the count, so it has to raise it as well. With
// the implicit copy constructor the count would fall too low and hide areas that are still
// unfinished.
Area::UnfinishedReporter::UnfinishedReporter(const UnfinishedReporter&)
{
    unfinishedReporters.fetch_add(1, std::memory_order_relaxed);
}

Area::UnfinishedReporter::~UnfinishedReporter()
{
    // Relaxed order is enough to keep the count itself exact, but it makes no other data of the
    // area visible to the drawing thread.
    unfinishedReporters.fetch_sub(1, std::memory_order_relaxed);
}

// Searches the subtree depth first and stops at the first child that reports unfinished content.
// The count check avoids walking a whole page when no reporting area is alive.
bool Area::hasUnfinishedAreas() const
{
    if (unfinishedReporters.load(std::memory_order_relaxed) == 0)
        return false;
    for (const Area* c = getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (c->hasUnfinishedAreas())
            return true;
    }
    return false;
}

// --- Breaking ------------------------------------------------------------------

bool Area::hasPendingContent() const
{
    // Pending content is a deferred text (a number not known yet) on the
    // area's page: such a page is neither drawn nor freed.
    const Area* page = getContainingPage();
    // Without a page there is nothing to look up, so the context is not even fetched and the
    // answer is false.
    const FContext* context = page ? getFContext() : nullptr;
    return context && context->hasUnresolvedOn(page);
}

// --- Directions and dimensions -------------------------------------------------

bool Area::isChildOfViewportArea() const
{
    if (isViewportArea())
        return false;
    const Area* parent = getParentArea();
    return parent && parent->isViewportArea();
}

// Tells whether the block and inline axes of the area trade places against its parent. A change
// between vertical and horizontal text swaps them, and so does a quarter turn; the two together
// cancel out. Vertical text in a horizontal parent gives true, but turned by 90 degrees it gives
// false. Without a parent only the turn counts.
bool Area::isBpIpSwapped() const
{
    const Area* parent = getParentArea();
    const KwWritingMode parentMode = parent ? parent->getWritingMode() : getWritingMode();
    const bool perpendicular = getReferenceOrientation().isPerpendicular();
    return (isVerticalText() != parentMode.isVerticalText()) != perpendicular;
}

// A block without a definite size fills its reference area, less its before and after positions,
// within its own minimum and maximum. With a reference of 500 and positions of 20 and 30 it gets
// 450, or 400 if its maximum is 400. If the reference area is itself an auto block, the call
// recurses upwards.
RyLengthRange Area::getBPDimRange() const
{
    if (!bpDimRange_.getLength().isAuto() || !isBlock())
        return bpDimRange_;
    const Area* ref = getContainingReferenceArea();
    if (!ref)
        return bpDimRange_;
    RyLengthRange range = ref->getBPDimRange();
    for (RySideEnum side : {RY_SIDE_BEFORE, RY_SIDE_AFTER}) {
        KwLength pos = getPosition(RySide(side));
        // An auto position takes nothing away, so that side reaches the edge of the reference
        // area.
        if (!pos.isAuto())
            range -= RyLengthRange(pos);
    }
    range.limitMinMaxValue(bpDimRange_);
    return range;
}

RyLengthRange Area::getIPDimRange() const
{
    if (!ipDimRange_.getLength().isAuto() || !isBlock())
        return ipDimRange_;
    const Area* ref = getContainingReferenceArea();
    if (!ref)
        return ipDimRange_;
    // Unlike the block direction, this starts from the single length of the reference area, not
    // from its range.
    RyLengthRange range(ref->getIPDim());
    for (RySideEnum side : {RY_SIDE_START, RY_SIDE_END}) {
        KwLength pos = getPosition(RySide(side));
        if (!pos.isAuto())
            range -= RyLengthRange(pos);
    }
    range.limitMinMaxValue(ipDimRange_);
    if (isCSS()) {
        // In CSS the limits of the areas between this one and the reference area apply too. Their
        // stored ranges are read directly, since getIPDimRange would work out each one's size
        // again from the reference area.
        for (const Area* a = getParentArea(); a && a != ref; a = a->getParentArea())
            range.limitMinMaxValue(a->ipDimRange_);
    }
    return range;
}

KwLength Area::getAllocBPDim() const
{
    // Adds the offsets on both sides to the resolved size: offsets of 10 and 10 around 200 give
    // 220. It uses the range getter, not the stored field, so an auto block counts with the size
    // it fills.
    return getAllocContentOffset(RySide(RY_SIDE_AFTER))
           + getAllocContentOffset(RySide(RY_SIDE_BEFORE)) + getBPDimRange().getLength();
}

KwLength Area::getAllocIPDim() const
{
    return getAllocContentOffset(RySide(RY_SIDE_END)) + getAllocContentOffset(RySide(RY_SIDE_START))
           + getIPDimRange().getLength();
}

// Sums the positions on one side up to the page or page region, which count as the origin: 10
// inside a reference area that lies at 50 gives 60.
KwLength Area::getFixedPosition(RySide side) const
{
    if (kw_cast<PageViewportArea>(this) || kw_cast<PageRegionReferenceArea>(this)
        || kw_cast<PageRegionViewportArea>(this))
        return KwLength(0);
    KwLength position = getPosition(side);
    const Area* ref = getContainingReferenceArea();
    // The side is made absolute with this area's writing mode before it goes up. The reference
    // area may have another mode, in which start, for example, would mean a different edge.
    if (ref)
        position += ref->getFixedPosition(side.toAbsolute(getWritingMode()));
    return position;
}

// --- Set-up and kinds ------------------------------------------------------------

FObject* Area::getSetupBy() const
{
    FObject* fo = getGeneratedBy();
    if (!fo)
        return nullptr;
    // Outside CSS an object sets up its own areas, except for a page sequence. That one, like a
    // CSS element, can generate page and region areas whose properties belong to the page master
    // or region.
    if (!fo->isCSS() && fo->getFOName() != KN_page_sequence)
        return fo;
    FObject* setup = nullptr;
    switch (getAreaLocalName().getID()) {
    case KN_PageReferenceArea:
    case KN_PageViewportArea:
    case KN_PageRegionReferenceArea:
    case KN_PageRegionViewportArea:
        setup = getFOPageMaster();
        break;
    case KN_RegionReferenceArea:
    case KN_RegionViewportArea:
    case KN_MarginRegionReferenceArea:
    case KN_MarginRegionViewportArea:
        setup = getFORegion();
        break;
    default:
        break;
    }
    // Other kinds of area, and page or region areas without a master or region object, fall back
    // to the generating object, so the result is null only when there is none.
    return setup ? setup : fo;
}

KwName Area::getDisplayRole() const
{
    const FObject* fo = getGeneratedBy();
    if (isLoaded() || !fo)
        return getAttribute(displayRoleAttribute()).getNameValue();
    // The area directly inside a viewport area has the role block, whatever its object is. This
    // comes before the CSS test and so holds for both kinds of object.
    if (!isViewportArea()) {
        const Area* parent = getParentArea();
        if (parent && parent->isViewportArea())
            return KwName(KN_block);
    }
    if (!fo->isCSS())
        return KwName();
    // CSS elements answer the role of their display model, which CSS
    // layout provides; without one the element is not displayed.
    return KwName(KN_none);
}

bool Area::isInlineLevel() const
{
    return getDisplayRole() == KN_inline;
}

bool Area::isStackingContext() const
{
    const FObject* fo = getGeneratedBy();
    if (isLoaded() || !fo)
        return getAttribute(stackingContextAttribute()).isTrue();
    if (!fo->createsStackingContext())
        return false;
    const Area* parent = getParentArea();
    // One object can generate nested areas, and only the outermost may form the context, or it
    // would be stacked twice. An area without a parent forms none, whereas the positioned test
    // below accepts one.
    return parent && (kw_cast<AreaRoot>(parent) || parent->getGeneratedBy() != fo);
}

bool Area::isAbsoluteOrFixedPositioned() const
{
    const FObject* fo = getGeneratedBy();
    if (isLoaded() || !fo)
        return getAttribute(positionedAttribute()).isTrue();
    if (!fo->isPositioned())
        return false;
    const Area* parent = getParentArea();
    return !parent || parent->getGeneratedBy() != fo;
}

bool Area::isLinkDestination() const
{
    if (getFlag(AreaFlag::LINK_DESTINATION | AreaFlag::PENDING_DESTINATION))
        return true;
    // A possible destination counts only on the first area of a chain and not on a line area, so a
    // split block does not offer the same target again on each part.
    return getFlag(AreaFlag::MAY_BE_DESTINATION) && !isLineArea()
           && !getFlag(AreaFlag::CONTINUES);
}

// --- Merging a split chain -------------------------------------------------------

void Area::unsplitArea()
{
    // Returns at once for an area that is not split or has no later part, so callers need not
    // check first.
    if (!getFlag(AreaFlag::CONTINUED) || !getNextContinued())
        return;
    // Works from the end of the chain to the front. For parts A, B and C, the children of C move
    // into B and then those of B into A, so that each part is already complete when it is moved.
    Area* last = getLastContinued();
    while (last != this) {
        Area* prev = last->getPreviousContinued();
        if (!prev)
            break;
        // Keep the part alive while it is taken out of the tree.
        KwPtr<Area> keep(last);
        // Appending a node takes it out of its old parent, so the first child is a new one on each
        // pass and the children keep their order.
        while (KwNode* child = last->getFirstChild()) {
            if (!prev->appendChild(child))
                break;
            Area* moved = asArea(child);
            // Line areas and children that start afresh are only moved; just a continued area may
            // have to be joined to its earlier part.
            if (!moved || moved->isLineArea() || !moved->getFlag(AreaFlag::CONTINUES))
                continue;
            Area* before = moved->getPreviousSiblingArea();
            // The split may run through nested areas. Once moved, a continued child can stand
            // right behind its own earlier part, and the two are merged in the same way, down
            // through the levels.
            if (before && moved->getPreviousContinued() == before)
                before->unsplitArea();
        }
        if (KwNode* parent = last->getParentNode())
            parent->removeChild(last);
        // Both directions of the link are cut, so neither part still points at the other when the
        // emptied one is released.
        last->setPreviousContinued(nullptr);
        prev->setNextContinued(nullptr);
        last = prev;
    }
}

} // namespace RynEngine
