#include "RyGlyphCache.h"

namespace RynFont {

namespace {

// The slot at index of a table of atomic pointers, made on first use. A
// thread that loses the race frees its copy and takes the winner's.
template <class T, size_t N>
T* slot(std::array<std::atomic<T*>, N>& table, size_t index)
{
    T* p = table[index].load(std::memory_order_acquire);
    if (p)
        return p;
    T* made = new T();
    if (table[index].compare_exchange_strong(p, made, std::memory_order_acq_rel))
        return made;
    delete made;
    return p;
}

} // namespace

RyGlyphCache::~RyGlyphCache()
{
    for (auto& planeSlot : planes_) {
        Plane* plane = planeSlot.load(std::memory_order_relaxed);
        if (!plane)
            continue;
        for (auto& blockSlot : *plane)
            delete blockSlot.load(std::memory_order_relaxed);
        delete plane;
    }
}

void RyGlyphCache::store(int codePoint, const RyFont::GlyphIDCash& value)
{
    if (codePoint < 0 || codePoint > 0x10FFFF)
        return;
    const uint64_t e = kSet | (uint64_t(value.glyphID) << 32) | static_cast<uint32_t>(value.width);
    if (codePoint < kFirst) {
        first_[static_cast<size_t>(codePoint)].store(e, std::memory_order_release);
        return;
    }
    Plane* plane = slot(planes_, static_cast<size_t>(codePoint >> 16));
    Block* block = slot(*plane, static_cast<size_t>((codePoint >> 8) & 0xFF));
    (*block)[codePoint & 0xFF].store(e, std::memory_order_release);
}

} // namespace RynFont
