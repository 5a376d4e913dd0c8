// Cutting a multi-column container of rows into pieces, one a page: before
// a part that a page break asked for, and before a row that passes the room
// left on its page. Each piece is a continuation of the container's
// viewport, which the page code carries on to a page of its own.
#include "Columns/MultiColumnManager.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "Columns/ColumnAreas.h"
#include "BlockLayout/NormalAreaWalker.h"
#include "BlockLayout/RyKeep.h"
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>
#include "LineLayout/LineArea.h"

#include <KwCommon/KwLock.h>

#include "Columns/SpanLookups.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace RynEngine {

namespace {

// Layout's tolerance: 0.001 mm in points.
constexpr float kPieceTolerance = 0.001f * 72.0f / 25.4f;

KwLength pieceBeforeOf(const Area* area)
{
    const KwLength before = area->getPosition(RySide(KN_before));
    return before.isAuto() ? KwLength(0) : before;
}

bool piecePassesRoom(KwLength extent, KwLength room)
{
    return !room.isAuto() && extent.getValue() > room.getValue() + kPieceTolerance;
}

bool pieceHasKeep(const Area* area, KwNameEnum property)
{
    const FObject* fo = area ? area->getGeneratedBy() : nullptr;
    if (!fo)
        return false;
    const RyKeep keep(fo->getComputedProperty(FPName(property)));
    return keep.withinPage != INT_MIN || keep.withinColumn != INT_MIN;
}

// Whether the content of a spanning part ends with a block kept with what
// follows it (a heading with keep-with-next).
bool pieceKeptWithNext(const Area* part)
{
    const Area* flow = getFirstFlowReferenceArea(part);
    const Area* last = flow ? flow->getLastChildNormalArea() : nullptr;
    return pieceHasKeep(last, KN_keep_with_next);
}

// Whether nothing stands in the parts before the given one: only the
// empty column that the element opened before its first spanning part.
bool pieceNothingBefore(const Area* part)
{
    for (const Area* c = part->getPreviousSiblingArea(); c; c = c->getPreviousSiblingArea()) {
        const Area* flow = getFirstFlowReferenceArea(c);
        if (!flow || flow->getFirstChildNormalArea())
            return false;
    }
    return true;
}

// Where a piece that starts at a row begins: at the spanning part right
// above the row when that part is kept with it and does not start its
// piece itself (a heading stays with the columns below it), else at the
// row. A heading at the top of the element's first piece goes with the
// row too when that piece may be left empty.
Area* pieceStartAt(Area* row, KwLength pieceTop, bool mayEmptyFirstPiece = false)
{
    Area* above = row->getPreviousSiblingArea();
    if (!kw_cast<SpanReferenceArea>(above) || !pieceKeptWithNext(above))
        return row;
    const KwLength top = pieceBeforeOf(above) - pieceTop;
    if (top.getValue() > kPieceTolerance)
        return above;
    return mayEmptyFirstPiece && pieceNothingBefore(above) ? above : row;
}

// Whether the content of a row's first column, not yet shared out, may not
// be broken anywhere: each of its blocks kept together and kept with the
// next. Such a row moves to the next page whole.
bool pieceRowKeptWhole(const Area* column)
{
    const Area* flow = getFirstFlowReferenceArea(column);
    const Area* first = flow ? flow->getFirstChildNormalArea() : nullptr;
    if (!first)
        return false;
    for (const Area* a = first; a; a = a->getNextSiblingArea()) {
        if (!a->isNormalArea())
            continue;
        if (!pieceHasKeep(a, KN_keep_together))
            return false;
        const Area* next = a->getNextSiblingArea();
        while (next && !next->isNormalArea())
            next = next->getNextSiblingArea();
        if (next && !pieceHasKeep(a, KN_keep_with_next) && !pieceHasKeep(next, KN_keep_with_previous))
            return false;
    }
    return true;
}

// How many lines of a paragraph part a column needs at its top before
// the first break that orphans, widows and keep-together allow in the part
// (all of them when they allow none).
int32_t pieceLinesBeforeFirstBreak(const Area* paragraph, int32_t lines)
{
    if (pieceHasKeep(paragraph, KN_keep_together))
        return lines;
    auto countTrait = [paragraph](KwNameEnum name) {
        const KwValue v = paragraph->getTrait(FPName(name));
        return v.isNumeric() ? std::max<int32_t>(v.getIntegerValue(), 1) : 2;
    };
    // Orphans count from the paragraph's first line: a part that goes on
    // from an earlier column may break after its first line.
    const int32_t orphans = paragraph->isFirst() ? countTrait(KN_orphans) : 1;
    const int32_t widows = paragraph->isLast() ? countTrait(KN_widows) : 1;
    return lines - orphans < widows ? lines : std::min(orphans, lines);
}

// The extent, with leading, of what a column needs at its top where it
// starts with the block: the first lines of its first paragraph that
// orphans and widows hold together, or another unbreakable leaf.
KwLength pieceBlockTopExtent(const Area* block)
{
    const Area* leaf = nullptr;
    const Area* holder = nullptr;
    for (const Area* a = block; a; a = a->getFirstChildNormalArea()) {
        if (kw_cast<LineArea>(const_cast<Area*>(a))) {
            leaf = a;
            break;
        }
        holder = leaf = a;
    }
    if (!leaf)
        return KwLength(0);
    // A leaf other than a line: its extent, or its content where that
    // takes more.
    if (!kw_cast<LineArea>(const_cast<Area*>(leaf)) || !holder) {
        const KwLength extent = leaf->getBPDim();
        const KwLength amount = leaf->getContentAmount().getLength();
        const KwLength used = extent.isAuto() || extent < amount ? amount : extent;
        return used.isAuto() ? KwLength(0) : used;
    }
    int32_t lines = 0;
    for (const Area* l = holder->getFirstChildNormalArea(); l; l = l->getNextSiblingArea())
        lines += kw_cast<LineArea>(const_cast<Area*>(l)) ? 1 : 0;
    int32_t needed = pieceLinesBeforeFirstBreak(holder, lines);
    // From the top of the first line's leading to the foot of the last one
    // needed, with as much leading below it as the first has above (lines
    // and blocks stand where the reference area around them puts them).
    const Area* last = leaf;
    for (const Area* l = leaf; l && needed > 0; l = l->getNextSiblingArea()) {
        if (!kw_cast<LineArea>(const_cast<Area*>(l)))
            continue;
        last = l;
        --needed;
    }
    const KwLength extent = last->getBPDim();
    const KwLength lead = pieceBeforeOf(leaf) - pieceBeforeOf(holder);
    const KwLength leading = lead.getValue() > 0 ? lead * 2.0f : KwLength(0);
    return pieceBeforeOf(last) - pieceBeforeOf(leaf) + (extent.isAuto() ? KwLength(0) : extent) + leading;
}

// What each column of a row, not yet shared out over its columns, may need
// at its top: the most that any block of the row needs there. A row whose
// room left on its page holds less starts on the next page: a column of
// that page that could take nothing would stop the row short there.
KwLength pieceFirstLeafExtent(const Area* column)
{
    const Area* flow = getFirstFlowReferenceArea(column);
    KwLength most(0);
    for (const Area* a = flow ? flow->getFirstChildNormalArea() : nullptr; a; a = a->getNextSiblingArea()) {
        if (!a->isNormalArea())
            continue;
        const KwLength top = pieceBlockTopExtent(a);
        if (top > most)
            most = top;
    }
    return most;
}

// Grows a piece (a continuation of the container's viewport) on its own
// page to the foot of its lowest column's content, where it is shorter.
void fitPieceToItsColumns(Area* piece)
{
    Area* pieceMulti = piece ? piece->getFirstChildArea() : nullptr;
    if (!kw_cast<MultiColumnReferenceArea>(pieceMulti))
        return;
    KwLength lowest(0);
    for (Area* c = pieceMulti->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (!kw_cast<ColumnReferenceArea>(c))
            continue;
        const Area* flow = getFirstFlowReferenceArea(c);
        const KwLength bottom = pieceBeforeOf(c) + (flow ? flow->getContentAmount().getLength() : c->getBPDim());
        lowest = std::max(lowest, bottom);
    }
    if (!piecePassesRoom(lowest, pieceMulti->getBPDim()))
        return;
    // The piece's last set of columns, a row shared out over the columns of
    // several pages, ends at its tallest column, as a closed row does.
    if (ColumnReferenceArea* last = getLastColumnReferenceArea(pieceMulti); last && last->getColumnSpan() == 0) {
        const KwLength tallest = Columns::closeRowAtTallest(last, false);
        for (ColumnReferenceArea* c = last; c && c->getColumnSpan() == 0; c = c->findPreviousColumn()) {
            if (!(c->getBPDim() == tallest))
                break;
            if (Area* flow = getFirstFlowReferenceArea(c))
                flow->setBPDim(tallest);
        }
    }
    pieceMulti->setBPDim(lowest);
    piece->setFlag(AreaFlag::UNFINISHED, true);
    piece->finish();
    if (Area* reference = piece->getContainingReferenceArea())
        if (Area* first = reference->getFirstChildNormalArea())
            NormalAreaWalker(first, NormalAreaWalker::StopBefore).restackFollowing();
}

// Whether the open content that the column's flow holds around the current
// area may be cut where it stands for a share-out: a chain of blocks whose
// content so far is finished blocks (the container's content inside one
// enclosing block), none kept together, none ending in lines that widows
// could tie to what follows. A block with nothing in it yet (the one about
// to begin, handed over again as its first line opens) is not cut.
bool pieceOpenChainCuttable(const Area* flow, const Area* current)
{
    const Area* a = current;
    const Area* below = nullptr; // the open child on the chain
    for (; a && a != flow; below = a, a = a->getParentArea()) {
        if (!kw_cast<BlockArea>(const_cast<Area*>(a)) || pieceHasKeep(a, KN_keep_together))
            return false;
        const Area* last = a->getLastChildNormalArea();
        if (below ? last != below : !last || kw_cast<LineArea>(const_cast<Area*>(last)) || !last->isFinished())
            return false;
    }
    return a == flow;
}

void markPieceUnfinished(Area* area)
{
    if (area && area->isFinished())
        area->setFlag(AreaFlag::UNFINISHED, true);
}

} // namespace

