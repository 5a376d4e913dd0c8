#pragma once

#include "Css/SelectorRank.h"

#include <KwCommon/KwName.h>
#include <KwCommon/KwNode.h>

#include <unicode/unistr.h>

#include <vector>

namespace RynEngine {

using icu::UnicodeString;

class CSSRule;

// What narrows a simple selector: attribute tests, classes, ids,
// pseudo-classes, :lang(), positions, :not() and the conjunction of two
// conditions. A condition is built once, bound to the namespaces of its
// style sheet once (resolveNamespaces), and then only read.
//
// match reads the element through the XML tree and the element questions
// of CssElementOps; it never fails: a missing attribute, a node that is no
// element or a missing part simply does not match. The structural tests
// that look forward (:last-child, :only-child, :only-of-type, :empty and
// the nth-last- forms) read the element's following siblings or its
// children: on a document that is still loading, that reads ahead.
class Condition : public KwRCObject {
    KW_DECLARE_TYPE(Condition, KwRCObject, 0x0D8CA8F4u)
public:
    // The kind numbers.
    enum Kind : int32_t {
        AND = 0,
        NEGATIVE = 1,
        POSITIONAL = 2,
        ATTRIBUTE = 3,
        ID = 4,
        LANG = 5,
        ONE_OF_ATTRIBUTE = 6,
        BEGIN_HYPHEN_ATTRIBUTE = 7,
        PREFIX_MATCH_ATTRIBUTE = 8,
        SUFFIX_MATCH_ATTRIBUTE = 9,
        SUBSTRING_MATCH_ATTRIBUTE = 10,
        CLASS = 11,
        PSEUDO_CLASS = 12,
        ELEMENT = 13,
    };

    virtual int32_t getConditionType() const = 0;
    virtual UnicodeString getText() const = 0;
    virtual bool match(const KwNode* element) const = 0;
    // Binds namespace prefixes through the rule's style sheet.
    virtual void resolveNamespaces(const CSSRule* rule) { (void)rule; }

    SelectorSpecificity specificity;

protected:
    Condition() = default;
    ~Condition() override = default;
};

class CombinatorCondition : public Condition {
    KW_DECLARE_TYPE(CombinatorCondition, Condition, 0x91F6C4FBu)
protected:
    CombinatorCondition() = default;
};

// Both parts (an absent part counts as matching).
class AndCondition : public CombinatorCondition {
    KW_DECLARE_TYPE(AndCondition, CombinatorCondition, 0x7C7A6D72u)
public:
    AndCondition(Condition* first, Condition* second);

    int32_t getConditionType() const override { return AND; }
    UnicodeString getText() const override;
    bool match(const KwNode* element) const override;
    void resolveNamespaces(const CSSRule* rule) override;

    KwPtr<Condition> first;
    KwPtr<Condition> second;
};

// :not(condition)
class NegativeCondition : public Condition {
    KW_DECLARE_TYPE(NegativeCondition, Condition, 0xFDCD5EC8u)
public:
    explicit NegativeCondition(Condition* condition);

    int32_t getConditionType() const override { return NEGATIVE; }
    UnicodeString getText() const override;
    bool match(const KwNode* element) const override;
    void resolveNamespaces(const CSSRule* rule) override;

    KwPtr<Condition> condition;
};

// :first-child, :nth-of-type() and their kin: the element's position among
// its element siblings that are not pseudo-elements (with ofType, those of
// its name and namespace), counted from the first or, with fromLast, from
// the last. Counting from the last reads the following siblings.
class PositionalCondition : public Condition {
    KW_DECLARE_TYPE(PositionalCondition, Condition, 0x302BC3D6u)
public:
    PositionalCondition(int32_t step, int32_t offset, bool fromLast, bool ofType);

    int32_t getConditionType() const override { return POSITIONAL; }
    UnicodeString getText() const override;
    bool match(const KwNode* element) const override;

    int32_t step;
    int32_t offset;
    bool ofType;
    bool fromLast;
};

// [name], [name=value]; the base of the other attribute tests, classes, ids
// and pseudo-classes. Names compare without case only for HTML elements of
// documents of HTML syntax; values only for the attributes whose values
// HTML treats so (caseInsensitiveInHtml), on HTML elements.
class AttributeCondition : public Condition {
    KW_DECLARE_TYPE(AttributeCondition, Condition, 0xCDF5E304u)
public:
    // prefix as written: empty for none, "*" for *|, bogus for |name.
    AttributeCondition(const UnicodeString& localName, const UnicodeString& prefix, bool existenceOnly,
                       const UnicodeString& value);

    int32_t getConditionType() const override { return ATTRIBUTE; }
    UnicodeString getText() const override;
    bool match(const KwNode* element) const override;
    void resolveNamespaces(const CSSRule* rule) override;

