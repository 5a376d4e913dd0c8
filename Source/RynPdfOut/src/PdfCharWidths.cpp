// Character widths in thousandths of an em, and the record of the codes a
// font resource uses with their widths.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfFonts.h"

#include <KwFontService/FS_FontInfo.h>

#include <RynPdfData/PdfCmap.h>

#include <KwCommon/KwUtil.h>

#include <cmath>

using KwFontService_NS::FS_FontInfo;

namespace {

// Finds the width of a character and notes which codes of a font record have been used.
// getCharWidth first offers the character to measureInEudcFont, then looks in the record's
// widthCache and measured maps, and only then asks the font service through getFontCharWidth or
// getGlyphIndexWidth. A new result goes into measured, and into usedCodes and widthCache if the
// record's kind and subtype give it a code. The EUDC path switches the current font and calls
// getCharWidth again, with showingSubstitute stopping a second detour.
constexpr PL_ERROR kNoCharWidth = 1002;

// Widths of the standard ZapfDingbats font for the symbol-font mode.
int32_t symbolWidth(char16_t value)
{
    switch (value) {
    case u'n':
        return 761;
    case u'4':
        return 846;
    case u'l':
        return 791;
    case u'u':
        return 788;
    case u'8':
        return 677;
    case u'H':
        return 816;
    default:
        return 0;
    }
}

int32_t roundWidth(float value)
{
    return KwCommonNS::KwUtil::roundToInteger(value);
}

// Embedding kinds whose widths are not recorded here.
bool unrecordedKind(int32_t kind)
{
    return kind == 2 || kind == 5 || kind == 6 || kind == 7 || kind == 8 || kind == 10;
}

} // namespace

// A character without a glyph still gets a width, and missing is set even when noteMissingGlyph
// returns PL_OK. In symbol-font mode no font is opened, and a character outside the small table
// measures 0.
PL_ERROR C_Pdf::getFontCharWidth(
    const FontEntry& record, char16_t value, int32_t& width, bool vertical, bool* missing)
{
    if (missing)
        *missing = false;
    if (symbolFontMode()) {
        width = symbolWidth(value);
        return PL_OK;
    }
    FS_FontInfo* face = nullptr;
    const PdfFontKey& key = record.key;
    if (PL_ERROR e = getFontInfo(key.family, key.weight, key.italic != 0, face))
        return e;
    const int32_t kind = getFontFileType(face);
    PL_ERROR result = PL_OK;
    float advance = 0;
    ++fonts().fontServiceCalls;
    if (kind == 5 || kind == 6 || kind == 8 || kind == 9) {
        uint16_t glyph = face->getGlyphID(value, vertical);
        if (glyph == 0xFFFF) {
            // Glyph 0 is measured in place of the absent one, so width is filled in whatever
            // noteMissingGlyph returns.
            glyph = 0;
            result = noteMissingGlyph(value, key.family, kNoCharWidth);
            if (missing)
                *missing = true;
        }
        advance = face->getGlyphWidth(glyph, -1000, vertical);
    } else {
        // The code bytes are not used here; the look-up only tells whether the font has the
        // character, and the width comes from the character value itself.
        uint8_t low = 0, high = 0;
        bool found = false;
        getType1Code(face, value, false, low, high, found);
        if (!found) {
            result = noteMissingGlyph(value, key.family, kNoCharWidth);
            if (missing)
                *missing = true;
        }
        advance = face->getTextWidth(static_cast<int>(value), -1000, vertical, nullptr);
    }
    width = roundWidth(advance);
    return result;
}

// Takes a glyph index instead of a character and measures horizontally only. A null face gives
// width 0 with PL_OK.
PL_ERROR C_Pdf::getGlyphIndexWidth(const FontEntry& record, uint16_t glyph, int32_t& width)
{
    FS_FontInfo* face = nullptr;
    const PdfFontKey& key = record.key;
    if (PL_ERROR e = getFontInfo(key.family, key.weight, key.italic != 0, face))
        return e;
    width = 0;
    if (face) {
        ++fonts().fontServiceCalls;
        width = roundWidth(face->getGlyphWidth(glyph, -1000, false));
    }
    return PL_OK;
}

