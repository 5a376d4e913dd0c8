#include <RynEngine/Properties/FPEvaluator.h>

#include <KwCommon/KwColor.h>

#include <cmath>

namespace RynEngine {

namespace {

constexpr int32_t INVALID_COLOR_VALUE = 0x321C;

enum class Channel { INTEGER, PERCENT, INVALID };

Channel channelKind(const FPEvaluator& e, const KwValue& v)
{
    if (e.isIntegerArgument(v))
        return Channel::INTEGER;
    if (v.isPercentage())
        return Channel::PERCENT;
    return Channel::INVALID;
}

int channelValue(const KwValue& v, Channel kind)
{
    double x = kind == Channel::INTEGER
        ? (v.isInteger() ? double(v.getIntegerValue())
                         : std::trunc(double(v.getRealValue(KW_UNIT_NUMBER))))
        : std::trunc(double(v.getRealValue(KW_UNIT_PERCENT)) * 256.0 / 100.0);
    if (!(x > 0))
        return 0;
    return x > 255 ? 255 : static_cast<int>(x);
}

} // namespace

KwValue makeRgbColor(FPEvaluator& evaluator, const KwValue& r, const KwValue& g, const KwValue& b)
{
    const KwValue* values[3] = { &r, &g, &b };
    Channel first = channelKind(evaluator, r);
    bool strict = evaluator.isCssEvaluator();
    int channels[3] = {};
    for (int i = 0; i < 3; ++i) {
        Channel kind = channelKind(evaluator, *values[i]);
        if (kind == Channel::INVALID || (strict && kind != first)) {
            if (strict)
                evaluator.reportError(INVALID_COLOR_VALUE, values[i]->toString(), UnicodeString());
            return KwValue();
        }
        channels[i] = channelValue(*values[i], kind);
    }
    return KwValue(KwColor(channels[0], channels[1], channels[2]));
}

KwValue makeCmykColor(const KwValue& c, const KwValue& m, const KwValue& y, const KwValue& k)
{
    return KwValue(KwColor(c.getRealValue(KW_UNIT_NUMBER), m.getRealValue(KW_UNIT_NUMBER),
        y.getRealValue(KW_UNIT_NUMBER), k.getRealValue(KW_UNIT_NUMBER)));
}

// Device and spot colours of rgb-icc come with the colour profiles; until
// then the call gives its sRGB fallback, or nothing without one.
KwValue evaluateIccColor(FPEvaluator& evaluator, const KwValue* arguments)
{
    if (!arguments[0].isNumeric() || !arguments[1].isNumeric() || !arguments[2].isNumeric())
        return KwValue();
    return makeRgbColor(evaluator, arguments[0], arguments[1], arguments[2]);
}

} // namespace RynEngine
