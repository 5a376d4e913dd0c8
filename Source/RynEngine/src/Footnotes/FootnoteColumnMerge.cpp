// Merging the footnote reference areas of a column at a span change.
#include "Footnotes/FootnoteColumnMerge.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Columns/ColumnReferenceAreas.h"
#include "Footnotes/NoteAreas.h"
#include "FOTree/FOPageSequence.h"

#include "Footnotes/FootnoteColumnSplit.h"
#include "Footnotes/FootnoteColumns.h"
#include "Footnotes/CarryOverFits.h"

#include <KwCommon/KwNameEnum.h>

#include <algorithm>
#include <vector>

namespace RynEngine::FootnoteColumnMerge {

namespace {

// A note made for a footnote body, as against the separator's area.
bool mergedIsNote(const Area* a)
{
    // Both kinds are footnote areas, so the object that made the area tells them apart: the
    // separator's comes from the page sequence.
    return kw_cast<const FootnoteArea>(a) && !kw_cast<FOPageSequence>(a->getGeneratedBy());
}

// The area itself counts when it is a column. Null when no column holds it, and both methods below
// then do nothing.
Area* mergedColumnOf(Area* inColumn)
{
    Area* column = inColumn;
    while (column && !kw_cast<ColumnReferenceArea>(column))
        column = column->getParentArea();
    return column;
}

} // namespace

bool mergeColumnFootnotes(Area* inColumn)
{
    Area* column = mergedColumnOf(inColumn);
    if (!column)
        return false;
    Area* first = nullptr;
    for (Area* c = column->getFirstChildArea(); c && !first; c = c->getNextSiblingArea())
        if (kw_cast<FootnoteReferenceArea>(c))
            first = c;
    if (!first)
        return false;
    bool merged = false;
    // Kept in a local while areas are absorbed and written back after the loop. In a chain first,
    // c, d, where c is absorbed, onward moves from c to d and d's previous link is set to first.
    Area* onward = first->getNextContinued();
    for (Area* c = first->getNextSiblingArea(); c;) {
        // Read before c leaves the column, when its sibling links can still be followed.
        Area* next = c->getNextSiblingArea();
        if (kw_cast<FootnoteReferenceArea>(c)) {
            KwPtr<Area> hold(c);
            // Notes with content move over in order (into the last note
            // column where the notes stand in columns); the area's own
            // separator and empty notes go with it.
            for (Area* n : FootnoteColumns::notesOf(c)) {
                KwPtr<Area> note(n);
                n->getParentArea()->removeChild(n);
                if (mergedIsNote(n) && n->getFirstChildArea())
                    FootnoteColumns::insertNote(first, n, nullptr);
            }
            if (onward == c)
                onward = c->getNextContinued();
            if (Area* later = c->getNextContinued())
                later->setPreviousContinued(first);
            c->setNextContinued(nullptr);
            c->setPreviousContinued(nullptr);
            column->removeChild(c);
            merged = true;
        }
        c = next;
    }
    if (!merged)
        return false;
    first->setNextContinued(onward);
    first->refinish();
    return true;
}

KwPtr<Area> splitUnfittingNotes(Area* inColumn, KwLength room)
{
    using CarryOverFits::extentOf;
    using CarryOverFits::known;
    Area* column = mergedColumnOf(inColumn);
    if (!column || room.isAuto())
        return KwPtr<Area>();
    Area* notes = nullptr;
    Area* flow = nullptr;
    for (Area* c = column->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!notes && kw_cast<FootnoteReferenceArea>(c))
            notes = c;
        if (!flow && kw_cast<NormalFlowReferenceArea>(c))
            flow = c;
    }
    if (!notes || !flow)
        return KwPtr<Area>();
    // The room is used up in order: the column's text, the separator, then note by note until one
    // no longer fits.
    KwLength taken = known(flow->getContentAmount().getLength());
    Area* separator = nullptr;
    Area* splitAt = nullptr;
    // Notes in columns of their own take the height of their tallest
    // column, shared out as the columns will be.
    const int32_t noteColumns = FootnoteColumns::columnCountOf(notes);
    std::vector<FootnoteColumnSplit::NoteShape> shared;
    const std::vector<Area*> all = FootnoteColumns::notesOf(notes);
    for (Area* a : all) {
        if (!mergedIsNote(a)) {
            separator = a;
            taken = taken + extentOf(a);
            continue;
        }
        // For note columns the height is worked out anew with each note added, while taken stays
        // at text plus separator. With room 100, text 60, separator 10 and three uncuttable notes
        // of 12, a single column reaches 106 and sends the third note on; two columns need about
        // 24, so 94 fits and all three stay.
        if (noteColumns > 1) {
            shared.push_back(FootnoteColumnSplit::shapeOf(a));
            const KwLength height = KwLength::fromPoints(FootnoteColumnSplit::leastColumnHeight(shared, noteColumns));
            if (!CarryOverFits::fitsIn(room, taken + height, KwLength(0)))
                splitAt = a;
        } else {
            taken = taken + extentOf(a);
            if (!CarryOverFits::fitsIn(room, taken, KwLength(0)))
                splitAt = a;
        }
        if (splitAt)
            break;
    }
    if (!splitAt)
        return KwPtr<Area>();
    const auto at = std::find(all.begin(), all.end(), splitAt);
    const bool anyKept = std::any_of(all.begin(), at, [](const Area* a) { return mergedIsNote(a); });
    // Everything from the first unfitting note goes on, even a later note short enough to fit, so
    // the notes keep their order. The pointers hold the areas while they are out of the tree.
    std::vector<KwPtr<Area>> moving(at, all.end());
    for (KwPtr<Area>& a : moving) {
        a->getParentArea()->removeChild(a.get());
        a->setFlag2(AreaFlag2::NOTE_MOVED, true);
    }
    // A piece left with its separator alone keeps nothing.
    if (!anyKept && separator)
        notes->removeChild(separator);

    KwPtr<Area> made;
    Area* into = notes->getNextContinued();
    Area* insertAt = nullptr;
    if (into) {
        // Ahead of the notes already going on, after their separator.
        insertAt = FootnoteColumns::firstCitedNote(into);
    } else {
        made = FootnoteColumns::makeContinuation(notes, separator, anyKept);
        into = made.get();
    }
    // Each note goes in front of the same insertAt, so a and b put before x give a, b, x.
    for (KwPtr<Area>& a : moving)
        FootnoteColumns::insertNote(into, a.get(), insertAt);
    // Without a separator the first moved note leads the new piece, and its spaces are dropped.
    if (made && !separator)
        for (KwNameEnum n : { KN_space_before, KN_space_after })
            splitAt->setTrait(FPName(n), KwValue(KwLength(0)));
    // The area lost notes, so it is stacked again. A new piece is left for the caller to finish,
    // and a continuation still open is not closed here.
    notes->isFinished() ? notes->refinish() : notes->finish();
    if (!made && into->isFinished())
        into->refinish();
    // Null also when the notes joined an existing continuation, so null does not mean that nothing
    // moved.
    return made;
}

} // namespace RynEngine::FootnoteColumnMerge
