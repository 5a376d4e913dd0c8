// Taking layout back to a restart point: the areas laid out from the
// restart point on leave the tree, the areas that lead to it are opened
// again, and the loop is placed before the object that starts the content
// to lay out again. Everything that could make the restart impossible is
// settled before the tree is touched, so a refused restart changes nothing.
#include "Formatter/Reflower.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "AreaTree/AreaDiscard.h"
#include "Columns/ColumnAreas.h"
#include "Floats/AnchorAreas.h"
#include "Floats/FloatReferenceAreas.h"
#include "Footnotes/NoteAreas.h"
#include "Lists/ListAreas.h"
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/FOTree/TextFO.h>
#include "Floats/SideFloat.h"
#include <RynEngine/Formatter/FContext.h>
#include "LineLayout/LeaderArea.h"
#include "LineLayout/LineArea.h"
#include <RynEngine/LineLayout/TextArea.h>
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/Tables/TableAreas.h>
#include "Tables/TableBreaking.h"

#include "BlockLayout/BreakServices.h"
#include "Footnotes/FootnoteColumns.h"
#include "Footnotes/ReflowerCarriedNotes.h"
#include "Columns/MultiColumnManager.h"

#include <RynText/RyBidiManager.h>
#include <RynText/RyTextSplitter.h>

#include <vector>

