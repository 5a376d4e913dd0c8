// Keep strengths across column boundaries: what binds the end of one column
// to the start of the next, the start of a column set to the set before it,
// and the weakest keep inside an area.
#include "Columns/ColumnAreas.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "BlockLayout/NormalAreaWalker.h"
#include "BlockLayout/RyKeep.h"
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/Tables/TableAreas.h>

#include <KwCommon/KwNameEnum.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace RynEngine {

namespace {

RyKeep keepOf(const Area* area, KwNameEnum property)
{
    return RyKeep(area->getTrait(FPName(property)));
}

RyKeep keepOf(const FObject* fo, KwNameEnum property)
{
    return RyKeep(fo->getComputedProperty(FPName(property)));
}

bool isZero(KwLength length)
{
    return length.isAuto() || length.isZero();
}

// Every column before this one on its page holds no content of the flow.
bool onlyEmptyColumnsBefore(const ColumnReferenceArea* column)
{
    for (const ColumnReferenceArea* c = column->findPreviousColumn(); c; c = c->findPreviousColumn()) {
        const FlowReferenceArea* flow = getFirstFlowReferenceArea(c);
        if (flow && flow->getFirstChildNormalArea())
            return false;
    }
    return true;
}

// Whether a column standing at its parent's before edge starts a page.
bool startsPage(const ColumnReferenceArea* column)
{
    if (!column->findPreviousColumn())
        return true;
    // A span that opens the flow follows only the empty row the flow began
    // in: nothing stands above it on the page. (Free to leave that row, it
    // was moved on whole when it did not fit, and the page stayed blank.)
    if (kw_cast<const SpanReferenceArea>(column) && onlyEmptyColumnsBefore(column))
        return true;
    // A column beyond the set that wraps to the first slot opens the next
    // page.
    const int32_t count = column->getColumnCount();
    if (count >= 1 && column->getColumnNumber() > count
        && (column->getColumnNumber() - 1) % count == 0)
        return true;
    if (count <= 1)
        return false;
    const FContext* context = column->getFContext();
    const FObject* reference = context ? context->getCurrentConditionalReference() : nullptr;
    if (!reference)
        return true;
    return reference->getComputedProperty(FPName(KN_page_position)).getNameValue() != KN_first;
}

FObject* nearestCommonAncestor(FObject* a, FObject* b)
{
    for (KwNode* x = a; x; x = x->getParentNode()) {
        for (KwNode* y = b; y; y = y->getParentNode())
            if (x == y)
                return x->isFO() ? static_cast<FObject*>(x) : nullptr;
    }
    return nullptr;
}

// The weakest keep over the break opportunities of the normal areas that
// an area stacks, walking from its end backward; limit when none is
// weaker.
int32_t weakestBetween(Area* container, int32_t limit)
{
    int32_t k = limit;
    NormalAreaWalker walker(container, NormalAreaWalker::StopAfter);
    for (; !walker.atEnd(); walker.previous()) {
        if (!walker.hasPrecedingStop())
            break;
        int32_t strength = evaluateKeepsBetween(walker);
        if (strength == INT_MAX && walker.stop == NormalAreaWalker::StopSpecial)
            strength = innerKeepStrength(walker.area, k);
        if (strength == INT_MIN)
            return INT_MIN;
        k = std::min(k, strength);
    }
    return k;
}

// The table rows below an area, in tree order.
void collectRows(const Area* area, std::vector<const Area*>& rows)
{
    for (const Area* c = area->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (kw_cast<TableRowArea>(const_cast<Area*>(c)))
            rows.push_back(c);
        else
            collectRows(c, rows);
    }
}

} // namespace

