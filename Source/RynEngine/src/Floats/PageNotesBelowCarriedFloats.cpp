#include "Floats/PageNotesBelowCarriedFloats.h"
#include "Floats/NotesCitedBelowSideFloats.h"
#include "Footnotes/FootnoteColumns.h"
#include "Footnotes/NoteAreas.h"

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

} // namespace RynEngine::Floats::PageNotesBelowCarriedFloats
