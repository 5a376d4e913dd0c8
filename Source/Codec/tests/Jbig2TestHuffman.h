#pragma once

// Test-only Huffman coding for JBIG2 streams: a bit writer, values coded
// with a table's lines, and the symbol ID code table of a text region.

#include "Jbig2Huffman.h"
#include "Jbig2TestEncoder.h"

#include <stdexcept>

namespace Jbig2Test {

class BitWriter {
public:
    // The low count bits of value, most significant first.
    void put(uint64_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            if (used_ % 8 == 0)
                bytes.push_back(0);
            if ((value >> i) & 1)
                bytes.back() = static_cast<uint8_t>(bytes.back() | (0x80 >> (used_ % 8)));
            ++used_;
        }
    }
    void align() { used_ = (used_ + 7) & ~7; }
    void append(const Bytes& more)
    {
        align();
        bytes.insert(bytes.end(), more.begin(), more.end());
        used_ += static_cast<int>(more.size()) * 8;
    }

    Bytes bytes;

private:
    int used_ = 0;
};

// Codes values with a table: codes assigned in the canonical way, the
// shortest first and in line order within a length.
class HuffmanWriter {
public:
    explicit HuffmanWriter(const jbig2::HuffmanTable& table)
        : lines_(table.lines())
    {
        uint32_t code = 0;
        int length = 0;
        for (const jbig2::HuffmanLine& line : lines_) {
            code <<= line.prefixLength - length;
            length = line.prefixLength;
            codes_.push_back(code++);
        }
    }

    void put(BitWriter& w, int64_t value) const
    {
        for (size_t i = 0; i < lines_.size(); ++i) {
            const jbig2::HuffmanLine& line = lines_[i];
            const int64_t low = line.rangeLow;
            int64_t offset = -1;
            if (line.kind == jbig2::HuffmanLine::Normal && value >= low && value - low < (int64_t(1) << line.rangeLength))
                offset = value - low;
            else if (line.kind == jbig2::HuffmanLine::Lower && value <= low)
                offset = low - value;
            else if (line.kind == jbig2::HuffmanLine::Upper && value >= low)
                offset = value - low;
            if (offset < 0)
                continue;
            w.put(codes_[i], line.prefixLength);
            w.put(static_cast<uint64_t>(offset), line.rangeLength);
            return;
        }
        throw std::invalid_argument("value outside the table");
    }

    void outOfBand(BitWriter& w) const
    {
        for (size_t i = 0; i < lines_.size(); ++i) {
            if (lines_[i].kind == jbig2::HuffmanLine::OutOfBand) {
                w.put(codes_[i], lines_[i].prefixLength);
                return;
            }
        }
        throw std::invalid_argument("the table has no out-of-band value");
    }

private:
    std::vector<jbig2::HuffmanLine> lines_;
    std::vector<uint32_t> codes_;
};

inline HuffmanWriter standardWriter(int number)
{
    return HuffmanWriter(jbig2::standardTable(number));
}

// Writes a text region's symbol ID code table for the given code lengths
// (0: the symbol has no code), using every run code: repeats of the
// previous length and runs of zero lengths. Returns the writer of the
// symbol codes.
inline HuffmanWriter writeSymbolIdTable(BitWriter& w, const std::vector<int>& lengths)
{
    // The run codes: all 35 of 6 bits.
    std::vector<jbig2::HuffmanLine> runLines;
    for (int i = 0; i < 35; ++i) {
        w.put(6, 4);
        runLines.push_back({6, 0, i, jbig2::HuffmanLine::Normal});
    }
    const HuffmanWriter runs {jbig2::HuffmanTable(runLines)};
    for (size_t i = 0; i < lengths.size();) {
        size_t same = 1;
        while (i + same < lengths.size() && lengths[i + same] == lengths[i])
            ++same;
        if (lengths[i] == 0 && same >= 11) {
            const size_t n = std::min<size_t>(same, 138);
            runs.put(w, 34);
            w.put(n - 11, 7);
            i += n;
        } else if (lengths[i] == 0 && same >= 3) {
            const size_t n = std::min<size_t>(same, 10);
            runs.put(w, 33);
            w.put(n - 3, 3);
            i += n;
        } else if (same >= 4) {
            runs.put(w, lengths[i]);
            const size_t n = std::min<size_t>(same - 1, 6);
            runs.put(w, 32);
            w.put(n - 3, 2);
            i += 1 + n;
        } else {
            runs.put(w, lengths[i]);
            ++i;
        }
    }
    w.align();
    std::vector<jbig2::HuffmanLine> lines;
    for (size_t i = 0; i < lengths.size(); ++i)
        lines.push_back({lengths[i], 0, static_cast<int32_t>(i), jbig2::HuffmanLine::Normal});
    return HuffmanWriter(jbig2::HuffmanTable(lines));
}

} // namespace Jbig2Test
