/*
 * Gives every table element a class that is at once a node of the formatting tree and the record
 * that table layout reads and writes, by deriving from FObject and from a matching Impl struct.
 * Code holding a plain FObject gets at the record through the virtual Impl accessors, which return
 * the object itself, so record and node share one lifetime. While the tree is built, isValidChild
 * judges a child by its predecessor and findInvalidParent judges the parent. Row and column
 * numbers are read straight from the records, so they mean something once those have been filled
 * in.
 */
#pragma once

#include <RynEngine/FOTree/FOElementMembers.h>
#include "FOTree/TableRecords.h"

// The XSL-FO table elements. They check their content while the tree is
// built and carry the records that table layout works on; their format and
// finish steps hand over to table layout (TableLayout.h).

namespace RynEngine {

// Overrides both the const and the plain accessor, so layout can read the record from a const
// table and change it through a non-const one.
class RYNENGINE_API FOTable : public FObject, public TableImpl {
    KW_DECLARE_TYPE(FOTable, FObject, 0x997A1744u)
    RYN_FO_ELEMENT_MEMBERS(FOTable, FObject, KN_table)
    bool isBlock() const override { return true; }
    UnicodeString getText() const override;
    bool isReferenceAreaGenerator() const override { return true; }
    KwNameList getPropertyGroups() const override;
    void format() override;
    void finishFormat() override;
    // An aborted pass inside the table clears its row groups first.
    void closeNestedPass() override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    // The implicit conversion of this adjusts the pointer to the TableImpl base, which lies at
    // another address than the FObject part. Go through this accessor; reinterpreting an FObject
    // pointer would give a wrong address.
    const TableImpl* getTableImpl() const override { return this; }
    TableImpl* getTableImpl() override { return this; }
};

// Has no format or finishFormat of its own, unlike the table, body, row and cell; what it adds is
// its numbers and its record.
class RYNENGINE_API FOTableColumn : public FObject, public TableColumnImpl {
    KW_DECLARE_TYPE(FOTableColumn, FObject, 0x03E15D8Bu)
    RYN_FO_ELEMENT_MEMBERS(FOTableColumn, FObject, KN_table_column)
    KwNameList getPropertyGroups() const override;
    // Reads the field inherited from TableColumnImpl. The column overrides no setter, so the
    // number is changed through the record.
    int32_t getColumnNumber() const override { return columnNumber; }
    int32_t getColumnsSpanned() const override { return columnsSpanned; }
    KwNode* findInvalidParent(KwNode* parent) const override;
    const TableColumnImpl* getTableColumnImpl() const override { return this; }
    TableColumnImpl* getTableColumnImpl() override { return this; }
};

// Shared base of fo:table-header and fo:table-footer: their content check
// remembers whether cells or retrieve-table-markers were met.
class RYNENGINE_API FOTableHeaderFooter : public FObject {
    KW_DECLARE_TYPE(FOTableHeaderFooter, FObject, 0x5E8B1C27u)
public:
    KwNameList getPropertyGroups() const override;
    // Declared by hand because this class does without RYN_FO_ELEMENT_MEMBERS, which supplies the
    // declaration for the elements that use it.
    KwNameList getSpecificProperties() const override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    KwNode* findInvalidParent(KwNode* parent) const override;

protected:
    // Protected, since the class is a base only: header and footer each pass their own element
    // name.
    FOTableHeaderFooter(KwDocument* owner, KwName localName)
        : FObject(owner, localName)
    {
    }
    // Protected, so outside code cannot delete an element directly or create one on the stack.
    ~FOTableHeaderFooter() override;

private:
    // Mutable because isValidChild is const but has to remember earlier children. Both flags
    // belong to one element, start out false and are not cleared by this class, so they hold for
    // the element's whole life.
    mutable bool hasCells_ = false;
    mutable bool hasRetrieveTableMarkers_ = false;
};

// Adds the name, the record and the fixed row number; the content and parent checks come from the
// shared base.
class RYNENGINE_API FOTableHeader : public FOTableHeaderFooter, public TableHeaderImpl {
    KW_DECLARE_TYPE(FOTableHeader, FOTableHeaderFooter, 0x53FFB044u)
public:
    explicit FOTableHeader(KwDocument* owner)
        : FOTableHeaderFooter(owner, KwName::fromRaw(KN_table_header))
    {
    }
    KwName getFOName() const override { return KwName::fromRaw(KN_table_header); }
    // Header rows are numbered from 1.
    int32_t getRowNumber() const override { return 1; }
    // Table layout lays the header out from the table's steps.
    void format() override { }
    // Empty rather than left out, so that the inherited step does not run for a header.
    void finishFormat() override { }
    const TableHeaderImpl* getTableHeaderImpl() const override { return this; }
    TableHeaderImpl* getTableHeaderImpl() override { return this; }

protected:
    ~FOTableHeader() override;
};

class RYNENGINE_API FOTableFooter : public FOTableHeaderFooter, public TableFooterImpl {
    KW_DECLARE_TYPE(FOTableFooter, FOTableHeaderFooter, 0x61D509A6u)
public:
    explicit FOTableFooter(KwDocument* owner)
        : FOTableHeaderFooter(owner, KwName::fromRaw(KN_table_footer))
    {
    }
    KwName getFOName() const override { return KwName::fromRaw(KN_table_footer); }
    // The number of the first footer row, from the table's state.
    int32_t getRowNumber() const override;
    // Only this step is empty. Unlike the header, the footer does work before and after it, in
    // beginFormat and finishFormat, so those two have to be called even though nothing happens
    // here.
    void format() override { }
    void finishFormat() override;
    void beginFormat() override;
    const TableFooterImpl* getTableFooterImpl() const override { return this; }
    TableFooterImpl* getTableFooterImpl() override { return this; }

protected:
    ~FOTableFooter() override;
};

// A table may hold several bodies, and each carries its own record.
class RYNENGINE_API FOTableBody : public FObject, public TableBodyImpl {
    KW_DECLARE_TYPE(FOTableBody, FObject, 0x2781C291u)
    RYN_FO_ELEMENT_MEMBERS(FOTableBody, FObject, KN_table_body)
    KwNameList getPropertyGroups() const override;
    // The number of its first row.
    int32_t getRowNumber() const override;
    void format() override;
    void finishFormat() override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    KwNode* findInvalidParent(KwNode* parent) const override;
    const TableBodyImpl* getTableBodyImpl() const override { return this; }
    TableBodyImpl* getTableBodyImpl() override { return this; }
};

// Wraps a table and its caption. It reports itself as a block like the table, and shares the
// table's property groups.
class RYNENGINE_API FOTableAndCaption : public FObject, public TableAndCaptionImpl {
    KW_DECLARE_TYPE(FOTableAndCaption, FObject, 0xAB693A34u)
    RYN_FO_ELEMENT_MEMBERS(FOTableAndCaption, FObject, KN_table_and_caption)
    bool isBlock() const override { return true; }
    UnicodeString getText() const override;
    KwNameList getPropertyGroups() const override;
    void format() override;
    void finishFormat() override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    const TableAndCaptionImpl* getTableAndCaptionImpl() const override { return this; }
    TableAndCaptionImpl* getTableAndCaptionImpl() override { return this; }
};

class RYNENGINE_API FOTableCaption : public FObject, public TableCaptionImpl {
    KW_DECLARE_TYPE(FOTableCaption, FObject, 0x7ED23A41u)
    RYN_FO_ELEMENT_MEMBERS(FOTableCaption, FObject, KN_table_caption)
    bool isReferenceAreaGenerator() const override { return true; }
    bool isTableCaption() const override { return true; }
    KwNameList getPropertyGroups() const override;
    void format() override;
    void finishFormat() override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    KwNode* findInvalidParent(KwNode* parent) const override;
    const TableCaptionImpl* getTableCaptionImpl() const override { return this; }
    TableCaptionImpl* getTableCaptionImpl() override { return this; }
};

// Position and spans live in the TableCellImpl fields, and the accessors are plain views of them.
// A setter checks no range and does not move neighbouring cells, so whoever renumbers a cell has
// to keep the grid consistent.
class RYNENGINE_API FOTableCell : public FObject, public TableCellImpl {
    KW_DECLARE_TYPE(FOTableCell, FObject, 0x45DAE4F4u)
    RYN_FO_ELEMENT_MEMBERS(FOTableCell, FObject, KN_table_cell)
    bool isReferenceAreaGenerator() const override { return true; }
    KwNameList getPropertyGroups() const override;
    int32_t getColumnNumber() const override { return columnNumber; }
    int32_t getRowNumber() const override { return rowNumber; }
    void setColumnNumber(int32_t n) override { columnNumber = n; }
    void setRowNumber(int32_t n) override { rowNumber = n; }
    // Spans have no setter here; they are written to the record directly, as createImpliedCell
    // does.
    int32_t getColumnsSpanned() const override { return columnsSpanned; }
    int32_t getRowsSpanned() const override { return rowsSpanned; }
    void format() override;
    void finishFormat() override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    KwNode* findInvalidParent(KwNode* parent) const override;
    const TableCellImpl* getTableCellImpl() const override { return this; }
    TableCellImpl* getTableCellImpl() override { return this; }

    // A cell for a grid position that no cell covers: one column and one
    // row, marked implied, with empty-cells="hide".
    static KwPtr<FOTableCell> createImpliedCell(KwDocument* document, int32_t rowNumber,
                                                int32_t columnNumber);
};

class RYNENGINE_API FOTableRow : public FObject, public TableRowImpl {
    KW_DECLARE_TYPE(FOTableRow, FObject, 0xD743A01Fu)
    RYN_FO_ELEMENT_MEMBERS(FOTableRow, FObject, KN_table_row)
    KwNameList getPropertyGroups() const override;
    int32_t getRowNumber() const override { return rowNumber; }
    // Also changes what the body reports if this row is its first formatting object: with the
    // number set to 4, FOTableBody::getRowNumber returns 4 as well.
    void setRowNumber(int32_t n) override { rowNumber = n; }
    void format() override;
    void finishFormat() override;
    bool isValidChild(KwNode* child, KwNode* previous) const override;
    KwNode* findInvalidParent(KwNode* parent) const override;
    const TableRowImpl* getTableRowImpl() const override { return this; }
    TableRowImpl* getTableRowImpl() override { return this; }
};

} // namespace RynEngine
