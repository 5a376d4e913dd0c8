/*
 * Measures laid-out areas for the decision whether a float or note can stay where its anchor
 * stands. The functions climb parent chains or step through sibling columns and floats, add up
 * positions and extents, and compare the sums with a small tolerance; they change nothing in the
 * area tree. Unset lengths are turned into zero before they enter a sum.
 */
#include "Footnotes/CarryOverFits.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/Tables/TableAreas.h>

#include "Floats/FloatReferenceAreas.h"
#include "Floats/SideFloatGeometry.h"

#include <cmath>

namespace RynEngine {

namespace CarryOverFits {

KwLength known(KwLength length)
{
    return length.isAuto() ? KwLength(0) : length;
}

KwLength extentOf(const Area* area)
{
    return known(area->getBPDim()) + known(area->getSpace(RySide(KN_before)).getLength());
}

KwLength lineOffsetInFlow(const Area* anchor, const Area* flow)
{
    // A normal area's before-position is measured from its containing
    // reference area, not from its parent: a line stands at its offset in
    // the flow, not at its offset in its block. Other areas (tables, their
    // rows and cells, columns) are placed in their parent.
    KwLength offset(0);
    const Area* line = anchor ? anchor->getContainingLineArea() : nullptr;
    // Climbing starts at the line, so the anchor's own offset inside it is not added. A null
    // anchor gives zero.
    for (const Area* a = line ? line : anchor; a && a != flow;
         a = a->isNormalArea() ? a->getContainingReferenceArea() : a->getParentArea())
        offset = offset + known(a->getPosition(RySide(KN_before)));
    return offset;
}

KwLength citationReach(const Area* citation, const Area* flow)
{
    const Area* line = citation->getContainingLineArea();
    // Offset and extent are both taken from the line when there is one, so the sum is that line's
    // lower edge.
    return lineOffsetInFlow(citation, flow) + known((line ? line : citation)->getBPDim());
}

bool reachableInColumns(KwLength offset, KwLength perColumn, int32_t columnCount)
{
    if (!(perColumn > KwLength::fromPoints(kTolerance)))
        return false;
    // An offset on a column boundary counts as the next column: with 100 per column, 199 needs 2
    // columns but 200 needs 3.
    const double needed = std::floor(double(offset.getValue()) / perColumn.getValue()) + 1;
    return needed <= double(columnCount < 1 ? 1 : columnCount);
}

bool fitsIn(KwLength room, KwLength taken, KwLength extent)
{
    // With room 100 and 60 taken, an extent of 40.002 still fits (0.002 over, tolerance about
    // 0.0028 points), but 40.01 does not.
    return !(room - taken - extent < KwLength::fromPoints(-kTolerance));
}

int32_t columnNumberOf(const Area* area)
{
    for (const Area* a = area; a; a = a->getParentArea())
        if (kw_cast<ColumnReferenceArea>(a))
            return a->getColumnNumber();
    return 0;
}

KwLength rowReachBeforeAnchor(const Area* anchor, const MainReferenceArea& main)
{
    const ColumnReferenceArea* column = nullptr;
    // Only a column placed directly in this main area will do; a column nested deeper is passed
    // over.
    for (const Area* a = anchor; a && !column; a = a->getParentArea())
        if (a->getParentArea() == &main)
            column = kw_cast<ColumnReferenceArea>(a);
    if (!column)
        return known(main.getTallestColumnAmount(columnNumberOf(anchor) - 1).getLength());
    KwLength tallest(0);
    // A change of column span marks the start of the row and ends the walk.
    for (const ColumnReferenceArea* c = column->findPreviousColumn();
         c && c->getColumnSpan() == column->getColumnSpan(); c = c->findPreviousColumn()) {
        const KwLength reach
            = known(c->getContentAmount().getLength()) + known(c->getPosition(RySide(KN_before)));
        if (tallest < reach)
            tallest = reach;
    }
    return tallest;
}

bool inContinuingTable(const Area* area)
{
    // The search starts at the parent, so a table that itself goes on does not count as lying in
    // one.
    for (const Area* a = area ? area->getParentArea() : nullptr; a; a = a->getParentArea())
        if ((kw_cast<TableArea>(a) || kw_cast<TableViewportArea>(a)) && a->getNextContinued())
            return true;
    return false;
}

std::optional<KwLength> amountWithoutFloatsGoingOn(const Area* flow, const Area* breakArea, KwLength foot)
{
    const auto* own = kw_cast<const FlowReferenceArea>(flow);
    if (!own || !breakArea)
        return std::nullopt;
    bool any = false;
    for (const RelativeFloatArea* f = Floats::firstRelativeFloat(*flow); f; f = Floats::nextRelativeFloat(*f)) {
        const KwNode* anchor = Floats::recordOf(*f).anchor.get();
        const KwLength bottom = known(f->getPosition(RySide(KN_before))) + known(f->getBPDim());
        // One float that fails a test voids the whole answer. With foot 500, a float from 450 with
        // extent 60 ends at 510 and passes; one ending at 500 does not.
        if (!anchor || !anchor->isDescendantOf(breakArea) || bottom - foot < KwLength::fromPoints(kTolerance))
            return std::nullopt;
        any = true;
    }
    if (!any)
        return std::nullopt;
    return known(own->measureContentAmount(false, true).getLength());
}

} // namespace CarryOverFits

} // namespace RynEngine
