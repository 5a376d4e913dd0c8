/*
 * Decodes integers written as a prefix code followed by offset bits, and builds the tables that
 * describe such codes. The table constructor turns a list of prefix lengths into codes grouped by
 * length, and decoding adds one bit at a time until the code falls into the group of its length.
 * Tables come either from the fifteen built-in lists or from a table segment in the stream, and a
 * chooser maps a selector to one or the other. Input that breaks a rule ends in fail(kMalformed).
 */
#include "Jbig2Huffman.h"

#include "Jbig2Result.h"

#include <Codec/CodecLimits.h>

#include <array>

namespace jbig2 {

uint32_t BitReader::readBits(int count)
{
    // A count of 0 is valid and gives 0 without moving, which table lines covering a single value
    // rely on.
    if (count < 0 || count > 32)
        fail(kMalformed);
    // Checked before the loop, so a refused read leaves the position where it was.
    if (static_cast<uint64_t>(count) > uint64_t(size_) * 8 - bit_)
        fail(kMalformed);
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        // The highest bit of a byte comes first: position 10 is byte 1, shifted right by 5.
        value = value << 1 | ((data_[bit_ >> 3] >> (7 - (bit_ & 7))) & 1u);
        ++bit_;
    }
    return value;
}

void BitReader::skipBytes(size_t count)
{
    // Aligning comes before the check, so that count is compared with what is left after it.
    align();
    if (count > bytesLeft())
        fail(kMalformed);
    bit_ += count * 8;
}

HuffmanTable::HuffmanTable(std::vector<HuffmanLine> lines)
{
    if (lines.size() > static_cast<size_t>(CodecLimits::kMaxJbig2TableLines))
        fail(kMalformed);
    // Codes are assigned by prefix length, in line order within a length:
    // the first code of a length follows the last code of the length
    // before, shifted left.
    for (const HuffmanLine& line : lines) {
        // The prefix length is checked before it indexes count_ below. The range length limit
        // matches the most that readBits takes in one call.
        if (line.prefixLength < 0 || line.prefixLength > kMaxPrefix || line.rangeLength < 0
            || line.rangeLength > 32)
            fail(kMalformed);
        // Prefix length 0 marks a line without a code: it is neither counted here nor copied to
        // lines_, so it can't be decoded.
        if (line.prefixLength > 0)
            ++count_[line.prefixLength];
        if (line.kind == HuffmanLine::OutOfBand && line.prefixLength > 0)
            hasOob_ = true;
    }
    uint32_t code = 0;
    uint32_t index = 0;
    for (int length = 1; length <= kMaxPrefix; ++length) {
        // Lengths 1, 2, 3, 3 give first codes 0, then (0 + 1) << 1 = 2, then (2 + 1) << 1 = 6, so
        // the codes are 0, 10, 110 and 111.
        code = (code + count_[length - 1]) << 1;
        if (length == 1)
            code = 0;
        firstCode_[length] = code;
        // An index into lines_, which has to be filled below in the same order: by length, then in
        // the order given.
        firstLine_[length] = index;
        index += count_[length];
        // More codes of a length than the length can hold is no prefix code.
        if (uint64_t(code) + count_[length] > (uint64_t(1) << length))
            fail(kMalformed);
    }
    lines_.reserve(index);
    for (int length = 1; length <= kMaxPrefix; ++length) {
        for (const HuffmanLine& line : lines) {
            if (line.prefixLength == length)
                lines_.push_back(line);
        }
    }
}

