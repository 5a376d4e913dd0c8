/*
 * Runs short CSS texts through CSSParser and compares the tokens that nextToken and getToken
 * report with tables written by hand. Most cases collect the tokens through scan, which copies
 * them up to the end token; the cases for read modes, push-back, held tokens and quoting drive a
 * parser directly, because the order of calls matters there. Escaping is checked in both
 * directions, and the last case feeds long repetitive texts to bound the running time and show
 * that no character is lost or counted twice.
 */
#include "Css/CSSObjectModel.h"
#include "Css/CSSParser.h"
#include "Css/CssText.h"

#include "TestText.h"

#include <KwCommon/KwUtil.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

using namespace RynEngine;

namespace {

// Copies of the token's fields, so a collected list does not depend on what the parser does with
// its token object at the next read.
struct Seen {
    int32_t kind;
    std::string value;
    std::string numberText;
    int32_t line;
    int32_t column;
    double number;
};

// Returns the tokens with the end token as the last entry, so callers compare sizes with one added
// and find the last real token at size() - 2.
std::vector<Seen> scan(const UnicodeString& text, int32_t mode = CSSParser::READ_ALL)
{
    auto parser = makeKw<CSSParser>(text, nullptr, UnicodeString());
    std::vector<Seen> seen;
    // If each token takes at least one character, n characters give at most n tokens and the end.
    // The bound allows n + 2 reads, so a scanner stuck in one place fails the comparison instead
    // of hanging the test.
    for (int32_t guard = 0; guard <= text.length() + 1; ++guard) {
        const int32_t kind = parser->nextToken(mode);
        const CSSToken* t = parser->getToken();
        seen.push_back({ kind, utf8(t->value), utf8(t->numberText), t->line, t->column, t->number });
        if (kind == CSS_END)
            break;
    }
    return seen;
}

// Gives each token as kind[value|numberText]@line:column, so a failed row shows the whole scan and
// not just the differing field.
std::string describe(const std::vector<Seen>& tokens)
{
    std::string s;
    for (const Seen& t : tokens)
        s += std::to_string(t.kind) + "[" + t.value + "|" + t.numberText + "]@" + std::to_string(t.line) + ":"
            + std::to_string(t.column) + " ";
    return s;
}

} // namespace

