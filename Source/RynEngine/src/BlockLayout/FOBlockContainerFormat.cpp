// The layout steps of fo:block-container: builds the viewport and reference
// areas of the container (in the flow, absolutely positioned or fixed to the
// page; one flow or columns), and at its end settles the offsets of a
// positioned viewport and applies the overflow policy. The columns are
// placed and split in Columns/BlockContainerColumns.cpp.
#include "FOTree/FOBlockElements.h"

#include "FOTree/FOBlockContainerSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/FOTree/FOTree.h>
#include "Formatter/RyIdAreaMap.h"

#include "BlockLayout/BlockContainerBreaking.h"
#include "BlockLayout/ContainerOverflow.h"
#include "BlockLayout/NormalAreaWalker.h"
#include "BlockLayout/RyKeep.h"
#include "Columns/MultiColumnManager.h"
#include <RynEngine/LineLayout/TextArea.h>

#include <cassert>
#include <climits>
#include <cmath>

namespace RynEngine {

using namespace BlockContainerSupport;

namespace {

constexpr KwNameEnum positionSides[] = {KN_top, KN_bottom, KN_left, KN_right};

// Whether the container asks to be kept within a column or a page with
// the strongest keep, which the break search never breaks by itself.
bool keepsTogetherAlways(const FObject* fo)
{
    const RyKeep keep(fo->getComputedProperty(FPName(KN_keep_together)));
    return keep.withinColumn == INT_MAX || keep.withinPage == INT_MAX;
}

} // namespace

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
