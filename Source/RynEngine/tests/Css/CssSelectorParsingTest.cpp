/*
 * Reads selector texts and checks the objects made, the text they write back, the error messages
 * with their positions, and the elements they match. Most tests go through a helper that links a
 * fresh list, sheet and formatter, parses, and then moves the formatter's errors into plain
 * values. Others parse into a list without a sheet, where just the objects matter. The last test
 * takes selectors out of the style elements of shared documents, and is skipped where their
 * directory is missing.
 */
#include "Css/CSSParser.h"
#include "Css/CSSStyleSheet.h"
#include "Css/Conditions.h"
#include "Css/SelectorList.h"

#include <RynEngine/Formatter/Formatter.h>

#include "CssTestSupport.h"
#include "SharedData.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace RynEngine;

namespace {

// Plain copies of the error's fields, so they can be checked after the formatter that held the
// error is gone.
struct Message {
    int32_t code;
    int32_t line;
    int32_t column;
    std::string text;
};

// The list's text and the messages of one selector text read at line 3,
// column 5 of its sheet.
struct Parsed {
    std::string text;
    int32_t length = 0;
    std::vector<Message> messages;
};

Parsed parseText(const UnicodeString& source, int32_t line = 3, int32_t column = 5)
{
    KwPtr<Formatter> formatter = makeKw<Formatter>();
    KwPtr<CSSStyleSheet> sheet = makeKw<CSSStyleSheet>();
    sheet->setFormatter(formatter.get());
    KwPtr<SelectorList> list = makeKw<SelectorList>();
    list->setStyleSheet(sheet.get());
    list->parse(source, line, column);
    Parsed p;
    p.text = utf8(list->getText());
    p.length = list->getLength();
    // popError takes the error it returns out of the queue, which ends the loop and keeps the
    // order of reporting: "p . a" gives 0x3205 at column 8 and then 0x3202 at column 9.
    while (formatter->hasError()) {
        const KwError e = formatter->popError();
        p.messages.push_back({ e.getErrorCode(), e.getLineNumber(), e.getColumnNumber(), utf8(e.getRawMessage()) });
    }
    return p;
}

struct Case {
    const char16_t* source;
    const char* text; // the list's text, "" for an empty list
    int32_t code; // the one message, 0 for none
    // A character at offset k has column 5 + k: in "p::before span" the s is at offset 10, so the
    // message names column 15.
    int32_t column; // its column inside the sheet (the text starts at 5)
    int32_t code2 = 0; // a second message
    int32_t column2 = 0;
};

TEST(CssSelectorParsing, TextsToObjectsAndMessages)
{
    // One selector that fails empties the whole list, as "p, :foo(1)" shows, whose p is fine.
    // Accepted texts come back in one spelling: odd becomes 2n+1, 12px is quoted, and "p :before"
    // becomes "p *::before", since p::before is a different selector.
    const Case cases[] = {
        { u"p::before", "p::before", 0, 0 },
        { u"p::first-line", "p::first-line", 0, 0 },
        { u"p :before", "p *::before", 0, 0 },
        { u"::before", "::before", 0, 0 },
        { u"::before p", "::before p", 0, 0 },
        { u"p::before span", "", 0x3203, 15 },
        { u"p.a.b#c[x]:hover", "p.a.b#c[x]:hover", 0, 0 },
        { u"p . a", "", 0x3205, 8, 0x3202, 9 },
        { u"p.a.#", "", 0x3205, 9 },
        { u":nth-child(2n+1)", ":nth-child(2n+1)", 0, 0 },
        { u":nth-child(2n - 1)", ":nth-child(2n-1)", 0, 0 },
        { u":nth-child(odd)", ":nth-child(2n+1)", 0, 0 },
        { u":nth-child(even)", ":nth-child(2n)", 0, 0 },
        { u":nth-child(-n+3)", ":nth-child(-1n+3)", 0, 0 },
        { u":nth-child(5)", ":nth-child(5)", 0, 0 },
        { u":nth-child(n)", ":nth-child(1n)", 0, 0 },
        { u":nth-child(foo)", "", 0x3204, 16 },
        { u":foo(1)", "", 0x320B, 11 },
        { u":nth-child(2", "", 0x3207, 17 },
        { u":not(p)", ":not(p)", 0, 0 },
        { u":not(.a)", ":not(.a)", 0, 0 },
        { u":not(.a.b)", ":not(.a.b)", 0, 0 },
        { u":not(:not(p))", "", 0x3203, 17 },
        { u":not(::before)", "", 0x3203, 12 },
        { u"[lang|=en]", "[lang|=\"en\"]", 0, 0 },
        { u"[x=\"a b\"]", "[x=\"a b\"]", 0, 0 },
        { u"[x=12px]", "[x=\"12px\"]", 0, 0 },
        { u"[ns|x]", "[ns|x]", 0, 0 },
        { u"[x=1", "", 0x3207, 9 },
        { u"ns | p", "", 0x3202, 10 },
        { u"p >", "", 0, 0 },
        { u"#-a", "#-a", 0, 0 },
        { u"#123", "", 0x3205, 5 },
        { u"#-1", "", 0x3205, 5 },
        { u"p::before.b", "", 0x3203, 14 },
        { u"a, b > c + d ~ e", "a, b > c + d ~ e", 0, 0 },
        { u".5cm", "", 0, 0 },
        { u"p, :foo(1)", "", 0x320B, 14 },
        // A backslash at the end is a name of no characters: no name.
        { u"a ~ \\", "", 0, 0 },
        { u"p.\\", "", 0x3205, 7 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(UnicodeString(c.source)));
        const Parsed p = parseText(UnicodeString(c.source));
        EXPECT_EQ(p.text, c.text);
        // Code 0 does not mean success: "p >" and ".5cm" leave the list empty without a message,
        // which the text check above has already covered.
        if (c.code == 0) {
            EXPECT_TRUE(p.messages.empty()) << (p.messages.empty() ? "" : p.messages[0].text);
            continue;
        }
        ASSERT_EQ(p.messages.size(), c.code2 ? 2u : 1u) << p.messages.back().text;
        EXPECT_EQ(p.messages[0].code, c.code) << p.messages[0].text;
        EXPECT_EQ(p.messages[0].line, 3);
        EXPECT_EQ(p.messages[0].column, c.column) << p.messages[0].text;
        if (c.code2) {
            EXPECT_EQ(p.messages[1].code, c.code2) << p.messages[1].text;
            EXPECT_EQ(p.messages[1].column, c.column2) << p.messages[1].text;
        }
    }
}

TEST(CssSelectorParsing, MessagesNameTheToken)
{
    const Parsed p = parseText(u"p::before span");
    ASSERT_EQ(p.messages.size(), 1u);
    EXPECT_EQ(p.messages[0].text.find("Invalid pseudo element: 'span'."), 0u) << p.messages[0].text;
    const Parsed q = parseText(u"[x=1");
    ASSERT_EQ(q.messages.size(), 1u);
    EXPECT_NE(q.messages[0].text.find("Missing closing parenthesis ']'"), std::string::npos) << q.messages[0].text;
    // A second line of the text counts from the start line, its column from 1.
    const Parsed r = parseText(u"p,\n#1", 3, 5);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].line, 4);

    // A style rule reads its selector text with its sheet's formatter.
    KwPtr<Formatter> formatter = makeKw<Formatter>();
    KwPtr<CSSStyleSheet> sheet = makeKw<CSSStyleSheet>();
    sheet->setFormatter(formatter.get());
    KwPtr<CSSStyleRule> rule = makeKw<CSSStyleRule>();
    rule->setParentStyleSheet(sheet.get());
    // The text starts at column 2 and the # is at offset 9, which gives column 11. The valid div >
    // p is dropped together with the bad #9, so the rule's selector text is empty.
    rule->setSelectorText(u"div > p, #9", 7, 2);
    EXPECT_EQ(utf8(rule->getSelectorText()), "");
    ASSERT_TRUE(formatter->hasError());
    const KwError e = formatter->popError();
    EXPECT_EQ(e.getErrorCode(), 0x3205);
    EXPECT_EQ(e.getLineNumber(), 7);
    EXPECT_EQ(e.getColumnNumber(), 11);
    // A failed text does not spoil the rule: the next one is read as usual, and the list the rule
    // then holds is tied to its sheet.
    rule->setSelectorText(u"div > p");
    EXPECT_EQ(utf8(rule->getSelectorText()), "div > p");
    EXPECT_EQ(rule->getSelectorList()->getStyleSheet(), sheet.get());
}

