/*
 * Checks how a table of font faces answers look-ups by name, weight and slant. The tests fill an
 * FS_ExtraFonts through registerFontNames and addFace, then compare what findFace returns with the
 * reference that was registered. Name keys and weight rounding decide which slot a face lands in,
 * so they are tested first. The later tests cover the filling of missing styles, file names,
 * aliases and an alias loop.
 */
#include "FS_ExtraFonts.h"
#include "FS_NormalizedName.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace KwFontService_NS;

namespace {

// Face references are only compared here, never followed, so distinct
// addresses serve as fonts.
FS_BaseFont* font(int n)
{
    // The fake addresses lie 0x1000 apart, so font(2) is 0x2000. Number 0 would give a null
    // pointer, which is why the tests count from 1.
    return reinterpret_cast<FS_BaseFont*>(static_cast<uintptr_t>(0x1000 * n));
}

FS_FaceRef ref(int n, int face = 0)
{
    return FS_FaceRef(font(n), face);
}

void addFamily(FS_ExtraFonts& t, const char16_t* name, std::initializer_list<FS_FaceStyle> styles,
               int firstFont)
{
    // Numbers run on in the order of the styles: with firstFont 1, the second style listed belongs
    // to ref(2).
    int n = firstFont;
    for (const auto& s : styles)
        t.registerFontNames(FS_NormalizedName(name), FS_NormalizedName(name), ref(n++), s);
}

} // namespace

TEST(FaceLookupTest, NormalisedNamesAndWeightsFromNames)
{
    // Hyphen, space and the ideographic space U+3000 drop out and letters become capitals. The
    // underscore and the leading @ of the next check stay.
    EXPECT_EQ(FS_NormalizedName(u"times-new roman\u3000x").key(), UnicodeString(u"TIMESNEWROMANX"));
    EXPECT_EQ(FS_NormalizedName(u"@MS_Gothic").key(), UnicodeString(u"@MS_GOTHIC"));

    // Bold does not override a lighter word beside it: "Medium Bold" gives 500 and "Thin Bold"
    // 100. "Demi" alone gives 400, the same as "Regular".
    static const struct {
        const char16_t* text;
        int weight;
    } kCases[] = {
        { u"SemiBold", 600 },   { u"ExtraLight", 200 }, { u"UltraBold", 800 },
        { u"Heavy", 900 },      { u"Bold Italic", 700 }, { u"Regular", 400 },
        { u"Book", 400 },       { u"Medium Bold", 500 }, { u"Thin Bold", 100 },
        { u"ExtraBlack", 900 }, { u"Light", 300 },       { u"DemiBold", 600 },
        { u"Demi", 400 },
    };
    for (const auto& c : kCases)
        EXPECT_EQ(weightFromName(c.text), c.weight) << UnicodeString(c.text).length();
}

TEST(FaceLookupTest, WeightsRoundUpWithinRange)
{
    // The two int limits catch arithmetic that overflows, such as adding 99 to 2147483647 before
    // clamping. The smallest int is written as a subtraction because 2147483648 does not fit an
    // int.
    static const int kCases[][2] = { { -50, 100 }, { 0, 100 },   { 1, 100 },   { 100, 100 },
                                     { 101, 200 }, { 650, 700 }, { 900, 900 }, { 901, 900 },
                                     { 950, 900 }, { 2147483647, 900 }, { -2147483647 - 1, 100 } };
    for (const auto& c : kCases)
        EXPECT_EQ(roundedWeight(c[0]), c[1]) << "weight " << c[0];
}

