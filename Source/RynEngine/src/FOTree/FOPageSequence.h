#pragma once

#include <RynEngine/FOTree/FObject.h>

#include <vector>

// fo:page-sequence: the owner of pagination for XSL-FO documents. Its format
// step resolves the master and the flow map, visits the children before the
// first flow, makes the first page and hands the loop to the flow; its
// finish step closes the last page. Master selection, flow mapping and
// region set-up are its operations too.

namespace RynEngine {

class Area;
class FOFlow;
class FlowFO;
class PageReferenceArea;
class PageViewportArea;
class RegionFO;
class RegionViewportArea;

class RYNENGINE_API FOPageSequence : public FObject {
    KW_DECLARE_TYPE(FOPageSequence, FObject, 0x888EC606u)
public:
    explicit FOPageSequence(KwDocument* owner);
    KwName getFOName() const override { return KwName::fromRaw(KN_page_sequence); }
    KwNameList getSpecificProperties() const override;
    void format() override;
    void finishFormat() override;
    void closeNestedPass() override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;

    // Whether the child may follow the FO child before it (null: first).
    static bool isChildAllowedAfter(const KwNode* child, const KwNode* previous);

    // The first fo:folio-prefix (fo:folio-suffix) child, or null when a flow
    // or static content comes first.
    FObject* findFolioPrefix() const;
    FObject* findFolioSuffix() const;

    // Re-examines the master of the last page; true when nothing more is
    // needed, false when a further (blank, last) page must be made.
    bool remakeLastPage();

    // --- Master selection and flow mapping ---------------------------------
    // The simple page master of the next page, or null.
    FObject* selectPageMaster(bool blankPage, bool lastPage);
    // The flow whose content fills the region, or null (the region stays
    // empty or continues the flow of an earlier region of its chain).
    FlowFO* findFlowForRegion(RegionFO* region);
    // The first flow or static-content child with the flow-name.
    FlowFO* findFlowByName(KwName name) const;
    static RegionFO* findRegionByName(const FObject* master, KwName name);
    static bool masterHasRegionNamed(KwName name, const FObject* master);
    bool isFlowNameAssignable(KwName name, const FObject* master) const;

    // --- Pages -----------------------------------------------------------------
    // Makes the next page from the master selection and points the context
    // at the place where the flow goes on; null when no page was made (the
    // flow went on in another region of this page, a further flow
    // overflowed, or no master exists).
    PageViewportArea* makePage(Area* breakArea, bool blank, bool last);
    // Fills the regions of the current page that do not hold the main flow
    // (static content, further flows), sets the page's marks and closes it.
    void fillOtherRegions();
    // Formats a further flow into the current area for the current page.
    void formatFurtherFlow(FlowFO* flow);
    // Formats one subtree in a nested pass; the context is left as it was.
    void formatNodeNested(FObject* fo);
    // Carries the before-floats and footnotes of the flow's page that no
    // longer belong or fit there into continuations for the column or page
    // where the flow goes on (breakArea: where the flow breaks, if known;
    // regionShrank: the main area has just become shorter; movingOn: the
    // area a page being closed breaks at, its content still standing in the
    // flow). True when anything moved.
    bool moveFloatsAndFootnotes(Area* flowArea, bool lastPage, Area* breakArea = nullptr,
        bool regionShrank = false, bool balance = false, const Area* movingOn = nullptr);
    bool hasFloatToCarry(const Area* flowArea) const;
    // Sizes the footnote areas of the flow's region and columns and carries
    // on what no longer fits when the main area became shorter.
    void fitFootnoteAreas(Area* flowArea);
    // A new footnote reference area at the foot of the region (or, for the
    // column placements, of the column) holding the anchor area, with the
    // footnote separator in it; made the context's current area. Null when
    // there is no such region or column.
    Area* makeFootnoteReferenceArea(Area* anchor, KwName placement);
    // Points the ids of the areas that close the column at the page.
    void reassignTrailingIds(Area* column, Area* page);
    // Whether moved content must be laid out again (never yet).
    bool needsRelayoutAfterMove(const Area* flowArea) const;
    // Settles the page when the loop asks for a break (next: the object
    // about to be formatted) or the sequence ends: reflows the current
    // column and places what went on into further columns and pages, makes
    // the pages that pending breaks and force-page-count demand, and swaps
    // in a last page's master. True when the content went on into another
    // column or page.
    bool finishPage(bool endOfSequence, bool finalPass, bool complete, KwNode* next);
    // Before-floats and footnotes still waiting beside their first piece
    // for the column or page where the flow goes on.
    bool hasCarriedNotes(const Area* flowArea) const;
    // Moves the waiting pieces into the column (and region) of the target
    // flow; without a target, the column notes go to the next column of the
    // page, made when it does not stand yet. True when anything moved.
    bool moveNotesToNextColumn(Area* from, Area* to);
    // At the sequence's end: the region's notes that waited for the next
    // page, cited in a later column of the flow's last page, come back
    // below the columns where the tallest leaves them room. True when any
    // came back.
    bool takeBackNotesOfLaterColumns(Area* flowArea);
    // Column notes that a span change left without room on their page: a
    // piece held until the next page's first column takes it, ahead of the
    // notes that column gets.
    void holdNotesForNextPage(KwPtr<Area> piece);
    // Places the held pieces in the column (at the foot of its flow area).
    void placeNotesHeldForNextPage(Area* column, Area* flowArea);
    // While the sequence lays out content of the page's own furniture (the
    // footnote separator), footnotes in it are passed over whole.
    bool areFootnotesSkipped() const { return footnotesSkipped_; }