namespace RynEngine {

namespace {

using namespace AreaDiscard;

FlowReferenceArea* flowAtOrAbove(Area* area)
{
    for (Area* a = area; a; a = a->getParentArea())
        if (auto* flow = kw_cast<FlowReferenceArea>(a))
            return flow;
    return nullptr;
}

bool isSpecialNormal(const Area* a)
{
    return a->isNormalArea()
        && (a->isReferenceArea() || a->isViewportArea() || kw_cast<ListItemArea>(const_cast<Area*>(a))
            || kw_cast<LeaderArea>(const_cast<Area*>(a)));
}

Area* firstBlockChild(const Area* a)
{
    Area* c = a ? a->getFirstChildNormalArea() : nullptr;
    return kw_cast<BlockArea>(c) ? c : nullptr;
}

// The first flow of a continued block viewport: its flow reference area,
// or the flow of the first column of a multi-column block.
Area* viewportFlow(const Area* viewport)
{
    for (Area* c = viewport->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (kw_cast<FlowReferenceArea>(c))
            return c;
        if (kw_cast<MultiColumnReferenceArea>(c)) {
            for (Area* col = c->getFirstChildArea(); col; col = col->getNextSiblingArea())
                if (kw_cast<ColumnReferenceArea>(col))
                    for (Area* f = col->getFirstChildArea(); f; f = f->getNextSiblingArea())
                        if (kw_cast<FlowReferenceArea>(f))
                            return f;
            return nullptr;
        }
    }
    return nullptr;
}

// The cell a continued table piece is laid out again from: in its first
// body row, the first cell with content; a cell that goes on from an
// earlier row piece is passed over unless the row itself goes on from the
// previous piece (then every cell of it does). Null when there is none.
TableCellArea* continuedTableCell(const Area* viewport)
{
    Area* table = viewport->getFirstChildArea();
    while (table && !kw_cast<TableArea>(table))
        table = table->getNextSiblingArea();
    TableRowArea* row = table ? kw_cast<TableArea>(table)->firstBodyRow() : nullptr;
    if (!row)
        return nullptr;
    for (Area* c = row->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        auto* cell = kw_cast<TableCellArea>(c);
        if (!cell || !cell->getFirstChildNormalArea())
            continue;
        if (!cell->isFirst() && row->isFirst())
            continue;
        return cell;
    }
    return nullptr;
}

// Where the content to lay out again begins below the first block of the
// flow: a line, or an area that is laid out again as a whole. Null when
// there is no way in, or when the table cell it leads into refuses
// restarts (a later cell of its row has areas in an earlier piece).
Area* descend(Area* block)
{
    Area* a = block;
    while (a) {
        if (kw_cast<TableCaptionViewportArea>(a)) {
            Area* next = a->getNextSiblingArea();
            while (next && !kw_cast<BlockArea>(next))
                next = next->getNextSiblingArea();
            a = next;
            continue;
        }
        if (a->isLineArea())
            return a;
        if (!isSpecialNormal(a)) {
            if (Area* child = firstBlockChild(a)) {
                a = child;
                continue;
            }
            return a->isFirst() ? a : nullptr;
        }
        if (a->isFirst())
            return a;
        // The rest of a block split by a break: laid out again from inside.
        if (kw_cast<TableViewportArea>(a)) {
            TableCellArea* cell = continuedTableCell(a);
            if (!cell || TableBreaking::blocksRestart(cell))
                return nullptr;
            a = cell->getFirstChildNormalArea();
            continue;
        }
        if (kw_cast<BlockViewportArea>(a)) {
            a = firstBlockChild(viewportFlow(a));
            continue;
        }
        if (kw_cast<ListItemArea>(a)) {
            Area* part = firstBlockChild(a);
            if (kw_cast<ListItemLabelArea>(part))
                return a;
            a = firstBlockChild(part);
            continue;
        }
        return nullptr;
    }
    return nullptr;
}

// The inline leaf a line restarts at: the first child of the first line
// that starts with an inline area, followed down through first inline
// children to a text area or an indivisible area.
Area* inlineLeaf(Area* line)
{
    while (line && !kw_cast<InlineArea>(line->getFirstChildArea())) {
        Area* next = line->getNextSiblingArea();
        while (next && !next->isLineArea())
            next = next->getNextSiblingArea();
        line = next;
    }
    Area* leaf = line ? line->getFirstChildArea() : nullptr;
    // Side-float anchors stand at the front of their line, ahead of the
    // text that comes before their float in the document: the line starts
    // again at whichever came first.
    if (kw_cast<InlineAnchorArea>(leaf)) {
        Area* other = leaf->getNextSiblingArea();
        while (kw_cast<InlineAnchorArea>(other))
            other = other->getNextSiblingArea();
        const FObject* anchorFO = leaf->getGeneratedBy();
        const FObject* otherFO = other ? other->getGeneratedBy() : nullptr;
        if (anchorFO && otherFO && otherFO->isPrecedingOf(anchorFO))
            leaf = other;
    }
    while (leaf && !kw_cast<TextArea>(leaf) && !isSpecialNormal(leaf)) {
        Area* child = leaf->getFirstChildArea();
        if (!kw_cast<InlineArea>(child))
            break;
        leaf = child;
    }
    return leaf;
}

// The first block of the flow as it will be once the flow takes back a
// later piece's content (an empty first piece is merged with the rest).
Area* leadingBlock(FlowReferenceArea* flow)
{
    if (Area* first = flow->getFirstChildNormalArea())
        return kw_cast<BlockArea>(first) ? first : nullptr;
    for (Area* piece = flow->getNextContinued(); piece; piece = piece->getNextContinued())
        if (Area* first = piece->getFirstChildNormalArea())
            return kw_cast<BlockArea>(first) ? first : nullptr;
    return nullptr;
}

struct RestartPoint {
    Area* area = nullptr; // the first area laid out again
    TextArea* splitText = nullptr; // a text continued from an earlier line
};

RestartPoint findRestart(FlowReferenceArea* flow)
{
    RestartPoint point;
    Area* end = descend(leadingBlock(flow));
    if (!end)
        return point;
    if (end->isLineArea()) {
        end = inlineLeaf(end);
        if (!end)
            return point;
    }
    if (!end->getGeneratedBy())
        return point;
    auto* text = kw_cast<TextArea>(end);
    if (text && !text->isFirst() && kw_cast<TextFO>(text->getGeneratedBy()))
        point.splitText = text;
    point.area = end;
    return point;
}

// Step 3: floats that later pieces of the flow hold for anchors before the
// flow come back into it; the others are placed again when their anchors
// are laid out again, so their areas go the way of every discarded area
// (their objects lose the mark of having one: kept, the mark made the
// replay pass the float by as laid out, and its content was lost).
void takeBackFloatsFrom(Area* piece, FlowReferenceArea* flow, FContext* context)
{
    for (Area* c = piece->getFirstChildArea(); c;) {
        Area* next = c->getNextSiblingArea();
        if (kw_cast<FloatReferenceArea>(c)) {
            KwPtr<Area> hold(c);
            KwNode* anchorNode = BreakServices::getFloatAnchor(c);
            Area* anchor = anchorNode && anchorNode->isArea() ? static_cast<Area*>(anchorNode) : nullptr;
            if (!anchor || !anchor->getContainingReferenceArea() || anchor->isPrecedingOf(flow)) {
                piece->removeChild(c);
                BreakServices::setFloatState(c, 3);
                Area* before = flow->getFirstChildNormalArea();
                flow->insertBefore(c, before);
                if (!kw_cast<RelativeFloatArea>(c))
                    flow->addFloatArea(c);
            } else {
                discardArea(c, context);
            }
        }
        c = next;
    }
}

// The flows of the parts after the flow's part: those that follow it on
// its page, then every part of the later pages. The rollback discards them
// all, and a span switch or a page's end carries closed floats waiting for
// room into them, anchors before the flow included.
bool isPartFlow(const Area* a)
{
    const Area* part = a->getParentArea();
    return kw_cast<const NormalFlowReferenceArea>(a) && part
        && (kw_cast<const ColumnReferenceArea>(part) || kw_cast<const SpanReferenceArea>(part));
}

std::vector<Area*> laterPartFlows(FlowReferenceArea* flow)
{
    std::vector<Area*> flows;
    Area* part = flow->getParentArea();
    if (!kw_cast<ColumnReferenceArea>(part) && !kw_cast<SpanReferenceArea>(part))
        return flows;
    for (Area* s = part->getNextSiblingArea(); s; s = s->getNextSiblingArea())
        for (Area* c = s->getFirstChildArea(); c; c = c->getNextSiblingArea())
            if (c != flow && isPartFlow(c))
                flows.push_back(c);
    Area* page = flow->getContainingPage();
    for (Area* p = page ? page->getNextSiblingArea() : nullptr; p; p = p->getNextSiblingArea()) {
        if (!kw_cast<PageViewportArea>(p))
            continue;
        for (KwNode* n = p->getNextInSubtree(p); n; n = n->getNextInSubtree(p))
            if (n->isArea() && isPartFlow(static_cast<Area*>(n)))
                flows.push_back(static_cast<Area*>(n));
    }
    return flows;
}

void takeBackFloats(FlowReferenceArea* flow, FContext* context)
{
    for (Area* piece = flow->getNextContinued(); piece; piece = piece->getNextContinued())
        takeBackFloatsFrom(piece, flow, context);
    // Floats anchored before the flow that a later part holds come back
    // too: discarded with that part, they were never made again and their
    // content was lost.
    for (Area* later : laterPartFlows(flow))
        takeBackFloatsFrom(later, flow, context);
}

// Step 5: the flow's floats stand before its first block. Which of them
// are placed again at once and which wait for the replay is settled
// further on (placeCarriedFloatsAgain, markFloatsAwaitingAnchors).
void gatherFloatsBefore(FlowReferenceArea* flow)
{
    Area* first = flow->getFirstChildNormalArea();
    for (Area* c = first ? first->getNextSiblingArea() : nullptr; c;) {
        Area* next = c->getNextSiblingArea();
        if (kw_cast<FloatReferenceArea>(c)) {
            KwPtr<Area> hold(c);
            flow->removeChild(c);
            flow->insertBefore(c, first);
        }
        c = next;
    }
}

// The relative floats the flow keeps while the rollback took their anchors
// out are marked: they wait for the replay to lay their anchors out again.
// A break the replay makes before that point sends them on whole with the
// content still to come (kept where they stood, they were cut at the foot
// of a part their anchors never reach). A float whose anchor stays is not
// marked, nor one held above its anchor or centred on the page: the
// replay keeps it where it stands.
void markFloatsAwaitingAnchors(FlowReferenceArea* flow)
{
    const auto topOf = [](const Area* a) {
        while (a && a->getParentArea())
            a = a->getParentArea();
        return a;
    };
    const Area* top = topOf(flow);
    for (Area* c = flow->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!kw_cast<RelativeFloatArea>(c))
            continue;
        const auto* anchor = kw_cast<Area>(BreakServices::getFloatAnchor(c));
        const int32_t state = BreakServices::getFloatState(c);
        const bool staysPut = state == Floats::kAboveAnchor || state == Floats::kCentredOnPage;
        BreakServices::setFloatTakenOver(c, anchor && topOf(anchor) != top && !staysPut);
    }
}

// Step 21: the relative floats the flow keeps whose anchors stay laid out
// before it (floats carried into it from an earlier part) are placed again
// from its top, below the before floats it holds now. The replay never
// meets their anchors, and the areas it lays out first do not all place
// the flow's floats again (a block container does not): kept where they
// stood, under a before float the flow took since, such a float left those
// areas the whole width, and their lines ran under it. Positions only:
// whether a float goes on is decided as the flow is laid out again. A
// float held above its anchor or centred keeps its place, and one that
// moves on stands nowhere here.
void placeCarriedFloatsAgain(FlowReferenceArea* flow)
{
    bool placed = false;
    for (Area* c = flow->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!kw_cast<RelativeFloatArea>(c))
            continue;
        const auto* anchor = kw_cast<Area>(BreakServices::getFloatAnchor(c));
        const int32_t state = BreakServices::getFloatState(c);
        if (!anchor || !anchor->getContainingReferenceArea() || anchor->isDescendantOf(flow)
            || state != Floats::kNotPlaced)
            continue;
        BreakServices::placeFloatAgain(c);
        placed = true;
    }
    if (placed)
        Floats::computeSideFloatIntrusion(*flow, false);
}

