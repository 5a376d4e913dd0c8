// What breaking a flow asks of its page sequence: carrying on the
// footnotes and before-floats of a flow that breaks, the check that a
// column's content and footnotes fit, the refit of the columns after a
// flow, and the check of its relative floats.
#include <RynEngine/Pagination/FOPageSequence.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Formatter/FContext.h>

#include "BlockLayout/BreakServices.h"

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

} // namespace RynEngine::BreakServices