KwLength columnFirstPieceExtent(const Area* column)
{
    const Area* flow = getFirstFlowReferenceArea(column);
    const Area* first = flow ? flow->getFirstChildNormalArea() : nullptr;
    if (!first)
        return KwLength(0);
    // Blocks kept with the next one (headings) make one piece with the top
    // of the block they are kept with.
    const Area* last = first;
    while (RyKeep(last->getTrait(FPName(KN_keep_with_next))).withinPage == INT_MAX) {
        const Area* next = last->getNextSiblingNormalArea();
        if (!next)
            break;
        last = next;
    }
    return pieceBeforeOf(last) + pieceBlockTopExtent(last);
}

KwName MultiColumnManager::roomBreakKind() const
{
    // On a page of region columns the next piece goes on in the region's
    // next column (on the next page only after its last one).
    const Area* flow = pageFlow();
    return flow && flow->getColumnCount() > 1 ? KwName(KN_column) : KwName(KN_page);
}

bool MultiColumnManager::pageCutsPossible() const
{
    return pageFlow() != nullptr;
}

Area* MultiColumnManager::pageFlow() const
{
    return area_ ? Columns::pageFlowCarrying(area_->getParentArea()) : nullptr;
}

void MultiColumnManager::fitLaterPieceToPage()
{
    Area* viewport = area_ ? area_->getParentArea() : nullptr;
    if (!viewport || viewport->isFirst() || !pageCutsPossible())
        return;
    // Less room than the piece it was cut from when it stands below floats
    // or other content there (a page with no room left at all is the
    // floats' to settle).
    const KwLength room = viewport->getAmountLimit();
    const KwLength had = area_->getBPDim();
    if (!room.isAuto() && !had.isAuto() && (had < room || room.getValue() > 0))
        area_->setBPDim(room);
}

