#include "Footnotes/FootnoteSplit.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>

#include "Footnotes/FootnoteColumnSplit.h"
#include "Footnotes/FootnoteColumns.h"
#include "Footnotes/FootnoteRegionBox.h"
#include "Pagination/CarryOverFits.h"

#include <KwCommon/KwNameEnum.h>

#include <algorithm>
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

// The rest of a note (and the notes after it) goes on in the continuation
// of its notes area, made on the page's holder when there is none yet,
// ahead of the notes that wait there.
void sendRestOn(Area* notes, Area* holder, Area* note, std::vector<KwPtr<Area>> moving)
{
    Area* next = notes->getNextContinued();
    if (!next) {
        KwPtr<Area> made = FootnoteColumns::makeContinuation(notes);
        holder->insertBefore(made.get(), notes->getNextSibling());
        next = made.get();
        // The separator heads the notes on the next page too.
        Area* separator = notes->getFirstChildArea();
        if (kw_cast<FootnoteArea>(separator) && !kw_cast<FootnoteArea>(separator)->getCitation()
            && separator != note) {
            KwPtr<Area> lead = separator->clone(true);
            next->insertBefore(lead.get(), next->getFirstChildArea());
        }
    }
    Area* before = nullptr;
    for (Area* a : FootnoteColumns::notesOf(next))
        if (!before && kw_cast<FootnoteArea>(a)->getCitation())
            before = a;
    for (KwPtr<Area>& rest : moving) {
        FootnoteColumns::insertNote(next, rest.get(), before);
        rest->setFlag2(AreaFlag2::NOTE_MOVED, true);
    }
    notes->refinish();
    next->refinish();
}

// A note in the columns of a footnote region: the notes are shared out
// over the columns under the room the page leaves them, and the part of
// the last note that would need a column more goes on.
bool splitColumnedNote(Area* note, Area* notes)
{
    using FootnoteColumnSplit::NoteShape;
    Area* holder = notes->getParentArea();
    const Area* flow = flowBesideNotes(holder);
    // The note (or its last fragment, where it runs on between columns) ends
    // the notes.
    bool last = false;
    for (const Area* a = FootnoteColumns::lastNoteOf(notes); a && !last; a = a->getPreviousContinued())
        last = a == note;
    if (!splitsNotesOf(holder) || !flow || !last)
        return false;
    const float region = splitLength(holder->getBPDimRange().getLength());
    const float citation = citationBottom(note, flow);
    const float text = citation > 0 ? citation : splitLength(flow->getContentAmount().getLength());
    float fixed = splitLength(FootnoteRegionBox::blockOutset(notes));
    for (Area* a = notes->getFirstChildArea(); a; a = a->getNextSiblingArea())
        if (kw_cast<FootnoteArea>(a))
            fixed += splitLength(CarryOverFits::extentOf(a));
    const int32_t count = FootnoteColumns::columnCountOf(notes);
    // Gathered, the fragments of a note cut between these columns are one
    // again: the note given may have joined the fragment before it.
    const KwPtr<Area> given(note);
    const std::vector<Area*> held = FootnoteColumns::gather(*notes);
    if (held.empty() || (held.back() != note && note->getParentArea())) {
        FootnoteColumns::balance(*notes);
        return false;
    }
    note = held.back();
    std::vector<NoteShape> shapes;
    for (Area* a : held)
        shapes.push_back(FootnoteColumnSplit::shapeOf(a));
    std::vector<FootnoteColumnSplit::PlannedCut> cuts;
    std::vector<int32_t> starts;
    const float height = region - text - fixed;
    Area* cut = nullptr;
    if (height > CarryOverFits::kTolerance
        && FootnoteColumnSplit::fill(shapes, height, 0, &cuts, &starts) > count && starts.back() < count) {
        // A note that would stand whole in the columns under a line at the
        // top of the next page is moved there whole by the carry-over.
        float line = 0;
        if (citation > 0) {
            const Area* l = kw_cast<FootnoteArea>(note)->getCitation()->getLastContinued();
            if (Area* containing = l->getContainingLineArea())
                l = containing;
            line = splitLength(l->getBPDim());
        }
        const bool fitsNextPage = citation > 0
            && FootnoteColumnSplit::fill({ shapes.back() }, region - line - fixed, 0, nullptr, nullptr) <= count;
        for (const auto& c : cuts)
            if (!fitsNextPage && c.note + 1 == held.size() && c.column == count)
                cut = c.rest;
    }
    std::vector<KwPtr<Area>> moving;
    if (cut) {
        moving.push_back(FootnoteColumnSplit::cutNote(held.back(), cut));
    } else if (height > CarryOverFits::kTolerance) {
        // Notes carried here from the page before can fill the columns
        // beside the text already on the page: from the first note that
        // reaches past the last column, the rest goes on again (that note
        // cut where it allows it, the notes after it whole).
        const float besideText = region - splitLength(flow->getContentAmount().getLength()) - fixed;
        cuts.clear();
        starts.clear();
        if (besideText > CarryOverFits::kTolerance
            && FootnoteColumnSplit::fill(shapes, besideText, 0, &cuts, &starts) > count) {
            size_t from = held.size();
            Area* at = nullptr;
            for (size_t i = 0; i < held.size() && from == held.size(); ++i)
                if (starts[i] >= count)
                    from = i;
            for (const auto& c : cuts)
                if (!at && c.column == count && c.note < from) {
                    from = c.note;
                    at = c.rest;
                }
            if (from < held.size() && (from > 0 || at)) {
                if (at)
                    moving.push_back(FootnoteColumnSplit::cutNote(held[from], at));
                for (size_t i = at ? from + 1 : from; i < held.size(); ++i) {
                    moving.emplace_back(held[i]);
                    held[i]->getParentArea()->removeChild(held[i]);
                }
            }
        }
    }
    moving.erase(std::remove(moving.begin(), moving.end(), KwPtr<Area>()), moving.end());
    FootnoteColumns::balance(*notes);
    if (moving.empty())
        return false;
    sendRestOn(notes, holder, note, std::move(moving));
    return true;
}

} // namespace

bool splitTallNote(Area* note)
{
    Area* notes = note ? note->getParentArea() : nullptr;
    if (Area* outer = FootnoteColumns::outerNotesOf(notes); outer && outer != notes)
        return kw_cast<FootnoteArea>(note) && splitColumnedNote(note, outer);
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
    std::vector<KwPtr<Area>> moving;
    moving.push_back(std::move(rest));
    sendRestOn(notes, holder, note, std::move(moving));
    return true;
}

bool splitLastNote(Area* notes)
{
    if (!notes)
        return false;
    return splitTallNote(FootnoteColumns::isColumned(notes) ? FootnoteColumns::lastNoteOf(notes)
                                                            : notes->getLastChildArea());
}

} // namespace RynEngine::FootnoteSplit
