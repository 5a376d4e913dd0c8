/*
 * Maps characters to glyphs for one face and turns the font units of its tables into sizes. A
 * character goes through getGlyphID; where the face has no glyph, the text methods try an
 * end-user-defined character (EUDC) font and then the default character of the OS/2 data. Advances
 * are read in font units and scaled by a divisor that depends on the sign of the size. The value
 * 0xFFFF marks a missing glyph throughout and must be tested before a glyph is used as an index.
 */
#include "sfnt/FS_SfntFace.h"

#include "FS_FontCatalog.h"

#include <KwFontService/FS_NewTextMetricEx.h>

#include <unicode/utf16.h>

#include <algorithm>
#include <cstdlib>

// Glyph mapping, metrics, widths, kerning and embedding status of a face.
namespace KwFontService_NS {

// Family class 12 decides by itself. The name table is asked only when the class is 0, so any
// other class overrules symbol names.
bool FS_SfntFace::isSymbolic() const
{
    return os2_.familyClass[0] == 12 || (os2_.familyClass[0] == 0 && names_.symbolNames());
}

bool FS_SfntFace::isSerifLike() const
{
    return os2_.panose.bytes[0] == 2 && os2_.panose.bytes[1] >= 2 && os2_.panose.bytes[1] <= 10;
}

bool FS_SfntFace::isScriptLike() const
{
    return os2_.panose.bytes[0] == 3;
}

// The vertical form comes from GSUB first, and mort_ is asked only if GSUB has none. Without
// either, the upright glyph is returned, so a vertical request fails only when the character
// itself has no glyph.
uint16_t FS_SfntFace::getGlyphID(int codePoint, bool vertical) const
{
    uint16_t g = lookupGlyph(codePoint);
    if (vertical && g != 0xFFFF) {
        uint16_t v = gsubVerticalGlyph(g);
        if (v == 0xFFFF)
            v = mort_.verticalGlyph(g);
        if (v != 0xFFFF)
            return v;
    }
    return g;
}

// Writes one entry per code point, so a surrogate pair yields a single glyph and out needs room
// for at most text.length() entries. Only the first character found neither here nor in an EUDC
// font gets the default glyph; later ones stay 0xFFFF, which lets the caller see where the face
// stops covering the text.
bool FS_SfntFace::getGlyphIDs(const icu::UnicodeString& text, uint16_t* out, int& count,
    bool vertical, int* firstMissing) const
{
    count = 0;
    if (firstMissing)
        *firstMissing = -1;
    bool fallbackActive = true;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        UChar32 c = text.char32At(i);
        uint16_t g;
        if (c == 0xFFFF) {
            g = 0xFFFF;
            fallbackActive = false;
        } else {
            g = getGlyphID(c, vertical);
            if (g == 0xFFFF && fallbackActive) {
                if (hasEudcGlyph(c)) {
                    // Glyph 0: the caller draws it from the EUDC font.
                    g = 0;
                } else {
                    g = os2_.defaultChar != 0 ? getGlyphID(os2_.defaultChar, vertical) : 0xFFFF;
                    // The index counts UTF-16 units, not glyphs: after one surrogate pair, a
                    // missing second character is reported as 2.
                    if (firstMissing && *firstMissing == -1)
                        *firstMissing = i;
                    fallbackActive = false;
                }
            }
        }
        out[count++] = g;
    }
    return true;
}

// Looks first in the font linked to this face, then in the catalog's default, which is chosen by
// whether this face has vertical substitutes. Callers must go by the returned reference, because
// glyph may have been overwritten with 0xFFFF on failure.
FS_FaceRef FS_SfntFace::eudcFontOf(int codePoint, uint16_t& glyph) const
{
    const FS_FontCatalog* catalog = FS_FontCatalog::current();
    if (!catalog || !catalog->isEudcCodePoint(codePoint))
        return FS_FaceRef();
    if (eudcLink_) {
        glyph = eudcLink_.font->getEudcCharGlyphID(codePoint, eudcLink_.face);
        if (glyph != 0xFFFF)
            return eudcLink_;
    }
    const FS_FaceRef fallback = catalog->getDefaultEudcFont(hasVerticalSubstitutes());
    if (!fallback)
        return FS_FaceRef();
    glyph = fallback.font->getEudcCharGlyphID(codePoint, fallback.face);
    return glyph != 0xFFFF ? fallback : FS_FaceRef();
}

bool FS_SfntFace::hasEudcGlyph(int codePoint) const
{
    uint16_t glyph = 0xFFFF;
    return static_cast<bool>(eudcFontOf(codePoint, glyph));
}

