// Rows and cells of a table laid out on its grid: each row opens its area
// in the table area at the place the rows before it leave, each cell
// opens its area in the row at its columns' offset and width, and the
// cell's finish step closes it, hides it when it is empty and hidden,
// carries it over page breaks with its row and ends implicit rows.
#include "TableGridSupport.h"
#include "TableRowSupport.h"

#include "../FOTree/FONodeTests.h"
#include "BlockLayout/BreakServices.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Formatter/FContext.h>
#include "Markers/FOMarker.h"
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/Tables/TableAreas.h>
#include "Tables/TableBreaking.h"
#include "Tables/TableLayout.h"

#include <algorithm>

namespace RynEngine::TableLayout {

using namespace TableGridSupport;

namespace {

// The kind of group a row belongs to, by its parent (for retrieved marker
// content, by the place the content stands in): the element name of the
// header, footer or body; anything else counts as a body.
KwName rowGroupKindOf(const FObject* element)
{
    const KwNode* parent = element->getParentNode();
    if (const auto* marker = kw_cast<FOMarker>(parent)) {
        // Retrieved marker content stands where its retrieve element is
        // (in a header or footer); the marker itself tells nothing.
        parent = marker->getRetrievedBy();
        while (parent && isFONamed(parent, KN_retrieve_table_marker))
            parent = parent->getParentNode();
    }
    if (isFONamed(parent, KN_table_header))
        return KwName(KN_table_header);
    if (isFONamed(parent, KN_table_footer))
        return KwName(KN_table_footer);
    return KwName(KN_table_body);
}

TableRowArea* previousRowArea(const Area* area)
{
    for (Area* a = area->getPreviousSiblingArea(); a; a = a->getPreviousSiblingArea())
        if (auto* row = kw_cast<TableRowArea>(a))
            return row;
    return nullptr;
}

// Whether the implicit row ends after the cell: it says so, the next cell
// starts a row, or no cell follows.
bool endsImplicitRow(const FObject* cell)
{
    if (cell->getComputedProperty(FPName(KN_ends_row)).getNameValue() == KN_true)
        return true;
    const FObject* next = nextFOSibling(cell);
    while (next && !isFONamed(next, KN_table_cell))
        next = nextFOSibling(next);
    if (!next)
        return true;
    return next->getComputedProperty(FPName(KN_starts_row)).getNameValue() == KN_true;
}

// Whether a cell area holds no content: no child area, or a chain of
// only children that are plain block areas ending without content (the
// boxes wrapped around nothing).
bool holdsNoContent(const Area* area)
{
    const Area* child = area->getFirstChildArea();
    while (child) {
        if (child->getNextSiblingArea() || child->getAreaLocalName() != KN_BlockArea)
            return false;
        child = child->getFirstChildArea();
    }
    return true;
}

// empty-cells: the cell's own value, or else the one its column gives.
bool hidesWhenEmpty(const FObject* cell)
{
    const FPName name(KN_empty_cells);
    return cell->getComputedProperty(name).getNameValue() == KN_hide
        || cell->getColumnPropertyValue(name).getNameValue() == KN_hide;
}

void copyCellRecord(const FObject* cell, const TableCellImpl& record, TableCellArea* cellArea,
                    bool collapsing)
{
    cellArea->setSpans(record.columnsSpanned, record.rowsSpanned);
    cellArea->setTableRowNumber(record.rowNumber);
    bool border = false;
    bool padding = false;
    for (int i = 0; i < 4; ++i) {
        const TableCellBorderSide& side = record.borders[i];
        const RySide s(RySideEnum(RY_SIDE_BEFORE + i));
        const bool visible = !side.style.isEmpty() && side.style != KN_none && side.style != KN_hidden;
        const KwLength width = visible ? side.width : KwLength(0);
        cellArea->setCellBorder(s, side.style.isEmpty() ? KwName(KN_none) : side.style,
                                !side.color.isInvalid() ? side.color : KwColor::getTransparent(),
                                width);
        // The collapsing model resolves every side, hidden and none included.
        border = border || visible || collapsing;
        cellArea->setCellPadding(s, side.padding);
        padding = padding || !side.padding.isZero();
    }
    if (border)
        cellArea->setFlag(AreaFlag::BORDER, true);
    if (padding)
        cellArea->setFlag(AreaFlag::PADDING, true);
}

} // namespace

// --- Row support shared with the table's other steps ---------------------------------

RyLengthRange rowBlockExtent(const Area* row)
{
    // How tall a row is comes with the table areas' row stacking; until a
    // row has an extent it takes none.
    RyLengthRange r = row->getStoredBPDimRange();
    KwLength parts[4] = { r.getLength(), r.getMinimum(), r.getOptimum(), r.getMaximum() };
    for (KwLength& p : parts)
        if (p.isAuto())
            p = KwLength(0);
    return RyLengthRange(parts[0], parts[1], parts[2], parts[3]);
}

TableArea* enclosingTable(const Area* area)
{
    for (Area* a = area ? area->getParentArea() : nullptr; a; a = a->getParentArea())
        if (auto* t = kw_cast<TableArea>(a))
            return t;
    return nullptr;
}

// --- Row steps -------------------------------------------------------------------------

TableRowArea* beginTableRow(TableImpl& impl, FObject* table, FObject* element)
{
    (void)impl;
    (void)table;
    FContext* context = element->getFContext();
    auto* tableArea = context ? kw_cast<TableArea>(context->getCurrentArea()) : nullptr;
    if (!tableArea)
        return nullptr;
    const KwName kind = rowGroupKindOf(element);
    FObject* owner = isFONamed(element, KN_table_row) ? element : asFO(element->getParentNode());
    if (!owner)
        return nullptr;

    KwPtr<Area> area = owner->createArea(KwName(KN_TableRowArea), tableArea);
    auto* row = kw_cast<TableRowArea>(area.get());
    if (!row)
        return nullptr;
    row->setTableRowNumber(element->getRowNumber());
    row->setRowGroupType(kind);
    // The row spans the table's width: its start and end edges are fixed
    // here, so its box (where the row's background is drawn) has finite
    // sides and not ones derived from an unset position.
    row->setPosition(RySide(RY_SIDE_START), KwLength(0));
    row->setPosition(RySide(RY_SIDE_END), KwLength(0));
    // The new row goes where the stacking puts it: a header row laid out
    // again after body rows before the first body row, a body row below
    // the rows before it (footer rows reserve their room above the body).
    tableArea->stackRows(false, true);
    context->pushArea(row);

    // A row's padding never applies to its row area.
    for (KwNameEnum padding : { KN_padding_start, KN_padding_end, KN_padding_before, KN_padding_after })
        if (owner->hasExplicitProperty(FPName(padding)))
            row->setTrait(FPName(padding), KwValue(KwLength(0)));
    return row;
}

void releaseRowPieces(TableRowArea* row)
{
    for (Area* a = row; a; a = a->getPreviousContinued())
        if (auto* piece = kw_cast<TableRowArea>(a))
            piece->setAwaitsCells(false);
}

void blockRestartsBefore(TableRowArea* row, const FObject* latest)
{
    for (Area* piece = row ? row->getNextContinued() : nullptr; piece; piece = piece->getNextContinued())
        for (Area* c = piece->getFirstChildArea(); c; c = c->getNextSiblingArea())
            if (auto* cell = kw_cast<TableCellArea>(c); cell && cell->getGeneratedBy() != latest)
                TableBreaking::setBlocksRestart(cell, true);
}

void endTableRow(FObject* element)
{
    FContext* context = element->getFContext();
    if (!context)
        return;
    if (auto* row = kw_cast<TableRowArea>(context->getCurrentArea())) {
        // The row's cells are all laid out: the pages of its pieces may go.
        releaseRowPieces(row);
        context->popArea();
    }
}

// --- Cell steps ------------------------------------------------------------------------

namespace {

// A row piece whose cell was cut after its table was divided takes the
// height of what it holds now, and its table piece is stacked again.
void settleRowPiece(TableRowArea* row)
{
    if (!row)
        return;
    row->finish();
    TableArea* piece = row->getTableArea();
    if (!piece || !piece->getNextContinued())
        return;
    piece->stackRows(true, false);
    if (!piece->getFlag(AreaFlag::BPDIM_SPECIFIED))
        piece->setBPDimRange(piece->getContentAmount());
    if (piece->isFinished())
        piece->refinish();
    if (Area* viewport = piece->getParentArea())
        viewport->refinish();
}

// The normal flow an area stands in.
FlowReferenceArea* flowHolding(const Area* area)
{
    for (Area* a = area ? area->getParentArea() : nullptr; a; a = a->getParentArea())
        if (auto* flow = kw_cast<NormalFlowReferenceArea>(a))
            return flow;
    return nullptr;
}

// Whether an area holds the citation of a footnote (the area of the
// footnote's inline).
bool holdsCitation(const Area* area)
{
    for (KwNode* n = area->getFirstChild(); n; n = n->getNextInSubtree(area)) {
        const auto* a = kw_cast<Area>(n);
        const FObject* by = a ? a->getGeneratedBy() : nullptr;
        if (by && isFONamed(by->getParentNode(), KN_footnote))
            return true;
    }
    return false;
}

} // namespace

void formatTableCell(FObject* cell)
{
    FContext* context = cell->getFContext();
    FObject* table = findTable(cell);
    TableImpl* impl = table ? table->getTableImpl() : nullptr;
    TableCellImpl* record = cell->getTableCellImpl();
    auto passOver = [&] {
        // No row to lay the cell out into: its content is passed over.
        if (context)
            context->previousNodeFrom(cell, true);
    };
    if (!context || !impl || !record) {
        passOver();
        return;
    }
    if (kw_cast<TableArea>(context->getCurrentArea())) {
        // Cells directly in a row group: an implicit row opens at the
        // first cell of each row.
        if (record->rowNumber == 0)
            updateGrid(*impl, table, cell);
        beginTableRow(*impl, table, cell);
    } else if (record->columnNumber == 0 || record->rowNumber == 0) {
        updateGrid(*impl, table, cell);
    }
    auto* row = kw_cast<TableRowArea>(context->getCurrentArea());
    if (!row || record->columnNumber < 1) {
        passOver();
        return;
    }
    if (row->getFlag(AreaFlag::CONTINUES)) {
        // Cells open in the first area of a continued row.
        if (auto* first = kw_cast<TableRowArea>(row->getFirstContinued())) {
            row = first;
            blockRestartsBefore(first, cell);
            context->setCurrentArea(row);
            if (auto* page = kw_cast<PageViewportArea>(row->getContainingPage()))
                context->setCurrentPage(page);
        }
    }
    if (row->getTableRowNumber() == 0) {
        const TableRowArea* previous = previousRowArea(row);
        row->setTableRowNumber(previous ? previous->getTableRowNumber() + 1 : 1);
    }

    const int32_t column = record->columnNumber;
    const int32_t span = std::max(1, record->columnsSpanned);
    const KwLength separation = impl->separateBorders ? impl->borderSeparationInline : KwLength(0);
    const KwLength width = getSpannedColumnsWidth(*impl, column, span);

    KwPtr<Area> area = cell->createArea(KwName(KN_TableCellArea), row);
    auto* cellArea = kw_cast<TableCellArea>(area.get());
    if (!cellArea) {
        passOver();
        return;
    }
    copyCellRecord(cell, *record, cellArea, !impl->separateBorders);
    cellArea->setTableColumnNumber(column);
    if (row->getFlag(AreaFlag::CONTINUED))
        cellArea->setFlag(AreaFlag::CONTINUED, true);
    context->pushArea(cellArea);
    if (!impl->separateBorders)
        resolveCollapsedCellBorders(*record, cell, cellArea);

    const KwLength before = cellSideWidth(cellArea, RySide(RY_SIDE_BEFORE));
    const KwLength start = cellSideWidth(cellArea, RySide(RY_SIDE_START));
    const KwLength end = cellSideWidth(cellArea, RySide(RY_SIDE_END));
    KwLength offset = separation;
    for (int32_t k = 1; k < column && size_t(k) <= impl->columns.size(); ++k)
        offset += impl->columns[size_t(k - 1)].range.getLength() + separation;
    cellArea->setPosition(RySide(RY_SIDE_BEFORE), before);
    cellArea->setPosition(RySide(RY_SIDE_START), offset + start);
    cellArea->setPosition(RySide(RY_SIDE_AFTER), KwLength::getAuto());
    cellArea->setPosition(RySide(RY_SIDE_END), KwLength::getAuto());
    cellArea->setIPDim(width - start - end);
}

void finishTableCell(FObject* cell)
{
    FContext* context = cell->getFContext();
    TableCellImpl* record = cell->getTableCellImpl();
    auto* cellArea = context ? kw_cast<TableCellArea>(context->getCurrentArea()) : nullptr;
    if (!cellArea || cellArea->getGeneratedBy() != cell || !record)
        return;
    applyStringAlignment(*record, cell, cellArea);
    context->popArea();

    FObject* table = findTable(cell);
    const TableImpl* impl = table ? table->getTableImpl() : nullptr;
    if (impl && impl->separateBorders && hidesWhenEmpty(cell) && holdsNoContent(cellArea))
        cellArea->setFlag2(AreaFlag2::EMPTY_HIDDEN_CELL, true);

    // A row that continues on later pages carries the cell with it.
    auto* row = kw_cast<TableRowArea>(context->getCurrentArea());
    Area* lastPart = cellArea;
    while (row && row->getFlag(AreaFlag::CONTINUED) && row->getNextContinued()) {
        row = kw_cast<TableRowArea>(row->getNextContinued());
        if (!row)
            break;
        Area* part = lastPart->getNextContinued();
        KwPtr<Area> made;
        if (!part) {
            // What of the cell goes beyond its row piece moves on; an empty
            // piece keeps its borders and background going otherwise.
            auto* lastCell = kw_cast<TableCellArea>(lastPart);
            made = TableBreaking::continueLaterCell(lastCell);
            part = made.get();
            if (!part) {
                made = lastPart->clone(false);
                part = made.get();
                lastPart->setNextContinued(part);
                part->setPreviousContinued(lastPart);
            }
            if (auto* nextCell = kw_cast<TableCellArea>(part)) {
                nextCell->setPosition(RySide(RY_SIDE_BEFORE),
                                      nextCell->getOffset(RySide(RY_SIDE_BEFORE)));
                nextCell->setBPDimRange(RyLengthRange(KwLength::getAuto()));
            }
        }
        if (part->getParentArea() != row) {
            if (Area* parent = part->getParentArea())
                parent->removeChild(part);
            row->appendChild(part);
        }
        // Settled once the cut's continuation has left it: standing beside
        // the cell there, the continuation made the row piece as tall as
        // itself, past the room the cell was cut for.
        if (made)
            settleRowPiece(kw_cast<TableRowArea>(lastPart->getParentArea()));
        part->setFlag(AreaFlag::CONTINUED, row->getFlag(AreaFlag::CONTINUED));
        if (!part->isFinished())
            part->finish();
        // The column the cell was cut in was settled while the cell was
        // whole there: the notes of the citations cut off with it go on too.
        FlowReferenceArea* left = flowHolding(lastPart);
        if (made && left && left != flowHolding(part) && holdsCitation(part))
            BreakServices::followMovedContent(left);
        lastPart = part;
        context->setCurrentArea(row);
        if (auto* page = kw_cast<PageViewportArea>(row->getContainingPage()))
            context->setCurrentPage(page);
    }

    // Cells directly in a row group end their implicit row.
    const Area* current = context->getCurrentArea();
    const FObject* rowOwner = current ? current->getGeneratedBy() : nullptr;
    if (kw_cast<TableRowArea>(const_cast<Area*>(current)) && rowOwner
        && !isFONamed(rowOwner, KN_table_row) && endsImplicitRow(cell)
        && !context->tableFlags().suppressGridMessages)
        endTableRow(cell);
}

} // namespace RynEngine::TableLayout
