#pragma once

#include "FOTree/TableRecords.h"

// Table layout: the format and finish steps of the table elements, the
// grid of cells, the column list and the column widths. All of it runs on
// the formatting thread; the grid alone is also read by other threads,
// through TableImpl::getCellAt under the table's lock.

namespace RynEngine {

class Area;
class FContext;
class FObject;
class FlowReferenceArea;
class TableCellArea;
class TableRowArea;

namespace TableLayout {

// --- Format and finish steps ------------------------------------------------------

// Format step of fo:table: the table's areas, border model, columns, grid
// and column widths.
RYNENGINE_API void formatTable(TableImpl& impl, FObject* table);
// Finish step of fo:table: closes the table's areas.
RYNENGINE_API void finishTable(TableImpl& impl, FObject* table);
// A pass aborted inside the table: the footer-pending flag comes back, the
// grid rows and the column list are emptied.
RYNENGINE_API void resetTableRowGroups(TableImpl& impl, FObject* table);
RYNENGINE_API void formatTableRowGroup(FObject* body);
RYNENGINE_API void finishTableRowGroup(FObject* body);
RYNENGINE_API void formatTableRow(FObject* row);
RYNENGINE_API void finishTableRow(FObject* row);
RYNENGINE_API void formatTableCell(FObject* cell);
RYNENGINE_API void finishTableCell(FObject* cell);
RYNENGINE_API void initTableFooter(FObject* footer);
RYNENGINE_API void finishTableFooter(FObject* footer);
RYNENGINE_API void formatTableCaption(FObject* caption);
RYNENGINE_API void finishTableCaption(FObject* caption);
RYNENGINE_API void formatTableAndCaption(FObject* tableAndCaption);
RYNENGINE_API void finishTableAndCaption(FObject* tableAndCaption);

// --- Rows and cells -------------------------------------------------------------------

// A body row area of a drawn page that is being freed: when the row is
// whole there (no piece of it or of a cell spanning from or into it lies
// elsewhere), the table forgets the grid rows before it and its own row
// owner, so that memory stays flat in the number of rows; the row itself
// stays in the grid as the neighbour of the row after it. Answers whether
// the row element may then be freed.
RYNENGINE_API bool releaseDrawnRow(const TableRowArea* row);

// Opens a row area in the table area (the context's current area) for a
// row element, or for the implicit row a cell directly in a row group
// begins; answers it (null when the current area is no table area).
RYNENGINE_API TableRowArea* beginTableRow(TableImpl& impl, FObject* table, FObject* element);
// Closes the current row area.
RYNENGINE_API void endTableRow(FObject* element);
// Lines a string-aligned cell's first line up with the string-aligned
// cells above it in its column (text-align given as a string).
RYNENGINE_API void applyStringAlignment(TableCellImpl& record, FObject* cell, Area* cellArea);

// --- Collapsed borders ----------------------------------------------------------------

// Compares the border of element a on side sideA (an index of RySide)
// with that of b on sideB: 1 a wins, -1 b wins, 0 equal in every respect,
// -2 neither is present. checkDiscard* lets a border whose width is
// discarded at breaks count as absent.
RYNENGINE_API int compareCollapsedBorders(const FObject* a, int sideA, const FObject* b, int sideB,
                                          bool withPrecedence, bool checkDiscardA,
                                          bool checkDiscardB);
// The column element whose border applies to a side of a cell covering
// column ... column + span - 1; null when none.
RYNENGINE_API FObject* findColumnBorderElement(const FObject* table, int32_t column, int32_t span,
                                               int side, bool withPrecedence);
// Writes the winner's border of side winnerSide into the cell area's side
// (null winner: no border).
RYNENGINE_API void setCellBorderSide(const FObject* winner, int winnerSide, TableCellArea* cellArea,
                                     int side, bool acrossEdge);
// Resolves the four sides of a cell area in the collapsing models.
RYNENGINE_API void resolveCollapsedCellBorders(TableCellImpl& record, FObject* cell,
                                               TableCellArea* cellArea);
// inset and outset become groove and ridge (ridge and groove for CSS) in
// a cell area's sides, or in a table area's border styles.
RYNENGINE_API void mapCollapsedBorderStyles(Area* area);

// --- Row groups -------------------------------------------------------------------------

// The row group that holds grid row n; null when none.
RYNENGINE_API FObject* findRowGroup(const TableImpl& impl, const FObject* table, int32_t n);
// The fo:table-row of grid row n; null when none.
RYNENGINE_API FObject* findRow(const TableImpl& impl, const FObject* table, int32_t n);
RYNENGINE_API bool isFirstRow(const TableImpl& impl, int32_t n);
RYNENGINE_API bool isLastRow(const TableImpl& impl, const FObject* table, int32_t n);
RYNENGINE_API bool isFirstRowOfGroup(const TableImpl& impl, const FObject* table, int32_t n);
RYNENGINE_API bool isLastRowOfGroup(const TableImpl& impl, const FObject* table, int32_t n);
// The grid row k rows from n in display order (header, body, footer);
// 0 when there is none.
RYNENGINE_API int32_t stepRow(const TableImpl& impl, const FObject* table, int32_t n, int32_t k);
// The table's header, footer and first body; null when it has none.
RYNENGINE_API FObject* getTableHeader(const FObject* table);
RYNENGINE_API FObject* getTableFooter(const FObject* table);
RYNENGINE_API FObject* getFirstTableBody(const FObject* table);
// Rebuilds the column and row-group background areas of a table area.
RYNENGINE_API void createBackgroundAreas(TableImpl& impl, FObject* table, Area* tableArea);
// Lays the header and footer of a table area out again (for tables whose
// header or footer retrieves table markers).
RYNENGINE_API void reformatHeaderFooter(TableImpl& impl, FObject* table, Area* tableArea);

// --- Grid -------------------------------------------------------------------------

// The fo:table above an element (through markers too); null outside one.
RYNENGINE_API FObject* findTable(const KwNode* node);
// Places the rows and cells the table holds so far into the grid. With a
// row group, row or cell, only what it brings; with null, from the start.
RYNENGINE_API void updateGrid(TableImpl& impl, FObject* table, FObject* node);
// Gives a cell its column and spans and occupies its positions; answers
// the column after its last one.
RYNENGINE_API int32_t placeCell(TableImpl& impl, FObject* table, FObject* cell, int32_t row,
                                int32_t column);
// Occupies one position under the lock; reports an overlap.
RYNENGINE_API void occupyGridCell(TableImpl& impl, FObject* table, int32_t row, int32_t column,
                                  FObject* cell);
// The cell at a position, made (empty, implied) when none covers it. The
// owner is the row element, or the row's first cell when the cells stand
// directly in a row group.
RYNENGINE_API FObject* ensureCellAt(TableImpl& impl, FObject* table, FObject* owner, int32_t row,
                                    int32_t column);
RYNENGINE_API void padRow(TableImpl& impl, FObject* table, FObject* owner, int32_t row,
                          int32_t columnCount);

// --- Columns ----------------------------------------------------------------------

// The column list from the column elements (countOnly: the column count
// alone).
RYNENGINE_API void buildColumns(TableImpl& impl, FObject* table, bool countOnly);
// The column element covering a column (see the flags' rules in the
// source); null when none.
RYNENGINE_API FObject* findTableColumnElement(const FObject* table, int32_t column, int32_t span,
                                              bool exact, bool endAligned, bool spanningOnly);
// The column element of a cell: found for its column and span, kept only
// when it covers the cell's last column (lastColumn, or column + span - 1
// when 0).
RYNENGINE_API FObject* findColumnElementForCell(const FObject* table, int32_t lastColumn,
                                                int32_t column, int32_t span);
// The column element whose background a cell of the separate border model
// shows: the element found for the cell's column and span, then for spans
// widened to the right (up to columnCount), then from each column further
// left, the first that has a background and covers the cell's column;
// null when none does.
RYNENGINE_API FObject* findBackgroundColumnForCell(const FObject* table, int32_t column, int32_t span,
                                                   int32_t columnCount);
// The width of span columns from firstColumn, separations between them.
RYNENGINE_API KwLength getSpannedColumnsWidth(const TableImpl& impl, int32_t firstColumn,
                                              int32_t span);
// Rows measured by automatic layout: the table's own limit when it is a
// whole number of at least 0, else the settings' (0: no limit).
RYNENGINE_API int32_t getAutoLayoutLimit(const FObject* table);

// --- Column widths ------------------------------------------------------------------

// Fills a cell's minimum and maximum widths and weight, by its fixed
// columns, its given width, or laying its content out on trial.
RYNENGINE_API bool measureTableCell(TableImpl& impl, FObject* table, FObject* cell,
                                    bool widthsOnly);
// Folds the cells' measured widths into the column entries.
RYNENGINE_API void collectColumnWidths(TableImpl& impl);
// Assigns every column its width and sets the table area's.
RYNENGINE_API void distributeColumnWidths(TableImpl& impl, Area* tableArea);
// Final column and table widths after the format step's measuring.
RYNENGINE_API void resolveColumnWidths(TableImpl& impl, FObject* table, Area* tableArea,
                                       Area* viewport);

} // namespace TableLayout

} // namespace RynEngine
