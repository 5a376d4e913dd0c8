#pragma once

#include "Css/CSSPrimitive.h"
#include "Css/Conditions.h"

namespace RynEngine {

// How matching a selector at an element failed: beyond "not here", a
// combinator may learn that no further candidate of the walk that asked can
// match, which ends that walk. A walk over n descendant or sibling steps
// then costs at most n times the depth (or the sibling count) instead of
// the depth to the power of n, with the same answers as trying every
// candidate. The footnote-call pseudo-element's descendant walk starts at a
// sibling, which breaks that reasoning; on a document that may hold one
// (CssElement::mayHoldFootnoteCalls) every candidate is tried.
enum class SelectorMatch : uint8_t {
    MATCH,
    // Not at this element; other candidates may match.
    FAIL_HERE,
    // Not at this element nor at any of its previous siblings.
    FAIL_SIBLINGS,
    // Not at this element nor at any element whose ancestors are all
    // ancestors of this element (its siblings, its ancestors and their
    // siblings).
    FAIL_ANCESTORS,
};

// The state of one match of a selector against an element.
struct SelectorMatchContext {
    // Walks may end on a failure that rules out their further candidates.
    bool prune = true;
};

// A selector: a type or universal selector, a pseudo-element, a simple
// selector with conditions, or one of the four combinators over two parts.
// Built once, bound to its style sheet's namespaces once, then only read.
//
// Matching never fails. Matching a selector whose subject is a
// pseudo-element (p::before) against the originating element makes that
// element create the pseudo-element as a generated child
// (CssElement::ensurePseudoElement) and answers false; the child then
// matches on its own.
class Selector : public CSSPrimitive {
    KW_DECLARE_TYPE(Selector, CSSPrimitive, 0x95EC6744u)
public:
    // The kind numbers.
    enum Kind : int32_t {
        CONDITIONAL = 0,
        ELEMENT = 4,
        PSEUDO_ELEMENT = 9,
        DESCENDANT = 10,
        CHILD = 11,
        DIRECT_ADJACENT = 12,
        SIBLING = 13,
    };

    virtual int32_t getSelectorType() const = 0;
    virtual UnicodeString getText() const = 0;
    // True when the selector matches the element (a node of an element
    // kind; anything else does not match).
    virtual bool match(KwNode* element);
    virtual void resolveNamespaces(const CSSRule* rule) { (void)rule; }

    // The match with its kind of failure, as the combinators ask their
    // parts.
    virtual SelectorMatch matchAt(KwNode* element, const SelectorMatchContext& context) = 0;

    SelectorSpecificity specificity;

protected:
    Selector() = default;
    ~Selector() override = default;
};

class SimpleSelector : public Selector {
    KW_DECLARE_TYPE(SimpleSelector, Selector, 0xC82968CAu)
protected:
    SimpleSelector() = default;
};

// A simple selector (may be absent: any element) narrowed by a condition.
class ConditionalSelector : public SimpleSelector {
    KW_DECLARE_TYPE(ConditionalSelector, SimpleSelector, 0x6B6370F3u)
public:
    ConditionalSelector(Selector* simpleSelector, Condition* condition);

    int32_t getSelectorType() const override { return CONDITIONAL; }
    UnicodeString getText() const override;
    SelectorMatch matchAt(KwNode* element, const SelectorMatchContext& context) override;
    void resolveNamespaces(const CSSRule* rule) override;

    KwPtr<Condition> condition;
    KwPtr<Selector> simpleSelector;
};

// A type selector (name, prefix|name, *, *|*, |name).
class ElementSelector : public SimpleSelector {
    KW_DECLARE_TYPE(ElementSelector, SimpleSelector, 0xE2A32857u)
public:
    ElementSelector(const UnicodeString& prefix, const UnicodeString& localName);

    int32_t getSelectorType() const override { return ELEMENT; }
    UnicodeString getText() const override;
    SelectorMatch matchAt(KwNode* element, const SelectorMatchContext& context) override;
    void resolveNamespaces(const CSSRule* rule) override;

    KwPtr<ElementCondition> condition;
};

// ::name: matches only the generated pseudo-element of that name.
class PseudoElementSelector : public ElementSelector {
    KW_DECLARE_TYPE(PseudoElementSelector, ElementSelector, 0x12FC5661u)
public:
    explicit PseudoElementSelector(const UnicodeString& name);

    int32_t getSelectorType() const override { return PSEUDO_ELEMENT; }
    UnicodeString getText() const override;
    SelectorMatch matchAt(KwNode* element, const SelectorMatchContext& context) override;
};

// ancestor simpleSelector
class DescendantSelector : public Selector {
    KW_DECLARE_TYPE(DescendantSelector, Selector, 0xBAA639C0u)
public:
    DescendantSelector(Selector* ancestor, Selector* simpleSelector);

    int32_t getSelectorType() const override { return DESCENDANT; }
    UnicodeString getText() const override;
    SelectorMatch matchAt(KwNode* element, const SelectorMatchContext& context) override;
    void resolveNamespaces(const CSSRule* rule) override;

    KwPtr<Selector> ancestor;
    KwPtr<Selector> simpleSelector;

protected:
    // The subject is a pseudo-element selector.
    bool hasPseudoElementSubject() const;
    // After a failed match: when the subject is a pseudo-element and the
    // element matches the ancestor part, the element makes that
    // pseudo-element.
    void createPseudoElement(KwNode* element, const SelectorMatchContext& context);
};

// parent > simpleSelector (generated parents are looked through)
class ChildSelector : public DescendantSelector {
    KW_DECLARE_TYPE(ChildSelector, DescendantSelector, 0xDCF64BF1u)
public:
    using DescendantSelector::DescendantSelector;

    int32_t getSelectorType() const override { return CHILD; }
    UnicodeString getText() const override;
    SelectorMatch matchAt(KwNode* element, const SelectorMatchContext& context) override;
};

// previous ~ simpleSelector
class SiblingSelector : public Selector {
    KW_DECLARE_TYPE(SiblingSelector, Selector, 0xBE32800Cu)
public:
    SiblingSelector(Selector* previous, Selector* simpleSelector);

    int32_t getSelectorType() const override { return SIBLING; }
    UnicodeString getText() const override;
    SelectorMatch matchAt(KwNode* element, const SelectorMatchContext& context) override;
    void resolveNamespaces(const CSSRule* rule) override;

    KwPtr<Selector> previous;
    KwPtr<Selector> simpleSelector;
};

// previous + simpleSelector (text between them does not count, any other
// node does)
class DirectAdjacentSelector : public SiblingSelector {
    KW_DECLARE_TYPE(DirectAdjacentSelector, SiblingSelector, 0xFF2B5E3Bu)
public:
    using SiblingSelector::SiblingSelector;

    int32_t getSelectorType() const override { return DIRECT_ADJACENT; }
    UnicodeString getText() const override;
    SelectorMatch matchAt(KwNode* element, const SelectorMatchContext& context) override;
};

} // namespace RynEngine
