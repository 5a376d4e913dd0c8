/*
 * Evaluates calls in the expression language. evaluateFunction starts after the "(" has been read,
 * takes the arguments one expression at a time up to the ")", lets checkFunctionArguments refuse
 * them, notes the call, and hands them to computeFunction. That method first answers the functions
 * that work from their arguments alone, then those that ask the bound element, passing the
 * property lookups on to propertyFunction. A call holds one level of depth_ and one slot of
 * functions_ while it runs, and FPCallFrame gives both back on return.
 */
#include "Properties/FPEvaluator.h"

#include "FPEvalLimits.h"
#include "FPEvalNames.h"

#include <RynEngine/FOTree/FObject.h>

#include <KwCommon/KwParser.h>
#include <KwCommon/KwTokenizer.h>

#include <array>
#include <vector>

namespace RynEngine {

namespace {

// One-character tokens come back from nextToken() as their character code, so these compare with
// its result directly.
constexpr int32_t TOKEN_OPEN = '(';
constexpr int32_t TOKEN_CLOSE = ')';
constexpr int32_t TOKEN_COMMA = ',';
constexpr int32_t TOKEN_HASH = '#';
constexpr int32_t TOKEN_BAR = '|';
// Size of the argument array in evaluateFunction. evaluateIccColor takes ten arguments through a
// bare pointer, so this must not drop below ten.
constexpr int32_t MAX_ARGS = FPEvalLimits::MAX_POSITIONAL_ARGUMENTS;

// Orders two values when both are numbers of one unit (after conversion
// to the standard unit); any other pair is unordered.
bool lessThan(const KwValue& a, const KwValue& b)
{
    // False here means "not known to be less", not "greater or equal". The min and max branches
    // rely on this to fall back to their first argument.
    if (!a.isNumeric() || !b.isNumeric())
        return false;
    KwValue na = a.normalizeUnit();
    KwValue nb = b.normalizeUnit();
    // Two plain numbers are compared even when their unit types differ; other pairs must share a
    // unit type after normalizing.
    if (na.getUnitType() != nb.getUnitType() && !(na.isNumber() && nb.isNumber()))
        return false;
    return na.getRealValue(na.getUnitType()) < nb.getRealValue(nb.getUnitType());
}

// The functions whose arguments are evaluated with no property: they name
// properties or give colours and fonts.
bool takesUndefinedArguments(KwName f)
{
    const FPEvalNames& n = evalNames();
    switch (static_cast<KwNameEnum>(f)) {
    case KN_cmyk:
    case KN_rgb:
    case KN_rgb_icc:
    case KN_system_color:
        return true;
    default:
        break;
    }
    return f == n.fromNearestSpecifiedValue || f == n.fromPageMasterRegion || f == n.fromParent
        || f == n.fromTableColumn || f == n.inheritedPropertyValue || f == n.mergePropertyValues
        || f == n.systemFont;
}

// These names are also listed in takesUndefinedArguments, because propertyFunction expects its
// argument to arrive as a name. Keep the two lists in step when adding one.
bool isPropertyFunction(KwName f)
{
    const FPEvalNames& n = evalNames();
    return f == n.fromNearestSpecifiedValue || f == n.fromPageMasterRegion || f == n.fromParent
        || f == n.fromTableColumn || f == n.inheritedPropertyValue || f == n.mergePropertyValues;
}

// For these functions rect(1pt 2pt 3pt 4pt) reads the same as the form with commas; for others a
// missing comma makes the call null.
bool acceptsMissingSeparator(KwName f)
{
    return f == KN_rect || f == evalNames().rectTwin || f == KN_repeat;
}

UnicodeString textOf(const KwValue& v)
{
    return v.isString() ? v.getStringValue() : v.toString();
}

// The properties that take repeat(): the members of the two four-sided
// extension families whose initial value is normal.
bool takesRepeat(FPName property)
{
    if (!property.isExtProperty())
        return false;
    KwValue initial = property.getInitialValue();
    if (!initial.isName() || initial.getNameValue() != KN_normal)
        return false;
    // The shorthand itself qualifies, and so does a longhand that belongs to one. An extension
    // property outside any shorthand is refused even if its initial value is normal.
    return property.isShorthand() || !property.getShorthandName().isEmpty();
}

// rect(): four arguments, each read again as a value, under the sides top,
// right, bottom and left; the box is the one component of the result.
KwValue makeRect(int32_t count, const KwValue* a, KwName name, int32_t tokenizerType)
{
    if (count != 4)
        return KwValue();
    KwValue box = KwValue::makeCompound();
    const KwNameEnum sides[4] = { KN_top, KN_right, KN_bottom, KN_left };
    for (int i = 0; i < 4; ++i)
        box.setNamedItem(KwName(sides[i]), KwParser::parse(a[i].toString(), tokenizerType));
    KwValue result = KwValue::makeCompound();
    result.setNamedItem(name, box);
    return result;
}

} // namespace

// Restores the tokenizer's type and the evaluator's call stack on every way
// out of a call. The call is entered inside the nesting limit, so the stack
// has room.
class FPCallFrame {
public:
    // Construct this only after enter() has returned true: the destructor calls leave(), which
    // undoes that enter(). As a call takes a level of depth_ before it takes a slot,
    // functionCount_ stays within the array.
    FPCallFrame(FPEvaluator& evaluator, KwName function, KwTokenizer& tokenizer)
        : evaluator_(evaluator)
        , tokenizer_(tokenizer)
        , type_(tokenizer.getType())
    {
        evaluator_.functions_[evaluator_.functionCount_++] = function;
    }
    FPCallFrame(const FPCallFrame&) = delete;
    FPCallFrame& operator=(const FPCallFrame&) = delete;
    ~FPCallFrame()
    {
        tokenizer_.setType(type_);
        --evaluator_.functionCount_;
        evaluator_.leave();
    }

private:
    FPEvaluator& evaluator_;
    KwTokenizer& tokenizer_;
    int32_t type_;
};

bool isFunctionName(KwName name)
{
    switch (static_cast<KwNameEnum>(name)) {
    case KN_cmyk:
    case KN_leader:
    case KN_local:
    case KN_max:
    case KN_min:
    case KN_rect:
    case KN_repeat:
    case KN_rgb:
    case KN_rgb_icc:
    case KN_round:
    case KN_string:
    case KN_system_color:
    case KN_url:
    case KN_attr:
    case KN_content:
    case KN_counter:
    case KN_counters:
    case KN_target_counter:
    case KN_target_counters:
    case KN_target_text:
        return true;
    default:
        break;
    }
    // The switch above has settled the built-in names, so the lists below serve only names with
    // higher IDs. If one of those names becomes built-in, it needs a case in the switch, or this
    // test will reject it.
    if (name.isEmpty() || name.getID() < KN__BUILTIN_COUNT)
        return false;
    const FPEvalNames& n = evalNames();
    for (KwName f : { n.abs, n.bodyStart, n.ceiling, n.floor, n.fromNearestSpecifiedValue,
             n.fromPageMasterRegion, n.fromParent, n.fromTableColumn, n.inheritedPropertyValue,
             n.labelEnd, n.mergePropertyValues, n.proportionalColumnWidth, n.calc, n.systemFont,
             n.attrNs, n.rectTwin }) {
        if (f == name)
            return true;
    }
    // A name accepted here needs no branch in computeFunction; without one it reaches the final
    // null there.
    for (KwName f : n.nullFunctions) {
        if (f == name)
            return true;
    }
    return false;
}

KwValue FPEvaluator::evaluateFunction(KwName function, KwTokenizer& tokenizer, FPName property)
{
    if (!enter())
        return KwValue();
    // From here on every return, including the early null ones, restores the tokenizer type and
    // the nesting counts.
    FPCallFrame frame(*this, function, tokenizer);
    const FPEvalNames& names = evalNames();
    if (function == names.calc && isCssElement())
        tokenizer.setType(KwTokenizer::TYPE_CSS_CALC);

    // The arguments are kept twice. args holds those matched by position, with joined pairs as one
    // value and unfilled slots left null, so computeFunction can index a missing argument. all
    // holds each expression as read, without the size limit.
    std::array<KwValue, MAX_ARGS> args;
    std::vector<KwValue> all;
    int32_t count = 0;
    // The text up to ")" is taken raw, since an address is not an expression. This path returns
    // before the argument check and the noting of calls.
    if (function == KN_url) {
        UnicodeString text = tokenizer.nextSeparatedValue(u')');
        args[0] = KwValue(text, KW_UNIT_NONE);
        return KwValue(text, KW_UNIT_URI);
    }
    FPName argProperty = takesUndefinedArguments(function) ? FPName() : property;
    bool icc = function == KN_rgb_icc;
    for (;;) {
        // Taken before the separator is read, so the progress test below covers the whole round.
        int32_t before = tokenizer.getPtr();
        int32_t t = tokenizer.nextToken();
        if (t == KwTokenizer::TOKEN_END)
            return KwValue();
        if (t == TOKEN_CLOSE)
            break;
        bool join = false;
        if (!all.empty()) {
            if (t == TOKEN_BAR)
                join = true;
            else if (t != TOKEN_COMMA && acceptsMissingSeparator(function))
                tokenizer.pushBack();
            else if (t != TOKEN_COMMA)
                return KwValue();
        } else {
            tokenizer.pushBack();
        }
        bool hash = false;
        // In rgb-icc a "#" may stand before the first argument and before the fourth (count is 3
        // by then). It is read apart and put back in front of the argument's text.
        if (icc && !join && (all.empty() || count == 3)) {
            if (tokenizer.nextToken() == TOKEN_HASH)
                hash = true;
            else
                tokenizer.pushBack();
        }
        KwValue arg = evaluateExpression(tokenizer, argProperty);
        // If neither a separator nor an expression moved the tokenizer forward, the next round
        // would start at the same place and the loop would not end.
        if (tokenizer.getPtr() <= before)
            return KwValue();
        if (hash)
            arg = KwValue(UnicodeString(u"#") + textOf(arg), KW_UNIT_NONE);
        // The bar ties two expressions into one argument. For a|b, the first round sets args[0] to
        // a and count to 1; this round replaces args[0] with the parsed "a|b" and leaves count at
        // 1, while all holds a and b separately.
        if (join && count > 0) {
            KwValue joined = KwParser::parse(
                all.back().toString() + UnicodeString(u"|") + arg.toString(), tokenizer.getType());
            all.push_back(arg);
            if (count <= MAX_ARGS)
                args[count - 1] = joined;
            continue;
        }
        all.push_back(arg);
        // Arguments beyond the limit are still read and counted, but survive only in all.
        if (count < MAX_ARGS)
            args[count] = arg;
        ++count;
    }
    int32_t kept = count < MAX_ARGS ? count : MAX_ARGS;
    // The array is passed as mutable, so an override may change arguments before they are noted
    // and computed.
    if (!checkFunctionArguments(function, kept, args.data()))
        return KwValue();
    noteFunctionCall(function, kept, args.data());
    return computeFunction(function, kept, args.data(), all, property);
}

KwValue FPEvaluator::computeFunction(
    KwName f, int32_t count, KwValue* a, const std::vector<KwValue>& all, FPName property)
{
    const FPEvalNames& n = evalNames();
    // Built-in names can be case labels; the names from evalNames() are run-time values and are
    // compared one by one further down.
    switch (static_cast<KwNameEnum>(f)) {
    case KN_min:
        // min(5, 3) asks whether 3 is less than 5 and gives 3. If the two cannot be ordered, the
        // first argument is the result, as in max.
        return lessThan(a[1], a[0]) ? a[1] : a[0];
    case KN_max:
        return lessThan(a[0], a[1]) ? a[1] : a[0];
    case KN_round:
        return a[0].round();
    case KN_cmyk:
        return makeCmykColor(a[0], a[1], a[2], a[3]);
    case KN_rgb:
        return makeRgbColor(*this, a[0], a[1], a[2]);
    case KN_rgb_icc:
        return evaluateIccColor(*this, a);
    case KN_system_color:
        return a[0].isName() ? evaluateColorName(a[0].getNameValue()) : KwValue();
    case KN_rect:
        // Outside a CSS evaluator the box is stored under rectTwin, so both spellings give the
        // same component name.
        return makeRect(count, a, isCssEvaluator() ? f : n.rectTwin, getTokenizerType());
    case KN_repeat: {
        if (!takesRepeat(property))
            return KwValue();
        UnicodeString text(u"repeat( ");
        // Rebuilt from all, so arguments past the positional limit are included. Arguments a and b
        // give "repeat( a b )", without the comma, which repeat accepts when read again.
        for (const KwValue& v : all)
            text += v.toString() + UnicodeString(u" ");
        text += u')';
        return KwValue(text, KW_UNIT_NONE);
    }
    case KN_local:
    case KN_content:
        // Generated content comes with the CSS documents.
        return KwValue();
    default:
        break;
    }
    if (f == n.abs)
        return a[0].abs();
    if (f == n.ceiling)
        return a[0].ceiling();
    if (f == n.floor)
        return a[0].floor();
    if (f == n.systemFont)
        return a[0].isName() && a[1].isName()
            ? evaluateSystemFont(a[0].getNameValue(), a[1].getNameValue())
            : KwValue();
    if (f == n.rectTwin)
        return makeRect(count, a, isCssEvaluator() ? f : n.rectTwin, getTokenizerType());
    // The rest needs the element.
    if (!element_)
        return KwValue();
    if (isPropertyFunction(f))
        return propertyFunction(f, count, a, property);
    // The arithmetic was already done while the argument was read, under the tokenizer type set in
    // evaluateFunction.
    if (f == n.calc)
        return a[0];
    if (f == n.bodyStart)
        return element_->getBodyStart();
    if (f == n.labelEnd)
        return element_->getLabelEnd();
    if (f == n.proportionalColumnWidth)
        return property.getLocalName() == KN_column_width
            ? element_->getProportionalColumnWidth(property, a[0])
            : KwValue();
    // Supplies the type for attr and attrNs when the call gives none. The order decides for a
    // property that takes several kinds: string wins over url, and url over color.
    auto defaultType = [&](const KwValue& given) {
        if (!given.isNull())
            return given;
        if (property.takesString())
            return KwValue(KN_string);
        if (property.takesUriSpecification())
            return KwValue(KN_url);
        if (property.takesColor())
            return KwValue(KN_color);
        return KwValue();
    };
    switch (static_cast<KwNameEnum>(f)) {
    case KN_leader:
        return element_->evaluateLeader(a[0]);
    case KN_string:
        return wrapForCalc(element_->evaluateString(a[0].getNameValue(), a[1].getNameValue()));
    case KN_attr:
        return wrapForCalc(element_->evaluateAttr(KwValue(), a[0], defaultType(a[1]), a[2]));
    case KN_counter:
        return wrapForCalc(KwValue(
            element_->evaluateCounter(a[0].getNameValue(), a[1].getNameValue()), KW_UNIT_NONE));
    case KN_counters:
        return KwValue(
            element_->evaluateCounters(a[0].getNameValue(), textOf(a[1]), a[2].getNameValue()),
            KW_UNIT_NONE);
    case KN_target_counter:
        return wrapForCalc(
            KwValue(element_->evaluateTargetCounter(a[0], a[1].getNameValue(), a[2].getNameValue()),
                KW_UNIT_NONE));
    case KN_target_counters:
        return KwValue(element_->evaluateTargetCounters(
                           a[0], a[1].getNameValue(), textOf(a[2]), a[3].getNameValue()),
            KW_UNIT_NONE);
    case KN_target_text:
        return wrapForCalc(element_->evaluateTargetText(a[0], a[1]));
    default:
        break;
    }
    // Takes the same call as attr with the arguments shifted by one: the first fills the slot attr
    // leaves null, and the last slot is null here.
    if (f == n.attrNs)
        return element_->evaluateAttr(a[0], a[1], defaultType(a[2]), KwValue());
    // local and the CSS functions that give nothing.
    return KwValue();
}

// from-parent() and its kin: the element's value of that kind for the
// named property, or for the property being evaluated.
KwValue FPEvaluator::propertyFunction(KwName f, int32_t count, KwValue* a, FPName property)
{
    // A shorthand gets no lookup: the call is kept as text with empty parentheses, and its
    // argument is dropped.
    if (property.isShorthand())
        return KwValue(f.toString() + UnicodeString(u"()"), KW_UNIT_NONE);
    FPName target = property;
    if (count > 0) {
        FPName named = a[0].isName() ? FPName(a[0].getNameValue()) : FPName();
        // A shorthand named as the argument is ignored, and the property being evaluated stays the
        // target.
        if (!named.isShorthand())
            target = named;
    }
    const FPEvalNames& n = evalNames();
    if (f == n.fromParent)
        return element_->getParentPropertyValue(target);
    if (f == n.fromNearestSpecifiedValue)
        return element_->getNearestSpecifiedValue(target);
    if (f == n.fromPageMasterRegion)
        return element_->getPageMasterRegionValue(target);
    if (f == n.fromTableColumn)
        return element_->getColumnPropertyValue(target);
    if (f == n.inheritedPropertyValue)
        return element_->getStoredPropertyValue(target);
    // Only mergePropertyValues is left, because the caller admits just the names in
    // isPropertyFunction. A name added there needs its own branch above this line.
    return element_->getMergedPropertyValue(target);
}

} // namespace RynEngine
