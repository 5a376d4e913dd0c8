#include <KwCommon/KwChar.h>
#include <KwCommon/KwColumnChars.h>

#include <gtest/gtest.h>

#include <unicode/uchar.h>

#include <cstring>

using namespace KwCommonNS;

namespace {

// One row: a code point and the expected answers of the boolean tests.
struct CharCase {
    int32_t c;
    const char* what;
    bool whitespace, open, close, bullet, arabic, vs, ivs;
};

constexpr CharCase kCharCases[] = {
    // c        what                     ws     open   close  bullet arabic vs     ivs
    { 0x0020, "space",                  true,  false, false, false, false, false, false },
    { 0x0009, "tab",                    true,  false, false, false, false, false, false },
    { 0x3000, "ideographic space",      true,  false, false, false, false, false, false },
    { 0x200B, "zero width space",       false, false, false, false, false, false, false },
    { 0x0041, "Latin A",                false, false, false, false, false, false, false },
    { 0x0028, "left parenthesis",       false, true,  false, false, false, false, false },
    { 0x0029, "right parenthesis",      false, false, true,  false, false, false, false },
    { 0x300C, "left corner bracket",    false, true,  false, false, false, false, false },
    { 0x300D, "right corner bracket",   false, false, true,  false, false, false, false },
    { 0x201C, "left double quote",      false, true,  false, false, false, false, false },
    { 0x201D, "right double quote",     false, false, true,  false, false, false, false },
    { 0x00AB, "left guillemet",         false, true,  false, false, false, false, false },
    { 0x00BB, "right guillemet",        false, false, true,  false, false, false, false },
    { 0x0022, "ASCII quotation mark",   false, false, false, false, false, false, false },
    { 0x3002, "ideographic full stop",  false, false, false, false, false, false, false },
    { 0x2022, "bullet",                 false, false, false, true,  false, false, false },
    { 0x25E6, "white bullet",           false, false, false, true,  false, false, false },
    { 0x00B7, "middle dot",             false, false, false, false, false, false, false },
    { 0x0628, "Arabic beh",             false, false, false, false, true,  false, false },
    { 0x0661, "Arabic-Indic one",       false, false, false, false, true,  false, false },
    { 0xFEFC, "Arabic ligature form",   false, false, false, false, true,  false, false },
    { 0x05D0, "Hebrew alef",            false, false, false, false, false, false, false },
    { 0xFE00, "VS1",                    false, false, false, false, false, true,  false },
    { 0xFE0F, "VS16",                   false, false, false, false, false, true,  false },
    { 0x180B, "Mongolian FVS1",         false, false, false, false, false, true,  false },
    { 0xE0100, "VS17",                  false, false, false, false, false, false, true  },
    { 0xE01EF, "VS256",                 false, false, false, false, false, false, true  },
    { 0xE01F0, "after VS256",           false, false, false, false, false, false, false },
    { -1, "negative",                   false, false, false, false, false, false, false },
    { 0x110000, "beyond Unicode",       false, false, false, false, false, false, false },
};

} // namespace

TEST(KwCharTest, ClassifiesCharacters)
{
    for (const CharCase& c : kCharCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.whitespace, KwChar::isWhitespace(c.c));
        EXPECT_EQ(c.open, KwChar::isOpenParenEtc(c.c));
        EXPECT_EQ(c.close, KwChar::isCloseParenEtc(c.c));
        EXPECT_EQ(c.bullet, KwChar::isBullet(c.c));
        EXPECT_EQ(c.arabic, KwChar::isArabic(c.c));
        EXPECT_EQ(c.vs, KwChar::isVariationSelectorCharacter(c.c));
        EXPECT_EQ(c.ivs, KwChar::isIdeographicVariationSelectorCharacter(c.c));
    }
}

TEST(KwCharTest, BulletsAreTheCharactersNamedBullet)
{
    // Every character that the test accepts is named a bullet, and every
    // symbol or punctuation character named a bullet is accepted.
    for (int32_t c = 0; c <= 0x10FFFF; ++c) {
        char name[128];
        UErrorCode status = U_ZERO_ERROR;
        u_charName(c, U_UNICODE_CHAR_NAME, name, sizeof name, &status);
        bool named = U_SUCCESS(status) && std::strstr(name, "BULLET") != nullptr
            && std::strstr(name, "TRAIN") == nullptr;
        EXPECT_EQ(named, KwChar::isBullet(c)) << std::hex << c << " " << name;
    }
}

