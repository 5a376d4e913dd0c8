/*
 * Builds CSS rules, declarations, media lists and tokens by hand, without a parser, and checks
 * what they answer. Helpers in the unnamed namespace make the parts, and the tests hang these onto
 * rules through setters. The first test compares text and type numbers with a table; the others
 * follow insertion positions, token lists, and the way a prefix goes from a rule through its
 * parent sheet to the sheet's rule list. Tests share no objects, so their order does not matter.
 */
#include "Css/CSSStyleSheet.h"
#include "Css/SelectorList.h"

#include "TestText.h"

#include <KwCommon/KwNameScope.h>

#include <gtest/gtest.h>

using namespace RynEngine;

namespace {

KwPtr<CSSPropertyDeclaration> declaration(const char* name, const KwValue& value, KwName priority = KwName())
{
    auto d = makeKw<CSSPropertyDeclaration>();
    d->setName(KwName(name));
    d->setValue(value);
    d->setPriority(priority);
    return d;
}

KwPtr<CSSStyleDeclaration> block(std::initializer_list<KwPtr<CSSPropertyDeclaration>> declarations)
{
    auto b = makeKw<CSSStyleDeclaration>();
    // Index -1 puts each declaration at the end, so the block keeps the order of the braces.
    for (const auto& d : declarations)
        b->insert(d, -1);
    return b;
}

KwPtr<MediaList> media(std::initializer_list<const char*> names)
{
    auto m = makeKw<MediaList>();
    for (const char* n : names)
        m->append(KwName(n));
    return m;
}

KwPtr<SelectorList> selectors(const char* name)
{
    auto list = makeKw<SelectorList>();
    list->append(makeKw<ElementSelector>(UnicodeString(), UnicodeString::fromUTF8(name)));
    return list;
}

} // namespace

// Each kind of rule written back as CSS text, missing parts included.
TEST(CssObjectModelTest, RulesWriteThemselvesBack)
{
    const KwValue red(KwName("red"));
    const KwValue bold(KwName("bold"));

    auto twoDeclarations = makeKw<CSSStyleRule>();
    twoDeclarations->setSelectorList(selectors("p"));
    twoDeclarations->setStyle(block({ declaration("color", red), declaration("font-weight", bold, KwName("important")) }));

    auto emptyBlock = makeKw<CSSStyleRule>();
    emptyBlock->setSelectorList(selectors("p"));
    emptyBlock->setStyle(makeKw<CSSStyleDeclaration>());

    auto noSelectors = makeKw<CSSStyleRule>();
    noSelectors->setStyle(block({ declaration("color", red) }));

    // The quote and the backslash come back as hex escapes, each closed by a space: a"b\c.css is
    // written a\22 b\5C c.css. Without that space the b and c that follow would be read as further
    // hex digits.
    auto import = makeKw<CSSImportRule>();
    import->setHref(u"a\"b\\c.css");
    import->setMedia(media({ "print", "screen" }));
    auto importBare = makeKw<CSSImportRule>();
    importBare->setHref(u"x.css");

    // A rule list that is there but empty still puts the closing brace on a line of its own; with
    // no list at all the rule ends in "{}".
    auto mediaEmptyList = makeKw<CSSMediaRule>();
    mediaEmptyList->setMedia(media({ "print" }));
    mediaEmptyList->setCssRules(makeKw<CSSRuleList>());
    auto mediaNoList = makeKw<CSSMediaRule>();
    mediaNoList->setMedia(media({ "print" }));
    auto mediaTwoRules = makeKw<CSSMediaRule>();
    mediaTwoRules->setCssRules(makeKw<CSSRuleList>());
    mediaTwoRules->getCssRules()->append(emptyBlock);
    mediaTwoRules->getCssRules()->append(noSelectors);

    auto page = makeKw<CSSPageRule>();
    page->setStyle(block({ declaration("color", red) }));
    auto margin = makeKw<CSSExtRule>();
    margin->setName(KwName("top-left"));
    margin->setStyle(makeKw<CSSStyleDeclaration>());
    page->setMarginRules(makeKw<CSSRuleList>());
    page->getMarginRules()->append(margin);
    auto pageNamed = makeKw<CSSPageRule>();
    pageNamed->setSelectorText(u":first");

    auto ns = makeKw<CSSNamespaceRule>();
    ns->setNamespaceURI(u"http://www.w3.org/1999/xhtml");
    auto nsPrefix = makeKw<CSSNamespaceRule>();
    nsPrefix->setPrefix(u"svg");
    nsPrefix->setNamespaceURI(u"http://www.w3.org/2000/svg");

    // Without a style block such a rule ends in ";", with or without a prelude; the margin rule
    // above has an empty block and ends in "{}" instead.
    auto extBare = makeKw<CSSExtRule>();
    extBare->setName(KwName("custom"));
    auto extPrelude = makeKw<CSSExtRule>();
    extPrelude->setName(KwName("custom"));
    extPrelude->setPrelude(u"a b");

    auto charset = makeKw<CSSCharsetRule>();
    charset->setEncoding(u"utf\"8");

    auto fontFace = makeKw<CSSFontFaceRule>();
    fontFace->setStyle(block({ declaration("font-family", KwValue(KwName("Serif"))) }));
    auto scriptFont = makeKw<CSSScriptFontRule>();

    // The table keeps plain pointers, so the rules stay alive through the variables above, which
    // last to the end of the test.
    struct Case {
        CSSRule* rule;
        int32_t kind;
        const char* text;
    };
    const Case cases[] = {
        { twoDeclarations, 1, "p {color: red; font-weight: bold !important;}" },
        { emptyBlock, 1, "p {}" },
        { noSelectors, 1, " {color: red;}" },
        { import, 3, "@import \"a\\22 b\\5C c.css\" print, screen;" },
        { importBare, 3, "@import \"x.css\";" },
        { mediaEmptyList, 4, "@media print {\n}" },
        { mediaNoList, 4, "@media print {}" },
        { mediaTwoRules, 4, "@media {\np {}\n {color: red;}\n}" },
        { page, 5, "@page {color: red;\n@top-left {}\n}" },
        { pageNamed, 5, "@page :first {}" },
        { ns, 6, "@namespace \"http://www.w3.org/1999/xhtml\";" },
        { nsPrefix, 6, "@namespace svg \"http://www.w3.org/2000/svg\";" },
        { fontFace, 7, "@font-face {font-family: Serif;}" },
        { scriptFont, 8, "@script-font {}" },
        { extBare, 9, "@custom;" },
        { extPrelude, 9, "@custom a b;" },
        { margin, 9, "@top-left {}" },
        { charset, 2, "@charset \"utf\"8\";" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8(c.rule->getCssText()), c.text);
        EXPECT_EQ(c.rule->getType(), c.kind) << c.text;
    }
    // The type test climbs from a class to its bases and not back down: a script font is a font
    // face, a font face is no script font.
    EXPECT_TRUE(scriptFont->isA(CSSFontFaceRule::getStaticTypeID()));
    EXPECT_TRUE(scriptFont->isA(CSSRule::getStaticTypeID()));
    EXPECT_TRUE(scriptFont->isA(CSSPrimitive::getStaticTypeID()));
    EXPECT_STREQ(scriptFont->getTypeName(), "CSSScriptFontRule");
    EXPECT_FALSE(fontFace->isA(CSSScriptFontRule::getStaticTypeID()));
}

