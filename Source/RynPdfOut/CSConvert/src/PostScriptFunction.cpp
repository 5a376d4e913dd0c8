/*
 * Compiles the text of a PDF calculator function into a flat list of entries and runs it on a
 * small typed stack. parseProgram() fills code_ through Parser; evaluate() pushes the inputs, lets
 * exec() walk code_ and pops the outputs, clamped to their ranges. The blocks of a conditional lie
 * inline behind a three-entry header that tells exec() where to jump. A failed push drops its
 * value and a failed pop yields 0 or false, with a message recorded, while the run goes on; a
 * failed copy, index or roll operator or integer division ends it.
 */
#include <CSConvert/Function.h>
#include <CSConvert/PostScriptOperators.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace CSConvertNS {

namespace {

constexpr const char* kOverflow = "Stack overflow in PostScript function\n";
constexpr const char* kUnderflow = "Stack underflow in PostScript function\n";
constexpr const char* kTypeMismatch = "Type mismatch in PostScript function\n";

// Operator numbers: 1 to 40 the names below in this (sorted) order, then
// the conditionals and the end of a block.
constexpr std::string_view kOperatorNames[] = { "abs", "add", "and", "atan", "bitshift", "ceiling",
    "copy", "cos", "cvi", "cvr", "div", "dup", "eq", "exch", "exp", "false", "floor", "ge", "gt",
    "idiv", "index", "le", "ln", "log", "lt", "mod", "mul", "ne", "neg", "not", "or", "pop", "roll",
    "round", "sin", "sqrt", "sub", "true", "truncate", "xor" };
// operatorNumber() takes a number from a name's place in the table, so both lists must change
// together. The last three have fixed values because the parser emits them without a lookup.
enum Op : int32_t {
    kAbs = 1,
    kAdd,
    kAnd,
    kAtan,
    kBitshift,
    kCeiling,
    kCopy,
    kCos,
    kCvi,
    kCvr,
    kDiv,
    kDup,
    kEq,
    kExch,
    kExp,
    kFalse,
    kFloor,
    kGe,
    kGt,
    kIdiv,
    kIndex,
    kLe,
    kLn,
    kLog,
    kLt,
    kMod,
    kMul,
    kNe,
    kNeg,
    kNot,
    kOr,
    kPop,
    kRoll,
    kRound,
    kSin,
    kSqrt,
    kSub,
    kTrue,
    kTruncate,
    kXor,
    kIf = 41,
    kIfelse = 42,
    kReturn = 43,
};
// This catches a missing name but not a misplaced one, which would break the binary search.
static_assert(std::size(kOperatorNames) == 40);

// Returns 0 for an unknown name, which is why numbering starts at 1: add has index 1 and gives 2,
// kAdd.
int32_t operatorNumber(std::string_view name)
{
    const auto* end = std::end(kOperatorNames);
    const auto* it = std::lower_bound(std::begin(kOperatorNames), end, name);
    if (it == end || *it != name)
        return 0;
    return static_cast<int32_t>(it - std::begin(kOperatorNames)) + 1;
}

namespace Ops = PostScriptOperators;
using Ops::wrap;

} // namespace

// The stack.

bool PSStack::checkOverflow(int n)
{
    // sp_ is the index of the top entry and equals the number of free slots, since the stack grows
    // down from kCalculatorStackSize, its value when empty.
    if (sp_ < n) {
        error_ = kOverflow;
        return false;
    }
    return true;
}

bool PSStack::checkUnderflow()
{
    if (sp_ == kCalculatorStackSize) {
        error_ = kUnderflow;
        return false;
    }
    return true;
}

// Call after checkUnderflow(): on an empty stack sp_ points past the last slot.
bool PSStack::checkType(int32_t kind1, int32_t kind2)
{
    if (stack_[sp_].kind != kind1 && stack_[sp_].kind != kind2) {
        error_ = kTypeMismatch;
        return false;
    }
    return true;
}

// On overflow the three push methods drop the value and keep the message; the caller gets no
// signal.
void PSStack::pushBool(bool value)
{
    if (checkOverflow()) {
        stack_[--sp_].kind = PSObject::kBool;
        stack_[sp_].b = value;
    }
}

void PSStack::pushInt(int32_t value)
{
    if (checkOverflow()) {
        stack_[--sp_].kind = PSObject::kInt;
        stack_[sp_].i = value;
    }
}

