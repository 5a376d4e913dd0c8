// Page finishing: settles the page when the loop asks for a break or a
// sequence ends. The column's content is reflowed; pending parity breaks,
// columns that must open a new page, overflow reports, columns that went on
// into further columns, the master of a last page and the blank pages that
// force-page-count demands are settled afterwards.
#include <algorithm>
#include "Floats/FloatReferenceAreas.h"
#include "Footnotes/NoteAreas.h"
#include "FOTree/FOPageSequence.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include "Columns/ColumnAreas.h"
#include "Columns/ColumnReferenceAreas.h"
#include "Floats/FloatAreas.h"
#include "FOTree/FORegionElements.h"
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/AreaTree/PageAreas.h>

#include "BlockLayout/AnchorFloatReach.h"
#include "BlockLayout/FlowAreaFields.h"
#include "Footnotes/FootnoteQueue.h"
#include "Footnotes/SideNotes.h"
#include "Columns/PageAreaWalk.h"
#include "Pagination/PageCountRequirement.h"
#include "Columns/PendingCarryOver.h"

#include <climits>
#include <cmath>
#include <vector>

namespace RynEngine {

namespace {

// The column's place on its page: columns beyond the count continue on
// following pages, numbered on from the last one.
int32_t slotOf(const ColumnReferenceArea* column)
{
    const int32_t count = column->getColumnCount();
    const int32_t number = column->getColumnNumber();
    return count >= 1 ? (number - 1) % count + 1 : number;
}

using namespace PageAreaWalk;

// Page finishing's tolerance: 0.001 mm in points.
constexpr float kTolerance = 0.001f * 72.0f / 25.4f;

bool isOverflowed(const Area* flow)
{
    return flow && flow->getFlag(AreaFlag::OVERFLOW_LEFT);
}

void setOverflowed(Area* flow, bool on)
{
    if (flow)
        flow->setFlag(AreaFlag::OVERFLOW_LEFT, on);
}

KwLength beforeOf(const Area* area)
{
    const KwLength before = area->getPosition(RySide(KN_before));
    return before.isAuto() ? KwLength(0) : before;
}

bool isParityBreak(KwName kind)
{
    return kind == KN_even_page || kind == KN_odd_page;
}

// Whether a page after the current one would have the wrong parity for the
// break, so that a blank page must come first.
bool needsBlankBefore(int32_t currentPageNumber, KwName kind)
{
    const bool even = currentPageNumber % 2 == 0;
    return (even && kind == KN_even_page) || (!even && kind == KN_odd_page);
}

bool overflowsBPDim(const Area* area)
{
    return area->getContentAmount().getLength().getValue()
        > area->getBPDimRange().getLength().getValue() + kTolerance;
}

// The content amount of the column is more than it may take.
bool exceedsAmountLimit(const Area* column)
{
    return column->getContentAmount().getLength().getValue() > column->getAmountLimit().getValue();
}

bool hasOtherRegionBody(const FContext* context)
{
    const PageViewportArea* page = context->getCurrentPage();
    const Area* reference = firstChildAreaOf<PageReferenceArea>(page);
    for (Area* a = reference ? reference->getFirstChildArea() : nullptr; a; a = a->getNextSiblingArea()) {
        auto* viewport = kw_cast<RegionViewportArea>(a);
        FObject* region = viewport ? viewport->getFORegion() : nullptr;
        if (region && kw_cast<FORegionBody>(region) && region != context->getCurrentFlowRegion())
            return true;
    }
    return false;
}

PageViewportArea* lastPageOf(const Area* root)
{
    for (Area* a = root ? root->getLastChildArea() : nullptr; a; a = a->getPreviousSiblingArea())
        if (auto* page = kw_cast<PageViewportArea>(a))
            return page;
    return nullptr;
}

// The main reference area above a column.
MainReferenceArea* mainOf(const Area* column)
{
    return column ? kw_cast<MainReferenceArea>(column->getParentArea()) : nullptr;
}

float lengthOf(const FObject* fo, KwNameEnum property)
{
    const float v = fo->getComputedProperty(FPName(property)).getLengthValue().getValue();
    return std::isnan(v) ? 0.0f : v;
}

// A column made beside `column` on its page for floats only takes that
// column's room: its flow stands where `flow` stands, as tall and as wide
// (the floats are placed against that rectangle).
void takeRoomOfColumnBeside(Area& made, Area& madeFlow, const Area& column, const Area& flow)
{
    made.setBPDim(column.getBPDim());
    madeFlow.setBPDim(flow.getBPDim());
    madeFlow.setIPDim(flow.getIPDim());
    for (const RySideEnum side : { RY_SIDE_BEFORE, RY_SIDE_START })
        madeFlow.setPosition(RySide(side), flow.getPosition(RySide(side)));
}

// The normal flow the context stands in. When the flow's object has ended,
// the loop stands on the column that held its flow area.
Area* currentNormalFlow(const FContext* context)
{
    if (Area* flow = context->getCurrentNormalFlowReferenceArea())
        return flow;
    auto* column = kw_cast<ColumnReferenceArea>(context->getCurrentArea());
    return kw_cast<NormalFlowReferenceArea>(getFirstFlowReferenceArea(column));
}

// The flow area of the first column of the page's region-body.
Area* firstColumnFlowOfPage(Area* page)
{
    for (KwNode* n = page->getFirstChild(); n; n = n->getNextInSubtree(page, true)) {
        auto* flow = kw_cast<NormalFlowReferenceArea>(n);
        if (flow && kw_cast<ColumnReferenceArea>(flow->getParentArea()))
            return flow;
    }
    return nullptr;
}

// Whether a column put on a page made for it took content, broken before
// that page stood, that runs into the notes carried there ahead of it (notes
// kept by column). Its content is laid out again there, where the break
// search sees those notes: at the flow's end no later search would. Asked
// once for each flow area, so that a replay that cannot do better ends.
bool runsIntoNotesCarriedToItsPage(Area* flowArea)
{
    auto* flow = kw_cast<FlowReferenceArea>(flowArea);
    if (!flow || flow->isRelayoutRequested() || !FootnoteQueue::contentRunsIntoCarriedNotes(*flow))
        return false;
    flow->setRelayoutRequested(true);
    return true;
}

} // namespace

KwPtr<Area> FOPageSequence::removeCurrentPage()
{
    FContext* context = getFContext();
    Area* root = getAreaTree() ? getAreaTree()->getAreaRoot() : nullptr;
    PageViewportArea* page = lastPageOf(root);
    if (!context || !page)
        return KwPtr<Area>();
    KwPtr<Area> keep(page);
    SideNotes::holdAll(page);
    context->setDocumentPageCount(context->getDocumentPageCount() - 1);
    context->setSequencePageIndex(context->getSequencePageIndex() - 1);
    context->setSpecifierPageCount(context->getSpecifierPageCount() - 1);
    context->setCurrentPageNumber(context->getCurrentPageNumber() - 1);
    root->removeChild(page);
    context->setCurrentPage(lastPageOf(root));
    return keep;
}

bool FOPageSequence::finishPage(bool endOfSequence, bool finalPass, bool complete, KwNode* next)
{
    FContext* context = getFContext();
    Area* flow = context ? currentNormalFlow(context) : nullptr;
    if (!flow)
        return false;
    auto* column = kw_cast<ColumnReferenceArea>(flow->getParentArea());
    KwPtr<Area> entryFlow(flow);
    KwPtr<Area> entryArea(context->getCurrentArea());
    // The flow area of a page made at the sequence's end for notes only.
    Area* notesAfterFlow = nullptr;
    auto* nextFO = next && next->isFO() ? static_cast<FObject*>(next) : nullptr;

    // 2. The footnote areas of the region.
    fitFootnoteAreas(flow);

    // 3. What the sequence's page count must come to.
    PageCountRequirement requirement;
    if (endOfSequence)
        requirement = evaluateForcePageCount(this, context->getFirstPageNumber());

    // 4. Fitting. Pages taken back stay alive until the call ends: the
    // columns moved off them still hang below them until then.
    std::vector<KwPtr<Area>> removed;
    int32_t used = 1;
    bool markBefore = isOverflowed(flow);
    for (int pass = 0; column; ++pass) {
        markBefore = isOverflowed(flow);
        used = reflowFlowReferenceArea(column, endOfSequence, finalPass, complete, nextFO, false, INT_MAX);
        const bool markAfter = isOverflowed(flow);
        ColumnReferenceArea* previous = column->findPreviousColumn();

        // A pending page break of the column that is not yet on its page.
        const KwName kind = getFirstFlowBreakKind(column);
        if ((isParityBreak(kind) || (kind == KN_page && previous))
            && column->getPageNumber() >= context->getCurrentPageNumber()) {
            if (previous && column->getColumnCount() >= 2 && column->getColumnNumber() != 1) {
                if (needsBlankBefore(context->getCurrentPageNumber(), kind))
                    makePage(column, true, false);
                makePage(column, false, false);
            } else if (isParityBreak(kind) && !needsBlankBefore(context->getCurrentPageNumber(), kind)) {
                // The column opens a page of the wrong parity.
                removed.push_back(removeCurrentPage());
                makePage(column, true, false);
                makePage(column, false, false);
            }
            break;
        }

        // Shrinking the main area above a span.
        const bool overflowing = markAfter || (used >= 2 && overflowsBPDim(column));
        const bool nearSpan = kw_cast<SpanReferenceArea>(column) || kw_cast<SpanReferenceArea>(previous);
        if (!markBefore && overflowing && nearSpan) {
            const int32_t leading = keepAtColumnSetStart(column, INT_MAX);
            if (leading == INT_MAX
                || (leading != INT_MIN && leading > columnBoundaryKeep(column, nullptr)))
                shrinkMainAreaForColumns(column);
        }

        MainReferenceArea* main = mainOf(column);
        const KwLength spaceLeft = (main ? main->getBPDimRange().getLength() : column->getBPDim())
            - beforeOf(column) + kTolerance;
        // A span bound to the row above it (a heading in the columns kept
        // with a full-width figure) is moved on as well when its first piece
        // finds no room below that row: the keep then takes what it binds
        // along where it can. (Left there, the span ran past the page's
        // foot and its content was cut off.)
        const bool boundSpan = kw_cast<SpanReferenceArea>(column) && previous
            && !beforeOf(column).isAlmostZero(kTolerance);
        if (used == 1 && (boundSpan || columnBoundaryKeep(column, nextFO) != INT_MAX)) {
            const KwLength firstPiece = flowExtentBeforeFirstBreak(flow);
            // A side float beside the span's first piece that cannot be cut
            // at the foot runs past it, while the content amount counts it
            // only down to the foot: a fresh page holds it whole. Where the
            // piece's lines fit, no split comes to cut any float of it.
            const KwLength pieceLimit = column->getAmountLimit();
            const bool pieceSplits = !pieceLimit.isAuto() && firstPiece > pieceLimit + kTolerance;
            const bool floatPastFoot = boundSpan && main
                && BreakServices::firstPieceFloatStandsCutPastLimit(
                    *flow, firstPiece, pieceLimit, main->getBPDimRange().getLength(), pieceSplits);
            // In a span, the before and after floats anchored in that piece
            // take their room beside it. In a column, the after floats that
            // keep with their anchors take theirs below it (the others may
            // go on and leave the room; the before floats' room is in the
            // piece's offsets already): counted without them, the piece of
            // a row opened by a run of kept lines anchoring such a float
            // seemed to fit, the row stayed, found no break and ran past
            // the page's foot.
            const KwLength pieceFloats = KwLength::fromPoints(
                Floats::openEdgeFloatsAnchoredAbove(*flow, firstPiece.getValue(), !boundSpan));
            if (!floatPastFoot && !isOverflowed(flow) && firstPiece + pieceFloats <= spaceLeft)
                break;
            setOverflowed(flow, false);
            if (!floatPastFoot && !exceedsAmountLimit(column))
                break;
            if (lastPageChosen_) {
                // The page took the last page's master too early.
                removed.push_back(removeCurrentPage());
                if (mainFlow_)
                    mainFlow_->setFinished(false);
                lastPageSettled_ = true;
                ColumnReferenceArea* first = getFirstColumnReferenceArea(main);
                makePage(first, false, false);
                if (Area* firstFlow = getFirstFlowReferenceArea(first))
                    context->checkReflow(firstFlow);
                break;
            }
            if (Area* chained = findKeepChainColumn(column)) {
                setFlowBreakKind(getFirstFlowReferenceArea(chained), KwName(KN_page));
                auto* chainedColumn = kw_cast<ColumnReferenceArea>(chained);
                ColumnReferenceArea* before = chainedColumn ? chainedColumn->findPreviousColumn() : nullptr;
                moveFloatsAndFootnotes(getFirstFlowReferenceArea(before), false);
                makePage(chained, false, false);
                KwLength rows(0);
                for (auto* c = chainedColumn; c; c = getNextColumnReferenceArea(c)) {
                    if (c != chainedColumn && c->getColumnNumber() == 1)
                        rows += c->findPreviousColumn()->getBPDim();
                    c->setPosition(RySide(KN_before), rows);
                    if (c == column)
                        break;
                }
                if (before)
                    moveNotesToNextColumn(getFirstFlowReferenceArea(before), flow);
            } else {
                setFlowBreakKind(flow, KwName(KN_page));
                moveFloatsAndFootnotes(getFirstFlowReferenceArea(previous), false);
                makePage(column, false, false);
            }
            if (pass > 0 || (!finalPass && !exceedsAmountLimit(column)))
                break;
            if (column->isFinished())
                column->setFlag(AreaFlag::UNFINISHED, true);
            continue;
        }

        // A row bound to the spanning block above it whose first column
        // has no room for its first piece below that block: the block goes
        // on to the next page with the row. (Left where it stood, the row
        // kept its sliver of room and all the rest of the flow was put into
        // it and cut off at the page foot, or a lone first line stayed
        // there.)
        if (used == 1 && slotOf(column) == 1 && exceedsAmountLimit(column)) {
            auto* span = kw_cast<SpanReferenceArea>(previous);
            // When the block already opens its page, no page holds both: the
            // row goes on alone, unless before or after floats stand in it
            // (they may go on and give its first piece room). Left there,
            // the row's first piece, which orphans and widows keep whole,
            // ran past the page's foot.
            const bool spanOpensPage = span && beforeOf(span).isAlmostZero(kTolerance);
            // The first piece is the blocks kept together at the row's top,
            // or the lines kept together down to its first allowed break
            // with the after floats anchored there that keep with their
            // anchors (a run of lines held to such a float's anchor line,
            // which found no break, ran past the page's foot).
            const KwLength keptLines = flowExtentBeforeFirstBreak(flow);
            const float keptFloats = Floats::openEdgeFloatsAnchoredAbove(*flow, keptLines.getValue(), true);
            const KwLength firstPiece
                = std::max(columnFirstPieceExtent(column), keptLines + KwLength::fromPoints(keptFloats));
            if (span && !lastPageChosen_ && !(spanOpensPage && flow->hasAbsoluteFloatArea(nullptr))
                && firstPiece > column->getAmountLimit() + kTolerance
                && columnBoundaryKeep(column, nextFO) == INT_MAX) {
                setOverflowed(flow, false);
                if (!spanOpensPage) {
                    makePage(span, false, false);
                    column->setPosition(RySide(KN_before), beforeOf(span) + span->getBPDim());
                    // The row's lines were moved down past floats placed
                    // against the part it had on the page left; kept, that
                    // clearance put them under the floats placed anew at
                    // this page's row. The row is laid out again here.
                    if (leadsWithClearedContent(flow))
                        context->checkReflow(flow);
                } else {
                    setFlowBreakKind(flow, KwName(KN_page));
                    makePage(column, false, false);
                }
                if (pass > 0)
                    break;
                if (column->isFinished())
                    column->setFlag(AreaFlag::UNFINISHED, true);
                continue;
            }
        }

        // Several columns, or the column is bound to the one before it.
        if (beforeOf(column).isAlmostZero(kTolerance) && context->getSequencePageIndex() != 1)
            break;
        auto* last = kw_cast<ColumnReferenceArea>(column->getLastContinued());
        if (last && slotOf(last) >= 2 && isOverflowed(getFirstFlowReferenceArea(last))) {
            if (main)
                main->positionColumns();
            if (used > 1) {
                if (auto* following = kw_cast<ColumnReferenceArea>(column->getNextContinued()))
                    column = following;
            }
        }
        if (used == 1 && slotOf(column) >= 2 && isOverflowed(flow)) {
            setOverflowed(flow, false);
            if (column->getContentAmount().getLength() > spaceLeft) {
                ColumnReferenceArea* found = nullptr;
                for (ColumnReferenceArea* c = column; c && !found; c = c->findPreviousColumn()) {
                    if (kw_cast<SpanReferenceArea>(c) && !c->isFirst())
                        found = c;
                    else if (keepAtColumnSetStart(c, INT_MAX) != INT_MAX)
                        found = c;
                    else if (auto* chained = kw_cast<ColumnReferenceArea>(findKeepChainColumn(c)))
                        found = chained;
                }
                if (!found) {
                    setOverflowed(flow, true);
                } else if (found == column) {
                    setFlowBreakKind(flow, KwName(KN_page));
                    makePage(column, false, false);
                } else {
                    makePage(found, false, false);
                    if (Area* foundFlow = getFirstFlowReferenceArea(found))
                        context->checkReflow(foundFlow);
                }
            }
        }
        break;
    }

    // 5. Overflow of the flow.
    const KwName region = context->getCurrentFlowRegion()
        ? context->getCurrentFlowRegion()->getFOName()
        : KwName();
    const auto reportOverflow = [&](const Area* part) {
        if (part->getOverflow() == KN_error_if_overflow)
            reportError(0x3A02, region.toString(), part->getFormattedPageNumber(nullptr, false, 0));
    };
    if (!markBefore && isOverflowed(flow))
        reportOverflow(flow);

    // 6. Content that went on into further columns.
    bool substitute = false;
    if (used >= 2 && column) {
        if (!endOfSequence && lastPageChosen_ && context->getCurrentFlow() == mainFlow_) {
            substitute = true;
        } else {
            const int32_t count = column->getColumnSpan() != 0 ? 1 : column->getColumnCount();
            const KwLength width = column->getIPDimRange().getLength();
            const Area* parent = column->getParentArea();
            const KwLength gap = parent ? parent->getColumnGap() : KwLength(0);
            // k is the slot of the further column on its page: the first
            // one follows the column the content started in.
            int32_t k = column->getColumnNumber();
            ColumnReferenceArea* current = column;
            for (int32_t i = 1; i < used; ++i) {
                ColumnReferenceArea* c = getNextColumnReferenceArea(current);
                if (!c)
                    break;
                bool last = false;
                if (endOfSequence) {
                    ColumnReferenceArea* after = getNextColumnReferenceArea(c);
                    last = !after;
                    if (after && count >= used - i) {
                        last = true;
                        for (ColumnReferenceArea* f = after; f && last; f = getNextColumnReferenceArea(f)) {
                            const KwName kind = getFirstFlowBreakKind(f);
                            last = kind == KN_column || kind == KN_auto;
                        }
                    }
                }
                // A page made as the last one must meet the page count.
                if (last && !requirement.isMetBy(requirement.counter(context) + 1)) {
                    last = false;
                    requirement.unmet = true;
                }
                const KwName kind = getFirstFlowBreakKind(c);
                bool pageMade = true;
                if (k >= 1 && isParityBreak(kind)) {
                    if (needsBlankBefore(context->getCurrentPageNumber(), kind)) {
                        PageViewportArea* blank = makePage(c, true, false);
                        reassignTrailingIds(current, blank);
                    }
                    makePage(c, false, last);
                    k = 0;
                } else if (k == count || (k >= 1 && kind == KN_page)) {
                    makePage(c, false, last);
                    k = 0;
                } else {
                    c->setPosition(RySide(KN_start), (width + gap) * k);
                    pageMade = false;
                }
                Area* cFlow = getFirstFlowReferenceArea(c);
                if (context->getCurrentFlow() == mainFlow_ && cFlow
                    && ((i > 1 && needsRelayoutAfterMove(cFlow))
                        || (pageMade && runsIntoNotesCarriedToItsPage(cFlow)))) {
                    context->flushPendingReflow();
                    context->checkReflow(cFlow);
                }
                if (cFlow)
                    context->setCurrentArea(cFlow);
                ++k;
                current = c;
            }
        }
        // Reported once the parts stand on their pages, so that each names
        // its own page.
        for (Area* part = flow->getNextContinued(); part; part = part->getNextContinued())
            if (isOverflowed(part))
                reportOverflow(part);
    }

    // 7. Where the sequence goes on.
    if (endOfSequence) {
        if (!requirement.isMetBy(requirement.counter(context)))
            requirement.unmet = true;
        else if (lastPageDependent_)
            substitute = true;
    } else if (used >= 2 && lastPageChosen_) {
        substitute = true;
    }

    // 8. The master of a last page.
    if (substitute)
        substituteLastPageMaster(endOfSequence, requirement.unmet);

    // 9. Notes and floats still to carry at the sequence's end.
    if (endOfSequence) {
        context->flushPendingReflow();
        Area* current = currentNormalFlow(context);
        if (!current)
            current = flow->getLastContinued();
        moveFloatsAndFootnotes(current, true);
        takeBackNotesOfLaterColumns(current);
        // No further content comes to break the parts of the last page:
        // a float anchored before one that only the page's notes make too
        // short is closed, and the carrying below starts from that part.
        if (current) {
            Area* lastPage = current->getContainingPage();
            for (Area* part = current->getLastContinued(); part && part->getContainingPage() == lastPage;
                 part = part->getPreviousContinued()) {
                if (Floats::closeFloatsShortOnlyForNotes(*part)) {
                    if (part != current)
                        context->setCurrentArea(part->getParentArea()->getFirstChildArea());
                    current = part;
                    break;
                }
            }
        }
        bool carried = false;
        while (hasCarriedNotes(current) || hasFloatToCarry(current)) {
            carried = true;
            auto* currentColumn = current ? kw_cast<ColumnReferenceArea>(current->getParentArea()) : nullptr;
            ColumnReferenceArea* following = getNextColumnReferenceArea(currentColumn);
            Area* followingFlow = getFirstFlowReferenceArea(following);
            if (currentColumn && !currentColumn->isLastColumn()) {
                // Without a next column the move makes one for the notes.
                if (moveNotesToNextColumn(current, followingFlow) && !followingFlow) {
                    following = getNextColumnReferenceArea(currentColumn);
                    followingFlow = getFirstFlowReferenceArea(following);
                }
                // Floats left waiting in a column of a page's row go on
                // into the row's next column, made for them: a fresh page
                // took them a column too early, and a keep float behind
                // them a page away from its line.
                if (!followingFlow && mainOf(currentColumn) && hasFloatToCarry(current)) {
                    following = kw_cast<ColumnReferenceArea>(makeNextColumn(currentColumn));
                    followingFlow = getFirstFlowReferenceArea(following);
                    if (followingFlow)
                        takeRoomOfColumnBeside(*following, *followingFlow, *currentColumn, *current);
                    if (followingFlow && !Floats::carryClosedFloats(*current, *followingFlow)) {
                        following->getParentArea()->removeChild(following);
                        followingFlow = nullptr;
                    }
                }
                if (followingFlow) {
                    context->setCurrentArea(following->getFirstChildArea());
                    current = followingFlow;
                    continue;
                }
            }
            const bool waiting = hasCarriedNotes(current) || hasFloatToCarry(current);
            PageViewportArea* page = makePage(nullptr, false, true);
            if (!page)
                break;
            // The flow has ended: the page made for its waiting notes or
            // floats is not its page, and they are handed to that page's
            // body.
            Area* made = context->getCurrentFlow() == mainFlow_ ? currentNormalFlow(context)
                : waiting                                      ? firstColumnFlowOfPage(page)
                                                               : nullptr;
            if (!made || made == current)
                break;
            if (context->getCurrentFlow() != mainFlow_)
                notesAfterFlow = made;
            if (hasCarriedNotes(current))
                moveNotesToNextColumn(current, made);
            Floats::carryClosedFloats(*current, *made);
            current = made;
        }
        if (carried && !requirement.isMetBy(requirement.counter(context)))
            requirement.unmet = true;
    }

    // 10. The context goes on with the flow's last part, or on the last
    // page made for notes that waited after it.
    if (notesAfterFlow) {
        context->setCurrentArea(notesAfterFlow);
        if (Area* page = notesAfterFlow->getContainingPage(); page && page != context->getCurrentPage())
            context->setCurrentPage(page);
    } else if (!requirement.unmet) {
        Area* resume = entryArea && entryArea != entryFlow ? entryArea->getLastContinued()
                                                           : entryFlow->getLastContinued();
        if (resume && resume->getContainingPage()) {
            context->setCurrentArea(resume);
            Area* page = resume->getContainingPage();
            if (page != context->getCurrentPage())
                context->setCurrentPage(page);
        }
    }

    // 11. Blank pages up to the page count.
    if (requirement.unmet) {
        const int32_t n = requirement.pagesToAdd(requirement.counter(context));
        for (int32_t i = 1; i < n; ++i)
            if (!makePage(nullptr, true, false))
                break;
        makePage(nullptr, true, true);
    }
    return used >= 2;
}

void FOPageSequence::substituteLastPageMaster(bool endOfSequence, bool& unmet)
{
    FContext* context = getFContext();
    KwPtr<FObject> remembered(context->getCurrentPageMaster());
    const bool chosenBefore = lastPageChosen_;
    const bool settledBefore = lastPageSettled_;
    FObject* choice = selectPageMaster(false, endOfSequence);
    lastPageSettled_ = !endOfSequence && chosenBefore && !lastPageChosen_;
    context->setCurrentPageMaster(remembered.get());
    if (!choice || choice == remembered.get())
        return;
    const auto resetFlags = [this]() {
        lastPageDependent_ = true;
        lastPageChosen_ = false;
        lastPageSettled_ = false;
    };
    Area* flow = currentNormalFlow(context);
    if (pendingFlow_ && !pendingFlow_->isFinished()) {
        resetFlags();
        return;
    }
    if (context->getCurrentFlow() != static_cast<FObject*>(mainFlow_))
        return;
    if (!lastPageSettled_ && hasOtherRegionBody(context)) {
        if (lastPageChosen_ && !chosenBefore)
            resetFlags();
        return;
    }
    if (settledBefore) {
        unmet = true;
        return;
    }
    if (hasCarriedNotes(flow))
        return;

    // Does the content fit the new master's body?
    PageViewportArea* page = context->getCurrentPage();
    auto* pageReference = firstChildAreaOf<PageReferenceArea>(page);
    auto* viewport = flow ? kw_cast<RegionViewportArea>(flow->getContainingRegion()) : nullptr;
    if (!viewport) {
        for (Area* a = flow ? flow->getParentArea() : nullptr; a && !viewport; a = a->getParentArea())
            viewport = kw_cast<RegionViewportArea>(a);
    }
    auto* oldRegion = viewport ? kw_cast<RegionReferenceArea>(firstChildAreaOf<RegionReferenceArea>(viewport)) : nullptr;
    auto* oldBody = viewport ? kw_cast<RegionFO>(viewport->getFORegion()) : nullptr;
    MainReferenceArea* main = firstChildAreaOf<MainReferenceArea>(oldRegion);
    if (!pageReference || !oldRegion || !oldBody || !main)
        return;
    RegionFO* newBody = findRegionByName(choice, oldBody->getComputedProperty(FPName(KN_region_name)).getNameValue());
    bool fits = newBody != nullptr;
    if (fits) {
        const KwOrientation orientation(choice->getComputedProperty(FPName(KN_reference_orientation)).getIntegerValue());
        fits = orientation.getNormalized() == pageReference->getReferenceOrientation().getNormalized();
        const bool swapped = orientation.isPerpendicular();
        const float pageWidth = lengthOf(choice, KN_page_width) - lengthOf(choice, KN_margin_left)
            - lengthOf(choice, KN_margin_right);
        const float pageHeight = lengthOf(choice, KN_page_height) - lengthOf(choice, KN_margin_top)
            - lengthOf(choice, KN_margin_bottom);
        const float inlineExtent = swapped
            ? pageHeight - lengthOf(newBody, KN_margin_top) - lengthOf(newBody, KN_margin_bottom)
            : pageWidth - lengthOf(newBody, KN_margin_left) - lengthOf(newBody, KN_margin_right);
        const float blockExtent = swapped
            ? pageWidth - lengthOf(newBody, KN_margin_left) - lengthOf(newBody, KN_margin_right)
            : pageHeight - lengthOf(newBody, KN_margin_top) - lengthOf(newBody, KN_margin_bottom);
        const float oldInline = oldRegion->getIPDim().getValue();
        const float oldBlock = oldRegion->getBPDim().getValue();
        fits = fits && std::fabs(inlineExtent - oldInline) <= kTolerance;
        if (lastPageSettled_)
            fits = fits && std::fabs(blockExtent - oldBlock) <= kTolerance;
        else if (blockExtent < oldBlock - kTolerance)
            fits = fits && main->getTallestColumnAmount(-1).getLength().getValue() <= blockExtent + kTolerance;
        const int32_t newCount = newBody->getComputedProperty(FPName(KN_column_count)).getIntegerValue();
        const int32_t oldCount = main->getColumnCount();
        fits = fits && (lastPageSettled_ ? newCount == oldCount : newCount >= oldCount);
    }

    // Make the page again with the new master.
    KwPtr<Area> oldRegionKeep(oldRegion);
    ColumnReferenceArea* first = getFirstColumnReferenceArea(main);
    KwPtr<Area> removed = removeCurrentPage();
    if (!makePage(first, false, endOfSequence))
        return;
    Area* newFlow = currentNormalFlow(context);
    auto* newRegion = newFlow ? kw_cast<RegionReferenceArea>(
                          firstChildAreaOf<RegionReferenceArea>(newFlow->getContainingRegion()))
                              : nullptr;
    if (!fits) {
        Area* restart = nullptr;
        MainReferenceArea* newMain = firstChildAreaOf<MainReferenceArea>(newRegion);
        for (ColumnReferenceArea* c = getFirstColumnReferenceArea(newMain); c && !restart;
             c = getNextColumnReferenceArea(c)) {
            Area* f = getFirstFlowReferenceArea(c);
            if (f && f->getFirstChildNormalArea())
                restart = f;
        }
        if (!restart)
            restart = getFirstFlowReferenceArea(getFirstColumnReferenceArea(newMain));
        if (restart)
            context->checkReflow(restart);
    }
    if (newRegion) {
        for (Area* a = oldRegion->getFirstChildArea(); a;) {
            Area* following = a->getNextSiblingArea();
            if (kw_cast<BeforeFloatReferenceArea>(a) || kw_cast<FootnoteReferenceArea>(a)) {
                KwPtr<Area> keep(a);
                oldRegion->removeChild(a);
                newRegion->appendChild(a);
            }
            a = following;
        }
        fitFootnoteAreas(newFlow);
    }
}

} // namespace RynEngine
