/*
 * Checks number parsing, number formatting and the conversions from double to integer types,
 * mostly with tables of input and expected result. The parsers report through an end pointer how
 * many characters they took, so each parsing row checks a value and a stop position. The
 * formatting test feeds its output back to the number parser to show that no digits are lost. The
 * conversion tests concentrate on halves, range limits, infinities and NaN.
 */
#include <KwCommon/KwUtil.h>

#include <gtest/gtest.h>

#include "TestText.h"

#include <cmath>
#include <limits>
#include <string>

using namespace KwCommonNS;

namespace {

struct NumberCase {
    const char16_t* text;
    // Passed on to the parser: whether an "e" with digits after it belongs to the number.
    bool exponent;
    double value;
    int stop; // characters taken
};

constexpr double kInf = std::numeric_limits<double>::infinity();

// Overflow gives infinity and underflow gives 0, yet the whole number is still taken: "1e999"
// stops at 5. Without the exponent flag, "1e3" is the number 1 followed by other text.
constexpr NumberCase kNumbers[] = {
    { u"12.5px", false, 12.5, 4 },
    { u"-3", false, -3, 2 },
    { u"+.5em", false, 0.5, 3 },
    { u"007", false, 7, 3 },
    { u"5.", false, 5, 1 }, // a point without digits is not taken
    { u"3x4in", false, 3, 1 }, // stops at the "x" of a paper size
    { u"1e3", true, 1000, 3 },
    { u"1e3", false, 1, 1 },
    { u"1em", true, 1, 1 }, // "e" without digits starts a unit
    { u"2E-2%", true, 0.02, 4 },
    { u"1e+", true, 1, 1 },
    { u"1e999", true, kInf, 5 },
    { u"-1e999", true, -kInf, 6 },
    { u"1e-999", true, 0, 6 },
    { u".", false, 0, 0 }, // no number: nothing taken
    { u"-x", false, 0, 0 },
    { u"", false, 0, 0 },
};

struct HexCase {
    const char16_t* text;
    uint32_t value;
    int stop;
};

// Both letter cases count as digits. Too large a value sticks at 0xFFFFFFFF, but the parser still
// moves past the remaining digits, so the caller continues after the number.
constexpr HexCase kHex[] = {
    { u"20AC,", 0x20AC, 4 },
    { u"ff-7F", 0xFF, 2 },
    { u"10FFFF", 0x10FFFF, 6 },
    { u"123456789ABC", 0xFFFFFFFFu, 12 }, // every digit taken, value saturated
    { u"g", 0, 0 },
    { u"", 0, 0 },
};

} // namespace

TEST(KwUtilTest, ParseNumberStopsAfterTheNumber)
{
    for (const NumberCase& c : kNumbers) {
        // Starts as null, so a parser that leaves it unset when it finds no number fails the stop
        // check.
        const char16_t* end = nullptr;
        double v = KwUtil::parseNumber(c.text, &end, c.exponent);
        EXPECT_EQ(v, c.value) << "case: " << utf8(c.text);
        EXPECT_EQ(end - c.text, c.stop) << "case: " << utf8(c.text);
    }
    // The end pointer is optional.
    EXPECT_EQ(KwUtil::parseNumber(u"4", nullptr, false), 4);
}

TEST(KwUtilTest, ParseHexNumTakesEveryDigit)
{
    for (const HexCase& c : kHex) {
        const char16_t* end = nullptr;
        EXPECT_EQ(KwUtil::parseHexNum(c.text, &end), c.value) << "case: " << utf8(c.text);
        EXPECT_EQ(end - c.text, c.stop) << "case: " << utf8(c.text);
    }
}

TEST(KwUtilTest, NumberTexts)
{
    // Written as a subtraction because 9223372036854775808 does not fit into a long long literal.
    EXPECT_EQ(utf8(KwUtil::toString(int64_t(-9223372036854775807LL - 1))), "-9223372036854775808");
    EXPECT_EQ(utf8(KwUtil::toString(int32_t(-5))), "-5");
    EXPECT_EQ(utf8(KwUtil::toString(int32_t(0))), "0");

    // A float widened to double shows the digits of the double. Large values are written without
    // an exponent, and negative zero loses its sign.
    struct {
        double value;
        const char* text;
    } doubles[] = {
        { double(0.07f), "0.07000000029802322" },
        { 1.5, "1.5" },
        { -0.0, "0" },
        { 100, "100" },
        { 1e21, "1000000000000000000000" },
        { -0.001, "-0.001" },
        { std::nan(""), "NaN" },
        { -kInf, "-Infinity" },
    };
    for (const auto& c : doubles)
        EXPECT_EQ(utf8(KwUtil::toString(c.value)), c.text) << c.text;
    // Every text reads back as the same double.
    for (double v : { 0.1, 1.0 / 3, 5e-324, 1.7976931348623157e308 }) {
        UnicodeString text = KwUtil::toString(v);
        // Parsing without exponents works only because toString writes even 5e-324 in plain
        // decimal. The parser gets no length, hence the terminated buffer.
        EXPECT_EQ(KwUtil::parseNumber(text.getTerminatedBuffer(), nullptr, false), v);
    }
}

TEST(KwUtilTest, RoundToInteger)
{
    // Halves round away from zero, results outside the int32_t range stick at its limits, and NaN
    // becomes 0.
    struct {
        double value;
        int32_t result;
    } cases[] = {
        { 2.5, 3 },
        { -2.5, -3 },
        { 2.4, 2 },
        { -0.4, 0 },
        { 1e12, 2147483647 },
        { -1e12, -2147483647 - 1 },
        { std::nan(""), 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(KwUtil::roundToInteger(c.value), c.result) << c.value;
}

TEST(KwUtilTest, SaturatingCastCutsTheFractionAndKeepsToTheRange)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct {
        // The double nearest to INT64_MAX is 2^63, one above it. A range check that lets 2^63
        // through would make the cast undefined, so the rows test that value and the next double
        // below it.
        double value;
        int64_t asInt32;
        int64_t asInt64;
        uint64_t asUint8;
    } cases[] = {
        { 2.9, 2, 2, 2 },
        { -2.9, -2, -2, 0 },
        { 255.5, 255, 255, 255 },
        { 256.0, 256, 256, 255 },
        { 2147483647.9, 2147483647, 2147483647, 255 },
        { 2147483648.0, INT32_MAX, 2147483648, 255 },
        { -2147483648.9, INT32_MIN, -2147483648, 0 },
        { 9223372036854775808.0, INT32_MAX, INT64_MAX, 255 }, // 2^63
        { 9223372036854774784.0, INT32_MAX, 9223372036854774784, 255 }, // largest double below
        { -9223372036854775808.0, INT32_MIN, INT64_MIN, 0 },
        { -1e300, INT32_MIN, INT64_MIN, 0 },
        { inf, INT32_MAX, INT64_MAX, 255 },
        { -inf, INT32_MIN, INT64_MIN, 0 },
        { std::nan(""), 0, 0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(KwUtil::saturatingCast<int32_t>(c.value), c.asInt32);
        EXPECT_EQ(KwUtil::saturatingCast<int64_t>(c.value), c.asInt64);
        EXPECT_EQ(KwUtil::saturatingCast<uint8_t>(c.value), c.asUint8);
    }
    // Evaluated at compile time, where undefined behaviour is an error, so the range must be
    // checked before the cast.
    static_assert(KwUtil::saturatingCast<uint64_t>(1e30) == UINT64_MAX);
    static_assert(KwUtil::saturatingCast<int16_t>(-40000.0) == INT16_MIN);
}
