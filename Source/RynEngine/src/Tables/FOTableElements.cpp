// The table elements: content and parent checks, the accessors of their
// layout records, and format steps that hand over to table layout.
#include "Tables/FOTableElements.h"

#include "../FOTree/FONodeTests.h"

#include <RynEngine/FOTree/FOTree.h>
#include "Tables/TableLayout.h"

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

namespace {

// Returned by both FOTable and FOTableAndCaption, so a group added here reaches both elements.
constexpr KwNameEnum tableGroups[] = {
    KwNameEnum(FP_GROUP_ACCESSIBILITY),
    KwNameEnum(FP_GROUP_AURAL),
    KwNameEnum(FP_GROUP_BORDER_PADDING_BACKGROUND),
    KwNameEnum(FP_GROUP_MARGIN_BLOCK),
    KwNameEnum(FP_GROUP_RELATIVE_POSITION),
};

constexpr KwNameEnum tableProps[] = {
    KN_block_progression_dimension, KN_border_after_precedence, KN_border_before_precedence,
    KN_border_collapse, KN_border_end_precedence, KN_border_separation,
    KN_border_start_precedence, KN_break_after, KN_break_before, KN_id,
    KN_inline_progression_dimension, KN_intrusion_displace, KN_height, KN_keep_together,
    KN_keep_with_next, KN_keep_with_previous, KN_table_layout, KN_table_omit_footer_at_break,
    KN_table_omit_header_at_break, KN_width, KN_writing_mode, KN_clear, KN_span,
    KN_table_auto_layout_limit, KN_summary,
};

constexpr KwNameEnum columnGroups[] = {
    KwNameEnum(FP_GROUP_BORDER_PADDING_BACKGROUND),
};

constexpr KwNameEnum columnProps[] = {
    KN_border_after_precedence, KN_border_before_precedence, KN_border_end_precedence,
    KN_border_start_precedence, KN_column_number, KN_column_width, KN_number_columns_repeated,
    KN_number_columns_spanned, KN_visibility,
};

// Header, footer, body, caption, cell and row share these groups.
constexpr KwNameEnum partGroups[] = {
    KwNameEnum(FP_GROUP_ACCESSIBILITY),
    KwNameEnum(FP_GROUP_AURAL),
    KwNameEnum(FP_GROUP_BORDER_PADDING_BACKGROUND),
    KwNameEnum(FP_GROUP_RELATIVE_POSITION),
};

// Shared by header, footer and body, so a property added here reaches all three.
constexpr KwNameEnum rowGroupProps[] = {
    KN_border_after_precedence, KN_border_before_precedence, KN_border_end_precedence,
    KN_border_start_precedence, KN_id, KN_visibility,
};

constexpr KwNameEnum andCaptionProps[] = {
    KN_break_after, KN_break_before, KN_caption_side, KN_id, KN_intrusion_displace,
    KN_keep_together, KN_keep_with_next, KN_keep_with_previous, KN_text_align,
    KN_kwr_table_and_caption_align, KN_clear, KN_span,
};

constexpr KwNameEnum captionProps[] = {
    KN_block_progression_dimension, KN_height, KN_id, KN_inline_progression_dimension,
    KN_intrusion_displace, KN_keep_together, KN_width,
};

constexpr KwNameEnum cellProps[] = {
    KN_border_after_precedence, KN_border_before_precedence, KN_border_end_precedence,
    KN_border_start_precedence, KN_block_progression_dimension, KN_column_number,
    KN_display_align, KN_relative_align, KN_empty_cells, KN_ends_row, KN_height, KN_id,
    KN_inline_progression_dimension, KN_number_columns_spanned, KN_number_rows_spanned,
    KN_starts_row, KN_width,
};

constexpr KwNameEnum rowProps[] = {
    KN_block_progression_dimension, KN_border_after_precedence, KN_border_before_precedence,
    KN_border_end_precedence, KN_border_start_precedence, KN_break_after, KN_break_before, KN_id,
    KN_height, KN_keep_together, KN_keep_with_next, KN_keep_with_previous, KN_visibility,
};

// Markers lead: one is accepted first or after other markers only.
bool markerPlace(const KwNode* previous)
{
    return !previous || isFONamed(previous, KN_marker);
}

// previous is absent or one of the names.
template <size_t N> bool firstOrAfter(const KwNode* previous, const KwNameEnum (&names)[N])
{
    // Only the one previous node is tested, not the whole run of siblings. The order of a content
    // list comes out of checking one child after another, with each list naming the direct
    // predecessors it allows. A null previous means the child comes first, which passes for every
    // list.
    if (!previous)
        return true;
    for (KwNameEnum n : names)
        if (isFONamed(previous, n))
            return true;
    return false;
}

// Block-level or neutral content, markers leading: cells and captions.
bool blockContent(KwNode* child, const KwNode* previous)
{
    // A marker is decided by its place alone and does not reach the tests below. Marker, marker,
    // block passes; block, marker fails, because the previous node is then not a marker.
    if (isFONamed(child, KN_marker))
        return markerPlace(previous);
    // previous plays no part here, so block and neutral content may follow in any order.
    return child->isBlock() || child->isNeutral() || isUnbuiltElement(child);
}

// The parent unless it is one of the names (then null: accepted).
template <size_t N> KwNode* unlessNamed(KwNode* parent, const KwNameEnum (&names)[N])
{
    // A failed check returns the offending parent itself, which the findInvalidParent methods hand
    // on unchanged.
    for (KwNameEnum n : names)
        if (isFONamed(parent, n))
            return nullptr;
    return parent;
}

} // namespace

