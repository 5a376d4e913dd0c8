#pragma once

// The areas of tables: the table-and-caption block, the table and caption
// viewports, the table area pieces with their columns, row groups, rows and
// cells, and the caption's reference area.

#include <RynEngine/AreaTree/AreaClasses.h>

#include <optional>

namespace RynEngine {

class TableArea;
class TableRowArea;

class RYNENGINE_API TableAndCaptionArea : public BlockArea {
    RY_AREA(TableAndCaptionArea, BlockArea)
    bool isTableRelated() const override { return true; }
    bool canHaveMargin() const override;
    bool canHaveBorder() const override { return !isCSS(); }
    bool canHavePadding() const override { return !isCSS(); }
    bool canHaveBackground() const override { return !isCSS(); }
};

class RYNENGINE_API TableViewportArea : public BlockViewportArea {
    RY_AREA(TableViewportArea, BlockViewportArea)
    bool isTableRelated() const override { return true; }
    bool canHaveMargin() const override;
    bool canHaveBorder() const override { return isBorderSeparate(); }
    bool canHavePadding() const override { return isBorderSeparate(); }
    bool canHaveBackground() const override { return true; }
    // True exactly when the table's border-collapse mode is separate.
    bool isBorderSeparate() const override { return borderCollapse_ == KN_separate; }
    // Stores the table's border-collapse trait, then opens the area.
    void begin() override;

    KwName getBorderCollapse() const { return borderCollapse_; }
    void writeOwnClassAttributes() override;
    void loadOwnClassAttributes() override;

protected:
    void copyFieldsTo(Area* copy) const override;

private:
    KwName borderCollapse_;
    KwName second_;
};

class RYNENGINE_API TableCaptionViewportArea : public BlockViewportArea {
    RY_AREA(TableCaptionViewportArea, BlockViewportArea)
    bool isTableRelated() const override { return true; }

private:
    KwName names_[2];
};

class RYNENGINE_API TableCaptionArea : public FlowReferenceArea {
    RY_AREA(TableCaptionArea, FlowReferenceArea)
    bool isTableRelated() const override { return true; }
};

class RYNENGINE_API TableCellArea : public FlowReferenceArea {
    RY_AREA(TableCellArea, FlowReferenceArea)
    bool isTableRelated() const override { return true; }
    bool isFlowRootReferenceArea() const override { return true; }
    bool takesParentWritingMode() const override { return true; }
    bool canHaveBorder() const override { return true; }
    bool canHavePadding() const override { return true; }
    bool canHaveBackground() const override { return true; }
    // The border model of the nearest enclosing table area.
    bool isBorderSeparate() const override;
    void writeOwnClassAttributes() override;
    void loadOwnClassAttributes() override;

    // The cell's own border and padding per relative side (before, after,
    // start, end), which layout resolves from the table's border model.
    KwLength getCellBorderWidth(RySide side) const { return borderWidth_[sideIndex(side)]; }
    KwName getCellBorderStyle(RySide side) const { return borderStyle_[sideIndex(side)]; }
    KwColor getCellBorderColor(RySide side) const { return borderColor_[sideIndex(side)]; }
    KwLength getCellPadding(RySide side) const { return padding_[sideIndex(side)]; }
    void setCellBorder(RySide side, KwName style, KwColor color, KwLength width);
    void setCellBorderWidth(RySide side, KwLength width) { borderWidth_[sideIndex(side)] = width; }
    void setCellPadding(RySide side, KwLength padding) { padding_[sideIndex(side)] = padding; }
    int32_t getTableRowNumber() const override { return rowNumber_; }
    void setTableRowNumber(int32_t n) { rowNumber_ = n; }
    // The grid column the cell starts in: from its element's record, else
    // as set (1 when unknown).
    int32_t getTableColumnNumber() const override;
    void setTableColumnNumber(int32_t n) { columnNumber_ = n; }
    int32_t getColspan() const override { return colspan_; }
    int32_t getRowspan() const override { return rowspan_; }
    void setSpans(int32_t colspan, int32_t rowspan)
    {
        colspan_ = colspan;
        rowspan_ = rowspan;
    }

