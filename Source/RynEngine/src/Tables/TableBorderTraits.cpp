// The table wing's answers to the border and background traits: the
// borders resolved for a cell, the corners of a collapsing table and the
// areas that place row, row group and column backgrounds.
#include "Properties/RyTableBorderTraits.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Tables/TableAreas.h>
#include "Tables/TableLayout.h"
#include "FOTree/TableRecords.h"

#include <algorithm>

namespace RynEngine::TableBorderTraits {

bool tableCellBorderStyle(const Area* area, RySide side, KwName& style)
{
    const TableCellArea* cell = kw_cast<TableCellArea>(area);
    if (!cell)
        return false;
    style = cell->getCellBorderStyle(side);
    return true;
}

bool tableCellBorderColor(const Area* area, RySide side, KwColor& color)
{
    const TableCellArea* cell = kw_cast<TableCellArea>(area);
    if (!cell)
        return false;
    color = cell->getCellBorderColor(side);
    return true;
}

bool isTableCellOrRow(const Area* area)
{
    return kw_cast<TableCellArea>(area) || kw_cast<TableRowArea>(area);
}

bool isTableViewport(const Area* area)
{
    return kw_cast<TableViewportArea>(area) != nullptr;
}

// The table area around a cell or row.
const Area* enclosingTableArea(const Area* area)
{
    for (const Area* a = area->getParentArea(); a; a = a->getParentArea())
        if (kw_cast<TableArea>(const_cast<Area*>(a)))
            return a;
    return nullptr;
}

namespace {

const TableRowArea* siblingRowArea(const Area* row, bool next)
{
    for (Area* a = next ? row->getNextSiblingArea() : row->getPreviousSiblingArea(); a;
         a = next ? a->getNextSiblingArea() : a->getPreviousSiblingArea())
        if (auto* r = kw_cast<TableRowArea>(a))
            return r;
    return nullptr;
}

} // namespace

// Whether a cell or row of a collapsing table lies on the table's edge on
// both sides of a corner, the sides taken in the table's writing mode.
bool atTableCorner(const Area* area, const Area* tableArea, RySide vertical, RySide horizontal)
{
    const KwWritingMode mode = tableArea->getWritingMode();
    const RySide sides[2] = { vertical.toRelative(mode), horizontal.toRelative(mode) };
    if (kw_cast<TableRowArea>(const_cast<Area*>(area))) {
        const bool before = sides[0].getIndex() == RY_SIDE_BEFORE || sides[1].getIndex() == RY_SIDE_BEFORE;
        return !siblingRowArea(area, !before);
    }
    const FObject* table = tableArea->getGeneratedBy();
    const FObject* cell = area->getGeneratedBy();
    const TableImpl* impl = table ? table->getTableImpl() : nullptr;
    if (!impl || !cell)
        return false;
    const int32_t row = area->getTableRowNumber();
    const int32_t lastRow = row + std::max(1, area->getRowspan()) - 1;
    const int32_t column = cell->getColumnNumber();
    const int32_t lastColumn = column + std::max(1, area->getColspan()) - 1;
    for (const RySide& side : sides) {
        bool edge = false;
        switch (side.getIndex()) {
        case RY_SIDE_BEFORE: edge = TableLayout::isFirstRow(*impl, row); break;
        case RY_SIDE_AFTER: edge = TableLayout::isLastRow(*impl, table, lastRow); break;
        case RY_SIDE_START: edge = column == 1; break;
        case RY_SIDE_END: edge = impl->columnCount > 0 && lastColumn >= impl->columnCount; break;
        default: break;
        }
        if (!edge)
            return false;
    }
    return true;
}

// A collapsing table's viewport rounds its corners no further than half
// the cell in that corner: the radii would otherwise cut into the cells.
void clampToCornerCell(const Area* viewport, int corner, KwSizeT<KwLength>& radius)
{
    const Area* tableArea = nullptr;
    for (Area* a = viewport->getFirstChildArea(); a && !tableArea; a = a->getNextSiblingArea())
        if (kw_cast<TableArea>(a))
            tableArea = a;
    const FObject* table = tableArea ? tableArea->getGeneratedBy() : viewport->getGeneratedBy();
    const TableImpl* impl = table ? table->getTableImpl() : nullptr;
    if (!impl || !tableArea)
        return;
    const int32_t row = corner < 2 ? 1 : impl->rowCount;
    const int32_t column = corner % 2 == 0 ? 1 : impl->columnCount;
    const FObject* cell = row > 0 && column > 0 ? impl->getCellAt(row, column) : nullptr;
    const Area* cellArea = nullptr;
    for (Area* r = tableArea->getFirstChildArea(); r && cell && !cellArea; r = r->getNextSiblingArea())
        for (Area* a = r->getFirstChildArea(); a && !cellArea; a = a->getNextSiblingArea())
            if (kw_cast<TableCellArea>(a) && a->getGeneratedBy() == cell)
                cellArea = a;
    if (!cellArea)
        return;
    const KwRectT<KwLength> box = cellArea->getBorderRect();
    const float halfWidth = box.getWidth().getValue() / 2, halfHeight = box.getHeight().getValue() / 2;
    radius.width = KwLength::fromPoints(std::min(radius.width.getValue(), halfWidth));
    radius.height = KwLength::fromPoints(std::min(radius.height.getValue(), halfHeight));
}

namespace {

bool holdsRect(const KwRectT<KwLength>& outer, const KwRectT<KwLength>& inner)
{
    return !(inner.left < outer.left) && !(outer.right < inner.right) && !(inner.top < outer.top)
        && !(outer.bottom < inner.bottom);
}

} // namespace

// A background that a table cell or row shows for its row, row group or
// column is placed on the area of that row, group or column: the area
// whose box holds the cell, found among the row and the areas before it.
// shift: the row's position, by which a cell's rectangles are moved into
// the row's parent.
const Area* tableOriginArea(const Area* area, KwPointT<KwLength>& shift)
{
    const bool cell = kw_cast<TableCellArea>(const_cast<Area*>(area)) != nullptr;
    if (!cell && !kw_cast<TableRowArea>(const_cast<Area*>(area)))
        return area;
    const Area* row = cell ? area->getParentArea() : area;
    if (!row)
        return area;
    KwRectT<KwLength> inner = area->getContentRect();
    if (cell) {
        shift = { row->getPosition(RySide(RY_SIDE_LEFT)), row->getPosition(RySide(RY_SIDE_TOP)) };
        inner = { inner.left + shift.x, inner.top + shift.y, inner.right + shift.x, inner.bottom + shift.y };
    }
    const KwName setup = area->getBackgroundSetupName();
    KwName wanted;
    if (setup == KN_table_row)
        return row;
    if (setup == KN_table_body || setup == KN_table_header || setup == KN_table_footer)
        wanted = KwName(KN_TableRowGroupArea);
    else if (setup == KN_table_column)
        wanted = KwName(KN_TableColumnArea);
    else
        return area;
    for (const Area* a = row; a; a = a->getPreviousSiblingArea()) {
        const bool kind = wanted == KN_TableRowGroupArea
            ? kw_cast<TableRowGroupArea>(const_cast<Area*>(a)) != nullptr
            : a->getAreaLocalName() == wanted;
        if (kind && holdsRect(a->getBorderRect(), inner))
            return a;
    }
    return area;
}

} // namespace RynEngine::TableBorderTraits
