#pragma once

#include <RynEngine/Formatter/FContextRecords.h>
#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>
#include <KwCommon/KwTreeIterator.h>
#include <KwCommon/KwValue.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace RynFont {
class RyFont;
}
namespace RynText {
class RyTextSplitter;
class RyBidiManager;
} // namespace RynText

namespace RynEngine {

using namespace KwCommonNS;
using icu::UnicodeString;

class Area;
class FObject;
class FontChoiceMemo;
class Formatter;
class LineArea;
class TextArea;
class PageViewportArea;
class Reflower;
class RootManager;
class RyIdAreaMap;

namespace Index {
class IndexKeyRegistry;
// Deletes the context's registry where its class is complete, with index
// layout (Index/ContextIndexKeys.cpp).
struct RYNENGINE_API IndexKeyRegistryDeleter {
    void operator()(IndexKeyRegistry* registry) const;
};
}

// The formatting context of one run of a Formatter: the loop position in the
// FO tree, the open areas, per-page-sequence numbering, the id maps and the
// deferred texts. Reached from any node or area through getFContext.
//
// The loop is pull-driven: every formatNextNode visits one formatting object
// on entry or on exit and calls its hooks, which open and close areas here.
// Reports a character that a font lacks (or that a fallback font shows)
// once per font, at the font manager's missing-glyph or fallback-glyph
// level.
RYNENGINE_API void reportGlyph(RynFont::RyFont* font, int32_t code, const FObject* object,
                               bool fallback);

class RYNENGINE_API FContext : public KwRCObject {
    KW_DECLARE_TYPE(FContext, KwRCObject, 0x7832411Du)

public:
    FContext();

    // --- Run ----------------------------------------------------------------
    // Starts a run at the root formatting object: fresh text splitter and
    // bidi manager, no open areas, the iterator on the root's entry.
    void initialize(FObject* root);
    // A new context holding a full copy of this one.
    KwPtr<FContext> clone() const;
    // The loop state (position, open areas, numbering, flags) of another.
    void copyState(const FContext& other);
    // copyState plus text splitter, bidi manager, recorders, id maps,
    // markers and the deferred lists.
    void copyAll(const FContext& other);

    // --- Loop ---------------------------------------------------------------
    // One step: the node visited, or null at the end of the tree or when the
    // next formatting object is the stop node (the iterator stays before it).
    FObject* formatNextNode(FObject* stop = nullptr);
    // One step of the page loop (the formatter's page pull): as
    // formatNextNode, but a text that runs over pages may pause between
    // two of its runs once a page has been begun, so that the pages it
    // finished are handed out (and freed) while its block goes on. The next
    // step at the loop's own level, of either kind, goes on with the text
    // first; nested loops never pause.
    FObject* formatNextPageStep();
    FObject* nextFONode();
    FObject* previousFONode();
    // The object nextFONode would answer (and its visit); the position stays.
    FObject* peekNextFONode(bool* postVisit = nullptr);
    void setCurrentNode(KwNode* node, bool postVisit);
    // Places the iterator so that the next nextFONode answers the node at
    // the given visit. A null node ends the walk.
    void previousNodeFrom(KwNode* node, bool postVisit);
    FObject* getCurrentFONode() const;
    bool isAtPostVisit() const { return treeIterator_.atPostVisit(); }
    // Asks pagination for a page (or column) break.
    bool breakPage(bool flush, int32_t hint);

    // --- Reflow ---------------------------------------------------------------
    void setRestartArea(Area* area);
    // As setRestartArea, for a flow part that a break left holding none of
    // its content (all of it went on to the part's continuation): such a
    // part counts as a restart area while a later piece of it holds
    // content. The restart joins the part back with that piece and lays the
    // content out again from the part's page.
    void setRestartAreaOfEmptiedPart(Area* part);
    void flushPendingReflow();
    bool checkReflow(Area* area);
    bool hasRestartArea() const;
    // Whether a restart of the area, asked now, would be refused as only
    // repeating a replay under way (see ReplayRequest).
    bool restartRepeatsReplayUnderWay(Area* area) const;
    Area* getRestartArea() const;
    void clearRestartArea();
    void markFloatMovedInReLayout();
    bool isFloatMovedInReLayout() const { return reLayout_ && floatMovedInReLayout_; }
    // Whether a replay under way restarted from the area or from an area
    // inside it: what it holds is being laid out again now.
    bool replayUnderWayRestartedWithin(const Area* area) const;
    // True the first time it is asked for a part of a flow (by area number):
    // the part is laid out again for lines a side float that left it had
    // narrowed. A replay that sends the float on once more asks again; it
    // is not laid out a second time.
    bool firstRelayoutForFloatGone(const Area& flow);
    // Floats shifted up above their anchors beside lines of a part that
    // went on with their anchors: laid out again, the part does not shift
    // them up again (they move on for room instead). True when any of them
    // is new to the part.
    bool noteRaisedFloatsWentOnWithAnchor(const Area& flow, const std::vector<const FObject*>& floats);
    bool raisedFloatWentOnWithAnchor(const Area& flow, const FObject* fo) const;
    // The next restart of `area` is made even where it repeats the replay
    // under way (what is laid out there has changed since).
    void allowRepeatOf(Area* area);

