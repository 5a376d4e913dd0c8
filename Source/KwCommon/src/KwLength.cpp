/*
 * Holds a length in points, converting from and to other units by their factor; NaN marks a value
 * that is no length.
 */
#include <KwCommon/KwLength.h>

#include <KwCommon/KwValue.h>

namespace KwCommonNS {

KwLength::KwLength(float value, KwUnitType unit)
{
    // Unitless numbers are taken as points.
    if (unit == KW_UNIT_NONE || unit == KW_UNIT_NUMBER || unit == KW_UNIT_PT) {
        v_ = value;
        return;
    }
    double f = KwUnit::pointsPerUnit(unit);
    v_ = f > 0 ? static_cast<float>(value * f) : std::numeric_limits<float>::quiet_NaN();
}

KwLength::KwLength(const KwValue& value)
    : v_(std::numeric_limits<float>::quiet_NaN())
{
    // Integers count as points too; a value that is neither integer nor number keeps the NaN.
    if (value.isInteger()) {
        v_ = static_cast<float>(value.getIntegerValue());
    } else if (value.getKind() == KwValue::KIND_NUMBER) {
        KwUnitType u = value.getUnitType();
        float n = value.getRealValue(KW_UNIT_NONE);
        // Zero is a valid length even in a unit that has no point factor.
        if (n == 0.0f)
            v_ = 0.0f;
        else if (u == KW_UNIT_NUMBER || u == KW_UNIT_NUMBER2)
            v_ = n;
        else if (KwUnit::pointsPerUnit(u) > 0)
            *this = KwLength(n, u);
    }
}

float KwLength::getRealValue(KwUnitType unit) const
{
    if (unit == KW_UNIT_PT)
        return v_;
    double f = KwUnit::pointsPerUnit(unit);
    // Without a factor the points come back unconverted.
    return f > 0 ? static_cast<float>(v_ / f) : v_;
}

} // namespace KwCommonNS
