/*
 * Builds selectors and conditions directly, without a parser, and checks their specificity, their
 * text and the elements they match in small XML trees. The short helpers nest like the selector
 * itself, left side first, so Child(E(u"div"), E(u"p")) is div > p. Prefixes are bound through a
 * rule and its sheet, which one helper supplies. Some tests rely on matching having an effect on
 * the tree: asking a pseudo-element selector about an element can make that element create the
 * child the selector names.
 */
#include "Css/CSSStyleSheet.h"
#include "Css/SelectorList.h"

#include "CssTestSupport.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace RynEngine;

namespace {

using SelectorPtr = KwPtr<Selector>;

SelectorPtr E(const char16_t* name, const char16_t* prefix = u"")
{
    UnicodeString p;
    // A prefix has three states: empty for p, null for |p, which asks for no namespace and is kept
    // as a bogus string, and a name or * for svg|p and *|p.
    if (prefix)
        p.setTo(prefix, -1);
    else
        p.setToBogus();
    return makeKw<ElementSelector>(p, UnicodeString(name));
}
SelectorPtr PE(const char16_t* name) { return makeKw<PseudoElementSelector>(UnicodeString(name)); }
// The pointers passed in are often temporaries that are released at the end of the statement, so
// the selector has to keep references of its own. A null simple selector is allowed and leaves the
// condition alone, as in .x.
SelectorPtr C(Selector* simple, Condition* condition) { return makeKw<ConditionalSelector>(simple, condition); }
SelectorPtr Desc(Selector* a, Selector* b) { return makeKw<DescendantSelector>(a, b); }
// This also ties a pseudo-element to its element: with PE on the right it is written p::before,
// without " > ".
SelectorPtr Child(Selector* a, Selector* b) { return makeKw<ChildSelector>(a, b); }
SelectorPtr Adj(Selector* a, Selector* b) { return makeKw<DirectAdjacentSelector>(a, b); }
SelectorPtr Sib(Selector* a, Selector* b) { return makeKw<SiblingSelector>(a, b); }
KwPtr<Condition> Cls(const char16_t* n) { return makeKw<ClassCondition>(UnicodeString(n)); }
KwPtr<Condition> Id(const char16_t* n) { return makeKw<IdCondition>(UnicodeString(n)); }
KwPtr<Condition> Pseudo(const char16_t* n) { return makeKw<PseudoClassCondition>(UnicodeString(n)); }
// The positions matched are step * n + offset for n from 0 up, counted from the end when last is
// set and among siblings of the same name when ofType is set.
KwPtr<Condition> Nth(int32_t step, int32_t offset, bool last = false, bool ofType = false)
{
    return makeKw<PositionalCondition>(step, offset, last, ofType);
}
KwPtr<Condition> Lang(const char16_t* l) { return makeKw<LangCondition>(UnicodeString(l)); }
KwPtr<Condition> Not(Condition* c) { return makeKw<NegativeCondition>(c); }

// [name op value]
KwPtr<Condition> Attr(const char* op, const char16_t* name, const char16_t* value)
{
    // A null value is turned into an empty string first, as the operator "" tests presence and
    // comes without a value.
    const UnicodeString n(name), v(value ? value : u""), none;
    const std::string o(op);
    if (o == "")
        return makeKw<AttributeCondition>(n, none, true, UnicodeString());
    if (o == "=")
        return makeKw<AttributeCondition>(n, none, false, v);
    if (o == "~=")
        return makeKw<OneOfAttributeCondition>(n, none, false, v);
    if (o == "|=")
        return makeKw<BeginHyphenAttributeCondition>(n, none, false, v);
    if (o == "^=")
        return makeKw<PrefixMatchAttributeCondition>(n, none, false, v);
    if (o == "$=")
        return makeKw<SuffixMatchAttributeCondition>(n, none, false, v);
    // All operators not named above end here, so a misspelt one would act as *=.
    return makeKw<SubstringMatchAttributeCondition>(n, none, false, v);
}

std::string spec(const SelectorSpecificity& s)
{
    return std::to_string(s.a) + "," + std::to_string(s.b) + "," + std::to_string(s.c) + "," + std::to_string(s.d);
}

// Binds the selector's prefixes through a sheet without @namespace rules.
void resolve(Selector* s)
{
    static KwPtr<CSSStyleSheet> sheet = makeKw<CSSStyleSheet>();
    auto rule = makeKw<CSSStyleRule>();
    rule->setParentStyleSheet(sheet);
    s->resolveNamespaces(rule);
}

} // namespace