// The stacking end of the flow that holds the area, as it stood when the
// area began: past the closed content before it in its parent.
void stackBefore(Area* area)
{
    Area* parent = area->getParentArea();
    FlowReferenceArea* flow = parent ? flowAtOrAbove(parent) : nullptr;
    if (!flow)
        return;
    Area* previous = area->getPreviousSiblingNormalArea();
    if (auto* closed = kw_cast<NormalArea>(previous)) {
        flow->setStackingEnd(closed->getStackPosition() + closed->getStoredBPDimRange());
        flow->closeArea(closed);
    } else if (auto* holder = kw_cast<NormalArea>(parent)) {
        flow->setStackingEnd(holder->getStackPosition());
    } else {
        flow->setStackingEnd(RyLengthRange(KwLength(0)));
    }
}

// Step 15: the area up to which following content goes.
Area* pruneTop(FlowReferenceArea* flow)
{
    for (Area* a = flow->getParentArea(); a; a = a->getParentArea()) {
        if (kw_cast<AbsoluteViewportArea>(a) || kw_cast<FloatReferenceArea>(a)
            || kw_cast<BeforeFloatReferenceArea>(a) || kw_cast<FootnoteReferenceArea>(a)
            || kw_cast<SideNoteReferenceArea>(a))
            break;
        if (kw_cast<NormalFlowReferenceArea>(a) || kw_cast<PageRegionReferenceArea>(a))
            return a;
    }
    return flow;
}

