#include <RynEngine/LineLayout/LineBreakRules.h>

#include <RynCommon/RyLang.h>

#include <gtest/gtest.h>

using namespace RynEngine;
using RynCommon::RyLang;

namespace {

TEST(LineBreakRulesTest, PairClassification)
{
    const LineBreakCharacterSets none;
    struct Case {
        UChar32 before, after;
        int expected;
        const char* why;
    };
    const Case cases[] = {
        {0x0061, 0x2060, 0, "word joiner after"},
        {0x2060, 0x0061, 0, "word joiner before"},
        {0x4E00, 0x200D, 0, "zero-width joiner"},
        {0xFF09, 0x0031, 1, "full-width closing bracket, half-width digit"},
        {0xFF09, 0x0061, 1, "full-width closing bracket, half-width letter"},
        {0x0029, 0x0061, 0, "half-width closing bracket, letter"},
        {0x00BB, 0x0031, 0, "closing guillemet, digit"},
        {0x0061, 0xFF08, 1, "half-width letter, full-width opening bracket"},
        {0x0031, 0xFF08, 1, "half-width digit, full-width opening bracket"},
        {0x0061, 0x0028, 0, "letter, half-width opening bracket"},
        {0x4E00, 0x2026, 1, "ideograph, ellipsis"},
        {0x4E00, 0x2025, 1, "ideograph, two-dot leader"},
        {0x0061, 0x2026, 2, "letter, ellipsis"},
        {0x0061, 0x0062, 2, "two letters"},
        {0x4E00, 0x3002, 2, "ideograph, full stop"},
        {0x0020, 0x0028, 2, "space, opening bracket"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(classifyLineBreakPair(c.before, c.after, none), c.expected) << c.why;
}

TEST(LineBreakRulesTest, UserCharacterSetsComeFirst)
{
    const std::set<UChar32> nonStarter{0x3063}, nonEnd{0x0024}, allowedStart{0x3002},
        allowedEnd{0x0028};
    LineBreakCharacterSets sets;
    sets.nonStarter = &nonStarter;
    sets.nonEndOfLine = &nonEnd;
    sets.allowedStart = &allowedStart;
    sets.allowedEnd = &allowedEnd;
    EXPECT_EQ(classifyLineBreakPair(0x4E00, 0x3063, sets), 0);
    EXPECT_EQ(classifyLineBreakPair(0x0024, 0x4E00, sets), 0);
    // Allowed to start although UAX #14 forbids a break before a full stop.
    EXPECT_EQ(classifyLineBreakPair(0x4E00, 0x3002, sets), 1);
    EXPECT_EQ(classifyLineBreakPair(0x0028, 0x0061, sets), 1);
    // The forbidding sets win over the allowing ones, and the joiners stay
    // bound only when no set decides.
    EXPECT_EQ(classifyLineBreakPair(0x0028, 0x3063, sets), 0);
    EXPECT_EQ(classifyLineBreakPair(0x0028, 0x2060, sets), 1);
}

TEST(LineBreakRulesTest, CjkNormalization)
{
    struct Case {
        const char16_t* in;
        bool normal;
        const char16_t* out;
    };
    const Case cases[] = {
        // Small kana and the prolonged sound mark start a line only with
        // line-break normal.
        {u"\u3063\u30FC\uFF6F", true, u"\u3042\u3042\u3042"},
        {u"\u3063\u30FC\uFF6F", false, u"\u3063\u30FC\u30C3"},
        {u"\uFF76\uFF9E\uFF61", false, u"\u30AB\u309B\u309B"},
        {u"\u2015\u2018\u201C\u301D\u2019\u201D\u301F", false,
         u"\u2014\uFF08\uFF08\uFF08\uFF09\uFF09\uFF09"},
        {u"\u3001\u3002\uFF0C\uFF0E", true, u"\u309B\u309B\u309B\u309B"},
        // Class AI (circled digit, section sign) counts as ideographic.
        {u"\u2460\u00A7a\u4E00", false, u"\u3042\u3042a\u4E00"},
        // A supplementary character keeps its two units.
        {u"\U0001F100x", false, u"\u3042\u3042x"},
    };
    for (const Case& c : cases) {
        const UnicodeString out = normalizeCjkForBreaking(UnicodeString(c.in), c.normal, false);
        EXPECT_EQ(out, UnicodeString(c.out)) << UnicodeString(c.in).length();
        EXPECT_EQ(out.length(), UnicodeString(c.in).length());
    }
    EXPECT_EQ(substituteCjkBreakCharacter(0x3063, false), 0x3063);
}

TEST(LineBreakRulesTest, QuoteSubstitutionPerConvention)
{
    struct Case {
        const char* lang;
        const char16_t* in;
        const char16_t* out;
    };
    const Case cases[] = {
        // B, the default: curly quotes open and close, straight ones by the
        // white space around them.
        {"en", u"say \"hi\" \u201Cto\u201D \u2018me\u2019", u"say (hi) (to) (me)"},
        {"en", u"\"a", u"(a"},
        {"en", u"a\"", u"a)"},
        {"en", u"a \" b", u"a \" b"},
        {"en", u"a\"b", u"a\"b"},
        {"xx", u"\u201Cq\u201D", u"(q)"},
        // C: German quotes open low and close with the left mark.
        {"de", u"\u201Ej\u201C \u00BBk\u00AB", u"(j) (k)"},
        {"de", u"\u2019s \u201Dx", u"(s (x"},
        // D: Nordic marks by context only.
        {"sv", u"\u201Dx\u201D \u00BBy\u00BB", u"(x) (y)"},
        // E: Hungarian.
        {"hu", u"\u201Ez\u201D \u00BBw\u00AB", u"(z) (w)"},
        // F: Russian.
        {"ru", u"\u00ABr\u00BB \u201Ep\u201C", u"(r) (p)"},
        // A: Japanese leaves curly quotes to the CJK rules.
        {"ja", u"\u201C\u3042\u201D\u00AB\u3044\u00BB", u"\u201C\u3042\u201D(\u3044)"},
        // Every convention opens the low marks and U+301D.
        {"fi", u"\u201E\u301Dx\u301E\u301F", u"((x))"},
    };
    for (const Case& c : cases) {
        const UnicodeString out
            = substituteQuotesForBreaking(UnicodeString(c.in), RyLang(c.lang));
        EXPECT_EQ(out, UnicodeString(c.out)) << c.lang;
    }
    // One character is left alone; the range limits what changes.
    EXPECT_EQ(substituteQuotesForBreaking(u"\u201C", RyLang("en")), UnicodeString(u"\u201C"));
    EXPECT_EQ(substituteQuotesForBreaking(u"\u201Ca\u201D", RyLang("en"), 1),
              UnicodeString(u"\u201Ca)"));
    EXPECT_EQ(substituteQuotesForBreaking(u"\u201Ca\u201D", RyLang("en"), 0, 2),
              UnicodeString(u"(a\u201D"));
}

TEST(LineBreakRulesTest, QuoteTables)
{
    const LineBreakQuoteTables& tables = LineBreakQuoteTables::instance();
    EXPECT_EQ(LineBreakQuoteTables::quoteIndex(0x0022), 0);
    EXPECT_EQ(LineBreakQuoteTables::quoteIndex(0x301F), 36);
    EXPECT_EQ(LineBreakQuoteTables::quoteIndex(0x2E0E), -1);
    // Languages found by their three-letter code and by their own code.
    EXPECT_EQ(&tables.conventionOf(RyLang("deu")), &tables.convention('C'));
    EXPECT_EQ(&tables.conventionOf(RyLang("nb")), &tables.convention('B'));
    EXPECT_EQ(&tables.conventionOf(RyLang("no")), &tables.convention('D'));
    EXPECT_EQ(&tables.conventionOf(RyLang()), &tables.convention('B'));
    for (char k = 'A'; k <= 'F'; ++k) {
        const auto& c = tables.convention(k);
        EXPECT_EQ(c[size_t(LineBreakQuoteTables::quoteIndex(0x201A))], LineBreakQuoteTables::Opening);
        EXPECT_EQ(c[size_t(LineBreakQuoteTables::quoteIndex(0x2E1D))], LineBreakQuoteTables::Closing);
        EXPECT_EQ(c[size_t(LineBreakQuoteTables::quoteIndex(0x0027))], LineBreakQuoteTables::ByContext);
    }
}

} // namespace
