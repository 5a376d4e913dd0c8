#include "Jbig2Generic.h"

#include "FtCCITTCodes.h"
#include "FtCCITTLines.h"
#include "Jbig2Result.h"

#include <new>

namespace jbig2 {

namespace {

// Reads the coded bits most significant first. Bits past the end read as 0
// (no code consists of them alone); a code that ends past the data throws.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size)
        : data_(data)
        , size_(data != nullptr ? size : 0)
    {
    }

    // The next n bits, n at most 24.
    uint32_t peek(int n) const
    {
        const size_t byte = pos_ >> 3;
        uint32_t window = 0;
        for (size_t i = 0; i < 4; ++i)
            window = window << 8 | (byte + i < size_ ? data_[byte + i] : 0u);
        return (window >> (32 - static_cast<int>(pos_ & 7) - n)) & ((1u << n) - 1);
    }

    void skip(int n)
    {
        pos_ += static_cast<size_t>(n);
        if (pos_ > size_ * 8)
            fail(kMalformed);
    }

    size_t bytesUsed() const { return (pos_ + 7) >> 3; }
    size_t bitsLeft() const { return size_ * 8 - pos_; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

enum class Mode { Pass, Horizontal, Vertical };

Mode readMode(BitReader& in, int& offset)
{
    const uint32_t bits = in.peek(7);
    struct Code {
        uint32_t pattern; // the code's bits, left-aligned in 7
        int length;
        Mode mode;
        int offset;
    };
    static constexpr Code kCodes[] = {
        {0x40, 1, Mode::Vertical, 0},   {0x30, 3, Mode::Vertical, 1},
        {0x20, 3, Mode::Vertical, -1},  {0x10, 3, Mode::Horizontal, 0},
        {0x08, 4, Mode::Pass, 0},       {0x06, 6, Mode::Vertical, 2},
        {0x04, 6, Mode::Vertical, -2},  {0x03, 7, Mode::Vertical, 3},
        {0x02, 7, Mode::Vertical, -3},
    };
    for (const Code& code : kCodes) {
        if ((bits >> (7 - code.length)) == (code.pattern >> (7 - code.length))) {
            in.skip(code.length);
            offset = code.offset;
            return code.mode;
        }
    }
    // Extension, end-of-line or end-of-block codes have no place inside
    // the rows of a region.
    fail(kMalformed);
}

// One run: make-up codes then a terminating code.
int32_t readRun(BitReader& in, int colour)
{
    const FtCcitt::RunTable& table = colour == 0 ? FtCcitt::kWhiteLookup : FtCcitt::kBlackLookup;
    int64_t total = 0;
    for (;;) {
        const FtCcitt::RunEntry& entry = table[in.peek(FtCcitt::kLookupBits)];
        if (entry.length == 0)
            fail(kMalformed);
        in.skip(entry.length);
        total += entry.run;
        if (total > INT32_MAX / 2)
            fail(kMalformed);
        if (entry.run < 64)
            return static_cast<int32_t>(total);
    }
}

void decodeRow(BitReader& in, const std::vector<int32_t>& reference, std::vector<int32_t>& changes,
               int32_t width)
{
    int32_t a0 = -1;
    int colour = 0;
    size_t b = 0;
    while (a0 < width) {
        b = FtCcitt::findB1(reference, b, a0, colour);
        const int32_t b1 = reference[b];
        const int32_t b2 = reference[b + 1];
        const int32_t start = a0 < 0 ? 0 : a0;
        int offset = 0;
        switch (readMode(in, offset)) {
        case Mode::Pass:
            a0 = b2;
            break;
        case Mode::Horizontal: {
            const int32_t first = readRun(in, colour);
            const int32_t second = readRun(in, colour ^ 1);
            const int32_t a1 = first < width - start ? start + first : width;
            const int32_t a2 = second < width - a1 ? a1 + second : width;
            FtCcitt::addChange(changes, a1);
            FtCcitt::addChange(changes, a2);
            a0 = a2;
            break;
        }
        case Mode::Vertical: {
            const int32_t a1 = b1 + offset;
            // A change outside the row is dropped and decoding goes on.
            if (a1 < start || a1 > width)
                break;
            FtCcitt::addChange(changes, a1);
            a0 = a1;
            colour ^= 1;
            break;
        }
        }
    }
}

} // namespace

Bitmap decodeMmr(int32_t width, int32_t height, const uint8_t* data, size_t size, size_t& consumed)
{
    Bitmap bitmap(width, height);
    BitReader in(data, size);
    std::vector<int32_t> reference;
    std::vector<int32_t> changes;
    try {
        reference.reserve(static_cast<size_t>(width) + 2 + FtCcitt::kLinePadding);
        changes.reserve(static_cast<size_t>(width) + 2 + FtCcitt::kLinePadding);
    } catch (const std::bad_alloc&) {
        fail(kMemory);
    }
    FtCcitt::pad(reference, width); // above the first row all is white
    for (int32_t y = 0; y < height; ++y) {
        changes.clear();
        decodeRow(in, reference, changes, width);
        // Even entries start black runs, odd ones end them.
        uint8_t* row = bitmap.row(y);
        for (size_t i = 0; i < changes.size(); i += 2) {
            const int32_t end = i + 1 < changes.size() ? changes[i + 1] : width;
            FtCcitt::setBits(row, changes[i], end < width ? end : width);
        }
        reference.swap(changes);
        FtCcitt::pad(reference, width);
    }
    // An end-of-block code after the rows belongs to this bitmap's data:
    // a next bitmap coded after it starts at the following byte.
    constexpr uint32_t kEndOfBlock = 0x001001;
    if (in.peek(24) == kEndOfBlock && in.bitsLeft() >= 24)
        in.skip(24);
    consumed = in.bytesUsed();
    return bitmap;
}

} // namespace jbig2
