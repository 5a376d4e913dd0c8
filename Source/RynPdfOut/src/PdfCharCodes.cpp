// Character codes and font switching: a run's text becomes codes of PDF
// fonts. Latin text goes out as one-byte codes; a character the one-byte
// encoding cannot hold switches to the font's Identity variant (two-byte
// glyph codes) and back; CJK text goes out in its CMap's codes. Chunks
// hold at most 241 codes, one show operator each.

#include "C_Pdf.h"
#include "PdfColumnText.h"
#include "PdfErrors.h"
#include "PdfFonts.h"
#include "PdfTolerance.h"

#include <KwFontService/FS_FontInfo.h>

#include <RynPdfData/PdfCmap.h>

#include <algorithm>

namespace {

constexpr size_t kMaxChunk = kPdfMaxChunk;
constexpr PL_ERROR kEmbeddingRestricted = 3322;
constexpr PL_ERROR kEmbeddingUnsupported = 3323;
constexpr PL_ERROR kNoGlyphIndex = 1003;
// Memo key of FontEntry::measured: the CID of a glyph.
constexpr uint32_t kCidKey = 0x200000u;

bool writtenByGlyphCode(int32_t kind)
{
    return kind == 2 || kind == 5 || kind == 6 || kind == 8;
}

// Calls f(piece, index) for every character of the range, in order; stops
// at the first error.
template <class F> PL_ERROR forEachChar(const PdfTextRun& run, const PdfTextRange& range, F&& f)
{
    for (size_t p = range.firstPiece; p <= range.lastPiece; ++p) {
        const size_t to = range.end(p, run);
        for (size_t i = range.begin(p); i < to; ++i) {
            if (PL_ERROR e = f(p, i))
                return e;
        }
    }
    return PL_OK;
}

PdfTextRange wholeRun(const PdfTextRun& run)
{
    return PdfTextRange { 0, 0, run.count - 1, run.pieces[run.count - 1].text.size() };
}

} // namespace

PL_ERROR C_Pdf::writeRunText(PdfTextRun& run)
{
    const int32_t index = currentFontRecordIndex(false);
    if (index < 0)
        return PL_OK;
    const FontEntry& record = fonts().fontEntries[static_cast<size_t>(index)];
    const PdfFontState* fs = currentFontState();
    // A CJK font's predefined CMaps have vertical variants: its columns are
    // portable too; a simple font has none.
    if (record.portable && run.pieces[0].kind == kPdfTextGlyphs && !run.runState.appearance && fs
        && (fs->writingMode == 0 || record.languageType != 1))
        return record.languageType == 1 ? writePortableGlyphRun(run, index)
                                         : writePortableCMapRun(run, index);
    // Glyph indexes mean something only as glyph codes, whatever the font
    // is otherwise written with.
    if (writtenByGlyphCode(record.embedKind) || run.pieces[0].kind == kPdfTextGlyphs)
        return writeGlyphRun(run);
    return writeEncodedRun(run);
}

PL_ERROR C_Pdf::writeGlyphRun(PdfTextRun& run)
{
    const int32_t kind = run.pieces[0].kind;
    const bool appearance = run.runState.appearance;
    if (kind != kPdfTextUnicode) {
        if (PL_ERROR e = resolveFont(1, 1, 0, kind, appearance))
            return e;
    }
    return writeRunByCode(run, wholeRun(run));
}

PL_ERROR C_Pdf::writeEncodedRun(PdfTextRun& run)
{
    PdfFontState* fs = currentFontState();
    if (!fs)
        return PL_OK;
    return fs->languageType == 1 ? writeSingleByteRun(run) : writeCMapRun(run);
}

PL_ERROR C_Pdf::checkFallbackEmbedding(const FontEntry& record, int& result)
{
    const int32_t kind = record.embedKind;
    const bool refused = kind == 3 || kind == 4 || kind == 11;
    if (options.embed.glyphIndexOption == 0) {
        result = 3;
        return PL_OK;
    }
    if (!refused) {
        result = 4;
        return PL_OK;
    }
    if (options.embed.errorOption == 0) {
        result = 3;
        return PL_OK;
    }
    if (kind == 3)
        return raiseFont(kEmbeddingRestricted, record.key.family);
    return raiseFontReason(kEmbeddingUnsupported, 3, record.key.family);
}

