#include "Floats/CarriedFloatsBelowOtherNotes.h"
#include "BlockLayout/AnchorFloatReach.h"
#include "Floats/SideFloatOverflow.h"
#include "Footnotes/FootnoteColumns.h"
#include "SideFloatGeometry.h"

#include <RynEngine/AreaTree/ReferenceAreas.h>

namespace RynEngine::Floats::CarriedFloatsBelowOtherNotes {

namespace {

constexpr float kEpsilon = 0.01f;

bool atTop(const Area& a)
{
    const KwLength top = a.getPosition(RySide(RY_SIDE_BEFORE));
    return top.isAuto() || top.isAlmostZero(kEpsilon);
}

// Whether the region holds notes at its foot, all of them cited in earlier
// columns of its page: `flow` cites none, so a break in it sends none of
// them on, and those columns are laid out already. False for notes set in
// columns of their own, and for notes carried from an earlier page (a
// later break there may yet take them back).
bool notesCitedInEarlierColumnsOnly(const Area& region, const Area& flow)
{
    const Area* page = flow.getContainingPage();
    bool any = false;
    for (const Area* k = region.getFirstChildArea(); k; k = k->getNextSiblingArea()) {
        if (!kw_cast<const FootnoteReferenceArea>(k))
            continue;
        if (FootnoteColumns::isColumned(k))
            return false;
        for (const Area* n : FootnoteColumns::notesOf(k)) {
            const auto* note = kw_cast<const FootnoteArea>(n);
            const Area* citation
                = note && note->getCitation() ? note->getCitation()->getLastContinued() : nullptr;
            if (!citation || !page || citation->getContainingPage() != page
                || citation->isDescendantOf(&flow) || !citation->isPrecedingOf(&flow))
                return false;
            any = true;
        }
    }
    return any;
}

} // namespace

bool goesOnToAFreshPage(Area& flow, Area& relativeFloat, KwLength limit)
{
    const RelativeFloatRecord* rec = getFloatRecord(&relativeFloat);
    if (!rec || rec->placement.moveKind == MoveKind::kKeep || limit.isAuto()
        || !kw_cast<NormalFlowReferenceArea>(&flow) || relativeFloat.getParentArea() != &flow)
        return false;
    // Only the last column of a row at the main area's top: what a fresh
    // page offers more is the notes' room alone.
    const Area* part = flow.getParentArea();
    if (!kw_cast<const ColumnReferenceArea>(part) || !atTop(*part) || flow.getColumnCount() < 2
        || columnNumberOfPart(flow) != flow.getColumnCount())
        return false;
    if (!atTop(relativeFloat))
        return false;
    for (const Area* c = relativeFloat.getNextSiblingArea(); c; c = c->getNextSiblingArea())
        if (kw_cast<const RelativeFloatArea>(c))
            return false;
    const Area* region = SideFloatOverflow::regionOfColumnFlow(flow);
    if (!region || region->getBPDim().isAuto() || !notesCitedInEarlierColumnsOnly(*region, flow))
        return false;
    return BreakServices::floatStandsCutPastLimitFromAnyOffset(
        flow, relativeFloat, limit, region->getBPDim());
}

} // namespace RynEngine::Floats::CarriedFloatsBelowOtherNotes
