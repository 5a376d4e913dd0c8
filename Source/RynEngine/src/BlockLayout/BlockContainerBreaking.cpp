// Splitting a block container at the end of a page or column: the
// reference area inside is broken where its content crosses the room left,
// and the viewport is cut before the moved part so that a continuation
// viewport carries it on. A container of fixed height keeps its content
// (it overflows) unless its overflow is repeat.
#include "BlockContainerBreaking.h"
#include "BreakServices.h"

#include "BlockLayout/NormalAreaWalker.h"
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/Tables/TableAreas.h>
#include "Tables/TableBreaking.h"

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

namespace {

// Two lengths count as equal within 0.001 mm.
constexpr float kTolerance = 0.001f * 72.0f / 25.4f;

bool isMultiColumnContent(const Area* child)
{
    return kw_cast<const MultiColumnReferenceArea>(child) != nullptr;
}

// Whether the fixed size of the container forbids a split: its content
// then overflows it, or it moves whole.
bool fixedSizeForbidsSplit(const Area* viewport, const Area* child, bool& splitFlag)
{
    const bool fixed = child->getFlag(AreaFlag::BPDIM_SPECIFIED)
        || viewport->getFlag(AreaFlag::BPDIM_SPECIFIED);
    if (!fixed)
        return false;
    if (viewport->getOverflow() == KN_repeat || isMultiColumnContent(child)) {
        const KwLength content = child->getContentAmount().getLength();
        if (splitFlag && content.getValue() > child->getBPDim().getValue() + kTolerance)
            splitFlag = false;
        return false;
    }
    if (!kw_cast<const TableArea>(child))
        return true;
    return !(child->getBPDim() < child->getContentAmount().getLength());
}

// A table viewport breaks where its table breaks: the viewport is cut
// before the new table piece, which carries the forced break between the
// rows (or inside the cell being laid out) to the page code. A forced
// break is looked for while the table is being laid out (the next object
// lies inside it), also in a later piece, which stands finished on its
// page. byHeight: the table may also break where it crosses the room left.
KwPtr<Area> splitTableViewport(BlockViewportArea* viewport, TableArea* table,
                               const BlockContainerBreak& at, bool byHeight)
{
    KwName breakValue(KN_auto);
    KwPtr<Area> piece = TableBreaking::splitTableBefore(table, at.nextFO, breakValue);
    if (!piece && !byHeight)
        return KwPtr<Area>();
    if (!piece)
        piece = TableBreaking::splitTable(table, nullptr, at.balancing, at.keepLimit, breakValue);
    if (!piece)
        return KwPtr<Area>();
    const bool finished = viewport->isFinished();
    KwPtr<Area> next = viewport->splitArea(piece.get());
    if (!next)
        return next;
    if (finished) {
        viewport->refinish();
        next->refinish();
    }
    if (auto* nextViewport = kw_cast<BlockViewportArea>(next.get()))
        nextViewport->setBreakKind(breakValue);
    return next;
}

} // namespace

KwPtr<Area> finishBlockContainerArea(BlockViewportArea* viewport, const BlockContainerBreak& at)
{
    if (!viewport)
        return KwPtr<Area>();
    Area* child = viewport->getFirstChildArea();
    if (!child)
        return KwPtr<Area>();
    bool splitFlag = at.checkAll;
    auto* table = kw_cast<TableArea>(child);
    // A forced break inside a table is taken whatever height its pieces
    // were given.
    if (fixedSizeForbidsSplit(viewport, child, splitFlag))
        return table ? splitTableViewport(viewport, table, at, false) : KwPtr<Area>();
    if (splitFlag && child->isBpIpSwapped() != viewport->isBpIpSwapped())
        splitFlag = false;

    if (table)
        return splitTableViewport(viewport, table, at, true);
    // Column sets break by the multi-column rules; only a flow of blocks is
    // split here.
    auto* flow = kw_cast<FlowReferenceArea>(child);
    if (!flow || isMultiColumnContent(child))
        return KwPtr<Area>();
    // A rotated container's content runs across the page: it cannot be
    // broken along the page's block direction.
    if (child->isBpIpSwapped() != viewport->isBpIpSwapped())
        return KwPtr<Area>();

    const bool finished = viewport->isFinished();
    KwPtr<Area> rest = flow->findBreakArea(at.nextFO, splitFlag, at.withFloats, at.balancing,
                                           at.noEarlyExit, at.keepLimit);
    if (!rest)
        return KwPtr<Area>();
    KwPtr<Area> next = viewport->splitArea(rest.get());
    if (!next) {
        // The cut could not be made: put the content back in one piece.
        flow->unsplitArea();
        return KwPtr<Area>();
    }
    auto* nextViewport = kw_cast<BlockViewportArea>(next.get());
    if (!viewport->getFlag(AreaFlag::BPDIM_SPECIFIED)) {
        if (nextViewport)
            nextViewport->setBPDimRange(RyLengthRange(KwLength::getAuto()));
        // The piece now ends at a break: the conditional spaces after its
        // last blocks go, and its extent ends with their content (they
        // stood past the room left on the page).
        if (Area* last = flow->getLastChildNormalArea()) {
            NormalAreaWalker(last, NormalAreaWalker::StopAfter).resolveBlockProgressionSpaces(true);
            flow->refinishAfterSplit();
        }
    }
    if (finished) {
        viewport->refinish();
        if (!rest->isFinished())
            rest->finish();
        next->refinish();
    }
    if (nextViewport) {
        const auto* restFlow = kw_cast<FlowReferenceArea>(rest.get());
        nextViewport->setBreakKind(restFlow ? restFlow->getBreakKind() : KwName(KN_auto));
    }
    return next;
}

KwPtr<Area> BreakServices::breakBlockViewport(BlockViewportArea* viewport, FObject* nextFO,
                                              bool checkAll, bool withFloats, bool balancing,
                                              bool noEarlyExit, int32_t keepLimit)
{
    BlockContainerBreak at;
    at.nextFO = nextFO;
    at.checkAll = checkAll;
    at.withFloats = withFloats;
    at.balancing = balancing;
    at.noEarlyExit = noEarlyExit;
    at.keepLimit = keepLimit;
    return finishBlockContainerArea(viewport, at);
}

} // namespace RynEngine
