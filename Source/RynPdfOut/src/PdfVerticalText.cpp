// Vertical text: in a vertical writing mode ideographs and kana stand
// upright in the font's vertical variant while Latin letters, digits and
// most punctuation of the general blocks lie on their side in the
// horizontal variant under a quarter turn.

#include "C_Pdf.h"
#include "PdfColumnText.h"
#include "PdfErrors.h"
#include "PdfFonts.h"

#include <KwCommon/KwColumnChars.h>
#include <KwFontService/FS_FontInfo.h>
#include <KwFontService/FS_NewTextMetricEx.h>

#include <cmath>

namespace {

// Memo key of FontEntry::measured: a character's plain glyph and its
// vertical form.
constexpr uint32_t kVerticalFormKey = 0x400000u;
// Memo keys of the vertical advance of a glyph (glyph-index text) and of a
// character's vertical glyph.
constexpr uint32_t kGlyphAdvanceHeightKey = 0x1000000u;
constexpr uint32_t kCharAdvanceHeightKey = 0x1010000u;

} // namespace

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
    // The layout advances the same characters by their vertical advance;
    // a curly quote's advance is the vertical record's, in thousandths of
    // the em.
    upright = KwCommonNS::kwIsUprightInColumn(ch, [&](int64_t& advance, int64_t& em) {
        const int32_t index = splitRecordIndex(1);
        int32_t thousandths = 0;
        if (index < 0 || getCharWidth(index, ch, thousandths, true) != PL_OK)
            return false;
        advance = thousandths;
        em = 1000;
        return true;
    });
    return PL_OK;
}

PL_ERROR C_Pdf::verticalCentreOffset(float& offset)
{
    offset = 0;
    const PdfGraphicsState* gs = currentGraphicsState();
    const int32_t index = splitRecordIndex(1);
    if (!gs || index < 0 || static_cast<size_t>(index) >= fonts().fontEntries.size())
        return PL_OK;
    FontEntry& record = fonts().fontEntries[static_cast<size_t>(index)];
    if (!record.centringKnown) {
        // The centre of the em box the layout gives the line (altitude
        // above the baseline, depth below, without internal leading), in
        // thousandths of the em: upright glyphs stand centred on it.
        KwFontService_NS::FS_FontInfo* face = nullptr;
        if (PL_ERROR e
            = getFontInfo(record.key.family, record.key.weight, record.key.italic != 0, face))
            return e;
        KwFontService_NS::FS_NewTextMetricEx metrics;
        getOutlineMetrics(face, metrics, -1000);
        FontEntry& now = fonts().fontEntries[static_cast<size_t>(index)];
        now.centring[0] = metrics.getAscent();
        now.centring[1] = -metrics.getInternalLeadingA();
        now.centring[2] = metrics.getDescent();
        now.centring[3] = -metrics.getInternalLeadingD();
        now.centringKnown = true;
    }
    const FontEntry& known = fonts().fontEntries[static_cast<size_t>(index)];
    offset = gs->font.applied.size
        * ((known.centring[0] + known.centring[1]) - (known.centring[2] + known.centring[3])) / 2000;
    if (!std::isfinite(offset))
        offset = 0;
    return PL_OK;
}

PL_ERROR C_Pdf::verticalFormOf(int32_t recordIndex, uint16_t glyph, char16_t stands, uint16_t& form)
{
    form = glyph;
    if (stands == 0 || recordIndex < 0 || static_cast<size_t>(recordIndex) >= fonts().fontEntries.size())
        return PL_OK;
    // The character's plain glyph and its vertical form, packed in one
    // memo: only that plain glyph takes the form, a glyph that shaping
    // chose otherwise (a ligature, a variant) stays.
    std::pair<int32_t, bool> answer;
    if (PL_ERROR e = faceMemo(recordIndex, kVerticalFormKey | stands,
            [&](const KwFontService_NS::FS_FontInfo* face) {
                const uint32_t plain = face ? face->getGlyphID(stands, false) : 0xFFFFu;
                const uint32_t vertical = face ? face->getGlyphID(stands, true) : 0xFFFFu;
                return std::make_pair(static_cast<int32_t>((plain << 16) | vertical), false);
            },
            answer))
        return e;
    const uint32_t packed = static_cast<uint32_t>(answer.first);
    const uint16_t plain = static_cast<uint16_t>(packed >> 16);
    const uint16_t vertical = static_cast<uint16_t>(packed & 0xFFFFu);
    if (plain == glyph && vertical != 0xFFFF && vertical != 0)
        form = vertical;
    return PL_OK;
}

PL_ERROR PdfUprightAdvanceUnits(C_Pdf& pdf, char16_t unit, bool glyph, int32_t& units)
{
    units = 1000;
    const int32_t index = pdf.splitRecordIndex(1);
    if (index < 0 || static_cast<size_t>(index) >= pdf.fonts().fontEntries.size())
        return PL_OK;
    std::pair<int32_t, bool> answer;
    if (PL_ERROR e = pdf.faceMemo(index, (glyph ? kGlyphAdvanceHeightKey : kCharAdvanceHeightKey) | unit,
            [&](const KwFontService_NS::FS_FontInfo* face) {
                if (!face)
                    return std::make_pair(int32_t { 1000 }, false);
                const uint16_t id = glyph ? unit : face->getGlyphID(unit, true);
                const float height = face->getGlyphAdvanceHeight(id, -1000);
                return std::make_pair(std::isfinite(height) && height > 0 && height <= 32767
                                          ? static_cast<int32_t>(std::lround(height))
                                          : int32_t { 1000 },
                    false);
            },
            answer))
        return e;
    units = answer.first;
    return PL_OK;
}

PL_ERROR PdfAddUprightAdvance(C_Pdf& pdf, PdfTextRun& run, const PdfTextRange& range, bool array)
{
    // Upright glyphs advance by their vertical advances, which the pieces'
    // extents (measured with the glyphs' widths) may not give.
    int64_t adjustments = pdf.leadingGap(run, range);
    if (array) {
        for (size_t i = range.firstPiece + 1; i <= range.lastPiece; ++i)
            adjustments += run.pieces[i].adjustment;
    }
    int64_t units = 0;
    size_t count = 0;
    for (size_t i = range.firstPiece; i <= range.lastPiece; ++i) {
        const PdfTextPiece& p = run.pieces[i];
        const size_t to = range.end(i, run);
        for (size_t at = range.begin(i); at < to; ++at) {
            int32_t advance = 0;
            if (PL_ERROR e = PdfUprightAdvanceUnits(pdf, p.text[at], p.kind == kPdfTextGlyphs, advance))
                return e;
            units += advance;
            ++count;
        }
    }
    PdfGraphicsState* gs = pdf.currentGraphicsState();
    if (!gs)
        return PL_OK;
    const float size = gs->font.applied.size;
    const float advance = size * static_cast<float>(units) / 1000 + gs->text.charSpacing * static_cast<float>(count)
        + static_cast<float>(adjustments) * gs->wantedHorizontalScaling / 100 * size / 1000;
    gs->text.pendingAdvance[1] -= advance;
    return PL_OK;
}
