// Sides, their conversion by writing mode and side-specific names.

#include <RynEngine/Properties/RySide.h>

#include <gtest/gtest.h>

using namespace RynEngine;

namespace {

// before, after, start, end as absolute sides, per writing mode index.
struct ModeCase {
    // Index from 0 to 7 handed to KwWritingMode.
    int32_t mode;
    KwNameEnum before, after, start, end;
};

// Holds no state; it only carries the ModeCase to the test body.
class RySideModeTest : public testing::TestWithParam<ModeCase> {};

// For a given writing mode, relative and absolute sides must map one to one, so converting there
// and back gives the starting side again.
TEST_P(RySideModeTest, ConvertsBothWays)
{
    const ModeCase& c = GetParam();
    const KwWritingMode mode(c.mode);
    // The two arrays run in parallel: entry i of one is the partner of entry i in the other.
    const KwNameEnum relative[4] = {KN_before, KN_after, KN_start, KN_end};
    const KwNameEnum absolute[4] = {c.before, c.after, c.start, c.end};
    for (int32_t i = 0; i < 4; ++i) {
        RySide r(relative[i]);
        // In mode 2, for example, before becomes right. The mode and the position are printed
        // because the same line runs for 32 combinations.
        EXPECT_EQ(r.toAbsolute(mode), RySide(absolute[i])) << c.mode << " " << i;
        EXPECT_EQ(RySide(absolute[i]).toRelative(mode), r) << c.mode << " " << i;
        EXPECT_EQ(r.toAbsolute(mode).toRelative(mode), r);
        // Sides already in the target system stay.
        EXPECT_EQ(r.toRelative(mode), r);
        EXPECT_EQ(RySide(absolute[i]).toAbsolute(mode), RySide(absolute[i]));
    }
    // Starts from the absolute sides without using the table, so it also catches two sides that
    // fall onto the same relative one.
    for (KwNameEnum a : {KN_top, KN_bottom, KN_left, KN_right})
        EXPECT_EQ(RySide(a).toRelative(mode).toAbsolute(mode), RySide(a));
    // A side that was never set has nothing to convert and stays unset.
    EXPECT_EQ(RySide().toAbsolute(mode), RySide());
}

// An odd mode has the block sides of the even mode before it, with start and end swapped. Modes 4
// to 7 repeat 0 to 3 with before and after swapped. In modes 2, 3, 6 and 7 before and after lie on
// the left and right.
INSTANTIATE_TEST_SUITE_P(Modes, RySideModeTest,
    testing::Values(ModeCase{0, KN_top, KN_bottom, KN_left, KN_right},
        ModeCase{1, KN_top, KN_bottom, KN_right, KN_left}, ModeCase{2, KN_right, KN_left, KN_top, KN_bottom},
        ModeCase{3, KN_right, KN_left, KN_bottom, KN_top}, ModeCase{4, KN_bottom, KN_top, KN_left, KN_right},
        ModeCase{5, KN_bottom, KN_top, KN_right, KN_left}, ModeCase{6, KN_left, KN_right, KN_top, KN_bottom},
        ModeCase{7, KN_left, KN_right, KN_bottom, KN_top}));

TEST(RySideTest, IndexAndClasses)
{
    EXPECT_EQ(RySide().getIndex(), RY_SIDE_NONE);
    // Width is a valid name but not a side, so it gives the same index as an empty side.
    EXPECT_EQ(RySide(KN_width).getIndex(), RY_SIDE_NONE);
    EXPECT_EQ(RySide(KN_end).getIndex(), RY_SIDE_END);
    EXPECT_EQ(RySide(RY_SIDE_LEFT).getName(), KN_left);
    EXPECT_TRUE(KwValue(RySide(KN_top)).isName());
    EXPECT_TRUE(RySide(KN_before).isBlock() && RySide(KN_before).isRelative());
    EXPECT_TRUE(RySide(KN_start).isInline());
    EXPECT_TRUE(RySide(KN_left).isHorizontal() && RySide(KN_left).isAbsolute());
    EXPECT_TRUE(RySide(KN_bottom).isVertical());
    // An empty side belongs to neither system, so not being absolute does not imply being
    // relative.
    EXPECT_FALSE(RySide().isAbsolute() || RySide().isRelative());
}

TEST(RySideTest, OppositeAndRotation)
{
    EXPECT_EQ(RySide(KN_before).toOpposite(), RySide(KN_after));
    EXPECT_EQ(RySide(KN_end).toOpposite(), RySide(KN_start));
    EXPECT_EQ(RySide(KN_left).toOpposite(), RySide(KN_right));
    EXPECT_EQ(RySide().toOpposite(), RySide());
    // A positive angle turns counterclockwise: bottom goes to right, then to top, then to left.
    // That is why 270 and -90 both take bottom to left.
    EXPECT_EQ(RySide(KN_bottom).rotate(90), RySide(KN_right));
    EXPECT_EQ(RySide(KN_right).rotate(90), RySide(KN_top));
    EXPECT_EQ(RySide(KN_bottom).rotate(270), RySide(KN_left));
    EXPECT_EQ(RySide(KN_bottom).rotate(-90), RySide(KN_left));
    EXPECT_EQ(RySide(KN_start).rotate(180), RySide(KN_end));
    // A relative side takes a half turn, which is just its opposite, but a quarter turn leaves it
    // as it is.
    EXPECT_EQ(RySide(KN_start).rotate(90), RySide(KN_start));
    // An angle that is not a multiple of 90 changes nothing.
    EXPECT_EQ(RySide(KN_top).rotate(45), RySide(KN_top));
    for (KwNameEnum s : {KN_top, KN_bottom, KN_left, KN_right}) {
        RySide side(s);
        EXPECT_EQ(side.rotate(90).rotate(90).rotate(90).rotate(90), side);
        EXPECT_EQ(side.rotate(90).rotate(270), side);
        EXPECT_EQ(side.rotate(90).rotate(90), side.rotate(180));
    }
}

// Side-specific names: (prefix, side) to name and back.
struct NameCase {
    KwNameEnum prefix;
    KwNameEnum side;
    // The name expected when prefix and side are joined, and the input for splitting them again.
    KwNameEnum name;
    KwNameEnum splitPrefix; // what removeSideFromName gives back
};

class RySideNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(RySideNameTest, BothWays)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(RySide(c.side).concatName(KwName(c.prefix)), c.name);
    EXPECT_EQ(RySide::getSideFromName(KwName(c.name)), RySide(c.side));
    // The prefix got back need not be the one put in, which is why it has a field of its own.
    EXPECT_EQ(RySide::removeSideFromName(KwName(c.name)), c.splitPrefix);
}