Area* nextColumnOrPiece(Area* piece)
{
    for (Area* s = piece->getNextSiblingArea(); s; s = s->getNextSiblingArea())
        if (kw_cast<ColumnReferenceArea>(s))
            return s;
    return piece->getNextContinued();
}

// Whether the region holds a note or before float made by an object at or
// after the node.
bool holdsNoteMadeFrom(const Area* region, const KwNode* node)
{
    for (const Area* c = region->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!kw_cast<FootnoteReferenceArea>(const_cast<Area*>(c)) && !kw_cast<BeforeFloatReferenceArea>(const_cast<Area*>(c)))
            continue;
        for (const Area* note : FootnoteColumns::notesOf(c)) {
            const FObject* by = note->getGeneratedBy();
            if (by && by->getFOName() != KN_page_sequence && !by->isPrecedingOf(node))
                return true;
        }
    }
    return false;
}

// The region areas of a page (page viewport, page reference area, region
// viewport, region reference area): where its notes and before floats
// stand.
template <typename Visit>
void forEachRegionOf(Area* page, Visit visit)
{
    for (Area* reference = page->getFirstChildArea(); reference; reference = reference->getNextSiblingArea())
        for (Area* viewport = reference->getFirstChildArea(); viewport; viewport = viewport->getNextSiblingArea())
            for (Area* region = viewport->getFirstChildArea(); region;) {
                Area* next = region->getNextSiblingArea();
                visit(region);
                region = next;
            }
}