PL_ERROR C_Pdf::decideCharFont(
    char16_t ch, int& decision, bool& shown, UnicodeString* substitute)
{
    decision = 0;
    shown = true;
    PdfFontState* fs = currentFontState();
    if (!fs)
        return PL_OK;
    const int32_t index = fs->selection.horizontalRecord;
    if (index < 0 || static_cast<size_t>(index) >= fonts().fontEntries.size())
        return PL_OK;
    FontEntry& record = fonts().fontEntries[static_cast<size_t>(index)];
    bool found = true;
    PdfEudcAnswer eudc;
    if (!record.symbolMode) {
        // Characters measured for this record already tell whether the face
        // has them; one it lacks may still have an EUDC font.
        auto hit = record.measured.find(ch);
        if (hit != record.measured.end() && !hit->second.second) {
            found = true;
        } else {
            KwFontService_NS::FS_FontInfo* face = nullptr;
            if (PL_ERROR e
                = getFontInfo(record.key.family, record.key.weight, record.key.italic != 0, face))
                return e;
            if (PL_ERROR e = checkCharInFont(face, ch, eudc, found))
                return e;
        }
    }
    // The EUDC font the font service names for a character the face lacks
    // (not again while a character is being shown with such a font).
    if (!found && !eudc.faceName.isEmpty() && !fonts().showingSubstitute) {
        decision = 2;
        fonts().eudcFontNames.insert(eudc.faceName);
        if (substitute)
            *substitute = eudc.faceName;
        return PL_OK;
    }
    if (record.subtype == "Type1") {
        uint8_t range = 0;
        if (PL_ERROR e = type1CodeRange(record, ch, false, range))
            return e;
        if (range != record.codeRange)
            decision = 1;
        return PL_OK;
    }
    if (!found) {
        shown = false;
        if (record.codeRange != 0)
            decision = 1;
        return PL_OK;
    }
    if (options.embed.trueTypeWinAnsiOption && record.subtype == "TrueType"
        && !(record.permissionFlags & 0x20)) {
        uint8_t byte = 0;
        const uint8_t has = winAnsiByteOf(ch, byte) ? 1 : 0;
        if (has != record.codeRange)
            decision = 1;
    }
    return PL_OK;
}

PL_ERROR C_Pdf::decideGlyphRange(char16_t glyph, int& decision)
{
    decision = 0;
    PdfFontState* fs = currentFontState();
    const int32_t index = fs ? fs->selection.horizontalRecord : -1;
    if (index < 0 || static_cast<size_t>(index) >= fonts().fontEntries.size())
        return PL_OK;
    const FontEntry& record = fonts().fontEntries[static_cast<size_t>(index)];
    if (record.subtype != "Type1" || record.symbolMode)
        return PL_OK;
    uint8_t range = 0;
    if (PL_ERROR e = type1CodeRange(record, glyph, true, range))
        return e;
    if (range != record.codeRange)
        decision = 1;
    return PL_OK;
}

PL_ERROR C_Pdf::type1CodeRange(const FontEntry& record, char16_t value, bool byGlyph, uint8_t& range)
{
    KwFontService_NS::FS_FontInfo* face = nullptr;
    if (PL_ERROR e = getFontInfo(record.key.family, record.key.weight, record.key.italic != 0, face))
        return e;
    uint8_t low = 0;
    bool has = false;
    getType1Code(face, value, byGlyph, low, range, has);
    return PL_OK;
}

PL_ERROR C_Pdf::glyphCode(int32_t index, uint16_t glyph, uint16_t& code)
{
    code = glyph;
    const FontEntry& record = fonts().fontEntries[static_cast<size_t>(index)];
    if (record.symbolMode || record.subtype != "Type0" || record.cidFont.subtype != "CIDFontType0")
        return PL_OK;
    // A CID-keyed CFF font's glyphs are found by CID: its Identity codes
    // are CIDs.
    const uint32_t key = kCidKey | glyph;
    if (auto hit = record.measured.find(key); hit != record.measured.end()) {
        code = static_cast<uint16_t>(hit->second.first);
        return PL_OK;
    }
    KwFontService_NS::FS_FontInfo* face = nullptr;
    if (PL_ERROR e = getFontInfo(record.key.family, record.key.weight, record.key.italic != 0, face))
        return e;
    // A name-keyed font's CIDs are its glyph ids.
    const bool cidKeyed = getFontFileType(face) == 8;
    ++fonts().fontServiceCalls;
    const uint16_t cid = cidKeyed && glyph != 0xFFFF ? face->getStringID(glyph) : glyph;
    // A glyph past the font's charset keeps its number.
    code = cid != 0 || glyph == 0 ? cid : glyph;
    fonts().fontEntries[static_cast<size_t>(index)].measured.emplace(key, std::make_pair(int32_t { code }, false));
    return PL_OK;
}

PL_ERROR C_Pdf::switchCodeRange(int32_t& index, uint8_t range, int32_t textKind, bool appearance)
{
    const FontEntry& record = fonts().fontEntries[static_cast<size_t>(index)];
    if (range == record.codeRange)
        return PL_OK;
    const int32_t kind = record.embedKind;
    if (PL_ERROR e = resolveFont(1, kind == 2 || kind == 5 ? 1 : 0, range, textKind, appearance))
        return e;
    index = currentFontState()->selection.horizontalRecord;
    fonts().fontEntries[static_cast<size_t>(index)].codeRange = range;
    return PL_OK;
}

PL_ERROR C_Pdf::lookUpGlyph(
    int32_t recordIndex, char16_t ch, bool vertical, uint16_t& glyph, bool& shown)
{
    FontEntry& record = fonts().fontEntries[static_cast<size_t>(recordIndex)];
    const uint32_t key = 0x40000u | (vertical ? 0x10000u : 0u) | ch;
    if (auto hit = record.measured.find(key); hit != record.measured.end()) {
        glyph = static_cast<uint16_t>(hit->second.first);
        shown = !hit->second.second;
        if (!shown)
            return noteMissingGlyph(ch, record.key.family, kNoGlyphIndex);
        return PL_OK;
    }
    KwFontService_NS::FS_FontInfo* face = nullptr;
    if (PL_ERROR e
        = getFontInfo(record.key.family, record.key.weight, record.key.italic != 0, face))
        return e;
    const UnicodeString family = record.key.family;
    const PL_ERROR e = getGlyphId(face, ch, vertical, glyph, family);
    shown = glyph != 0 || symbolFontMode();
    // The record may have moved if the face cache grew; look it up again.
    fonts().fontEntries[static_cast<size_t>(recordIndex)].measured.emplace(
        key, std::make_pair(int32_t { glyph }, !shown));
    return e;
}

