/*
 * Checks the helpers that turn names, strings, dates and Unicode text into the bytes a PDF holds.
 * Each test calls them directly, with no document open, so the tests share no state. Tables of
 * inputs and expected results are walked by one loop where there are many cases. The escaping
 * helpers rewrite the string they are given, and the WinAnsi converters tell by their result
 * whether a character has a place in the encoding.
 */
#include "PdfTextEncoding.h"

#include <gtest/gtest.h>

namespace {

TEST(PdfTextEncodingTest, EscapeName)
{
    // The third case holds a literal number sign. It is escaped itself, as #23, so a reader gets
    // the five characters x#20y back and not "x y".
    const struct {
        std::string in, out;
    } cases[] = {
        {"A B", "A#20B"},
        {"a/b", "a#2Fb"},
        {"x#20y", "x#2320y"},
        {"\xE9", "#E9"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string s = c.in;
        PdfEscapeName(s);
        EXPECT_EQ(s, c.out);
    }
}

TEST(PdfTextEncodingTest, EscapeLiteral)
{
    std::string s = "a(b)";
    PdfEscapeLiteral(s);
    EXPECT_EQ(s, "a\\(b\\)");
    // 300 characters come out as 128 + 128 + 44. A backslash before a line end continues a literal
    // string, so readers drop both and see 300 again.
    s = std::string(300, 'c');
    PdfEscapeLiteral(s);
    EXPECT_EQ(s, std::string(128, 'c') + "\\\r" + std::string(128, 'c') + "\\\r" + std::string(44, 'c'));
    s = std::string(128, 'c');
    PdfEscapeLiteral(s);
    EXPECT_EQ(s, std::string(128, 'c')); // no break without anything after it
}

TEST(PdfTextEncodingTest, FormatDate)
{
    // The seventh number chooses the sign of the offset: 0 gives Z, 1 plus and 2 minus, followed
    // by the offset's hours and minutes. 30 February is accepted while day 32 is not: the day is
    // not held against the length of its month.
    const struct {
        PdfDate date;
        bool xmp;
        const char* out; // null: invalid, out unchanged
    } cases[] = {
        {{2024, 2, 30, 13, 5, 9, 1, 9, 0}, false, "D:20240230130509+09'00'"},
        {{2024, 2, 30, 13, 5, 9, 1, 9, 0}, true, "2024-02-30T13:05:09+09:00"},
        {{1999, 12, 31, 23, 59, 59, 0, 0, 0}, false, "D:19991231235959Z00'00'"},
        {{2001, 1, 1, 0, 0, 0, 2, 5, 30}, true, "2001-01-01T00:00:00-05:30"},
        {{2024, 13, 1, 0, 0, 0, 0, 0, 0}, false, nullptr},
        {{0, 1, 1, 0, 0, 0, 0, 0, 0}, false, nullptr},
        {{2024, 1, 32, 0, 0, 0, 0, 0, 0}, false, nullptr},
        {{2024, 1, 1, 24, 0, 0, 0, 0, 0}, false, nullptr},
        {{2024, 1, 1, 0, 0, 0, 0, 24, 0}, false, nullptr},
    };
    for (const auto& c : cases) {
        // Filled beforehand so that a refused date can be seen to leave the string as it was.
        std::string out = "unchanged";
        EXPECT_EQ(PdfFormatDate(c.date, out, c.xmp), c.out != nullptr);
        EXPECT_EQ(out, c.out ? c.out : "unchanged");
    }
}

TEST(PdfTextEncodingTest, WinAnsiBothWays)
{
    const struct {
        char16_t unicode;
        int byte; // -1: none
    } cases[] = {
        {0x20AC, 128}, {0x0041, 65}, {0x00AD, -1}, {0x0178, 159}, {0x00FF, 255}, {0x2022, 149},
        {0x0080, -1}, {0x007F, -1}, {0x4E2D, -1},
    };
    for (const auto& c : cases) {
        uint8_t byte = 0;
        EXPECT_EQ(PdfUnicodeToWinAnsi(c.unicode, byte), c.byte >= 0) << std::hex << static_cast<int>(c.unicode);
        if (c.byte >= 0) {
            EXPECT_EQ(byte, c.byte);
            char16_t back = 0;
            EXPECT_TRUE(PdfWinAnsiToUnicode(byte, back));
            EXPECT_EQ(back, c.unicode);
        }
    }
    char16_t value = 0;
    for (int b : {129, 141, 143, 144, 157, 173, 0, 31, 127})
        EXPECT_FALSE(PdfWinAnsiToUnicode(static_cast<uint8_t>(b), value)) << b;
    // Every byte the table has maps back to itself.
    int count = 0;
    // 95 is the bytes 32 to 126, and 27 the 32 bytes from 128 to 159 less the five refused above.
    // 94 is two short of the 96 bytes from 160 up, 173 being one of those two.
    for (int b = 0; b < 256; ++b) {
        if (PdfWinAnsiToUnicode(static_cast<uint8_t>(b), value)) {
            uint8_t again = 0;
            ASSERT_TRUE(PdfUnicodeToWinAnsi(value, again));
            EXPECT_EQ(again, b);
            ++count;
        }
    }
    EXPECT_EQ(count, 95 + 94 + 27);
}

TEST(PdfTextEncodingTest, DocEncodingAndConversions)
{
    std::string out;
    // Byte A0 is the euro sign in this encoding, so U+00A0 has no byte and is refused below.
    // Carriage return and line feed pass, a tab does not.
    EXPECT_TRUE(PdfToDocEncoding(u"a\r\n\u02d8\u20ac\u00ff", out));
    EXPECT_EQ(out, "a\r\n\x18\xA0\xFF");
    for (const char16_t* bad : {u"\u00ad", u"\u00a0", u"\u007f", u"\t", u"\u4e2d", u"\U0001F600"})
        EXPECT_FALSE(PdfToDocEncoding(UnicodeString(bad), out));

    EXPECT_TRUE(PdfToUnicodeString(nullptr).isEmpty());
    EXPECT_TRUE(PdfToUnicodeString(u"").isEmpty());
    EXPECT_EQ(PdfToUnicodeString(u"\U0001F600").length(), 2); // surrogates pass as two units

    std::string hex;
    PdfAppendHex16(u"\uFEFFA", hex);
    EXPECT_EQ(hex, "FEFF0041");
    // The length 4 is needed because the third byte is zero and would end the literal early. No
    // byte-order mark is added.
    EXPECT_EQ(PdfUtf16BigEndian(u"\u4e2dA"), std::string("\x4E\x2D\x00\x41", 4));
}

TEST(PdfTextEncodingTest, CopyName256)
{
    char buffer[256];
    PdfCopyName256("Helvetica", buffer);
    EXPECT_STREQ(buffer, "Helvetica");
    // 255 characters remain, since the last of the 256 places is for the terminating zero.
    PdfCopyName256(std::string(300, 'n'), buffer);
    EXPECT_EQ(std::string(buffer), std::string(255, 'n'));
}

} // namespace