TEST(CssSelectorsTest, SpecificityAndText)
{
    struct Case {
        SelectorPtr selector;
        const char* specificity;
        const char* text;
    };
    // The last count shows that a combinator counts itself: div p is 1 + 1 + 1 = 3, and p::before
    // is 1 for p, 2 for the pseudo-element and 1 for the link, 4 in all. An id counts in the
    // second and in the third place, so a.b#c gives 0,1,2,1. Texts are written in one form: Hover
    // in lower case, position 0n+1 as :first-child, and 1a as \31 a, since a name cannot begin
    // with a bare digit.
    const Case cases[] = {
        { E(u"p"), "0,0,0,1", "p" },
        { E(u"*"), "0,0,0,0", "*" },
        { E(u"*", u"*"), "0,0,0,0", "*|*" },
        { E(u"p", nullptr), "0,0,0,1", "|p" },
        { E(u"p", u"svg"), "0,0,0,1", "svg|p" },
        { C(nullptr, Cls(u"x")), "0,0,1,0", ".x" },
        { C(nullptr, Attr("", u"title", nullptr)), "0,0,1,0", "[title]" },
        { C(nullptr, Pseudo(u"Hover")), "0,0,1,0", ":hover" },
        { C(nullptr, Nth(0, 1)), "0,0,1,0", ":first-child" },
        { C(nullptr, Nth(0, 1, true, true)), "0,0,1,0", ":last-of-type" },
        { C(nullptr, Nth(2, 1)), "0,0,1,0", ":nth-child(2n+1)" },
        { C(nullptr, Nth(-1, 3, true)), "0,0,1,0", ":nth-last-child(-1n+3)" },
        { C(nullptr, Nth(3, -2, false, true)), "0,0,1,0", ":nth-of-type(3n-2)" },
        { C(nullptr, Nth(0, 0)), "0,0,1,0", ":nth-child(0)" },
        { C(nullptr, Id(u"main")), "0,1,1,0", "#main" },
        { C(E(u"p"), Cls(u"x")), "0,0,1,1", "p.x" },
        { Desc(E(u"div"), E(u"p")), "0,0,0,3", "div p" },
        { Child(E(u"div"), E(u"p")), "0,0,0,3", "div > p" },
        { Adj(E(u"h1"), E(u"p")), "0,0,0,3", "h1 + p" },
        { Sib(E(u"h1"), E(u"p")), "0,0,0,3", "h1 ~ p" },
        { Desc(E(u"*"), E(u"p")), "0,0,0,2", "* p" },
        { PE(u"before"), "0,0,0,2", "::before" },
        { Child(E(u"p"), PE(u"before")), "0,0,0,4", "p::before" },
        { Desc(E(u"p"), PE(u"first-line")), "0,0,0,4", "p::first-line" },
        { C(nullptr, Not(Cls(u"x"))), "0,0,1,0", ":not(.x)" },
        { C(E(u"a"), makeKw<AndCondition>(Cls(u"b"), Id(u"c"))), "0,1,2,1", "a.b#c" },
        { C(nullptr, Lang(u"en")), "0,0,1,0", ":lang(en)" },
        { C(nullptr, Attr("~=", u"class", u"a b")), "0,0,1,0", "[class~=\"a b\"]" },
        { C(nullptr, Attr("|=", u"lang", u"en")), "0,0,1,0", "[lang|=\"en\"]" },
        { C(nullptr, Attr("=", u"x", u"say \"hi\"")), "0,0,1,0", "[x=\"say \\\"hi\\\"\"]" },
        { E(u"1a"), "0,0,0,1", "\\31 a" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spec(c.selector->specificity), c.specificity) << c.text;
        EXPECT_EQ(utf8(c.selector->getText()), c.text);
    }
    // #a outranks any number of classes; * p outranks p.
    SelectorSpecificity classes;
    // The third count reaches 1000 and still loses, because the places are compared from the left
    // and the sum does not carry over.
    for (int i = 0; i < 1000; ++i)
        classes.add(Cls(u"x")->specificity);
    EXPECT_LT(classes, Id(u"a")->specificity);
    EXPECT_LT(E(u"p")->specificity, Desc(E(u"*"), E(u"p"))->specificity);
    // Counts stop at their largest value.
    SelectorSpecificity big(0, 0, CssLimits::MAX_SPECIFICITY_COUNT, 0);
    // Wrapping round here would make the strongest selector the weakest.
    big.add(SelectorSpecificity(0, 0, 5, 0));
    EXPECT_EQ(big.c, CssLimits::MAX_SPECIFICITY_COUNT);

    EXPECT_STREQ(PE(u"x")->getTypeName(), "PseudoElementSelector");
    EXPECT_TRUE(PE(u"x")->isA(SimpleSelector::getStaticTypeID()));
    EXPECT_TRUE(Adj(E(u"a"), E(u"b"))->isA(SiblingSelector::getStaticTypeID()));
    EXPECT_TRUE(Id(u"a")->isA(AttributeCondition::getStaticTypeID()));
    EXPECT_EQ(Id(u"a")->getConditionType(), 4);
    EXPECT_EQ(Adj(E(u"a"), E(u"b"))->getSelectorType(), 12);
}