void MultiColumnManager::moveRowToNewPiece(ColumnReferenceArea* column)
{
    if (!column || !pageCutsPossible())
        return;
    // The row's first column; a spanning part is a row of its own.
    ColumnReferenceArea* first = column;
    while (first->getColumnSpan() == 0 && first->getColumnNumber() > 1 && first->findPreviousColumn())
        first = first->findPreviousColumn();
    const KwLength top = pieceBeforeOf(first);
    if (top.getValue() <= kPieceTolerance) {
        if (!firstRowStartsOnNextPage(first))
            return;
        if (cutsWhileOpen()) {
            sendPiecesToPages({PieceStart{first, roomBreakKind(), KwLength(0)}});
            fitLaterPieceToPage();
            dropEmptyFirstPiece(true);
        } else
            pageCuts_.push_back(PageCut{KwPtr<Area>(first), roomBreakKind()});
        return;
    }
    // The room left below the rows above it on its page.
    const KwLength left = rowRoom(first);
    if (left.isAuto())
        return;
    // A spanning part keeps its extent; a row of columns is at least its
    // content shared out, with room for a line more in one of them.
    KwLength extent(0);
    for (ColumnReferenceArea* c = first; c; c = getNextColumnReferenceArea(c)) {
        extent += c->getContentAmount().getLength();
        if (c == column)
            break;
    }
    // A row of columns starts in the room left and goes on over the
    // columns of the next page, unless a keep asks for it whole or the
    // room left cannot hold its first line.
    if (first->getColumnSpan() == 0 && !pieceRowKeptWhole(first)
        && !piecePassesRoom(pieceFirstLeafExtent(first), left))
        return;
    if (first->getColumnSpan() == 0) {
        const int32_t count = std::max<int32_t>(count_, 1);
        extent = extent / float(count) + first->getFontSize() * (count > 1 ? 2.0f : 0.0f);
    }
    if (!piecePassesRoom(extent, left))
        return;
    // The row (with a heading kept with it) moves to the top of its piece.
    // Sent to its page before it is shared out, the row meets the room of
    // that page wherever its columns measure it; otherwise the cut waits
    // for the element's end.
    Area* start = pieceStartAt(first, KwLength(0), standsBelowOtherContent());
    const KwLength shift = pieceBeforeOf(start);
    if (cutsWhileOpen()) {
        sendPiecesToPages({PieceStart{start, roomBreakKind(), shift}});
        fitLaterPieceToPage();
        dropEmptyFirstPiece(true);
        return;
    }
    for (Area* c = start; c; c = c->getNextSiblingArea()) {
        if (kw_cast<ColumnReferenceArea>(c))
            c->setPosition(RySide(KN_before), pieceBeforeOf(c) - shift);
        if (c == column)
            break;
    }
    pageCuts_.push_back(PageCut{KwPtr<Area>(start), roomBreakKind()});
}

