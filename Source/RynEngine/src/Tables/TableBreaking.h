#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>

#include <climits>
#include <cstdint>

// Where a table breaks at the end of a page or column: the keep strengths
// between its rows, the forced breaks between them, whether the header and
// footer are left out at the break, and the split of a table area before
// the row that begins the next piece.

namespace RynEngine {

using namespace KwCommonNS;

class Area;
class FObject;
class TableArea;
class TableCellArea;
class TableRowArea;

namespace TableBreaking {

// Keep strengths: INT_MIN no keep, INT_MAX "always". A keep value counts
// by its within-column part, or by its within-page part where that is
// stronger and the area lies in the last column of its page.
RYNENGINE_API int32_t keepTogetherStrength(const Area* tablePiece);
RYNENGINE_API int32_t rowKeepTogetherStrength(const TableRowArea* row);
// The strength of a break just before the row (INT_MAX: no break there).
RYNENGINE_API int32_t keepBetweenRows(const TableRowArea* row, bool omitHeader, bool omitFooter);
// The forced break between the row and the row before it (auto: none);
// also for a table-row element not laid out yet.
RYNENGINE_API KwName resolvedRowBreak(const TableRowArea* row);
RYNENGINE_API KwName resolvedRowBreak(FObject* rowElement);
// Whether the piece that ends at a break leaves out the table's header
// (footer) rows: table-omit-header-at-break (-footer-) of the table, where
// "column" omits them except in the last column of a multi-column region.
RYNENGINE_API bool omitHeaderAtBreak(const Area* tablePiece);
RYNENGINE_API bool omitFooterAtBreak(const Area* tablePiece);

// The row that begins the next piece of the table, or null when the piece
// stays whole here. breakArea is the area where the flow breaks (null
// when only the height decides); maxStrength the strongest keep that may
// still be broken (INT_MAX on the last attempt). A forced break found
// between rows is written to breakValue.
RYNENGINE_API TableRowArea* findBreakRow(TableArea* piece, Area* breakArea, KwName& breakValue,
                                         bool balancing, int32_t maxStrength);
// Cuts a row that crosses the end of the room its piece has between lines
// of its cells: the continuation row, which follows the row in the piece
// and holds one piece of each cell (empty where nothing moves); or null
// when the row stays whole (a cell kept together, of fixed height or whose
// first line does not fit, nothing to move, or the row was cut before).
RYNENGINE_API KwPtr<Area> splitRow(TableRowArea* row, int32_t maxStrength, bool balancing);
// Cuts a row at a forced break inside its open cell: the cell's content so
// far stays, what follows the break goes into the continuation row (which
// also holds a piece of every other cell). Null when nothing of the cell
// stands before the break or the row was cut before.
RYNENGINE_API KwPtr<Area> splitRowAtForcedBreak(TableRowArea* row, TableCellArea* open);
// The next piece of a cell laid out in a row that was cut before: what
// of its content goes beyond the room of its row piece, or an empty piece
// when all of it fits (or it may not be cut). It stands after the cell in
// its row until the caller moves it into the row's continuation.
RYNENGINE_API KwPtr<Area> continueCell(TableCellArea* cell);
// The same for a later cell of a row cut while its first cell was laid
// out, which is cut as it ends: a cell that cannot be cut so that its part
// fits the room (or is kept together) goes on whole, its piece here left
// empty, as the rows' room is settled by the cells cut before it.
RYNENGINE_API KwPtr<Area> continueLaterCell(TableCellArea* cell);
// Whether layout may not restart inside a piece of a cell: a later cell of
// its row has areas in an earlier piece of the row already, which laying
// the row out again from this piece would make a second time.
RYNENGINE_API bool blocksRestart(const TableCellArea* cell);
RYNENGINE_API void setBlocksRestart(TableCellArea* cell, bool on);
// Cells of a piece that span rows now in the next piece (the table broke
// between rows they span) are cut where the piece's last row ends; what
// of their content goes beyond continues in the next piece's first body
// row (an empty piece of the cell when nothing does).
RYNENGINE_API void continueSpanningCells(TableArea* piece, TableArea* nextPiece);
// Divides the piece before the row: the new piece (a table area after it
// under the same viewport) holds the row and those after it.
RYNENGINE_API KwPtr<Area> splitTableArea(TableArea* piece, TableRowArea* row);
// The break of a table piece that crosses the end of its page or column:
// the new piece, or null; a forced break between the rows goes to
// breakValue (auto otherwise).
RYNENGINE_API KwPtr<Area> splitTable(TableArea* piece, Area* breakArea, bool balancing,
                                     int32_t maxStrength, KwName& breakValue);
// A forced break before the table-row element laid out next, which has no
// area yet: the empty piece that its rows go to, or null when there is no
// forced break there (or no body row before it in this piece).
RYNENGINE_API KwPtr<Area> splitTableBefore(TableArea* piece, FObject* nextRow, KwName& breakValue);

} // namespace TableBreaking

} // namespace RynEngine
