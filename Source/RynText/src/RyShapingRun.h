#pragma once

#include <KwFontService/GlyphIDArray.h>
#include <KwFontService/GlyphIDPosition.h>

#include <cstdint>
#include <vector>

namespace KwFontService_NS {
class FS_GSUBGPOSInfo;
} // namespace KwFontService_NS

namespace RynFont {
class RyFont;
} // namespace RynFont

namespace RynText {

// The kept glyphs of a run's positions, as the OpenType lookups see them,
// with the position of each glyph. A substitution written through
// applyOutput changes positions, glyphs and the map together, so that a
// walk can go on without reading the positions again; lookup outputs that
// are longer than their match get positions of their own (correspond
// length 0) rather than overwrite the glyphs after them.
class RyShapingRun {
public:
    using GlyphIDArray = KwFontService_NS::GlyphIDArray;
    using GlyphIDPosition = KwFontService_NS::GlyphIDPosition;

    // Over positions[begin, end) (end -1: to the end of the vector).
    explicit RyShapingRun(std::vector<GlyphIDPosition>& positions, int begin = 0, int end = -1);

    // Reads the kept glyphs of the range again.
    void read();
    const GlyphIDArray& glyphs() const { return glyphs_; }
    int size() const { return glyphs_.size(); }
    // The position index of glyph i.
    int positionOf(int glyph) const { return at_[static_cast<size_t>(glyph)]; }
    GlyphIDPosition& position(int glyph) { return positions_[static_cast<size_t>(at_[static_cast<size_t>(glyph)])]; }
    // The end of the range in the positions (moves with insertions).
    int end() const { return end_; }

    // Writes a lookup's output for the match glyphs [first, first +
    // matched): the first produced glyphs of the output and then the second output go into the matched
    // positions, positions are inserted after the match for a longer
    // output, and the matched positions left over are deleted (glyph
    // 0xFFFF; their code units go to the glyph before them when the
    // positions are rebuilt). Answers the number of glyphs written.
    int applyOutput(int first, int matched, const GlyphIDArray& output, int produced, const GlyphIDArray& output2);

    // Number of positions inserted so far.
    int inserted() const { return inserted_; }

private:
    std::vector<GlyphIDPosition>& positions_;
    int begin_;
    int end_;
    int inserted_ = 0;
    GlyphIDArray glyphs_;
    std::vector<int> at_;
};

namespace Shaping {

using KwFontService_NS::GlyphIDPosition;

constexpr unsigned short kNoGlyph = 0xFFFF;

// Rebuilds positions[begin, end) from the last to the first after
// substitutions: deleted positions are cleared and their code units go to
// the kept glyph before them; a kept glyph gets its class and raw width,
// marks (class 3) no advance, and with zeroMarkWidth no width either.
// Kept glyphs keep their forms (decomposition types).
void rebuildPositions(std::vector<GlyphIDPosition>& positions, const RynFont::RyFont& font,
    bool zeroMarkWidth, int begin = 0, int end = -1);

// Applies each GPOS feature of the list that the font has to the kept
// positions of [begin, end), index by index, gathered into one vector;
// afterFeature (may be null) runs after each feature with the gathered
// positions and whether anything was adjusted so far. Copies the
// positions back when anything was adjusted and answers that.
using AfterGposFeature = void (*)(uint32_t feature, std::vector<GlyphIDPosition>& kept, bool adjusted);
bool applyGposFeatures(const KwFontService_NS::FS_GSUBGPOSInfo* info, const uint32_t* features, int count,
    std::vector<GlyphIDPosition>& positions, bool rightToLeft, AfterGposFeature afterFeature = nullptr,
    int begin = 0, int end = -1);

} // namespace Shaping

} // namespace RynText
