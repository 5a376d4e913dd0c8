/*
 * Takes areas out of the tree so that layout can resume from an earlier point. Discarding goes
 * through discardArea, which unlinks the descendants and the area itself by unlinkDiscardedArea
 * and then detaches the subtree from its parent. Two broader operations choose what goes: one by
 * position, climbing from an area towards a stop area, the other by generating node among a
 * container's children.
 */
#include "AreaTree/AreaDiscard.h"
#include "AreaTree/AreaDiscardOrder.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/AreaTree/PageAreas.h>

#include <vector>

namespace RynEngine::AreaDiscard {

bool onPageNotHandedOut(const Area* area)
{
    const Area* page = area ? area->getContainingPage() : nullptr;
    if (!page)
        return true;
    if (const auto* viewport = kw_cast<const PageViewportArea>(page); viewport && viewport->isOutputDone())
        return false;
    // Pages are handed out in order, the last one as the formatter's
    // current page, and a renderer takes only pages handed out.
    const Formatter* formatter = page->getFormatter();
    // With page 5 as the current one, page 6 may still change and page 5 may not.
    return !formatter || page->getAbsPageNumber() > formatter->getCurrentAbsPageNumber();
}

namespace {

bool isFloatArea(const Area* area)
{
    return area->isFloat();
}

void discardChildrenIf(Area* parent, FContext* context, bool (*test)(const Area*, const KwNode*),
                       const KwNode* node)
{
    for (Area* c = parent->getFirstChildArea(); c;) {
        Area* next = c->getNextSiblingArea();
        if (test(c, node))
            discardArea(c, context);
        c = next;
    }
}

} // namespace

void unlinkDiscardedArea(Area* area, FContext* context)
{
    if (!area)
        return;
    if (context)
        context->forgetArea(area);
    area->noteDiscarded();
    if (Area* previous = area->getPreviousContinued()) {
        // The neighbour is cut only if it still points back here, as it may be linked to another
        // area by now.
        if (previous->getNextContinued() == area)
            previous->setNextContinued(nullptr);
        area->setPreviousContinued(nullptr);
    }
    if (Area* next = area->getNextContinued()) {
        if (next->getPreviousContinued() == area)
            next->setPreviousContinued(nullptr);
        area->setNextContinued(nullptr);
    }
}

void discardArea(Area* area, FContext* context)
{
    if (!area)
        return;
    // Keeps the area alive through its removal from the parent, which comes last so that the walk
    // sees the subtree whole.
    KwPtr<Area> hold(area);
    for (KwNode* n = area->getFirstChild() ? area->getNextInSubtree(area) : nullptr; n;
         n = n->getNextInSubtree(area))
        if (n->isArea())
            unlinkDiscardedArea(static_cast<Area*>(n), context);
    unlinkDiscardedArea(area, context);
    if (KwNode* parent = area->getParentNode())
        parent->removeChild(area);
}

void discardAreasAfter(Area* area, Area* stop, FContext* context)
{
    for (Area* level = area; level && level != stop;) {
        Area* parent = level->getParentArea();
        if (!parent)
            break;
        // Floats stand in front of the normal content they belong to.
        if (Area* firstNormal = parent->getFirstChildNormalArea()) {
            // Inserting each float before the same first normal child keeps their order: N1 F1 N2
            // F2 becomes F1 F2 N1 N2.
            for (Area* c = firstNormal->getNextSiblingArea(); c;) {
                Area* next = c->getNextSiblingArea();
                if (isFloatArea(c)) {
                    KwPtr<Area> hold(c);
                    parent->removeChild(c);
                    parent->insertBefore(c, firstNormal);
                }
                c = next;
            }
        }
        if (!level->discardLaterCellsOfRow(context)) {
            // A float ends the loop when the level's area itself stands among the floats in front:
            // with F1 F2 N1 and F1 as the level, N1 goes and F2 stays.
            while (Area* last = parent->getLastChildArea()) {
                if (last == level || isFloatArea(last))
                    break;
                discardArea(last, context);
            }
        }
        level = parent;
    }
}

void discardLaterOutOfFlowAreas(KwNode* node, Area* container, FContext* context)
{
    if (!container)
        return;
    // With a null node madeBefore is false for each child, so all children of this kind go.
    discardChildrenIf(container, context,
                      [](const Area* c, const KwNode* n) {
                          return c->isReferenceArea() && !c->isNormalArea() && !isFloatArea(c)
                              && !madeBefore(c, n);
                      },
                      node);
}

} // namespace RynEngine::AreaDiscard

namespace RynEngine {

// False leaves it to discardAreasAfter to discard the later siblings itself.
bool Area::discardLaterCellsOfRow(FContext* context)
{
    (void)context;
    return false;
}

} // namespace RynEngine

