// The format step of a table: its areas, border model and layout mode, the
// column list and the first rows of the grid, the cells' measured widths
// and the final width of every column and of the table. The steps of row
// groups, rows and cells extend the grid as the loop reaches them.
#include "TableGridSupport.h"
#include "TableRowSupport.h"

#include "../FOTree/FONodeTests.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/Tables/TableAreas.h>
#include "Tables/TableLayout.h"

#include <algorithm>
#include <vector>

namespace RynEngine::TableLayout {

using namespace TableGridSupport;

namespace {

KwLength lengthOf(const KwValue& v)
{
    if (v.isNull() || v.isName())
        return KwLength::getAuto();
    return KwLength(v);
}

// border-separation: a plain length, or the inline and block components
// of a compound one (an auto component takes the plain one, else 0).
void readSeparation(TableImpl& impl, const FObject* table)
{
    impl.borderSeparationInline = KwLength(0);
    impl.borderSeparationBlock = KwLength(0);
    if (!impl.separateBorders)
        return;
    const KwValue v = table->getComputedProperty(FPName(KN_border_separation));
    if (v.isCompound()) {
        KwLength plain = lengthOf(v.getNamedItem(KwName()));
        if (plain.isAuto())
            plain = KwLength(0);
        const KwLength ipd = lengthOf(v.getNamedItem(KwName(KN_inline_progression_direction)));
        const KwLength bpd = lengthOf(v.getNamedItem(KwName(KN_block_progression_direction)));
        impl.borderSeparationInline = ipd.isAuto() ? plain : ipd;
        impl.borderSeparationBlock = bpd.isAuto() ? plain : bpd;
        return;
    }
    const KwLength plain = lengthOf(v);
    impl.borderSeparationInline = impl.borderSeparationBlock = plain.isAuto() ? KwLength(0) : plain;
}

bool isRowLevelSkip(const KwNode* n)
{
    return isFONamed(n, KN_retrieve_table_marker) || isFONamed(n, KN_marker);
}

// Measures the cells of the rows within the limit; an element not placed
// yet (still being read) ends the walk.
void measureCells(TableImpl& impl, FObject* table)
{
    const int32_t limit = getAutoLayoutLimit(table);
    auto beyond = [&](const FObject* e) {
        const int32_t row = e->getRowNumber();
        return row == 0 || (limit != 0 && row > limit);
    };
    for (FObject* group = firstFOChild(table, true); group; group = nextFOSibling(group)) {
        if (isColumnElement(group) || isRowLevelSkip(group) || isFONamed(group, KN_table_caption))
            continue;
        for (FObject* child = firstFOChild(group, false); child; child = nextFOSibling(child)) {
            if (isRowLevelSkip(child))
                continue;
            if (beyond(child))
                return;
            if (isFONamed(child, KN_table_cell)) {
                measureTableCell(impl, table, child, false);
            } else if (isFONamed(child, KN_table_row)) {
                for (FObject* cell = firstFOChild(child, false); cell; cell = nextFOSibling(cell))
                    if (isFONamed(cell, KN_table_cell))
                        measureTableCell(impl, table, cell, false);
            }
        }
    }
}

// Widths given by the column elements once the proportional unit is known.
void applyProportionalWidths(TableImpl& impl, FObject* table, const std::vector<bool>& fixed)
{
    for (FObject* column = firstFOChild(table, true); column; column = nextFOSibling(column)) {
        if (isFONamed(column, KN_table_caption))
            continue;
        if (!isColumnElement(column))
            break;
        const TableColumnImpl* record = column->getTableColumnImpl();
        if (!record || record->columnNumber < 1)
            break;
        KwLength width = impl.proportionalUnit;
        if (column->hasExplicitProperty(FPName(KN_column_width))) {
            // Evaluated again: proportional-column-width(N) now answers N
            // times the unit.
            column->refineProperties();
            const KwLength given = lengthOf(column->getComputedProperty(FPName(KN_column_width)));
            if (!given.isAuto())
                width = given;
        }
        const int32_t last = record->columnNumber
            + std::max(1, record->columnsSpanned) * std::max(1, record->columnsRepeated) - 1;
        for (int32_t k = record->columnNumber; k <= last && size_t(k) <= impl.columns.size(); ++k)
            impl.columns[size_t(k - 1)].assign(width);
    }
    for (size_t k = 0; k < impl.columns.size(); ++k)
        if (!fixed[k])
            impl.columns[k].assign(impl.proportionalUnit);
}

// Fixed layout of a CSS table: the columns without a fixed width take
// their widths from the cells of the first row.
void widenFlexibleColumnsByFirstRow(TableImpl& impl, FObject* table)
{
    FObject* group = firstFOChild(table, true);
    while (group && (isColumnElement(group) || isFONamed(group, KN_table_caption)))
        group = nextFOSibling(group);
    FObject* first = group ? firstFOChild(group, false) : nullptr;
    if (!first)
        return;
    std::vector<FObject*> cells;
    if (isFONamed(first, KN_table_row)) {
        for (FObject* cell = firstFOChild(first, false); cell; cell = nextFOSibling(cell))
            if (isFONamed(cell, KN_table_cell))
                cells.push_back(cell);
    } else if (isFONamed(first, KN_table_cell)) {
        cells.push_back(first);
    }
    const KwLength separation = impl.separateBorders ? impl.borderSeparationInline : KwLength(0);
    for (FObject* cell : cells) {
        if (!measureTableCell(impl, table, cell, true))
            continue;
        const TableCellImpl* record = cell->getTableCellImpl();
        if (!record || record->columnNumber < 1)
            continue;
        const int32_t span = std::max(1, record->columnsSpanned);
        const KwLength w = (record->minimumWidth - separation) / float(span);
        // With separate borders, half the separation goes to the first
        // covered column and half to the last one set (both to a single
        // column).
        int32_t lastSet = 0;
        for (int32_t k = record->columnNumber;
             k < record->columnNumber + span && size_t(k) <= impl.columns.size(); ++k) {
            TableColumnEntry& e = impl.columns[size_t(k - 1)];
            if (e.isFixed())
                continue;
            KwLength width = w;
            if (impl.separateBorders && k == record->columnNumber)
                width += separation * 0.5f;
            e.range = RyLengthRange(width, width, width, width);
            e.weight = KwLength(0);
            e.isPercentage = false;
            lastSet = k;
        }
        if (impl.separateBorders && lastSet > 0) {
            TableColumnEntry& e = impl.columns[size_t(lastSet - 1)];
            const KwLength width = e.range.getLength() + separation * 0.5f;
            e.range = RyLengthRange(width, width, width, width);
        }
    }
}

} // namespace

void resolveColumnWidths(TableImpl& impl, FObject* table, Area* tableArea, Area* viewport)
{
    const int32_t n = impl.columnCount;
    const KwLength separation
        = impl.separateBorders ? impl.borderSeparationInline * float(n + 1) : KwLength(0);
    KwLength fixedSum(0);
    int32_t flexibleCount = 0;
    int32_t autoCount = 0;
    RyLengthRange declared(KwLength(0), KwLength(0), KwLength(0), KwLength(0));
    std::vector<bool> fixed(impl.columns.size());
    for (size_t k = 0; k < impl.columns.size(); ++k) {
        TableColumnEntry& e = impl.columns[k];
        RyLengthRange& r = e.range;
        if (e.isPercentage)
            r = RyLengthRange(r.getMinimum() * 0.5f, r.getOptimum(), r.getMaximum() * 2.0f, r.getLength());
        if (e.isFixed()) {
            fixedSum += r.getLength();
            r = RyLengthRange(r.getMinimum(), r.getOptimum(), r.getMaximum() * 2.0f, r.getLength());
            fixed[k] = true;
        } else {
            ++flexibleCount;
        }
        if (e.isAllAuto())
            ++autoCount;
        else
            declared += r;
    }
    KwLength width = tableArea->getIPDimRange().getLength();
    if (autoCount > 0 && width < declared.getLength() + separation) {
        // No room for columns without a width.
        flexibleCount -= autoCount;
        autoCount = 0;
    }
    bool distribute = false;
    if (flexibleCount > 0) {
        if (width >= fixedSum + separation)
            distribute = true;
        else
            flexibleCount = 0;
    }
    if (impl.proportionalSum != 0)
        distribute = true;
    if (!distribute) {
        fixedSum += separation;
        if (impl.fixedLayout && tableArea->isCSS() && declared.getLength() > KwLength(0)
            && width > fixedSum) {
            // A fixed CSS table wider than its columns stretches them.
            const float d = declared.getDeviation(declared.getLength() + width - fixedSum);
            for (TableColumnEntry& e : impl.columns)
                e.assign(e.range.getLengthByDeviation(d));
        } else if (n >= 1) {
            tableArea->setIPDim(fixedSum);
            viewport->setIPDim(fixedSum);
            for (size_t k = 0; k < impl.columns.size(); ++k)
                if (!fixed[k])
                    impl.columns[k].assign(KwLength(0));
        }
        return;
    }
    const RyLengthRange inlineRange = tableArea->getIPDimRange();
    width = inlineRange.getLength();
    if (!inlineRange.getMaximum().isAuto() && width > inlineRange.getMaximum()) {
        width = inlineRange.getMaximum();
        tableArea->setIPDim(width);
    }
    if (!inlineRange.getMinimum().isAuto() && width < inlineRange.getMinimum()) {
        width = inlineRange.getMinimum();
        tableArea->setIPDim(width);
    }
    width -= separation;
    const KwLength available = width - fixedSum;
    if (impl.proportionalSum == 0) {
        if (autoCount > 0) {
            const KwLength share = (width - declared.getLength()) / float(autoCount);
            for (TableColumnEntry& e : impl.columns)
                if (e.isAllAuto())
                    e.assign(share);
        } else {
            const float d = declared.getDeviation(width);
            for (TableColumnEntry& e : impl.columns)
                e.assign(e.isAllAuto() ? KwLength(0) : e.range.getLengthByDeviation(d));
        }
        return;
    }
    impl.proportionalSum += float(flexibleCount);
    impl.proportionalUnit = available / impl.proportionalSum;
    applyProportionalWidths(impl, table, fixed);
}

void formatTable(TableImpl& impl, FObject* table)
{
    FContext* context = table->getFContext();
    if (!context)
        return;
    impl.savedFooterPending = context->tableFlags().footerPending;
    context->tableFlags().footerPending = false;
    context->tableFlags().tableStartPending = true;

    KwPtr<Area> viewport = table->createArea(KwName(KN_TableViewportArea), context->getCurrentArea());
    if (!viewport)
        return;
    context->pushArea(viewport.get());
    KwPtr<Area> tableArea = table->createArea(KwName(KN_TableArea), viewport.get());
    if (!tableArea)
        return;
    // The table area fills its viewport from the viewport's content edges;
    // left auto, the corners of a border it draws (collapsed model) would
    // have no place.
    for (RySideEnum side : { RY_SIDE_BEFORE, RY_SIDE_START })
        tableArea->setPosition(RySide(side), KwLength(0));
    context->pushArea(tableArea.get());
    const bool widthFixed = tableArea->getFlag(AreaFlag::IPDIM_SPECIFIED);

    const KwValue summary = table->getComputedProperty(FPName(KN_summary));
    if (!summary.isNull() && !summary.toValueText().isEmpty())
        tableArea->setTrait(FPName(KN_summary), summary);

    impl.separateBorders
        = table->getComputedProperty(FPName(KN_border_collapse)).getNameValue() == KN_separate;
    // Collapsed borders with padding on the table itself come with the
    // cell borders; nothing to settle before them.
    impl.fixedLayout = false;
    impl.fixedLayoutWithoutWidth = false;
    if (table->getComputedProperty(FPName(KN_table_layout)).getNameValue() == KN_fixed) {
        // A CSS table with fixed layout and no fixed width is laid out
        // automatically.
        if (widthFixed)
            impl.fixedLayout = true;
        else if (!table->isCSS())
            impl.fixedLayoutWithoutWidth = true;
    }
    readSeparation(impl, table);
    buildColumns(impl, table, false);
    updateGrid(impl, table, nullptr);
    if (table->isCSS() && impl.hasFlexibleColumns && (impl.fixedLayout || impl.fixedLayoutWithoutWidth))
        widenFlexibleColumnsByFirstRow(impl, table);
    if (!impl.fixedLayout) {
        measureCells(impl, table);
        if (impl.proportionalSum == 0) {
            collectColumnWidths(impl);
            distributeColumnWidths(impl, tableArea.get());
        } else {
            tableArea->setIPDim(tableArea->getIPDimRange().getLength());
        }
    }
    resolveColumnWidths(impl, table, tableArea.get(), viewport.get());
    // Rows already in the piece (a table laid out again) stand in their
    // final order; their header rows are left as they were settled.
    if (auto* piece = kw_cast<TableArea>(tableArea.get()))
        piece->stackRows(true, true);
    // Clearance beside side floats is settled with the float layout.
}

void finishTable(TableImpl& impl, FObject* table)
{
    FContext* context = table->getFContext();
    if (!context)
        return;
    Area* tableArea = nullptr;
    for (Area* a = context->getCurrentArea(); a; a = a->getParentArea())
        if (kw_cast<TableArea>(a) && a->getGeneratedBy() == table)
            tableArea = a;
    // The table area's finish stacks the rows and builds the background
    // areas of columns and row groups over them.
    if (tableArea)
        mapCollapsedBorderStyles(tableArea);
    // Closes what is still open inside the table (rows and cells left open
    // by content cut short), then the table area and its viewport.
    for (Area* current = context->getCurrentArea(); current; current = context->getCurrentArea()) {
        Area* viewport = current;
        while (viewport && !(kw_cast<TableViewportArea>(viewport) && viewport->getGeneratedBy() == table))
            viewport = viewport->getParentArea();
        if (!viewport)
            break;
        const bool last = current == viewport;
        if (auto* row = kw_cast<TableRowArea>(current))
            releaseRowPieces(row);
        context->popArea();
        if (last)
            break;
    }
    continueWithCaptionAfter(table);
    context->tableFlags().tableStartPending = false;
    context->tableFlags().footerPending = impl.savedFooterPending;
}

void resetTableRowGroups(TableImpl& impl, FObject* table)
{
    if (FContext* context = table->getFContext())
        context->tableFlags().footerPending = impl.savedFooterPending;
    {
        KwMutex hold(impl.gridLock);
        impl.grid.rows.clear();
    }
    impl.columns.clear();
}

void formatTableRowGroup(FObject* body)
{
    FObject* table = asFO(body->getParentNode());
    if (!isFONamed(table, KN_table))
        return;
    if (TableImpl* impl = table->getTableImpl())
        updateGrid(*impl, table, body);
}

void formatTableRow(FObject* row)
{
    FObject* table = findTable(row);
    TableImpl* impl = table ? table->getTableImpl() : nullptr;
    if (!impl)
        return;
    if (isFONamed(row->getParentNode(), KN_marker)) {
        // A row retrieved from a marker stands in the place of its retrieve
        // element: its cells take that element's grid row.
        const int32_t n = row->getRowNumber();
        if (n > 0) {
            // Retrieved again for another piece: the cells placed last
            // time leave the row first.
            KwMutex hold(impl->gridLock);
            impl->grid.rows.erase(n);
        }
        int32_t column = 1;
        for (FObject* c = firstFOChild(row, false); c && n > 0; c = nextFOSibling(c))
            if (isFONamed(c, KN_table_cell))
                column = placeCell(*impl, table, c, n, column);
    } else {
        updateGrid(*impl, table, row);
    }
    beginTableRow(*impl, table, row);
}

void finishTableRow(FObject* row)
{
    endTableRow(row);
}

} // namespace RynEngine::TableLayout