    // --- Other ------------------------------------------------------------------
    void abortNestedPasses();
    bool isInNumberContent() const;
    // Hands an object that begins (or a block that starts a line) to the
    // multi-column manager of the container it stands in, else to the page
    // sequence, which switch between rows of columns and spanning parts.
    void prepareSpanBlock(FObject* block);

    // --- Area stack (areas and lines) -----------------------------------
    Area* pushArea(Area* area);
    void popArea();
    void openLineArea(FObject* owner = nullptr);
    bool endLine(bool force);
    bool endLineNested();
    void closeLine();
    // Takes an area back out of the tree. An open one also gives back what
    // its opening took of its flow's or line's room, and its parent becomes
    // current; the ids, index keys and continuation links of its subtree
    // are dropped.
    void leaveArea(Area* area);
    KwPtr<TextArea> makePlaceholderTextArea(Area* area);
    // Lays a text out: one measured text area per run of one script,
    // language and font in the open line. Answers the number of areas made.
    // Without an object the one under the loop's iterator is used.
    int32_t formatText(const UnicodeString& text, FObject* object = nullptr);

    // --- Document fonts ---------------------------------------------------------
    // Registers the font file of a font-face element (src, resolved against
    // the element's base URI, under its font-family) with the formatter; a
    // file the font service cannot read is reported at the element.
    void addFontFace(FObject* element);
    // Makes the families of a script-font element the generic families of
    // its script for the rest of the run; an unknown script is reported and
    // changes nothing.
    void addScriptFont(FObject* element);

    // --- Accessors ----------------------------------------------------------
    Area* getCurrentArea() const { return currentArea_.get(); }
    LineArea* getCurrentLineArea() const { return openLine_.lineArea.get(); }
    TextArea* getLastTextArea() const { return openLine_.lastTextArea.get(); }
    PageViewportArea* getCurrentPage() const { return currentPage_.get(); }
    PageViewportArea* getLastPage() const { return lastPage_.get(); }
    void setCurrentArea(Area* area);
    void setCurrentLineArea(KwNode* area);
    void setLastTextArea(KwNode* area);
    void setCurrentPage(KwNode* area);
    Area* getCurrentReferenceArea() const;
    Area* getCurrentFlowReferenceArea() const;
    Area* getCurrentNormalFlowReferenceArea() const;
    Area* getCurrentPageRegionReferenceArea() const;
    Area* getCurrentMultiColumnReferenceArea() const;
    RootManager* getRootManager() const;
    RynText::RyBidiManager* getBidiManager() const { return bidiManager_.get(); }
    // Content laid out away from its place (markers) resolves with a
    // manager of its own, put in and taken out again here.
    void setBidiManager(KwPtr<RynText::RyBidiManager> manager);
    // Bidi resolution changed the tree at the node being begun: the loop
    // walks to it again, so that the inserted overrides are begun first.
    void noteBidiTreeChange() { bidiTreeChanged_ = true; }
    RynText::RyTextSplitter* getTextSplitter() const { return textSplitter_.get(); }
    Area* getRecordedReferenceArea(int which) const;
    void setRecordReferenceAreas(int which, bool on);