// Each row: a text and the tokens it gives up to the end of input.
TEST(CssTokensTest, ScannerForms)
{
    struct Tok {
        // A CSS_ constant, or the character code itself for a token of one plain character such as
        // '@' or ')'.
        int32_t kind;
        const char* value;
        // The number as written, with its sign and unit: "-5px" has the value "px" and the number
        // text "-5px". Empty for tokens without a number.
        const char* numberText;
        int32_t column;
    };
    struct Case {
        const char16_t* text;
        std::vector<Tok> tokens; // the end token follows
    };
    // Some rows turn on where a token stops. There is no exponent form, so 1e3 is a dimension with
    // the unit e3. In "\41 B" the space ends the hex escape and belongs to it, so B joins the same
    // identifier. The invalid "url(a " takes six characters including the space, which puts b at
    // column 7. A NUL ends the input, so nothing after it is read.
    const Case cases[] = {
        { u"@media", { { CSS_ATKEYWORD, "media", "", 1 } } },
        { u"@", { { '@', "", "", 1 } } },
        { u"@1", { { '@', "", "", 1 }, { CSS_NUMBER, "", "1", 2 } } },
        { u"-moz-box", { { CSS_IDENT, "-moz-box", "", 1 } } },
        { u"-5px", { { CSS_DIMENSION, "px", "-5px", 1 } } },
        { u"--x", { { '-', "", "", 1 }, { CSS_IDENT, "-x", "", 2 } } },
        { u"-->", { { CSS_CDC, "", "", 1 } } },
        { u"10%", { { CSS_PERCENTAGE, "%", "10%", 1 } } },
        { u"1.5em", { { CSS_DIMENSION, "em", "1.5em", 1 } } },
        { u".5", { { CSS_NUMBER, "", ".5", 1 } } },
        { u"+3", { { CSS_NUMBER, "", "+3", 1 } } },
        { u"1e3", { { CSS_DIMENSION, "e3", "1e3", 1 } } },
        { u"URL( \"a b\" )", { { CSS_URI, "a b", "", 1 } } },
        { u"url(a\\)b)", { { CSS_URI, "a)b", "", 1 } } },
        { u"url(a b)", { { CSS_INVALID, "url(a ", "", 1 }, { CSS_IDENT, "b", "", 7 }, { ')', "", "", 8 } } },
        { u"url(", { { CSS_INVALID, "url(", "", 1 } } },
        { u"url(\"a", { { CSS_INVALID, "url(\"a", "", 1 } } },
        { u"f(x", { { CSS_FUNCTION, "f", "", 1 }, { CSS_IDENT, "x", "", 3 } } },
        { u"\"abc", { { CSS_INVALID, "abc", "", 1 } } },
        { u"'a\nb'", { { CSS_STRING, "a\nb", "", 1 } } },
        { u"'it\\'s'", { { CSS_STRING, "it's", "", 1 } } },
        { u"#123", { { CSS_HASH, "123", "", 1 } } },
        { u"# ", { { '#', "", "", 1 }, { CSS_S, "", "", 2 } } },
        { u"\\41 B", { { CSS_IDENT, "AB", "", 1 } } },
        { u"\\0 x", { { CSS_IDENT, "\xEF\xBF\xBDx", "", 1 } } },
        { u"a\\\nb", { { CSS_IDENT, "a", "", 1 }, { CSS_S, "", "", 3 }, { CSS_IDENT, "b", "", 1 } } },
        { u"u+0-7F", { { CSS_UNICODE_RANGE, "u+0-7F", "", 1 } } },
        { u"U+4??", { { CSS_UNICODE_RANGE, "U+4??", "", 1 } } },
        { u"u+", { { CSS_IDENT, "u", "", 1 }, { '+', "", "", 2 } } },
        { u"a~=b", { { CSS_IDENT, "a", "", 1 }, { CSS_INCLUDES, "", "", 2 }, { CSS_IDENT, "b", "", 4 } } },
        { u"|=^=$=*=*", { { CSS_DASHMATCH, "", "", 1 }, { CSS_PREFIXMATCH, "", "", 3 }, { CSS_SUFFIXMATCH, "", "", 5 },
                          { CSS_SUBSTRINGMATCH, "", "", 7 }, { '*', "", "", 9 } } },
        { u"/* open", { { CSS_COMMENT, "", "", 1 } } },
        { u"a\u0000b", { { CSS_IDENT, "a", "", 1 } } },
        { u"<!--<![CDATA[]]>", { { CSS_CDO, "", "", 1 }, { CSS_CDO, "", "", 5 }, { CSS_CDC, "", "", 14 } } },
    };
    for (const Case& c : cases) {
        // The NUL row holds a NUL of its own: build the text with its length.
        const UnicodeString text(c.text, c.text[1] == 0 && c.text[0] == u'a' ? 3 : -1);
        const std::vector<Seen> got = scan(text);
        // The extra one is the end token. This must be an ASSERT, as the loop below indexes got by
        // the positions of the expected list.
        ASSERT_EQ(got.size(), c.tokens.size() + 1) << utf8(text) << ": " << describe(got);
        for (size_t i = 0; i < c.tokens.size(); ++i) {
            EXPECT_EQ(got[i].kind, c.tokens[i].kind) << utf8(text) << ": " << describe(got);
            EXPECT_EQ(got[i].value, c.tokens[i].value) << utf8(text) << ": " << describe(got);
            EXPECT_EQ(got[i].numberText, c.tokens[i].numberText) << utf8(text) << ": " << describe(got);
            EXPECT_EQ(got[i].column, c.tokens[i].column) << utf8(text) << ": " << describe(got);
        }
        EXPECT_EQ(got.back().kind, CSS_END) << utf8(text);
    }
}

TEST(CssTokensTest, NumbersAndNumberOnlyMode)
{
    // The white space between the numbers gives tokens of its own, so the numbers sit at the even
    // indexes. A percentage keeps the figure as written: 10, not 0.1.
    const auto numbers = scan(u"-5px .5 +3 10%");
    EXPECT_EQ(numbers[0].number, -5);
    EXPECT_EQ(numbers[2].number, 0.5);
    EXPECT_EQ(numbers[4].number, 3);
    EXPECT_EQ(numbers[6].number, 10);

    // 2n+1 reads as 2, n, +1; -n+3 as -n, +3; the unit and % are not taken.
    auto parser = makeKw<CSSParser>(u"2n+1 -n+3 4%", nullptr, UnicodeString());
    // Has to be set before the first read; otherwise 2n would come back as one dimension with the
    // unit n.
    parser->setNumbersOnly(true);
    std::vector<std::pair<int32_t, std::string>> got;
    while (parser->nextToken(CSSParser::SKIP_SPACE) != CSS_END)
        got.emplace_back(parser->getToken()->kind, utf8(parser->getToken()->sourceText));
    // Source texts are compared because the identifiers and the '%' have no number text.
    const std::vector<std::pair<int32_t, std::string>> expected = {
        { CSS_NUMBER, "2" }, { CSS_IDENT, "n" }, { CSS_NUMBER, "+1" }, { CSS_IDENT, "-n" },
        { CSS_NUMBER, "+3" }, { CSS_NUMBER, "4" }, { '%', "%" },
    };
    EXPECT_EQ(got, expected);
}