// Whether a rollback of the flow, laying out again from the node, would
// edit a page already handed out to a renderer: the flow's own page, or
// the notes it takes back from the page before. The formatter holds a
// page back until restarts start past the page after it, so this is a
// last safeguard: such a restart is refused and layout stays as it is.
bool reachesPageHandedOut(FlowReferenceArea* flow, const KwNode* node)
{
    Area* page = flow->getContainingPage();
    if (!page)
        return false;
    if (!onPageNotHandedOut(page))
        return true;
    Area* before = kw_cast<NormalFlowReferenceArea>(flow) ? page->getPreviousSiblingArea() : nullptr;
    if (!kw_cast<PageViewportArea>(before) || onPageNotHandedOut(before))
        return false;
    bool holds = false;
    forEachRegionOf(before, [&](Area* region) { holds = holds || holdsNoteMadeFrom(region, node); });
    return holds;
}

// The notes standing on the page before the flow's page. A restart taken
// while a page is being finished (its flow was just split, or its last
// column set moved on whole, and the new piece asks for a restart) finds
// the notes of the content that went on still on the page left: their
// citations are laid out again from here, and the replay makes the notes
// anew. Only for a page's own flow: its content follows everything of
// the page before, so a note there made after the restart object is one
// of the replay's.
void discardNotesLeftOnPageBefore(FlowReferenceArea* flow, KwNode* node, FContext* context)
{
    if (!kw_cast<NormalFlowReferenceArea>(flow))
        return;
    Area* page = flow->getContainingPage();
    Area* before = page ? page->getPreviousSiblingArea() : nullptr;
    // Such notes stand there only while the page is being finished; the
    // formatter has not handed that page out yet (reachesPageHandedOut
    // refuses such a restart before anything is taken back). Should the two
    // ever part, a page the renderer may be drawing is left as it is.
    if (!kw_cast<PageViewportArea>(before) || !onPageNotHandedOut(before))
        return;
    forEachRegionOf(before, [&](Area* region) {
        // Left alone otherwise: an empty first piece of a note carried on
        // stays where it is.
        if (holdsNoteMadeFrom(region, node))
            discardLaterNoteAreas(node, region, context);
    });
}

// Step 16: the later columns and pieces of the flow's parent go.
void discardLaterPieces(FlowReferenceArea* flow, FContext* context)
{
    Area* parent = flow->getParentArea();
    if (!parent)
        return;
    bool discarded = false;
    for (Area* piece = nextColumnOrPiece(parent); piece;) {
        Area* next = nextColumnOrPiece(piece);
        discardArea(piece, context);
        discarded = true;
        piece = next;
    }
    if (discarded) {
        flow->setNextContinued(nullptr);
        parent->setNextContinued(nullptr);
    }
}

