/*
 * Runs one page sequence from its first page to its last. format() resolves the master and the
 * flow map, passes the children before the first flow through the formatter's loop, and makes
 * pages until one takes up a flow. finishFormat() closes the last page, makes pages for side notes
 * still waiting, and then either resumes a pending flow or settles the master of the last page.
 * Both steer the loop through the shared context: previousNodeFrom() sets where it goes on, and a
 * resumed flow leaves finishFormat() by throwing the sequence itself.
 */
#include "FOTree/FOPageSequence.h"

#include "FOTree/FONodeTests.h"
#include "Footnotes/SideNotes.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/FOTree/FOFrameElements.h>
#include "FOTree/FORegionElements.h"
#include <RynEngine/Formatter/FContext.h>
#include "LineLayout/LineArea.h"
#include "Markers/FOMarker.h"
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/Settings/RySettings.h>

#include <set>

namespace RynEngine {

namespace {

// Null gives false, so isChildAllowedAfter() can pass a missing previous sibling without a test of
// its own.
bool isDocumentInfo(const KwNode* n)
{
    return n && n->isKWRO() && foNameOf(n) == KN_kwr_document_info;
}

constexpr KwNameEnum sequenceProps[] = { KN_country, KN_flow_map_reference, KN_format,
    KN_language, KN_letter_value, KN_grouping_separator, KN_grouping_size, KN_id, KN_index_class,
    KN_index_key, KN_initial_page_number, KN_force_page_count, KN_master_reference,
    KN_reference_orientation, KN_writing_mode };

// The footnote placement of a region (extension; initially page).
KwName footnotePlacementOf(const FObject* region)
{
    // No region and a region with an empty value both fall back to page.
    if (!region)
        return KwName(KN_page);
    const KwName placement = region->getComputedProperty(FPName(KN_kwr_footnote_placement)).getNameValue();
    return placement.isEmpty() ? KwName(KN_page) : placement;
}

FObject* firstFOChild(const KwNode* parent, KwNameEnum name)
{
    // The search ends at the first flow or static content, because the content model puts the
    // title and the folio elements before them. The name test comes first, so even a search for
    // one of those two would find it.
    for (KwNode* n = parent->getFirstChild(); n; n = n->getNextSibling()) {
        if (isFONamed(n, name))
            return static_cast<FObject*>(n);
        if (isFONamed(n, KN_flow) || isFONamed(n, KN_static_content))
            return nullptr;
    }
    return nullptr;
}

} // namespace

FOPageSequence::FOPageSequence(KwDocument* owner)
    : FObject(owner, KwName::fromRaw(KN_page_sequence))
{
}

FOPageSequence::~FOPageSequence() = default;

KwNameList FOPageSequence::getSpecificProperties() const
{
    return KwNameList(sequenceProps);
}

void FOPageSequence::closeNestedPass()
{
    // The master belongs to one pass; format() looks it up again by name.
    master_ = nullptr;
    FObject::closeNestedPass();
}

// --- Content model --------------------------------------------------------------

bool FOPageSequence::isChildAllowedAfter(const KwNode* child, const KwNode* previous)
{
    // Only the direct predecessor is looked at, which is enough to keep the whole order: each kind
    // accepts just the kinds that may stand before it. A title after a folio prefix is refused,
    // since the prefix is neither missing nor document information. Document information, static
    // content and flows may repeat; a title, prefix or suffix may not.
    const bool none = previous == nullptr;
    const bool info = isDocumentInfo(previous);
    const bool title = isFONamed(previous, KN_title);
    const bool prefix = isFONamed(previous, KN_folio_prefix);
    const bool suffix = isFONamed(previous, KN_folio_suffix);
    const bool staticContent = isFONamed(previous, KN_static_content);
    if (isDocumentInfo(child) || isFONamed(child, KN_title))
        return none || info;
    if (isFONamed(child, KN_folio_prefix))
        return none || info || title;
    if (isFONamed(child, KN_folio_suffix))
        return none || info || title || prefix;
    if (isFONamed(child, KN_static_content))
        return none || info || title || prefix || suffix || staticContent;
    if (isFONamed(child, KN_flow))
        return none || info || title || prefix || suffix || staticContent
            || isFONamed(previous, KN_flow);
    return false;
}

bool FOPageSequence::isValidChild(KwNode* child, KwNode* previous) const
{
    return isChildAllowedAfter(child, previous);
}

FObject* FOPageSequence::findFolioPrefix() const
{
    return firstFOChild(this, KN_folio_prefix);
}

FObject* FOPageSequence::findFolioSuffix() const
{
    return firstFOChild(this, KN_folio_suffix);
}

// --- Format step ------------------------------------------------------------------

void FOPageSequence::visitOnce(FObject* child)
{
    // The loop must be placed on the child before the step is taken, as formatNextNode() gets no
    // node of its own and works from the context's position.
    FContext* context = getFContext();
    context->previousNodeFrom(child, false);
    context->formatNextNode();
}

void FOPageSequence::format()
{
    FContext* context = getFContext();
    if (!context)
        return;

    // The title and document information of the previous sequence do not
    // carry over; this sequence's fo:title and kwr:document-info set them.
    context->setCurrentTitle(UnicodeString());
    context->setSequenceDocumentInfo(KwValue());

    // The master.
    const KwName masterName = getRequiredProperty(FPName(KN_master_reference)).getNameValue();
    auto* set = kw_cast<FOLayoutMasterSet>(getLayoutMasterSet());
    if (!set)
        return;
    // An unknown master is reported and ends the step before startPageSequence(), so no page is
    // made for this sequence here.
    master_ = KwPtr<FObject>(set->getMaster(masterName));
    if (!master_) {
        reportError(0x2803, masterName.toString());
        return;
    }
    if (Formatter* formatter = getFormatter()) {
        if (RySettings* settings = formatter->getSettings())
            regionReferenceOrientation_ = settings->getDefaultFromPageMasterRegion();
    }

    // The flow map.
    const KwName mapName = getComputedProperty(FPName(KN_flow_map_reference)).getNameValue();
    // A name that finds no map is reported, but formatting goes on without one; an empty name
    // means that none was asked for.
    flowMap_ = set->findFlowMap(mapName);
    if (!mapName.isEmpty() && !flowMap_)
        reportError(0x2806, mapName.toString());

    context->startPageSequence(this);
    // Both values describe the page about to be made, so they are read before any makePage(). With
    // 7 pages already in the document, firstPageIndex_ becomes 8.
    startPageNumber_ = context->getFirstPageNumber();
    firstPageIndex_ = context->getDocumentPageCount() + 1;

    // The children before the first flow, one loop step each.
    FObject* flow = nullptr;
    for (KwNode* n = getFirstChildFO(); n; n = n->isFO() ? static_cast<FObject*>(n)->getNextSiblingFO() : nullptr) {
        auto* child = static_cast<FObject*>(n);
        // Refining comes first, because the flow name below is read from the child's computed
        // properties.
        child->refineProperties();
        if (isFONamed(child, KN_folio_prefix))
            setPropertyValue(FPName(KN_kwr_page_label_prefix),
                KwValue(child->getContentText(true), KW_UNIT_TEXT));
        // The first flow ends the walk and is not visited here; it is formatted only once a page
        // has room for it. Its name is checked against the master only without a flow map, and a
        // name that fails is reported while the flow is still used.
        if (isFONamed(child, KN_flow)) {
            const KwName flowName = child->getComputedProperty(FPName(KN_flow_name)).getNameValue();
            if (!flowMap_ && !isFlowNameAssignable(flowName, master_.get()))
                reportError(0x2805, flowName.toString());
            flow = child;
            break;
        }
        visitOnce(child);
    }
    // Without a flow no page is made, and the loop is sent on to the end of the sequence.
    if (!flow) {
        reportError(0x2801, UnicodeString(u"fo:flow"));
        context->previousNodeFrom(this, true);
        return;
    }

    // The first page; further pages until one carries the flow. The loop
    // also ends when a call makes no page, so that a sequence without a
    // usable master cannot spin.
    context->previousNodeFrom(flow, false);
    // makePage() may return a page and still leave the context without a current flow, when the
    // master chosen has no place for it. That case, and not a missing page, starts the search
    // below.
    PageViewportArea* page = makePage(nullptr, false, false);
    if (!context->getCurrentFlow() && page) {
        std::set<KwName> seen;
        auto masterNameOf = [&]() {
            FObject* m = context->getCurrentPageMaster();
            return m ? m->getComputedProperty(FPName(KN_master_name)).getNameValue() : KwName();
        };
        // The first page's master counts as seen, so the search stops at the first name that comes
        // back. With masters A, B, A, the second page adds B, and the third fails to insert A,
        // which reports 0x280B and ends the loop.
        seen.insert(masterNameOf());
        while (!context->getCurrentFlow()) {
            if (!makePage(nullptr, false, false))
                break;
            const KwName name = masterNameOf();
            if (!seen.insert(name).second) {
                reportError(0x280B, name.toString());
                break;
            }
        }
    }

    FObject* currentFlow = context->getCurrentFlow();
    if (!currentFlow) {
        // The flow cannot be placed: the sequence is abandoned and the loop
        // goes on with its end.
        context->previousNodeFrom(this, true);
        return;
    }
    // The placement comes from the region that took the flow, so it can be read only after the
    // pages above are made.
    setFootnotePlacement(footnotePlacementOf(context->getCurrentFlowRegion()));
    context->previousNodeFrom(currentFlow, false);
    mainFlow_ = kw_cast<FOFlow>(currentFlow);
}

void FOPageSequence::setFootnotePlacement(KwName placement)
{
    // The flag is derived from the name and must change together with it. It is true for the four
    // column values below; page, for instance, gives false.
    footnotePlacement_ = placement;
    const UnicodeString text = placement.toString();
    footnotesBesideColumns_ = text == u"start-column" || text == u"end-column"
        || text == u"inside-column" || text == u"outside-column";
}

// --- Finish step --------------------------------------------------------------------

void FOPageSequence::finishFormat()
{
    FContext* context = getFContext();
    if (!context)
        return;
    // This has to come first, since everything below works on a closed page. If the context then
    // has no current page, there is nothing left to settle.
    finishPage(true, false, true, nullptr);
    if (!context->getCurrentPage())
        return;
    // The page is registered with the markers before its other regions are filled; the two later
    // places that complete a page keep the same order.
    FOMarker::registerClosingPage(context->getCurrentPage(), nullptr, 0);
    fillOtherRegions();
    // Side notes carried past the foot of the last page go on, on pages
    // made for them; each page takes at least one of them.
    while (SideNotes::hasCarriedPastPage(*this)) {
        // The count guards against endless pages: going from 3 waiting notes to 2 lets the loop go
        // on, while staying at 2 ends it.
        const size_t waiting = pendingSideNotes_.size();
        if (!makePage(nullptr, false, true))
            break;
        FOMarker::registerClosingPage(context->getCurrentPage(), nullptr, 0);
        fillOtherRegions();
        if (pendingSideNotes_.size() >= waiting)
            break;
    }
    // Read after the side-note pages, so that they fall within the range written below.
    lastPageIndex_ = context->getDocumentPageCount();

    if (isPageRangeSet(this)) {
        if (Area* root = getAreaTree() ? getAreaTree()->getAreaRoot() : nullptr) {
            const KwName pageRange(KN_kwr_page_range);
            // The root collects the ranges of several sequences as pairs in one text: pages 1 to 3
            // and then 5 to 6 give "1 3 5 6".
            UnicodeString text = root->getAttribute(pageRange).getStringValue();
            if (!text.isEmpty())
                text += u' ';
            text += UnicodeString::fromUTF8(std::to_string(firstPageIndex_)) + u' '
                + UnicodeString::fromUTF8(std::to_string(lastPageIndex_));
            root->setAttribute(pageRange, KwValue(text, KW_UNIT_TEXT));
        }
    }

    if (pendingFlow_ && !pendingFlow_->isFinished() && pendingFlow_->getSavedState()) {
        FlowFO* pending = pendingFlow_;
        // Cleared before the flow is resumed, so that the next finishing step does not resume the
        // same flow again.
        pendingFlow_ = nullptr;
        mainFlow_ = kw_cast<FOFlow>(pending);
        // The loop goes on where the flow stopped. The snapshot is from the
        // page the flow overflowed on: the pages made since stay counted and
        // the master choice goes on from where it stands now.
        KwPtr<FContext> saved(static_cast<FContext*>(pending->getSavedState()));
        // The snapshot is already held by `saved`, so the flow can let go of it while it is still
        // needed below.
        pending->setSavedState(nullptr);
        // The copy has to be taken before copyState() overwrites the context; the page, master and
        // counter values put back below come from it.
        const KwPtr<FContext> outer = context->clone();
        context->copyState(*saved);
        context->setCurrentPage(outer->getCurrentPage());
        context->setCurrentPageMaster(outer->getCurrentPageMaster());
        context->setCurrentSpecifier(outer->getCurrentSpecifier());
        context->setCurrentConditionalReference(outer->getCurrentConditionalReference());
        context->setDocumentPageCount(outer->getDocumentPageCount());
        context->setSequencePageIndex(outer->getSequencePageIndex());
        context->setSpecifierPageCount(outer->getSpecifierPageCount());
        context->setFlowPlacedPageCount(outer->getFlowPlacedPageCount());
        context->setCurrentPageNumber(outer->getCurrentPageNumber());
        KwPtr<Area> resume(pending->getResumeArea());
        pending->setResumeArea(nullptr);
        // makePage() can move the current area and line, so both are held here and set again
        // afterwards; the loop then goes on at the place the snapshot recorded.
        KwPtr<Area> area(context->getCurrentArea());
        KwPtr<LineArea> line(context->getCurrentLineArea());
        makePage(resume.get(), false, false);
        context->setCurrentArea(area.get());
        context->setCurrentLineArea(line.get());
        // Leaving by exception skips the choice of the last page below, which must wait while the
        // flow still has content to place.
        throw static_cast<FObject*>(this);
    }

    // Needed only where the choice of master depends on the last page and is still open. When
    // remakeLastPage() returns false, the last page stays as it is and one more page is made with
    // the last-page master.
    if (lastPageDependent_ && !lastPageChosen_ && !lastPageSettled_) {
        if (!remakeLastPage())
            makePage(nullptr, true, true);
        FOMarker::registerClosingPage(context->getCurrentPage(), nullptr, 0);
        fillOtherRegions();
    }
    context->setCurrentFlow(nullptr);
    context->setCurrentFlowRegion(nullptr);
    // The sequence's last page (already closed, so no longer the context's
    // current page) continues on no further page.
    Area* root = getAreaTree() ? getAreaTree()->getAreaRoot() : nullptr;
    auto* page = root ? kw_cast<PageViewportArea>(root->getLastChildArea()) : nullptr;
    if (!page)
        page = context->getCurrentPage();
    // The generator test keeps the flag of another sequence's page untouched when this sequence is
    // not the one that made the last page.
    if (page && page->getGeneratedBy() == this)
        page->setFlag(AreaFlag::CONTINUED, false);
}

// --- Pages made elsewhere -------------------------------------------------------------


} // namespace RynEngine
