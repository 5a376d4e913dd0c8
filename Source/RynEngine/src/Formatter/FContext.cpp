/*
 * Holds the state of one formatting run: a walk over the object tree that can meet an object on
 * entry and again after its content, together with the area and page being filled. initialize sets
 * the walk up before nextFONode or peekNextFONode can be used. Other passes take the state over
 * through clone or copyState and move the walk with setCurrentNode or previousNodeFrom. Requests
 * to lay content out again gather in a pending restart area until flushPendingReflow hands it to
 * checkReflow.
 */
#include <RynEngine/Formatter/FContext.h>

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/FOTree/FObject.h>
#include "Formatter/EngineState.h"
#include "Formatter/RyIdAreaMap.h"

#include "Formatter/FContextSupport.h"

#include <RynText/RyBidiManager.h>
#include <RynText/RyTextSplitter.h>

#include <algorithm>
#include <climits>

namespace RynEngine {

namespace {

// Null for a null node as well as for a node of another kind, so loops that climb through
// getParentNode end at the first parent that is not a formatting object.
FObject* asFO(KwNode* n)
{
    return n && n->isFO() ? static_cast<FObject*>(n) : nullptr;
}

using FContextSupport::selfOrAncestor;

} // namespace

FContext::FContext()
    : idAreaMap_(makeKw<RyIdAreaMap>())
    , passIdAreaMap_(makeKw<RyIdAreaMap>())
    , indexKeys_(makeIndexKeys())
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
    openLine_.dropLineArea();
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

// Takes over the walk, the open areas and the layout settings, but not the text splitter, bidi
// manager, id maps, markers or deferred content; copyAll adds those. A new field has to be placed
// in one or the other, depending on whether it should follow the position or stay with the run.
void FContext::copyState(const FContext& o)
{
    // A paused block close belongs to the walk position that is being replaced; setCurrentNode and
    // previousNodeFrom drop it for the same reason.
    pausedBlockClose_ = nullptr;
    treeIterator_ = o.treeIterator_;
    pendingStart_ = o.pendingStart_;
    currentArea_ = o.currentArea_;
    openLine_.copyLineArea(o.openLine_);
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
    // The engine-wide lock is taken just when the unresolved or waiting content differs between
    // the two contexts; otherwise both the lock and the assignment are skipped.
    if (deferred_.unresolved != o.deferred_.unresolved
        || deferred_.waiting != o.deferred_.waiting) {
        KwMutex hold(getAreaResolutionLock());
        deferred_ = o.deferred_;
    }
    // These three are what copyState holds back. A full copy needs them so that its footnote
    // numbering stands exactly where the source's does.
    footnotes_.finalPage = o.footnotes_.finalPage;
    footnotes_.finalColumn = o.footnotes_.finalColumn;
    footnotes_.last = o.footnotes_.last;
    copyIndexKeys(o);
}

void FContext::setBidiManager(KwPtr<RynText::RyBidiManager> manager)
{
    bidiManager_ = std::move(manager);
}

// --- Loop --------------------------------------------------------------------

FObject* FContext::nextFONode()
{
    // The step is made on a copy of the iterator and written back only when an object is found. At
    // the end of the tree the walk therefore stays on its last object, and getCurrentFONode still
    // answers it.
    KwTreeIterator it = treeIterator_;
    KwNode* n = nullptr;
    if (pendingStart_) {
        // A pending start is itself the next visit, so the iterator is put on it and the loop
        // below tests it before moving on. It is used up here, and later calls step normally.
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

// Mirror of nextFONode: other nodes are skipped, and the position is left alone when no earlier
// object exists.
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
    // The look ahead is a real step that is then undone. The pending start has to be saved along
    // with the iterator, because nextFONode clears it; otherwise a peek right after initialize
    // would lose the root.
    KwTreeIterator saved = treeIterator_;
    KwNode* savedStart = pendingStart_;
    FObject* next = nextFONode();
    // Read before the iterator is restored, since it describes the visit just reached. It is false
    // when there is no next object.
    if (postVisit)
        *postVisit = next && treeIterator_.atPostVisit();
    treeIterator_ = saved;
    pendingStart_ = savedStart;
    return next;
}

// Puts the walk on the given visit as if it had already been made, so nextFONode answers what
// follows it. To have the node itself answered next, use previousNodeFrom.
void FContext::setCurrentNode(KwNode* node, bool postVisit)
{
    pausedText_.reset();
    pausedBlockClose_ = nullptr;
    pendingStart_ = nullptr;
    treeIterator_.setCurrentNode(node, postVisit);
}

// Puts the walk just before the given visit, so that the next step makes it. For example, after
// previousNodeFrom(child, false) nextFONode answers child at its entry, while after
// setCurrentNode(child, false) it would go on past that entry. A null node leaves no position to
// step back from.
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

// --- Reflow ------------------------------------------------------------------

bool FContext::restartAreaUsable(const Area* area) const
{
    // An area that no longer hangs in a page cannot be restarted from, so a request can go stale
    // while it waits; that is why usability is tested again at each use.
    if (!area || !area->getContainingPage())
        return false;
    if (area->getFirstChildNormalArea())
        return true;
    // An area without normal children counts only when it was marked as the emptied part, and then
    // only if a later piece has content. With pieces A and B empty and C holding a block, a marked
    // A is usable because of C.
    if (area != emptiedRestartPart_.get())
        return false;
    for (const Area* piece = area->getNextContinued(); piece; piece = piece->getNextContinued())
        if (piece->getFirstChildNormalArea())
            return true;
    return false;
}

void FContext::setRestartAreaOfEmptiedPart(Area* part)
{
    // Just one emptied part is remembered at a time; null or an area that is not a flow reference
    // area clears the mark.
    emptiedRestartPart_ = KwPtr<Area>(part && part->isFlowReferenceArea() ? part : nullptr);
    setRestartArea(part);
}

// Suppose B is pending and usable. A later area C leaves B pending and is kept as the later one;
// an earlier area A then becomes pending, B becomes the later one and C is forgotten. Null changes
// nothing while B is usable. An unusable pending area is simply replaced, and nothing is kept
// beside the new one.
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
    // The request is taken out before checkReflow runs, so a request made during the reflow finds
    // the slot empty instead of being weighed against the one now being served.
    KwPtr<Area> kept = std::move(restartArea_);
    restartArea_ = nullptr;
    if (restartAreaUsable(kept.get()))
        checkReflow(kept.get());
    else
        laterRestartArea_ = nullptr;
}

bool FContext::hasRestartArea() const
{
    return restartAreaUsable(restartArea_.get());
}

// A stale request stays stored but is answered as null, so callers need no usability test of their
// own.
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

// True when a replay under way restarted from the area itself or from something inside it, found
// by climbing from each replay's area through its parents.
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
    // The question uses up its own answer: the first call for a flow's area id gives true and
    // later ones false, so ask only when about to act on it.
    return relaidForFloatGone_.insert(flow.getAreaId()).second;
}

