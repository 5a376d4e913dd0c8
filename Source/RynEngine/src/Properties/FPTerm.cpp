#include "FPTerm.h"

#include <KwCommon/KwUnitType.h>

#include <cmath>

namespace RynEngine {

namespace {

// The term as a magnitude in points to a power: plain numbers (power 0),
// lengths that convert to points (power 1) and powered terms; false for
// anything else (relative lengths, percentages, angles, texts).
bool toPower(const FPTerm& t, double& magnitude, int32_t& power)
{
    if (t.powered) {
        magnitude = t.magnitude;
        power = t.power;
        return true;
    }
    const KwValue& v = t.value;
    if (v.isNumber()) {
        magnitude = v.getRealValue(KW_UNIT_NONE);
        power = 0;
        return true;
    }
    if (v.getKind() == KwValue::KIND_NUMBER && KwUnit::pointsPerUnit(v.getUnitType()) > 0) {
        magnitude = v.getRealValue(KW_UNIT_PT);
        power = 1;
        return true;
    }
    return false;
}

// A plain number or a length in points where the power allows, else a
// powered term; nothing for a magnitude beyond the value range.
FPTerm fromPower(double magnitude, int32_t power)
{
    if (!std::isfinite(magnitude) || std::fabs(magnitude) > 3.0e38)
        return FPTerm();
    if (power == 0)
        return FPTerm(KwValue(static_cast<float>(magnitude), KW_UNIT_NUMBER));
    if (power == 1)
        return FPTerm(KwValue(static_cast<float>(magnitude), KW_UNIT_PT));
    FPTerm t;
    t.magnitude = magnitude;
    t.power = power;
    t.powered = true;
    return t;
}

struct Powers {
    double a = 0;
    double b = 0;
    int32_t pa = 0;
    int32_t pb = 0;
};

bool bothToPower(const FPTerm& a, const FPTerm& b, Powers& p)
{
    return toPower(a, p.a, p.pa) && toPower(b, p.b, p.pb);
}

} // namespace

FPTerm multiplyTerms(const FPTerm& a, const FPTerm& b)
{
    if (!a.powered && !b.powered) {
        KwValue product = a.value * b.value;
        if (!product.isNull())
            return FPTerm(product);
    }
    Powers p;
    if (!bothToPower(a, b, p))
        return FPTerm();
    return fromPower(p.a * p.b, p.pa + p.pb);
}

FPTerm divideTerms(const FPTerm& a, const FPTerm& b)
{
    if (!a.powered && !b.powered) {
        KwValue quotient = a.value / b.value;
        if (!quotient.isNull())
            return FPTerm(quotient);
    }
    Powers p;
    if (!bothToPower(a, b, p) || p.b == 0)
        return FPTerm();
    return fromPower(p.a / p.b, p.pa - p.pb);
}

FPTerm moduloTerms(const FPTerm& a, const FPTerm& b)
{
    if (!a.powered && !b.powered)
        return FPTerm(a.value % b.value);
    Powers p;
    if (!bothToPower(a, b, p) || p.pa != p.pb || p.b == 0)
        return FPTerm();
    return fromPower(std::fmod(p.a, p.b), p.pa);
}

FPTerm addTerms(const FPTerm& a, const FPTerm& b, bool subtract)
{
    if (!a.powered && !b.powered)
        return FPTerm(subtract ? a.value - b.value : a.value + b.value);
    Powers p;
    if (!bothToPower(a, b, p) || p.pa != p.pb)
        return FPTerm();
    return fromPower(subtract ? p.a - p.b : p.a + p.b, p.pa);
}

FPTerm negateTerm(const FPTerm& a)
{
    if (!a.powered)
        return FPTerm(-a.value);
    return fromPower(-a.magnitude, a.power);
}

} // namespace RynEngine
