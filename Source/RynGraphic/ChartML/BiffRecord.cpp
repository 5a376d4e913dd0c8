/*
 * Answers questions about a loaded workbook, from fonts, colours and formats to sheets, charts and
 * cells, and turns a cell into its displayed text. For that text, getCellString sorts the cell
 * into a number or a text, and yestrformat looks up its extended format, font and format string
 * and hands them to the shared formatter. Most lookups replace a bad index with a default, a null
 * pointer or 0, so callers must check what they get back.
 */
#include "BiffRecord.h"

#include "ChartLimits.h"
#include "ExcelReader.h"
#include "SST.h"

#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwValue.h>

#include <algorithm>

namespace RynGraphicChartML {

using namespace KwCommonNS;
using icu::UnicodeString;

BiffRecord::BiffRecord() = default;

BiffRecord::~BiffRecord() = default;

std::unique_ptr<BiffSheetRecord> BiffRecord::createSheetRecord()
{
    return std::make_unique<BiffSheetRecord>();
}

// Hands out a pointer into the workbook's own data, not a copy: a write through it changes the
// font for every later lookup, and the caller must not free it.
void BiffRecord::getFontRecord(unsigned index, XlsFont** out)
{
    *out = const_cast<XlsFont*>(&global.fontAt(index));
}

void BiffRecord::getXFRecord(unsigned index, XlsXF** out)
{
    *out = const_cast<XlsXF*>(&global.xfAt(index));
}

UnicodeString BiffRecord::getXFFontName(unsigned short font)
{
    const XlsFont& f = global.fontAt(font);
    UnicodeString name = f.name;
    if (f.charset == 2)
        return name;
    // Family 2 on a font named Arial gives "Arial,sans-serif,serif"; family 0 or 5 skips this list
    // and gives "Arial,serif".
    static const char16_t* const families[] = { u"serif", u"sans-serif", u"monospace", u"cursive" };
    if (f.family >= 1 && f.family <= 4)
        name.append(u',').append(families[f.family - 1]);
    return name.append(u",serif");
}

KwLength BiffRecord::getXFFontSize(unsigned short font)
{
    // Heights are in twentieths of a point: 220 gives 11.
    return KwLength(float(global.fontAt(font).height / 20.0));
}

int BiffRecord::getXFFontWeight(unsigned short font)
{
    return std::min<int>(global.fontAt(font).weight, 900);
}

KwName BiffRecord::getXFFontStyle(unsigned short font)
{
    return KwName((global.fontAt(font).options & 0x0002) ? KN_italic : KN_normal);
}

int BiffRecord::getXFFontStrike(unsigned short font)
{
    // Yields the raw bit, 8 or 0, so test it for non-zero rather than comparing it with 1.
    return global.fontAt(font).options & 0x0008;
}

unsigned short BiffRecord::getXFFontUnderline(unsigned short font)
{
    return global.fontAt(font).underline;
}

int BiffRecord::getXFFontCharset(unsigned short font)
{
    return global.fontAt(font).charset;
}

KwColor BiffRecord::getXFFontColor(unsigned short font)
{
    return getPaletteRGB(global.fontAt(font).colorIndex);
}

KwColor BiffRecord::getPaletteRGB(unsigned index) const
{
    // The palette wins: the fixed system colours below are reached only when it is too short to
    // hold their index. Anything else is black.
    if (index < global.palette.size())
        return global.palette[index];
    if (index == 65)
        return KwColor(255, 255, 255); // system window background
    if (index == 80)
        return KwColor(255, 255, 225); // system tooltip background
    return KwColor(0, 0, 0);
}

UnicodeString BiffRecord::getFormatRecord(unsigned index) const
{
    // The map is keyed by int, so an index above INT32_MAX is treated as not found instead of
    // turning negative in the cast.
    auto it = index <= unsigned(INT32_MAX) ? global.formats.find(int(index)) : global.formats.end();
    if (it != global.formats.end())
        return it->second;
    // An unknown index falls back to format 0, and to "General" when even that is absent.
    it = global.formats.find(0);
    return it != global.formats.end() ? it->second : UnicodeString(u"General");
}

void BiffRecord::getExternSheetRecord(unsigned short index, XlsXTI** out)
{
    *out = index < externSheets.size() ? &externSheets[index] : nullptr;
}

unsigned short BiffRecord::getLocalExternSheetMax() const
{
    // A result of 0 can mean either that no reference points into this workbook or that those that
    // do end at sheet 0.
    unsigned short max = 0;
    for (const XlsXTI& x : externSheets)
        if (int16_t(x.supbook) == ownSupbook)
            max = std::max(max, x.lastSheet);
    return max;
}

UnicodeString BiffRecord::getSupbookRecord(unsigned short index) const
{
    // While ownSupbook is still -1 no unsigned index can equal it, so every index counts as
    // external.
    return int(index) == ownSupbook ? UnicodeString() : UnicodeString(u"ExternSheet");
}

unsigned BiffRecord::getChartCount(unsigned sheet) const
{
    return sheet < sheetRecords.size() ? unsigned(sheetRecords[sheet]->charts.size()) : 0;
}

unsigned BiffRecord::getChartData(int sheet, unsigned chart, unsigned char** out)
{
    *out = nullptr;
    if (sheet == -1) {
        // If no sheet holds a chart, sheet stays -1 and the range check below returns 0.
        for (size_t i = 0; i < sheetRecords.size(); ++i)
            if (!sheetRecords[i]->charts.empty()) {
                sheet = int(i);
                break;
            }
    }
    if (sheet < 0 || size_t(sheet) >= sheetRecords.size())
        return 0;
    // The bytes stay owned by the sheet record, so the pointer handed out lasts only as long as
    // that chart's buffer is unchanged.
    auto& charts = sheetRecords[size_t(sheet)]->charts;
    if (chart >= charts.size() || charts[chart].bytes.empty())
        return 0;
    *out = charts[chart].bytes.data();
    return unsigned(charts[chart].bytes.size());
}

void BiffRecord::getCellData(unsigned sheet, unsigned row, unsigned col, XlsCell** out)
{
    *out = nullptr;
    if (sheet >= sheetRecords.size())
        return;
    const auto& rows = sheetRecords[sheet]->rows();
    auto r = rows.find(row);
    // Columns are keyed by int, hence the limit before the cast below.
    if (r == rows.end() || col > unsigned(INT32_MAX))
        return;
    auto c = r->second->cells.find(int(col));
    if (c != r->second->cells.end())
        *out = c->second.get();
}

int BiffRecord::SetCellObject(int row, int col, std::unique_ptr<XlsCell> cell)
{
    if (currentSheet)
        currentSheet->storeCell(row, col, std::move(cell));
    return 1;
}

KwOleCompStream* BiffRecord::getDocumentStream()
{
    return reader ? reader->getDocumentStream() : nullptr;
}

KwOleCompStream* BiffRecord::getPictureStream()
{
    return reader ? reader->getPictureStream() : nullptr;
}

short BiffRecord::yestrformat(unsigned short xf, CELLV* value, unsigned char* colour, KwRectT<float> box,
    int callerValue, bool option, KwXlsMeasure measure)
{
    const XlsXF& format = global.xfAt(xf);
    const unsigned fontIndex = format.fontIndex;
    const XlsFont& font = global.fontAt(fontIndex);
    KwValue fontHeight(float(font.height), KW_UNIT_NUMBER);
    // This is a copy, so an adjustNum override that edits the format text does not alter the
    // workbook's format table.
    UnicodeString formatText = getFormatRecord(format.formatIndex);
    const float boxWidth = box.right - box.left;
    KwValue width(boxWidth, KW_UNIT_NUMBER);
    // Twice the width over the font size in points (the height is in
    // twentieths); a font of no height leaves no room to speak of.
    double digits = font.height > 0 ? double(boxWidth) * 40.0 / double(font.height) : 0.0;
    // A box 55 wide with a font height of 220 gives 55 * 40 / 220 = 10 digits; the clamp bounds
    // negative widths and very wide boxes.
    digits = std::clamp(digits, 0.0, ChartLimits::MAX_WIDTH_IN_DIGITS);
    // The formatter is one member shared by all calls, so its date system and option must be set
    // again before each use.
    formatter.dateSystem = global.dateSystem != 0 ? 1 : 0;
    formatter.option = option ? 1 : 0;
    UnicodeString out;
    short result;
    // Bit 0 marks a number: getCellString passes 1 for numbers and 16 for texts, and 16 has that
    // bit clear.
    if (value->kind & 0x01) {
        if (measure)
            formatter.fmtnum(value, digits, formatText, out, colour, measure, KwLength(boxWidth), int(fontIndex),
                callerValue, this);
        else
            formatter.fmtnum(value, digits, formatText, out, colour, nullptr, KwLength(0), 0, 0, nullptr);
        // Runs after formatting but before the text is stored in the value, so an override can
        // still change what is displayed.
        adjustNum(xf, value, colour, callerValue, out, formatText, width, fontHeight);
        // Numbers always report 1, whatever fmtnum returned; texts pass on fmtstr's own result.
        result = 1;
    } else {
        result = formatter.fmtstr(value, digits, formatText, out, colour);
    }
    value->text = out;
    return result;
}

UnicodeString BiffRecord::getCellString(XlsCell* cell, KwRectT<float> box, unsigned char& colour, int callerValue,
    bool option, bool showZeros, KwXlsMeasure measure)
{
    colour = 0;
    if (!cell || (!showZeros && cell->isNumberZero()))
        return UnicodeString();
    // The value as the cell's class holds it; a class that does not hold
    // the kind its type names gives an empty text or 0.
    const XlsCell::CellClass cls = cell->cellClass();
    const bool full = cls == XlsCell::CellClass::Full;
    auto text = [&]() -> UnicodeString {
        if (cls == XlsCell::CellClass::Text)
            return static_cast<XlsCellS*>(cell)->pData_refer();
        return full ? static_cast<XlsCellFull*>(cell)->pData_refer() : UnicodeString();
    };
    // The class is checked before each cast, because the cell's type and its class are separate
    // facts and a mismatched cast would read the wrong object.
    auto dword = [&]() -> uint32_t {
        if (cls == XlsCell::CellClass::Index)
            return static_cast<XlsCellI*>(cell)->dwData_get();
        return full ? static_cast<XlsCellFull*>(cell)->dwData_get() : 0;
    };
    CELLV value;
    KwXlsMeasure use = nullptr;
    switch (cell->cellType_get()) {
    case XLS_CELL_TEXT:
        value.kind = 16;
        value.text = text();
        break;
    case XLS_CELL_SST: {
        value.kind = 16;
        const uint32_t index = dword();
        // An index past the shared strings adds no text, yet the cell still goes through
        // formatting.
        if (index < global.sharedStrings.size())
            value.text = global.sharedStrings[index].text;
        break;
    }
    case XLS_CELL_WORD:
    case XLS_CELL_DWORD:
        value.kind = 1;
        // Both integer types are read as an unsigned 32-bit value, which a double holds exactly.
        value.number = double(dword());
        // Only the number cases pass the measuring function on; text cells are formatted without
        // it.
        use = measure;
        break;
    case XLS_CELL_NUMBER:
        value.kind = 1;
        if (cls == XlsCell::CellClass::Number)
            value.number = static_cast<XlsCellF*>(cell)->dData_get();
        else if (full)
            value.number = static_cast<XlsCellFull*>(cell)->dData_get();
        use = measure;
        break;
    default:
        return UnicodeString();
    }
    yestrformat(cell->ixfe_get(), &value, &colour, box, callerValue, option, use);
    return value.text;
}

int BiffRecord::SSstrpbrk(const UnicodeString& text, int start, const UnicodeString& set)
{
    if (start < 0 || start >= text.length())
        return -1;
    // With the set "-", "a-b" searched from 0 gives 1, and searched from 2 gives -1.
    for (int i = start; i < text.length(); ++i)
        if (set.indexOf(text[i]) >= 0)
            return i;
    return -1;
}

int BiffRecord::SSstrspnp(const UnicodeString& text, int start, const UnicodeString& set)
{
    if (start < 0 || start >= text.length())
        return -1;
    // The complement of SSstrpbrk: skipping blanks in "  ab" from 0 gives 2, and a text made only
    // of blanks gives -1.
    for (int i = start; i < text.length(); ++i)
        if (set.indexOf(text[i]) < 0)
            return i;
    return -1;
}

int BiffRecord::SSisalnum(const UnicodeString& text, int index)
{
    if (index < 0 || index >= text.length())
        return 0;
    static const UnicodeString alnum(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    // The searched text is a single character, so a hit can only be at 0 and a miss is -1.
    return SSstrpbrk(UnicodeString(text[index]), 0, alnum) == 0 ? 1 : 0;
}

} // namespace RynGraphicChartML
