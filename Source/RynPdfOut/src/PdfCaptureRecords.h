#pragma once

// Content streams captured apart from the page: a form XObject or a tiling
// pattern being drawn. Each owns its content context and the bytes its
// operators produce until it is ended and written as an object.

#include "PdfContentRecords.h"

#include <cstdint>
#include <string>

// A form being defined: its stream, its box in the precision of the
// document when it was begun.
struct PdfFormCapture {
    PdfContentContext context;
    std::string content;
    int32_t precision = 5;
    float box[4] = {};
    // A transparency group: its content is composited as a whole.
    bool group = false;
    // Drawn in the space it is placed in: no /Matrix maps its box to the
    // unit square.
    bool natural = false;
    bool isolated = false;
    bool knockout = false;
};

// A tiling pattern being defined; owned by the caller's record from
// pl_BgnPattern1 to pl_EndPattern1.
struct PdfTilingCapture {
    PdfContentContext context;
    std::string content;
};
