// The readers that every source object shares: tokens, object headers,
// references, strings, lengths and the shared load.

#include "LinearizerError.h"
#include "SourceFixture.h"
#include "SourceObject.h"
#include "SourceTokens.h"
#include "StreamObject.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace RynLinearizer;
using LinearizerTest::Source;

// Feeds short texts to the readers one layer at a time: tokens first, then references, headers,
// strings and stream lengths that build on them, and last CObj::load. tokensOf() reads a fixed
// number of tokens, because readToken() reports the end of the data by throwing and not by an
// empty token. The later tests take a Source whose entries come from mapObjects() or are set by
// hand, and at() clears the stream and puts it in place before a read. Recorder stands in for a
// real object class, so the load tests can see whether and where parse() was called.
std::vector<std::string> tokensOf(const std::string& text, size_t count)
{
    std::istringstream in(text);
    std::vector<std::string> tokens;
    std::string token;
    for (size_t i = 0; i < count; ++i) {
        readToken(in, token);
        tokens.push_back(token);
    }
    return tokens;
}

TEST(LinearizerTokens, SplitAtDelimiters)
{
    // Each text ends in a blank because a token that runs into the end of the data throws. The
    // texts are std::string since one of them starts with a zero byte, which is why that row gives
    // its length, 10.
    const struct {
        std::string text;
        std::vector<std::string> tokens;
    } cases[] = {
        {"/Type/Page ", {"/Type", "/Page"}},
        {"<</A 1>> ", {"<<", "/A", "1", ">>"}},
        {"/Name<414243> ", {"/Name", "<", "414243", ">"}},
        {"[1 -2.5]( ", {"[", "1", "-2.5", "]", "("}},
        {std::string("\0\a 12 0 R ", 10), {"12", "0", "R"}},
        // Comments and braces are ordinary characters; names keep #xx.
        {"%c{x} /A#20B ", {"%c{x}", "/A#20B"}},
        // A token ends before "<" or ">" and gives both back.
        {"ab<<c>>d ", {"ab", "<<", "c", ">>", "d"}},
        {"a>b ", {"a", ">", "b"}},
        {"//x ", {"/", "/x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tokensOf(c.text, c.tokens.size()), c.tokens) << "case: " << c.text;
}

// A run over the limit is split and nothing is lost: 1500 = 1023 + 477, and the slash with 1100
// letters gives 1101 = 1023 + 78. The second part of a long name therefore arrives as a token
// without a slash.
TEST(LinearizerTokens, LongRunsAreCut)
{
    const auto tokens = tokensOf(std::string(1500, 'x') + " ", 2);
    EXPECT_EQ(tokens[0].size(), 1023u);
    EXPECT_EQ(tokens[1].size(), 477u);
    const auto names = tokensOf("/" + std::string(1100, 'n') + " ", 2);
    EXPECT_EQ(names[0].size(), 1023u); // the slash counts
    EXPECT_EQ(names[1].size(), 78u);
}

// Even the complete word "endobj" throws when nothing follows it, and so does "<", where the next
// byte would have to tell it from "<<".
TEST(LinearizerTokens, EndOfDataIsBadData)
{
    for (const char* text : {"", "  \n\t", "endobj", "<"}) {
        std::istringstream in(text);
        std::string token;
        try {
            readToken(in, token);
            FAIL() << "no throw for: " << text;
        } catch (PDFLinearizeErr e) {
            EXPECT_EQ(e, LINERR_BAD_DATA) << "case: " << text;
        }
    }
}

// A true answer has consumed the opening "<<" or "[", along with blanks before it. A false answer
// leaves the delimiter in the stream for the next reader, as with "<41>".
TEST(LinearizerTokens, ContainersAndDigits)
{
    const struct {
        const char* text;
        bool opens;
        const char* rest;
    } cases[] = {
        {" << /A", true, " /A"}, {"[1]", true, "1]"}, {"<41>", false, "<41>"},
        {"(x)", false, "(x)"},   {"/N", false, "/N"},
    };
    for (const auto& c : cases) {
        std::istringstream in(c.text);
        EXPECT_EQ(opensContainer(in), c.opens) << "case: " << c.text;
        std::string rest;
        std::getline(in, rest);
        EXPECT_EQ(rest, c.rest) << "case: " << c.text;
    }
    // An empty text counts as all digits, so a caller that needs a number must rule out the empty
    // case itself.
    EXPECT_TRUE(isAllDigits(""));
    EXPECT_TRUE(isAllDigits("0123"));
    EXPECT_FALSE(isAllDigits("12a"));
    EXPECT_FALSE(isAllDigits("-1"));
}

TEST(LinearizerObjects, HeadersAndReferences)
{
    // The offsets used below: the reference at 0, "12 0 obj" at 7, "7 3 obj" at 16 and "x 1 y" at
    // 24.
    Source s("12 0 R 12 0 obj 7 3 obj x 1 y");
    CObjRef reference(&s.file);
    EXPECT_TRUE(reference.parse(s.at(0)));
    EXPECT_TRUE(reference.resolved);
    EXPECT_EQ(reference.refObjNum, 12u);
    // "12 0 obj" is no reference, and the stream stays where it was.
    std::istream& in = s.at(7);
    EXPECT_FALSE(reference.parse(in));
    // The same object was resolved a moment ago; a failed parse takes that back.
    EXPECT_FALSE(reference.resolved);
    EXPECT_EQ(in.tellg(), 7);

    CObj header(&s.file);
    EXPECT_TRUE(header.readObjectHeader(s.at(7)));
    EXPECT_EQ(header.headerObjNum, 12u);
    EXPECT_TRUE(header.readObjectHeader(s.at(16)));
    EXPECT_EQ(header.headerGenNum, 3u);
    EXPECT_FALSE(header.readObjectHeader(s.at(24))); // "x 1 y"
    // A failed read also clears the numbers of the header read before, so 7 and 3 do not linger.
    EXPECT_EQ(header.headerObjNum, 0u);
    EXPECT_EQ(header.headerGenNum, 0u);
}

// isHex picks the notation and must be set before parse(). The check that byteCount equals the
// size of bytes runs for each string that parse() returns from.
std::string stringOf(const std::string& text, bool hex, bool* good = nullptr)
{
    Source s(text);
    CStringType value(&s.file);
    value.isHex = hex;
    const bool ok = value.parse(s.at(0));
    if (good)
        *good = ok;
    EXPECT_EQ(value.byteCount, int32_t(value.bytes.size()));
    return value.bytes;
}

TEST(LinearizerStrings, EscapesAndHexadecimalDigits)
{
    const struct {
        const char* text; // after the opening delimiter
        bool hex;
        // The joined literals are needed in C++: "\x053" would be read as one escape. In the
        // hexadecimal rows a last odd digit is filled up with 0, so "4" gives 40, the "@", and
        // characters that are no digits are skipped.
        std::string bytes;
    } cases[] = {
        {"a\\)b) ", false, "a)b"},
        {"a(b)c) ", false, "a(b)c"},
        {"\\101) ", false, "A"},
        {"\\1x) ", false, std::string("\x01x")},
        {"\\0053) ", false, std::string("\x05") + "3"}, // three digits at most
        {"\\q) ", false, "q"},
        {"a\\\r\nb\\\nc\\\rd) ", false, "abcd"},
        {"\\n\\r\\t\\b\\f\\\\\\(\\)) ", false, "\n\r\t\b\f\\()"},
        {"\\1\\2) ", false, std::string("\x01\x02")},
        {"41 42 4> ", true, "AB@"},
        {"4 1zz42> ", true, "AB"},
        {"> ", true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(stringOf(c.text, c.hex), c.bytes) << "case: " << c.text;
}

TEST(LinearizerStrings, EndOfData)
{
    // A literal string cut by the end of the data is damaged data; a
    // hexadecimal one reads as far as it goes and answers false.
    try {
        // The backslash makes the parenthesis part of the text, so no closing one is left.
        stringOf("abc\\)", false);
        FAIL() << "an unterminated literal string was read";
    } catch (PDFLinearizeErr e) {
        EXPECT_EQ(e, LINERR_BAD_DATA);
    }
    bool good = true;
    // 41 and the filled-up 40 give "A@". The bytes are kept even though the answer is false.
    EXPECT_EQ(stringOf("414", true, &good), "A@");
    EXPECT_FALSE(good);

    // A string needs its source file.
    std::istringstream in("x)");
    CStringType orphan;
    try {
        orphan.parse(in);
        FAIL() << "a string without source file was read";
    } catch (PDFLinearizeErr e) {
        EXPECT_EQ(e, LINERR_NO_SOURCE);
    }
}

// parseText() takes a text without delimiters, so its end is the regular end: "414" answers true
// here and false from parse(). The second call replaces the bytes of the first.
TEST(LinearizerStrings, TextInMemory)
{
    Source s("");
    CStringType value(&s.file);
    EXPECT_TRUE(value.parseText("a\\051b", false));
    EXPECT_EQ(value.bytes, "a)b");
    EXPECT_TRUE(value.parseText("414", true));
    EXPECT_EQ(value.bytes, "A@");
}

TEST(LinearizerLengths, DirectAndIndirect)
{
    // Object 1 holds a length, object 2 a length that names object 1,
    // object 3 names itself.
    Source s(LinearizerTest::objects({"1234", "1 0 R", "3 0 R"}) + "/Length 1234 /Filter /X "
             + "/Length 2 0 R /N " + "/Length 3 0 R /N " + "/Length 9 0 R /N " + "/Length /X ");
    s.mapObjects();
    const std::string& text = s.input.str();
    auto valueAt = [&](const char* key, CLength& length) {
        // Seven is the size of "/Length", so the read begins at the blank before the value.
        std::istream& in = s.at(std::streamoff(text.find(key) + 7));
        const bool ok = length.readLength(in);
        std::string next;
        in.clear();
        // The token after the value shows that the stream comes back to the dictionary after
        // following a reference elsewhere in the file.
        readToken(in, next);
        return std::make_pair(ok, next);
    };

    CLength direct(&s.file);
    EXPECT_EQ(valueAt("/Length 1234", direct), std::make_pair(true, std::string("/Filter")));
    EXPECT_EQ(direct.length, 1234);
    // Object number 0 marks a length written directly.
    EXPECT_EQ(direct.lengthObjNum, 0u);

    CLength chain(&s.file);
    EXPECT_EQ(valueAt("/Length 2 0 R", chain), std::make_pair(true, std::string("/N")));
    EXPECT_EQ(chain.length, 1234);
    // The value comes by way of 2 and then 1, but the number kept is the one that the dictionary
    // names.
    EXPECT_EQ(chain.lengthObjNum, 2u);

    // A length that names itself ends at the depth cap instead of looping.
    CLength loop(&s.file);
    EXPECT_FALSE(valueAt("/Length 3 0 R", loop).first);

    CLength missing(&s.file);
    EXPECT_FALSE(valueAt("/Length 9 0 R", missing).first);

    CLength name(&s.file);
    EXPECT_FALSE(valueAt("/Length /X", name).first);
}

// An object stream (object 1) holding objects 2 and 3, and object 4 whose
// stream length is object 3.
std::string fileWithObjectStream(std::string& data)
{
    size_t first = 0;
    // Member 2 is 40 characters and a line feed, so member 3 starts at 41. The index is "2 0 3 41
    // ", nine bytes, which makes /First 9 and the whole data 9 + 41 + 2 = 52 bytes.
    data = LinearizerTest::objectStreamData({{2, "<< /Title (In a stream) /Kids [1 0 R] >>"}, {3, "5"}}, first);
    // The two "null" bodies hold places 2 and 3, so that the last body becomes object 4.
    return LinearizerTest::objects({"<< /Type /ObjStm /N 2 /First " + std::to_string(first) + " /Length "
                                        + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream",
                                    "null", "null", "<< /Length 3 0 R >>\nstream\nabcde\nendstream"});
}

TEST(LinearizerLengths, IndirectLengthInsideAnObjectStream)
{
    std::string data;
    Source s(fileWithObjectStream(data));
    s.mapObjects();
    // The entries made from the "null" bodies must go first: inObjectStream() uses emplace, which
    // leaves an existing key as it is.
    s.file.fileInfo.entries.erase(XrefKey{2, 0, 0});
    s.file.fileInfo.entries.erase(XrefKey{3, 0, 0});
    s.inObjectStream(2, 1, 0);
    s.inObjectStream(3, 1, 1);
    const std::string& text = s.input.str();
    CLength length(&s.file);
    // Object 3 is the second member of stream 1, with the text "5", the size of "abcde".
    EXPECT_TRUE(length.readLength(s.at(std::streamoff(text.find("3 0 R >>")))));
    EXPECT_EQ(length.length, 5);
    EXPECT_EQ(length.lengthObjNum, 3u);
}

// Records the body it was given.
class Recorder : public CObj {
public:
    using CObj::CObj;
    // Expects to start inside the dictionary and reads to the first ">>", so a nested dictionary
    // would end it early. Without a ">>" readToken() throws.
    bool parse(std::istream& in) override
    {
        ++calls;
        // The string gets this object's owner, since parsing one without a source file throws.
        CStringType value(owner, objNum, genNum, kind);
        std::string token;
        for (readToken(in, token); token != ">>"; readToken(in, token))
            if (token == "/Title" && (readToken(in, token), token == "("))
                value.parse(in), title = value.bytes;
        return true;
    }
    int calls = 0;
    std::string title;
};

TEST(LinearizerLoad, FromTheFileAndFromObjectStreams)
{
    std::string data;
    // The two added objects stand after the trailer line; mapObjects() still finds them because it
    // looks at the start of each line.
    Source s(fileWithObjectStream(data) + "5 0 obj\n<< /Title (In the file) >>\nendobj\n6 0 obj\n42\nendobj\n");
    s.mapObjects();
    s.file.fileInfo.entries.erase(XrefKey{2, 0, 0});
    s.inObjectStream(2, 1, 0);

    Recorder inFile(&s.file, 5, 0, 0, kBlockIndirect);
    inFile.load(s.file, false);
    EXPECT_EQ(inFile.title, "In the file");
    EXPECT_EQ(inFile.blockFlags & kBlockFromObjectStream, 0u);

    // An outline item in an object stream: parsed from its text, and the
    // text kept for the writer.
    Recorder outline(&s.file, 2, 0, kKindOutline, kBlockIndirect);
    outline.load(s.file, false);
    EXPECT_EQ(outline.title, "In a stream");
    EXPECT_NE(outline.blockFlags & kBlockFromObjectStream, 0u);
    ASSERT_EQ(s.file.objectTexts.count(2), 1u);
    // The lone line feed before "\r\nendobj" belongs to the stream data: the text runs to offset
    // 41, where the next member begins.
    EXPECT_EQ(s.file.objectTexts[2], "2 0 obj\r\n<< /Title (In a stream) /Kids [1 0 R] >>\n\r\nendobj\r\n");
    EXPECT_TRUE(s.file.infoObjectTexts.empty());

    Recorder info(&s.file, 2, 0, kKindInfo);
    // No indirect flag is set here; the true argument has load() look the object up. Its kind
    // sends the text to infoObjectTexts.
    info.load(s.file, true);
    EXPECT_EQ(info.calls, 1);
    EXPECT_EQ(s.file.infoObjectTexts.count(2), 1u);

    // A plain value after the header, and an object the map lacks, leave
    // the object untouched.
    Recorder plain(&s.file, 6, 0, 0, kBlockIndirect);
    plain.load(s.file, false);
    Recorder absent(&s.file, 40, 0, 0, kBlockIndirect);
    absent.load(s.file, false);
    EXPECT_EQ(plain.calls + absent.calls, 0);

    // Without the indirect flag, load parses where the stream stands.
    Recorder inline_(&s.file);
    // Two bytes further is just inside the "<<", where Recorder::parse() expects to start.
    s.at(std::streamoff(s.input.str().find("<< /Title (In the file)") + 2));
    inline_.load(s.file, false);
    EXPECT_EQ(inline_.title, "In the file");
}

// The stream passed in holds a complete object, but load() throws for want of an owner.
TEST(LinearizerLoad, NeedsItsSourceFile)
{
    CObj orphan;
    std::istringstream in("1 0 obj << >> endobj");
    try {
        orphan.load(in, true);
        FAIL() << "an object without source file was loaded";
    } catch (PDFLinearizeErr e) {
        EXPECT_EQ(e, LINERR_NO_SOURCE);
    }
}

} // namespace
