/*
 * Keeps a space as a range of lengths together with the flags that say how it yields to its
 * neighbours: precedence, conditionality and discarding. The constructors fill range_ and then run
 * init, which completes missing limits and sets the flags from the type; a compound value may
 * override the flags afterwards. While suppressed_ is set the getters answer KwLength(), though
 * range_ keeps its values. toRyValue turns the state back into a compound value.
 */
#include <RynEngine/Properties/RySpace.h>

#include <cmath>

namespace RynEngine {

namespace {

struct TypeDefaults {
    int32_t precedence;
    bool conditional;
    bool discardOnlyAtBreak;
    bool discardAuto;
};

TypeDefaults defaultsOf(RySpace::SSType type)
{
    switch (type) {
    case RySpace::SS_HALF_LEADING:
    case RySpace::SS_TYPE5:
    case RySpace::SS_PUNCTUATION3:
    case RySpace::SS_TYPE8:
        return {RySpace::SEMI_FORCE, false, false, false};
    case RySpace::SS_TEXT:
    case RySpace::SS_TEXT2:
        return {RySpace::SEMI_FORCE, true, false, false};
    case RySpace::SS_FORCING:
        return {RySpace::FORCE, false, false, false};
    case RySpace::SS_DISCARD_AUTO:
        return {0, true, true, true};
    case RySpace::SS_DISCARD_AT_BREAK:
        return {RySpace::SEMI_FORCE, true, true, false};
    // The remaining types, SS_PROPERTY among them, start with precedence 0 and may be discarded.
    default:
        return {0, true, false, false};
    }
}

bool isKeyword(const KwValue& v, KwNameEnum k)
{
    return v.isName() && v.getNameValue() == k;
}

} // namespace

RySpace::RySpace(const KwLength& length, SSType type) : range_(length)
{
    init(type);
}

RySpace::RySpace(const RyLengthRange& range, SSType type) : range_(range)
{
    init(type);
}

RySpace::RySpace(const KwValue& value, SSType type) : range_(value)
{
    // init has to come first, because it writes the precedence and the flags that the components
    // below override.
    init(type);
    if (!value.isCompound())
        return;
    const KwValue& precedence = value.getNamedItem(KwName(KN_precedence));
    if (isKeyword(precedence, KN_force)) {
        // A space whose type already starts at SEMI_FORCE, such as SS_TEXT, is not raised to FORCE
        // by the keyword.
        if (precedence_ != SEMI_FORCE)
            precedence_ = FORCE;
    } else if (isKeyword(precedence, KN_semi_force)) {
        precedence_ = SEMI_FORCE;
    } else if (!precedence.isNull()) {
        precedence_ = precedence.getIntegerValue();
    }
    const KwValue& conditionality = value.getNamedItem(KwName(KN_conditionality));
    if (!conditionality.isNull()) {
        // Retain alone makes the space unconditional. A value outside the four keywords counts as
        // conditional and leaves the two discard flags as the type set them.
        conditional_ = !isKeyword(conditionality, KN_retain);
        if (isKeyword(conditionality, KN_auto)) {
            discardOnlyAtBreak_ = discardAuto_ = true;
        } else if (isKeyword(conditionality, KN_discard_at_break)) {
            discardOnlyAtBreak_ = true;
        } else if (isKeyword(conditionality, KN_discard) || isKeyword(conditionality, KN_retain)) {
            discardOnlyAtBreak_ = discardAuto_ = false;
        }
    }
}

void RySpace::init(SSType type)
{
    range_.normalizeZeroDefault();
    KwLength length = range_.getLength();
    KwLength minimum = range_.getMinimum();
    KwLength optimum = range_.getOptimum();
    KwLength maximum = range_.getMaximum();
    if (optimum.isAuto())
        optimum = length;
    // Missing limits reach from the optimum to zero: an optimum of 5pt gives 0 to 5pt, one of -3pt
    // gives -3pt to 0.
    if (minimum.isAuto())
        minimum = optimum < KwLength() ? optimum : KwLength();
    // Must be noted before the limit is filled in, as afterwards nothing tells a given maximum
    // from a derived one; operator= depends on it.
    maximumUnspecified_ = maximum.isAuto();
    if (maximumUnspecified_)
        maximum = optimum > KwLength() ? optimum : KwLength();
    range_ = RyLengthRange(minimum, optimum, maximum, length);
    type_ = type;
    suppressed_ = false;
    savedOptimum_ = range_.getOptimum();
    TypeDefaults d = defaultsOf(type);
    precedence_ = d.precedence;
    conditional_ = d.conditional;
    discardOnlyAtBreak_ = d.discardOnlyAtBreak;
    discardAuto_ = d.discardAuto;
}

RySpace& RySpace::operator=(const RySpace& o)
{
    // Measured before range_ is overwritten. If this space had optimum 4pt and maximum 6pt, and
    // the other has 10pt with no maximum of its own, the result is 10pt with maximum 12pt. A
    // stretch that is not a number is left out.
    float stretch = range_.getMaximum().getValue() - range_.getOptimum().getValue();
    RyLengthRange range = o.range_;
    if (o.maximumUnspecified_ && !std::isnan(stretch)) {
        range = RyLengthRange(range.getMinimum(), range.getOptimum(),
            range.getMaximum() + KwLength::fromPoints(stretch), range.getLength());
    }
    range_ = range;
    takeFlags(o);
    savedOptimum_ = o.savedOptimum_;
    return *this;
}

void RySpace::takeFlags(const RySpace& o)
{
    precedence_ = o.precedence_;
    type_ = o.type_;
    conditional_ = o.conditional_;
    suppressed_ = o.suppressed_;
    maximumUnspecified_ = o.maximumUnspecified_;
    discardOnlyAtBreak_ = o.discardOnlyAtBreak_;
    discardAuto_ = o.discardAuto_;
}

RySpace& RySpace::operator+=(const RySpace& o)
{
    range_ += o.range_;
    // The flags come wholly from the right operand, so the order of adding decides the type,
    // precedence and suppression of the sum.
    takeFlags(o);
    return *this;
}

KwLength RySpace::getMinimum() const
{
    return suppressed_ ? KwLength() : range_.getMinimum();
}

KwLength RySpace::getOptimum() const
{
    return suppressed_ ? KwLength() : range_.getOptimum();
}

KwLength RySpace::getMaximum() const
{
    return suppressed_ ? KwLength() : range_.getMaximum();
}

KwLength RySpace::getLength() const
{
    return suppressed_ ? KwLength() : range_.getLength();
}

RyLengthRange RySpace::getLengthRange() const
{
    return suppressed_ ? RyLengthRange(KwLength()) : range_;
}

void RySpace::setTrimmingSpace(const KwLength& length, SSType type)
{
    // Works on property spaces alone. Once a space has taken a trimming type other than
    // SS_PROPERTY, another call changes nothing.
    if (type_ != SS_PROPERTY || length.isZero() || length.isAuto())
        return;
    const RyLengthRange former = range_;
    RySpace trimmed(length, type);
    KwLength minimum = trimmed.range_.getMinimum();
    KwLength maximum = trimmed.range_.getMaximum();
    // Maxima add up for a positive length: 6pt and a former 4pt give 10pt. For a negative length
    // the lower of the two minimums is kept instead of a sum.
    if (length > KwLength() && !former.getMaximum().isAuto())
        maximum += former.getMaximum();
    if (length < KwLength() && former.getMinimum() < minimum)
        minimum = former.getMinimum();
    trimmed.range_ = RyLengthRange(minimum, trimmed.range_.getOptimum(), maximum, trimmed.range_.getLength());
    // A space made from a length has its maximum specified, so this is a
    // plain copy.
    *this = trimmed;
}

KwValue RySpace::toRyValue() const
{
    KwValue v = KwValue::makeCompound();
    v.setNamedItem(KwName(KN_minimum), KwValue(getMinimum()));
    v.setNamedItem(KwName(KN_optimum), KwValue(getOptimum()));
    v.setNamedItem(KwName(KN_maximum), KwValue(getMaximum()));
    // The plain length goes under the empty name, and is written just when it differs noticeably
    // from the optimum.
    if (!RyLengthRange::nearlyEqual(getLength(), getOptimum()))
        v.setNamedItem(KwName(), KwValue(getLength()));
    // Tested from the narrowest flag outwards. Auto sets discardOnlyAtBreak_ as well, so asking
    // for that flag first would write auto as discard-at-break.
    KwNameEnum conditionality = discardAuto_ ? KN_auto
        : discardOnlyAtBreak_                 ? KN_discard_at_break
        : conditional_                        ? KN_discard
                                              : KN_retain;
    v.setNamedItem(KwName(KN_conditionality), KwValue(conditionality));
    if (precedence_ == SEMI_FORCE)
        v.setNamedItem(KwName(KN_precedence), KwValue(KN_semi_force));
    else if (precedence_ == FORCE)
        v.setNamedItem(KwName(KN_precedence), KwValue(KN_force));
    else
        v.setNamedItem(KwName(KN_precedence), KwValue(precedence_));
    return v;
}

} // namespace RynEngine
