// Building the grid row group by row group. The table's format step asks
// for the rows its layout needs first (automatic layout: rows up to the
// measuring limit; fixed layout: the first rows until no row span is
// open); the steps of row groups, rows and cells then add what they bring.
#include "TableGridSupport.h"

#include "../FOTree/FONodeTests.h"

#include "Tables/TableLayout.h"

#include <algorithm>
#include <vector>

namespace RynEngine::TableLayout {

using namespace TableGridSupport;

namespace {

enum class Mode : uint8_t {
    FixedStart, // from the table's format step, fixed layout
    AutoStart, // from the table's format step, automatic layout
    Group, // a row group's format step
    Current, // a row's or a cell's format step
};

bool isRowGroup(const KwNode* n)
{
    return isFONamed(n, KN_table_header) || isFONamed(n, KN_table_footer) || isFONamed(n, KN_table_body);
}

bool isMarkerRow(const KwNode* n)
{
    return isFONamed(n, KN_retrieve_table_marker);
}

// The first row group: the first child after the columns (markers and a
// caption, which lead, are passed over).
FObject* firstRowGroup(const FObject* table)
{
    return firstAfterColumns(table);
}

int32_t rowNumberOf(const TableImpl& impl, const FObject* n)
{
    if (isMarkerRow(n)) {
        auto it = impl.markerRows.find(n);
        return it == impl.markerRows.end() ? 0 : it->second;
    }
    return n->getRowNumber();
}

// Laying the table out again: every row and cell is numbered afresh.
void resetNumbering(TableImpl& impl, const FObject* table)
{
    impl.rowCount = 0;
    impl.firstFooterRow = 0;
    impl.firstBodyRow = 0;
    impl.gridComplete = false;
    impl.hasHeader = false;
    impl.hasFooter = false;
    impl.markerRows.clear();
    impl.rowOwners.clear();
    {
        KwMutex hold(impl.gridLock);
        impl.grid.rows.clear();
        impl.grid.highestRow = 0;
    }
    for (FObject* g = firstRowGroup(table); g; g = nextFOSibling(g)) {
        for (FObject* r = firstFOChild(g, false); r; r = nextFOSibling(r)) {
            r->setRowNumber(0);
            for (FObject* c = firstFOChild(r, false); c; c = nextFOSibling(c))
                c->setRowNumber(0);
        }
    }
}

// Row spans end with their row group.
void clipSpans(TableImpl& impl, int32_t h, int32_t maxColumns)
{
    KwMutex hold(impl.gridLock);
    if (impl.grid.highestRow <= h)
        return;
    for (int32_t c = 1; c <= maxColumns; ++c) {
        FObject* cell = impl.grid.cellAt(h + 1, c);
        if (TableCellImpl* record = cell ? cell->getTableCellImpl() : nullptr)
            record->rowsSpanned = std::max(1, h - record->rowNumber + 1);
    }
    impl.grid.rows.erase(impl.grid.rows.upper_bound(h), impl.grid.rows.end());
    impl.grid.highestRow = h;
}

struct Walk {
    TableImpl& impl;
    FObject* table;
    FObject* node;
    Mode mode;
    int32_t limit;
    int32_t h;
    int32_t maxColumns;

