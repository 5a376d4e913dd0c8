/*
 * Checks the arithmetic and edge cases of two value types without opening a font. A
 * GlyphIDPosition holds its horizontal advance in two parts, x1 and x2, and getMoveX() is their
 * sum, which setting, clearing and adjusting a glyph must keep right. A GlyphIDArray holds glyph
 * IDs with their classes, and readGIDs fills one from a run of positions.
 */
#include <KwFontService/GlyphIDArray.h>
#include <KwFontService/GlyphIDPosition.h>

#include <gtest/gtest.h>

using namespace KwFontService_NS;

namespace {

// Tells addPosition and setPosition to leave that argument's value alone.
constexpr int U = GlyphIDPosition::UNSET;

} // namespace

TEST(GlyphIDPositionTest, ConstructorsGiveDocumentedDefaults)
{
    GlyphIDPosition empty;
    EXPECT_FALSE(empty.hasGlyph());
    EXPECT_EQ(empty.getDecompositionType(), U_DT_ISOLATED);
    EXPECT_EQ(empty.getGlyphClassDef(), GLYPHCLASS_NONE);
    EXPECT_EQ(empty.getCorrespondLength() + empty.getWidth() + empty.getMoveX1()
                  + empty.getMoveX2() + empty.getMoveY() + empty.getFlag(),
              0);

    GlyphIDPosition p(3, 500);
    EXPECT_EQ(p.getCorrespondLength(), 3);
    EXPECT_EQ(p.getWidth(), 500);
    EXPECT_EQ(p.getMoveX2(), 500);
    EXPECT_EQ(p.getMoveX(), 500);
    EXPECT_FALSE(p.hasGlyphInfo());
}

TEST(GlyphIDPositionTest, SetGlyphHandlesMissingGlyphAndZeroAdvance)
{
    GlyphIDPosition p(2, 100);
    p.setFlag(8);
    // Without a glyph the passed advance of 500 is dropped, but the class is kept; the length goes
    // from 2 back to 1 and flag 8 is cleared.
    p.setGlyph(NO_GLYPH_ID, GLYPHCLASS_MARK, 500, false);
    EXPECT_EQ(p.getCorrespondLength(), 1);
    EXPECT_EQ(p.getGlyphClassDef(), GLYPHCLASS_MARK);
    EXPECT_EQ(p.getWidth(), 0);
    EXPECT_EQ(p.getMoveX(), 0);
    EXPECT_EQ(p.getFlag(), 0);

    // The last argument asks for a zero advance: the width is still 600, while x2 and so
    // getMoveX() are 0.
    p.setGlyph(42, GLYPHCLASS_MARK, 600, true);
    EXPECT_EQ(p.getGlyphID(), 42);
    EXPECT_EQ(p.getWidth(), 600);
    EXPECT_EQ(p.getMoveX2(), 0);
    EXPECT_EQ(p.getMoveX(), 0);

    // setGlyph2 keeps the correspond length and the decomposition type.
    p.setCorrespondLength(3);
    p.setDecompositionType(U_DT_FINAL);
    p.setGlyph2(GlyphIDClassPair(7, GLYPHCLASS_LIGATURE), 300);
    EXPECT_EQ(p.getCorrespondLength(), 3);
    EXPECT_EQ(p.getDecompositionType(), U_DT_FINAL);
    EXPECT_EQ(p.getMoveX2(), 300);
    EXPECT_EQ(p.getGlyphClassDef(), GLYPHCLASS_LIGATURE);
}

TEST(GlyphIDPositionTest, PositionAdjustmentsKeepTheAdvanceInvariant)
{
    GlyphIDPosition p;
    p.setGlyph(5, GLYPHCLASS_BASE, 600, false);
    // Raising x1 takes the same amount from x2, so 100 + 500 is still 600. The third argument of
    // the next call does change the total, by 20.
    p.addPosition(100, U, U);
    EXPECT_EQ(p.getMoveX1(), 100);
    EXPECT_EQ(p.getMoveX2(), 500);
    EXPECT_EQ(p.getMoveX(), 600);
    p.addPosition(U, 50, 20);
    EXPECT_EQ(p.getMoveY(), 50);
    EXPECT_EQ(p.getMoveX(), 620);

    GlyphIDPosition before = p;
    p.setPosition(U, U, U);
    EXPECT_EQ(p.getMoveX1(), before.getMoveX1());
    EXPECT_EQ(p.getMoveX2(), before.getMoveX2());
    EXPECT_EQ(p.getMoveY(), before.getMoveY());

    // x2 is the absolute end of the advance.
    p.setPosition(30, U, 700);
    EXPECT_EQ(p.getMoveX1(), 30);
    EXPECT_EQ(p.getMoveX2(), 670);
    EXPECT_EQ(p.getMoveY(), 50);
}

