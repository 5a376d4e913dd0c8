#pragma once

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

// The arithmetic of the PostScript calculator operators, kept once for
// every calculator that runs them: the function evaluator of the PDF writer
// and the procedure executor of the PDF reader. Each caller keeps its own
// stack and its own answer to a failure (a division by zero stops the one,
// the other pushes 0 and goes on); what an operator computes is decided
// here. Angles are in degrees, as PostScript has them.
namespace CSConvertNS::PostScriptOperators {

inline constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180;

// A number as an integer: truncated toward zero, clamped to the integer
// range, NaN 0.
inline int32_t toInteger(double x)
{
    if (!(x == x))
        return 0;
    if (x >= 2147483647.0)
        return INT32_MAX;
    if (x <= -2147483648.0)
        return INT32_MIN;
    return static_cast<int32_t>(x);
}

// Integer results wrap around modulo 2 to the power 32.
inline int32_t wrap(int64_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
}

inline int32_t negate(int32_t a)
{
    return wrap(-static_cast<int64_t>(a));
}

inline int32_t absolute(int32_t a)
{
    return a == INT32_MIN ? a : (a < 0 ? -a : a);
}

// The nearest integer; halves go to the greater one (-2.5 gives -2).
inline double round(double x)
{
    return std::floor(x + 0.5);
}

inline double sine(double degrees)
{
    return std::sin(degrees * kRadiansPerDegree);
}

inline double cosine(double degrees)
{
    return std::cos(degrees * kRadiansPerDegree);
}

// The angle of the vector (den, num) in degrees, from 0 up to 360.
inline double arcTangent(double num, double den)
{
    double angle = std::atan2(num, den) / kRadiansPerDegree;
    if (angle < 0)
        angle += 360;
    return angle;
}

// Integer division truncated toward zero and its remainder (with the sign
// of a); false, with nothing computed, when b is 0.
inline bool divide(int32_t a, int32_t b, int32_t& quotient)
{
    if (b == 0)
        return false;
    quotient = b == -1 ? negate(a) : a / b;
    return true;
}

inline bool modulo(int32_t a, int32_t b, int32_t& remainder)
{
    if (b == 0)
        return false;
    remainder = b == -1 ? 0 : a % b;
    return true;
}

// a shifted left by shift, or right by -shift with zeros shifted in; 32
// places or more either way give 0.
inline int32_t bitShift(int32_t a, int32_t shift)
{
    const uint32_t bits = static_cast<uint32_t>(a);
    uint32_t r = bits;
    if (shift > 0)
        r = shift >= 32 ? 0 : bits << shift;
    else if (shift < 0)
        r = shift <= -32 ? 0 : bits >> -static_cast<int64_t>(shift);
    return static_cast<int32_t>(r);
}

enum class Logic { And, Or, Xor };

// and, or and xor are bitwise on integers and logical on truth values;
// not is the bitwise complement of an integer.
inline int32_t bitwise(Logic op, int32_t a, int32_t b)
{
    return op == Logic::And ? (a & b) : op == Logic::Or ? (a | b) : (a ^ b);
}

inline bool logical(Logic op, bool a, bool b)
{
    return op == Logic::And ? (a && b) : op == Logic::Or ? (a || b) : (a != b);
}

inline int32_t complement(int32_t a)
{
    return ~a;
}

// Rotates the n entries ending at last (the top of the stack) by j places:
// a positive j moves entries toward the top (a b c, 1 gives c a b), a
// negative one toward the bottom. j counts modulo n; n must be within the
// stack.
template <class Iterator>
void roll(Iterator last, int32_t n, int32_t j)
{
    if (n <= 0)
        return;
    int32_t shift = j % n;
    if (shift < 0)
        shift += n;
    if (shift == 0)
        return;
    Iterator first = last - n;
    std::rotate(first, last - shift, last);
}

} // namespace CSConvertNS::PostScriptOperators