// The first line break character met decides how lines end.
TEST(CssTokensTest, LinesAndColumns)
{
    struct Case {
        const char16_t* text;
        int32_t line; // of the last token before the end
        int32_t column;
    };
    const Case cases[] = {
        { u"a\r\nb", 2, 1 },
        { u"a\rb\nc", 2, 3 }, // CR seen first: the LF ends no line
        { u"a\nb\rc", 2, 3 },
        { u"a\n\n  b", 3, 3 },
        { u"a\fb", 2, 1 },
        { u"\"x\ny\" z", 2, 4 }, // a string over two lines
    };
    for (const Case& c : cases) {
        const auto got = scan(c.text, CSSParser::SKIP_SPACE);
        ASSERT_GE(got.size(), 2u);
        // The last entry is the end token, so the tested one is just before it; the size check
        // above keeps this index from wrapping.
        const Seen& last = got[got.size() - 2];
        EXPECT_EQ(last.line, c.line) << utf8(UnicodeString(c.text));
        EXPECT_EQ(last.column, c.column) << utf8(UnicodeString(c.text));
    }
}

// Read modes skip comments, white space and the markup brackets; a
// pushed-back token passes the same filter.
TEST(CssTokensTest, ReadModesAndPushBack)
{
    const UnicodeString text(u"<![CDATA[ /*c*/ p {} ]]>");
    auto kinds = [&](int32_t mode) {
        std::vector<int32_t> k;
        for (const Seen& s : scan(text, mode))
            k.push_back(s.kind);
        return k;
    };
    // The modes build on each other: skipping markup also drops white space and comments.
    EXPECT_EQ(kinds(CSSParser::SKIP_MARKUP), (std::vector<int32_t> { CSS_IDENT, '{', '}', CSS_END }));
    EXPECT_EQ(kinds(CSSParser::SKIP_SPACE),
              (std::vector<int32_t> { CSS_CDO, CSS_IDENT, '{', '}', CSS_CDC, CSS_END }));
    // Ten, because only the comment goes: the white space before and after it stays as two
    // separate tokens, and the end token counts too.
    EXPECT_EQ(kinds(CSSParser::SKIP_COMMENTS).size(), 10u);

    auto parser = makeKw<CSSParser>(u"a b", nullptr, UnicodeString());
    EXPECT_EQ(parser->nextToken(CSSParser::READ_ALL), CSS_IDENT);
    EXPECT_EQ(parser->nextToken(CSSParser::READ_ALL), CSS_S);
    EXPECT_EQ(parser->getOffset(), 2);
    // Offset 2 lies behind the space and pushBack returns to its start at 1. The next read skips
    // space, so it must drop the pushed-back token and go on to b.
    parser->pushBack();
    EXPECT_EQ(parser->getOffset(), 1);
    EXPECT_EQ(parser->nextToken(CSSParser::SKIP_SPACE), CSS_IDENT);
    EXPECT_EQ(utf8(parser->getToken()->value), "b");
    // A negative offset does not start the text again: the next read gives the end. Seeking to 0
    // does, even after the end was reached, and the column count starts over with it.
    parser->seek(-4);
    EXPECT_EQ(parser->nextToken(CSSParser::READ_ALL), CSS_END);
    parser->seek(0);
    EXPECT_EQ(parser->nextToken(CSSParser::READ_ALL), CSS_IDENT);
    EXPECT_EQ(parser->getToken()->column, 1);
}

// A token a list holds keeps its kind and texts after the scan moved on.
TEST(CssTokensTest, HeldTokensStayUnchanged)
{
    auto parser = makeKw<CSSParser>(u"color: red", nullptr, UnicodeString());
    auto declaration = makeKw<CSSPropertyDeclaration>();
    parser->nextToken(CSSParser::SKIP_SPACE);
    declaration->appendBodyToken(parser->getToken());
    CSSToken* held = parser->getToken();
    parser->nextToken(CSSParser::SKIP_SPACE);
    parser->nextToken(CSSParser::SKIP_SPACE);
    // Since the declaration holds the first token, the parser must continue with another object;
    // writing into the old one would turn the stored "color" into "red".
    EXPECT_NE(parser->getToken(), held);
    EXPECT_EQ(held->kind, CSS_IDENT);
    EXPECT_EQ(utf8(held->value), "color");
    EXPECT_EQ(utf8(held->sourceText), "color");
    EXPECT_EQ(utf8(parser->getToken()->value), "red");
    EXPECT_EQ(parser->getToken()->column, 8);
}