PL_ERROR C_Pdf::symbolSubstitute(int32_t recordIndex, char16_t ch, bool vertical, char16_t& look)
{
    look = ch;
    FontEntry& record = fonts().fontEntries[static_cast<size_t>(recordIndex)];
    if (record.symbolMode || record.subtype == "Type0")
        return PL_OK;
    KwFontService_NS::FS_FontInfo* face = nullptr;
    if (record.symbolClass < 0) {
        if (PL_ERROR e
            = getFontInfo(record.key.family, record.key.weight, record.key.italic != 0, face))
            return e;
        const int symbolClass = getSymbolClass(face);
        fonts().fontEntries[static_cast<size_t>(recordIndex)].symbolClass
            = static_cast<int8_t>(symbolClass);
    }
    FontEntry& now = fonts().fontEntries[static_cast<size_t>(recordIndex)];
    uint8_t byte = 0;
    if (now.symbolClass != 2 || !winAnsiByteOf(ch, byte))
        return PL_OK;
    const uint32_t key = 0x80000u | (vertical ? 0x10000u : 0u) | ch;
    auto hit = now.measured.find(key);
    if (hit == now.measured.end()) {
        if (!face) {
            if (PL_ERROR e = getFontInfo(now.key.family, now.key.weight, now.key.italic != 0, face))
                return e;
        }
        ++fonts().fontServiceCalls;
        const bool has = face && face->getGlyphID(ch, vertical) != 0xFFFF;
        hit = fonts().fontEntries[static_cast<size_t>(recordIndex)]
                  .measured.emplace(key, std::make_pair(int32_t { 0 }, !has))
                  .first;
    }
    if (hit->second.second)
        look = byte;
    return PL_OK;
}

void C_Pdf::markFontInUse(FontEntry& record)
{
    if (record.embedKind == 2 || record.embedKind == 10)
        record.embedKind = 5;
    else if (record.embedKind == 6 || record.embedKind == 7)
        record.embedKind = 8;
}

int32_t C_Pdf::glyphNoteRecord()
{
    PdfFontState* fs = currentFontState();
    if (!fs)
        return -1;
    const int32_t index = fs->selection.horizontalRecord;
    if (index < 0 || static_cast<size_t>(index) >= fonts().fontEntries.size()
        || currentFontRecordIndex(false) != index)
        return -1;
    // Notes hold codes that are the glyphs themselves.
    if (!fonts().fontEntries[static_cast<size_t>(index)].codesAreGlyphs())
        return -1;
    return index;
}

void C_Pdf::noteGlyphComplete(char16_t glyph)
{
    const int32_t index = glyphNoteRecord();
    if (index < 0)
        return;
    FontEntry& record = fonts().fontEntries[static_cast<size_t>(index)];
    if (record.symbolMode || record.notedGlyphs.has(glyph)
        || !record.measured.contains(0x20000u | glyph) || !record.unicodeStrings.contains(glyph))
        return;
    const auto used = record.usedCodes.find(glyph);
    if (used != record.usedCodes.end() && used->second.first != 0)
        record.notedGlyphs.add(glyph);
}

