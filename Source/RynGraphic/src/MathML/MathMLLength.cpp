/*
 * Converts attribute values into ems or points and maintains the stack of script-level states. A
 * value is first reduced to ems, then multiplied by the caller's factor and, on request, by the
 * size factor of the current state, and finally bounded. The size factor and minimum size are
 * derived data, renewed whenever a state is pushed or the settings are taken over. The em size has
 * to be set before that, because minimum sizes in points are converted with it.
 */
#include "MathML/MathMLLength.h"

#include <RynGraphic/MathMLLimits.h>
#include <RynGraphic/MathMLOptionValue.h>

#include <algorithm>
#include <cmath>
#include <string_view>

namespace RynGraphicMathML {

using namespace KwCommonNS;

namespace {

constexpr double kPointsPerInch = 72;

// Finite and within the bound; not a number and infinities give 0.
double bounded(double v, double bound)
{
    // Tested before clamping, since clamp would turn an infinity into the bound instead of 0.
    if (!std::isfinite(v))
        return 0;
    return std::clamp(v, -bound, bound);
}

// The text of a name, without copying it.
std::u16string_view nameText(const KwValue& value)
{
    const UnicodeString& text = value.getNameValue().toString();
    return std::u16string_view(text.getBuffer(), static_cast<size_t>(text.length()));
}

// Points of one unit for the lengths that convert without context; 0 for
// the others. A pica is 12 points.
double absolutePoints(KwUnitType unit)
{
    switch (unit) {
    case KW_UNIT_CM:
    case KW_UNIT_MM:
    case KW_UNIT_IN:
    case KW_UNIT_PT:
    case KW_UNIT_PC:
        return KwUnit::pointsPerUnit(unit);
    // Callers read 0 as "not absolute": emsOf then falls back to 1, getPointLength to ems, and
    // isRelative to true. Pixels are handled separately in each.
    default:
        return 0;
    }
}

} // namespace

// Plain numbers are taken as ems, 80 percent gives 0.8 and an ex counts as half an em. Values that
// cannot be interpreted give 1, which leaves the caller's factor unchanged.
double MathMLLength::emsOf(const KwValue& value) const
{
    if (value.isInteger())
        return value.getIntegerValue();
    if (value.getKind() == KwValue::KIND_NUMBER) {
        const double n = value.getRealValue(KW_UNIT_NONE);
        const KwUnitType unit = value.getUnitType();
        switch (unit) {
        case KW_UNIT_NONE:
        case KW_UNIT_NUMBER:
        case KW_UNIT_EM:
            return n;
        case KW_UNIT_PERCENT:
            return n / 100;
        case KW_UNIT_EX:
            return n * 0.5;
        case KW_UNIT_PX:
            // Pixels go through points to ems: 16 px at 96 pixels per inch are 12 points, which is
            // 1 em when the em is 12 points.
            return n / pixelsPerInch_ * kPointsPerInch / emUnitSize_;
        default:
            break;
        }
        const double points = absolutePoints(unit);
        return points != 0 ? n * points / emUnitSize_ : 1;
    }
    if (value.isName()) {
        switch (value.getNameValue()) {
        case KN_small:
            return smallRatio_;
        case KN_normal:
            return normalRatio_;
        case KN_big:
            return bigRatio_;
        default:
            break;
        }
        const std::u16string_view name = nameText(value);
        const struct {
            std::u16string_view name;
            double MstyleSize::*width;
        } spaces[] = {
            { u"veryverythinmathspace", &MstyleSize::veryverythinmathspace },
            { u"verythinmathspace", &MstyleSize::verythinmathspace },
            { u"thinmathspace", &MstyleSize::thinmathspace },
            { u"mediummathspace", &MstyleSize::mediummathspace },
            { u"thickmathspace", &MstyleSize::thickmathspace },
            { u"verythickmathspace", &MstyleSize::verythickmathspace },
            { u"veryverythickmathspace", &MstyleSize::veryverythickmathspace },
        };
        for (const auto& space : spaces) {
            // Widths come from the current state, so a named space changes with the state that is
            // pushed.
            if (space.name == name)
                return current_.*space.width;
        }
    }
    return 1;
}

// With multiplier 0.71 at level 2, a value of 1 becomes 0.5041. If the minimum is 8 points and the
// em 12 points, it is raised to about 0.667. A division by an em size still at 0 ends as 0 through
// the bound.
double MathMLLength::getEffectiveEmSize(const KwValue& value, double factor, bool applyScriptLevel) const
{
    double d = emsOf(value) * factor;
    if (applyScriptLevel) {
        d *= current_.sizeFactor;
        if (d < current_.minSize)
            d = current_.minSize;
    }
    return bounded(d, kMaxEmLength);
}

// Percentages, ex and numbers without an absolute unit scale with size, so 150 percent at 12
// points gives 18. Names match no branch and give 0. Pixels are converted by KwLength here, not
// with pixelsPerInch_.
double MathMLLength::getPointLength(const KwValue& value, double size) const
{
    double points = 0;
    if (value.isInteger()) {
        points = value.getIntegerValue() * size;
    } else if (value.getKind() == KwValue::KIND_NUMBER) {
        const double n = value.getRealValue(KW_UNIT_NONE);
        const KwUnitType unit = value.getUnitType();
        if (unit == KW_UNIT_PERCENT)
            points = n / 100 * size;
        else if (unit == KW_UNIT_EX)
            points = n * 0.5 * size;
        else if (unit == KW_UNIT_PX)
            points = KwLength(static_cast<float>(n), KW_UNIT_PX).getValue();
        else if (absolutePoints(unit) != 0)
            points = n * absolutePoints(unit);
        else
            points = n * size;
    }
    return bounded(points, kMaxPointLength);
}

// Integers and names count as relative because they are not of the number kind.
bool MathMLLength::isRelative(const KwValue& value)
{
    if (value.getKind() != KwValue::KIND_NUMBER)
        return true;
    return value.getUnitType() != KW_UNIT_PX && absolutePoints(value.getUnitType()) == 0;
}

// Must run after any change to the level, multiplier or minimum size, or the derived fields go
// stale. The named spaces have nothing derived from them.
void MathMLLength::recompute()
{
    MstyleSize& s = current_;
    s.scriptlevel = std::clamp(s.scriptlevel, -kMaxScriptLevel, kMaxScriptLevel);
    // Not a number fails the comparison and takes the lower bound too.
    if (!(s.scriptsizemultiplier >= kMinScriptSizeMultiplier))
        s.scriptsizemultiplier = kMinScriptSizeMultiplier;
    s.scriptsizemultiplier = std::min(s.scriptsizemultiplier, kMaxScriptSizeMultiplier);

    double factor = 1;
    double m = s.scriptsizemultiplier;
    // Raises the multiplier to the level by repeated squaring. Level 5 takes three rounds and
    // multiplies m by m to the fourth.
    for (int32_t n = s.scriptlevel < 0 ? -s.scriptlevel : s.scriptlevel; n != 0; n /= 2) {
        if (n % 2 != 0)
            factor *= m;
        m *= m;
    }
    // The loop used the absolute level, so a negative one takes the reciprocal and enlarges: level
    // -1 with 0.71 gives about 1.41.
    s.sizeFactor = s.scriptlevel < 0 ? 1 / factor : factor;
    // Converted without the script level; otherwise the previous minimum would be applied to the
    // new one.
    s.minSize = getEffectiveEmSize(s.scriptminsize, 1, false);
}

void MathMLLength::setMathMLOptionValue(const MathMLOptionValue& options)
{
    smallRatio_ = options.getMathSmall().getRealValue(KW_UNIT_NONE);
    normalRatio_ = options.getMathNormal().getRealValue(KW_UNIT_NONE);
    bigRatio_ = options.getMathBig().getRealValue(KW_UNIT_NONE);
    // The state is at level 0 here: a signed level counts from 0 as well.
    int level = 0;
    bool relative = false;
    options.getMstyleScriptlevel(level, relative);
    current_.scriptlevel = level;
    current_.scriptsizemultiplier = options.getMstyleScriptsizemultiplier();
    current_.scriptminsize = options.getMstyleScriptminsize();
    current_.veryverythinmathspace = options.getMstyleVeryverythinmathspace();
    current_.verythinmathspace = options.getMstyleVerythinmathspace();
    current_.thinmathspace = options.getMstyleThinmathspace();
    current_.mediummathspace = options.getMstyleMediummathspace();
    current_.thickmathspace = options.getMstyleThickmathspace();
    current_.verythickmathspace = options.getMstyleVerythickmathspace();
    current_.veryverythickmathspace = options.getMstyleVeryverythickmathspace();
    // The state at the bottom of the stack is the one derived from the
    // settings, so that it is complete should it ever be popped.
    recompute();
    saved_.clear();
    saved_.push_back(current_);
}

// The derived fields of the given state need not be filled in, since they are recomputed here.
void MathMLLength::pushMstyleSize(const MstyleSize& state)
{
    saved_.push_back(current_);
    current_ = state;
    recompute();
}

void MathMLLength::pushScriptlevel(int level, bool relative)
{
    saved_.push_back(current_);
    // Summed wide, then bounded: a level near the integer range must not
    // overflow.
    const int64_t wanted = relative ? int64_t(current_.scriptlevel) + level : int64_t(level);
    current_.scriptlevel = static_cast<int32_t>(
        std::clamp<int64_t>(wanted, -kMaxScriptLevel, kMaxScriptLevel));
    recompute();
}

void MathMLLength::popScriptlevel()
{
    // Every pop is paired with a push; an unpaired one changes nothing.
    if (saved_.empty())
        return;
    // The whole state returns, derived fields included, so nothing is recomputed. Named space
    // widths set since the push are undone as well.
    current_ = saved_.back();
    saved_.pop_back();
}

} // namespace RynGraphicMathML
