#include <Codec/CodecLimits.h>
#include <Codec/FtFilter.h>

#include "FtCCITTCodes.h"
#include "FtCCITTLines.h"

#include <cstring>
#include <new>
#include <vector>

using namespace FtCcitt;

namespace {

// Zero bits tolerated where a code is expected (fill before an EOL); more
// end the row.
constexpr int kMaxFillBits = 128;

// Reads the data most significant bit first. Bits beyond the end read as 0,
// so a code is always looked up in full; callers then check that it ended
// within the data.
class BitReader {
public:
    BitReader(const uint8_t* data, int32_t size)
        : data_(data)
        , size_(size > 0 && data != nullptr ? size : 0)
        , bits_(static_cast<int64_t>(size_) * 8)
    {
    }

    // The next n bits (n at most 25).
    uint32_t peek(int n) const
    {
        const int64_t byte = pos_ >> 3;
        uint32_t window = 0;
        if (byte + 4 <= size_) {
            const uint8_t* p = data_ + byte;
            window = uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
        } else {
            for (int i = 0; i < 4; ++i) {
                window <<= 8;
                if (byte + i < size_)
                    window |= data_[byte + i];
            }
        }
        return (window >> (32 - static_cast<int>(pos_ & 7) - n)) & ((1u << n) - 1);
    }

    void skip(int64_t n) { pos_ += n; }
    int64_t remaining() const { return bits_ - pos_; }
    bool exhausted() const { return pos_ >= bits_; }
    int64_t position() const { return pos_; }
    void alignToByte() { pos_ = (pos_ + 7) & ~int64_t(7); }

