/*
 * Runs one table of integers through the kanji number conversion and compares the resulting texts.
 * The rows vary the conversion mode, the digit set, the unit characters and the text put between
 * groups, and end with both limits of the 64-bit range.
 */
#include <KwCommon/KwUtil.h>

#include <gtest/gtest.h>

#include <limits>
#include <string>

using namespace KwCommonNS;

TEST(KwUtilKansujiTest, Conversions)
{
    struct Case {
        int64_t value;
        // "simple" writes digit by digit, "grouping" names the units, and "readable" names only
        // the powers of 10000: 12345 becomes 1万2345. An empty or unknown mode gives the "simple"
        // result.
        const char* conversion;
        // Either a keyword or the digits themselves, indexed by value: in "〇壱弐参" the digit 2 is 弐.
        const char* digits;
        // Replaces the unit characters. The eleven-character form starts with ten digits, which
        // then win over the digits argument.
        const char16_t* units;
        // Goes between a group of four digits and the next, as in 1万,2345.
        const char16_t* extra;
        const char16_t* expected;
    };
    // Grouping drops the one before 十 and 百 (111 is 百十一) but keeps it before 万. The smallest
    // int64_t has no positive counterpart in its type, so its row shows that the sign is handled
    // without overflow.
    const Case cases[] = {
        { 2026, "simple", "kanji", u"", u"", u"二〇二六" },
        { 0, "simple", "kanji", u"", u"", u"〇" },
        { 0, "grouping", "kanji", u"", u"", u"〇" },
        { 2026, "grouping", "kanji", u"", u"", u"二千二十六" },
        { 10, "grouping", "kanji", u"", u"", u"十" },
        { 111, "grouping", "kanji", u"", u"", u"百十一" },
        { 10010, "grouping", "kanji", u"", u"", u"一万十" },
        { 100000000, "grouping", "kanji", u"", u"", u"一億" },
        { 120003456, "grouping", "kanji", u"", u"", u"一億二千万三千四百五十六" },
        { 12345, "readable", "kanji", u"", u"", u"一万二三四五" },
        { 12345, "readable", "latin", u"", u"", u"1万2345" },
        { 120000000, "readable", "latin", u"", u"", u"1億2000万" },
        { 100000001, "readable", "latin", u"", u"", u"1億1" },
        { 2026, "grouping", "latin", u"", u"", u"2千2十6" },
        { 2026, "simple", "latin", u"", u"", u"2026" },
        { -305, "grouping", "kanji", u"", u"", u"-三百五" },
        { 2026, "", "", u"", u"", u"二〇二六" }, // defaults
        { 2026, "unknown", "kanji", u"", u"", u"二〇二六" },
        { 23, "simple", "〇壱弐参", u"", u"", u"弐参" },
        { 23, "grouping", "〇壱弐参", u"拾", u"", u"弐拾参" },
        { 23, "grouping", "kanji", u"零壹貳參肆伍陸柒捌玖拾", u"", u"貳拾參" },
        { 12345, "grouping", "kanji", u"", u"・", u"一万・二千三百四十五" },
        { 12345, "readable", "latin", u"", u",", u"1万,2345" },
        { std::numeric_limits<int64_t>::max(), "readable", "latin", u"", u"", u"922京3372兆368億5477万5807" },
        { std::numeric_limits<int64_t>::min(), "readable", "latin", u"", u"", u"-922京3372兆368億5477万5808" },
    };
    for (const Case& c : cases) {
        const UnicodeString got = KwUtil::convertKansuji(
            c.value, KwName(c.conversion), KwName(c.digits), UnicodeString(c.units),
            UnicodeString(c.extra));
        // Only for the failure message; the comparison itself is done on the UnicodeString.
        std::string text;
        got.toUTF8String(text);
        EXPECT_TRUE(got == UnicodeString(c.expected)) << c.value << " " << c.conversion << ": " << text;
    }
}
