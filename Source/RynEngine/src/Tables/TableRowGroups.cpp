// Row groups of a table: which group holds a grid row, the first and last
// rows of the table and of its groups, and the step from one row to the
// next in display order. Grid rows follow the document order (header,
// footer, bodies); on the page the footer comes last, and these queries
// translate between the two orders.
#include "TableGridSupport.h"
#include "TableRowSupport.h"

#include "../FOTree/FONodeTests.h"

#include "Tables/TableLayout.h"

namespace RynEngine::TableLayout {

using namespace TableGridSupport;

namespace {

bool isRowGroup(const KwNode* n)
{
    return isFONamed(n, KN_table_header) || isFONamed(n, KN_table_footer)
        || isFONamed(n, KN_table_body);
}

// The table's first row-group child: columns, captions and markers are
// passed over.
FObject* firstRowGroup(const FObject* table)
{
    // What leads the row groups is none.
    for (FObject* c = firstAfterColumns(table); c; c = nextFOSibling(c))
        if (isRowGroup(c))
            return c;
    return nullptr;
}

FObject* nextRowGroup(const FObject* group)
{
    for (FObject* c = nextFOSibling(group); c; c = nextFOSibling(c))
        if (isRowGroup(c))
            return c;
    return nullptr;
}

// The next row group, but none after a group still being read: the rows
// placed so far all lie in it or before it, and asking further would read
// the rest of the group from the input.
FObject* nextReadRowGroup(const FObject* group)
{
    return group->isLoading() ? nullptr : nextRowGroup(group);
}

// The grid row of a group's last row-level child (0 when it has none or
// none is numbered). Only the children read so far count: the walk goes
// back from the last of them and ends at the last numbered row (a row's
// cells never reach below the group's last row), while cells standing
// directly in the group are all looked at for their spans.
int32_t lastNumberedRow(const FObject* group)
{
    int32_t last = 0;
    for (KwNode* n = group->getLastChildFast(); n; n = n->getPreviousSibling()) {
        const FObject* c = asFO(n);
        if (!c || isFONamed(c, KN_marker) || isFONamed(c, KN_retrieve_table_marker))
            continue;
        const int32_t row = c->getRowNumber();
        if (row == 0)
            continue;
        const TableCellImpl* cell = c->getTableCellImpl();
        last = std::max(last, cell ? row + std::max(1, cell->rowsSpanned) - 1 : row);
        if (isFONamed(c, KN_table_row))
            break;
    }
    return last;
}

// The walk over the bodies from the first one.
FObject* bodyHolding(const TableImpl& impl, const FObject* table, int32_t n)
{
    if (impl.gridComplete && n > impl.rowCount)
        return nullptr;
    if (n == impl.rowCount) {
        // The last row placed: the last numbered group decides first.
        FObject* lastGroup = nullptr;
        for (FObject* g = firstRowGroup(table); g; g = nextReadRowGroup(g))
            if (g->getRowNumber() != 0)
                lastGroup = g;
        if (lastGroup && (lastGroup->getRowNumber() == n || lastNumberedRow(lastGroup) >= n))
            return lastGroup;
    }
    FObject* g = getFirstTableBody(table);
    while (g) {
        const int32_t first = g->getRowNumber();
        FObject* next = nextReadRowGroup(g);
        if (first == 0) {
            g = next;
            continue;
        }
        if (first > n)
            return nullptr;
        const int32_t nextFirst = next ? next->getRowNumber() : 0;
        if (nextFirst != 0 && nextFirst <= n) {
            g = next;
            continue;
        }
        return g;
    }
    return nullptr;
}

} // namespace

FObject* getTableHeader(const FObject* table)
{
    FObject* g = firstRowGroup(table);
    return isFONamed(g, KN_table_header) ? g : nullptr;
}

FObject* getTableFooter(const FObject* table)
{
    FObject* g = firstRowGroup(table);
    if (isFONamed(g, KN_table_header))
        g = nextRowGroup(g);
    return isFONamed(g, KN_table_footer) ? g : nullptr;
}

FObject* getFirstTableBody(const FObject* table)
{
    for (FObject* g = firstRowGroup(table); g; g = nextRowGroup(g))
        if (isFONamed(g, KN_table_body))
            return g;
    return nullptr;
}

FObject* findRowGroup(const TableImpl& impl, const FObject* table, int32_t n)
{
    if (!table || n < 1)
        return nullptr;
    if (impl.firstBodyRow != 0 && n >= impl.firstBodyRow)
        return bodyHolding(impl, table, n);
    if (n > impl.rowCount)
        return nullptr;
    if (impl.hasFooter && impl.firstFooterRow != 0 && n >= impl.firstFooterRow)
        return getTableFooter(table);
    return getTableHeader(table);
}

FObject* findRow(const TableImpl& impl, const FObject* table, int32_t n)
{
    (void)impl;
    if (!table || n <= 0)
        return nullptr;
    int32_t number = 0;
    for (FObject* g = firstRowGroup(table); g; g = nextRowGroup(g)) {
        for (FObject* c = firstFOChild(g, true); c; c = nextFOSibling(c)) {
            if (!isFONamed(c, KN_table_row))
                break;
            number = c->getRowNumber() != 0 ? c->getRowNumber() : number + 1;
            if (number == n)
                return c;
            if (number > n)
                return nullptr;
        }
    }
    return nullptr;
}

bool isFirstRow(const TableImpl& impl, int32_t n)
{
    if (impl.hasFooter && !impl.hasHeader && impl.firstBodyRow != 0)
        return n == impl.firstBodyRow;
    return n == 1;
}

bool isLastRow(const TableImpl& impl, const FObject* table, int32_t n)
{
    if (impl.hasFooter && !impl.footerRetrievedWithoutRows && impl.firstBodyRow != 0)
        return n + 1 == impl.firstBodyRow;
    if (n < impl.rowCount)
        return false;
    if (impl.gridComplete)
        return true;
    FObject* group = findRowGroup(impl, table, n);
    if (FObject* row = findRow(impl, table, n))
        return !nextFOSibling(row) && group && !nextFOSibling(group);
    return group && n >= lastNumberedRow(group) && !nextFOSibling(group);
}

bool isFirstRowOfGroup(const TableImpl& impl, const FObject* table, int32_t n)
{
    if (n == 1 || n == impl.firstBodyRow || n == impl.firstFooterRow)
        return true;
    const FObject* group = findRowGroup(impl, table, n);
    return group && (isFONamed(group, KN_table_body) || group == table) && group->getRowNumber() == n;
}

bool isLastRowOfGroup(const TableImpl& impl, const FObject* table, int32_t n)
{
    const FObject* group = findRowGroup(impl, table, n);
    if (!group)
        return false;
    const FObject* next = findRowGroup(impl, table, n + 1);
    return !next || next != group;
}

int32_t stepRow(const TableImpl& impl, const FObject* table, int32_t n, int32_t k)
{
    const FObject* start = findRowGroup(impl, table, n);
    if (!start)
        return 0;
    enum class Kind { header, footer, body };
    Kind g = isFONamed(start, KN_table_header) ? Kind::header
        : isFONamed(start, KN_table_footer)    ? Kind::footer
                                               : Kind::body;
    for (; k < 0 && n != 0; ++k) {
        if (g == Kind::footer && n == impl.firstFooterRow) {
            n = impl.rowCount;
            g = Kind::body;
        } else if (g == Kind::body && n == impl.firstBodyRow) {
            n = impl.firstFooterRow >= 1 ? impl.firstFooterRow - 1 : impl.firstBodyRow - 1;
            g = Kind::header;
        } else {
            --n;
        }
    }
    for (; k > 0 && n != 0; --k) {
        if (g == Kind::header && n + 1 == impl.firstFooterRow) {
            n = impl.firstBodyRow;
            g = Kind::body;
        } else if (g == Kind::footer && n + 1 == impl.firstBodyRow) {
            n = 0;
        } else if (g != Kind::header && g != Kind::footer && impl.gridComplete && n == impl.rowCount) {
            n = impl.hasFooter ? impl.firstFooterRow : 0;
            g = Kind::footer;
        } else {
            ++n;
        }
    }
    return n;
}

} // namespace RynEngine::TableLayout
