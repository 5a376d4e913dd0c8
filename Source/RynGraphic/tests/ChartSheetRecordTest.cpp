/*
 * Checks how a sheet record stores cells and derives row heights, column widths, cell formats and
 * page sizes from its fields. Cells enter through BiffRecord::SetCellObject, which files them in
 * the current sheet's row map, and are read back through getCellData or the two map iterators. The
 * Workbook fixture builds that chain: the sheet belongs to the workbook, is its current sheet and
 * can reach the global record. A cell is accepted only inside the sheet's dimensions, so
 * dimensions[1] and dimensions[3] have to be set before a cell is put.
 */
#include <ChartML/BiffRecord.h>
#include <ChartML/BiffSheetRecord.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace RynGraphicChartML;

namespace {

// The cast relies on newXlsCell making an XlsCellF for XLS_CELL_NUMBER. The default of 15 is the
// index a new cell has anyway.
std::unique_ptr<XlsCell> numberCell(double v, uint16_t ixfe = 15)
{
    auto cell = BiffSheetRecord::newXlsCell(XLS_CELL_NUMBER);
    static_cast<XlsCellF&>(*cell).dData_set(v);
    cell->ixfe_set(ixfe);
    return cell;
}

// Answers -1 where there is no cell, so a test must not store -1 and expect to tell the two apart.
// The cast suits number cells only.
double valueAt(BiffRecord& wb, unsigned row, unsigned col)
{
    XlsCell* cell = nullptr;
    wb.getCellData(0, row, col, &cell);
    return cell ? static_cast<XlsCellF*>(cell)->dData_get() : -1;
}

// The sheet keeps the address of wb.global, so a Workbook has to stay where it was built. The
// sheet pointer does not own the record; wb.sheetRecords does.
struct Workbook {
    BiffRecord wb;
    BiffSheetRecord* sheet;
    Workbook()
    {
        auto s = wb.createSheetRecord();
        s->clear();
        s->setGlobalRecord(&wb.global);
        // Taken before the move, which leaves s null. The record keeps its address when
        // sheetRecords grows, since the vector holds only the pointers.
        sheet = s.get();
        wb.sheetRecords.push_back(std::move(s));
        wb.currentSheet = sheet;
    }
};

TEST(ChartSheetRecord, StoringCells)
{
    Workbook w;
    // Before DIMENSIONS nothing is stored.
    w.wb.SetCellObject(0, 0, numberCell(1));
    EXPECT_TRUE(w.sheet->rows().empty());
    // Both bounds are exclusive: with 10 rows and 5 columns the last place that takes a cell is
    // (9, 4), while row 10 and column 5 are refused.
    w.sheet->dimensions[1] = 10;
    w.sheet->dimensions[3] = 5;
    w.sheet->defaultRowHeight = 255;
    struct Case {
        int row, col;
        double value;
        bool stored;
    } cases[] = {
        { 9, 4, 1, true },
        { 10, 0, 2, false },
        { 0, 5, 3, false },
        { -1, 0, 4, false },
        { 2, 1, 5, true },
        { 2, 1, 6, false }, // the first cell at a place stays
    };
    for (const Case& c : cases) {
        w.wb.SetCellObject(c.row, c.col, numberCell(c.value));
        // Refused cells are not looked up here. The row count and the used range below show that
        // they left nothing behind.
        if (c.stored) {
            EXPECT_EQ(valueAt(w.wb, unsigned(c.row), unsigned(c.col)), c.value) << c.row << "," << c.col;
        }
    }
    EXPECT_EQ(valueAt(w.wb, 2, 1), 5);
    // Only rows 9 and 2 exist; the refused cells at rows 10, 0 and -1 made no row.
    EXPECT_EQ(w.sheet->rows().size(), 2u);
    // The ends are one past the furthest cell, 9 + 1 and 4 + 1. The starts stay 0 although the
    // lowest stored row is 2 and the lowest column is 1.
    EXPECT_EQ(w.sheet->usedRange[0], 0);
    EXPECT_EQ(w.sheet->usedRange[1], 10);
    EXPECT_EQ(w.sheet->usedRange[2], 0);
    EXPECT_EQ(w.sheet->usedRange[3], 5);
    // A row made for a cell takes the default height; a later ROW record
    // updates it in place.
    XlsRowMapIterator rows(*w.sheet);
    ASSERT_TRUE(rows.find(2));
    EXPECT_EQ(rows.getValue()->height, 255);
    EXPECT_EQ(rows.getValue()->ixfe, 15);
    EXPECT_EQ(rows.getValue()->row, 2);
    rows.getValue()->height = 300;
    // A height is in twentieths of a point: 300 is 15 points, and the expected 13.5 is nine tenths
    // of that.
    EXPECT_FLOAT_EQ(w.sheet->getRowHeight(2).getValue(), 13.5f);
    EXPECT_EQ(w.sheet->hasPageSheet(), 1);
}

TEST(ChartSheetRecord, Iterators)
{
    Workbook w;
    w.sheet->dimensions[1] = 100;
    w.sheet->dimensions[3] = 100;
    // Rows and columns are put out of order on purpose, so that the sorted keys below come from
    // the maps and not from the order of insertion.
    for (int r : { 7, 3, 50 })
        for (int c : { 9, 1 })
            w.wb.SetCellObject(r, c, numberCell(r * 100 + c));
    std::vector<unsigned> keys;
    XlsRowMapIterator rows(*w.sheet);
    EXPECT_TRUE(rows.isBegin());
    for (; !rows.isEnd(); ++rows) {
        keys.push_back(rows.getKey());
        XlsCellMapIterator cells(rows.getValue());
        for (; !cells.isEnd(); cells++)
            keys.push_back(cells.getKey());
    }
    // Each row key is followed by the keys of its cells, so row 3 with columns 1 and 9 reads 3, 1,
    // 9.
    EXPECT_EQ(keys, (std::vector<unsigned> { 3, 1, 9, 7, 1, 9, 50, 1, 9 }));
    XlsRowMapIterator find(*w.sheet);
    EXPECT_FALSE(find.find(4));
    // A failed search leaves the iterator at the end, where it has no row to give.
    EXPECT_TRUE(find.isEnd());
    EXPECT_TRUE(find.find(7));
    // Row 3 sorts before row 7, so a found row 7 is not the first.
    EXPECT_FALSE(find.isBegin());
    // insert keeps an existing row of that index.
    auto row = BiffSheetRecord::newXlsRow();
    row->row = 7;
    row->height = 999;
    find.insert(std::move(row));
    EXPECT_NE(w.sheet->rows().at(7)->height, 999);
    row = BiffSheetRecord::newXlsRow();
    row->row = 8;
    find.insert(std::move(row));
    // Rows 3, 7 and 50 plus the new row 8; the second row 7 was dropped.
    EXPECT_EQ(w.sheet->rows().size(), 4u);
}

TEST(ChartSheetRecord, RowHeights)
{
    Workbook w;
    w.sheet->dimensions[1] = 10;
    w.sheet->dimensions[3] = 10;
    w.sheet->defaultRowHeight = 255;
    w.wb.SetCellObject(1, 0, numberCell(1));
    w.wb.SetCellObject(2, 0, numberCell(1));
    w.sheet->rows().at(1)->height = 300;
    w.sheet->rows().at(2)->height = int16_t(0x8000 | 300); // the high bit is no height
    // Rows 1 and 2 have records of their own. Row 5 has none and row -3 cannot have one, so both
    // take the default: 255 / 20 = 12.75 points, and nine tenths of that is 11.475. The scale is a
    // percentage, so 50 halves 13.5 to 6.75.
    struct Case {
        uint16_t scale;
        int row;
        float height;
    } cases[] = {
        { 100, 1, 13.5f },
        { 50, 1, 6.75f },
        { 100, 2, 13.5f },
        { 100, 5, 11.475f }, // default: floor(12.75 / 0.75) = 17 pixels
        { 100, -3, 11.475f },
    };
    for (const Case& c : cases) {
        w.sheet->scale = c.scale;
        EXPECT_NEAR(w.sheet->getRowHeight(c.row).getValue(), c.height, 1e-4) << c.row << " at " << c.scale;
    }
    w.sheet->scale = 100;
    w.sheet->rows().at(1)->hidden = 1;
    EXPECT_EQ(w.sheet->getRowHeight(1).getValue(), 0.0f);
    // Hides only rows without a record: row 5 drops to 0, while row 2 keeps the height it stores.
    w.sheet->zeroHeightRows = 1;
    EXPECT_EQ(w.sheet->getRowHeight(5).getValue(), 0.0f);
    EXPECT_NEAR(w.sheet->getRowHeight(2).getValue(), 13.5f, 1e-4);
}

TEST(ChartSheetRecord, ColumnWidths)
{
    Workbook w;
    EXPECT_EQ(w.sheet->getColWidth(0).getValue(), 0.0f);
    EXPECT_EQ(w.sheet->getColWidth(200).getValue(), 0.0f);
    w.sheet->defaultColumnWidth = 46.25f;
    w.sheet->scale = 50;
    // At half scale 25 means a full width of 50, which is 3.75 more than the stored default of
    // 46.25. The width of a column record below is scaled as it is, 30 to 15.
    EXPECT_FLOAT_EQ(w.sheet->getColWidth(3).getValue(), 25.0f);
    XlsColInfo info;
    info.firstColumn = 2;
    // The last column is inclusive: column 4 takes this width and column 5 goes back to the
    // default.
    info.lastColumn = 4;
    info.width = 30.0f;
    w.sheet->colInfos.push_back(info);
    EXPECT_FLOAT_EQ(w.sheet->getColWidth(4).getValue(), 15.0f);
    EXPECT_FLOAT_EQ(w.sheet->getColWidth(5).getValue(), 25.0f);
}

TEST(ChartSheetRecord, ExtendedFormatAtACell)
{
    Workbook w;
    // Each format carries its own position as formatIndex, so the number read back tells which
    // entry getCellXF chose.
    for (uint16_t i = 0; i < 21; ++i) {
        XlsXF x;
        x.formatIndex = i;
        w.wb.global.xfs.push_back(x);
    }
    w.sheet->dimensions[1] = 10;
    w.sheet->dimensions[3] = 20;
    w.wb.SetCellObject(0, 3, numberCell(1, 20));
    w.wb.SetCellObject(0, 6, numberCell(1, 99));
    w.wb.SetCellObject(1, 12, numberCell(1, 3));
    XlsRow& row = *w.sheet->rows().at(1);
    // The row's ixfe is used for columns strictly between firstColumn and endColumn, here 1 to 9.
    row.hasFormat = 1;
    row.ixfe = 17;
    row.firstColumn = 0;
    row.endColumn = 10;
    XlsColInfo info;
    info.firstColumn = 14;
    info.lastColumn = 15;
    info.ixfe = 19;
    w.sheet->colInfos.push_back(info);
    // push_back stored a copy, so the same info can be refilled for the next record.
    info.firstColumn = 16;
    info.lastColumn = 16;
    info.ixfe = 300; // beyond the list: not taken
    w.sheet->colInfos.push_back(info);
    // A cell's own index comes first, and 15 replaces it when it is not below the 21 entries.
    // Places without a cell take the row's format, or that of a column record covering them, and
    // entry 0 when neither gives a usable index.
    struct Case {
        int row, col;
        uint16_t format;
    } cases[] = {
        { 0, 3, 20 },
        { 0, 6, 15 },  // the cell's index is beyond the list
        { 0, 4, 0 },
        { 1, 0, 0 },   // the row's range is open at its first column
        { 1, 5, 17 },
        { 1, 10, 0 },
        { 1, 12, 3 },
        { 1, 14, 19 },
        { 5, 15, 19 },
        { 5, 16, 0 },
        { 5, 1, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(w.sheet->getCellXF(c.row, c.col).formatIndex, c.format) << c.row << "," << c.col;
}

TEST(ChartSheetRecord, PaperSizes)
{
    BiffSheetRecord s;
    EXPECT_EQ(s.pageWidth, 0.0); // the constructor computes no page size
    // Sizes are in points: 612 by 792 is 8.5 by 11 inches at 72 points each. Landscape swaps the
    // two sides, yet some papers, such as 35 and 75, are wider than high without it. A number with
    // no size of its own becomes 9, and paperSize is rewritten to match.
    struct Case {
        uint16_t paper;
        int landscape;
        uint16_t paperAfter;
        double width, height;
    } cases[] = {
        { 9, 0, 9, 595.28, 841.89 },
        { 9, 1, 9, 841.89, 595.28 },
        { 1, 0, 1, 612, 792 },
        { 5, 0, 5, 612, 1008 },
        { 8, 0, 8, 841.89, 1190.55 },
        { 11, 0, 11, 419.53, 595.28 },
        { 12, 0, 12, 708.66, 1003.46 },
        { 13, 0, 13, 515.91, 728.5 },
        { 27, 0, 27, 311.81, 623.62 },
        { 35, 0, 35, 498.9, 354.33 },
        { 66, 0, 66, 1190.55, 1683.78 },
        { 70, 1, 70, 419.53, 297.64 },
        { 75, 0, 75, 792, 612 },
        { 118, 0, 118, 1298.27, 918.43 },
        { 0, 0, 9, 595.28, 841.89 },
        { 24, 0, 9, 595.28, 841.89 },
        { 92, 1, 9, 841.89, 595.28 },
        { 119, 0, 9, 595.28, 841.89 },
        { 200, 0, 9, 595.28, 841.89 },
    };
    for (const Case& c : cases) {
        // Both inputs are set anew for each case, because convertPaperSize may have replaced the
        // paper number of the case before.
        s.paperSize = c.paper;
        s.landscape = c.landscape;
        s.convertPaperSize();
        EXPECT_EQ(s.paperSize, c.paperAfter) << c.paper;
        EXPECT_NEAR(s.pageWidth, c.width, 0.005) << c.paper;
        EXPECT_NEAR(s.pageHeight, c.height, 0.005) << c.paper;
    }
}

TEST(ChartSheetRecord, ClearAndPageSheet)
{
    Workbook w;
    EXPECT_EQ(w.sheet->hasPageSheet(), 0);
    w.sheet->dimensions[1] = 5;
    w.sheet->dimensions[3] = 5;
    w.wb.SetCellObject(1, 1, numberCell(1));
    w.sheet->charts.push_back(XlsChart());
    w.sheet->paperSize = 8;
    w.sheet->landscape = 1;
    w.sheet->leftMargin = 3;
    w.sheet->headerText = u"head";
    // The index and the global record say where the sheet belongs, not what it holds, so they are
    // expected to outlast clear.
    w.sheet->setSheetIndex(4);
    w.sheet->clear();
    EXPECT_TRUE(w.sheet->rows().empty());
    EXPECT_TRUE(w.sheet->charts.empty());
    EXPECT_EQ(w.sheet->paperSize, 9);
    EXPECT_EQ(w.sheet->landscape, 0);
    // Unlike the constructor, clear also computes the page size, here for paper 9 in portrait.
    EXPECT_NEAR(w.sheet->pageWidth, 595.28, 0.005);
    EXPECT_NEAR(w.sheet->pageHeight, 841.89, 0.005);
    EXPECT_EQ(w.sheet->leftMargin, 56.69);
    EXPECT_TRUE(w.sheet->headerText.isEmpty());
    EXPECT_EQ(w.sheet->sheetIndex, 4u);
    EXPECT_EQ(w.sheet->referGlobalRecord(), &w.wb.global);
    EXPECT_EQ(w.sheet->dimensions[1], 0);
    EXPECT_EQ(w.sheet->hasPageSheet(), 0);
    w.sheet->charts.push_back(XlsChart());
    EXPECT_EQ(w.sheet->hasPageSheet(), 1); // a chart sheet
}

TEST(ChartSheetRecord, NewCellsAndDefaultRowHeight)
{
    // The requested type is kept for 0 to 5, and an unknown one such as 77 gives a blank cell.
    struct Case {
        int type;
        XLS_CELL_TYPE stored;
    } cases[] = {
        { 0, XLS_CELL_TEXT }, { 1, XLS_CELL_SST }, { 2, XLS_CELL_WORD }, { 3, XLS_CELL_DWORD },
        { 4, XLS_CELL_NUMBER }, { 5, XLS_CELL_BLANK }, { 77, XLS_CELL_BLANK },
    };
    for (const Case& c : cases) {
        auto cell = BiffSheetRecord::newXlsCell(XLS_CELL_TYPE(c.type));
        EXPECT_EQ(cell->cellType_get(), c.stored) << c.type;
        EXPECT_EQ(cell->ixfe_get(), 15);
    }
    BiffRecord wb;
    BiffSheetRecord s;
    s.setDefaultRowHeight(nullptr);
    EXPECT_EQ(s.defaultRowHeight, 0);
    s.setDefaultRowHeight(&wb); // no FONT record: the default font
    // The result is the font height plus 40 twentieths: 200 + 40 for the default font of 10
    // points, and 220 + 40 = 260 for the FONT record added below.
    EXPECT_EQ(s.defaultRowHeight, 240);
    XlsFont f;
    f.height = 220;
    wb.global.fonts.push_back(f);
    s.setDefaultRowHeight(&wb);
    EXPECT_EQ(s.defaultRowHeight, 260);
}

} // namespace
