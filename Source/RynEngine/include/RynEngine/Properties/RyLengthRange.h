#pragma once

#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwLength.h>
#include <KwCommon/KwValue.h>

namespace RynEngine {

using namespace KwCommonNS;

// A length that may stretch or shrink: the current length with a minimum,
// an optimum and a maximum, any of which may be auto. Two lengths are
// nearly equal when their difference lies within TOLERANCE (two auto
// lengths count as equal, an auto and a non-auto one never).
class RYNENGINE_API RyLengthRange {
public:
    static constexpr float TOLERANCE = 1.1920929e-7f;
    // 0.001 mm in points.
    static constexpr float ALMOST_ZERO = 0.001f * 2.8346457f;

    RyLengthRange() = default;
    explicit RyLengthRange(const KwLength& length);
    // The length is the optimum; then normalised.
    RyLengthRange(const KwLength& minimum, const KwLength& optimum, const KwLength& maximum);
    RyLengthRange(const KwLength& minimum, const KwLength& optimum, const KwLength& maximum,
        const KwLength& length);
    // A plain value sets all four parts; a compound value sets all four from
    // its unnamed component, then the minimum, the optimum (with the
    // length) and the maximum from theirs; then normalised.
    explicit RyLengthRange(const KwValue& value);

    const KwLength& getLength() const { return length_; }
    const KwLength& getMinimum() const { return minimum_; }
    const KwLength& getOptimum() const { return optimum_; }
    const KwLength& getMaximum() const { return maximum_; }
    void setLength(const KwLength& length) { length_ = length; }
    void setToMinimum() { length_ = minimum_; }
    void setToOptimum() { length_ = optimum_; }
    void setToMaximum() { length_ = maximum_; }

    bool isZero() const { return length_.isZero(); }
    bool isAuto() const { return length_.isAuto(); }
    bool isAllZero() const;
    bool isAllAuto() const;
    bool isAlmostZero() const { return length_.isAlmostZero(ALMOST_ZERO); }
    bool isAllAlmostZero(float tolerance) const;
    // Length, minimum, optimum and maximum nearly equal and not auto.
    bool isFixed() const;

    bool operator==(const RyLengthRange& o) const;
    bool operator!=(const RyLengthRange& o) const { return !(*this == o); }

    // Part by part; the binary forms normalise their result, the assigning
    // forms do not.
    RyLengthRange operator+(const RyLengthRange& o) const;
    RyLengthRange operator-(const RyLengthRange& o) const;
    RyLengthRange operator-() const;
    RyLengthRange operator*(float f) const;
    RyLengthRange operator/(float f) const;
    RyLengthRange& operator+=(const RyLengthRange& o);
    RyLengthRange& operator-=(const RyLengthRange& o);
    RyLengthRange& operator*=(float f);
    RyLengthRange& operator/=(float f);

    // How far a length lies from the optimum: -1 at the minimum, 1 at the
    // maximum; -3.4028235e38 or 3.4028235e38 when the range has no room on
    // that side; 0 at the optimum or towards an auto limit.
    float getDeviation(const KwLength& length) const;
    float getDeviation() const { return getDeviation(length_); }
    KwLength getLengthByDeviation(float deviation) const;
    void setLengthByDeviation(float deviation) { length_ = getLengthByDeviation(deviation); }

    void toLargerEachValue(const RyLengthRange& o);
    void toSmallerEachValue(const RyLengthRange& o);
    void limitMinMaxValue(const RyLengthRange& o);
    // The smaller minimum and the larger maximum (union) or the larger
    // minimum and the smaller maximum (intersection); auto parts take the
    // other's; then normalised.
    void unionRange(const RyLengthRange& o) { combine(o, true); }
    void intersectRange(const RyLengthRange& o) { combine(o, false); }
    void normalize();
    void normalizeZeroDefault();

    // A fixed range as its length; otherwise a compound value of minimum,
    // optimum and maximum with the length as the unnamed component when it
    // differs from the optimum.
    KwValue toRyValue() const;

    static bool nearlyEqual(const KwLength& a, const KwLength& b);

private:
    template <class Op>
    RyLengthRange& apply(const RyLengthRange& o, Op op);
    void combine(const RyLengthRange& o, bool wider);

    KwLength length_;
    KwLength minimum_;
    KwLength optimum_;
    KwLength maximum_;
};

} // namespace RynEngine