    // Zero bits from the position, counted up to limit (or the end).
    int countZeros(int limit) const
    {
        int count = 0;
        while (count < limit && pos_ + count < bits_) {
            int64_t p = pos_ + count;
            if ((data_[p >> 3] >> (7 - (p & 7))) & 1)
                break;
            ++count;
        }
        return count;
    }

private:
    const uint8_t* data_;
    int32_t size_;
    int64_t bits_;
    int64_t pos_ = 0;
};

enum class Step {
    Ok,
    RowEnd,    // more fill than any EOL has: the row ends here, white
    EndOfData, // the data ended where a code was expected
};

// Skips fill bits and the EOL code they lead to, at a point where at least
// eleven 0 bits follow.
Step skipFillAndEol(BitReader& in)
{
    int zeros = in.countZeros(kMaxFillBits + 1);
    if (zeros > kMaxFillBits) {
        in.skip(zeros);
        return Step::RowEnd;
    }
    if (in.remaining() <= zeros) {
        in.skip(in.remaining());
        return Step::EndOfData;
    }
    in.skip(zeros + 1);
    return Step::Ok;
}

// Skips any fill and EOL codes; used where a row may begin.
Step skipEols(BitReader& in)
{
    while (!in.exhausted() && in.peek(11) == 0) {
        Step step = skipFillAndEol(in);
        if (step != Step::Ok)
            return step;
    }
    return in.exhausted() ? Step::EndOfData : Step::Ok;
}

// One run of the colour: make-up codes followed by a terminating code.
Step readRun(BitReader& in, int colour, int32_t& run)
{
    const RunTable& table = colour == 0 ? kWhiteLookup : kBlackLookup;
    int64_t total = 0;
    for (;;) {
        if (in.exhausted())
            return Step::EndOfData;
        uint32_t bits = in.peek(kLookupBits);
        if ((bits >> (kLookupBits - 11)) == 0) {
            Step step = skipFillAndEol(in);
            if (step != Step::Ok)
                return step;
            continue;
        }
        const RunEntry& entry = table[bits];
        if (entry.length == 0) {
            // No code begins here: the bit is taken as fill.
            in.skip(1);
            continue;
        }
        if (entry.length > in.remaining()) {
            in.skip(in.remaining());
            return Step::EndOfData;
        }
        in.skip(entry.length);
        // Make-up codes beyond what any row holds cannot overflow the sum.
        if (total < INT32_MAX / 2)
            total += entry.run;
        if (entry.run < 64) {
            run = static_cast<int32_t>(total < INT32_MAX / 2 ? total : INT32_MAX / 2);
            return Step::Ok;
        }
    }
}

// A row that ends early is white from a0 on.
Step endRowWhite(Step step, std::vector<int32_t>& changes, int32_t a0)
{
    if (changes.size() % 2 != 0)
        addChange(changes, a0 < 0 ? 0 : a0);
    return step;
}

Step decode1DRow(BitReader& in, std::vector<int32_t>& changes, int32_t columns)
{
    int32_t a0 = 0;
    int colour = 0;
    while (a0 < columns) {
        int32_t run = 0;
        Step step = readRun(in, colour, run);
        if (step != Step::Ok)
            return endRowWhite(step, changes, a0);
        int32_t a1 = run < columns - a0 ? a0 + run : columns;
        addChange(changes, a1);
        a0 = a1;
        colour ^= 1;
    }
    return Step::Ok;
}

enum class Mode { Pass, Horizontal, Vertical, Extension, Fill, Invalid };

Mode readMode(BitReader& in, int& offset)
{
    uint32_t bits = in.peek(7);
    int length;
    Mode mode = Mode::Vertical;
    if (bits & 0x40) {
        offset = 0;
        length = 1;
    } else if ((bits >> 4) == 0x3) {
        offset = 1;
        length = 3;
    } else if ((bits >> 4) == 0x2) {
        offset = -1;
        length = 3;
    } else if ((bits >> 4) == 0x1) {
        mode = Mode::Horizontal;
        length = 3;
    } else if ((bits >> 3) == 0x1) {
        mode = Mode::Pass;
        length = 4;
    } else if ((bits >> 1) == 0x3) {
        offset = 2;
        length = 6;
    } else if ((bits >> 1) == 0x2) {
        offset = -2;
        length = 6;
    } else if (bits == 0x3) {
        offset = 3;
        length = 7;
    } else if (bits == 0x2) {
        offset = -3;
        length = 7;
    } else if (bits == 0x1) {
        // Extension code with its three-bit value; uncompressed data is
        // not decoded.
        mode = Mode::Extension;
        length = 10;
    } else if (in.peek(11) == 0) {
        return Mode::Fill;
    } else {
        in.skip(1);
        return Mode::Invalid;
    }
    in.skip(length);
    return mode;
}

Step decode2DRow(BitReader& in, const std::vector<int32_t>& reference,
                 std::vector<int32_t>& changes, int32_t columns)
{
    int32_t a0 = -1;
    int colour = 0;
    size_t b = 0;
    while (a0 < columns) {
        if (in.exhausted())
            return endRowWhite(Step::EndOfData, changes, a0);
        b = findB1(reference, b, a0, colour);
        const int32_t b1 = reference[b];
        const int32_t b2 = reference[b + 1];
        int offset = 0;
        Mode mode = readMode(in, offset);
        if (in.remaining() < 0) {
            in.skip(in.remaining());
            return endRowWhite(Step::EndOfData, changes, a0);
        }
        const int32_t start = a0 < 0 ? 0 : a0;
        switch (mode) {
        case Mode::Pass:
            a0 = b2;
            break;
        case Mode::Horizontal: {
            int32_t first = 0;
            int32_t second = 0;
            Step step = readRun(in, colour, first);
            if (step == Step::Ok)
                step = readRun(in, colour ^ 1, second);
            if (step != Step::Ok)
                return endRowWhite(step, changes, a0);
            int32_t a1 = first < columns - start ? start + first : columns;
            int32_t a2 = second < columns - a1 ? a1 + second : columns;
            addChange(changes, a1);
            addChange(changes, a2);
            a0 = a2;
            break;
        }
        case Mode::Vertical: {
            int32_t a1 = b1 + offset;
            // Data that points left of a0 or past the row is held inside it.
            if (a1 < start)
                a1 = start;
            if (a1 > columns)
                a1 = columns;
            addChange(changes, a1);
            a0 = a1;
            colour ^= 1;
            break;
        }
        case Mode::Fill: {
            Step step = skipFillAndEol(in);
            if (step != Step::Ok)
                return endRowWhite(step, changes, a0);
            break;
        }
        case Mode::Extension:
        case Mode::Invalid:
            break;
        }
    }
    return Step::Ok;
}

// Skips one EOL code with its fill, and in mixed coding the tag bit 1 that
// follows it; false, with nothing skipped, when no EOL comes next.
bool skipEndCode(BitReader& in, int32_t k)
{
    const int zeros = in.countZeros(kMaxFillBits + 12);
    if (zeros < 11 || zeros > kMaxFillBits + 11 || zeros >= in.remaining())
        return false;
    in.skip(zeros + 1);
    if (k > 0 && !in.exhausted() && in.peek(1) == 1)
        in.skip(1);
    return true;
}

// True when nothing but fill and EOL codes (an end-of-block or
// return-to-control sequence) remains.
bool onlyEndCodesRemain(BitReader in, int32_t k)
{
    for (;;) {
        if (in.exhausted())
            return true;
        if (in.countZeros(INT32_MAX) >= in.remaining())
            return true;
        if (!skipEndCode(in, k))
            return false;
    }
}

// True at the end of the image's data: the end-of-facsimile block of
// Group 4 (two EOL codes) or the return to control of Group 3 (six, each
// with its tag bit in mixed coding). What follows it is not image data.
bool endOfImageAhead(BitReader in, int32_t k)
{
    const int needed = k < 0 ? 2 : 6;
    for (int found = 0; found < needed; ++found)
        if (!skipEndCode(in, k))
            return false;
    return true;
}

} // namespace