void MultiColumnManager::dropEmptyFirstPiece(bool open)
{
    Area* current = area_ ? area_->getParentArea() : nullptr;
    auto* piece = current ? kw_cast<BlockViewportArea>(current->getFirstContinued()) : nullptr;
    auto* second = piece ? kw_cast<BlockViewportArea>(piece->getNextContinued()) : nullptr;
    Area* holder = piece ? piece->getParentArea() : nullptr;
    // Only a piece right in the flow of the page (or region column) it was
    // left on, the next piece gone on from there: blocks around it keep
    // their own pieces on that page.
    if (!second || !holder || holder == second->getParentArea() || Columns::pageFlowCarrying(piece) != holder)
        return;
    Area* pieceMulti = piece->getFirstChildArea();
    for (Area* c = pieceMulti ? pieceMulti->getFirstChildArea() : nullptr; c; c = c->getNextSiblingArea()) {
        const Area* flow = getFirstFlowReferenceArea(c);
        if (!flow || flow->getFirstChildNormalArea())
            return;
    }
    // The piece left behind holds nothing: it would draw the element's
    // start edge, border and background as an empty box at the foot of its
    // page. The element starts with the piece that holds its content.
    KwPtr<Area> keep(piece);
    {
        // A renderer may already be drawing the page it leaves.
        Area* page = piece->getContainingPage();
        KwLock* lock = page ? page->getPagePendingAreaLock() : nullptr;
        std::optional<KwMutex> hold;
        if (lock)
            hold.emplace(*lock);
        holder->removeChild(piece);
    }
    piece->setNextContinued(nullptr);
    second->setPreviousContinued(nullptr);
    second->setBreakKind(KwName(KN_auto));
    if (Area* secondMulti = pieceMulti ? pieceMulti->getNextContinued() : nullptr) {
        pieceMulti->setNextContinued(nullptr);
        secondMulti->setPreviousContinued(nullptr);
    }
    // No longer cut at its start, the piece stands below its own border
    // and padding.
    const NormalAreaWalker at(second, NormalAreaWalker::StopBefore);
    RyLengthRange position = second->getStackPosition();
    position += RyLengthRange(at.getBorderPlusPaddingAtStop());
    second->setStackPosition(position);
    at.restackFollowing();
    // Its rows share out the room of its page, as a later piece's do (the
    // piece was cut off in the room its old page had left).
    const KwLength room = second->getAmountLimit();
    if (second == current && !room.isAuto() && (open || area_->getBPDim() < room))
        area_->setBPDim(room);
}

bool MultiColumnManager::standsBelowOtherContent() const
{
    const Area* viewport = area_ ? area_->getParentArea() : nullptr;
    if (!viewport || !viewport->isFirst() || !pageCutsPossible())
        return false;
    // At its page's top the element would meet the same room on the next.
    const KwLength left = viewport->getAmountLimit();
    const KwLength pageRoom = pageFlow()->getBPDim();
    return !left.isAuto() && !pageRoom.isAuto() && piecePassesRoom(pageRoom, left);
}

bool MultiColumnManager::firstRowStartsOnNextPage(const Area* first) const
{
    const Area* multi = first ? first->getParentArea() : nullptr;
    if (multi != area_ || multi->getFirstChildArea() != first || first->getColumnSpan() != 0
        || !standsBelowOtherContent())
        return false;
    return piecePassesRoom(pieceFirstLeafExtent(first), multi->getParentArea()->getAmountLimit());
}

KwLength MultiColumnManager::rowRoom(const Area* column) const
{
    Area* multi = column ? column->getParentArea() : nullptr;
    Area* viewport = multi ? multi->getParentArea() : nullptr;
    Area* flow = viewport ? Columns::pageFlowCarrying(viewport) : nullptr;
    if (!flow)
        return KwLength::getAuto();
    // A piece asked for at the row or above it starts on a page of its own,
    // as do the columns of a row that went on past the column count.
    bool onOwnPage = false;
    for (const Area* c = multi->getFirstChildArea(); c && !onOwnPage; c = c->getNextSiblingArea()) {
        for (const PageCut& cut : pageCuts_)
            onOwnPage = onOwnPage || cut.part.get() == c;
        onOwnPage = onOwnPage || (c->getColumnSpan() == 0 && c->getColumnNumber() > count_ && kw_cast<ColumnReferenceArea>(c));
        if (c == column)
            break;
    }
    const KwLength room = onOwnPage ? flow->getBPDim() : viewport->getAmountLimit();
    if (room.isAuto())
        return room;
    const KwLength top = pieceBeforeOf(column);
    const KwLength least = KwLength::fromPoints(kPieceTolerance);
    return room - top < least ? least : room - top;
}

