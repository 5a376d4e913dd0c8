#include <KwCommon/KwLang.h>
#include <KwCommon/KwUtil.h>

#include <gtest/gtest.h>

using namespace KwCommonNS;

TEST(KwUtilFormatNumberTest, TokensTable)
{
    struct Case {
        int64_t value;
        const char16_t* format;
        const char16_t* separator;
        int32_t size;
        const char16_t* expected;
    } cases[] = {
        {7, u"1", u"", 0, u"7"},
        {-42, u"1", u"", 0, u"-42"},          // plain decimal keeps the sign
        {7, u"001", u"", 0, u"007"},
        {12345, u"01", u"", 0, u"12345"},     // the width is a minimum
        {1234567, u"1", u",", 3, u"1,234,567"},
        {1234, u"0001", u".", 2, u"12.34"},
        {5, u"(1)", u"", 0, u"(5)"},          // punctuation kept
        {3, u"\u0661", u"", 0, u"\u0663"},    // Arabic-Indic digits
        {27, u"\uFF11", u"", 0, u"\uFF12\uFF17"}, // full-width digits
        {1, u"a", u"", 0, u"a"},
        {26, u"a", u"", 0, u"z"},
        {27, u"A", u"", 0, u"AA"},
        {703, u"a", u"", 0, u"aaa"},
        {0, u"a", u"", 0, u"0"},              // letters cannot show 0
        {1994, u"i", u"", 0, u"mcmxciv"},
        {3999, u"I", u"", 0, u"MMMCMXCIX"},
        {4000, u"I", u"", 0, u"4000"},        // beyond roman numerals
        {4, u"I.", u"", 0, u"IV."},
        {9, u"x", u"", 0, u"9"},              // unknown token falls back to "1"
        {9, u"", u"", 0, u"9"},
    };
    KwLang lang;
    for (const Case& c : cases) {
        EXPECT_EQ(KwUtil::formatNumber(c.value, c.format, c.separator, c.size, lang, KwName()),
                  UnicodeString(c.expected))
            << "value " << c.value;
    }
}

TEST(KwUtilFormatNumberTest, UnquoteUri)
{
    struct Case {
        const char16_t* text;
        const char16_t* expected;
    } cases[] = {
        {u"url(a.png)", u"a.png"},
        {u"  url( 'a b.png' ) ", u"a b.png"},
        {u"URL(\"x.svg\")", u"x.svg"},
        {u"'q.jpg'", u"q.jpg"},
        {u"plain.gif", u"plain.gif"},
        {u"'unbalanced", u"'unbalanced"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KwUtil::unquoteUri(c.text), UnicodeString(c.expected));
}
