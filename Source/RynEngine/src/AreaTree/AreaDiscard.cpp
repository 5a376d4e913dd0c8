#include "AreaTree/AreaDiscard.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>
#include "Floats/FloatAreas.h"
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/Tables/TableAreas.h>

#include "Floats/FloatReferenceAreas.h"
#include "Footnotes/FootnoteColumns.h"
#include "Footnotes/NoteAreas.h"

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
    return !formatter || page->getAbsPageNumber() > formatter->getCurrentAbsPageNumber();
}

namespace {

// Whether an area made by the generating node stays when layout restarts
// at the node: only areas of earlier nodes do.
bool madeBefore(const Area* area, const KwNode* node)
{
    const KwNode* by = area->getGeneratedByNode();
    return by && node && by->isPrecedingOf(node);
}

bool isFloatArea(const Area* area)
{
    return kw_cast<FloatReferenceArea>(const_cast<Area*>(area)) != nullptr;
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
    // A float whose area goes is laid out again when its anchor is.
    if (isFloatArea(area))
        Floats::noteFloatAreaDropped(*area);
    if (Area* previous = area->getPreviousContinued()) {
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
        if (kw_cast<TableCellArea>(level) && level->getRowspan() <= 1) {
            const int32_t row = level->getTableRowNumber();
            for (Area* c = level->getNextSiblingArea(); c;) {
                Area* next = c->getNextSiblingArea();
                if (kw_cast<TableCellArea>(c) && c->getTableRowNumber() == row)
                    discardArea(c, context);
                c = next;
            }
        } else {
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
    discardChildrenIf(container, context,
                      [](const Area* c, const KwNode* n) {
                          return c->isReferenceArea() && !c->isNormalArea() && !isFloatArea(c)
                              && !madeBefore(c, n);
                      },
                      node);
}

void discardLaterNoteAreas(KwNode* node, Area* container, FContext* context)
{
    if (!container)
        return;
    for (Area* notes = container->getFirstChildArea(); notes;) {
        Area* following = notes->getNextSiblingArea();
        if (kw_cast<FootnoteReferenceArea>(notes) || kw_cast<BeforeFloatReferenceArea>(notes)) {
            bool separatorMet = false;
            Area* separator = nullptr;
            // Notes in columns of their own: the columns stay, their
            // notes made later go.
            for (Area* c : FootnoteColumns::notesOf(notes))
                if (c->getParentArea() != notes && !madeBefore(c, node))
                    discardArea(c, context);
            for (Area* c = notes->getFirstChildArea(); c;) {
                Area* next = c->getNextSiblingArea();
                const FObject* by = c->getGeneratedBy();
                const bool bySequence = by && by->getFOName() == KN_page_sequence;
                if (kw_cast<BlockViewportArea>(c)) {
                    // The columns of the notes.
                } else if (bySequence) {
                    separatorMet = true;
                    separator = c;
                } else if (!madeBefore(c, node)) {
                    discardArea(c, context);
                }
                c = next;
            }
            // A separator with nothing to separate goes too.
            const Area* afterSeparator = separator ? separator->getNextSiblingArea() : nullptr;
            const bool columnsEmpty = kw_cast<BlockViewportArea>(afterSeparator) && !afterSeparator->getNextSiblingArea()
                && FootnoteColumns::notesOf(notes).size() == 1;
            if (separatorMet && separator && notes->getFirstChildArea() == separator
                && (!afterSeparator || columnsEmpty))
                discardArea(separator, context);
            if (!notes->getFirstChildArea())
                discardArea(notes, context);
        }
        notes = following;
    }
}

void discardLaterSideNotes(KwNode* node, Area* page, FContext* context)
{
    if (!page)
        return;
    // Side notes stand over the start and end regions: page, page
    // reference area, region viewport, region reference area, notes.
    std::vector<Area*> holders;
    for (Area* reference = page->getFirstChildArea(); reference; reference = reference->getNextSiblingArea())
        for (Area* viewport = reference->getFirstChildArea(); viewport; viewport = viewport->getNextSiblingArea())
            for (Area* region = viewport->getFirstChildArea(); region; region = region->getNextSiblingArea())
                for (Area* a = region->getFirstChildArea(); a; a = a->getNextSiblingArea())
                    if (kw_cast<SideNoteReferenceArea>(a))
                        holders.push_back(a);
    for (Area* holder : holders) {
        KwPtr<Area> hold(holder);
        for (Area* c = holder->getFirstChildArea(); c;) {
            Area* next = c->getNextSiblingArea();
            if (!madeBefore(c, node))
                discardArea(c, context);
            c = next;
        }
        if (!holder->getFirstChildArea())
            discardArea(holder, context);
    }
}

void returnContinuedRowCells(Area* area)
{
    Area* cell = area;
    while (cell && !kw_cast<TableCellArea>(cell))
        cell = cell->getParentArea();
    Area* row = cell ? cell->getParentArea() : nullptr;
    Area* group = row ? row->getParentArea() : nullptr;
    if (!kw_cast<TableRowArea>(row) || !group || group->isFirst() || !row->isFirst())
        return;
    for (Area* c = row->getFirstChildArea(); c;) {
        Area* next = c->getNextSiblingArea();
        Area* earlier = c != cell && kw_cast<TableCellArea>(c) ? c->getPreviousContinued() : nullptr;
        Area* earlierRow = earlier ? earlier->getParentArea() : nullptr;
        // A cell carried into this table piece by the table's own split
        // (a cell spanning rows across the break) stays: the restart lays
        // out this piece again, it does not divide the table a second
        // time, so nothing would bring the carried content back.
        if (earlierRow && earlierRow != row && earlierRow->getParentArea() == group) {
            KwPtr<Area> hold(c);
            row->removeChild(c);
            earlierRow->appendChild(c);
            c->setTrait(FPName(KN_visibility), KwValue(KwName(KN_hidden)));
        }
        c = next;
    }
}

} // namespace RynEngine::AreaDiscard