void PSStack::pushReal(double value)
{
    if (checkOverflow()) {
        stack_[--sp_].kind = PSObject::kReal;
        stack_[sp_].r = value;
    }
}

// A value of the wrong kind stays on the stack; false stands in for it, as 0 does in popInt() and
// popNum().
bool PSStack::popBool()
{
    if (checkUnderflow() && checkType(PSObject::kBool, PSObject::kBool))
        return stack_[sp_++].b;
    return false;
}

int32_t PSStack::popInt()
{
    if (checkUnderflow() && checkType(PSObject::kInt, PSObject::kInt))
        return stack_[sp_++].i;
    return 0;
}

double PSStack::popNum()
{
    if (checkUnderflow() && checkType(PSObject::kInt, PSObject::kReal)) {
        const PSObject& o = stack_[sp_++];
        return o.kind == PSObject::kInt ? o.i : o.r;
    }
    return 0;
}

// Fewer than two entries also answer false, without recording an error. Callers then fall through
// to pops that do record it.
bool PSStack::topTwoAreInts() const
{
    return sp_ < kCalculatorStackSize - 1 && stack_[sp_].kind == PSObject::kInt
        && stack_[sp_ + 1].kind == PSObject::kInt;
}

bool PSStack::topTwoAreNums() const
{
    return sp_ < kCalculatorStackSize - 1 && stack_[sp_].kind != PSObject::kBool
        && stack_[sp_ + 1].kind != PSObject::kBool;
}

// Copies the top n entries in their order: with n = 2 and sp_ = 98, slots 98 and 99 go to 96 and
// 97. Both checks come before the first write, so a failure leaves the stack unchanged.
bool PSStack::copy(int n)
{
    if (n < 0 || n > depth()) {
        error_ = kUnderflow;
        return false;
    }
    if (!checkOverflow(n))
        return false;
    for (int i = 0; i < n; ++i)
        stack_[sp_ - n + i] = stack_[sp_ + i];
    sp_ -= n;
    return true;
}

// A count of zero or less is a successful no-op. The reverse iterator is the end of the range: one
// step before it is stack_[sp_], the top.
bool PSStack::roll(int n, int j)
{
    if (n <= 0)
        return true;
    if (n > depth()) {
        error_ = kUnderflow;
        return false;
    }
    // The stack grows downward: read from the bottom, the top is its end.
    Ops::roll(std::reverse_iterator<PSObject*>(stack_ + sp_), n, j);
    return true;
}

bool PSStack::index(int i)
{
    if (i < 0 || i >= depth()) {
        error_ = kUnderflow;
        return false;
    }
    if (!checkOverflow())
        return false;
    stack_[sp_ - 1] = stack_[sp_ + i];
    --sp_;
    return true;
}

void PSStack::pop()
{
    if (checkUnderflow())
        ++sp_;
}

// Compiling.

class PostScriptFunction::Parser {
public:
    Parser(std::string_view text, std::vector<Entry>& code, std::string& message)
        : text_(text)
        , code_(code)
        , message_(message)
    {
    }

    bool program()
    {
        if (!next() || token_ != "{") {
            message_ = "Expected '{' at start of PostScript function\n";
            return false;
        }
        if (!block(0)) {
            message_ += "parseCode PostScript function error\n";
            return false;
        }
        return true;
    }

private:
    // Sets token_ to the next brace, number or name. False means the end of the text, and token_
    // then keeps its old value.
    bool next()
    {
        // strchr also matches its terminating zero, so a zero byte is excluded by hand and becomes
        // a token.
        while (pos_ < text_.size() && std::strchr(" \t\r\n\f\v", text_[pos_]) && text_[pos_] != 0)
            ++pos_;
        if (pos_ >= text_.size())
            return false;
        const size_t start = pos_;
        const char c = text_[pos_++];
        auto isDigit = [](char ch) { return ch >= '0' && ch <= '9'; };
        auto isAlnum = [&](char ch) {
            return isDigit(ch) || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
        };
        if (c == '{' || c == '}') {
        } else if (isDigit(c) || c == '.' || c == '-') {
            while (pos_ < text_.size()
                && (isDigit(text_[pos_]) || text_[pos_] == '.' || text_[pos_] == '-'))
                ++pos_;
        } else {
            while (pos_ < text_.size() && isAlnum(text_[pos_]))
                ++pos_;
        }
        token_ = text_.substr(start, pos_ - start);
        return true;
    }

