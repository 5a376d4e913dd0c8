#pragma once

// The operands of expression arithmetic. A numeric of the expression
// language carries a power of length: 0 for a plain number, 1 for a length,
// and any other power for products and quotients of lengths (5cm * 1cm is a
// length squared, 1 div 2pt a reciprocal length). A value's unit can say
// only the first two, so a term holds the others as a magnitude in points
// raised to its power until the arithmetic brings the power back to 0 or 1
// ((5cm * 1cm) div 2cm is 2.5cm). No property takes any other power: an
// expression whose result keeps one evaluates to nothing.

#include <KwCommon/KwValue.h>

#include <cstdint>
#include <utility>

namespace RynEngine {

using namespace KwCommonNS;

struct FPTerm {
    // The value, while the power is the one its unit says.
    KwValue value;
    // Otherwise the magnitude in points to the power (never 0 or 1).
    double magnitude = 0;
    int32_t power = 0;
    bool powered = false;

    FPTerm() = default;
    FPTerm(KwValue v) : value(std::move(v)) {}

    bool isNull() const { return !powered && value.isNull(); }
    // The term as a property value: nothing for a power no unit says.
    KwValue settle() const { return powered ? KwValue() : value; }
};

// Arithmetic of terms: the value arithmetic where it combines the operands,
// else the arithmetic of powers of length over plain numbers and lengths
// that convert to points. Operands that combine neither way give null, as
// do sums and remainders of different powers and division by zero.
FPTerm multiplyTerms(const FPTerm& a, const FPTerm& b);
FPTerm divideTerms(const FPTerm& a, const FPTerm& b);
FPTerm moduloTerms(const FPTerm& a, const FPTerm& b);
FPTerm addTerms(const FPTerm& a, const FPTerm& b, bool subtract);
FPTerm negateTerm(const FPTerm& a);

} // namespace RynEngine