// --- fo:table -------------------------------------------------------------------------

FOTable::~FOTable() = default;

UnicodeString FOTable::getText() const
{
    // U+2029 is the Unicode paragraph separator: the table stands for a single paragraph break,
    // and the text of its cells is not collected here.
    return UnicodeString(char16_t(0x2029));
}

KwNameList FOTable::getPropertyGroups() const
{
    return KwNameList(tableGroups);
}

KwNameList FOTable::getSpecificProperties() const
{
    return KwNameList(tableProps);
}

void FOTable::format()
{
    // The element is passed by reference and by pointer; it is both the tree node and, through its
    // TableImpl base, the layout record.
    TableLayout::formatTable(*this, this);
}

void FOTable::finishFormat()
{
    TableLayout::finishTable(*this, this);
}

void FOTable::closeNestedPass()
{
    TableLayout::resetTableRowGroups(*this, this);
    // The base step must stay last: the row groups are reset while the nested pass is still open.
    FObject::closeNestedPass();
}

// The lists give the allowed direct predecessors and together fix the order: markers, caption,
// columns, header, footer, bodies. Column, header, footer, body, body passes. Body, footer fails,
// because the footer's list does not name the body, so a footer has to stand before the bodies.
bool FOTable::isValidChild(KwNode* child, KwNode* previous) const
{
    static constexpr KwNameEnum afterForColumn[] = { KN_marker, KN_table_caption, KN_table_column };
    static constexpr KwNameEnum afterForFooter[]
        = { KN_marker, KN_retrieve_table_marker, KN_table_caption, KN_table_column, KN_table_header };
    static constexpr KwNameEnum afterForBody[] = { KN_marker, KN_retrieve_table_marker,
        KN_table_body, KN_table_caption, KN_table_column, KN_table_footer, KN_table_header };
    switch (foNameOf(child)) {
    case KN_marker:
        return markerPlace(previous);
    case KN_table_caption: {
        // Inside a table-and-caption the caption belongs to that outer element, so the table
        // refuses one of its own. The answer depends on the table's parent, which has to be set
        // before a caption is checked. Elsewhere a caption follows markers or comes first, and a
        // second caption fails because the previous node is then a caption.
        const KwNode* parent = getParentNode();
        return !isFONamed(parent, KN_table_and_caption) && markerPlace(previous);
    }
    case KN_table_column:
    // Column and header share one list. It names the column but not the header, so columns can
    // repeat while a second header directly after the first is refused, as is a column after the
    // header.
    case KN_table_header:
        return firstOrAfter(previous, afterForColumn);
    case KN_table_footer:
    // The shared list names the retrieve-table-marker but not the footer, so those markers can
    // repeat ahead of the footer, and neither a second footer nor a marker of this kind is taken
    // directly after a footer.
    case KN_retrieve_table_marker:
        return firstOrAfter(previous, afterForFooter);
    case KN_table_body:
        // This list names the body itself, which is what lets a table hold several bodies in a
        // row.
        return firstOrAfter(previous, afterForBody);
    default:
        return false;
    }
}

