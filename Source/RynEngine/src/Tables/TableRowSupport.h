#pragma once

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Tables/TableRecords.h>

// What the row, cell, border and row-group steps of table layout share.
namespace RynEngine::TableLayout {

// A row area's block-progression extent as far as it is known (auto parts
// count as zero: rows get their heights with the table areas' stacking).
RyLengthRange rowBlockExtent(const Area* row);
// The table area's content amount: where the next row area begins.
RyLengthRange tableContentAmount(const TableImpl& impl, const FObject* table, const Area* tableArea);
// The nearest table area above an area.
TableArea* enclosingTable(const Area* area);
// The width a cell area's border and padding take on a relative side:
// border plus padding in the separate model, half the border plus the
// padding where borders collapse.
KwLength cellSideWidth(const TableCellArea* cell, RySide side);
// Whether the table omits its footer (or header) where it breaks; "true"
// only, without a table area to decide more.
bool omitsAtBreak(const FObject* table, bool footer);

// After a table inside an fo:table-and-caption whose caption goes after
// it, the loop goes on with that caption.
void continueWithCaptionAfter(FObject* table);

} // namespace RynEngine::TableLayout