PL_ERROR C_Pdf::resolveCharCode(char16_t ch, uint16_t& code, bool& isByte, bool vertical,
    bool& shown, int32_t textKind, bool appearance)
{
    code = 0;
    isByte = false;
    PdfFontState* fs = currentFontState();
    if (!fs)
        return PL_OK;
    int32_t index = vertical ? fs->selection.verticalRecord : fs->selection.horizontalRecord;
    if (index < 0 || static_cast<size_t>(index) >= fonts().fontEntries.size())
        return PL_OK;
    // A symbol font shows characters it has no glyph for by their WinAnsi
    // codes, where its glyphs stand.
    if (textKind != kPdfTextGlyphs) {
        if (PL_ERROR e = symbolSubstitute(index, ch, vertical, ch))
            return e;
    }
    const FontEntry* record = &fonts().fontEntries[static_cast<size_t>(index)];
    if (record->subtype == "Type1" && !record->symbolMode) {
        // A simple Type 1 or CFF font shows one-byte codes, glyph-index
        // text too: the code the font service gives the character or the
        // glyph, in the record of its code range.
        KwFontService_NS::FS_FontInfo* face = nullptr;
        if (PL_ERROR e
            = getFontInfo(record->key.family, record->key.weight, record->key.italic != 0, face))
            return e;
        uint8_t low = 0, high = 0;
        bool has = false;
        getType1Code(face, ch, textKind == kPdfTextGlyphs, low, high, has);
        code = low;
        isByte = true;
        shown = has || textKind != kPdfTextGlyphs;
        if (PL_ERROR e = switchCodeRange(index, high, textKind, appearance))
            return e;
    } else if (textKind == kPdfTextGlyphs) {
        // Glyph-index text: the unit is the glyph.
        if (PL_ERROR e = glyphCode(index, ch, code))
            return e;
        shown = true;
    } else if (record->symbolMode) {
        code = ch;
        shown = true;
    } else if (options.embed.trueTypeWinAnsiOption && record->subtype == "TrueType"
        && !(record->permissionFlags & 0x20)) {
        uint16_t glyph = 0;
        if (PL_ERROR e = lookUpGlyph(index, ch, vertical, glyph, shown))
            return e;
        uint8_t byte = 0;
        if (winAnsiByteOf(ch, byte) && shown) {
            code = byte;
            isByte = true;
        } else {
            code = glyph;
        }
        const uint8_t range = isByte ? 1 : 0;
        if (range != record->codeRange) {
            const int32_t kind = record->embedKind;
            if (PL_ERROR e
                = resolveFont(1, kind == 2 || kind == 5 ? 1 : 0, range, textKind, appearance))
                return e;
            fs = currentFontState();
            index = fs->selection.horizontalRecord;
            // The record switched to holds codes of this range: one-byte
            // WinAnsi codes make a simple font of it, glyph codes a
            // composite one.
            fonts().fontEntries[static_cast<size_t>(index)].codeRange = range;
        }
    } else {
        uint16_t glyph = 0;
        if (PL_ERROR e = lookUpGlyph(index, ch, vertical, glyph, shown))
            return e;
        if (PL_ERROR e = glyphCode(index, glyph, code))
            return e;
    }

    FontEntry& entry = fonts().fontEntries[static_cast<size_t>(index)];
    markFontInUse(entry);
    if (entry.symbolMode)
        return PL_OK;
    int32_t width = 0;
    if (textKind == kPdfTextGlyphs) {
        if (PL_ERROR e = glyphWidth(index, ch, width))
            return e;
    } else if (PL_ERROR e = getCharWidth(index, ch, width, vertical)) {
        return e;
    }
    FontEntry& now = fonts().fontEntries[static_cast<size_t>(index)];
    if (now.usedCodes.find(code) == now.usedCodes.end()) {
        now.usedCodes.emplace(
            code, std::make_pair(textKind == kPdfTextGlyphs ? char16_t { 0 } : ch, width));
        if (textKind != kPdfTextGlyphs)
            now.widthCache.emplace(ch, std::make_pair(code, width));
    }
    return PL_OK;
}

void C_Pdf::noteGlyphUnicode(const PdfGlyphEntry* entry, int32_t index, uint16_t code)
{
    // What a glyph stands for, when the caller's map says it is one
    // character; the first character seen for a code stays.
    const char16_t stands = entry ? entry->standsFor() : char16_t { 0 };
    if (stands == 0 || index < 0)
        return;
    auto& used = fonts().fontEntries[static_cast<size_t>(index)].usedCodes;
    if (auto it = used.find(code); it != used.end() && it->second.first == 0)
        it->second.first = stands;
}

PL_ERROR C_Pdf::writeChunk(PdfTextRun& run, const PdfTextRange& range, int cls)
{
    if (fonts().chunkCodes.empty() && fonts().chunkBytes.empty())
        return PL_OK;
    // Upright and rotated chunks of vertical text are placed each from
    // where the last one ended: the rotated ones under a quarter turn that
    // the upright ones do not have.
    if (cls != 0)
        commitTextAdvance();
    // Upright glyphs stand centred on the line, rotated text on its
    // baseline: the upright chunk is moved across by the centring offset
    // and back after it.
    float across = 0;
    if (cls == 1) {
        if (PL_ERROR e = verticalCentreOffset(across))
            return e;
        if (across != 0)
            moveTextPosition(across, 0);
    }
    if (PL_ERROR e = activateFontVariant(cls == 1))
        return e;
    const bool onePiece = range.firstPiece == range.lastPiece;
    PL_ERROR e;
    if (!fonts().chunkBytes.empty()) {
        e = onePiece ? showBytesTj(run, range, fonts().chunkBytes) : showBytesTJ(run, range, fonts().chunkBytes);
    } else {
        PdfGraphicsState* gs = currentGraphicsState();
        const bool noWordSpacing = gs && PdfNearlyEqual(gs->text.wordSpacing, 0, precision);
        e = onePiece && noWordSpacing ? showCodesTj(run, range, fonts().chunkCodes, cls)
                                      : showCodesTJ(run, range, fonts().chunkCodes, cls);
    }
    fonts().chunkCodes.clear();
    fonts().chunkBytes.clear();
    if (!e && across != 0) {
        commitTextAdvance();
        moveTextPosition(-across, 0);
    }
    return e;
}