bool FContext::noteRaisedFloatsWentOnWithAnchor(const Area& flow, const std::vector<const FObject*>& floats)
{
    bool noted = false;
    // The insertion stands left of the || so that it runs for each float; the other way round,
    // recording would stop after the first new one. With A known and B new, the call gives true,
    // and the same call repeated gives false.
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
    // Outside a repeated layout the move is not recorded.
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

// Without a current object the answer is true. A CSS object gives false whatever surrounds it,
// since that test comes before the climb; otherwise the object or an ancestor must be one of the
// three named kinds.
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

// --- Accessors ---------------------------------------------------------------

void FContext::setCurrentArea(Area* area)
{
    currentArea_ = KwPtr<Area>(area);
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

RootManager* FContext::getRootManager() const
{
    // The cast on the next line relies on this test having accepted only an AreaRoot; null means
    // that the current area is unset or not attached to such a root.
    Area* root = selfOrAncestor(currentArea_.get(), [](Area* a) { return kw_cast<AreaRoot>(a); });
    return root ? static_cast<AreaRoot*>(root)->getRootManager() : nullptr;
}

Area* FContext::getRecordedReferenceArea(int which) const
{
    // Only 2 selects the second slot; any other value means the first, here and in
    // setRecordReferenceAreas.
    return which == 2 ? recordedReferenceArea2_.get() : recordedReferenceArea_.get();
}

void FContext::setRecordReferenceAreas(int which, bool on)
{
    (which == 2 ? recordReferenceAreas2_ : recordReferenceAreas_) = on;
}

} // namespace RynEngine
