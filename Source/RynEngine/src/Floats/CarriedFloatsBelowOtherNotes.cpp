#include "Floats/CarriedFloatsBelowOtherNotes.h"
#include "BlockLayout/AnchorFloatReach.h"
#include "Floats/FloatReferenceAreas.h"
#include "Floats/SideFloatOverflow.h"
#include "Footnotes/FootnoteColumns.h"
#include "Footnotes/NoteAreas.h"
#include "SideFloatGeometry.h"

#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/AreaTree/PageAreas.h>

namespace RynEngine::Floats::CarriedFloatsBelowOtherNotes {

namespace {

// Whether the region holds notes at its foot, none of them cited in `flow`
// (a break in it sends none of them on): each is cited in an earlier
// column of its page, laid out already, or on an earlier page finished
// already. Notes carried from a page still being laid out are not counted:
// a later break there may yet take them back beside their citation. False
// for notes set in columns of their own.
bool notesCitedBeforeFlowOnly(const Area& region, const Area& flow)
{
    const auto* page = kw_cast<const PageViewportArea>(flow.getContainingPage());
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
            const auto* cited = citation
                ? kw_cast<const PageViewportArea>(citation->getContainingPage())
                : nullptr;
            if (!page || !cited)
                return false;
            const bool earlierColumn = cited == page && !citation->isDescendantOf(&flow)
                && citation->isPrecedingOf(&flow);
            const bool earlierPage
                = cited->getAbsPageNumber() < page->getAbsPageNumber() && cited->isFinished();
            if (!earlierColumn && !earlierPage)
                return false;
            any = true;
        }
    }
    return any;
}

// Whether the anchor of the float of `rec` stands on a page before the one
// of `flow`, finished already: a float that keeps with its anchor has
// parted from its anchor's page for good, and going on does not part it.
bool partedFromAnchorsPage(const Area& flow, const RelativeFloatRecord& rec)
{
    const KwNode* anchor = rec.anchor.get();
    const Area* anchorArea = anchor && anchor->isArea() ? static_cast<const Area*>(anchor) : nullptr;
    const auto* page = kw_cast<const PageViewportArea>(flow.getContainingPage());
    const auto* anchorPage
        = anchorArea ? kw_cast<const PageViewportArea>(anchorArea->getContainingPage()) : nullptr;
    return page && anchorPage && anchorPage->getAbsPageNumber() < page->getAbsPageNumber()
        && anchorPage->isFinished();
}

} // namespace

namespace {

// The page's region room where `flow` is a column of a row at the main
// area's top (any column with `anyColumn`, else only the last one, or a
// page's only column) and each note at the page's foot is cited before
// `flow`: a fresh page stands without those notes. Auto otherwise.
KwLength regionRoomPastEarlierNotes(const Area& flow, bool anyColumn)
{
    const Area* part = flow.getParentArea();
    if (!kw_cast<const NormalFlowReferenceArea>(&flow) || !kw_cast<const ColumnReferenceArea>(part)
        || !standsAtTop(*part) || (!anyColumn && columnNumberOfPart(flow) != flow.getColumnCount()))
        return KwLength::getAuto();
    const Area* region = SideFloatOverflow::regionOfColumnFlow(flow);
    if (!region || region->getBPDim().isAuto() || !notesCitedBeforeFlowOnly(*region, flow))
        return KwLength::getAuto();
    return region->getBPDim();
}

} // namespace

KwLength freshPageRoom(const Area& flow)
{
    // Only the last column of a row at the main area's top (or a page's
    // only column): what a fresh page offers more is the notes' room alone.
    return regionRoomPastEarlierNotes(flow, false);
}

bool goesOnToAFreshPage(Area& flow, Area& relativeFloat, KwLength limit)
{
    const RelativeFloatRecord* rec = getFloatRecord(&relativeFloat);
    if (!rec || (rec->placement.moveKind == MoveKind::kKeep && !partedFromAnchorsPage(flow, *rec))
        || limit.isAuto() || relativeFloat.getParentArea() != &flow || !standsAtTop(relativeFloat))
        return false;
    for (const Area* c = relativeFloat.getNextSiblingArea(); c; c = c->getNextSiblingArea())
        if (kw_cast<const RelativeFloatArea>(c))
            return false;
    const KwLength fresh = freshPageRoom(flow);
    return !fresh.isAuto() && BreakServices::floatStandsCutPastLimitFromAnyOffset(flow, relativeFloat, limit, fresh);
}

namespace {

int32_t pageNumberOf(const Area& flow)
{
    const auto* page = kw_cast<const PageViewportArea>(flow.getContainingPage());
    return page ? page->getAbsPageNumber() : 0;
}

} // namespace

void markLeftPage(Area& flow, Area& relativeFloat)
{
    editFloatRecord(&relativeFloat)->leftPageAboveCarriedNotes = pageNumberOf(flow);
}

bool tooTallForARowAboveCarriedNotes(Area& flow, Area& relativeFloat)
{
    const RelativeFloatRecord* rec = getFloatRecord(&relativeFloat);
    if (!rec || (rec->placement.moveKind == MoveKind::kKeep && !partedFromAnchorsPage(flow, *rec))
        || (rec->leftPageAboveCarriedNotes != 0 && rec->leftPageAboveCarriedNotes != pageNumberOf(flow))
        || relativeFloat.getParentArea() != &flow || !standsAtTop(relativeFloat) || flow.getColumnCount() < 2
        || columnNumberOfPart(flow) > flow.getColumnCount())
        return false;
    // The column's whole room, the main area's above the notes (not a
    // balancing share, which a float may pass: the share grows).
    const Area* column = flow.getParentArea();
    const Area* main = column ? column->getParentArea() : nullptr;
    const KwLength own = main && kw_cast<const MainReferenceArea>(main) ? main->getBPDim() : KwLength::getAuto();
    const KwLength region = regionRoomPastEarlierNotes(flow, true);
    if (own.isAuto() || region.isAuto() || !(region > own))
        return false;
    return BreakServices::floatStandsCutPastLimitFromAnyOffset(flow, relativeFloat, own, region);
}

} // namespace RynEngine::Floats::CarriedFloatsBelowOtherNotes
