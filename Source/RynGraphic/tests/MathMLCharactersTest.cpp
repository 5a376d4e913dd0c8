/*
 * Checks the character tables row by row against expectations written as entity names, then runs
 * the queries on texts. keyText turns a written key into the character that a table is searched
 * by, and the expect helpers look up the keys and compare what they find. Each helper also
 * compares the table's size with the number of expected keys, so a missing row fails the lookup
 * and a surplus row fails the count. The arrow lists feed several tables, so an arrow added to or
 * dropped from a list changes what all of those tables must hold.
 */
#include "MathML/MathMLCharacters.h"

#include <KwCommon/KwXmlParser.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace RynGraphicMathML;
using icu::UnicodeString;

namespace {

// A key as the tables are written: an entity name of the MathML 2 sets
// (looked up in the common library), or the character itself.
UnicodeString keyText(const char* key)
{
    // The length counts UTF-16 code units. A key such as "a" or "[" has length 1 and stands for
    // itself, while "minus" goes to the entity lookup.
    const UnicodeString name = UnicodeString::fromUTF8(key);
    if (name.length() == 1)
        return name;
    const UnicodeString text = KwCommonNS::KwXmlParser::getMathMLEntity(name);
    // This has to be EXPECT, since ASSERT_EQ needs a function that returns void. A bad name is
    // reported here and its text still goes on to the table lookup.
    EXPECT_EQ(text.length(), 1) << key << " is an entity of one character";
    return text;
}

// Splits the list byte by byte, so it must be plain ASCII: "zEK" gives "z", "E" and "K", while a
// multi-byte character would be cut apart.
std::vector<std::string> letters(const char* list)
{
    std::vector<std::string> out;
    for (const char* p = list; *p; ++p)
        out.emplace_back(1, *p);
    return out;
}

// The horizontal bar is listed with the arrows because it has their values in each table that uses
// this list. Order does not matter, as rows are found by key.
const std::vector<std::string> kArrows = { "horbar", "LeftArrow", "RightArrow", "leftrightarrow", "nlarr",
    "nrarr", "rarrw", "twoheadleftarrow", "twoheadrightarrow", "leftarrowtail", "rightarrowtail",
    "LeftTeeArrow", "RightTeeArrow", "hookleftarrow", "hookrightarrow", "looparrowleft", "looparrowright",
    "leftrightsquigarrow", "nleftrightarrow", "LeftVector", "DownLeftVector", "RightVector",
    "DownRightVector", "LeftArrowBar", "RightArrowBar", "loarr", "roarr", "hoarr" };
// Kept apart from kArrows because their vertical value is 0 rather than 0.08 and they have no row
// among the horizontal pairs.
const std::vector<std::string> kDoubleArrows
    = { "DoubleLeftArrow", "DoubleRightArrow", "Leftrightarrow", "Lleftarrow", "Rrightarrow" };

// Keys that share one pair of numbers; each key stands for a table row of its own.
struct PairGroup {
    std::vector<std::string> keys;
    float first, second; // single-precision, as the tables hold them
};

// The lookup goes from the expected keys to the table, which alone would miss surplus rows; the
// row count at the end closes that gap. A key written twice is counted twice and fails the count.
void expectPairs(std::span<const MathMLCharacters::PairRow> table, const std::vector<PairGroup>& groups,
    const char* name)
{
    size_t rows = 0;
    for (const PairGroup& g : groups) {
        for (const std::string& key : g.keys) {
            ++rows;
            const auto* row = MathMLCharacters::find(table, keyText(key.c_str()));
            // Leaves only this helper, since the lines below read through row. The calling test
            // goes on with its next table, and the size check here is skipped.
            ASSERT_NE(row, nullptr) << name << ": " << key;
            EXPECT_EQ(double(row->first), double(g.first)) << name << ": " << key;
            EXPECT_EQ(double(row->second), double(g.second)) << name << ": " << key;
        }
    }
    EXPECT_EQ(table.size(), rows) << name;
}

// The value is compared exactly as a double, so a 0.2 written here must be the same double as the
// one in the table, with no rounding to single precision.
struct ValueGroup {
    std::vector<std::string> keys;
    double value;
};

void expectValues(std::span<const MathMLCharacters::ValueRow> table, const std::vector<ValueGroup>& groups,
    const char* name)
{
    size_t rows = 0;
    for (const ValueGroup& g : groups) {
        for (const std::string& key : g.keys) {
            ++rows;
            const auto* row = MathMLCharacters::find(table, keyText(key.c_str()));
            ASSERT_NE(row, nullptr) << name << ": " << key;
            EXPECT_EQ(row->value, g.value) << name << ": " << key;
        }
    }
    EXPECT_EQ(table.size(), rows) << name;
}

// A missing character does not stop the loop, so one run reports all of them. The size check also
// fails if keys holds a duplicate.
void expectSet(std::span<const char32_t> table, const std::vector<UnicodeString>& keys, const char* name)
{
    for (const UnicodeString& key : keys)
        EXPECT_TRUE(MathMLCharacters::contains(table, key)) << name << ": U+" << std::hex << key.char32At(0);
    EXPECT_EQ(table.size(), keys.size()) << name;
}

// Returns texts rather than names so that a caller can append characters given by code point, as
// the integrals below need.
std::vector<UnicodeString> keyTexts(const std::vector<std::string>& keys)
{
    std::vector<UnicodeString> out;
    for (const std::string& key : keys)
        out.push_back(keyText(key.c_str()));
    return out;
}

} // namespace

