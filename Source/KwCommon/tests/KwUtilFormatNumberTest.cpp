#include <KwCommon/KwLang.h>
#include <KwCommon/KwUtil.h>

#include "TestText.h"

#include <climits>
#include <iterator>

#include <gtest/gtest.h>

using namespace KwCommonNS;

namespace {

struct Case {
    int64_t value;
    const char16_t* format;
    const char16_t* expected;
    const char16_t* separator = u"";
    int32_t size = 0;
    KwNameEnum letterValue = KN_auto;
    const char* lang = "";
};

void check(const Case* cases, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const Case& c = cases[i];
        KwLang lang = *c.lang ? KwLang(c.lang) : KwLang();
        EXPECT_EQ(utf8(KwUtil::formatNumber(c.value, c.format, c.separator, c.size, lang,
                                            KwName(c.letterValue))),
                  utf8(c.expected))
            << "value " << c.value << " format " << utf8(c.format);
    }
}

} // namespace

TEST(KwUtilFormatNumberTest, DecimalTokensAndPunctuation)
{
    const Case cases[] = {
        {7, u"1", u"7"},
        {-42, u"1", u"-42"}, // plain decimal keeps the sign
        {0, u"1", u"0"},
        {INT64_MIN, u"1", u"-9223372036854775808"},
        {7, u"001", u"007"},
        {12345, u"01", u"12345"}, // the width is a minimum
        {-7, u"001", u"-007"},
        {1234567, u"1", u"1,234,567", u",", 3},
        {1234, u"0001", u"12.34", u".", 2},
        {123, u"00001", u"0,0123", u",", 4},
        {1234, u"1", u"1234", u",", 0}, // grouping needs both
        {5, u"(1)", u"(5)"},          // punctuation before and after
        {5, u"1.a)", u"5)"},          // one number takes the first token and the last punctuation
        {5, u"- 1 -", u"- 5 -"},
        {3, u"\u0661", u"\u0663"},    // Arabic-Indic digits
        {27, u"\uFF11", u"\uFF12\uFF17"}, // full-width digits
        {1205, u"\u0967", u"\u0967\u0968\u0966\u096B"}, // Devanagari
        {1205, u"\u4E00", u"一二〇五"},   // CJK ideographic decimal
        {2024, u"\u3007\u3007\u3007\u4E00", u"二〇二四"},
        {5, u"\u3007\u4E00", u"〇五"},
        {10, u"\u00B9", u"¹⁰"},         // superscript digits
        {9, u"21", u"9"},                // not zeros before the one: no decimal token
        {9, u"0\u0661", u"9"},           // digits of two families
        {9, u"\u0416", u"9"},            // a letter that starts no sequence
        {9, u"", u"9"},
        {9, u"#", u"#9"},                // no token: punctuation, then the number
    };
    check(cases, std::size(cases));
}

TEST(KwUtilFormatNumberTest, LettersAndRomanNumerals)
{
    const Case cases[] = {
        {1, u"a", u"a"},
        {26, u"a", u"z"},
        {27, u"A", u"AA"},
        {703, u"a", u"aaa"},
        {0, u"a", u"0"},   // letters cannot show 0 or negative numbers
        {-2, u"A", u"-2"},
        {2, u"b", u"c"},   // a sequence starting with b
        {1, u"x", u"x"},
        {4, u"x", u"aa"},
        {1994, u"i", u"mcmxciv"},
        {3999, u"I", u"MMMCMXCIX"},
        {4000, u"I", u"4000"}, // beyond roman numerals
        {0, u"i", u"0"},
        {4, u"I.", u"IV."},
        {12, u"\uFF49", u"ｘｉｉ"}, // full-width roman numerals
        {3, u"\uFF21", u"Ｃ"},
        {1, u"i", u"i", u"", 0, KN_alphabetic}, // letter value alphabetic: i, j, k ...
        {3, u"i", u"k", u"", 0, KN_alphabetic},
        {4, u"i", u"iv", u"", 0, KN_traditional},
        // The language picks the alphabet.
        {27, u"a", u"æ", u"", 0, KN_auto, "nb"},
        {29, u"A", u"Å", u"", 0, KN_auto, "da"},
        {28, u"a", u"ä", u"", 0, KN_auto, "sv"},
        {27, u"a", u"aa", u"", 0, KN_auto, "de"},
        {29, u"\u00E5", u"å"},  // the Norwegian alphabet by its token
        {30, u"\u00C5", u"AA"},
    };
    check(cases, std::size(cases));
}

