// Span changes in a region with columns: a block with span="all" closes the
// columns above it at the height of the tallest, runs across the main area
// in a span area, and a new row of columns starts below it.
#include "Columns/SpanChanges.h"

#include "Floats/FloatReferenceAreas.h"
#include "Footnotes/NoteAreas.h"
#include "FOTree/FOPageSequence.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Columns/ColumnAreas.h"
#include "Columns/ColumnGeometry.h"
#include "Columns/ColumnReferenceAreas.h"
#include "Floats/FloatAreas.h"
#include "Floats/SideFloat.h"
#include "FOTree/FORegionElements.h"
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/AreaTree/PageAreas.h>

#include "BlockLayout/BreakServices.h"
#include "Columns/RowEndFloats.h"
#include "Columns/SpanLookups.h"
#include "FOTree/FONodeTests.h"
#include "Footnotes/FootnoteColumnMerge.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace RynEngine {

namespace {

bool isFloatObject(const FObject* fo)
{
    return isFONamed(fo, KN_float);
}

bool isParity(KwName v)
{
    return v == KN_even_page || v == KN_odd_page;
}

KwLength beforeOf(const Area* area)
{
    const KwLength before = area->getPosition(RySide(KN_before));
    return before.isAuto() ? KwLength(0) : before;
}

// Whether the object lies in one that lays its content out in a reference
// area of its own (a container, a table): the region's columns are not its
// columns.
bool insideOwnReferenceArea(const FObject* fo)
{
    return Columns::hasAncestorBelowFlow(fo, Columns::establishesOwnReferenceArea);
}

// The normal flow of the region's main area that the context stands in.
Area* mainNormalFlow(const FContext* context)
{
    Area* flow = context->getCurrentNormalFlowReferenceArea();
    Area* column = flow ? flow->getParentArea() : nullptr;
    if (!kw_cast<ColumnReferenceArea>(column) || !kw_cast<MainReferenceArea>(column->getParentArea()))
        return nullptr;
    return flow;
}

// Whether the column holds a side float held above its anchor's line
// (its place settled where it stands) that, joined back into the row's
// first flow at that place, would stand beside the lines the row's earlier
// columns hold.
bool heldSideFloatWouldStandBesideRow(ColumnReferenceArea& column)
{
    Area* flow = getFirstFlowReferenceArea(&column);
    float rowEnd = 0;
    for (ColumnReferenceArea* c = column.findPreviousColumn(); c; c = c->findPreviousColumn()) {
        const auto* earlier = kw_cast<FlowReferenceArea>(getFirstFlowReferenceArea(c));
        const KwLength end = earlier ? earlier->getStackingEnd().getLength() : KwLength::getAuto();
        if (!end.isAuto())
            rowEnd = std::max(rowEnd, end.getValue());
    }
    for (Area* c = flow ? flow->getFirstChildArea() : nullptr; c; c = c->getNextSiblingArea()) {
        if (!kw_cast<RelativeFloatArea>(c) || BreakServices::getFloatState(c) != Floats::kAboveAnchor)
            continue;
        const KwLength before = c->getPosition(RySide(RY_SIDE_BEFORE));
        if ((before.isAuto() ? 0.0f : before.getValue()) < rowEnd)
            return true;
    }
    return false;
}

// Balancing shares the content of the whole row out again from its first
// column: the columns the content already filled on this page are joined
// back into the first one. Answers the flow to reflow.
Area* gatherRow(FContext* context, Area* flow)
{
    auto* column = kw_cast<ColumnReferenceArea>(flow->getParentArea());
    if (!column || column->getColumnNumber() <= 1)
        return flow;
    ColumnReferenceArea* first = column;
    while (first->getColumnNumber() > 1) {
        // The replay under way restarted from this column, beside a side
        // float it held above its anchor's line there. Joined back, the
        // float kept its place, over the first column's lines laid out
        // without it; laying them out again beside it is the replay under
        // way, so it was refused and they ran under the float.
        if (context->replayUnderWayRestartedWithin(first) && heldSideFloatWouldStandBesideRow(*first))
            return flow;
        ColumnReferenceArea* previous = first->findPreviousColumn();
        if (!previous || previous->getNextContinued() != first)
            return flow;
        first = previous;
    }
    Area* firstFlow = getFirstFlowReferenceArea(first);
    // The row stays as the balancing before shared it out: joined, the
    // lines of the later columns would stand under the first's side float,
    // or under the before floats that took the first column alone.
    if (!firstFlow || Columns::joinPutsLinesUnderSideFloat(*firstFlow)
        || Columns::joinPutsLinesUnderBeforeFloats(*firstFlow))
        return flow;
    Columns::FloatsJoinedIn joined(*firstFlow);
    first->unsplitArea();
    joined.joinInto(*firstFlow);
    Columns::markSideFloatsJoinedIn(*firstFlow);
    first->setFlag(AreaFlag::UNFINISHED, true);
    firstFlow->setFlag(AreaFlag::UNFINISHED, true);
    context->setCurrentArea(firstFlow);
    return firstFlow;
}

} // namespace

