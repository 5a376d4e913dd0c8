#pragma once

// A map from a packed 8-bit colour to its packed result: open addressing in
// one flat table, so that a hit costs one probe of memory and never an
// allocation. Grows by doubling at half load.

#include <cstdint>
#include <vector>

namespace CSConvertNS {

class ColourCache {
public:
    bool find(uint32_t key, uint32_t& value) const
    {
        if (key == kEmptyKey) {
            value = emptyKeyValue_;
            return hasEmptyKey_;
        }
        if (slots_.empty())
            return false;
        for (size_t i = slot(key);; i = (i + 1) & mask_) {
            const uint64_t s = slots_[i];
            if (s == kEmpty)
                return false;
            if (static_cast<uint32_t>(s >> 32) == key) {
                value = static_cast<uint32_t>(s);
                return true;
            }
        }
    }

    // The key must not be there yet.
    void insert(uint32_t key, uint32_t value)
    {
        if (key == kEmptyKey) {
            hasEmptyKey_ = true;
            emptyKeyValue_ = value;
            return;
        }
        if (2 * (count_ + 1) > slots_.size())
            grow();
        place(key, value);
        ++count_;
    }

private:
    // A slot holds key << 32 | value; all ones marks an empty slot, so the
    // key 0xFFFFFFFF is kept beside the table.
    static constexpr uint64_t kEmpty = ~uint64_t(0);
    static constexpr uint32_t kEmptyKey = ~uint32_t(0);

    size_t slot(uint32_t key) const
    {
        return static_cast<size_t>((key * 0x9E3779B1u) >> shift_) & mask_;
    }
    void place(uint32_t key, uint32_t value)
    {
        size_t i = slot(key);
        while (slots_[i] != kEmpty)
            i = (i + 1) & mask_;
        slots_[i] = uint64_t(key) << 32 | value;
    }
    void grow()
    {
        std::vector<uint64_t> old;
        old.swap(slots_);
        const size_t size = old.empty() ? 256 : old.size() * 2;
        slots_.assign(size, kEmpty);
        mask_ = size - 1;
        int bits = 0;
        while ((size_t(1) << bits) < size)
            ++bits;
        shift_ = 32 - bits;
        for (uint64_t s : old) {
            if (s != kEmpty)
                place(static_cast<uint32_t>(s >> 32), static_cast<uint32_t>(s));
        }
    }

    std::vector<uint64_t> slots_;
    size_t mask_ = 0;
    int shift_ = 32;
    size_t count_ = 0;
    bool hasEmptyKey_ = false;
    uint32_t emptyKeyValue_ = 0;
};

} // namespace CSConvertNS