TEST(GlyphIDPositionTest, FlagsAccumulateUntilTheGlyphIsReset)
{
    GlyphIDPosition p;
    p.setFlag(1);
    p.setFlag(4);
    EXPECT_EQ(p.getFlag(), 5);
    p.clrWidth();
    EXPECT_EQ(p.getFlag(), 5);
    // This is the sign bit of a 16-bit value: a sign-extending read would give -32763 instead of
    // 0x8005.
    p.setFlag(0x8000);
    EXPECT_EQ(p.getFlag(), 0x8005); // read zero-extended
    p.clearGlyph();
    EXPECT_EQ(p.getFlag(), 0);
    p.setFlag(2);
    p.ignoreGlyph();
    EXPECT_EQ(p.getFlag(), 0);
    EXPECT_EQ(p.getGlyphClassDef(), GLYPHCLASS_IGNORED);
    EXPECT_EQ(p.getDecompositionType(), U_DT_ISOLATED);
}

TEST(GlyphIDPositionTest, LengthsWrapInSixteenBits)
{
    GlyphIDPosition p(1, 40000);
    EXPECT_EQ(p.getWidth(), 40000 - 65536);
    // The lowest signed 16-bit value, so one step down wraps to the highest.
    p.setMoveY(-32768);
    p.addPosition(U, -1, U);
    EXPECT_EQ(p.getMoveY(), 32767);
}

TEST(GlyphIDArrayTest, InsertAppendsOutsideTheRange)
{
    GlyphIDArray a;
    a.insert(0, 1, GLYPHCLASS_BASE); // empty array: appends
    a.insert(-1, 2, GLYPHCLASS_BASE);
    a.insert(a.size(), 3, GLYPHCLASS_BASE);
    // Index 1 is inside the range, so this one shifts the rest: 1, 2, 3 becomes 1, 4, 2, 3.
    a.insert(1, 4, GLYPHCLASS_MARK);
    ASSERT_EQ(a.size(), 4);
    const unsigned short expected[] = { 1, 4, 2, 3 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(a[i].glyphID, expected[i]) << "index " << i;
}

TEST(GlyphIDArrayTest, AppendingOwnElementIsSafe)
{
    GlyphIDArray a;
    a.push_back(9, GLYPHCLASS_LIGATURE);
    // The argument comes from the array that is growing, so its value must be taken before the
    // elements move to larger storage.
    for (int i = 0; i < 100; ++i)
        a.push_back(a[0]);
    a.insert(0, a[a.size() - 1]);
    ASSERT_EQ(a.size(), 102);
    for (const auto& p : a)
        EXPECT_EQ(p.glyphID, 9);

    GlyphIDArray b(3);
    EXPECT_EQ(b.size(), 3);
    EXPECT_FALSE(b[2].hasGlyph());
    EXPECT_THROW(GlyphIDArray(-1), std::length_error);
}

TEST(GlyphIDArrayTest, ReadGIDsDropsIgnoredOrAllEmptySlots)
{
    std::vector<GlyphIDPosition> run(4);
    run[0].setGlyph(10, GLYPHCLASS_BASE, 100, false);
    run[1].clearGlyph();
    run[2].ignoreGlyph();
    run[3].setGlyph(11, GLYPHCLASS_MARK, 0, true);

    GlyphIDArray a;
    // An old entry, to show that readGIDs replaces the content.
    a.push_back(99, GLYPHCLASS_BASE);
    // true keeps the cleared slot as an empty entry and drops just the ignored one: 10, empty, 11.
    // With false both go, leaving 10 and 11.
    EXPECT_EQ(a.readGIDs(run, true), 3);
    EXPECT_EQ(a[0].glyphID, 10);
    EXPECT_EQ(a[1].glyphClass, GLYPHCLASS_NONE);
    EXPECT_FALSE(a[1].hasGlyph());
    EXPECT_EQ(a[2].glyphID, 11);

    EXPECT_EQ(a.readGIDs(run, false), 2);
    EXPECT_EQ(a[1].glyphClass, GLYPHCLASS_MARK);
}