TEST(MathMLCharactersTest, PairTablesRowByRow)
{
    expectPairs(MathMLCharacters::getLetterPairs(),
        {
            { letters("abcemnoq"), 0.01f, 0.03f },
            { letters("d"), 0.02f, 0.07f },
            { letters("f"), 0.19f, 0.22f },
            { letters("g"), 0.05f, 0.04f },
            { letters("h"), 0.04f, 0.03f },
            { letters("ituv"), 0.01f, 0.05f },
            { letters("j"), 0.17f, 0.05f },
            { letters("kl"), 0.01f, 0.1f },
            { letters("p"), 0.11f, 0.03f },
            { letters("r"), 0.03f, 0.08f },
            { letters("s"), 0.03f, 0.03f },
            { letters("w"), 0.02f, 0.03f },
            { letters("x"), 0.08f, 0.03f },
            { letters("y"), 0.1f, 0.05f },
            { letters("zEK"), 0.05f, 0.05f },
            { letters("A"), 0.1f, -0.05f },
            { letters("BDLPR"), 0.05f, 0 },
            { letters("CSZ"), 0, 0.05f },
            { letters("FHIN"), 0.05f, 0.1f },
            { letters("J"), 0.1f, 0.1f },
            { letters("M"), 0.04f, 0.1f },
            { letters("T"), -0.1f, 0.05f },
            { letters("U"), 0, 0.2f },
            { letters("VWY"), -0.1f, 0.1f },
            { letters("X"), 0.08f, 0.13f },
            { { "int" }, -0.28f, 0.05f },
            { { "Int" }, -0.1f, 0.2f },
            { { "conint" }, -0.2f, 0.15f },
            { { "tint" }, 0.05f, 0.37f },
        },
        "letters and integrals");
    // G, O and Q are the only capitals without a row. "ab" and the empty text show that find
    // answers null for a text that is not one character.
    for (const char* absent : { "G", "O", "Q", "ab", "" })
        EXPECT_EQ(MathMLCharacters::find(MathMLCharacters::getLetterPairs(), UnicodeString(absent)), nullptr)
            << absent;
    // Single precision widened: 0.01 is 0.009999999776482582.
    EXPECT_EQ(double(MathMLCharacters::find(MathMLCharacters::getLetterPairs(), u"a")->first),
        0.009999999776482582);

    // The double arrows are left out on purpose: with the size check, this shows that the table
    // has no row for them.
    std::vector<PairGroup> horizontal { { { "minus" }, -0.1f, 0 }, { kArrows, -0.3f, 0 } };
    expectPairs(MathMLCharacters::getHorizontalArrowPairs(), horizontal, "minus and arrows");

    expectPairs(MathMLCharacters::getOperatorPairs(),
        {
            { { "PartialD" }, -0.18f, -0.18f },
            { { "prime" }, 0, -0.6f },
            { { "sdot" }, -0.2f, -0.2f },
            { { "middot" }, 0, -0.4f },
            { { "sum" }, -0.18f, -0.18f },
        },
        "operators");
}

