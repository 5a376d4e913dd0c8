#pragma once

// Evaluators of PDF functions: sampled, exponential, stitching and
// PostScript calculator. A function is filled through its setters and is
// usable once every part it needs is there; evaluate fills n outputs, or
// answers false and leaves them untouched. Failures never print: the
// calculator leaves the text of its last compile or stack error in
// message().

#include <CSConvert/CSLimits.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace CSConvertNS {

// Parts still missing before a function is usable.
enum FunctionPart : uint32_t {
    kNeedDomain = 0x01,
    kNeedRange = 0x02,
    kNeedSize = 0x04,
    kNeedBitsPerSample = 0x08,
    kNeedExponent = 0x10,
    kNeedFunctions = 0x20,
    kNeedBounds = 0x40,
    kNeedEncode = 0x80,
};

class Function {
public:
    virtual ~Function() = default;
    Function(const Function&) = delete;
    Function& operator=(const Function&) = delete;

    // inputs holds m values, outputs room for n.
    virtual bool evaluate(const double* inputs, double* outputs) = 0;
    virtual bool isUsable() const { return missing_ == 0; }

    // count values as (minimum, maximum) pairs. False with fewer than two
    // values or more than kMaxFunctionPairs pairs (nothing changes then).
    bool setDomain(const double* values, int count);
    bool setRange(const double* values, int count);

    int inputCount() const { return m_; }
    int outputCount() const { return n_; }
    uint32_t missing() const { return missing_; }
    const std::string& message() const { return message_; }

protected:
    explicit Function(uint32_t missing)
        : missing_(missing)
    {
    }
    int m_ = 0, n_ = 0;
    double domain_[kMaxFunctionPairs][2] = {};
    double range_[kMaxFunctionPairs][2] = {};
    bool hasDomain_ = false, hasRange_ = false;
    uint32_t missing_;
    std::string message_;
};

// C0 + x^N (C1 - C0) per output.
class ExponentialFunction final : public Function {
public:
    ExponentialFunction();
    bool evaluate(const double* inputs, double* outputs) override;
    std::unique_ptr<ExponentialFunction> makeEmpty() const;

    // n becomes count (1 for none). False beyond kMaxFunctionPairs values.
    bool setC0(const double* values, int count);
    bool setC1(const double* values, int count);
    void setExponent(double n);

private:
    double c0_[kMaxFunctionPairs] = {};
    double c1_[kMaxFunctionPairs];
    double exponent_ = 1;
};

// A table of samples interpolated multilinearly; the encode pairs are
// (0, size - 1) per input and the decode pairs the range.
class SampledFunction final : public Function {
public:
    SampledFunction();
    bool evaluate(const double* inputs, double* outputs) override;
    std::unique_ptr<SampledFunction> makeEmpty() const;

    // One size per input; false for more than kMaxFunctionPairs, a size
    // below 1, or a table beyond kMaxSampleValues.
    bool setSizes(const int32_t* sizes, int count);
    // 1, 2, 4, 8, 12, 16, 24 or 32.
    bool setBitsPerSample(int bits);
    // Reads outputs x product(sizes) values; needs sizes, range and bits
    // first. False (nothing kept) when the bytes are fewer than that.
    bool setSamples(size_t length, const uint8_t* bytes);

private:
    int32_t sizes_[kMaxFunctionPairs] = {};
    int sizeCount_ = 0;
    int bits_ = 0;
    std::vector<double> samples_;
    bool hasSamples_ = false;
};

// Sub-functions over parts of the domain. Bounds and encode pairs are not
// supplied by any setter, so a stitching function is never usable.
class StitchingFunction final : public Function {
public:
    StitchingFunction();
    bool evaluate(const double* inputs, double* outputs) override;
    void addFunction(std::unique_ptr<Function> function);

private:
    std::vector<std::unique_ptr<Function>> functions_;
    std::vector<double> bounds_;
    std::vector<double> encode_;
};

// An entry of the calculator's operand stack.
struct PSObject {
    enum Kind : int32_t { kBool = 1, kInt = 2, kReal = 3 };
    int32_t kind = kInt;
    union {
        bool b;
        int32_t i;
        double r;
    };
    PSObject()
        : i(0)
    {
    }
};

// The calculator's operand stack: kCalculatorStackSize entries, filled from
// the top down. A failed push or pop leaves the text of its failure in the
// stack's error (static text) and yields 0 or false.
class PSStack {
public:
    PSStack() = default;
    virtual ~PSStack() = default;

    void pushBool(bool value);
    void pushInt(int32_t value);
    void pushReal(double value);
    bool popBool();
    int32_t popInt();
    double popNum();
    bool empty() const { return sp_ == kCalculatorStackSize; }
    int depth() const { return kCalculatorStackSize - sp_; }
    bool topIsInt() const
    {
        return sp_ < kCalculatorStackSize && stack_[sp_].kind == PSObject::kInt;
    }
    bool topTwoAreInts() const;
    bool topIsReal() const
    {
        return sp_ < kCalculatorStackSize && stack_[sp_].kind == PSObject::kReal;
    }
    bool topTwoAreNums() const;
    // Copies of the top n entries; false (nothing done) when n exceeds the
    // depth or the room left.
    bool copy(int n);
    // Rolls the top n entries by j; false when n exceeds the depth.
    bool roll(int n, int j);
    // A copy of the entry i below the top; false when there is none or no
    // room.
    bool index(int i);
    void pop();
    const char* error() const { return error_; }

private:
    bool checkOverflow(int n = 1);
    bool checkUnderflow();
    bool checkType(int32_t kind1, int32_t kind2);
    PSObject stack_[kCalculatorStackSize];
    int sp_ = kCalculatorStackSize;
    const char* error_ = nullptr;
};

class PostScriptFunction final : public Function {
public:
    PostScriptFunction();
    bool evaluate(const double* inputs, double* outputs) override;
    bool isUsable() const override { return parsed_ && Function::isUsable(); }

    // Compiles the code (the bytes as text); false with the reason in
    // message().
    bool parseProgram(size_t length, const uint8_t* bytes);

    // A compiled entry: an integer, a real, an operator or a code position.
    struct Entry {
        enum Kind : int32_t { kInt = 2, kReal = 3, kOperator = 4, kBlock = 5 };
        int32_t kind = kInt;
        union {
            int32_t i;
            double r;
            int32_t op;
            int32_t pos;
        };
        Entry()
            : i(0)
        {
        }
    };

private:
    class Parser;
    // Runs code from position until the end of its block; false when the
    // evaluation must end (a division by 0 and the like).
    bool exec(PSStack& stack, int position, int depth);
    std::vector<Entry> code_;
    bool parsed_ = false;
};

} // namespace CSConvertNS