void Columns::checkSpanChange(FOPageSequence& sequence, FObject* fo)
{
    FContext* context = sequence.getFContext();
    if (!context || !fo || !sequence.getMainFlow()
        || context->getCurrentFlow() != static_cast<FObject*>(sequence.getMainFlow()))
        return;
    Area* flow = mainNormalFlow(context);
    if (!flow)
        return;
    const int32_t span = fo->getColumnSpan();
    if (flow->getColumnCount() == 1 && flow->getColumnSpan() == 0 && span == 0)
        return;
    if (insideOwnReferenceArea(fo))
        return;
    // The content of a float stands in the float's area, wherever that
    // is placed: entering it neither opens nor ends a span. (Taken as not
    // spanning, the content of a float anchored in a spanning block ended
    // the span and cut the open float area in two: its content went on
    // below the span and an empty stub stayed behind.)
    if (Columns::insideFloatContent(fo))
        return;

    Area* current = context->getCurrentArea();
    const bool generated = current && current->getGeneratedBy() == fo;
    bool spanning = false;
    if (!isFloatObject(fo) && span == INT_MAX)
        spanning = true;
    else if (current != flow)
        spanning = Columns::ancestorSpansAllColumns(fo);
    else if (!generated && !isFloatObject(fo) && !Columns::establishesOwnReferenceArea(fo))
        spanning = Columns::firstContentSpansAllColumns(fo);

    if ((flow->getColumnSpan() == INT_MAX) != spanning)
        switchSpan(sequence, spanning, generated, fo);
}

