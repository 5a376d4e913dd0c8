/*
 * Checks BiffRecord as the place where sheets and cells find their formats, colours, fonts, charts
 * and shared strings. Most lookups take an index read from a record, and the tests pin down what
 * each one gives for an index beyond its list: a fallback entry, an empty text or a null pointer.
 * The cell tests follow the full path from a stored cell through its extended format and number
 * format to the finished text. The rest covers the width given to the formatter, the character
 * searches and the state of a new workbook.
 */
#include <ChartML/BiffRecord.h>

#include <KwCommon/KwNameEnum.h>

#include "TestText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace RynGraphicChartML;
using namespace KwCommonNS;
using icu::UnicodeString;

namespace {

// Heights are in twentieths of a point, so the default of 200 is a font of 10 points.
XlsFont font(const char16_t* name, uint8_t family, uint8_t charset = 0, uint16_t height = 200, uint16_t weight = 400)
{
    XlsFont f;
    f.name = name;
    f.family = family;
    f.charset = charset;
    f.height = height;
    f.weight = weight;
    return f;
}

XlsXF xf(uint16_t fontIndex, uint16_t formatIndex)
{
    XlsXF x;
    x.fontIndex = fontIndex;
    x.formatIndex = formatIndex;
    return x;
}

// A sheet record with the given dimensions, made current.
BiffSheetRecord& addSheet(BiffRecord& wb, int rows = 100, int cols = 100)
{
    auto sheet = wb.createSheetRecord();
    // clear sets the dimensions back to 0, so it has to come before they are filled in; otherwise
    // no cell could be stored.
    sheet->clear();
    sheet->setGlobalRecord(&wb.global);
    sheet->dimensions[1] = rows;
    sheet->dimensions[3] = cols;
    wb.sheetRecords.push_back(std::move(sheet));
    // Read back from the vector because the move left the local pointer null. The reference
    // returned stays good when more sheets are added, as the vector moves only the pointers.
    wb.currentSheet = wb.sheetRecords.back().get();
    return *wb.currentSheet;
}

TEST(ChartWorkbookRecord, FormatTexts)
{
    BiffRecord wb;
    // Index 200 has no entry and falls back to the text of format 0.
    struct Case {
        unsigned index;
        const char16_t* text;
    } builtIn[] = {
        { 0, u"General" },
        { 14, u"yyyy/m/d" },
        { 27, u"ge\\.m\\.d" },
        { 30, u"m/d/yy" },
        { 31, u"yyyy\"\u5E74\"m\"\u6708\"d\"\u65E5\"" },
        { 42, u"_ \"\\\"* #,##0_ ;_ \"\\\"* \\-#,##0_ ;_ \"\\\"* \"-\"_ ;_ @_ " },
        { 59, u"0" },
        { 81, u"mm:ss.0" },
        { 200, u"General" },
    };
    for (const Case& c : builtIn)
        EXPECT_EQ(utf8(wb.getFormatRecord(c.index)), utf8(c.text)) << c.index;
    // The 82 entries run from 0 to 81 without a gap. The count is taken after the lookup of 200,
    // so a failed lookup adds no entry.
    EXPECT_EQ(wb.global.formats.size(), 82u);
    EXPECT_EQ(wb.global.formats.rbegin()->first, 81);

    wb.global.insertFormat(14, u"d/m/yyyy");
    EXPECT_EQ(utf8(wb.getFormatRecord(14)), "d/m/yyyy");
    EXPECT_EQ(utf8(wb.getFormatRecord(71)), "yyyy/m/d"); // copied at construction, not linked
    // Shows that the fallback is looked up at each call: once format 0 is changed, index 200 gives
    // the new text.
    wb.global.insertFormat(0, u"0.0");
    EXPECT_EQ(utf8(wb.getFormatRecord(200)), "0.0");
}

TEST(ChartWorkbookRecord, Palette)
{
    BiffRecord wb;
    // The palette list has 64 entries, so 64, 65 and 80 are answered apart from it. Other high
    // indices, such as 90 and 0x7FFF, give black.
    struct Case {
        unsigned index;
        uint32_t rgb;
    } cases[] = {
        { 0, 0xFFFFFF }, { 1, 0x000000 }, { 7, 0x00FFFF }, { 8, 0x000000 }, { 9, 0xFFFFFF }, { 10, 0xFF0000 },
        { 63, 0x333333 }, { 64, 0x000000 }, { 65, 0xFFFFFF }, { 80, 0xFFFFE1 }, { 90, 0x000000 },
        { 0x7FFF, 0x000000 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(wb.getPaletteRGB(c.index).getRGB(), c.rgb) << c.index;
    // A PALETTE record replaces the entries from 8 on.
    wb.global.palette[8] = KwColor(0x12, 0x34, 0x56);
    EXPECT_EQ(wb.getPaletteRGB(8).getRGB(), 0x123456u);
}

TEST(ChartWorkbookRecord, Fonts)
{
    BiffRecord wb;
    // No FONT record: a default font.
    EXPECT_EQ(utf8(wb.getXFFontName(0)), "Arial,sans-serif,serif");
    EXPECT_FLOAT_EQ(wb.getXFFontSize(3).getValue(), 10.0f);

    // The family number picks the generic names added after the font's own: 1 gives serif, 2
    // sans-serif and 3 monospace, while 7 adds only the closing serif. Symbol has charset 2 and
    // stays alone, although its family is 2 as well.
    wb.global.fonts = { font(u"Arial", 2), font(u"Times", 1, 0, 240, 1000), font(u"Symbol", 2, 2),
        font(u"Courier", 3), font(u"Odd", 7) };
    // Sets the bits 0x02 and 0x08, which together make the font italic and struck through.
    wb.global.fonts[1].options = 0x000A;
    wb.global.fonts[1].underline = 0x21;
    wb.global.fonts[1].colorIndex = 10;
    struct Case {
        unsigned short font;
        const char* name;
    } names[] = {
        { 0, "Arial,sans-serif,serif" },
        { 1, "Times,serif,serif" },
        { 2, "Symbol" },
        { 3, "Courier,monospace,serif" },
        { 4, "Odd,serif" },
        { 5, "Arial,sans-serif,serif" }, // index equal to the count: font 0
        { 900, "Arial,sans-serif,serif" },
    };
    for (const Case& c : names)
        EXPECT_EQ(utf8(wb.getXFFontName(c.font)), c.name) << c.font;
    // The stored weight of 1000 is cut down to 900.
    EXPECT_EQ(wb.getXFFontWeight(1), 900);
    EXPECT_EQ(wb.getXFFontWeight(0), 400);
    EXPECT_FLOAT_EQ(wb.getXFFontSize(0).getValue(), 10.0f);
    EXPECT_FLOAT_EQ(wb.getXFFontSize(1).getValue(), 12.0f);
    EXPECT_EQ(wb.getXFFontStyle(1), KwName(KN_italic));
    EXPECT_EQ(wb.getXFFontStyle(0), KwName(KN_normal));
    EXPECT_NE(wb.getXFFontStrike(1), 0);
    EXPECT_EQ(wb.getXFFontStrike(0), 0);
    // The underline byte is handed on as stored, without being reduced to yes or no.
    EXPECT_EQ(wb.getXFFontUnderline(1), 0x21);
    EXPECT_EQ(wb.getXFFontCharset(2), 2);
    // The font's colour index 10 is resolved through the palette, where it is pure red.
    EXPECT_EQ(wb.getXFFontColor(1).getRGB(), 0xFF0000u);
    XlsFont* f = nullptr;
    wb.getFontRecord(5, &f);
    // The pointer leads into the vector itself and not to a copy, so it is good only until the
    // list of fonts is changed.
    EXPECT_EQ(f, &wb.global.fonts[0]);
}

TEST(ChartWorkbookRecord, ExtendedFormats)
{
    BiffRecord wb;
    XlsXF* x = nullptr;
    // Fewer than 16 extended formats: a default one, not a read past the end.
    wb.getXFRecord(3, &x);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->formatIndex, 0);
    // Each entry's formatIndex is its own position, so the value read back tells which entry was
    // found.
    for (uint16_t i = 0; i < 20; ++i)
        wb.global.xfs.push_back(xf(0, i));
    wb.getXFRecord(19, &x);
    EXPECT_EQ(x->formatIndex, 19);
    wb.getXFRecord(20, &x);
    // With 20 entries the index 20 is one too far, and entry 15 takes its place.
    EXPECT_EQ(x, &wb.global.xfs[15]);
}

TEST(ChartWorkbookRecord, ExternalSheets)
{
    BiffRecord wb;
    EXPECT_EQ(wb.getLocalExternSheetMax(), 0);
    wb.ownSupbook = 0;
    // The first number of each entry is its supbook and the last is its last sheet. Only entries
    // of ownSupbook, here 0, count for the maximum: it is 3, and the 9 of supbook 1 is passed
    // over.
    wb.externSheets = { { 0, 0, 0 }, { 0, 2, 3 }, { 1, 0, 9 } };
    EXPECT_EQ(wb.getLocalExternSheetMax(), 3);
    EXPECT_EQ(utf8(wb.getSupbookRecord(0)), "");
    EXPECT_EQ(utf8(wb.getSupbookRecord(1)), "ExternSheet");
    XlsXTI* t = nullptr;
    wb.getExternSheetRecord(2, &t);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->lastSheet, 9);
    wb.getExternSheetRecord(3, &t);
    // The pointer still held the entry found before, so null here means that the call wrote it.
    EXPECT_EQ(t, nullptr);
}

TEST(ChartWorkbookRecord, ChartData)
{
    BiffRecord wb;
    // Any value but null will do; it is never followed and only shows that a failed call sets the
    // pointer to null.
    unsigned char* bytes = reinterpret_cast<unsigned char*>(1);
    EXPECT_EQ(wb.getChartData(-1, 0, &bytes), 0u);
    EXPECT_EQ(bytes, nullptr);
    addSheet(wb);                       // a worksheet without charts
    BiffSheetRecord& chartSheet = addSheet(wb);
    XlsChart chart;
    chart.bytes = { 0x09, 0x08, 0x10, 0x00 };
    chartSheet.charts.push_back(chart);
    // Sheet -1 asks for the first sheet that has charts, so sheet 0 is skipped and the chart of
    // sheet 1 is found. Other negative numbers, such as -2, find nothing.
    EXPECT_EQ(wb.getChartData(-1, 0, &bytes), 4u);
    // The caller gets the address of the sheet's own bytes, which must not be freed and last no
    // longer than the chart.
    EXPECT_EQ(bytes, wb.sheetRecords[1]->charts[0].bytes.data());
    EXPECT_EQ(wb.getChartData(1, 0, &bytes), 4u);
    EXPECT_EQ(wb.getChartData(0, 0, &bytes), 0u);
    EXPECT_EQ(bytes, nullptr);
    EXPECT_EQ(wb.getChartData(1, 1, &bytes), 0u);
    EXPECT_EQ(wb.getChartData(2, 0, &bytes), 0u);
    EXPECT_EQ(wb.getChartData(-2, 0, &bytes), 0u);
    EXPECT_EQ(wb.getChartCount(1), 1u);
    EXPECT_EQ(wb.getChartCount(5), 0u);
}

TEST(ChartWorkbookRecord, CellsAndTheirText)
{
    BiffRecord wb;
    wb.global.fonts = { font(u"Arial", 2) };
    // Sixteen plain formats come first so that the special ones begin at 16 and entry 15, the
    // fallback for indices beyond the list, is a General format.
    for (int i = 0; i < 16; ++i)
        wb.global.xfs.push_back(xf(0, 0));
    wb.global.xfs.push_back(xf(0, 4));  // 16: #,##0.00
    wb.global.xfs.push_back(xf(0, 14)); // 17: yyyy/m/d
    wb.global.xfs.push_back(xf(0, 6));  // 18: red negatives
    wb.global.xfs.push_back(xf(9, 49)); // 19: @, font beyond the list
    wb.global.sharedStrings.push_back({ u"shared", {} });
    addSheet(wb);
    // Builds a cell of the given type and gives it to the workbook. Each cast has to match the
    // class newXlsCell makes for the type: index and integer types share XlsCellI, where the
    // number argument becomes the 32-bit value, and a blank cell has nothing to fill.
    auto put = [&](int row, int col, XLS_CELL_TYPE type, uint16_t ixfe, double number, const char16_t* text) {
        auto cell = BiffSheetRecord::newXlsCell(type);
        cell->rowID_set(row);
        cell->colID_set(col);
        cell->ixfe_set(ixfe);
        if (type == XLS_CELL_NUMBER)
            static_cast<XlsCellF&>(*cell).dData_set(number);
        else if (type == XLS_CELL_TEXT)
            static_cast<XlsCellS&>(*cell).pData_refer() = text;
        else if (type != XLS_CELL_BLANK)
            static_cast<XlsCellI&>(*cell).dwData_set(uint32_t(number));
        wb.SetCellObject(row, col, std::move(cell));
    };
    put(0, 0, XLS_CELL_NUMBER, 16, 1234.5, nullptr);
    put(0, 1, XLS_CELL_NUMBER, 17, 45000, nullptr);
    put(0, 2, XLS_CELL_NUMBER, 18, -5, nullptr);
    put(0, 3, XLS_CELL_NUMBER, 16, 0, nullptr);
    put(1, 0, XLS_CELL_TEXT, 19, 0, u"own");
    put(1, 1, XLS_CELL_SST, 15, 0, nullptr);
    put(1, 2, XLS_CELL_SST, 19, 7, nullptr); // beyond the shared strings
    put(1, 3, XLS_CELL_BLANK, 16, 0, nullptr);
    put(1, 4, XLS_CELL_DWORD, 16, 42, nullptr);
    put(1, 5, XLS_CELL_NUMBER, 900, 2.5, nullptr); // extended format beyond the list

    // Much wider than any of the texts, so the width sets no limit on the results here.
    const KwRectT<float> box(0, 0, 1000, 1000);
    struct Case {
        unsigned row, col;
        // Turned off, it empties only cells whose number is zero: 0.00 vanishes while 42.00 stays.
        // The cell with format index 900 uses entry 15, so 2.5 is shown in General form.
        bool showZeros;
        const char* text;
        int colour;
    } cases[] = {
        { 0, 0, true, "1,234.50", 0 },
        { 0, 1, true, "2023/3/15", 0 },
        { 0, 2, true, "\\-5", 3 },
        { 0, 3, true, "0.00", 0 },
        { 0, 3, false, "", 0 },
        { 1, 0, true, "own", 0 },
        { 1, 1, true, "shared", 0 },
        { 1, 2, true, "", 0 },
        { 1, 3, true, "", 0 },
        { 1, 4, true, "42.00", 0 },
        { 1, 4, false, "42.00", 0 },
        { 1, 5, true, "2.5", 0 },
    };
    for (const Case& c : cases) {
        XlsCell* cell = nullptr;
        wb.getCellData(0, c.row, c.col, &cell);
        ASSERT_NE(cell, nullptr) << c.row << "," << c.col;
        // A value none of the cases expects, so a call that left the colour unset would be
        // noticed.
        unsigned char colour = 99;
        EXPECT_EQ(utf8(wb.getCellString(cell, box, colour, 0, false, c.showZeros, nullptr)), c.text)
            << c.row << "," << c.col;
        EXPECT_EQ(colour, c.colour) << c.row << "," << c.col;
    }
    XlsCell* none = reinterpret_cast<XlsCell*>(1);
    wb.getCellData(0, 5, 5, &none);
    EXPECT_EQ(none, nullptr);
    wb.getCellData(3, 0, 0, &none);
    EXPECT_EQ(none, nullptr);

    // The 1904 date system reaches the formatter.
    wb.global.dateSystem = 1;
    XlsCell* date = nullptr;
    wb.getCellData(0, 0, 1, &date);
    unsigned char colour = 0;
    EXPECT_EQ(utf8(wb.getCellString(*date, box, colour, 0, false)), "2027/3/16");
}

// The width handed to the formatter: the box width in digits of the font.
TEST(ChartWorkbookRecord, FormatterWidth)
{
    BiffRecord wb;
    wb.global.fonts = { font(u"Arial", 2, 0, 200), font(u"Zero", 2, 0, 0) };
    // Both entries use format 0 and differ only in their font: the first has 10 points, the second
    // a height of 0.
    wb.global.xfs = { xf(0, 0), xf(1, 0) };
    // The star repeats the dash to fill the width. The box of 25 points holds 5 digits of 5 points
    // each, so 12 leaves room for three dashes.
    wb.global.insertFormat(0, u"*-0");
    CELLV v;
    v.number = 12;
    unsigned char colour = 0;
    EXPECT_EQ(wb.yestrformat(0, &v, &colour, KwRectT<float>(0, 0, 25, 10), 0, true, nullptr), 1);
    EXPECT_EQ(utf8(v.text), "---12"); // 25pt at 10pt: 5 digits
    EXPECT_EQ(wb.formatter.option, 1);
    // Emptied so that the second result cannot contain anything of the first.
    v.text.remove();
    wb.yestrformat(1, &v, &colour, KwRectT<float>(0, 0, 25, 10), 0, false, nullptr);
    EXPECT_EQ(utf8(v.text), "12"); // a font of no height leaves no room
}

TEST(ChartWorkbookRecord, CharacterClassSearches)
{
    // pbrk is the first position from start on whose character is in the set, and spnp the first
    // whose character is not. Both count from the beginning of the text: in abc,def with start 4
    // the comma at 3 is already behind, and spnp is 4. No match, or a start outside the text,
    // gives -1.
    struct Case {
        const char16_t* text;
        int start;
        const char16_t* set;
        int pbrk, spnp;
    } cases[] = {
        { u"abc,def", 0, u",;", 3, 0 },
        { u"abc,def", 4, u",;", -1, 4 },
        { u",,;x", 0, u",;", 0, 3 },
        { u",,;", 0, u",;", 0, -1 },
        { u"abc", 3, u"a", -1, -1 },
        { u"abc", -1, u"a", -1, -1 },
        { u"", 0, u"a", -1, -1 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(BiffRecord::SSstrpbrk(c.text, c.start, c.set), c.pbrk) << utf8(c.text) << c.start;
        EXPECT_EQ(BiffRecord::SSstrspnp(c.text, c.start, c.set), c.spnp) << utf8(c.text) << c.start;
    }
    EXPECT_EQ(BiffRecord::SSisalnum(u"a1_\u00E9Z", 0), 1);
    EXPECT_EQ(BiffRecord::SSisalnum(u"a1_\u00E9Z", 1), 1);
    EXPECT_EQ(BiffRecord::SSisalnum(u"a1_\u00E9Z", 2), 0);
    // Only ASCII letters and digits count, so the accented letter is refused as the underscore is.
    // A position past the end gives 0.
    EXPECT_EQ(BiffRecord::SSisalnum(u"a1_\u00E9Z", 3), 0);
    EXPECT_EQ(BiffRecord::SSisalnum(u"a1_\u00E9Z", 4), 1);
    EXPECT_EQ(BiffRecord::SSisalnum(u"a1_\u00E9Z", 5), 0);
}

TEST(ChartWorkbookRecord, Construction)
{
    BiffRecord wb;
    EXPECT_EQ(wb.global.version, 8);
    EXPECT_EQ(wb.global.hideObjects, 2);
    EXPECT_EQ(wb.global.getLimitCol(), 256);
    EXPECT_EQ(wb.global.getLimitRow(), 65536);
    // The limits are worked out from the version at each call, so changing the field is enough to
    // switch to the larger sheet size.
    wb.global.version = 12;
    EXPECT_EQ(wb.global.getLimitCol(), 16384);
    EXPECT_EQ(wb.global.getLimitRow(), 1048576);
    EXPECT_EQ(wb.formatter.language, 0x0800);
    EXPECT_EQ(wb.formatter.option, 1);
    EXPECT_EQ(wb.pageLimit, -1);
    EXPECT_EQ(wb.pageCount, 0);
    EXPECT_EQ(wb.ownSupbook, -1);
    EXPECT_EQ(wb.global.palette.size(), 64u);
    EXPECT_EQ(wb.getDocumentStream(), nullptr);
    EXPECT_FALSE(wb.getContinuePageNO());
    wb.setContinuePageNO(true);
    EXPECT_TRUE(wb.getContinuePageNO());
    // No current sheet: the cell is released.
    EXPECT_EQ(wb.SetCellObject(0, 0, BiffSheetRecord::newXlsCell(XLS_CELL_NUMBER)), 1);
    // The global record copies deeply.
    XlsGlobalRecord copy = wb.global;
    // Changes only the copy; the workbook must still give its own text for format 1.
    copy.insertFormat(1, u"changed");
    EXPECT_EQ(utf8(wb.getFormatRecord(1)), "0");
}

} // namespace
