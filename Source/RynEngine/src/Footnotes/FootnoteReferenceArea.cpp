// Growth of a footnote reference area: it is exactly as tall as its notes,
// and the flow beside it gets what remains of its region or column.
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "BlockLayout/NormalAreaWalker.h"
#include <RynEngine/AreaTree/PageAreas.h>
#include "Footnotes/NoteAreas.h"
#include "FOTree/FOPageSequence.h"

#include <RynEngine/Properties/RySpace.h>

#include "Footnotes/FootnoteColumns.h"
#include "Footnotes/FootnoteRegionBox.h"
#include "Footnotes/InlineStacking.h"
#include "Footnotes/FootnoteDuplicates.h"

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

namespace {

// A note made for a footnote body, as against the separator's area, which
// the page sequence makes.
bool isFootnoteNote(const Area* a)
{
    return kw_cast<const FootnoteArea>(a) && !kw_cast<FOPageSequence>(a->getGeneratedBy());
}

// The separator stands only above notes.
void dropLoneFootnoteSeparator(Area& notes)
{
    for (Area* c = notes.getFirstChildArea(); c; c = c->getNextSiblingArea())
        if (isFootnoteNote(c))
            return;
    while (Area* c = notes.getFirstChildArea())
        notes.removeChild(c);
}

// Notes waiting beside the notes area before them in the same region go
// to the next page with it.
bool waitsForNextPage(const FootnoteReferenceArea& notes)
{
    const Area* previous = notes.getPreviousSiblingArea();
    return kw_cast<RegionReferenceArea>(notes.getParentArea()) && previous
        && kw_cast<FootnoteReferenceArea>(const_cast<Area*>(previous));
}

} // namespace

int32_t FootnoteReferenceArea::getPageNumber() const
{
    const Area* parent = getParentArea();
    if (!parent)
        return FlowReferenceArea::getPageNumber();
    return parent->getPageNumber() + (waitsForNextPage(*this) ? 1 : 0);
}

int32_t FootnoteReferenceArea::getAbsPageNumber() const
{
    const Area* parent = getParentArea();
    if (!parent)
        return FlowReferenceArea::getAbsPageNumber();
    return parent->getAbsPageNumber() + (waitsForNextPage(*this) ? 1 : 0);
}

void FootnoteReferenceArea::refinish()
{
    if (FootnoteColumns::isColumned(this)) {
        FootnoteColumns::balance(*this);
        // A separator above empty columns goes; the columns stay for the
        // notes still to come.
        bool anyNote = false;
        for (Area* n : FootnoteColumns::notesOf(this))
            anyNote = anyNote || isFootnoteNote(n);
        if (!anyNote)
            for (Area* c = getFirstChildArea(); c;) {
                Area* next = c->getNextSiblingArea();
                if (kw_cast<FootnoteArea>(c))
                    removeChild(c);
                c = next;
            }
    } else {
        dropLoneFootnoteSeparator(*this);
    }
    if (InlineStacking::firstNoteContinuesElsewhere(*this)) {
        // The first note ran on in a line of a note it no longer follows
        // (it moved to another page): the notes are laid out again, each
        // starting or running on as its new neighbours allow. The offset
        // goes first, so that the new layout cannot come back here.
        for (Area* a = getFirstChildArea(); a; a = a->getNextSiblingArea())
            if (auto* note = kw_cast<FootnoteArea>(a); note && note->getCitation()) {
                note->setInlineOffset(KwLength(0));
                note->getSpaceBefore() = RySpace();
                break;
            }
        if (getFContext()) {
            relayoutContent();
            return;
        }
    }
    // A note that repeats a citation the area shows already is hidden where
    // the notes ask for it.
    for (Area* c = getFirstChildArea(); c; c = c->getNextSiblingArea())
        if (FootnoteDuplicates::suppressionAsked(c)) {
            FootnoteDuplicates::settle(this);
            break;
        }
    if (auto* first = kw_cast<NormalArea>(getFirstChildArea())) {
        first->setStackPosition(RyLengthRange(KwLength(0)));
        NormalAreaWalker(this, NormalAreaWalker::StopBefore).restackFollowing();
    } else {
        setStackingEnd(RyLengthRange(KwLength(0)));
    }
    const KwLength extent = getStackingEnd().getLength();
    const KwLength before = getBPDimRange().getLength();
    const bool changed = !isFinished() || before.isAuto() || !RyLengthRange::nearlyEqual(before, extent);
    setBPDim(extent);
    // The region's box around the notes shows while there are notes.
    // An image named anew (also one replacing the image a continuation
    // brought from another page's box) is loaded; a continuation under the
    // same image keeps its copy.
    if (FootnoteRegionBox::apply(*this))
        initGraphicImage();
    FlowReferenceArea::refinish();
    // The region (or column) gives its flow the rest once its notes are
    // sized (page finishing and the carry-over do that).
    if (changed)
        if (Area* holder = getParentArea())
            holder->notifyAddFloatReferenceArea();
}

} // namespace RynEngine
