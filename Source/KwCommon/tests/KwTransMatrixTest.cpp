/*
 * Checks the order in which matrix products apply, inversion, and the exact test for the unit
 * matrix, using small values that can be followed by hand.
 */
#include <KwCommon/KwTransMatrix.h>

#include <gtest/gtest.h>

using namespace KwCommonNS;

namespace {

void expectNear(const KwTransMatrix& m, const KwTransMatrix& n)
{
    // Rotations and products round in float, so inverses are compared with a tolerance.
    const float eps = 1e-5f;
    EXPECT_NEAR(m.a, n.a, eps);
    EXPECT_NEAR(m.b, n.b, eps);
    EXPECT_NEAR(m.c, n.c, eps);
    EXPECT_NEAR(m.d, n.d, eps);
    EXPECT_NEAR(m.e, n.e, eps);
    EXPECT_NEAR(m.f, n.f, eps);
}

} // namespace

TEST(KwTransMatrixTest, CompositionAppliesThisFirst)
{
    KwTransMatrix scale = KwTransMatrix::makeScale(2, 3);
    KwTransMatrix move = KwTransMatrix::makeTranslation(10, 20);
    float x = 1, y = 1;
    (scale * move).translate(x, y);
    // Scaled to (2, 3), then moved by (10, 20).
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 23);
    x = y = 1;
    (move * scale).translate(x, y);
    // Moved to (11, 21), then scaled by 2 and 3.
    EXPECT_EQ(x, 22);
    EXPECT_EQ(y, 63);

    KwTransMatrix m = move;
    m.mulLeft(scale); // scale applies first
    EXPECT_EQ(m, scale * move);

    KwTransMatrix rot = KwTransMatrix::makeRotation(90);
    x = 1, y = 0;
    rot.translate(x, y);
    // Compared exactly: a cosine of 90 degrees left at a tiny rounding error would fail here.
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 1);
}

TEST(KwTransMatrixTest, InverseUndoesTheMatrix)
{
    const KwTransMatrix cases[] = {
        KwTransMatrix(),
        KwTransMatrix(2, 0, 0, 4, -7, 9),
        KwTransMatrix::makeRotation(30) * KwTransMatrix::makeTranslation(5, -3),
        KwTransMatrix(1, 0.5f, 0.25f, 1, 100, 200), // skew
        KwTransMatrix(0, -1, 1, 0, 0, 842),          // page turned
    };
    for (const KwTransMatrix& m : cases) {
        KwTransMatrix inv = m;
        ASSERT_TRUE(inv.reverse());
        expectNear(m * inv, KwTransMatrix());
        expectNear(inv * m, KwTransMatrix());
    }
    // The determinant is 1 * 4 - 2 * 2 = 0; a failed reverse must leave the matrix untouched.
    KwTransMatrix singular(1, 2, 2, 4, 5, 6);
    EXPECT_FALSE(singular.reverse());
    EXPECT_EQ(singular, KwTransMatrix(1, 2, 2, 4, 5, 6));
}

TEST(KwTransMatrixTest, UnitMatrixIsExact)
{
    KwTransMatrix m;
    EXPECT_TRUE(m.isUnitMatrix());
    // Well within the tolerance of expectNear, yet no longer a unit matrix.
    m.e = 1e-7f;
    EXPECT_FALSE(m.isUnitMatrix());
    m.init();
    EXPECT_TRUE(m.isUnitMatrix());
}
