// The cell grid of a table: rows numbered, cells given their columns and
// spans, empty positions filled with implied cells, overlaps reported. The
// grid grows as rows arrive: each call places what it is given and stops
// where the layout does not need more yet.
#include "TableGridSupport.h"
#include "TableLimits.h"

#include "../FOTree/FONodeTests.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Formatter/FContext.h>
#include "Tables/FOTableElements.h"
#include <RynEngine/Tables/TableAreas.h>
#include "Tables/TableLayout.h"

#include <KwCommon/KwNameEnum.h>

#include <algorithm>

namespace RynEngine {

// --- TableImpl and TableGrid ----------------------------------------------------------

TableImpl::TableImpl() = default;
TableImpl::~TableImpl() = default;

// Takes gridLock itself. Code that already holds the lock, such as the column search in placeCell,
// reads grid.cellAt directly instead.
FObject* TableImpl::getCellAt(int32_t row, int32_t column) const
{
    KwMutex hold(gridLock);
    return grid.cellAt(row, column);
}

// Works in two passes. While proportionalUnit is zero, each call adds its factor to
// proportionalFactor and yields no width; once the unit is set, the same call returns the real
// width. Factors 1 and 3 sum to 4, and with a unit of 20pt they then give 20pt and 60pt. A column
// asked for twice in the first pass is counted twice.
KwLength TableImpl::getProportionalColumnWidth(float n)
{
    if (proportionalUnit.isZero()) {
        proportionalFactor += n;
        return KwLength(0);
    }
    return proportionalUnit * n;
}

namespace TableLayout {

// Drops grid entries of body rows that layout no longer needs, and returns whether it did. A
// refusal only postpones this, because a later row that passes also erases the earlier body rows
// still held.
bool releaseDrawnRow(const TableRowArea* row)
{
    if (!row || !row->isBodyRow() || row->getPreviousContinued() || row->getNextContinued())
        return false;
    FObject* element = row->getGeneratedBy();
    if (!isFONamed(element, KN_table_row))
        return false;
    FObject* table = element->getAncestorFO(KwName(KN_table));
    TableImpl* impl = table ? table->getTableImpl() : nullptr;
    const int32_t n = row->getTableRowNumber();
    // The grid is keyed by row number, so the area and its element must agree on it before
    // anything is erased.
    if (!impl || n <= 0 || element->getRowNumber() != n)
        return false;
    KwMutex hold(impl->gridLock);
    auto at = impl->grid.rows.find(n);
    if (at != impl->grid.rows.end())
        for (const KwPtr<FObject>& cell : at->second) {
            // placeCell enters a spanning cell in each row it covers, so row n's own slots show
            // cells that reach across it. A cell starting in row 5 with three rows covers 5 to 7
            // and blocks release at 5, 6 and 7.
            const TableCellImpl* record = cell ? cell->getTableCellImpl() : nullptr;
            if (record && (record->rowNumber < n || record->rowNumber + std::max(1, record->rowsSpanned) - 1 > n))
                return false; // a cell spans rows on other pages
        }
    // Header and footer rows, numbered before the body, are laid out again
    // on later pieces and stay.
    const int32_t firstBody = std::max(impl->firstBodyRow, 1);
    // The two ranges end differently: row n keeps its cells but loses its owner entry. With
    // firstBody 3 and n 7, grid rows 3 to 6 and owners 3 to 7 go.
    impl->grid.rows.erase(impl->grid.rows.lower_bound(firstBody), impl->grid.rows.lower_bound(n));
    impl->rowOwners.erase(impl->rowOwners.lower_bound(firstBody), impl->rowOwners.upper_bound(n));
    return true;
}

} // namespace TableLayout

// Rows and columns count from 1, so column 3 is slot 2. A row's vector reaches only as far as its
// highest column used, and a position beyond it reads as empty. Takes no lock; callers hold
// gridLock.
FObject* TableGrid::cellAt(int32_t row, int32_t column) const
{
    if (row < 1 || column < 1)
        return nullptr;
    auto it = rows.find(row);
    if (it == rows.end() || size_t(column) > it->second.size())
        return nullptr;
    return it->second[size_t(column - 1)].get();
}

// Puts a cell into one position, or clears it when cell is null, and returns whether it displaced
// another placed cell. The newcomer wins the slot either way. Column must be at least 1, and the
// caller holds gridLock.
bool TableGrid::occupy(int32_t row, int32_t column, FObject* cell, bool suppressed)
{
    if (row > highestRow)
        highestRow = row;
    std::vector<KwPtr<FObject>>& slots = rows[row];
    if (slots.size() < size_t(column))
        slots.resize(size_t(column));
    KwPtr<FObject>& slot = slots[size_t(column - 1)];
    bool overlap = false;
    if (cell) {
        TableCellImpl* record = cell->getTableCellImpl();
        // Suppressed placement neither checks for an overlap nor marks the cell as placed, so a
        // later real placement over it raises no message either. Entering the same cell again, or
        // a cell inside a marker, is no overlap.
        if (!suppressed && record) {
            const TableCellImpl* earlier = slot ? slot->getTableCellImpl() : nullptr;
            overlap = earlier && earlier->placed && slot.get() != cell
                && !cell->getAncestorByName(KwName(KN_marker));
            record->placed = true;
        }
    }
    slot = KwPtr<FObject>(cell);
    // A row whose last cell is cleared leaves the map, but highestRow does not go back down. The
    // slot references are dead after the erase.
    if (!cell && std::all_of(slots.begin(), slots.end(), [](const KwPtr<FObject>& c) { return !c; }))
        rows.erase(row);
    return overlap;
}

namespace TableGridSupport {

// Needs the cell's column number and span, so placeCell stores both before calling this. A cell
// without a column element depends on its own visibility alone.
bool isVisibleCell(const FObject* cell)
{
    if (cell->getComputedProperty(FPName(KN_visibility)).getNameValue() != KN_visible)
        return false;
    const FObject* table = TableLayout::findTable(cell);
    const FObject* column = table
        ? TableLayout::findColumnElementForCell(table, 0, cell->getColumnNumber(),
              std::max(1, cell->getColumnsSpanned()))
        : nullptr;
    return !column || column->getComputedProperty(FPName(KN_visibility)).getNameValue() == KN_visible;
}

int32_t cappedNumber(FObject* element, KwNameEnum property, int32_t limit)
{
    const FPName name(property);
    if (!element->hasExplicitProperty(name))
        return 0;
    const KwValue v = element->getComputedProperty(name);
    if (!v.isNumeric())
        return 0;
    const double d = v.getRealValue();
    // Compared as a double, so a huge value is capped before it could overflow the integer
    // conversion. Fractions are cut off: 2.7 gives 2, and 0.5 gives 0, which callers raise to
    // their default.
    if (d > double(limit)) {
        element->reportError(TableLimits::VALUE_CAPPED, name.getLocalName().toString(),
            element->getExplicitProperty(name).toValueText(), element->getNodeName());
        return limit;
    }
    return d < 1 ? 0 : int32_t(d);
}

FObject* firstFOChild(const KwNode* node, bool skipMarkers)
{
    for (KwNode* c = node ? node->getFirstChild() : nullptr; c; c = c->getNextSibling()) {
        if (!c->isFO() || isChangeBarLike(c))
            continue;
        if (skipMarkers && isFONamed(c, KN_marker))
            continue;
        return static_cast<FObject*>(c);
    }
    return nullptr;
}

// Markers are not passed over here, unlike in firstFOChild with skipMarkers, so callers walking
// the children can meet one.
FObject* nextFOSibling(const KwNode* node)
{
    for (KwNode* c = node ? node->getNextSibling() : nullptr; c; c = c->getNextSibling())
        if (c->isFO() && !isChangeBarLike(c))
            return static_cast<FObject*>(c);
    return nullptr;
}

bool isChangeBarLike(const KwNode* n)
{
    return isFONamed(n, KN_change_bar_begin) || isFONamed(n, KN_change_bar_end);
}

bool isColumnElement(const KwNode* n)
{
    return isFONamed(n, KN_table_column);
}

FObject* firstAfterColumns(const FObject* table)
{
    auto leads = [](const KwNode* n) {
        return isColumnElement(n) || isFONamed(n, KN_table_caption) || isFONamed(n, KN_marker);
    };
    const TableImpl* impl = table ? table->getTableImpl() : nullptr;
    if (impl && impl->firstAfterColumns) {
        // Still the table's child, and what stands before it still leads.
        FObject* kept = impl->firstAfterColumns.get();
        // The kept child is checked again on each call, since nodes may have been moved or
        // inserted since. Only its nearest formatting-object sibling before it is looked at, which
        // spares the walk over all columns.
        if (kept->getParentNode() == table) {
            const KwNode* before = kept->getPreviousSibling();
            while (before && (!before->isFO() || isChangeBarLike(before)))
                before = before->getPreviousSibling();
            if (!before || leads(before))
                return kept;
        }
        impl->firstAfterColumns = nullptr;
    }
    FObject* c = firstFOChild(table, true);
    while (c && leads(c))
        c = nextFOSibling(c);
    // A null result is not kept, so a table whose later children are still to be read is searched
    // again next time.
    if (impl && c)
        impl->firstAfterColumns = KwPtr<FObject>(c);
    return c;
}

void refineOnce(FObject* element)
{
    if (!element->getFlag(FOFlag::REFINED))
        element->refineProperties();
}

} // namespace TableGridSupport

using namespace TableGridSupport;

namespace TableLayout {

// The search starts at the parent, so a table passed in yields the table enclosing it, not itself.
// It ends at the first ancestor that is no formatting object.
FObject* findTable(const KwNode* node)
{
    for (KwNode* p = node ? node->getParentNode() : nullptr; p && p->isFO(); p = p->getParentNode())
        if (isFONamed(p, KN_table))
            return static_cast<FObject*>(p);
    return nullptr;
}

void occupyGridCell(TableImpl& impl, FObject* table, int32_t row, int32_t column, FObject* cell)
{
    const FContext* context = table->getFContext();
    const bool suppressed = context && context->tableFlags().suppressGridMessages;
    bool overlap;
    {
        KwMutex hold(impl.gridLock);
        overlap = impl.grid.occupy(row, column, cell, suppressed);
    }
    // Reported outside the lock: the error queue takes a lock of its own.
    if (overlap)
        table->reportError(0x2B8C, UnicodeString::fromUTF8(std::to_string(row)),
            UnicodeString::fromUTF8(std::to_string(column)));
}

// Settles a cell's column and spans, enters it in each position it covers, and returns the column
// after it, where the next cell can start looking. If column 2 is taken from the row above, a cell
// of two columns offered column 2 lands in 3 and 4 and returns 5.
int32_t placeCell(TableImpl& impl, FObject* table, FObject* cell, int32_t row, int32_t column)
{
    refineOnce(cell);
    cell->setRowNumber(row);
    int32_t c = cappedNumber(cell, KN_column_number, TableLimits::MAX_COLUMNS);
    // A column number given on the cell is used even when that position is taken; only cells
    // without one move on to the next free column.
    if (c <= 0) {
        c = std::max(1, column);
        KwMutex hold(impl.gridLock);
        while (c < TableLimits::MAX_COLUMNS && impl.grid.cellAt(row, c))
            ++c;
    }
    cell->setColumnNumber(c);
    cell->setPropertyValue(FPName(KN_column_number), KwValue(c));
    int32_t columns = std::max(1, cappedNumber(cell, KN_number_columns_spanned, TableLimits::MAX_COLUMNS));
    // The span stops at the last column a table may have.
    columns = std::min(columns, TableLimits::MAX_COLUMNS - c + 1);
    const int32_t rows = std::max(1, cappedNumber(cell, KN_number_rows_spanned, TableLimits::MAX_ROWS_SPANNED));
    if (TableCellImpl* record = cell->getTableCellImpl()) {
        record->columnsSpanned = columns;
        record->rowsSpanned = rows;
    }
    cell->setPropertyValue(FPName(KN_number_columns_spanned), KwValue(columns));
    cell->setPropertyValue(FPName(KN_number_rows_spanned), KwValue(rows));
    // Whether the cell and its column are visible is settled once for all
    // the positions it occupies.
    cell->setFlag(CELL_VISIBLE, isVisibleCell(cell));
    for (int32_t r = row; r < row + rows; ++r)
        for (int32_t k = c; k < c + columns; ++k)
            occupyGridCell(impl, table, r, k, cell);
    return c + columns;
}

// Returns the cell at a position, creating an implied one if it is empty. The owner is either the
// table row or, for cells directly in a row group, a cell of that row from which the search for
// the insertion point starts.
FObject* ensureCellAt(TableImpl& impl, FObject* table, FObject* owner, int32_t row, int32_t column)
{
    if (FObject* cell = impl.getCellAt(row, column))
        return cell;
    KwPtr<FOTableCell> made = FOTableCell::createImpliedCell(table->getOwnerDocument(), row, column);
    if (!made || !owner)
        return nullptr;
    if (isFONamed(owner, KN_table_row)) {
        owner->appendChild(made.get());
    } else {
        // Cells directly in a row group: the new cell goes after the row's
        // last cell before it and closes the row in its place.
        FObject* last = owner;
        for (FObject* n = nextFOSibling(last); n && isFONamed(n, KN_table_cell); n = nextFOSibling(n)) {
            // Stops at a cell not yet numbered, one of a later row, or one further right, so the
            // new cell keeps column order.
            if (n->getRowNumber() == 0 || n->getRowNumber() > row || n->getColumnNumber() > column)
                break;
            last = n;
        }
        KwNode* parent = last->getParentNode();
        if (!parent)
            return nullptr;
        parent->insertBefore(made.get(), last->getNextSibling());
        const FPName endsRow(KN_ends_row);
        // The end-of-row mark moves to the new cell; left on the old one, it would end the row
        // before the implied cell.
        if (last->getComputedProperty(endsRow).isTrue()) {
            last->setExplicitProperty(endsRow, KwValue(KwName(KN_false)));
            last->setPropertyValue(endsRow, KwValue(KwName(KN_false)));
            made->setExplicitProperty(endsRow, KwValue(KwName(KN_true)));
        }
    }
    // Placed only after insertion into the tree, because isVisibleCell finds the table by walking
    // up the cell's parents.
    placeCell(impl, table, made.get(), row, column);
    return made.get();
}

// Positions covered by spans count as filled. With four columns, a cell in 1 and another spanning
// 2 and 3, only column 4 gets an implied cell.
void padRow(TableImpl& impl, FObject* table, FObject* owner, int32_t row, int32_t columnCount)
{
    for (int32_t c = 1; c <= columnCount; ++c)
        ensureCellAt(impl, table, owner, row, c);
}

} // namespace TableLayout

} // namespace RynEngine