TEST(CssSelectorsTest, TypeSelectorsAndNamespaces)
{
    Tree t("<r xmlns:n='urn:n'><p t='plain'/><n:p t='ns'/><g t='host'/></r>");
    TestCssElement* host = static_cast<TestCssElement*>(t["host"]);
    // host has no children of its own, so the generated ::before is its first child; the assertion
    // makes sure the checks below really look at a pseudo-element.
    host->ensurePseudoElement(KN_before);
    KwNode* generated = host->getFirstChild();
    ASSERT_TRUE(CssElementOps::isPseudoElement(generated));

    SelectorPtr star = E(u"*"), anyStar = E(u"*", u"*"), noNs = E(u"p", nullptr), anyP = E(u"p", u"*");
    for (Selector* s : { star.get(), anyStar.get(), noNs.get(), anyP.get() })
        resolve(s);
    EXPECT_TRUE(star->match(t["plain"]));
    EXPECT_TRUE(star->match(t["ns"]));
    // The star stands for elements of the document and does not take the generated one, with or
    // without a prefix.
    EXPECT_FALSE(star->match(generated));
    EXPECT_TRUE(anyStar->match(t["ns"]));
    EXPECT_FALSE(anyStar->match(generated));
    EXPECT_TRUE(noNs->match(t["plain"]));
    EXPECT_FALSE(noNs->match(t["ns"]));
    EXPECT_TRUE(anyP->match(t["ns"]));
    // Not yet bound, a plain name asks for no namespace.
    EXPECT_FALSE(E(u"p")->match(t["ns"]));

    // Names compare without case only in documents of HTML syntax.
    EXPECT_FALSE(E(u"P")->match(t["plain"]));
    Tree html("<r><p t='p'/></r>", true);
    EXPECT_TRUE(E(u"P")->match(html["p"]));
}

