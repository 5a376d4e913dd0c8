/*
 * Checks the calculator, exponential, sampled and stitching functions: what their setters accept,
 * when they count as usable and what they evaluate to. A function first receives its domain, its
 * range and its own data, is then asked whether it is usable, and is evaluated into an array of
 * the caller. Calculator functions parse their program before evaluation and collect error text in
 * message(), so the tests compare both numbers and messages. Several tests fill the output with a
 * marker value beforehand to show that a refused evaluation writes nothing.
 */
#include <CSConvert/Function.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

using namespace CSConvertNS;

namespace {

// One input, pushed as the real 0 below what the code leaves.
const double kIn[1] = { 0 };

// Builds a calculator function from program text with at least one and at most eight inputs, each
// with the domain 0 to 1. The outputs may range over 1e10 either way, wide enough that 32-bit
// integer results are not clamped. The parse result is not returned; callers read isUsable() and
// message().
std::unique_ptr<PostScriptFunction> calculator(const char* code, int inputs, int outputs)
{
    inputs = inputs < 1 ? 1 : inputs;
    auto f = std::make_unique<PostScriptFunction>();
    const double domain[16] = { 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1 };
    double range[16];
    for (int i = 0; i < 8; ++i) {
        range[2 * i] = -1e10;
        range[2 * i + 1] = 1e10;
    }
    // The setters count numbers, not pairs, so each input or output adds two.
    f->setDomain(domain, 2 * inputs);
    if (outputs > 0)
        f->setRange(range, 2 * outputs);
    f->parseProgram(std::strlen(code), reinterpret_cast<const uint8_t*>(code));
    return f;
}

} // namespace

TEST(FunctionTest, CalculatorResults)
{
    struct Case {
        const char* code;
        int outputs;
        double expected[5];
    };
    // Results as the outputs see them (booleans as 0 or 1 are not numbers:
    // a boolean left on the stack pops as 0).
    const Case cases[] = {
        { "{ 2 3 add }", 1, { 5 } },
        { "{ 2.0 3 add }", 1, { 5 } },
        { "{ 1 1 bitshift }", 1, { 2 } },
        { "{ 8 -2 bitshift }", 1, { 2 } },
        { "{ -8 -1 bitshift }", 1, { 2147483644 } }, // zero bits enter
        { "{ 1 40 bitshift }", 1, { 0 } },
        { "{ 90 sin }", 1, { 1 } },
        { "{ 0 1 atan }", 1, { 0 } },
        { "{ -1 0 atan }", 1, { 270 } },
        { "{ 1 2 3 2 copy }", 5, { 1, 2, 3, 2, 3 } },
        { "{ 1 2 3 0 1 roll }", 3, { 1, 2, 3 } },
        { "{ 1 2 3 3 1 roll }", 3, { 3, 1, 2 } },
        { "{ 1 2 3 3 -1 roll }", 3, { 2, 3, 1 } },
        { "{ 1 2 exch }", 2, { 2, 1 } },
        { "{ 5 6 7 2 index }", 4, { 5, 6, 7, 5 } },
        { "{ 7 2 idiv 7 2 mod }", 2, { 3, 1 } },
        { "{ -7 2 idiv }", 1, { -3 } },
        { "{ 2.5 round -2.5 round }", 2, { 3, -2 } },
        { "{ 2.7 truncate -2.7 floor }", 2, { 2, -3 } },
        { "{ 2.7 cvi 3 cvr }", 2, { 2, 3 } },
        { "{ 2 3 exp 100 log 4 sqrt }", 3, { 8, 2, 2 } },
        { "{ 2147483647 1 add }", 1, { -2147483648.0 } }, // integers wrap
        { "{ true false and { 1 } { 2 } ifelse }", 1, { 2 } },
        { "{ true { 7 } if }", 1, { 7 } },
        { "{ 3 4 lt { 1 } if 2 2 eq { 9 } if }", 2, { 1, 9 } },
        { "{ 5 not }", 1, { -6 } },
        { "{ 6 3 xor 1.5 neg abs }", 2, { 5, 1.5 } },
    };
    // Several outputs are listed from the bottom of the stack to the top: "3 1 roll" moves the top
    // of 1 2 3 to the bottom, giving 3 1 2. For the shift of -8, 0xFFFFFFF8 becomes 0x7FFFFFFC,
    // which is 2147483644. A half rounds upwards, so -2.5 gives -2.
    for (const auto& c : cases) {
        auto f = calculator(c.code, 0, c.outputs);
        ASSERT_TRUE(f->isUsable()) << c.code << ": " << f->message();
        double out[5] = {};
        ASSERT_TRUE(f->evaluate(kIn, out)) << c.code;
        for (int i = 0; i < c.outputs; ++i)
            EXPECT_NEAR(out[i], c.expected[i], 1e-9) << c.code << " output " << i;
    }
}

