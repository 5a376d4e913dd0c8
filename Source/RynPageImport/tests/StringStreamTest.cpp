/*
 * Checks the reading and writing of strings, stream data and numbers on small texts held in
 * memory. Tables of cases drive the string and stream tests: a reader is set on the bytes after
 * the opening bracket or keyword, parse runs, and the resulting fields are compared. Strings are
 * then written to a destination, which shows the normal form the writer gives them. Separate tests
 * cover line breaking, a string cut short and number formatting.
 */
#include "DestFile.h"
#include "SourceFile.h"
#include "StreamType.h"
#include "StringType.h"

#include <gtest/gtest.h>

#include <string>

namespace RynPageImportNS {
namespace {

// Reads a string whose opening bracket is already consumed.
CStringType readString(const std::string& content, bool hex, bool* good = nullptr)
{
    // The reader starts behind the bracket, so nothing in the text tells the two kinds of string
    // apart; isHex must be set before parse.
    CSourFile reader(content);
    CStringType s(1, 0, 0);
    s.isHex = hex;
    const bool ok = s.parse(reader);
    if (good)
        *good = ok;
    return s;
}

struct StringReadCase {
    const char* note;
    std::string content; // after the opening bracket
    bool hex;
    std::string bytes;
    std::string written; // the content written back, closing bracket included
};

// Writing does not restore the source's spelling. Octal 12 is byte 10, a line feed, and comes back
// as the escape \n; balanced parentheses come back escaped; hexadecimal digits come back in lower
// case without spaces. In "41 4" the lone last digit becomes 40, which gives "A@".
const StringReadCase kStringReadCases[] = {
    {"an octal escape", "a\\053b)", false, "a+b", "a+b)"},
    {"one octal digit, then the close", "\\0)", false, std::string(1, '\0'), std::string(1, '\0') + ")"},
    {"two octal digits, then a letter", "\\12z)", false, "\nz", "\\nz)"},
    {"an unknown escape gives its letter", "\\q)", false, "q", "q)"},
    {"an escaped parenthesis", "x\\)y)", false, "x)y", "x\\)y)"},
    {"balanced parentheses belong to the string", "a(b)c)", false, "a(b)c", "a\\(b\\)c)"},
    {"backslash CR LF is a line continuation", "a\\\r\nb)", false, "ab", "ab)"},
    {"backslash CR alone too", "a\\\rb)", false, "ab", "ab)"},
    {"backslash LF CR keeps the CR", "a\\\n\rb)", false, "a\rb", "a\\rb)"},
    {"hexadecimal with white space and both cases", "48 65 6C 6c 6F>", true, "Hello",
     "48656c6c6f>"},
    {"an odd digit is completed with 0", "41 4>", true, "A@", "4140>"},
    {"an empty hexadecimal string", ">", true, "", ">"},
};

TEST(StringStreamTest, ReadsAndWritesStrings)
{
    for (const StringReadCase& c : kStringReadCases) {
        SCOPED_TRACE(std::string("case: ") + c.note);
        CStringType s = readString(c.content, c.hex);
        EXPECT_EQ(s.bytes, c.bytes);
        EXPECT_EQ(s.byteCount, static_cast<int32_t>(c.bytes.size()));
        CDestFile out;
        CSourFile unused(std::string{});
        EXPECT_TRUE(s.write(out, unused));
        EXPECT_EQ(out.outputText(), c.written);
    }
}

TEST(StringStreamTest, LongStringsAreWrittenInShortLines)
{
    CDestFile literal;
    CStringType text;
    text.bytes.assign(250, 'x');
    text.byteCount = 250;
    text.writeLiteral(literal);
    // A literal breaks after 100 characters with a backslash and line feed, which a reader drops
    // again.
    EXPECT_EQ(literal.outputText(),
              std::string(100, 'x') + "\\\n" + std::string(100, 'x') + "\\\n" + std::string(50, 'x') + ")");
    CDestFile hex;
    text.bytes.assign(200, '\xff');
    text.writeHex(hex);
    std::string ff;
    for (int i = 0; i < 80; ++i)
        ff += "ff";
    // Hexadecimal breaks after 80 bytes, or 160 digits, with a bare line feed, since white space
    // there is ignored. The 200 bytes make 80, 80 and 40, the last being 80 digits.
    EXPECT_EQ(hex.outputText(), ff + "\n" + ff + "\n" + ff.substr(0, 80) + ">");
}

TEST(StringStreamTest, StringCutByTheEndFailsWithItsBytes)
{
    bool good = true;
    const CStringType s = readString("abc", false, &good);
    EXPECT_FALSE(good);
    // The bytes read before the end are kept although parse reports failure.
    EXPECT_EQ(s.bytes, "abc");
}

struct StreamReadCase {
    const char* note;
    std::string afterKeyword; // the bytes after "stream"
    int32_t length;           // as /Length gave it
    bool ok;
    std::string data;
    int64_t standsAt; // where the reader stands afterwards
};

// With a correct length the reader stops right behind the data: 2 bytes of line end and 5 of data
// give 7. In the mended rows it stops at endstream itself, and the line feed before that word
// counts as data: 1 + 11 gives 12.
const StreamReadCase kStreamReadCases[] = {
    {"CR LF, data by its length", "\r\nABCDE\nendstream", 5, true, "ABCDE", 7},
    {"CR alone is a line end", "\rABCDE\nendstream", 5, true, "ABCDE", 6},
    {"a space after stream is refused", " ABCDE\nendstream", 5, false, "", 0},
    {"a short length is extended to endstream", "\nABCDEFGHIJ\nendstream", 3, true,
     "ABCDEFGHIJ\n", 12},
    {"mended: a long length is cut at the next endstream", "\nABC\nendstream\nendobj\n9 0 obj", 20,
     true, "ABC\n", 5},
    {"mended: no endstream before the end fails", "\nABC", 1, false, "", 1},
};

TEST(StringStreamTest, ReadsStreamData)
{
    for (const StreamReadCase& c : kStreamReadCases) {
        SCOPED_TRACE(std::string("case: ") + c.note);
        CSourFile reader(c.afterKeyword);
        CStreamType stream(1, 0, 0);
        // An input and a result: parse starts from the declared length and leaves the real one, so
        // 3 becomes 11 in the extended case.
        stream.length = c.length;
        EXPECT_EQ(stream.parse(reader), c.ok);
        EXPECT_EQ(stream.data, c.data);
        if (c.ok) {
            EXPECT_EQ(stream.length, static_cast<int32_t>(c.data.size()));
            EXPECT_EQ(reader.tell(), c.standsAt);
        }
    }
}

TEST(StringStreamTest, WritesNumbersAndText)
{
    std::string text;
    // Six significant digits are kept and a space follows each number; the tiny value comes out as
    // 0, not with an exponent.
    for (float v : {12.5f, 100.0f, -0.25f, 0.000004f, 1.234567f})
        appendNumber(text, v);
    EXPECT_EQ(text, "12.5 100 -0.25 0 1.23457 ");
    Facade_stringstream out;
    out.appendText("a").appendInt(-12).appendDouble(0.5).appendDouble(1234567.0);
    // No separators here: "a", "-12", "0.5" and "1.23457e+06" stand directly together, and the
    // large value does take an exponent.
    EXPECT_EQ(out, "a-120.51.23457e+06");
}

} // namespace
} // namespace RynPageImportNS
