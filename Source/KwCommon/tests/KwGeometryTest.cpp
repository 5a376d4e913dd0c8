/*
 * Checks sizes, emptiness, equality and containment of rectangles whose coordinates are lengths,
 * integers or floats.
 */
#include <KwCommon/KwGeometry.h>
#include <KwCommon/KwLength.h>

#include <gtest/gtest.h>

using namespace KwCommonNS;

TEST(KwGeometryTest, RectanglesOverLengthsAndNumbers)
{
    KwRectT<KwLength> zero;
    EXPECT_TRUE(zero.isEmpty());
    KwRectT<KwLength> r(KwLength(10), KwLength(20), KwLength(110), KwLength(70));
    EXPECT_FALSE(r.isEmpty());
    EXPECT_EQ(r.getWidth(), KwLength(100));
    EXPECT_EQ(r.getHeight(), KwLength(50));
    KwRectT<int> line(0, 0, 100, 0); // no height
    EXPECT_TRUE(line.isEmpty());
    KwRectT<float> f(KwPointT<float>(1, 2), KwSizeT<float>(3, 4));
    EXPECT_EQ(f, KwRectT<float>(1, 2, 4, 6));
    EXPECT_TRUE(f.contains({1, 2}));
    // The right edge lies at 1 + 3 = 4 and is outside, unlike the left edge at 1.
    EXPECT_FALSE(f.contains({4, 2}));
}