TEST(CssSelectorsTest, AttributeTests)
{
    Tree t("<r><e t='e' a='' s='a b' h='en-GB' w='abc'/><f t='f'/></r>");
    struct Case {
        const char* op;
        const char16_t* name;
        const char16_t* value;
        bool onE;
    };
    // An empty value is the edge case here: = and |= match it against the empty attribute a, while
    // ~=, ^=, $= and *= refuse it, although each string begins and ends with an empty one. |=
    // needs the whole value or a hyphen right after it, so en fits en-GB and e does not.
    const Case cases[] = {
        { "", u"a", nullptr, true },
        { "", u"z", nullptr, false },
        { "=", u"a", u"", true }, // empty value, present attribute
        { "=", u"s", u"a b", true },
        { "=", u"s", u"a", false },
        { "~=", u"s", u"b", true },
        { "~=", u"s", u"", false }, // an empty word never matches
        { "~=", u"s", u"a b", false }, // nor one holding white space
        { "|=", u"h", u"en", true },
        { "|=", u"h", u"en-GB", true },
        { "|=", u"h", u"e", false },
        { "|=", u"a", u"", true },
        { "^=", u"w", u"ab", true },
        { "^=", u"w", u"", false },
        { "$=", u"w", u"bc", true },
        { "$=", u"w", u"", false },
        { "*=", u"w", u"b", true },
        { "*=", u"w", u"", false },
        { "*=", u"s", u" ", true },
        { "=", u"W", u"abc", false }, // names compare exactly in XML
    };
    for (const Case& c : cases) {
        SelectorPtr s = C(nullptr, Attr(c.op, c.name, c.value));
        EXPECT_EQ(s->match(t["e"]), c.onE) << utf8(s->getText());
        EXPECT_FALSE(s->match(t["f"])) << utf8(s->getText()); // f has no attributes
    }

    // Values of the attributes HTML compares without case, on HTML elements.
    Tree html("<r><ol t='ol' type='A' lang='en'/><input t='in' type='text' title='Hi'/></r>", true);
    Tree xml("<r><ol t='ol' type='A' lang='en'/></r>");
    // The type of a list is the exception in HTML, where a and A are different numberings; the
    // type of an input is compared without case.
    EXPECT_FALSE(C(nullptr, Attr("=", u"type", u"a"))->match(html["ol"]));
    EXPECT_TRUE(C(nullptr, Attr("=", u"type", u"A"))->match(html["ol"]));
    EXPECT_TRUE(C(nullptr, Attr("=", u"type", u"TEXT"))->match(html["in"]));
    EXPECT_TRUE(C(nullptr, Attr("^=", u"type", u"TE"))->match(html["in"]));
    EXPECT_TRUE(C(nullptr, Attr("=", u"lang", u"EN"))->match(html["ol"]));
    EXPECT_TRUE(C(nullptr, Attr("=", u"TYPE", u"A"))->match(html["ol"])); // attribute names too
    EXPECT_FALSE(C(nullptr, Attr("=", u"title", u"hi"))->match(html["in"]));
    EXPECT_FALSE(C(nullptr, Attr("=", u"lang", u"EN"))->match(xml["ol"]));

    // Classes and ids come from the element; classes are words.
    Tree ids("<r><p t='p' class='a  b' id='main'/></r>");
    EXPECT_TRUE(C(nullptr, Cls(u"b"))->match(ids["p"]));
    EXPECT_FALSE(C(nullptr, Cls(u"B"))->match(ids["p"]));
    EXPECT_FALSE(C(nullptr, Cls(u"a  b"))->match(ids["p"]));
    EXPECT_TRUE(C(nullptr, Id(u"main"))->match(ids["p"]));
    EXPECT_FALSE(C(nullptr, Id(u"Main"))->match(ids["p"]));
}

TEST(CssSelectorsTest, PositionsAndPseudoClasses)
{
    // Six elements stand under the root; the text x and the comment between them take no position,
    // and the comment inside e leaves it empty.
    Tree t("<r t='root'><a t='1'/><b t='2'/>x<a t='3'/><!--c--><b t='4'/><a t='5'/><e t='empty'><!--c--></e></r>");
    const char* tags[] = { "1", "2", "3", "4", "5", "empty" };
    // The answer is one string for all six: a tag where the element matches and "-" where not, so
    // "1-3-5-" means the first, third and fifth.
    auto positions = [&](Condition* c) {
        std::string s;
        for (const char* tag : tags)
            s += c->match(t[tag]) ? tag : "-";
        return s;
    };
    EXPECT_EQ(positions(Nth(2, 1)), "1-3-5-");
    // -n+3 gives 3, 2 and 1 and then nothing that is a position; 0n+0 gives just 0, which is no
    // position either.
    EXPECT_EQ(positions(Nth(-1, 3)), "123---");
    EXPECT_EQ(positions(Nth(0, 0)), "------");
    EXPECT_EQ(positions(Nth(0, 1)), "1-----");
    EXPECT_EQ(positions(Nth(0, 1, true)), "-----empty");
    EXPECT_EQ(positions(Nth(0, 2, false, true)), "--34--");
    // Counted from the end, the last element is 1, so the even places 2, 4 and 6 fall on 5, 3 and
    // 1.
    EXPECT_EQ(positions(Nth(2, 0, true)), "1-3-5-");
    EXPECT_EQ(positions(Pseudo(u"empty")), "12345empty");
    EXPECT_EQ(positions(Pseudo(u"only-of-type")), "-----empty");
    EXPECT_EQ(positions(Pseudo(u"hover")), "------");
    // The root takes no position and is no only child.
    for (const KwPtr<Condition>& c : { Nth(0, 1), Nth(1, 0), Pseudo(u"only-child") })
        EXPECT_FALSE(c->match(t["root"]));
    EXPECT_TRUE(Pseudo(u"root")->match(t["root"]));
    EXPECT_FALSE(Pseudo(u"root")->match(t["1"]));

    // A generated ::before does not count among the children.
    TestCssElement* first = static_cast<TestCssElement*>(t["1"]);
    static_cast<TestCssElement*>(t["root"])->ensurePseudoElement(KN_before);
    // This makes sure the generated child really stands before the first element, or the next
    // check would prove nothing.
    ASSERT_NE(t["root"]->getFirstChild(), first);
    EXPECT_TRUE(Nth(0, 1)->match(first));
    EXPECT_FALSE(Pseudo(u"empty")->match(t["root"]));

    Tree link("<r xmlns:xl='http://www.w3.org/1999/xlink'><a t='l' xl:href='#'/><a t='n' href='#'/></r>");
    EXPECT_TRUE(Pseudo(u"link")->match(link["l"]));
    EXPECT_FALSE(Pseudo(u"link")->match(link["n"])); // href without XLink counts only in HTML
}

