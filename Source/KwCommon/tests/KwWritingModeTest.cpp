/*
 * Runs fixed tables through KwWritingMode and KwOrientation and compares the answers with
 * worked-out values. A writing mode is an index from 0 to 7, so the tests build one from an index,
 * from one name or from a name with a direction, then check the index or the queries that follow
 * from it. The last tests cover quarter turns, page sides and the folding of angles.
 */
#include <KwCommon/KwWritingMode.h>

#include <gtest/gtest.h>

#include <string>

using namespace KwCommonNS;

TEST(KwWritingModeTest, QueriesByIndex)
{
    struct Case {
        const char* name;
        bool vertical;
        bool ltr;
        KwDirection ipd;
        KwDirection bpd;
        KwDirection shift;
        KwDirection paging;
    };
    // The row number is the index under test, so the order must stay. Odd rows run against the
    // reading direction, rows 2, 3, 6 and 7 are vertical, and rows 4 to 7 have the opposite block
    // progression to rows 0 to 3. Shift is always opposite to bpd; paging equals ipd in horizontal
    // rows and bpd in vertical ones.
    static const Case cases[8] = {
        { "lr-tb", false, true, KW_DIR_LR, KW_DIR_TB, KW_DIR_BT, KW_DIR_LR },
        { "rl-tb", false, false, KW_DIR_RL, KW_DIR_TB, KW_DIR_BT, KW_DIR_RL },
        { "tb-rl", true, true, KW_DIR_TB, KW_DIR_RL, KW_DIR_LR, KW_DIR_RL },
        { "bt-rl", true, false, KW_DIR_BT, KW_DIR_RL, KW_DIR_LR, KW_DIR_RL },
        { "lr-bt", false, true, KW_DIR_LR, KW_DIR_BT, KW_DIR_TB, KW_DIR_LR },
        { "rl-bt", false, false, KW_DIR_RL, KW_DIR_BT, KW_DIR_TB, KW_DIR_RL },
        { "tb-lr", true, true, KW_DIR_TB, KW_DIR_LR, KW_DIR_RL, KW_DIR_LR },
        { "bt-lr", true, false, KW_DIR_BT, KW_DIR_LR, KW_DIR_RL, KW_DIR_LR },
    };
    for (int32_t i = 0; i < 8; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        KwWritingMode wm(i);
        EXPECT_EQ(wm.getIndex(), i);
        EXPECT_EQ(wm.getName(), KwName(c.name));
        EXPECT_EQ(KwWritingMode(KwName(c.name)).getIndex(), i);
        EXPECT_EQ(wm.isVerticalText(), c.vertical);
        EXPECT_EQ(wm.isLTR(), c.ltr);
        EXPECT_EQ(wm.isRtlOrBtt(), !c.ltr);
        EXPECT_EQ(wm.getDirectionName(), KwName(c.ltr ? "ltr" : "rtl"));
        EXPECT_EQ(wm.getInlineProgressionDirection(), c.ipd);
        EXPECT_EQ(wm.getBlockProgressionDirection(), c.bpd);
        EXPECT_EQ(wm.getShiftDirection(), c.shift);
        EXPECT_EQ(wm.getPagingDirection(), c.paging);
    }
    // No argument, or an index outside 0 to 7 such as 9, gives lr-tb.
    EXPECT_EQ(KwWritingMode().getIndex(), 0);
    EXPECT_EQ(KwWritingMode(9).getIndex(), 0);
}

TEST(KwWritingModeTest, FromNamesAndDirections)
{
    struct Case {
        const char* first;
        const char* direction; // "" for the one-name constructor
        int32_t index;
    };
    // The same word can mean different things in the two constructors: "tb" alone is index 2, but
    // "tb" with "ltr" is a block flow and gives 0. An unknown direction leaves the name's own, so
    // "rl-tb" with "inherit" stays 1.
    static const Case cases[] = {
        { "lr", "", 0 },
        { "rl", "", 1 },
        { "tb", "", 2 },
        { "horizontal-tb", "", 0 },
        { "vertical-rl", "", 2 },
        { "vertical-lr", "", 6 },
        { "nonsense", "", 0 },
        // Two-letter words are block flows with a direction.
        { "tb", "ltr", 0 },
        { "tb", "rtl", 1 },
        { "bt", "ltr", 4 },
        { "bt", "rtl", 5 },
        { "rl", "ltr", 2 },
        { "rl", "rtl", 3 },
        { "lr", "ltr", 6 },
        { "lr", "rtl", 7 },
        // A writing-mode name keeps its block flow and takes the direction.
        { "tb-rl", "rtl", 3 },
        { "rl-tb", "ltr", 0 },
        { "bt-lr", "ltr", 6 },
        { "rl-tb", "inherit", 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.direction);
        KwWritingMode wm = *c.direction ? KwWritingMode(KwName(c.first), KwName(c.direction))
                                        : KwWritingMode(KwName(c.first));
        EXPECT_EQ(wm.getIndex(), c.index);
    }
}

TEST(KwWritingModeTest, PerpendicularAndPageSides)
{
    // h is lr-tb and v is tb-rl. A difference in axis and a quarter turn cancel out: h against v
    // is perpendicular at 0 degrees but not at 90.
    KwWritingMode h(0), v(2);
    EXPECT_FALSE(h.isPerpendicularTo(KwWritingMode(1), 0));
    EXPECT_TRUE(h.isPerpendicularTo(v, 0));
    EXPECT_FALSE(h.isPerpendicularTo(v, 90));
    EXPECT_TRUE(h.isPerpendicularTo(h, -270));
    EXPECT_FALSE(h.isPerpendicularTo(h, 180));

    // Odd pages lie on the right when paging runs left to right and on the left when it runs the
    // other way. A word that is neither odd nor even comes back unchanged.
    EXPECT_EQ(h.oddEven2leftRight(KwName("odd")), KwName("right"));
    EXPECT_EQ(h.oddEven2leftRight(KwName("even")), KwName("left"));
    EXPECT_EQ(v.oddEven2leftRight(KwName("odd")), KwName("left"));
    EXPECT_EQ(v.leftRight2oddEven(KwName("left")), KwName("odd"));
    EXPECT_EQ(h.leftRight2oddEven(KwName("left")), KwName("even"));
    EXPECT_EQ(h.oddEven2leftRight(KwName("blank")), KwName("blank"));
}

TEST(KwOrientationTest, Perpendicular)
{
    struct Case {
        int32_t deg;
        bool perpendicular;
        int32_t normalized;
    };
    // Angles fold into 0 to 359, so -90 becomes 270 and 450 becomes 90. They are not rounded to
    // quarter turns: 45 stays 45 and is not perpendicular.
    static const Case cases[] = { { 0, false, 0 }, { 90, true, 90 }, { 180, false, 180 },
        { 270, true, 270 }, { -90, true, 270 }, { -180, false, 180 }, { -270, true, 90 },
        { 450, true, 90 }, { 45, false, 45 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deg);
        EXPECT_EQ(KwOrientation(c.deg).isPerpendicular(), c.perpendicular);
        EXPECT_EQ(KwOrientation(c.deg).getNormalized(), c.normalized);
    }
    EXPECT_EQ(KwOrientation(-90), KwOrientation(270));
}
