/*
 * Runs short PDF texts through the lexer and parser and compares the objects built and the codes
 * reported with expected ones. Control goes as in a content reader: readObject returns one object,
 * the caller pushes it on the operand stack, and a later reference or definition takes its numbers
 * from there. The parse helper does this for a whole text, and describe turns the resulting stack
 * into one string. Most faults arrive as codes through a callback and reading goes on, while some
 * broken streams throw; a parser made without a document has nowhere to report to but works the
 * same.
 */
#include "document/KwPDFImpl.h"
#include "object/KwPDFLexer.h"
#include "object/KwPDFParser.h"

#include <KwPDFLib/KwPDFLimits.h>
#include <KwPDFLib/KwPDFNameEnum.h>

#include "PdfTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KwPDFNS;

namespace {

// Given to a document together with the address of a vector, to which the codes are added. The
// tests declare that vector before the document, so it outlives it.
const auto collect = KwPDFTest::collectCodes<KwPDFError>;

// Reads every top-level object of the text; their serialised forms (a
// stream as "stream:" and its bytes, a dictionary as its entries) joined
// by "|", and the codes reported.
struct Parsed {
    std::string objects;
    std::vector<int> codes;
};

// Declared ahead because describeDictionary and describe call each other for nested values.
std::string describe(const KwPDFObjectImpl* object);

// Entries come out in the dictionary's own order, by name id and not by position in the text, so
// rows with several keys depend on that order.
std::string describeDictionary(const KwPDFObjectDictionary& d)
{
    std::string out = "<<";
    for (const auto& [key, value] : d.entries())
        out += "/" + key.toUTF8() + " " + describe(value.get()) + " ";
    return out + ">>";
}

// Recurses as deep as the object is nested, with no limit of its own, so the very deep texts
// further down are not passed through it. Null gives "-", and a procedure gives a fixed word.
std::string describe(const KwPDFObjectImpl* object)
{
    if (!object)
        return "-";
    if (auto* d = KwCommonNS::kw_cast<KwPDFObjectDictionary>(object))
        return describeDictionary(*d);
    if (auto* s = KwCommonNS::kw_cast<KwPDFObjectStream>(object)) {
        std::string filters;
        for (KwPDFName f : s->filters())
            filters += std::string(" ") + f.toString();
        // The size is passed along because stream data may hold zero bytes. Filters follow under
        // the names the parser settled on, so /AHx shows as ASCIIHexDecode.
        return "stream(" + std::string(reinterpret_cast<const char*>(s->getData()->getBuffer()), static_cast<size_t>(s->getData()->size())) + ")" + filters;
    }
    if (auto* o = KwCommonNS::kw_cast<KwPDFObjectObj>(object))
        return std::to_string(o->getObjectId().getObjectNumber()) + " " + std::to_string(o->getObjectId().getGeneration())
            + " obj " + describe(o->getObject().get());
    if (auto* a = KwCommonNS::kw_cast<KwPDFObjectArray>(object)) {
        std::string out = "[";
        for (int i = 0; i < a->size(); ++i)
            out += (i ? " " : "") + describe(a->getElement(i).get());
        return out + "]";
    }
    if (object->getObjectType() == KwPDFObjectTypeType4Func)
        return "proc";
    return object->serialize();
}

Parsed parse(const std::string& text, bool strictCheck)
{
    Parsed result;
    KwPDFImpl document(collect, &result.codes);
    // The flag goes on the document before anything is read, since it decides which codes come
    // out.
    if (strictCheck)
        document.setFlags(document.flags() | KwPDFImpl::FlagStrictCheck);
    KwPDFLexer lexer(text);
    KwPDFParser parser(&document, lexer);
    // As a content reader does, every object read goes on the operand
    // stack, where references and definitions find their numbers.
    for (int guard = 0; guard < 100; ++guard) {
        int64_t position = 0;
        KwPDFObjectPtr object = parser.readObject(position);
        // A null object alone does not end the loop, as the parser may have given up on something
        // with more text behind it. Pushing that null changes nothing, and the loop count bounds
        // the reading if the end is not reached.
        if (!object && lexer.getTokenKind() == KwPDFLexer::KindEnd)
            break;
        parser.pushOperand(object);
    }
    for (int i = 0; i < parser.operandCount(); ++i)
        result.objects += (i ? "|" : "") + describe(parser.operandAt(i).get());
    return result;
}

} // namespace

