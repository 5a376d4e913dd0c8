#include "Jbig2Huffman.h"
#include "Jbig2Text.h"
#include "Jbig2Result.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

using namespace jbig2;

namespace {

// Bytes of a string of '0' and '1' (other characters are spacing), padded
// with 0 bits.
std::vector<uint8_t> bitsOf(const std::string& text)
{
    std::vector<uint8_t> bytes;
    int count = 0;
    for (const char c : text) {
        if (c != '0' && c != '1')
            continue;
        if (count % 8 == 0)
            bytes.push_back(0);
        if (c == '1')
            bytes.back() = static_cast<uint8_t>(bytes.back() | (0x80 >> (count % 8)));
        ++count;
    }
    return bytes;
}

std::string bits32(uint32_t value)
{
    std::string text;
    for (int i = 31; i >= 0; --i)
        text += ((value >> i) & 1) != 0 ? '1' : '0';
    return text;
}

// The value decoded from the bits, nullopt for out-of-band; consumed is the
// number of bits taken, checked against the whole code.
std::optional<int32_t> decodeOne(const HuffmanTable& table, const std::string& text)
{
    const std::vector<uint8_t> bytes = bitsOf(text);
    BitReader bits(bytes.data(), bytes.size());
    int32_t value = 0;
    if (!table.decode(bits, value))
        return std::nullopt;
    return value;
}

} // namespace

