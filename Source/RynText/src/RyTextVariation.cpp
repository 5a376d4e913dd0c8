/*
 * Gives a base character followed by a variation selector from U+E0100 to U+E01EF the glyph of
 * that sequence and counts the selector's code units as part of the base's entry. One walk over
 * the original text remembers the last base and writes into the glyph array, which is indexed by
 * the same code unit offsets.
 */
#include <RynText/RyText.h>

#include "RyIvdTable.h"

#include <RynFont/RyFont.h>
#include <RynFont/RyStringWithGlyphInfo.h>

#include <KwFontService/FS_FontInfo.h>
#include <KwFontService/GlyphIDPosition.h>

#include <unicode/utf16.h>

namespace RynText {

using KwFontService_NS::GlyphIDPosition;

// False means that the font or the glyph info could not be had; text without a usable sequence
// still gives true.
bool RyText::variationSelectorProc(RyStringWithGlyphInfo* string)
{
    if (!(string->getCtrlFlag() & RyStringWithGlyphInfo::CTRL_HAS_IVS))
        return true;
    RyFont* font = createFont();
    if (!font)
        return false;
    const bool had = string->hasGlyphIDInfo();
    if (!had && !string->makeGlyphIDInfo(font, nullptr))
        return false;

    const auto* fontInfo = font->fontInfo();
    const bool format14 = fontInfo->hasVariationSelector();
    std::vector<GlyphIDPosition>& positions = string->getGlyphIDInfo();
    const int size = static_cast<int>(positions.size());
    const UnicodeString& text = string->getOriginalText();
    int firstChanged = -1;
    int baseAt = -1;
    UChar32 base = 0;
    for (int i = 0; i < text.length();) {
        const UChar32 c = text.char32At(i);
        const int units = U16_LENGTH(c);
        if (c < 0xE0100 || c > 0xE01EF) {
            baseAt = i;
            base = c;
            i += units;
            continue;
        }
        if (baseAt >= 0 && i + units <= size) {
            unsigned short glyph = 0xFFFF;
            // A font with its own sequence table decides alone. The IVD table is asked only when
            // there is none, and a CID of 0 leaves the base's glyph as it is.
            if (format14) {
                glyph = fontInfo->variationSequence(base, c);
            } else if (uint16_t cid = IvdTable::findCID(base, c)) {
                glyph = fontInfo->getGlyphIDfromCID(cid);
            }
            if (glyph != 0xFFFF) {
                GlyphIDPosition& position = positions[static_cast<size_t>(baseAt)];
                const auto cls = font->getGlyphClassDef(glyph);
                position.setGlyph(glyph, cls, font->getGlyphWidthRaw(glyph), false);
                // With a one-unit base at 3 the selector fills 4 and 5: entry 3 gets length 3, the
                // other two get 0.
                position.setCorrespondLength(i + units - baseAt);
                for (int k = i; k < i + units; ++k)
                    positions[static_cast<size_t>(k)].setCorrespondLength(0);
                if (firstChanged < 0)
                    firstChanged = baseAt;
            }
        }
        // A selector never serves as the base of the next one.
        baseAt = -1;
        i += units;
    }
    if (firstChanged >= 0) {
        string->setSubstitutedType(SUBST_VARIATION);
        if (firstChanged < string->getFirstSubstituted())
            string->setFirstSubstituted(firstChanged);
    } else if (!had) {
        // Glyph info that was there before the call is kept, as it may hold other substitutions.
        string->clearGlyphIDInfo();
    }
    return true;
}

} // namespace RynText
