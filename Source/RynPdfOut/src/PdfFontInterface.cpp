// The font functions of the flat interface.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfFonts.h"
#include "PdfInterfaceGuard.h"

#include <RynPdfOut/PdfLib.h>

#include <algorithm>

// Entry points through which a caller sets the current font, chooses the writing mode and reads
// font facts back. Calls that can fail run inside a guard and return its code, while the simple
// getters and the manager setter reach the document's shared font state directly. pl_SetFont turns
// the caller's struct into a request in the document's precision, and applying it fills the
// selection in the graphics state that pl_GetCharWidth later measures with.
PL_ERROR pl_SetFont(C_Pdf* doc, PL_FontTD* font)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        if (!font)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        PF_FontTD request;
        request.assign(*font, doc->precision);
        return doc->applyFontRequest(request, 0, false, true);
    });
}

PL_ERROR pl_SetWriteDirect(C_Pdf* doc, PL_TxtWrtModeE mode, bool flip)
{
    return PdfGuarded(doc, [&] { return doc->setWriteDirect(mode, flip); });
}

PL_ERROR pl_InitFonts(C_Pdf* doc)
{
    return PdfGuarded(doc, [&] { return doc->initFonts(); });
}

PL_ERROR pl_FinishFonts(C_Pdf* doc)
{
    PdfGuardedVoid([&] { doc->removeFontRecords(); });
    return PL_OK;
}

void pl_SetExtraFontManager(C_Pdf* doc, KwFontService_NS::FS_ExtraFontManager* manager)
{
    doc->fonts().extraFontManager = manager;
}

void pl_GetCurAssignedFont(C_Pdf* doc, char16_t* out)
{
    if (!out)
        return;
    const UnicodeString& family = doc->fonts().lastMissingFamily;
    // At most 255 units are copied and the terminator follows them, so the buffer needs room for
    // 256.
    const int32_t length = std::min(family.length(), int32_t { 255 });
    family.extract(0, length, out);
    out[length] = u'\0';
}

void pl_GetMissGlyphChar(C_Pdf* doc, char16_t* out)
{
    if (out)
        *out = doc->fonts().lastMissingChar;
}

PL_ERROR pl_GetCharWidth(C_Pdf* doc, char16_t character, float* width)
{
    return PdfGuarded(doc, [&]() -> PL_ERROR {
        PdfGraphicsState* gs = doc->currentGraphicsState();
        if (!gs)
            return PL_OK;
        if (!width)
            return doc->raise(PL_ERR_EMPTY_POINTER);
        const PdfFontState& font = gs->font;
        // The vertical record is measured as soon as that variant exists, even while the
        // horizontal one is in use.
        const bool vertical
            = (font.selection.flags & (kPdfSelVerticalInUse | kPdfSelVerticalExists)) != 0;
        const int32_t record
            = vertical ? font.selection.verticalRecord : font.selection.horizontalRecord;
        // Success here leaves the caller's width untouched.
        if (record < 0 || static_cast<size_t>(record) >= doc->fonts().fontEntries.size())
            return PL_OK; // no current font
        int32_t advance = 0;
        if (PL_ERROR e = doc->getCharWidth(record, character, advance, vertical))
            return e;
        // Advances are thousandths of the font size: 500 at size 12 gives 6, and a horizontal
        // scaling of 80 makes that 4.8.
        float w = static_cast<float>(advance) * font.applied.size / 1000.0f;
        if (!vertical)
            w *= gs->wantedHorizontalScaling / 100.0f;
        *width = w;
        return PL_OK;
    });
}
