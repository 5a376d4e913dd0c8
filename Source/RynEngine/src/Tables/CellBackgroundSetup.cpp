// Where a table cell without a background of its own takes one from.
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Tables/TableAreas.h>
#include "Tables/TableLayout.h"

#include <algorithm>

namespace RynEngine {

// A cell without a background of its own shows its row's, row group's or
// column's: where borders collapse only a spanning cell takes one (a row
// background for a cell spanning rows, else its column's); where they are
// separate, the row's, else the column element that covers the cell,
// widened to the left and then to the right until one has a background.
FObject* Area::cellBackgroundSetupBy(FObject* s) const
{
    const int32_t c = getTableColumnNumber() > 0 ? getTableColumnNumber()
        : s->getColumnNumber();
    const int32_t cs = std::max(1, getColspan());
    const int32_t rs = std::max(1, getRowspan());
    const Area* tableArea = getParentArea();
    while (tableArea && !kw_cast<TableArea>(const_cast<Area*>(tableArea)))
        tableArea = tableArea->getParentArea();
    FObject* table = tableArea ? tableArea->getGeneratedBy() : nullptr;
    const TableImpl* impl = table ? table->getTableImpl() : nullptr;
    const Area* parent = getParentArea();
    FObject* p = parent ? parent->getBackgroundSetupBy() : nullptr;
    auto hasBackground = [](const FObject* o) { return o && o->getFlag(FOFlag::BACKGROUND); };
    if (!table || !impl || c < 1)
        return s;
    if (!isBorderSeparate()) {
        if (cs + rs <= 2)
            return s;
        if (hasBackground(p))
            return rs <= 1 ? s : p;
        FObject* column = TableLayout::findTableColumnElement(table, c, s->isCSS() ? 1 : cs, false,
                                                              false, false);
        return hasBackground(column) ? column : s;
    }
    FObject* candidate = p;
    if (s->isCSS() && !hasBackground(candidate))
        candidate = TableLayout::findTableColumnElement(table, c, 1, false, false, false);
    if (!hasBackground(candidate))
        candidate = TableLayout::findBackgroundColumnForCell(table, c, cs, impl->columnCount);
    return hasBackground(candidate) ? candidate : s;
}

} // namespace RynEngine