TEST(CssSelectorsTest, Combinators)
{
    Tree t("<r><h1 t='h1'/> text <p t='p1'/><h1 t='h1b'/><!--c--><p t='p2'/><div t='d'><p t='p3'><i t='i'/></p></div></r>");
    SelectorPtr adjacent = Adj(E(u"h1"), E(u"p"));
    EXPECT_TRUE(adjacent->match(t["p1"])); // text between does not matter
    EXPECT_FALSE(adjacent->match(t["p2"])); // a comment does
    EXPECT_TRUE(Sib(E(u"h1"), E(u"p"))->match(t["p2"]));
    EXPECT_FALSE(Sib(E(u"div"), E(u"p"))->match(t["p2"]));
    EXPECT_TRUE(Desc(E(u"r"), E(u"i"))->match(t["i"]));
    EXPECT_TRUE(Desc(E(u"div"), E(u"i"))->match(t["i"]));
    EXPECT_FALSE(Child(E(u"div"), E(u"i"))->match(t["i"]));
    EXPECT_TRUE(Child(Child(E(u"div"), E(u"p")), E(u"i"))->match(t["i"]));
    // Left sides can be selectors of their own: the ancestor d has h1 before it among its
    // siblings, but p2 directly before it.
    EXPECT_TRUE(Desc(Sib(E(u"h1"), E(u"div")), E(u"i"))->match(t["i"]));
    EXPECT_FALSE(Desc(Adj(E(u"h1"), E(u"div")), E(u"i"))->match(t["i"]));
}

TEST(CssSelectorsTest, Languages)
{
    Tree t("<r><s t='gb' xml:lang='en-GB'><i t='in'/></s><s t='us' xml:lang='en-US'/><s t='none'/>"
           "<s t='en' xml:lang='en'/></r>");
    // A language without a region also fits a value that has one, a language with a region needs
    // that region, and case does not matter. eng is the three-letter code of the language en, so
    // it fits en-US.
    EXPECT_TRUE(Lang(u"en")->match(t["gb"]));
    EXPECT_TRUE(Lang(u"EN-gb")->match(t["gb"]));
    EXPECT_TRUE(Lang(u"en")->match(t["in"])); // inherited
    EXPECT_TRUE(Lang(u"eng")->match(t["us"]));
    EXPECT_FALSE(Lang(u"en-US")->match(t["en"]));
    EXPECT_FALSE(Lang(u"en")->match(t["none"]));
    // The word none asks for elements without a language, neither their own nor inherited.
    EXPECT_TRUE(Lang(u"none")->match(t["none"]));
    EXPECT_FALSE(Lang(u"none")->match(t["gb"]));
}