// The fo:block objects from the outermost down to the node (the node
// itself when asked): each has a bidi embedding reset pushed while open.
std::vector<FObject*> openBlocks(FObject* node, bool self)
{
    std::vector<FObject*> blocks;
    for (KwNode* n = self ? node : (node ? node->getParentNode() : nullptr); n; n = n->getParentNode())
        if (n->isFO() && !static_cast<FObject*>(n)->isCSS()
            && static_cast<FObject*>(n)->getFOName() == KN_block)
            blocks.insert(blocks.begin(), static_cast<FObject*>(n));
    return blocks;
}

// Steps 10 and 22 for the bidi stack: the blocks open at the trigger that
// the replay begins again give up their reset, the blocks the replay
// starts inside get theirs.
void settleBidiResets(FContext* context, FObject* trigger, FObject* restart)
{
    RynText::RyBidiManager* bidi = context->getBidiManager();
    if (!bidi)
        return;
    const std::vector<FObject*> open = openBlocks(trigger, true);
    const std::vector<FObject*> needed = openBlocks(restart, false);
    size_t common = 0;
    while (common < open.size() && common < needed.size() && open[common] == needed[common])
        ++common;
    for (size_t i = open.size(); i > common && bidi->getBlockEmbedLevelSize() > 0; --i)
        bidi->popResetEmbedLevel();
    for (size_t i = common; i < needed.size(); ++i) {
        if (RynText::RyTextSplitter* splitter = context->getTextSplitter())
            splitter->resetSplitter();
        bidi->pushResetEmbedLevel(needed[i]->getWritingMode());
    }
}

// Step 22: the areas from the flow down to the restart area's parent open
// again, placed where they stood.
void reopenPath(FlowReferenceArea* flow, Area* restart)
{
    std::vector<Area*> path;
    for (Area* a = restart->getParentArea(); a && a != flow; a = a->getParentArea())
        path.insert(path.begin(), a);
    for (Area* a : path) {
        // A multi-column area may stand at a new width: its columns are
        // worked out again, and its first column takes the new width.
        if (auto* columns = kw_cast<MultiColumnReferenceArea>(a))
            if (auto* manager = kw_cast<MultiColumnManager>(columns->getMultiColumnManager()))
                if (manager->serve(columns), manager->computeColumns())
                    if (ColumnReferenceArea* first = getFirstColumnReferenceArea(columns)) {
                        first->setIPDim(manager->getColumnWidth());
                        if (Area* firstFlow = getFirstFlowReferenceArea(first))
                            firstFlow->setIPDim(manager->getColumnWidth());
                    }
        a->setSideFloatClearedFlag(false);
        if (kw_cast<BlockArea>(a) && !kw_cast<BlockViewportArea>(a)) {
            if (KwLength* intrusion = a->getIntrusionAdjustment()) {
                intrusion[0] = KwLength::getAuto();
                intrusion[1] = KwLength::getAuto();
            }
            a->setSideFloatIntrusionFlag(false);
        }
        if (a->isNormalArea())
            stackBefore(a);
        a->begin();
    }
}

