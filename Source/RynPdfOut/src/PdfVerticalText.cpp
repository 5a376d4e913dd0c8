// Vertical text: in a vertical writing mode ideographs and kana stand
// upright in the font's vertical variant while Latin letters, digits and
// most punctuation of the general blocks lie on their side in the
// horizontal variant under a quarter turn.

#include "C_Pdf.h"
#include "PdfErrors.h"

#include <KwCommon/KwChar.h>

bool C_Pdf::verticalSplitWanted()
{
    const PdfGraphicsState* gs = currentGraphicsState();
    return gs && gs->font.writingMode != 0 && (gs->font.selection.flags & kPdfSelVerticalExists)
        && gs->font.selection.verticalRecord >= 0;
}

int32_t C_Pdf::splitRecordIndex(int cls)
{
    const PdfGraphicsState* gs = currentGraphicsState();
    if (!gs)
        return -1;
    const PdfFontSelection& s = gs->font.selection;
    if (cls == 1)
        return (s.flags & kPdfSelVerticalExists) ? s.verticalRecord : -1;
    return s.horizontalRecord;
}

PL_ERROR C_Pdf::isUprightInVertical(char16_t ch, bool& upright)
{
    upright = false;
    // Curly quotes with a full vertical advance have upright vertical
    // forms; narrower ones lie on their side like Latin text.
    if (ch == 0x2018 || ch == 0x2019 || ch == 0x201C || ch == 0x201D) {
        const int32_t index = splitRecordIndex(1);
        int32_t advance = 0;
        if (index >= 0 && getCharWidth(index, ch, advance, true) == PL_OK && advance < 999)
            return PL_OK;
    }
    if (ch == 0) {
        upright = true;
        return PL_OK;
    }
    if (ch < 0x2000 || (ch >= 0xFF60 && ch <= 0xFF9F))
        return PL_OK;
    const bool letterlike = ch >= 0x2100 && ch <= 0x214F;
    upright = (ch >= 0x2070 && !letterlike) || KwCommonNS::KwChar::isSymbolJIS(ch);
    return PL_OK;
}
