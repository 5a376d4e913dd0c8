#pragma once

#include "SST.h"
#include "XlsFont.h"
#include "XlsSheet.h"
#include "XlsXF.h"

#include <KwCommon/KwColor.h>
#include <KwCommon/KwGeometry.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <map>
#include <vector>

namespace RynGraphicChartML {

// The workbook-wide part of a workbook: fonts, number formats, extended
// formats, the sheet list, palette, shared strings and print areas. Its
// lists are values, so a copy is deep.
class XlsGlobalRecord {
public:
    // Version 8, hide objects 2, the 1900 date system, the default palette
    // and the built-in number formats.
    XlsGlobalRecord();

    // 16384 columns and 1048576 rows for version 12, else 256 and 65536.
    int getLimitCol() const { return version == 12 ? 16384 : 256; }
    int getLimitRow() const { return version == 12 ? 1048576 : 65536; }
    // Replaces the format text of index.
    void insertFormat(int index, const icu::UnicodeString& text) { formats[index] = text; }
    // The 8 fixed colours and the 56 of the default palette.
    void XlsDefaultPalette();
    // Stores the built-in formats 0 to 81.
    void setBuiltInFormats();

    // The extended format at index, extended format 15 when index is not
    // below the count, and a default one when the list has neither.
    const XlsXF& xfAt(unsigned index) const;
    // The font at index, font 0 when index is not below the count, and a
    // default font (Arial, 10 points) when there is none.
    const XlsFont& fontAt(unsigned index) const;

    int16_t version = 8;
    int16_t hideObjects = 2;
    int16_t dateSystem = 0; // 1: the 1904 date system
    int32_t reserved1 = 1;
    std::vector<XlsFont> fonts; // position 4 repeats position 3
    int32_t fontCount = 0;
    std::map<int, icu::UnicodeString> formats;
    int32_t reserved2 = 0;
    std::vector<XlsXF> xfs;
    int32_t xfCount = 0;
    std::vector<XlsSheet> sheets;
    int32_t sheetCount = 0;
    uint16_t country = 0;
    // Right and bottom one past the last column and row; two sheet indexes
    // (first, last) per rectangle.
    std::vector<KwCommonNS::KwRectT<int32_t>> printAreas;
    std::vector<uint16_t> printAreaSheets;
    std::vector<KwCommonNS::KwRectT<int32_t>> printTitles;
    std::vector<uint16_t> printTitleSheets;
    std::vector<SST> sharedStrings;
    std::vector<KwCommonNS::KwColor> palette;
};

} // namespace RynGraphicChartML