// Step 26: pages after the restart area's page go, and the page counters
// with them.
void removeLaterPages(FContext* context, Area* keep)
{
    const Area* keptPage = keep ? keep->getContainingPage() : nullptr;
    const int32_t keptNumber = keptPage ? keptPage->getPageNumber(Area::PNT_ABS_PAGE) : 0;
    while (PageViewportArea* page = context->getCurrentPage()) {
        if (page == keptPage || page->getPageNumber(Area::PNT_ABS_PAGE) <= keptNumber)
            break;
        Area* root = page->getParentArea();
        if (!root)
            break;
        KwPtr<Area> hold(page);
        discardArea(page, context);
        context->setCurrentPageNumber(context->getCurrentPageNumber() - 1);
        context->setDocumentPageCount(context->getDocumentPageCount() - 1);
        context->setSequencePageIndex(context->getSequencePageIndex() - 1);
        context->setSpecifierPageCount(context->getSpecifierPageCount() - 1);
        PageViewportArea* last = nullptr;
        for (Area* a = root->getLastChildArea(); a && !last; a = a->getPreviousSiblingArea())
            last = kw_cast<PageViewportArea>(a);
        context->setCurrentPage(last);
    }
}

} // namespace

FObject* Reflower::firstReplayedNode(Area* restartArea)
{
    FlowReferenceArea* flow = flowAtOrAbove(restartArea);
    const RestartPoint point = flow ? findRestart(flow) : RestartPoint();
    return point.area ? point.area->getGeneratedBy() : nullptr;
}

