// Merging the footnote reference areas of a column at a span change.
#include "Footnotes/FootnoteColumnMerge.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/Pagination/FOPageSequence.h>

#include "Pagination/CarryOverFits.h"

#include <KwCommon/KwNameEnum.h>

#include <vector>

namespace RynEngine::FootnoteColumnMerge {

namespace {

// A note made for a footnote body, as against the separator's area.
bool mergedIsNote(const Area* a)
{
    return kw_cast<const FootnoteArea>(a) && !kw_cast<FOPageSequence>(a->getGeneratedBy());
}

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
    Area* onward = first->getNextContinued();
    for (Area* c = first->getNextSiblingArea(); c;) {
        Area* next = c->getNextSiblingArea();
        if (kw_cast<FootnoteReferenceArea>(c)) {
            KwPtr<Area> hold(c);
            // Notes with content move over in order; the piece's own
            // separator and empty notes go with the piece.
            while (Area* n = c->getFirstChildArea()) {
                KwPtr<Area> note(n);
                c->removeChild(n);
                if (mergedIsNote(n) && n->getFirstChildArea())
                    first->appendChild(n);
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
    KwLength taken = known(flow->getContentAmount().getLength());
    Area* separator = nullptr;
    Area* splitAt = nullptr;
    for (Area* a = notes->getFirstChildArea(); a && !splitAt; a = a->getNextSiblingArea()) {
        if (!kw_cast<FootnoteArea>(a))
            continue;
        if (!mergedIsNote(a)) {
            separator = a;
            taken = taken + extentOf(a);
            continue;
        }
        taken = taken + extentOf(a);
        if (!CarryOverFits::fitsIn(room, taken, KwLength(0)))
            splitAt = a;
    }
    if (!splitAt)
        return KwPtr<Area>();
    const bool anyKept = splitAt->getPreviousSiblingArea() && splitAt->getPreviousSiblingArea() != separator;
    std::vector<KwPtr<Area>> moving;
    for (Area* a = splitAt; a; a = a->getNextSiblingArea())
        moving.emplace_back(a);
    for (KwPtr<Area>& a : moving) {
        notes->removeChild(a.get());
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
        insertAt = into->getFirstChildArea();
        while (insertAt && kw_cast<FootnoteArea>(insertAt) && !mergedIsNote(insertAt))
            insertAt = insertAt->getNextSiblingArea();
    } else {
        made = notes->clone(false);
        into = made.get();
        notes->setNextContinued(into);
        into->setPreviousContinued(notes);
        into->setFlag(AreaFlag::CONTINUES, true);
        notes->setFlag(AreaFlag::CONTINUED, true);
        if (separator) {
            KwPtr<Area> lead = anyKept ? separator->clone(true) : KwPtr<Area>(separator);
            into->appendChild(lead.get());
        }
    }
    for (KwPtr<Area>& a : moving)
        into->insertBefore(a.get(), insertAt);
    if (made && !separator)
        for (KwNameEnum n : { KN_space_before, KN_space_after })
            splitAt->setTrait(FPName(n), KwValue(KwLength(0)));
    notes->isFinished() ? notes->refinish() : notes->finish();
    if (!made && into->isFinished())
        into->refinish();
    return made;
}

} // namespace RynEngine::FootnoteColumnMerge
