#include <KwCommon/KwParser.h>
#include <KwCommon/KwTokenizer.h>
#include <KwCommon/KwUtil.h>
#include <KwCommon/KwValue.h>

#include <gtest/gtest.h>

#include "TestText.h"

using namespace KwCommonNS;

// A quoted font-family item reads back as the same text, through the
// tokenizer's separated values and through the value parser, also inside
// a list.
TEST(KwUtilQuoteTest, FontFamilyItemsReadBack)
{
    struct Case {
        const char16_t* text;
        const char* quoted;
    };
    const Case cases[] = {
        { u"DejaVu Sans", "\"DejaVu Sans\"" },
        { u"Arial, Bold", "\"Arial, Bold\"" },
        { u"O'Neil Serif", "\"O'Neil Serif\"" },
        { u"The \"Best\" Face", "'The \"Best\" Face'" },
        { u"", "\"\"" },
        { u"ＭＳ ゴシック", "\"ＭＳ ゴシック\"" },
    };
    for (const Case& c : cases) {
        const UnicodeString quoted = KwUtil::quoteString(c.text, 6);
        EXPECT_EQ(utf8(quoted), c.quoted);
        KwTokenizer list(quoted + u", " + quoted, KwTokenizer::TYPE_XSLFO);
        EXPECT_EQ(list.nextSeparatedValue(u','), UnicodeString(c.text)) << c.quoted;
        EXPECT_EQ(list.nextSeparatedValue(u','), UnicodeString(c.text)) << c.quoted;
        EXPECT_TRUE(list.nextSeparatedValue(u',').isEmpty());
        const KwValue value = KwParser::parse(quoted, 0);
        EXPECT_TRUE(value.isString()) << c.quoted;
        EXPECT_EQ(value.getStringValue(), UnicodeString(c.text)) << c.quoted;
    }
    // Both quotation marks: no form reads back; the double ones give way.
    EXPECT_EQ(utf8(KwUtil::quoteString(u"a\"b'c", 6)), "\"a'b'c\"");
}

// The value of an attribute selector: double quotes, with what would end
// the string or the text escaped.
TEST(KwUtilQuoteTest, CssStringValues)
{
    struct Case {
        const char16_t* text;
        const char* quoted;
    };
    const Case cases[] = {
        { u"", "\"\"" },
        { u"a b", "\"a b\"" },
        { u"it's", "\"it's\"" },
        { u"say \"hi\"", "\"say \\\"hi\\\"\"" },
        { u"back\\slash", "\"back\\\\slash\"" },
        { u"two\nlines", "\"two\\Alines\"" },
        { u"a\nb", "\"a\\A b\"" }, // b is a hex digit: the space ends the escape
        { u"a\n.", "\"a\\A.\"" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(utf8(KwUtil::quoteString(c.text, 11)), c.quoted) << c.quoted;
}