TEST(KwUtilFormatNumberTest, OtherScriptsAndSymbolSequences)
{
    const Case cases[] = {
        // Greek: letters by default, numerals when traditional.
        {1, u"\u03B1", u"α"},
        {24, u"\u03B1", u"ω"},
        {25, u"\u0391", u"ΑΑ"},
        {6, u"\u03B1", u"ϛ\u0374", u"", 0, KN_traditional},
        {1999, u"\u03B1", u"\u0375αϡϟθ\u0374", u"", 0, KN_traditional},
        // Armenian, Georgian and Hebrew: numerals by default.
        {1, u"\u0531", u"Ա"},
        {1994, u"\u0531", u"ՌՋՂԴ"},
        {1994, u"\u0561", u"ռջղդ"},
        {10000, u"\u0531", u"10000"},
        {3, u"\u0531", u"Գ", u"", 0, KN_alphabetic},
        {39, u"\u0531", u"ԱԱ", u"", 0, KN_alphabetic},
        {1994, u"\u10D0", u"ჩშჟდ"},
        {19999, u"\u10D0", u"ჵჰშჟთ"},
        {20000, u"\u10D0", u"20000"},
        {15, u"\u05D0", u"טו"},
        {16, u"\u05D0", u"טז"},
        {800, u"\u05D0", u"תת"},
        {5784, u"\u05D0", u"ה׳תשפד"},
        {11, u"\u05D0", u"יא"},
        {11, u"\u05D0", u"כ", u"", 0, KN_alphabetic},
        // Kana: gojuon and iroha orders, half-width forms.
        {6, u"\u3042", u"か"},
        {3, u"\u3044", u"は"},
        {49, u"\u3042", u"ああ"},
        {2, u"\u30A2", u"イ"},
        {47, u"\u30A4", u"ス"},
        {1, u"\uFF71", u"ｱ"},
        {24, u"\uFF72", u"ｳ"},
        // Hangul, stems and branches.
        {14, u"\uAC00", u"하"},
        {15, u"\uAC00", u"가가"},
        {2, u"\u3131", u"ㄴ"},
        {10, u"\u7532", u"癸"},
        {13, u"\u5B50", u"子子"},
        // Enclosed numbers.
        {1, u"\u2460", u"①"},
        {21, u"\u2460", u"㉑"},
        {50, u"\u2460", u"㊿"},
        {0, u"\u2460", u"⓪"},
        {51, u"\u2460", u"51"},
        {-1, u"\u2460", u"-1"},
        {10, u"\u24F5", u"⓾"},
        {11, u"\u24F5", u"11"},
        {1, u"\u24EB", u"❶"},
        {11, u"\u24EB", u"⓫"},
        {0, u"\u24EB", u"⓿"},
        {20, u"\u2474", u"⒇"},
        {21, u"\u2474", u"(21)"},
        {2, u"\u2488", u"⒉"},
        {21, u"\u2488", u"21."},
        {26, u"\u249C", u"⒵"},
        {27, u"\u249C", u"(aa)"},
        {3, u"\u24D0", u"ⓒ"},
        {27, u"\u24B6", u"ⒶⒶ"},
        // Ethiopic numerals.
        {1, u"\u1369", u"፩"},
        {10, u"\u1369", u"፲"},
        {100, u"\u1369", u"፻"},
        {10000, u"\u1369", u"፼"},
        {78010092, u"\u1369", u"፸፰፻፩፼፺፪"},
        // Symbol sequences.
        {1, u"**", u"*"},
        {3, u"**", u"***"},
        {5, u"*\u2051\u2020\u2021", u"**"},
        {3, u"*\u2051\u2020\u2021", u"†"},
        {6, u"(*\u2051\u2020\u2021)", u"(⁑⁑)"},
        {0, u"**", u"0"},
        {1000, u"**", u"1000"}, // beyond the repeat limit
    };
    check(cases, std::size(cases));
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
