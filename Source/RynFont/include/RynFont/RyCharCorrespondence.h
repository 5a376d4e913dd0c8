#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace RynFont {

// The correspondence of a text's UTF-16 positions to positions of its
// replaced text (one entry per position, the end included; none when the
// two texts are alike). A piece cut from a text reads the whole text's
// entries less the piece's start in the replaced text, so that cutting a
// long text line by line does not copy the rest's entries at every line.
// The entries are a few values of the piece's own (a head) followed by a
// range of shared values, or of positions counted on from a start when the
// text it came from had no correspondence.
class RyCharCorrespondence {
public:
    // Pieces at least this long share the entries they come from; shorter
    // ones take a copy, so that a short piece never holds a long text's
    // entries alive.
    static constexpr size_t kShareAtLeast = 1024;

    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    int32_t operator[](size_t i) const
    {
        if (i < head_.size())
            return head_[i];
        const size_t j = offset_ + (i - head_.size());
        return shared_ ? (*shared_)[j] + delta_ : static_cast<int32_t>(j) + delta_;
    }
    void clear() { *this = RyCharCorrespondence(); }
    // Entries of the text's own.
    void assign(std::vector<int32_t> values)
    {
        clear();
        count_ = values.size();
        if (count_ != 0)
            shared_ = std::make_shared<const std::vector<int32_t>>(std::move(values));
    }
    // The entries [start, start + count) of source less minus; a source
    // without entries counts positions from start (the identity). The
    // range lies within the source's entries when it has some.
    void assignSlice(const RyCharCorrespondence& source, size_t start, size_t count, int32_t minus)
    {
        RyCharCorrespondence slice;
        slice.count_ = count;
        if (count < kShareAtLeast) {
            std::vector<int32_t> values(count);
            for (size_t i = 0; i < count; ++i)
                values[i] = source.valueOrPosition(start + i) - minus;
            slice.head_ = std::move(values);
        } else {
            const size_t headSize = source.head_.size();
            for (size_t i = start; i < headSize && i < start + count; ++i)
                slice.head_.push_back(source.head_[i] - minus);
            const size_t skipped = start > headSize ? start - headSize : 0;
            slice.shared_ = source.shared_;
            slice.offset_ = source.empty() ? start : source.offset_ + skipped;
            slice.delta_ = (source.empty() ? 0 : source.delta_) - minus;
        }
        // Assigned last: source may be this object.
        *this = std::move(slice);
    }
    // Puts head before the entries (each of head's values as it is).
    void prepend(const std::vector<int32_t>& head)
    {
        head_.insert(head_.begin(), head.begin(), head.end());
        count_ += head.size();
    }
    // All entries, made on first use (for the few readers of the whole
    // list); kept until the entries change.
    const std::vector<int32_t>& values() const
    {
        if (flat_.size() != count_) {
            flat_.resize(count_);
            for (size_t i = 0; i < count_; ++i)
                flat_[i] = (*this)[i];
        }
        return flat_;
    }

private:
    int32_t valueOrPosition(size_t i) const { return empty() ? static_cast<int32_t>(i) : (*this)[i]; }

    // The first entries, the piece's own.
    std::vector<int32_t> head_;
    // The entries after the head: shared_[offset_ + k] + delta_, or
    // offset_ + k + delta_ when none are shared.
    std::shared_ptr<const std::vector<int32_t>> shared_;
    size_t offset_ = 0;
    int32_t delta_ = 0;
    size_t count_ = 0;
    mutable std::vector<int32_t> flat_;
};

} // namespace RynFont