int FtDecodeCCITT(FtCMemBlockTD& source, FtCMemBlockTD& destination, const FilterParaTD& para)
{
    const int32_t columns = para.columns;
    const int32_t rows = para.rows;
    if (columns <= 0 || columns > CodecLimits::kMaxImageSide || rows > CodecLimits::kMaxImageSide)
        return FT_ERR_CCITT_MEMORY;
    const int64_t rowBytes = (static_cast<int64_t>(columns) + 7) / 8;
    if (rows > 0 && rowBytes * rows > CodecLimits::kMaxDecodedBytes)
        return FT_ERR_CCITT_MEMORY;

    try {
        const int32_t available = source.length - source.position;
        BitReader in(source.buffer != nullptr && source.position >= 0 ? source.buffer + source.position
                                                                     : nullptr,
                     available);
        std::vector<uint8_t> image;
        if (rows > 0)
            image.reserve(static_cast<size_t>(rowBytes * rows));
        std::vector<int32_t> reference;
        std::vector<int32_t> changes;
        reference.reserve(static_cast<size_t>(columns) + 2 + kLinePadding);
        changes.reserve(static_cast<size_t>(columns) + 2 + kLinePadding);
        pad(reference, columns); // the first reference line is white

        const bool aligned = (para.encodedByteAlign & 1) != 0;
        bool truncated = false;
        for (int64_t row = 0; rows <= 0 || row < rows; ++row) {
            if ((rows <= 0 && onlyEndCodesRemain(in, para.k)) || endOfImageAhead(in, para.k))
                break;
            if (rows <= 0 && static_cast<int64_t>(image.size()) + rowBytes > CodecLimits::kMaxDecodedBytes)
                return FT_ERR_CCITT_MEMORY;
            changes.clear();
            // Rows may be preceded by EOL codes (and their fill) in every
            // kind of coding; none of the codes begins with eleven 0 bits.
            // Aligned rows begin on a byte boundary. One-dimensional rows
            // declared to follow EOLs are aligned after the EOL, which may
            // itself follow the previous row unaligned; otherwise the fill
            // is skipped first, so that it cannot join the 0 bits a code
            // begins with into the look of an EOL. Two-dimensional Group 3
            // rows carry their fill before the EOL and the tag bit after it.
            const bool eolsFirst = para.k > 0 || (para.k == 0 && (para.ccittOptions & 4) != 0);
            if (aligned && !eolsFirst)
                in.alignToByte();
            const int64_t beforeEols = in.position();
            Step step = skipEols(in);
            if (aligned && para.k == 0 && in.position() != beforeEols)
                in.alignToByte();
            if (step == Step::Ok && in.exhausted())
                step = Step::EndOfData;
            if (step == Step::EndOfData) {
                // Nothing of this row was coded: the image ends before it.
                truncated = true;
                break;
            }
            if (step == Step::Ok) {
                bool twoDimensional = para.k < 0;
                if (para.k > 0) {
                    // Mixed coding: a tag bit after the EOL, 1 for a 1-D row.
                    twoDimensional = in.peek(1) == 0;
                    in.skip(1);
                }
                step = twoDimensional ? decode2DRow(in, reference, changes, columns)
                                      : decode1DRow(in, changes, columns);
            }
            // A row cut off by the end of the data is white to its end.
            truncated = step == Step::EndOfData;
            image.resize(image.size() + static_cast<size_t>(rowBytes), 0);
            paintRow(image.data() + image.size() - static_cast<size_t>(rowBytes), changes, columns);
            if (truncated)
                break;
            reference.swap(changes);
            pad(reference, columns);
        }
        int result = FtMemWriteData(destination, image.data(), static_cast<int32_t>(image.size()));
        if (result != FT_OK)
            return result;
        return truncated ? FT_ERR_CCITT_TRUNCATED : FT_OK;
    } catch (const std::bad_alloc&) {
        return FT_ERR_CCITT_MEMORY;
    }
}
