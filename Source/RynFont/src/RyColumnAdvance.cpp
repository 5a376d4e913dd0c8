#include <RynFont/RyColumnAdvance.h>

#include <RynFont/RyFont.h>

#include <KwFontService/FS_FontInfo.h>

#include <KwCommon/KwColumnChars.h>

#include <unicode/utf16.h>

#include <algorithm>

namespace RynFont {

namespace {

// Top-to-bottom lines in a face with vertical glyphs: the only lines whose
// characters the PDF writer stands upright. Bottom-to-top lines are drawn
// turned, every character on its side.
bool isColumnFont(const RyFont& font)
{
    const KwWritingMode mode = font.getWritingMode();
    const FS_FontInfo* face = font.fontInfo();
    return mode.isVerticalText() && !mode.isRtlOrBtt() && face && face->hasVerticalGlyph();
}

bool uprightInColumnFont(const RyFont& font, int codePoint)
{
    if (codePoint > 0xFFFF)
        return true; // a supplementary ideograph
    if (codePoint < 0)
        return false;
    return KwCommonNS::kwIsUprightInColumn(static_cast<char16_t>(codePoint), [&](int64_t& advance, int64_t& em) {
        advance = font.getGlyphWidthCash(codePoint);
        em = font.getUnitSize();
        return true;
    });
}

} // namespace

bool ryIsUprightInColumn(const RyFont& font, int codePoint)
{
    return isColumnFont(font) && uprightInColumnFont(font, codePoint);
}

float ryColumnAdvanceExcess(const RyFont& font, const icu::UnicodeString& text, int32_t from, int32_t to)
{
    if (!isColumnFont(font))
        return 0.0f;
    int64_t excess = 0;
    for (int32_t i = std::max(from, 0), end = std::min(to, text.length()); i < end;) {
        const UChar32 c = text.char32At(i);
        i += U16_LENGTH(c);
        if (!uprightInColumnFont(font, c))
            continue;
        const uint16_t glyph = font.getGlyphIDCash(c);
        if (glyph != 0xFFFF)
            excess += font.getGlyphAdvanceHeightCash(glyph) - font.getGlyphWidthCash(c);
    }
    return static_cast<float>(excess);
}

} // namespace RynFont