    bool isTrialPass() const { return trialPass_; }
    void setTrialPass(bool on) { trialPass_ = on; }
    // Set within a trial pass while it measures the narrowest width the
    // content takes: lines then break at every opportunity and an
    // unbreakable piece stays whole on its own line.
    bool isMinimumContentPass() const { return minimumContent_; }
    void setMinimumContentPass(bool on) { minimumContent_ = on; }
    bool isNoPageBreak() const { return noPageBreak_; }
    // Table layout's flags: a pass that lays table content out again or on
    // trial neither reports overlapping cells nor marks cells placed; a
    // measuring pass only measures; a table's format step is running; a
    // table footer was deferred and is still to be laid out.
    struct TableFlags {
        bool suppressGridMessages = false;
        bool measuring = false;
        bool tableStartPending = false;
        bool footerPending = false;
        // Inside the pass that lays a table area's header and footer out
        // again.
        bool headerFooterReformatting = false;
    };
    TableFlags& tableFlags() { return tableFlags_; }
    const TableFlags& tableFlags() const { return tableFlags_; }
    void setNoPageBreak(bool on) { noPageBreak_ = on; }
    // Layout is being run again from a restart point.
    bool isReLayout() const { return reLayout_; }
    void setReLayout(bool on) { reLayout_ = on; }
    FObject* getPageSequence() const { return pageSequence_; }
    void setPageSequence(FObject* sequence) { pageSequence_ = sequence; }
    FObject* getCurrentFlow() const { return currentFlow_; }
    void setCurrentFlow(FObject* flow) { currentFlow_ = flow; }
    int32_t getBookmarkDepth() const { return bookmarkDepth_; }
    void addBookmarkDepth(int32_t delta) { bookmarkDepth_ += delta; }
    // The value carried from one begin of an element to the next.
    const KwValue& getPendingValue() const { return pendingValue_; }
    void setPendingValue(const KwValue& value) { pendingValue_ = value; }
    const KwValue& getOpenChangeBars() const { return openChangeBars_; }
    void setOpenChangeBars(const KwValue& chain) { openChangeBars_ = chain; }
    std::vector<KwPtr<FObject>>& getMarkers() { return markers_; }

    // --- Pagination state (written by page-sequence layout) -----------------
    // Pages made so far in the document and in the sequence, pages made
    // with the current sub-sequence specifier, and the document page count
    // when the main flow last found a region.
    int32_t getDocumentPageCount() const { return pageCounts_.documentPageCount; }
    void setDocumentPageCount(int32_t n) { pageCounts_.documentPageCount = n; }
    int32_t getSequencePageIndex() const { return pageCounts_.sequencePageIndex; }
    void setSequencePageIndex(int32_t n) { pageCounts_.sequencePageIndex = n; }
    int32_t getSpecifierPageCount() const { return pageCounts_.specifierPageCount; }
    void setSpecifierPageCount(int32_t n) { pageCounts_.specifierPageCount = n; }
    int32_t getFlowPlacedPageCount() const { return pageCounts_.flowPlacedPageCount; }
    void setFlowPlacedPageCount(int32_t n) { pageCounts_.flowPlacedPageCount = n; }
    // The sequence's first page number and the number of the page being
    // made (the initial and last page numbers of the numbering).
    int32_t getFirstPageNumber() const { return initialPageNumber_; }
    void setFirstPageNumber(int32_t n) { initialPageNumber_ = n; }
    int32_t getCurrentPageNumber() const { return lastPageNumber_; }
    void setCurrentPageNumber(int32_t n) { lastPageNumber_ = n; }
    // The master of the latest page, the sub-sequence specifier in use, the
    // conditional reference chosen for the latest page, and the region the
    // current flow is laid into.
    FObject* getCurrentPageMaster() const { return currentPageMaster_.get(); }
    void setCurrentPageMaster(FObject* master);
    FObject* getCurrentSpecifier() const { return currentSpecifier_.get(); }
    void setCurrentSpecifier(FObject* specifier);
    FObject* getCurrentConditionalReference() const { return currentConditionalReference_.get(); }
    void setCurrentConditionalReference(FObject* reference);
    FObject* getCurrentFlowRegion() const { return currentFlowRegion_; }
    void setCurrentFlowRegion(FObject* region) { currentFlowRegion_ = region; }
    // The text of the page sequence's latest fo:title and the document
    // information its kwr:document-info children gave; the sequence's pages
    // take both. Cleared when a page sequence starts.
    const UnicodeString& getCurrentTitle() const { return currentTitle_; }
    void setCurrentTitle(const UnicodeString& title) { currentTitle_ = title; }
    const KwValue& getSequenceDocumentInfo() const { return sequenceDocumentInfo_; }
    void setSequenceDocumentInfo(const KwValue& info) { sequenceDocumentInfo_ = info; }

