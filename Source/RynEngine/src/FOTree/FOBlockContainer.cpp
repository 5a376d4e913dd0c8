// fo:block-container: builds the viewport and reference areas of the
// container (in the flow, absolutely positioned or fixed to the page; one
// flow or columns), and at its end places and splits the columns, settles
// the offsets of a positioned viewport and applies the overflow policy.
#include <RynEngine/LineLayout/TextArea.h>
#include <RynEngine/FOTree/FOBlockElements.h>

#include "FONodeTests.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Formatter/RyIdAreaMap.h>

#include "Columns/ColumnAreas.h"
#include "BlockLayout/BlockContainerBreaking.h"
#include "BlockLayout/ContainerOverflow.h"
#include "Columns/ColumnAreas.h"
#include <RynEngine/BlockLayout/NormalAreaWalker.h>
#include <RynEngine/BlockLayout/RyKeep.h>
#include "Columns/MultiColumnManager.h"
#include "Columns/SpanLookups.h"

#include <cassert>
#include <climits>
#include <cmath>

namespace RynEngine {

namespace {

constexpr float TOLERANCE = 0.001f * 2.8346457f;

constexpr KwNameEnum containerGroups[] = {
    KwNameEnum(FP_GROUP_ABSOLUTE_POSITION),
    KwNameEnum(FP_GROUP_BORDER_PADDING_BACKGROUND),
    KwNameEnum(FP_GROUP_MARGIN_BLOCK),
};

constexpr KwNameEnum containerProps[] = {
    KN_block_progression_dimension, KN_break_after, KN_break_before, KN_clip, KN_display_align,
    KN_height, KN_id, KN_inline_progression_dimension, KN_intrusion_displace, KN_keep_together,
    KN_keep_with_next, KN_keep_with_previous, KN_overflow, KN_reference_orientation, KN_span,
    KN_width, KN_writing_mode, KN_z_index, KN_clear,
};

constexpr KwNameEnum positionSides[] = {KN_top, KN_bottom, KN_left, KN_right};


int32_t columnCountOf(const FObject* fo)
{
    const KwValue v = fo->getComputedProperty(FPName(KN_column_count));
    return v.isNumeric() ? v.getIntegerValue() : 1;
}

KwName nameOf(const KwValue& v)
{
    return v.isName() ? KwName(v.getNameValue()) : KwName();
}

KwLength lengthOf(const KwValue& v)
{
    return v.isNull() ? KwLength::getAuto() : KwLength(v);
}

bool isPositionedViewport(const Area* viewport)
{
    return viewport && kw_cast<AbsoluteViewportArea>(const_cast<Area*>(viewport));
}

// The gap between the columns of the container.
KwLength columnGap(const FObject* fo, const Area* area)
{
    const KwLength gap = lengthOf(fo->getComputedProperty(FPName(KN_column_gap), area));
    return gap.isAuto() ? KwLength(0) : gap;
}

FlowReferenceArea* flowOfColumn(Area* column)
{
    for (Area* c = column ? column->getFirstChildArea() : nullptr; c; c = c->getNextSiblingArea())
        if (auto* flow = kw_cast<FlowReferenceArea>(c))
            return flow;
    return nullptr;
}

float optimumAmount(const Area* flow)
{
    return flow ? flow->getContentAmount().getOptimum().getValue() : 0.0f;
}

void placeColumn(Area* column, KwLength width, KwLength gap)
{
    if (column->getColumnSpan() != 0)
        return;
    const int32_t n = column->getColumnNumber();
    column->setPosition(RySide(RY_SIDE_START),
                        KwLength::fromPoints((width.getValue() + gap.getValue()) * float(n - 1)));
}

// Whether the container asks to be kept within a column or a page with
// the strongest keep, which the break search never breaks by itself.
bool keepsTogetherAlways(const FObject* fo)
{
    const RyKeep keep(fo->getComputedProperty(FPName(KN_keep_together)));
    return keep.withinColumn == INT_MAX || keep.withinPage == INT_MAX;
}

// Whether the page's flow that carries the viewport is one column: the
// next piece of a container there goes on on the next page.
bool pageFlowOfOneColumn(const Area* viewport)
{
    const Area* flow = Columns::pageFlowCarrying(viewport);
    return flow && flow->getColumnCount() <= 1;
}

void markUnfinished(Area* area)
{
    if (area && area->isFinished())
        area->setFlag(AreaFlag::UNFINISHED, true);
}

// Whether a multi-column area reaches further down than the bottom of its
// lowest column: measured with columns that have since moved to a later
// piece.
bool measuredWithMovedColumns(const Area* multi)
{
    KwLength bottom(0);
    for (Area* c = getFirstColumnReferenceArea(multi); c; c = getNextColumnReferenceArea(c)) {
        const KwLength top = c->getPosition(RySide(RY_SIDE_BEFORE));
        const KwLength end = (top.isAuto() ? KwLength(0) : top) + c->getContentAmount().getLength();
        if (end > bottom)
            bottom = end;
    }
    const KwLength extent = multi->getBPDim();
    return !extent.isAuto() && extent.getValue() > bottom.getValue() + TOLERANCE;
}

// A later piece of a container in a flow shares its content out over the
// room of its own page, not over the height the piece was given when it
// was cut off an earlier one: more room when it opens its page, less when
// it stands below floats or other content there (a page with no room left
// at all is the floats' to settle).
void fitLaterPieceToItsPage(Area* viewport, Area* multi)
{
    if (viewport->isFirst() || !kw_cast<BlockViewportArea>(viewport)
        || viewport->getFlag(AreaFlag::BPDIM_SPECIFIED))
        return;
    const KwLength room = viewport->getAmountLimit();
    const KwLength had = multi->getBPDim();
    if (!room.isAuto() && !had.isAuto() && (had < room || room.getValue() > 0))
        multi->setBPDim(room);
}

// When the last column is part of the only row of a later piece of the
// container (the row starts at the piece's top, nothing spans there), the
// row's columns are joined back into its first column, which is answered;
// else the last column itself. A flow of a joined column is gone with it:
// the candidate for the overflow check that was one becomes the first
// column's flow.
Area* gatherLastPieceRow(Area* lastColumn, Area*& candidate)
{
    Area* multi = lastColumn->getParentArea();
    Area* viewport = multi ? multi->getParentArea() : nullptr;
    if (!viewport || viewport->isFirst() || getNextColumnReferenceArea(lastColumn))
        return lastColumn;
    Area* first = getFirstColumnReferenceArea(multi);
    if (!first || first == lastColumn || first->getPreviousSiblingArea())
        return lastColumn;
    for (Area* c = first; c; c = getNextColumnReferenceArea(c)) {
        if (c->getColumnSpan() != 0 || (c != first && c->getPreviousContinued() != c->getPreviousSiblingArea()))
            return lastColumn;
        if (c == lastColumn)
            break;
    }
    for (Area* c = getNextColumnReferenceArea(first); c; c = getNextColumnReferenceArea(c)) {
        if (candidate && candidate == getFirstFlowReferenceArea(c))
            candidate = getFirstFlowReferenceArea(first);
        if (c == lastColumn)
            break;
    }
    first->setFlag(AreaFlag::UNFINISHED, true);
    first->unsplitArea();
    if (Area* flow = getFirstFlowReferenceArea(first))
        flow->setFlag(AreaFlag::UNFINISHED, true);
    return first;
}

} // namespace

FOBlockContainer::~FOBlockContainer() = default;

UnicodeString FOBlockContainer::getText() const
{
    return UnicodeString(char16_t(0x2029));
}

KwNameList FOBlockContainer::getPropertyGroups() const
{
    return KwNameList(containerGroups);
}

KwNameList FOBlockContainer::getSpecificProperties() const
{
    return KwNameList(containerProps);
}

KwValue FOBlockContainer::getComputedProperty(FPName name, const Area* area) const
{
    if (keepGivenUp_ && name.getLocalName() == KN_keep_together)
        return KwValue(KwName(KN_auto));
    if (columnsGivenUp_ && name.getLocalName() == KN_column_count)
        return KwValue(int32_t(1));
    return FObject::getComputedProperty(name, area);
}

bool FOBlockContainer::isValidChild(KwNode* child, KwNode* previous) const
{
    if (isFONamed(child, KN_marker))
        return !previous || isFONamed(previous, KN_marker);
    return child->isBlock() || child->isNeutral() || isUnbuiltElement(child);
}

void FOBlockContainer::clearSnapshot()
{
    savedCurrentArea_ = nullptr;
    savedIdAreaMap_ = nullptr;
    savedIdAreaMap2_ = nullptr;
    savedUnresolvedAreas_.clear();
}

void FOBlockContainer::closeNestedPass()
{
    clearSnapshot();
    FObject::closeNestedPass();
}

void FOBlockContainer::format()
{
    FContext* ctx = getFContext();
    if (!ctx)
        return;
    savedCurrentArea_ = ctx->getCurrentArea();
    savedIdAreaMap_ = ctx->getIdAreaMap() ? ctx->getIdAreaMap()->copy() : nullptr;
    savedIdAreaMap2_ = ctx->getPassIdAreaMap() ? ctx->getPassIdAreaMap()->copy() : nullptr;
    for (const KwPtr<Area>& a : ctx->copyUnresolvedAreas())
        savedUnresolvedAreas_.push_back(KwPtr<KwNode>(a.get()));

    const int32_t count = columnCountOf(this);
    const KwName position = nameOf(getComputedProperty(FPName(KN_absolute_position)));

    KwPtr<Area> viewport;
    if (position == KwName(KN_fixed) || position == KwName(KN_absolute)) {
        Area* reference = ctx->getCurrentReferenceArea();
        Area* parent = reference;
        if (position == KwName(KN_fixed))
            parent = reference ? reference->getContainingPage() : nullptr;
        viewport = createArea(
            KwName(position == KwName(KN_fixed) ? KN_FixedViewportArea : KN_AbsoluteViewportArea),
            parent);
        if (!viewport)
            return;
        viewport->setFlag(AreaFlag::KEEP_TOGETHER, true);
        ctx->pushArea(viewport.get());
        bool isAuto[4];
        for (int i = 0; i < 4; ++i) {
            const KwLength v = lengthOf(getComputedProperty(FPName(positionSides[i]), viewport.get()));
            isAuto[i] = v.isAuto();
            viewport->setPosition(RySide(positionSides[i]), v);
        }
        for (KwNameEnum side : positionSides) {
            if (viewport->getPosition(RySide(side)).isAuto())
                viewport->setPosition(RySide(side), KwLength(0));
        }
        const bool swapped = viewport->isBpIpSwapped();
        if (!isAuto[0] && !isAuto[1])
            viewport->setFlag(swapped ? AreaFlag::IPDIM_SPECIFIED : AreaFlag::BPDIM_SPECIFIED, true);
        if (!isAuto[2] && !isAuto[3])
            viewport->setFlag(swapped ? AreaFlag::BPDIM_SPECIFIED : AreaFlag::IPDIM_SPECIFIED, true);
    } else {
        viewport = createArea(KwName(KN_BlockViewportArea), ctx->getCurrentArea());
        if (!viewport)
            return;
        ctx->pushArea(viewport.get());
    }

    if (count < 2) {
        KwPtr<Area> flow = createArea(KwName(KN_FlowReferenceArea), viewport.get());
        if (flow)
            ctx->pushArea(flow.get());
        return;
    }
    KwPtr<Area> multi = createArea(KwName(KN_MultiColumnReferenceArea), viewport.get());
    if (!multi)
        return;
    ctx->pushArea(multi.get());
    // The manager works out the columns' count and width, and switches
    // between rows of columns and spanning parts in the content.
    KwPtr<MultiColumnManager> manager = makeKw<MultiColumnManager>(multi.get());
    if (auto* m = kw_cast<MultiColumnReferenceArea>(multi.get()))
        m->setMultiColumnManager(manager.get());
    KwPtr<Area> column = createArea(KwName(KN_ColumnReferenceArea), multi.get());
    if (!column)
        return;
    ctx->pushArea(column.get());
    const KwLength width = manager->getColumnWidth();
    column->setIPDim(width);
    column->setPosition(RySide(RY_SIDE_END), KwLength::getAuto());
    KwPtr<Area> flow = createArea(KwName(KN_FlowReferenceArea), column.get());
    if (!flow)
        return;
    ctx->pushArea(flow.get());
    flow->setIPDim(width);
}

Area* FOBlockContainer::settleColumns(Area* candidate)
{
    FContext* ctx = getFContext();
    const int32_t count = columnCountOf(this);
    Area* current = ctx->getCurrentArea();
    if (current && current->isFlowReferenceArea()) {
        if (!candidate)
            candidate = current;
        ctx->popArea();
    }
    Area* column = ctx->getCurrentArea();
    Area* multi = column ? column->getParentArea() : nullptr;
    if (!column || !kw_cast<ColumnReferenceArea>(column) || !multi
        || multi->getAreaLocalName() != KwName(KN_MultiColumnReferenceArea))
        return candidate;
    Area* viewport = multi->getParentArea();
    const bool positioned = isPositionedViewport(viewport);
    if (positioned)
        viewport->setFlag(AreaFlag::KEEP_TOGETHER, false);

    const bool balance
        = nameOf(getComputedProperty(FPName(KN_column_fill))) == KwName(KN_balance);
    fitLaterPieceToItsPage(viewport, multi);
    reflowFlowReferenceArea(column, true, balance, false, nullptr, false, INT_MAX);

    // The manager's columns; a spanning part closing the content is as
    // wide as the row, not one column.
    auto* multiArea = kw_cast<MultiColumnReferenceArea>(multi);
    auto* manager
        = multiArea ? kw_cast<MultiColumnManager>(multiArea->getMultiColumnManager()) : nullptr;
    if (manager)
        manager->serve(multiArea);
    const KwLength gap = manager ? manager->getColumnGap() : columnGap(this, multi);
    const KwLength width
        = manager ? manager->getColumnWidth() : column->getIPDimRange().getMinimum();
    const bool inFlow = viewport && kw_cast<BlockViewportArea>(viewport);
    // A column that a page break opened starts a piece of its own, as does
    // one beyond the count; only a container that a page's flow carries goes on
    // to another page.
    const bool pageCuts = inFlow && Columns::pageFlowCarrying(viewport);
    auto startsPiece = [count, inFlow, pageCuts](Area* c) {
        const int32_t n = c->getColumnNumber();
        if (n > count && inFlow)
            return true;
        return pageCuts && n > 1 && c->getColumnSpan() == 0
            && Columns::isPageBreak(getFirstFlowBreakKind(c));
    };
    Area* excess = nullptr;
    Area* lastColumn = column;
    for (Area* c = column; c; c = c->getNextSiblingArea()) {
        if (!kw_cast<ColumnReferenceArea>(c))
            continue;
        const int32_t n = c->getColumnNumber();
        if (startsPiece(c)) {
            excess = c;
            break;
        }
        lastColumn = c;
        placeColumn(c, width, gap);
        if (n >= 2) {
            Area* flow = flowOfColumn(c);
            if (flow && optimumAmount(flow) > optimumAmount(candidate))
                candidate = flow;
        }
    }

    // Columns beyond the count move on, with their multi-column area, into
    // a continuation of the viewport.
    if (excess) {
        multi->finish();
        while (excess) {
            const KwName pieceBreak = getFirstFlowBreakKind(excess);
            KwPtr<Area> nextMulti = multi->splitArea(excess);
            if (!nextMulti)
                break;
            Area* nextExcess = nullptr;
            for (Area* c = nextMulti->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
                if (!kw_cast<ColumnReferenceArea>(c))
                    continue;
                if (startsPiece(c)) {
                    nextExcess = c;
                    break;
                }
                lastColumn = c;
                placeColumn(c, width, gap);
            }
            if (auto* m = kw_cast<AbsoluteReferenceArea>(multi))
                m->relayoutFloats(0);
            viewport->finish();
            KwPtr<Area> nextViewport = viewport->splitArea(nextMulti.get());
            if (nextViewport && (Columns::isPageBreak(pieceBreak) || measuredWithMovedColumns(multi))) {
                // A piece that a page break ended is as tall as its own
                // columns (its copy keeps the room to share out the rest),
                // as is one that the room left ended when it was measured,
                // before the cut, with the columns that moved on.
                multi->finish();
                viewport->finish();
            }
            if (nextViewport) {
                // A piece goes on on a new page: of the parity a page break
                // asked for, else the next one (its page sees no overflow
                // of its own while the piece is still short: a piece inside
                // other blocks, or one that the page's foot cut to the
                // room left there, its columns running on below it). On a
                // page of region columns the next region column takes it.
                if (auto* v = kw_cast<BlockViewportArea>(nextViewport.get()); v && Columns::isPageBreak(pieceBreak))
                    v->setBreakKind(pieceBreak);
                else if (v && pageCuts
                         && (Columns::isNestedInFlow(nextViewport.get()) || pageFlowOfOneColumn(nextViewport.get())))
                    v->setBreakKind(KwName(KN_page));
                if (Area* reference = nextViewport->getContainingReferenceArea()) {
                    if (Area* first = reference->getFirstChildNormalArea())
                        NormalAreaWalker(first, NormalAreaWalker::StopBefore).restackFollowing();
                }
                markUnfinished(nextViewport.get());
                viewport = nextViewport.get();
            }
            multi = nextMulti.get();
            excess = nextExcess;
        }
        markUnfinished(multi);
    }

    ctx->setCurrentArea(lastColumn->getParentArea());
    if (!positioned && ctx->breakPage(false, 0)) {
        if (Area* cur = ctx->getCurrentArea())
            ctx->setCurrentArea(cur->getLastContinued());
        // The page's break may have cut the last piece again (at a line
        // that a float going on keeps with it): its last column goes on
        // in the piece after it, which is now the last.
        Area* last = lastColumn->getLastContinued();
        if (last != lastColumn && kw_cast<ColumnReferenceArea>(last))
            lastColumn = last;
    }
    if (manager && pageCuts && !positioned && lastColumn->getParentArea())
        manager->refinishMiddlePieces(lastColumn->getParentArea()->getParentArea());
    // The last piece that the room of the page before it started holds
    // its content in columns filled to that room: one row from its top, it
    // is put back into its first column to be shared out on its own page.
    if (balance && pageCuts && !positioned)
        lastColumn = gatherLastPieceRow(lastColumn, candidate);
    // The last piece that a page break started holds its content in its
    // first column so far: now on its own page, it is balanced as every
    // last row is.
    if (balance && pageCuts && !positioned && lastColumn->getColumnNumber() == 1
        && !lastColumn->getPreviousSiblingArea() && !getNextColumnReferenceArea(lastColumn)) {
        Area* pieceMulti = lastColumn->getParentArea();
        Area* pieceViewport = pieceMulti ? pieceMulti->getParentArea() : nullptr;
        if (pieceViewport && !pieceViewport->isFirst()) {
            // Opened again for the share-out, and finished as it was. Its
            // columns may have been filled to the room of the page before
            // its own (below a float that stood there): the share-out
            // takes the room of its own page.
            fitLaterPieceToItsPage(pieceViewport, pieceMulti);
            lastColumn->setFlag(AreaFlag::UNFINISHED, true);
            reflowFlowReferenceArea(lastColumn, true, true, false, nullptr, false, INT_MAX);
            for (Area* c = lastColumn; c; c = c->getNextSiblingArea()) {
                if (!kw_cast<ColumnReferenceArea>(c))
                    continue;
                placeColumn(c, width, gap);
                if (!c->isFinished())
                    c->finish();
                if (Area* flow = flowOfColumn(c); flow && optimumAmount(flow) > optimumAmount(candidate))
                    candidate = flow;
            }
            pieceMulti->finish();
            pieceViewport->finish();
            if (Area* reference = pieceViewport->getContainingReferenceArea())
                if (Area* first = reference->getFirstChildNormalArea())
                    NormalAreaWalker(first, NormalAreaWalker::StopBefore).restackFollowing();
        }
    }
    return candidate;
}

void FOBlockContainer::finishFormat()
{
    FContext* ctx = getFContext();
    if (!ctx)
        return;
    ctx->previousFONode();
    const int32_t count = columnCountOf(this);
    if (count >= 2 && !keepGivenUp_ && keepsTogetherAlways(this) && givesUpKeep()) {
        clearSnapshot();
        return;
    }
    if (count >= 2 && !columnsGivenUp_ && givesUpColumns()) {
        clearSnapshot();
        return;
    }
    // Rows of columns and spanning parts are cut into pieces, one a page,
    // where a page break asks for it or a row goes on over the columns of
    // the next page. A container that does not go on to another page by
    // itself (in a float or another container's columns, or
    // inside other blocks on a page of columns) cannot be cut: when a row
    // of it passes the room, it is laid out again as one run of columns,
    // its spanning blocks in their columns. That is done only from the
    // container's first piece: laid out again from a later one (earlier
    // pieces on earlier pages), it would repeat their content.
    if (count >= 2 && !spanRowsOff_) {
        Area* flow = ctx->getCurrentArea();
        Area* multi = flow && flow->getParentArea() ? flow->getParentArea()->getParentArea() : nullptr;
        auto* multiArea = kw_cast<MultiColumnReferenceArea>(multi);
        auto* manager
            = multiArea ? kw_cast<MultiColumnManager>(multiArea->getMultiColumnManager()) : nullptr;
        if (manager)
            manager->serve(multiArea);
        if (manager && !manager->cutIntoPagePieces() && multi->getParentArea()->isFirst()) {
            spanRowsOff_ = true;
            if (auto* tree = kw_cast<FOTree>(getOwnerDocument()))
                tree->reportUnbuilt(u"span=\"all\" in a multi-column fo:block-container that does not go on to another page (in a float or the columns of another container, or inside other blocks on a page of columns) with a row of columns taller than its room",
                                    u"the container is laid out as one run of columns, its spanning blocks within their columns");
            restartContainer(multi->getParentArea());
            clearSnapshot();
            return;
        }
    }
    Area* candidate = nullptr;
    if (count >= 2)
        candidate = settleColumns(nullptr);

    while (Area* cur = ctx->getCurrentArea()) {
        if (cur->getGeneratedBy() != this)
            break;
        KwNode* parent = cur->getParentNode();
        if (!parent || !parent->isArea())
            break;
        if (kw_cast<AbsoluteViewportArea>(cur)) {
            // One auto offset of a pair follows from the other and the
            // extent.
            bool isAuto[4];
            for (int i = 0; i < 4; ++i)
                isAuto[i] = lengthOf(getComputedProperty(FPName(positionSides[i]), cur)).isAuto();
            for (int pair = 0; pair < 4; pair += 2) {
                if (isAuto[pair] != isAuto[pair + 1])
                    cur->setPosition(RySide(positionSides[isAuto[pair] ? pair : pair + 1]),
                                     KwLength::getAuto());
            }
        } else if (!candidate && cur->isFlowReferenceArea()) {
            candidate = cur;
        }
        KwPtr<Area> keep(cur);
        ctx->popArea();
        if (ctx->getCurrentArea() == cur)
            break;
    }
    ctx->setCurrentNode(this, true);

    if (!ctx->isNoPageBreak() && candidate)
        handleOverflow(candidate);

    const KwName position = nameOf(getComputedProperty(FPName(KN_absolute_position)));
    if ((position == KwName(KN_absolute) || position == KwName(KN_fixed)) && savedCurrentArea_)
        ctx->setCurrentArea(savedCurrentArea_);
    clearSnapshot();
}

void FOBlockContainer::handleOverflow(Area* flowArea)
{
    auto* flow = kw_cast<FlowReferenceArea>(flowArea);
    if (!flow)
        return;
    const KwName overflow = nameOf(getComputedProperty(FPName(KN_overflow)));
    const KwLength available = getAvailableBPDimForLines(flow);
    const KwLength content = flow->getContentAmount().getOptimum();
    const bool over = content.getValue() > available.getValue() + TOLERANCE;
    if (overflow != KwName(KN_condense) && !over)
        return;

    if (overflow == KwName(KN_error_if_overflow)) {
        reportError(0x3A02, getNodeName(),
                    flow->getFormattedPageNumber(nullptr, nullptr, Area::PNT_PAGE, 0));
    } else if (overflow == KwName(KN_repeat)) {
        Area* first = flow->getParentArea();
        Area* last = first;
        BlockContainerBreak whole;
        whole.checkAll = true;
        KwPtr<Area> next = finishBlockContainerArea(kw_cast<BlockViewportArea>(last), whole);
        while (next) {
            last = next.get();
            next = finishBlockContainerArea(kw_cast<BlockViewportArea>(last), whole);
        }
        // The pieces stand one after another, and what follows after them.
        if (first && first->isNormalArea())
            NormalAreaWalker(first, NormalAreaWalker::StopBefore).restackFollowing();
    } else if (overflow == KwName(KN_replace)) {
        truncateOverflowingContent(flow);
    } else if (overflow == KwName(KN_condense)) {
        const LineExtentSums sums = sumLineExtents(flow);
        const bool tooLong = sums.largest.getValue()
            > flow->getIPDimRange().getMinimum().getValue() + TOLERANCE;
        if (!over && !tooLong)
            return;
        if (sums.total.getValue() == 0)
            return;
        if (lastLineExtentSum_.getValue() != 0 && !(sums.total < lastLineExtentSum_)
            && !(content < lastContentExtent_))
            return;
        lastContentExtent_ = content;
        lastLineExtentSum_ = sums.total;
        if (!condenseOverflow(flow, sums.total, sums.excess))
            return;
        Area* viewport = flow->getParentArea();
        if (viewport && kw_cast<ColumnReferenceArea>(viewport) && viewport->getParentArea())
            viewport = viewport->getParentArea()->getParentArea();
        if (viewport)
            restartContainer(viewport);
    }
}

bool FOBlockContainer::givesUpKeep()
{
    FContext* ctx = getFContext();
    Area* flow = ctx->getCurrentArea();
    Area* multi = flow && flow->getParentArea() ? flow->getParentArea()->getParentArea() : nullptr;
    auto* multiArea = kw_cast<MultiColumnReferenceArea>(multi);
    auto* manager = multiArea ? kw_cast<MultiColumnManager>(multiArea->getMultiColumnManager()) : nullptr;
    if (!manager)
        return false;
    manager->serve(multiArea);
    if (!manager->isTallerThanPage())
        return false;
    // The keep is broken as the break search breaks no keep by itself:
    // laid out again, the container keeps nothing together and its
    // columns go on from page to page.
    keepGivenUp_ = true;
    restartContainer(multi->getParentArea());
    return true;
}

bool FOBlockContainer::givesUpColumns()
{
    FContext* ctx = getFContext();
    Area* flow = ctx->getCurrentArea();
    Area* multi = flow && flow->getParentArea() ? flow->getParentArea()->getParentArea() : nullptr;
    Area* viewport = kw_cast<MultiColumnReferenceArea>(multi) ? multi->getParentArea() : nullptr;
    if (!kw_cast<BlockViewportArea>(viewport) || viewport->getFlag(AreaFlag::BPDIM_SPECIFIED)
        || !viewport->isFirst() || !viewport->isLast())
        return false;
    // Only a table cell, met before anything that holds the container on
    // one page (a float, a positioned or rotated area, another container's
    // columns), carries one flow of it on to the next page.
    bool inCell = false;
    for (Area* a = viewport->getParentArea(); a && !inCell; a = a->getParentArea()) {
        if (kw_cast<NormalFlowReferenceArea>(a) || kw_cast<ColumnReferenceArea>(a)
            || kw_cast<RelativeFloatArea>(a) || kw_cast<AbsoluteViewportArea>(a)
            || (a->isViewportArea() && a->getFlag(AreaFlag::BPDIM_SPECIFIED)))
            return false;
        inCell = kw_cast<TableCellArea>(a) != nullptr;
    }
    const KwLength room = viewport->getAmountLimit();
    if (!inCell || room.isAuto())
        return false;
    // The rows and spanning parts, each row shared out over its columns.
    const int32_t count = std::max<int32_t>(columnCountOf(this), 1);
    KwLength total(0);
    KwLength row(0);
    for (Area* c = multi->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        auto* column = kw_cast<ColumnReferenceArea>(c);
        if (!column)
            continue;
        const KwLength content = column->getContentAmount().getLength();
        if (column->getColumnSpan() == 0) {
            row += content;
            continue;
        }
        total += row / float(count) + content;
        row = KwLength(0);
    }
    total += row / float(count);
    if (!(total.getValue() > room.getValue() + TOLERANCE))
        return false;
    columnsGivenUp_ = true;
    if (auto* tree = kw_cast<FOTree>(getOwnerDocument()))
        tree->reportUnbuilt(u"columns of a multi-column fo:block-container in a table cell taller than the cell's room on its page",
                            u"the container is laid out in one column, carried on from page to page with its cell");
    restartContainer(viewport);
    return true;
}

void FOBlockContainer::restartContainer(Area* viewport)
{
    // Laid out again from its start, a container with pieces on earlier
    // pages would repeat their content: only its first piece is taken back.
    assert(viewport && !viewport->getPreviousContinued());
    FContext* ctx = getFContext();
    const KwName position = nameOf(getComputedProperty(FPName(KN_absolute_position)));
    if (position != KwName(KN_absolute) && position != KwName(KN_fixed))
        ctx->setCurrentArea(viewport->getParentArea());
    // The container's lines leave the numbering of the flow around it; laid
    // out again they are numbered anew.
    resetLineNumberingFrom(viewport);
    KwPtr<Area> keep(viewport);
    if (KwNode* parent = viewport->getParentNode())
        parent->removeChild(viewport);
    ctx->setIdAreaMaps(savedIdAreaMap_.get(), savedIdAreaMap2_.get());
    std::list<KwPtr<Area>> unresolved;
    for (const KwPtr<KwNode>& n : savedUnresolvedAreas_)
        unresolved.push_back(KwPtr<Area>(static_cast<Area*>(n.get())));
    ctx->setUnresolvedAreas(unresolved);
    ctx->previousNodeFrom(this, false);
}

} // namespace RynEngine
