/*
 * Turns a matrix into a single SVG transform function, chosen by the matrix's own type.
 * toTransformString picks the function and its arguments, call joins them, and svgNumberText
 * formats each number as a unitless value. Empty text stands for no transform, so a caller can
 * tell that there is nothing to write.
 */
#include <RynSvgOut/SVGTransformText.h>

#include <KwCommon/KwValue.h>

#include <cmath>

namespace RynSvgOutNS {

namespace {

constexpr double kRadToDeg = 180.0 / 3.141592653589793;

UnicodeString call(const char16_t* name, std::initializer_list<float> args)
{
    UnicodeString t(name);
    t.append(u'(');
    bool first = true;
    for (float v : args) {
        if (!first)
            t.append(u',');
        first = false;
        t.append(svgNumberText(v));
    }
    return t.append(u')');
}

// An angle text, empty for no angle.
UnicodeString angleCall(const char16_t* name, float angle)
{
    // The comparison is exact: a very small angle is still written, and only zero gives empty
    // text.
    return angle == 0 ? UnicodeString() : call(name, {angle});
}

} // namespace

UnicodeString svgNumberText(float v)
{
    return KwCommonNS::KwValue(v, KwCommonNS::KW_UNIT_NUMBER).toString();
}

UnicodeString toTransformString(SVGMatrix m)
{
    const MATRIXTYPE type = m.getMatrixType();
    if (m.isUnitMatirx())
        return UnicodeString();
    switch (static_cast<int32_t>(type)) {
    case MATRIX_TRANSLATE:
        if (m.getE() == 0 && m.getF() == 0)
            return UnicodeString();
        return call(u"translate", {m.getE(), m.getF()});
    case MATRIX_SCALE:
    case MATRIX_SCALE_NONUNIFORM:
        if (m.getA() == 0 && m.getD() == 0)
            return UnicodeString();
        return call(u"scale", {m.getA(), m.getD()});
    case MATRIX_ROTATE:
    case 6: {
        // acos is taken of a clamped cosine: float rounding may put a
        // rotation's a a little beyond 1.
        const double cosine = std::fmax(-1.0, std::fmin(1.0, static_cast<double>(m.getA())));
        float angle = static_cast<float>(std::acos(cosine) * kRadToDeg);
        // acos answers 0 to 180 degrees, so the sign of b, the sine, has to supply the direction.
        // With a = 0 and b = -1, acos gives 90 and the result is -90.
        if (m.getB() < 0)
            angle = -angle;
        return angleCall(u"rotate", angle);
    }
    case MATRIX_SKEWX:
        // c holds the tangent of the skew angle: c = 1 gives about 45 degrees.
        return angleCall(u"skewX", static_cast<float>(std::atan(m.getC()) * kRadToDeg));
    case MATRIX_SKEWY:
        return angleCall(u"skewY", static_cast<float>(std::atan(m.getB()) * kRadToDeg));
    case MATRIX_UNCLASSIFIED:
    case MATRIX_GENERAL:
    case 1:
        return call(u"matrix", {m.getA(), m.getB(), m.getC(), m.getD(), m.getE(), m.getF()});
    default:
        return UnicodeString();
    }
}

} // namespace RynSvgOutNS