TEST(MathMLCharactersTest, ValueTablesAndSetsRowByRow)
{
    const auto substitutions = MathMLCharacters::getSubstitutions();
    ASSERT_EQ(substitutions.size(), 2u);
    // These two lines check the names against the code points that the Queries test writes
    // directly and expects to become i and e.
    EXPECT_EQ(keyText("ImaginaryI"), UnicodeString(u"\u2148"));
    EXPECT_EQ(keyText("ExponentialE"), UnicodeString(u"\u2147"));

    // The nine integrals that the MathML 2 entity sets name, then the
    // integral operators U+2A0B to U+2A1C by their Unicode names.
    std::vector<UnicodeString> integrals = keyTexts(
        { "Integral", "Int", "tint", "conint", "Conint", "Cconint", "cwint", "cwconint", "awconint" });
    // The end is included, which gives 18 characters; with the nine named ones the set must hold
    // 27.
    for (UChar32 c = 0x2A0B; c <= 0x2A1C; ++c)
        integrals.push_back(UnicodeString(c));
    expectSet(MathMLCharacters::getIntegrals(), integrals, "integrals");

    expectValues(MathMLCharacters::getShortLetters(), { { letters("acegmnopqrstuvwxyz"), 0.2 } }, "short letters");

    // A value of 0 still needs a row: the double arrows must be found in the table, not merely
    // default to 0.
    std::vector<ValueGroup> vertical {
        { { "Hat" }, 0.3 },
        { { "prime" }, 0.3 },
        { { "dot" }, 0.6 },
        { { "tilde" }, 0.6 },
        { { "apos" }, 0.3 },
        { letters("gjpqyJQ"), -0.23 },
        { kArrows, 0.08 },
        { kDoubleArrows, 0 },
    };
    expectValues(MathMLCharacters::getVerticalValues(), vertical, "vertical values");

    expectValues(MathMLCharacters::getFenceShifts(),
        { { letters("{}()|"), -0.2 }, { letters("[]"), -0.042 }, { { "Verbar" }, -0.15 } }, "fence shifts");

    // Works on a copy, so kArrows stays as the other tables need it.
    std::vector<std::string> stretchy = kArrows;
    stretchy.insert(stretchy.end(), kDoubleArrows.begin(), kDoubleArrows.end());
    expectSet(MathMLCharacters::getHorizontalStretchy(), keyTexts(stretchy), "horizontally stretchy");
}

TEST(MathMLCharactersTest, Queries)
{
    const MathMLCharacters chars;
    EXPECT_EQ(chars.replaceCharacters(u"\u2148x"), UnicodeString(u"ix"));
    // U+1D465 takes two UTF-16 code units, and the pair must come through whole between the two
    // replaced characters.
    EXPECT_EQ(chars.replaceCharacters(u"a\u2147\U0001D465\u2148"), UnicodeString(u"ae\U0001D465i"));
    EXPECT_EQ(chars.replaceCharacters(u"x+y"), UnicodeString(u"x+y"));
    EXPECT_EQ(chars.replaceCharacters(UnicodeString()), UnicodeString());

    // Each expectation serves two queries: integral for isIntegral and isIntegralSign, fenceShift
    // for getFenceShift and getDelimiterTopTrim. A fenceShift of 0 stands for a text without a
    // shift.
    const struct {
        const char16_t* text;
        bool integral;
        double fenceShift;
        // False for the empty text, longer texts, digits of either script tried here, and the
        // characters tried from U+2000 to U+21FF. The pair U+21FF and U+2200 tests the upper end
        // of that range.
        bool plain;
    } cases[] = {
        { u"\u222E", true, 0, true }, // conint
        { u"\u222B", true, 0, true }, // Integral, outside U+2000-U+21FF
        { u"\u2A0C", true, 0, true }, // QuadrupleIntegralOperator
        { u"\u222B\u222B", false, 0, false }, // two integrals
        { u"[", false, -0.042, true },
        { u"<", false, 0, true },
        { u"|", false, -0.2, true },
        { u"\u2016", false, -0.15, false }, // in U+2000-U+21FF
        { u"((", false, 0, false },
        { u"7", false, 0, false },
        { u"\u0663", false, 0, false }, // Arabic-Indic digit three
        { u"\u2061", false, 0, false },
        { u"\u21FF", false, 0, false },
        { u"\u2200", false, 0, true },
        { u"ab", false, 0, false },
        { u"x", false, 0, true },
        { u"\U0001D465", false, 0, true }, // one character of two code units
        { u"", false, 0, false },
    };
    for (const auto& c : cases) {
        const UnicodeString text(c.text);
        std::string utf8;
        text.toUTF8String(utf8);
        EXPECT_EQ(chars.isIntegral(text), c.integral) << utf8;
        EXPECT_EQ(chars.isIntegralSign(text), c.integral) << utf8;
        EXPECT_EQ(chars.getFenceShift(text), c.fenceShift) << utf8;
        EXPECT_EQ(chars.getDelimiterTopTrim(text), c.fenceShift) << utf8;
        EXPECT_EQ(MathMLCharacters::isPlainSingleCharacter(text), c.plain) << utf8;
    }
}