// A glyph with zero advance counts as missing, so an empty slot in an EUDC font does not stop the
// search in eudcFontOf.
uint16_t FS_SfntFace::getEudcGlyphID(int codePoint) const
{
    uint16_t g = lookupGlyph(codePoint);
    if (g == 0xFFFF)
        return g;
    return advanceOf(g) != 0 ? g : 0xFFFF;
}

uint16_t FS_SfntFace::advanceOf(uint32_t glyph) const
{
    // A glyph count of 0 means the count is unknown here, and the range check is skipped.
    if (numGlyphs_ != 0 && glyph >= numGlyphs_)
        return 0;
    return hmtx_.advance(glyph);
}

// A negative size is an em height, while zero or a positive one is a cell height. With an em of
// 1000 and Windows ascent and descent of 900 and 300, size -12 scales by 12/1000 and size 12 by
// 12/1200. The result can be 0, so callers check before dividing.
float FS_SfntFace::scaleDivisor(int size) const
{
    return size < 0 ? float(unitsPerEm_) : float(os2_.winAscent) + float(os2_.winDescent);
}

bool FS_SfntFace::getOutlineTextMetrics(FS_NewTextMetricEx& out, int size, bool windowsMode) const
{
    float divisor = scaleDivisor(size);
    float scale = (size == 0 || divisor == 0) ? 0.0f : float(std::abs(size)) / divisor;
    float winAscent = os2_.winAscent, winDescent = os2_.winDescent;
    out.ascent = scale * winAscent;
    out.descent = scale * winDescent;
    if (windowsMode) {
        // The part of the cell beyond the em is split evenly: 900 + 300 - 1000 leaves 200 units,
        // 100 on each side before scaling.
        float half = (scale * winDescent + scale * winAscent - scale * float(unitsPerEm_)) * 0.5f;
        out.internalLeadingA = half;
        out.internalLeadingD = half;
    } else {
        // Some fonts store the descender as a positive number, so the sign is forced to negative
        // before the sums below.
        float d = os2_.typoDescender > 0 ? -float(os2_.typoDescender) : float(os2_.typoDescender);
        float below = winDescent + d;
        float gap = float(unitsPerEm_) + d - float(os2_.typoAscender);
        // The cap keeps the lower leading from going negative when below is smaller than half the
        // gap. With em 1000, typo 800/-150 and Windows 900/300, gap is 50, below 150 and half 25.
        // That gives 75 above and 125 below, together the same 200 units as in Windows mode.
        float half = std::min(gap * 0.5f, below);
        out.internalLeadingA = scale * (half + (winAscent - float(os2_.typoAscender)) - gap);
        out.internalLeadingD = scale * (below - half);
        out.typoAscender = scale * float(os2_.typoAscender);
        out.typoDescender = scale * d;
        out.typoLineGap = scale * float(os2_.typoLineGap);
        out.vertTypoAscender = scale * float(vertAscent_);
        out.vertTypoDescender
            = scale * (vertDescent_ < 1 ? float(vertDescent_) : -float(vertDescent_));
        out.vertTypoLineGap = scale * float(vertLineGap_);
    }
    out.externalLeading = scale * float(lineGap_);
    out.aveCharWidth = scale * float(os2_.xAvgCharWidth);
    out.maxCharWidth = scale * float(int(xMax_) - int(xMin_));
    out.italicAngle = italicAngle_;
    // The low bit is set for variable pitch, not for fixed. The two family values below cannot
    // combine, since they require different first PANOSE bytes.
    out.pitchAndFamily = fixedPitch_ ? 0 : 1;
    if (isSerifLike())
        out.pitchAndFamily += 0x10;
    if (isScriptLike())
        out.pitchAndFamily |= 0x40;
    std::copy(std::begin(os2_.unicodeRange), std::end(os2_.unicodeRange), out.unicodeRange);
    std::copy(std::begin(os2_.codePageRange), std::end(os2_.codePageRange), out.codePageRange);
    out.bbox[0] = scale * xMin_;
    out.bbox[1] = scale * yMin_;
    out.bbox[2] = scale * xMax_;
    out.bbox[3] = scale * yMax_;
    out.symbolic = isSymbolic();
    return true;
}

