#include "Floats/PageNotesBelowCarriedFloats.h"
#include "Floats/NotesCitedBelowSideFloats.h"
#include "Floats/SideFloatGeometry.h"
#include "Footnotes/FootnoteColumns.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>

namespace RynEngine::Floats::PageNotesBelowCarriedFloats {

CitedNotes citedIn(const Area& flow)
{
    CitedNotes cited;
    // A span of the page's flow as well as a column: a float carried into
    // a span stands over the notes its lines cite all the same.
    const Area* region = NotesCitedBelowSideFloats::regionOfPageFlow(flow);
    if (!region || region->getBPDim().isAuto())
        return cited;
    for (const Area* k = region->getFirstChildArea(); k; k = k->getNextSiblingArea()) {
        if (!kw_cast<const FootnoteReferenceArea>(k))
            continue;
        // Notes set in columns of their own are left alone.
        if (FootnoteColumns::isColumned(k))
            return {};
        for (const Area* a : FootnoteColumns::notesOf(k)) {
            const auto* note = kw_cast<const FootnoteArea>(a);
            const Area* citation
                = note && note->getCitation() ? note->getCitation()->getLastContinued() : nullptr;
            if (!citation || !citation->isDescendantOf(&flow))
                return {};
            if (!cited.firstCitation || citation->isPrecedingOf(cited.firstCitation))
                cited.firstCitation = citation;
        }
        if (!k->getBPDim().isAuto())
            cited.room += k->getBPDim().getValue();
    }
    return cited;
}

float freshRoomOfNotesShortenedLastColumn(const Area& flow)
{
    const Area* column = flow.getParentArea();
    if (!column || !kw_cast<const ColumnReferenceArea>(column) || column->getNextSiblingArea()
        || flow.getColumnCount() < 2 || columnNumberOfPart(flow) != flow.getColumnCount())
        return 0;
    const KwLength top = column->getPosition(RySide(RY_SIDE_BEFORE));
    if (!top.isAuto() && !top.isZero())
        return 0;
    const Area* main = column->getParentArea();
    const Area* region = NotesCitedBelowSideFloats::regionOfPageFlow(flow);
    const KwLength room = flow.getAmountLimit();
    if (!main || !region || region->getBPDim().isAuto() || room.isAuto() || !(region->getBPDim() > room))
        return 0;
    // Only notes cited in the row's earlier columns: they stay on this page
    // whatever this column does. Notes carried from an earlier page, or
    // cited here, may yet leave it.
    bool any = false;
    for (const Area* k = region->getFirstChildArea(); k; k = k->getNextSiblingArea()) {
        if (!kw_cast<const FootnoteReferenceArea>(k))
            continue;
        if (FootnoteColumns::isColumned(k))
            return 0;
        for (const Area* a : FootnoteColumns::notesOf(k)) {
            const auto* note = kw_cast<const FootnoteArea>(a);
            const Area* citation
                = note && note->getCitation() ? note->getCitation()->getLastContinued() : nullptr;
            if (!citation || !citation->isDescendantOf(main) || citation->isDescendantOf(&flow))
                return 0;
            any = true;
        }
    }
    return any ? region->getBPDim().getValue() : 0;
}

} // namespace RynEngine::Floats::PageNotesBelowCarriedFloats