TEST(CssTokensTest, EscapingForOutput)
{
    struct Case {
        const char16_t* text;
        int32_t mode;
        const char* escaped;
    };
    // A space follows a hex escape only where the next character could be read as another hex
    // digit: "\31 a" needs it before a, while "\27s" does not. A digit is escaped at the start of
    // an identifier, also after a leading hyphen.
    const Case cases[] = {
        { u"1a", CSS_ESCAPE_IDENTIFIER, "\\31 a" },
        { u"a b", CSS_ESCAPE_IDENTIFIER, "a\\20 b" },
        { u"it's", CSS_ESCAPE_SINGLE_QUOTED, "it\\27s" },
        { u"-1", CSS_ESCAPE_IDENTIFIER, "-\\31" },
        { u"-", CSS_ESCAPE_IDENTIFIER, "-" },
        { u"a_b-c", CSS_ESCAPE_IDENTIFIER, "a_b-c" },
        { u"say \"x\"", CSS_ESCAPE_SINGLE_QUOTED, "say \"x\"" },
        { u"say \"x\"", CSS_ESCAPE_DOUBLE_QUOTED, "say \\22x\\22" },
        { u"a\\b", CSS_ESCAPE_GENERAL, "a\\5C b" },
        { u"a\nz", CSS_ESCAPE_GENERAL, "a\\Az" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8(cssEscape(c.text, c.mode)), c.escaped) << utf8(UnicodeString(c.text));
    // The hex escape swallows the one space after it, a backslash before CR LF removes both
    // characters as one line break, and the lone backslash at the end is dropped.
    EXPECT_EQ(utf8(cssUnescape(u"\\31 a\\\r\nb\\")), "1ab");
}

// A value quoted for an attribute selector reads back as the same string.
TEST(CssTokensTest, QuotedValuesReadBack)
{
    // The empty value must still give a string token, and line breaks must return as the same
    // characters. In "a\nb" the b is a hex digit, so an escaped break must not absorb it.
    for (const char16_t* value : { u"", u"a b", u"say \"hi\"", u"back\\slash", u"two\nlines\r\fend", u"a\nb" }) {
        auto parser = makeKw<CSSParser>(KwUtil::quoteString(value, 11), nullptr, UnicodeString());
        EXPECT_EQ(parser->nextToken(CSSParser::READ_ALL), CSS_STRING);
        EXPECT_EQ(utf8(parser->getToken()->value), utf8(UnicodeString(value)));
        EXPECT_EQ(parser->nextToken(CSSParser::READ_ALL), CSS_END);
    }
}

// Texts that would make a careless scanner go back and forth: each is
// read once, in time linear in its length (a megabyte of each well within
// a second, even in checked builds), and its tokens cover it.
TEST(CssTokensTest, HostileTextsInLinearTime)
{
    const char16_t* units[] = {
        u"\\", u"\\\n", u"url(", u"url(\"", u"/*", u"'", u"\"\\", u"-", u"--", u"@", u"#", u"u+",
        u"\\41", u"1.", u"+.", u"<!", u"]]", u"a(", u"\\FFFFFF", u"9e",
    };
    // With "url(" the text holds 262,144 copies; running to the end from each would read over 130
    // billion characters, far beyond the time limit.
    for (const char16_t* unit : units) {
        UnicodeString text;
        while (text.length() < (1 << 20))
            text.append(unit);
        const auto start = std::chrono::steady_clock::now();
        auto parser = makeKw<CSSParser>(text, nullptr, UnicodeString());
        int64_t covered = 0;
        while (parser->nextToken(CSSParser::READ_ALL) != CSS_END)
            covered += parser->getToken()->sourceText.length();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The sum leaves out only the end token, so skipped characters make it too small and
        // repeated ones too large. It is compared with the real length, as longer units can
        // overshoot the megabyte.
        EXPECT_EQ(covered, text.length()) << utf8(UnicodeString(unit));
        EXPECT_LT(seconds, 3.0) << utf8(UnicodeString(unit));
    }
}
