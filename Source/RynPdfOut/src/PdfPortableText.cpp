// Glyph-index text of a font that the embedding decision leaves without
// its program. Written as Identity codes it would need that program, so
// the font is embedded as a subset; but glyphs that stand for characters
// with a WinAnsi code go out as one-byte codes of the font's simple
// variant, which any viewer shows from its own copy of the font (or one of
// the same name), as the decision meant. A Japanese, Chinese or Korean
// font goes the same way with its composite variant under the predefined
// CMap of its language: glyphs that stand for a character the CMap maps go
// out as that character's code, the others (ligatures, variant forms,
// characters the CMap lacks) as glyph codes of the embedded subset.

#include "C_Pdf.h"
#include "PdfColumnText.h"
#include "PdfErrors.h"
#include "PdfFonts.h"

#include <KwFontService/FS_FontInfo.h>

#include <RynPdfData/PdfCmap.h>

namespace {

// Memo keys of FontEntry::measured used here: the face's glyph of a
// character (as lookUpGlyph keeps it, 0x40000) is not asked because that
// reports a missing glyph; this key keeps the plain answer.
constexpr uint32_t kPlainGlyphKey = 0x100000u;

} // namespace

PL_ERROR C_Pdf::faceMemo(int32_t index, uint32_t key,
    const std::function<std::pair<int32_t, bool>(const KwFontService_NS::FS_FontInfo*)>& ask,
    std::pair<int32_t, bool>& answer)
{
    FontEntry& record = fonts().fontEntries[static_cast<size_t>(index)];
    auto hit = record.measured.find(key);
    if (hit == record.measured.end()) {
        KwFontService_NS::FS_FontInfo* face = nullptr;
        if (PL_ERROR e
            = getFontInfo(record.key.family, record.key.weight, record.key.italic != 0, face))
            return e;
        ++fonts().fontServiceCalls;
        // The record may have moved if the face cache grew; look it up again.
        hit = fonts().fontEntries[static_cast<size_t>(index)].measured.emplace(key, ask(face)).first;
    }
    answer = hit->second;
    return PL_OK;
}

PL_ERROR C_Pdf::isPlainGlyph(int32_t identity, char16_t glyph, char16_t ch, bool& is)
{
    is = false;
    if (ch == 0)
        return PL_OK;
    std::pair<int32_t, bool> plain;
    if (PL_ERROR e = faceMemo(identity, kPlainGlyphKey | ch,
            [&](const KwFontService_NS::FS_FontInfo* face) {
                const int32_t found = face ? face->getGlyphID(ch, false) : 0xFFFF;
                return std::make_pair(found, found == 0xFFFF);
            },
            plain))
        return e;
    // Only the glyph the character maps to: another glyph for it (a
    // variant form) has no code of its own.
    is = !plain.second && plain.first == glyph;
    return PL_OK;
}