TEST(FunctionTest, CalculatorKeepsIntegersAndRealsApart)
{
    // cvi fails on nothing, but an integer needed where a real is found
    // shows the type: idiv takes integers only.
    auto real = calculator("{ 2.0 3 add 2 idiv }", 0, 1);
    double out[1] = {};
    // The mismatch does not end the evaluation: the answer is still true, and only the message
    // tells of it.
    ASSERT_TRUE(real->evaluate(kIn, out));
    EXPECT_EQ(real->message(), "Type mismatch in PostScript function\n");
    auto integer = calculator("{ 2 3 add 2 idiv }", 0, 1);
    ASSERT_TRUE(integer->evaluate(kIn, out));
    // 2 and 3 stay integers, so the sum 5 is accepted, and 5 idiv 2 drops the remainder.
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(integer->message(), "");
    // A boolean "and" feeds "if".
    auto boolean = calculator("{ 0 true false and not { 4 add } if }", 0, 1);
    ASSERT_TRUE(boolean->evaluate(kIn, out));
    // "true false and" is false and "not" makes it true, so the block runs and adds 4 to the 0
    // pushed before it.
    EXPECT_EQ(out[0], 4);
}

TEST(FunctionTest, CalculatorCompileErrorsAreRecordedNotPrinted)
{
    struct Case {
        const char* code;
        const char* message;
    };
    const Case cases[] = {
        { "2 3 add }", "Expected '{' at start of PostScript function\n" },
        { "{ 1 foo }",
            "Unknown operator 'foo' in PostScript function\nparseCode PostScript function "
            "error\n" },
        { "{ 1 2 add",
            "Unexpected end of PostScript function stream\nparseCode PostScript function error\n" },
        { "{ true { 1 } { 2 } if }",
            "Got 'if' operator with two blocks in PostScript function\n"
            "parseCode PostScript function error\n" },
        { "{ true { 1 } ifelse }",
            "Got 'ifelse' operator with one blocks in PostScript function\n"
            "parseCode PostScript function error\n" },
        { "{ true { 1 } add }",
            "Expected if/ifelse operator in PostScript function\nparseCode PostScript function "
            "error\n" },
    };
    // Standard output is captured over all cases and must be empty at the end.
    testing::internal::CaptureStdout();
    for (const auto& c : cases) {
        auto f = calculator(c.code, 0, 1);
        EXPECT_FALSE(f->isUsable()) << c.code;
        // Messages add up: a fault inside the braces gives its own line and then the general parse
        // line, while a missing opening brace gives one line only.
        EXPECT_EQ(f->message(), c.message) << c.code;
        double out[1] = { 42 };
        EXPECT_FALSE(f->evaluate(kIn, out));
        // The marker 42 must survive, since a function that failed to parse may not write its
        // outputs.
        EXPECT_EQ(out[0], 42);
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(FunctionTest, CalculatorFaultsEndTheEvaluationOrRecordTheStackError)
{
    struct Case {
        const char* code;
        bool result;
        const char* message;
    };
    // The input 0 lies below what the code pushes, so "1 2" leaves three values. Index 5, copy 4
    // and roll 9 all reach deeper than that and end the evaluation. "add" finds the input for its
    // first pop and nothing for its second.
    const Case cases[] = {
        { "{ 1 0 idiv }", false, "Division by zero in PostScript function\n" },
        { "{ 1 0 mod }", false, "Division by zero in PostScript function\n" },
        { "{ 1 2 5 index }", false, "Stack underflow in PostScript function\n" },
        { "{ 1 -1 index }", false, "Stack underflow in PostScript function\n" },
        { "{ 1 2 4 copy }", false, "Stack underflow in PostScript function\n" },
        { "{ 1 2 9 1 roll }", false, "Stack underflow in PostScript function\n" },
        { "{ -2147483648 -1 idiv }", true, "" }, // wraps instead of trapping
        // A pop from an empty stack goes on with 0.
        { "{ add }", true, "Stack underflow in PostScript function\n" },
    };
    for (const auto& c : cases) {
        auto f = calculator(c.code, 0, 1);
        ASSERT_TRUE(f->isUsable()) << c.code;
        double out[1] = { 42 };
        EXPECT_EQ(f->evaluate(kIn, out), c.result) << c.code;
        EXPECT_EQ(f->message(), c.message) << c.code;
    }
    // 101 entries: the last push is dropped with an overflow.
    std::string many = "{";
    for (int i = 0; i < 101; ++i)
        many += " 1";
    many += " }";
    auto f = calculator(many.c_str(), 0, 1);
    double out[1];
    EXPECT_TRUE(f->evaluate(kIn, out));
    EXPECT_EQ(f->message(), "Stack overflow in PostScript function\n");
}

TEST(FunctionTest, CalculatorLimitsNestingAndCodeLength)
{
    std::string deep = "{ ";
    // One block more than the limit. The braces around the whole program do not count, as the
    // program with exactly the limit further down is accepted.
    for (int i = 0; i < kMaxCalculatorNesting + 1; ++i)
        deep += "true { ";
    deep += "1";
    for (int i = 0; i < kMaxCalculatorNesting + 1; ++i)
        deep += " } if";
    deep += " }";
    auto f = calculator(deep.c_str(), 0, 1);
    EXPECT_FALSE(f->isUsable());
    EXPECT_NE(f->message().find("nested too deeply"), std::string::npos);

    std::string fits = "{ ";
    for (int i = 0; i < kMaxCalculatorNesting; ++i)
        fits += "true { ";
    fits += "1";
    for (int i = 0; i < kMaxCalculatorNesting; ++i)
        fits += " } if";
    fits += " }";
    auto ok = calculator(fits.c_str(), 0, 1);
    ASSERT_TRUE(ok->isUsable()) << ok->message();
    double out[1];
    EXPECT_TRUE(ok->evaluate(kIn, out));

    // Braces at both ends with blanks between them, one byte over the limit, so that the length is
    // the only reason to refuse it.
    std::string longCode(kMaxCalculatorCode + 1, ' ');
    longCode[0] = '{';
    longCode.back() = '}';
    EXPECT_FALSE(calculator(longCode.c_str(), 0, 1)->isUsable());
}

TEST(FunctionTest, CalculatorInputsAndClampedOutputs)
{
    auto f = std::make_unique<PostScriptFunction>();
    const double domain[2] = { 0, 1 }, range[4] = { 0, 1, 0, 0.5 };
    f->setDomain(domain, 2);
    f->setRange(range, 4);
    // For input x the stack goes from x to x x, then x 2x, then 2x x, so the first output is the
    // doubled value.
    const char code[] = "{ dup 2 mul exch }";
    // The size less one leaves out the terminating zero of the literal.
    ASSERT_TRUE(f->parseProgram(sizeof code - 1, reinterpret_cast<const uint8_t*>(code)));
    const double in[1] = { 0.4 };
    double out[2];
    ASSERT_TRUE(f->evaluate(in, out));
    EXPECT_DOUBLE_EQ(out[0], 0.8);
    EXPECT_DOUBLE_EQ(out[1], 0.4);
    const double in2[1] = { 0.9 };
    ASSERT_TRUE(f->evaluate(in2, out));
    EXPECT_DOUBLE_EQ(out[0], 1); // 1.8 limited
    // The second output has its own limits, and 0.9 is cut to 0.5.
    EXPECT_DOUBLE_EQ(out[1], 0.5);
    // Without a domain it is not usable.
    PostScriptFunction noDomain;
    // Parsing succeeds without a domain; being usable is a separate condition.
    ASSERT_TRUE(noDomain.parseProgram(sizeof code - 1, reinterpret_cast<const uint8_t*>(code)));
    EXPECT_FALSE(noDomain.isUsable());
}

TEST(FunctionTest, ExponentialFunction)
{
    ExponentialFunction f;
    EXPECT_FALSE(f.isUsable());
    const double domain[2] = { 0, 1 }, c0[2] = { 0, 1 }, c1[2] = { 1, 0 };
    f.setDomain(domain, 2);
    EXPECT_FALSE(f.isUsable()); // the exponent is missing
    f.setExponent(2);
    ASSERT_TRUE(f.isUsable());
    double out[2];
    const double half[1] = { 0.5 }, two[1] = { 2 };
    ASSERT_TRUE(f.evaluate(half, out));
    EXPECT_DOUBLE_EQ(out[0], 0.25); // default C0 0 and C1 1
    ASSERT_TRUE(f.evaluate(two, out));
    EXPECT_DOUBLE_EQ(out[0], 1); // input clamped to the domain
    ASSERT_TRUE(f.setC0(c0, 2));
    ASSERT_TRUE(f.setC1(c1, 2));
    // The length of C0 and C1 sets the number of outputs here, since no range is given yet.
    EXPECT_EQ(f.outputCount(), 2);
    ASSERT_TRUE(f.evaluate(half, out));
    // The second output runs from 1 down to 0: 1 + 0.5^2 x (0 - 1) = 0.75.
    EXPECT_DOUBLE_EQ(out[1], 0.75);
    const double range[4] = { 0, 0.1, 0, 0.5 };
    f.setRange(range, 4);
    f.setC1(c1, 2);
    ASSERT_TRUE(f.evaluate(half, out));
    // The range now cuts both results, 0.25 to 0.1 and 0.75 to 0.5.
    EXPECT_DOUBLE_EQ(out[0], 0.1);
    EXPECT_DOUBLE_EQ(out[1], 0.5);
    EXPECT_NE(f.makeEmpty(), nullptr);
    EXPECT_FALSE(f.makeEmpty()->isUsable());
}

// Shows where the setters draw their limits. Domain and range take whole pairs, eight at most, and
// the sample sizes must be positive with a bounded product.
TEST(FunctionTest, SetterLimits)
{
    double values[18] = {};
    ExponentialFunction f;
    EXPECT_FALSE(f.setDomain(values, 1));
    EXPECT_FALSE(f.setDomain(values, 18)); // nine pairs
    EXPECT_TRUE(f.setDomain(values, 16));
    EXPECT_FALSE(f.setRange(values, 18));
    EXPECT_FALSE(f.setC0(values, 9));
    SampledFunction s;
    const int32_t sizes[9] = { 2, 2, 2, 2, 2, 2, 2, 2, 2 };
    EXPECT_FALSE(s.setSizes(sizes, 9));
    const int32_t huge[2] = { 65536, 65536 };
    // The product is 2^32, one more than 32 bits can hold.
    EXPECT_FALSE(s.setSizes(huge, 2));
    const int32_t zero[1] = { 0 };
    EXPECT_FALSE(s.setSizes(zero, 1));
    for (int bits : { 0, 3, 5, 7, 9, 64 })
        EXPECT_FALSE(s.setBitsPerSample(bits)) << bits;
    for (int bits : { 1, 2, 4, 8, 12, 16, 24, 32 })
        EXPECT_TRUE(s.setBitsPerSample(bits)) << bits;
}

TEST(FunctionTest, SampledFunctionInterpolates)
{
    const double domain2[4] = { 0, 1, 0, 1 }, range1[2] = { 0, 1 };
    const int32_t sizes2[2] = { 2, 2 };
    SampledFunction f;
    f.setDomain(domain2, 4);
    f.setRange(range1, 2);
    f.setSizes(sizes2, 2);
    f.setBitsPerSample(8);
    // Samples at (0,0) (1,0) (0,1) (1,1), the first input fastest.
    const uint8_t samples[4] = { 0, 255, 51, 102 };
    // Two by two samples of one output at 8 bits need four bytes.
    EXPECT_FALSE(f.setSamples(3, samples)); // shorter than the sizes ask
    ASSERT_TRUE(f.setSamples(4, samples));
    ASSERT_TRUE(f.isUsable());
    struct Point {
        double x, y, v;
    };
    const Point points[] = {
        { 0, 0, 0 }, { 1, 0, 1 }, { 0, 1, 0.2 }, { 1, 1, 0.4 }, { 0.5, 0, 0.5 }, { 0, 0.5, 0.1 },
        { 0.5, 0.5, 0.4 }, { 0.25, 1, 0.25 },
        { -3, 9, 0.2 }, // outside the domain: the nearest edge
    };
    // The centre is the mean of all four samples, (0 + 255 + 51 + 102) / 4 = 102, and 102 / 255 =
    // 0.4. At x 0.25 on the upper edge the value is 51 + 0.25 x 51 = 63.75, which is 0.25.
    for (const auto& p : points) {
        const double in[2] = { p.x, p.y };
        double out[1];
        ASSERT_TRUE(f.evaluate(in, out));
        EXPECT_NEAR(out[0], p.v, 1e-12) << p.x << ", " << p.y;
    }

    // A range of more outputs set after the samples: the table no longer
    // fits, so nothing is read beyond it.
    const double range3[6] = { 0, 1, 0, 1, 0, 1 };
    f.setRange(range3, 6);
    const double mid[2] = { 0.5, 0.5 };
    double three[3] = { 7, 7, 7 };
    EXPECT_FALSE(f.evaluate(mid, three));
    EXPECT_EQ(three[0], 7);

    // 32-bit samples: the largest value is 1.
    SampledFunction g;
    const double domain1[2] = { 0, 1 };
    const int32_t size2[1] = { 2 };
    g.setDomain(domain1, 2);
    g.setRange(range1, 2);
    g.setSizes(size2, 1);
    g.setBitsPerSample(32);
    const uint8_t wide[8] = { 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF };
    ASSERT_TRUE(g.setSamples(8, wide));
    const double one[1] = { 1 };
    double out[1];
    ASSERT_TRUE(g.evaluate(one, out));
    // The comparison is exact: the all-ones sample must be divided by 2^32 - 1 as an unsigned
    // number to give 1.
    EXPECT_EQ(out[0], 1.0);

    // 12-bit samples across byte boundaries, decoded to the range.
    SampledFunction h;
    const double range2[2] = { 0, 2 };
    h.setDomain(domain1, 2);
    h.setRange(range2, 2);
    h.setSizes(size2, 1);
    h.setBitsPerSample(12);
    // The first sample takes the first byte and the high half of the second, FFF; the next takes
    // the rest, 800.
    const uint8_t packed[3] = { 0xFF, 0xF8, 0x00 }; // 4095, 2048
    ASSERT_TRUE(h.setSamples(3, packed));
    const double zero[1] = { 0 };
    ASSERT_TRUE(h.evaluate(zero, out));
    EXPECT_DOUBLE_EQ(out[0], 2);
    ASSERT_TRUE(h.evaluate(one, out));
    // The sample is scaled by 4095, the largest 12-bit value, and then stretched over the range 0
    // to 2.
    EXPECT_NEAR(out[0], 2 * 2048.0 / 4095, 1e-12);
}

TEST(FunctionTest, StitchingIsNeverUsable)
{
    StitchingFunction f;
    const double domain[2] = { 0, 1 };
    f.setDomain(domain, 2);
    auto e = std::make_unique<ExponentialFunction>();
    e->setDomain(domain, 2);
    e->setExponent(1);
    // The stitching function takes over ownership of its part, so e is empty from here on.
    f.addFunction(std::move(e));
    EXPECT_FALSE(f.isUsable());
    // With the domain and one part in place, bounds and encode are what is still reported as
    // missing.
    EXPECT_EQ(f.missing(), kNeedBounds | kNeedEncode);
    double out[1] = { 7 };
    const double in[1] = { 0.5 };
    EXPECT_FALSE(f.evaluate(in, out));
    // The marker 7 shows that the refused evaluation wrote nothing.
    EXPECT_EQ(out[0], 7);
}
