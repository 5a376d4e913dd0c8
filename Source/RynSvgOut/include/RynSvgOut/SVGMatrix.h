#pragma once

#include <RynSvgOut/SvgExport.h>

#include <cstdint>

namespace RynSvgOutNS {

// The class of a matrix, which decides its transform text.
enum MATRIXTYPE : int32_t {
    MATRIX_UNCLASSIFIED = -1,
    MATRIX_GENERAL = 0,
    MATRIX_TRANSLATE = 2,
    MATRIX_SCALE = 3,
    MATRIX_SCALE_NONUNIFORM = 4,
    MATRIX_ROTATE = 5,
    MATRIX_SKEWX = 7,
    MATRIX_SKEWY = 8,
};

// A 2-D affine matrix [a c e; b d f; 0 0 1]: the point (x, y) maps to
// (a·x + c·y + e, b·x + d·y + f). The operations return a new matrix
// this × M, in which M applies to a point first.
class RYNSVGOUT_API SVGMatrix {
public:
    SVGMatrix();
    SVGMatrix(float a, float b, float c, float d, float e, float f);
    SVGMatrix(const SVGMatrix&) = default;
    SVGMatrix& operator=(const SVGMatrix&) = default;
    virtual ~SVGMatrix();

    float getA() const { return a_; }
    float getB() const { return b_; }
    float getC() const { return c_; }
    float getD() const { return d_; }
    float getE() const { return e_; }
    float getF() const { return f_; }

    // Classifies the coefficients, stores and returns the class.
    MATRIXTYPE getMatrixType();
    // The identity, compared exactly.
    bool isUnitMatirx() const;

    SVGMatrix matrix(float a, float b, float c, float d, float e, float f) const;
    SVGMatrix translate(float x, float y) const;
    SVGMatrix scale(float s) const;
    SVGMatrix scaleNonUniform(float sx, float sy) const;
    SVGMatrix rotate(float degrees) const;
    // The rotation by the direction of (x, y), its quadrant ignored; the
    // identity when x or y is 0.
    SVGMatrix rotateFromVector(float x, float y) const;
    SVGMatrix skewX(float degrees) const;
    SVGMatrix skewY(float degrees) const;
    SVGMatrix multiply(const SVGMatrix& m) const;
    // The inverse; the identity for a singular matrix.
    SVGMatrix inverse() const;

private:
    void setType();

    float a_, b_, c_, d_, e_, f_;
    MATRIXTYPE type_ = MATRIX_UNCLASSIFIED;
};

} // namespace RynSvgOutNS
