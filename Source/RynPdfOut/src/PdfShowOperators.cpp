// Show operators: a chunk of a run, already coded for one font, written as
// "Tj" or as a "TJ" array with the gaps between its pieces and, for 16-bit
// codes, word spacing done as gaps after each space; then the advance of
// what was written is kept for the text that follows.

#include "C_Pdf.h"
#include "PdfColumnText.h"
#include "PdfErrors.h"
#include "PdfFileStructure.h"
#include "PdfFonts.h"
#include "PdfTolerance.h"

#include <RynPdfOut/PdfPageLib.h>

#include <cmath>

namespace {

// Tells addShowAdvance, for text written as byte strings, to measure with the current font instead
// of taking the extents stored in the pieces.
bool alwaysMeasured(const FontEntry& record)
{
    const int32_t k = record.embedKind;
    return record.subtype == "Type1" || k == 2 || k == 5 || k == 6 || k == 7 || k == 8 || k == 10;
}

// Imitated bold around one show operator, when the font asks for it.
class PdfBoldGuard {
public:
    // Whether bold is needed is asked once, at construction, so begin and end act on the same
    // answer. No destructor ends the imitation: the caller has to call end() after the operator.
    explicit PdfBoldGuard(C_Pdf& doc)
        : doc_(doc)
        , active_(doc.needsBoldSimulation())
    {
    }
    PL_ERROR begin() { return active_ ? doc_.beginBoldSimulation(saved_) : PL_OK; }
    PL_ERROR end()
    {
        if (!active_)
            return PL_OK;
        // Cleared first, so a second call does nothing.
        active_ = false;
        return doc_.endBoldSimulation(saved_);
    }

private:
    C_Pdf& doc_;
    bool active_;
    PdfBoldSaved saved_;
};

} // namespace

// Decides by what the unit stands for. In a Unicode piece the unit is the character itself.
// Otherwise a glyph map entry has the last word: unit 3 with source " " is a space, and unit 32
// with source "=" is not. Only a mapped piece without an entry falls back to comparing the unit.
bool C_Pdf::isSpaceUnit(const PdfTextPiece& piece, char16_t unit) const
{
    if (piece.kind == kPdfTextUnicode)
        return unit == u' ';
    if (const PdfGlyphEntry* entry = piece.glyphMap.find(unit))
        return piece.glyphMap.source(*entry) == u" ";
    return piece.kind == kPdfTextMapped && unit == u' ';
}

// Brings the text state up to date before a show operator; the show methods call it before they
// enter the operator. Without a graphics state it does nothing.
PL_ERROR C_Pdf::writeShowParameters(size_t codes, bool wordSpacing)
{
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs)
        return PL_OK;
    // A copy, so the values wanted on entry stay fixed while the writers below work on the state.
    const PdfTextParams t = gs->text;
    PL_ERROR e = PL_OK;
    // With one code the spacing could only act behind it, where this operator shows nothing more.
    if (codes > 1)
        e = writeCharSpacing(t.charSpacing);
    if (!e && wordSpacing)
        e = writeWordSpacing(t.wordSpacing);
    if (!e)
        e = writeHorizScaling(currentGraphicsState()->wantedHorizontalScaling);
    if (!e)
        e = writeLeading(t.leading);
    if (!e)
        e = writeRenderMode(t.renderMode);
    if (!e) {
        // The rise of raised and lowered small text adds to the caller's.
        gs = currentGraphicsState();
        const float rise = t.rise + gs->font.selection.rise;
        // A local copy is passed instead of gs->text.rise, so the sum cannot end up in the
        // caller's value. With a rise of 2 and a selection rise of 3 the operator gets 5; were 5
        // stored, the next call would reach 8.
        float wanted = gs->text.rise;
        e = writeTextValue(PL_Op_Ts, rise, gs->text.riseWritten, wanted);
    }
    if (!e)
        e = writeTextMatrix();
    return e;
}

