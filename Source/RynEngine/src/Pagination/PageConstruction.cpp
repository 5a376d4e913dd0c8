// Page construction: the skeleton of a new page made from its simple page
// master, the choice of the region that receives the main flow, and the
// two cases in which an overflowing flow continues without a new page.
#include "FOTree/FOPageSequence.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/FOTree/FOFrameElements.h>
#include "FOTree/FORegionElements.h"
#include <RynEngine/Formatter/FContext.h>
#include "Markers/FOMarker.h"
#include <RynEngine/AreaTree/PageAreas.h>

#include "Footnotes/SideNotes.h"
#include "Columns/PageAreaWalk.h"

#include <cmath>

namespace RynEngine {

namespace {

using namespace PageAreaWalk;

float lengthOf(const FObject* fo, KwNameEnum property)
{
    const float v = fo->getComputedProperty(FPName(property)).getLengthValue().getValue();
    return std::isnan(v) ? 0.0f : v;
}

KwName masterNameOf(const FObject* master)
{
    return master ? master->getComputedProperty(FPName(KN_master_name)).getNameValue() : KwName();
}

// The normal flow reference area of the last column of a main reference
// area, or null.
Area* lastColumnFlowArea(const Area* main)
{
    Area* column = main ? main->getLastChildArea() : nullptr;
    for (; column; column = column->getPreviousSiblingArea())
        if (kw_cast<ColumnReferenceArea>(column))
            break;
    return firstChildAreaOf<NormalFlowReferenceArea>(column);
}

FObject* nextSiblingFO(const FObject* fo)
{
    for (KwNode* n = fo->getNextSibling(); n; n = n->getNextSibling())
        if (auto* next = kw_cast<FObject>(n))
            return next;
    return nullptr;
}

Area* firstFlowAreaOf(const Area* column)
{
    for (Area* a = column ? column->getFirstChildArea() : nullptr; a; a = a->getNextSiblingArea())
        if (a->isFlowReferenceArea())
            return a;
    return nullptr;
}

// The object of the first content a moved column carries: the generating
// object of the first normal area down its chain of first children.
const FObject* firstContentOf(const Area* breakArea)
{
    for (const Area* a = breakArea; a; a = a->getFirstChildArea())
        if (a->isNormalArea())
            return a->getGeneratedBy();
    return nullptr;
}

// Fixed-position viewports stand on the page where their content is laid
// out: those of objects that do not come before the moved content go on
// to the new page with it.
void moveFixedViewports(Area* previousPage, Area* page, const Area* breakArea)
{
    const FObject* first = firstContentOf(breakArea);
    if (!first)
        return;
    for (Area* a = previousPage->getFirstChildArea(); a;) {
        Area* next = a->getNextSiblingArea();
        const FObject* by = kw_cast<FixedViewportArea>(a) ? a->getGeneratedBy() : nullptr;
        if (by && !by->isPrecedingOf(first)) {
            KwPtr<Area> keep(a);
            previousPage->removeChild(a);
            page->appendChild(a);
        }
        a = next;
    }
}

} // namespace

bool FOPageSequence::continueInNextRegion(Area* breakArea)
{
    FContext* context = getFContext();
    auto* region = kw_cast<RegionFO>(context->getCurrentFlowRegion());
    PageViewportArea* page = context->getCurrentPage();
    RegionFO* next = region ? region->getNextRegion() : nullptr;
    if (!next || !page)
        return false;
    auto* pageReference = firstChildAreaOf<PageReferenceArea>(page);
    for (Area* a = pageReference ? pageReference->getFirstChildArea() : nullptr; a;
         a = a->getNextSiblingArea()) {
        auto* viewport = kw_cast<RegionViewportArea>(a);
        if (!viewport || viewport->getFORegion() != next)
            continue;
        auto* main = firstChildAreaOf<MainReferenceArea>(firstChildAreaOf<RegionReferenceArea>(viewport));
        if (!main)
            return false;
        const float inlineBefore = breakArea->getIPDim().getValue();
        viewport->setFOFlow(context->getCurrentFlow());
        KwPtr<Area> keep(breakArea);
        if (Area* parent = breakArea->getParentArea())
            parent->removeChild(breakArea);
        main->appendChild(breakArea);
        main->positionColumns();
        context->setCurrentFlowRegion(next);
        Area* flowArea = firstFlowAreaOf(breakArea);
        if (flowArea) {
            Area* previous = flowArea->getPreviousContinued();
            if (previous && hasCarriedNotes(previous))
                moveNotesToNextColumn(previous, flowArea);
            const float inlineAfter = breakArea->getIPDim().getValue();
            if (std::fabs(inlineAfter - inlineBefore) > TOLERANCE)
                context->checkReflow(flowArea);
        }
        return true;
    }
    return false;
}

PageViewportArea* FOPageSequence::makePage(Area* breakArea, bool blank, bool last)
{
    FContext* context = getFContext();
    AreaTree* tree = getAreaTree();
    Area* root = tree ? tree->getAreaRoot() : nullptr;
    if (!context || !root)
        return nullptr;

    // The flow goes on in the next region of its chain on the same page.
    if (breakArea && mainFlow_ && context->getCurrentFlow() == mainFlow_
        && continueInNextRegion(breakArea))
        return nullptr;

    // A further flow that overflows keeps its column for the next page.
    if (breakArea && mainFlow_ && context->getCurrentFlow()
        && context->getCurrentFlow() != static_cast<FObject*>(mainFlow_)) {
        if (auto* further = kw_cast<FlowFO>(context->getCurrentFlow())) {
            further->setOverflowedOnPage(context->getDocumentPageCount());
            further->setResumeArea(breakArea);
        }
        return nullptr;
    }

    Area* previousFlowArea = context->getCurrentNormalFlowReferenceArea();

    // The new page stands at the end of the area root.
    KwPtr<Area> pageArea = createArea(KwName(KN_PageViewportArea), root);
    auto* page = kw_cast<PageViewportArea>(pageArea.get());
    if (!page)
        return nullptr;

    // The previous page is closed when it is still open.
    if (PageViewportArea* previous = context->getCurrentPage()) {
        if (previous->getFlag(AreaFlag::UNFINISHED)) {
            moveFloatsAndFootnotes(previousFlowArea, last, nullptr, false, false, breakArea);
            if (breakArea)
                moveFixedViewports(previous, page, breakArea);
            // The content that moves on still stands on the previous page:
            // its markers belong to the page it moves to (after the blank
            // page being made, when this one is blank).
            FOMarker::registerClosingPage(previous, breakArea,
                context->getDocumentPageCount() + (blank ? 2 : 1));
            if (breakArea)
                SideNotes::holdMovingNotes(previous, breakArea);
            fillOtherRegions();
        }
    }

    // Counters.
    context->setCurrentPageNumber(context->getFirstPageNumber() + context->getSequencePageIndex());
    context->setSpecifierPageCount(context->getSpecifierPageCount() + 1);
    context->setDocumentPageCount(context->getDocumentPageCount() + 1);
    context->setSequencePageIndex(context->getSequencePageIndex() + 1);
    KwPtr<FObject> previousMaster(context->getCurrentPageMaster());
    KwPtr<FObject> previousReference(context->getCurrentConditionalReference());

    FObject* master = selectPageMaster(blank, last);
    if (!master) {
        master = previousMaster.get();
        context->setCurrentPageMaster(master);
    }
    if (!master) {
        // No master at all: the page cannot be set up and the sequence
        // stops making pages.
        const FObject* reference = master_.get();
        reportError(0x2802, reference ? masterNameOf(reference).toString() : UnicodeString());
        root->removeChild(page);
        context->setCurrentArea(root);
        return nullptr;
    }

    // The page viewport.
    page->setFOPageMaster(master);
    page->setBlankPage(blank);
    page->setHasContent(!blank);
    page->setPageNumber(context->getCurrentPageNumber());
    page->setAbsPageNumber(context->getDocumentPageCount());
    page->setWritingMode(master->getWritingMode());
    page->setFlag(AreaFlag::CONTINUES, context->getSequencePageIndex() != 1);
    page->setFlag(AreaFlag::CONTINUED, true);
    const float pageWidth = lengthOf(master, KN_page_width);
    const float pageHeight = lengthOf(master, KN_page_height);
    if (master->getWritingMode().isVerticalText()) {
        page->setIPDim(KwLength(pageHeight));
        page->setBPDim(KwLength(pageWidth));
    } else {
        page->setIPDim(KwLength(pageWidth));
        page->setBPDim(KwLength(pageHeight));
    }
    // The page viewport is the sheet: its edges are the sheet's, so that
    // what is drawn in its own rectangle (a page sequence's background)
    // has finite coordinates.
    for (const KwNameEnum side : { KN_top, KN_bottom, KN_left, KN_right })
        page->setPosition(RySide(side), KwLength(0));
    context->pushArea(page);

    // The page reference area.
    KwPtr<Area> referenceArea = createArea(KwName(KN_PageReferenceArea), page);
    auto* reference = kw_cast<PageReferenceArea>(referenceArea.get());
    if (!reference)
        return page;
    const float top = lengthOf(master, KN_margin_top);
    const float bottom = lengthOf(master, KN_margin_bottom);
    const float left = lengthOf(master, KN_margin_left);
    const float right = lengthOf(master, KN_margin_right);
    reference->setPosition(RySide(KN_top), KwLength(top));
    reference->setPosition(RySide(KN_bottom), KwLength(bottom));
    reference->setPosition(RySide(KN_left), KwLength(left));
    reference->setPosition(RySide(KN_right), KwLength(right));
    const KwOrientation orientation(
        master->getComputedProperty(FPName(KN_reference_orientation)).getIntegerValue());
    reference->setReferenceOrientation(orientation);
    float width = pageWidth - left - right;
    float height = pageHeight - top - bottom;
    if (orientation.isPerpendicular())
        std::swap(width, height);
    // The reference area takes the master's writing mode when it begins,
    // which is after this: its extents follow the master's now.
    if (master->getWritingMode().isVerticalText()) {
        reference->setIPDim(KwLength(height));
        reference->setBPDim(KwLength(width));
    } else {
        reference->setIPDim(KwLength(width));
        reference->setBPDim(KwLength(height));
    }
    context->pushArea(reference);

    // The regions, in document order; the first region that takes the main
    // flow becomes the page's flow region.
    FlowFO* pageFlow = nullptr;
    Area* pageFlowArea = nullptr;
    RegionFO* pageFlowRegion = nullptr;
    bool hasBody = false;
    bool mainFlowHasRegion = false;
    for (KwNode* n = master->getFirstChild(); n; n = n->getNextSibling()) {
        auto* region = kw_cast<RegionFO>(n);
        if (!region)
            continue;
        FlowFO* flow = findFlowForRegion(region);
        while (flow && flow->isFinished() && flow->getNextFlow()
               && static_cast<FObject*>(flow) != context->getCurrentFlow())
            flow = flow->getNextFlow();
        context->setCurrentFlowRegion(region);
        RegionViewportArea* viewport = setUpRegion(reference, region, flow, breakArea);
        context->setCurrentArea(reference);
        const bool body = kw_cast<FORegionBody>(region) != nullptr;
        hasBody = hasBody || body;
        mainFlowHasRegion = mainFlowHasRegion || (viewport && mainFlow_ && static_cast<FlowFO*>(mainFlow_) == flow);
        if (!viewport || pageFlow || !kw_cast<FOFlow>(flow))
            continue;
        auto* regionReference = firstChildAreaOf<RegionReferenceArea>(viewport);
        Area* flowArea = body ? lastColumnFlowArea(firstChildAreaOf<MainReferenceArea>(regionReference))
                              : static_cast<Area*>(regionReference);
        if (!flowArea)
            continue;
        const bool wanted = !flow->isFinished() || breakArea || hasCarriedNotes(flowArea)
            || hasFloatToCarry(flowArea);
        if (wanted && (!mainFlow_ || static_cast<FlowFO*>(mainFlow_) == flow)) {
            pageFlow = flow;
            pageFlowArea = flowArea;
            pageFlowRegion = region;
            context->setFlowPlacedPageCount(context->getDocumentPageCount());
        }
    }
    if (!hasBody)
        reportError(0x2801, UnicodeString(u"fo:region-body"));
    SideNotes::returnUnplaceable(page);

    // The main flow has no region on this page. A page whose region shows
    // the main flow after it has ended (a blank page added for the page
    // count) has one.
    bool unassigned = false;
    if (mainFlow_ && !pageFlow && !mainFlowHasRegion) {
        FObject* specifier = context->getCurrentSpecifier();
        const bool single = kw_cast<FOSinglePageMasterReference>(specifier) != nullptr;
        const bool repeatable = kw_cast<FORepeatablePageMasterReference>(specifier) != nullptr;
        const bool alternatives = kw_cast<FORepeatablePageMasterAlternatives>(specifier) != nullptr;
        const bool noLimit = specifier && !single
            && !specifier->getComputedProperty(FPName(KN_maximum_repeats)).isNumeric();
        bool endless = false;
        if (!blank && !previousFlowArea && previousMaster) {
            const bool sameChoice = repeatable
                || (alternatives && context->getCurrentConditionalReference() == previousReference.get());
            endless = specifiersExhausted_ || !specifier || (sameChoice && noLimit)
                || ((repeatable || alternatives || single) && !nextSiblingFO(specifier));
        }
        const bool longRun = !endless
            && context->getDocumentPageCount() - context->getFlowPlacedPageCount() > 99
            && (!specifier || single || noLimit);
        if (endless || longRun) {
            reportError(0x2804, masterNameOf(master).toString());
            unassigned = true;
        }
    }

    // Point the context at the flow.
    if (pageFlow || !breakArea) {
        context->setCurrentArea(pageFlowArea);
        context->setCurrentFlow(pageFlow);
        context->setCurrentFlowRegion(pageFlowRegion);
        if (breakArea && !blank) {
            Area* flowArea = firstFlowAreaOf(breakArea);
            if (kw_cast<NormalFlowReferenceArea>(flowArea)) {
                const Area* parent = breakArea->getParentArea();
                const bool widthChanged = kw_cast<ColumnReferenceArea>(parent)
                    && std::fabs(breakArea->getIPDim().getValue() - parent->getIPDim().getValue())
                        > TOLERANCE;
                const bool columnChanged = columnWidthChanged_;
                columnWidthChanged_ = false;
                if (widthChanged || columnChanged || needsRelayoutAfterMove(flowArea))
                    context->checkReflow(flowArea);
            }
        }
    } else if (breakArea->getPageNumber() > context->getCurrentPageNumber()) {
        context->setCurrentArea(nullptr);
    } else if (!unassigned) {
        // The flow waits for a page whose master gives it a region.
        makePage(breakArea, false, false);
    } else {
        context->setCurrentArea(nullptr);
    }
    if (!context->getCurrentArea())
        context->setCurrentArea(root);
    return page;
}

} // namespace RynEngine
