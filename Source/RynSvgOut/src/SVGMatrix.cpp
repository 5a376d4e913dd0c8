#include <RynSvgOut/SVGMatrix.h>

#include <cmath>

namespace RynSvgOutNS {

namespace {

// The degree conversions of the products use this value of pi.
constexpr double kDegToRad = 3.14159265 / 180.0;

// The tolerance of the rotation test: a rotation's a² + b² is 1, and
// coefficients of a rotation built in float precision drift from it by a few
// units of the float's last place.
constexpr long double kUnitTolerance = 1e-5L;

} // namespace

SVGMatrix::SVGMatrix()
    : SVGMatrix(1, 0, 0, 1, 0, 0)
{
}

SVGMatrix::SVGMatrix(float a, float b, float c, float d, float e, float f)
    : a_(a), b_(b), c_(c), d_(d), e_(e), f_(f)
{
    setType();
}

SVGMatrix::~SVGMatrix() = default;

MATRIXTYPE SVGMatrix::getMatrixType()
{
    setType();
    return type_;
}

bool SVGMatrix::isUnitMatirx() const
{
    return a_ == 1 && b_ == 0 && c_ == 0 && d_ == 1 && e_ == 0 && f_ == 0;
}

void SVGMatrix::setType()
{
    if (a_ == 1 && b_ == 0 && c_ == 0 && d_ == 1 && (e_ != 0 || f_ != 0)) {
        type_ = MATRIX_TRANSLATE;
        return;
    }
    if ((a_ == 1 && d_ == 1) || b_ != 0 || c_ != 0 || e_ != 0 || f_ != 0) {
        // A rotation only when it is one: d equals a, c is -b, and the
        // column has unit length. A reflection or a scaled rotation is a
        // general matrix, so that its transform text keeps the flip or the
        // scale.
        const long double norm = static_cast<long double>(a_) * a_ + static_cast<long double>(b_) * b_;
        if (e_ == 0 && f_ == 0 && d_ == a_ && b_ + c_ == 0 && std::fabs(norm - 1.0L) <= kUnitTolerance) {
            type_ = MATRIX_ROTATE;
        } else if (a_ == 1 && b_ == 0 && c_ != 0 && d_ == 1 && e_ == 0 && f_ == 0) {
            type_ = MATRIX_SKEWX;
        } else if (a_ == 1 && b_ != 0 && c_ == 0 && d_ == 1 && e_ == 0 && f_ == 0) {
            type_ = MATRIX_SKEWY;
        } else {
            type_ = MATRIX_GENERAL;
        }
        return;
    }
    type_ = a_ == d_ ? MATRIX_SCALE : MATRIX_SCALE_NONUNIFORM;
}

SVGMatrix SVGMatrix::multiply(const SVGMatrix& m) const
{
    return SVGMatrix(a_ * m.a_ + c_ * m.b_, b_ * m.a_ + d_ * m.b_, a_ * m.c_ + c_ * m.d_,
                     b_ * m.c_ + d_ * m.d_, a_ * m.e_ + c_ * m.f_ + e_, b_ * m.e_ + d_ * m.f_ + f_);
}

SVGMatrix SVGMatrix::matrix(float a, float b, float c, float d, float e, float f) const
{
    return multiply(SVGMatrix(a, b, c, d, e, f));
}

SVGMatrix SVGMatrix::translate(float x, float y) const
{
    return SVGMatrix(a_, b_, c_, d_, a_ * x + c_ * y + e_, b_ * x + d_ * y + f_);
}

SVGMatrix SVGMatrix::scale(float s) const
{
    return SVGMatrix(s * a_, s * b_, s * c_, s * d_, e_, f_);
}

SVGMatrix SVGMatrix::scaleNonUniform(float sx, float sy) const
{
    return SVGMatrix(sx * a_, sx * b_, sy * c_, sy * d_, e_, f_);
}

SVGMatrix SVGMatrix::rotate(float degrees) const
{
    const double t = degrees * kDegToRad;
    const float cs = static_cast<float>(std::cos(t));
    const float sn = static_cast<float>(std::sin(t));
    return SVGMatrix(a_ * cs + c_ * sn, b_ * cs + d_ * sn, c_ * cs - a_ * sn, d_ * cs - b_ * sn, e_, f_);
}

SVGMatrix SVGMatrix::rotateFromVector(float x, float y) const
{
    if (x == 0 || y == 0)
        return SVGMatrix();
    return rotate(std::atan(y / x) * static_cast<float>(57.29577957855229));
}

SVGMatrix SVGMatrix::skewX(float degrees) const
{
    const float t = static_cast<float>(std::tan(degrees * kDegToRad));
    return SVGMatrix(a_, b_, c_ + t * a_, d_ + t * b_, e_, f_);
}

SVGMatrix SVGMatrix::skewY(float degrees) const
{
    const float t = static_cast<float>(std::tan(degrees * kDegToRad));
    return SVGMatrix(a_ + t * c_, b_ + t * d_, c_, d_, e_, f_);
}

SVGMatrix SVGMatrix::inverse() const
{
    if (static_cast<long double>(c_) * b_ == static_cast<long double>(d_) * a_)
        return SVGMatrix();
    const float det = a_ * d_ - b_ * c_;
    return SVGMatrix(d_ / det, -b_ / det, -c_ / det, a_ / det, (c_ * f_ - d_ * e_) / det,
                     (b_ * e_ - a_ * f_) / det);
}

} // namespace RynSvgOutNS