// Writes each code as four hex digits between angle brackets: 0x0041 and 0x20AC give <004120AC>,
// which is 2 * 4 + 2 = 10 characters. The text is built in scratch[0], whose former content is
// lost.
PL_ERROR C_Pdf::writeHexCodes(std::u16string_view codes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string& text = scratch[0];
    text.resize(codes.size() * 4 + 2);
    char* out = text.data();
    *out++ = '<';
    for (char16_t c : codes) {
        out[0] = kHex[(c >> 12) & 0xF];
        out[1] = kHex[(c >> 8) & 0xF];
        out[2] = kHex[(c >> 4) & 0xF];
        out[3] = kHex[c & 0xF];
        out += 4;
    }
    *out = '>';
    if (PL_ERROR e = emit(text))
        return e;
    fileStructure().writer.lineLength += static_cast<int32_t>(text.size());
    return PL_OK;
}

// The advance of a slice of a piece's text, measured in the current font.
PL_ERROR C_Pdf::measureSlice(const PdfTextPiece& piece, size_t from, size_t to, float& width)
{
    // The caller must keep from <= to and from within the text: substr throws when from lies
    // beyond the end, and a smaller to would wrap the length.
    return measureString(std::u16string_view(piece.text).substr(from, to - from), piece.kind,
        &piece.glyphMap, width);
}

// Adds the length of what was just shown to pendingAdvance. Pieces shown whole use their stored
// positions, cut pieces are measured, and array tells whether gaps between pieces were written
// too. Class 1 is left entirely to PdfAddUprightAdvance.
PL_ERROR C_Pdf::addShowAdvance(
    PdfTextRun& run, const PdfTextRange& range, int cls, bool array, bool bytes)
{
    PdfGraphicsState* gs = currentGraphicsState();
    const int32_t index = currentFontRecordIndex(false);
    if (!gs)
        return PL_OK;
    const bool measureAll
        = bytes && index >= 0 && alwaysMeasured(fonts().fontEntries[static_cast<size_t>(index)]);
    const bool verticalRun = gs->font.writingMode != 0;
    if (cls == 1)
        return PdfAddUprightAdvance(*this, run, range, array);
    // Any class other than 0 runs down the page here, as does a byte string shown with Tj in a
    // vertical font.
    const bool down = cls != 0 || (bytes && !array && verticalRun);
    // Y falls on the way down, so y 700 and yEnd 688 give a positive 12.
    auto extent = [&](const PdfTextPiece& p) { return down ? p.y - p.yEnd : p.xEnd - p.x; };
    float advance = 0;
    bool whole = true;
    for (size_t i = range.firstPiece; i <= range.lastPiece; ++i)
        whole = whole && range.whole(i, run);
    const PdfTextPiece& first = run.pieces[range.firstPiece];
    const PdfTextPiece& last = run.pieces[range.lastPiece];
    // Without an array only the first piece is counted, so the range of a Tj has to be a single
    // piece.
    if (!array) {
        if (whole && !measureAll)
            advance = extent(first);
        else if (PL_ERROR e = measureSlice(first, range.begin(range.firstPiece),
                     range.end(range.firstPiece, run), advance))
            return e;
    } else if (whole && !measureAll) {
        // The distance from the first start to the last end already contains the inner gaps, so
        // only the leading one is added. A gap of 50 at size 12 and scaling 100 adds 50 * 12 /
        // 1000 = 0.6.
        advance = down ? first.y - last.yEnd : last.xEnd - first.x;
        gs = currentGraphicsState();
        advance += static_cast<float>(leadingGap(run, range)) * gs->wantedHorizontalScaling / 100
            * gs->font.applied.size / 1000;
    } else {
        // Here the pieces are summed one by one, so all gaps must be added explicitly. The 64-bit
        // sum keeps many large gaps from overflowing.
        int64_t adjustments = leadingGap(run, range);
        for (size_t i = range.firstPiece + 1; i <= range.lastPiece; ++i)
            adjustments += run.pieces[i].adjustment;
        gs = currentGraphicsState();
        advance = static_cast<float>(adjustments) * gs->wantedHorizontalScaling / 100
            * gs->font.applied.size / 1000;
        for (size_t i = range.firstPiece; i <= range.lastPiece; ++i) {
            const PdfTextPiece& p = run.pieces[i];
            const size_t from = range.begin(i), to = range.end(i, run);
            // An empty slice adds no width; its gap is already in the sum.
            if (to <= from)
                continue;
            if (range.whole(i, run) && !measureAll) {
                advance += extent(p);
            } else {
                float w = 0;
                if (PL_ERROR e = measureSlice(p, from, to, w))
                    return e;
                advance += w;
            }
        }
    }
    gs = currentGraphicsState();
    // The font's writing mode picks the axis. Vertical text moves down, so the positive advance is
    // subtracted from y.
    if (gs->font.writingMode == 0)
        gs->text.pendingAdvance[0] += advance;
    else
        gs->text.pendingAdvance[1] -= advance;
    return PL_OK;
}

