/*
 * Finds which notes at a page's foot would go on with the content after a float anchor's line. The
 * flow is first traced up to its page region; the note areas there are then walked, and each note
 * is judged by where its citation stands against that line. The result pairs the earliest such
 * citation with the summed room of those notes.
 */
#include "Floats/NotesCitedBelowSideFloats.h"
#include "Footnotes/FootnoteColumns.h"
#include "Footnotes/NoteAreas.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/AreaTree/PageAreas.h>

namespace RynEngine::Floats::NotesCitedBelowSideFloats {

const Area* regionOfPageFlow(const Area& flow)
{
    const Area* part = flow.getParentArea();
    if (!part || !(kw_cast<const ColumnReferenceArea>(part) || kw_cast<const SpanReferenceArea>(part)))
        return nullptr;
    const Area* main = part->getParentArea();
    return main && kw_cast<const MainReferenceArea>(main) ? main->getParentArea() : nullptr;
}

Citations citedBelowLineOf(const KwNode& anchor, const Area& flow, bool inLineToo)
{
    Citations cited;
    const auto* a = kw_cast<const Area>(&anchor);
    // An anchor outside a line (one opening a block) stands for itself.
    const Area* line = a && a->isInlineLevel() ? a->getContainingLineArea() : a;
    const Area* region = regionOfPageFlow(flow);
    if (!line || !region || !line->isDescendantOf(&flow))
        return cited;
    for (const Area* k = region->getFirstChildArea(); k; k = k->getNextSiblingArea()) {
        if (!kw_cast<const FootnoteReferenceArea>(k))
            continue;
        // One columned note area voids the whole answer, including what earlier note areas had
        // added.
        if (FootnoteColumns::isColumned(k))
            return {};
        float notesRoom = 0;
        bool all = true;
        for (const Area* n : FootnoteColumns::notesOf(k)) {
            const auto* note = kw_cast<const FootnoteArea>(n);
            const Area* citation
                = note && note->getCitation() ? note->getCitation()->getLastContinued() : nullptr;
            const bool inLine = citation && citation->isDescendantOf(line);
            // A citation inside the line is tested apart from those after it, so that `inLineToo`
            // alone decides whether its note counts.
            if (!citation || !citation->isDescendantOf(&flow) || (inLine && !inLineToo)
                || !(inLine || line->isPrecedingOf(citation))) {
                all = false;
                continue;
            }
            if (!n->getBPDim().isAuto())
                notesRoom += n->getBPDim().getValue();
            if (!cited.first || citation->isPrecedingOf(cited.first))
                cited.first = citation;
        }
        // Where every note goes on, so does the room above them (their
        // separator).
        if (all && cited.first && !k->getBPDim().isAuto())
            notesRoom = k->getBPDim().getValue();
        // With notes of 20 and 30 in an area of 60, both going on add 60; where the second alone
        // goes on, 30 is added.
        cited.room += notesRoom;
    }
    return cited;
}

} // namespace RynEngine::Floats::NotesCitedBelowSideFloats