    void pushEntry(Entry e) { code_.push_back(e); }

    // Compiles up to and including the closing brace; the opening one has been read by the caller.
    // Recurses for the blocks of a conditional.
    bool block(int depth)
    {
        for (;;) {
            if (!next()) {
                message_ = "Unexpected end of PostScript function stream\n";
                return false;
            }
            const char c = token_[0];
            if ((c >= '0' && c <= '9') || c == '.' || c == '-') {
                Entry e;
                // token_ is a view without a terminating zero, which strtod and strtoll need.
                const std::string number(token_);
                if (token_.find('.') != std::string_view::npos) {
                    e.kind = Entry::kReal;
                    e.r = std::strtod(number.c_str(), nullptr);
                } else {
                    e.kind = Entry::kInt;
                    const long long v = std::strtoll(number.c_str(), nullptr, 10);
                    // Integers saturate: 3000000000 becomes 2147483647.
                    e.i = static_cast<int32_t>(std::clamp<long long>(v, INT32_MIN, INT32_MAX));
                }
                pushEntry(e);
            } else if (token_ == "{") {
                // Bounds the recursion here and, through the compiled code, in exec().
                if (depth + 1 > kMaxCalculatorNesting) {
                    message_ = "Conditionals nested too deeply in PostScript function\n";
                    return false;
                }
                // An index, not a reference, since code_ may reallocate as the blocks are added.
                // The three entries are the operator, the start of the else block and the position
                // after the blocks; they are filled in last because the operator word follows its
                // blocks. For { true {1} {2} ifelse } they are entries 1 to 3, the blocks start at
                // 4 and 6, and the code goes on at 8.
                const size_t at = code_.size();
                code_.resize(at + 3);
                if (!block(depth + 1))
                    return false;
                if (!next()) {
                    message_ = "Unexpected end of PostScript function stream\n";
                    return false;
                }
                int32_t elsePos = -1;
                if (token_ == "{") {
                    elsePos = static_cast<int32_t>(code_.size());
                    if (!block(depth + 1))
                        return false;
                    if (!next()) {
                        message_ = "Unexpected end of PostScript function stream\n";
                        return false;
                    }
                }
                if (token_ == "if") {
                    if (elsePos >= 0) {
                        message_ = "Got 'if' operator with two blocks in PostScript function\n";
                        return false;
                    }
                    code_[at].kind = Entry::kOperator;
                    code_[at].op = kIf;
                } else if (token_ == "ifelse") {
                    if (elsePos < 0) {
                        message_ = "Got 'ifelse' operator with one blocks in PostScript function\n";
                        return false;
                    }
                    code_[at].kind = Entry::kOperator;
                    code_[at].op = kIfelse;
                    code_[at + 1].kind = Entry::kBlock;
                    code_[at + 1].pos = elsePos;
                } else {
                    message_ = "Expected if/ifelse operator in PostScript function\n";
                    return false;
                }
                code_[at + 2].kind = Entry::kBlock;
                code_[at + 2].pos = static_cast<int32_t>(code_.size());
            } else if (token_ == "}") {
                // Without this entry the run of a first block would fall into the else block
                // behind it.
                Entry e;
                e.kind = Entry::kOperator;
                e.op = kReturn;
                pushEntry(e);
                return true;
            } else {
                // if and ifelse are not in the table, so without a block before them they fail
                // here as unknown.
                const int32_t op = operatorNumber(token_);
                if (op == 0) {
                    message_
                        = "Unknown operator '" + std::string(token_) + "' in PostScript function\n";
                    return false;
                }
                Entry e;
                e.kind = Entry::kOperator;
                e.op = op;
                pushEntry(e);
            }
        }
    }

    std::string_view text_;
    size_t pos_ = 0;
    std::string_view token_;
    std::vector<Entry>& code_;
    std::string& message_;
};

PostScriptFunction::PostScriptFunction()
    : Function(kNeedDomain)
{
}

bool PostScriptFunction::parseProgram(size_t length, const uint8_t* bytes)
{
    // Cleared first so that a failed parse leaves no earlier program behind.
    code_.clear();
    parsed_ = false;
    message_.clear();
    if (length > kMaxCalculatorCode) {
        message_ = "PostScript function too long\n";
        return false;
    }
    const std::string_view text(reinterpret_cast<const char*>(bytes), bytes ? length : 0);
    Parser parser(text, code_, message_);
    if (!parser.program()) {
        code_.clear();
        return false;
    }
    parsed_ = true;
    return true;
}