// The gap before a piece belongs to the chunk that starts the piece. A range that begins in
// mid-piece, say at unit 3, has none.
int32_t C_Pdf::leadingGap(const PdfTextRun& run, const PdfTextRange& range) const
{
    return range.begin(range.firstPiece) == 0 ? run.pieces[range.firstPiece].adjustment : 0;
}

PL_ERROR C_Pdf::showBytesTj(PdfTextRun& run, const PdfTextRange& range, std::string_view bytes)
{
    if (!currentGraphicsState())
        return PL_OK;
    // Tj takes only a string and has no place for a number, so a leading gap needs the array form.
    if (leadingGap(run, range) != 0)
        return showBytesTJ(run, range, bytes);
    PL_ERROR e;
    const char* text = nullptr;
    if ((e = writeShowParameters(bytes.size(), true)))
        return e;
    PdfBoldGuard bold(*this);
    // The operand comes before the operator, whose token enterOperator hands back in text.
    // Imitated bold encloses both, and the advance is added only once all of this succeeded.
    if ((e = bold.begin()) || (e = enterOperator(PL_Op_Tj, text)) || (e = writeContentString(bytes))
        || (e = writeToken(text)) || (e = bold.end()))
        return e;
    return addShowAdvance(run, range, 0, false, true);
}

// Works like showBytesTj, but writes hex codes and passes cls on, which decides the direction of
// the advance.
PL_ERROR C_Pdf::showCodesTj(
    PdfTextRun& run, const PdfTextRange& range, std::u16string_view codes, int cls)
{
    if (!currentGraphicsState())
        return PL_OK;
    if (leadingGap(run, range) != 0)
        return showCodesTJ(run, range, codes, cls);
    PL_ERROR e;
    const char* text = nullptr;
    if ((e = writeShowParameters(codes.size(), true)))
        return e;
    PdfBoldGuard bold(*this);
    if ((e = bold.begin()) || (e = enterOperator(PL_Op_Tj, text)) || (e = writeHexCodes(codes))
        || (e = writeToken(text)) || (e = bold.end()))
        return e;
    return addShowAdvance(run, range, cls, false, false);
}

PL_ERROR C_Pdf::showBytesTJ(PdfTextRun& run, const PdfTextRange& range, std::string_view bytes)
{
    if (!currentGraphicsState())
        return PL_OK;
    PL_ERROR e;
    const char* text = nullptr;
    if ((e = writeShowParameters(bytes.size(), true)))
        return e;
    PdfBoldGuard bold(*this);
    if ((e = bold.begin()) || (e = enterOperator(PL_Op_TJ, text)) || (e = writeToken("[")))
        return e;
    size_t at = 0;
    for (size_t i = range.firstPiece; i <= range.lastPiece; ++i) {
        // The bytes must match the range unit for unit: pieces of 3 and 2 units take bytes 0 to 2
        // and 3 to 4.
        const size_t n = range.end(i, run) - range.begin(i);
        const int32_t adjustment
            = i == range.firstPiece ? leadingGap(run, range) : run.pieces[i].adjustment;
        // TJ subtracts its numbers, so a gap of 50 that widens the text is written as -50.
        if (adjustment != 0 && (e = writeInt(-adjustment)))
            return e;
        if ((e = writeContentString(bytes.substr(at, n))))
            return e;
        at += n;
    }
    if ((e = writeToken("]")) || (e = writeToken(text)) || (e = bold.end()))
        return e;
    return addShowAdvance(run, range, 0, true, true);
}