    bool rowsOf(FObject* group, FObject* first);
    bool cellsOf(FObject* group, FObject* first);
    void numberMarker(FObject* marker)
    {
        if (!impl.markerRows.count(marker))
            impl.markerRows[marker] = ++h;
    }
};

// Rows of a group. Answers true when the walk stops inside the group.
bool Walk::rowsOf(FObject* group, FObject* first)
{
    if (mode == Mode::Group)
        return true; // rows are placed by their own format steps
    const bool body = isFONamed(group, KN_table_body);
    for (FObject* r = first; r; r = nextFOSibling(r)) {
        if (isMarkerRow(r)) {
            numberMarker(r);
            continue;
        }
        if (!isFONamed(r, KN_table_row))
            break;
        if (r->getRowNumber() != 0)
            continue;
        r->setRowNumber(++h);
        impl.rowOwners[h] = r;
        refineOnce(r);
        int32_t column = 1;
        for (FObject* c = firstFOChild(r, false); c; c = nextFOSibling(c)) {
            if (!isFONamed(c, KN_table_cell))
                continue;
            column = placeCell(impl, table, c, h, column);
            maxColumns = std::max(maxColumns, column - 1);
        }
        padRow(impl, table, r, h, maxColumns);
        const bool more = nextFOSibling(r) || nextFOSibling(group);
        if ((mode == Mode::Current || (mode == Mode::FixedStart && body)) && h >= impl.grid.highestRow
            && more)
            return true;
        if (mode == Mode::AutoStart && limit != 0 && h >= limit)
            return true;
    }
    return false;
}

// Cells standing directly in a group: rows are formed at starts-row and
// after ends-row.
bool Walk::cellsOf(FObject* group, FObject* first)
{
    const bool body = isFONamed(group, KN_table_body);
    std::vector<std::pair<FObject*, int32_t>> rows; // first cell and row of each row touched
    int32_t column = 1;
    bool newRow = true;
    for (FObject* c = first; c; c = nextFOSibling(c)) {
        if (!isFONamed(c, KN_table_cell))
            break;
        if (c->getRowNumber() != 0) {
            // Placed before: the placement goes on from it.
            if (!body)
                break;
            if (rows.empty() || rows.back().second != c->getRowNumber())
                rows.emplace_back(c, c->getRowNumber());
            column = c->getColumnNumber() + std::max(1, c->getColumnsSpanned());
            newRow = c->getComputedProperty(FPName(KN_ends_row)).isTrue();
            continue;
        }
        refineOnce(c);
        if (newRow || c->getComputedProperty(FPName(KN_starts_row)).isTrue()) {
            if (!rows.empty() || newRow || column > 1) {
                ++h;
                rows.emplace_back(c, h);
                impl.rowOwners[h] = c;
                column = 1;
            }
        }
        newRow = false;
        const int32_t row = rows.empty() ? h : rows.back().second;
        column = placeCell(impl, table, c, row, column);
        maxColumns = std::max(maxColumns, column - 1);
        newRow = c->getComputedProperty(FPName(KN_ends_row)).isTrue();
    }
    for (const auto& [cell, row] : rows)
        padRow(impl, table, cell, row, maxColumns);
    return (mode == Mode::Group || (mode == Mode::FixedStart && body)) && h >= impl.grid.highestRow
        && nextFOSibling(group);
}

} // namespace

void updateGrid(TableImpl& impl, FObject* table, FObject* node)
{
    if (impl.gridComplete || impl.gridFrozen || !table)
        return;
    const int32_t limit = getAutoLayoutLimit(table);
    Mode mode;
    FObject* group;
    if (!node) {
        mode = impl.fixedLayout ? Mode::FixedStart : Mode::AutoStart;
        if (impl.rowCount != 0)
            resetNumbering(impl, table);
        group = firstRowGroup(table);
        if (!group) {
            impl.gridComplete = true;
            return;
        }
    } else {
        const int32_t nodeRow = rowNumberOf(impl, node);
        if (!impl.fixedLayout && limit != 0 && impl.rowCount >= limit && nodeRow != 0
            && nodeRow < impl.rowCount)
            return;
        // A row placed before the last one is laid out again (a header or
        // footer repeated on a new piece): the rows after it are placed by
        // their own steps. Walking on would place one more row ahead of the
        // layout for each repeat, and read the body ever further ahead.
        if (impl.fixedLayout && nodeRow != 0 && nodeRow < impl.rowCount)
            return;
        if (isFONamed(node, KN_table_body)) {
            mode = Mode::Group;
            group = node;
        } else {
            if (isFONamed(node, KN_table_cell) && isFONamed(node->getParentNode(), KN_table_row))
                return; // its row places it
            mode = Mode::Current;
            group = asFO(node->getParentNode());
        }
    }
    Walk walk { impl, table, node, mode, limit, impl.rowCount, impl.columnCount };
    bool stopped = false;
    // The walk ends in the group where it stops, before the step to the
    // next group: that step would read the rest of the group from the input.
    for (FObject* g = group; g; g = nextFOSibling(g)) {
        if (isMarkerRow(g)) {
            walk.numberMarker(g);
            continue;
        }
        if (!isRowGroup(g))
            break;
        refineOnce(g);
        FObject* first = (mode == Mode::Current && node && node->getParentNode() == g)
            ? node
            : firstFOChild(g, true);
        if (first) {
            if (isFONamed(g, KN_table_footer)) {
                impl.hasFooter = true;
                if (impl.firstFooterRow == 0)
                    impl.firstFooterRow = walk.h + 1;
            } else if (isFONamed(g, KN_table_header)) {
                impl.hasHeader = true;
            } else if (impl.firstBodyRow == 0) {
                impl.firstBodyRow = walk.h + 1;
            }
            if (isFONamed(first, KN_table_cell))
                stopped = walk.cellsOf(g, first);
            else
                stopped = walk.rowsOf(g, first);
        }
        // A walk stopped inside a group may leave spans open for its
        // later rows.
        if (stopped)
            break;
        clipSpans(impl, walk.h, walk.maxColumns);
    }
    if (!stopped)
        impl.gridComplete = true;
    impl.rowCount = walk.h;
    if (walk.maxColumns > impl.columnCount) {
        // Columns gained: every earlier row gets empty cells for them.
        for (int32_t row = 1; row <= impl.rowCount; ++row) {
            auto owner = impl.rowOwners.find(row);
            if (owner == impl.rowOwners.end() || !impl.getCellAt(row, 1))
                continue;
            for (int32_t c = std::max(1, impl.columnCount); c <= walk.maxColumns; ++c)
                ensureCellAt(impl, table, owner->second, row, c);
        }
        impl.columnCount = walk.maxColumns;
        impl.columns.resize(size_t(impl.columnCount));
        impl.hasFlexibleColumns = true;
    }
}

} // namespace RynEngine::TableLayout