bool MultiColumnManager::mayLeaveColumnEmpty(const Area* column) const
{
    const auto* c = kw_cast<ColumnReferenceArea>(const_cast<Area*>(column));
    // A later piece standing low on its page (below a before float that
    // came to its page after it was cut) goes on to the next page as the
    // first one does: the columns past its count start a new piece there.
    // Its first column keeps what opens it (the line a float keeps with
    // it), and a page with no room left at all is the floats' to settle.
    const Area* viewport = area_ ? area_->getParentArea() : nullptr;
    const KwLength pieceRoom = viewport ? viewport->getAmountLimit() : KwLength::getAuto();
    const bool laterPiece = viewport && !viewport->isFirst() && c && c->getColumnNumber() > 1
        && !pieceRoom.isAuto() && pieceRoom.getValue() > 0;
    if (!(rowAcrossPages_ || laterPiece) || !c || c->getParentArea() != area_ || c->getColumnSpan() != 0
        || c->getColumnNumber() > count_ || !pageCutsPossible())
        return false;
    const KwLength room = rowRoom(column);
    const KwLength pageRoom = pageFlow()->getBPDim();
    return !room.isAuto() && piecePassesRoom(pageRoom, room);
}

bool MultiColumnManager::isTallerThanPage() const
{
    if (!pageCutsPossible())
        return false;
    const KwLength pageRoom = pageFlow()->getBPDim();
    if (pageRoom.isAuto())
        return false;
    const int32_t count = std::max<int32_t>(count_, 1);
    KwLength total(0);
    KwLength row(0);
    KwLength rowFont(0);
    // A row is at least its content shared out, with room for a line more
    // in one of its columns.
    auto closeRowAt = [&] {
        if (row.getValue() > 0)
            total += row / float(count) + rowFont * (count > 1 ? 2.0f : 0.0f);
        row = KwLength(0);
    };
    for (Area* c = area_->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        auto* column = kw_cast<ColumnReferenceArea>(c);
        if (!column)
            continue;
        const KwLength content = column->getContentAmount().getLength();
        if (column->getColumnSpan() != 0) {
            closeRowAt();
            total += content;
            continue;
        }
        if (column->getColumnNumber() <= 1)
            closeRowAt();
        row += content;
        rowFont = column->getFontSize();
    }
    closeRowAt();
    return piecePassesRoom(total, pageRoom);
}

bool MultiColumnManager::cutIntoPagePieces()
{
    cutCount_ = 0;
    std::vector<PieceStart> starts;
    const bool found = findPieceStarts(starts);
    pageCuts_.clear();
    if (!found)
        return false;
    if (starts.empty())
        return true;
    Area* multi = cutAtPieceStarts(starts);
    serve(multi);
    breakPagesForPieces(cutCount_);
    refinishMiddlePieces(multi->getParentArea());
    if (cutCount_ == 1)
        dropEmptyFirstPiece(false);
    return true;
}

bool MultiColumnManager::cutsWhileOpen() const
{
    FContext* ctx = context();
    Area* viewport = area_ ? area_->getParentArea() : nullptr;
    if (!ctx || ctx->isNoPageBreak() || ctx->isTrialPass() || !viewport || !pageCutsPossible())
        return false;
    // The blocks and containers around it are cut with it at each page
    // break, as at its end; one of them kept together may still move it,
    // or lay it out again, as a whole.
    for (const Area* a = viewport->getParentArea(); a && a != pageFlow(); a = a->getParentArea())
        if (pieceHasKeep(a, KN_keep_together))
            return false;
    // An element kept together may still move, or be laid out again, as a
    // whole when it ends: its pieces wait for that. A keep with the block
    // before it binds only its first piece, which the cut leaves where it
    // stands, and one with the block after it only its last, still open.
    const RyKeep k(area_->getGeneratedBy()->getComputedProperty(FPName(KN_keep_together)));
    return k.withinPage == INT_MIN && k.withinColumn == INT_MIN && k.withinLine == INT_MIN;
}

