#include "Footnotes/FootnoteQueue.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/AreaTree/PageAreas.h>

#include "BlockLayout/BreakServices.h"
#include "BlockLayout/FlowBreakSupport.h"
#include "Floats/FloatReferenceAreas.h"
#include "Footnotes/FootnoteColumnSplit.h"
#include "Footnotes/FootnoteColumns.h"
#include "Footnotes/FootnoteRegionBox.h"
#include "Footnotes/CarryOverFits.h"
#include "Footnotes/NoteAreas.h"

#include <algorithm>
#include <vector>

namespace RynEngine::FootnoteQueue {

namespace {

// The room a line takes in its flow: its extent and the spaces its leading
// sets above and below it.
float lineRoom(const Area* line)
{
    return CarryOverFits::known(line->getBPDim()).getValue()
        + CarryOverFits::known(line->getSpace(RySide(KN_before)).getLength()).getValue()
        + CarryOverFits::known(line->getSpace(RySide(KN_after)).getLength()).getValue();
}

// Whether the float `f` of a flow `height` tall runs past the flow's foot
// by no more than `notes`.
bool pastFootByNoMoreThan(const Area* f, float height, float notes)
{
    const float tolerance = CarryOverFits::kTolerance;
    const float end = CarryOverFits::known(f->getPosition(RySide(RY_SIDE_BEFORE))).getValue()
        + CarryOverFits::known(f->getBPDim()).getValue();
    return end > height + tolerance && !(end > height + notes + tolerance);
}

// Whether a float of an earlier column of the row that holds `column` runs
// past its flow's foot by no more than `notes`: a before or after float, or
// a side float (one carried to the column's top stays there, fit or not,
// and one that no part holds stands further past than the notes' room).
bool earlierColumnFloatPastFoot(const Area* column, float notes)
{
    for (Area* col = column->getPreviousSiblingArea(); col; col = col->getPreviousSiblingArea()) {
        if (!kw_cast<ColumnReferenceArea>(col))
            continue;
        for (Area* flow = col->getFirstChildArea(); flow; flow = flow->getNextSiblingArea()) {
            if (!kw_cast<NormalFlowReferenceArea>(flow))
                continue;
            const float height = CarryOverFits::known(flow->getBPDim()).getValue();
            for (Area* f = flow->getFirstChildArea(); f; f = f->getNextSiblingArea()) {
                if ((kw_cast<AbsoluteFloatArea>(f) || kw_cast<RelativeFloatArea>(f))
                    && pastFootByNoMoreThan(f, height, notes))
                    return true;
            }
        }
    }
    return false;
}

} // namespace

Area* citationOfNoteNotStandingNext(const Area* waiting, const Area* flow, const Area* region, int columns)
{
    // Only a piece still standing beside the piece before it waits for the
    // next page; notes in columns of their own are shared out there.
    const Area* before = waiting ? waiting->getPreviousContinued() : nullptr;
    if (!before || before->getParentArea() != waiting->getParentArea() || !flow || !region
        || FootnoteColumns::isColumned(waiting) || region->getBPDim().isAuto())
        return nullptr;
    const float page = region->getBPDim().getValue()
        - CarryOverFits::known(FootnoteRegionBox::blockOutset(waiting)).getValue();
    // The queued notes are shared out over the next page's columns as the
    // carry-over places them there: each column beside one line of text,
    // a note cut at the last place that fits what a column has left, or
    // begun in the next column where none does. (Summed up as one length,
    // the room the cuts leave unused at each column's foot was counted,
    // and a note that could not begin on that page passed as beginning
    // there: its citing line stayed, and it stood two pages after it.)
    std::vector<FootnoteColumnSplit::NoteShape> shapes;
    for (Area* a : FootnoteColumns::notesOf(const_cast<Area*>(waiting))) {
        auto* note = kw_cast<FootnoteArea>(a);
        Area* citation = note && note->getCitation() ? note->getCitation()->getLastContinued() : nullptr;
        shapes.push_back(FootnoteColumnSplit::shapeOf(a));
        if (!citation || !citation->isDescendantOf(flow))
            continue;
        // The citing line takes its leading too on the next page
        // (counted by its extent alone, notes that overfill that page
        // by less than the leading passed as beginning there).
        const Area* line = citation->getContainingLineArea();
        const float text = line ? lineRoom(line) : CarryOverFits::known(citation->getBPDim()).getValue();
        std::vector<int32_t> starts;
        FootnoteColumnSplit::fill(shapes, page - text, 0, nullptr, &starts);
        if (starts.back() >= std::max(columns, 1))
            return citation;
    }
    return nullptr;
}

Area* citationQueuedAheadInColumn(const Area* waiting, const Area* flow, const Area* held)
{
    const Area* before = waiting ? waiting->getPreviousContinued() : nullptr;
    if (!before || before->getParentArea() != waiting->getParentArea() || !flow || !held
        || FootnoteColumns::isColumned(waiting))
        return nullptr;
    const KwLength room = flow->getAmountLimit();
    if (room.isAuto()
        || room + KwLength::fromPoints(CarryOverFits::kTolerance) < CarryOverFits::citationReach(held, flow))
        return nullptr;
    for (Area* a : FootnoteColumns::notesOf(const_cast<Area*>(waiting))) {
        auto* note = kw_cast<FootnoteArea>(a);
        Area* citation = note && note->getCitation() && !note->getPreviousContinued()
            ? note->getCitation()->getLastContinued()
            : nullptr;
        if (citation && citation->isDescendantOf(flow))
            return citation != held ? citation : nullptr;
    }
    return nullptr;
}

bool carriedNotesStandBelow(const Area* flow)
{
    const Area* page = flow ? flow->getContainingPage() : nullptr;
    const Area* column = flow ? kw_cast<ColumnReferenceArea>(flow->getParentArea()) : nullptr;
    if (!page || !column)
        return false;
    // The column's own notes area (notes kept by column); only its first
    // piece stands on this page, those after it wait there for the next.
    const Area* notes = nullptr;
    for (Area* k = column->getFirstChildArea(); k && !notes; k = k->getNextSiblingArea())
        if (kw_cast<FootnoteReferenceArea>(k))
            notes = k;
    if (!notes)
        return false;
    const auto citedInEarlierColumn = [column](const Area* citation) {
        for (const Area* c = column->getPreviousSiblingArea(); c;
             c = c->getPreviousSiblingArea())
            if (kw_cast<ColumnReferenceArea>(c) && citation->isDescendantOf(c))
                return true;
        return false;
    };
    for (Area* a : FootnoteColumns::notesOf(notes)) {
        auto* note = kw_cast<FootnoteArea>(a);
        const Area* citation =
            note && note->getCitation() ? note->getCitation()->getLastContinued() : nullptr;
        const Area* cited = citation ? citation->getContainingPage() : nullptr;
        if (!cited
            || CarryOverFits::known(CarryOverFits::extentOf(a)).getValue()
                <= CarryOverFits::kTolerance)
            continue;
        if (cited->getAbsPageNumber() < page->getAbsPageNumber()
            || (cited == page && citedInEarlierColumn(citation)))
            return true;
    }
    return false;
}

bool contentRunsIntoCarriedNotes(FlowReferenceArea& flow)
{
    if (!carriedNotesStandBelow(&flow))
        return false;
    const KwLength limit = flow.getAmountLimit();
    const KwLength content = flow.measureContentAmount(!flow.isReflowed(), false).getMinimum();
    return !limit.isAuto() && !content.isAuto()
        && limit + KwLength::fromPoints(CarryOverFits::kTolerance) < content;
}

bool onlyCarriedNotesStandBelow(const Area* flow)
{
    const Area* region = flow ? flow->getParentArea() : nullptr;
    while (region && !kw_cast<RegionReferenceArea>(region))
        region = region->getParentArea();
    const Area* page = region ? region->getContainingPage() : nullptr;
    if (!page)
        return false;
    bool room = false;
    for (Area* k = region->getFirstChildArea(); k; k = k->getNextSiblingArea()) {
        if (!kw_cast<FootnoteReferenceArea>(k))
            continue;
        if (FootnoteColumns::isColumned(k))
            return false;
        for (Area* a : FootnoteColumns::notesOf(k)) {
            auto* note = kw_cast<FootnoteArea>(a);
            const Area* citation =
                note && note->getCitation() ? note->getCitation()->getLastContinued() : nullptr;
            const Area* cited = citation ? citation->getContainingPage() : nullptr;
            if (!cited || cited == page || !(cited->getAbsPageNumber() < page->getAbsPageNumber()))
                return false;
            room = room
                || CarryOverFits::known(CarryOverFits::extentOf(a)).getValue() > CarryOverFits::kTolerance;
        }
        // Only the notes area standing on this page counts, not those
        // waiting beside it for the next.
        return room;
    }
    return false;
}

bool pageGivesWayToCarriedNotes(const Area* flow, const Area* at, const Area* held)
{
    if (!flow || !at || !held || !held->isDescendantOf(at) || flow->getColumnNumber() > 1)
        return false;
    const Area* region = flow->getParentArea();
    while (region && !kw_cast<RegionReferenceArea>(region))
        region = region->getParentArea();
    const Area* page = region ? region->getContainingPage() : nullptr;
    if (!page)
        return false;
    for (Area* k = region->getFirstChildArea(); k; k = k->getNextSiblingArea()) {
        if (!kw_cast<FootnoteReferenceArea>(k))
            continue;
        for (Area* a : FootnoteColumns::notesOf(k)) {
            auto* note = kw_cast<FootnoteArea>(a);
            const Area* citation =
                note && note->getCitation() ? note->getCitation()->getLastContinued() : nullptr;
            const Area* cited = citation ? citation->getContainingPage() : nullptr;
            if (cited && cited != page && cited->getAbsPageNumber() < page->getAbsPageNumber()
                && CarryOverFits::known(CarryOverFits::extentOf(a)).getValue()
                    > CarryOverFits::kTolerance)
                return true;
        }
        // Only the piece standing on this page counts, not those waiting
        // beside it for the next.
        return false;
    }
    return false;
}

namespace {

// The notes area at the foot of the region holding `flow`, a page's column
// flow; null without notes.
const Area* pageNotesOfColumnFlow(const Area* flow)
{
    const Area* region = flow->getParentArea();
    while (region && !kw_cast<RegionReferenceArea>(region))
        region = region->getParentArea();
    if (!region)
        return nullptr;
    for (const Area* k = region->getFirstChildArea(); k; k = k->getNextSiblingArea())
        if (kw_cast<FootnoteReferenceArea>(k))
            return CarryOverFits::known(k->getBPDim()).getValue() > CarryOverFits::kTolerance ? k : nullptr;
    return nullptr;
}

// The citation of the first note of `notes` that `flow` cites (the piece
// standing on this page, not those waiting beside it for the next); with
// `onlyFlows`, null unless every note of `notes` is cited in `flow`.
Area* firstCitationIn(const Area* notes, const Area* flow, bool onlyFlows)
{
    Area* cited = nullptr;
    for (Area* a : FootnoteColumns::notesOf(notes)) {
        auto* note = kw_cast<FootnoteArea>(a);
        Area* citation = note && note->getCitation() ? note->getCitation()->getLastContinued() : nullptr;
        const bool inFlow = citation && citation->isDescendantOf(flow);
        if (inFlow && !cited)
            cited = citation;
        if (!onlyFlows && cited)
            return cited;
        if (onlyFlows && !inFlow)
            return nullptr;
    }
    return cited;
}

// Whether a side float carried to `flow` from an earlier page (its anchor
// stands there; not the rest of a float cut there) runs past the flow's
// foot by no more than `notes`.
bool carriedSideFloatPastFoot(const Area* flow, float notes)
{
    const float height = CarryOverFits::known(flow->getBPDim()).getValue();
    const Area* page = flow->getContainingPage();
    for (const Area* f = flow->getFirstChildArea(); f; f = f->getNextSiblingArea()) {
        const KwNode* anchor = kw_cast<RelativeFloatArea>(f) ? BreakServices::getFloatAnchor(f) : nullptr;
        if (!anchor || !anchor->isArea() || f->getPreviousContinued() || BreakLayout::isInside(anchor, flow))
            continue;
        // Only one whose anchor stands on an earlier page: one whose line
        // stands on this page goes on with that line instead.
        const Area* anchorPage = static_cast<const Area*>(anchor)->getContainingPage();
        if (!page || !anchorPage || !(anchorPage->getAbsPageNumber() < page->getAbsPageNumber()))
            continue;
        if (pastFootByNoMoreThan(f, height, notes))
            return true;
    }
    return false;
}

} // namespace

Area* citationRaisingNotesIntoEarlierFloat(const Area* flow)
{
    if (!flow || !kw_cast<NormalFlowReferenceArea>(flow))
        return nullptr;
    const Area* column = flow->getParentArea();
    if (!kw_cast<ColumnReferenceArea>(column) || !column->getPreviousSiblingArea())
        return nullptr;
    const Area* notes = pageNotesOfColumnFlow(flow);
    Area* cited = notes ? firstCitationIn(notes, flow, false) : nullptr;
    return cited && earlierColumnFloatPastFoot(column, CarryOverFits::known(notes->getBPDim()).getValue())
        ? cited
        : nullptr;
}

Area* citationRaisingNotesIntoCarriedSideFloat(const Area* flow)
{
    // Only in a row of columns: a page of one column sends such a float on
    // at the break (it goes on to a fresh page).
    if (!flow || !kw_cast<NormalFlowReferenceArea>(flow) || !kw_cast<ColumnReferenceArea>(flow->getParentArea())
        || flow->getColumnCount() < 2)
        return nullptr;
    const Area* notes = pageNotesOfColumnFlow(flow);
    Area* cited = notes ? firstCitationIn(notes, flow, true) : nullptr;
    return cited && carriedSideFloatPastFoot(flow, CarryOverFits::known(notes->getBPDim()).getValue()) ? cited
                                                                                                        : nullptr;
}

} // namespace RynEngine::FootnoteQueue
