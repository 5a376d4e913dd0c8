#pragma once

#include <RynPdfOut/PdfTypes.h>

// The main text of an error code, or null for codes recorded without text.
// variant 1 picks the second text of the codes that have two (3003 for a
// default colour space, 3346 to 3348 for a profile taken from an image
// file); other codes ignore it.
const char16_t* PdfErrorText(PL_ERROR code, int variant = 0);