void MultiColumnManager::shareOutFilledPages()
{
    FContext* ctx = context();
    Area* flow = currentColumnFlow();
    auto* column = flow ? kw_cast<ColumnReferenceArea>(flow->getParentArea()) : nullptr;
    // Only a row of columns not yet shared out (its first column, alone),
    // between two blocks (a paragraph still open there, split for the
    // share-out, could not keep its lines together as its widows and
    // orphans ask; blocks that enclose the one about to begin may be cut).
    // On a page of region columns the pieces cut off go on in the region's
    // next column, and on the next page after its last.
    if (!column || column->getColumnSpan() != 0 || getNextColumnReferenceArea(column) || count_ < 2
        || !cutsWhileOpen())
        return;
    // Blocks still open around the one about to begin (content inside an
    // enclosing block) are cut where they stand and go on in the column
    // the content goes on in.
    Area* current = ctx->getCurrentArea();
    if (current != flow && !pieceOpenChainCuttable(flow, current))
        return;
    const KwLength room = rowRoom(column);
    if (room.isAuto() || room.getValue() <= kPieceTolerance)
        return;
    // The content must fill the page's columns and a column more: the
    // break at the page's foot then lies well inside finished content, a
    // column or more before the block about to begin, which a keep or a
    // paragraph's widows could still tie to what stands before it.
    const KwLength content = flow->getContentAmount().getLength();
    if (!piecePassesRoom(content, room * float(count_ + 1)))
        return;

    Area* reopened = nullptr;
    KwPtr<Area> moved = Columns::cutOpenColumnContent(ctx, flow, reopened);
    ctx->setCurrentArea(flow);
    shareOutRow(column, false);

    // The columns of the last page the row reached go back into the first
    // of them, which starts the last piece: the content that follows is
    // shared out with them.
    std::vector<PieceStart> starts;
    if (!findPieceStarts(starts))
        starts.clear();
    auto* rest = starts.empty() ? nullptr : kw_cast<ColumnReferenceArea>(starts.back().part);
    if (rest && (rest == column || rest->getColumnSpan() != 0))
        rest = nullptr;
    if (rest) {
        // The content cut aside goes on from the joined column, not back
        // into it.
        const Columns::HeldContentLinks aside(moved.get());
        rest->unsplitArea();
        rest->setFlag(AreaFlag::UNFINISHED, true);
        rest->setBPDimRange(RyLengthRange(KwLength::getAuto()));
    }
    Area* openColumn = rest ? rest : getLastColumnReferenceArea(area_);
    Area* restFlow = openColumn ? getFirstFlowReferenceArea(openColumn) : nullptr;
    if (!restFlow) {
        // Nowhere to go on: the open blocks stay where they were cut.
        if (moved) {
            flow->appendChild(moved.get());
            ctx->setCurrentArea(reopened);
        }
        return;
    }
    restFlow->setFlag(AreaFlag::UNFINISHED, true);
    ctx->setCurrentArea(restFlow);
    if (moved) {
        restFlow->appendChild(moved.get());
        ctx->setCurrentArea(reopened);
    }
    if (starts.empty())
        return;
    sendPiecesToPages(starts);
}

void MultiColumnManager::sendPiecesToPages(const std::vector<PieceStart>& starts)
{
    cutCount_ = 0;
    Area* last = cutAtPieceStarts(starts);
    // Page breaks asked for at parts now in earlier pieces, or at the part
    // that starts the last one, are done.
    std::erase_if(pageCuts_, [last](const PageCut& c) {
        return c.part->getParentArea() != last || c.part.get() == last->getFirstChildArea();
    });
    serve(last);
    breakPagesForPieces(cutCount_);
    // A piece cut off while it still stood on the page before its own was
    // finished to the room left there; its columns follow its extent and
    // must hold their content on its own page.
    Area* piece = last->getParentArea()->getPreviousContinued();
    for (int32_t i = 1; piece && i < cutCount_; ++i, piece = piece->getPreviousContinued())
        fitPieceToItsColumns(piece);
    refinishMiddlePieces(last->getParentArea());
    cutCount_ = 0;
}

void MultiColumnManager::cutSettledPieces(Area* openPart)
{
    Area* multi = area_;
    if (!openPart || openPart->getParentArea() != multi || !cutsWhileOpen())
        return;
    // The part before the open one may still start a piece (a heading kept
    // with the row that opens): only pieces that start before it are
    // settled.
    const Area* limit = openPart->getPreviousSiblingArea();
    if (!limit)
        return;
    std::vector<PieceStart> starts;
    if (!findPieceStarts(starts) || starts.empty())
        return;
    size_t settled = 0;
    for (const Area* c = multi->getFirstChildArea(); c && c != limit && settled < starts.size();
         c = c->getNextSiblingArea())
        if (starts[settled].part == c)
            ++settled;
    if (settled == 0)
        return;
    starts.resize(settled);
    sendPiecesToPages(starts);
}