PL_ERROR C_Pdf::getCharWidth(int32_t recordIndex, char16_t value, int32_t& width, bool vertical)
{
    if (recordIndex < 0 || static_cast<size_t>(recordIndex) >= fonts().fontEntries.size())
        return PL_ERR_OUT_OF_MEMORY;
    bool inEudcFont = false;
    if (PL_ERROR e = measureInEudcFont(recordIndex, value, width, vertical, inEudcFont))
        return e;
    if (inEudcFont)
        return PL_OK;
    // Taken only after the EUDC attempt, because that call can register further fonts and a
    // reference held across it might no longer be good.
    FontEntry& record = fonts().fontEntries[static_cast<size_t>(recordIndex)];
    if (auto hit = record.widthCache.find(value); hit != record.widthCache.end()) {
        width = hit->second.second;
        return PL_OK;
    }
    // A UTF-16 unit fills the low 16 bits, so bit 16 is free for the direction: 0x0041 is kept as
    // 0x00041 horizontally and 0x10041 vertically.
    const uint32_t memoKey = value | (vertical ? 0x10000u : 0u);
    if (auto hit = record.measured.find(memoKey); hit != record.measured.end()) {
        // Measured before but not recorded: the same answer, and a missing
        // glyph is remembered (or reported) again as the first time.
        if (hit->second.second) {
            if (PL_ERROR e = noteMissingGlyph(value, record.key.family, 1002))
                return e;
        }
        width = hit->second.first;
        return PL_OK;
    }

    // When both conditions hold, value is a glyph index, not a character; the direction is then
    // ignored and missing stays false.
    const bool glyphIndexes = record.textKind == 2 && unrecordedKind(record.embedKind);
    bool missing = false;
    PL_ERROR e = glyphIndexes ? getGlyphIndexWidth(record, value, width)
                              : getFontCharWidth(record, value, width, vertical, &missing);
    // A failed measurement is not remembered, so the next call measures again.
    if (e)
        return e;
    // Stored before the returns below, so characters that never get a code are also measured just
    // once per direction.
    record.measured.emplace(memoKey, std::make_pair(width, missing));
    if (unrecordedKind(record.embedKind))
        return PL_OK;

    uint16_t code = 0;
    if (record.subtype == "Type0") {
        // Only widths that differ from the default need an entry: with a default of 1000, a width
        // of 1000 is skipped and 500 is recorded.
        if (width == record.defaultWidth)
            return PL_OK;
        const uint32_t cid = pr_FindCid(record.cmap.handle, value);
        if (cid == 0)
            return PL_OK;
        record.usedCodes[static_cast<uint16_t>(cid)] = { value, width };
        record.notedGlyphs.clear();
        record.widthCache[value] = { static_cast<uint16_t>(cid), width };
        return PL_OK;
    }
    if (record.subtype == "TrueType") {
        uint8_t byte = 0;
        if (!winAnsiByteOf(value, byte))
            return PL_OK;
        code = byte;
    } else {
        FS_FontInfo* face = nullptr;
        if ((e = getFontInfo(record.key.family, record.key.weight, record.key.italic != 0, face)))
            return e;
        uint8_t low = 0, high = 0;
        bool found = false;
        getType1Code(face, value, false, low, high, found);
        // A record covers one high byte. With codeRange 1, a character coded as high 0, low 0x41
        // is measured but not recorded here.
        if (high != record.codeRange)
            return PL_OK;
        code = low;
        record.codeToUnicode.emplace(low, value);
    }
    // The first character to claim a code keeps it. A later one with the same code stays out of
    // widthCache and is answered from measured.
    if (record.usedCodes.emplace(code, std::make_pair(value, width)).second)
        record.widthCache[value] = { code, width };
    return PL_OK;
}

// When measured comes back false with PL_OK, the caller goes on with its own font.
PL_ERROR C_Pdf::measureInEudcFont(
    int32_t recordIndex, char16_t value, int32_t& width, bool vertical, bool& measured)
{
    measured = false;
    // One bit test keeps every other character off this path; a character
    // shown with its EUDC font is measured in the font already current.
    if (fonts().showingSubstitute || symbolFontMode() || !FS_FontInfo::isEUDC(value))
        return PL_OK;
    PdfFontState* fs = currentFontState();
    // The substitute is built from the current font's last request, so it can stand in only for
    // the records of the current selection.
    if (!fs || !fs->hasLastRequest
        || (recordIndex != fs->selection.horizontalRecord
            && recordIndex != fs->selection.verticalRecord))
        return PL_OK;
    int decision = 0;
    bool shown = true;
    UnicodeString substitute;
    if (PL_ERROR e = decideCharFont(value, decision, shown, &substitute))
        return e;
    if (decision != 2)
        return PL_OK;
    // The EUDC font's family in a copy of the request, resolved to its
    // Identity variant in the writing direction measured; then the state
    // as it was, whatever the switch registered.
    const PdfFontState saved = *fs;
    const bool appearance = saved.selection.nameFlag != 0;
    PF_FontTD changed = saved.lastRequest;
    changed.name = substitute;
    fonts().showingSubstitute = true;
    PL_ERROR e = applyFontRequest(changed, 0, appearance, false);
    if (!e)
        e = resolveFont(0, 1, 0, 0, appearance);
    // Vertical measuring keeps a writing mode already in use and otherwise takes 1: saved mode 2
    // stays 2, saved mode 0 becomes 1. Horizontal measuring uses 0.
    const int32_t mode = vertical ? (saved.writingMode != 0 ? saved.writingMode : 1) : 0;
    if (!e && mode != currentFontState()->writingMode)
        e = setWritingMode(mode, saved.flip != 0, appearance);
    const int32_t index = currentFontState()->selection.horizontalRecord;
    if (!e && index >= 0) {
        // The nested call leaves measureInEudcFont at once because showingSubstitute is set, so
        // the recursion is one level deep.
        e = getCharWidth(index, value, width, vertical);
        measured = !e;
    }
    // Errors above are collected in e instead of returned, so that this reset and the restored
    // state also follow a failed switch. An early return would leave the substitute font current
    // and turn off later EUDC measuring.
    fonts().showingSubstitute = false;
    *currentFontState() = saved;
    return e;
}