bool PostScriptFunction::evaluate(const double* inputs, double* outputs)
{
    if (!isUsable())
        return false;
    PSStack stack;
    // Inputs go in as reals, the last on top, so an integer operator needs cvi first: idiv records
    // a type mismatch on a bare input.
    for (int i = 0; i < m_; ++i)
        stack.pushReal(inputs[i]);
    if (!exec(stack, 0, 0)) {
        // A recorded stack message replaces the one exec() set, as it arose earlier or caused the
        // stop.
        if (stack.error())
            message_ = stack.error();
        return false;
    }
    // The last output is on top, so they come off in reverse. A result the program did not leave
    // pops as 0 and is clamped too.
    for (int i = n_ - 1; i >= 0; --i) {
        double v = stack.popNum();
        // Written as a negation so that NaN also ends at the low bound; with a range of 0 to 1,
        // 1.7 gives 1 and NaN gives 0.
        if (!(v >= range_[i][0]))
            v = range_[i][0];
        else if (v > range_[i][1])
            v = range_[i][1];
        outputs[i] = v;
    }
    // Stack errors that did not stop the run still return true; message_ is what tells of them.
    if (stack.error())
        message_ = stack.error();
    return true;
}

// Runs entries from position to the kReturn of that block. False stops the whole evaluation,
// passing up through the nested calls.
bool PostScriptFunction::exec(PSStack& s, int position, int depth)
{
    if (depth > kMaxCalculatorNesting + 1) {
        message_ = "Conditionals nested too deeply in PostScript function\n";
        return false;
    }
    size_t pos = static_cast<size_t>(position);
    while (pos < code_.size()) {
        const Entry& e = code_[pos];
        if (e.kind == Entry::kInt) {
            s.pushInt(e.i);
            ++pos;
            continue;
        }
        if (e.kind == Entry::kReal) {
            s.pushReal(e.r);
            ++pos;
            continue;
        }
        ++pos;
        switch (e.op) {
        case kAbs:
            if (s.topIsInt()) {
                const int32_t i = s.popInt();
                s.pushInt(Ops::absolute(i));
            } else {
                s.pushReal(std::fabs(s.popNum()));
            }
            break;
        case kNeg:
            if (s.topIsInt())
                s.pushInt(Ops::negate(s.popInt()));
            else
                s.pushReal(-s.popNum());
            break;
        case kAdd:
        case kSub:
        case kMul:
            if (s.topTwoAreInts()) {
                // The top of the stack is the second operand, so b is popped first. 64 bits hold
                // the sum, difference or product of two 32-bit values before wrap().
                const int64_t b = s.popInt(), a = s.popInt();
                s.pushInt(wrap(e.op == kAdd ? a + b : e.op == kSub ? a - b : a * b));
            } else {
                const double b = s.popNum(), a = s.popNum();
                s.pushReal(e.op == kAdd ? a + b : e.op == kSub ? a - b : a * b);
            }
            break;
        case kDiv: {
            // The result is real even for integers: 7 2 div gives 3.5. Division by zero is no
            // error here and travels on as infinity or NaN.
            const double b = s.popNum(), a = s.popNum();
            s.pushReal(a / b);
            break;
        }
        case kIdiv:
        case kMod: {
            const int32_t b = s.popInt(), a = s.popInt();
            int32_t r = 0;
            // Unlike div, a failed integer division ends the run.
            if (!(e.op == kIdiv ? Ops::divide(a, b, r) : Ops::modulo(a, b, r))) {
                message_ = "Division by zero in PostScript function\n";
                return false;
            }
            s.pushInt(r);
            break;
        }
        case kAnd:
        case kOr:
        case kXor: {
            const Ops::Logic logic = e.op == kAnd ? Ops::Logic::And : e.op == kOr ? Ops::Logic::Or : Ops::Logic::Xor;
            if (s.topTwoAreInts()) {
                const int32_t b = s.popInt(), a = s.popInt();
                s.pushInt(Ops::bitwise(logic, a, b));
            } else {
                const bool b = s.popBool(), a = s.popBool();
                s.pushBool(Ops::logical(logic, a, b));
            }
            break;
        }
        case kNot:
            if (s.topIsInt())
                s.pushInt(Ops::complement(s.popInt()));
            else
                s.pushBool(!s.popBool());
            break;
        case kBitshift: {
            // Popped on its own line because the order of two pops among function arguments is not
            // fixed.
            const int32_t shift = s.popInt();
            s.pushInt(Ops::bitShift(s.popInt(), shift));
            break;
        }
        case kCeiling:
        case kFloor:
        case kRound:
        case kTruncate:
            if (!s.topIsInt()) {
                const double x = s.popNum();
                double r;
                if (e.op == kCeiling)
                    r = std::ceil(x);
                else if (e.op == kFloor)
                    r = std::floor(x);
                else if (e.op == kRound)
                    r = Ops::round(x);
                else
                    r = std::trunc(x);
                s.pushReal(r);
            }
            break;
        case kCvi:
            if (!s.topIsInt())
                s.pushInt(Ops::toInteger(s.popNum()));
            break;
        case kCvr:
            if (!s.topIsReal())
                s.pushReal(s.popNum());
            break;
        // sqrt of -1 pushes NaN and ln of 0 pushes minus infinity, without an error.
        case kSqrt:
            s.pushReal(std::sqrt(s.popNum()));
            break;
        case kLn:
            s.pushReal(std::log(s.popNum()));
            break;
        case kLog:
            s.pushReal(std::log10(s.popNum()));
            break;
        case kSin:
            s.pushReal(Ops::sine(s.popNum()));
            break;
        case kCos:
            s.pushReal(Ops::cosine(s.popNum()));
            break;
        case kAtan: {
            const double den = s.popNum(), num = s.popNum();
            s.pushReal(Ops::arcTangent(num, den));
            break;
        }
        case kExp: {
            // The exponent is on top: 2 3 exp gives 8.
            const double exponent = s.popNum(), base = s.popNum();
            s.pushReal(std::pow(base, exponent));
            break;
        }
        case kEq:
        case kNe: {
            // The order of the two pops in a comparison below is not fixed, which does not matter
            // since equality is symmetric.
            bool equal;
            if (s.topTwoAreInts())
                equal = s.popInt() == s.popInt();
            else if (s.topTwoAreNums())
                equal = s.popNum() == s.popNum();
            else
                equal = s.popBool() == s.popBool();
            s.pushBool(e.op == kEq ? equal : !equal);
            break;
        }
        case kGe:
        case kGt:
        case kLe:
        case kLt: {
            double b, a;
            if (s.topTwoAreInts()) {
                b = s.popInt();
                a = s.popInt();
            } else {
                b = s.popNum();
                a = s.popNum();
            }
            s.pushBool(e.op == kGe ? a >= b : e.op == kGt ? a > b : e.op == kLe ? a <= b : a < b);
            break;
        }
        case kTrue:
            s.pushBool(true);
            break;
        case kFalse:
            s.pushBool(false);
            break;
        case kDup:
            // An empty stack only records the underflow, as a pop would.
            s.copy(1);
            break;
        case kCopy:
            // The count is popped before copy() checks the depth, so it does not count itself. A
            // failure ends the run, unlike dup.
            if (!s.copy(s.popInt()))
                return false;
            break;
        case kExch:
            // Two entries rolled by one place swap. With fewer than two an underflow is recorded
            // and the run goes on.
            s.roll(2, 1);
            break;
        case kIndex:
            if (!s.index(s.popInt()))
                return false;
            break;
        case kPop:
            s.pop();
            break;
        case kRoll: {
            const int32_t j = s.popInt(), n = s.popInt();
            if (!s.roll(n, j))
                return false;
            break;
        }
        case kIf:
        case kIfelse: {
            const Entry& elseEntry = code_[pos];
            const Entry& after = code_[pos + 1];
            const int first = static_cast<int>(pos) + 2;
            // A missing or non-Boolean condition pops as false, so ifelse then runs its second
            // block.
            if (s.popBool()) {
                if (!exec(s, first, depth + 1))
                    return false;
            } else if (e.op == kIfelse) {
                if (!exec(s, elseEntry.pos, depth + 1))
                    return false;
            }
            // Both outcomes continue behind the blocks, which lie inline and must be skipped.
            pos = static_cast<size_t>(after.pos);
            break;
        }
        case kReturn:
        default:
            return true;
        }
    }
    return true;
}

} // namespace CSConvertNS
