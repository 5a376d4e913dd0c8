// Glyph-index text of a font that the embedding decision leaves without
// its program. Written as Identity codes it would need that program, so
// the font is embedded as a subset; but glyphs that stand for characters
// with a WinAnsi code go out as one-byte codes of the font's simple
// variant, which any viewer shows from its own copy of the font (or one of
// the same name), as the decision meant.

#include "C_Pdf.h"
#include "PdfErrors.h"

#include <KwFontService/FS_FontInfo.h>

namespace {

// Memo keys of FontEntry::measured used here: the face's glyph of a
// character (as lookUpGlyph keeps it, 0x40000) is not asked because that
// reports a missing glyph; this key keeps the plain answer.
constexpr uint32_t kPlainGlyphKey = 0x100000u;

} // namespace

PL_ERROR C_Pdf::isWinAnsiGlyph(
    int32_t identity, char16_t glyph, char16_t ch, uint8_t& byte, bool& is)
{
    is = false;
    if (ch == 0 || !winAnsiByteOf(ch, byte))
        return PL_OK;
    FontEntry& record = fontEntries[static_cast<size_t>(identity)];
    const uint32_t key = kPlainGlyphKey | ch;
    auto hit = record.measured.find(key);
    if (hit == record.measured.end()) {
        KwFontService_NS::FS_FontInfo* face = nullptr;
        if (PL_ERROR e
            = getFontInfo(record.key.family, record.key.weight, record.key.italic != 0, face))
            return e;
        ++fontServiceCalls;
        const int32_t found = face ? face->getGlyphID(ch, false) : 0xFFFF;
        hit = fontEntries[static_cast<size_t>(identity)]
                  .measured.emplace(key, std::make_pair(found, found == 0xFFFF))
                  .first;
    }
    // Only the glyph the character maps to: another glyph for it (a
    // variant form) has no one-byte code.
    is = !hit->second.second && hit->second.first == glyph;
    return PL_OK;
}

PL_ERROR C_Pdf::cutPortableSegments(PdfTextRun& run, int32_t identity)
{
    segments.clear();
    segmentBytes.clear();
    const PdfTextRange all { 0, 0, run.count - 1, run.pieces[run.count - 1].text.size() };
    for (size_t p = all.firstPiece; p <= all.lastPiece; ++p) {
        const PdfTextPiece& piece = run.pieces[p];
        const size_t to = all.end(p, run);
        for (size_t i = all.begin(p); i < to; ++i) {
            const char16_t glyph = piece.text[i];
            PdfGlyphEntry noted;
            const PdfGlyphEntry* entry = piece.glyphMap.find(glyph);
            if (!entry)
                entry = notedGlyphEntry(piece, glyph, noted);
            const char16_t ch = entry ? entry->standsFor() : char16_t { 0 };
            uint8_t byte = 0;
            bool simple = false;
            if (PL_ERROR e = isWinAnsiGlyph(identity, glyph, ch, byte, simple))
                return e;
            const int decision = simple ? 0 : 1;
            PdfCodeSegment& segment = growSegment(decision, p, i);
            if (simple) {
                segmentBytes += static_cast<char>(byte);
                // The character stands in the byte's place, for the widths
                // and the text of the simple font.
                segmentBytes += static_cast<char>(ch & 0xFF);
                segmentBytes += static_cast<char>(ch >> 8);
            }
            segment.byteEnd = segmentBytes.size();
        }
    }
    return PL_OK;
}

PL_ERROR C_Pdf::writePortableGlyphRun(PdfTextRun& run, int32_t identity)
{
    if (!currentFontState())
        return PL_OK;
    // A run whose pieces are moved apart (justified words) keeps one font:
    // a change of font where a piece begins would lose the piece's move.
    for (size_t i = 1; i < run.count; ++i) {
        if (run.pieces[i].adjustment != 0)
            return writeGlyphRun(run);
    }
    if (PL_ERROR e = cutPortableSegments(run, identity))
        return e;
    const bool appearance = run.runState.appearance;
    // The request stays applied; each stretch resolves the variant it
    // needs: the Identity font for glyph codes, the font as Unicode text
    // (whose Latin encoding is WinAnsi) for one-byte codes.
    auto writeAsGlyphs = [&](const PdfCodeSegment& segment) -> PL_ERROR {
        PL_ERROR e = resolveFont(1, 1, 0, kPdfTextGlyphs, appearance);
        return e ? e : writeRunByCode(run, segment.range);
    };
    std::string bytes;
    PL_ERROR e = PL_OK;
    for (const PdfCodeSegment& segment : segments) {
        if (segment.decision != 0) {
            if ((e = writeAsGlyphs(segment)))
                break;
            continue;
        }
        if ((e = resolveFont(1, 0, 0, kPdfTextUnicode, appearance)))
            break;
        const int32_t simple = currentFontRecordIndex(false);
        if (simple < 0 || fontEntries[static_cast<size_t>(simple)].subtype != "TrueType") {
            // No simple variant to be had: these glyphs go with the rest.
            if ((e = writeAsGlyphs(segment)))
                break;
            continue;
        }
        {
            FontEntry& record = fontEntries[static_cast<size_t>(simple)];
            // The decision kept for the face may have been turned to a
            // composite kind by the glyph-index request; this variant is
            // the simple font without program that the decision meant.
            if (record.embedKind == 6 || record.embedKind == 7)
                record.embedKind = 1;
        }
        bytes.clear();
        for (size_t at = segment.byteStart; at + 3 <= segment.byteEnd; at += 3) {
            const auto ch = static_cast<char16_t>(static_cast<uint8_t>(segmentBytes[at + 1])
                | (static_cast<uint8_t>(segmentBytes[at + 2]) << 8));
            int32_t width = 0;
            // Records the code with its character and width in the simple
            // font's used codes.
            if ((e = getCharWidth(simple, ch, width, false)))
                break;
            bytes += segmentBytes[at];
        }
        if (e || (e = activateFontVariant(false)))
            break;
        e = segment.range.firstPiece == segment.range.lastPiece
            ? showBytesTj(run, segment.range, bytes)
            : showBytesTJ(run, segment.range, bytes);
        if (e)
            break;
    }
    const PL_ERROR restored = resolveFont(0, 1, 0, kPdfTextGlyphs, appearance);
    return e ? e : restored;
}
