#pragma once

// The font fields of a text state: the request applied to a content
// stream, the font selection it resolved to, and the writing mode.

#include "PdfValueRecords.h"

#include <RynPdfOut/PdfTypes.h>

#include <cstdint>
#include <string>

// Bits of PdfFontSelection::flags.
enum PdfSelectionFlag : uint32_t {
    kPdfSelVerticalInUse = 0x1,
    kPdfSelVerticalExists = 0x2,
};

// The current font of a text state: a horizontal variant and, in vertical
// writing with a face that has vertical glyphs, a vertical one. Slots are
// positions in the content stream's font list; -1 is none.
struct PdfFontSelection {
    std::string baseFont; // without "@"
    uint32_t flags = 0;
    float rise = 0; // of raised or lowered small text
    int32_t horizontalSlot = -1;
    int32_t horizontalRecord = -1;
    int32_t verticalSlot = -1;
    int32_t verticalRecord = -1;
    // 2 bold or 4 not bold, plus 8 italic or 16 upright; bit 0: while
    // registering, the vertical slot is filled; in a finished selection, a
    // vertical variant exists.
    uint32_t actualStyle = 0;
    uint8_t nameFlag = 0; // the horizontal resource is named by its base font
};

struct PdfFontState {
    PF_FontTD applied; // family, style, weight, size and colour in use
    int32_t languageType = 1;
    int32_t encodingSelector = 7;
    PF_FontTD lastRequest;
    bool hasLastRequest = false;
    // The last request compares equal to itself (its text colour is none or
    // of a device kind, see sameRequest): applying it again with the same
    // kind of text is the unchanged case.
    bool lastRequestRepeats = false;
    int32_t lastTextKind = 0;
    PL_ERROR lastResult = 0;
    int32_t writingMode = 0; // 0 horizontal, 1 and 2 vertical
    uint8_t flip = 0;
    PdfFontSelection selection;
};
