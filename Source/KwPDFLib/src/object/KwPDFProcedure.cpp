// The PostScript procedures of calculator functions and the resource and
// dictionary operators of CMap programs, run on the parser's stacks while
// the procedure is read.

#include "object/KwPDFParser.h"

#include "object/KwPDFDecimal.h"
#include "object/KwPDFLexer.h"
#include "object/KwPDFMessageText.h"

#include <CSConvert/PostScriptOperators.h>
#include <KwPDFLib/KwPDFLimits.h>
#include <KwPDFLib/KwPDFNameEnum.h>

#include <cmath>
#include <unordered_set>
#include <vector>

namespace KwPDFNS {

using KwCommonNS::kw_cast;
using KwCommonNS::makeKw;
using L = KwPDFLexer;
namespace Ops = CSConvertNS::PostScriptOperators;

namespace {

// Operands as the calculator takes them: a non-number counts as 0, a real
// taken as an integer is truncated toward zero, a truth value is true or a
// nonzero number.
double numberOf(const KwPDFObjectImpl* o)
{
    // Arithmetic is done in double; the narrowing to float happens when a real result is pushed.
    return o && o->isNumber() ? static_cast<double>(o->getNumber()) : 0.0;
}

int32_t integerOf(const KwPDFObjectImpl* o)
{
    return o && o->isNumber() ? o->getInteger() : 0;
}

bool truthOf(const KwPDFObjectImpl* o)
{
    if (!o)
        return false;
    // What is neither a boolean nor a number, such as a name or a procedure, falls through to
    // false.
    if (o->isBoolean())
        return o->isTrue();
    return o->isNumber() && o->getNumber() != 0;
}

bool isNameObject(const KwPDFObjectImpl* o, KwPDFNameEnum name)
{
    return o && o->isName() && o->getPDFName() == name;
}

// Whether target can be reached from value through dictionary entries and
// array elements: storing value in target would then make a cycle, which
// counted references never free.
bool reaches(const KwPDFObjectImpl* value, const KwPDFObjectImpl* target)
{
    // A work list instead of recursion, so that deeply nested values cannot exhaust the call
    // stack.
    std::vector<const KwPDFObjectImpl*> pending { value };
    // Each object is expanded once. Shared parts are not walked again, and a loop among the
    // visited objects still ends.
    std::unordered_set<const KwPDFObjectImpl*> seen;
    while (!pending.empty()) {
        const KwPDFObjectImpl* o = pending.back();
        pending.pop_back();
        // Tested before anything is expanded, so a value that is itself the target counts: "/Self
        // currentdict def" is refused on the first round.
        if (o == target)
            return true;
        if (!o || !seen.insert(o).second)
            continue;
        // Only dictionaries and arrays have members to follow; the path ends at other objects.
        if (auto* d = kw_cast<const KwPDFObjectDictionary>(o)) {
            for (const auto& entry : d->entries())
                pending.push_back(entry.second.get());
        } else if (auto* a = kw_cast<const KwPDFObjectArray>(o)) {
            for (int i = 0; i < a->size(); ++i)
                pending.push_back(a->getElement(i).get());
        }
    }
    return false;
}

// Needs a non-null object. Operands taken from the stack satisfy this, because pushOperand drops
// null objects.
bool isProcedure(const KwPDFObjectImpl* o)
{
    return o->getObjectType() == KwPDFObjectTypeType4Func;
}

// The smallest divisor and logarithm argument taken as nonzero.
constexpr double kSmallestDivisor = 1.1920929e-7; // 2 to the power -23
constexpr double kSmallestLogArgument = 2.220446e-16; // 2 to the power -52

} // namespace

// Counts only the operands above floor_, so an operator cannot consume those of an enclosing
// construct or of the caller. On false the shortage is already reported and the stack is
// unchanged; callers then return true, since the operator itself was known.
bool KwPDFParser::hasOperands(int count)
{
    if (availableOperands() >= count)
        return true;
    report(PDFW_PostScriptStackUnderflow, 0);
    return false;
}

// Results go through here to keep the operand stack bounded. At the limit the object is dropped
// and reported under the name in what; the operands the operator already consumed stay consumed.
void KwPDFParser::pushResult(KwPDFObjectPtr object, const icu::UnicodeString& what, int64_t position)
{
    if (operands_.size() >= Limits::kMaxOperandStack) {
        report(PDFW_PostScriptInvalidOperand, position, what);
        return;
    }
    pushOperand(std::move(object));
}

// Interprets the body while scanning it: there is no compiled form. Numbers are pushed, words run
// at once through executeOperator, and a nested "{" is only noted by position and skipped, to be
// read again by runBranch if an if or ifelse selects it. At the end of the data the missing "}" is
// reported and the result is still returned.
KwPtr<KwPDFObjectType4Func> KwPDFParser::executeProcedure(int64_t position)
{
    // Must be taken before the first token is scanned: it is the place from which the body can be
    // read again.
    const int64_t body = lexer_.tell();
    KwPtr<KwPDFObjectType4Func> result = makeKw<KwPDFObjectType4Func>(body, position);
    // Only the outermost procedure resets the count, so branches draw on the same budget as the
    // procedure that runs them.
    if (procedureDepth_ == 0)
        procedureSteps_ = 0;
    ++procedureDepth_;
    // Lowers the depth on each way out, including the early returns and an exception. A depth left
    // too high would keep the step count from being reset for the next procedure.
    struct Leave {
        uint32_t& depth;
        ~Leave() { --depth; }
    } leave { procedureDepth_ };

    for (;;) {
        const int kind = lexer_.scanToken(0);
        const int64_t at = lexer_.getTokenPosition();
        if (kind == L::KindProcClose)
            return result;
        if (kind == L::KindEnd) {
            report(PDFW_MissingToken, lexer_.tell(), u"}");
            return result;
        }
        // A comment may contain braces or words, so the rest of its line is skipped before
        // anything is counted or run.
        if (kind == L::KindComment) {
            lexer_.skipLine();
            continue;
        }
        // The length of the data does not bound the work, because copy and index can duplicate a
        // procedure operand and have it run many times. With a limit of N, tokens 1 to N-1 run and
        // token N is reported. The count then stays at N, so there is no second report, and later
        // tokens are only read to find the closing "}".
        bool run = procedureSteps_ < Limits::kMaxProcedureSteps;
        if (run && ++procedureSteps_ == Limits::kMaxProcedureSteps) {
            report(PDFW_PostScriptInvalidOperand, at, textOf(lexer_.tokenText().substr(0, 64)));
            run = false;
        }
        switch (kind) {
        case L::KindProcOpen: {
            // Both positions are taken before skipNested moves the lexer: the start of the nested
            // body and its "{".
            KwPtr<KwPDFObjectType4Func> nested = makeKw<KwPDFObjectType4Func>(lexer_.tell(), at);
            skipNested();
            // The skip ran into the end of the data, so the outer "}" is missing as well; one
            // report covers both.
            if (lexer_.getTokenKind() == L::KindEnd) {
                report(PDFW_MissingToken, lexer_.tell(), u"}");
                return result;
            }
            if (run)
                pushResult(nested, u"{", at);
            break;
        }
        // Integers become reals too, so large ones are rounded to float: 16777217 is pushed as
        // 16777216. Operators that need an integer convert back with integerOf.
        case L::KindInteger:
        case L::KindReal:
            if (run)
                pushResult(makeKw<KwPDFObjectReal>(
                               kind == L::KindInteger ? static_cast<float>(lexer_.getIntegerValue())
                                                      : lexer_.getNumberValue(),
                               at),
                    textOf(lexer_.tokenText()), at);
            break;
        case L::KindRegular:
            // The token text is used again only when the name was unknown. In that case no branch
            // has run, so the lexer still holds this token.
            if (run && !executeOperator(KwPDFName(lexer_.tokenText()), at, false))
                report(PDFW_PostScriptSyntaxError, at, textOf(lexer_.tokenText()));
            break;
        // Strings and names are scanned to their end, so that their contents are not taken for
        // operators. The text in the report is cut to 64 characters.
        default: {
            // Names, strings, brackets: not of the calculator's language.
            if (kind == L::KindStringOpen)
                lexer_.scanLiteralString();
            else if (kind == L::KindHexOpen)
                lexer_.scanHexString();
            else if (kind == L::KindSlash || kind == L::KindDoubleSlash)
                lexer_.scanName();
            report(PDFW_PostScriptSyntaxError, at, textOf(lexer_.tokenText().substr(0, 64)));
            break;
        }
        }
    }
}

// Runs a procedure operand by moving the lexer back to its body. A null or an operand of another
// type is reported as a syntax error under the name of op. The caller must hold a reference to the
// procedure, as it has already been taken off the stack.
void KwPDFParser::runBranch(const KwPDFObjectImpl* procedure, KwPDFName op, int64_t position)
{
    const auto* branch = kw_cast<const KwPDFObjectType4Func>(procedure);
    if (!branch) {
        report(PDFW_PostScriptSyntaxError, position, nameText(op));
        return;
    }
    // The used-up budget was reported when it ran out, so this return is silent.
    if (procedureSteps_ >= Limits::kMaxProcedureSteps)
        return;
    // executeProcedure, executeOperator and runBranch call each other recursively, so this test is
    // what bounds the use of the call stack.
    if (procedureDepth_ >= Limits::kMaxProcedureNesting) {
        report(PDFW_NestedTooDeeply, position, decimalText(Limits::kMaxProcedureNesting));
        return;
    }
    // The outer loop goes on after the if or ifelse, so the move to the branch must last only for
    // this call.
    KwPDFLexerPositionGuard guard(lexer_, branch->getSourcePosition());
    executeProcedure(branch->getOffset());
}

// The cases follow one pattern: check the operand count, read the operands, drop them, push the
// result. Invalid operands are reported here and mostly replaced by 0, so that later operators
// find the stack depth they expect. The result tells only whether the name was known; otherwise a
// caller would report a syntax error on top of the operand error.
bool KwPDFParser::executeOperator(KwPDFName name, int64_t position, bool resourceOperators)
{
    const KwPDFNameEnum op = name;
    // top(0) is the last operand pushed. Neither top nor drop checks bounds, so hasOperands has to
    // come first.
    auto top = [&](int i) { return operands_[operands_.size() - 1 - static_cast<size_t>(i)].get(); };
    auto real = [&](double v) { return makeKw<KwPDFObjectReal>(static_cast<float>(v), position); };
    auto integer = [&](int32_t v) { return makeKw<KwPDFObjectInteger>(v, position); };
    auto push = [&](KwPDFObjectPtr o) { pushResult(std::move(o), nameText(name), position); };
    auto drop = [&](int n) { operands_.resize(operands_.size() - static_cast<size_t>(n)); };

    switch (op) {
    // One operand, one number.
    case KPN_abs:
    case KPN_neg:
    case KPN_ceiling:
    case KPN_floor:
    case KPN_round:
    case KPN_truncate:
    case KPN_cvi:
    case KPN_sqrt:
    case KPN_sin:
    case KPN_cos:
    case KPN_ln:
    case KPN_log: {
        if (!hasOperands(1))
            return true;
        const double a = numberOf(top(0));
        drop(1);
        switch (op) {
        case KPN_abs:
            push(real(std::fabs(a)));
            break;
        case KPN_neg:
            push(real(-a));
            break;
        case KPN_ceiling:
            push(real(std::ceil(a)));
            break;
        case KPN_floor:
            push(real(std::floor(a)));
            break;
        case KPN_round:
            push(real(Ops::round(a)));
            break;
        // Both leave an integer object, unlike floor, ceiling and round, which leave a real.
        case KPN_truncate:
        case KPN_cvi:
            push(integer(Ops::toInteger(a)));
            break;
        case KPN_sqrt:
            if (a < 0) {
                report(PDFW_PostScriptInvalidOperand, position, nameText(name));
                push(real(0));
            } else {
                push(real(std::sqrt(a)));
            }
            break;
        case KPN_sin:
            push(real(Ops::sine(a)));
            break;
        case KPN_cos:
            push(real(Ops::cosine(a)));
            break;
        default: // ln, log
            // Written as a negated comparison so that a NaN is rejected as well; "a < limit" would
            // let it through.
            if (!(a >= kSmallestLogArgument)) {
                report(PDFW_PostScriptInvalidOperand, position, nameText(name));
                push(real(0));
            } else {
                push(real(op == KPN_ln ? std::log(a) : std::log10(a)));
            }
            break;
        }
        return true;
    }
    // Two numbers.
    case KPN_add:
    case KPN_sub:
    case KPN_mul:
    case KPN_div:
    case KPN_atan:
    case KPN_exp:
    case KPN_eq:
    case KPN_ne:
    case KPN_gt:
    case KPN_ge:
    case KPN_lt:
    case KPN_le: {
        if (!hasOperands(2))
            return true;
        // These pointers are borrowed from the stack and dangle after drop(2), so everything
        // needed from the operands is computed before it. The top is the second operand: "7 2 sub"
        // gives a = 7, b = 2 and pushes 5.
        const KwPDFObjectImpl* ob = top(0);
        const KwPDFObjectImpl* oa = top(1);
        const double b = numberOf(ob), a = numberOf(oa);
        // Numbers compare as floats; truth values with each other.
        const bool bothNumbers = oa->isNumber() && ob->isNumber();
        // With a number on one side and a boolean on the other both are taken as truth values, so
        // "1 true eq" is true. The ordering operators use the numeric values instead, where a
        // boolean counts as 0.
        const bool equal = bothNumbers ? static_cast<float>(a) == static_cast<float>(b) : truthOf(oa) == truthOf(ob);
        const float fa = static_cast<float>(a), fb = static_cast<float>(b);
        drop(2);
        switch (op) {
        case KPN_add:
            push(real(a + b));
            break;
        case KPN_sub:
            push(real(a - b));
            break;
        case KPN_mul:
            push(real(a * b));
            break;
        case KPN_div:
            // Divisors this close to zero are treated as zero, whatever their sign. The 0 pushed
            // keeps one result for two operands.
            if (std::fabs(b) < kSmallestDivisor) {
                report(PDFW_PostScriptDivideByZero, 0);
                push(real(0));
            } else {
                push(real(a / b));
            }
            break;
        case KPN_atan:
            push(real(Ops::arcTangent(a, b)));
            break;
        case KPN_exp:
            push(real(std::pow(a, b)));
            break;
        case KPN_eq:
            push(KwPDFObjectPtr(sharedBool(equal)));
            break;
        case KPN_ne:
            push(KwPDFObjectPtr(sharedBool(!equal)));
            break;
        case KPN_gt:
            push(KwPDFObjectPtr(sharedBool(fa > fb)));
            break;
        case KPN_ge:
            push(KwPDFObjectPtr(sharedBool(fa >= fb)));
            break;
        case KPN_lt:
            push(KwPDFObjectPtr(sharedBool(fa < fb)));
            break;
        default: // le
            push(KwPDFObjectPtr(sharedBool(fa <= fb)));
            break;
        }
        return true;
    }
    // Two integers.
    case KPN_idiv:
    case KPN_mod:
    case KPN_bitshift: {
        if (!hasOperands(2))
            return true;
        const int32_t b = integerOf(top(0)), a = integerOf(top(1));
        drop(2);
        if (op == KPN_bitshift) {
            push(integer(Ops::bitShift(a, b)));
            return true;
        }
        int32_t r = 0;
        // A false return means there is no integer result; r is then not used and a 0 is pushed in
        // its place.
        if (!(op == KPN_idiv ? Ops::divide(a, b, r) : Ops::modulo(a, b, r))) {
            report(PDFW_PostScriptDivideByZero, 0);
            push(real(0));
        } else {
            push(integer(r));
        }
        return true;
    }
    case KPN_and:
    case KPN_or:
    case KPN_xor: {
        if (!hasOperands(2))
            return true;
        const KwPDFObjectImpl* ob = top(0);
        const KwPDFObjectImpl* oa = top(1);
        const Ops::Logic logic = op == KPN_and ? Ops::Logic::And : op == KPN_or ? Ops::Logic::Or : Ops::Logic::Xor;
        // Two numbers combine bit by bit; any other pair combines as truth values and gives a
        // boolean. The result is built before drop(2), which may free both operands.
        KwPDFObjectPtr r = oa->isNumber() && ob->isNumber()
            ? KwPDFObjectPtr(integer(Ops::bitwise(logic, integerOf(oa), integerOf(ob))))
            : KwPDFObjectPtr(sharedBool(Ops::logical(logic, truthOf(oa), truthOf(ob))));
        drop(2);
        push(std::move(r));
        return true;
    }
    case KPN_not: {
        if (!hasOperands(1))
            return true;
        const KwPDFObjectImpl* oa = top(0);
        KwPDFObjectPtr r = oa->isNumber() ? KwPDFObjectPtr(integer(Ops::complement(integerOf(oa))))
                                          : KwPDFObjectPtr(sharedBool(!truthOf(oa)));
        drop(1);
        push(std::move(r));
        return true;
    }
    // Nothing to convert: the operators that want a real read integers through numberOf as well.
    case KPN_cvr:
        return true;
    case KPN_true:
    case KPN_false:
        push(KwPDFObjectPtr(sharedBool(op == KPN_true)));
        return true;
    // The stack.
    case KPN_pop:
        if (hasOperands(1))
            drop(1);
        return true;
    case KPN_exch:
        if (hasOperands(2))
            std::swap(operands_[operands_.size() - 1], operands_[operands_.size() - 2]);
        return true;
    case KPN_dup:
        // dup pushes a separate object, whereas copy and index push another reference to the same
        // one.
        if (hasOperands(1))
            push(top(0)->clone());
        return true;
    case KPN_copy: {
        if (!hasOperands(1))
            return true;
        const int32_t n = integerOf(top(0));
        drop(1);
        // n is limited to the operands above the floor, and below 1 nothing is copied. With a b c
        // on the stack and n = 2, from is 1 and the result is a b c b c.
        const size_t count = std::min<size_t>(n < 1 ? 0 : static_cast<size_t>(n), operands_.size() - floor_);
        // Checked for the whole group, so a copy is made completely or not at all; the count
        // operand is gone either way.
        if (operands_.size() + count > Limits::kMaxOperandStack) {
            report(PDFW_PostScriptInvalidOperand, position, nameText(name));
            return true;
        }
        const size_t from = operands_.size() - count;
        // Elements are addressed by index because push_back may reallocate the stack and
        // invalidate iterators.
        for (size_t i = 0; i < count; ++i)
            operands_.push_back(operands_[from + i]);
        return true;
    }
    case KPN_index: {
        if (!hasOperands(1))
            return true;
        const int32_t n = integerOf(top(0));
        drop(1);
        // The index operand has been consumed, and nothing is pushed in its place.
        if (n < 0 || availableOperands() == 0)
            return true;
        // Index 0 is the top. One too large is limited to the lowest operand above the floor: with
        // three operands, 5 becomes 2.
        const size_t below = std::min<size_t>(static_cast<size_t>(n), operands_.size() - floor_ - 1);
        push(operands_[operands_.size() - 1 - below]);
        return true;
    }
    case KPN_roll: {
        if (!hasOperands(2))
            return true;
        const int32_t j = integerOf(top(0));
        int32_t n = integerOf(top(1));
        drop(2);
        // Limited so that the roll does not reach operands below the floor.
        n = std::min(n, availableOperands());
        Ops::roll(operands_.end(), n, j);
        return true;
    }
    case KPN_if: {
        if (!hasOperands(2))
            return true;
        // A counted reference, not a raw pointer: drop(2) removes the one on the stack, and the
        // branch must outlive it.
        KwPDFObjectPtr procedure = operands_.back();
        const bool condition = truthOf(top(1));
        drop(2);
        // An operand that is not a procedure goes to runBranch even when the condition is false,
        // so that it is reported.
        if (condition || !isProcedure(procedure.get()))
            runBranch(procedure.get(), name, position);
        return true;
    }
    case KPN_ifelse: {
        if (!hasOperands(3))
            return true;
        KwPDFObjectPtr whenFalse = operands_.back();
        KwPDFObjectPtr whenTrue = operands_[operands_.size() - 2];
        const bool condition = truthOf(top(2));
        drop(3);
        // Both branches must be procedures, even the one not selected. The null makes runBranch
        // report the error without running anything.
        if (!isProcedure(whenTrue.get()) || !isProcedure(whenFalse.get()))
            runBranch(nullptr, name, position);
        else
            runBranch(condition ? whenTrue.get() : whenFalse.get(), name, position);
        return true;
    }
    default:
        // executeProcedure passes false here, so inside a calculator procedure words such as def
        // and begin are syntax errors.
        return resourceOperators && executeResourceOperator(name, position);
    }
}

// Works on the operand stack and on the dictionary stack: begin moves a dictionary from the first
// to the second, def stores into the topmost one. False means the name is not in this set.
bool KwPDFParser::executeResourceOperator(KwPDFName name, int64_t position)
{
    const KwPDFNameEnum op = name;
    switch (op) {
    case KPN_dict:
        if (hasOperands(1)) {
            // The size operand is discarded unread; the dictionary starts empty whatever its
            // value.
            operands_.pop_back();
            pushResult(makeKw<KwPDFObjectDictionary>(position), nameText(name), position);
        }
        return true;
    case KPN_begin: {
        if (!hasOperands(1))
            return true;
        KwPDFObjectPtr top = popOperand();
        KwPtr<KwPDFObjectDictionary> dictionary(kw_cast<KwPDFObjectDictionary>(top.get()));
        if (dictionary)
            pushDictionary(std::move(dictionary));
        else
            report(PDFW_PostScriptInvalidOperand, position, nameText(name));
        return true;
    }
    case KPN_end:
        popDictionary();
        return true;
    case KPN_currentdict:
        if (dictionaries_.empty()) {
            report(PDFW_PostScriptInvalidOperand, position, nameText(name));
            // A null object takes the place of the dictionary, so that a following operator still
            // finds an operand.
            pushResult(KwPDFObjectPtr(sharedNull()), nameText(name), position);
        } else {
            // Pushes the same dictionary, not a copy, so later def operators show through this
            // operand too.
            pushResult(dictionaries_.back(), nameText(name), position);
        }
        return true;
    case KPN_def: {
        if (!hasOperands(2))
            return true;
        // The value lies above its key. Both are consumed even when the definition is refused.
        KwPDFObjectPtr value = popOperand();
        KwPDFObjectPtr key = popOperand();
        if (dictionaries_.empty())
            report(PDFW_PostScriptEmptyDictionaryStack, 0);
        else if (!key->isName() || reaches(value.get(), dictionaries_.back().get()))
            report(PDFW_PostScriptInvalidOperand, position, nameText(name));
        else {
            // The old entry goes first, so that a repeated key ends up with its latest value.
            dictionaries_.back()->erase(key->getKwName());
            dictionaries_.back()->insert(key->getKwName(), std::move(value));
        }
        return true;
    }
    case KPN_findresource: {
        if (!hasOperands(2))
            return true;
        KwPDFObjectPtr category = popOperand();
        KwPDFObjectPtr key = popOperand();
        // Serves the usual opening of a CMap program, "/CIDInit /ProcSet findresource begin": the
        // small dictionary pushed gives begin something to take. Other resources are reported and
        // push nothing.
        if (isNameObject(key.get(), KPN_CIDInit) && isNameObject(category.get(), KPN_ProcSet)) {
            KwPtr<KwPDFObjectDictionary> procSet = makeKw<KwPDFObjectDictionary>(position);
            procSet->insert(KwPDFName(KPN_CIDInit).toKwName(), makeKw<KwPDFObjectName>(std::string_view("ProcSet"), position));
            pushResult(std::move(procSet), nameText(name), position);
        } else {
            report(PDFW_PostScriptInvalidOperand, position, nameText(name));
        }
        return true;
    }
    case KPN_defineresource: {
        if (!hasOperands(3))
            return true;
        KwPDFObjectPtr category = popOperand();
        KwPDFObjectPtr instance = popOperand();
        KwPDFObjectPtr key = popOperand();
        // The key is expected as the bare word CMapName, which arrives as a keyword object and not
        // as a name.
        const bool cmap = isNameObject(category.get(), KPN_CMap) && key->isKeyword() && key->getKeyword() == KPN_CMapName;
        // The instance is pushed back whether or not the category and key fit, so the pop that
        // usually follows has its operand.
        pushResult(std::move(instance), nameText(name), position);
        if (!cmap)
            report(PDFW_PostScriptInvalidOperand, position, nameText(name));
        return true;
    }
    default:
        return false;
    }
}

} // namespace KwPDFNS