    // Region set-up: the region's viewport and reference areas inside the
    // page reference area, and the flow areas of a region-body. Answers the
    // region viewport.
    RegionViewportArea* setUpRegion(
        PageReferenceArea* page, RegionFO* region, FlowFO* flow, Area* breakArea);

    // --- State -----------------------------------------------------------------
    FObject* getMaster() const { return master_.get(); }
    FOFlow* getMainFlow() const { return mainFlow_; }
    void setMainFlow(FOFlow* flow) { mainFlow_ = flow; }
    FlowFO* getPendingFlow() const { return pendingFlow_; }
    void setPendingFlow(FlowFO* flow) { pendingFlow_ = flow; }
    FObject* getFlowMap() const { return flowMap_; }
    bool isLastPageDependent() const { return lastPageDependent_; }
    bool isLastPageChosen() const { return lastPageChosen_; }
    bool isLastPageSettled() const { return lastPageSettled_; }
    void setLastPageSettled(bool on) { lastPageSettled_ = on; }
    bool areSpecifiersExhausted() const { return specifiersExhausted_; }
    bool isBlankPage() const { return blankPage_; }
    int32_t getStartPageNumber() const { return startPageNumber_; }
    int32_t getFirstPageIndex() const { return firstPageIndex_; }
    int32_t getLastPageIndex() const { return lastPageIndex_; }
    bool takesRegionReferenceOrientation() const { return regionReferenceOrientation_; }
    bool areFootnotesBesideColumns() const { return footnotesBesideColumns_; }
    KwName getFootnotePlacement() const { return footnotePlacement_; }
    // The region's footnote placement; the column forms put footnotes
    // beside the columns.
    void setFootnotePlacement(KwName placement);
    // Side notes whose anchors a page break took off the page they were
    // set on; each waits for the page that takes its anchor.
    std::vector<KwPtr<Area>>& pendingSideNotes() { return pendingSideNotes_; }

protected:
    ~FOPageSequence() override;

private:
    std::vector<KwPtr<Area>> pendingSideNotes_;
    std::vector<KwPtr<Area>> notesForNextPage_;
    bool footnotesSkipped_ = false;
    // A column beside the given one, as wide and at the same top, with an
    // empty flow area; answers it (null when the column stands in no main
    // area).
    Area* makeNextColumn(Area* column);
    // One loop step on a child before the first flow.
    void visitOnce(FObject* child);
    // Moves the break area into the next region of the flow's region chain
    // on the current page; false when that region has no main area here.
    bool continueInNextRegion(Area* breakArea);
    KwName chooseAlternative(FObject* alternatives, FObject* sequenceMaster, bool lastPage);
    // Takes the last page back: the page counters step back by one and the
    // page before it becomes the current page. Answers the page, which the
    // caller holds while it moves columns off it.
    KwPtr<Area> removeCurrentPage();
    // Chooses the master of the current page again as a last page (or not)
    // and makes the page again when the choice changed; unmet is set when
    // the sequence must end with a blank last page instead.
    void substituteLastPageMaster(bool endOfSequence, bool& unmet);

    KwPtr<FObject> master_;
    bool lastPageDependent_ = false;
    bool lastPageChosen_ = false;
    bool lastPageSettled_ = false;
    // Region set-up gave a column that moved to the new page another
    // width: its content is laid out again for it.
    bool columnWidthChanged_ = false;
    bool specifiersExhausted_ = false;
    bool blankPage_ = false;
    int32_t startPageNumber_ = 0;
    int32_t firstPageIndex_ = 0;
    int32_t lastPageIndex_ = 0;
    FOFlow* mainFlow_ = nullptr;
    FlowFO* pendingFlow_ = nullptr;
    FObject* flowMap_ = nullptr;
    bool regionReferenceOrientation_ = false;
    bool footnotesBesideColumns_ = false;
    KwName footnotePlacement_;
};

// The extension properties of pagination that have no row of the property
// table: read from the element's attribute in the extension namespace.
// The boolean restarting the specifiers of a page-sequence master.
RYNENGINE_API bool isSpecifierRestartSet(const FObject* sequenceMaster);
// The boolean asking a page sequence to record its page range.
RYNENGINE_API bool isPageRangeSet(const FObject* sequence);

} // namespace RynEngine
