#pragma once

#include <KwFontService/GlyphIDClassPair.h>

#include <cstddef>
#include <vector>

namespace KwFontService_NS {

class GlyphIDPosition;

// A growable sequence of glyphs with their classes: the input and output
// of glyph substitution.
class KWFONTSERVICE_API GlyphIDArray {
public:
    using const_iterator = std::vector<GlyphIDClassPair>::const_iterator;

    GlyphIDArray() = default;
    // count empty pairs (0xFFFF, -1); a negative count is a length error.
    explicit GlyphIDArray(int count);

    void push_back(const GlyphIDClassPair& pair);
    void push_back(unsigned short glyph, GlyphClassDef cls);
    // Inserts before the element at index when 0 <= index < size(); any
    // other index appends.
    void insert(int index, const GlyphIDClassPair& pair);
    void insert(int index, unsigned short glyph, GlyphClassDef cls);

    // Unchecked element access.
    GlyphIDClassPair& operator[](int i) { return glyphs_[static_cast<size_t>(i)]; }
    const GlyphIDClassPair& operator[](int i) const { return glyphs_[static_cast<size_t>(i)]; }
    int size() const { return static_cast<int>(glyphs_.size()); }
    bool empty() const { return glyphs_.empty(); }
    const_iterator begin() const { return glyphs_.begin(); }
    const_iterator end() const { return glyphs_.end(); }
    // Removes every element; the storage stays allocated.
    void clear() { glyphs_.clear(); }

    // Replaces the contents by the glyphs of a shaped run. With keepCleared
    // only ignored glyphs (class -2) are dropped; otherwise every slot
    // without a glyph is dropped. Returns the new size.
    int readGIDs(const std::vector<GlyphIDPosition>& glyphs, bool keepCleared);

private:
    std::vector<GlyphIDClassPair> glyphs_;
};

} // namespace KwFontService_NS
