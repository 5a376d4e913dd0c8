// CSS forms of property names.

#include "PropertyTestNames.h"

#include <RynEngine/Properties/FPName.h>

#include <gtest/gtest.h>

using namespace RynEngine;

namespace {

// Tests the way between the CSS spelling of a property name and the prefix, local name and row
// that FPName works with. Static helpers split a CSS name into prefix and local part and join the
// two again, while fixCssPrefix settles the prefix, and at times the row, of a property on a
// CSS-styled element. removeKWprefix and normalizeCssEnumValue change their argument in place and
// return a bool, so their tests check both. The split and prefix cases come from parameter tables,
// the rest from lists inside the tests.
struct CssNameCase {
    const char* name;
    const char* prefix;
    const char* local;
};

class FPNameCssNameTest : public testing::TestWithParam<CssNameCase> {};

TEST_P(FPNameCssNameTest, SplitsAndJoins)
{
    const CssNameCase& c = GetParam();
    KwName prefix = FPName::getPrefixFromCssName(testName(c.name));
    KwName local = FPName::getLocalPartFromCssName(testName(c.name));
    EXPECT_EQ(prefix.toUTF8(), c.prefix);
    EXPECT_EQ(local.toUTF8(), c.local);
}

// Several spellings fold into one prefix: -kw-, -kwr- and _kwr_ give kw, and -epub- gives css. A
// foreign prefix keeps its delimiters, and the closing one must match the opening one: _a_b-c
// splits at the second underscore into _a_ and b-c. -x has no second dash, so the whole name is
// the local part.
INSTANTIATE_TEST_SUITE_P(Names, FPNameCssNameTest,
    testing::Values(CssNameCase{"-kw-text-align", "kw", "text-align"}, CssNameCase{"_kwr_link", "kw", "link"},
        CssNameCase{"-kwr-x", "kw", "x"}, CssNameCase{"-fo-space-before", "fo", "space-before"},
        CssNameCase{"-css-color", "css", "color"}, CssNameCase{"-epub-hyphens", "css", "hyphens"},
        CssNameCase{"-moz-opacity", "-moz-", "opacity"}, CssNameCase{"_a_b-c", "_a_", "b-c"},
        CssNameCase{"-a-b_c", "-a-", "b_c"}, CssNameCase{"opacity", "", "opacity"},
        CssNameCase{"-x", "", "-x"}, CssNameCase{"", "", ""}));

TEST(FPNameCssTest, MakeCssName)
{
    EXPECT_EQ(FPName::makeCssName(KwName(), KwName(KN_color)), KN_color);
    EXPECT_EQ(FPName::makeCssName(KwName(KN_css), KwName(KN_color)), KN_color);
    // The three prefixes share one written form, so joining does not bring back the -fo- spelling.
    for (KwNameEnum prefix : {KN_kw, KN_kwr, KN_fo})
        EXPECT_EQ(FPName::makeCssName(KwName(prefix), KwName(KN_space_before)).toUTF8(), "-kw-space-before");
    // A foreign prefix comes out of the split as -moz- with both dashes, which is why joining it
    // to opacity restores the name exactly.
    KwName moz = FPName::getPrefixFromCssName(testName("-moz-opacity"));
    EXPECT_EQ(FPName::makeCssName(moz, KwName(KN_opacity)).toUTF8(), "-moz-opacity");
}

TEST(FPNameCssTest, RemoveKWprefix)
{
    struct Case {
        const char* text;
        bool removed;
        const char* rest;
    };
    // -epub- is cut just like -kw-, while -moz- is left alone. -kw without a closing dash is not a
    // prefix and stays whole.
    for (const Case& c : {Case{"-kw-fullwidth", true, "fullwidth"}, Case{"-epub-fullwidth", true, "fullwidth"},
             Case{"-moz-x", false, "-moz-x"}, Case{"-kw", false, "-kw"}, Case{"auto", false, "auto"}}) {
        UnicodeString text = UnicodeString::fromUTF8(c.text);
        EXPECT_EQ(FPName::removeKWprefix(text), c.removed) << c.text;
        // Also checked when nothing was removed: the text must then be exactly as it was passed
        // in.
        EXPECT_EQ(text, UnicodeString::fromUTF8(c.rest)) << c.text;
    }
}

TEST(FPNameCssTest, IgnorableNames)
{
    for (const char* text : {"-moz-opacity", "_foo-bar", "mso-list", "prince-foo", "-webkit-x"})
        EXPECT_TRUE(FPName::isIgnorableName(UnicodeString::fromUTF8(text))) << text;
    // Close misses: -kw- is a known prefix, --x and -x have no vendor name between their dashes,
    // and msofoo lacks the dash that makes mso-list ignorable.
    for (const char* text : {"-kw-x", "--x", "-x", "_x_y", "color", "", "msofoo"})
        EXPECT_FALSE(FPName::isIgnorableName(UnicodeString::fromUTF8(text))) << text;
}

TEST(FPNameCssTest, NormalizeCssEnumValue)
{
    struct Case {
        KwNameEnum property;
        const char* keyword;
        bool found;
        const char* result;
    };
    // Case and prefix are dealt with together, so -KW-Capitalize becomes capitalize. A keyword
    // that is not found keeps its spelling, capitals included: Red for color stays Red.
    for (const Case& c : {Case{KN_text_transform, "Uppercase", true, "uppercase"},
             Case{KN_text_transform, "-epub-fullwidth", true, "fullwidth"},
             Case{KN_text_transform, "-KW-Capitalize", true, "capitalize"},
             Case{KN_text_transform, "-moz-uppercase", false, "-moz-uppercase"},
             Case{KN_text_transform, "sideways", false, "sideways"},
             Case{KN_color, "Red", false, "Red"}}) {
        FPName n{KwName(c.property)};
        KwName keyword = testName(c.keyword);
        EXPECT_EQ(n.normalizeCssEnumValue(keyword), c.found) << c.keyword;
        EXPECT_EQ(keyword.toUTF8(), c.result) << c.keyword;
    }
}

// Prefixes a property takes on a CSS-styled element, and the CSS name that
// follows.
struct FixCase {
    KwNameEnum name;
    KwNameEnum prefixBefore;
    // Shows whether the row was exchanged, which the local name cannot tell because both rows
    // share it.
    int32_t kindAfter;
    KwNameEnum prefixAfter;
    // Null skips the check of the CSS name, as in the trait and xml cases.
    const char* cssName;
};

class FPNameFixPrefixTest : public testing::TestWithParam<FixCase> {};

TEST_P(FPNameFixPrefixTest, CssElement)
{
    const FixCase& c = GetParam();
    FPName n{KwName(c.name)};
    // Has to come before the call below, whose result depends on the prefix already set: color
    // gets css when it has none but keeps fo.
    n.setPrefix(KwName(c.prefixBefore));
    n.fixCssPrefix();
    EXPECT_EQ(n.getLocalName(), c.name);
    EXPECT_EQ(n.getKind(), c.kindAfter);
    EXPECT_EQ(n.getPrefix(), c.prefixAfter);
    if (c.cssName) {
        EXPECT_EQ(n.getCssName().toUTF8(), c.cssName);
    }
}

// For column-count the kind goes from 1 to 2, so later questions about values and keywords are
// answered by the CSS row. color stays in its row of kind 0 and only gains the css prefix.
INSTANTIATE_TEST_SUITE_P(Kinds, FPNameFixPrefixTest,
    testing::Values(
        // Kind 1 without a CSS form keeps its row and is written -kw-.
        FixCase{KN_space_before, KN__empty, 1, KN_fo, "-kw-space-before"},
        // Kind 1 with a CSS form takes the CSS row.
        FixCase{KN_column_count, KN__empty, 2, KN_css, "column-count"},
        FixCase{KN_overflow, KN_kw, 2, KN_css, "overflow"},
        // Kind 4 without a CSS form stays an extension.
        FixCase{KN_kwr_number_type, KN__empty, 4, KN_kw, "-kw-number-type"},
        FixCase{KN_kwr_outline_level, KN__empty, 3, KN_kw, "-kw-outline-level"},
        FixCase{KN_language, KN__empty, 7, KN_kw, "-kw-language"},
        FixCase{KN_color, KN__empty, 0, KN_css, "color"},
        FixCase{KN_box_sizing, KN__empty, 6, KN_css, "box-sizing"},
        // A prefix other than none or kw, and traits, stay.
        FixCase{KN_color, KN_fo, 0, KN_fo, "-kw-color"},
        FixCase{KN_top_position, KN__empty, 9, KN_trait, nullptr},
        FixCase{KN_lang, KN__empty, 8, KN_xml, nullptr}));

TEST(FPNameCssTest, FixPrefixChangesNothingOnFormattingObjects)
{
    FPName n{KwName(KN_space_before)};
    // Called with null, fixPrefix leaves the same name untouched to which fixCssPrefix gives the
    // fo prefix.
    n.fixPrefix(nullptr);
    EXPECT_TRUE(n.getPrefix().isEmpty());
    EXPECT_EQ(n.getKind(), 1);
}

} // namespace