    // Space between the cell's edge and its content on a relative side:
    // border plus padding, half the border where borders collapse.
    KwLength getOffset(RySide side) const;
    // The part of the after offset that stays where the table breaks
    // after the cell (discard: the part whose conditionality discards it).
    KwLength getRetainedAfterOffset(bool discard) const;
    // Its own range when set; otherwise the rows it spans less its
    // offsets (auto while those rows have no height yet).
    RyLengthRange getBPDimRange() const override;
    // The height the content may fill: what its rows leave on the page,
    // less the offsets that must stay.
    KwLength getAmountLimit() const override;
    // Whether the cell lies on the table piece's edge on a relative side.
    bool touchesTableEdge(RySide side) const;
    // The cell area next to the cell on a side (absolute or relative) in
    // the same table piece: below its span within its group kind, above
    // it, or beside its columns in its first row; null when none.
    TableCellArea* getAdjacentCell(RySide side) const;
    // The row area it stands in and the table area piece above it.
    TableRowArea* getRowArea() const;
    TableArea* getTableArea() const;
    // From the top of the content to the first line's baseline; auto
    // when the cell holds no line before a table or another unit.
    KwLength getFirstBaselineDistance() const;
    // The before padding was enlarged to line the first baseline up with
    // the other baseline-aligned cells of its row.
    bool isBaselineShifted() const { return baselineShifted_; }
    void setBaselineShifted(bool on) { baselineShifted_ = on; }
    // A height at which the content is cut instead of the room its rows
    // leave (a cell spanning rows past a table break is cut where its
    // last row in the piece ends); auto clears it.
    void setCutHeight(KwLength height) { cutHeight_ = height; }
    bool discardLaterCellsOfRow(FContext* context) override;
    // Keeps the collapsed-border joins at the cell's corners (the
    // neighbours are found through the grid, which formatting frees) unless
    // kept already.
    void keepForDrawing() override;
    // Finds and keeps the joins once, when the cell's page is handed out
    // complete, so that the area-tree file saves them whichever way the
    // pages go; nothing for a cell read back from a file.
    void keepSquareJoins();
    // Bit i (a BICELLADJACENT value 0 to 7) set: that side end runs square
    // to its corner, the line going on beyond it; kept on the formatting
    // side and saved in the area-tree file, 0 for a cell of separate
    // borders.
    uint8_t getSquareJoins() const { return squareJoins_; }

protected:
    void copyFieldsTo(Area* copy) const override;
    bool getResolvedBoxPartWidth(RySide relative, bool border, KwLength& width) const override;

private:
    static int sideIndex(RySide side)
    {
        const int i = side.getIndex();
        return i >= RY_SIDE_BEFORE && i <= RY_SIDE_END ? i : 0;
    }
    KwLength borderWidth_[4] = {KwLength(0), KwLength(0), KwLength(0), KwLength(0)};
    KwName borderStyle_[4];
    KwColor borderColor_[4];
    KwLength padding_[4] = {KwLength(0), KwLength(0), KwLength(0), KwLength(0)};
    int32_t rowNumber_ = 0;
    int32_t columnNumber_ = 0;
    int32_t colspan_ = 1;
    int32_t rowspan_ = 1;
    bool baselineShifted_ = false;
    KwLength cutHeight_ = KwLength::getAuto();
    uint8_t squareJoins_ = 0;
    bool joinsKept_ = false;
    // The rows it spans less its offsets (auto while they have no height).
    RyLengthRange rangeOfRows(const TableRowArea* row) const;
};

class RYNENGINE_API TableArea : public AbsoluteReferenceArea {
    RY_AREA(TableArea, AbsoluteReferenceArea)
    bool isTableRelated() const override { return true; }
    // The border belongs to the table area exactly when its viewport does
    // not keep the borders separate.
    bool canHaveBorder() const override { return !isBorderSeparate(); }
    bool canHavePadding() const override { return !isBorderSeparate(); }
    // The parent table viewport's model; false under any other parent.
    bool isBorderSeparate() const override;
    // Whether the table's border on a relative side (before, after,
    // start, end) was resolved into the cells of the collapsing model.
    bool isSideResolved(int side) const { return side >= 0 && side < 4 && sideResolved_[side]; }
    void setSideResolved(int side, bool on)
    {
        if (side >= 0 && side < 4)
            sideResolved_[side] = on ? 1 : 0;
    }
    // Where the table's border on a side was resolved into the cells, the
    // edge cells draw it (centred on the grid line) and the table area
    // does not draw it a second time.
    bool isBorderOverridden(RySide side) const override;