// Returns false for the out-of-band code and leaves value untouched; true means value was set.
bool HuffmanTable::decode(BitReader& bits, int32_t& value) const
{
    uint32_t code = 0;
    for (int length = 1; length <= kMaxPrefix; ++length) {
        code = code << 1 | bits.readBits(1);
        // A length without lines has count 0 and is passed over. The lengths must be tried in
        // ascending order, since each one extends the code by one bit.
        if (code - firstCode_[length] >= count_[length] || code < firstCode_[length])
            continue;
        // In table B.1 the bits 10 are code 2 of length 2, the line starting at 16 with 8 offset
        // bits; 00000101 after them gives 16 + 5 = 21.
        const HuffmanLine& line = lines_[firstLine_[length] + (code - firstCode_[length])];
        if (line.kind == HuffmanLine::OutOfBand)
            return false;
        // A lower range counts downwards: from -257 an offset of 3 gives -260. With 32 offset bits
        // the sum can leave the 32-bit range, hence the 64-bit arithmetic and the check.
        const int64_t offset = bits.readBits(line.rangeLength);
        const int64_t result = line.kind == HuffmanLine::Lower ? int64_t(line.rangeLow) - offset
                                                               : int64_t(line.rangeLow) + offset;
        if (result < INT32_MIN || result > INT32_MAX)
            fail(kMalformed);
        value = static_cast<int32_t>(result);
        return true;
    }
    // Reached when the bits match no code of any length, which a table that is not complete
    // allows.
    fail(kMalformed);
}

// For values where out-of-band has no meaning; there it counts as malformed.
int32_t HuffmanTable::decodeValue(BitReader& bits) const
{
    int32_t value = 0;
    if (!decode(bits, value))
        fail(kMalformed);
    return value;
}

bool HuffmanTable::complete() const
{
    uint64_t covered = 0;
    // A code of a given length covers every longest pattern that begins with it. Lengths 1, 2, 3,
    // 3 cover 1/2 + 1/4 + 1/8 + 1/8, exactly the whole; a table without codes covers nothing.
    for (int length = 1; length <= kMaxPrefix; ++length)
        covered += uint64_t(count_[length]) << (kMaxPrefix - length);
    return covered == (uint64_t(1) << kMaxPrefix);
}

