// Page production: the start of a run, the page pull that runs loop steps
// until the next page is complete, the page look-ups of renderers, and the
// freeing of output pages that keeps memory flat on long documents.
#include <RynEngine/Formatter/Formatter.h>

#include "Formatter/GlyphReports.h"
#include "../Floats/SideFloatOverflow.h"
#include "../Pagination/PageEdgeCutoff.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/LineLayout/TextArea.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/Settings/RySettings.h>
#include <RynEngine/Tables/TableAreas.h>
#include "Tables/TableLayout.h"

#include <RynFont/RyFontManager.h>
#include <RynGraphic/RyGraphicLoader.h>

#include <KwCommon/KwXmlParser.h>

namespace RynEngine {

namespace {

PageViewportArea* asPage(KwNode* node)
{
    return kw_cast<PageViewportArea>(node);
}

Area* areaRootOf(const AreaTree* tree)
{
    return tree ? tree->getAreaRoot() : nullptr;
}

// Header and footer rows are repeated on several pages: each table piece
// lays them out again from their objects, which therefore stay while the
// table has another piece.
bool tableKeepsObject(const Area* area)
{
    for (const Area* a = area; a; a = a->getParentArea()) {
        const auto* row = kw_cast<TableRowArea>(a);
        if (!row || !(row->isHeaderRow() || row->isFooterRow()))
            continue;
        const Area* table = row->getTableArea();
        if (table && (table->getPreviousContinued() || table->getNextContinued()))
            return true;
    }
    return false;
}

// An inline object whose last descendants end in a block (a block inside
// an inline) still has lines to come on the next page.
bool inlineKeepsObject(const FObject* fo)
{
    if (!fo->isInline())
        return false;
    for (const KwNode* n = fo->getLastChild(); n; n = n->getLastChild()) {
        if (!n->isFO())
            continue;
        if (n->isInlineBlock() || n->isOutOfLine())
            return false;
        if (!n->isInline())
            return true;
    }
    return false;
}

// Whether page n may go to a renderer: it is complete, and no restart can
// reach it any more. A restart lays out again a flow of the page being
// made, and its rollback takes back the notes and before floats that the
// content laid out again left on the page before (that content went on
// from there while the page was being finished). So a page stays with the
// formatter until the page after it is complete as well: restarts then
// start on a later page and reach no further back than that page. It
// costs one page held longer; the rollback itself refuses a restart that
// would still reach a page handed out.
bool isPageSettled(const Formatter& formatter, const FContext* context, const Area* root, int32_t n)
{
    const Area* page = formatter.getPage(n);
    if (!page || !page->isFinished() || page->isLoading())
        return false;
    if (!context || (root && !root->getFlag(AreaFlag::UNFINISHED)))
        return true;
    if (context->hasRestartArea())
        return false;
    const Area* after = formatter.getPage(n + 1);
    return after && after->isFinished() && !after->isLoading();
}

} // namespace

void Formatter::freeDomTree(KwNode* node)
{
    if (!node)
        return;
    if (auto* area = kw_cast<Area>(node)) {
        freeAreaAndFO(area);
        return;
    }
    KwPtr<KwNode> keep(node);
    if (KwNode* parent = node->getParentNode())
        parent->removeChild(node);
}

void Formatter::freeAreaAndFO(Area* area)
{
    KwPtr<Area> keep(area);
    for (KwNode* child = area->getLastChild(); child;) {
        KwNode* before = child->getPreviousSibling();
        if (auto* childArea = kw_cast<Area>(child))
            freeAreaAndFO(childArea);
        child = before;
    }
    auto* parent = kw_cast<Area>(area->getParentNode());
    if (!parent)
        return;
    if (auto* page = kw_cast<PageViewportArea>(area)) {
        if (page == currentPage_.get() && parent->isFinished())
            return;
        auto* next = kw_cast<PageViewportArea>(page->getNextSibling());
        if (page->isHeldBack() || (next && next->isHeldBack()))
            return;
    }
    FObject* fo = area->getGeneratedBy();
    Area* previousPiece = area->getPreviousContinued();
    Area* nextPiece = area->getNextContinued();
    if (!fo || previousPiece || nextPiece) {
        // The other pieces still refer to the object: only the chain closes
        // over this piece.
        if (previousPiece)
            previousPiece->setNextContinued(nextPiece);
        if (nextPiece)
            nextPiece->setPreviousContinued(previousPiece);
        area->setPreviousContinued(nullptr);
        area->setNextContinued(nullptr);
    } else if (parent->getGeneratedBy() != fo && !fo->isLoading()
               && fo->getAncestorFO(KwName(KN_flow)) && !fo->getAncestorFO(KwName(KN_marker))
               && !tableKeepsObject(area) && !inlineKeepsObject(fo)) {
        // A table's row groups stay while the table has other pieces, and
        // rows stay while the table still refers to them; a whole body row
        // of a drawn page is let go together with its grid entries.
        const auto* row = kw_cast<TableRowArea>(area);
        const bool tableChild = kw_cast<TableArea>(parent)
            && (row ? !TableLayout::releaseDrawnRow(row)
                    : (fo->hasChildNodes() || parent->getPreviousContinued() || parent->getNextContinued()));
        if (!tableChild) {
            KwPtr<FObject> holdFo(fo);
            KwMutex lock(fo->getRefinementLock());
            freeDomTree(fo);
        }
    }
    if (area->getFlag(AreaFlag::MAY_BE_DESTINATION) || area->getFlag(AreaFlag::PENDING_DESTINATION)) {
        Area* page = area->getContainingPage();
        if (page && page != area) {
            // Lookups on the detached area (page-number citations, links)
            // still find where it stood.
            area->setAttribute(KwName(KN_page), KwValue(page));
            const int32_t columns = area->getColumnCount();
            if (columns >= 2) {
                area->setAttribute(KwName(KN_column_count), KwValue(columns));
                area->setAttribute(KwName(KN_column_number), KwValue(area->getColumnNumber()));
            }
        }
    }
    parent->removeChild(area);
}

void Formatter::startFormatting()
{
    if (twoPassState_ != 2) {
        RynFont::RyFontManager::initFont();
        if (RynFont::RyFontManager* fonts = getFontManager())
            fonts->clearError(true);
    }
    FOTree* tree = foTree_.get();
    if (!tree)
        throw KwError(0x3805, generateErrorMessage(0x3805, u"FOTree is null."));
    tree->clearIdRegister();
    auto* root = kw_cast<FObject>(tree->getDocumentElement());
    if (!root)
        throw KwError(0x3805, generateErrorMessage(0x3805, u"FOTree is not loaded."));
    if (!areaTree_ || areaTree_->getFirstChild())
        areaTree_ = KwPtr<AreaTree>(new AreaTree(this));
    if (twoPassState_ != 2)
        context_ = makeKw<FContext>();
    currentPage_ = nullptr;
    renderPage_ = nullptr;
    aborted_ = false;
    cutoffReports_ = 0;
    areaTree_->setBaseUri(tree->getBaseUri());
    context_->initialize(root);
    KwPtr<Area> areaRoot = root->createArea(KwName(KN_AreaRoot), nullptr);
    if (!areaRoot)
        return;
    areaTree_->appendChild(areaRoot.get());
    context_->pushArea(areaRoot.get());
    // Everything before the first page sequence is processed now.
    while (FObject* node = context_->formatNextNode()) {
        if (node->getFOName() == KwName(KN_page_sequence))
            break;
    }
}

Area* Formatter::nextPage(bool* messagesWaiting)
{
    if (messagesWaiting)
        *messagesWaiting = false;
    KwMutex hold(pageLock_);
    const int32_t n = getCurrentAbsPageNumber() + 1;
    Area* page = nullptr;
    bool exhausted = false;
    for (;;) {
        // A rendering thread may look at the pages between two steps.
        hold.unlock();
        if (renderWants_.load(std::memory_order_acquire))
            renderWants_.wait(true, std::memory_order_acquire);
        hold.lock();
        page = getPage(n);
        if (page && isPageSettled(*this, context_.get(), areaRootOf(areaTree_.get()), n))
            break;
        if (hasError()) {
            if (messagesWaiting)
                *messagesWaiting = true;
            return nullptr;
        }
        if (!context_ || aborted_ || !context_->formatNextPageStep()) {
            // The tree is exhausted (or the run was aborted): formatting is
            // done (the root's own finish step has settled the texts still
            // waiting for later pages).
            if (Area* root = areaRootOf(areaTree_.get()); root && root->getFlag(AreaFlag::UNFINISHED))
                setDoneFormatting(false);
            exhausted = true;
            page = getPage(n);
            if (page && !page->isFinished())
                page = nullptr;
            break;
        }
    }
    if (!page) {
        if (exhausted)
            reportCutoffsNotListed();
        return nullptr;
    }
    // Once, when the page is handed out complete: what lies beyond its
    // edges, and side floats that no column holds below their lines, are
    // reported, not lost without a word.
    PageEdgeCutoff::reportCutContent(page);
    Floats::SideFloatOverflow::reportFloatsNoPartHolds(page);
    // The joins of collapsed cell borders walk the tables' grids, which
    // formatting frees later: kept now, for drawing and for the file.
    for (KwNode* node = page; node; node = node->getNextInSubtree(page))
        if (auto* cell = kw_cast<TableCellArea>(node))
            cell->keepSquareJoins();
    if (exhausted)
        reportCutoffsNotListed();
    currentPage_ = KwPtr<Area>(page);
    // No restart reaches the page any more: what only served measuring its
    // texts goes now rather than with the page (which a late text may hold
    // until the end of the document).
    for (KwNode* n = page; n; n = n->getNextInSubtree(page))
        if (auto* text = kw_cast<TextArea>(n))
            text->releaseMeasureCaches();
    if (!keepDomTree_ && !isDoneFormatting())
        freeDomTreeDoneOutput();
    return page;
}

bool Formatter::hasNextPage() const
{
    if (getPage(getCurrentAbsPageNumber() + 1))
        return true;
    if (!context_)
        return false;
    FObject* node = context_->getCurrentFONode();
    if (!node)
        return !context_->isAtPostVisit();
    if (!context_->isAtPostVisit())
        return true;
    if (node->getFOName() == KwName(KN_root))
        return false;
    if (node->getFOName() == KwName(KN_page_sequence)) {
        for (KwNode* next = node->getNextSibling(); next; next = next->getNextSibling())
            if (next->isFO())
                return true;
        return false;
    }
    return true;
}

Area* Formatter::getPage(int32_t n) const
{
    KwMutex hold(pageLock_);
    const int32_t c = getCurrentAbsPageNumber();
    if (n == c)
        return currentPage_.get();
    Area* root = areaRootOf(areaTree_.get());
    if (!root || !root->getFirstChild())
        return nullptr;
    if (!keepDomTree_ && c != 0 && c > n) {
        for (Area* p = currentPage_.get(); p; p = p->getPreviousSiblingArea()) {
            const int32_t number = p->getAbsPageNumber();
            if (number == n)
                return p;
            if (number < n)
                return nullptr;
        }
        return nullptr;
    }
    Area* p = c != 0 && c <= n && currentPage_ ? currentPage_->getNextSiblingArea()
                                               : root->getFirstChildArea();
    for (; p; p = p->getNextSiblingArea()) {
        const int32_t number = p->getAbsPageNumber();
        if (number == n)
            return p;
        if (number > n)
            return nullptr;
    }
    return nullptr;
}

Area* Formatter::getPageForRender(int32_t n)
{
    // The formatting thread releases the lock for a moment between two
    // steps; without the flag it would mostly take it back before this
    // thread wakes up.
    struct Wanted {
        std::atomic<bool>& flag;
        ~Wanted()
        {
            flag.store(false, std::memory_order_release);
            flag.notify_all();
        }
    } wanted { renderWants_ };
    renderWants_.store(true, std::memory_order_release);
    KwMutex hold(pageLock_);
    while (renderPage_) {
        const int32_t number = renderPage_->getAbsPageNumber();
        if (number == n)
            return renderPage_.get();
        if (number > n)
            break;
        renderPage_ = KwPtr<Area>(renderPage_->getNextSiblingArea());
    }
    renderPage_ = KwPtr<Area>(getPage(n));
    return renderPage_.get();
}

void Formatter::settleForRenderer(Area* page)
{
    if (!page)
        return;
    KwMutex hold(pageLock_);
    page->keepPageForDrawing();
}

int32_t Formatter::getTotalPages() const
{
    KwMutex hold(pageLock_);
    Area* root = areaRootOf(areaTree_.get());
    if (!root)
        return 0;
    KwNode* last = root->getLastChildFast();
    Area* p = last && last->isArea() ? static_cast<Area*>(last) : nullptr;
    if (p && p->isLoaded()) {
        while (p && p->isLoading())
            p = p->getPreviousSiblingArea();
    } else {
        while (p && !p->isFinished())
            p = p->getPreviousSiblingArea();
    }
    return p ? p->getAbsPageNumber() : 0;
}

int32_t Formatter::getTotalPagesForRenderer() const
{
    KwMutex hold(pageLock_);
    if (!context_)
        return getTotalPages();
    const int32_t total = getTotalPages();
    if (total != 0 && isDoneFormatting())
        return total;
    return getCurrentAbsPageNumber();
}

bool Formatter::isDoneFormatting() const
{
    KwMutex hold(pageLock_);
    if (getTotalPages() == 0)
        return false;
    Area* root = areaRootOf(areaTree_.get());
    if (!root)
        return false;
    if (root->isLoaded())
        return !root->isLoading();
    return !root->getFlag(AreaFlag::UNFINISHED);
}

void Formatter::setDoneFormatting(bool renderingError)
{
    // What the run gathered to report once it ends.
    for (const KwError& error : glyphReports_->take())
        issueError(error);
    KwMutex hold(pageLock_);
    Area* root = areaRootOf(areaTree_.get());
    if (!root)
        return;
    root->setFlag(AreaFlag::UNFINISHED, false);
    root->setLoadDone();
    if (renderingError)
        root->setFlag2(AreaFlag2::RENDERING_ERROR, true);
}

bool Formatter::isRenderingError() const
{
    // A renderer marks the error from its own thread.
    KwMutex hold(pageLock_);
    Area* root = areaRootOf(areaTree_.get());
    return root && root->getFlag2(AreaFlag2::RENDERING_ERROR);
}

void Formatter::setDoneOutput(Area* area)
{
    PageViewportArea* page = asPage(area);
    if (!page)
        return;
    // The mark is atomic: the formatting thread sees it at its next look at
    // the page list and frees the page then. A renderer that finds the list
    // taken does not wait for the formatting step to end.
    page->setOutputDone(true);
    if (keepDomTree_ || !pageLock_.tryLock())
        return;
    struct Release {
        KwLock& lock;
        ~Release() { lock.unlock(); }
    } release { pageLock_ };
    if (isDoneFormatting())
        freeDomTreeDoneOutput();
}

void Formatter::flushDoneOutput()
{
    KwMutex hold(pageLock_);
    if (!keepDomTree_ && isDoneFormatting())
        freeDomTreeDoneOutput();
}

void Formatter::resetPage(int32_t n)
{
    KwMutex hold(pageLock_);
    if (n == 0) {
        currentPage_ = nullptr;
        return;
    }
    currentPage_ = KwPtr<Area>(getPage(n));
}

void Formatter::abortFormatting()
{
    aborted_ = true;
}

void Formatter::clearTrees()
{
    // One formatter of the process at a time.
    static KwLock clearLock;
    KwMutex hold(clearLock);
    // A run stopped inside a nested pass (a footnote body, a float) leaves
    // it open: the pass holds the context, which holds the formatting
    // objects, so neither would be freed. It is ended while the tree lives.
    if (context_ && foTree_)
        context_->abortNestedPasses();
    context_ = nullptr;
    currentPage_ = nullptr;
    renderPage_ = nullptr;
    // A run stopped early (an error in the first block) drops what was read
    // so far: asking a tree still loading for its last child would read the
    // rest of the input first, however large.
    if (areaTree_)
        areaTree_->abortLoading();
    if (foTree_)
        foTree_->abortLoading();
    if (areaTree_)
        while (KwNode* child = areaTree_->getLastChild())
            areaTree_->removeChild(child);
    areaTree_ = nullptr;
    if (foTree_)
        while (KwNode* child = foTree_->getLastChild())
            foTree_->removeChild(child);
    foTree_ = nullptr;
}

void Formatter::prepareTwoPassFormatting(int32_t pass)
{
    if (pass == 2) {
        freeDomTreeDoneOutput();
        // The second pass takes over the ids of the first; the empty name
        // stands for the first pass's area root.
        KwPtr<FContext> old = context_;
        if (old && foTree_)
            old->abortNestedPasses();
        KwPtr<FContext> fresh = makeKw<FContext>();
        if (old) {
            fresh->setIdAreaMaps(old->getIdAreaMap(), old->getPassIdAreaMap());
            if (areaTree_)
                fresh->setPassAreaId(KwName(), areaTree_->getAreaRoot());
        }
        context_ = fresh;
        currentPage_ = nullptr;
        renderPage_ = nullptr;
        if (areaTree_)
            while (KwNode* child = areaTree_->getLastChild())
                areaTree_->removeChild(child);
        if (foTree_) {
            while (KwNode* child = foTree_->getLastChild())
                foTree_->removeChild(child);
            if (KwXmlParser* parser = foTree_->getParser()) {
                parser->rewind();
                foTree_->loadFromParser();
            }
        }
    }
    twoPassState_ = pass;
    if (foTree_)
        if (KwXmlParser* parser = foTree_->getParser())
            parser->setAutoClose(twoPassState_ != 1);
}

void Formatter::freeDomTreeDoneOutput()
{
    KwMutex hold(pageLock_);
    Area* root = areaRootOf(areaTree_.get());
    if (!root)
        return;
    PageViewportArea* p = asPage(root->getFirstChild());
    while (p && !p->getFirstChild())
        p = asPage(p->getNextSibling());
    bool freed = false;
    while (p && p->isOutputDone() && p != currentPage_.get() && p != renderPage_.get()) {
        PageViewportArea* next = asPage(p->getNextSibling());
        if (!next || next == currentPage_.get() || next->hasPendingContent()
            || next == renderPage_.get())
            break;
        // The first page freed stays reachable from the root for lookups
        // (recorded first: the reference keeps the page alive).
        if (!root->hasAttribute(KwName(KN_page)))
            root->setAttribute(KwName(KN_page), KwValue(p));
        freeDomTree(p);
        freed = true;
        p = next;
    }
    // The graphics of the freed pages that nothing else shows are dropped,
    // so that memory stays flat however many graphics a document has.
    if (freed)
        if (RynGraphic::RyGraphicLoader* loader = getSettings() ? getSettings()->getGraphicLoader() : nullptr)
            loader->abandonImage();
    // The page sequences before the one of the first page held are done.
    PageViewportArea* first = asPage(root->getFirstChild());
    FObject* sequence = first ? first->getGeneratedBy() : nullptr;
    if (!sequence || !context_)
        return;
    KwNode* previous = sequence->getPreviousSibling();
    while (previous && previous->isFO()) {
        KwNode* before = previous->getPreviousSibling();
        if (static_cast<FObject*>(previous)->getFOName() != KwName(KN_page_sequence))
            break;
        freeDomTree(previous);
        previous = before;
    }
}

} // namespace RynEngine