    // A continued piece laid out in a column past its page's last one,
    // beside the previous piece still on that page, answers for the page
    // it moves to (its own column may number it with the previous page).
    using Area::getPageNumber;
    int32_t getPageNumber() const override;
    int32_t getAbsPageNumber() const override;
    // Last row's end plus the block separation of an XSL-FO table.
    RyLengthRange getContentAmount() const override;
    // The inline dimension less the inline separations beside and between
    // the columns (separate borders only).
    KwLength getIPDimWithoutBorderPaddingSpacing() const override;
    // Stacks the rows finally, settles the height and closes the piece.
    void finish() override;
    // Also refinishes the cells of the last row, which reach the end.
    void refinish() override;
    // Places the rows one below the other from the block separation:
    // header rows first, footer rows reserved after them while the piece
    // fills (final: moved after the body rows). keepHeader leaves the
    // header rows of a table that retrieves table markers as they are.
    void stackRows(bool final, bool keepHeader);

    // Rows of the piece.
    TableRowArea* firstHeaderRow() const;
    TableRowArea* firstFooterRow() const;
    TableRowArea* firstBodyRow() const;
    TableRowArea* lastRow() const;
    TableRowArea* findRowByNumber(int32_t n) const;
    // The cell area of this piece that starts in a grid row at a column.
    TableCellArea* findCellArea(int32_t rowNumber, int32_t column) const;
    // The cell area of the cell that covers a grid position.
    TableCellArea* findCellAreaAtGrid(int32_t rowNumber, int32_t column) const;
    // Block dimension of the footer rows, one block separation each.
    KwLength footerRowsHeight() const;
    // Whether the piece holds the last cell of its last row.
    bool hasCompleteLastRow() const;
    // 1 for the first piece of the table, one more for each continuation.
    int32_t getPieceNumber() const { return word_; }
    void setPieceNumber(int32_t n) { word_ = n; }
    // Header rows settled by the final stacking, or by the break search.
    bool isHeaderSettledFinal() const { return (half_ & 1u) != 0; }
    bool isHeaderSettledInSearch() const { return (half_ & 2u) != 0; }
    void setHeaderSettled(bool final, bool inSearch)
    {
        half_ = uint16_t((final ? 1u : 0u) | (inSearch ? 2u : 0u));
    }
    // Why the footer is being laid out again, for the retrieval of table
    // markers: the piece is the table's last, or it ends at a break (the
    // table goes on); None while the piece still fills.
    enum class FooterPass : uint8_t { None, AtEnd, AtBreak };
    FooterPass getFooterPass() const { return footerPass_; }
    void setFooterPass(FooterPass pass) { footerPass_ = pass; }

protected:
    void copyFieldsTo(Area* copy) const override;

private:
    KwName name_{KN_auto};
    FooterPass footerPass_ = FooterPass::None;
    uint8_t sideResolved_[4] = {0, 0, 0, 0};
    uint16_t half_ = 0;
    int32_t word_ = 1;
};

// Table parts below the table area: a background only where the borders
// collapse.
class RYNENGINE_API TableColumnArea : public AbsoluteReferenceArea {
    RY_AREA(TableColumnArea, AbsoluteReferenceArea)
    bool isTableRelated() const override { return true; }
    bool canHaveBackground() const override { return !isBorderSeparate(); }
    bool isBorderSeparate() const override;
};

class RYNENGINE_API TableColumnGroupArea : public AbsoluteReferenceArea {
    RY_AREA(TableColumnGroupArea, AbsoluteReferenceArea)
    bool isTableRelated() const override { return true; }
    bool canHaveBackground() const override { return true; }
};

class RYNENGINE_API TableRowGroupArea : public AbsoluteReferenceArea {
    RY_AREA(TableRowGroupArea, AbsoluteReferenceArea)
    bool isTableRelated() const override { return true; }
    bool canHaveBackground() const override { return !isBorderSeparate(); }
    bool isBorderSeparate() const override;
};

class RYNENGINE_API TableHeaderGroupArea : public TableRowGroupArea {
    RY_AREA(TableHeaderGroupArea, TableRowGroupArea)
};

class RYNENGINE_API TableFooterGroupArea : public TableRowGroupArea {
    RY_AREA(TableFooterGroupArea, TableRowGroupArea)
};

class RYNENGINE_API TableRowArea : public AbsoluteReferenceArea {
    RY_AREA(TableRowArea, AbsoluteReferenceArea)
    bool isTableRelated() const override { return true; }
    bool canHaveBackground() const override { return !isBorderSeparate(); }
    // The border model of the nearest enclosing table area.
    bool isBorderSeparate() const override;

