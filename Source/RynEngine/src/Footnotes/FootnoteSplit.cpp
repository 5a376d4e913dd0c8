#include "Footnotes/FootnoteSplit.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>

#include "Footnotes/FootnoteRegionBox.h"
#include "Pagination/CarryOverFits.h"

#include <KwCommon/KwNameEnum.h>

#include <vector>

namespace RynEngine::FootnoteSplit {

namespace {

using CarryOverFits::known;

float splitLength(KwLength l)
{
    return known(l).getValue();
}

// Where the citation's line ends in the flow: the room for notes starts
// below it.
float citationBottom(const Area* note, const Area* flow)
{
    const auto* footnote = kw_cast<const FootnoteArea>(note);
    Area* citation = footnote ? footnote->getCitation() : nullptr;
    if (!citation)
        return 0;
    const Area* line = citation->getLastContinued();
    if (Area* l = line->getContainingLineArea())
        line = l;
    if (!line->isDescendantOf(flow))
        return 0;
    return splitLength(CarryOverFits::offsetInFlow(line, flow)) + splitLength(line->getBPDim());
}

// The flow whose text stands above the notes of the holder: the column's
// flow, or the first column's of the region's main reference area.
const Area* flowBesideNotes(const Area* holder)
{
    if (!holder)
        return nullptr;
    if (kw_cast<const ColumnReferenceArea>(holder)) {
        for (Area* c = holder->getFirstChildArea(); c; c = c->getNextSiblingArea())
            if (kw_cast<NormalFlowReferenceArea>(c))
                return c;
        return nullptr;
    }
    for (Area* m = holder->getFirstChildArea(); m; m = m->getNextSiblingArea()) {
        if (!kw_cast<MainReferenceArea>(m))
            continue;
        for (Area* c = m->getFirstChildArea(); c; c = c->getNextSiblingArea())
            if (kw_cast<ColumnReferenceArea>(c))
                return flowBesideNotes(c);
    }
    return nullptr;
}

// Notes are split only below a region whose main area holds one column and
// nothing else (no spanning part): where columns or spans are cut and moved
// on, the pieces of a split note could outlive the areas they are linked
// with.
bool splitsNotesOf(const Area* holder)
{
    if (!kw_cast<const RegionReferenceArea>(holder))
        return false;
    for (Area* m = holder->getFirstChildArea(); m; m = m->getNextSiblingArea()) {
        if (!kw_cast<MainReferenceArea>(m))
            continue;
        Area* only = m->getFirstChildArea();
        return kw_cast<ColumnReferenceArea>(only) && !only->getNextSiblingArea()
            && only->getColumnCount() <= 1;
    }
    return false;
}

} // namespace

bool splitTallNote(Area* note)
{
    Area* notes = note ? note->getParentArea() : nullptr;
    Area* holder = notes ? notes->getParentArea() : nullptr;
    const Area* flow = flowBesideNotes(holder);
    if (!kw_cast<FootnoteReferenceArea>(notes) || !splitsNotesOf(holder) || !flow
        || notes->getLastChildArea() != note || note->getFirstChildArea() == note->getLastChildArea())
        return false;
    const float region = splitLength(holder->getBPDimRange().getLength());
    const float above = splitLength(note->getPosition(RySide(KN_before)));
    const float extent = splitLength(note->getBPDim());
    const float citation = citationBottom(note, flow);
    // Below the citation's line where it stands in this flow; a note that
    // goes on from an earlier page has what the text here leaves.
    const float text = citation > 0 ? citation : splitLength(flow->getContentAmount().getLength());
    const float box = splitLength(FootnoteRegionBox::blockOutset(notes));
    const float room = region - text - above - box;
    if (extent <= room + CarryOverFits::kTolerance)
        return false;
    // A note that would stand whole under a line at the top of the next
    // page is moved there whole by the carry-over.
    if (citation > 0) {
        const Area* line = kw_cast<FootnoteArea>(note)->getCitation()->getLastContinued();
        if (Area* l = line->getContainingLineArea())
            line = l;
        if (extent + above + box <= region - splitLength(line->getBPDim()) + CarryOverFits::kTolerance)
            return false;
    }
    // The first block of the body that reaches below the room moves on with
    // the blocks after it.
    Area* cut = nullptr;
    for (Area* b = note->getFirstChildArea(); b && !cut; b = b->getNextSiblingArea()) {
        const float bottom = splitLength(b->getPosition(RySide(KN_before))) + splitLength(b->getBPDim());
        if (bottom > room + CarryOverFits::kTolerance)
            cut = b;
    }
    if (!cut || cut == note->getFirstChildArea())
        return false;
    KwPtr<Area> rest = note->splitArea(cut);
    if (!rest)
        return false;
    if (Area* parent = rest->getParentArea())
        parent->removeChild(rest.get());
    Area* next = notes->getNextContinued();
    if (!next) {
        KwPtr<Area> made = notes->clone(false);
        notes->setNextContinued(made.get());
        made->setPreviousContinued(notes);
        made->setFlag(AreaFlag::CONTINUES, true);
        notes->setFlag(AreaFlag::CONTINUED, true);
        holder->insertBefore(made.get(), notes->getNextSibling());
        next = made.get();
        // The separator heads the notes on the next page too.
        Area* separator = notes->getFirstChildArea();
        if (kw_cast<FootnoteArea>(separator) && !kw_cast<FootnoteArea>(separator)->getCitation()
            && separator != note) {
            KwPtr<Area> lead = separator->clone(true);
            next->appendChild(lead.get());
        }
    }
    // The rest of the note goes ahead of the notes that wait there.
    Area* before = next->getFirstChildArea();
    while (before && kw_cast<FootnoteArea>(before) && !kw_cast<FootnoteArea>(before)->getCitation())
        before = before->getNextSiblingArea();
    next->insertBefore(rest.get(), before);
    rest->setFlag2(AreaFlag2::NOTE_MOVED, true);
    notes->refinish();
    next->refinish();
    return true;
}

} // namespace RynEngine::FootnoteSplit
