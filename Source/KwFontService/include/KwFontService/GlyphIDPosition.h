#pragma once

#include <KwFontService/GlyphIDClassPair.h>

#include <unicode/uchar.h>

#include <cstdint>

namespace KwFontService_NS {

// One positioned glyph of a shaped run. Lengths are in the caller's units
// and are stored in 16 bits: every setter keeps the low 16 bits of its
// argument, so callers keep values within -32768..32767.
//
// Invariant: moveX1 + moveX2 is the pen advance. moveX1 places the glyph
// relative to the pen; moveX2 is the rest of the advance measured from
// there, so shifting the glyph does not move the next one.
class KWFONTSERVICE_API GlyphIDPosition {
public:
    // The "no adjustment" / "keep the current value" argument of
    // setPosition and addPosition.
    static constexpr int UNSET = static_cast<int>(0x80000000u);

    GlyphIDPosition() = default;
    // A glyph that covers correspondLength characters with the given
    // width, which is also its advance; no glyph id yet.
    GlyphIDPosition(int correspondLength, int width)
        : correspondLength_(to16(correspondLength)), width_(to16(width)), moveX2_(to16(width))
    {
    }

    bool hasGlyph() const { return glyph_.hasGlyph(); }
    bool hasGlyphInfo() const { return glyph_.hasGlyph(); }

    unsigned short getGlyphID() const { return glyph_.glyphID; }
    void setGlyphID(unsigned short glyph) { glyph_.glyphID = glyph; }
    void setGlyphID(unsigned short glyph, GlyphClassDef cls)
    {
        glyph_ = GlyphIDClassPair(glyph, cls);
    }
    GlyphClassDef getGlyphClassDef() const { return static_cast<GlyphClassDef>(glyph_.glyphClass); }
    void setGlyphClassDef(GlyphClassDef cls) { glyph_.glyphClass = static_cast<int16_t>(cls); }
    const GlyphIDClassPair& getGlyphIDClassPair() const { return glyph_; }
    void setGlyphIDClassPair(const GlyphIDClassPair& pair) { glyph_ = pair; }

    UDecompositionType getDecompositionType() const { return decomposition_; }
    void setDecompositionType(UDecompositionType type) { decomposition_ = type; }

    int getCorrespondLength() const { return correspondLength_; }
    void setCorrespondLength(int n) { correspondLength_ = to16(n); }
    void addCorrespondLength(int n) { correspondLength_ = to16(correspondLength_ + n); }
    void incLength() { addCorrespondLength(1); }
    void clrLen() { correspondLength_ = 0; }

    int getWidth() const { return width_; }
    // Clears the nominal width only; the moves stay.
    void clrWidth() { width_ = 0; }

    int getMoveX1() const { return moveX1_; }
    void setMoveX1(int v) { moveX1_ = to16(v); }
    void addMoveX1(int v) { moveX1_ = to16(moveX1_ + v); }
    int getMoveX2() const { return moveX2_; }
    void setMoveX2(int v) { moveX2_ = to16(v); }
    void addMoveX2(int v) { moveX2_ = to16(moveX2_ + v); }
    // The pen advance of the glyph.
    int getMoveX() const { return moveX1_ + moveX2_; }
    int getMoveY() const { return moveY_; }
    void setMoveY(int v) { moveY_ = to16(v); }

    int getFlag() const { return flag_; }
    // Adds bits; only the operations that reset the whole glyph clear them.
    void setFlag(int bits) { flag_ = static_cast<uint16_t>(flag_ | bits); }

    // Maps a character to a glyph: covers one character; with zeroAdvance
    // (non-spacing marks) the glyph keeps its width but does not advance.
    // For 0xFFFF every length becomes 0. The decomposition type stays.
    void setGlyph(unsigned short glyph, GlyphClassDef cls, int width, bool zeroAdvance);
    // Replaces the glyph by a substitute of the given width; the
    // correspond length and decomposition type stay.
    void setGlyph2(const GlyphIDClassPair& pair, int width);
    // Empties the slot: no glyph, no class, isolated form, all lengths 0.
    void clearGlyph();
    // As clearGlyph, but marks the slot as an ignored glyph (class -2).
    void ignoreGlyph();

    // Sets absolute values; UNSET keeps a value. x2 is the absolute end of
    // the advance, measured from the pen position. The last argument has
    // no effect.
    void setPosition(int x1, int y, int x2, int unused = UNSET);
    // Adds adjustments; UNSET means none. x1 shifts the glyph without
    // moving the end of its advance, x2 changes the advance.
    void addPosition(int x1, int y, int x2, int unused = UNSET);

private:
    static int16_t to16(int v) { return static_cast<int16_t>(static_cast<uint16_t>(v)); }
    void zeroLengths();

    int16_t correspondLength_ = 0;
    int16_t width_ = 0;
    int16_t moveX1_ = 0;
    int16_t moveX2_ = 0;
    int16_t moveY_ = 0;
    uint16_t flag_ = 0;
    GlyphIDClassPair glyph_;
    UDecompositionType decomposition_ = U_DT_ISOLATED;
};

} // namespace KwFontService_NS
