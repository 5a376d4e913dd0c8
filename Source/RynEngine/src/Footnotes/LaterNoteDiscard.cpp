// The notes that go when layout goes back to an earlier node: footnotes,
// before floats and side notes of later nodes, with what they leave empty.
#include "AreaTree/AreaDiscard.h"
#include "AreaTree/AreaDiscardOrder.h"

#include <RynEngine/FOTree/FObject.h>

#include "Floats/FloatReferenceAreas.h"
#include "Footnotes/FootnoteColumns.h"
#include "Footnotes/NoteAreas.h"

#include <vector>

namespace RynEngine::AreaDiscard {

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

} // namespace RynEngine::AreaDiscard
