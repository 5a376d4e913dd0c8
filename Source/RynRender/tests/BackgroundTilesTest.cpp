// Where the copies of a repeated background image go: the first copy at or
// before the clip box's start that still reaches into it, every copy that
// touches the box, and nothing for degenerate input.
#include "BackgroundImage.h"

#include <KwCommon/KwNameEnum.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace RynRender {

using namespace KwCommonNS;
namespace {

TEST(BackgroundTilesTest, TilesCoverTheClipBoxFromTheFirstCopy)
{
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        float clip[4]; // left, top, right, bottom
        float x, y, width, height;
        KwNameEnum repeat;
        float left, top; // first tile
        int64_t columns, rows;
    } cases[] = {
        {"no-repeat inside", {0, 0, 100, 50}, 10, 5, 30, 20, KN_no_repeat, 10, 5, 1, 1},
        {"no-repeat wholly outside", {0, 0, 100, 50}, 120, 5, 30, 20, KN_no_repeat, 120, 5, 0, 0},
        {"no-repeat partly outside still drawn", {0, 0, 100, 50}, -20, -10, 30, 20, KN_no_repeat, -20, -10, 1, 1},
        // 100 wide from -5 in steps of 30: -5, 25, 55, 85.
        {"repeat-x from a centred copy", {0, 0, 100, 50}, 25, 5, 30, 20, KN_repeat_x, -5, 5, 4, 1},
        {"repeat-y", {0, 0, 100, 50}, 10, 10, 30, 20, KN_repeat_y, 10, -10, 1, 3},
        // A copy that starts exactly at the clip edge is the first.
        {"repeat both, aligned", {0, 0, 90, 40}, 0, 0, 30, 20, KN_repeat, 0, 0, 3, 2},
        {"repeat from far before the box", {100, 100, 160, 140}, -1000, -1000, 30, 20, KN_repeat, 80, 100, 3, 2},
        {"empty image", {0, 0, 100, 50}, 0, 0, 0, 20, KN_repeat, 0, 0, 0, 0},
        {"empty clip", {0, 0, 0, 50}, 0, 0, 30, 20, KN_repeat, 0, 0, 0, 0},
        {"not finite", {0, 0, 100, 50}, nan, 0, 30, 20, KN_repeat, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BackgroundTiles t = backgroundTiles(c.clip, c.x, c.y, c.width, c.height, KwName(c.repeat));
        EXPECT_EQ(t.columns, c.columns);
        EXPECT_EQ(t.rows, c.rows);
        if (c.columns > 0) {
            EXPECT_NEAR(t.left, c.left, 1e-3f);
            EXPECT_NEAR(t.top, c.top, 1e-3f);
        }
    }
}

TEST(BackgroundTilesTest, ATinyTileOverALargeBoxIsBounded)
{
    // A 0.01pt image over a 1000pt square would be ten thousand million
    // copies; the count stops just past the limit, which the drawing keeps.
    const float clip[4] = { 0, 0, 1000, 1000 };
    const BackgroundTiles t = backgroundTiles(clip, 0, 0, 0.01f, 0.01f, KwName(KN_repeat));
    EXPECT_LE(t.columns, kMaxBackgroundTiles + 1);
    EXPECT_LE(t.rows, kMaxBackgroundTiles + 1);
    EXPECT_GT(t.columns, 0);
}

} // namespace
} // namespace RynRender
