#pragma once

#include <RynEngine/AreaTree/AreaClasses.h>
#include "FOTree/TableRecords.h"
#include <RynEngine/Tables/TableAreas.h>

// What the row, cell, border and row-group steps of table layout share.
namespace RynEngine::TableLayout {

// A row area's block-progression extent as far as it is known (auto parts
// count as zero: rows get their heights with the table areas' stacking).
RyLengthRange rowBlockExtent(const Area* row);
// A row ends: its pieces no longer wait for cells (see
// TableRowArea::setAwaitsCells).
void releaseRowPieces(TableRowArea* row);
// The cell pieces in the later pieces of a cut row, but those of the cell
// laid out last, may not be restarted from: laying the row out again from
// one of them would make the later cells' first pieces a second time.
void blockRestartsBefore(TableRowArea* row, const FObject* latest);
// The nearest table area above an area.
TableArea* enclosingTable(const Area* area);
// The width a cell area's border and padding take on a relative side:
// border plus padding in the separate model, half the border plus the
// padding where borders collapse.
KwLength cellSideWidth(const TableCellArea* cell, RySide side);
// Chooses a cell area's collapsed borders again, starting from the cell's
// own, against what now lies around it.
void resolveCellBordersAgain(TableCellArea* cellArea);
// A piece of a cell with none of its content, which carries its borders
// and background on past a break (the cell's next piece).
KwPtr<Area> emptyCellPiece(TableCellArea* cell);
// Whether the cell's content can be cut so that some of it, and no more
// than the height, stays above the cut: a trial, undone before it answers.
bool contentSplitsAt(TableCellArea* cell, KwLength height);
// Whether the table omits its footer (or header) where it breaks; "true"
// only, without a table area to decide more.
bool omitsAtBreak(const FObject* table, bool footer);

// Gives a finished table piece the height its table element asks for
// (XSL-FO rows keep their heights; CSS rows share what is left); answers
// false when the table has no given height or the piece no rows.
bool applySpecifiedTableHeight(const TableImpl& impl, TableArea* tableArea);

// After a table inside an fo:table-and-caption whose caption goes after
// it, the loop goes on with that caption.
void continueWithCaptionAfter(FObject* table);

} // namespace RynEngine::TableLayout