    // --- Page-sequence state, ids and deferred texts -------------------------
    // Starts the numbering and character classes of a page sequence.
    void startPageSequence(FObject* sequence);
    int32_t getInitialPageNumber() const { return initialPageNumber_; }
    int32_t getLastPageNumber() const { return lastPageNumber_; }
    void setLastPageNumber(int32_t n) { lastPageNumber_ = n; }
    int32_t getNextFootnoteNumber() const { return footnotes_.next; }
    int32_t getLastFootnoteNumber() const { return footnotes_.last; }
    void setLastFootnoteNumber(int32_t n) { footnotes_.last = n; }
    KwName getFootnoteNumberReset() const { return footnotes_.reset; }
    const std::set<UChar32>& getNonStarterCharacters() const { return nonStarter_; }
    const std::set<UChar32>& getNonStarterExceptions() const { return nonStarterExceptions_; }
    const std::set<UChar32>& getNonEndOfLineCharacters() const { return nonEndOfLine_; }
    const std::set<UChar32>& getNonEndOfLineExceptions() const { return nonEndOfLineExceptions_; }
    // Registers an area whose text waits for later pages.
    void addUnresolvedArea(Area* area);
    // Re-makes the deferred texts: for the page when its number is a
    // multiple of ten, for the whole document with null.
    void resolveDeferredTexts(Area* page);
    size_t getUnresolvedCount() const;
    // A copy of the unresolved areas, and their replacement (both under the
    // lock that guards the list); a block container that is laid out again
    // from its start restores the list it saw at its start.
    std::list<KwPtr<Area>> copyUnresolvedAreas() const;
    void setUnresolvedAreas(const std::list<KwPtr<Area>>& areas);
    // Footnote numbering of a page sequence from its initial value and
    // reset rule.
    void startFootnoteNumbering(const KwValue& initial, KwName reset);
    // The page and column up to which footnote numbers are final (page 0:
    // none yet); kept by footnote layout.
    void setFootnoteNumberPosition(int32_t page, int32_t column)
    {
        footnotes_.finalPage = page;
        footnotes_.finalColumn = column;
    }
    int32_t getFootnoteNumberPage() const { return footnotes_.finalPage; }
    int32_t getFootnoteNumberColumn() const { return footnotes_.finalColumn; }
    // While set, content already numbered is laid out again: footnote
    // numbers are those given before.
    bool isFootnoteNumbersFrozen() const { return footnotes_.frozen; }
    void setFootnoteNumbersFrozen(bool on) { footnotes_.frozen = on; }
    // A text of the table row whose cell content is laid out again (empty
    // otherwise); footnotes numbered then count from the state alone.
    const UnicodeString& getFootnoteRowText() const { return footnotes_.rowText; }
    void setFootnoteRowText(const UnicodeString& text) { footnotes_.rowText = text; }
    // Settles the footnote numbers registered as deferred texts: those up to
    // the footnote page and column are final and leave the list, later ones
    // stay (with collect, their numbers are gathered to find repeats).
    void renumberFootnotes(bool collect);
    // An internal destination a link named; checked at the end of the
    // document.
    void addInternalDestination(KwName id) { internalDestinations_.push_back(id); }
    // The objects with an index key and their areas, for index
    // page-citation lists.
    Index::IndexKeyRegistry& getIndexKeyRegistry() { return *indexKeys_; }
    // A change bar begun: the chain's elements are compounds with the
    // change-bar-class and the next element ("next").
    void pushOpenChangeBar(const KwValue& changeBarClass);
    // Whether a page holds deferred texts (asked by renderers).
    bool hasUnresolvedOn(const Area* page) const;
    // How many times the deferred list was walked (a diagnostic for tests).
    int32_t getResolutionCount() const { return resolutionCount_; }
    bool isResolvingDeferredTexts() const { return resolving_; }

    // The id maps: the areas of the current run, and those that survive into
    // the second pass of two-pass formatting.
    RyIdAreaMap* getIdAreaMap() const { return idAreaMap_.get(); }
    RyIdAreaMap* getPassIdAreaMap() const { return passIdAreaMap_.get(); }
    void setIdAreaMaps(RyIdAreaMap* map, RyIdAreaMap* passMap);
    // Stores the area under the id (replacing an earlier entry).
    void setAreaId(KwName id, Area* area);
    void setPassAreaId(KwName id, Area* area);
    // The area of the id in the first map; null when absent.
    Area* getAreaById(KwName id) const;
    // Drops what the context registered for an area that leaves the tree:
    // its id entries (where they hold this very area) and its index-key
    // entries.
    void forgetArea(Area* area);

protected:
    ~FContext() override;

private:
    friend class FContextSaver;

