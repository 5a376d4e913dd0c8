/*
 * Decides whether a parsed value is acceptable for a property, and normalises some values while
 * doing so. Arrays are checked item by item, and single values branch on their kind to the tests
 * for numbers, names, strings and compounds. What a property takes is read from its flags and
 * keyword list, and the css argument selects between the CSS rules and the formatting-object
 * rules. Further functions help the expression parser to see whether a value goes on, and give
 * list markers their suffix.
 */
#include <RynEngine/Properties/FPName.h>

#include "FPNameText.h"

#include <KwCommon/KwColor.h>
#include <KwCommon/KwLength.h>
#include <KwCommon/KwNamedValueMap.h>
#include <KwCommon/KwTokenizer.h>
#include <KwCommon/KwUri.h>

#include <vector>

namespace RynEngine {

namespace {

// 16777215, which a float holds exactly, so the range test on a float value has a sharp upper
// limit.
constexpr int32_t kLargestRgb = 0xFFFFFF;

bool isKeyword(const KwValue& v, KwNameEnum k)
{
    return v.isName() && v.getNameValue() == k;
}

// Integer minimums: counts that must be at least 1, and maximum-repeats at
// least 0.
int32_t applyIntegerMinimum(int32_t name, int32_t i)
{
    // Values that are too small are raised and not refused: orphans of 0 becomes 1, and
    // maximum-repeats of -1 becomes 0. Integers of other properties pass through unchanged.
    switch (name) {
    case KN_column_count:
    case KN_column_number:
    case KN_grouping_size:
    case KN_hyphenation_ladder_count:
    case KN_hyphenation_push_character_count:
    case KN_hyphenation_remain_character_count:
    case KN_kwr_hyphenation_minimum_word_length:
    case KN_initial_page_number:
    case KN_number_columns_repeated:
    case KN_number_columns_spanned:
    case KN_number_rows_spanned:
    case KN_orphans:
    case KN_widows:
        return i <= 0 ? 1 : i;
    case KN_maximum_repeats:
        return i < 0 ? 0 : i;
    default:
        return i;
    }
}

KwValue uriValue(const UnicodeString& text)
{
    return KwValue(KwUri(text, KwUri::URISTR_URI).toString(), KW_UNIT_URI);
}

// Relative lengths are not included, so a compound part given in a font-relative unit does not
// pass the tests that use this.
bool isAbsoluteLengthOrPercent(const KwValue& v)
{
    return v.isAbsoluteLength() || v.isPercentage();
}

} // namespace

// The value may be replaced by its normalised form, so the caller must go on with the changed one.
// When a compound is refused, component receives the name of the part at fault if the pointer is
// not null.
bool FPName::checkPropertyValue(KwValue& value, KwName* component, bool css) const
{
    if (value.isArray()) {
        // Items are checked alike; normalised items replace the originals
        // in a new list.
        std::vector<KwValue> items;
        bool changed = false;
        const int32_t n = value.getItemCount();
        items.reserve(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) {
            KwValue item = value.getItem(i);
            // Works on a copy of the item, so when one item is refused the caller's array is still
            // as it was.
            if (!checkSingle(item, component, css))
                return false;
            // The kind is compared as well as the value, so a change of kind alone, such as a
            // number turned into a colour, also causes the list to be rebuilt.
            changed = changed || !(item == value.getItem(i)) || item.getKind() != value.getItem(i).getKind();
            items.push_back(item);
        }
        if (changed)
            value = KwValue(items);
        return true;
    }
    return checkSingle(value, component, css);
}

bool FPName::checkSingle(KwValue& value, KwName* component, bool css) const
{
    // Negative values are turned away here only under the CSS rules; for formatting objects this
    // function lets them through.
    const bool negativeRefused = css && isNonNegative();
    switch (value.getKind()) {
    case KwValue::KIND_NULL:
        // A null value is acceptable for these two properties alone.
        return row_->name == KN_language || row_->name == KN_script;

    case KwValue::KIND_INTEGER:
    case KwValue::KIND_NUMBER: {
        const KwUnitType unit = value.getUnitType();
        const bool plain = value.isInteger() || value.isNumber();
        if (value.isInteger() && takesInteger()) {
            int32_t i = value.getIntegerValue();
            int32_t j = applyIntegerMinimum(row_->name, i);
            if (j != i)
                value = KwValue(j);
            return true;
        }
        if (plain) {
            // Comes before the colour and length tests, so a property that takes both numbers and
            // lengths keeps a plain 0 as a number.
            if (takesInteger() || takesNumber())
                return true;
            if (takesColor()) {
                float f = value.getRealValue(KW_UNIT_NUMBER);
                // Written as a negated range so that NaN, for which both comparisons are false, is
                // refused too. 16711680 passes as the colour 0xFF0000, while 16777216 is one too
                // many.
                if (!(f >= 0.0f && f <= static_cast<float>(kLargestRgb)))
                    return false;
                value = KwValue(KwColor(static_cast<uint32_t>(value.getIntegerValue())));
                return true;
            }
            // A number without a unit is a length only when it is zero, and it is then stored as a
            // real zero length so later code finds a length. A 5 without a unit is refused.
            if (takesLength()) {
                if (negativeRefused && value.getRealValue(KW_UNIT_NUMBER) < 0.0f)
                    return false;
                if (value.getRealValue(KW_UNIT_NUMBER) != 0.0f)
                    return false;
                value = KwValue(KwLength(0));
                return true;
            }
            return false;
        }
        // Applies to percentages and lengths only; a negative angle is still judged by takesAngle
        // below.
        if (negativeRefused && value.getRealValue(KW_UNIT_NONE) < 0.0f
            && (unit == KW_UNIT_PERCENT || value.isLength()))
            return false;
        if (unit == KW_UNIT_PERCENT)
            return takesPercentage();
        // Relative lengths pass only under the CSS rules. For formatting objects they must already
        // have been made absolute.
        if (value.isRelativeLength())
            return css && takesLength();
        if (value.isAbsoluteLength())
            return takesLength();
        if (value.isAngle())
            return takesAngle();
        // The common library reads no time, frequency or resolution units.
        return false;
    }

    case KwValue::KIND_NAME: {
        const KwName k = value.getNameValue();
        // Outside CSS, a property that takes strings accepts any name. If it expects a URI, a bare
        // word is converted to one, except none, which keeps its meaning as a keyword.
        if (!css && takesStringNameEtc()) {
            if (takesUriSpecification() && k != KN_none)
                value = uriValue(k.toString());
            return true;
        }
        // Under CSS the words inherit, initial and unset are accepted for every property.
        // Properties outside the CSS standard are treated more loosely and may take a free name
        // where a string is allowed.
        if (css) {
            if (takesName() || isInheritEtcKeyword(k))
                return true;
            if (!isCssStdProperty() && takesStringNameEtc())
                return true;
        }
        return takesEnumToken(k);
    }

    case KwValue::KIND_STRING:
        return checkString(value, css);

    case KwValue::KIND_COLOR: {
        KwColor c = value.getColorValue();
        return takesColor() && !c.isInvalid();
    }

    case KwValue::KIND_COMPOUND:
        return checkCompound(value, component, css);

    default:
        return false;
    }
}

// Goes from the special syntaxes to the general case. The list, comma and complex forms concern
// only strings whose type is still unknown, which are accepted as raw text; a typed string goes on
// to the URI and plain string tests.
bool FPName::checkString(KwValue& value, bool css) const
{
    const bool unknown = value.isUnknownString();
    const UnicodeString text = value.getStringValue();
    if (unknown && takesListSyntax()) {
        // Where free strings are allowed there is no keyword to insist on, so the list is accepted
        // without being read.
        if (takesStringNameEtc())
            return true;
        KwTokenizer tok(text, css ? KwTokenizer::TYPE_CSS : KwTokenizer::TYPE_XSLFO);
        while (tok.nextToken() == KwTokenizer::TOKEN_NAME) {
            if (!takesEnumToken(tok.getTokenValue().getNameValue()))
                return false;
        }
        return true;
    }
    if (unknown && takesCsvSyntax()) {
        KwTokenizer tok(text, css ? KwTokenizer::TYPE_CSS : KwTokenizer::TYPE_XSLFO);
        // The loop ends at the first empty item. Text remaining behind that point means the list
        // was not read to its end, and the value is refused.
        while (!tok.nextSeparatedValue(u',').isEmpty()) {
        }
        return tok.getPtr() >= text.length();
    }
    if (unknown && has(FPFlag::CPLX))
        return true;
    if (unknown && css && row_->name == KN_position) {
        KwTokenizer tok(text, KwTokenizer::TYPE_CSS);
        // Matches the form running(name) with nothing after it. Each nextToken call consumes a
        // token, so the tests depend on being evaluated from left to right.
        if (tok.nextToken() == KwTokenizer::TOKEN_NAME && tok.getTokenValue().getNameValue() == KN_running
            && tok.nextToken() == u'(' && tok.nextToken() == KwTokenizer::TOKEN_NAME
            && tok.nextToken() == u')' && tok.nextToken() == KwTokenizer::TOKEN_END)
            return true;
    }
    if (takesUriSpecification()) {
        if (value.isUriString())
            return true;
        // Unquoted text becomes a URI for formatting objects and for properties that are not CSS
        // ones. A CSS property under the CSS rules has to be given a URI value already.
        if (unknown && (!css || !isCssProperty())) {
            value = uriValue(text);
            return true;
        }
    }
    if (!takesStringNameEtc())
        return false;
    // Outside CSS any remaining string is accepted. Under CSS it must be a text string on a
    // property that takes strings or characters, unless the property is not part of the CSS
    // standard.
    return !css || (takesStringOrCharacter() && value.isTextString()) || !isCssStdProperty();
}

// Checks each component against what the property takes and stops at the first that fails. The
// value is only read: unlike single values, the parts are not normalised.
bool FPName::checkCompound(const KwValue& value, KwName* component, bool css) const
{
    const KwNamedValueMap* map = value.getNamedValueMap();
    if (!map)
        return false;
    for (int32_t i = 0; i < map->size(); ++i) {
        const KwName c = map->getName(i);
        const KwValue& part = map->getValue(i);
        bool ok = false;
        switch (static_cast<int32_t>(c.getID())) {
        // The part without a component name. What it may hold depends on the property, tried in
        // the order number, length, keep; a property of none of these types needs a name here.
        case 0:
            if (takesNumber() && part.isNumeric())
                ok = true;
            else if (takesLength())
                ok = isAbsoluteLengthOrPercent(part) || isKeyword(part, KN_auto);
            else if (takesKeep())
                ok = part.isNumeric() || isKeyword(part, KN_always) || isKeyword(part, KN_auto);
            else
                ok = part.isName();
            break;
        case KN_block_progression_direction:
        case KN_inline_progression_direction:
            ok = takesLengthBpIpDirection() && part.isAbsoluteLength();
            break;
        case KN_conditionality:
            ok = (takesLengthConditional() || takesSpace())
                && (isKeyword(part, KN_auto) || isKeyword(part, KN_discard) || isKeyword(part, KN_retain)
                    || isKeyword(part, KN_discard_at_break));
            break;
        case KN_length:
            ok = takesLengthConditional() && isAbsoluteLengthOrPercent(part);
            break;
        case KN_minimum:
        case KN_optimum:
        case KN_maximum:
            // Properties that take numbers use these components for numeric ranges; otherwise they
            // belong to length ranges and spaces, where auto is allowed as well.
            if (takesNumber())
                ok = part.isNumeric();
            else
                ok = (takesLengthRange() || takesSpace())
                    && (isAbsoluteLengthOrPercent(part) || isKeyword(part, KN_auto));
            break;
        case KN_precedence:
            ok = takesSpace()
                && (part.isNumeric() || isKeyword(part, KN_force) || isKeyword(part, KN_semi_force));
            break;
        case KN_horizontal:
        case KN_vertical:
            ok = part.isCompound();
            break;
        case KN_within_line:
        case KN_within_column:
        case KN_within_page:
            ok = takesKeep() && (part.isNumeric() || isKeyword(part, KN_always) || isKeyword(part, KN_auto));
            break;
        default:
            ok = false;
            break;
        }
        if (!ok) {
            if (component)
                *component = c;
            return false;
        }
    }
    return true;
}

// The first type that applies settles the answer. Space is tested first because it has the three
// range components plus precedence and conditionality.
bool FPName::takesComponent(KwName component) const
{
    const int32_t c = component.getID();
    if (takesSpace())
        return c == KN_minimum || c == KN_optimum || c == KN_maximum || c == KN_precedence
            || c == KN_conditionality;
    if (takesLengthRange())
        return c == KN_minimum || c == KN_optimum || c == KN_maximum;
    if (takesLengthConditional())
        return c == KN_conditionality || c == KN_length;
    if (takesLengthBpIpDirection())
        return c == KN_block_progression_direction || c == KN_inline_progression_direction;
    if (takesKeep())
        return c == KN_within_line || c == KN_within_column || c == KN_within_page;
    return false;
}

// Looks ahead in the tokenizer's text to see whether the value just read is part of a longer
// expression. Only a local copy of the position moves, so the tokenizer can go on reading from
// where it was.
bool FPName::continuesExpression(const KwValue& value, const KwTokenizer& tokenizer)
{
    const UnicodeString& text = tokenizer.getText();
    int32_t pos = tokenizer.getPtr();
    const int32_t end = text.length();
    if (value.isNull() || pos >= end)
        return false;
    if (value.isDelimiter() && value.getStringValue() == UnicodeString(u"("))
        return true;
    // A name directly followed by a parenthesis is a function call; with a space between them it
    // is not taken as one.
    if (value.isName() && text.charAt(pos) == u'(')
        return true;
    if (value.isString())
        return false;
    auto isSpace = [](char16_t ch) { return ch == u' ' || ch == u'\t' || ch == u'\n' || ch == u'\r'; };
    const int32_t start = pos;
    while (pos < end && isSpace(text.charAt(pos)))
        ++pos;
    if (pos >= end)
        return false;
    const bool skipped = pos > start;
    const char16_t ch = text.charAt(pos);
    if (ch == u'*')
        return true;
    // Spacing tells an operator from a sign. "3pt+2pt" and "3pt + 2pt" continue the expression,
    // while in "3pt -2pt" the minus belongs to a second value.
    if (ch == u'+' || ch == u'-')
        return !skipped || (pos + 1 < end && isSpace(text.charAt(pos + 1)));
    // The word must be followed by white space, so "10 mod 3" continues but a name such as "model"
    // does not. compare limits the range to the text, so fewer than three remaining characters
    // simply do not match.
    if (text.compare(pos, 3, UnicodeString(u"mod")) == 0 || text.compare(pos, 3, UnicodeString(u"div")) == 0)
        return pos + 3 < end && isSpace(text.charAt(pos + 3));
    return false;
}

// none and normal are accepted in addition to the keywords in the table row of list-style-type.
bool FPName::isCounterStyleKeyword(KwName keyword)
{
    if (keyword == KN_none || keyword == KN_normal)
        return true;
    return FPName(KwName(KN_list_style_type)).takesEnumToken(keyword);
}

UnicodeString FPName::getListMarkerSuffix(KwName keyword)
{
    // The bullet styles must be ruled out before the keyword test below, since a bullet that is
    // also a list-style-type keyword would otherwise get a full stop. Names unknown to that
    // property get no suffix either.
    if (keyword.isEmpty() || keyword == KN_none || keyword == KN_disc || keyword == KN_circle
        || keyword == KN_square || keyword.toString() == UnicodeString(u"hyphen"))
        return UnicodeString();
    if (FPName(KwName(KN_list_style_type)).takesEnumToken(keyword))
        return UnicodeString(u".");
    return UnicodeString();
}

} // namespace RynEngine