const PdfGlyphEntry* C_Pdf::notedGlyphEntry(
    const PdfTextPiece& piece, char16_t glyph, PdfGlyphEntry& entry) const
{
    // A glyph left out of the piece's map because the notes of the record
    // it was shown in held it; asked for only when these notes are no
    // longer complete (or the glyph is written in another record).
    if (piece.notedRecord < 0 || static_cast<size_t>(piece.notedRecord) >= fonts().fontEntries.size())
        return nullptr;
    const auto& used = fonts().fontEntries[static_cast<size_t>(piece.notedRecord)].usedCodes;
    const auto it = used.find(glyph);
    if (it == used.end() || it->second.first == 0)
        return nullptr;
    entry = PdfGlyphEntry { glyph, glyph, it->second.first, 1, 0 };
    return &entry;
}

void C_Pdf::noteCodeText(
    const PdfGlyphMap& map, const PdfGlyphEntry* entry, int32_t index, uint16_t code)
{
    if (entry && index >= 0)
        fonts().fontEntries[static_cast<size_t>(index)].unicodeStrings.try_emplace(
            code, map.source(*entry));
}

PL_ERROR C_Pdf::writeRunByCode(PdfTextRun& run, const PdfTextRange& range)
{
    fonts().chunkCodes.clear();
    fonts().chunkBytes.clear();
    PdfTextRange chunk;
    bool open = false;
    int32_t noteRecord = -2;
    // Vertical writing with a font that has vertical glyphs: upright
    // characters (class 1) and rotated ones (class 2) go in chunks of their
    // own class.
    bool split = verticalSplitWanted();
    // A character shown with its EUDC font follows the run it belongs to:
    // not split when the run is not, and on its side when the EUDC font has
    // no vertical glyphs.
    bool rotated = false;
    if (fonts().showingSubstitute) {
        rotated = fonts().substituteInSplitRun && !split;
        split = split && fonts().substituteInSplitRun;
    }
    int chunkClass = 0;
    auto flush = [&]() -> PL_ERROR {
        const PL_ERROR e = open ? writeChunk(run, chunk, chunkClass) : PL_OK;
        open = false;
        noteRecord = -2;
        return e;
    };
    const bool appearance = run.runState.appearance;
    // noteRecord: the record glyph codes are noted in, found again after
    // anything that may change the font state (-2).
    auto notedGlyph = [&](char16_t glyph) {
        if (noteRecord == -2)
            noteRecord = glyphNoteRecord();
        if (noteRecord < 0)
            return false;
        FontEntry& record = fonts().fontEntries[static_cast<size_t>(noteRecord)];
        if (!record.notedGlyphs.has(glyph))
            return false;
        markFontInUse(record);
        return true;
    };
    // A stretch of glyphs shown before, from unit i of piece p: their codes
    // are the glyphs, appended to the open chunk whole (as one by one, up to
    // the chunk's size). 0 when unit i is not such a glyph, or the chunk
    // holds one-byte codes (the unit then goes the way of any other).
    auto notedStretch = [&](size_t p, size_t i, size_t to, PL_ERROR& error) -> size_t {
        const PdfTextPiece& piece = run.pieces[p];
        if (split || piece.kind != kPdfTextGlyphs || !fonts().chunkBytes.empty() || !notedGlyph(piece.text[i]))
            return 0;
        const PdfCodeSet& noted = fonts().fontEntries[static_cast<size_t>(noteRecord)].notedGlyphs;
        const size_t room = kMaxChunk - fonts().chunkCodes.size();
        size_t n = 1;
        while (n < room && i + n < to && noted.has(piece.text[i + n]))
            ++n;
        if (!open) {
            chunk = PdfTextRange { p, i, p, i };
            open = true;
        }
        chunk.lastPiece = p;
        chunk.endChar = i + n;
        fonts().chunkCodes.append(piece.text, i, n);
        if (fonts().chunkCodes.size() >= kMaxChunk)
            error = flush();
        return n;
    };
    auto eachChar = [&](size_t p, size_t i) -> PL_ERROR {
        const PdfTextPiece& piece = run.pieces[p];
        const char16_t ch = piece.text[i];
        bool shown = true;
        uint16_t code = 0;
        bool isByte = false;
        int cls = rotated ? 2 : 0;
        // The glyph shown: an upright glyph of glyph-index text in its
        // vertical form (punctuation and brackets turned for the column).
        char16_t shownGlyph = ch;
        if (split) {
            // Glyph codes are classed by the one character they stand for.
            char16_t classed = ch;
            if (piece.kind == kPdfTextGlyphs) {
                const PdfGlyphEntry* entry = piece.glyphMap.find(ch);
                const std::u16string_view source = entry ? piece.glyphMap.source(*entry) : u"";
                classed = source.size() == 1 ? source[0] : u'\0';
            }
            bool upright = false;
            if (PL_ERROR e2 = isUprightInVertical(classed, upright))
                return e2;
            cls = upright ? 1 : 2;
            if (open && cls != chunkClass) {
                if (PL_ERROR e2 = flush())
                    return e2;
            }
            if (upright && piece.kind == kPdfTextGlyphs) {
                uint16_t form = ch;
                if (PL_ERROR e2 = verticalFormOf(splitRecordIndex(1), ch, classed, form))
                    return e2;
                shownGlyph = form;
            }
        }
        if (!split && piece.kind == kPdfTextGlyphs && notedGlyph(ch)) {
            // A glyph shown before: its code is the glyph, and its notes
            // are complete.
            code = ch;
        } else {
            noteRecord = -2;
            int decision = 0;
            UnicodeString substitute;
            if (piece.kind != kPdfTextGlyphs) {
                if (PL_ERROR e2 = decideCharFont(ch, decision, shown, &substitute))
                    return e2;
            } else if (PL_ERROR e2 = decideGlyphRange(ch, decision)) {
                return e2;
            }
            if (decision != 0 && open) {
                if (PL_ERROR e2 = flush())
                    return e2;
            }
            if (decision == 2) {
                // The character alone, in the EUDC font; then the run's own
                // font again.
                if (PL_ERROR e2 = showInSubstitute(run, p, i, substitute))
                    return e2;
                return PL_OK;
            }
            if (PL_ERROR e2 = resolveCharCode(
                    shownGlyph, code, isByte, cls == 1, shown, piece.kind, appearance))
                return e2;
            if (piece.kind != kPdfTextUnicode) {
                // One look-up in the piece's map serves both notes.
                const PdfGlyphEntry* entry = piece.glyphMap.find(ch);
                PdfGlyphEntry fromNotes;
                if (!entry && piece.kind == kPdfTextGlyphs)
                    entry = notedGlyphEntry(piece, ch, fromNotes);
                const int32_t index = split ? splitRecordIndex(cls) : currentFontRecordIndex(false);
                noteCodeText(piece.glyphMap, entry, index, code);
                if (piece.kind == kPdfTextGlyphs) {
                    noteGlyphUnicode(entry, index, code);
                    noteGlyphComplete(ch);
                }
            }
        }
        // A chunk holds codes of one width.
        if (open && (isByte ? !fonts().chunkCodes.empty() : !fonts().chunkBytes.empty())) {
            if (PL_ERROR e2 = flush())
                return e2;
        }
        if (!open) {
            chunk = PdfTextRange { p, i, p, i };
            open = true;
            chunkClass = cls;
        }
        chunk.lastPiece = p;
        chunk.endChar = i + 1;
        if (isByte)
            fonts().chunkBytes += static_cast<char>(code);
        else
            fonts().chunkCodes += static_cast<char16_t>(code);
        const size_t held = fonts().chunkBytes.size() + fonts().chunkCodes.size();
        if (held >= kMaxChunk || (!shown && document.version < 5))
            return flush();
        return PL_OK;
    };
    // The spans of glyphs whose text their codes cannot carry are written
    // each in marked content of its own; the chunks end at their edges.
    const bool withSpans = !fonts().showingSubstitute && !actualTextCovered();
    PL_ERROR e = PL_OK;
    for (size_t p = range.firstPiece; !e && p <= range.lastPiece; ++p) {
        const PdfTextPiece& piece = run.pieces[p];
        const size_t to = range.end(p, run);
        const std::vector<PdfActualSpan>& spans = piece.spans;
        const size_t spanCount = withSpans ? spans.size() : 0;
        size_t next = 0; // the first span not yet open
        bool inSpan = false;
        for (size_t i = range.begin(p); !e && i < to;) {
            size_t stop = to;
            if (spanCount != 0) {
                if (inSpan && i >= spans[next - 1].end) {
                    if ((e = flush()) || (e = endActualText()))
                        break;
                    inSpan = false;
                }
                while (next < spanCount && spans[next].end <= i)
                    ++next;
                if (!inSpan && next < spanCount && spans[next].start <= i) {
                    if ((e = flush()) || (e = beginActualText(piece.spanSource(spans[next]))))
                        break;
                    inSpan = true;
                    ++next;
                }
                const size_t edge = inSpan ? spans[next - 1].end : next < spanCount ? spans[next].start : to;
                stop = std::min(to, edge);
            }
            if (const size_t n = notedStretch(p, i, stop, e)) {
                i += n;
                continue;
            }
            e = eachChar(p, i);
            ++i;
        }
        if (!e && inSpan && !(e = flush()))
            e = endActualText();
    }
    if (e)
        return e;
    return flush();
}