TEST(KwPDFParser, ObjectsAndTheirDiagnostics)
{
    struct Case {
        const char* what;
        std::string text;
        // What is left on the operand stack at the end; empty when the object was given up, as for
        // an unterminated array.
        std::string objects;
        std::vector<int> codes; // without the strict check
        std::vector<int> strictCodes; // with it
    };
    // The ten digits match the length exactly: neither the line end after the stream keyword nor
    // the one before endstream counts as data.
    const std::string stream10 = "<< /Length 10 >>\nstream\r\n0123456789\nendstream";
    // In "1 0 obj 5 6 0 obj 7 endobj" the 5 is the first object's value, and 6 0 stays free for
    // the next definition. In "5 [R]" the reference may not reach outside the array for the 5, so
    // it becomes 0 0 R. When Length is wrong the data runs up to endstream less the line end
    // before it, but without any Length that line end is kept. In "/A#4" the sign has no two hex
    // digits after it, so it is kept literally and written back as #23.
    const Case cases[] = {
        { "numbers and keywords", "1 -2.5 true false null Tj", "1|-2.5|true|false|null|Tj", {}, {} },
        { "strings and names", "(a\\)b) <4142> /A#20B", "(a\\)b)|<4142>|/A#20B", {}, {} },
        { "unterminated array", "[1 2", "", { 1061 }, { 1061 } },
        { "nested arrays", "[1 [2 [3]] /x]", "[1 [2 [3]] /x]", {}, {} },
        { "missing value", "<< /A 1 /B >>", "<</A 1 /B null >>", { 1071 }, { 1071 } },
        { "duplicate key", "<< /A 1 /A 2 >>", "<</A 1 >>", {}, { 1070 } },
        { "key not a name", "<< 5 /A 1 >>", "<</A 1 >>", { 1069 }, { 1069 } },
        { "unterminated dictionary", "<< /A 1", "", { 1061 }, { 1061 } },
        { "reference", "7 0 R", "7 0 R", {}, {} },
        { "reference without generation", "7 R", "7 0 R", { 1053 }, { 1053 } },
        { "reference alone", "R", "0 0 R", { 1052 }, { 1052 } },
        { "references in an array", "[1 0 R 2 0 R]", "[1 0 R 2 0 R]", {}, {} },
        { "a reference never takes outer operands", "5 [R]", "5|[0 0 R]", { 1052 }, { 1052 } },
        { "object", "1 0 obj << /A [1 2] >> endobj", "1 0 obj <</A [1 2] >>", {}, {} },
        { "empty object", "1 0 obj endobj", "1 0 obj null", {}, { 1058 } },
        { "object cut by the next", "1 0 obj [1 2 3 0 obj 4 endobj", "1 0 obj [1 2]|3 0 obj 4", { 1061, 2083 }, { 1061, 1059 } },
        { "object without endobj at the end", "1 0 obj 5", "1 0 obj 5", { 2083 }, { 1059 } },
        { "too many contents", "1 0 obj 5 6 endobj", "1 0 obj 5|6|endobj", { 2083 }, { 1059 } },
        { "a reference as the whole value", "1 0 obj 2 0 R endobj", "1 0 obj 2 0 R", {}, {} },
        { "two integers, then a definition", "1 0 obj 5 6 0 obj 7 endobj", "1 0 obj 5|6 0 obj 7", { 2083 }, { 1059 } },
        { "stray closers", ") ] >> } 1", "1", { 1048, 1048, 1048, 1048 }, { 1048, 1048, 1048, 1048 } },
        { "two slashes", "//A", "/|/A", {}, {} },
        { "bad names", "/A#4 /" + std::string(130, 'n'), "/A#234|/" + std::string(130, 'n'), { 1050, 1051 }, { 1050, 1051 } },
        { "stream", "1 0 obj " + stream10 + " endobj", "1 0 obj stream(0123456789)", {}, {} },
        { "stream length too short", "<< /Length 4 >> stream\n0123456789\r\nendstream", "stream(0123456789)", { 2121 }, { 1097 } },
        { "stream length beyond the data", "<< /Length 2147483647 >> stream\n0123456789\nendstream", "stream(0123456789)", { 2121 }, { 1097 } },
        { "empty stream with a wrong length", "<< /Length 5 >> stream\r\nendstream", "stream()", { 2121 }, { 1097 } },
        { "stream without length", "<< >> stream\nab cd\nendstream", "stream(ab cd\n)", {}, { 1067 } },
        { "stream without endstream", "<< /Length 2 >> stream\nabcdef", "null", { 1084 }, { 1084 } },
        { "filter alias", "<< /Length 2 /Filter /AHx >> stream\n41\nendstream", "stream(41) ASCIIHexDecode", { 2119 }, { 2119 } },
        { "unknown filter", "<< /Length 2 /Filter [/Foo /Fl 3] >> stream\n41\nendstream", "stream(41) FlateDecode", { 1094, 2119, 1042 }, { 1094, 2119, 1042 } },
        { "invalid filter entry", "<< /Length 2 /Filter 3 >> stream\n41\nendstream", "stream(41)", { 1067 }, { 1067 } },
        { "external stream data", "<< /Length 2 /F (x.bin) >> stream\n41\nendstream", "stream(41)", { 2999 }, { 2999 } },
        { "no endstream after the data", "<< /Length 2 >> stream\n41 xx", "null", { 1084 }, { 1084 } },
        { "data run past the length", "<< /Length 2 >> stream\n41 xx endstream", "stream(41 xx )", { 2121 }, { 1097 } },
        { "comments", "1 % note\n2", "1|2", {}, {} },
        { "procedure run at once", "{ 2 3 add } 3", "5|proc|3", {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Parsed plain = parse(c.text, false);
        EXPECT_EQ(plain.objects, c.objects);
        EXPECT_EQ(plain.codes, c.codes);
        Parsed strict = parse(c.text, true);
        // Expects the same objects as before: for these texts the strict check changes which codes
        // are reported, not what is built.
        EXPECT_EQ(strict.objects, c.objects);
        EXPECT_EQ(strict.codes, c.strictCodes);
    }
}

TEST(KwPDFParser, ErrorsEndTheOperation)
{
    struct Case {
        const char* text;
        int code;
    };
    // A negative length, a length of the wrong type and a stream keyword after something other
    // than a dictionary each have a code of their own. Unlike a length that is merely too short or
    // too long, they are not repaired.
    for (Case c : { Case { "<< /Length -1 >> stream\nx\nendstream", 221 }, Case { "<< /Length /X >> stream\nx\nendstream", 220 },
             Case { "5 stream\nx\nendstream", 223 } }) {
        std::vector<int> codes;
        KwPDFImpl document(collect, &codes);
        std::string text = c.text;
        KwPDFLexer lexer(text);
        KwPDFParser parser(&document, lexer);
        int64_t position = 0;
        try {
            // Three reads are enough to get past what precedes the stream keyword, such as the 5
            // in the last text, and to reach the keyword itself.
            for (int i = 0; i < 3; ++i)
                parser.pushOperand(parser.readObject(position));
            // Reached just when all the reads return normally.
            ADD_FAILURE() << c.text << " did not throw";
        } catch (const KwPDFError& error) {
            EXPECT_EQ(error.code, c.code) << c.text;
        }
        // Without a document the error is thrown too, and warnings are
        // dropped.
        KwPDFLexer again(text);
        // A new lexer starts over from the beginning, because the first one stopped in the middle
        // of the text when the error was thrown.
        KwPDFParser alone(nullptr, again);
        auto readAll = [&] {
            for (int i = 0; i < 3; ++i)
                alone.pushOperand(alone.readObject(position));
        };
        EXPECT_THROW(readAll(), KwPDFError) << c.text;
    }
    std::string warnings = "[1 2";
    KwPDFLexer lexer(warnings);
    KwPDFParser alone(nullptr, lexer);
    int64_t position = 0;
    EXPECT_EQ(alone.readObject(position), nullptr);
    // The 1 and 2 of the abandoned array do not stay behind as operands.
    EXPECT_EQ(alone.operandCount(), 0);
}

TEST(KwPDFParser, PositionsStacksAndModes)
{
    // The positions checked below count from the start of the text: the array opens at 2, /A is at
    // 5, 12 at 9 and R at 14.
    std::string text = "  [1 /A] 12 0 R //B";
    KwPDFLexer lexer(text);
    KwPDFParser parser(nullptr, lexer, 8, 3);
    // Starts at a value no object can have, so the check shows that readObject filled it in.
    int64_t position = -1;
    KwPDFObjectPtr array = parser.readObject(position);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(array->getOffset(), 2);
    EXPECT_EQ(KwCommonNS::kw_cast<KwPDFObjectArray>(array.get())->getElement(1)->getOffset(), 5);
    parser.pushOperand(parser.readObject(position)); // 12
    parser.pushOperand(parser.readObject(position)); // 0
    // Index -1 is the top of the stack, the operand pushed last, while 0 counts from the bottom.
    // An index past the end gives null.
    EXPECT_EQ(parser.operandAt(-1)->getInteger(), 0);
    EXPECT_EQ(parser.operandAt(0)->getInteger(), 12);
    EXPECT_EQ(parser.operandAt(2), nullptr);
    KwPDFObjectPtr reference = parser.readObject(position);
    EXPECT_EQ(reference->serialize(), "12 0 R");
    // A reference takes the position of its R, not of the 12 five bytes earlier. Its two numbers
    // are popped, which leaves the stack empty.
    EXPECT_EQ(reference->getOffset(), 14);
    EXPECT_EQ(parser.operandCount(), 0);
    // The mode holds for the reads that follow. Here the two slashes start one name, where the
    // default mode gives an empty name and then the name.
    parser.setMode(KwPDFParser::ModeCMap);
    EXPECT_EQ(parser.readObject(position)->getString(), "B"); // a name in a CMap program
    // The parser was made with 3 as its last argument, and index 3 is already outside the range.
    EXPECT_NE(parser.premadeReal(2), nullptr);
    EXPECT_EQ(parser.premadeReal(3), nullptr);
    // Null is ignored, so the result of readObject can be pushed without a check. Popping an empty
    // stack gives null as well.
    parser.pushOperand(nullptr);
    EXPECT_EQ(parser.operandCount(), 0);
    EXPECT_EQ(parser.popOperand(), nullptr);
    EXPECT_EQ(parser.popDictionary(), nullptr);
    parser.pushDictionary(KwCommonNS::makeKw<KwPDFObjectDictionary>());
    EXPECT_NE(parser.currentDictionary(), nullptr);
    EXPECT_NE(parser.popDictionary(), nullptr);

    // "def" among a CMap dictionary's entries is skipped silently.
    std::vector<int> codes;
    KwPDFImpl document(collect, &codes);
    std::string cmap = "<< /Registry (Adobe) def /Ordering (Japan1) def >>";
    KwPDFLexer cmapLexer(cmap);
    KwPDFParser cmapParser(&document, cmapLexer);
    cmapParser.setMode(KwPDFParser::ModeCMap);
    KwPDFObjectPtr dictionary = cmapParser.readObject(position);
    // Six tokens make two entries: each def is dropped, and is not taken for the next key or
    // value.
    EXPECT_EQ(KwCommonNS::kw_cast<KwPDFObjectDictionary>(dictionary.get())->size(), 2);
    EXPECT_TRUE(codes.empty());
}

TEST(KwPDFParser, NestingIsBounded)
{
    // 100,000 nested arrays: one warning, no recursion past the cap.
    for (const char* open : { "[", "<<" }) {
        std::string text;
        for (int i = 0; i < 100000; ++i)
            text += open;
        text += " 1";
        std::vector<int> codes;
        KwPDFImpl document(collect, &codes);
        KwPDFLexer lexer(text);
        KwPDFParser parser(&document, lexer);
        int64_t position = 0;
        // The result does not matter; a parser that recursed once per bracket could run out of
        // call stack here.
        parser.readObject(position);
        // Counts one code among whatever else is reported, since the brackets are also never
        // closed. A warning per level would give nearly 100,000.
        EXPECT_EQ(std::count(codes.begin(), codes.end(), int(PDFW_NestedTooDeeply)), 1) << open;
    }
    // Procedures nested in a procedure are skipped, counting braces, until
    // a branch runs them: no recursion at all.
    {
        std::string text(100000, '{');
        std::vector<int> codes;
        KwPDFImpl document(collect, &codes);
        KwPDFLexer lexer(text);
        KwPDFParser parser(&document, lexer);
        int64_t position = 0;
        // A procedure object is returned even though its closing brace is missing, and the missing
        // token is reported just once for all the open levels.
        EXPECT_NE(parser.readObject(position), nullptr);
        EXPECT_EQ(codes, std::vector<int> { int(PDFW_MissingToken) });
    }
    // Exactly as deep as the cap allows and properly closed, so it has to succeed; a limit that is
    // off by one shows here.
    std::string deep = std::string(Limits::kMaxObjectDepth, '[') + std::string(Limits::kMaxObjectDepth, ']');
    KwPDFLexer lexer(deep);
    KwPDFParser parser(nullptr, lexer);
    int64_t position = 0;
    KwPDFObjectPtr array = parser.readObject(position);
    // Stops the test on null, because the next line dereferences the array.
    ASSERT_NE(array, nullptr);
    EXPECT_TRUE(array->isArray());
}
