/*
 * Evaluates a specified property value: text goes through a recursive-descent parser, single
 * tokens are resolved directly, and compound values item by item. evaluate() is the entry;
 * afterwards it resolves inherit-like keywords and currentColor against the element and applies
 * checks particular to the property. Inside an expression, control descends from sums to products,
 * signs and primaries, with FPTerm carrying intermediate results. The methods share a nesting
 * depth that bounds the recursion and an element that may be null. A null result from the parser
 * means failure, and the caller chooses between null and the value as specified.
 */
#include "Properties/FPEvaluator.h"

#include "FPEvalNames.h"
#include "FPTerm.h"

#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/Formatter.h>

#include <KwCommon/KwChar.h>
#include <KwCommon/KwColor.h>
#include <KwCommon/KwDocument.h>
#include <KwCommon/KwNameScope.h>
#include <KwCommon/KwNamedValueMap.h>
#include <KwCommon/KwParser.h>
#include <KwCommon/KwTokenizer.h>

namespace RynEngine {

namespace {

constexpr int32_t INVALID_PROPERTY_VALUE = 0x320D;

constexpr int32_t TOKEN_OPEN = '(';
constexpr int32_t TOKEN_CLOSE = ')';
constexpr int32_t TOKEN_TIMES = '*';
constexpr int32_t TOKEN_PLUS = '+';
constexpr int32_t TOKEN_COMMA = ',';
constexpr int32_t TOKEN_MINUS = '-';
constexpr int32_t TOKEN_SLASH = '/';

// An index outside the text counts as no white space, so callers may look before the start or past
// the end.
bool isSpaceAt(const UnicodeString& text, int32_t at)
{
    return at >= 0 && at < text.length() && KwChar::isWhitespace(text.charAt(at));
}

// The tokenizer stands just behind a "+" or "-": the sign starts the next
// item of a list when it follows white space and touches what comes next.
bool signStartsListItem(const KwTokenizer& tokenizer)
{
    const UnicodeString& text = tokenizer.getText();
    int32_t at = tokenizer.getPtr();
    // In "1 -2" the pointer is at 3 behind the sign: index 1 is a space and index 3 is not, so the
    // sign opens a new item. In "1 - 2" index 3 is a space, and the sign is an operator.
    return isSpaceAt(text, at - 2) && at < text.length() && !isSpaceAt(text, at);
}

} // namespace

FPEvaluator::FPEvaluator(FObject* element)
    : element_(element)
{
}

FPEvaluator::~FPEvaluator() = default;

int32_t FPEvaluator::getTokenizerType() const
{
    return isCssElement() ? KwTokenizer::TYPE_CSS : KwTokenizer::TYPE_XSLFO;
}

// Lower-cases the name and takes off the prefix that removeKWprefix knows. The shortened text has
// to be interned again to become a name; without a prefix the lower-case name serves.
KwName FPName::normalizeCssName(KwName name)
{
    KwName lower = lowerCaseName(name);
    UnicodeString text = lower.toString();
    if (removeKWprefix(text))
        return KwNameTable::getSharedNameEnum(text);
    return lower;
}

KwName FPEvaluator::normalizeName(KwName name) const
{
    return isCssElement() ? FPName::normalizeCssName(name) : name;
}

// The name as written is tried first, and its normalised form just for CSS elements. If neither is
// a function the original comes back, so a keyword keeps its spelling.
KwName FPEvaluator::normalizeFunctionName(KwName name) const
{
    if (!isCssElement() || isFunctionName(name))
        return name;
    KwName n = normalizeName(name);
    return isFunctionName(n) ? n : name;
}

KwName FPEvaluator::normalizeEnumToken(KwName keyword, FPName property) const
{
    (void)property;
    return keyword;
}

// This asks about the element, while isCssEvaluator() decides on strict checking and reports. The
// two can differ: checkByProperty has a case for a CSS element under an evaluator that is not CSS.
bool FPEvaluator::isCssElement() const
{
    return element_ && element_->isCSS();
}

bool FPEvaluator::isIntegerArgument(const KwValue& value) const
{
    return value.isNumber();
}

// Null without an element or without a formatter, so callers must test the result.
RySettings* FPEvaluator::getSettings() const
{
    Formatter* formatter = element_ ? element_->getFormatter() : nullptr;
    return formatter ? formatter->getSettings() : nullptr;
}

KwValue FPEvaluator::resolveRelativeValue(const KwValue& value, FPName property)
{
    return resolveRelativeUnits(value, property, element_);
}

void FPEvaluator::reportError(int32_t code, const UnicodeString& text1, const UnicodeString& text2)
{
    (void)code;
    (void)text1;
    (void)text2;
}

KwName FPEvaluator::getMessagePropertyName(KwName name) const
{
    (void)name;
    return KwName();
}

bool FPEvaluator::checkFunctionArguments(KwName function, int32_t count, KwValue* arguments)
{
    (void)function;
    (void)count;
    (void)arguments;
    return true;
}

void FPEvaluator::noteFunctionCall(KwName function, int32_t count, KwValue* arguments)
{
    (void)function;
    (void)count;
    (void)arguments;
}

void FPEvaluator::evaluateValueList(
    FPName property, const KwValue& value, std::vector<KwValue>& items)
{
    (void)property;
    (void)value;
    (void)items;
}

// A CSS evaluator reports through its own reportError, others through the element. Without an
// element the latter has nowhere to go and is dropped.
void FPEvaluator::reportEvaluationError(
    int32_t code, const UnicodeString& text1, const UnicodeString& text2)
{
    if (isCssEvaluator())
        reportError(code, text1, text2);
    else if (element_)
        element_->reportError(code, text1, text2, UnicodeString());
}

// A name that is no colour comes back as that name, not as null, so the caller can still use it as
// a keyword.
KwValue FPEvaluator::evaluateColorName(KwName name) const
{
    KwColor color(name);
    if (color.isInvalid())
        return KwValue(name);
    return KwValue(color);
}

KwName FPEvaluator::getCurrentFunction() const
{
    // functions_ is used as a stack with functionCount_ as its height. With calc below abs, the
    // current function is abs and the enclosing one calc.
    return functionCount_ == 0 ? KwName() : functions_[functionCount_ - 1];
}

KwName FPEvaluator::getEnclosingFunction() const
{
    return functionCount_ < 2 ? KwName() : functions_[functionCount_ - 2];
}

// Every successful call must be matched by leave() on the way out. A refused call has counted
// nothing, so its caller returns without leave().
bool FPEvaluator::enter()
{
    if (depth_ >= MAX_NESTING)
        return false;
    ++depth_;
    return true;
}

// ---------------------------------------------------------------------------
// evaluate

KwValue FPEvaluator::evaluate(const KwValue& specified, FPName property, bool* noted)
{
    bool content = property.getLocalName() == KN_content;
    // The notes are cleared and read back just when the caller asks. The recursive calls for
    // components pass no pointer and so do not wipe what earlier components noted.
    if (noted)
        clearNotedCalls();
    KwValue result;
    // A colour is taken whole even where the value type also counts it as compound.
    if (specified.isColor() || !specified.isCompound()) {
        if (specified.isUnknownString())
            result = evaluateText(specified, property, content);
        else
            result = evaluateSingleValue(specified, property);
    } else {
        // Each component under the same property. Compound values nest only
        // as deep as the value type allows.
        if (!enter())
            return isCssEvaluator() ? KwValue() : specified;
        result = KwValue::makeCompound();
        KwNamedValueMap* items = specified.getNamedValueMap();
        // Each item runs through the whole of evaluate(), so inherit-like keywords and property
        // checks apply to it before the compound is checked as well.
        for (int32_t i = 0; items && i < items->size(); ++i)
            result.setNamedItem(items->getName(i), evaluate(items->getValue(i), property));
        leave();
    }
    if (noted)
        *noted = hasNotedCalls();
    if (element_) {
        if (result.isName() && FPName::isInheritEtcKeyword(result.getNameValue())) {
            // An id does not take its value from another element, so such a keyword gives null
            // here.
            if (property.getLocalName() == KN_id)
                return KwValue();
            result = resolveInheritEtc(result, property);
        } else if (result.isColor() && result.getColorValue().isCurrentColor()) {
            // For the color property itself the stored value is taken, because the computed one is
            // the very value being worked out.
            FPName color(KN_color);
            result = property.getLocalName() == KN_color ? element_->getStoredPropertyValue(color)
                                                         : element_->getComputedProperty(color);
        }
    }
    return checkByProperty(result, specified, property);
}

KwValue FPEvaluator::evaluateText(const KwValue& specified, FPName property, bool content)
{
    const UnicodeString text = specified.getStringValue();
    KwTokenizer tokenizer(text, getTokenizerType());
    // Text that does not start with a readable expression is kept as specified, even in a strict
    // evaluation.
    KwValue first = evaluateExpression(tokenizer, property);
    if (first.isNull())
        return specified;
    if (tokenizer.nextToken() == KwTokenizer::TOKEN_END)
        return first;
    // The token goes back so that the loop below, which starts from the tokenizer, sees it again.
    tokenizer.pushBack();
    // Something follows the first expression, but the property takes one value: a strict
    // evaluation reports it and gives null, any other keeps the text whole.
    if (!property.takesComplexSyntax()) {
        if (isCssEvaluator()) {
            reportError(INVALID_PROPERTY_VALUE, getMessagePropertyName(KwName()).toString(), text);
            return KwValue();
        }
        return specified;
    }
    // The list is rebuilt as text from evaluated items. A comma is added directly and a space
    // precedes the next item, so items a and b parted by " , " become "a, b". For content the
    // pieces are joined without spaces.
    UnicodeString built = content ? first.toString() : first.toValueText();
    for (;;) {
        int32_t before = tokenizer.getPtr();
        int32_t t = tokenizer.nextToken();
        if (t == KwTokenizer::TOKEN_END)
            break;
        if (t == TOKEN_COMMA) {
            if (isCssEvaluator() && property.takesListSyntax()) {
                reportError(INVALID_PROPERTY_VALUE, getMessagePropertyName(KwName()).toString(),
                    UnicodeString(u","));
                return KwValue();
            }
            built += u',';
            continue;
        }
        tokenizer.pushBack();
        KwValue next = evaluateExpression(tokenizer, property);
        // An item that fails, or that moves the tokenizer no further, drops everything built so
        // far in favour of the original text. The position test also keeps the loop from running
        // for ever.
        if (next.isNull() || tokenizer.getPtr() <= before) {
            built = text;
            break;
        }
        if (!content)
            built += u' ';
        built += content ? next.toString() : next.toValueText();
    }
    return KwValue(built, KW_UNIT_NONE);
}

// Uses element_ without a test; evaluate() calls it where the element is known to exist.
KwValue FPEvaluator::resolveInheritEtc(const KwValue& result, FPName property)
{
    KwName keyword = result.getNameValue();
    bool css = element_->isCSS();
    if (keyword == KN_inherit) {
        // A CSS pseudo-element box inherits through its originating element;
        // boxes of that kind come with the CSS documents.
        KwValue v = element_->getParentPropertyValue(property);
        // The parent's value may itself be such a keyword. Directly under the root there is
        // nothing further up to ask, so the root's default stands in.
        if (css && v.isName() && FPName::isInheritEtcKeyword(v.getNameValue())) {
            FOElement* parent = element_->getParentFO();
            if (parent && parent->isRoot()) {
                if (const FObject* root = kw_cast<FObject>(parent))
                    v = root->getDefaultPropertyValue(property);
            }
        }
        return v;
    }
    // Outside CSS the remaining keywords are handed back unresolved.
    if (!css)
        return result;
    // unset on an inheritable property takes the stored value. On other properties it takes the
    // default, as do the keywords left over.
    if (keyword == KN_unset && property.isInheritable())
        return element_->getStoredPropertyValue(property);
    return element_->getDefaultPropertyValue(property);
}

KwValue FPEvaluator::checkByProperty(
    const KwValue& result, const KwValue& specified, FPName property)
{
    switch (static_cast<KwNameEnum>(property.getLocalName())) {
    case KN_float:
        return isCssEvaluator() ? checkFloat(result, property) : result;
    case KN_id:
        if (result.isName())
            return result;
        // isCssElement() is false without an element, so element_ can be used inside this branch.
        if (!isCssEvaluator() && isCssElement() && !specified.isNull()) {
            // A name of document data belongs to the document's scope.
            UnicodeString text
                = specified.isString() ? specified.getStringValue() : specified.toString();
            KwDocument* doc = element_->getOwnerDocument();
            KwNameScope* scope = doc ? doc->getNameScope() : nullptr;
            return KwValue(scope ? scope->getName(text) : KwName(text));
        }
        return KwValue();
    case KN_number_columns_spanned:
    case KN_number_rows_spanned:
        // A span that is not yet a number is parsed again as XSL-FO text, even for a CSS element,
        // so the string "3" becomes the number 3.
        if (!isCssEvaluator() && !result.isNull() && !result.isNumber())
            return KwParser::parse(result.isString() ? result.getStringValue() : result.toString(),
                KwTokenizer::TYPE_XSLFO);
        return result;
    default:
        return result;
    }
}

// float in a strict evaluation: at most one keyword of each class, and at
// least one that places the float.
KwValue FPEvaluator::checkFloat(const KwValue& result, FPName property)
{
    std::vector<KwValue> items;
    evaluateValueList(property, result, items);
    // With fewer than two items no keywords can clash, and the value passes as it is.
    if (items.size() < 2)
        return result;
    // Classes 0 to 4 place the float; 5 (page) and 6 (next) do not count for that. "left right"
    // fills class 4 twice and is refused, "page next" fills no placing class and is refused, and
    // "top left" passes.
    bool filled[7] = {};
    for (const KwValue& item : items) {
        int cls = -1;
        switch (static_cast<KwNameEnum>(item.getNameValue())) {
        case KN_before:
        case KN_after:
            cls = 0;
            break;
        case KN_top:
        case KN_bottom:
            cls = 1;
            break;
        case KN_start:
        case KN_end:
            cls = 2;
            break;
        case KN_inside:
        case KN_outside:
            cls = 3;
            break;
        case KN_left:
        case KN_right:
            cls = 4;
            break;
        case KN_page:
            cls = 5;
            break;
        default:
            if (item.isName() && item.getNameValue() == evalNames().next)
                cls = 6;
            break;
        }
        if (cls < 0)
            continue;
        if (filled[cls]) {
            reportError(INVALID_PROPERTY_VALUE, getMessagePropertyName(KwName()).toString(),
                item.getNameValue().toString());
            return KwValue();
        }
        filled[cls] = true;
    }
    if (!filled[0] && !filled[1] && !filled[2] && !filled[3] && !filled[4]) {
        reportError(
            INVALID_PROPERTY_VALUE, getMessagePropertyName(KwName()).toString(), result.toString());
        return KwValue();
    }
    return result;
}

// ---------------------------------------------------------------------------
// Expressions

KwValue FPEvaluator::evaluateExpression(KwTokenizer& tokenizer, FPName property)
{
    // A term is settled into a plain value at this outer edge; nested expressions go through
    // evaluateTerm and stay unsettled.
    return evaluateTerm(tokenizer, property).settle();
}

FPTerm FPEvaluator::evaluateTerm(KwTokenizer& tokenizer, FPName property)
{
    if (!enter())
        return FPTerm();
    // A property that takes names or strings but no numbers goes straight to a primary, so
    // operators behind it are left for the caller.
    FPTerm v = (!property.takesStringNameEtc() || property.takesNumeric())
        ? evaluateAdditive(tokenizer, property)
        : evaluatePrimary(tokenizer, property);
    leave();
    return v;
}

// At least one side must be a relative length: 1em + 1pt counts as mixed, whereas 1cm + 1in and
// 2em + 1em do not.
bool FPEvaluator::mixesUnits(const KwValue& a, const KwValue& b) const
{
    return (a.isRelativeLength() || b.isRelativeLength()) && a.getUnitType() != b.getUnitType();
}

FPTerm FPEvaluator::evaluateAdditive(KwTokenizer& tokenizer, FPName property)
{
    FPTerm left = evaluateMultiplicative(tokenizer, property);
    // The loop folds to the left, so 5 - 2 - 1 is (5 - 2) - 1 = 2.
    while (!left.isNull()) {
        int32_t t = tokenizer.nextToken();
        if (t != TOKEN_PLUS && t != TOKEN_MINUS) {
            tokenizer.pushBack();
            break;
        }
        // The sign is handed back unread and ends this item; evaluateText then starts its next
        // expression with it.
        if (property.takesComplexSyntax() && signStartsListItem(tokenizer)) {
            tokenizer.pushBack();
            break;
        }
        FPTerm right = evaluateMultiplicative(tokenizer, property);
        if (right.isNull())
            return FPTerm();
        if (isCssEvaluator() && !left.powered && !right.powered
            && mixesUnits(left.value, right.value)) {
            // Mixed units are brought to one before they are added; without
            // an element there is nothing to measure them against.
            if (!element_)
                return left;
            left.value = resolveRelativeUnits(left.value, property, element_);
            right.value = resolveRelativeUnits(right.value, property, element_);
        }
        left = addTerms(left, right, t == TOKEN_MINUS);
    }
    return left;
}

FPTerm FPEvaluator::evaluateMultiplicative(KwTokenizer& tokenizer, FPName property)
{
    FPTerm left = evaluateUnary(tokenizer, property);
    while (!left.isNull()) {
        int32_t t = tokenizer.nextToken();
        enum { TIMES, DIVIDE, MODULO, NONE } op = NONE;
        if (t == TOKEN_TIMES) {
            op = TIMES;
        } else if (t == KwTokenizer::TOKEN_NAME) {
            KwName n = tokenizer.getTokenValue().getNameValue();
            if (n == KN_div)
                op = DIVIDE;
            else if (n == evalNames().mod)
                op = MODULO;
        } else if (t == TOKEN_SLASH && isCssElement() && getCurrentFunction() == evalNames().calc) {
            op = DIVIDE;
        }
        if (op == NONE) {
            tokenizer.pushBack();
            break;
        }
        // The right operand is read as a unary term, so 2 * -3 works and * binds more tightly than
        // + and -.
        FPTerm right = evaluateUnary(tokenizer, property);
        if (right.isNull())
            return FPTerm();
        if (op == TIMES)
            left = multiplyTerms(left, right);
        else if (op == DIVIDE)
            left = divideTerms(left, right);
        else
            left = moduloTerms(left, right);
    }
    return left;
}

FPTerm FPEvaluator::evaluateUnary(KwTokenizer& tokenizer, FPName property)
{
    int32_t t = tokenizer.nextToken();
    if (t == KwTokenizer::TOKEN_END)
        return FPTerm();
    // A leading plus is accepted for CSS elements alone; otherwise it goes on to evaluatePrimary.
    // Signs may repeat, --5 being 5, and as each one recurses, enter() limits their number.
    if (t == TOKEN_MINUS || (t == TOKEN_PLUS && isCssElement())) {
        if (!enter())
            return FPTerm();
        FPTerm v = evaluateUnary(tokenizer, property);
        leave();
        if (v.isNull() || t == TOKEN_PLUS)
            return v;
        return negateTerm(v);
    }
    tokenizer.pushBack();
    return evaluatePrimary(tokenizer, property);
}

FPTerm FPEvaluator::evaluatePrimary(KwTokenizer& tokenizer, FPName property)
{
    KwValue token = tokenizer.nextTokenValue();
    // Reads the type of the token just fetched, so it must follow nextTokenValue().
    int32_t t = tokenizer.getTokenType();
    if (t == KwTokenizer::TOKEN_END)
        return FPTerm();
    if (t == TOKEN_OPEN) {
        // A parenthesis may hold a product of lengths that the expression
        // around it divides again.
        FPTerm v = evaluateTerm(tokenizer, property);
        if (v.isNull() || tokenizer.nextToken() != TOKEN_CLOSE)
            return FPTerm();
        return v;
    }
    if (t == KwTokenizer::TOKEN_NAME) {
        KwName function = normalizeFunctionName(token.getNameValue());
        if (isFunctionName(function)) {
            if (tokenizer.nextToken() == TOKEN_OPEN)
                return evaluateFunction(function, tokenizer, property);
            // A function's name without a parenthesis is an ordinary keyword; the token read to
            // find out goes back.
            tokenizer.pushBack();
        }
        return evaluateSingleValue(token, property);
    }
    // A delimiter also presents itself as a string, and evaluateSingleValue would return it as a
    // value. Null here lets callers see that no operand was found.
    if (token.getUnitType() == KW_UNIT_DELIMITER && token.isString())
        return FPTerm();
    return evaluateSingleValue(token, property);
}

KwValue FPEvaluator::evaluateSingleValue(const KwValue& token, FPName property)
{
    if (token.isName()) {
        KwName n = normalizeName(token.getNameValue());
        // The normalised name is used for this test alone, so capitals do not hide the keyword in
        // CSS. evaluateKeyword gets the name as written.
        if (FPName::isInheritEtcKeyword(n))
            return KwValue(n);
        return evaluateKeyword(token.getNameValue(), property);
    }
    if (token.isString())
        return token;
    // A number or other such value is resolved against the property. If the property takes names
    // or strings but no numbers, it gives null, with a report in a strict evaluation.
    if (!property.takesStringNameEtc() || property.takesNumeric())
        return resolveRelativeValue(token, property);
    if (isCssEvaluator())
        reportError(
            INVALID_PROPERTY_VALUE, getMessagePropertyName(KwName()).toString(), token.toString());
    return KwValue();
}

KwValue FPEvaluator::wrapForCalc(const KwValue& value) const
{
    // Applies when the function being evaluated stands directly inside calc of a CSS element, as
    // abs does in calc(abs(x)). Its result goes through CSS text and is parsed again, and empty
    // text counts as 0 so that calc still has an operand.
    if (!isCssElement() || getEnclosingFunction() != evalNames().calc)
        return value;
    UnicodeString text = value.toCssText();
    if (text.isEmpty())
        text = u"0";
    return KwParser::parse(text, KwTokenizer::TYPE_XSLFO);
}

} // namespace RynEngine