    // The row's grid row number (0 until known).
    int32_t getTableRowNumber() const override { return rowNumber_; }
    void setTableRowNumber(int32_t n) { rowNumber_ = n; }
    // The kind of row group the row belongs to: the element name
    // table-header, table-footer or table-body (empty until known).
    KwName getRowGroupType() const override { return rowGroupKind_; }
    void setRowGroupType(KwName kind) { rowGroupKind_ = kind; }
    bool isHeaderRow() const { return rowGroupKind_ == KN_table_header; }
    bool isFooterRow() const { return rowGroupKind_ == KN_table_footer; }
    bool isBodyRow() const { return rowGroupKind_ == KN_table_body; }
    void writeOwnClassAttributes() override;
    void loadOwnClassAttributes() override;
    // Where the row's before edge stands below the before edge of the
    // table area's content.
    const RyLengthRange& getOffsetRange() const { return offsetRange_; }
    void setOffsetRange(const RyLengthRange& range) { offsetRange_ = range; }

    // The tallest content of the cells that end in the row (their
    // offsets included, less what rows above hold of a spanning cell),
    // and for a finished row also of cells from above that end in it.
    RyLengthRange getContentAmount() const override;
    // What the table piece leaves below the row's before edge.
    KwLength getAmountLimit() const override;
    // Settles the row's height from its cells and its own dimension, and
    // lines up the first baselines of baseline-aligned cells.
    void finish() override;
    bool hasUnfinishedAreas() const override;
    // Open for content: the height is not settled yet.
    bool isPending() const { return pending_; }
    void setPending(bool on) { pending_ = on; }
    // A piece of a row that was cut while its cells were still being laid
    // out: the row's later cells are laid out into it, so it reports itself
    // unfinished (and its page waits) until the row ends.
    bool awaitsCells() const { return awaitingCells_.has_value(); }
    void setAwaitsCells(bool on)
    {
        if (!on)
            awaitingCells_.reset();
        else if (!awaitingCells_)
            awaitingCells_.emplace();
    }
    // display-align auto and relative-align baseline.
    static bool isBaselineAligned(const TableCellArea* cell);
    // A cell of the row's grid row reaches below it; a cell covering it
    // starts in an earlier row.
    bool spansBelow() const;
    bool spannedFromAbove() const;
    TableArea* getTableArea() const;

protected:
    void copyFieldsTo(Area* copy) const override;

private:
    int32_t rowNumber_ = 0;
    KwName rowGroupKind_;
    RyLengthRange offsetRange_ { KwLength(0), KwLength(0), KwLength(0), KwLength(0) };
    bool pending_ = false;
    std::optional<UnfinishedReporter> awaitingCells_;
};

} // namespace RynEngine