// --- fo:table-column ------------------------------------------------------------------

FOTableColumn::~FOTableColumn() = default;

KwNameList FOTableColumn::getPropertyGroups() const
{
    return KwNameList(columnGroups);
}

KwNameList FOTableColumn::getSpecificProperties() const
{
    return KwNameList(columnProps);
}

KwNode* FOTableColumn::findInvalidParent(KwNode* parent) const
{
    static constexpr KwNameEnum table[] = { KN_table };
    return unlessNamed(parent, table);
}

// --- fo:table-header and fo:table-footer -------------------------------------------

FOTableHeaderFooter::~FOTableHeaderFooter() = default;

KwNameList FOTableHeaderFooter::getPropertyGroups() const
{
    return KwNameList(partGroups);
}

KwNameList FOTableHeaderFooter::getSpecificProperties() const
{
    return KwNameList(rowGroupProps);
}

// Keeps cells and retrieve-table-markers from appearing together, in whichever order they come.
// The previous node alone cannot show that, so the method records what it has met, although it is
// const. Its answers therefore depend on the earlier calls, and children have to be checked in
// document order.
bool FOTableHeaderFooter::isValidChild(KwNode* child, KwNode* previous) const
{
    static constexpr KwNameEnum afterForCell[] = { KN_marker, KN_table_cell };
    static constexpr KwNameEnum afterForRow[] = { KN_marker, KN_retrieve_table_marker, KN_table_row };
    switch (foNameOf(child)) {
    case KN_marker:
        return markerPlace(previous);
    case KN_retrieve_table_marker:
        hasRetrieveTableMarkers_ = true;
        // The position is not tested, only whether a cell was met before: row,
        // retrieve-table-marker passes, cell, retrieve-table-marker fails.
        return !hasCells_;
    case KN_table_cell:
        hasCells_ = true;
        // The flag is set before the result is known, so a refused cell counts as met too. Rows
        // are missing from the list, so a cell directly after a row is refused.
        return firstOrAfter(previous, afterForCell) && !hasRetrieveTableMarkers_;
    case KN_table_row:
        // Cells are missing from this list, so a row cannot directly follow a cell.
        return firstOrAfter(previous, afterForRow);
    default:
        return false;
    }
}

KwNode* FOTableHeaderFooter::findInvalidParent(KwNode* parent) const
{
    static constexpr KwNameEnum table[] = { KN_table };
    return unlessNamed(parent, table);
}

FOTableHeader::~FOTableHeader() = default;
FOTableFooter::~FOTableFooter() = default;

int32_t FOTableFooter::getRowNumber() const
{
    // The number is read from the table's record at each call, so it follows whatever layout has
    // stored there. It is 0 when the footer has no table or the table has no record; header rows
    // start at 1.
    const FObject* table = TableLayout::findTable(this);
    const TableImpl* impl = table ? table->getTableImpl() : nullptr;
    return impl ? impl->firstFooterRow : 0;
}

void FOTableFooter::beginFormat()
{
    // The base step runs first, and the footer's own setup builds on it.
    FObject::beginFormat();
    TableLayout::initTableFooter(this);
}

