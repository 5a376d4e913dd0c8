// What goes when layout goes back into a table row: the later cells of a
// cell's row, and the continued cells handed back to their earlier rows.
#include "AreaTree/AreaDiscard.h"

#include <RynEngine/Tables/TableAreas.h>

namespace RynEngine {

bool TableCellArea::discardLaterCellsOfRow(FContext* context)
{
    if (getRowspan() > 1)
        return false;
    const int32_t row = getTableRowNumber();
    for (Area* c = getNextSiblingArea(); c;) {
        Area* next = c->getNextSiblingArea();
        if (kw_cast<TableCellArea>(c) && c->getTableRowNumber() == row)
            AreaDiscard::discardArea(c, context);
        c = next;
    }
    return true;
}

namespace AreaDiscard {

void returnContinuedRowCells(Area* area)
{
    Area* cell = area;
    while (cell && !kw_cast<TableCellArea>(cell))
        cell = cell->getParentArea();
    Area* row = cell ? cell->getParentArea() : nullptr;
    Area* group = row ? row->getParentArea() : nullptr;
    if (!kw_cast<TableRowArea>(row) || !group || group->isFirst() || !row->isFirst())
        return;
    for (Area* c = row->getFirstChildArea(); c;) {
        Area* next = c->getNextSiblingArea();
        Area* earlier = c != cell && kw_cast<TableCellArea>(c) ? c->getPreviousContinued() : nullptr;
        Area* earlierRow = earlier ? earlier->getParentArea() : nullptr;
        // A cell carried into this table piece by the table's own split
        // (a cell spanning rows across the break) stays: the restart lays
        // out this piece again, it does not divide the table a second
        // time, so nothing would bring the carried content back.
        if (earlierRow && earlierRow != row && earlierRow->getParentArea() == group) {
            KwPtr<Area> hold(c);
            row->removeChild(c);
            earlierRow->appendChild(c);
            c->setTrait(FPName(KN_visibility), KwValue(KwName(KN_hidden)));
        }
        c = next;
    }
}

} // namespace AreaDiscard

} // namespace RynEngine