TEST(KwCharTest, InseparablePairs)
{
    struct Pair {
        int32_t a, b;
        bool inseparable;
    };
    constexpr Pair kPairs[] = {
        { 0x2026, 0x2026, true },  // "……"
        { 0x2025, 0x2025, true },  // "‥‥"
        { 0x2014, 0x2014, true },  // doubled em dash
        { 0x2015, 0x2015, true },  // doubled horizontal bar
        { 0x3033, 0x3035, true },  // vertical kana repeat mark, upper + lower
        { 0x3034, 0x3035, true },  // voiced form
        { 0x3035, 0x3033, false }, // wrong order
        { 0x2026, 0x2025, false }, // different ellipses
        { 0x2014, 0x2015, false }, // different dashes
        { 0x0041, 0x0041, false }, // doubled letter
        { 0x002E, 0x002E, false }, // doubled full stop
    };
    for (const Pair& p : kPairs)
        EXPECT_EQ(p.inseparable, KwChar::isInseparableChar(p.a, p.b)) << std::hex << p.a << " " << p.b;
}

TEST(KwCharTest, SymbolsOfJis)
{
    struct Case {
        int32_t c;
        bool jis;
    };
    constexpr Case kCases[] = {
        { 0x3001, true },   // ideographic comma, row 1
        { 0x00A7, true },   // section sign, row 1, ambiguous width
        { 0x00D7, true },   // multiplication sign, row 1
        { 0x2192, true },   // rightwards arrow, row 2
        { 0x212B, true },   // Angstrom sign, row 2, a Latin letter by script
        { 0x2500, true },   // box drawing, row 8
        { 0x254B, true },   // last box drawing character of row 8
        { 0x0391, false },  // Greek capital alpha: row 6, letters
        { 0x0410, false },  // Cyrillic capital A: row 7, letters
        { 0x3042, false },  // hiragana: row 4
        { 0xFF21, false },  // full-width A: row 3
        { 0x4E00, false },  // a kanji
        { 0x0041, false },  // ASCII
        { 0x00A2, false },  // cent sign: JIS has the full-width form only
        { 0x1F600, false }, // outside the BMP
        { -1, false },
        { 0x110000, false },
    };
    for (const Case& c : kCases)
        EXPECT_EQ(c.jis, KwChar::isSymbolJIS(c.c)) << std::hex << c.c;
}

// The upright rule of columns, curly quotes included: a quote stands upright
// only at full width (999 thousandths of the em or more, whatever the em),
// goes by the general rule when the face cannot tell, and the face is asked
// only about quotes.
TEST(KwCharTest, CurlyQuotesStandUprightInColumnsOnlyAtFullWidth)
{
    struct Case {
        char16_t c;
        int64_t advance; // -1: the face cannot tell
        int64_t em;
        bool upright;
    } cases[] = {
        {0x2018, 1000, 1000, true},
        {0x2019, 999, 1000, true},
        {0x201C, 998, 1000, false},
        {0x201D, 2046, 2048, true}, // 999.02 thousandths
        {0x201D, 2045, 2048, false}, // 998.54 thousandths
        {0x2018, 500, 1000, false},
        {0x2018, -1, 0, true}, // no advance known: the general rule
        {0x3042, 500, 1000, true}, // hiragana, not asked
        {u'A', 1000, 1000, false}, // Latin, not asked
    };
    for (const Case& k : cases) {
        int asked = 0;
        const bool upright = kwIsUprightInColumn(k.c, [&](int64_t& advance, int64_t& em) {
            ++asked;
            advance = k.advance;
            em = k.em;
            return k.advance >= 0;
        });
        EXPECT_EQ(upright, k.upright) << std::hex << int(k.c) << " " << std::dec << k.advance;
        EXPECT_EQ(asked, kwIsColumnQuote(k.c) ? 1 : 0) << std::hex << int(k.c);
    }
    // The quotes are JIS symbols: upright by the general rule.
    for (const char16_t quote : {u'\u2018', u'\u2019', u'\u201C', u'\u201D'})
        EXPECT_TRUE(kwIsUprightInColumn(quote)) << std::hex << int(quote);
}

