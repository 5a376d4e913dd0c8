/*
 * Applies OpenType substitutions and positioning to a vector of glyph positions in which deleted
 * glyphs keep their place. RyShapingRun shows the kept glyphs as a dense array and writes lookup
 * output back to the positions through an index map. After the substitutions rebuildPositions
 * settles classes, widths and code unit counts, and applyGposFeatures runs positioning on a
 * gathered copy that is written back only if something was adjusted.
 */
#include "RyShapingRun.h"

#include <RynFont/RyFont.h>

#include <KwFontService/FS_FontInfo.h>

#include <algorithm>

namespace RynText {

using KwFontService_NS::FS_FontInfo;
using KwFontService_NS::GlyphClassDef;
using KwFontService_NS::GlyphIDClassPair;

// The vector is held by reference and must outlive the run. The clamp of end_ uses begin_, so
// begin_ has to stay declared before it.
RyShapingRun::RyShapingRun(std::vector<GlyphIDPosition>& positions, int begin, int end)
    : positions_(positions)
    , begin_(std::clamp(begin, 0, static_cast<int>(positions.size())))
    , end_(end < 0 ? static_cast<int>(positions.size()) : std::clamp(end, begin_, static_cast<int>(positions.size())))
{
    read();
}

// Fills both arrays in step: glyph i always comes from the position at_[i].
void RyShapingRun::read()
{
    glyphs_.clear();
    at_.clear();
    for (int p = begin_; p < end_; ++p) {
        const GlyphIDPosition& position = positions_[static_cast<size_t>(p)];
        if (position.hasGlyph()) {
            glyphs_.push_back(position.getGlyphIDClassPair());
            at_.push_back(p);
        }
    }
}

int RyShapingRun::applyOutput(int first, int matched, const GlyphIDArray& output, int produced,
    const GlyphIDArray& output2)
{
    // An empty result leaves everything unchanged, so a match cannot be deleted through this call.
    const int h = std::clamp(produced, 0, output.size());
    const int n = h + output2.size();
    if (first < 0 || first >= size() || n == 0)
        return 0;
    matched = std::clamp(matched, 1, size() - first);
    if (n > matched) {
        const int extra = n - matched;
        const auto after = static_cast<ptrdiff_t>(at_[static_cast<size_t>(first + matched - 1)]) + 1;
        // The insertion can reallocate the vector, so references obtained from position() before
        // it must not be used afterwards.
        positions_.insert(positions_.begin() + after, static_cast<size_t>(extra), GlyphIDPosition());
        // Later entries are shifted before the new ones go in, or the new ones would be shifted
        // too. With at_ {0, 1, 3}, first 1, matched 1 and three glyphs, after is 2 and the map
        // becomes {0, 1, 2, 3, 5}.
        for (size_t k = static_cast<size_t>(first + matched); k < at_.size(); ++k)
            at_[k] += extra;
        for (int k = 0; k < extra; ++k)
            at_.insert(at_.begin() + first + matched + k, static_cast<int>(after) + k);
        end_ += extra;
        inserted_ += extra;
    }
    for (int j = 0; j < n; ++j) {
        const GlyphIDClassPair& pair = j < h ? output[j] : output2[j - h];
        positions_[static_cast<size_t>(at_[static_cast<size_t>(first + j)])].setGlyphIDClassPair(pair);
    }
    for (int k = first + n; k < first + matched; ++k)
        positions_[static_cast<size_t>(at_[static_cast<size_t>(k)])].setGlyphID(Shaping::kNoGlyph);
    // The glyph array follows the positions; a length change re-reads it.
    if (n == matched) {
        // With equal lengths the map still holds, so refreshing the written glyphs is enough.
        for (int j = 0; j < n; ++j)
            glyphs_[first + j] = positions_[static_cast<size_t>(at_[static_cast<size_t>(first + j)])].getGlyphIDClassPair();
    } else {
        read();
    }
    return n;
}

namespace Shaping {

void rebuildPositions(std::vector<GlyphIDPosition>& positions, const RynFont::RyFont& font, bool zeroMarkWidth,
    int begin, int end)
{
    const int size = static_cast<int>(positions.size());
    begin = std::clamp(begin, 0, size);
    end = end < 0 ? size : std::clamp(end, begin, size);
    int pending = 0;
    // Walking backwards lets the lengths of deleted positions collect until the kept glyph before
    // them is reached. For a glyph and two deleted positions of length 1 each, pending grows to 2
    // and the glyph gets 3.
    for (int p = end; p-- > begin;) {
        GlyphIDPosition& position = positions[static_cast<size_t>(p)];
        const int length = position.getCorrespondLength();
        const unsigned short glyph = position.getGlyphID();
        if (glyph == kNoGlyph) {
            pending += length;
            position.clearGlyph();
            continue;
        }
        const GlyphClassDef cls = font.getGlyphClassDef(glyph);
        const bool mark = cls == KwFontService_NS::GLYPHCLASS_MARK;
        position.setGlyph(glyph, cls, font.getGlyphWidthRaw(glyph), mark);
        if (mark && zeroMarkWidth)
            position.clrWidth();
        position.setCorrespondLength(length + pending);
        pending = 0;
    }
}

bool applyGposFeatures(const KwFontService_NS::FS_GSUBGPOSInfo* info, const uint32_t* features, int count,
    std::vector<GlyphIDPosition>& positions, bool rightToLeft, AfterGposFeature afterFeature, int begin, int end)
{
    if (!FS_FontInfo::hasGPOSInfo(info))
        return false;
    const int size = static_cast<int>(positions.size());
    begin = std::clamp(begin, 0, size);
    end = end < 0 ? size : std::clamp(end, begin, size);
    std::vector<GlyphIDPosition> kept;
    bool gathered = false;
    bool adjusted = false;
    for (int f = 0; f < count; ++f) {
        if (!FS_FontInfo::hasGPOSFeature(info, features[f]))
            continue;
        // Gathered once, at the first feature the font has, so each later feature works on the
        // adjustments of those before it.
        if (!gathered) {
            for (int p = begin; p < end; ++p) {
                if (positions[static_cast<size_t>(p)].hasGlyph())
                    kept.push_back(positions[static_cast<size_t>(p)]);
            }
            gathered = true;
        }
        for (int i = 0; i < static_cast<int>(kept.size()); ++i)
            adjusted |= FS_FontInfo::processGPOS(info, features[f], kept, i, rightToLeft);
        // The callback gets adjusted by value: what it changes in kept is copied back only if some
        // lookup reported an adjustment.
        if (afterFeature)
            afterFeature(features[f], kept, adjusted);
    }
    if (!adjusted)
        return false;
    size_t k = 0;
    // Pairs the copies with the kept positions by order alone, so the callback must not add,
    // remove or reorder entries.
    for (int p = begin; p < end && k < kept.size(); ++p) {
        if (positions[static_cast<size_t>(p)].hasGlyph())
            positions[static_cast<size_t>(p)] = kept[k++];
    }
    return true;
}

} // namespace Shaping

} // namespace RynText
