#include <KwCommon/KwColor.h>
#include <KwCommon/KwParser.h>
#include <KwCommon/KwTokenizer.h>

#include <gtest/gtest.h>

#include "TestText.h"

#include <string>

using namespace KwCommonNS;

namespace {

// The token stream of a text as "type:text" items: N name, # number,
// S string, C colour, U URI, ? unparsed text, the character for delimiters.
std::string stream(const char* text, int32_t type, int mode = 0)
{
    KwTokenizer t(UnicodeString::fromUTF8(text), type);
    std::string out;
    for (int guard = 0; guard < 100; ++guard) {
        KwValue v = mode == 1 ? t.nextTokenValueSigned()
            : mode == 2       ? t.nextTokenValueFunc()
                              : t.nextTokenValue();
        int32_t k = t.getTokenType();
        if (k == KwTokenizer::TOKEN_END) {
            EXPECT_TRUE(v.isNull());
            break;
        }
        if (!out.empty())
            out += ' ';
        switch (k) {
        case KwTokenizer::TOKEN_NAME:
            out += "N:";
            break;
        case KwTokenizer::TOKEN_NUMBER:
            out += "#:";
            break;
        case KwTokenizer::TOKEN_STRING:
            out += "S:";
            break;
        case KwTokenizer::TOKEN_COLOR:
            out += "C:";
            break;
        case KwTokenizer::TOKEN_URI:
            out += "U:";
            break;
        case KwTokenizer::TOKEN_UNPARSED:
            out += "?:";
            break;
        default:
            EXPECT_TRUE(v.isDelimiter());
            EXPECT_EQ(v.getStringValue().char32At(0), k);
            break;
        }
        out += utf8(v.toString());
    }
    return out;
}

} // namespace

