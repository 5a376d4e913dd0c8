#pragma once

#include <KwFontService/KwFontServiceExport.h>

#include <cstdint>

namespace KwFontService_NS {

// Glyph class of the OpenType GDEF glyph class table (1 base, 2 ligature,
// 3 mark, 4 component), with two values of our own: -1 no class (also the
// class of an empty slot), -2 an ignored glyph.
enum GlyphClassDef : int {
    GLYPHCLASS_IGNORED = -2,
    GLYPHCLASS_NONE = -1,
    GLYPHCLASS_BASE = 1,
    GLYPHCLASS_LIGATURE = 2,
    GLYPHCLASS_MARK = 3,
    GLYPHCLASS_COMPONENT = 4,
};

// Glyph id that stands for no glyph. Glyph 0 is an ordinary glyph.
constexpr unsigned short NO_GLYPH_ID = 0xFFFF;

// One glyph id with its glyph class. The two members are the whole layout:
// other deliverables read them directly.
struct KWFONTSERVICE_API GlyphIDClassPair {
    uint16_t glyphID = NO_GLYPH_ID;
    int16_t glyphClass = GLYPHCLASS_NONE;

    GlyphIDClassPair() = default;
    GlyphIDClassPair(unsigned short glyph, GlyphClassDef cls)
        : glyphID(glyph), glyphClass(static_cast<int16_t>(cls))
    {
    }

    bool hasGlyph() const { return glyphID != NO_GLYPH_ID; }
    void clear()
    {
        glyphID = NO_GLYPH_ID;
        glyphClass = GLYPHCLASS_NONE;
    }
    // Marks the slot as an ignored glyph (0xFFFF, -2).
    void ignore()
    {
        glyphID = NO_GLYPH_ID;
        glyphClass = GLYPHCLASS_IGNORED;
    }
};

} // namespace KwFontService_NS
