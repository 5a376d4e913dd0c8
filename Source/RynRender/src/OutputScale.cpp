/*
 * Each axis is read on its own, with 0 standing for no factor, and an axis without one borrows the
 * other's.
 */
#include "OutputScale.h"

#include <cmath>

namespace RynRender {

using namespace KwCommonNS;

namespace {

// One axis' factor, 0 when the value gives none.
float axisFactor(const KwValue& value, float size)
{
    float factor = 0;
    if (value.isPercentage())
        factor = value.getRealValue() / 100;
    else if (value.isAbsoluteLength() && size > 0)
        factor = value.getRealValue(KW_UNIT_PT) / size;
    // NaN, infinity and negative results also become 0, so the caller has one value to test.
    return std::isfinite(factor) && factor > 0 ? factor : 0;
}

} // namespace

OutputScale outputScale(const KwValue& width, const KwValue& height, float pageWidth, float pageHeight)
{
    const float x = axisFactor(width, pageWidth);
    const float y = axisFactor(height, pageHeight);
    if (x == 0 && y == 0)
        return {};
    // A width of 50% with no height gives 0.5 on both axes.
    return { x != 0 ? x : y, y != 0 ? y : x };
}

} // namespace RynRender
