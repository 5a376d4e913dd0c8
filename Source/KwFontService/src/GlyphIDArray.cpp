/*
 * A growable list of glyph and class pairs that can also be refilled from positioned glyphs.
 */
#include <KwFontService/GlyphIDArray.h>

#include <KwFontService/GlyphIDPosition.h>

#include <stdexcept>

namespace KwFontService_NS {

GlyphIDArray::GlyphIDArray(int count)
{
    // Cast to size_t, a negative count would become a huge size, so it is refused first.
    if (count < 0)
        throw std::length_error("GlyphIDArray: negative count");
    glyphs_.resize(static_cast<size_t>(count));
}

void GlyphIDArray::push_back(const GlyphIDClassPair& pair)
{
    // A copy first: pair may be an element of this array, which growing
    // would move.
    GlyphIDClassPair copy = pair;
    glyphs_.push_back(copy);
}

void GlyphIDArray::push_back(unsigned short glyph, GlyphClassDef cls)
{
    glyphs_.emplace_back(glyph, cls);
}

void GlyphIDArray::insert(int index, const GlyphIDClassPair& pair)
{
    GlyphIDClassPair copy = pair;
    // An index outside the present elements, size() itself included, appends instead of failing.
    if (index >= 0 && index < size())
        glyphs_.insert(glyphs_.begin() + index, copy);
    else
        glyphs_.push_back(copy);
}

void GlyphIDArray::insert(int index, unsigned short glyph, GlyphClassDef cls)
{
    insert(index, GlyphIDClassPair(glyph, cls));
}

int GlyphIDArray::readGIDs(const std::vector<GlyphIDPosition>& glyphs, bool keepCleared)
{
    glyphs_.clear();
    for (const auto& g : glyphs) {
        const GlyphIDClassPair& pair = g.getGlyphIDClassPair();
        // With keepCleared, only pairs of the ignored class are dropped, so cleared ones keep
        // their place; without it, every pair that has no glyph goes.
        bool drop = keepCleared ? pair.glyphClass == GLYPHCLASS_IGNORED : !pair.hasGlyph();
        if (!drop)
            glyphs_.push_back(pair);
    }
    return size();
}

} // namespace KwFontService_NS