void FOTableFooter::finishFormat()
{
    TableLayout::finishTableFooter(this);
}

// --- fo:table-body --------------------------------------------------------------------

FOTableBody::~FOTableBody() = default;

KwNameList FOTableBody::getPropertyGroups() const
{
    return KwNameList(partGroups);
}

KwNameList FOTableBody::getSpecificProperties() const
{
    return KwNameList(rowGroupProps);
}

int32_t FOTableBody::getRowNumber() const
{
    // Both rows and cells override getRowNumber, so this also works for a body that holds cells
    // directly. Nodes that are not formatting objects are skipped, which also makes the cast
    // valid; a body without any formatting object gives 0.
    for (KwNode* c = getFirstChild(); c; c = c->getNextSibling())
        if (c->isFO())
            return static_cast<FObject*>(c)->getRowNumber();
    return 0;
}

void FOTableBody::format()
{
    TableLayout::formatTableRowGroup(this);
}

void FOTableBody::finishFormat()
{
    TableLayout::finishTableRowGroup(this);
}

// Rows and cells do not mix, because neither list names the other: row, cell fails, and so does
// cell, row. No flags are needed as in FOTableHeaderFooter, since a retrieve-table-marker is
// refused outright by the default case.
bool FOTableBody::isValidChild(KwNode* child, KwNode* previous) const
{
    static constexpr KwNameEnum afterForCell[] = { KN_marker, KN_table_cell };
    static constexpr KwNameEnum afterForRow[] = { KN_marker, KN_table_row };
    switch (foNameOf(child)) {
    case KN_marker:
        return markerPlace(previous);
    case KN_table_cell:
        return firstOrAfter(previous, afterForCell);
    case KN_table_row:
        return firstOrAfter(previous, afterForRow);
    default:
        return false;
    }
}

KwNode* FOTableBody::findInvalidParent(KwNode* parent) const
{
    static constexpr KwNameEnum table[] = { KN_table };
    return unlessNamed(parent, table);
}

// --- fo:table-and-caption -------------------------------------------------------------

FOTableAndCaption::~FOTableAndCaption() = default;

UnicodeString FOTableAndCaption::getText() const
{
    return UnicodeString(char16_t(0x2029));
}

KwNameList FOTableAndCaption::getPropertyGroups() const
{
    return KwNameList(tableGroups);
}

KwNameList FOTableAndCaption::getSpecificProperties() const
{
    return KwNameList(andCaptionProps);
}

void FOTableAndCaption::format()
{
    TableLayout::formatTableAndCaption(this);
}

void FOTableAndCaption::finishFormat()
{
    TableLayout::finishTableAndCaption(this);
}

// Marker, caption, table passes; table, caption fails, because a caption may only come first or
// after a marker. The table's list does not name the table, so a second one directly after the
// first is refused, while the caption may be absent.
bool FOTableAndCaption::isValidChild(KwNode* child, KwNode* previous) const
{
    static constexpr KwNameEnum afterForTable[] = { KN_marker, KN_table_caption };
    switch (foNameOf(child)) {
    case KN_marker:
    case KN_table_caption:
        return markerPlace(previous);
    case KN_table:
        return firstOrAfter(previous, afterForTable);
    default:
        return false;
    }
}

// --- fo:table-caption -----------------------------------------------------------------

FOTableCaption::~FOTableCaption() = default;

KwNameList FOTableCaption::getPropertyGroups() const
{
    return KwNameList(partGroups);
}

KwNameList FOTableCaption::getSpecificProperties() const
{
    return KwNameList(captionProps);
}

void FOTableCaption::format()
{
    TableLayout::formatTableCaption(this);
}

void FOTableCaption::finishFormat()
{
    TableLayout::finishTableCaption(this);
}

bool FOTableCaption::isValidChild(KwNode* child, KwNode* previous) const
{
    return blockContent(child, previous);
}