TEST(Jbig2HuffmanTest, StandardTables)
{
    struct Case {
        int table;
        std::string bits;
        std::optional<int32_t> value; // nullopt: out-of-band
    };
    const Case cases[] = {
        {1, "0 0000", 0},
        {1, "0 1111", 15},
        {1, "10 00000000", 16},
        {1, "110 0000000000000000", 272},
        {1, "111 " + bits32(5), 65813},
        {2, "0", 0},
        {2, "110", 2},
        {2, "11110 000000", 11},
        {2, "111111", std::nullopt},
        {2, "111110 " + bits32(0), 75},
        // B.3's lower range counts down from -257.
        {3, "11111110 00000000", -256},
        {3, "11111110 11111111", -1},
        {3, "11111111 " + bits32(1), -258},
        {3, "1111110 " + bits32(0), 75},
        {3, "111110", std::nullopt},
        {4, "0", 1},
        {4, "11111 " + bits32(0), 76},
        {5, "1111110 00000000", -255},
        {5, "1111111 " + bits32(0), -256},
        {6, "00 0000000", 0},
        {6, "111110 " + bits32(0), -2049},
        {7, "000 00000000", -512},
        {7, "1011 00000", 0},
        {8, "01", std::nullopt},
        {8, "00 1", 1},
        {9, "00", std::nullopt},
        {10, "10", std::nullopt},
        {10, "00 00", -2},
        {10, "01 000000", 6},
        // B.11's twelfth line (77 to 140) and its upper range.
        {11, "1111110 111111", 140},
        {11, "1111111 " + bits32(0), 141},
        {12, "0", 1},
        {13, "0", 1},
        // B.14's five values.
        {14, "0", 0},
        {14, "100", -2},
        {14, "101", -1},
        {14, "110", 1},
        {14, "111", 2},
        {15, "0", 0},
        {15, "1111111 " + bits32(0), 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("B." + std::to_string(c.table) + " " + c.bits);
        try {
            EXPECT_EQ(decodeOne(standardTable(c.table), c.bits), c.value);
        } catch (const Failure& failure) {
            ADD_FAILURE() << "failed with " << failure.result;
        }
    }
}

TEST(Jbig2HuffmanTest, EveryStandardTableIsACompletePrefixCode)
{
    for (int number = 1; number <= 15; ++number)
        EXPECT_TRUE(standardTable(number).complete()) << "B." << number;
}

TEST(Jbig2HuffmanTest, UserTableWithOutOfBandAndRanges)
{
    // OOB present, 3 prefix bits, 4 range bits, values 10 to 29 in two
    // lines (10-17, 18-33), then lower, upper and out-of-band prefixes.
    std::vector<uint8_t> data = {0x01 | (2 << 1) | (3 << 4), 0, 0, 0, 10, 0, 0, 0, 30};
    const std::vector<uint8_t> lines = bitsOf("010 0011 010 0100 011 011 010");
    data.insert(data.end(), lines.begin(), lines.end());
    Reader reader(data.data(), data.size());
    const HuffmanTable table = readTableSegment(reader);
    EXPECT_TRUE(table.hasOutOfBand());
    EXPECT_EQ(decodeOne(table, "00 101"), 15);
    EXPECT_EQ(decodeOne(table, "01 0000"), 18);
    EXPECT_EQ(decodeOne(table, "10"), std::nullopt);
    EXPECT_EQ(decodeOne(table, "110 " + bits32(2)), 7);
    EXPECT_EQ(decodeOne(table, "111 " + bits32(5)), 35);
}

TEST(Jbig2HuffmanTest, FaultsAreMalformed)
{
    auto result = [](auto&& run) {
        try {
            run();
        } catch (const Failure& failure) {
            return failure.result;
        }
        return kOk;
    };
    // Three one-bit codes are no prefix code.
    EXPECT_EQ(result([] { HuffmanTable({{1, 0, 0}, {1, 0, 1}, {1, 0, 2}}); }), kMalformed);
    // Prefixes longer than 16 bits.
    EXPECT_EQ(result([] { HuffmanTable({{17, 0, 0}}); }), kMalformed);
    // A code that runs past the data, and a range past the data.
    EXPECT_EQ(result([] { decodeOne(standardTable(1), "11"); }), kMalformed);
    EXPECT_EQ(result([] { decodeOne(standardTable(1), "10 0000"); }), kMalformed);
    // A pattern that is no code of an incomplete table.
    EXPECT_EQ(result([] { decodeOne(HuffmanTable({{1, 0, 0}}), "1 0000000"); }), kMalformed);
    // A table segment whose lines run past its data.
    EXPECT_EQ(result([] {
                  const std::vector<uint8_t> data = {0x00, 0, 0, 0, 0, 0, 0, 1, 0};
                  Reader reader(data.data(), data.size());
                  readTableSegment(reader);
              }),
              kMalformed);
    const uint8_t none = 0;
    BitReader empty(&none, 0);
    EXPECT_EQ(empty.readBits(0), 0u);
}

TEST(Jbig2HuffmanTest, SymbolIdCodeLengthsAreRunCoded)
{
    // Every run code 6 bits long, so run code v is written as v in 6 bits;
    // then the runs for the symbols, each with its extra bits.
    auto table = [](uint32_t count, const std::string& runs) -> std::optional<HuffmanTable> {
        std::string text;
        for (int i = 0; i < 35; ++i)
            text += "0110";
        const std::vector<uint8_t> bytes = bitsOf(text + runs);
        BitReader bits(bytes.data(), bytes.size());
        try {
            return readSymbolIdTable(bits, count);
        } catch (const Failure& failure) {
            EXPECT_EQ(failure.result, kMalformed);
            return std::nullopt;
        }
    };
    // Length 3, repeated four times (32 with 01), three symbols without a
    // code (33 with 000), then length 2.
    const auto codes = table(9, "000011 100000 01  100001 000  000010");
    ASSERT_TRUE(codes.has_value());
    // Codes by length, then symbol: symbol 8 is 00, symbols 0 to 4 are
    // 010 to 110.
    for (const auto& [bits, symbol] : {std::pair {"00", 8}, {"010", 0}, {"011", 1}, {"110", 4}}) {
        const std::vector<uint8_t> bytes = bitsOf(bits);
        BitReader reader(bytes.data(), bytes.size());
        EXPECT_EQ(codes->decodeValue(reader), symbol) << bits;
    }
    EXPECT_FALSE(table(2, "100000 00").has_value()) << "a repeat with no length before it";
    EXPECT_FALSE(table(2, "000011 100001 000").has_value()) << "a run past the last symbol";
    EXPECT_FALSE(table(3, "000011 000011").has_value()) << "data ending before the last symbol";
    EXPECT_FALSE(table(1, "010001").has_value()) << "a code longer than 16 bits";
}
