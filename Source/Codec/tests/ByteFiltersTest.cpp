#include "CodecTestUtil.h"

#include <gtest/gtest.h>

using namespace CodecTest;

namespace {

struct DecodeCase {
    const char* what;
    int32_t filter;
    Bytes input;
    int result;
    Bytes expected;
};

const DecodeCase kDecodeCases[] = {
    { "RunLength literal and repeat", FT_RUNLENGTH, { 0x02, 'A', 'B', 'C', 0xFE, 'D', 0x80 }, 0,
      bytesOf("ABCDDD") },
    { "RunLength data after the end mark is ignored", FT_RUNLENGTH, { 0x00, 'A', 0x80, 0x00, 'B' },
      0, bytesOf("A") },
    { "RunLength literal cut short", FT_RUNLENGTH, { 0x05, 'A', 'B' }, 0, bytesOf("AB") },
    { "RunLength repeat without its byte", FT_RUNLENGTH, { 0x00, 'A', 0xFD }, 0, bytesOf("A") },
    { "ASCIIHex odd digit completed", FT_ASCIIHEX, bytesOf("61 62 7>"), 0, { 0x61, 0x62, 0x70 } },
    { "ASCIIHex without end mark", FT_ASCIIHEX, bytesOf("4a4B\r\n\t\f4"), 0, { 0x4A, 0x4B, 0x40 } },
    { "ASCIIHex NUL is white space", FT_ASCIIHEX, { '4', 0, '1' }, 0, bytesOf("A") },
    { "ASCIIHex bad digit", FT_ASCIIHEX, bytesOf("4G"), FT_ERR_ASCIIHEX, {} },
    { "ASCIIHex keeps bytes before a bad character", FT_ASCIIHEX, bytesOf("4142\v"),
      FT_ERR_ASCIIHEX, bytesOf("AB") },
    { "ASCII85 one group", FT_ASCII85, bytesOf("@:E_W~"), 0, bytesOf("abcd") },
    { "ASCII85 z and end", FT_ASCII85, bytesOf("z~>"), 0, { 0, 0, 0, 0 } },
    { "ASCII85 white space skipped", FT_ASCII85, bytesOf(" @:\nE_\tW ~>"), 0, bytesOf("abcd") },
    { "ASCII85 partial group", FT_ASCII85, bytesOf("@:E~>"), 0, bytesOf("ab") },
    { "ASCII85 single digit dropped", FT_ASCII85, bytesOf("@:E_W@~>"), 0, bytesOf("abcd") },
    { "ASCII85 without end", FT_ASCII85, bytesOf("zz"), FT_ERR_ASCII85, Bytes(8, 0) },
    { "ASCII85 z inside a group", FT_ASCII85, bytesOf("!z~>"), FT_ERR_ASCII85, {} },
    { "ASCII85 group above 32 bits", FT_ASCII85, bytesOf("uuuuu~>"), FT_ERR_ASCII85, {} },
    { "ASCII85 partial group above 32 bits", FT_ASCII85, bytesOf("uu~>"), FT_ERR_ASCII85, {} },
    { "ASCII85 largest group", FT_ASCII85, bytesOf("s8W-!~>"), 0, { 0xFF, 0xFF, 0xFF, 0xFF } },
};

struct EncodeCase {
    const char* what;
    int32_t filter;
    Bytes input;
    int32_t bufType;
    Bytes expected;
};

const EncodeCase kEncodeCases[] = {
    { "RunLength pair then literal", FT_RUNLENGTH, bytesOf("AAB"), 0,
      { 0xFF, 'A', 0x00, 'B', 0x80 } },
    { "RunLength single byte", FT_RUNLENGTH, bytesOf("X"), 0, { 0x00, 'X', 0x80 } },
    { "RunLength 130 equal bytes", FT_RUNLENGTH, Bytes(130, 'X'), 0,
      { 0x81, 'X', 0xFF, 'X', 0x80 } },
    { "RunLength literal before a pair", FT_RUNLENGTH, bytesOf("ABCC"), 0,
      { 0x01, 'A', 'B', 0xFF, 'C', 0x80 } },
    { "RunLength nothing", FT_RUNLENGTH, {}, 0, { 0x80 } },
    { "ASCIIHex lower case", FT_ASCIIHEX, { 0x0A, 0xFF, 0x5C }, 0, bytesOf("0aff5c") },
    { "ASCII85 zero group", FT_ASCII85, { 0, 0, 0, 0 }, 0, bytesOf("z\n") },
    { "ASCII85 group", FT_ASCII85, bytesOf("abcd"), 0, bytesOf("@:E_W\n") },
    { "ASCII85 last partial group", FT_ASCII85, { 0xFF }, FT_BUF_COMPLETE, bytesOf("rr~>\n") },
    { "ASCII85 partial zeros never z", FT_ASCII85, { 0, 0 }, 0, bytesOf("!!!\n") },
    { "LZW seven A", FT_LZW, bytesOf("AAAAAAA"), 0,
      // 256 65 258 259 65 257, nine bits each, MSB first.
      { 0x80, 0x10, 0x60, 0x50, 0x32, 0x0C, 0x04 } },
};

} // namespace

