/*
 * Drives KwPDFLexer over its three kinds of input: a string in memory, an istream read through a
 * window, and a content source that hands out separate buffers. Tables pin how single tokens,
 * string bodies and searches come out, and further tests run the same data over memory and stream
 * and expect equal results. A lexer keeps its position from one call to the next, so within a test
 * the order of the calls is part of what is checked. Names and strings take two steps: the opening
 * delimiter first, then the scan of the body.
 */
#include "object/KwPDFContentSource.h"
#include "object/KwPDFLexer.h"

#include <KwPDFLib/KwPDFLimits.h>

#include "PdfLexerScan.h"
#include "PdfTestSupport.h"

#include <gtest/gtest.h>

#include <clocale>
#include <sstream>
#include <vector>

using KwPDFNS::KwPDFLexer;
using L = KwPDFNS::KwPDFLexer;
namespace Limits = KwPDFNS::Limits;

namespace {

// Content split over several buffers.
class VectorSource : public KwPDFNS::KwPDFContentSource {
public:
    explicit VectorSource(std::vector<std::string> buffers)
        : buffers_(std::move(buffers))
    {
    }
    Buffer currentBuffer() override { return bufferAt(index_); }
    // Moves on before it reads, so the first buffer can be had only through currentBuffer. Past
    // the end it keeps returning an empty Buffer.
    Buffer nextBuffer() override { return bufferAt(++index_); }

private:
    // The returned pointer refers to a string in buffers_, which does not change after
    // construction, so it stays valid as long as the source lives. An empty string in the middle
    // still gives its data pointer with size 0, unlike the default Buffer past the end.
    Buffer bufferAt(size_t i)
    {
        if (i >= buffers_.size())
            return {};
        return { reinterpret_cast<const unsigned char*>(buffers_[i].data()), static_cast<int32_t>(buffers_[i].size()) };
    }
    std::vector<std::string> buffers_;
    size_t index_ = 0;
};

} // namespace