bool Reflower::rollBack()
{
    Area* start = restartArea_.get();
    FContext* context = start ? start->getFContext() : nullptr;
    FlowReferenceArea* flow = flowAtOrAbove(start);
    if (!context || !flow)
        return false;
    // A cell piece whose row has later cells in an earlier piece is not
    // laid out again from inside either: those cells would come twice.
    if (auto* cell = kw_cast<TableCellArea>(flow); cell && TableBreaking::blocksRestart(cell))
        return false;
    // 7 to 9 first, on the tree as it is: a refused restart changes nothing.
    const RestartPoint planned = findRestart(flow);
    if (!planned.area || reachesPageHandedOut(flow, planned.area->getGeneratedBy()))
        return false;
    const Area* keptPage = flow->getContainingPage();
    const int32_t keptNumber = keptPage ? keptPage->getAbsPageNumber() : 0;
    if (keptPage && !ReflowerCarriedNotes::canTakeBack(flow, keptNumber, planned.area->getGeneratedBy()))
        return false;
    KwPtr<Area> holdFlow(flow);

    // 2. Line numbering starts again with the flow.
    flow->clearLineNumbersFrom(nullptr);
    // 3 to 6. Floats and a split of the flow that left it empty.
    takeBackFloats(flow, context);
    if (!flow->getFirstChildNormalArea()) {
        for (Area* piece = flow->getNextContinued(); piece; piece = piece->getNextContinued())
            if (piece->getFirstChildNormalArea()) {
                flow->unsplitArea();
                break;
            }
    }
    gatherFloatsBefore(flow);

    // 7 to 9 on the settled tree.
    const RestartPoint point = findRestart(flow);
    Area* restart = point.area;
    if (!restart)
        return false;
    KwPtr<Area> holdRestart(restart);
    FObject* node = restart->getGeneratedBy();
    restartNode_ = node;
    if (point.splitText) {
        auto* text = static_cast<TextFO*>(node);
        if (KwPtr<TextFO> rest = text->splitAt(point.splitText->getSourceOffset()))
            restartNode_ = rest.get();
    }

    // 10. The bidi stack as the replay expects it.
    settleBidiResets(context, triggerNode_, restartNode_);

    // 11 to 14. Table rows, notes, side notes and out-of-flow areas of
    // later content.
    returnContinuedRowCells(restart);
    // Notes carried on to the later pages, which go below, come back
    // first, so that their notes area on this page is not pruned as empty.
    if (keptPage)
        ReflowerCarriedNotes::takeBack(flow, keptNumber, node);
    Area* parent = flow->getParentArea();
    Area* third = parent && parent->getParentArea() ? parent->getParentArea()->getParentArea() : nullptr;
    discardLaterNoteAreas(node, parent, context);
    discardLaterNoteAreas(node, third, context);
    discardNotesLeftOnPageBefore(flow, node, context);
    discardLaterSideNotes(node, third ? third->getContainingPage() : nullptr, context);
    discardLaterOutOfFlowAreas(node, flow, context);
    Area* container = restart->getContainingReferenceArea();
    if (container && container != flow)
        discardLaterOutOfFlowAreas(node, container, context);

    // Float anchors put at the front of the restart line, ahead of the
    // restart area, belong to floats that are laid out again: they go too.
    // A restart inside an inline object (a note's citation) looks at the
    // line's children ahead of that object: kept, the anchor of a float
    // laid out again stood in the line, which ended after the citation.
    Area* inLine = restart;
    while (inLine->getParentArea() && !inLine->getParentArea()->isLineArea()
        && kw_cast<InlineArea>(inLine->getParentArea()))
        inLine = inLine->getParentArea();
    if (Area* line = inLine->getParentArea(); line && line->isLineArea()) {
        for (Area* a = inLine->getPreviousSiblingArea(); a;) {
            Area* previous = a->getPreviousSiblingArea();
            const FObject* anchorFO = a->getGeneratedBy();
            if (kw_cast<InlineAnchorArea>(a) && anchorFO && node && !anchorFO->isPrecedingOf(node))
                discardArea(a, context);
            a = previous;
        }
    }

    // 15 to 17. What follows the restart area, and the later pieces.
    discardAreasAfter(restart, pruneTop(flow), context);
    discardLaterPieces(flow, context);

    // 18 and 19. The flow opens again.
    if (parent && parent->isViewportArea()) {
        flow->setIPDim(KwLength::getAuto());
        flow->setPosition(RySide(RY_SIDE_END), KwLength(0));
        if (!kw_cast<AbsoluteViewportArea>(parent) && !parent->getFlag(AreaFlag::BPDIM_SPECIFIED)) {
            parent->setBPDim(KwLength::getAuto());
            flow->setBPDim(KwLength::getAuto());
        }
    }
    if (parent && parent->isFinished())
        parent->begin();
    if (flow->isFinished())
        flow->begin();
    context->setCurrentArea(flow);
    // 21. Floats carried in from earlier parts stand below its before floats.
    placeCarriedFloatsAgain(flow);

    // 22 and 23. The areas down to the restart area open again; the pieces
    // that continued them are gone.
    reopenPath(flow, restart);
    if (Area* previous = restart->getPreviousContinued())
        previous->setNextContinued(nullptr);
    for (Area* a = restart->getParentArea(); a && !kw_cast<PageViewportArea>(a); a = a->getParentArea())
        a->setNextContinued(nullptr);

    // 24. The restart area itself goes; layout goes on in its parent.
    Area* holder = restart->getParentArea();
    if (!restart->isInlineLevel())
        stackBefore(restart);
    discardArea(restart, context);
    context->setCurrentArea(holder);
    context->setLastTextArea(nullptr);
    // A line that starts inside an inline object (a note's citation, a
    // link) goes on inside that object's area, and its line stays the
    // current one: without a line the replay passed the object's text by
    // and left its area empty.
    if (holder && holder->isLineArea())
        context->setCurrentLineArea(holder);
    else if (holder && (holder->isInlineLevel() || kw_cast<InlineArea>(holder)))
        context->setCurrentLineArea(holder->getContainingLineArea());
    else
        context->setCurrentLineArea(nullptr);
    if (LineArea* line = context->getCurrentLineArea(); line && line->hasSideFloatIntrusion())
        line->setIPDim(KwLength::getAuto());
    markFloatsAwaitingAnchors(flow);

    // 26 to 28. Later pages go; the loop stands before the restart node.
    removeLaterPages(context, holder);
    if (PageViewportArea* page = context->getCurrentPage()) {
        page->setFlag(AreaFlag::UNFINISHED, true);
        if (Area* first = page->getFirstChildArea())
            first->setFlag(AreaFlag::UNFINISHED, true);
    }
    context->previousNodeFrom(restartNode_, false);
    return true;
}

} // namespace RynEngine
