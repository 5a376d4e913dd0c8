#include "Footnotes/ReflowerCarriedNotes.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/AreaTree/PageAreas.h>

#include "Floats/FloatReferenceAreas.h"
#include "Footnotes/FootnoteColumns.h"
#include "Footnotes/NoteAreas.h"

#include <vector>

namespace RynEngine::ReflowerCarriedNotes {

namespace {

int32_t pageOf(const Area* area)
{
    const Area* page = area->getContainingPage();
    return page ? page->getAbsPageNumber() : 0;
}

bool isSeparator(const Area* note)
{
    const FObject* by = note->getGeneratedBy();
    return by && by->getFOName() == KN_page_sequence;
}

// A note of an earlier object: its citation is not laid out again.
bool madeBefore(const Area* note, const KwNode* node)
{
    const KwNode* by = note->getGeneratedByNode();
    return by && node && !isSeparator(note) && by->isPrecedingOf(node);
}

// The notes areas of the removed pages, outermost only (the columns of a
// columned notes area are reached through it), in page order.
std::vector<Area*> carriedPieces(const Area* root, int32_t keptPage)
{
    // The removed pages are the last ones: found from the end, so a
    // restart does not walk the pages before it.
    std::vector<Area*> pages;
    for (Area* page = root->getLastChildArea(); page; page = page->getPreviousSiblingArea()) {
        if (!kw_cast<PageViewportArea>(page))
            continue;
        if (page->getAbsPageNumber() <= keptPage)
            break;
        pages.insert(pages.begin(), page);
    }
    std::vector<Area*> pieces;
    for (Area* page : pages) {
        for (KwNode* n = page; n; n = n->getNextInSubtree(page)) {
            auto* a = kw_cast<Area>(n);
            if (!a || (!kw_cast<FootnoteReferenceArea>(a) && !kw_cast<BeforeFloatReferenceArea>(a)))
                continue;
            if (FootnoteColumns::outerNotesOf(a) == a)
                pieces.push_back(a);
        }
    }
    return pieces;
}

// The last piece of the notes area's chain that stands on a kept page.
Area* keptPieceOf(Area* piece, int32_t keptPage)
{
    for (Area* p = piece->getPreviousContinued(); p; p = p->getPreviousContinued())
        if (pageOf(p) <= keptPage)
            return p;
    return nullptr;
}

const Area* rootOf(const Area* area)
{
    while (area && area->getParentArea())
        area = area->getParentArea();
    return area;
}

} // namespace

bool canTakeBack(const Area* root, int32_t keptPage, const KwNode* node)
{
    for (Area* piece : carriedPieces(rootOf(root), keptPage)) {
        for (const Area* note : FootnoteColumns::notesOf(piece)) {
            if (!madeBefore(note, node))
                continue;
            // The rest of a note cut on a kept page would have to be
            // joined to its first part there.
            if (note->getPreviousContinued() || !keptPieceOf(piece, keptPage))
                return false;
        }
    }
    return true;
}

void takeBack(Area* root, int32_t keptPage, const KwNode* node)
{
    for (Area* piece : carriedPieces(rootOf(root), keptPage)) {
        Area* kept = keptPieceOf(piece, keptPage);
        if (!kept)
            continue;
        const std::vector<Area*> notes = FootnoteColumns::notesOf(piece);
        bool moved = false;
        for (Area* note : notes) {
            if (!madeBefore(note, node))
                continue;
            // A piece all of whose notes went on lost its separator.
            if (!moved && isSeparator(notes.front())) {
                const std::vector<Area*> keptNotes = FootnoteColumns::notesOf(kept);
                if (keptNotes.empty() || !isSeparator(keptNotes.front()))
                    FootnoteColumns::leadWithSeparator(kept, notes.front(), true);
            }
            KwPtr<Area> hold(note);
            note->getParentArea()->removeChild(note);
            FootnoteColumns::insertNote(kept, note, nullptr);
            moved = true;
        }
        if (moved)
            kept->isFinished() ? kept->refinish() : kept->finish();
    }
}

} // namespace RynEngine::ReflowerCarriedNotes
