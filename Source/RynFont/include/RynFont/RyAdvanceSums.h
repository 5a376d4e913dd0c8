#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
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
    // Slices at least this long share the sums they come from; shorter
    // ones take a copy, so that a short piece does not hold the sums of a
    // long text alive.
    static constexpr int32_t kShareAtLeast = 1024;

    void clear()
    {
        font_ = nullptr;
        sums_.reset();
        offset_ = 0;
        count_ = 0;
    }
    bool isFor(const RyFont* font) const { return font_ == font && count_ != 0; }
    bool isEmpty() const { return count_ == 0; }
    // The sums for a text of length units in font, to be filled before
    // the sums are copied or sliced: entry 0 is zero, entry i + 1 the sum
    // after unit i.
    std::vector<uint64_t>& prepare(const RyFont* font, int32_t length)
    {
        auto sums = std::make_shared<std::vector<uint64_t>>(static_cast<size_t>(length) + 1, 0);
        std::vector<uint64_t>& out = *sums;
        font_ = font;
        sums_ = std::move(sums);
        offset_ = 0;
        count_ = out.size();
        return out;
    }
    // The summed advances of [start, end) into units; false when the range
    // leaves the text or holds a unit only a full measurement handles.
    bool range(int32_t start, int32_t end, uint64_t& units) const
    {
        if (start < 0 || end < start || static_cast<size_t>(end) >= count_)
            return false;
        const uint64_t* sums = sums_->data() + offset_;
        const uint64_t d = sums[static_cast<size_t>(end)] - sums[static_cast<size_t>(start)];
        if (d >= kOddUnit)
            return false;
        units = d;
        return true;
    }
    // The sums of the units [start, end) of source's text (none when
    // source has none or the range leaves it). A long slice shares the
    // source's sums: taking it costs nothing, however long the text.
    void assignSlice(const RyAdvanceSums& source, int32_t start, int32_t end)
    {
        if (source.count_ == 0 || start < 0 || end < start
            || static_cast<size_t>(end) >= source.count_) {
            clear();
            return;
        }
        const size_t from = source.offset_ + static_cast<size_t>(start);
        const size_t count = static_cast<size_t>(end - start) + 1;
        if (end - start >= kShareAtLeast) {
            // Copied first: source may be this object.
            std::shared_ptr<const std::vector<uint64_t>> shared = source.sums_;
            font_ = source.font_;
            sums_ = std::move(shared);
            offset_ = from;
            count_ = count;
            return;
        }
        const uint64_t* sums = source.sums_->data() + from;
        auto sliced = std::make_shared<std::vector<uint64_t>>(sums, sums + count);
        font_ = source.font_;
        sums_ = std::move(sliced);
        offset_ = 0;
        count_ = count;
    }

private:
    const RyFont* font_ = nullptr;
    // The sums, shared by the slices of one text and never changed once
    // filled; this object's entries are [offset_, offset_ + count_).
    std::shared_ptr<const std::vector<uint64_t>> sums_;
    size_t offset_ = 0;
    size_t count_ = 0;
};

} // namespace RynFont
