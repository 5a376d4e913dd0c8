// Compound rectangles.

#include <RynEngine/Properties/RyCompoundRect.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace RynEngine;

namespace {

using Rect = RyCompoundRect::Rect;

// The four numbers are edge positions in points, in the order left, top, right, bottom, and not a
// corner with a width and a height: rect(60, 30, 100, 70) is 40 wide and 40 high.
Rect rect(float l, float t, float r, float b)
{
    return Rect(KwLength::fromPoints(l), KwLength::fromPoints(t), KwLength::fromPoints(r), KwLength::fromPoints(b));
}

// Swaps the axes (x' = y, y' = x): turns rows of pieces into columns.
const KwTransMatrix kTranspose(0, 1, 1, 0, 0, 0);

// Gives the tests a real vector from a braced list. The parentheses of the call also keep the
// commas of the list inside one macro argument; a bare braced list in EXPECT_EQ would be split at
// them by the preprocessor.
std::vector<Rect> rects(std::initializer_list<Rect> list)
{
    return std::vector<Rect>(list);
}

// A shape made of given rectangles.
class Shape : public RyCompoundRect {
public:
    // Writes the pieces straight into the inherited rects_, so a test can set up layouts that
    // cutting up a single rectangle would not give, such as the overlapping pieces in the trim
    // test below.
    explicit Shape(std::initializer_list<Rect> list)
    {
        rects_.assign(list);
        normalize();
    }
};

// The expected list also fixes the expected return value: an empty list means that excludeRect
// must report false.
struct ExcludeCase {
    const char* what;
    Rect base;
    Rect excluded;
    std::vector<Rect> expected;
};

class RyCompoundRectExcludeTest : public testing::TestWithParam<ExcludeCase> {};

TEST_P(RyCompoundRectExcludeTest, Pieces)
{
    const ExcludeCase& c = GetParam();
    RyCompoundRect s(c.base);
    // The result says whether anything is left, not whether anything was cut away: the cases that
    // leave the base unchanged still expect true.
    EXPECT_EQ(s.excludeRect(c.excluded), !c.expected.empty());
    // Vectors compare element by element, so the order of the pieces is checked as well: from top
    // to bottom, and from left to right within a band.
    EXPECT_EQ(s.getRects(), c.expected) << c.what;
}

// The cut splits the base into horizontal bands. In the first case the bands above (0 to 30) and
// below (70 to 100) keep the full width, and only the band from 30 to 70 is divided into a left
// and a right piece. An excluded rectangle that reaches outside the base counts only where it
// overlaps it.
INSTANTIATE_TEST_SUITE_P(Cases, RyCompoundRectExcludeTest,
    testing::Values(
        ExcludeCase{"middle: above, left, right, below", rect(0, 0, 100, 100), rect(20, 30, 60, 70),
            rects({rect(0, 0, 100, 30), rect(0, 30, 20, 70), rect(60, 30, 100, 70), rect(0, 70, 100, 100)})},
        ExcludeCase{"top-left corner: right piece, then the band below", rect(0, 0, 100, 100),
            rect(-10, -10, 40, 50), rects({rect(40, 0, 100, 50), rect(0, 50, 100, 100)})},
        ExcludeCase{"bottom-right corner", rect(0, 0, 100, 100), rect(60, 70, 120, 120),
            rects({rect(0, 0, 100, 70), rect(0, 70, 60, 100)})},
        ExcludeCase{"apart: unchanged", rect(0, 0, 100, 100), rect(200, 0, 300, 100), rects({rect(0, 0, 100, 100)})},
        ExcludeCase{"touching edge: unchanged", rect(0, 0, 100, 100), rect(100, 0, 200, 100),
            rects({rect(0, 0, 100, 100)})},
        ExcludeCase{"covering: nothing left", rect(0, 0, 100, 100), rect(-1, -1, 101, 101), rects({})}));

struct IntersectCase {
    const char* what;
    Rect base;
    Rect with;
    std::vector<Rect> expected;
};

class RyCompoundRectIntersectTest : public testing::TestWithParam<IntersectCase> {};

TEST_P(RyCompoundRectIntersectTest, Pieces)
{
    const IntersectCase& c = GetParam();
    RyCompoundRect s(c.base);
    // Each case starts from a shape with a hole, so the intersection has four pieces to work on:
    // (0, 0, 100, 40), (0, 40, 40, 60), (60, 40, 100, 60) and (0, 60, 100, 100).
    s.excludeRect(rect(40, 40, 60, 60));
    EXPECT_EQ(s.intersectRect(c.with), !c.expected.empty());
    EXPECT_EQ(s.getRects(), c.expected) << c.what;
}

// In the left half, the bands above and below the hole are cut at 50, the piece from 0 to 40 stays
// whole and the piece from 60 on drops out. The sliver is about 0.0001 points wide and is dropped
// as if the shapes only touched.
INSTANTIATE_TEST_SUITE_P(Cases, RyCompoundRectIntersectTest,
    testing::Values(IntersectCase{"left half", rect(0, 0, 100, 100), rect(0, 0, 50, 100),
                        rects({rect(0, 0, 50, 40), rect(0, 40, 40, 60), rect(0, 60, 50, 100)})},
        IntersectCase{"only touching the edge", rect(0, 0, 100, 100), rect(100, 0, 200, 100), rects({})},
        IntersectCase{"a sliver thinner than 0.001 mm", rect(0, 0, 100, 100), rect(99.9999f, 0, 200, 100),
            rects({})},
        IntersectCase{"the hole", rect(0, 0, 100, 100), rect(40, 40, 60, 60), rects({})},
        IntersectCase{"a band through the hole", rect(0, 0, 100, 100), rect(0, 45, 100, 55),
            rects({rect(0, 45, 40, 55), rect(60, 45, 100, 55)})}));

// An empty shape counts as simple but not as sequential, its outer rectangle is all zeros, and
// each operation that changes shapes reports false on it.
TEST(RyCompoundRectTest, EmptyShape)
{
    RyCompoundRect s;
    EXPECT_TRUE(s.isEmpty());
    EXPECT_TRUE(s.isSimple());
    EXPECT_FALSE(s.isSequential());
    EXPECT_EQ(s.getOuterRect(), rect(0, 0, 0, 0));
    EXPECT_FALSE(s.intersectRect(rect(0, 0, 1, 1)));
    EXPECT_FALSE(s.excludeRect(rect(0, 0, 1, 1)));
    EXPECT_FALSE(s.translate(kTranspose));
    EXPECT_FALSE(s.trim(KwName(KN_top)));
    // No position is reported as a NaN length. It needs isnan here, because NaN never compares
    // equal, not even to itself.
    EXPECT_TRUE(std::isnan(s.getClearPosition(KwLength(1)).getValue()));
}

TEST(RyCompoundRectTest, OuterRectAndEquality)
{
    RyCompoundRect s(rect(0, 0, 100, 100));
    s.excludeRect(rect(20, 30, 60, 70));
    EXPECT_EQ(s.getOuterRect(), rect(0, 0, 100, 100));
    EXPECT_FALSE(s.isSimple());
    RyCompoundRect copy = s;
    EXPECT_TRUE(copy == s);
    // The copy must own its pieces: if it shared them with s, this cut would change both and they
    // would still compare equal.
    copy.excludeRect(rect(0, 0, 1, 1));
    EXPECT_TRUE(copy != s);
    copy = rect(1, 2, 3, 4);
    EXPECT_EQ(copy.getRects(), rects({rect(1, 2, 3, 4)}));
}

// A quarter turn maps one axis onto the other in reverse, so a mapped left edge can land to the
// right of the mapped right edge. The edges have to be sorted again, and then the pieces, whose
// order changes too.
TEST(RyCompoundRectTest, TranslateKeepsEdgesOrdered)
{
    RyCompoundRect s(rect(0, 0, 100, 50));
    s.excludeRect(rect(20, 10, 40, 30));
    const size_t count = s.getRects().size();
    ASSERT_TRUE(s.translate(KwTransMatrix::makeRotation(90)));
    ASSERT_EQ(s.getRects().size(), count);
    for (const Rect& r : s.getRects()) {
        EXPECT_LE(r.left.getValue(), r.right.getValue());
        EXPECT_LE(r.top.getValue(), r.bottom.getValue());
    }
    // Still in reading order.
    for (size_t i = 1; i < s.getRects().size(); ++i) {
        const Rect& a = s.getRects()[i - 1];
        const Rect& b = s.getRects()[i];
        EXPECT_TRUE(a.top < b.top || (a.top == b.top && !(b.left < a.left)));
    }
    RyCompoundRect moved(rect(0, 0, 10, 10));
    moved.translate(KwTransMatrix::makeTranslation(5, 7));
    EXPECT_EQ(moved.getRects(), rects({rect(5, 7, 15, 17)}));
}

// A shape whose top row holds (0, 0, 100, 50) and (100, 0, 180, 20): the
// transpose of a column cut from (0, 0, 50, 180).
RyCompoundRect topRow()
{
    // The cut leaves (0, 0, 50, 100) and (0, 100, 20, 180), which the transpose turns into the two
    // pieces of the row. Cutting the same outline directly from (0, 0, 180, 50) would split it
    // into bands instead: (0, 0, 180, 20) and (0, 20, 100, 50).
    RyCompoundRect s(rect(0, 0, 50, 180));
    s.excludeRect(rect(20, 100, 50, 180));
    s.translate(kTranspose);
    return s;
}

TEST(RyCompoundRectTest, ClearPosition)
{
    RyCompoundRect s = topRow();
    ASSERT_EQ(s.getRects(), rects({rect(0, 0, 100, 50), rect(100, 0, 180, 20)}));
    struct Case {
        float width;
        float left; // NaN: none
    };
    // Pieces that touch along the top count as one run, here 100 + 80 = 180 wide. So 150 fits
    // although neither piece is that wide, 180.001 still passes within the tolerance, and 181 does
    // not.
    for (const Case& c : {Case{150, 0}, Case{180, 0}, Case{100, 0}, Case{180.001f, 0}, Case{181, NAN}}) {
        KwLength found = s.getClearPosition(KwLength::fromPoints(c.width));
        if (std::isnan(c.left))
            EXPECT_TRUE(found.isAuto()) << c.width;
        else
            EXPECT_EQ(found.getValue(), c.left) << c.width;
    }
    // Nothing at the top.
    RyCompoundRect low(rect(0, 10, 500, 20));
    EXPECT_TRUE(low.getClearPosition(KwLength(1)).isAuto());
    // A gap starts a new run.
    RyCompoundRect gap(rect(0, 0, 100, 10));
    gap.excludeRect(rect(40, -1, 60, 11));
    ASSERT_EQ(gap.getRects(), rects({rect(0, 0, 40, 10), rect(60, 0, 100, 10)}));
    // The two pieces are 80 wide together, but the gap from 40 to 60 separates them, so the widest
    // run is 40 and a width of 50 finds no place.
    EXPECT_TRUE(gap.getClearPosition(KwLength(50)).isAuto());
    EXPECT_EQ(gap.getClearPosition(KwLength(40)).getValue(), 0.0f);
}

TEST(RyCompoundRectTest, Sequential)
{
    struct Case {
        const char* what;
        Shape shape;
        bool sequential;
    };
    // A sequential shape runs in one direction only: each piece starts exactly where the one
    // before ends, and all of them share both edges across that direction.
    const Case cases[] = {
        {"one", Shape{rect(0, 0, 1, 1)}, true},
        {"horizontal chain", Shape{rect(0, 0, 10, 5), rect(10, 0, 30, 5), rect(30, 0, 31, 5)}, true},
        {"vertical chain", Shape{rect(0, 0, 10, 5), rect(0, 5, 10, 9), rect(0, 9, 10, 20)}, true},
        {"gap in the row", Shape{rect(0, 0, 10, 5), rect(11, 0, 30, 5)}, false},
        {"row of unequal heights", Shape{rect(0, 0, 10, 5), rect(10, 0, 30, 6)}, false},
        {"column of unequal widths", Shape{rect(0, 0, 10, 5), rect(0, 5, 11, 9)}, false},
        {"a step", Shape{rect(0, 0, 10, 5), rect(10, 5, 20, 10)}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.shape.isSequential(), c.sequential) << c.what;
    // The two pieces touch at x = 100 but are 50 and 20 high, so they form no chain.
    EXPECT_FALSE(topRow().isSequential());
}

struct TrimCase {
    const char* what;
    KwNameEnum side;
    // The expected return value of trim: whether the shape ends up as a single rectangle.
    bool one;
    std::vector<Rect> expected;
};

class RyCompoundRectTrimTest : public testing::TestWithParam<TrimCase> {};

// Two stacked rectangles of widths 100 and 120.
RyCompoundRect stackedPair()
{
    // Leaves (0, 0, 100, 10) above (0, 10, 120, 20).
    RyCompoundRect s(rect(0, 0, 120, 20));
    s.excludeRect(rect(100, 0, 120, 10));
    return s;
}

TEST_P(RyCompoundRectTrimTest, Trims)
{
    const TrimCase& c = GetParam();
    // The start of the label selects the shape: rfind with position 0 tests for a prefix.
    // Rewording a label so that it no longer begins with "stacked" would run the case on topRow()
    // instead.
    RyCompoundRect s = std::string(c.what).rfind("stacked", 0) == 0 ? stackedPair() : topRow();
    EXPECT_EQ(s.trim(KwName(c.side)), c.one) << c.what;
    EXPECT_EQ(s.getRects(), c.expected) << c.what;
}

// The side decides between two ways to reach one rectangle. Across the stacking direction the
// common part of both pieces is kept, as in the column from 0 to 100 for the left side; along it
// one piece is dropped and the larger one stays.
INSTANTIATE_TEST_SUITE_P(Cases, RyCompoundRectTrimTest,
    testing::Values(TrimCase{"stacked, top: the wider remains", KN_top, true, rects({rect(0, 10, 120, 20)})},
        TrimCase{"stacked, left: the common column", KN_left, true, rects({rect(0, 0, 100, 20)})},
        TrimCase{"side by side, top: the common band", KN_top, true, rects({rect(0, 0, 180, 20)})},
        TrimCase{"side by side, right: the taller remains", KN_right, true, rects({rect(0, 0, 100, 50)})},
        TrimCase{"side by side, other side: unchanged", KN_start, false,
            rects({rect(0, 0, 100, 50), rect(100, 0, 180, 20)})}));

TEST(RyCompoundRectTest, TrimJoinsAChainAndStopsOnStrangers)
{
    // The pieces of a chain share their cross edges, so joining them loses nothing and the result
    // is the same for all four sides.
    for (KwNameEnum side : {KN_top, KN_bottom, KN_left, KN_right}) {
        Shape row{rect(0, 0, 10, 5), rect(10, 0, 30, 5), rect(30, 0, 31, 5)};
        EXPECT_TRUE(row.trim(KwName(side)));
        EXPECT_EQ(row.getRects(), rects({rect(0, 0, 31, 5)}));
        Shape column{rect(0, 0, 10, 5), rect(0, 5, 10, 9)};
        EXPECT_TRUE(column.trim(KwName(side)));
        EXPECT_EQ(column.getRects(), rects({rect(0, 0, 10, 9)}));
    }
    // Side by side without a common band: both go.
    Shape disjoint{rect(0, 0, 10, 5), rect(10, 5, 20, 10)};
    // The pieces meet at x = 10, but one spans 0 to 5 and the other 5 to 10 in height, so the
    // common band has no height. A false result can therefore come with an emptied shape as well
    // as with an unchanged one.
    EXPECT_FALSE(disjoint.trim(KwName(KN_top)));
    EXPECT_TRUE(disjoint.isEmpty());
    // Three rectangles: the first two make their common band (0, 0, 20, 5),
    // which stacks on the third; the wider of those remains.
    Shape three{rect(0, 0, 10, 10), rect(10, 0, 20, 5), rect(0, 5, 30, 20)};
    EXPECT_TRUE(three.trim(KwName(KN_top)));
    EXPECT_EQ(three.getRects(), rects({rect(0, 5, 30, 20)}));
    // When the band and the third neither stack nor touch, nothing changes.
    Shape stuck{rect(0, 0, 10, 10), rect(10, 0, 20, 5), rect(0, 10, 30, 20)};
    // The first two pieces would make the band (0, 0, 20, 5), which ends 5 points above the third
    // piece. The copy shows that a trim which fails at this later step leaves the first two pieces
    // as they were.
    const Shape stuckBefore = stuck;
    EXPECT_FALSE(stuck.trim(KwName(KN_top)));
    EXPECT_EQ(stuck, stuckBefore);

    // Rectangles that neither touch side by side nor stack: unchanged.
    RyCompoundRect apart(rect(0, 0, 100, 100));
    apart.excludeRect(rect(20, 30, 60, 70));
    RyCompoundRect before = apart;
    EXPECT_FALSE(apart.trim(KwName(KN_top)));
    EXPECT_EQ(apart, before);
}

} // namespace
