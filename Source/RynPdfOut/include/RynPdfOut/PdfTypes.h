#pragma once

// Types that cross the flat interface of the PDF writer. Records whose names
// end in TD are plain parameter records: the writer reads them during a call
// and keeps copies, never the records themselves. UTF-16 text is char16_t;
// narrow names are UTF-8.

#include <RynPageImport/PageImportTypes.h>

#include <cstdint>

// The opaque objects of the interface.
class C_Pdf;
class C_Image;
class C_ImpPdf;

// Result of every interface function: 0 success, else an error code whose
// text pl_GetErrorMessage answers.
using PL_ERROR = int32_t;

// PL_Version, the PDF version and conformance code, is the page import's:
// the writer reads it from imported sources and writes it alike.

// Coordinates given to the path functions: 1 top-down (the writer flips y),
// anything else PDF's own bottom-up space.
enum PL_CoordTypeE : int32_t {
    PL_CoordBottomUp = 0,
    PL_CoordTopDown = 1,
};

// A colour as the caller gives it: kind -100 RGB (three components), -99
// gray (one), -98 CMYK (four), 0 none; other kinds are colour-space handles.
struct PL_ColorTD {
    int32_t kind;
    float c1, c2, c3, c4;
};

// One decoration line of a font request.
struct PL_LineStyleTD {
    int32_t style;
    float width;
    PL_ColorTD color;
};

// The font of the text that follows, as the caller names it.
struct PL_FontTD {
    char16_t name[256]; // family name, zero-terminated
    int32_t style; // style bits
    int32_t weight; // 100 to 900
    float size; // in points
    PL_ColorTD color;
    PL_LineStyleTD lineThrough;
    PL_LineStyleTD underline;
    PL_LineStyleTD overline;
};

// Font embedding options.
struct PL_EmbedOptionTD {
    int32_t mode;
    int32_t count; // names in the array below
    char16_t (*names)[260]; // count family names, each zero-terminated
    uint8_t errorOption;
    uint8_t glyphIndexOption;
    uint8_t symbolEmbedOption;
    uint8_t embedBase14;
    uint8_t trueTypeWinAnsiOption;
    uint8_t thresholdFlag;
    uint8_t threshold;
};

// A destination as the caller gives it. The largest float marks an
// unspecified coordinate or zoom.
struct PL_DestTD {
    int32_t type; // 1 XYZ, 2 Fit, 3 FitH, 4 FitV, 5 FitR, 6 FitB, 7 FitBH, 8 FitBV
    float numbers[4];
    int32_t page; // 1-based; 0 the page being written
};
