#include <RynEngine/Formatter/FContext.h>

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Columns/SpanChanges.h"
#include <RynEngine/Floats/FloatAreas.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/EngineState.h>
#include <RynEngine/Formatter/RyIdAreaMap.h>
#include <RynEngine/Index/IndexKeyRegistry.h>
#include "FOTree/FOPageSequence.h"

#include <RynText/RyBidiManager.h>
#include <RynText/RyTextSplitter.h>

#include "Columns/MultiColumnManager.h"
#include "Formatter/Reflower.h"
#include "Formatter/PaginationLimits.h"

#include <algorithm>
#include <climits>

namespace RynEngine {

namespace {

FObject* asFO(KwNode* n)
{
    return n && n->isFO() ? static_cast<FObject*>(n) : nullptr;
}

// The area itself when the predicate holds, else its nearest ancestor area
// for which it holds.
template <class Pred> Area* selfOrAncestor(Area* a, Pred pred)
{
    for (KwNode* n = a; n && n->isArea(); n = n->getParentNode()) {
        Area* area = static_cast<Area*>(n);
        if (pred(area))
            return area;
    }
    return nullptr;
}

} // namespace

FContext::FContext()
    : idAreaMap_(makeKw<RyIdAreaMap>())
    , passIdAreaMap_(makeKw<RyIdAreaMap>())
    , indexKeys_(std::make_unique<Index::IndexKeyRegistry>())
    , quoteStack_ { { UnicodeString(u"\u201C"), UnicodeString(u"\u201D"), UnicodeString(u"\u2018"),
          UnicodeString(u"\u2019") } }
    , quoteDepth_ { 0 }
    , quoteDepth2_ { 0 }
{
}

FContext::~FContext() = default;

// --- Run ---------------------------------------------------------------------

void FContext::initialize(FObject* root)
{
    textSplitter_ = makeKw<RynText::RyTextSplitter>(RynCommon::RyLang());
    bidiManager_ = makeKw<RynText::RyBidiManager>(false);
    currentArea_ = nullptr;
    currentLineArea_ = nullptr;
    currentPage_ = nullptr;
    recordedReferenceArea_ = nullptr;
    recordedReferenceArea2_ = nullptr;
    recordReferenceAreas_ = false;
    recordReferenceAreas2_ = false;
    treeIterator_ = KwTreeIterator(root, root, false);
    // The first nextFONode answers the root itself at its entry.
    previousNodeFrom(root, false);
}

KwPtr<FContext> FContext::clone() const
{
    KwPtr<FContext> c = makeKw<FContext>();
    c->copyAll(*this);
    return c;
}

void FContext::copyState(const FContext& o)
{
    pausedBlockClose_ = nullptr;
    treeIterator_ = o.treeIterator_;
    pendingStart_ = o.pendingStart_;
    currentArea_ = o.currentArea_;
    currentLineArea_ = o.currentLineArea_;
    currentPage_ = o.currentPage_;
    pageSequence_ = o.pageSequence_;
    pageCounts_ = o.pageCounts_;
    currentFlow_ = o.currentFlow_;
    currentPageMaster_ = o.currentPageMaster_;
    currentSpecifier_ = o.currentSpecifier_;
    currentConditionalReference_ = o.currentConditionalReference_;
    currentFlowRegion_ = o.currentFlowRegion_;
    currentTitle_ = o.currentTitle_;
    sequenceDocumentInfo_ = o.sequenceDocumentInfo_;
    initialPageNumber_ = o.initialPageNumber_;
    lastPageNumber_ = o.lastPageNumber_;
    // Not the number given last nor where numbers are final: the numbers
    // given since stay given (see FootnoteNumbering).
    footnotes_.next = o.footnotes_.next;
    footnotes_.reset = o.footnotes_.reset;
    footnotes_.rowText = o.footnotes_.rowText;
    idSuffix_ = o.idSuffix_;
    footnotes_.frozen = o.footnotes_.frozen;
    resolving_ = o.resolving_;
    finishingObject_ = o.finishingObject_;
    nonStarter_ = o.nonStarter_;
    nonStarterExceptions_ = o.nonStarterExceptions_;
    nonEndOfLine_ = o.nonEndOfLine_;
    nonEndOfLineExceptions_ = o.nonEndOfLineExceptions_;
    trialPass_ = o.trialPass_;
    minimumContent_ = o.minimumContent_;
    lineBreaking_ = o.lineBreaking_;
    noPageBreak_ = o.noPageBreak_;
    tableFlags_ = o.tableFlags_;
    restartArea_ = o.restartArea_;
    laterRestartArea_ = o.laterRestartArea_;
    floatMovedInReLayout_ = o.floatMovedInReLayout_;
    for (int i = 0; i < 3; ++i)
        cssMaps_[i] = o.cssMaps_[i];
    quoteStack_ = o.quoteStack_;
    quoteDepth_ = o.quoteDepth_;
    quoteDepth2_ = o.quoteDepth2_;
}

void FContext::copyAll(const FContext& o)
{
    copyState(o);
    textSplitter_ = o.textSplitter_;
    bidiManager_ = o.bidiManager_;
    openChangeBars_ = o.openChangeBars_;
    bookmarkDepth_ = o.bookmarkDepth_;
    pendingValue_ = o.pendingValue_;
    recordedReferenceArea_ = o.recordedReferenceArea_;
    recordReferenceAreas_ = o.recordReferenceAreas_;
    recordedReferenceArea2_ = o.recordedReferenceArea2_;
    recordReferenceAreas2_ = o.recordReferenceAreas2_;
    // The maps are copied by value: a trial pass that adds ids must not
    // change the outer run's maps.
    idAreaMap_ = o.idAreaMap_ ? o.idAreaMap_->copy() : nullptr;
    passIdAreaMap_ = o.passIdAreaMap_ ? o.passIdAreaMap_->copy() : nullptr;
    markers_ = o.markers_;
    if (deferred_.unresolved != o.deferred_.unresolved
        || deferred_.waiting != o.deferred_.waiting) {
        KwMutex hold(getAreaResolutionLock());
        deferred_ = o.deferred_;
    }
    footnotes_.finalPage = o.footnotes_.finalPage;
    footnotes_.finalColumn = o.footnotes_.finalColumn;
    footnotes_.last = o.footnotes_.last;
    *indexKeys_ = *o.indexKeys_;
}

void FContext::setBidiManager(KwPtr<RynText::RyBidiManager> manager)
{
    bidiManager_ = std::move(manager);
}

// --- Loop --------------------------------------------------------------------

FObject* FContext::nextFONode()
{
    KwTreeIterator it = treeIterator_;
    KwNode* n = nullptr;
    if (pendingStart_) {
        it.setCurrentNode(pendingStart_, false);
        n = pendingStart_;
        pendingStart_ = nullptr;
    } else {
        n = it.nextNode();
    }
    for (; n; n = it.nextNode()) {
        if (n->isFO()) {
            treeIterator_ = it;
            return static_cast<FObject*>(n);
        }
    }
    return nullptr;
}

FObject* FContext::previousFONode()
{
    KwTreeIterator it = treeIterator_;
    for (KwNode* n = it.previousNode(); n; n = it.previousNode()) {
        if (n->isFO()) {
            treeIterator_ = it;
            return static_cast<FObject*>(n);
        }
    }
    return nullptr;
}

FObject* FContext::peekNextFONode(bool* postVisit)
{
    KwTreeIterator saved = treeIterator_;
    KwNode* savedStart = pendingStart_;
    FObject* next = nextFONode();
    if (postVisit)
        *postVisit = next && treeIterator_.atPostVisit();
    treeIterator_ = saved;
    pendingStart_ = savedStart;
    return next;
}

void FContext::setCurrentNode(KwNode* node, bool postVisit)
{
    pausedText_.reset();
    pausedBlockClose_ = nullptr;
    pendingStart_ = nullptr;
    treeIterator_.setCurrentNode(node, postVisit);
}

void FContext::previousNodeFrom(KwNode* node, bool postVisit)
{
    pausedText_.reset();
    pausedBlockClose_ = nullptr;
    pendingStart_ = nullptr;
    treeIterator_.setCurrentNode(node, postVisit);
    if (!node)
        return;
    // Step back one visit; at the very start of the walk there is none, and
    // the iterator is then put before the node by hand.
    KwTreeIterator it = treeIterator_;
    if (it.previousNode()) {
        treeIterator_ = it;
    } else {
        // At the very start of the walk there is no earlier visit: the next
        // move answers the node itself.
        pendingStart_ = node;
    }
}

FObject* FContext::getCurrentFONode() const
{
    return asFO(treeIterator_.getCurrentNode());
}

bool FContext::breakPage(bool flush, int32_t hint)
{
    (void)flush;
    (void)hint;
    if (!currentPage_ || !pageSequence_ || noPageBreak_)
        return false;
    if (!currentFlow_ || currentFlow_->getFOName() != KwName(KN_flow) || trialPass_)
        return false;
    Area* a = currentArea_.get();
    if (!a || kw_cast<RelativeFloatArea>(a))
        return false;
    bool inNormalFlow = false;
    for (Area* p = a; p; p = p->getParentNode() && p->getParentNode()->isArea()
             ? static_cast<Area*>(p->getParentNode())
             : nullptr) {
        // Floats and absolutely placed containers are not broken by
        // pages; the page and region viewports that hold the flow are.
        if (p != a && (kw_cast<RelativeFloatArea>(p) || kw_cast<AbsoluteViewportArea>(p))
            && !kw_cast<PageViewportArea>(p) && !kw_cast<RegionViewportArea>(p))
            return false;
        if (kw_cast<NormalFlowReferenceArea>(p))
            inNormalFlow = true;
    }
    auto* sequence = kw_cast<FOPageSequence>(pageSequence_);
    if (!inNormalFlow || !sequence)
        return false;
    return sequence->finishPage(flush, false, flush, getCurrentFONode());
}

// --- Reflow ------------------------------------------------------------------

bool FContext::restartAreaUsable(const Area* area) const
{
    if (!area || !area->getContainingPage())
        return false;
    if (area->getFirstChildNormalArea())
        return true;
    if (area != emptiedRestartPart_.get())
        return false;
    for (const Area* piece = area->getNextContinued(); piece; piece = piece->getNextContinued())
        if (piece->getFirstChildNormalArea())
            return true;
    return false;
}

void FContext::setRestartAreaOfEmptiedPart(Area* part)
{
    emptiedRestartPart_ = KwPtr<Area>(part && part->isFlowReferenceArea() ? part : nullptr);
    setRestartArea(part);
}

void FContext::setRestartArea(Area* area)
{
    // The earlier of two pending areas wins; the later is kept beside it
    // for when the earlier one only repeats the replay under way.
    if (restartAreaUsable(restartArea_.get()) && !(area && area->isPrecedingOf(restartArea_.get()))) {
        if (area && area != restartArea_.get())
            laterRestartArea_ = KwPtr<Area>(area);
        return;
    }
    laterRestartArea_ = restartAreaUsable(restartArea_.get()) ? restartArea_ : nullptr;
    restartArea_ = KwPtr<Area>(area);
}

void FContext::flushPendingReflow()
{
    if (!restartArea_)
        return;
    KwPtr<Area> kept = std::move(restartArea_);
    restartArea_ = nullptr;
    if (restartAreaUsable(kept.get()))
        checkReflow(kept.get());
    else
        laterRestartArea_ = nullptr;
}

bool FContext::allowRestart(Area* area)
{
    Area* flow = area;
    while (flow && !flow->isFlowReferenceArea())
        flow = flow->getParentArea();
    if (!flow)
        return true;
    int32_t& count = restartCounts_[flow->getAreaId()];
    if (count < PaginationLimits::MAX_RESTARTS_PER_FLOW_AREA) {
        ++count;
        return true;
    }
    const Area* page = flow->getContainingPage();
    const int32_t number = page ? page->getPageNumber(Area::PNT_ABS_PAGE) : 0;
    if (restartLimitPages_.insert(number).second && pageSequence_) {
        const KwName region = currentFlowRegion_ ? currentFlowRegion_->getFOName() : KwName();
        pageSequence_->reportError(0x3A02, region.toString(),
                                   flow->getFormattedPageNumber(nullptr, false, 0));
    }
    return false;
}

const Area* FContext::ReplayRequest::laterPieceOf(const ReplayRequest& underWay) const
{
    const Area* page = underWay.area ? underWay.area->getContainingPage() : nullptr;
    for (const Area* piece = page ? underWay.area->getNextContinued() : nullptr; piece;
         piece = piece->getNextContinued())
        if (piece == area.get())
            return piece;
    return nullptr;
}

bool FContext::ReplayRequest::sameKey(const ReplayRequest& underWay) const
{
    return first == underWay.first && trigger == underWay.trigger && postVisit == underWay.postVisit;
}

bool FContext::ReplayRequest::repeats(const ReplayRequest& underWay) const
{
    if (!sameKey(underWay))
        return false;
    const Area* piece = laterPieceOf(underWay);
    if (!piece)
        return true;
    if (piece->getContainingPage() == underWay.area->getContainingPage())
        return false;
    // On another page once in a chain of replays, and only when the lines
    // carried there still stand under before floats that laying it out
    // again takes them below, or under side floats that came in ahead of
    // them, beside which it narrows them, or keep the width they were
    // broken to beside a side float of the earlier page, which stays
    // there: the replay under way lays them out there again, beside that
    // float, and breaks before them again. Not for narrowed lines while a
    // side float of that page anchored there runs past its room: laid out
    // again, they are laid out beside it there once more, where it does not
    // fit. It stays past the foot (it moved on for room once already), or
    // goes on with them to a page that the chain no longer lays out again,
    // where its anchor's line, broken at the whole width, is only narrowed
    // beside it. Left as they are, they go on with it at that page's break,
    // and the next page is laid out again for them. A float anchored on an
    // earlier page goes where the replay under way places its anchor's
    // line, and the lines narrowed beside it here are broken anew.
    const auto* flow = kw_cast<FlowReferenceArea>(piece);
    return underWay.toLaterPage || !flow
        || !(Floats::relayoutTakesCarriedContentBelowBeforeFloats(*flow)
             || Floats::carriedContentStandsUnderSideFloats(*flow)
             || (Floats::holdsLineNarrowerThanItsRoom(*flow) && !Floats::holdsSideFloatPastItsRoom(*flow)));
}

bool FContext::ReplayRequest::goesToLaterPage(const ReplayRequest& underWay) const
{
    const Area* piece = sameKey(underWay) ? laterPieceOf(underWay) : nullptr;
    return underWay.toLaterPage || (piece && piece->getContainingPage() != underWay.area->getContainingPage());
}

FContext::ReplayRequest FContext::replayRequestFor(const KwPtr<Area>& target) const
{
    return { Reflower::firstReplayedNode(target.get()), getCurrentFONode(), isAtPostVisit(), target };
}

bool FContext::repeatsReplayUnderWay(const ReplayRequest& request) const
{
    return std::any_of(replaysUnderWay_.begin(), replaysUnderWay_.end(),
                       [&](const ReplayRequest& underWay) { return request.repeats(underWay); });
}

namespace {

// Rounding allowed when content is measured against its room (points).
constexpr float kTolerance = 0.001f * 72.0f / 25.4f;

// Whether `later` is a part that `target` was cut into, on a later page,
// whose break search was skipped while the restart of `target` was
// pending, and whose content runs past the room the floats that came into
// it leave: it stands as the split carried it there, never broken.
bool unbrokenOverfullLaterPiece(const Area& target, const Area& later)
{
    const auto* flow = kw_cast<const FlowReferenceArea>(&later);
    if (!flow || !flow->isBreakSearchSkipped() || later.getContainingPage() == target.getContainingPage())
        return false;
    const KwLength room = flow->getAmountLimit();
    if (room.isAuto() || flow->getStackingEnd().getLength() <= room + KwLength::fromPoints(kTolerance))
        return false;
    for (const Area* piece = target.getNextContinued(); piece; piece = piece->getNextContinued())
        if (piece == &later)
            return true;
    return false;
}

} // namespace

bool FContext::checkReflow(Area* area)
{
    if (isInNumberContent() || recordReferenceAreas_ || recordReferenceAreas2_ || openSavers_ > 0)
        return false;
    KwPtr<Area> target(area);
    KwPtr<Area> later = std::move(laterRestartArea_);
    laterRestartArea_ = nullptr;
    if (restartAreaUsable(restartArea_.get()) && area && restartArea_->isPrecedingOf(area)) {
        later = target;
        target = restartArea_;
    }
    restartArea_ = nullptr;
    if (!target || !getCurrentFONode())
        return false;
    // The replay under way asking for its own restart again would end
    // where it stands now: the layout goes on as it is. A later part asked
    // for with it (the content a split carried on under the floats that
    // came with it) still lays out what that replay left: it is made
    // instead. So is a part on a later page that was never broken, its
    // search having waited for the restart refused here, and that its
    // content overfills, even when it shares the replay's key (the
    // replay's own area was joined back and cut anew since): left as it
    // is, its carried lines stay where the split put them, under the
    // floats that came with them. Once in a chain of replays, as for other
    // later pages.
    ReplayRequest request = replayRequestFor(target);
    const bool repeatAllowed = repeatAllowed_ && repeatAllowed_ == target;
    repeatAllowed_ = nullptr;
    if (!repeatAllowed && repeatsReplayUnderWay(request)) {
        if (!later || later == target || !restartAreaUsable(later.get()) || !target->isPrecedingOf(later.get())) {
            // Refused, the part stays as laid out: a line carried there
            // under a float anchored in it, which the part holds only
            // without the line, would stay under it. The float goes on.
            if (auto* flow = kw_cast<FlowReferenceArea>(target.get()))
                Floats::closeFloatsOverTheirOwnCarriedLine(*flow);
            return false;
        }
        const bool unbroken = unbrokenOverfullLaterPiece(*target, *later)
            && std::none_of(replaysUnderWay_.begin(), replaysUnderWay_.end(),
                            [](const ReplayRequest& underWay) { return underWay.toLaterPage; });
        request = replayRequestFor(later);
        if (!unbroken && repeatsReplayUnderWay(request))
            return false;
        request.toLaterPage = unbroken;
        target = later;
    }
    request.toLaterPage = request.toLaterPage || std::any_of(replaysUnderWay_.begin(), replaysUnderWay_.end(),
        [&](const ReplayRequest& underWay) { return request.goesToLaterPage(underWay); });
    if (!allowRestart(target.get()))
        return false;
    emptiedRestartPart_ = nullptr;
    Reflower reflower(target.get());
    if (!reflower.rollBack())
        return false;
    if (pageSequence_ && currentFlow_) {
        FObject* flow = target->getGeneratedBy();
        for (KwNode* n = flow; n; n = n->getParentNode())
            if (n->isFO() && static_cast<FObject*>(n)->getFOName() == KwName(KN_flow)) {
                if (n != currentFlow_)
                    return false;
                break;
            }
    }
    thrownReplay_ = request;
    throw reflower;
}

bool FContext::restartRepeatsReplayUnderWay(Area* area) const
{
    return area && getCurrentFONode() && repeatsReplayUnderWay(replayRequestFor(KwPtr<Area>(area)));
}

bool FContext::hasRestartArea() const
{
    return restartAreaUsable(restartArea_.get());
}

Area* FContext::getRestartArea() const
{
    return hasRestartArea() ? restartArea_.get() : nullptr;
}

void FContext::clearRestartArea()
{
    restartArea_ = nullptr;
    laterRestartArea_ = nullptr;
    emptiedRestartPart_ = nullptr;
}

bool FContext::replayUnderWayRestartedWithin(const Area* area) const
{
    if (!area)
        return false;
    return std::any_of(replaysUnderWay_.begin(), replaysUnderWay_.end(), [&](const ReplayRequest& underWay) {
        for (const Area* a = underWay.area.get(); a; a = a->getParentArea())
            if (a == area)
                return true;
        return false;
    });
}

bool FContext::firstRelayoutForFloatGone(const Area& flow)
{
    return relaidForFloatGone_.insert(flow.getAreaId()).second;
}

bool FContext::noteRaisedFloatsWentOnWithAnchor(const Area& flow, const std::vector<const FObject*>& floats)
{
    bool noted = false;
    for (const FObject* fo : floats)
        noted = raisedWentOnWithAnchor_.insert({ flow.getAreaId(), fo }).second || noted;
    return noted;
}

void FContext::allowRepeatOf(Area* area)
{
    repeatAllowed_ = KwPtr<Area>(area);
}

bool FContext::raisedFloatWentOnWithAnchor(const Area& flow, const FObject* fo) const
{
    return raisedWentOnWithAnchor_.count({ flow.getAreaId(), fo }) > 0;
}

void FContext::markFloatMovedInReLayout()
{
    if (reLayout_)
        floatMovedInReLayout_ = true;
}

// --- Other -------------------------------------------------------------------

void FContext::abortNestedPasses()
{
    // Without an open pass the walk's node may already be gone with its
    // tree.
    for (FObject* o = openSavers_ > 0 ? getCurrentFONode() : nullptr; o && openSavers_ > 0;
         o = asFO(o->getParentNode()))
        o->closeNestedPass();
}

bool FContext::isInNumberContent() const
{
    FObject* o = getCurrentFONode();
    if (!o)
        return true;
    if (o->isCSS())
        return false;
    for (; o; o = asFO(o->getParentNode())) {
        KwName n = o->getFOName();
        if (n == KwName(KN_folio_prefix) || n == KwName(KN_folio_suffix)
            || n == KwName(KN_index_page_citation_list))
            return true;
    }
    return false;
}

void FContext::prepareSpanBlock(FObject* block)
{
    if (!block || block->isCSS())
        return;
    // Columns of a block container switch between rows and spanning parts
    // through their own manager.
    Area* multi = getCurrentMultiColumnReferenceArea();
    if (multi && !kw_cast<MainReferenceArea>(multi)) {
        if (auto* columns = kw_cast<MultiColumnReferenceArea>(multi))
            if (auto* manager = kw_cast<MultiColumnManager>(columns->getMultiColumnManager())) {
                manager->serve(columns);
                manager->beginBlock(block);
            }
        return;
    }
    if (auto* sequence = kw_cast<FOPageSequence>(pageSequence_))
        Columns::checkSpanChange(*sequence, block);
}

// --- Accessors ---------------------------------------------------------------

void FContext::setCurrentArea(Area* area)
{
    currentArea_ = KwPtr<Area>(area);
}

void FContext::setCurrentLineArea(KwNode* area)
{
    currentLineArea_ = KwPtr<LineArea>(kw_cast<LineArea>(area));
}

void FContext::setLastTextArea(KwNode* area)
{
    lastTextArea_ = KwPtr<TextArea>(kw_cast<TextArea>(area));
}

void FContext::setCurrentPage(KwNode* area)
{
    currentPage_ = KwPtr<PageViewportArea>(kw_cast<PageViewportArea>(area));
}

Area* FContext::getCurrentReferenceArea() const
{
    Area* a = currentArea_.get();
    if (!a)
        return nullptr;
    return a->isReferenceArea() ? a : a->getContainingReferenceArea();
}

Area* FContext::getCurrentFlowReferenceArea() const
{
    return selfOrAncestor(
        currentArea_.get(), [](Area* a) { return kw_cast<FlowReferenceArea>(a); });
}

Area* FContext::getCurrentNormalFlowReferenceArea() const
{
    return selfOrAncestor(
        currentArea_.get(), [](Area* a) { return kw_cast<NormalFlowReferenceArea>(a); });
}

Area* FContext::getCurrentPageRegionReferenceArea() const
{
    return selfOrAncestor(
        currentArea_.get(), [](Area* a) { return kw_cast<PageRegionReferenceArea>(a); });
}

Area* FContext::getCurrentMultiColumnReferenceArea() const
{
    return selfOrAncestor(
        currentArea_.get(), [](Area* a) { return kw_cast<MultiColumnReferenceArea>(a); });
}

RootManager* FContext::getRootManager() const
{
    Area* root = selfOrAncestor(currentArea_.get(), [](Area* a) { return kw_cast<AreaRoot>(a); });
    return root ? static_cast<AreaRoot*>(root)->getRootManager() : nullptr;
}

Area* FContext::getRecordedReferenceArea(int which) const
{
    return which == 2 ? recordedReferenceArea2_.get() : recordedReferenceArea_.get();
}

void FContext::setRecordReferenceAreas(int which, bool on)
{
    (which == 2 ? recordReferenceAreas2_ : recordReferenceAreas_) = on;
}

} // namespace RynEngine