int32_t columnBoundaryKeep(const ColumnReferenceArea* column, const FObject* fo)
{
    if (!column)
        return INT_MAX;
    if (isZero(column->getPosition(RySide(KN_before))) && startsPage(column)) {
        const Area* parent = column->getParentArea();
        const Area* grandparent = parent ? parent->getParentArea() : nullptr;
        const bool offsetContainer = kw_cast<BlockViewportArea>(grandparent)
            && !isZero(grandparent->getPosition(RySide(KN_before)));
        if (!offsetContainer)
            return INT_MAX;
    }
    const ColumnReferenceArea* previous = column->findPreviousColumn();
    if (!previous)
        return INT_MAX;
    int32_t result = column->getColumnNumber() == 1 ? INT_MIN : RyKeep::STRONG;
    const auto take = [&result](int32_t strength) {
        result = std::max(result, strength);
        return strength == INT_MAX;
    };

    // What ends the previous column.
    FObject* endObject = nullptr;
    for (Area* a = getFirstFlowReferenceArea(previous) ? getFirstFlowReferenceArea(previous)->getLastChildNormalArea()
                                                       : nullptr;
         a; a = a->getLastChildNormalArea()) {
        if (kw_cast<TableRowArea>(a))
            break;
        if (!a->isLast())
            continue;
        if (a->getGeneratedBy())
            endObject = a->getGeneratedBy();
        if (take(keepOf(a, KN_keep_with_next).withinPage))
            return INT_MAX;
        if (a->isInline())
            break;
    }

    // What starts this one.
    FObject* startObject = nullptr;
    FlowReferenceArea* flow = getFirstFlowReferenceArea(column);
    for (Area* a = flow ? flow->getFirstChildNormalArea() : nullptr; a; a = a->getFirstChildNormalArea()) {
        if (a->isInline() || kw_cast<TableRowArea>(a))
            break;
        if (a->isFirst()) {
            if (!startObject)
                startObject = a->getGeneratedBy();
            if (take(keepOf(a, KN_keep_with_previous).withinPage))
                return INT_MAX;
        }
    }
    if (fo && fo != startObject) {
        for (const FObject* f = fo; f; f = f->getFirstChildFO() && f->getFirstChildFO()->isFO()
                 ? static_cast<FObject*>(f->getFirstChildFO())
                 : nullptr) {
            const RyKeep keep = keepOf(f, KN_keep_with_previous);
            if (take(std::max(keep.withinColumn, keep.withinPage)))
                return INT_MAX;
        }
        startObject = const_cast<FObject*>(fo);
    }

    // Keep-together of the object both sides belong to.
    if (endObject && startObject) {
        if (FObject* common = nearestCommonAncestor(endObject, startObject)) {
            if (take(keepOf(common, KN_keep_together).withinPage))
                return INT_MAX;
        }
    }
    return result;
}

int32_t keepAtColumnSetStart(const ColumnReferenceArea* column, int32_t limit)
{
    if (!column || column->getColumnNumber() != 1)
        return INT_MAX;
    int32_t k = columnBoundaryKeep(column, nullptr);
    if (k == INT_MIN)
        return k;
    if (isZero(column->getPosition(RySide(KN_before))))
        return INT_MAX;
    const ColumnReferenceArea* previous = column->findPreviousColumn();
    if (!previous)
        return INT_MAX;
    ColumnReferenceArea* first = findFirstColumnOfLastSet(column->getParentArea(), previous);
    if (!first)
        return k;
    FlowReferenceArea* flow = getFirstFlowReferenceArea(first);
    if (flow && first->getFirstChildArea() == first->getLastChildArea()) {
        k = weakestBetween(flow, k);
        if (k == INT_MIN)
            return k;
    }
    (void)limit;
    return std::min(k, keepAtColumnSetStart(first, limit));
}

int32_t innerKeepStrength(const Area* area, int32_t limit)
{
    if (!area)
        return limit;
    if (area->isUnbreakable())
        return INT_MAX;
    auto* self = const_cast<Area*>(area);
    if (auto* table = kw_cast<TableViewportArea>(self)) {
        int32_t k = limit;
        const bool lastColumn = table->isLastColumn();
        const Area* previousRow = nullptr;
        std::vector<const Area*> rows;
        collectRows(table, rows);
        for (const Area* row : rows) {
            if (previousRow) {
                const RyKeep before = keepOf(row, KN_keep_with_previous);
                const RyKeep after = keepOf(previousRow, KN_keep_with_next);
                const int32_t strength = lastColumn ? std::max(before.withinPage, after.withinPage)
                                                    : std::max(before.withinColumn, after.withinColumn);
                if (strength == INT_MIN)
                    return INT_MIN;
                k = std::min(k, strength);
            }
            int32_t inside = INT_MIN;
            for (const Area* cell = row->getFirstChildArea(); cell; cell = cell->getNextSiblingArea())
                inside = std::max(inside, innerKeepStrength(cell, limit));
            if (row->getFirstChildArea()) {
                if (inside == INT_MIN)
                    return INT_MIN;
                k = std::min(k, inside);
            }
            previousRow = row;
        }
        return k;
    }
    if (area->isFlowReferenceArea() || area->getFirstChildNormalArea())
        return weakestBetween(self, limit);
    return innerKeepStrength(area->getFirstChildArea(), limit);
}

} // namespace RynEngine
