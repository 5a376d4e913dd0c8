// The region's notes cited in a later column of the sequence's last page.
// While the first column was settled at its break, the rest of the flow
// was still to be laid out, so the notes its lines cite were sent on
// beside the region's notes. Once the flow has ended the page's columns
// are all known: a note whose citation stands on this page comes back
// below them where the tallest column leaves it room, instead of opening
// a page of its own that holds nothing else.
#include "Floats/FloatReferenceAreas.h"
#include "Footnotes/NoteAreas.h"
#include "FOTree/FOPageSequence.h"
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Columns/ColumnAreas.h"
#include "Columns/ColumnReferenceAreas.h"
#include "Floats/FloatAreas.h"
#include <RynEngine/AreaTree/PageAreas.h>
#include "Footnotes/FootnoteColumns.h"
#include "Footnotes/FootnoteRegionBox.h"
#include "Footnotes/CarryOverFits.h"
#include "Columns/PageAreaWalk.h"

#include <vector>

namespace RynEngine {

namespace LastPageNotes {
using PageAreaWalk::enclosingAreaOf;
using PageAreaWalk::firstChildAreaOf;

// Whether the note was cited in a column of the page's main area, is whole
// (no part of it stands in an earlier piece) and waits for no later page.
bool citedOnThisPage(const FootnoteArea& note, const MainReferenceArea& main)
{
    if (!note.getCitation() || note.getPreviousContinued() || note.getFlag2(AreaFlag2::NOTE_HELD_BACK))
        return false;
    const Area* citation = note.getCitation()->getLastContinued();
    return enclosingAreaOf<MainReferenceArea>(citation) == &main
        && citation->getContainingPage() == main.getContainingPage();
}

// Whether a float stands anywhere in the columns: the columns' content
// amounts do not always reach its foot, so the room beside it is not
// known here.
bool holdsFloat(Area& main)
{
    for (KwNode* n = main.getFirstChild(); n; n = n->getNextInSubtree(&main))
        if (kw_cast<FloatReferenceArea>(n))
            return true;
    return false;
}

} // namespace LastPageNotes

bool FOPageSequence::takeBackNotesOfLaterColumns(Area* flowArea)
{
    using namespace CarryOverFits;
    using namespace LastPageNotes;
    auto* column = flowArea ? kw_cast<ColumnReferenceArea>(flowArea->getParentArea()) : nullptr;
    auto* main = enclosingAreaOf<MainReferenceArea>(column);
    auto* region = enclosingAreaOf<RegionReferenceArea>(main);
    if (!column || !main || !region || !notesForNextPage_.empty() || column->getColumnCount() < 2)
        return false;
    Area* piece = firstChildAreaOf<FootnoteReferenceArea>(region);
    Area* waiting = piece ? piece->getNextContinued() : nullptr;
    if (!waiting || waiting->getParentArea() != piece->getParentArea() || waiting->getNextContinued()
        || FootnoteColumns::isColumned(piece) || FootnoteColumns::isColumned(waiting) || holdsFloat(*main))
        return false;
    // The floats above the main area, the columns' tallest content and the
    // notes already below it take the region's room first.
    const KwLength limit = region->getAmountLimit();
    if (limit.isAuto())
        return false;
    KwLength taken = known(main->getPosition(RySide(KN_before)))
        + known(main->getTallestColumnAmount(-1).getLength()) + FootnoteRegionBox::blockOutset(piece);
    bool pieceHasSeparator = false;
    for (Area* a : FootnoteColumns::notesOf(piece)) {
        taken += extentOf(a);
        pieceHasSeparator = pieceHasSeparator || !kw_cast<FootnoteArea>(a)->getCitation();
    }
    // The notes come back in order, up to the first that finds no room; a
    // separator leading the waiting piece comes back with the first of
    // them when the piece here has none.
    std::vector<Area*> back;
    Area* separator = nullptr;
    for (Area* a : FootnoteColumns::notesOf(waiting)) {
        auto* note = kw_cast<FootnoteArea>(a);
        if (!note->getCitation()) {
            if (!pieceHasSeparator && back.empty()) {
                separator = note;
                taken += extentOf(note);
            }
            continue;
        }
        if (!citedOnThisPage(*note, *main) || limit - taken - extentOf(note) < KwLength::fromPoints(-kTolerance))
            break;
        taken += extentOf(note);
        back.push_back(note);
    }
    if (back.empty())
        return false;
    if (separator)
        back.insert(back.begin(), separator);
    for (Area* a : back) {
        KwPtr<Area> held(a);
        a->getParentArea()->removeChild(a);
        a->setFlag2(AreaFlag2::NOTE_MOVED, false);
        FootnoteColumns::insertNote(piece, a, a == separator ? FootnoteColumns::firstCitedNote(piece) : nullptr);
    }
    // A waiting piece left without a note is unlinked: no page is made
    // for it.
    if (!FootnoteColumns::firstCitedNote(waiting)) {
        KwPtr<Area> gone(waiting);
        piece->setNextContinued(nullptr);
        piece->setFlag(AreaFlag::CONTINUED, false);
        waiting->setPreviousContinued(nullptr);
        region->removeChild(waiting);
    } else {
        waiting->finish();
    }
    piece->isFinished() ? piece->refinish() : piece->finish();
    region->notifyAddFloatReferenceArea();
    fitFootnoteAreas(flowArea);
    return true;
}

} // namespace RynEngine
