// The regions of a page that the main loop does not fill: static content
// formatted anew on each page, further flows resumed page by page from a
// kept formatting state; then the page's marks and its closing.
#include "FOTree/FOPageSequence.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "FOTree/FORegionElements.h"
#include <RynEngine/Formatter/FContext.h>
#include "Formatter/FContextSaver.h"
#include <RynEngine/AreaTree/PageAreas.h>
#include "Columns/ColumnReferenceAreas.h"

#include "Footnotes/FootnoteAlignment.h"
#include "Footnotes/FootnoteRenumbering.h"
#include "Footnotes/NoteAreas.h"
#include "Footnotes/SideNotes.h"
#include "Columns/PageAreaWalk.h"

#include <cmath>

namespace RynEngine {

namespace {

using namespace PageAreaWalk;

// Finishes the open children of a region's reference area and notes whether
// the flow used the region and placed content in it.
struct PageUse {
    // Negated at the end of fillOtherRegions to give the page's blank mark.
    bool used = false;
    bool content = false;
};

// The same PageUse is passed for each flow region of a page, so its marks add up over the regions.
// Every child is finished here, even when the marks are already settled.
void finishAndExamine(Area* reference, const FObject* flow, PageUse& use)
{
    for (Area* child = reference->getFirstChildArea(); child; child = child->getNextSiblingArea()) {
        if (!child->isFinished())
            child->finish();
        // Content is only noted after use has been, so once it is set neither mark can change.
        if (use.content)
            continue;
        // Only an FOFlow counts towards the marks; other flows leave the page blank.
        if (!kw_cast<FOFlow>(flow))
            continue;
        auto* main = kw_cast<MainReferenceArea>(child);
        if (!main) {
            use.used = true;
            continue;
        }
        // An area in a column's normal flow area marks the page as used, but only a normal area
        // marks content. A column holding a single area that is not normal gives used = true and
        // content = false: the page is neither blank nor has content.
        for (Area* column = main->getFirstChildArea(); column; column = column->getNextSiblingArea()) {
            Area* flowArea = firstChildAreaOf<NormalFlowReferenceArea>(column);
            for (Area* a = flowArea ? flowArea->getFirstChildArea() : nullptr; a;
                 a = a->getNextSiblingArea()) {
                use.used = true;
                if (a->isNormalArea())
                    use.content = true;
            }
        }
    }
}

// Pops the context's areas back up to the given area.
void popBackTo(FContext* context, Area* target)
{
    // The current area is read again on each pass because both branches below move it up the tree.
    for (Area* a = context->getCurrentArea(); a && a != target; a = context->getCurrentArea()) {
        bool inside = false;
        for (const Area* p = a->getParentArea(); p; p = p->getParentArea())
            inside = inside || p == target;
        // An area that does not lie under the target is left unpopped, since popping would never
        // arrive at the target; the current area is then simply set.
        if (!inside)
            break;
        // A finished area is only stepped out of; an open one goes through popArea.
        if (a->isFinished())
            context->setCurrentArea(a->getParentArea());
        else
            context->popArea();
    }
    context->setCurrentArea(target);
}

// Side notes take their places once the lines they stand beside are set.
void finishSideNotesOf(Area* reference)
{
    // Null when the region has no side notes. Notes that were finished earlier are laid out again
    // rather than skipped.
    if (SideNoteReferenceArea* notes = SideNoteReferenceArea::find(reference))
        notes->isFinished() ? notes->refinish() : notes->finish();
}

} // namespace

// makePage calls this for the page still open, before it advances the page counters. The region of
// the current flow is only finished, the others are formatted here, and at the end the page
// reference area and the page viewport are popped.
void FOPageSequence::fillOtherRegions()
{
    FContext* context = getFContext();
    PageViewportArea* page = context ? context->getCurrentPage() : nullptr;
    if (!page)
        return;
    // Kept in a local because the loop below clears the context's flow. mainFlow_ must follow the
    // current flow first: makePage compares against it to tell a further flow, whose overflowing
    // column it keeps, from the main flow, which gets a new page.
    FObject* currentFlow = context->getCurrentFlow();
    if (currentFlow && currentFlow != static_cast<FObject*>(mainFlow_))
        if (auto* flow = kw_cast<FOFlow>(currentFlow))
            mainFlow_ = flow;
    // Cleared so that the loop can record the first flow left open on this page; the old value
    // returns at the end if none was recorded and it is still unfinished.
    FlowFO* asidePending = pendingFlow_;
    pendingFlow_ = nullptr;

    SideNotes::placePending(page);
    FootnoteRenumbering::renumberPage(page);
    PageUse use;
    auto* pageReference = firstChildAreaOf<PageReferenceArea>(page);
    for (Area* a = pageReference ? pageReference->getFirstChildArea() : nullptr; a;
         a = a->getNextSiblingArea()) {
        auto* viewport = kw_cast<RegionViewportArea>(a);
        if (!viewport)
            continue;
        auto* reference = firstChildAreaOf<RegionReferenceArea>(viewport);
        auto* flow = kw_cast<FlowFO>(viewport->getFOFlow());
        auto* region = kw_cast<RegionFO>(viewport->getFORegion());
        if (!reference || !flow || !region) {
            // A region without content still closes with its page, so that
            // the page counts as finished.
            finishSideNotesOf(reference);
            if (reference && !reference->isFinished())
                reference->finish();
            if (!viewport->isFinished())
                viewport->finish();
            continue;
        }

        if (static_cast<FObject*>(flow) == currentFlow) {
            finishAndExamine(reference, flow, use);
            FootnoteAlignment::alignToContent(reference);
        } else {
            // Formatting goes on in the last column's normal flow area if there is one, else in
            // the main reference area, else directly in the region's reference area, as for static
            // content.
            Area* target = reference;
            if (auto* main = firstChildAreaOf<MainReferenceArea>(reference)) {
                Area* column = main->getLastChildArea();
                Area* flowArea = firstChildAreaOf<NormalFlowReferenceArea>(column);
                target = flowArea ? flowArea : static_cast<Area*>(main);
            }
            context->setCurrentArea(target);
            context->setCurrentFlow(flow);
            context->setCurrentFlowRegion(region);
            if (kw_cast<FOFlow>(flow)) {
                // The column that makePage kept when this flow overflowed moves into this page's
                // region. The counted pointer holds it while the flow lets go of it and it leaves
                // its old parent.
                if (Area* kept = flow->getResumeArea()) {
                    if (auto* main = kw_cast<MainReferenceArea>(target)) {
                        KwPtr<Area> keep(kept);
                        flow->setResumeArea(nullptr);
                        if (Area* parent = kept->getParentArea())
                            parent->removeChild(kept);
                        main->appendChild(kept);
                        main->positionColumns();
                        context->setCurrentArea(reference);
                    }
                }
                formatFurtherFlow(flow);
                finishAndExamine(reference, flow, use);
                FootnoteAlignment::alignToContent(reference);
                FlowFO* open = flow;
                // Finished flows of the chain are passed over: with the first two finished and the
                // third not, the third is the one that continues.
                while (open && open->isFinished())
                    open = open->getNextFlow();
                if (open) {
                    RegionFO* next = region->getNextRegion();
                    // Only later viewports are searched, as this loop has still to reach them: it
                    // reads the flow set here when it gets there and formats it on the same page.
                    for (Area* later = a->getNextSiblingArea(); next && later;
                         later = later->getNextSiblingArea())
                        if (auto* v = kw_cast<RegionViewportArea>(later); v && v->getFORegion() == next) {
                            v->setFOFlow(open);
                            break;
                        }
                    if (!pendingFlow_)
                        pendingFlow_ = open;
                }
            } else {
                // The static content is laid out anew; the side notes set
                // over it stay.
                KwPtr<Area> sideNotes(SideNoteReferenceArea::find(reference));
                while (Area* child = reference->getFirstChildArea())
                    reference->removeChild(child);
                formatNodeNested(flow);
                if (sideNotes)
                    reference->appendChild(sideNotes.get());
                // Checked only when formatting has come back to the region itself. With a content
                // amount of 60 in a block dimension of 50, the excess of 10 is compared with
                // TOLERANCE.
                if (context->getCurrentArea() == reference
                    && reference->getOverflow() == KwName(KN_error_if_overflow)
                    && reference->getContentAmount().getLength().getValue()
                        - reference->getBPDim().getValue() > TOLERANCE)
                    region->reportError(0x3A02, region->getFOName().toString(),
                                        page->getFormattedPageNumber(nullptr, nullptr,
                                                                     Area::PNT_PAGE, 0));
            }
            popBackTo(context, reference);
            context->setCurrentFlow(nullptr);
            context->setCurrentFlowRegion(nullptr);
        }
        finishSideNotesOf(reference);
        if (!reference->isFinished())
            reference->finish();
        if (!viewport->isFinished())
            viewport->finish();
    }

    // Both marks are final only now, after all regions have been examined.
    page->setHasContent(use.content);
    page->setBlankPage(!use.used);
    if (asidePending && !pendingFlow_ && !asidePending->isFinished())
        pendingFlow_ = asidePending;

    // The page reference area and the page viewport close.
    if (pageReference) {
        // Two pops follow, the first for the page reference area and the second for the page
        // viewport, so the current area must be exactly the former.
        context->setCurrentArea(pageReference);
        context->popArea();
        context->popArea();
    }
}

// Runs the formatter over one subtree inside a formatting run that is already under way, then
// restores the outer state. The loop ends at the post-visit of the given object, before the walk
// can go on to what follows it.
void FOPageSequence::formatNodeNested(FObject* fo)
{
    FContext* context = getFContext();
    if (!context || !fo)
        return;
    FContextSaver saver(context, false);
    saver.enter(context, true);
    // A page can end while a line of the flow is open (a list item that
    // breaks the page after text in its parent block): the first block of
    // the static content would close that line, and with it every area up
    // to the area root, and land there instead of in its region.
    saver.leaveOuterLine();
    context->previousNodeFrom(fo, false);
    for (;;) {
        FObject* node = context->formatNextNode();
        if (!node || (node == fo && context->isAtPostVisit()))
            break;
    }
    saver.restore();
}

// Formats a further flow until it overflows the page or its chain ends. On overflow a copy of the
// context is kept with the flow, and the call for a later page resumes from it.
void FOPageSequence::formatFurtherFlow(FlowFO* flow)
{
    FContext* context = getFContext();
    if (!context || !flow || flow->isFinished())
        return;
    auto* saved = static_cast<FContext*>(flow->getSavedState());
    // A state saved at the post-visit of a flow has nothing left to resume.
    if (saved && saved->isAtPostVisit() && kw_cast<FOFlow>(saved->getCurrentFONode())) {
        flow->setSavedState(nullptr);
        return;
    }
    // Read before copyState, which brings in the state of an earlier page. A flow saved on page 3
    // and resumed on page 4 must go on counting from 4.
    PageViewportArea* outerPage = context->getCurrentPage();
    const int32_t documentPages = context->getDocumentPageCount();
    const int32_t sequenceIndex = context->getSequencePageIndex();
    const int32_t specifierPages = context->getSpecifierPageCount();

    FContextSaver saver(context, false);
    saver.enter(context, false);
    saver.leaveOuterLine();
    // These are members of the page sequence, not of the context, so the saver does not cover
    // them; they are put back by hand below.
    const bool dependent = lastPageDependent_;
    const bool chosen = lastPageChosen_;
    const bool settled = lastPageSettled_;
    if (saved) {
        context->copyState(*saved);
        context->setCurrentPage(outerPage);
        context->setDocumentPageCount(documentPages);
        context->setSequencePageIndex(sequenceIndex);
        context->setSpecifierPageCount(specifierPages);
        // Lines carried over were set to the previous column's width. If that was 200 and this one
        // is 180, they have to be checked for reflow.
        if (Area* flowArea = context->getCurrentNormalFlowReferenceArea()) {
            const Area* previous = flowArea->getPreviousContinued();
            if (previous
                && std::fabs(previous->getIPDim().getValue() - flowArea->getIPDim().getValue())
                    > TOLERANCE)
                context->checkReflow(flowArea);
        }
    } else {
        context->previousNodeFrom(flow, false);
    }

    FlowFO* running = flow;
    // makePage sets the overflow mark from within formatNextNode, storing the document page count;
    // 0 means no overflow.
    while (running && !running->getOverflowedOnPage()) {
        FObject* node = context->formatNextNode();
        if (!node)
            break;
        // At its post-visit a flow is complete, and the walk is then watched for the next flow of
        // the chain.
        if (kw_cast<FOFlow>(node) && context->isAtPostVisit()) {
            static_cast<FlowFO*>(node)->setFinished(true);
            running = static_cast<FlowFO*>(node)->getNextFlow();
        }
    }
    const bool overflowed = flow->getOverflowedOnPage() != 0;
    if (!overflowed)
        finishPage(true, false, true, nullptr);
    lastPageDependent_ = dependent;
    lastPageChosen_ = chosen;
    lastPageSettled_ = settled;
    if (overflowed) {
        flow->setFinished(false);
        // The copy must be taken before the saver restores the outer state, or the flow's position
        // would be lost.
        KwPtr<FContext> snapshot = context->clone();
        flow->setSavedState(snapshot.get());
        // Reset so that the loop above runs again when the flow is resumed.
        flow->setOverflowedOnPage(0);
    }
    saver.restore();
}

} // namespace RynEngine