TEST(ByteFiltersTest, DecodesKnownData)
{
    for (const DecodeCase& c : kDecodeCases) {
        Bytes out;
        EXPECT_EQ(decode(c.filter, c.input, out), c.result) << c.what;
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

TEST(ByteFiltersTest, EncodesKnownData)
{
    for (const EncodeCase& c : kEncodeCases) {
        Bytes out;
        EXPECT_EQ(encode(c.filter, c.input, out, c.bufType), 0) << c.what;
        EXPECT_EQ(out, c.expected) << c.what;
    }
}

TEST(ByteFiltersTest, ASCII85BreaksLinesAfter65Characters)
{
    // 13 groups of five characters reach 65: a line feed follows; zero
    // groups count one character each.
    Bytes input(13 * 4, 0x11);
    input.insert(input.end(), 8, 0);
    Bytes out;
    ASSERT_EQ(encode(FT_ASCII85, input, out, 0), 0);
    std::string text = textOf(out);
    ASSERT_EQ(text.size(), 65u + 1 + 2 + 1);
    EXPECT_EQ(text[65], '\n');
    EXPECT_EQ(text.substr(66), "zz\n");
}

TEST(ByteFiltersTest, LzwEndCodeAfterAWidthBoundary)
{
    // Bytes whose neighbour pairs never repeat give one code per byte, so
    // that n bytes leave the last table entry at 258 + n - 2: 511, 1023 and
    // 2047 are one short of a wider code.
    for (size_t n : { 254, 255, 256, 767, 1791 }) {
        Bytes input { 0 };
        std::vector<bool> seen(65536);
        while (input.size() < n) {
            int c = 0;
            while (seen[size_t(input.back()) * 256 + size_t(c)])
                ++c;
            seen[size_t(input.back()) * 256 + size_t(c)] = true;
            input.push_back(static_cast<uint8_t>(c));
        }
        Bytes encoded;
        Bytes decoded;
        ASSERT_EQ(encode(FT_LZW, input, encoded), 0);
        EXPECT_EQ(decode(FT_LZW, encoded, decoded), 0) << n;
        EXPECT_EQ(decoded, input) << n;
    }
}

TEST(ByteFiltersTest, LzwCodeWidthGrowsLateAndTableClears)
{
    // Random bytes add a table entry per code. With the late width change,
    // codes are 9 bits until code 512 is assigned: 254 codes after the clear
    // code, so 255 nine-bit codes, then 10 bits.
    Bytes input = randomBytes(20000, 3);
    Bytes out;
    ASSERT_EQ(encode(FT_LZW, input, out), 0);
    auto codeAt = [&out](size_t bit, int width) {
        int code = 0;
        for (int i = 0; i < width; ++i, ++bit)
            code = code << 1 | ((out[bit / 8] >> (7 - bit % 8)) & 1);
        return code;
    };
    EXPECT_EQ(codeAt(0, 9), 256);
    // The code right after the clear code and 255 nine-bit codes is read
    // with 10 bits.
    size_t bit = 256 * 9;
    int first10 = codeAt(bit, 10);
    EXPECT_LT(first10, 513);
    // Walk on to the first clear code: 512 ten-bit codes, 1024 eleven-bit
    // codes, 2048 twelve-bit codes, then the clear code in 12 bits.
    bit += 512 * 10 + 1024 * 11 + 2048 * 12;
    EXPECT_EQ(codeAt(bit, 12), 256);
    Bytes back;
    ASSERT_EQ(decode(FT_LZW, out, back), 0);
    EXPECT_EQ(back, input);
}