    UnicodeString prefix;
    KwName namespaceURI;
    KwName localName;
    KwName lowerLocalName;
    bool existenceOnly;
    UnicodeString value;
    bool caseInsensitiveInHtml = false;

protected:
    // For the subclasses: the value test of their kind on one value.
    AttributeCondition(const UnicodeString& localName, const UnicodeString& prefix, bool existenceOnly,
                       const UnicodeString& value, bool plainEquals);
    virtual bool testValue(const UnicodeString& v, bool ignoreCase) const;
    // The operator written before "=".
    virtual const char16_t* operatorText() const { return u""; }
    // The values of the attribute on the element; false when it has none.
    bool gatherValues(const KwNode* element, std::vector<UnicodeString>& values) const;
};

// [name~=value]: one of the blank-separated words equals the value.
class OneOfAttributeCondition : public AttributeCondition {
    KW_DECLARE_TYPE(OneOfAttributeCondition, AttributeCondition, 0x0F09A920u)
public:
    OneOfAttributeCondition(const UnicodeString& localName, const UnicodeString& prefix,
                            bool existenceOnly, const UnicodeString& value);
    int32_t getConditionType() const override { return ONE_OF_ATTRIBUTE; }

protected:
    bool testValue(const UnicodeString& v, bool ignoreCase) const override;
    const char16_t* operatorText() const override { return u"~"; }
};

// [name|=value]: the value, or the value and a hyphen at the start.
class BeginHyphenAttributeCondition : public AttributeCondition {
    KW_DECLARE_TYPE(BeginHyphenAttributeCondition, AttributeCondition, 0x663B2989u)
public:
    BeginHyphenAttributeCondition(const UnicodeString& localName, const UnicodeString& prefix,
                                  bool existenceOnly, const UnicodeString& value);
    int32_t getConditionType() const override { return BEGIN_HYPHEN_ATTRIBUTE; }

protected:
    bool testValue(const UnicodeString& v, bool ignoreCase) const override;
    const char16_t* operatorText() const override { return u"|"; }
};

// [name^=value]
class PrefixMatchAttributeCondition : public AttributeCondition {
    KW_DECLARE_TYPE(PrefixMatchAttributeCondition, AttributeCondition, 0x90136EF1u)
public:
    PrefixMatchAttributeCondition(const UnicodeString& localName, const UnicodeString& prefix,
                                  bool existenceOnly, const UnicodeString& value);
    int32_t getConditionType() const override { return PREFIX_MATCH_ATTRIBUTE; }

protected:
    bool testValue(const UnicodeString& v, bool ignoreCase) const override;
    const char16_t* operatorText() const override { return u"^"; }
};

// [name$=value]
class SuffixMatchAttributeCondition : public AttributeCondition {
    KW_DECLARE_TYPE(SuffixMatchAttributeCondition, AttributeCondition, 0xFC28997Fu)
public:
    SuffixMatchAttributeCondition(const UnicodeString& localName, const UnicodeString& prefix,
                                  bool existenceOnly, const UnicodeString& value);
    int32_t getConditionType() const override { return SUFFIX_MATCH_ATTRIBUTE; }

protected:
    bool testValue(const UnicodeString& v, bool ignoreCase) const override;
    const char16_t* operatorText() const override { return u"$"; }
};

// [name*=value]
class SubstringMatchAttributeCondition : public AttributeCondition {
    KW_DECLARE_TYPE(SubstringMatchAttributeCondition, AttributeCondition, 0x7B63150Cu)
public:
    SubstringMatchAttributeCondition(const UnicodeString& localName, const UnicodeString& prefix,
                                     bool existenceOnly, const UnicodeString& value);
    int32_t getConditionType() const override { return SUBSTRING_MATCH_ATTRIBUTE; }

protected:
    bool testValue(const UnicodeString& v, bool ignoreCase) const override;
    const char16_t* operatorText() const override { return u"*"; }
};

// .name: a word of the element's class text, compared exactly.
class ClassCondition : public AttributeCondition {
    KW_DECLARE_TYPE(ClassCondition, AttributeCondition, 0x0C70952Bu)
public:
    explicit ClassCondition(const UnicodeString& className);

    int32_t getConditionType() const override { return CLASS; }
    UnicodeString getText() const override;
    bool match(const KwNode* element) const override;
};

// #name: the element's id, compared exactly. The constructor counts the id
// in b besides the c every attribute test counts.
class IdCondition : public AttributeCondition {
    KW_DECLARE_TYPE(IdCondition, AttributeCondition, 0x05104A33u)
public:
    explicit IdCondition(const UnicodeString& id);

    int32_t getConditionType() const override { return ID; }
    UnicodeString getText() const override;
    bool match(const KwNode* element) const override;
};

// :name. Only root, empty, link, only-child and only-of-type ever match;
// other names (hover, visited ...) are kept and never apply.
class PseudoClassCondition : public AttributeCondition {
    KW_DECLARE_TYPE(PseudoClassCondition, AttributeCondition, 0xAC861B2Cu)
public:
    explicit PseudoClassCondition(const UnicodeString& name);

    int32_t getConditionType() const override { return PSEUDO_CLASS; }
    UnicodeString getText() const override;
    bool match(const KwNode* element) const override;

    KwName pseudoClass;
};

// :lang(text): the element's language, its language part or their
// three-letter forms equal the text ignoring case; an element without a
// language matches only :lang(none).
class LangCondition : public Condition {
    KW_DECLARE_TYPE(LangCondition, Condition, 0x0EC08554u)
public:
    explicit LangCondition(const UnicodeString& lang);

    int32_t getConditionType() const override { return LANG; }
    UnicodeString getText() const override;
    bool match(const KwNode* element) const override;

    UnicodeString lang;
};

// The name test of a type selector or a pseudo-element selector.
class ElementCondition : public Condition {
    KW_DECLARE_TYPE(ElementCondition, Condition, 0xA4849599u)
public:
    // prefix as written: empty for none, "*" for *|, bogus for |name;
    // localName "*" for the universal selector.
    ElementCondition(const UnicodeString& prefix, const UnicodeString& localName);

    int32_t getConditionType() const override { return ELEMENT; }
    UnicodeString getText() const override;
    bool match(const KwNode* element) const override;
    void resolveNamespaces(const CSSRule* rule) override;

    UnicodeString prefix;
    KwName namespaceURI;
    bool anyNamespace = false;
    KwName localName;
    KwName lowerLocalName;
    bool universal;
};

// The text of a prefix and a name: the prefix and "|" when there is one,
// then the name, both escaped as identifiers ("*" and the bogus prefix of
// |name are kept as written).
UnicodeString qualifiedNameText(const UnicodeString& prefix, const UnicodeString& name);

} // namespace RynEngine