PL_ERROR C_Pdf::showInSubstitute(
    PdfTextRun& run, size_t p, size_t i, const UnicodeString& substitute)
{
    PdfFontState* fs = currentFontState();
    if (!fs)
        return PL_OK;
    const int32_t kind = run.pieces[p].kind;
    const bool appearance = run.runState.appearance;
    const PF_FontTD request = fs->hasLastRequest ? fs->lastRequest : fs->applied;
    const int32_t index = fs->selection.horizontalRecord;
    const uint8_t savedRange = index >= 0 && static_cast<size_t>(index) < fonts().fontEntries.size()
        ? fonts().fontEntries[static_cast<size_t>(index)].codeRange
        : 0;
    const bool splitRun = verticalSplitWanted();
    PF_FontTD changed = request;
    changed.name = substitute;
    PL_ERROR e = applyFontRequest(changed, kind, appearance, false);
    if (!e)
        e = resolveFont(1, 1, 0, kind, appearance);
    if (!e) {
        fonts().showingSubstitute = true;
        fonts().substituteInSplitRun = splitRun;
        e = writeRunByCode(run, PdfTextRange { p, i, p, i + 1 });
        fonts().showingSubstitute = false;
    }
    PL_ERROR restored = applyFontRequest(request, kind, appearance, false);
    if (!restored)
        restored = resolveFont(0, 1, savedRange, kind, appearance);
    return e ? e : restored;
}

