#pragma once

#include <KwCommon/KwExport.h>
#include <KwCommon/KwUnitType.h>

#include <cmath>
#include <limits>

namespace KwCommonNS {

class KwValue;

// A length in points (72 per inch) held in single precision. Default
// construction gives zero. "auto" (also the result of anything that is not a
// length) is a NaN value; arithmetic with it stays NaN and every comparison
// with it is false.
class KWCOMMON_API KwLength {
public:
    KwLength() = default;
    // A whole number of points.
    KwLength(int points)
        : v_(static_cast<float>(points))
    {
    }
    // A number of points, fraction and all. Without it a float would reach
    // the int constructor and lose its fraction (an A4 page of 595.276pt
    // would become 595pt, a float beyond the int range undefined). A double
    // matches neither exactly, so passing one does not compile: the caller
    // says how it rounds.
    KwLength(float points)
        : v_(points)
    {
    }
    // A number in a unit. Units that do not convert to points (relative
    // lengths, percentages, angles) give auto; KW_UNIT_NONE and
    // KW_UNIT_NUMBER take the number as points.
    KwLength(float value, KwUnitType unit);
    // The length of a value: an absolute length (or px) converted to points,
    // a numeric zero of any unit as zero, an integer or plain number as that
    // many points, anything else auto.
    explicit KwLength(const KwValue& value);

    static KwLength getAuto() { return fromPoints(std::numeric_limits<float>::quiet_NaN()); }
    static KwLength fromPoints(float pt)
    {
        KwLength l;
        l.v_ = pt;
        return l;
    }

    // The length in points.
    float getValue() const { return v_; }
    // The length in a unit that converts to points; units that do not
    // convert (and KW_UNIT_NONE / KW_UNIT_NUMBER) give the points.
    float getRealValue(KwUnitType unit) const;

    bool isAuto() const { return std::isnan(v_); }
    bool isZero() const { return v_ == 0.0f; }
    bool isAlmostZero(float eps) const { return std::fabs(v_) <= eps; }
    bool isAlmostZeroOrNegative(float eps) const { return v_ <= eps; }
    bool isAlmostEqual(const KwLength& o, float eps) const { return std::fabs(v_ - o.v_) <= eps; }

    KwLength operator-() const { return fromPoints(-v_); }
    KwLength& operator+=(const KwLength& o)
    {
        v_ += o.v_;
        return *this;
    }
    KwLength& operator-=(const KwLength& o)
    {
        v_ -= o.v_;
        return *this;
    }
    KwLength& operator*=(float f)
    {
        v_ *= f;
        return *this;
    }
    KwLength& operator/=(float f)
    {
        v_ /= f;
        return *this;
    }
    KwLength& operator*=(int f)
    {
        v_ *= static_cast<float>(f);
        return *this;
    }
    KwLength& operator/=(int f)
    {
        v_ /= static_cast<float>(f);
        return *this;
    }
    // The product is rounded to single precision like every other result.
    KwLength& operator*=(double f)
    {
        v_ = static_cast<float>(v_ * f);
        return *this;
    }
    KwLength& operator/=(double f)
    {
        v_ = static_cast<float>(v_ / f);
        return *this;
    }
    // A float added to or taken from a length counts as points.
    KwLength& operator+=(float pt)
    {
        v_ += pt;
        return *this;
    }
    KwLength& operator-=(float pt)
    {
        v_ -= pt;
        return *this;
    }

    friend KwLength operator+(KwLength a, const KwLength& b) { return a += b; }
    friend KwLength operator-(KwLength a, const KwLength& b) { return a -= b; }
    friend KwLength operator*(KwLength a, float f) { return a *= f; }
    friend KwLength operator*(float f, KwLength a) { return a *= f; }
    friend KwLength operator*(KwLength a, int f) { return a *= f; }
    friend KwLength operator*(int f, KwLength a) { return a *= f; }
    friend KwLength operator/(KwLength a, float f) { return a /= f; }
    friend KwLength operator/(KwLength a, int f) { return a /= f; }
    friend KwLength operator*(KwLength a, double f) { return a *= f; }
    friend KwLength operator*(double f, KwLength a) { return a *= f; }
    friend KwLength operator/(KwLength a, double f) { return a /= f; }
    friend KwLength operator+(KwLength a, float pt) { return a += pt; }
    friend KwLength operator-(KwLength a, float pt) { return a -= pt; }
    // The ratio of two lengths.
    friend float operator/(const KwLength& a, const KwLength& b) { return a.v_ / b.v_; }

    friend bool operator==(const KwLength& a, const KwLength& b) { return a.v_ == b.v_; }
    friend bool operator!=(const KwLength& a, const KwLength& b) { return !(a.v_ == b.v_); }
    friend bool operator<(const KwLength& a, const KwLength& b) { return a.v_ < b.v_; }
    friend bool operator<=(const KwLength& a, const KwLength& b) { return a.v_ <= b.v_; }
    friend bool operator>(const KwLength& a, const KwLength& b) { return a.v_ > b.v_; }
    friend bool operator>=(const KwLength& a, const KwLength& b) { return a.v_ >= b.v_; }

private:
    float v_ = 0.0f;
};

} // namespace KwCommonNS