namespace {

using L = HuffmanLine;

// prefix length, range length, range low; then the kind.
std::vector<HuffmanLine> linesOf(std::initializer_list<std::array<int32_t, 3>> normal,
                                 std::initializer_list<std::array<int32_t, 4>> special = {})
{
    std::vector<HuffmanLine> lines;
    for (const auto& n : normal)
        lines.push_back({n[0], n[1], n[2], L::Normal});
    // Special lines go after the normal ones, which decides codes of equal length: in B.1 the
    // upper range gets 111 and the line starting at 272 gets 110.
    for (const auto& s : special)
        lines.push_back({s[0], s[1], s[2], static_cast<L::Kind>(s[3])});
    return lines;
}

std::vector<HuffmanTable> makeStandardTables()
{
    std::vector<HuffmanTable> tables;
    // The order of the tables below matters, as standardTable finds them by number - 1.
    tables.reserve(15);
    // B.1
    tables.emplace_back(linesOf({{1, 4, 0}, {2, 8, 16}, {3, 16, 272}}, {{3, 32, 65808, L::Upper}}));
    // B.2
    tables.emplace_back(linesOf({{1, 0, 0}, {2, 0, 1}, {3, 0, 2}, {4, 3, 3}, {5, 6, 11}},
                                {{6, 32, 75, L::Upper}, {6, 0, 0, L::OutOfBand}}));
    // B.3
    tables.emplace_back(linesOf({{8, 8, -256}, {1, 0, 0}, {2, 0, 1}, {3, 0, 2}, {4, 3, 3}, {5, 6, 11}},
                                {{8, 32, -257, L::Lower}, {7, 32, 75, L::Upper}, {6, 0, 0, L::OutOfBand}}));
    // B.4
    tables.emplace_back(linesOf({{1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {4, 3, 4}, {5, 6, 12}},
                                {{5, 32, 76, L::Upper}}));
    // B.5
    tables.emplace_back(linesOf({{7, 8, -255}, {1, 0, 1}, {2, 0, 2}, {3, 0, 3}, {4, 3, 4}, {5, 6, 12}},
                                {{7, 32, -256, L::Lower}, {6, 32, 76, L::Upper}}));
    // B.6
    tables.emplace_back(linesOf({{5, 10, -2048}, {4, 9, -1024}, {4, 8, -512}, {4, 7, -256}, {5, 6, -128},
                                 {5, 5, -64}, {4, 5, -32}, {2, 7, 0}, {3, 7, 128}, {3, 8, 256},
                                 {4, 9, 512}, {4, 10, 1024}},
                                {{6, 32, -2049, L::Lower}, {6, 32, 2048, L::Upper}}));
    // B.7
    tables.emplace_back(linesOf({{4, 9, -1024}, {3, 8, -512}, {4, 7, -256}, {5, 6, -128}, {5, 5, -64},
                                 {4, 5, -32}, {4, 5, 0}, {5, 5, 32}, {5, 6, 64}, {4, 7, 128},
                                 {3, 8, 256}, {3, 9, 512}, {3, 10, 1024}},
                                {{5, 32, -1025, L::Lower}, {5, 32, 2048, L::Upper}}));
    // B.8
    tables.emplace_back(linesOf({{8, 3, -15}, {9, 1, -7}, {8, 1, -5}, {9, 0, -3}, {7, 0, -2}, {4, 0, -1},
                                 {2, 1, 0}, {5, 0, 2}, {6, 0, 3}, {3, 4, 4}, {6, 1, 20}, {4, 4, 22},
                                 {4, 5, 38}, {5, 6, 70}, {5, 7, 134}, {6, 7, 262}, {7, 8, 390},
                                 {6, 10, 646}},
                                {{9, 32, -16, L::Lower}, {9, 32, 1670, L::Upper}, {2, 0, 0, L::OutOfBand}}));
    // B.9
    tables.emplace_back(linesOf({{8, 4, -31}, {9, 2, -15}, {8, 2, -11}, {9, 1, -7}, {7, 1, -5}, {4, 1, -3},
                                 {3, 1, -1}, {3, 1, 1}, {5, 1, 3}, {6, 1, 5}, {3, 5, 7}, {6, 2, 39},
                                 {4, 5, 43}, {4, 6, 75}, {5, 7, 139}, {5, 8, 267}, {6, 8, 523},
                                 {7, 9, 779}, {6, 11, 1291}},
                                {{9, 32, -32, L::Lower}, {9, 32, 3339, L::Upper}, {2, 0, 0, L::OutOfBand}}));
    // B.10
    tables.emplace_back(linesOf({{7, 4, -21}, {8, 0, -5}, {7, 0, -4}, {5, 0, -3}, {2, 2, -2}, {5, 0, 2},
                                 {6, 0, 3}, {7, 0, 4}, {8, 0, 5}, {2, 6, 6}, {5, 5, 70}, {6, 5, 102},
                                 {6, 6, 134}, {6, 7, 198}, {6, 8, 326}, {6, 9, 582}, {6, 10, 1094},
                                 {7, 11, 2118}},
                                {{8, 32, -22, L::Lower}, {8, 32, 4166, L::Upper}, {2, 0, 0, L::OutOfBand}}));
    // B.11
    tables.emplace_back(linesOf({{1, 0, 1}, {2, 1, 2}, {4, 0, 4}, {4, 1, 5}, {5, 1, 7}, {5, 2, 9}, {6, 2, 13},
                                 {7, 2, 17}, {7, 3, 21}, {7, 4, 29}, {7, 5, 45}, {7, 6, 77}},
                                {{7, 32, 141, L::Upper}}));
    // B.12
    tables.emplace_back(linesOf({{1, 0, 1}, {2, 0, 2}, {3, 1, 3}, {5, 0, 5}, {5, 1, 6}, {6, 1, 8}, {7, 0, 10},
                                 {7, 1, 11}, {7, 2, 13}, {7, 3, 17}, {7, 4, 25}, {8, 5, 41}},
                                {{8, 32, 73, L::Upper}}));
    // B.13
    tables.emplace_back(linesOf({{1, 0, 1}, {3, 0, 2}, {4, 0, 3}, {5, 0, 4}, {4, 1, 5}, {3, 3, 7}, {6, 1, 15},
                                 {6, 2, 17}, {6, 3, 21}, {6, 4, 29}, {6, 5, 45}, {7, 6, 77}},
                                {{7, 32, 141, L::Upper}}));
    // B.14
    tables.emplace_back(linesOf({{3, 0, -2}, {3, 0, -1}, {1, 0, 0}, {3, 0, 1}, {3, 0, 2}}));
    // B.15
    tables.emplace_back(linesOf({{7, 4, -24}, {6, 2, -8}, {5, 1, -4}, {4, 0, -2}, {3, 0, -1}, {1, 0, 0},
                                 {3, 0, 1}, {4, 0, 2}, {5, 1, 3}, {6, 2, 5}, {7, 4, 9}},
                                {{7, 32, -25, L::Lower}, {7, 32, 25, L::Upper}}));
    return tables;
}

} // namespace

const HuffmanTable& standardTable(int number)
{
    // Built once on the first call and not changed afterwards, so returned references stay valid.
    static const std::vector<HuffmanTable> tables = makeStandardTables();
    if (number < 1 || number > 15)
        fail(kMalformed);
    return tables[static_cast<size_t>(number - 1)];
}

const HuffmanTable& TableChooser::pick(unsigned selector, std::initializer_list<int> standards,
                                       unsigned customSelector)
{
    if (selector == customSelector) {
        if (used_ >= custom_.size())
            fail(kMalformed);
        // Each custom choice takes the next referred table, so calls must be made in the order in
        // which the stream assigns its tables.
        return *custom_[used_++];
    }
    // A 0 in the list marks a selector without a table: with {1, 0}, selector 0 picks table 1 and
    // selector 1 fails, unless it is the custom selector.
    if (selector >= standards.size() || standards.begin()[selector] == 0)
        fail(kMalformed);
    return standardTable(standards.begin()[selector]);
}

HuffmanTable readTableSegment(Reader& data)
{
    const uint8_t flags = data.readByte();
    const bool oob = (flags & 1) != 0;
    // Flags 0x42 give prefix fields of 2 bits and range fields of 5 bits.
    const int prefixBits = ((flags >> 1) & 7) + 1;
    const int rangeBits = ((flags >> 4) & 7) + 1;
    // Held in 64 bits because low - 1 and the running range start can leave the 32-bit range.
    const int64_t low = data.readInt32();
    const int64_t high = data.readInt32();
    if (low >= high)
        fail(kMalformed);
    BitReader bits(data.current(), data.remaining());
    std::vector<HuffmanLine> lines;
    int64_t current = low;
    // Ranges lie end to end: from low 0, range lengths 4, 8 and 16 start at 0, 16 and 272 and
    // reach 65808. Each line advances by at least 1, and the line limit stops a wide span cut into
    // tiny ranges.
    while (current < high) {
        if (static_cast<int64_t>(lines.size()) >= CodecLimits::kMaxJbig2TableLines)
            fail(kMalformed);
        HuffmanLine line;
        line.prefixLength = static_cast<int>(bits.readBits(prefixBits));
        line.rangeLength = static_cast<int>(bits.readBits(rangeBits));
        // A range field of up to 8 bits can hold 255, so this must precede the shift below, which
        // is undefined from 64 on.
        if (line.rangeLength > 32)
            fail(kMalformed);
        line.rangeLow = static_cast<int32_t>(current);
        lines.push_back(line);
        current += int64_t(1) << line.rangeLength;
    }
    // The prefix lengths follow in the order lower, upper, out-of-band. This one is read even if
    // the lower line is then disabled, or the later fields would be read from the wrong bits.
    HuffmanLine lower {static_cast<int>(bits.readBits(prefixBits)), 32, static_cast<int32_t>(low - 1),
                       HuffmanLine::Lower};
    // low - 1 of INT32_MIN does not fit: such a table has no lower range.
    if (low == INT32_MIN)
        lower.prefixLength = 0;
    lines.push_back(lower);
    lines.push_back({static_cast<int>(bits.readBits(prefixBits)), 32, static_cast<int32_t>(high),
                     HuffmanLine::Upper});
    if (oob)
        lines.push_back({static_cast<int>(bits.readBits(prefixBits)), 0, 0, HuffmanLine::OutOfBand});
    // The bit reader kept its own position, so data still stands at the first line and is moved to
    // its end here.
    data.skip(data.remaining());
    // Prefix lengths have not been checked so far; the constructor refuses those that are too long
    // or form no prefix code.
    return HuffmanTable(std::move(lines));
}

} // namespace jbig2
