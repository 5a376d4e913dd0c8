// Charstring tokens and the Type 1 ciphers.
#include "Type1TestSupport.h"
#include "type1/T1_CharString.h"
#include "type1/T1_Cipher.h"
#include "type1/T1_ProgramLayout.h"
#include "SfntTestSupport.h"

#include <KwCommon/KwMemStream.h>

#include <gtest/gtest.h>

#include <sstream>

using namespace KwFontService_NS;

namespace {

// The charstring of plain bytes: four leading zero bytes, then body,
// encrypted as a font stores it.
std::vector<uint8_t> encryptedCharString(std::initializer_list<uint8_t> body)
{
    std::vector<uint8_t> bytes = { 0, 0, 0, 0 };
    bytes.insert(bytes.end(), body);
    // The cipher runs over the lead bytes too, since each encrypted byte feeds the state for the
    // next one. The tokenizer drops those four after decrypting, so the first token starts at
    // body's first byte.
    t1Encrypt(bytes, kT1CharStringKey);
    return bytes;
}

std::string tokenText(const std::vector<T1_CharToken>& tokens)
{
    std::string text;
    for (const T1_CharToken& t : tokens)
        text += (text.empty() ? "" : " ") + t.text();
    return text;
}

TEST(Type1CharStringTest, NumberAndOperatorEncodings)
{
    struct Case {
        // Refers to an array it does not own. The braces in kCases build that array with the
        // table's own lifetime; a row filled from a temporary list would dangle.
        std::initializer_list<uint8_t> body;
        const char* tokens;
    };
    // One byte b from 32 to 246 is b - 139. A first byte of 247 to 250 takes a second byte w: (b -
    // 247) * 256 + w + 108, so 250 255 is 768 + 255 + 108 = 1131; 251 to 254 mirror this for
    // negative values. After 255 come four bytes of a signed big-endian number, so 0 0 1 0 is 256.
    // Operators without a known name print as ? and their code, with 12-n for the two-byte ones.
    static const Case kCases[] = {
        { { 139 }, "0" },
        { { 32 }, "-107" },
        { { 246 }, "107" },
        { { 247, 0 }, "108" },
        { { 250, 255 }, "1131" },
        { { 251, 0 }, "-108" },
        { { 254, 255 }, "-1131" },
        { { 255, 0, 0, 1, 0 }, "256" },
        { { 255, 255, 255, 255, 255 }, "-1" },
        { { 255, 128, 0, 0, 0 }, "-2147483648" },
        { { 13, 14 }, "hsbw endchar" },
        { { 2, 15, 31 }, "?2 ?15 hvcurveto" },
        { { 12, 3, 12, 33, 12, 16 }, "?12-3 setcurrentpoint callothersubr" },
        // Numbers cut off by the end add nothing and end the list.
        { { 139, 247 }, "0" },
        { { 139, 255, 1, 2 }, "0" },
        { { 139, 12 }, "0" },
    };
    for (const Case& c : kCases) {
        std::vector<uint8_t> bytes = encryptedCharString(c.body);
        std::vector<T1_CharToken> tokens;
        EXPECT_EQ(tokenizeCharString(bytes, tokens), -1);
        EXPECT_EQ(tokenText(tokens), c.tokens);
    }
}

TEST(Type1CharStringTest, SeacPositionAndShortCharStrings)
{
    struct Case {
        std::initializer_list<uint8_t> body;
        // Index of the seac token in the list, not a byte offset: in the first row five numbers
        // come before it, giving 5, though its bytes start at offset 6 of the body. -1 stands for
        // no seac, as 0 is a real position.
        int32_t seac;
        const char* tokens;
    };
    static const Case kCases[] = {
        // asb adx ady bchar achar seac endchar: A (65) with acute (194).
        { { 139, 139, 139, 65 + 139, 247, 194 - 108, 12, 6, 14 }, 5,
            "0 0 0 65 194 seac endchar" },
        // Two seacs: the last one counts.
        { { 139, 12, 6, 139, 139, 12, 6 }, 4, "0 seac 0 0 seac" },
        { { 12, 6 }, 0, "seac" },
    };
    for (const Case& c : kCases) {
        std::vector<uint8_t> bytes = encryptedCharString(c.body);
        std::vector<T1_CharToken> tokens;
        EXPECT_EQ(tokenizeCharString(bytes, tokens), c.seac) << c.tokens;
        EXPECT_EQ(tokenText(tokens), c.tokens);
    }
    // Four bytes are only the lead, so 4 is the largest size that holds no token; shorter input
    // must not be read past its end.
    for (size_t size : { 0u, 3u, 4u }) {
        std::vector<uint8_t> bytes(size, 0x41);
        std::vector<T1_CharToken> tokens;
        EXPECT_EQ(tokenizeCharString(bytes, tokens), -1) << size;
        EXPECT_TRUE(tokens.empty());
    }

    // The stream form decrypts in place as well.
    std::vector<uint8_t> bytes = encryptedCharString({ 139, 12, 6 });
    KwCommonNS::KwMemStream stream;
    stream.writeStr(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    std::vector<T1_CharToken> tokens;
    EXPECT_EQ(tokenizeCharString(stream, tokens), 1);
    std::string plain;
    stream.rdbuf()->appendToString(plain);
    // The lead bytes stay in the stream, decrypted to zeros. The explicit length 7 keeps the zero
    // bytes of the literal, and replace puts 139 at index 4, so the compared bytes are 0 0 0 0 139
    // 12 6.
    EXPECT_EQ(plain, std::string("\0\0\0\0\xD7\x0C\x06", 7).replace(4, 1, 1, char(139)));
}

TEST(Type1CharStringTest, CiphersRoundTripOverStreamsAndBuffers)
{
    std::string data;
    for (int i = 0; i < 1000; ++i)
        data.push_back(static_cast<char>(i * 37 + 11));
    const struct {
        void (*encrypt)(KwCommonNS::KwMemStream&);
        void (*decrypt)(KwCommonNS::KwMemStream&);
        uint16_t key;
    } kCiphers[] = {
        { eexecEncrypt, eexecDecrypt, kT1EexecKey },
        { charStringEncrypt, charStringDecrypt, kT1CharStringKey },
    };
    for (const auto& cipher : kCiphers) {
        // 1000 bytes span many blocks of 64, and the cipher state must carry over from one to the
        // next. A restart at a block edge would make the result differ from the single buffer
        // encrypted below.
        KwCommonNS::KwMemStream stream(nullptr, 64); // blocks smaller than the data
        stream.writeStr(data);
        cipher.encrypt(stream);
        std::string encrypted;
        stream.rdbuf()->appendToString(encrypted);
        EXPECT_NE(encrypted, data);
        std::string buffer = data;
        t1Encrypt(std::span<uint8_t>(reinterpret_cast<uint8_t*>(buffer.data()), buffer.size()),
                  cipher.key);
        EXPECT_EQ(buffer, encrypted);
        cipher.decrypt(stream);
        std::string back;
        stream.rdbuf()->appendToString(back);
        EXPECT_EQ(back, data);
    }
    // The known start of an eexec part: four bytes that decrypt a
    // well-known program's first plain text.
    std::string plain = "0000dup /Private";
    std::string copy = plain;
    t1Encrypt(std::span<uint8_t>(reinterpret_cast<uint8_t*>(copy.data()), copy.size()), kT1EexecKey);
    t1Decrypt(std::span<uint8_t>(reinterpret_cast<uint8_t*>(copy.data()), copy.size()), kT1EexecKey);
    EXPECT_EQ(copy, plain);
    KwCommonNS::KwMemStream empty;
    eexecDecrypt(empty);
    EXPECT_EQ(empty.length(), 0);
}

TEST(Type1CharStringTest, ReadTokenSplitsAtSpacesOnly)
{
    const std::string data = std::string("RD \x01\x02 \x03", 7);
    T1_ByteCursor cursor { data };
    EXPECT_EQ(readToken(cursor), "RD");
    // The space that ends the token is consumed with it, so the position is on the first binary
    // byte after RD.
    EXPECT_EQ(cursor.pos, 3u);
    EXPECT_EQ(readToken(cursor), std::string_view("\x01\x02", 2));
    EXPECT_EQ(readToken(cursor), "\x03");
    EXPECT_TRUE(cursor.atEnd());
    EXPECT_EQ(readToken(cursor), "");

    const std::string lines = "a\tb\nc";
    T1_ByteCursor rest { lines };
    // Tabs and line ends do not end a token, so callers that need the next line move the position
    // themselves.
    EXPECT_EQ(readToken(rest), lines);
}

// Every charstring of a base font tokenizes to the text that t1disasm
// gives for it.
TEST(Type1CharStringTest, TokensOfEveryCharStringMatchDisassembler)
{
    for (const std::string& name : { std::string("NimbusSans-Regular"), std::string("D050000L") }) {
        const std::string path = Type1Test::urwPath(name);
        int status = 0;
        const std::string text = Type1Test::run("t1disasm " + shellQuoted(path), &status);
        ASSERT_EQ(status, 0) << "t1disasm (t1utils)";
        // Entries look like "/A {\n\t17 667 hsbw\n\t...\n\t}ND": the tokens
        // of one glyph are the words between the braces.
        std::map<std::string, std::string> expected;
        // Starts at the dictionary so that earlier definitions are not taken for glyphs. From here
        // glyph is the state of the loop: empty between entries, the current name inside one.
        std::istringstream in(text.substr(text.find("/CharStrings")));
        std::string line, glyph, words;
        while (std::getline(in, line)) {
            if (glyph.empty()) {
                if (line.size() > 2 && line[0] == '/' && line.ends_with(" {"))
                    glyph = line.substr(1, line.size() - 3);
                continue;
            }
            if (line.find_first_not_of("\t ") != std::string::npos
                && line[line.find_first_not_of("\t ")] == '}') {
                expected[glyph] = words;
                glyph.clear();
                words.clear();
                continue;
            }
            std::istringstream ws(line);
            std::string w;
            while (ws >> w)
                words += (words.empty() ? "" : " ") + w;
        }
        ASSERT_GT(expected.size(), 100u) << name;

        // The charstrings themselves, through the program's private part.
        std::string file = SfntTest::readFile(path.c_str());
        KwFontService_NS::T1_ProgramParts parts;
        ASSERT_TRUE(splitT1TextProgram(file, parts));
        // Decrypts in place; the four lead bytes remain at the front, which does not matter
        // because the dictionary is searched by name.
        t1Decrypt(std::span<uint8_t>(reinterpret_cast<uint8_t*>(parts.privatePart.data()),
                                     parts.privatePart.size()),
                  kT1EexecKey);
        const std::string_view priv = parts.privatePart;
        T1_ByteCursor cursor { priv, priv.find("/CharStrings") };
        readToken(cursor);
        const int count = std::atoi(std::string(readToken(cursor)).c_str());
        cursor.pos = priv.find('/', cursor.pos);
        int compared = 0;
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(cursor.consume("/"));
            const std::string glyphName(readToken(cursor));
            const int n = std::atoi(std::string(readToken(cursor)).c_str());
            // Skips the read operator and its one space, leaving the position on the first
            // charstring byte.
            readToken(cursor);
            // A copy, because tokenizing decrypts in place and priv views the program itself.
            std::string bytes(priv.substr(cursor.pos, static_cast<size_t>(n)));
            // Steps over the n binary bytes before looking for the line end, since they may
            // contain a newline themselves.
            cursor.pos = priv.find('\n', cursor.pos + static_cast<size_t>(n)) + 1;
            std::vector<T1_CharToken> tokens;
            tokenizeCharString(std::span<uint8_t>(reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()), tokens);
            EXPECT_EQ(tokenText(tokens), expected[glyphName]) << name << " " << glyphName;
            ++compared;
        }
        EXPECT_EQ(compared, static_cast<int>(expected.size())) << name;
    }
}

} // namespace