// The condition tree of one compound is built left to right.
TEST(CssSelectorParsing, ConditionTreeAndPositions)
{
    KwPtr<SelectorList> list = makeKw<SelectorList>();
    list->parse(u"p.a.b#c[x]:hover");
    ASSERT_EQ(list->getLength(), 1);
    auto* sel = dynamic_cast<ConditionalSelector*>(list->item(0));
    ASSERT_NE(sel, nullptr);
    int depth = 0;
    // Five conditions need four And nodes: ((((.a .b) #c) [x]) :hover). Going down the first
    // branch passes all four and ends at .a, while each second branch is a single condition.
    const Condition* c = sel->condition.get();
    while (const auto* a = dynamic_cast<const AndCondition*>(c)) {
        EXPECT_EQ(a->second->getConditionType() == Condition::AND, false);
        c = a->first.get();
        ++depth;
    }
    EXPECT_EQ(depth, 4);
    EXPECT_EQ(c->getText(), UnicodeString(u".a"));
    // The id counts in b and c, once each.
    EXPECT_EQ(sel->specificity, SelectorSpecificity(0, 1, 5, 1));

    // step and offset stand for the a and b of an+b: odd is 2 and 1, a plain 5 is 0 and 5, and a
    // missing number before n counts as 1. A step too large for 32 bits stops at INT32_MAX.
    const struct {
        const char16_t* source;
        int32_t step, offset;
    } nth[] = {
        { u":nth-child(2n+1)", 2, 1 }, { u":nth-child(2n - 1)", 2, -1 }, { u":nth-child(odd)", 2, 1 },
        { u":nth-child(even)", 2, 0 }, { u":nth-child(-n+3)", -1, 3 }, { u":nth-child(5)", 0, 5 },
        { u":nth-child(n)", 1, 0 }, { u":nth-child(99999999999n+1)", INT32_MAX, 1 },
    };
    for (const auto& n : nth) {
        SCOPED_TRACE(utf8(UnicodeString(n.source)));
        // The same list is read again and again; each parse replaces what the list held, or the
        // length would grow past 1.
        list->parse(n.source);
        ASSERT_EQ(list->getLength(), 1);
        auto* s = dynamic_cast<ConditionalSelector*>(list->item(0));
        ASSERT_NE(s, nullptr);
        auto* pc = dynamic_cast<const PositionalCondition*>(s->condition.get());
        ASSERT_NE(pc, nullptr);
        EXPECT_EQ(pc->step, n.step);
        EXPECT_EQ(pc->offset, n.offset);
    }
}

