/*
 * Turns the arguments of colour functions into colour values: RGB and CMYK directly, and the ICC
 * form through a profile argument that may select another kind of colour. evaluateIccColor first
 * tries the three leading arguments as an RGB fallback, then reads the others through
 * IccArguments, which gives both call forms the same positions. Separation and registration
 * colours share one builder, which fills gaps from the PANTONE lookups. A null KwValue means that
 * no colour could be made, and errors go to the evaluator that the caller passes in.
 */
#include "Properties/FPEvaluator.h"

#include "Properties/RyPantone.h"

#include "FPEvalLimits.h"

#include <KwCommon/KwColor.h>

#include <cmath>

namespace RynEngine {

namespace {

constexpr int32_t INVALID_COLOR_VALUE = 0x321C;

enum class Channel { INTEGER, PERCENT, INVALID };

// The evaluator decides what passes as an integer. FPEvaluator::isIntegerArgument asks just for
// isNumber(), so a fraction can arrive as INTEGER; channelValue then cuts it.
Channel channelKind(const FPEvaluator& e, const KwValue& v)
{
    if (e.isIntegerArgument(v))
        return Channel::INTEGER;
    if (v.isPercentage())
        return Channel::PERCENT;
    return Channel::INVALID;
}

// Fractions are cut, not rounded, and the result is held to 0..255. Percentages scale by 256, so
// 50% gives 128, while 100% gives 256 and is clamped to 255.
int channelValue(const KwValue& v, Channel kind)
{
    double x = kind == Channel::INTEGER
        ? (v.isInteger() ? double(v.getIntegerValue())
                         : std::trunc(double(v.getRealValue(KW_UNIT_NUMBER))))
        : std::trunc(double(v.getRealValue(KW_UNIT_PERCENT)) * 256.0 / 100.0);
    // The negated test also catches NaN, which would otherwise reach the cast to int.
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
        // A strict evaluator wants the three channels to be of the kind of the first and reports
        // the value that differs. Otherwise kinds may mix: 255, 50%, 0 gives the channels 255,
        // 128, 0.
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

namespace {

constexpr int32_t NO_SEPARATION_COLOR = 0x2B85;
constexpr int32_t UNKNOWN_PANTONE_NAME = 0x2B86;

// The colour kinds of rgb-icc chosen by a pseudo-profile name in place of
// an ICC profile ("#CMYK" and "#Separation" as other formatters read them).
enum class IccKind { PROFILE, CMYK, GRAY, REGISTRATION, FALLBACK, SEPARATION };

IccKind iccKindOf(const UnicodeString& profile)
{
    static constexpr struct {
        const char16_t* name;
        IccKind kind;
    } kPseudoProfiles[] = {
        { u"#CMYK", IccKind::CMYK },
        { u"#GRAYSCALE", IccKind::GRAY },
        { u"#REGISTRATION", IccKind::REGISTRATION },
        { u"#FALLBACK", IccKind::FALLBACK },
        { u"#SEPARATION", IccKind::SEPARATION },
        { u"#SPOTCOLOR", IccKind::SEPARATION },
    };
    // The table is in capitals, so a capitalised copy makes the match independent of case. A name
    // not listed, or no name at all, comes out as PROFILE, and evaluateIccColor turns down the
    // empty one there.
    UnicodeString upper(profile);
    upper.toUpper();
    for (const auto& row : kPseudoProfiles)
        if (upper == UnicodeString(row.name))
            return row.kind;
    return IccKind::PROFILE;
}

// Lets a profile or colorant be written as a string or as a bare name. A null argument gives empty
// text, which the callers take as not given.
UnicodeString iccArgumentText(const KwValue& v)
{
    if (v.isString())
        return v.getStringValue();
    if (v.isName())
        return KwName(v.getNameValue()).toString();
    return v.isNull() ? UnicodeString() : v.toString();
}

float iccNumber(const KwValue& v)
{
    return v.getRealValue(KW_UNIT_NUMBER);
}

// The arguments of one call by their position in the full form (1 to 10),
// the first three being the fallback; a call without fallback numbers has
// its arguments moved three places on.
class IccArguments {
public:
    // Keeps the caller's pointer without copying, so the array must outlive this object. It must
    // also hold MAX_POSITIONAL_ARGUMENTS values, since operator[] checks against that limit and
    // not against the real count.
    IccArguments(const KwValue* arguments, bool withFallback)
        : arguments_(arguments)
        , shift_(withFallback ? 0 : 3)
    {
    }
    const KwValue& operator[](int position) const
    {
        static const KwValue kNone;
        // With a fallback, position 5 reads index 4; without one it reads 5 - 1 - 3 = 1. Positions
        // 1 to 3 then fall below zero and give the shared null value, as does a position past the
        // limit.
        const int at = position - 1 - shift_;
        return at >= 0 && at < FPEvalLimits::MAX_POSITIONAL_ARGUMENTS ? arguments_[at] : kNone;
    }
    bool numeric(int from, int count) const
    {
        for (int i = from; i < from + count; ++i)
            if (!(*this)[i].isNumeric())
                return false;
        return true;
    }

private:
    const KwValue* arguments_;
    int shift_;
};

// A separation (spot) colour: the colorant at argument 5 (empty for the
// registration colour, whose values start one place earlier), its tint,
// a CMYK alternate and the fallback, completed from the PANTONE table.
KwValue separationColor(FPEvaluator& evaluator, const IccArguments& a, bool registration,
    KwColor fallback)
{
    // A separation has its tint at 6 and CMYK at 7 to 10, the last positions that IccArguments can
    // reach. The registration colour has them at 5 and at 6 to 9.
    const int tintAt = registration ? 5 : 6;
    const UnicodeString colorant = registration ? UnicodeString() : iccArgumentText(a[5]);
    const bool tintGiven = a[tintAt].isNumeric();
    // A separation's alternate follows a numeric tint; the registration
    // colour's four values stand on their own.
    const bool cmykGiven = (registration || tintGiven) && a.numeric(tintAt + 1, 4);
    const bool fallbackGiven = !fallback.isInvalid();
    // The tint goes first and C, M, Y, K after it; a tint that is not given counts as full, 1.0.
    float values[5] = { tintGiven ? iccNumber(a[tintAt]) : 1.0f, 0, 0, 0, 0 };
    if (cmykGiven)
        for (int i = 0; i < 4; ++i)
            values[i + 1] = iccNumber(a[tintAt + 1 + i]);
    bool cmykFound = false;
    bool pantoneFound = false;
    const UnicodeString pantone = stripPantonePrefix(colorant);
    if (!pantone.isEmpty()) {
        KwColor found;
        // The lookups fill gaps: a fallback or CMYK alternate given in the call wins. A hit still
        // sets pantoneFound, which holds back both error reports below.
        if (findPantoneRgb(pantone, found)) {
            pantoneFound = true;
            if (!fallbackGiven)
                fallback = found;
        }
        if (findPantoneCmyk(pantone, found)) {
            pantoneFound = true;
            if (!cmykGiven) {
                cmykFound = true;
                values[1] = found.getCyan();
                values[2] = found.getMagenta();
                values[3] = found.getYellow();
                values[4] = found.getBlack();
            }
        }
        if (!pantoneFound && !fallbackGiven && !cmykGiven)
            evaluator.reportEvaluationError(UNKNOWN_PANTONE_NAME, colorant, UnicodeString());
    }
    // The report does not stop the evaluation; a colour is still built below, with the fallback
    // left invalid.
    if (!registration && !fallbackGiven && !cmykGiven && !pantoneFound)
        evaluator.reportEvaluationError(NO_SEPARATION_COLOR, colorant, UnicodeString());
    // Five values are passed when a CMYK alternate was given or found, otherwise the tint alone.
    KwColor color(fallback, colorant, cmykGiven || cmykFound ? 5 : 1, values);
    color.adjustSeparationFlags(fallbackGiven, tintGiven, cmykGiven);
    return KwValue(color);
}

} // namespace

KwValue evaluateIccColor(FPEvaluator& evaluator, const KwValue* arguments)
{
    // The first three arguments are read without a count, so the array must hold at least these.
    // Unless all three are numeric, the call is taken as the short form that begins with the
    // profile.
    const bool withFallback
        = arguments[0].isNumeric() && arguments[1].isNumeric() && arguments[2].isNumeric();
    KwValue result;
    KwColor fallback;
    if (withFallback) {
        result = makeRgbColor(evaluator, arguments[0], arguments[1], arguments[2]);
        // If no RGB colour came out, fallback stays as constructed, and the later steps ask it
        // through isInvalid().
        if (result.isColor())
            fallback = result.getColorValue();
    }
    const IccArguments a(arguments, withFallback);
    const UnicodeString profile = iccArgumentText(a[4]);
    switch (iccKindOf(profile)) {
    case IccKind::PROFILE: {
        if (profile.isEmpty())
            return KwValue();
        float components[4];
        // Four components are passed whatever the profile uses; one that is absent or not numeric
        // counts as 0.
        for (int i = 0; i < 4; ++i)
            components[i] = a[5 + i].isNumeric() ? iccNumber(a[5 + i]) : 0.0f;
        return KwValue(KwColor(profile, components, 4, fallback));
    }
    case IccKind::CMYK: {
        if (!a.numeric(5, 4))
            return KwValue();
        const float c = iccNumber(a[5]), m = iccNumber(a[6]), y = iccNumber(a[7]), k = iccNumber(a[8]);
        if (fallback.isInvalid())
            return KwValue(KwColor(c, m, y, k));
        return KwValue(KwColor(c, m, y, k, fallback.getRGB()));
    }
    case IccKind::GRAY:
        // A gray colour shows its own level: it keeps no other fallback.
        return a[5].isNumeric() ? KwValue(KwColor(iccNumber(a[5]))) : KwValue();
    // Gives back the RGB colour made from the first three arguments, or null when the call had
    // none.
    case IccKind::FALLBACK:
        return result;
    case IccKind::REGISTRATION:
        return separationColor(evaluator, a, true, fallback);
    case IccKind::SEPARATION:
        return separationColor(evaluator, a, false, fallback);
    }
    return result;
}

} // namespace RynEngine