// The side goes where the property name wants it: inside border names, after padding, before
// position. Margin and space share their sides, absolute ones using the margin name and relative
// ones the space name. Space with bottom thus gives the margin-bottom name, which splits into
// margin.
INSTANTIATE_TEST_SUITE_P(Names, RySideNameTest,
    testing::Values(NameCase{KN_border_color, KN_before, KN_border_before_color, KN_border_color},
        NameCase{KN_border_style, KN_right, KN_border_right_style, KN_border_style},
        NameCase{KN_border_width, KN_end, KN_border_end_width, KN_border_width},
        NameCase{KN_padding, KN_left, KN_padding_left, KN_padding},
        NameCase{KN_border_precedence, KN_start, KN_border_start_precedence, KN_border_precedence},
        NameCase{KN_margin, KN_top, KN_margin_top, KN_margin},
        NameCase{KN_space, KN_bottom, KN_margin_bottom, KN_margin},
        NameCase{KN_margin, KN_after, KN_space_after, KN_space},
        NameCase{KN_space, KN_start, KN_space_start, KN_space},
        NameCase{KN_position, KN_left, KN_left_position, KN_position},
        NameCase{KN_region, KN_end, KN_region_end, KN_region},
        NameCase{KN_border_parts, KN_top, KN_border_top_parts, KN_border_parts},
        NameCase{KN_border_parts_alt, KN_right, KN_border_right_parts_alt, KN_border_parts_alt}));