    // The registry's share in making, copying, opening and forgetting the
    // context's areas; index layout answers (Index/ContextIndexKeys.cpp).
    static std::unique_ptr<Index::IndexKeyRegistry, Index::IndexKeyRegistryDeleter> makeIndexKeys();
    void copyIndexKeys(const FContext& o);
    void attachIndexKeys(Area* area);
    void forgetIndexKeys(Area* area);
    // Line layout's share in opening and closing areas: the open line and
    // its last text follow the area pushed (of local name n), the area
    // popped, the parent that becomes current after either, and an open
    // area taken back out, which also gives back what it booked in the
    // open line (LineLayout/ContextLines.cpp).
    void trackLinesOnPush(Area* area, KwName n);
    void trackLinesOnPop(Area* area, KwName n);
    void trackLineOfParent(Area* parent);
    void trackLinesOnLeave(Area* area);
    void unbookFromOpenLine(Area* area);

    FContext(const FContext&) = delete;
    FContext& operator=(const FContext&) = delete;

    LateTextRegistry& lateTexts();
    // Resolves one deferred text or files it under the id it waits for;
    // in the final pass an unresolvable one is reported.
    bool resolveOne(const KwPtr<Area>& area, bool finalPass, Formatter*& formatter);
    bool idKnown(KwName id, bool last) const;
    bool restartAreaUsable(const Area* area) const;
    // The replay of a restart thrown out of a step (see formatNextNode):
    // the node the step answers.
    FObject* replayThrown(Reflower& reflower);
    // A text paused by a page step: its splitter (at its position), the
    // loop state of its runs, and the node.
    struct PausedText;
    // Whether a text of this object may pause now: the outermost step of
    // the page loop, at the object's entry, outside trial passes, replays,
    // nested passes and recordings.
    bool mayPauseText(const FObject* object) const;
    int32_t formatTextRuns(const UnicodeString& text, FObject* object, PausedText* resume);
    FObject* goOnWithPausedText();
    // endLine's loop. With a pausing block, it stops before the next line
    // once a page has begun since startPage and the block's close may
    // pause, and sets *paused.
    bool breakOpenLine(bool force, const PageViewportArea* startPage, const FObject* pausing, bool* paused);
    // Whether the close of this block may pause between two of its lines
    // now: the conditions of mayPauseText at the block's end, and a long
    // open line (pausing is for paragraphs over many pages).
    bool mayPauseBlockClose(const FObject* block) const;
    // closeLine for the end of a block at the page loop's own level: its
    // lines are broken as closeLine breaks them, but it may pause between
    // two lines once a page has begun (answers true; the step then ends
    // and the next one comes back to the block's end and goes on).
    bool closeBlockLinesPausing(FObject* block);
    // Counts a restart from the flow area; false (reported once per page)
    // when the flow area has used up its restarts.
    bool allowRestart(Area* flow);

    KwPtr<RynText::RyTextSplitter> textSplitter_;
    // The text a page step paused (none while it goes on); dropped when
    // the loop's position is moved.
    std::shared_ptr<PausedText> pausedText_;
    // The block whose end paused between two lines (see
    // closeBlockLinesPausing); forgotten when the loop's position moves.
    const FObject* pausedBlockClose_ = nullptr;
    // formatNextNode calls under way (1 at the loop's own level), and
    // whether the outermost one is a page step.
    int32_t stepDepth_ = 0;
    bool pageStep_ = false;
    // Nested passes (FContextSaver) open on this context: a restart inside
    // one would be undone when the pass ends, so none is made.
    int32_t openSavers_ = 0;
    // Restarts made per flow area (by area number), and the pages whose
    // restarts were cut off.
    std::map<int32_t, int32_t> restartCounts_;
    std::set<int32_t> restartLimitPages_;
    // Parts of a flow laid out again for lines a side float that left them
    // had narrowed (by area number).
    std::set<int32_t> relaidForFloatGone_;
    // Floats noted by noteRaisedFloatsWentOnWithAnchor, with their part
    // (by area number), and the area allowRepeatOf let through.
    std::set<std::pair<int32_t, const FObject*>> raisedWentOnWithAnchor_;
    KwPtr<Area> repeatAllowed_;
    // The replays under way, innermost last, each by the object laid out
    // first, the object that asked and its visit, with the area laid out
    // again. A replay that asks for the restart it is replaying would only
    // repeat itself; one asked from the same place for a later piece of
    // that area on the same page (the part of its content carried into the
    // next column) lays out less than the replay under way and is made. A
    // later piece on another page is made once in a chain of replays, and
    // only when its carried lines stand under before floats that laying it
    // out again takes them below: a float that pushed its anchor's line on
    // chased it from page to page, and one carried along left a line a page.
    struct ReplayRequest {
        const FObject* first = nullptr;
        const FObject* trigger = nullptr;
        bool postVisit = false;
        KwPtr<Area> area;
        // Made for a later piece on another page (or within such a replay).
        bool toLaterPage = false;
        bool repeats(const ReplayRequest& underWay) const;
        bool goesToLaterPage(const ReplayRequest& underWay) const;

