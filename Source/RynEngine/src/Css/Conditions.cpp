/*
 * Decides whether an element passes the conditions of a selector, and writes those conditions back
 * as CSS text. Constructors fix the specificity; a conjunction or negation takes it from its
 * parts, so these must be complete first. resolveNamespaces has to run before match, because type
 * tests and prefixed attribute tests compare with the URIs it stores. For attributes, match
 * collects the candidate values and hands them to the virtual testValue, which the operator
 * subclasses override, while classes, ids and pseudo-classes replace match itself.
 */
#include "Css/Conditions.h"

#include "Css/CSSRules.h"
#include "Css/CssElement.h"
#include "Css/CssText.h"

#include <KwCommon/KwChar.h>
#include <KwCommon/KwNameScope.h>
#include <KwCommon/KwParser.h>
#include <KwCommon/KwUtil.h>

#include <unicode/uchar.h>

#include <iterator>

namespace RynEngine {

namespace {

// A bogus text also counts as empty in ICU, so both bogus and empty give the empty name.
KwName conditionName(const UnicodeString& text)
{
    return text.isEmpty() ? KwName() : KwNameScope::getDataName(text);
}

UnicodeString loweredText(const UnicodeString& text)
{
    // toLower changes its string in place, hence the copy. The root locale keeps the result
    // independent of the user's language: under Turkish rules "I" would become a dotless i and
    // names such as "ALIGN" would miss the table.
    UnicodeString lower(text);
    return lower.toLower(icu::Locale::getRoot());
}

// The attributes whose values HTML compares without case.
constexpr const char16_t* kCaseInsensitiveAttributes[] = {
    u"accept", u"accept-charset", u"align", u"alink", u"axis", u"bgcolor", u"charset", u"checked",
    u"clear", u"codetype", u"color", u"compact", u"declare", u"defer", u"dir", u"disabled",
    u"enctype", u"face", u"frame", u"hreflang", u"http-equiv", u"lang", u"language", u"link",
    u"media", u"method", u"multiple", u"nohref", u"noresize", u"noshade", u"nowrap", u"readonly",
    u"rel", u"rev", u"rules", u"scope", u"scrolling", u"selected", u"shape", u"target", u"text",
    u"type", u"valign", u"valuetype", u"vlink",
};
static_assert(std::size(kCaseInsensitiveAttributes) == 45);

// The table holds lower-case names and is compared exactly, so the caller must lower the name
// first.
bool valueIgnoresCaseInHtml(const UnicodeString& lowerName)
{
    for (const char16_t* name : kCaseInsensitiveAttributes) {
        if (lowerName == name)
            return true;
    }
    return false;
}

bool equalAttributeText(const UnicodeString& a, const UnicodeString& b, bool ignoreCase)
{
    return ignoreCase ? a.caseCompare(b, U_FOLD_CASE_DEFAULT) == 0 : a == b;
}

// One of the white-space separated words of v, from one code unit before
// the first occurrence of w, equals w.
bool hasAttributeWord(const UnicodeString& text, const UnicodeString& word, bool ignoreCase)
{
    if (word.isEmpty())
        return false;
    const UnicodeString v = ignoreCase ? loweredText(text) : text;
    const UnicodeString w = ignoreCase ? loweredText(word) : word;
    // A word that itself contains white space can never equal a single word of the text.
    for (int32_t i = 0; i < w.length(); ++i) {
        if (KwChar::isWhitespace(w.charAt(i)))
            return false;
    }
    const int32_t found = v.indexOf(w);
    if (found < 0)
        return false;
    // No word before the first occurrence can be equal, so the scan skips ahead. It starts one
    // unit early so that an occurrence inside a longer word keeps the character before it: for
    // "bc" in "xxbc bc" the occurrence is at 2, the scan starts at 1, reads "xbc", which differs,
    // and then finds the real word "bc". Starting at 2 would accept the tail of "xxbc".
    int32_t i = found > 0 ? found - 1 : 0;
    const int32_t n = v.length();
    while (i < n) {
        while (i < n && KwChar::isWhitespace(v.charAt(i)))
            ++i;
        const int32_t start = i;
        while (i < n && !KwChar::isWhitespace(v.charAt(i)))
            ++i;
        if (i > start && v.compare(start, i - start, w) == 0)
            return true;
    }
    return false;
}

// The element must not be null. A node without a parent, or whose parent is not a document, is not
// a root.
bool isRootElement(const KwNode* element)
{
    const KwNode* parent = element->getParentNode();
    return parent && parent->getNodeType() == KwNode::DOCUMENT_NODE;
}

} // namespace

UnicodeString qualifiedNameText(const UnicodeString& prefix, const UnicodeString& name)
{
    UnicodeString text;
    // The bogus test comes first because a bogus prefix also reports isEmpty and would otherwise
    // lose its "|".
    if (prefix.isBogus())
        text.append(u'|');
    else if (prefix == u"*")
        text.append(u"*|");
    else if (!prefix.isEmpty())
        text.append(cssEscape(prefix, CSS_ESCAPE_IDENTIFIER)).append(u'|');
    return text.append(name == u"*" ? name : cssEscape(name, CSS_ESCAPE_IDENTIFIER));
}

// -- AndCondition, NegativeCondition

AndCondition::AndCondition(Condition* first_, Condition* second_)
    : first(first_)
    , second(second_)
{
    // The sum is taken once, here; replacing first or second later leaves specificity unchanged.
    if (first)
        specificity.add(first->specificity);
    if (second)
        specificity.add(second->specificity);
}

UnicodeString AndCondition::getText() const
{
    UnicodeString text;
    if (first)
        text.append(first->getText());
    if (second)
        text.append(second->getText());
    // No separator is needed, since the parts bring their own delimiters: .a and [b] join to
    // .a[b].
    return text;
}

bool AndCondition::match(const KwNode* element) const
{
    // The second part is not asked when the first fails, which can save a walk over siblings.
    return (!first || first->match(element)) && (!second || second->match(element));
}

void AndCondition::resolveNamespaces(const CSSRule* rule)
{
    if (first)
        first->resolveNamespaces(rule);
    if (second)
        second->resolveNamespaces(rule);
}

NegativeCondition::NegativeCondition(Condition* condition_)
    : condition(condition_)
{
    // The negation itself adds nothing: :not(.a) weighs as much as .a.
    if (condition)
        specificity.add(condition->specificity);
}

UnicodeString NegativeCondition::getText() const
{
    UnicodeString text(u":not(");
    if (condition)
        text.append(condition->getText());
    return text.append(u')');
}

bool NegativeCondition::match(const KwNode* element) const
{
    // Without an inner condition nothing matches, unlike the absent part of a conjunction. A
    // pseudo-class that never applies turns into a match here, so :not(:hover) accepts an ordinary
    // element.
    return condition && !condition->match(element);
}

void NegativeCondition::resolveNamespaces(const CSSRule* rule)
{
    // Without this step a prefixed attribute test inside :not() would keep an empty namespace.
    if (condition)
        condition->resolveNamespaces(rule);
}

// -- PositionalCondition

PositionalCondition::PositionalCondition(int32_t step_, int32_t offset_, bool fromLast_, bool ofType_)
    : step(step_)
    , offset(offset_)
    , ofType(ofType_)
    , fromLast(fromLast_)
{
    specificity.c = 1;
}

UnicodeString PositionalCondition::getText() const
{
    // These forms are written by their short names, so a condition built from :nth-child(1) reads
    // back as :first-child.
    if (step == 0 && offset == 1) {
        if (ofType)
            return fromLast ? u":last-of-type" : u":first-of-type";
        return fromLast ? u":last-child" : u":first-child";
    }
    UnicodeString text(ofType ? (fromLast ? u":nth-last-of-type(" : u":nth-of-type(")
                              : (fromLast ? u":nth-last-child(" : u":nth-child("));
    if (step != 0)
        text.append(KwUtil::toString(step)).append(u'n');
    if (offset != 0) {
        // A negative offset brings its own sign: step 2 gives 2n+1 with offset 1 and 2n-1 with
        // offset -1. Without a step, the offset stands alone.
        if (step != 0 && offset >= 0)
            text.append(u'+');
        text.append(KwUtil::toString(offset));
    } else if (step == 0) {
        // Neither part would leave an empty argument, which reads back as
        // no selector at all.
        text.append(u'0');
    }
    return text.append(u')');
}

bool PositionalCondition::match(const KwNode* element) const
{
    if (!element || !element->isElementNode() || isRootElement(element))
        return false;
    const KwName name = element->getLocalName();
    const KwName ns = element->getNamespaceUri();
    // 64 bits keep the subtraction of any 32-bit offset below from overflowing.
    int64_t position = 0;
    // The walk begins with the element itself, so an ordinary first child gets position 1. Text,
    // comments and generated pseudo-elements do not count. The cost grows with the number of
    // siblings on the side walked.
    for (const KwNode* s = element; s; s = fromLast ? s->getNextSibling() : s->getPreviousSibling()) {
        if (!s->isElementNode() || CssElementOps::isPseudoElement(s))
            continue;
        if (ofType && (s->getLocalName() != name || s->getNamespaceUri() != ns))
            continue;
        ++position;
    }
    // A zero step asks for one exact position, and it must be handled before the division below.
    if (step == 0)
        return position == offset;
    // The position must be step * n + offset for some n >= 0, so the distance has to be a multiple
    // of step with a quotient that is not negative. For -n+3, position 2 gives distance -1 and
    // quotient 1, a match; position 4 gives distance 1 and quotient -1, no match.
    const int64_t distance = position - offset;
    return distance % step == 0 && distance / step >= 0;
}

// -- AttributeCondition and its kin

AttributeCondition::AttributeCondition(const UnicodeString& localName_, const UnicodeString& prefix_,
                                       bool existenceOnly_, const UnicodeString& value_)
    : AttributeCondition(localName_, prefix_, existenceOnly_, value_, true)
{
}

// plainEquals is true only for the [name=value] form. The subclasses pass false, so the exception
// for list types below does not touch them: [type^=a] still ignores case on HTML elements.
AttributeCondition::AttributeCondition(const UnicodeString& localName_, const UnicodeString& prefix_,
                                       bool existenceOnly_, const UnicodeString& value_, bool plainEquals)
    : prefix(prefix_)
    , localName(conditionName(localName_))
    , lowerLocalName(conditionName(loweredText(localName_)))
    , existenceOnly(existenceOnly_)
    , value(value_)
{
    specificity.c = 1;
    const UnicodeString lowerName = loweredText(localName_);
    caseInsensitiveInHtml = valueIgnoresCaseInHtml(lowerName);
    // List types: ol[type=a] and ol[type=A] are different lists.
    if (caseInsensitiveInHtml && plainEquals && lowerName == u"type"
        && (value == u"a" || value == u"A" || value == u"i" || value == u"I"))
        caseInsensitiveInHtml = false;
}

UnicodeString AttributeCondition::getText() const
{
    UnicodeString text(u'[');
    text.append(qualifiedNameText(prefix, localName.toString()));
    // match uses the same condition to test for mere presence, so the text shows a value exactly
    // when one is compared.
    if (!(existenceOnly && value.isEmpty())) {
        text.append(operatorText()).append(u'=');
        text.append(KwUtil::quoteString(value, 11));
    }
    return text.append(u']');
}

void AttributeCondition::resolveNamespaces(const CSSRule* rule)
{
    // An attribute without a prefix belongs to no namespace, and the default namespace is
    // deliberately not looked up. The bogus prefix of |name also counts as empty here, so both
    // forms keep an empty namespaceURI.
    if (prefix.isEmpty() || !rule)
        return;
    namespaceURI = conditionName(rule->getNamespaceURI(prefix));
}

bool AttributeCondition::gatherValues(const KwNode* node, std::vector<UnicodeString>& values) const
{
    const auto* element = kw_cast<KwElement>(node);
    if (!element)
        return false;
    // Only HTML elements in HTML syntax look up the lowered name. Other elements, such as SVG
    // inside an HTML page, keep the case as written, so that viewBox can still be found.
    const KwName name = (CssElementOps::isHTML(element) && element->isHTMLSyntax()) ? lowerLocalName : localName;
    // With *| several attributes of different namespaces may share the local name, which is why
    // the values form a list.
    if (prefix == u"*") {
        for (const KwValue& v : element->getAttributeLocal(name))
            values.push_back(v.getStringValue());
    } else if (element->hasAttributeNS(namespaceURI, name)) {
        values.push_back(element->getAttributeNS(namespaceURI, name).getStringValue());
    }
    return !values.empty();
}

bool AttributeCondition::match(const KwNode* node) const
{
    std::vector<UnicodeString> values;
    if (!gatherValues(node, values))
        return false;
    if (existenceOnly && value.isEmpty())
        return true;
    // Values ignore case on HTML elements whatever the syntax of the document, while names also
    // require HTML syntax.
    const bool ignoreCase = caseInsensitiveInHtml && CssElementOps::isHTML(node);
    // One fitting value is enough.
    for (const UnicodeString& v : values) {
        if (testValue(v, ignoreCase))
            return true;
    }
    return false;
}

bool AttributeCondition::testValue(const UnicodeString& v, bool ignoreCase) const
{
    return equalAttributeText(v, value, ignoreCase);
}

OneOfAttributeCondition::OneOfAttributeCondition(const UnicodeString& localName_, const UnicodeString& prefix_,
                                                 bool existenceOnly_, const UnicodeString& value_)
    : AttributeCondition(localName_, prefix_, existenceOnly_, value_, false)
{
}

bool OneOfAttributeCondition::testValue(const UnicodeString& v, bool ignoreCase) const
{
    return hasAttributeWord(v, value, ignoreCase);
}

BeginHyphenAttributeCondition::BeginHyphenAttributeCondition(const UnicodeString& localName_,
                                                             const UnicodeString& prefix_, bool existenceOnly_,
                                                             const UnicodeString& value_)
    : AttributeCondition(localName_, prefix_, existenceOnly_, value_, false)
{
}

bool BeginHyphenAttributeCondition::testValue(const UnicodeString& v, bool ignoreCase) const
{
    // For the value "en", this accepts "en" itself and the lines below accept "en-US" but not
    // "english". An empty value is not ruled out: it accepts an empty attribute or one that starts
    // with a hyphen.
    if (equalAttributeText(v, value, ignoreCase))
        return true;
    const int32_t n = value.length();
    return v.length() > n && v.charAt(n) == u'-' && equalAttributeText(UnicodeString(v, 0, n), value, ignoreCase);
}

PrefixMatchAttributeCondition::PrefixMatchAttributeCondition(const UnicodeString& localName_,
                                                             const UnicodeString& prefix_, bool existenceOnly_,
                                                             const UnicodeString& value_)
    : AttributeCondition(localName_, prefix_, existenceOnly_, value_, false)
{
}

bool PrefixMatchAttributeCondition::testValue(const UnicodeString& v, bool ignoreCase) const
{
    const int32_t n = value.length();
    // Without n > 0 an empty value would be a prefix of every text and match whenever the
    // attribute exists.
    return n > 0 && v.length() >= n && equalAttributeText(UnicodeString(v, 0, n), value, ignoreCase);
}

SuffixMatchAttributeCondition::SuffixMatchAttributeCondition(const UnicodeString& localName_,
                                                             const UnicodeString& prefix_, bool existenceOnly_,
                                                             const UnicodeString& value_)
    : AttributeCondition(localName_, prefix_, existenceOnly_, value_, false)
{
}

bool SuffixMatchAttributeCondition::testValue(const UnicodeString& v, bool ignoreCase) const
{
    const int32_t n = value.length();
    // The length test keeps the start index from going negative: for ".png" in "photo.png" it is 9
    // - 4 = 5.
    return n > 0 && v.length() >= n && equalAttributeText(UnicodeString(v, v.length() - n, n), value, ignoreCase);
}

SubstringMatchAttributeCondition::SubstringMatchAttributeCondition(const UnicodeString& localName_,
                                                                   const UnicodeString& prefix_,
                                                                   bool existenceOnly_, const UnicodeString& value_)
    : AttributeCondition(localName_, prefix_, existenceOnly_, value_, false)
{
}

bool SubstringMatchAttributeCondition::testValue(const UnicodeString& v, bool ignoreCase) const
{
    // An empty value matches nothing, as in the prefix and suffix tests.
    if (value.isEmpty())
        return false;
    return ignoreCase ? loweredText(v).indexOf(loweredText(value)) >= 0 : v.indexOf(value) >= 0;
}

// The attribute name and prefix stay empty because match reads the class text directly; only value
// is used. The empty prefix also makes the inherited resolveNamespaces return at once.
ClassCondition::ClassCondition(const UnicodeString& className)
    : AttributeCondition(UnicodeString(), UnicodeString(), false, className, false)
{
}

UnicodeString ClassCondition::getText() const
{
    return UnicodeString(u'.').append(cssEscape(value, CSS_ESCAPE_GENERAL));
}

bool ClassCondition::match(const KwNode* element) const
{
    return hasAttributeWord(CssElementOps::getClassString(element), value, false);
}

IdCondition::IdCondition(const UnicodeString& id)
    : AttributeCondition(UnicodeString(), UnicodeString(), false, id, false)
{
    specificity.b = 1;
}

UnicodeString IdCondition::getText() const
{
    return UnicodeString(u'#').append(cssEscape(value, CSS_ESCAPE_GENERAL));
}

bool IdCondition::match(const KwNode* element) const
{
    const KwName id = CssElementOps::getIdName(element);
    // An element without an id fails even if the condition's value is empty.
    return !id.isEmpty() && id.toString() == value;
}

PseudoClassCondition::PseudoClassCondition(const UnicodeString& name)
    : AttributeCondition(UnicodeString(), UnicodeString(), true, loweredText(name), false)
{
    // The name is stored in lower case, so :ROOT works like :root. If the text does not parse to a
    // name, pseudoClass stays empty and match refuses every element, while getText still writes
    // the value.
    const KwValue parsed = KwParser::parse(value);
    if (parsed.isName())
        pseudoClass = parsed.getNameValue();
}

UnicodeString PseudoClassCondition::getText() const
{
    return UnicodeString(u':').append(cssEscape(value, CSS_ESCAPE_GENERAL));
}

bool PseudoClassCondition::match(const KwNode* element) const
{
    if (!element || !element->isElementNode() || pseudoClass.isEmpty())
        return false;
    if (pseudoClass == KN_root)
        return isRootElement(element);
    if (pseudoClass == KN_link)
        return CssElementOps::isLink(element);
    const UnicodeString& name = pseudoClass.toString();
    if (name == u"empty")
        return CssElementOps::isEmptyElement(element);
    // The root is excluded explicitly, just as in the positional tests.
    if (name == u"only-child")
        return !isRootElement(element) && CssElementOps::isOnlyChild(element);
    if (name == u"only-of-type")
        return !isRootElement(element) && CssElementOps::isOnlyOfType(element);
    return false;
}

// -- LangCondition

LangCondition::LangCondition(const UnicodeString& lang_)
    : lang(lang_)
{
    specificity.c = 1;
}

UnicodeString LangCondition::getText() const
{
    return UnicodeString(u":lang(").append(lang).append(u')');
}

bool LangCondition::match(const KwNode* element) const
{
    if (!element || !element->isElementNode())
        return false;
    const RyLang language = CssElementOps::getLanguage(element);
    // Empty forms are refused, so a language that lacks one of them cannot match an empty
    // argument.
    auto same = [&](const UnicodeString& text) { return !text.isEmpty() && equalAttributeText(text, lang, true); };
    if (language.isNullLang())
        return equalAttributeText(lang, u"none", true);
    return same(language.toString()) || same(language.getLanguage()) || same(language.toISO3String())
        || same(language.getISO3Language());
}

// -- ElementCondition

ElementCondition::ElementCondition(const UnicodeString& prefix_, const UnicodeString& localName_)
    : prefix(prefix_)
    , localName(conditionName(localName_))
    , lowerLocalName(conditionName(loweredText(localName_)))
    , universal(localName_ == u"*")
{
    // The universal selector adds nothing to the specificity.
    if (!universal)
        specificity.d = 1;
}

UnicodeString ElementCondition::getText() const
{
    return qualifiedNameText(prefix, localName.toString());
}

void ElementCondition::resolveNamespaces(const CSSRule* rule)
{
    // Unlike attributes, a type name without a prefix does ask for the default namespace, which
    // the sheet finds under the empty prefix.
    const UnicodeString uri = rule ? rule->getNamespaceURI(prefix) : UnicodeString();
    namespaceURI = uri.isBogus() ? KwName() : conditionName(uri);
    const bool noPrefix = !prefix.isBogus() && prefix.isEmpty();
    // Any namespace is accepted for *|name, and for a plain name when the sheet declares no
    // default namespace. With a default declared, a plain p matches only elements of that
    // namespace.
    anyNamespace = (noPrefix && !uri.isBogus() && uri.isEmpty()) || uri == u"*";
}

bool ElementCondition::match(const KwNode* element) const
{
    if (!element)
        return false;
    // The name first: it rules out most elements, and descendant walks ask
    // it of every ancestor.
    auto nameMatches = [&] {
        // In HTML syntax both sides are compared in their HTML form, so DIV in a selector finds a
        // div element; otherwise the case must agree.
        if (element->isHTMLSyntax())
            return CssElementOps::getHtmlLocalName(element) == lowerLocalName;
        return element->getLocalName() == localName;
    };
    if (!universal && !nameMatches())
        return false;
    if (!element->isElementNode())
        return false;
    // The form |name accepts only elements in no namespace, whatever default the sheet declares.
    if (prefix.isBogus()) {
        if (!element->getNamespaceUri().isEmpty())
            return false;
    } else if (!anyNamespace && element->getNamespaceUri() != namespaceURI) {
        return false;
    }
    // A generated pseudo-element is no element for *: it goes on to the
    // name test, which "*" never passes.
    return !universal || !CssElementOps::isPseudoElement(element) || nameMatches();
}

} // namespace RynEngine