// Sums font units in double and scales once at the end, which avoids a rounding error per
// character. EUDC widths are kept apart because their own font has already scaled them. Unlike
// getGlyphIDs, each missing character is replaced, by the default character or else by glyph 0.
float FS_SfntFace::getTextWidth(
    const icu::UnicodeString& text, int size, bool vertical, int* firstMissing) const
{
    if (firstMissing)
        *firstMissing = -1;
    double total = 0;
    // Widths of end-user-defined characters, at size in their own fonts.
    double eudcWidth = 0;
    const char16_t* units = text.getBuffer();
    const int32_t length = text.length();
    for (int32_t i = 0, next = 0; i < length; i = next) {
        UChar32 c;
        U16_NEXT(units, next, length, c);
        uint16_t g = getGlyphID(c, vertical);
        if (g == 0xFFFF) {
            uint16_t eudcGlyph = 0xFFFF;
            if (const FS_FaceRef eudc = eudcFontOf(c, eudcGlyph)) {
                eudcWidth += eudc.font->getGlyphWidth(eudcGlyph, size, vertical, eudc.face);
                continue;
            }
            if (firstMissing && *firstMissing == -1)
                *firstMissing = i;
            if (os2_.defaultChar != 0)
                g = getGlyphID(os2_.defaultChar, vertical);
            if (g == 0xFFFF)
                g = 0;
        }
        total += advanceOf(g);
    }
    return static_cast<float>(eudcWidth) + scaleTextAdvance(total, size);
}

// Gives the advance in font units with no EUDC or default fallback. On false, advance is left
// untouched.
bool FS_SfntFace::getCharAdvance(int codePoint, bool vertical, uint16_t& advance) const
{
    const uint16_t g = getGlyphID(codePoint, vertical);
    if (g == 0xFFFF)
        return false;
    advance = advanceOf(g);
    return true;
}

float FS_SfntFace::scaleTextAdvance(double units, int size) const
{
    const float divisor = scaleDivisor(size);
    if (divisor == 0)
        return 0.0f;
    return static_cast<float>(std::abs(size) * (units / divisor));
}

// Size 0 means unscaled font units here, whereas scaleTextAdvance returns 0 for it. An advance of
// 500 in a 1000-unit em at size -10 becomes 5.
float FS_SfntFace::scaleDesignUnits(float units, int size) const
{
    if (size == 0)
        return units;
    const float divisor = scaleDivisor(size);
    return divisor == 0 ? 0.0f : units / divisor * float(std::abs(size));
}

float FS_SfntFace::scaledGlyphMetric(uint16_t glyph, int size, bool vertical, bool height) const
{
    if (glyph == 0xFFFF && os2_.defaultChar != 0)
        glyph = getGlyphID(os2_.defaultChar, vertical);
    if (glyph == 0xFFFF)
        return 0.0f;
    return scaleDesignUnits(
        height ? static_cast<float>(advanceHeightOf(glyph)) : static_cast<float>(advanceOf(glyph)), size);
}

float FS_SfntFace::getGlyphWidth(uint16_t glyph, int size, bool vertical) const
{
    return scaledGlyphMetric(glyph, size, vertical, false);
}

// Without vertical metrics, or for a glyph out of range, the em serves as the height. Glyphs past
// the end of the list share its last entry: with 3 entries, glyph 7 uses entry 2.
uint32_t FS_SfntFace::advanceHeightOf(uint32_t glyph) const
{
    const uint32_t em = unitsPerEm_ > 0 ? static_cast<uint32_t>(unitsPerEm_) : 1000u;
    if (advanceHeights_.empty() || (numGlyphs_ != 0 && glyph >= numGlyphs_))
        return em;
    return advanceHeights_[std::min<size_t>(glyph, advanceHeights_.size() - 1)];
}

float FS_SfntFace::getGlyphAdvanceHeight(uint16_t glyph, int size) const
{
    return scaledGlyphMetric(glyph, size, true, true);
}

float FS_SfntFace::getDefaultCharWidth(int size) const
{
    return scaleDesignUnits(float(hmtx_.mostCommonAdvance()), size);
}

float FS_SfntFace::getXHeight() const
{
    return (os2_.xHeight > 0 && unitsPerEm_ > 0) ? float(os2_.xHeight) / float(unitsPerEm_) : 0.0f;
}

// Only a negative size scales the value: -50 in a 1000-unit em at size -20 gives -1. For zero or
// positive sizes the caller receives font units.
float FS_SfntFace::getPairKerningValue(
    uint16_t first, uint16_t second, int size, bool vertical) const
{
    if (!kern_.hasPairs(vertical))
        return 0.0f;
    float v = kern_.value(first, second);
    if (size < 0)
        return unitsPerEm_ == 0 ? 0.0f : v / float(unitsPerEm_) * float(-size);
    return v;
}

// The most permissive bit wins: 0x0006 is OK although the restricted bit is set. Restricted needs
// 0x0002 alone among the masked bits, so 0x0202 ends as bitmap only.
FS_EMBEDSTATUS FS_SfntFace::getEmbedStatus() const
{
    unsigned s = os2_.fsType & 0x020E;
    if (s == 0 || (s & 0x000C))
        return FS_EMBED_OK;
    if (s == 0x0002)
        return FS_EMBED_RESTRICTED;
    return FS_EMBED_BITMAP_ONLY;
}

} // namespace KwFontService_NS
