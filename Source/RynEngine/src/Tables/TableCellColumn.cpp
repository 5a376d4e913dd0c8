// The column element of a table cell, which from-table-column() reads.
#include <RynEngine/FOTree/FObject.h>

#include "Tables/TableLayout.h"

#include <algorithm>

namespace RynEngine {

// The column element that governs a cell once the cell has its place in
// the grid.
FObject* FObject::getTableColumnForCell() const
{
    if (getFOName() != KN_table_cell || isCSS())
        return nullptr;
    const FObject* table = TableLayout::findTable(this);
    if (!table || getColumnNumber() < 1)
        return nullptr;
    return TableLayout::findColumnElementForCell(table, 0, getColumnNumber(), std::max(1, getColumnsSpanned()));
}

} // namespace RynEngine