PL_ERROR C_Pdf::cutPortableSegments(PdfTextRun& run, int32_t identity, int32_t cmapHandle)
{
    fonts().segments.clear();
    fonts().segmentBytes.clear();
    const PdfTextRange all { 0, 0, run.count - 1, run.pieces[run.count - 1].text.size() };
    // Glyphs in a span whose text their codes cannot carry (the glyphs of
    // one character, glyphs out of order) go as glyph codes, which carry the
    // span's marked content: a span is never cut by a change of font.
    const bool withSpans = !fonts().showingSubstitute && !actualTextCovered();
    for (size_t p = all.firstPiece; p <= all.lastPiece; ++p) {
        const PdfTextPiece& piece = run.pieces[p];
        const size_t to = all.end(p, run);
        size_t span = 0;
        for (size_t i = all.begin(p); i < to; ++i) {
            while (withSpans && span < piece.spans.size() && piece.spans[span].end <= i)
                ++span;
            const bool inSpan = withSpans && span < piece.spans.size() && piece.spans[span].start <= i;
            const char16_t glyph = piece.text[i];
            PdfGlyphEntry noted;
            const PdfGlyphEntry* entry = piece.glyphMap.find(glyph);
            if (!entry)
                entry = notedGlyphEntry(piece, glyph, noted);
            const char16_t ch = entry ? entry->standsFor() : char16_t { 0 };
            uint8_t byte = 0;
            bool simple = false;
            const bool coded = inSpan ? false
                : cmapHandle < 0      ? ch != 0 && winAnsiByteOf(ch, byte)
                                      : ch != 0 && pr_FindCid(cmapHandle, ch) != 0;
            if (coded) {
                if (PL_ERROR e = isPlainGlyph(identity, glyph, ch, simple))
                    return e;
            }
            const int decision = simple ? 0 : 1;
            // A span's glyphs stay in one segment, however long it grows.
            const bool spanGoesOn = inSpan && i > piece.spans[span].start && !fonts().segments.empty();
            PdfCodeSegment& segment = spanGoesOn ? fonts().segments.back() : growSegment(decision, p, i);
            if (spanGoesOn) {
                segment.range.lastPiece = p;
                segment.range.endChar = i + 1;
                ++segment.length;
            }
            if (simple) {
                fonts().segmentBytes += static_cast<char>(byte);
                // The character stands in the byte's place, for the widths
                // and the text of the simple font.
                fonts().segmentBytes += static_cast<char>(ch & 0xFF);
                fonts().segmentBytes += static_cast<char>(ch >> 8);
            }
            segment.byteEnd = fonts().segmentBytes.size();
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
    if (PL_ERROR e = cutPortableSegments(run, identity, -1))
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
    for (const PdfCodeSegment& segment : fonts().segments) {
        if (segment.decision != 0) {
            if ((e = writeAsGlyphs(segment)))
                break;
            continue;
        }
        if ((e = resolveFont(1, 0, 0, kPdfTextUnicode, appearance)))
            break;
        const int32_t simple = currentFontRecordIndex(false);
        if (simple < 0 || fonts().fontEntries[static_cast<size_t>(simple)].subtype != "TrueType") {
            // No simple variant to be had: these glyphs go with the rest.
            if ((e = writeAsGlyphs(segment)))
                break;
            continue;
        }
        {
            FontEntry& record = fonts().fontEntries[static_cast<size_t>(simple)];
            // The decision kept for the face may have been turned to a
            // composite kind by the glyph-index request; this variant is
            // the simple font without program that the decision meant.
            if (record.embedKind == 6 || record.embedKind == 7)
                record.embedKind = 1;
        }
        bytes.clear();
        for (size_t at = segment.byteStart; at + 3 <= segment.byteEnd; at += 3) {
            const auto ch = static_cast<char16_t>(static_cast<uint8_t>(fonts().segmentBytes[at + 1])
                | (static_cast<uint8_t>(fonts().segmentBytes[at + 2]) << 8));
            int32_t width = 0;
            // Records the code with its character and width in the simple
            // font's used codes.
            if ((e = getCharWidth(simple, ch, width, false)))
                break;
            bytes += fonts().segmentBytes[at];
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

PL_ERROR C_Pdf::writePortableCMapRun(PdfTextRun& run, int32_t identity)
{
    if (!currentFontState())
        return PL_OK;
    const bool appearance = run.runState.appearance;
    // The font as Unicode text is the composite font under the predefined
    // CMap that its language, pitch and code kind name (found here, made
    // current only for the stretches written in it).
    if (PL_ERROR e = resolveFont(0, 0, 0, kPdfTextUnicode, appearance))
        return e;
    int32_t cmapHandle = -1;
    if (const int32_t composite = currentFontRecordIndex(false); composite >= 0) {
        const FontEntry& record = fonts().fontEntries[static_cast<size_t>(composite)];
        if (record.subtype == "Type0" && std::string_view(record.cmap.ordering) != "Identity")
            cmapHandle = record.cmap.handle;
    }
    PL_ERROR e = cutPortableSegments(run, identity, cmapHandle);
    // A change of font where a moved piece (a justified word) begins would
    // lose the piece's move: such a run keeps the Identity font.
    bool moved = false;
    for (size_t s = 1; s < fonts().segments.size(); ++s) {
        const PdfTextRange& r = fonts().segments[s].range;
        moved = moved || (r.firstChar == 0 && run.pieces[r.firstPiece].adjustment != 0);
    }
    if (!e && moved) {
        fonts().segments.clear();
        e = writeGlyphRun(run);
    }
    for (size_t s = 0; !e && s < fonts().segments.size(); ++s) {
        const PdfCodeSegment& segment = fonts().segments[s];
        if (segment.decision != 0) {
            if (!(e = resolveFont(1, 1, 0, kPdfTextGlyphs, appearance)))
                e = writeRunByCode(run, segment.range);
            continue;
        }
        if ((e = resolveFont(1, 0, 0, kPdfTextUnicode, appearance)))
            break;
        const int32_t composite = currentFontRecordIndex(false);
        if (verticalSplitWanted()) {
            e = PdfWritePortableColumn(*this, run, segment, composite);
            continue;
        }
        fonts().chunkCodes.clear();
        fonts().chunkBytes.clear();
        for (size_t at = segment.byteStart; at + 3 <= segment.byteEnd; at += 3) {
            const auto ch = static_cast<char16_t>(static_cast<uint8_t>(fonts().segmentBytes[at + 1])
                | (static_cast<uint8_t>(fonts().segmentBytes[at + 2]) << 8));
            int32_t width = 0;
            // Records the CID's width for /W.
            if ((e = getCharWidth(composite, ch, width, false)))
                break;
            fonts().fontEntries[static_cast<size_t>(composite)].cmapCodes.insert(ch);
            fonts().chunkCodes += ch;
        }
        if (!e)
            e = writeChunk(run, segment.range, 0);
    }
    const PL_ERROR restored = resolveFont(0, 1, 0, kPdfTextGlyphs, appearance);
    return e ? e : restored;
}

PL_ERROR PdfWritePortableColumn(C_Pdf& pdf, PdfTextRun& run, const PdfCodeSegment& segment, int32_t composite)
{
    // The segment's units in order, each with its character (three bytes:
    // the code byte, then the character low and high).
    const int32_t uprightIndex = pdf.splitRecordIndex(1);
    pdf.fonts().chunkCodes.clear();
    pdf.fonts().chunkBytes.clear();
    PdfTextRange part = segment.range;
    bool open = false;
    int partClass = 0;
    size_t at = segment.byteStart;
    const PdfTextRange& r = segment.range;
    for (size_t p = r.firstPiece; p <= r.lastPiece; ++p) {
        const size_t to = r.end(p, run);
        for (size_t i = r.begin(p); i < to && at + 3 <= segment.byteEnd; ++i, at += 3) {
            const auto ch = static_cast<char16_t>(static_cast<uint8_t>(pdf.fonts().segmentBytes[at + 1])
                | (static_cast<uint8_t>(pdf.fonts().segmentBytes[at + 2]) << 8));
            bool upright = false;
            if (PL_ERROR e = pdf.isUprightInVertical(ch, upright))
                return e;
            const int cls = upright ? 1 : 2;
            if (open && (cls != partClass || pdf.fonts().chunkCodes.size() >= kPdfMaxChunk)) {
                open = false;
                if (PL_ERROR e = pdf.writeChunk(run, part, partClass))
                    return e;
            }
            if (!open) {
                part = PdfTextRange { p, i, p, i };
                open = true;
                partClass = cls;
            }
            part.lastPiece = p;
            part.endChar = i + 1;
            // Records the CID's width (for /W) in the record the chunk is
            // shown in, and the code for its CIDSet.
            const int32_t index = cls == 1 ? uprightIndex : composite;
            if (index >= 0 && static_cast<size_t>(index) < pdf.fonts().fontEntries.size()) {
                int32_t width = 0;
                if (PL_ERROR e = pdf.getCharWidth(index, ch, width, cls == 1))
                    return e;
                pdf.fonts().fontEntries[static_cast<size_t>(index)].cmapCodes.insert(ch);
            }
            pdf.fonts().chunkCodes += ch;
        }
    }
    return open ? pdf.writeChunk(run, part, partClass) : PL_OK;
}

