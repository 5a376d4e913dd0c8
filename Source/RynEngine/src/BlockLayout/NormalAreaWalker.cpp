/*
 * Moves a cursor through the normal areas stacked in one container, and measures or restacks them
 * from its stops. All movement but entering a child rests on a single step, which turns tree order
 * into edges and whole units. The measures give each stop a length and an offset; restacking adds
 * those lengths up in walk order, writing an area's position at its before edge and a
 * content-sized extent at its after edge, when its children are already placed. Results go
 * straight into the areas, since the walker itself holds only its area, stop and mode.
 */
#include "BlockLayout/NormalAreaWalker.h"

#include "StackingSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>

#include <KwCommon/KwTreeIterator.h>

#include <cmath>
#include <type_traits>

namespace RynEngine {

// Walkers are copied at every step of every stacking and breaking routine.
static_assert(sizeof(NormalAreaWalker) <= 2 * sizeof(void*));
static_assert(std::is_trivially_copyable_v<NormalAreaWalker>);

namespace {

// Whether the node stops the walk or becomes its next area: a normal area,
// or the flow reference area that contains the walker's area (which ends
// the walk); never a line-number area.
bool isCandidate(const KwNode* node, const Area* from, const Area*& container)
{
    if (!node->isArea())
        return false;
    const Area* a = static_cast<const Area*>(node);
    if (a->isLineNumberArea())
        return false;
    if (a->isNormalArea())
        return true;
    if (!a->isFlowReferenceArea())
        return false;
    // Looked up only when a flow reference area is met, then kept by the caller for the rest of
    // the same step.
    if (!container)
        container = from->getContainingReferenceArea();
    return a == container;
}

// The unit stop the area makes when it is one; StopEnd when it is entered.
int8_t unitStopOf(const Area* a, bool inlineMode)
{
    if (a->isText())
        return NormalAreaWalker::StopText;
    // In inline mode the line is the container being walked, so it is no unit there.
    if (!inlineMode && a->isLineArea())
        return NormalAreaWalker::StopLine;
    if (a->isSpecialNormalArea())
        return a->hasChildNodes() ? NormalAreaWalker::StopSpecial
                                  : NormalAreaWalker::StopSpecialEmpty;
    return NormalAreaWalker::StopEnd;
}

// The last child normal area of a line that counts: trailing areas beside
// the line (its number, its continued-line mark) stand for nothing.
Area* lastCountingChild(const Area* parent)
{
    Area* last = parent->getLastChildNormalArea();
    while (last && last->isLineNumberArea())
        last = last->getPreviousSiblingNormalArea();
    return last;
}

} // namespace

NormalAreaWalker::NormalAreaWalker(Area* a, int edge)
{
    if (!a)
        return;
    if (a->isNormalArea()) {
        area = a;
        stop = static_cast<int8_t>(edge);
    } else if (a->isFlowReferenceArea()) {
        area = edge == StopBefore ? a->getFirstChildNormalArea() : a->getLastChildNormalArea();
        stop = area ? static_cast<int8_t>(edge) : int8_t(StopEnd);
    }
}

NormalAreaWalker::NormalAreaWalker(Area* a, int edge, bool inl) : inlineMode(inl)
{
    if (!inl) {
        *this = NormalAreaWalker(a, edge);
        return;
    }
    if (!a)
        return;
    if (a->isInline()) {
        area = a;
        stop = static_cast<int8_t>(edge);
    } else if (a->isLineArea()) {
        // Only the trailing side passes over line-number areas.
        area = edge == StopBefore ? a->getFirstChildNormalArea() : lastCountingChild(a);
        stop = area ? static_cast<int8_t>(edge) : int8_t(StopEnd);
    }
}

NormalAreaWalker NormalAreaWalker::at(Area* a, Stop s, bool inl)
{
    NormalAreaWalker w;
    w.area = a;
    // A null area forces StopEnd, so the result equals a walker of the same mode that has run off
    // the end.
    w.stop = a ? int8_t(s) : int8_t(StopEnd);
    w.inlineMode = inl;
    return w;
}

NormalAreaWalker& NormalAreaWalker::step(bool forward)
{
    if (!area) {
        stop = StopEnd;
        return *this;
    }
    // From the edge at which a unit is entered, onto the unit; from a unit,
    // onto its other edge.
    if (stop == (forward ? StopBefore : StopAfter)) {
        // Going forward, a text is met as StopBefore, StopText, StopAfter, and going backward in
        // the reverse order. Only an area that is no unit falls through to the tree walk below,
        // which then visits its children.
        const int8_t unit = unitStopOf(area, inlineMode);
        if (unit != StopEnd) {
            stop = unit;
            return *this;
        }
    } else if (stop >= StopLine) {
        stop = forward ? StopAfter : StopBefore;
        return *this;
    }
    const Area* container = nullptr;
    // The flag says on which side of the area the iterator starts. Forward from a before edge it
    // starts on the way in, so the children come next; from an after edge it starts past them.
    // Backward, an after edge leads into the last child and a before edge leads out of the area.
    KwTreeIterator it(nullptr, area, forward ? stop != StopBefore : stop == StopAfter);
    while (KwNode* n = forward ? it.nextNode() : it.previousNode()) {
        // A post-visit is the after side of a node in both directions: forward the walk is leaving
        // the node there, backward it is entering it.
        const bool exit = it.atPostVisit();
        if (!isCandidate(n, area, container)) {
            // Met on the way in: its whole subtree is passed over.
            if (exit != forward)
                it.setCurrentNode(n, forward);
            continue;
        }
        Area* a = static_cast<Area*>(n);
        // Reaching the container ends the walk: the flow reference area, or in inline mode the
        // line, which passes the candidate test as a normal area and must be caught here.
        if (!a->isNormalArea() || (inlineMode && a->isLineArea()))
            break;
        area = a;
        stop = exit ? StopAfter : StopBefore;
        return *this;
    }
    area = nullptr;
    stop = StopEnd;
    return *this;
}

NormalAreaWalker& NormalAreaWalker::nextUnit()
{
    // Moves at least once, so a walker already on a unit goes on to another one. At the end the
    // area is null, which stops the loop.
    do
        next();
    while (area && stop < StopLine);
    return *this;
}

NormalAreaWalker& NormalAreaWalker::previousUnit()
{
    do
        previous();
    while (area && stop < StopLine);
    return *this;
}

NormalAreaWalker NormalAreaWalker::peekNext() const
{
    NormalAreaWalker w = *this;
    w.next();
    return w;
}

NormalAreaWalker NormalAreaWalker::peekPrevious() const
{
    NormalAreaWalker w = *this;
    w.previous();
    return w;
}

bool NormalAreaWalker::enterChild()
{
    if (!isEdge())
        return false;
    if (!area->isSimpleNormalArea() && !area->isSpecialNonReferenceNormalArea())
        return false;
    // Only the outermost child is tried. If it is not a normal area the call fails, whereas a step
    // would pass over it and go on to its siblings.
    KwNode* child = stop == StopBefore ? area->getFirstChild() : area->getLastChild();
    if (!child || !child->isArea() || !static_cast<Area*>(child)->isNormalArea())
        return false;
    area = static_cast<Area*>(child);
    return true;
}

// --- Measures -------------------------------------------------------------

RyLengthRange NormalAreaWalker::getSpaceRange() const
{
    if (!area || stop == StopEnd)
        return RyLengthRange(KwLength(0));
    if (stop >= StopLine)
        return stacking::extentOf(area, inlineMode);
    // The stop can only be an edge here, so the space is not null.
    RyLengthRange range = getStopSpace()->getLengthRange();
    range += RyLengthRange(getBorderPlusPaddingAtStop());
    if (stop == StopBefore && area->hasSideFloatCleared()) {
        if (const auto* block = kw_cast<BlockArea>(area))
            range += RyLengthRange(block->getClearance());
    }
    return range;
}

// With position 100, extent 40, 10 of space, border and padding before and 6 after, the before
// edge runs from 90 to 100, a unit from 100 to 140 and the after edge from 140 to 146. This method
// gives the first number of each pair, getOffsetRange the second.
RyLengthRange NormalAreaWalker::getStartOffsetRange() const
{
    if (!area || stop == StopEnd)
        return RyLengthRange(KwLength(0));
    RyLengthRange r = stacking::positionOf(area);
    if (stop == StopBefore)
        r -= getSpaceRange();
    else if (stop == StopAfter)
        r += stacking::extentOf(area, inlineMode);
    return r;
}

RyLengthRange NormalAreaWalker::getOffsetRange() const
{
    if (!area || stop == StopEnd)
        return RyLengthRange(KwLength(0));
    RyLengthRange r = stacking::positionOf(area);
    if (stop == StopBefore)
        return r;
    r += stacking::extentOf(area, inlineMode);
    if (stop == StopAfter)
        r += getSpaceRange();
    return r;
}

// --- Edges ------------------------------------------------------------------

RySide NormalAreaWalker::getStopSide() const
{
    if (!area)
        return RySide();
    if (stop == StopBefore)
        return RySide(inlineMode ? RY_SIDE_START : RY_SIDE_BEFORE);
    if (stop == StopAfter)
        return RySide(inlineMode ? RY_SIDE_END : RY_SIDE_AFTER);
    return RySide();
}

KwLength NormalAreaWalker::getBorderPlusPaddingAtStop() const
{
    if (!isEdge())
        return KwLength(0);
    return area->getBorderPlusPadding(getStopSide());
}

bool NormalAreaWalker::hasBorderOrPaddingAtStop() const
{
    if (!isEdge())
        return false;
    if (!area->getFlag(AreaFlag::BORDER) && !area->getFlag(AreaFlag::PADDING))
        return false;
    // A set flag does not settle it: the sum on this side may still be zero.
    return !getBorderPlusPaddingAtStop().isZero();
}

Area* NormalAreaWalker::getContainer() const
{
    if (!area)
        return nullptr;
    return inlineMode ? area->getContainingLineArea() : area->getContainingReferenceArea();
}

bool NormalAreaWalker::hasPrecedingStop() const
{
    if (!area)
        return false;
    if (stop != StopBefore)
        return true;
    const Area* parent = area->getParentArea();
    if (!parent)
        return true;
    const bool container = inlineMode ? parent->isLineArea() : parent->isFlowReferenceArea();
    // A first child deeper down still has its parent's before edge ahead of it, so only a direct
    // child of the container can answer false.
    return !(container && parent->getFirstChildNormalArea() == area);
}

bool NormalAreaWalker::hasFollowingStop() const
{
    if (!area)
        return false;
    if (stop != StopAfter)
        return true;
    const Area* parent = area->getParentArea();
    if (!parent)
        return true;
    const bool container = inlineMode ? parent->isLineArea() : parent->isFlowReferenceArea();
    // An area followed only by line-number areas counts as the last one.
    return !(container && lastCountingChild(parent) == area);
}

RySpace* NormalAreaWalker::getStopSpace() const
{
    if (!isEdge())
        return nullptr;
    NormalArea* n = stacking::normalOf(area);
    return stop == StopBefore ? &n->getSpaceBefore() : &n->getSpaceAfter();
}

// --- Restacking -----------------------------------------------------------

RyLengthRange stacking::restack(NormalAreaWalker w, const NormalAreaWalker* until,
                                RyLengthRange acc, Area* container)
{
    // acc is the offset at which the current stop begins. The stop until is not processed, so the
    // result is where it begins; without until, it is where the container's content ends.
    for (; w.area && !(until && w == *until); w.next()) {
        Area* a = w.area;
        if (w.stop == NormalAreaWalker::StopAfter) {
            // A specified extent wins over what the children took up, and stacking goes on from
            // its end. Otherwise the extent is what has been stacked since the area's position:
            // position 100 and children ending at 160 give 60.
            if (isExtentSpecified(a, w.inlineMode)) {
                acc = positionOf(a);
                acc += extentOf(a, w.inlineMode);
            } else {
                RyLengthRange extent = acc;
                extent -= positionOf(a);
                setExtent(a, w.inlineMode, extent);
            }
        }
        // At a before edge this makes acc the area's new position. At a unit it adds the extent,
        // read after any refinish at the before edge.
        acc += w.getSpaceRange();
        if (w.stop == NormalAreaWalker::StopBefore) {
            // Only an offset that really moved makes the area lay itself out
            // again; a NaN never equals anything, so it counts as moved.
            const float was = positionOf(a).getLength().getValue();
            const float now = acc.getLength().getValue();
            if (!(was == now)) {
                setPosition(a, acc);
                a->refinish();
            } else if (a->isText()) {
                // A text takes the new range even when its length is unchanged, but is not laid
                // out again.
                setPosition(a, acc);
            }
        }
        // The container is touched only when there is no until, and then its end is updated at
        // each stop.
        if (!until)
            setStackingEnd(container, acc);
    }
    return acc;
}

void NormalAreaWalker::restackFollowing() const
{
    if (!area)
        return;
    Area* container = getContainer();
    // At a before edge the space is taken off here and added back by the first step, so apart from
    // rounding the area keeps its place and only later ones move. Its own position must therefore
    // be right before the call.
    const RyLengthRange start = getStartOffsetRange();
    stacking::setStackingEnd(container, start);
    stacking::restack(*this, nullptr, start, container);
}

void NormalAreaWalker::shiftChildren(KwLength delta) const
{
    if (!area)
        return;
    Area* child = area->getFirstChildNormalArea();
    if (!child)
        return;
    RyLengthRange acc = stacking::positionOf(area);
    acc += RyLengthRange(delta);
    // The mode comes from the child, not from this walker, so a block-mode walker on a line can
    // shift the line's inline children.
    NormalAreaWalker w = at(child, StopBefore, child->isInline());
    // The walk ends on climbing back to the area's own after edge, or runs out when the area is
    // the container, as a line is for inline children. With position 100, delta 5 and 10 of space
    // before, the first child lands at 115.
    while (w.area && w.area != area) {
        if (w.stop == StopAfter) {
            // Extents stay as they are; the after edge follows from them, so
            // a childless area of fixed extent keeps its room.
            acc = stacking::positionOf(w.area);
            acc += stacking::extentOf(w.area, w.inlineMode);
        }
        acc += w.getSpaceRange();
        if (w.stop == StopBefore) {
            const float was = stacking::positionOf(w.area).getLength().getValue();
            if (!(was == acc.getLength().getValue())) {
                stacking::setPosition(w.area, acc);
                w.area->refinish();
            }
        }
        w.next();
    }
}

} // namespace RynEngine
