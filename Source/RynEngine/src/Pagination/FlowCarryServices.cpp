// What breaking a flow asks of its page sequence: carrying on the
// footnotes and before-floats of a flow that breaks, the check that a
// column's content and footnotes fit, the refit of the columns after a
// flow, and the check of its relative floats.
#include "FOTree/FOPageSequence.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/AreaTree/PageAreas.h>

#include "BlockLayout/BreakServices.h"
#include "BlockLayout/FlowBreakSupport.h"
#include "Floats/FloatReferenceAreas.h"
#include "Footnotes/FootnoteColumns.h"
#include "Footnotes/FootnoteRegionBox.h"
#include "Footnotes/CarryOverFits.h"
#include "Footnotes/NoteAreas.h"

namespace RynEngine::BreakServices {

namespace {

// Lengths closer than 0.001 mm are equal.
constexpr float kTolerance = 0.001f * 72.0f / 25.4f;

// The page sequence that made the flow's column.
FOPageSequence* sequenceOf(const Area* flow)
{
    for (const Area* a = flow; a; a = a->getParentArea())
        if (auto* sequence = kw_cast<FOPageSequence>(a->getGeneratedBy()))
            return sequence;
    FContext* context = flow ? flow->getFContext() : nullptr;
    return context ? kw_cast<FOPageSequence>(context->getPageSequence()) : nullptr;
}

Area* columnFootnotes(const Area* flow)
{
    const Area* column = flow ? flow->getParentArea() : nullptr;
    for (Area* a = column ? column->getFirstChildArea() : nullptr; a; a = a->getNextSiblingArea())
        if (kw_cast<FootnoteReferenceArea>(a))
            return a;
    return nullptr;
}

} // namespace

bool splitAndMove(FlowReferenceArea* normalFlow, Area* breakArea, bool balancing)
{
    FOPageSequence* sequence = sequenceOf(normalFlow);
    return sequence
        && sequence->moveFloatsAndFootnotes(normalFlow, false, breakArea, false, balancing);
}

bool checkNormalFlow(FlowReferenceArea* normalFlow)
{
    const Area* column = normalFlow ? kw_cast<ColumnReferenceArea>(normalFlow->getParentArea()) : nullptr;
    const Area* notes = columnFootnotes(normalFlow);
    if (!column || !notes)
        return true;
    const KwLength used = normalFlow->getContentAmount().getLength() + notes->getContentAmount().getLength();
    return used - column->getBPDim() < KwLength::fromPoints(kTolerance);
}

void fitColumns(FlowReferenceArea* normalFlow)
{
    FOPageSequence* sequence = sequenceOf(normalFlow);
    Area* main = normalFlow && normalFlow->getParentArea() ? normalFlow->getParentArea()->getParentArea() : nullptr;
    if (!sequence || !kw_cast<MainReferenceArea>(main))
        return;
    const KwLength before = main->getContentAmount().getLength();
    sequence->fitFootnoteAreas(normalFlow);
    if (before < main->getContentAmount().getLength() - KwLength::fromPoints(kTolerance))
        splitAndMove(normalFlow, nullptr, false);
}

void settleContinuedFlow(FlowReferenceArea* normalFlow, FlowReferenceArea* continuation)
{
    const auto inColumn = [](const FlowReferenceArea* flow) {
        return flow && kw_cast<NormalFlowReferenceArea>(flow) && kw_cast<ColumnReferenceArea>(flow->getParentArea());
    };
    if (!inColumn(normalFlow) || !inColumn(continuation))
        return;
    const Area* notes = columnFootnotes(continuation);
    const KwLength own = notes ? notes->getContentAmount().getLength() : KwLength(0);
    continuation->setPosition(RySide(KN_after), own.isAuto() ? KwLength(0) : own);
    splitAndMove(normalFlow, nullptr, false);
    // Notes sent on while the break was searched still wait beside the
    // column's own: they stand in the column the flow went on in (left
    // there, they were drawn over the column's notes).
    FOPageSequence* sequence = sequenceOf(normalFlow);
    if (sequence && sequence->hasCarriedNotes(normalFlow))
        sequence->moveNotesToNextColumn(normalFlow, continuation);
}

void followMovedContent(FlowReferenceArea* normalFlow)
{
    // The carry-over made when the region shrank: it keeps only what its
    // citation or anchor still holds on this page.
    if (FOPageSequence* sequence = sequenceOf(normalFlow))
        sequence->moveFloatsAndFootnotes(normalFlow, false, nullptr, true, false);
}

bool checkFlowFloats(FlowReferenceArea* normalFlow)
{
    if (!normalFlow || normalFlow->isPageFinishingMarked())
        return false;
    // A relative float that reaches past the flow's after edge must be laid
    // out again where it now stands.
    const KwLength limit = normalFlow->getBPDim() + KwLength::fromPoints(kTolerance);
    for (Area* a = normalFlow->getFirstChildArea(); a; a = a->getNextSiblingArea()) {
        // A float taller than its flow is cut by the flow's own break.
        if (!kw_cast<RelativeFloatArea>(a) || floatBreaksWithFlow(a))
            continue;
        if (limit < a->getPosition(RySide(KN_before)) + a->getBPDim()) {
            normalFlow->setPageFinishingMark(true);
            return true;
        }
    }
    return false;
}

KwLength roomOfNotesWaitingFor(const FlowReferenceArea& part, bool nextPage, KwLength room)
{
    const Area* column = part.getParentArea();
    const Area* main = column ? column->getParentArea() : nullptr;
    const Area* region = kw_cast<MainReferenceArea>(main) ? main->getParentArea() : nullptr;
    KwLength taken(0);
    for (const Area* piece = region ? region->getFirstChildArea() : nullptr; piece;
         piece = piece->getNextSiblingArea()) {
        // A piece waits while it stands beside the piece it continues.
        const Area* before = piece->getPreviousContinued();
        if (!kw_cast<FootnoteReferenceArea>(piece) || !before || before->getParentArea() != region
            || FootnoteColumns::isColumned(piece))
            continue;
        KwLength box = FootnoteRegionBox::blockOutset(piece);
        bool counted = false;
        for (Area* a : FootnoteColumns::notesOf(piece)) {
            const auto* note = kw_cast<FootnoteArea>(a);
            Area* citation
                = note && note->getCitation() ? note->getCitation()->getLastContinued() : nullptr;
            if (!citation) {
                box += CarryOverFits::extentOf(a); // the separator
                continue;
            }
            // Notes cited on a page already made (held back, or the rest of
            // a note cut there) open the page after it; where those cited
            // on pages between go is settled only when they are made.
            const bool inPart = BreakLayout::isInside(citation, &part);
            if (!inPart && !nextPage)
                continue;
            const KwLength extent = CarryOverFits::extentOf(a) + (counted ? KwLength(0) : box);
            if (!inPart && taken + extent > room) {
                // Cut to fill the page, it leaves a room that is known only
                // once the page's notes are settled: that page counts none.
                return KwLength(0);
            }
            if (inPart && CarryOverFits::citationReach(citation, &part) + taken + extent > room)
                break;
            taken += extent;
            counted = true;
        }
    }
    return taken;
}

} // namespace RynEngine::BreakServices
