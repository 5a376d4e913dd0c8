#pragma once

#include "BiffSheetRecord.h"
#include "XlsGlobalRecord.h"
#include "XlsXTI.h"

#include <KwCommon/KwColor.h>
#include <KwCommon/KwGeometry.h>
#include <KwCommon/KwLength.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwXlsFormatString.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace KwCommonNS {
class KwOleCompStream;
class KwValue;
}

namespace RynCommon {
class RyScript;
}

namespace RynGraphicChartML {

class ExcelReader;

// The in-memory workbook that a workbook reader fills and the chart
// conversion reads: the global part, the external-sheet references, one
// sheet record per sheet substream, and the number formatter that turns a
// cell's value into its displayed text. It owns its sheet records and
// cannot be copied, so that no two records destroy them. The reader fills
// the public fields; afterwards the record is read only.
class BiffRecord {
public:
    using KwXlsMeasure = KwCommonNS::KwXlsMeasure;

    BiffRecord();
    BiffRecord(const BiffRecord&) = delete;
    BiffRecord& operator=(const BiffRecord&) = delete;
    virtual ~BiffRecord();

    // Hooks a richer client of the record may fill; empty here.
    virtual void adjustNum(unsigned short xf, KwCommonNS::CELLV* value, unsigned char* colour, int callerValue,
        icu::UnicodeString& text, icu::UnicodeString& format, KwCommonNS::KwValue& width,
        KwCommonNS::KwValue& fontHeight)
    {
    }
    virtual void divideScript(icu::UnicodeString&, std::map<int, RynCommon::RyScript>&) {}
    virtual void initAreaTree(int) {}
    virtual void setTitle(const icu::UnicodeString&) {}
    virtual void setSubject(const icu::UnicodeString&) {}
    virtual void setAuthor(const icu::UnicodeString&) {}
    virtual void setKeywords(const icu::UnicodeString&) {}
    virtual void setEscherClientContext(BiffSheetRecord*) {}
    // A new sheet record, the caller's until added to the sheet records.
    virtual std::unique_ptr<BiffSheetRecord> createSheetRecord();
    virtual void setDefaultFont() {}
    virtual void setColHeaderHeight() {}
    virtual void clearOutputPage(int) {}

    // Lookups by index; out-of-range indexes fall back, none raises.
    void getFontRecord(unsigned index, XlsFont** out);
    void getXFRecord(unsigned index, XlsXF** out);
    // The font's name, then generic families: by the family byte, then
    // serif; a symbol font (character set 2) gives its name alone.
    icu::UnicodeString getXFFontName(unsigned short font);
    KwCommonNS::KwLength getXFFontSize(unsigned short font);
    int getXFFontWeight(unsigned short font);
    KwCommonNS::KwName getXFFontStyle(unsigned short font);
    int getXFFontStrike(unsigned short font);
    unsigned short getXFFontUnderline(unsigned short font);
    int getXFFontCharset(unsigned short font);
    KwCommonNS::KwColor getXFFontColor(unsigned short font);
    KwCommonNS::KwColor getPaletteRGB(unsigned index) const;
    icu::UnicodeString getFormatRecord(unsigned index) const;
    void getExternSheetRecord(unsigned short index, XlsXTI** out);
    unsigned short getLocalExternSheetMax() const;
    icu::UnicodeString getSupbookRecord(unsigned short index) const;
    unsigned short getCountryRecord() const { return global.country; }
    unsigned getSheetCount() const { return unsigned(sheetRecords.size()); }
    unsigned getChartCount(unsigned sheet) const;
    // The chart's record bytes (BOF header first) and their length; sheet
    // -1 takes the first sheet record holding a chart. None and 0 when out
    // of range.
    unsigned getChartData(int sheet, unsigned chart, unsigned char** out);
    void getCellData(unsigned sheet, unsigned row, unsigned col, XlsCell** out);

    // Stores a cell in the current sheet record (released when there is
    // none or the sheet refuses it). Always 1.
    int SetCellObject(int row, int col, std::unique_ptr<XlsCell> cell);
    void setContinuePageNO(bool on) { continuePage = on; }
    bool getContinuePageNO() const { return continuePage != 0; }
    KwCommonNS::KwOleCompStream* getDocumentStream();
    KwCommonNS::KwOleCompStream* getPictureStream();

    // Formats a cell value through an extended format: numbers with fmtnum,
    // texts with fmtstr; the result text replaces the value's text.
    short yestrformat(unsigned short xf, KwCommonNS::CELLV* value, unsigned char* colour,
        KwCommonNS::KwRectT<float> box, int callerValue, bool option, KwXlsMeasure measure);
    // The displayed text of a cell; empty for blank cells and, unless
    // showZeros, for zeros.
    icu::UnicodeString getCellString(XlsCell* cell, KwCommonNS::KwRectT<float> box, unsigned char& colour,
        int callerValue, bool option, bool showZeros, KwXlsMeasure measure);
    icu::UnicodeString getCellString(XlsCell& cell, KwCommonNS::KwRectT<float> box, unsigned char& colour,
        int callerValue, bool option)
    {
        return getCellString(&cell, box, colour, callerValue, option, true, nullptr);
    }

    // Character-class searches: the first character at or after start in
    // set (or not in set); -1 when none or start is past the text.
    static int SSstrpbrk(const icu::UnicodeString& text, int start, const icu::UnicodeString& set);
    static int SSstrspnp(const icu::UnicodeString& text, int start, const icu::UnicodeString& set);
    // 1 when the character at index is an ASCII letter or digit.
    static int SSisalnum(const icu::UnicodeString& text, int index);
    void SetBuiltInFormat() { global.setBuiltInFormats(); }

    ExcelReader* reader = nullptr; // not owned
    icu::UnicodeString fileName;
    int32_t initArgument = 0;
    int32_t pageLimit = -1; // -1 reads every sheet
    uint8_t outputFlag = 0;
    uint8_t skipCellRectangles = 0;
    uint8_t continuePage = 0;
    int16_t ownSupbook = -1; // the SUPBOOK that stands for the workbook itself
    std::vector<XlsXTI> externSheets;
    XlsGlobalRecord global;
    std::vector<std::unique_ptr<BiffSheetRecord>> sheetRecords;
    uint16_t sheetsRead = 0;
    BiffSheetRecord* currentSheet = nullptr; // being filled, not owned here
    KwCommonNS::KwXlsFormatString formatter;
    int32_t pageCount = 0;
    int32_t layoutSlots[8] = {};
    float layoutFloats[4] = {};
    float headingDigitWidth = 0.0f;
};

} // namespace RynGraphicChartML
