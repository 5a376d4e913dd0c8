#pragma once

#include <KwCommon/KwExport.h>

namespace KwCommonNS {

// An affine transformation held as six single-precision coefficients in the
// order of a PDF matrix [a b c d e f]: a point (x, y) maps to
// (a x + c y + e, b x + d y + f).
class KWCOMMON_API KwTransMatrix {
public:
    float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;

    KwTransMatrix() = default;
    KwTransMatrix(float a_, float b_, float c_, float d_, float e_, float f_)
        : a(a_), b(b_), c(c_), d(d_), e(e_), f(f_)
    {
    }

    // Back to the identity.
    void init() { *this = KwTransMatrix(); }
    void set(float a_, float b_, float c_, float d_, float e_, float f_)
    {
        *this = KwTransMatrix(a_, b_, c_, d_, e_, f_);
    }

    // The composition that applies this matrix first, then m.
    KwTransMatrix operator*(const KwTransMatrix& m) const;
    KwTransMatrix& operator*=(const KwTransMatrix& m) { return *this = *this * m; }
    // this := m × this, so that m applies first.
    void mulLeft(const KwTransMatrix& m) { *this = m * *this; }

    // Maps a point in place.
    void translate(float& x, float& y) const;
    void translate(double& x, double& y) const;

    // Replaces the matrix by its inverse. A singular matrix (determinant 0
    // or not finite) has no inverse: it is left unchanged and the answer is
    // false.
    bool reverse();

    // Exactly the identity.
    bool isUnitMatrix() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }

    // Convenience builders for the elementary transformations.
    static KwTransMatrix makeTranslation(float tx, float ty) { return {1, 0, 0, 1, tx, ty}; }
    static KwTransMatrix makeScale(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Counter-clockwise by the angle in degrees in a y-up space; multiples of
    // 90 degrees give exact coefficients.
    static KwTransMatrix makeRotation(float degrees);

    friend bool operator==(const KwTransMatrix&, const KwTransMatrix&) = default;
};

} // namespace KwCommonNS