// The text of each kind of selector object reads back as the same text.
TEST(CssSelectorParsing, ObjectTextsRoundTrip)
{
    // These are already in the spelling the objects write, with quoted values and -1n instead of
    // -n, so text in and text out can be compared directly. In \31 a the hex escape stands for the
    // digit 1, which cannot begin a name as it is.
    const char16_t* texts[] = {
        u"p", u"*", u"ns|p", u"*|p", u"|p", u"p.x", u"#main", u"div p", u"div > p", u"a + b", u"a ~ b",
        u"p::before", u"p::first-line", u"p *::before", u"::before p", u"[title]", u"[lang|=\"en\"]",
        u"[x~=\"a\"]", u"[x^=\"a\"]", u"[x$=\"a\"]", u"[x*=\"a\"]", u"[|x]", u"[ns|x]", u":lang(en)",
        u":first-child", u":last-of-type", u":not(p)", u":not(.a.b)", u":nth-of-type(3n+2)",
        u":nth-last-child(-1n+3)", u":hover", u"a, b", u"\\31 a", u"a.b#c:not([x=\"1\"])",
    };
    for (const char16_t* t : texts) {
        SCOPED_TRACE(utf8(UnicodeString(t)));
        const Parsed p = parseText(UnicodeString(t));
        EXPECT_TRUE(p.messages.empty());
        EXPECT_EQ(p.text, utf8(UnicodeString(t)));
    }
}

