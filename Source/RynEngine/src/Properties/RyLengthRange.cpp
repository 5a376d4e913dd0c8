/*
 * Holds a length together with its minimum, optimum and maximum, any of which may be auto, and
 * does arithmetic and limiting on the four parts. Constructors with separate parts, the binary
 * operators and combine finish by normalizing, which puts minimum and maximum on their sides of
 * the optimum; the compound assignments and the each-value methods leave the parts as computed.
 * Comparisons go through a tolerance, and deviations express a length as a fraction of the room
 * between the optimum and a limit.
 */
#include <RynEngine/Properties/RyLengthRange.h>

#include <KwCommon/KwNamedValueMap.h>

#include <cmath>
#include <limits>

namespace RynEngine {

namespace {

constexpr float kNoRoom = std::numeric_limits<float>::max();

// Auto or smaller (larger) than the other part: take the other part.
void takeIfSmaller(KwLength& a, const KwLength& b)
{
    // The name gives the condition for replacing, so what remains is the larger of the two.
    if (a.isAuto() || a < b)
        a = b;
}

void takeIfLarger(KwLength& a, const KwLength& b)
{
    if (a.isAuto() || a > b)
        a = b;
}

bool nearlyZero(float f)
{
    return f >= -RyLengthRange::TOLERANCE && f <= RyLengthRange::TOLERANCE;
}

// nearlyEqual for this file's own use: normalizing runs after every sum and
// difference of ranges, and the exported member is not inlined here.
inline bool sameLength(const KwLength& a, const KwLength& b)
{
    if (a.isAuto() || b.isAuto())
        return a.isAuto() && b.isAuto();
    return nearlyZero(a.getValue() - b.getValue());
}

// The body of normalize, reached without a call through the export table by
// the sums and differences below.
inline void normalizeParts(KwLength& minimum, const KwLength& optimum, KwLength& maximum)
{
    // Without an optimum there is nothing to order against. Otherwise the optimum wins: minimum
    // 10, optimum 8, maximum 6 become 8, 8, 8. An auto minimum becomes zero before the clamp, so
    // that a negative optimum of -5 still pulls it down to -5. An auto maximum stays auto, meaning
    // no upper limit. The last two steps remove tiny differences, so the room to a limit is either
    // exactly zero or real.
    if (optimum.isAuto())
        return;
    if (minimum.isAuto())
        minimum = KwLength();
    if (minimum > optimum)
        minimum = optimum;
    if (!maximum.isAuto() && maximum < optimum)
        maximum = optimum;
    if (sameLength(minimum, optimum))
        minimum = optimum;
    if (sameLength(maximum, optimum))
        maximum = optimum;
}

} // namespace

bool RyLengthRange::nearlyEqual(const KwLength& a, const KwLength& b)
{
    return sameLength(a, b);
}

RyLengthRange::RyLengthRange(const KwLength& length)
    : length_(length)
    , minimum_(length)
    , optimum_(length)
    , maximum_(length)
{
}

RyLengthRange::RyLengthRange(const KwLength& minimum, const KwLength& optimum, const KwLength& maximum)
    : RyLengthRange(minimum, optimum, maximum, optimum)
{
}

RyLengthRange::RyLengthRange(
    const KwLength& minimum, const KwLength& optimum, const KwLength& maximum, const KwLength& length)
    : length_(length)
    , minimum_(minimum)
    , optimum_(optimum)
    , maximum_(maximum)
{
    normalizeParts(minimum_, optimum_, maximum_);
}

RyLengthRange::RyLengthRange(const KwValue& value)
{
    if (!value.isCompound()) {
        *this = RyLengthRange(KwLength(value));
        return;
    }
    // The unnamed item fills all four parts first, so the named items must come after it to
    // override it. An optimum replaces the length as well.
    const KwValue& whole = value.getNamedItem(KwName());
    if (!whole.isNull())
        *this = RyLengthRange(KwLength(whole));
    const KwValue& min = value.getNamedItem(KwName(KN_minimum));
    if (!min.isNull())
        minimum_ = KwLength(min);
    const KwValue& opt = value.getNamedItem(KwName(KN_optimum));
    if (!opt.isNull()) {
        optimum_ = KwLength(opt);
        length_ = optimum_;
    }
    const KwValue& max = value.getNamedItem(KwName(KN_maximum));
    if (!max.isNull())
        maximum_ = KwLength(max);
    normalizeParts(minimum_, optimum_, maximum_);
}

bool RyLengthRange::isAllZero() const
{
    return length_.isZero() && minimum_.isZero() && optimum_.isZero() && maximum_.isZero();
}

bool RyLengthRange::isAllAuto() const
{
    return length_.isAuto() && minimum_.isAuto() && optimum_.isAuto() && maximum_.isAuto();
}

bool RyLengthRange::isAllAlmostZero(float tolerance) const
{
    return length_.isAlmostZero(tolerance) && minimum_.isAlmostZero(tolerance)
        && optimum_.isAlmostZero(tolerance) && maximum_.isAlmostZero(tolerance);
}

bool RyLengthRange::isFixed() const
{
    return !length_.isAuto() && sameLength(length_, minimum_) && sameLength(length_, optimum_)
        && sameLength(length_, maximum_);
}

bool RyLengthRange::operator==(const RyLengthRange& o) const
{
    // Equality within a tolerance is not transitive: two ranges may both equal a third and still
    // differ from each other.
    return sameLength(length_, o.length_) && sameLength(minimum_, o.minimum_)
        && sameLength(optimum_, o.optimum_) && sameLength(maximum_, o.maximum_);
}

template <class Op>
RyLengthRange& RyLengthRange::apply(const RyLengthRange& o, Op op)
{
    // Pairs each part with the same part of the other range. Scaling passes the range itself as
    // the other one and ignores it.
    op(length_, o.length_);
    op(minimum_, o.minimum_);
    op(optimum_, o.optimum_);
    op(maximum_, o.maximum_);
    return *this;
}

RyLengthRange& RyLengthRange::operator+=(const RyLengthRange& o)
{
    return apply(o, [](KwLength& a, const KwLength& b) { a += b; });
}

RyLengthRange& RyLengthRange::operator-=(const RyLengthRange& o)
{
    return apply(o, [](KwLength& a, const KwLength& b) { a -= b; });
}

RyLengthRange& RyLengthRange::operator*=(float f)
{
    return apply(*this, [f](KwLength& a, const KwLength&) { a *= f; });
}

RyLengthRange& RyLengthRange::operator/=(float f)
{
    return apply(*this, [f](KwLength& a, const KwLength&) { a /= f; });
}

RyLengthRange RyLengthRange::operator+(const RyLengthRange& o) const
{
    RyLengthRange r(*this);
    r.length_ += o.length_;
    r.minimum_ += o.minimum_;
    r.optimum_ += o.optimum_;
    r.maximum_ += o.maximum_;
    normalizeParts(r.minimum_, r.optimum_, r.maximum_);
    return r;
}

RyLengthRange RyLengthRange::operator-(const RyLengthRange& o) const
{
    // Minimum is taken from minimum and maximum from maximum, which can break the order:
    // (10,20,30) less (5,10,30) gives (5,10,0), and normalizing raises the maximum to 10.
    RyLengthRange r(*this);
    r.length_ -= o.length_;
    r.minimum_ -= o.minimum_;
    r.optimum_ -= o.optimum_;
    r.maximum_ -= o.maximum_;
    normalizeParts(r.minimum_, r.optimum_, r.maximum_);
    return r;
}

RyLengthRange RyLengthRange::operator-() const
{
    RyLengthRange r(*this);
    r *= -1.0f;
    normalizeParts(r.minimum_, r.optimum_, r.maximum_);
    return r;
}

RyLengthRange RyLengthRange::operator*(float f) const
{
    RyLengthRange r(*this);
    r *= f;
    normalizeParts(r.minimum_, r.optimum_, r.maximum_);
    return r;
}

RyLengthRange RyLengthRange::operator/(float f) const
{
    RyLengthRange r(*this);
    r /= f;
    normalizeParts(r.minimum_, r.optimum_, r.maximum_);
    return r;
}

float RyLengthRange::getDeviation(const KwLength& length) const
{
    // The result is -1 at the minimum, 0 at the optimum and 1 at the maximum, and is not clamped:
    // for (10,20,40) length 15 gives -0.5 and 50 gives 1.5. Zero also stands for "cannot tell"
    // when a needed part is auto. A limit equal to the optimum would divide by zero, so the
    // largest float with the matching sign is returned.
    if (optimum_.isAuto() || length.isAuto() || sameLength(length, optimum_))
        return 0.0f;
    if (length < optimum_) {
        if (minimum_.isAuto())
            return 0.0f;
        float room = optimum_.getValue() - minimum_.getValue();
        if (nearlyZero(room))
            return -kNoRoom;
        return (length.getValue() - optimum_.getValue()) / room;
    }
    if (maximum_.isAuto())
        return 0.0f;
    float room = maximum_.getValue() - optimum_.getValue();
    if (nearlyZero(room))
        return kNoRoom;
    return (length.getValue() - optimum_.getValue()) / room;
}

KwLength RyLengthRange::getLengthByDeviation(float deviation) const
{
    if (nearlyZero(deviation))
        return optimum_;
    // Reverses getDeviation: for (10,20,40) a deviation of -0.5 gives 15 and 1.5 gives 50.
    const KwLength& limit = deviation < 0.0f ? minimum_ : maximum_;
    float room = deviation < 0.0f ? optimum_.getValue() - limit.getValue()
                                  : limit.getValue() - optimum_.getValue();
    float stretch = deviation * room;
    // An auto limit or no room leaves the optimum.
    if (std::isnan(stretch) || nearlyZero(stretch))
        return optimum_;
    return optimum_ + KwLength::fromPoints(stretch);
}

void RyLengthRange::toLargerEachValue(const RyLengthRange& o)
{
    apply(o, takeIfSmaller);
}

void RyLengthRange::toSmallerEachValue(const RyLengthRange& o)
{
    apply(o, takeIfLarger);
}

void RyLengthRange::limitMinMaxValue(const RyLengthRange& o)
{
    // The maximum is applied before the minimum, so the minimum wins when the two conflict: 15
    // limited to minimum 20 and maximum 10 goes to 10 and then to 20. An auto minimum stays auto
    // under a maximum, and an auto maximum under a minimum.
    if (!o.maximum_.isAuto()) {
        const KwLength& m = o.maximum_;
        takeIfLarger(length_, m);
        takeIfLarger(optimum_, m);
        takeIfLarger(maximum_, m);
        if (!minimum_.isAuto() && minimum_ > m)
            minimum_ = m;
    }
    if (!o.minimum_.isAuto()) {
        const KwLength& m = o.minimum_;
        takeIfSmaller(length_, m);
        takeIfSmaller(minimum_, m);
        takeIfSmaller(optimum_, m);
        if (!maximum_.isAuto() && maximum_ < m)
            maximum_ = m;
    }
}

void RyLengthRange::combine(const RyLengthRange& o, bool wider)
{
    // Wider takes the outer limits, otherwise the inner ones. (10,20,30) with (5,25,40) widens to
    // (5,20,40); with (15,25,28) it narrows to (15,20,28). The own optimum and length stay unless
    // auto.
    if (minimum_.isAuto() || (!o.minimum_.isAuto() && (wider ? o.minimum_ < minimum_ : o.minimum_ > minimum_)))
        minimum_ = o.minimum_;
    if (maximum_.isAuto() || (!o.maximum_.isAuto() && (wider ? o.maximum_ > maximum_ : o.maximum_ < maximum_)))
        maximum_ = o.maximum_;
    if (optimum_.isAuto())
        optimum_ = o.optimum_;
    if (length_.isAuto())
        length_ = o.length_;
    normalizeParts(minimum_, optimum_, maximum_);
}

void RyLengthRange::normalize()
{
    normalizeParts(minimum_, optimum_, maximum_);
}

void RyLengthRange::normalizeZeroDefault()
{
    if (!length_.isAuto())
        return;
    // Zero would lie above a negative maximum, so with maximum -5 and no minimum all parts become
    // -5.
    if (minimum_.isAuto() && !maximum_.isAuto() && maximum_ < KwLength()) {
        length_ = minimum_ = optimum_ = maximum_;
        return;
    }
    if (minimum_.isAuto())
        minimum_ = KwLength();
    length_ = optimum_ = minimum_;
}

KwValue RyLengthRange::toRyValue() const
{
    // A fixed range shrinks to a plain length. An auto length is never fixed, so an all-auto range
    // is written as a compound.
    if (isFixed())
        return KwValue(length_);
    KwValue v = KwValue::makeCompound();
    v.setNamedItem(KwName(KN_minimum), KwValue(minimum_));
    v.setNamedItem(KwName(KN_optimum), KwValue(optimum_));
    v.setNamedItem(KwName(KN_maximum), KwValue(maximum_));
    if (!sameLength(length_, optimum_))
        v.setNamedItem(KwName(), KwValue(length_));
    return v;
}

} // namespace RynEngine
