#pragma once

// Text of the PDF writer: showing and measuring text in the current font,
// the text parameters, the text and transformation matrices, and saving
// and restoring the graphics state. Text calls act on the content stream
// being written; without one they do nothing and answer 0. Fragments shown
// on one baseline with unchanged settings are written together, as one
// "Tj" or one "TJ".

#include <RynPdfOut/PdfExport.h>
#include <RynPdfOut/PdfPageLib.h>
#include <RynPdfOut/PdfTypes.h>

#include <unicode/unistr.h>

#include <cstdint>

// One pair of a text map: an index into the source text and the index of
// the shown unit it starts. Both lists of indexes run in order.
struct PL_StrPairTD {
    int32_t first;
    int32_t second;
};

struct PL_StrMapTD {
    int32_t count;
    const PL_StrPairTD* pairs;
};

// A glyph of glyph-index text and its advance in thousandths of the font
// size.
struct PL_GlyphTD {
    uint16_t glyph;
    int32_t width;
};

struct PL_GStrTD {
    int32_t count;
    const PL_GlyphTD* glyphs;
};

// Text in the current font. Null text: 3324; empty text: nothing.
RYNPDFOUT_API PL_ERROR pl_ShowTextU(C_Pdf* doc, const char16_t* text);
// shown is written and stands for text as the map pairs them; 3364 for a
// pair outside either text.
RYNPDFOUT_API PL_ERROR pl_ShowTextU2(
    C_Pdf* doc, const char16_t* text, const char16_t* shown, const PL_StrMapTD& map);
// Glyph indexes with their advances, standing for text as the map pairs
// them; 3364 for a pair outside the text or the glyphs.
RYNPDFOUT_API PL_ERROR pl_ShowTextGI(
    C_Pdf* doc, const char16_t* text, const PL_GStrTD& glyphs, const PL_StrMapTD& map);
// Glyph indexes as code units, measured in the font.
RYNPDFOUT_API PL_ERROR pl_ShowTextGI(C_Pdf* doc, const icu::UnicodeString& glyphs);

// The width of a text in the current font, with character and word
// spacing and the horizontal scaling. Empty text leaves width alone.
RYNPDFOUT_API PL_ERROR pl_GetStrWidthU(C_Pdf* doc, const char16_t* text, float* width);
RYNPDFOUT_API PL_ERROR pl_GetStrWidthU2(C_Pdf* doc, const char16_t* text, float* width);

// One text parameter: PL_Op_Tc, PL_Op_TL, PL_Op_Tr (truncated to an
// integer), PL_Op_Ts, PL_Op_Tw or PL_Op_Tz; 3310 for any other code.
RYNPDFOUT_API PL_ERROR pl_SetTextParas(C_Pdf* doc, PL_OperatorE op, float value);
// The start of the text that follows.
RYNPDFOUT_API PL_ERROR pl_TextTo(C_Pdf* doc, float x, float y);
// Ends the text object; the next text starts one leading further on.
RYNPDFOUT_API PL_ERROR pl_NextLine(C_Pdf* doc);
// The text matrix.
RYNPDFOUT_API PL_ERROR pl_SetTm(C_Pdf* doc, float a, float b, float c, float d, float e, float f);
// A matrix concatenated to the transformation before the text that
// follows; a matrix whose a to e are all 0 is ignored. Always 0.
RYNPDFOUT_API PL_ERROR pl_SetCm(C_Pdf* doc, float a, float b, float c, float d, float e, float f);
RYNPDFOUT_API PL_ERROR pl_PushState(C_Pdf* doc);
RYNPDFOUT_API PL_ERROR pl_PopState(C_Pdf* doc);

// Embedding options, kept for the embedding decisions. Null: 3324.
RYNPDFOUT_API PL_ERROR pl_PutEmbOpt(C_Pdf* doc, PL_EmbedOptionTD* options);
// Kept for simulated bold and slant; 0.
RYNPDFOUT_API PL_ERROR pl_SetBoldRatio(C_Pdf* doc, float ratio);
RYNPDFOUT_API PL_ERROR pl_SetObliqueSkew(C_Pdf* doc, float skew);
// Characters kept with the current font as ones to turn in vertical text.
RYNPDFOUT_API PL_ERROR pl_SetVertRotateText(C_Pdf* doc, const icu::UnicodeString& text);
RYNPDFOUT_API PL_ERROR pl_SetVertRotateText(C_Pdf* doc, const char16_t* text);
