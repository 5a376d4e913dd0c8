#pragma once

#include <KwCommon/KwExport.h>
#include <KwCommon/KwLength.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <memory>

namespace KwCommonNS {

// A spreadsheet cell value handed to the number formatter: a number (kind 1)
// or a text (kind 16). The text is the text to format going in and may be
// used by the caller for the result.
struct CELLV {
    int kind = 1;
    double number = 0.0;
    icu::UnicodeString text;
};

// Measures a candidate text for the caller: (context, text, box width, font
// index, caller value); true when it fits.
using KwXlsMeasure = bool (*)(void*, const icu::UnicodeString&, const KwLength&, int, int);

// Renders values through spreadsheet number-format texts: up to four
// sections (positive, negative, zero, text) with conditions and colours,
// literals, digit placeholders, grouping and scaling, percent, exponents,
// fractions, General, dates and times in the 1900 and 1904 systems, locale
// prefixes and the Japanese era forms.
//
// The colour byte is 0 when the section names no colour, 1 to 8 for the
// named colours Black, White, Red, Green, Blue, Yellow, Magenta, Cyan, and n
// for [Color n] (1 to 56).
class KWCOMMON_API KwXlsFormatString {
public:
    KwXlsFormatString();
    // Copies the state; the parsed format is not shared.
    KwXlsFormatString(const KwXlsFormatString& other);
    KwXlsFormatString& operator=(const KwXlsFormatString& other);
    ~KwXlsFormatString();

    // Renders value.number through format into out; result 1. widthInDigits
    // is the room in digit widths: a fill (*x) repeats up to it and General
    // takes the exponent form when its text is wider; 0 means no limit.
    // measure, when given, is asked with the context whether General's text
    // fits the box width.
    short fmtnum(CELLV* value, double widthInDigits, const icu::UnicodeString& format,
        icu::UnicodeString& out, unsigned char* colour, KwXlsMeasure measure, const KwLength& boxWidth,
        int fontIndex, int callerValue, void* context);
    // Renders value.text through the text section of format into out;
    // result 1.
    short fmtstr(CELLV* value, double widthInDigits, const icu::UnicodeString& format,
        icu::UnicodeString& out, unsigned char* colour);

    uint16_t dateSystem = 0; // 1: serial 0 is 1 January 1904
    uint16_t language = 0x0800;
    uint8_t option = 1;

private:
    struct Parsed;
    // The last format text read and its sections, so that a column of
    // cells in one format is parsed once.
    std::unique_ptr<Parsed> parsed_;
};

} // namespace KwCommonNS
