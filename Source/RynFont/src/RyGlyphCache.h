#pragma once

#include <RynFont/RyFont.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace RynFont {

// The glyph cache of one font: code point to glyph id and advance, filled
// once per code point. Readers on several threads (the formatting thread
// and a rendering thread) take no lock: a hit is one acquire load for the
// first 256 code points, which sit in place, and three for the rest of the
// code space, split into 17 planes of 256 blocks of 256 entries; blocks
// and the block table of a plane are made on first use and published with
// a compare-and-swap, so that a racing writer frees its own copy and both
// see one block. An entry packs a set bit, the glyph and the advance in 64
// bits; two threads that miss on one code point both look it up and store
// the same answer.
class RyGlyphCache {
public:
    RyGlyphCache() = default;
    RyGlyphCache(const RyGlyphCache&) = delete;
    RyGlyphCache& operator=(const RyGlyphCache&) = delete;
    ~RyGlyphCache();

    // True and the answer when the code point was stored.
    bool find(int codePoint, RyFont::GlyphIDCash& out) const
    {
        const uint64_t e = entry(codePoint);
        if (!(e & kSet))
            return false;
        out.glyphID = static_cast<uint16_t>(e >> 32);
        out.width = static_cast<int32_t>(static_cast<uint32_t>(e));
        return true;
    }
    void store(int codePoint, const RyFont::GlyphIDCash& value);

private:
    static constexpr uint64_t kSet = uint64_t(1) << 63;
    static constexpr int kPlanes = 17;
    using Block = std::array<std::atomic<uint64_t>, 256>;
    using Plane = std::array<std::atomic<Block*>, 256>;

    uint64_t entry(int codePoint) const
    {
        if (codePoint >= 0 && codePoint < kFirst)
            return first_[static_cast<size_t>(codePoint)].load(std::memory_order_acquire);
        if (codePoint < 0 || codePoint > 0x10FFFF)
            return 0;
        const Plane* plane = planes_[codePoint >> 16].load(std::memory_order_acquire);
        if (!plane)
            return 0;
        const Block* block = (*plane)[(codePoint >> 8) & 0xFF].load(std::memory_order_acquire);
        if (!block)
            return 0;
        return (*block)[codePoint & 0xFF].load(std::memory_order_acquire);
    }

    std::array<std::atomic<Plane*>, kPlanes> planes_ {};
    // The first code points (most text) in place: one load a hit.
    static constexpr int kFirst = 256;
    std::array<std::atomic<uint64_t>, kFirst> first_ {};
};

} // namespace RynFont
