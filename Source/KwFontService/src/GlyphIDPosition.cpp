/*
 * Keeps one glyph with its placement. moveX1_ is the shift of its origin and moveX2_ the distance
 * from there to the right edge, so the edge lies at moveX1_ + moveX2_.
 */
#include <KwFontService/GlyphIDPosition.h>

namespace KwFontService_NS {

void GlyphIDPosition::zeroLengths()
{
    width_ = 0;
    moveX1_ = 0;
    moveX2_ = 0;
    moveY_ = 0;
    flag_ = 0;
}

void GlyphIDPosition::setGlyph(unsigned short glyph, GlyphClassDef cls, int width,
                               bool zeroAdvance)
{
    correspondLength_ = 1;
    glyph_ = GlyphIDClassPair(glyph, cls);
    zeroLengths();
    if (glyph == NO_GLYPH_ID)
        return;
    width_ = to16(width);
    // width_ keeps the glyph's own width even when the advance is zero.
    moveX2_ = zeroAdvance ? 0 : width_;
}

void GlyphIDPosition::setGlyph2(const GlyphIDClassPair& pair, int width)
{
    // Unlike setGlyph, this leaves correspondLength_ as it was.
    glyph_ = pair;
    zeroLengths();
    if (!pair.hasGlyph())
        return;
    width_ = to16(width);
    moveX2_ = width_;
}

void GlyphIDPosition::clearGlyph()
{
    glyph_.clear();
    decomposition_ = U_DT_ISOLATED;
    correspondLength_ = 0;
    zeroLengths();
}

void GlyphIDPosition::ignoreGlyph()
{
    // Clearing resets glyph_, so the ignored mark has to come afterwards.
    clearGlyph();
    glyph_.ignore();
}

void GlyphIDPosition::setPosition(int x1, int y, int x2, int)
{
    int newX1 = x1 == UNSET ? moveX1_ : x1;
    // An unset x2 keeps the old right edge: from moves 10 and 500, x1 = 30 gives 30 and 510 - 30 =
    // 480.
    int right = x2 == UNSET ? moveX1_ + moveX2_ : x2;
    if (y != UNSET)
        moveY_ = to16(y);
    moveX1_ = to16(newX1);
    moveX2_ = to16(right - newX1);
}

void GlyphIDPosition::addPosition(int x1, int y, int x2, int)
{
    if (x1 != UNSET) {
        // Shifting the origin alone leaves the right edge in place: 10 and 500 with x1 = 5 become
        // 15 and 495.
        moveX1_ = to16(moveX1_ + x1);
        moveX2_ = to16(moveX2_ - x1);
    }
    if (x2 != UNSET)
        moveX2_ = to16(moveX2_ + x2);
    if (y != UNSET)
        moveY_ = to16(moveY_ + y);
}

} // namespace KwFontService_NS