PL_ERROR C_Pdf::cutSegments(PdfTextRun& run, bool cmap)
{
    fonts().segments.clear();
    fonts().segmentBytes.clear();
    PdfFontState* fs = currentFontState();
    const int32_t index = fs ? fs->selection.horizontalRecord : -1;
    if (index < 0 || static_cast<size_t>(index) >= fonts().fontEntries.size())
        return PL_OK;
    const bool trueType = fonts().fontEntries[static_cast<size_t>(index)].subtype == "TrueType";
    const int32_t language = fs->languageType;
    bool forced = false;
    const PdfTextRange all = wholeRun(run);
    return forEachChar(run, all, [&](size_t p, size_t i) -> PL_ERROR {
        const char16_t ch = run.pieces[p].text[i];
        const FontEntry& record = fonts().fontEntries[static_cast<size_t>(index)];
        int decision = 0;
        bool shown = true;
        uint8_t byte = 0;
        uint8_t range = 0;
        UnicodeString substitute;
        auto fallback = [&]() -> PL_ERROR {
            int result = 0;
            if (PL_ERROR e = checkFallbackEmbedding(record, result))
                return e;
            decision = result == 4 ? 3 : 4;
            return PL_OK;
        };
        if (cmap) {
            const bool escaped = !run.runState.appearance && options.encode
                && ((ch == u'~' && language == 0)
                    || (ch == u'\\' && (language == 0 || language == 4)));
            if (escaped || forced) {
                if (PL_ERROR e = fallback())
                    return e;
            } else {
                if (PL_ERROR e = decideCharFont(ch, decision, shown, &substitute))
                    return e;
                if (decision != 2 && (pr_FindCid(record.cmap.handle, ch) == 0 || !shown)) {
                    forced = true;
                    if (PL_ERROR e = fallback())
                        return e;
                }
            }
        } else {
            if (PL_ERROR e = decideCharFont(ch, decision, shown, &substitute))
                return e;
            if (trueType && decision != 2 && !winAnsiByteOf(ch, byte)) {
                if (PL_ERROR e = fallback())
                    return e;
            }
            if (decision == 0 || decision == 1) {
                if (trueType) {
                    winAnsiByteOf(ch, byte);
                } else {
                    KwFontService_NS::FS_FontInfo* face = nullptr;
                    if (PL_ERROR e = getFontInfo(
                            record.key.family, record.key.weight, record.key.italic != 0, face))
                        return e;
                    bool has = false;
                    getType1Code(face, ch, false, byte, range, has);
                }
            }
        }
        PdfCodeSegment& segment = growSegment(decision, p, i, substitute);
        if (!cmap && (decision == 0 || decision == 1)) {
            fonts().segmentBytes += static_cast<char>(byte);
            segment.codeRange = range;
        }
        segment.byteEnd = fonts().segmentBytes.size();
        return PL_OK;
    });
}

PdfCodeSegment& C_Pdf::growSegment(
    int decision, size_t piece, size_t unit, const UnicodeString& substitute)
{
    if (fonts().segments.empty() || fonts().segments.back().decision != decision
        || fonts().segments.back().substitute != substitute || fonts().segments.back().length >= kMaxChunk) {
        PdfCodeSegment segment;
        segment.decision = decision;
        segment.substitute = substitute;
        segment.range = PdfTextRange { piece, unit, piece, unit };
        segment.byteStart = fonts().segmentBytes.size();
        fonts().segments.push_back(segment);
    }
    PdfCodeSegment& segment = fonts().segments.back();
    segment.range.lastPiece = piece;
    segment.range.endChar = unit + 1;
    ++segment.length;
    return segment;
}

PL_ERROR C_Pdf::writeSegmentByCode(
    PdfTextRun& run, const PdfCodeSegment& segment, const PF_FontTD& request, bool splitRun)
{
    // A substitute family takes the plain Identity variant; characters
    // beyond the font's encoding or CMap its embedded (3) or unembedded
    // (4) one.
    const int32_t variant = segment.decision == 3 ? 4 : segment.decision == 4 ? 3 : 1;
    const int32_t kind = run.pieces[0].kind;
    const bool appearance = run.runState.appearance;
    PF_FontTD changed = request;
    if (segment.decision == 2)
        changed.name = segment.substitute;
    PL_ERROR e;
    if ((e = applyFontRequest(changed, kind, appearance, false))
        || (e = resolveFont(1, variant, 0, kind, appearance)))
        return e;
    if (segment.decision != 2)
        return writeRunByCode(run, segment.range);
    fonts().showingSubstitute = true;
    fonts().substituteInSplitRun = splitRun;
    e = writeRunByCode(run, segment.range);
    fonts().showingSubstitute = false;
    return e;
}