TEST(CssObjectModelTest, DeclarationBlocksAndMediaLists)
{
    auto b = makeKw<CSSStyleDeclaration>();
    EXPECT_EQ(utf8(b->getCssText()), "");
    // insert returns the position taken. Here a goes to 0, c asks for 7 and lands at 1, and b put
    // at 1 moves c to 2, which gives the order a, b, c.
    EXPECT_EQ(b->insert(declaration("a", KwValue(1)), -1), 0);
    EXPECT_EQ(b->insert(declaration("c", KwValue(3)), 7), 1); // beyond the end: appended
    EXPECT_EQ(b->insert(declaration("b", KwValue(2)), 1), 1);
    EXPECT_EQ(utf8(b->getCssText()), "a: 1; b: 2; c: 3;");

    auto m = makeKw<MediaList>();
    EXPECT_EQ(utf8(m->getMediaText()), "");
    m->append(KwName("print"));
    m->append(KwName("screen"));
    EXPECT_EQ(m->indexOf(KwName("screen")), 1);
    EXPECT_EQ(m->indexOf(KwName("tv")), -1);
}

// The tokens a construct was read from stay with it, in three lists made
// on first use.
TEST(CssObjectModelTest, TokenListsGrowOnDemand)
{
    auto rule = makeKw<CSSStyleRule>();
    // Asking for a list does not make it; the append below creates one, and just the one for body
    // tokens.
    EXPECT_EQ(rule->getKeywordTokens(), nullptr);
    auto t = makeKw<CSSToken>();
    t->kind = CSS_IDENT;
    rule->appendBodyToken(t);
    rule->appendBodyToken(t);
    ASSERT_NE(rule->getBodyTokens(), nullptr);
    EXPECT_EQ(rule->getBodyTokens()->getLength(), 2);
    EXPECT_EQ(rule->getClosingTokens(), nullptr);
    // One reference is held by t and one by each of the two list entries, since the same token was
    // appended twice.
    EXPECT_EQ(t->getRefCount(), 3);
}

// Namespace prefixes resolve through the rule's style sheet: the first
// @namespace rule of a prefix wins, "*" and the bogus prefix answer
// themselves, a rule without a sheet knows no prefix.
TEST(CssObjectModelTest, NamespacePrefixesThroughTheSheet)
{
    auto sheet = makeKw<CSSStyleSheet>();
    auto rules = makeKw<CSSRuleList>();
    auto add = [&](const char16_t* prefix, const char16_t* uri) {
        auto r = makeKw<CSSNamespaceRule>();
        r->setPrefix(prefix);
        r->setNamespaceURI(uri);
        rules->append(r);
    };
    add(u"", u"urn:default");
    add(u"a", u"urn:a");
    add(u"a", u"urn:second");
    sheet->setCssRules(rules);
    auto rule = makeKw<CSSStyleRule>();
    // Asked before the rule has a sheet, the prefix a gives an empty string, the same answer the
    // unknown prefix b gets later.
    EXPECT_EQ(utf8(rule->getNamespaceURI(u"a")), "");
    rule->setParentStyleSheet(sheet);
    EXPECT_EQ(utf8(rule->getNamespaceURI(u"a")), "urn:a");
    EXPECT_EQ(utf8(rule->getNamespaceURI(u"")), "urn:default");
    EXPECT_EQ(utf8(rule->getNamespaceURI(u"*")), "*");
    EXPECT_EQ(utf8(rule->getNamespaceURI(u"b")), "");
    // A bogus ICU string is not the empty one: the empty prefix finds the default namespace, the
    // bogus one comes back bogus.
    UnicodeString bogus;
    bogus.setToBogus();
    EXPECT_TRUE(rule->getNamespaceURI(bogus).isBogus());
}