TEST(KwPDFLexer, NumbersAndRegularTokens)
{
    struct Case {
        const char* text;
        int kind;
        float number;
        int32_t integer;
    };
    // Whole numbers from -2147483648 to 4294967295 are integers, and those beyond are reals. The
    // upper half keeps its bit pattern: 4294967295 is 0xFFFFFFFF and reads as -1. Reals too large
    // for a float stop at the largest finite value, and tiny ones become 0. The integer column is
    // compared for integers only.
    const Case cases[] = {
        { "1", L::KindInteger, 1, 1 },
        { "-1", L::KindInteger, -1, -1 },
        { "+17", L::KindInteger, 17, 17 },
        { "007", L::KindInteger, 7, 7 },
        { "-2147483648", L::KindInteger, -2147483648.0f, INT32_MIN },
        { "2147483648", L::KindInteger, 2147483648.0f, INT32_MIN }, // the unsigned bit pattern
        { "4294967295", L::KindInteger, 4294967296.0f, -1 },
        { "4294967296", L::KindReal, 4294967296.0f, 0 },
        { "-2147483649", L::KindReal, -2147483649.0f, 0 },
        { "1.", L::KindReal, 1, 0 },
        { ".5", L::KindReal, 0.5f, 0 },
        { "-.5", L::KindReal, -0.5f, 0 },
        { "+3.14", L::KindReal, 3.14f, 0 },
        { "0.000000000000000000000000000000000000000000000000001", L::KindReal, 0, 0 },
        { "1000000000000000000000000000000000000000000.0", L::KindReal, 3.4028235e38f, 0 },
        { "-1000000000000000000000000000000000000000000", L::KindReal, -3.4028235e38f, 0 },
        { ".", L::KindRegular, 0, 0 },
        { "-", L::KindRegular, 0, 0 },
        { "+.", L::KindRegular, 0, 0 },
        { "1.2.3", L::KindRegular, 0, 0 },
        { "1e5", L::KindRegular, 0, 0 },
        { "12abc", L::KindRegular, 0, 0 },
        { "--1", L::KindRegular, 0, 0 },
        { "obj", L::KindRegular, 0, 0 },
    };
    // Decimal conversion ignores the process locale.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The string is copied because a later setlocale call may overwrite what the pointer refers
    // to.
    std::string saved = previous ? previous : "C";
    // German uses a comma as the decimal separator, so a conversion that followed the locale would
    // stop at the point in "+3.14" and give 3. Where this locale is not installed, the call
    // changes nothing and the cases run under the current one.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The blank ends the token, and the KindEnd expected afterwards shows that the whole text
        // was taken as one token.
        std::string data = std::string(c.text) + " ";
        KwPDFLexer lexer(data);
        EXPECT_EQ(lexer.scanToken(), c.kind);
        EXPECT_EQ(lexer.tokenText(), c.text);
        if (c.kind == L::KindInteger || c.kind == L::KindReal) {
            EXPECT_FLOAT_EQ(lexer.getNumberValue(), c.number);
        }
        if (c.kind == L::KindInteger) {
            EXPECT_EQ(lexer.getIntegerValue(), c.integer);
        }
        EXPECT_EQ(lexer.scanToken(), L::KindEnd);
    }
    // The locale belongs to the process, so it has to be put back for the tests that follow.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(KwPDFLexer, DelimitersNamesAndComments)
{
    struct Case {
        const char* what;
        std::string data;
        std::vector<std::string> tokens; // as scanTokens lists them
        int flags = L::SkipComments;
    };
    // A token is listed as a letter for its kind, followed by its text, in hex for names and
    // strings. "/A#42" gives "N 4142": the A is 41 and the escape #42 is the byte 42. "B" marks a
    // malformed token. The "/A#4" row shows that an incomplete escape makes the name malformed.
    const Case cases[] = {
        { "name escapes", "/A#42 /a#2f#2F", { "N 4142", "N 612f2f" } },
        { "bad escapes leave the text as read", "/A#4 /A#zz", { "B", "B" } },
        { "empty names", "/ /", { "N ", "N " } },
        { "two slashes", "//x", { "N ", "N 78" } },
        { "dictionaries", "<</A[1]>>", { "D", "N 41", "[", "I 1", "]", "E" } },
        { "stray closers", ") >", { "B", "B" } },
        { "procedures", "{ 1 }", { "{", "I 1", "}" } },
        { "comments skipped", "1 %c\r\n2 %d\r3 %e", { "I 1", "I 2", "I 3" } },
        { "comments as tokens", "1 %c\n2", { "I 1", "C", "I 2" }, 0 },
        { "NUL and form feed are white space", std::string("a\0b\fc", 5), { "W a", "W b", "W c" } },
        { "delimiters end regular tokens", "a(b)c<41>d[e]f{g}h/i%j", { "W a", "S 62", "W c", "S 41", "W d", "[", "W e", "]", "W f", "{", "W g", "}", "W h", "N 69" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KwPDFLexer lexer(c.data);
        EXPECT_EQ(KwPDFTest::tokenLines(KwPDFTest::scanTokens(lexer, {}, c.flags)), c.tokens);
    }
    // Kinds and texts of the plain tokens.
    std::string plain = "// << >> % ( ) [ ] { } < >";
    KwPDFLexer lexer(plain);
    // The scan stops at the percent sign and leaves the rest of the comment unread.
    for (int kind : { L::KindDoubleSlash, L::KindDictOpen, L::KindDictClose, L::KindComment })
        EXPECT_EQ(lexer.scanToken(), kind);
    // Drops the brackets after the percent sign, so that the end of the data comes next.
    lexer.skipLine();
    EXPECT_EQ(lexer.scanToken(), L::KindEnd);
    // Names at and over the cap.
    for (size_t length : { size_t(127), size_t(128), size_t(Limits::kMaxTokenBytes) + 10 }) {
        std::string data = "/" + std::string(length, 'n') + " x";
        KwPDFLexer names(data);
        EXPECT_EQ(names.scanToken(), L::KindSlash);
        // 127 bytes is the longest name accepted. A longer one is reported as too long but still
        // read to its end, otherwise its remainder would show up as the next token.
        EXPECT_EQ(names.scanName(), length < 128 ? L::KindRegular : L::KindNameTooLong) << length;
        EXPECT_EQ(names.scanToken(), L::KindRegular); // the whole name was consumed
        EXPECT_EQ(names.tokenText(), "x");
    }
    // A regular token over the cap is consumed whole and scans as malformed.
    std::string longToken = std::string(Limits::kMaxTokenBytes + 1, '7') + " 8";
    KwPDFLexer capped(longToken);
    EXPECT_EQ(capped.scanToken(), L::KindMalformed);
    // The text is cut at the cap while the surplus digits are dropped, so the following token is
    // the 8.
    EXPECT_EQ(capped.tokenText().size(), size_t(Limits::kMaxTokenBytes));
    EXPECT_EQ(capped.scanToken(), L::KindInteger);
}

TEST(KwPDFLexer, StringBodies)
{
    struct Case {
        const char* what;
        std::string body; // after the opening delimiter
        bool hex;
        int result;
        std::string text;
        int next; // the byte left to read
    };
    // Some results traced: "\0612" takes three octal digits, 061 = 49 = "1", and the "2" stays a
    // plain character. "\777" is 511, and 511 & 0xFF = 0xFF. An odd last hex digit is filled up
    // with a zero, so "414" gives 0x41 and 0x40, "A@". An unknown escape such as "\q" loses its
    // backslash. In the last column, -1 means that nothing is left to read.
    const Case cases[] = {
        { "balanced parentheses", "a(b)c)", false, L::KindStringClose, "a(b)c", -1 },
        { "escaped parenthesis", "a\\)b)", false, L::KindStringClose, "a)b", -1 },
        { "octal", "\\101)", false, L::KindStringClose, "A", -1 },
        { "octal stops at three digits", "\\0612)", false, L::KindStringClose, "12", -1 },
        { "octal masked to a byte", "\\777)", false, L::KindStringClose, "\xFF", -1 },
        { "short octal", "\\7x)", false, L::KindStringClose, "\x07x", -1 },
        { "letter escapes", "\\b\\f\\n\\r\\t\\\\\\q)", false, L::KindStringClose, "\b\f\n\r\t\\q", -1 },
        { "line continuation", "a\\\r\nb\\\rc\\\nd)", false, L::KindStringClose, "abcd", -1 },
        { "line ends become LF", "a\r\nb\rc\nd)", false, L::KindStringClose, "a\nb\nc\nd", -1 },
        { "unterminated", "abc", false, L::KindMalformed, "abc", -1 },
        { "unterminated nesting", "a(b)", false, L::KindMalformed, "a(b)", -1 },
        { "backslash at the end", "a\\", false, L::KindMalformed, "a", -1 },
        { "hex pairs", "41 42>x", true, L::KindHexClose, "AB", 'x' },
        { "hex white space anywhere", "4 1\n42>", true, L::KindHexClose, "AB", -1 },
        { "odd hex digit", "414>", true, L::KindHexClose, "A@", -1 },
        { "hex case", "aBcD>", true, L::KindHexClose, "\xAB\xCD", -1 },
        { "bad hex byte stays unread", "41g>", true, L::KindMalformed, "A", 'g' },
        { "empty hex", ">", true, L::KindHexClose, "", -1 },
        { "unterminated hex", "41", true, L::KindMalformed, "A", -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KwPDFLexer lexer(c.body);
        // Both scans start behind the opening delimiter, which is why the bodies do not contain
        // one.
        EXPECT_EQ(c.hex ? lexer.scanHexString() : lexer.scanLiteralString(), c.result);
        EXPECT_EQ(lexer.tokenText(), c.text);
        EXPECT_EQ(lexer.peekChar(), c.next);
    }
    // A million nested parentheses cost no stack.
    std::string deep = std::string(1000000, '(') + std::string(1000000, ')') + ")";
    KwPDFLexer lexer(deep);
    EXPECT_EQ(lexer.scanLiteralString(), L::KindStringClose);
    // The last parenthesis closes the string and is not part of the text; the two million nested
    // ones are.
    EXPECT_EQ(lexer.tokenText().size(), 2000000u);
    // Strings stop at their cap.
    std::string huge(Limits::kMaxStringBytes + 5, 'a');
    KwPDFLexer literal(huge);
    EXPECT_EQ(literal.scanLiteralString(), L::KindMalformed);
    EXPECT_EQ(literal.tokenText().size(), size_t(Limits::kMaxStringBytes));
    // Two digits make one byte, so this is two bytes more than the cap allows.
    std::string hugeHex(2 * size_t(Limits::kMaxStringBytes) + 4, '4');
    KwPDFLexer hex(hugeHex);
    EXPECT_EQ(hex.scanHexString(), L::KindMalformed);
    EXPECT_EQ(hex.tokenText().size(), size_t(Limits::kMaxStringBytes));
}

TEST(KwPDFLexer, StreamLexerAcrossWindows)
{
    // Tokens, strings and names that straddle the 4096-byte windows scan
    // as over memory; positions are relative to the origin.
    std::string body;
    // The numbers make the lines differ in length, so the window boundaries fall on different
    // parts of a line. The \051 is an escaped closing parenthesis, which must not end the string.
    for (int i = 0; body.size() < 20000; ++i)
        body += "/Name" + std::to_string(i) + " (str\\051ing " + std::to_string(i) + ") 12.5 <414243> obj\r\n";
    std::string file = "junk%PDF-" + body;
    std::istringstream input(file);
    KwPDFLexer stream(&input);
    // With the origin at 4, behind "junk", position 0 is the "%" of "%PDF-", and the body starts
    // at position 5.
    stream.setOrigin(4);
    ASSERT_TRUE(stream.seek(5));
    KwPDFLexer memory(body);
    std::vector<KwPDFTest::ScannedToken> a = KwPDFTest::scanTokens(stream);
    std::vector<KwPDFTest::ScannedToken> b = KwPDFTest::scanTokens(memory);
    ASSERT_EQ(KwPDFTest::tokenLines(a), KwPDFTest::tokenLines(b));
    // The memory lexer counts from the start of the body, the stream lexer from "%PDF-", which is
    // five bytes earlier.
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_EQ(a[i].end, b[i].end + 5) << i;

    // seek inside and outside the window, pending positions, the tail.
    EXPECT_TRUE(stream.seek(1));
    EXPECT_EQ(stream.getChar(), 'P');
    EXPECT_EQ(stream.tell(), 2);
    // Positions count from the origin, so the end is the file size less the four bytes of "junk".
    EXPECT_EQ(stream.seekToEnd(), static_cast<int64_t>(file.size()) - 4);
    EXPECT_EQ(stream.getChar(), -1);
    // The position set here takes effect with the next read, and the peek then sees the first
    // byte.
    stream.setPendingPosition(0);
    EXPECT_EQ(stream.peekChar(), '%');
    EXPECT_TRUE(stream.loadTail());
    EXPECT_EQ(stream.getWindowLength(), L::kWindowSize);
    // The window now holds the last kWindowSize bytes, and its base too is relative to the origin.
    EXPECT_EQ(stream.getWindowBase(), static_cast<int64_t>(file.size()) - 4 - L::kWindowSize);
    // Byte 1 of the file exists, but it lies before the origin and cannot be reached.
    EXPECT_FALSE(stream.seek(-3));
    EXPECT_EQ(stream.fill(0), L::kWindowSize);
    stream.setBufferOffset(100000); // kept inside the window
    // The window starts at position 0 after the fill, so the offset held at its end equals the
    // window size.
    EXPECT_EQ(stream.tell(), L::kWindowSize);
    unsigned char bytes[6];
    EXPECT_TRUE(stream.seek(0));
    EXPECT_EQ(stream.read(5, bytes), 5);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 5), "%PDF-");
    {
        // The guard moves the lexer to 9000 and, when its scope ends, back to 5, where the read
        // had left it.
        KwPDFNS::KwPDFLexerPositionGuard guard(stream, 9000);
        EXPECT_EQ(stream.tell(), 9000);
    }
    EXPECT_EQ(stream.tell(), 5);

    // A memory lexer outside its bytes has nothing to read.
    EXPECT_FALSE(memory.seek(static_cast<int64_t>(body.size()) + 1));
    EXPECT_EQ(memory.getChar(), -1);
    EXPECT_FALSE(memory.seek(-1));
    EXPECT_EQ(memory.fill(), 0);
}

TEST(KwPDFLexer, ByteOperationsAndLines)
{
    std::string data = "ab\r\ncd\ref\ngh";
    KwPDFLexer lexer(data);
    // CR LF, CR and LF each end a line and come back as one LF. A limit cuts a line short and
    // leaves its rest for the next call, as with "e" and then "f\n". A last line without an end
    // comes back as it is, and an empty result means that there is no more.
    EXPECT_EQ(lexer.readLine(1024), "ab\n");
    EXPECT_EQ(lexer.readLine(1024), "cd\n");
    EXPECT_EQ(lexer.readLine(1), "e");
    EXPECT_EQ(lexer.readLine(1024), "f\n");
    EXPECT_EQ(lexer.readLine(1024), "gh");
    EXPECT_EQ(lexer.readLine(1024), "");
    std::string longLine(2000, 'x');
    KwPDFLexer line(longLine);
    EXPECT_EQ(line.readLine(1024), std::string(1024, 'x'));
    EXPECT_EQ(line.tell(), 1024);
    std::string blanks = "  \t\nx\r\ny";
    KwPDFLexer skip(blanks);
    EXPECT_EQ(skip.skipWhiteSpace(), 'x');
    // CR LF counts as one line end, so the next byte is the "y".
    skip.skipLine();
    EXPECT_EQ(skip.getChar(), 'y');
    EXPECT_EQ(skip.getChar(), -1);
    // The classes are -1 for the end of the data, 0 for white space, 1 for delimiters and 2 for
    // regular characters.
    EXPECT_EQ(KwPDFLexer::charClass(-1), -1);
    EXPECT_EQ(KwPDFLexer::charClass(0), 0);
    EXPECT_EQ(KwPDFLexer::charClass('%'), 1);
    EXPECT_EQ(KwPDFLexer::charClass(0xFF), 2);
}

TEST(KwPDFLexer, SearchAndBufferLookups)
{
    struct Case {
        const char* what;
        std::string data;
        int64_t start;
        const char* text;
        int flags;
        int64_t expected;
    };
    // With IncludeLineEnd the result is the start of the line end before the match: "endstream"
    // stands at 6 in the first row, and the CR LF moves the result to 4. With BeforeDelimiter the
    // candidate at 1 in "xendstreamy endstream" is refused for its "y", and the one at 12 is
    // found. The end of the data also counts as a delimiter. A result of 0 is either a match at
    // the start or no match.
    const Case cases[] = {
        { "endstream after CR LF", "data\r\nendstream", 0, "endstream", L::BeforeDelimiter | L::IncludeLineEnd, 4 },
        { "no line end to include", "dataendstream ", 0, "endstream", L::IncludeLineEnd, 4 },
        { "a following letter is refused", "xendstreamy endstream", 0, "endstream", L::BeforeDelimiter, 12 },
        { "must follow a line end", "a startxref\nstartxref", 0, "startxref", L::AfterLineEnd, 12 },
        { "at position 0 no line end precedes", "startxref", 0, "startxref", L::AfterLineEnd, 0 },
        { "from the current position on", "obj obj", 1, "obj", 0, 4 },
        { "none", "abc", 0, "xyz", 0, 0 },
        { "text longer than the data", "ab", 0, "abc", 0, 0 },
        { "match at the very end", "abc", 0, "bc", L::BeforeDelimiter, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KwPDFLexer memory(c.data);
        memory.seek(c.start);
        EXPECT_EQ(memory.search(c.text, c.flags), c.expected);
        EXPECT_EQ(memory.tell(), c.start); // nothing consumed
        std::istringstream input(c.data);
        KwPDFLexer stream(&input);
        stream.seek(c.start);
        EXPECT_EQ(stream.search(c.text, c.flags), c.expected);
        EXPECT_EQ(stream.tell(), c.start);
    }
    // Across windows: a candidate cut by a window's end, a preceding line
    // end in the previous window.
    for (size_t at : { size_t(4090), size_t(4096), size_t(8191), size_t(12000) }) {
        // Counted in windows of 4096 bytes, the word at 4090 runs over the first boundary, the one
        // at 4096 has its LF in the previous window, the one at 8191 has a single byte before the
        // second boundary, and the one at 12000 lies inside a window. The LF belongs to the
        // result, which is therefore one less.
        std::string data(at, 'x');
        data[at - 1] = '\n';
        data += "endstream\n";
        std::istringstream input(data);
        KwPDFLexer stream(&input);
        EXPECT_EQ(stream.search("endstream", L::AfterLineEnd | L::BeforeDelimiter | L::IncludeLineEnd),
            static_cast<int64_t>(at) - 1) << at;
    }
    std::string xrefs = "xref abc xref";
    KwPDFLexer window(xrefs);
    // Brings the bytes into the buffer before the lookups, so its result is not used.
    window.peekChar();
    EXPECT_EQ(window.findInBuffer("xref", 0), 0);
    EXPECT_EQ(window.findInBuffer("xref", 1), 9);
    EXPECT_EQ(window.findInBuffer("xref", 10), -1);
    // The second argument is where a match must end at the latest. The word at 9 ends at 13, so a
    // limit of 12 leads back to the one at 0, and 3 has no room for four bytes.
    EXPECT_EQ(window.findBackward("xref", 13), 9);
    EXPECT_EQ(window.findBackward("xref", 12), 0);
    EXPECT_EQ(window.findBackward("xref", 3), -1);
}

TEST(KwPDFLexer, ContentSourcesNeverJoinTokens)
{
    // Joined directly, the first two buffers would read "qQ". The empty third one must be passed
    // over and not taken for the end of the content.
    VectorSource source({ "1 0 0 1 0 0 cm q", "Q (a) Tj", "", "/F1 12 Tf" });
    KwPDFLexer lexer(&source);
    EXPECT_EQ(KwPDFTest::tokenLines(KwPDFTest::scanTokens(lexer)),
        (std::vector<std::string> { "I 1", "I 0", "I 0", "I 1", "I 0", "I 0", "W cm", "W q", "W Q", "S 61", "W Tj",
            "N 4631", "I 12", "W Tf" }));
    // Flag 2 stops at the end of the current buffer.
    VectorSource two({ "q", "Q" });
    KwPDFLexer stop(&two);
    EXPECT_EQ(stop.scanToken(), L::KindRegular);
    // The KindEnd here is not final: the next scan without the flag goes on with the second
    // buffer.
    EXPECT_EQ(stop.scanToken(L::StopAtBufferEnd), L::KindEnd);
    EXPECT_EQ(stop.scanToken(), L::KindRegular);
    EXPECT_EQ(stop.tokenText(), "Q");
    // The position is counted within the current buffer, and "Q" is the first byte of its own.
    EXPECT_EQ(stop.getTokenPosition(), 0);
    EXPECT_EQ(stop.scanToken(), L::KindEnd);
}