    private:
        bool sameKey(const ReplayRequest& underWay) const;
        const Area* laterPieceOf(const ReplayRequest& underWay) const;
    };
    ReplayRequest replayRequestFor(const KwPtr<Area>& target) const;
    bool repeatsReplayUnderWay(const ReplayRequest& request) const;
    std::vector<ReplayRequest> replaysUnderWay_;
    ReplayRequest thrownReplay_;
    // Font choices of text formatting, kept from one text to the next.
    std::shared_ptr<FontChoiceMemo> fontChoices_;
    KwPtr<RynText::RyBidiManager> bidiManager_;
    bool bidiTreeChanged_ = false;
    KwTreeIterator treeIterator_;
    KwNode* pendingStart_ = nullptr; // the walk's first node, not yet visited
    KwPtr<Area> currentArea_;
    OpenLine openLine_; // owned by line layout
    KwPtr<PageViewportArea> currentPage_;
    KwPtr<PageViewportArea> lastPage_;
    KwPtr<Area> recordedReferenceArea_;
    KwPtr<Area> recordedReferenceArea2_;
    bool recordReferenceAreas_ = false;
    bool recordReferenceAreas2_ = false;
    bool trialPass_ = false;
    bool minimumContent_ = false;
    bool lineBreaking_ = false; // owned by line layout
    bool noPageBreak_ = false;
    TableFlags tableFlags_;
    KwPtr<RyIdAreaMap> idAreaMap_;
    KwPtr<RyIdAreaMap> passIdAreaMap_;
    FObject* pageSequence_ = nullptr;
    PageSequenceCounts pageCounts_; // owned by page-sequence layout
    FObject* currentFlow_ = nullptr;
    KwPtr<FObject> currentPageMaster_;
    KwPtr<FObject> currentSpecifier_;
    KwPtr<FObject> currentConditionalReference_;
    FObject* currentFlowRegion_ = nullptr;
    UnicodeString currentTitle_;
    KwValue sequenceDocumentInfo_;
    int32_t initialPageNumber_ = 0;
    int32_t lastPageNumber_ = 0;
    FootnoteNumbering footnotes_;
    UnicodeString idSuffix_;
    bool resolving_ = false;
    void* finishingObject_ = nullptr; // owned by area finishing
    std::set<UChar32> nonStarter_;
    std::set<UChar32> nonStarterExceptions_;
    std::set<UChar32> nonEndOfLine_;
    std::set<UChar32> nonEndOfLineExceptions_;
    DeferredTexts deferred_;
    std::vector<KwPtr<FObject>> markers_;
    KwValue openChangeBars_;
    std::vector<KwName> internalDestinations_;
    int32_t bookmarkDepth_ = 0;
    KwValue pendingValue_;
    // Owned by index layout; made with the context, and copied by value
    // with it (each copy holds a registry of its own).
    std::unique_ptr<Index::IndexKeyRegistry, Index::IndexKeyRegistryDeleter> indexKeys_;
    std::map<int32_t, KwValue> unnamedMap_;
    std::map<KwName, KwValue> counterLists_; // CSS counters
    std::map<int32_t, int32_t> cssMaps_[3];
    std::vector<std::vector<UnicodeString>> quoteStack_;
    std::vector<int32_t> quoteDepth_;
    std::vector<int32_t> quoteDepth2_;
    bool reLayout_ = false;
    KwPtr<Area> restartArea_;
    // A later area asked for while an earlier one was pending.
    KwPtr<Area> laterRestartArea_;
    // The flow part emptied by a break that was asked for as a restart area.
    KwPtr<Area> emptiedRestartPart_;
    bool floatMovedInReLayout_ = false;
    int32_t resolutionCount_ = 0;
};

} // namespace RynEngine
