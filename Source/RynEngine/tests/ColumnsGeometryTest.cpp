// Column count and width of a multi-column element from its count, width,
// gap and room, including values of any size or sign; and the walks over
// the significant nodes around an element.
#include "Columns/ColumnGeometry.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

using namespace KwCommonNS;
using namespace RynEngine;

namespace {

KwLength pt(float v)
{
    return KwLength::fromPoints(v);
}

// Stands for an unset length in the rows; a count has no such value, so there zero or less means
// auto.
const KwLength kAuto = KwLength::getAuto();

} // namespace

TEST(ColumnsGeometryTest, CountAndWidthFromCountWidthGapAndRoom)
{
    // The first four values after the name go to computeColumns in another order than its
    // parameters' names suggest only by type, so keep them as room, width, count, gap; the last
    // two are the expected result.
    struct Case {
        const char* what;
        KwLength available;
        KwLength width;
        int32_t count;
        KwLength gap;
        int32_t columns;
        float columnWidth;
    };
    // With only a width, as many columns as fit are stretched over the room: (400 + 12) / (100 +
    // 12) gives 3, each (400 - 2 x 12) / 3 = 125.333pt. With only a count, the gaps may lower it:
    // 400 / 130 gives 3, and two gaps leave 140pt, 46.667pt each. A width given with a count is
    // kept even past the room, 500pt in 400pt. The widths at the limit, 100pt and 0.4pt, hold only
    // while MAX_COLUMNS is 1000.
    const Case cases[] = {
        { "all auto: one column of the room", pt(400), kAuto, 0, pt(12), 1, 400 },
        { "count given, gaps fit", pt(400), kAuto, 3, pt(12), 3, 125.333f },
        { "count given, gaps do not fit: room / gap columns", pt(400), kAuto, 3, pt(300), 1, 400 },
        { "count given, four gaps of 90pt fit three times", pt(400), kAuto, 8, pt(130), 3, 46.667f },
        { "count given, gap wider than the room", pt(100), kAuto, 2, pt(150), 1, 100 },
        { "width given, count auto", pt(400), pt(100), 0, pt(12), 3, 125.333f },
        { "width given, count auto, width wider than the room", pt(400), pt(500), 0, pt(12), 1, 400 },
        { "both given, the columns fit and keep their width", pt(400), pt(100), 3, pt(12), 3, 100 },
        { "both given, too many: as many as fit, stretched", pt(400), pt(100), 5, pt(12), 3, 125.333f },
        { "both given, width wider than the room", pt(400), pt(500), 2, pt(12), 1, 500 },
        // Values of any size or sign.
        { "negative count is auto", pt(400), kAuto, -7, pt(12), 1, 400 },
        { "negative gap counts as none", pt(400), kAuto, 4, pt(-50), 4, 100 },
        { "auto gap counts as none", pt(400), kAuto, 2, kAuto, 2, 200 },
        { "huge count stops at the limit", pt(100000), kAuto, INT_MAX, pt(0), Columns::MAX_COLUMNS, 100 },
        { "zero width with count auto stops at the limit", pt(400), pt(0), 0, pt(0), Columns::MAX_COLUMNS, 0.4f },
        { "negative width counts as zero", pt(400), pt(-10), 0, pt(0), Columns::MAX_COLUMNS, 0.4f },
        { "no room", pt(0), kAuto, 3, pt(12), 1, 0 },
        { "negative room", pt(-20), pt(100), 3, pt(12), 1, 100 },
        { "auto room", kAuto, kAuto, 3, pt(12), 1, 0 },
        { "huge width and gap", pt(400), pt(FLT_MAX), 0, pt(FLT_MAX), 1, 400 },
    };
    for (const Case& c : cases) {
        const Columns::ColumnSet set = Columns::computeColumns(c.available, c.width, c.count, c.gap);
        EXPECT_EQ(set.count, c.columns) << c.what;
        // The expected widths are rounded to three decimals, hence the tolerance.
        EXPECT_NEAR(set.width.getValue(), c.columnWidth, 1e-3) << c.what;
        // Checked apart from the expected count, so that a row edited to expect a count outside
        // the range still fails.
        EXPECT_GE(set.count, 1) << c.what;
        EXPECT_LE(set.count, Columns::MAX_COLUMNS) << c.what;
    }
}
