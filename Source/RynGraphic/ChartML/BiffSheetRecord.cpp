/*
 * Fills and resets the record of one sheet and answers layout questions about it: page size,
 * column widths, row heights and the format in force at a cell. Cells enter through storeCell,
 * which checks them against the dimensions, so these must be set first; after clear they are zero
 * and no cell is accepted. The lookups go from the most specific source to the most general: the
 * stored row or cell, then column ranges, then sheet defaults. Sizes come out in points with the
 * sheet's percent scale applied.
 */
#include "BiffSheetRecord.h"

#include "BiffRecord.h"
#include "XlsGlobalRecord.h"

#include <cmath>

namespace RynGraphicChartML {

using KwCommonNS::KwLength;

namespace {

// Portrait width and height in points of the Windows paper sizes 0 to 118;
// zero for codes without a size.
const float kPaper[119][2] = {
    { 0, 0 }, { 612, 792 }, { 612, 792 }, { 792, 1224 }, // 0
    { 1224, 792 }, { 612, 1008 }, { 396, 612 }, { 522, 756 }, // 4
    { 841.89, 1190.55 }, { 595.28, 841.89 }, { 595.28, 841.89 }, { 419.53, 595.28 }, // 8
    { 708.66, 1003.46 }, { 515.91, 728.5 }, { 612, 936 }, { 609.45, 779.53 }, // 12
    { 720, 1008 }, { 792, 1224 }, { 612, 792 }, { 279, 639 }, // 16
    { 297, 684 }, { 324, 747 }, { 342, 792 }, { 360, 828 }, // 20
    { 0, 0 }, { 0, 0 }, { 0, 0 }, { 311.81, 623.62 }, // 24
    { 459.21, 649.13 }, { 918.43, 1298.27 }, { 649.13, 918.43 }, { 323.15, 459.21 }, // 28
    { 323.15, 649.13 }, { 708.66, 1000.63 }, { 498.9, 708.66 }, { 498.9, 354.33 }, // 32
    { 311.81, 651.97 }, { 279, 540 }, { 261, 468 }, { 1071, 792 }, // 36
    { 612, 864 }, { 612, 936 }, { 708.66, 1000.63 }, { 283.46, 419.53 }, // 40
    { 648, 792 }, { 720, 792 }, { 1080, 792 }, { 623.62, 623.62 }, // 44
    { 0, 0 }, { 0, 0 }, { 684, 864 }, { 684, 1080 }, // 48
    { 841.68, 1296 }, { 667.44, 913.68 }, { 612, 792 }, { 595.28, 841.89 }, // 52
    { 684, 864 }, { 643.46, 1009.13 }, { 864.57, 1380.47 }, { 612, 913.68 }, // 56
    { 595.28, 935.43 }, { 419.53, 595.28 }, { 515.91, 728.5 }, { 912.76, 1261.42 }, // 60
    { 493.23, 666.14 }, { 569.76, 782.36 }, { 1190.55, 1683.78 }, { 841.89, 1190.55 }, // 64
    { 912.76, 1261.42 }, { 566.93, 419.53 }, { 297.64, 419.53 }, { 0, 0 }, // 68
    { 0, 0 }, { 0, 0 }, { 0, 0 }, { 792, 612 }, // 72
    { 1190.55, 841.89 }, { 841.89, 595.28 }, { 595.28, 419.53 }, { 1031.81, 728.5 }, // 76
    { 728.5, 515.91 }, { 419.53, 283.46 }, { 419.53, 566.93 }, { 419.53, 297.64 }, // 80
    { 0, 0 }, { 0, 0 }, { 0, 0 }, { 0, 0 }, // 84
    { 362.83, 515.91 }, { 515.91, 362.83 }, { 864, 792 }, { 0, 0 }, // 88
    { 0, 0 }, { 413.86, 609.45 }, { 274.96, 428.03 }, { 274.96, 428.03 }, // 92
    { 289.13, 467.72 }, { 289.13, 498.9 }, { 354.33, 498.9 }, { 311.81, 589.61 }, // 96
    { 311.81, 623.62 }, { 340.16, 651.97 }, { 453.54, 651.97 }, { 340.16, 875.91 }, // 100
    { 649.13, 918.43 }, { 918.43, 1298.27 }, { 0, 0 }, { 0, 0 }, // 104
    { 0, 0 }, { 467.72, 289.13 }, { 498.9, 289.13 }, { 498.9, 354.33 }, // 108
    { 589.61, 311.81 }, { 623.62, 311.81 }, { 651.97, 340.16 }, { 651.97, 453.54 }, // 112
    { 875.91, 340.16 }, { 918.43, 649.13 }, { 1298.27, 918.43 }, // 116
};

// Index into kPaper. Its entry, 595.28 by 841.89, has both sides nonzero, so falling back to it
// gives a usable page.
constexpr uint16_t kA4 = 9;

} // namespace

BiffSheetRecord::~BiffSheetRecord() = default;

// The sheet index and the global record pointer are kept, so a cleared record still belongs to the
// same workbook.
void BiffSheetRecord::clear()
{
    printHeadings = printGridlines = defaultRowOptions = 0;
    defaultRowHeight = 0;
    horizontalBreaks.clear();
    verticalBreaks.clear();
    headerText.remove();
    footerText.remove();
    centreHorizontally = centreVertically = 0;
    leftMargin = rightMargin = 56.69;
    topMargin = bottomMargin = 70.87;
    paperSize = kA4;
    scale = 100;
    firstPageNumber = fitWidth = fitHeight = 0;
    downThenOver = 1;
    landscape = 0;
    printOptions[0] = printOptions[1] = printOptions[2] = 0;
    printNotes = reserved1 = useFirstPageNumber = 0;
    printResolution = verticalResolution = 100;
    headerMargin = footerMargin = 0.0;
    reserved2 = 8;
    colInfos.clear();
    rows_.clear();
    for (int i = 0; i < 4; ++i)
        dimensions[i] = usedRange[i] = 0;
    reserved3 = 2048;
    mergedRanges.clear();
    charts.clear();
    displayZeros = 1;
    reserved4 = reserved5 = 0;
    defaultColumnWidth = rowHeadingWidth = 0.0f;
    zeroHeightRows = 0;
    // Has to follow the resets of paperSize and landscape, because pageWidth and pageHeight are
    // derived from them.
    convertPaperSize();
}

void BiffSheetRecord::setDefaultRowHeight(BiffRecord* workbook)
{
    if (!workbook)
        return;
    XlsFont* font = nullptr;
    workbook->getFontRecord(0, &font);
    // In twips, a twentieth of a point: a font height of 200 gives 240, a row of 12 points.
    defaultRowHeight = uint16_t(font->height + 40);
}

void BiffSheetRecord::convertPaperSize()
{
    // Tested before the table is indexed. The replacement is written back to paperSize, so later
    // readers see the paper really used.
    if (paperSize >= 119)
        paperSize = kA4;
    const float* entry = kPaper[paperSize];
    // Tests the side that will become the page height. Paper 0, for example, has no size and turns
    // into 9.
    if ((landscape ? entry[0] : entry[1]) == 0) {
        paperSize = kA4;
        entry = kPaper[kA4];
    }
    // The table is portrait, so landscape swaps the sides: A4 becomes 841.89 wide and 595.28 high.
    pageWidth = landscape ? entry[1] : entry[0];
    pageHeight = landscape ? entry[0] : entry[1];
}

// The first range containing the column wins, so the order of colInfos matters where ranges
// overlap. A width of 48 at scale 50 gives 24 points.
KwLength BiffSheetRecord::getColWidth(int col) const
{
    for (const XlsColInfo& info : colInfos)
        if (info.firstColumn <= col && col <= info.lastColumn)
            return KwLength(float(scale) * info.width / 100.0f);
    // Zero means no default width was given; returning here keeps the 3.75 points added below from
    // making such columns visible.
    if (defaultColumnWidth == 0.0f)
        return KwLength(0.0f);
    return KwLength((defaultColumnWidth + 3.75f) * float(scale) / 100.0f);
}

KwLength BiffSheetRecord::getRowHeight(int row) const
{
    unsigned height = defaultRowHeight;
    // A negative row would turn into a huge unsigned key, so it is treated as a row that is not
    // stored.
    auto it = row < 0 ? rows_.end() : rows_.find(unsigned(row));
    if (it != rows_.end()) {
        if (it->second->hidden)
            return KwLength(0.0f);
        // Going through uint16_t keeps a height with its top bit set from being sign-extended.
        height = uint16_t(it->second->height);
    } else if (zeroHeightRows) {
        // Applies to rows without an entry; a stored row follows its own hidden flag.
        return KwLength(0.0f);
    }
    // Whole pixels at 96 per inch, back in points, 90 percent, scaled.
    const double h = height & 0x7FFF;
    // 250 twips are 12.5 points or 16.67 pixels, cut to 16; that is 12 points again, 10.8 after
    // the 90 percent, and 5.4 at scale 50.
    const double points = std::floor(h / 20.0 / 0.75) * 0.75 * 0.9;
    return KwLength(float(double(scale) * points / 100.0));
}

XlsXF BiffSheetRecord::getCellXF(int row, int col) const
{
    if (!global_)
        return XlsXF();
    const XlsGlobalRecord& g = *global_;
    const size_t count = g.xfs.size();
    auto it = row < 0 ? rows_.end() : rows_.find(unsigned(row));
    if (it != rows_.end()) {
        const XlsRow& r = *it->second;
        // Cells are visited in ascending column order, so the search can stop once it has passed
        // the wanted column.
        for (const auto& [column, cell] : r.cells) {
            if (column > col)
                break;
            if (column == col)
                return g.xfAt(cell->ixfe_get());
        }
        // A row format whose index is outside the list is not used; the search goes on to the
        // column ranges.
        const unsigned rowXF = uint16_t(r.ixfe);
        if (r.hasFormat && int64_t(r.firstColumn) < col && int64_t(col) < int64_t(r.endColumn) && rowXF < count)
            return g.xfs[rowXF];
    }
    for (const XlsColInfo& info : colInfos)
        if (info.firstColumn <= col && col <= info.lastColumn && info.ixfe < count)
            return g.xfs[info.ixfe];
    // With an empty format list this still returns a default format, through the fallback in xfAt.
    return g.xfAt(0);
}

int BiffSheetRecord::hasPageSheet() const
{
    if (!charts.empty())
        return 1;
    // The ends are exclusive: one cell stored at row 0, column 0 makes the range 0, 1, 0, 1, which
    // counts as a page.
    return usedRange[1] - usedRange[0] >= 1 && usedRange[3] - usedRange[2] >= 1 ? 1 : 0;
}

std::unique_ptr<XlsCell> BiffSheetRecord::newXlsCell(XLS_CELL_TYPE type)
{
    std::unique_ptr<XlsCell> cell;
    switch (type) {
    case XLS_CELL_TEXT:
        cell = std::make_unique<XlsCellS>();
        break;
    case XLS_CELL_SST:
    case XLS_CELL_WORD:
    case XLS_CELL_DWORD:
        cell = std::make_unique<XlsCellI>();
        break;
    case XLS_CELL_NUMBER:
        cell = std::make_unique<XlsCellF>();
        break;
    default:
        return std::make_unique<XlsCell>();
    }
    // The typed constructors set the class but leave the type blank. It is set here, and it is
    // also what tells apart the three kinds sharing XlsCellI.
    cell->cellType_set(type);
    return cell;
}

int BiffSheetRecord::storeCell(int row, int col, std::unique_ptr<XlsCell> cell)
{
    // The upper dimensions are exclusive. The cell was passed by value, so returning early
    // destroys it.
    if (!cell || row < 0 || col < 0 || row >= dimensions[1] || col >= dimensions[3])
        return 1;
    auto& slot = rows_[unsigned(row)];
    if (!slot) {
        slot = newXlsRow();
        slot->row = row;
        // The cast keeps the bits, and getRowHeight reads them back as unsigned.
        slot->height = int16_t(defaultRowHeight);
    }
    // Only the ends grow; the starts of the used range stay as they are.
    usedRange[1] = std::max(usedRange[1], row + 1);
    usedRange[3] = std::max(usedRange[3], col + 1);
    // try_emplace leaves an existing cell in place, so the first cell stored at a position wins.
    slot->cells.try_emplace(col, std::move(cell));
    return 1;
}

void XlsRowMapIterator::insert(std::unique_ptr<XlsRow> row)
{
    if (!row || row->row < 0)
        return;
    // std::move is only a cast here, so row->row is read before the pointer is handed over.
    // Inserting into a std::map leaves iterators valid, so the walk keeps its position.
    sheet_->rows().try_emplace(unsigned(row->row), std::move(row));
}

} // namespace RynGraphicChartML