bool MultiColumnManager::findPieceStarts(std::vector<PieceStart>& starts) const
{
    Area* multi = area_;
    Area* viewport = multi ? multi->getParentArea() : nullptr;
    if (!kw_cast<BlockViewportArea>(viewport) || viewport->getFlag(AreaFlag::BPDIM_SPECIFIED))
        return true;
    // Parts laid out again since they were asked for are no longer the
    // area's: only its own count.
    auto askedKind = [this, multi](const Area* part) {
        for (const PageCut& c : pageCuts_)
            if (c.part.get() == part && part->getParentArea() == multi)
                return c.kind;
        return KwName(KN_auto);
    };
    const int32_t count = std::max<int32_t>(multi->getColumnCount(), 1);
    // One run of columns is carried on from page to page as it fills them,
    // unless it was shared out over the columns of later pages while open.
    bool rows = false;
    int32_t runColumns = 0;
    for (Area* c = multi->getFirstChildArea(); c && !rows; c = c->getNextSiblingArea()) {
        rows = kw_cast<SpanReferenceArea>(c) != nullptr || askedKind(c) != KN_auto;
        runColumns += kw_cast<ColumnReferenceArea>(c) ? 1 : 0;
        rows = rows || runColumns > count;
    }
    Area* open = getLastColumnReferenceArea(multi);
    // A run still in its first column that cannot start in the room left
    // below other content of its page starts the next page.
    const bool runMoves = !rows && open == multi->getFirstChildArea() && firstRowStartsOnNextPage(open);
    if (!rows && !runMoves)
        return true;

    const bool cuttable = pageCutsPossible();
    // The page break that starts a piece at the part: asked for around a
    // spanning part, or met in the content, which then went on in a column
    // of its own.
    auto pieceBreakOf = [&askedKind](const Area* part) {
        const KwName asked = askedKind(part);
        if (asked != KN_auto)
            return asked;
        const auto* column = kw_cast<ColumnReferenceArea>(const_cast<Area*>(part));
        if (!column || column->getColumnSpan() != 0 || column->getColumnNumber() <= 1)
            return KwName(KN_auto);
        const KwName met = getFirstFlowBreakKind(part);
        return Columns::isPageBreak(met) ? met : KwName(KN_auto);
    };
    // A row that runs past the column count goes on in new pieces, one a
    // page: its columns beyond the count were filled to the room of the
    // pages after its first (and, laid out again from a later piece, the
    // element cannot start again from its beginning without repeating the
    // content of its earlier pages).
    const bool spillIntoPieces = cuttable;
    KwLength room = viewport->getAmountLimit();
    // A piece of its own starts at the top of a page's flow.
    const KwLength pageRoom = cuttable ? pageFlow()->getBPDim() : room;
    if (runMoves) {
        starts.push_back(PieceStart{open, roomBreakKind(), KwLength(0)});
        return true;
    }

    KwLength offset(0); // where the current piece starts, in the area's terms
    Area* rowStart = nullptr;
    KwLength rowBottom(0);
    int32_t numberBase = 0;
    bool rowSpills = false; // the row ran into columns beyond the count
    // The row that ends goes on in a new piece when a page break asked for
    // it, or when it passes the room below earlier rows of its piece (not
    // when it goes on over the columns of the next page); a row taller
    // than a whole piece's room does not fit in rows at all.
    auto settleRow = [&](bool lastRow, bool goesOn) {
        if (!rowStart)
            return true;
        if (const KwName kind = pieceBreakOf(rowStart); kind != KN_auto && cuttable) {
            starts.push_back(PieceStart{rowStart, kind, pieceBeforeOf(rowStart)});
            offset = pieceBeforeOf(rowStart);
            room = pageRoom;
        }
        const KwLength top = pieceBeforeOf(rowStart) - offset;
        // The last row, still all in its first column, starts in the room
        // left below the rows above it, unless that room cannot hold what
        // its content needs before its first allowed break (the first
        // lines of a paragraph that orphans and widows hold together).
        const bool lastRowMoves = cuttable && lastRow
            && (top.getValue() > kPieceTolerance
                    ? !room.isAuto() && piecePassesRoom(pieceFirstLeafExtent(rowStart), room - top)
                    : starts.empty() && firstRowStartsOnNextPage(rowStart));
        if (lastRowMoves
            || (cuttable && !lastRow && !goesOn && piecePassesRoom(rowBottom - offset, room)
                && top.getValue() > kPieceTolerance)) {
            Area* start = pieceStartAt(rowStart, offset);
            starts.push_back(PieceStart{start, roomBreakKind(), pieceBeforeOf(start)});
            offset = pieceBeforeOf(start);
            room = pageRoom;
        }
        // The last row, still open, starts where it stands and goes on from
        // page to page as its columns fill the room: an estimate of its
        // balanced height must not send a row that fits to the next page.
        return lastRow || spillIntoPieces || (!rowSpills && !piecePassesRoom(rowBottom - offset, room));
    };
    for (Area* c = multi->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        auto* column = kw_cast<ColumnReferenceArea>(c);
        if (!column)
            continue;
        const int32_t span = column->getColumnSpan();
        const int32_t number = column->getColumnNumber();
        if (span != 0 || number == 1 || (cuttable && pieceBreakOf(c) != KN_auto)) {
            if (!settleRow(false, false))
                return false;
            rowStart = c;
            rowBottom = KwLength(0);
            rowSpills = false;
            // Columns after one that a page break opened count from it.
            numberBase = span == 0 ? number - 1 : 0;
        }
        if (span == 0 && number - numberBase > count) {
            if (spillIntoPieces) {
                // The row's own start is settled first: a page break may
                // have asked for it, or it moved whole to a piece of its own.
                // Its columns on this page were filled to the room left
                // (their content may pass it by a space dropped at the
                // break): it stays where it starts.
                settleRow(false, true);
                starts.push_back(PieceStart{c, roomBreakKind(), pieceBeforeOf(c)});
                offset = pieceBeforeOf(c);
                room = pageRoom;
                rowStart = c;
                rowBottom = KwLength(0);
                numberBase = number - 1;
            } else {
                rowSpills = true;
            }
        }
        // The last row is still one column, to be balanced: its columns are
        // at least its content shared out, and leave room for a line more
        // in one of them.
        KwLength extent = c->getContentAmount().getLength();
        if (c == open && span == 0)
            extent = extent / float(count) + c->getFontSize() * 2.0f;
        rowBottom = std::max(rowBottom, pieceBeforeOf(c) + extent);
    }
    const bool lastOpen = open && rowStart && kw_cast<ColumnReferenceArea>(rowStart)->getColumnSpan() == 0
        && open->getParentArea() == multi;
    if (!settleRow(lastOpen, false))
        return false;
    return true;
}