TEST(KwTokenizerTest, TokenStreams)
{
    struct Case {
        const char* text;
        int32_t type;
        int mode; // 0 plain, 1 signed, 2 function calls as items
        const char* tokens;
    };
    static const Case cases[] = {
        // Operators are delimiters; signs are not read with numbers.
        { "1pt-2pt", 0, 0, "#:1pt - #:2pt" },
        { "1pt -2pt", 0, 1, "#:1pt #:-2pt" },
        { "-.5em", 0, 1, "#:-0.5em" },
        { "- 5", 0, 1, "- #:5" },
        { "3 * (4 + 2) div 2", 0, 0, "#:3 * ( #:4 + #:2 ) N:div #:2" },
        { "from-parent(font-size)", 0, 0, "N:from-parent ( N:font-size )" },
        // XSL-FO names may hold "." and "-"; CSS names may start with "-".
        { "a.b-c _x", 0, 0, "N:a.b-c N:_x" },
        { "a.b", 1, 0, "N:a . N:b" },
        { "-kwr-foo -x", 1, 0, "N:-kwr-foo N:-x" },
        { "-x", 2, 0, "- N:x" },
        { "-x", 0, 0, "- N:x" },
        // Strings, escapes only in CSS.
        { "'a b' \"c'd\"", 0, 0, "S:a b S:c'd" },
        { "'a\\41 b'", 0, 0, "S:a\\41 b" },
        { "'a\\41 b' 'x\\'y'", 1, 0, "S:aAb S:x'y" },
        { "'open", 0, 0, "S:open" },
        // Colours: 3 or 6 hex digits; otherwise "#" is a delimiter.
        { "#fff #A0B0C0", 0, 0, "C:#ffffff C:#a0b0c0" },
        { "#CMYK", 0, 0, "# N:CMYK" },
        { "#abcd", 0, 0, "# N:abcd" },
        // Exponents in CSS only.
        { "1e3 2em", 1, 0, "#:1000 #:2em" },
        { "1e3", 0, 0, "?:1e3" },
        { "12foo 3", 0, 0, "?:12foo #:3" },
        { "2147483648", 0, 0, "#:2147483648" },
        // A number beyond the range of a real value is text, like a number
        // with an unknown unit.
        { "0.3e2534 1", 1, 0, "?:0.3e2534 #:1" },
        { "-1e40%,2", 1, 1, "?:-1e40% , #:2" },
        { "1e39pt", 1, 0, "?:1e39pt" },
        { "3e38pt", 1, 0, "#:300000000549775575777803994281145270272pt" },
        { "10% 3* 2*3", 0, 0, "#:10% #:3* #:2 * #:3" },
        // url(...) is one token in CSS; a function in XSL-FO.
        { "url( 'a b.png' ) url(x.svg#f)", 1, 0, "U:a b.png U:x.svg#f" },
        { "url(x)", 0, 0, "N:url ( N:x )" },
        // Function calls as one item.
        { "rgb(1, 2, 3) 2px calc((1px + 2px) * 2)", 1, 2,
            "?:rgb(1, 2, 3) #:2px ?:calc((1px + 2px) * 2)" },
        { "f(')' ) x", 1, 2, "?:f(')' ) N:x" },
        { "a:b;c,d", 1, 0, "N:a : N:b ; N:c , N:d" },
        { "\xE2\x82\xAC \xF0\x9D\x92\x9C", 0, 0, "N:\xE2\x82\xAC N:\xF0\x9D\x92\x9C" },
        { "  ", 0, 0, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(stream(c.text, c.type, c.mode), c.tokens);
    }
}

TEST(KwTokenizerTest, DelimiterCodesAndPushBack)
{
    KwTokenizer t(u"a ( ) * + , - / b", 0);
    EXPECT_EQ(t.nextToken(), KwTokenizer::TOKEN_NAME);
    const int32_t codes[] = { 40, 41, 42, 43, 44, 45, 47 };
    for (int32_t c : codes)
        EXPECT_EQ(t.nextToken(), c);
    EXPECT_EQ(t.nextToken(), KwTokenizer::TOKEN_NAME);
    int32_t end = t.getPtr();
    EXPECT_EQ(end, t.getText().length());
    // A pushed-back token is read again; the position stays after it.
    t.pushBack();
    EXPECT_EQ(t.getPtr(), end);
    EXPECT_EQ(utf8(t.nextTokenValue().toString()), "b");
    EXPECT_EQ(t.nextToken(), KwTokenizer::TOKEN_END);
    EXPECT_EQ(t.nextToken(), KwTokenizer::TOKEN_END);
    EXPECT_TRUE(t.nextTokenValue().isNull());
}

TEST(KwTokenizerTest, PositionAfterTokens)
{
    KwTokenizer t(u"1pt -2pt", 0);
    t.nextToken();
    EXPECT_EQ(t.getPtr(), 3);
    t.nextToken(); // the "-"
    EXPECT_EQ(t.getPtr(), 5);
    EXPECT_EQ(t.getText().charAt(t.getPtr() - 1), u'-');
    EXPECT_EQ(t.getText().charAt(t.getPtr() - 2), u' ');
}

TEST(KwTokenizerTest, TypeChangesMidStream)
{
    KwTokenizer t(u"calc(1e1 -x)", 1);
    EXPECT_EQ(t.nextToken(), KwTokenizer::TOKEN_NAME);
    EXPECT_EQ(t.nextToken(), u'(');
    t.setType(2);
    EXPECT_EQ(utf8(t.nextTokenValue().toString()), "10");
    EXPECT_EQ(t.nextToken(), u'-');
    EXPECT_EQ(t.nextToken(), KwTokenizer::TOKEN_NAME);
}

// Items of nextSeparatedValue until the first empty one, joined by "|".
TEST(KwTokenizerTest, SeparatedItems)
{
    struct Case {
        const char* text;
        char16_t sep;
        const char* items;
    };
    static const Case cases[] = {
        { "Arial, 'Times New Roman' , serif", u',', "Arial|Times New Roman|serif" },
        { "a,,b", u',', "a" }, // two separators: an empty item stops
        { "a,b,", u',', "a|b" },
        { "", u',', "" },
        { "'a,b', \"c,d\"", u',', "a,b|c,d" }, // quotes protect separators
        { "f(1,2), g", u',', "f(1,2)|g" }, // so do parentheses
        { "a  b\tc ", u' ', "a|b|c" },
        { "x_y_z", u'_', "x|y|z" },
        { "'it''s'", u',', "it''s" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KwTokenizer t(UnicodeString::fromUTF8(c.text), 0);
        std::string out;
        for (int guard = 0; guard < 20; ++guard) {
            UnicodeString item = t.nextSeparatedValue(c.sep);
            if (item.isEmpty())
                break;
            if (!out.empty())
                out += '|';
            out += utf8(item);
        }
        EXPECT_EQ(out, c.items);
        EXPECT_TRUE(t.nextSeparatedValue(c.sep).isEmpty() || std::string(c.text) == "a,,b");
    }
}

TEST(KwTokenizerTest, UrlArgumentUpToClosingParenthesis)
{
    // The expression evaluator reads "url" and "(" and then the raw text.
    KwTokenizer t(u"url('a (1).png') 2pt", 0);
    EXPECT_EQ(t.nextToken(), KwTokenizer::TOKEN_NAME);
    EXPECT_EQ(t.nextToken(), u'(');
    EXPECT_EQ(utf8(t.nextSeparatedValue(u')')), "a (1).png");
    EXPECT_EQ(utf8(t.nextTokenValue().toString()), "2pt");

    // A pushed-back token is part of the raw text.
    KwTokenizer u(u"(x, y)", 0);
    u.nextToken();
    u.nextToken();
    u.pushBack();
    EXPECT_EQ(utf8(u.nextSeparatedValue(u',')), "x");
    EXPECT_EQ(utf8(u.nextSeparatedValue(u')')), "y");
}

// Document texts are untrusted: every text, however broken, is read to its
// end in a bounded number of tokens, and the parsers never fail.
TEST(KwTokenizerTest, ArbitraryTextEnds)
{
    static const char16_t alphabet[] = u"0123.e-+*/%#()'\"\\,;:_ aZu(rl)\xE9\xD800";
    uint32_t seed = 12345;
    for (int round = 0; round < 2000; ++round) {
        UnicodeString text;
        int32_t len = static_cast<int32_t>(seed % 24);
        for (int32_t i = 0; i < len; ++i) {
            seed = seed * 1103515245u + 12345u;
            text += alphabet[(seed >> 16) % (sizeof(alphabet) / sizeof(char16_t) - 1)];
        }
        seed = seed * 1103515245u + 12345u;
        for (int32_t type = 0; type < 3; ++type) {
            KwTokenizer t(text, type);
            int32_t tokens = 0;
            int32_t last = 0;
            while (t.nextTokenValueSigned(), t.getTokenType() != KwTokenizer::TOKEN_END) {
                ASSERT_GT(t.getPtr(), last) << utf8(text);
                last = t.getPtr();
                ASSERT_LE(++tokens, text.length());
            }
            KwTokenizer s(text, type);
            for (int32_t i = 0; i <= text.length() && !s.nextSeparatedValue(u',').isEmpty(); ++i) {
            }
            KwParser::parse(text, type);
            KwParser::parseColor(text, type != 0);
        }
    }
}
