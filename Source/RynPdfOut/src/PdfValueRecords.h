#pragma once

// Small value records of the PDF writer: colours, dash patterns, border and
// line styles, font settings, icon fits and choice items. Each real-valued
// record carries its own precision index (created as 5) as its first field;
// orderings compare reals within the tolerance of the left operand's index.
// The orderings are the key orderings of the writer's maps, and two records
// are equal when neither is less than the other.

#include <unicode/unistr.h>

#include <cstdint>
#include <vector>

using icu::UnicodeString;

// Colour-space kinds of the device spaces; other kinds are colour-space
// handles.
enum PdfColorKind : int32_t {
    kPdfColorRGB = -100,
    kPdfColorGray = -99,
    kPdfColorCMYK = -98,
};

struct PF_ColorTD {
    int32_t precision = 5;
    int32_t kind = 0;
    float c1 = 0, c2 = 0, c3 = 0, c4 = 0;

    // Kind first; then the components the kind uses (none for kinds other
    // than the three device spaces).
    bool operator<(const PF_ColorTD& other) const;
    bool equals(const PF_ColorTD& other) const;
};

// A dash pattern: the dash lengths, compared exactly, and the phase.
struct PdfFloatVec {
    int32_t precision = 5;
    std::vector<float> values;
    float extra = 0;

    bool operator<(const PdfFloatVec& other) const;
};

struct At_BorderTD {
    int32_t precision = 5;
    int32_t style = 0;
    float width = 0;
    PdfFloatVec dash;

    bool operator<(const At_BorderTD& other) const;
    bool equals(const At_BorderTD& other) const;
};

struct PdfLineStyle {
    int32_t precision = 5;
    int32_t style = 0;
    float width = 0;
    PF_ColorTD color;
    PdfFloatVec dash;

    bool operator<(const PdfLineStyle& other) const;
};

// Bits of PF_FontTD::flags that make a line style valid.
constexpr int32_t kPdfFontLine1 = 0x10;
constexpr int32_t kPdfFontLine2 = 0x04;
constexpr int32_t kPdfFontLine3 = 0x08;

struct PL_FontTD;

struct PF_FontTD {
    int32_t precision = 5;
    UnicodeString name;
    int32_t flags = 0;
    int32_t attributes = 0;
    float size = 0;
    PF_ColorTD color;
    PdfLineStyle line1, line2, line3;

    // Fills the record from the caller's font record: the record, its colour
    // and its line styles take precision; the dash lists stay empty with
    // precision 5.
    void assign(const PL_FontTD& from, int32_t precision);

    // Line styles count only when their bit is set in the left flags.
    bool operator<(const PF_FontTD& other) const;
    bool equals(const PF_FontTD& other) const;
};

// The advance of a text in one font as its parts: the sum of the
// characters' widths in thousandths of the em, the code units and the
// blanks. Parts of consecutive texts add up to the parts of the whole, so a
// line can grow word by word without being measured again.
struct PdfTextMeasure {
    int64_t sum = 0;
    int64_t units = 0;
    int64_t spaces = 0;
    // A part could not be measured: the whole has no width, as a text
    // measured at once would have none.
    bool failed = false;

    PdfTextMeasure& operator+=(const PdfTextMeasure& other)
    {
        sum += other.sum;
        units += other.units;
        spaces += other.spaces;
        failed = failed || other.failed;
        return *this;
    }
};

struct PF_IconFitTD {
    int32_t precision = 5;
    int32_t scaleWhen = 0;
    int32_t scaleType = 0;
    float alignX = 0, alignY = 0;
    bool fitBounds = false;

    bool operator<(const PF_IconFitTD& other) const;
    bool equals(const PF_IconFitTD& other) const;
};

struct PF_ItemTD {
    UnicodeString exportValue;
    UnicodeString displayText;
    bool selected = false;

    bool operator<(const PF_ItemTD& other) const;
    bool equals(const PF_ItemTD& other) const;
};