// The cascade takes the first selector of a list that matches, not the most
// specific one.
TEST(CssSelectorsTest, FirstMatchOfAList)
{
    Tree t("<r><p t='p' class='x'/></r>");
    auto list = makeKw<SelectorList>();
    list->append(E(u"p"));
    list->append(C(nullptr, Cls(u"x")));
    EXPECT_EQ(utf8(list->getText()), "p, .x");
    // Both selectors fit, p with 0,0,0,1 and .x with 0,0,1,0; the lower one is returned as it was
    // appended first. The root fits neither and gives null.
    Selector* found = list->findMatch(t["p"]);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(spec(found->specificity), "0,0,0,1");
    EXPECT_EQ(list->findMatch(t.doc->getDocumentElement()), nullptr);
}

// p::before does not match the p; it makes the p make its ::before child,
// which then matches.
TEST(CssSelectorsTest, PseudoElementsAreMadeOnDemand)
{
    Tree t("<r><p t='p'>text</p><q t='q'/></r>");
    auto* p = static_cast<TestCssElement*>(t["p"]);
    SelectorPtr before = Child(E(u"p"), PE(u"before"));
    EXPECT_FALSE(before->match(p));
    ASSERT_TRUE(CssElementOps::isPseudoElement(p->getFirstChild()));
    EXPECT_EQ(p->getFirstChild()->getLocalName(), KwName(KN_before));
    EXPECT_TRUE(before->match(p->getFirstChild()));
    EXPECT_FALSE(before->match(p)); // asked again, the child stays one
    // Each match against p asks once more, so two requests are counted though one child exists;
    // matching the child itself asks nothing of p.
    EXPECT_EQ(p->pseudoRequests, 2);
    EXPECT_FALSE(before->match(t["q"]));
    EXPECT_EQ(static_cast<TestCssElement*>(t["q"])->pseudoRequests, 0);

    // A descendant pseudo-element is made for the elements of the
    // document, never for the names the formatting makes itself.
    SelectorPtr firstLine = Desc(E(u"p"), PE(u"first-line"));
    EXPECT_FALSE(firstLine->match(p));
    EXPECT_EQ(p->pseudoRequests, 3);
    EXPECT_FALSE(Desc(E(u"p"), PE(u"marker"))->match(p));
    EXPECT_EQ(p->pseudoRequests, 3);

    // A ::marker's ancestor walk ends at its list item.
    Tree list("<r><div t='div'><li t='li'/></div></r>");
    auto* li = static_cast<TestCssElement*>(list["li"]);
    li->display = KN_list_item;
    li->ensurePseudoElement(KN_marker);
    KwNode* marker = li->getLastChild();
    ASSERT_TRUE(CssElementOps::isMarkerPseudoElement(marker));
    EXPECT_TRUE(Desc(E(u"li"), PE(u"marker"))->match(marker));
    EXPECT_FALSE(Desc(E(u"div"), PE(u"marker"))->match(marker));
    // Shown as a block, li no longer ends the walk, and the same marker is reached from div.
    li->display = KN_block;
    EXPECT_TRUE(Desc(E(u"div"), PE(u"marker"))->match(marker));
}

// A footnote call's ancestors start at the formatting object before it.
TEST(CssSelectorsTest, FootnoteCallsLookAtTheObjectBeforeThem)
{
    Tree t("<r><note t='note'/>text<footnote-call t='call'/></r>");
    auto* note = static_cast<TestCssElement*>(t["note"]);
    auto* call = static_cast<TestCssElement*>(t["call"]);
    note->fo = true;
    call->pseudo = true;
    call->footnoteCall = true;
    // The note, the call and their parent are set alike, so the different answers below come from
    // the fo flag of note alone. The casts give the braces one element type.
    for (KwNode* n : { static_cast<KwNode*>(t["note"]), static_cast<KwNode*>(t["call"]), t["note"]->getParentNode() })
        static_cast<TestCssElement*>(n)->footnoteCalls = true;
    // The text between the note and the call does not stop the search for the object before it;
    // from note the walk goes on to r.
    EXPECT_TRUE(Desc(E(u"note"), PE(u"footnote-call"))->match(call));
    EXPECT_TRUE(Desc(E(u"r"), PE(u"footnote-call"))->match(call));
    note->fo = false; // no formatting object before it: the parent comes first
    EXPECT_FALSE(Desc(E(u"note"), PE(u"footnote-call"))->match(call));
    EXPECT_TRUE(Desc(E(u"r"), PE(u"footnote-call"))->match(call));
}