TEST(CssSelectorParsing, DeepNestingEndsAtOnceWithOneMessage)
{
    // Each text is the head followed by the unit count times, with nothing closed: the first is
    // 100000 times ":not(", half a million characters. A parser that went one call deeper for each
    // of them could run out of stack, and one that reported each level would flood the messages.
    const struct {
        const char16_t* head;
        const char16_t* unit;
        int count;
        int32_t code;
    } cases[] = {
        { u"", u":not(", 100000, 0x3203 },
        { u"[x=", u"[", 200000, 0x3204 },
        { u"[x=", u"(", 200000, 0x3204 },
        { u"p:nth-child(", u"(", 200000, 0x3204 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf8(UnicodeString(c.head)) + utf8(UnicodeString(c.unit)));
        UnicodeString text(c.head);
        for (int i = 0; i < c.count; ++i)
            text.append(c.unit);
        const Parsed p = parseText(text);
        EXPECT_EQ(p.length, 0);
        ASSERT_EQ(p.messages.size(), 1u);
        EXPECT_EQ(p.messages[0].code, c.code) << p.messages[0].text;
    }
}

// The matching cases of the selector objects, from selector text: which of
// the tagged elements each selector matches.
TEST(CssSelectorParsing, MatchingFromText)
{
    // The t attribute is the key by which the tests fetch an element. Text stands between h1 and
    // p1 and a comment between h1b and p2, so "h1 + p" finds p1 alone: text is passed over, a
    // comment is not.
    Tree t("<r t='r'><h1 t='h1' lang='en-GB'/> text <p t='p1' class='a  b' s='a b' w='abc'/><h1 t='h1b'/><!--c-->"
           "<p t='p2' id='main'/><div t='d'><p t='p3' xml:lang='en'><i t='i'/></p></div><e t='e'/></r>");
    const char* tags[] = { "r", "h1", "p1", "h1b", "p2", "d", "p3", "i", "e" };
    // Positions count elements: under r they are h1, p1, h1b, p2, d and e, so 2n+1 takes h1, h1b
    // and d, with p3 and i as first children of their own parents. lang on h1 answers the
    // attribute test but not :lang(en), which here follows xml:lang.
    const struct {
        const char16_t* selector;
        const char* matches;
    } cases[] = {
        { u"p", "p1 p2 p3" },
        { u"*", "r h1 p1 h1b p2 d p3 i e" },
        { u"h1 + p", "p1" },
        { u"h1 ~ p", "p1 p2" },
        { u"div ~ p", "" },
        { u"r i", "i" },
        { u"div > i", "" },
        { u"div > p > i", "i" },
        { u"h1 ~ div i", "i" },
        { u"h1 + div i", "" },
        { u".b", "p1" },
        { u".B", "" },
        { u"#main", "p2" },
        { u"p#main.a", "" },
        { u"[s]", "p1" },
        { u"[s=\"a b\"]", "p1" },
        { u"[s~=b]", "p1" },
        { u"[s~=\"\"]", "" },
        { u"[lang|=en]", "h1" },
        { u"[w^=ab]", "p1" },
        { u"[w$=bc]", "p1" },
        { u"[w*=b]", "p1" },
        { u"[W=abc]", "" },
        { u":first-child", "h1 p3 i" },
        { u":last-child", "e p3 i" },
        { u":nth-child(2n+1)", "h1 h1b d p3 i" },
        { u":nth-of-type(2)", "h1b p2" },
        { u":nth-last-of-type(1)", "h1b p2 d e p3 i" },
        { u":empty", "h1 p1 h1b p2 i e" },
        { u":root", "r" },
        { u":hover", "" },
        { u":lang(en)", "p3 i" },
        { u":not(p)", "r h1 h1b d i e" },
        { u"p:not(.a)", "p2 p3" },
        { u":not(.a.b)", "r h1 h1b p2 d p3 i e" },
        { u"p:not(#main):not([s])", "p3" },
    };
    for (const auto& c : cases) {
        KwPtr<SelectorList> list = makeKw<SelectorList>();
        list->parse(c.selector);
        ASSERT_EQ(list->getLength(), 1) << utf8(UnicodeString(c.selector));
        std::string got;
        for (const char* tag : tags) {
            if (list->findMatch(t[tag]))
                got += got.empty() ? tag : std::string(" ") + tag;
        }
        std::string want(c.matches);
        // Compare as sets: the order of the tags list, not of the case.
        std::vector<std::string> w, g;
        // Splitting on white space makes the empty string an empty list, which is how a case says
        // that nothing matches.
        std::istringstream ws(want), gs(got);
        for (std::string x; ws >> x;)
            w.push_back(x);
        for (std::string x; gs >> x;)
            g.push_back(x);
        std::sort(w.begin(), w.end());
        std::sort(g.begin(), g.end());
        EXPECT_EQ(g, w) << utf8(UnicodeString(c.selector)) << " matched " << got;
    }
}

