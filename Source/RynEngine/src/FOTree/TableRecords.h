#pragma once

#include <RynEngine/Properties/RyLengthRange.h>
#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwLength.h>
#include <KwCommon/KwLock.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>

#include <cstdint>
#include <map>
#include <vector>

// The layout records that table elements carry beside their element data:
// the per-table state with its cell grid and column list, and the small
// records of columns, rows and cells. Table layout (the Tables folder)
// works on them; the elements only hold them.

namespace RynEngine {

using namespace KwCommonNS;

class FObject;

// One grid column's width. Before distribution: the limits that the column
// element, fixed widths and measured cells impose; after: all four parts
// equal the assigned width.
struct TableColumnEntry {
    RyLengthRange range { KwLength::getAuto(), KwLength::getAuto(), KwLength::getAuto(),
        KwLength::getAuto() };
    // Share key for extra width between the minimum and the maximum: the
    // sum of the weights of the cells covering the column.
    KwLength weight { 0 };
    // A CSS column whose width is a percentage.
    bool isPercentage = false;

    bool isFixed() const { return range.isFixed(); }
    bool isAllAuto() const { return range.isAllAuto(); }
    // Assigning a width writes the whole record.
    void assign(KwLength width)
    {
        range = RyLengthRange(width, width, width, width);
        weight = KwLength(0);
        isPercentage = false;
    }
};

// One side of a cell's border as refinement fills it: style, colour and
// width; the padding of the side beside it.
struct TableCellBorderSide {
    KwName style;
    KwColor color = KwColor::getInvalidColor();
    KwLength width = KwLength::getAuto();
    KwLength padding { 0 };
};

// The border each side of a cell shows once the collapsing border model
// has chosen it: per relative side (before, after, start, end) the style,
// width and colour of the winner, and whether the winner lies across the
// cell's edge (a neighbouring cell, or the far side of an element beyond
// the edge) rather than on the cell's own side.
struct CellBorderSet {
    KwName style[4];
    KwLength width[4] { KwLength(0), KwLength(0), KwLength(0), KwLength(0) };
    KwColor color[4] { KwColor::getTransparent(), KwColor::getTransparent(),
        KwColor::getTransparent(), KwColor::getTransparent() };
    bool acrossEdge[4] { false, false, false, false };
    // Set for the sides a resolution wrote.
    bool resolved[4] { false, false, false, false };
};

// Per-cell layout record of an fo:table-cell.
class RYNENGINE_API TableCellImpl {
public:
    int32_t columnNumber = 0;
    int32_t rowNumber = 0; // 0: not placed in the grid yet
    int32_t columnsSpanned = 1;
    int32_t rowsSpanned = 1;
    // 1 for a cell that layout made up for an empty grid position.
    int32_t implied = 0;
    // Put into the grid once outside a pass that suppresses grid messages.
    bool placed = false;
    // Measured widths, borders and paddings included; weight 0: not
    // measured yet.
    KwLength minimumWidth { 0 };
    KwLength maximumWidth { 0 };
    KwLength weight { 0 };
    // Before, after, start, end.
    TableCellBorderSide borders[4];
    // The borders the collapsing model gave the cell's last area; later
    // comparisons with its neighbours read these.
    CellBorderSet collapsed;
    // String alignment: whether the cell's first line is aligned on a
    // string, the line's widths before and after the string, and the
    // largest such widths of the string-aligned cells of its column so
    // far, this one included.
    bool stringAligned = false;
    KwLength alignBefore { 0 };
    KwLength alignAfter { 0 };
    KwLength alignMaxBefore { 0 };
    KwLength alignMaxAfter { 0 };

    // Back to "no border property seen": colours invalid, widths unknown.
    void resetBorders()
    {
        for (TableCellBorderSide& side : borders) {
            side.color = KwColor::getInvalidColor();
            side.width = KwLength::getAuto();
        }
    }
};

// A column element's place: first column, columns spanned, repeats.
class RYNENGINE_API TableColumnImpl {
public:
    int32_t columnNumber = 0;
    int32_t columnsSpanned = 0;
    int32_t columnsRepeated = 0;
};

class RYNENGINE_API TableRowImpl {
public:
    int32_t rowNumber = 0; // the row's number in the table's running numbering
};

// Row groups and captions keep no layout data of their own yet: their steps
// work on the element and its table.
class RYNENGINE_API TableBodyImpl { };
class RYNENGINE_API TableHeaderImpl { };
class RYNENGINE_API TableFooterImpl { };
class RYNENGINE_API TableCaptionImpl { };
class RYNENGINE_API TableAndCaptionImpl { };

// Which cell occupies which grid position: grid row (from 1) to the row's
// cells (index 0 = column 1; null = free). Read and written under the
// table's lock only.
struct TableGrid {
    std::map<int32_t, std::vector<KwPtr<FObject>>> rows;
    // The highest row any cell, its row span included, has occupied.
    int32_t highestRow = 0;

    // Occupies a position (a null cell frees it). Answers whether an
    // earlier placed cell was overlapped; the last writer keeps the slot.
    // The cell's visible mark is set by whoever places it.
    bool occupy(int32_t row, int32_t column, FObject* cell, bool suppressed);
    FObject* cellAt(int32_t row, int32_t column) const;
};

// Per-table layout state of an fo:table.
class RYNENGINE_API TableImpl {
public:
    TableImpl();
    ~TableImpl();
    TableImpl(const TableImpl&) = delete;
    TableImpl& operator=(const TableImpl&) = delete;

    // The cell occupying a grid position, or null (under the lock).
    FObject* getCellAt(int32_t row, int32_t column) const;
    // proportional-column-width(N) of a column of this table: N times the
    // unit once it is known; until then 0, with N counted for the unit.
    KwLength getProportionalColumnWidth(float n);

    bool gridFrozen = false;
    bool gridComplete = false;
    bool hasHeader = false;
    bool hasFooter = false;
    bool hasFlexibleColumns = false;
    bool retrievesTableMarkers = false;
    bool footerRetrievedWithoutRows = false;
    bool fixedLayout = false;
    bool fixedLayoutWithoutWidth = false;
    bool separateBorders = false;
    KwLength borderSeparationInline { 0 };
    KwLength borderSeparationBlock { 0 };
    int32_t columnCount = 0;
    int32_t rowCount = 0;
    int32_t firstFooterRow = 0;
    int32_t firstBodyRow = 0;
    bool savedFooterPending = false;
    KwLength proportionalUnit { 0 };
    float proportionalFactor = 0;
    float proportionalSum = 0;
    mutable KwLock gridLock; // guards grid
    TableGrid grid;
    std::vector<TableColumnEntry> columns;
    // Who stands for each grid row when cells are added to it: the row
    // element, or the row's first cell when cells stand directly in a row
    // group. Elements of the table's own subtree, not owned.
    std::map<int32_t, FObject*> rowOwners;
    // Row numbers given to retrieve-table-markers, which count as rows.
    std::map<const FObject*, int32_t> markerRows;
    // The table's first child after its leading markers, caption and
    // columns, kept once found: cells ask for it all the time, and a table
    // may hold thousands of column elements to pass over.
    mutable KwPtr<FObject> firstAfterColumns;
    // Per grid column, the column elements that start a repeat there, end
    // one there and cover it past a start (in document order; see
    // TableLayout::findTableColumnElement), built with the column list.
    struct ColumnIndex {
        std::vector<std::vector<FObject*>> starting;
        std::vector<std::vector<FObject*>> ending;
        std::vector<FObject*> coveringInside;
        bool built = false;
    };
    ColumnIndex columnIndex;
};

} // namespace RynEngine
