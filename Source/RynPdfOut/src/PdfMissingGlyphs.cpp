// Characters a face cannot show: drawn as glyph 0 and remembered, or
// reported when the caller asked for the missing-glyph report.

#include "C_Pdf.h"
#include "PdfErrors.h"
#include "PdfFonts.h"

#include <KwFontService/FS_FontInfo.h>

namespace {

constexpr PL_ERROR kNoGlyphIndex = 1003;

} // namespace

// Remembers the character and family whether or not the report is on, so the last miss can be
// looked up later; each miss overwrites the one before. The code becomes an error only when
// options.missGlyph is set.
PL_ERROR C_Pdf::noteMissingGlyph(char16_t character, const UnicodeString& family, PL_ERROR code)
{
    fonts().lastMissingChar = character;
    fonts().lastMissingFamily = family;
    return options.missGlyph ? raiseFont(code, family) : PL_OK;
}

PL_ERROR C_Pdf::getGlyphId(const KwFontService_NS::FS_FontInfo* face, char16_t character,
    bool vertical, uint16_t& glyph, const UnicodeString& family)
{
    // Set first, so that glyph is defined on every return, errors included.
    glyph = 0;
    if (symbolFontMode())
        return PL_OK;
    // 0xFFFF is the "not found" answer. A null face leaves it in place and so counts as a miss.
    uint16_t found = 0xFFFF;
    if (face) {
        ++fonts().fontServiceCalls;
        found = face->getGlyphID(character, vertical);
    }
    if (found != 0xFFFF) {
        glyph = found;
        return PL_OK;
    }
    // This may return PL_OK, with glyph still 0.
    return noteMissingGlyph(character, family, kNoGlyphIndex);
}

PL_ERROR C_Pdf::checkCharInFont(const KwFontService_NS::FS_FontInfo* face, char16_t character,
    PdfEudcAnswer& eudc, bool& found)
{
    // Without a current font, found is left as the caller set it.
    PdfFontState* fs = currentFontState();
    if (!fs)
        return PL_OK;
    if (symbolFontMode()) {
        found = true;
        return PL_OK;
    }
    ++fonts().fontServiceCalls;
    found = face && face->getGlyphID(character, false) != 0xFFFF;
    if (found)
        return PL_OK;
    // A character served by an end-user-defined-character font is not
    // missing: it is drawn with that font.
    UnicodeString name;
    int weight = 0;
    bool italic = false;
    // found stays false here; the filled eudc tells the caller which font serves the character.
    if (face && face->getEudcFontName(character, name, weight, italic)) {
        eudc.faceName = name;
        eudc.range = weight;
        eudc.vertical = italic;
        return PL_OK;
    }
    if (!options.missGlyph)
        return PL_OK;
    // An index outside the font list gives an empty family name.
    const int32_t index = fs->selection.horizontalRecord;
    const UnicodeString family = index >= 0 && static_cast<size_t>(index) < fonts().fontEntries.size()
        ? fonts().fontEntries[static_cast<size_t>(index)].key.family
        : UnicodeString();
    return raiseGlyphNotFound(character, family);
}