// The selectors of the style elements of a document: each text before a
// "{" outside comments and @-statements.
std::vector<std::string> styleSelectors(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream all;
    all << in.rdbuf();
    const std::string doc = all.str();
    std::vector<std::string> selectors;
    size_t from = 0;
    for (;;) {
        const size_t open = doc.find("<![CDATA[", doc.find("<style", from));
        if (open == std::string::npos || doc.find("<style", from) == std::string::npos)
            break;
        const size_t close = doc.find("]]>", open);
        // Nine is the length of the opening mark, so the text begins right behind it and ends
        // before the closing one.
        std::string css = doc.substr(open + 9, close - open - 9);
        from = close;
        // The count runs from the comment's start to behind its two-character end mark: for a
        // start at 1 and an end mark at 4 it is 4 + 2 - 1, five characters.
        for (size_t c; (c = css.find("/*")) != std::string::npos;)
            css.erase(c, css.find("*/", c) + 2 - c);
        size_t i = 0;
        while (i < css.size()) {
            const size_t start = css.find_first_not_of(" \t\r\n", i);
            if (start == std::string::npos)
                break;
            if (css[start] == '@') {
                i = css.find(';', start) + 1;
                continue;
            }
            const size_t brace = css.find('{', start);
            if (brace == std::string::npos)
                break;
            selectors.push_back(css.substr(start, brace - start));
            i = css.find('}', brace) + 1;
        }
    }
    return selectors;
}

TEST(CssSelectorParsing, SelectorsOfTestDocumentsReadBack)
{
    const std::filesystem::path dir = OylTest::sharedDataDir() / "css" / "selectors";
    if (!std::filesystem::is_directory(dir))
        GTEST_SKIP() << "no shared data";
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        for (const std::string& sel : styleSelectors(entry.path())) {
            SCOPED_TRACE(name + ": " + sel.substr(0, 60));
            const Parsed p = parseText(UnicodeString::fromUTF8(sel));
            EXPECT_TRUE(p.messages.empty()) << (p.messages.empty() ? "" : p.messages[0].text);
            // A class name cannot begin with a bare digit, so such a selector has to give an empty
            // list, and without a message, as the check above has run already.
            if (name == "css3-modsel-155.xml" && sel.rfind(".5cm", 0) == 0) {
                EXPECT_EQ(p.length, 0);
                continue;
            }
            ASSERT_GT(p.length, 0);
            // The document may spell a selector differently from the objects, so the source is not
            // compared; the text written has to give itself when it is read once more.
            EXPECT_EQ(parseText(UnicodeString::fromUTF8(p.text)).text, p.text);
        }
        ++files;
    }
    // An empty directory would otherwise pass without a single check.
    EXPECT_GT(files, 0);
}

} // namespace