TEST(KwCharTest, CssCharacterSets)
{
    const char32_t* const cssWhite = U" \t\n\r\f";
    for (const char32_t* p = cssWhite; *p; ++p)
        EXPECT_TRUE(KwChar::isCssWhitespace(*p)) << int(*p);
    EXPECT_FALSE(KwChar::isCssWhitespace(0x0B)); // vertical tab
    EXPECT_FALSE(KwChar::isCssWhitespace(0xA0)); // no-break space
    EXPECT_FALSE(KwChar::isCssWhitespace(0x3000));
    for (int32_t c : { 0x0A, 0x0D, 0x0C })
        EXPECT_TRUE(KwChar::isCssNewline(c));
    for (int32_t c : { 0x20, 0x09, 0x2028 })
        EXPECT_FALSE(KwChar::isCssNewline(c));

    for (int32_t c = 0; c < 0x80; ++c) {
        bool digit = c >= '0' && c <= '9';
        bool hex = digit || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        EXPECT_EQ(digit, KwChar::isAsciiDigit(c)) << c;
        EXPECT_EQ(hex, KwChar::isHexDigit(c)) << c;
    }
    EXPECT_FALSE(KwChar::isAsciiDigit(0x0661)); // Arabic-Indic one
    EXPECT_FALSE(KwChar::isHexDigit(0xFF21));   // full-width A

    EXPECT_TRUE(KwChar::isEmptyOrWhitespace(0));
    EXPECT_TRUE(KwChar::isEmptyOrWhitespace(0x20));
    EXPECT_FALSE(KwChar::isEmptyOrWhitespace('x'));
}

TEST(KwCharTest, UnicodePropertiesUseIcuNumbering)
{
    struct Prop {
        int32_t c;
        int32_t lineBreak, eaWidth, category;
        bool clusterStart, undefined;
    };
    const Prop kProps[] = {
        { 0x0041, U_LB_ALPHABETIC, U_EA_NARROW, U_UPPERCASE_LETTER, true, false },
        { 0x3002, U_LB_CLOSE_PUNCTUATION, U_EA_WIDE, U_OTHER_PUNCTUATION, true, false },
        { 0x3042, U_LB_IDEOGRAPHIC, U_EA_WIDE, U_OTHER_LETTER, true, false },
        { 0x3041, U_LB_CONDITIONAL_JAPANESE_STARTER, U_EA_WIDE, U_OTHER_LETTER, true, false },
        { 0x00B7, U_LB_AMBIGUOUS, U_EA_AMBIGUOUS, U_OTHER_PUNCTUATION, true, false },
        { 0x0301, U_LB_COMBINING_MARK, U_EA_AMBIGUOUS, U_NON_SPACING_MARK, false, false },
        { 0x093E, U_LB_COMBINING_MARK, U_EA_NEUTRAL, U_COMBINING_SPACING_MARK, false, false },
        { 0x200D, U_LB_ZWJ, U_EA_NEUTRAL, U_FORMAT_CHAR, false, false },
        { 0xFF64, U_LB_CLOSE_PUNCTUATION, U_EA_HALFWIDTH, U_OTHER_PUNCTUATION, true, false },
        { 0x0378, U_LB_UNKNOWN, U_EA_NEUTRAL, U_UNASSIGNED, true, true },
    };
    for (const Prop& p : kProps) {
        SCOPED_TRACE(p.c);
        EXPECT_EQ(p.lineBreak, KwChar::getLineBreak(p.c));
        EXPECT_EQ(p.eaWidth, KwChar::getEastAsianWidth(p.c));
        EXPECT_EQ(p.category, KwChar::getCategory(p.c));
        EXPECT_EQ(p.clusterStart, KwChar::isGraphemeCluster(p.c));
        EXPECT_EQ(p.undefined, KwChar::isUndefined(p.c));
    }
    EXPECT_TRUE(KwChar::isUndefined(0x110000));
    EXPECT_FALSE(KwChar::isGraphemeCluster(-5));
}