PL_ERROR C_Pdf::writeSingleByteRun(PdfTextRun& run)
{
    PdfFontState* fs = currentFontState();
    if (!fs)
        return PL_OK;
    if (PL_ERROR e = cutSegments(run, false))
        return e;
    // Whether the run's own font splits it (before any segment's font).
    const bool splitRun = verticalSplitWanted();
    const int32_t kind = run.pieces[0].kind;
    const bool appearance = run.runState.appearance;
    const PF_FontTD request = fs->hasLastRequest ? fs->lastRequest : fs->applied;
    const int32_t savedSelector = fs->encodingSelector;
    const int32_t index = fs->selection.horizontalRecord;
    const uint8_t recordRange = index >= 0 ? fonts().fontEntries[static_cast<size_t>(index)].codeRange : 0;
    PL_ERROR e = PL_OK;
    for (const PdfCodeSegment& segment : fonts().segments) {
        if (segment.decision >= 2) {
            currentFontState()->encodingSelector = 7;
            if ((e = writeSegmentByCode(run, segment, request, splitRun)))
                break;
        } else {
            currentFontState()->encodingSelector = 0;
            if ((e = applyFontRequest(request, kind, appearance, false))
                || (e = resolveFont(1, 0, segment.codeRange, kind, appearance))
                || (e = activateFontVariant(false)))
                break;
            const std::string_view bytes
                = std::string_view(fonts().segmentBytes)
                      .substr(segment.byteStart, segment.byteEnd - segment.byteStart);
            e = segment.range.firstPiece == segment.range.lastPiece
                ? showBytesTj(run, segment.range, bytes)
                : showBytesTJ(run, segment.range, bytes);
            if (e)
                break;
        }
    }
    PL_ERROR restored = applyFontRequest(request, kind, appearance, false);
    if (!restored)
        restored = resolveFont(0, 0, recordRange, kind, appearance);
    if (PdfFontState* now = currentFontState())
        now->encodingSelector = savedSelector;
    return e ? e : restored;
}

PL_ERROR C_Pdf::writeCMapRun(PdfTextRun& run)
{
    PdfFontState* fs = currentFontState();
    if (!fs)
        return PL_OK;
    if (PL_ERROR e = cutSegments(run, true))
        return e;
    // Whether the run's own font splits it (before any segment's font).
    const bool splitRun = verticalSplitWanted();
    const int32_t kind = run.pieces[0].kind;
    const bool appearance = run.runState.appearance;
    const PF_FontTD request = fs->hasLastRequest ? fs->lastRequest : fs->applied;
    PL_ERROR e = PL_OK;
    for (const PdfCodeSegment& segment : fonts().segments) {
        if (segment.decision == 0) {
            PdfFontState* now = currentFontState();
            if ((e = applyFontRequest(request, kind, appearance, false))
                || (e = resolveFont(1, 0, 0, kind, appearance))
                || (e = setWritingMode(now->writingMode, now->flip != 0, appearance)))
                break;
            // The codes are the characters themselves. Without vertical
            // glyphs every character is one horizontal chunk.
            fonts().chunkBytes.clear();
            fonts().chunkCodes.clear();
            const PdfTextRange& r = segment.range;
            const int32_t composite = currentFontRecordIndex(false);
            FontEntry* font = composite >= 0 ? &fonts().fontEntries[static_cast<size_t>(composite)] : nullptr;
            std::set<char16_t>* shown = font && font->subtype == "Type0"
                    && std::string_view(font->cmap.ordering) != "Identity"
                ? &font->cmapCodes
                : nullptr;
            // Upright characters are shown in the vertical variant.
            const int32_t uprightIndex = splitRecordIndex(1);
            FontEntry* upright = uprightIndex >= 0 ? &fonts().fontEntries[static_cast<size_t>(uprightIndex)] : nullptr;
            std::set<char16_t>* shownUpright = upright && upright->subtype == "Type0"
                    && std::string_view(upright->cmap.ordering) != "Identity"
                ? &upright->cmapCodes
                : nullptr;
            const bool split = verticalSplitWanted();
            PdfTextRange part = r;
            bool partOpen = false;
            int partClass = 0;
            e = forEachChar(run, r, [&](size_t p, size_t i) -> PL_ERROR {
                const char16_t ch = run.pieces[p].text[i];
                int cls = 0;
                if (split) {
                    bool upright = false;
                    if (PL_ERROR e2 = isUprightInVertical(ch, upright))
                        return e2;
                    cls = upright ? 1 : 2;
                }
                if (partOpen && (cls != partClass || fonts().chunkCodes.size() >= kMaxChunk)) {
                    partOpen = false;
                    if (PL_ERROR e2 = writeChunk(run, part, partClass))
                        return e2;
                }
                if (!partOpen) {
                    part = PdfTextRange { p, i, p, i };
                    partOpen = true;
                    partClass = cls;
                }
                part.lastPiece = p;
                part.endChar = i + 1;
                fonts().chunkCodes += ch;
                if (std::set<char16_t>* codes = cls == 1 ? shownUpright : shown)
                    codes->insert(ch);
                return PL_OK;
            });
            if (!e && partOpen)
                e = writeChunk(run, part, partClass);
            if (e)
                break;
        } else if ((e = writeSegmentByCode(run, segment, request, splitRun))) {
            break;
        }
    }
    PL_ERROR restored = applyFontRequest(request, kind, appearance, false);
    if (!restored)
        restored = resolveFont(0, 0, 0, kind, appearance);
    return e ? e : restored;
}
