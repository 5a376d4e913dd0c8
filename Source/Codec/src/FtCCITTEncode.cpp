#include <Codec/CodecLimits.h>
#include <Codec/FtFilter.h>

#include "FtBlockWriter.h"
#include "FtCCITTCodes.h"
#include "FtCCITTLines.h"

#include <new>
#include <vector>

using namespace FtCcitt;

namespace {

// Collects codes most significant bit first and hands whole bytes on.
class BitWriter {
public:
    explicit BitWriter(FtBlockWriter& out)
        : out_(out)
    {
    }

    void put(uint32_t bits, int length)
    {
        accumulator_ = (accumulator_ << length) | (bits & ((1u << length) - 1));
        count_ += length;
        while (count_ >= 8) {
            count_ -= 8;
            out_.put(static_cast<uint8_t>(accumulator_ >> count_));
        }
    }

    void put(Code code) { put(code.bits, code.length); }

    // Pads with 0 bits to the next byte boundary.
    void alignToByte()
    {
        if (count_ > 0)
            put(0, 8 - count_);
    }

private:
    FtBlockWriter& out_;
    uint64_t accumulator_ = 0;
    int count_ = 0;
};

void putRun(BitWriter& out, int colour, int32_t run)
{
    const EncodeTable& table = colour == 0 ? kWhiteEncode : kBlackEncode;
    while (run > 2560) {
        out.put(table.makeUp[39]);
        run -= 2560;
    }
    if (run >= 64) {
        out.put(table.makeUp[static_cast<size_t>(run / 64 - 1)]);
        run %= 64;
    }
    out.put(table.terminating[static_cast<size_t>(run)]);
}

void encode1DRow(BitWriter& out, const uint8_t* row, int32_t columns)
{
    int colour = 0;
    int32_t a0 = 0;
    while (a0 < columns) {
        int32_t a1 = findPixelNot(row, a0, columns, colour);
        putRun(out, colour, a1 - a0);
        a0 = a1;
        colour ^= 1;
    }
}

constexpr Code kPass {0x1, 4};
constexpr Code kHorizontal {0x1, 3};
constexpr Code kVertical[7] = {
    {0x02, 7}, {0x02, 6}, {0x2, 3}, {0x1, 1}, {0x3, 3}, {0x03, 6}, {0x03, 7},
};

void encode2DRow(BitWriter& out, const std::vector<int32_t>& reference,
                 const std::vector<int32_t>& coding, int32_t columns)
{
    int32_t a0 = -1;
    int colour = 0;
    size_t a = 0;
    size_t b = 0;
    while (a0 < columns) {
        // a1: the next change on the coding line (its parity follows).
        while (coding[a] <= a0)
            ++a;
        const int32_t a1 = coding[a];
        b = findB1(reference, b, a0, colour);
        const int32_t b1 = reference[b];
        const int32_t b2 = reference[b + 1];
        if (b2 < a1) {
            out.put(kPass);
            a0 = b2;
        } else if (a1 - b1 >= -3 && a1 - b1 <= 3) {
            out.put(kVertical[a1 - b1 + 3]);
            a0 = a1;
            colour ^= 1;
        } else {
            const int32_t a2 = coding[a + 1];
            out.put(kHorizontal);
            putRun(out, colour, a1 - (a0 < 0 ? 0 : a0));
            putRun(out, colour ^ 1, a2 - a1);
            a0 = a2;
        }
    }
}

} // namespace

int FtEncodeCCITT(FtCMemBlockTD& source, FtCMemBlockTD& destination, const FilterParaTD& para)
{
    FtMemClear(destination);
    const int32_t columns = para.columns;
    const int32_t rows = para.rows;
    if (columns <= 0 || rows < 0 || columns > CodecLimits::kMaxImageSide)
        return FT_ERR_CCITT_MEMORY;
    const int64_t rowBytes = (static_cast<int64_t>(columns) + 7) / 8;
    const int64_t available = source.buffer != nullptr ? source.length : 0;
    if (rowBytes * rows > available)
        return FT_ERR_CCITT_TRUNCATED;

    try {
        FtBlockWriter writer(destination, FtBlockWriter::Unlimited);
        BitWriter out(writer);
        const bool aligned = (para.encodedByteAlign & 1) != 0;
        std::vector<int32_t> reference;
        std::vector<int32_t> coding;
        reference.reserve(static_cast<size_t>(columns) + kLinePadding);
        coding.reserve(static_cast<size_t>(columns) + kLinePadding);
        pad(reference, columns);
        for (int32_t row = 0; row < rows; ++row) {
            const uint8_t* bits = source.buffer + rowBytes * row;
            if (para.k == 0) {
                encode1DRow(out, bits, columns);
            } else {
                changesOf(bits, columns, coding);
                pad(coding, columns);
                encode2DRow(out, reference, coding, columns);
                reference.swap(coding);
            }
            if (aligned)
                out.alignToByte();
        }
        if (para.k != 0) {
            out.put(kEol);
            out.put(kEol);
        }
        out.alignToByte();
        return writer.flush();
    } catch (const std::bad_alloc&) {
        return FT_ERR_CCITT_MEMORY;
    }
}
