#pragma once

// Fonts of the PDF writer: the font of the text that follows, the writing
// direction, character widths and missing glyphs. Font calls act on the
// content stream being written; without one they do nothing.

#include <RynPdfOut/PdfExport.h>
#include <RynPdfOut/PdfTypes.h>

namespace KwFontService_NS {
class FS_ExtraFontManager;
}

// Writing direction: horizontal, vertical with lines advancing to the
// left, vertical with lines advancing to the right.
enum PL_TxtWrtModeE : int32_t {
    PL_TxtWrtHorizontal = 0,
    PL_TxtWrtVerticalRL = 1,
    PL_TxtWrtVerticalLR = 2,
};

// The font of the text that follows: family, style bits (0x2 italic, 0x100
// oblique, 0x200 reverse oblique, 0x4 underline, 0x8 overline, 0x10
// line-through, 0x20 raised and 0x40 lowered small text, 0x80 colours left
// alone), weight, size, text colour and decorations. 3324 for null.
RYNPDFOUT_API PL_ERROR pl_SetFont(C_Pdf* doc, PL_FontTD* font);
// The writing direction and the flip of y coordinates; resolves the
// current font again when the direction changes.
RYNPDFOUT_API PL_ERROR pl_SetWriteDirect(C_Pdf* doc, PL_TxtWrtModeE mode, bool flip);
// Decides the embedding of the families named by the embedding options.
RYNPDFOUT_API PL_ERROR pl_InitFonts(C_Pdf* doc);
// Drops the document's font records; 0.
RYNPDFOUT_API PL_ERROR pl_FinishFonts(C_Pdf* doc);
// The caller's run-time fonts, found before the installed ones. Stays the
// caller's; null for none.
RYNPDFOUT_API void pl_SetExtraFontManager(
    C_Pdf* doc, KwFontService_NS::FS_ExtraFontManager* manager);
// The family of the last missing glyph, zero-terminated; out holds at
// least 256 characters (longer names are cut).
RYNPDFOUT_API void pl_GetCurAssignedFont(C_Pdf* doc, char16_t* out);
// The last character a face lacked (one unit, no terminator).
RYNPDFOUT_API void pl_GetMissGlyphChar(C_Pdf* doc, char16_t* out);
// The width of a character in the current font, in user-space units:
// advance x size / 1000, times the horizontal scaling / 100 for horizontal
// text. Without a current font the width is left as it was.
RYNPDFOUT_API PL_ERROR pl_GetCharWidth(C_Pdf* doc, char16_t character, float* width);