void Columns::switchSpan(FOPageSequence& sequence, bool spans, bool generatedCurrent, FObject* fo)
{
    FContext* context = sequence.getFContext();
    Area* flow = context ? mainNormalFlow(context) : nullptr;
    if (!flow)
        return;

    // 1. Breaks asked for around the change.
    KwName breakAfter(KN_auto);
    KwName breakBefore(KN_auto);
    if (!generatedCurrent && fo && fo->isBlock()) {
        breakAfter = Columns::breakAfterBeforeObject(fo);
        breakBefore = Columns::breakBeforeOfObject(fo);
    }

    // 2. Content still open in the column moves into the next part.
    Area* reopened = nullptr;
    KwPtr<Area> moved = Columns::cutOpenColumnContent(context, flow, reopened);
    const bool fromFlow = context->getCurrentArea() == flow;

    // 3. The column's content is settled up to here.
    context->setCurrentArea(flow);
    KwPtr<Area> keep(flow);
    // (Nested passes never format the main flow: the object would not be
    // in it.)
    if (flow->getFirstChildNormalArea()) {
        const bool balance = spans && breakAfter == KN_auto && breakBefore == KN_auto;
        if (balance)
            flow = gatherRow(context, flow);
        keep = KwPtr<Area>(flow);
        // A replay whose restart was refused leaves the flow's searches
        // skipped; a float that keeps with its anchor, closed at once in
        // that replay, was then met by no search, and the row's end carried
        // it out into the next part without its line. The flow is searched
        // here: its break goes before that line, into the row's next
        // column. So is a flow whose content runs past its room (a line
        // sent on with its float from the page before, laid out again in
        // that replay): unsearched, the row's first column kept it all and
        // ran past the page's foot.
        if (auto* f = kw_cast<FlowReferenceArea>(flow); f && !f->getReflowMark()) {
            const KwLength amount = f->getContentAmount().getLength();
            const KwLength limit = f->getAmountLimit();
            const bool pastRoom = !amount.isAuto() && !limit.isAuto()
                && amount > limit + KwLength::fromPoints(Floats::kRoomTolerance);
            if (pastRoom || Floats::closedKeepFloatAnchoredIn(*f))
                f->setReflowMark(true);
        }
        sequence.finishPage(false, balance, true, nullptr);
        Area* now = mainNormalFlow(context);
        if (now && now->getContentAmount().getLength().getValue() > now->getAmountLimit().getValue()) {
            sequence.finishPage(false, balance, true, nullptr);
            // That search may break the row onto a new page (a side float
            // that no column holds goes on with its anchor's line): the
            // change then takes place there. Kept on the page left, the
            // next part opened below a row that had gone on, and its
            // content stood there and again on the new page.
            now = mainNormalFlow(context);
        }
        if (now)
            context->setCurrentArea(now);
    }
    flow = mainNormalFlow(context);
    if (!flow)
        flow = keep.get();
    // Side floats still marked to move on have no next column in this part.
    Columns::FloatsMovingOn movingOn(*flow);
    auto* column = kw_cast<ColumnReferenceArea>(flow->getParentArea());
    auto* main = column ? kw_cast<MainReferenceArea>(column->getParentArea()) : nullptr;
    if (!column || !main)
        return;
    // The part closed here: its closed before and after floats go on into
    // the part that follows it.
    const KwPtr<Area> closedFlow(flow);

    // 4. Notes still waiting in the column for a later column of the row
    // stay in it: the row ends here.
    if (sequence.hasCarriedNotes(flow))
        FootnoteColumnMerge::mergeColumnFootnotes(flow);
    // Notes that find no room under the closed column go on to the next
    // page, as notes that do not fit do.
    if (KwPtr<Area> rest = FootnoteColumnMerge::splitUnfittingNotes(flow, column->getAmountLimit()))
        sequence.holdNotesForNextPage(std::move(rest));

    // 5. The row above is closed at the height of its tallest column.
    KwLength used = flow->getContentAmount().getLength();
    const KwLength room = flow->getBPDim();
    if (!room.isAuto() && used > room)
        used = room;
    if (!spans || column->getColumnNumber() == 1)
        flow->setBPDim(used);
    if (!flow->isFinished())
        flow->finish();
    if (!column->isFinished())
        column->finish();
    const KwLength tallest = Columns::closeRowAtTallest(column, true);
    KwLength top = beforeOf(column) + tallest;

    // 6. A page break asked for around the change starts the next part on
    // a new page, unless nothing stands above it on this page yet. So does
    // a side float going on from the closed part that the rest of the page
    // cannot hold: it goes on with the content that follows.
    std::vector<KwPtr<Area>> carriedNotes;
    if (isPageBreak(breakBefore) || isPageBreak(breakAfter) || movingOn.overrunPageBelow(top, main->getBPDim())) {
        Area* first = flow->getFirstChildNormalArea();
        const bool emptyTop = top.isAlmostZero(0.001f) && !column->findPreviousColumn()
            && (!first || !first->isFirst());
        if (!emptyTop) {
            const KwName parity = isParity(breakBefore) ? breakBefore : breakAfter;
            const bool even = main->getPageNumber() % 2 == 0;
            if ((even && parity == KN_even_page) || (!even && parity == KN_odd_page))
                sequence.makePage(nullptr, true, false);
            sequence.makePage(nullptr, false, false);
            Area* fresh = mainNormalFlow(context);
            if (!fresh)
                return;
            column = kw_cast<ColumnReferenceArea>(fresh->getParentArea());
            main = column ? kw_cast<MainReferenceArea>(column->getParentArea()) : nullptr;
            if (!column || !main)
                return;
            top = KwLength(0);
            if (!spans) {
                flow = fresh;
                movingOn.carryInto(*flow);
                Floats::carryClosedFloatsIntoNextPart(*closedFlow, *flow);
                if (moved) {
                    flow->appendChild(moved.get());
                    context->setCurrentArea(reopened);
                }
                return;
            }
            // The span takes the place of the page's empty first column,
            // and the notes carried into that column.
            KwPtr<Area> hold(column);
            for (Area* a = column->getFirstChildArea(); a; a = a->getNextSiblingArea())
                if (kw_cast<FootnoteReferenceArea>(a))
                    carriedNotes.emplace_back(a);
            for (KwPtr<Area>& notes : carriedNotes)
                column->removeChild(notes.get());
            main->removeChild(column);
        }
    }

    // 7. The next part: a span area across the main area, or a column.
    KwPtr<Area> part = main->getGeneratedBy()->createArea(
        KwName(spans ? KN_SpanReferenceArea : KN_ColumnReferenceArea), main);
    if (!part)
        return;
    context->setCurrentArea(main);
    context->pushArea(part.get());
    FObject* flowOwner = flow->getGeneratedBy() ? flow->getGeneratedBy() : main->getGeneratedBy();
    KwPtr<Area> next = flowOwner->createArea(KwName(KN_NormalFlowReferenceArea), part.get());
    if (!next)
        return;
    context->pushArea(next.get());

    // 8. Its place below the row above.
    part->setPosition(RySide(KN_before), top);
    for (Area* a : { part.get(), next.get() }) {
        if (a != part.get())
            a->setPosition(RySide(KN_before), KwLength(0));
        a->setPosition(RySide(KN_after), KwLength(0));
        a->setPosition(RySide(KN_start), KwLength(0));
        if (spans) {
            a->setPosition(RySide(KN_end), KwLength(0));
            a->setIPDim(KwLength::getAuto());
        } else {
            a->setIPDim(main->getColumnWidth());
            a->setPosition(RySide(KN_end), KwLength::getAuto());
        }
    }

    for (KwPtr<Area>& notes : carriedNotes)
        part->appendChild(notes.get());
    if (!carriedNotes.empty())
        sequence.fitFootnoteAreas(next.get());

    movingOn.carryInto(*next);
    // A before or after float closed in the part above (move kind next, or
    // no room left there) has no later column in that part: left in it, it
    // stood at the edge of a part now cut to its content's height, above
    // the part or over the one below, and its content was cut off at the
    // page's edge.
    Floats::carryClosedFloatsIntoNextPart(*closedFlow, *next);

    // 9. What was open goes on in the new part.
    if (moved && !fromFlow) {
        next->appendChild(moved.get());
        context->setCurrentArea(reopened);
    }
}

} // namespace RynEngine