KwNode* FOTableCaption::findInvalidParent(KwNode* parent) const
{
    // Both parents are accepted here. The case of a caption in a table that itself sits in a
    // table-and-caption is refused by FOTable::isValidChild instead.
    static constexpr KwNameEnum parents[] = { KN_table, KN_table_and_caption };
    return unlessNamed(parent, parents);
}

// --- fo:table-cell --------------------------------------------------------------------

FOTableCell::~FOTableCell() = default;

KwNameList FOTableCell::getPropertyGroups() const
{
    return KwNameList(partGroups);
}

KwNameList FOTableCell::getSpecificProperties() const
{
    return KwNameList(cellProps);
}

void FOTableCell::format()
{
    TableLayout::formatTableCell(this);
}

void FOTableCell::finishFormat()
{
    TableLayout::finishTableCell(this);
}

bool FOTableCell::isValidChild(KwNode* child, KwNode* previous) const
{
    return blockContent(child, previous);
}

KwNode* FOTableCell::findInvalidParent(KwNode* parent) const
{
    // A cell kept in a marker is checked against the marker's place.
    KwNode* checked = isFONamed(parent, KN_marker) ? parent->getParentNode() : parent;
    static constexpr KwNameEnum parents[]
        = { KN_table_body, KN_table_footer, KN_table_header, KN_table_row };
    // For a cell in a marker the result is the marker's parent, not the marker: a marker in a
    // table-body passes, one in a block returns the block. A marker without a parent has no place
    // to check, so the marker itself is returned as invalid.
    return checked ? unlessNamed(checked, parents) : parent;
}

KwPtr<FOTableCell> FOTableCell::createImpliedCell(KwDocument* document, int32_t rowNumber,
                                                  int32_t columnNumber)
{
    auto* tree = kw_cast<FOTree>(document);
    if (!tree)
        return nullptr;
    // The new pointer takes its hold within this statement, while the temporary returned by
    // createFOElement still keeps the element alive. The result is null if the tree made something
    // other than a table cell.
    KwPtr<FOTableCell> cell(kw_cast<FOTableCell>(tree->createFOElement(KwName(KN_table_cell)).get()));
    if (!cell)
        return nullptr;
    // The position comes from the caller and goes straight into the record. The cell is not
    // inserted into the tree here.
    cell->rowNumber = rowNumber;
    cell->columnNumber = columnNumber;
    cell->columnsSpanned = 1;
    cell->rowsSpanned = 1;
    cell->implied = 1;
    // empty-cells is an inherited property with the initial value show, so hide has to be set on
    // the cell itself. With separate borders it keeps an empty cell from showing borders and
    // background.
    cell->setExplicitProperty(FPName(KN_empty_cells), KwValue(KwName(KN_hide)));
    return cell;
}

// --- fo:table-row ---------------------------------------------------------------------

FOTableRow::~FOTableRow() = default;

KwNameList FOTableRow::getPropertyGroups() const
{
    return KwNameList(partGroups);
}

KwNameList FOTableRow::getSpecificProperties() const
{
    return KwNameList(rowProps);
}

void FOTableRow::format()
{
    TableLayout::formatTableRow(this);
}

void FOTableRow::finishFormat()
{
    TableLayout::finishTableRow(this);
}

bool FOTableRow::isValidChild(KwNode* child, KwNode* previous) const
{
    switch (foNameOf(child)) {
    case KN_marker:
        return markerPlace(previous);
    case KN_retrieve_table_marker:
    case KN_table_cell:
        // previous is ignored, so cells and retrieve-table-markers mix freely in a row, unlike
        // directly in a header or footer.
        return true;
    default:
        return false;
    }
}

KwNode* FOTableRow::findInvalidParent(KwNode* parent) const
{
    // A marker is accepted as the direct parent whatever its own place is, whereas FOTableCell
    // looks past the marker to its parent.
    static constexpr KwNameEnum parents[]
        = { KN_marker, KN_table_body, KN_table_footer, KN_table_header };
    return unlessNamed(parent, parents);
}

} // namespace RynEngine
