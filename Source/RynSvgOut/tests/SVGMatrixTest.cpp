// Matrix classes, products, inverse and transform texts.

#include <RynSvgOut/SVGMatrix.h>
#include <RynSvgOut/SVGTransformText.h>

#include "SvgTestText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace RynSvgOutNS {

namespace {

void expectNear(const SVGMatrix& m, const SVGMatrix& want, const char* what)
{
    constexpr float eps = 1e-5f;
    EXPECT_NEAR(m.getA(), want.getA(), eps) << what;
    EXPECT_NEAR(m.getB(), want.getB(), eps) << what;
    EXPECT_NEAR(m.getC(), want.getC(), eps) << what;
    EXPECT_NEAR(m.getD(), want.getD(), eps) << what;
    EXPECT_NEAR(m.getE(), want.getE(), eps) << what;
    EXPECT_NEAR(m.getF(), want.getF(), eps) << what;
}

} // namespace

TEST(SVGMatrix, ClassesAndTransformTexts)
{
    const float c30 = static_cast<float>(std::cos(3.14159265 / 6));
    struct Row {
        SVGMatrix m;
        MATRIXTYPE type;
        const char* text; // a trailing * matches any rest; null: some matrix(...)
    };
    const Row rows[] = {
        {SVGMatrix(), MATRIX_ROTATE, ""},
        {SVGMatrix(1, 0, 0, 1, 10, 0), MATRIX_TRANSLATE, "translate(10,0)"},
        {SVGMatrix(1, 0, 0, 1, -2.5f, 7), MATRIX_TRANSLATE, "translate(-2.5,7)"},
        {SVGMatrix(2, 0, 0, 2, 0, 0), MATRIX_SCALE, "scale(2,2)"},
        {SVGMatrix(2, 0, 0, 0.5f, 0, 0), MATRIX_SCALE_NONUNIFORM, "scale(2,0.5)"},
        {SVGMatrix(0, 0, 0, 0, 0, 0), MATRIX_SCALE, ""},
        {SVGMatrix(0, 1, -1, 0, 0, 0), MATRIX_ROTATE, "rotate(90)"},
        {SVGMatrix(0, -1, 1, 0, 0, 0), MATRIX_ROTATE, "rotate(-90)"},
        // The angle of a float cosine: 30 within the float's precision.
        {SVGMatrix(c30, 0.5f, -0.5f, c30, 0, 0), MATRIX_ROTATE, "rotate(30*"},
        // No b or c: a half turn is a scale by -1.
        {SVGMatrix(-1, 0, 0, -1, 0, 0), MATRIX_SCALE, "scale(-1,-1)"},
        {SVGMatrix(0, 1, -1, 0, 5, 5), MATRIX_GENERAL, "matrix(0,1,-1,0,5,5)"},
        {SVGMatrix(1, 0, 1, 1, 0, 0), MATRIX_SKEWX, "skewX(45)"},
        {SVGMatrix(1, 1, 0, 1, 0, 0), MATRIX_SKEWY, "skewY(45)"},
        {SVGMatrix(1, 2, 3, 4, 5, 6), MATRIX_GENERAL, "matrix(1,2,3,4,5,6)"},
        // Not rotations: a reflection (d differs from a), a rotation scaled by
        // 0.98, a mirror in x. Each keeps its flip or its scale.
        {SVGMatrix(0.99f, 0.1f, -0.1f, -0.5f, 0, 0), MATRIX_GENERAL, "matrix(0.99,0.1,-0.1,-0.5,0,0)"},
        {SVGMatrix(0.98f * c30, 0.49f, -0.49f, 0.98f * c30, 0, 0), MATRIX_GENERAL, nullptr},
        {SVGMatrix(0, 1, 1, 0, 0, 0), MATRIX_GENERAL, "matrix(0,1,1,0,0,0)"},
        {SVGMatrix(-1, 0, 0, 1, 0, 0), MATRIX_SCALE_NONUNIFORM, "scale(-1,1)"},
    };
    for (const Row& r : rows) {
        SVGMatrix m = r.m;
        EXPECT_EQ(m.getMatrixType(), r.type) << utf8(toTransformString(m));
        const std::string text = utf8(toTransformString(m));
        const std::string want = r.text ? r.text : "matrix(*";
        if (!want.empty() && want.back() == '*')
            EXPECT_EQ(text.rfind(want.substr(0, want.size() - 1), 0), 0u) << text;
        else
            EXPECT_EQ(text, want);
    }
}

TEST(SVGMatrix, ProductsAndInverse)
{
    const SVGMatrix m(1, 2, 3, 4, 5, 6);
    // this × M: M applies first.
    expectNear(m.multiply(SVGMatrix(2, 0, 0, 3, 1, 1)), SVGMatrix(2, 4, 9, 12, 9, 12), "multiply");
    expectNear(m.matrix(2, 0, 0, 3, 1, 1), SVGMatrix(2, 4, 9, 12, 9, 12), "matrix");
    expectNear(m.translate(1, 1), SVGMatrix(1, 2, 3, 4, 9, 12), "translate");
    expectNear(m.scale(2), SVGMatrix(2, 4, 6, 8, 5, 6), "scale");
    expectNear(m.scaleNonUniform(2, 3), SVGMatrix(2, 4, 9, 12, 5, 6), "scaleNonUniform");
    expectNear(SVGMatrix().rotate(90), SVGMatrix(0, 1, -1, 0, 0, 0), "rotate");
    expectNear(SVGMatrix().skewX(45), SVGMatrix(1, 0, 1, 1, 0, 0), "skewX");
    expectNear(SVGMatrix().skewY(45), SVGMatrix(1, 1, 0, 1, 0, 0), "skewY");
    expectNear(m.multiply(m.inverse()), SVGMatrix(), "inverse");
    expectNear(m.inverse(), SVGMatrix(-2, 1, 1.5f, -0.5f, 1, -2), "inverse values");

    // The operations leave the matrix unchanged.
    expectNear(m, SVGMatrix(1, 2, 3, 4, 5, 6), "unchanged");

    // Singular: the identity.
    EXPECT_TRUE(SVGMatrix(1, 2, 2, 4, 0, 0).inverse().isUnitMatirx());
    EXPECT_TRUE(SVGMatrix(0, 0, 0, 0, 3, 3).inverse().isUnitMatirx());

    // A vector on an axis gives the identity, not a copy; the quadrant is
    // ignored.
    const SVGMatrix t(1, 0, 0, 1, 7, 7);
    EXPECT_TRUE(t.rotateFromVector(0, 5).isUnitMatirx());
    EXPECT_TRUE(t.rotateFromVector(5, 0).isUnitMatirx());
    expectNear(SVGMatrix().rotateFromVector(-1, -1), SVGMatrix().rotateFromVector(1, 1), "quadrant");
    expectNear(SVGMatrix().rotateFromVector(1, 1), SVGMatrix().rotate(45), "45 degrees");

    SVGMatrix noSkew = SVGMatrix().skewX(0);
    EXPECT_TRUE(noSkew.isUnitMatirx());
    EXPECT_EQ(utf8(toTransformString(noSkew)), "");
    EXPECT_FALSE(SVGMatrix(1, 0, 0, 1, 0, -0.0001f).isUnitMatirx());
}

} // namespace RynSvgOutNS