Area* MultiColumnManager::cutAtPieceStarts(const std::vector<PieceStart>& starts)
{
    Area* multi = area_;
    Area* viewport = multi->getParentArea();
    // The rows of a piece that a full page starts move up to its top.
    KwLength shift(0);
    size_t next = 0;
    for (Area* c = multi->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (next < starts.size() && starts[next].part == c)
            shift = starts[next++].shift;
        if (shift.getValue() > 0 && kw_cast<ColumnReferenceArea>(c))
            c->setPosition(RySide(KN_before), pieceBeforeOf(c) - shift);
    }

    // The area and its viewport are cut before each piece's first part.
    for (const PieceStart& start : starts) {
        multi->finish();
        KwPtr<Area> nextMulti = multi->splitArea(start.part);
        if (!nextMulti)
            break;
        viewport->finish();
        KwPtr<Area> nextViewport = viewport->splitArea(nextMulti.get());
        if (!nextViewport)
            break;
        if (auto* v = kw_cast<BlockViewportArea>(nextViewport.get()))
            v->setBreakKind(start.kind);
        // Finished again once cut, the piece is as tall as its own rows
        // (its copies keep the room of the whole to share out theirs).
        multi->finish();
        viewport->finish();
        if (Area* reference = nextViewport->getContainingReferenceArea())
            if (Area* first = reference->getFirstChildNormalArea())
                NormalAreaWalker(first, NormalAreaWalker::StopBefore).restackFollowing();
        markPieceUnfinished(nextViewport.get());
        markPieceUnfinished(nextMulti.get());
        // The piece's columns count from its own first: a column that
        // stood second in its row above the cut is the first of the piece.
        if (auto* pieceColumns = kw_cast<MultiColumnReferenceArea>(nextMulti.get()))
            pieceColumns->positionColumns();
        viewport = nextViewport.get();
        multi = nextMulti.get();
        ++cutCount_;
    }
    return multi;
}

void MultiColumnManager::breakPagesForPieces(int32_t pieces)
{
    // Each piece goes to a page of its own before the last row is shared
    // out over its columns, so that the row sees the room of its page.
    FContext* ctx = context();
    for (int32_t i = 0; ctx && i < pieces; ++i) {
        if (!ctx->breakPage(false, 0))
            break;
        if (Area* cur = ctx->getCurrentArea())
            ctx->setCurrentArea(cur->getLastContinued());
    }
}

void MultiColumnManager::refinishMiddlePieces(Area* lastPiece) const
{
    // A piece between two others was finished while it still stood on the
    // page before its own, to the room left there: on its own page now,
    // it is finished again to hold its rows.
    const Area* flow = Columns::pageFlowCarrying(lastPiece);
    if (!flow)
        return;
    for (Area* piece = lastPiece->getFirstContinued()->getNextContinued(); piece && piece != lastPiece;
         piece = piece->getNextContinued()) {
        Area* pieceMulti = piece->getFirstChildArea();
        if (!pieceMulti || !(pieceMulti->getBPDim() < pieceMulti->getContentAmount().getLength()))
            continue;
        pieceMulti->setFlag(AreaFlag::UNFINISHED, true);
        piece->setFlag(AreaFlag::UNFINISHED, true);
        pieceMulti->finish();
        piece->finish();
        // The blocks and containers that hold the piece on its page grow
        // with it.
        for (Area* a = piece; a && a != flow; a = a->getParentArea()) {
            if (Area* reference = a->getContainingReferenceArea())
                if (Area* first = reference->getFirstChildNormalArea())
                    NormalAreaWalker(first, NormalAreaWalker::StopBefore).restackFollowing();
            Area* holder = a->getParentArea();
            if (holder && holder != flow && holder->isFinished()) {
                holder->setFlag(AreaFlag::UNFINISHED, true);
                holder->finish();
            }
        }
    }
}

} // namespace RynEngine