TEST(FaceLookupTest, RoundingAndFillingChooseNeighbours)
{
    // Each row: family faces (font numbers 1..), the request, the answer.
    struct Case {
        const char* name;
        std::initializer_list<FS_FaceStyle> faces;
        FS_FaceStyle wanted;
        int font;
    };
    // Weights 100 to 500 form a light half and 600 to 900 a heavy one. 401 becomes 500 and takes
    // the 400 face of its own half. An empty half borrows the nearest face of the other: with 600
    // and 900 present, 200 gets 600. In the last row 320 and 350 both round to 400, and the
    // heavier one is kept.
    const Case kCases[] = {
        { "650 rounds to 700", { { 400, false }, { 700, false } }, { 650, false }, 2 },
        { "401 fills 500 from 400", { { 400, false }, { 700, false } }, { 401, false }, 1 },
        { "600 fills from heavier", { { 400, false }, { 700, false } }, { 600, false }, 2 },
        { "300 fills from lightest", { { 400, false }, { 700, false } }, { 300, false }, 1 },
        { "900 fills from heaviest", { { 400, false }, { 700, false } }, { 950, false }, 2 },
        { "weight 0 matched as 100", { { 100, false }, { 400, false } }, { 0, false }, 1 },
        { "negative matched as 100", { { 100, false }, { 400, false } }, { -7, false }, 1 },
        { "italic filled from upright", { { 400, false }, { 700, false } }, { 500, true }, 1 },
        { "only bold answers all", { { 700, false } }, { 100, true }, 1 },
        { "only bold, light upright", { { 700, false } }, { 200, false }, 1 },
        { "only italics, upright asked", { { 300, true }, { 800, true } }, { 400, false }, 1 },
        { "only italics, heavy upright", { { 300, true }, { 800, true } }, { 600, false }, 2 },
        { "exact italic upright before rounding", { { 700, false }, { 400, true } },
          { 700, true }, 1 },
        { "light half empty takes heavy lightest", { { 600, false }, { 900, false } },
          { 200, false }, 1 },
        { "heavy half empty takes light heaviest", { { 200, false }, { 500, false } },
          { 800, false }, 2 },
        { "heaviest of one slot wins", { { 320, false }, { 350, false } }, { 400, false }, 2 },
    };
    for (const auto& c : kCases) {
        FS_ExtraFonts t;
        addFamily(t, u"Family", c.faces, 1);
        EXPECT_EQ(t.findFace(u"Family", c.wanted), ref(c.font)) << "case: " << c.name;
    }
}

TEST(FaceLookupTest, FillingIsIndependentOfRequestOrder)
{
    FS_ExtraFonts a, b;
    addFamily(a, u"F", { { 400, false }, { 700, true } }, 1);
    addFamily(b, u"F", { { 400, false }, { 700, true } }, 1);
    // Both tables hold the same faces but get opposite first requests, which must not influence
    // how the gaps are filled.
    a.findFace(u"F", { 250, true });
    b.findFace(u"F", { 850, false });
    UnicodeString key;
    EXPECT_EQ(*a.findFamily(u"F", &key), *b.findFamily(u"F", &key));
    // Nine weights, upright and italic, make 18 slots out of two registered faces.
    EXPECT_EQ(a.findFamily(u"F", &key)->size(), 18u);
}

TEST(FaceLookupTest, NamesFileNamesAndAliases)
{
    FS_ExtraFonts t;
    // A full name registered with its family as the alternate.
    addFamily(t, u"Sample Sans", { { 400, false }, { 700, false } }, 1);
    t.registerFontNames(FS_NormalizedName(u"Sample Sans Bold"), FS_NormalizedName(u"Sample Sans"),
                        ref(2), { 700, false });
    t.addFace(FS_ExtraFonts::FILE_NAME_MAP, u"samplesans.ttf", ref(1), { 400, false });
    t.addFace(FS_ExtraFonts::FILE_NAME_MAP, u"samplesans", ref(1), { 400, false });

    EXPECT_EQ(t.findFace(u"sample-sans bold", { 700, false }), ref(2));
    EXPECT_EQ(t.findFace(u"Sample Sans Bold", { 400, false }), ref(1)); // through the alias
    EXPECT_EQ(t.findFace(u"SAMPLE SANS", { 400, false }), ref(1));
    // The @ stays in the key, so this is another name and finds nothing.
    EXPECT_EQ(t.findFace(u"@Sample Sans", { 400, false }), FS_FaceRef());
    EXPECT_EQ(t.findFace(u"SampleSans.TTF", { 400, false }), ref(1));
    EXPECT_EQ(t.findFace(u"unknown", { 400, false }), FS_FaceRef());

    // The first registration of a name and style stays; so does the
    // first alias.
    t.registerFontNames(FS_NormalizedName(u"Sample Sans"), FS_NormalizedName(u"Other"), ref(9),
                        { 400, false });
    t.registerFontNames(FS_NormalizedName(u"Sample Sans Bold"), FS_NormalizedName(u"Other"),
                        ref(9), { 700, false });
    EXPECT_EQ(t.findFace(u"Sample Sans", { 400, false }), ref(1));
    EXPECT_EQ(t.aliasMap().at(u"SAMPLESANSBOLD"), UnicodeString(u"SAMPLESANS"));
}

TEST(FaceLookupTest, AliasCycleEnds)
{
    FS_ExtraFonts t;
    t.registerFontNames(FS_NormalizedName(u"A"), FS_NormalizedName(u"B"), ref(1), { 400, false });
    t.registerFontNames(FS_NormalizedName(u"B"), FS_NormalizedName(u"A"), ref(2), { 700, false });
    // Neither name has an italic of weight 300, so no exact match can end the search. Either face
    // will do, as long as findFace returns.
    FS_FaceRef r = t.findFace(u"A", { 300, true });
    EXPECT_TRUE(r == ref(1) || r == ref(2));
}