// Writes one array element per stretch of codes that ends at a space or at the end of a piece,
// with the gaps as numbers between them. The codes must match the units of the range one for one.
PL_ERROR C_Pdf::showCodesTJ(
    PdfTextRun& run, const PdfTextRange& range, std::u16string_view codes, int cls)
{
    PdfGraphicsState* gs = currentGraphicsState();
    if (!gs)
        return PL_OK;
    PL_ERROR e;
    const char* text = nullptr;
    if ((e = writeShowParameters(codes.size(), false)))
        return e;
    PdfBoldGuard bold(*this);
    if ((e = bold.begin()) || (e = enterOperator(PL_Op_TJ, text)) || (e = writeToken("[")))
        return e;
    // Fetched again, because the calls above may have changed the state.
    gs = currentGraphicsState();
    // Word spacing applies to one-byte codes only: here it becomes a gap
    // after each space.
    int32_t space = 0;
    // A font size of 0 would divide by zero below, so no gaps are made then.
    if (!PdfNearlyEqual(gs->text.wordSpacing, 0, precision) && gs->text.fontSizeWritten != 0) {
        // Gaps count in thousandths of the font size: word spacing 3 at size 12 gives 250. Halves
        // round away from zero, and the limit of 1e9 keeps the cast within 32 bits.
        const float v = gs->text.wordSpacing * 1000 / gs->text.fontSizeWritten;
        space
            = static_cast<int32_t>(std::fmax(-1e9f, std::fmin(1e9f, v < 0 ? v - 0.5f : v + 0.5f)));
    }
    // Class 1 writes its gaps with their own sign, every other class with the sign reversed.
    const int sign = cls == 1 ? 1 : -1;
    size_t at = 0;
    // The gap after a space that ends a piece waits here and is added to the next piece's own gap,
    // so that one number covers both.
    int32_t carried = 0;
    for (size_t i = range.firstPiece; i <= range.lastPiece; ++i) {
        const PdfTextPiece& piece = run.pieces[i];
        const size_t from = range.begin(i), to = range.end(i, run);
        int32_t adjustment
            = (i == range.firstPiece ? leadingGap(run, range) : piece.adjustment) + carried;
        carried = 0;
        size_t start = from;
        // For "a b" with a gap of 250 the first cut falls after the space: codes 0 and 1 are
        // written, then -250, then code 2 (the number is 250 for class 1).
        for (size_t k = from; k < to; ++k) {
            const bool cut = space != 0 && isSpaceUnit(piece, piece.text[k]);
            if (!cut && k + 1 < to)
                continue;
            // One element: the gap before it, then its codes.
            const int64_t value = static_cast<int64_t>(adjustment) * sign;
            if (adjustment != 0 && (e = writeInt(static_cast<int32_t>(value))))
                return e;
            // at counts the codes of earlier pieces, and start - from is the place within this
            // piece's slice.
            if ((e = writeHexCodes(codes.substr(at + (start - from), k + 1 - start))))
                return e;
            adjustment = 0;
            if (cut) {
                if (k + 1 < to)
                    adjustment = space;
                else
                    carried = space;
            }
            start = k + 1;
        }
        at += to - from;
    }
    if ((e = writeToken("]")) || (e = writeToken(text)) || (e = bold.end()))
        return e;
    return addShowAdvance(run, range, cls, true, false);
}