TEST(RySideTest, NamesWithoutAPartner)
{
    // Some prefixes have names in only one system: precedence and region fail here with an
    // absolute side, position with a relative one.
    EXPECT_TRUE(RySide(KN_top).concatName(KwName(KN_border_precedence)).isEmpty());
    EXPECT_TRUE(RySide(KN_before).concatName(KwName(KN_position)).isEmpty());
    EXPECT_TRUE(RySide(KN_top).concatName(KwName(KN_region)).isEmpty());
    EXPECT_TRUE(RySide(KN_top).concatName(KwName(KN_color)).isEmpty());
    EXPECT_TRUE(RySide().concatName(KwName(KN_padding)).isEmpty());
    // Relative position has no name for each side but one offset per axis: top stands for y and
    // left for x, while right gives nothing.
    EXPECT_EQ(RySide(KN_top).concatName(KwName(KN_relative_position)), KN_kwr_relative_offset_y);
    EXPECT_EQ(RySide(KN_left).concatName(KwName(KN_relative_position)), KN_kwr_relative_offset_x);
    EXPECT_TRUE(RySide(KN_right).concatName(KwName(KN_relative_position)).isEmpty());
    EXPECT_EQ(RySide::getSideFromName(KwName(KN_margin)), RySide());
    EXPECT_EQ(RySide::getSideFromName(KwName(KN_margin_start)), RySide(KN_start));
    // Margin with start is a name of its own when split and gives back margin, although margin
    // joined with after leads to the space name.
    EXPECT_EQ(RySide::removeSideFromName(KwName(KN_margin_start)), KN_margin);
    EXPECT_TRUE(RySide::removeSideFromName(KwName(KN_color)).isEmpty());
}

struct ConvertCase {
    // The name to convert. In the two results below, KN__empty means that there is no counterpart.
    KwNameEnum name;
    int32_t mode;
    KwNameEnum relative; // toRelativeName
    KwNameEnum absolute; // toAbsoluteName
};

class RySideConvertTest : public testing::TestWithParam<ConvertCase> {};

// Converts one name in both directions under the same mode. A name already in the target system is
// expected back unchanged if it belongs to a side.
TEST_P(RySideConvertTest, Names)
{
    const ConvertCase& c = GetParam();
    EXPECT_EQ(RySide::toRelativeName(KwName(c.name), KwWritingMode(c.mode)), c.relative);
    EXPECT_EQ(RySide::toAbsoluteName(KwName(c.name), KwWritingMode(c.mode)), c.absolute);
}

// The mode picks the partner: left is after in mode 2, so the left border width becomes the after
// border width. Height follows the block direction in mode 0 and the inline direction in mode 2.
// Going to relative names, min-width loses its minimum and becomes the plain inline dimension,
// while going to absolute names max-inline-size keeps its maximum and becomes max-width.
INSTANTIATE_TEST_SUITE_P(Names, RySideConvertTest,
    testing::Values(ConvertCase{KN_margin_top, 0, KN_space_before, KN_margin_top},
        ConvertCase{KN_border_left_width, 2, KN_border_after_width, KN_border_left_width},
        ConvertCase{KN_space_start, 1, KN_space_start, KN_margin_right},
        ConvertCase{KN_padding_after, 0, KN_padding_after, KN_padding_bottom},
        ConvertCase{KN_border_top_color, 6, KN_border_start_color, KN_border_top_color},
        ConvertCase{KN_border_before_precedence, 0, KN_border_before_precedence, KN__empty},
        ConvertCase{KN_margin_end, 0, KN_space_end, KN_margin_right},
        ConvertCase{KN_height, 0, KN_block_progression_dimension, KN__empty},
        ConvertCase{KN_height, 2, KN_inline_progression_dimension, KN__empty},
        ConvertCase{KN_min_width, 0, KN_inline_progression_dimension, KN__empty},
        ConvertCase{KN_max_width, 6, KN_block_progression_dimension, KN__empty},
        ConvertCase{KN_block_progression_dimension, 0, KN__empty, KN_height},
        ConvertCase{KN_block_size, 2, KN__empty, KN_width},
        ConvertCase{KN_inline_size, 2, KN__empty, KN_height},
        ConvertCase{KN_max_inline_size, 0, KN__empty, KN_max_width},
        ConvertCase{KN_min_block_size, 6, KN__empty, KN_min_width},
        ConvertCase{KN_left_position, 1, KN__empty, KN_left_position},
        ConvertCase{KN_color, 0, KN__empty, KN__empty}));

} // namespace
