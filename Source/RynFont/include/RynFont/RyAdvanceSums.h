#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace RynFont {

class RyFont;

// Running sums of the advances of one replaced text in one font, made once
// per text so that measuring any range of it (as line breaking does at
// every break opportunity) is one subtraction instead of a walk through the
// character map. Entry i covers the UTF-16 units [0, i): the summed
// advances in design units in the low 40 bits and, in the high 24 bits, the
// number of units only a full measurement handles (surrogates, characters
// that are never drawn, characters without a glyph of their own). A range
// holding any such unit is measured the long way. Each unit's part depends
// on that unit alone, so a slice of the sums serves a slice of the text.
class RyAdvanceSums {
public:
    // Longest text the packing allows.
    static constexpr int32_t kMaxLength = (1 << 24) - 1;
    // One unit only a full measurement handles.
    static constexpr uint64_t kOddUnit = uint64_t(1) << 40;

    void clear()
    {
        font_ = nullptr;
        sums_.clear();
    }
    bool isFor(const RyFont* font) const { return font_ == font && !sums_.empty(); }
    // The sums for a text of length units in font, to be filled: entry 0
    // is zero, entry i + 1 the sum after unit i.
    std::vector<uint64_t>& prepare(const RyFont* font, int32_t length)
    {
        font_ = font;
        sums_.assign(static_cast<size_t>(length) + 1, 0);
        return sums_;
    }
    // The summed advances of [start, end) into units; false when the range
    // leaves the text or holds a unit only a full measurement handles.
    bool range(int32_t start, int32_t end, uint64_t& units) const
    {
        if (start < 0 || end < start || static_cast<size_t>(end) >= sums_.size())
            return false;
        const uint64_t d = sums_[static_cast<size_t>(end)] - sums_[static_cast<size_t>(start)];
        if (d >= kOddUnit)
            return false;
        units = d;
        return true;
    }
    // The sums of the units [start, end) of source's text (none when
    // source has none or the range leaves it).
    void assignSlice(const RyAdvanceSums& source, int32_t start, int32_t end)
    {
        if (source.sums_.empty() || start < 0 || end < start
            || static_cast<size_t>(end) >= source.sums_.size()) {
            clear();
            return;
        }
        const uint64_t base = source.sums_[static_cast<size_t>(start)];
        std::vector<uint64_t> sliced(static_cast<size_t>(end - start) + 1);
        for (size_t i = 0; i < sliced.size(); ++i)
            sliced[i] = source.sums_[static_cast<size_t>(start) + i] - base;
        font_ = source.font_;
        sums_ = std::move(sliced);
    }

private:
    const RyFont* font_ = nullptr;
    std::vector<uint64_t> sums_;
};

} // namespace RynFont
