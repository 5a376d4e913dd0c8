/*
 * Calculates with 2D affine transforms of six floats, where x' = a*x + c*y + e and y' = b*x + d*y
 * + f. Points are row vectors, so in m1 * m2 the left matrix acts first.
 */
#include <KwCommon/KwTransMatrix.h>

#include <cmath>

namespace KwCommonNS {

KwTransMatrix KwTransMatrix::operator*(const KwTransMatrix& m) const
{
    // Row vectors: [x y 1] × this × m. Products are formed in double and
    // rounded once.
    double ra = double(a) * m.a + double(b) * m.c;
    double rb = double(a) * m.b + double(b) * m.d;
    double rc = double(c) * m.a + double(d) * m.c;
    double rd = double(c) * m.b + double(d) * m.d;
    double re = double(e) * m.a + double(f) * m.c + m.e;
    double rf = double(e) * m.b + double(f) * m.d + m.f;
    return {float(ra), float(rb), float(rc), float(rd), float(re), float(rf)};
}

void KwTransMatrix::translate(float& x, float& y) const
{
    double dx = x, dy = y;
    translate(dx, dy);
    x = float(dx);
    y = float(dy);
}

void KwTransMatrix::translate(double& x, double& y) const
{
    // Both results are formed before either is stored, because the second still needs the old x.
    double nx = a * x + c * y + e;
    double ny = b * x + d * y + f;
    x = nx;
    y = ny;
}

// Inverts in place; with a zero or non-finite determinant the matrix stays as it was.
bool KwTransMatrix::reverse()
{
    double det = double(a) * d - double(b) * c;
    if (det == 0 || !std::isfinite(det))
        return false;
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The offset passes through the inverted linear part and changes sign: a scale of 2 with e =
    // 10 gives ia = 0.5 and ie = -5.
    double ie = -(e * ia + f * ic);
    double jf = -(e * ib + f * id);
    set(float(ia), float(ib), float(ic), float(id), float(ie), float(jf));
    return true;
}

KwTransMatrix KwTransMatrix::makeRotation(float degrees)
{
    double r = std::fmod(double(degrees), 360.0);
    if (r < 0)
        r += 360;
    double cs, sn;
    // Quarter turns are set exactly, since cos of a rounded pi/2 is not quite zero.
    if (r == 0) {
        cs = 1;
        sn = 0;
    } else if (r == 90) {
        cs = 0;
        sn = 1;
    } else if (r == 180) {
        cs = -1;
        sn = 0;
    } else if (r == 270) {
        cs = 0;
        sn = -1;
    } else {
        double rad = r * M_PI / 180.0;
        cs = std::cos(rad);
        sn = std::sin(rad);
    }
    return {float(cs), float(sn), float(-sn), float(cs), 0, 0};
}

} // namespace KwCommonNS
