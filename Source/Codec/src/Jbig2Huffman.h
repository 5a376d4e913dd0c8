#pragma once

#include "Jbig2Reader.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

// Huffman tables (the fifteen standard ones and tables carried in table
// segments) and decoding of their values from a bit stream.
namespace jbig2 {

// Reads bits most significant first from borrowed bytes; reading past the
// end throws kMalformed.
class BitReader {
public:
    BitReader(const uint8_t* data, size_t size)
        : data_(data)
        , size_(data != nullptr ? size : 0)
    {
    }

    // count 0 to 32; 0 gives 0.
    uint32_t readBits(int count);
    // Skips to the next byte boundary.
    void align() { bit_ = (bit_ + 7) & ~size_t(7); }
    // Whole bytes read so far, a partly read byte included.
    size_t bytesConsumed() const { return (bit_ + 7) >> 3; }
    // Byte-aligned data that other coding takes over: the bytes after the
    // ones read so far, and passing over count of them (past the end
    // throws kMalformed).
    const uint8_t* nextBytes() const { return data_ + bytesConsumed(); }
    size_t bytesLeft() const { return size_ - bytesConsumed(); }
    void skipBytes(size_t count);

private:
    const uint8_t* data_;
    size_t size_;
    size_t bit_ = 0;
};

struct HuffmanLine {
    enum Kind : uint8_t { Normal, Lower, Upper, OutOfBand };
    int prefixLength = 0; // 0: the line has no code
    int rangeLength = 0;
    int32_t rangeLow = 0;
    Kind kind = Normal;
};

class HuffmanTable {
public:
    HuffmanTable() = default;
    // Assigns the prefix codes. Prefix lengths beyond 16 bits, range
    // lengths beyond 32 or more lines than the cap throw kMalformed.
    explicit HuffmanTable(std::vector<HuffmanLine> lines);

    // False for the out-of-band value; a bit pattern that is no code of
    // the table throws kMalformed.
    bool decode(BitReader& bits, int32_t& value) const;
    // A value where the syntax allows no out-of-band one, which throws
    // kMalformed.
    int32_t decodeValue(BitReader& bits) const;

    bool hasOutOfBand() const { return hasOob_; }
    // The lines with a code, by prefix length; within a length, codes
    // ascend in this order.
    const std::vector<HuffmanLine>& lines() const { return lines_; }
    // True when every bit pattern starts with a code of the table.
    bool complete() const;

private:
    static constexpr int kMaxPrefix = 16;
    std::vector<HuffmanLine> lines_; // grouped by prefix length, codes ascending
    uint32_t firstCode_[kMaxPrefix + 1] = {};
    uint32_t firstLine_[kMaxPrefix + 1] = {};
    uint32_t count_[kMaxPrefix + 1] = {};
    bool hasOob_ = false;
};

// Standard table B.number (1 to 15).
const HuffmanTable& standardTable(int number);

// Reads a table segment's data.
HuffmanTable readTableSegment(Reader& data);

// Picks the tables a segment's selector fields name, in field order: a
// selector naming a custom table takes the next of the referred table
// segments; running out of them throws kMalformed.
class TableChooser {
public:
    explicit TableChooser(const std::vector<const HuffmanTable*>& custom)
        : custom_(custom)
    {
    }

    // selector indexes standards (0 = none: the value is not allowed);
    // customSelector picks the next custom table.
    const HuffmanTable& pick(unsigned selector, std::initializer_list<int> standards, unsigned customSelector);

private:
    const std::vector<const HuffmanTable*>& custom_;
    size_t used_ = 0;
};

} // namespace jbig2
