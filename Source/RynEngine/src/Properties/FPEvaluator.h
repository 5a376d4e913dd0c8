#pragma once

#include <RynEngine/Properties/FPName.h>
#include <RynEngine/RynEngineExport.h>

#include <KwCommon/KwName.h>
#include <KwCommon/KwValue.h>

#include <cstdint>
#include <vector>

namespace KwCommonNS {
class KwTokenizer;
}

namespace RynEngine {

using namespace KwCommonNS;

class FObject;
class RySettings;
struct FPTerm;

// Turns the value specified for one property of one element into its
// evaluated value: the expression language (arithmetic, function calls,
// keywords, lengths in relative units, colours), inherit, initial and unset,
// and currentColor. Bound to one element, or to none (then every step that
// needs an element is skipped). This base evaluator is lenient: a value it
// cannot evaluate is kept and its own errors are dropped; an evaluator that
// answers isCssEvaluator true is strict (errors reported, null results).
//
// A plain object owned by the caller (as a rule a local); it keeps no cache
// and takes no lock. One thread at a time.
class RYNENGINE_API FPEvaluator {
public:
    // Property values are outside input: parentheses, function calls, signs
    // and compound levels nest at most this deep in one value; deeper text
    // evaluates to nothing (the specified text is kept).
    static constexpr int32_t MAX_NESTING = 48;

    explicit FPEvaluator(FObject* element);
    FPEvaluator(const FPEvaluator&) = delete;
    FPEvaluator& operator=(const FPEvaluator&) = delete;
    virtual ~FPEvaluator();

    // The evaluated value, or null when the value is invalid for the
    // property in a strict evaluation or evaluates to nothing. With
    // hasNotedCalls given, it receives hasNotedCalls() afterwards.
    virtual KwValue evaluate(
        const KwValue& specified, FPName property, bool* hasNotedCalls = nullptr);
    // 0 XSL-FO syntax, 1 CSS syntax (see KwTokenizer).
    virtual int32_t getTokenizerType() const;
    virtual KwName normalizeName(KwName name) const;
    virtual KwName normalizeFunctionName(KwName name) const;
    virtual KwName normalizeEnumToken(KwName keyword, FPName property) const;
    virtual bool isCssEvaluator() const { return false; }
    virtual bool isCssElement() const;
    virtual bool isIntegerArgument(const KwValue& value) const;
    virtual RySettings* getSettings() const;
    virtual KwValue resolveRelativeValue(const KwValue& value, FPName property);
    virtual void reportError(int32_t code, const UnicodeString& text1, const UnicodeString& text2);
    virtual KwName getMessagePropertyName(KwName name) const;
    virtual bool checkFunctionArguments(KwName function, int32_t count, KwValue* arguments);
    virtual void noteFunctionCall(KwName function, int32_t count, KwValue* arguments);
    virtual void clearNotedCalls() { }
    virtual bool hasNotedCalls() const { return false; }
    virtual void evaluateValueList(
        FPName property, const KwValue& value, std::vector<KwValue>& items);

    // One expression read from the tokenizer.
    KwValue evaluateExpression(KwTokenizer& tokenizer, FPName property);
    // One token value that is not a function call.
    KwValue evaluateSingleValue(const KwValue& token, FPName property);
    // A function call whose "(" has been read; reads up to its ")".
    KwValue evaluateFunction(KwName function, KwTokenizer& tokenizer, FPName property);
    // The value a keyword stands for (font sizes, border widths, ...).
    KwValue evaluateKeyword(KwName keyword, FPName property);
    // The colour of a colour name, or the name itself when it names none.
    KwValue evaluateColorName(KwName name) const;
    // Reports through reportError in a strict evaluation, else on the
    // element (nothing without one).
    void reportEvaluationError(
        int32_t code, const UnicodeString& text1, const UnicodeString& text2);
    // The innermost function call being evaluated, and the one around it;
    // the empty name when there is none.
    KwName getCurrentFunction() const;
    KwName getEnclosingFunction() const;
    KwValue wrapForCalc(const KwValue& value) const;

    FObject* getElement() const { return element_; }

private:
    // The arithmetic works on terms, which carry products and quotients of
    // lengths until an expression ends.
    FPTerm evaluateTerm(KwTokenizer& tokenizer, FPName property);
    FPTerm evaluateAdditive(KwTokenizer& tokenizer, FPName property);
    FPTerm evaluateMultiplicative(KwTokenizer& tokenizer, FPName property);
    FPTerm evaluateUnary(KwTokenizer& tokenizer, FPName property);
    FPTerm evaluatePrimary(KwTokenizer& tokenizer, FPName property);
    KwValue evaluateText(const KwValue& specified, FPName property, bool content);
    KwValue resolveInheritEtc(const KwValue& result, FPName property);
    KwValue checkByProperty(const KwValue& result, const KwValue& specified, FPName property);
    KwValue checkFloat(const KwValue& result, FPName property);
    KwValue computeFunction(KwName function, int32_t count, KwValue* args,
        const std::vector<KwValue>& all, FPName property);
    KwValue propertyFunction(KwName function, int32_t count, KwValue* args, FPName property);
    bool mixesUnits(const KwValue& a, const KwValue& b) const;
    bool enter();
    void leave() { --depth_; }

    friend class FPCallFrame;

    FObject* element_;
    // The names of the calls being evaluated, innermost last. A call is
    // nested inside the limit, so the stack needs no allocation.
    KwName functions_[MAX_NESTING];
    int32_t functionCount_ = 0;
    // Nesting of expressions being read (parentheses, calls, signs).
    int32_t depth_ = 0;
};

// True for the names of the expression language's functions.
RYNENGINE_API bool isFunctionName(KwName name);
// The RGB colour of three numbers or percentages (0 to 255, percentages
// of 256), clamped; null for anything else, reported as 0x321C by a strict
// evaluator.
RYNENGINE_API KwValue makeRgbColor(
    FPEvaluator& evaluator, const KwValue& r, const KwValue& g, const KwValue& b);
// The CMYK colour of four plain numbers.
RYNENGINE_API KwValue makeCmykColor(
    const KwValue& c, const KwValue& m, const KwValue& y, const KwValue& k);
// The value of the rgb-icc function for its first ten arguments.
RYNENGINE_API KwValue evaluateIccColor(FPEvaluator& evaluator, const KwValue* arguments);
// One property of a user-interface font (icon, caption, small-caption,
// menu, message-box, status-bar), or the null value.
RYNENGINE_API KwValue evaluateSystemFont(KwName fontName, KwName propertyName);
// A number, length or percentage in a context-dependent unit made
// absolute for the property of the element.
RYNENGINE_API KwValue resolveRelativeUnits(
    const KwValue& value, FPName property, const FObject* element);

} // namespace RynEngine
