#pragma once

#include <RynCommon/RyLang.h>

#include <KwCommon/KwElement.h>

namespace RynEngine {

using namespace KwCommonNS;
using RynCommon::RyLang;

// The questions selectors ask an element beyond those of the XML tree. An
// element of a CSS document answers them by deriving from CssElement (its
// type identity tells the selectors so); any other element answers as an
// element of a plain XML document: no class, no id, the language of the
// nearest xml:lang, display none, never a generated pseudo-element, and
// asking it to make a pseudo-element does nothing.
//
// The structural answers (isEmptyElement, isOnlyChild, isOnlyOfType) read
// the element's children or its following siblings; on a document that is
// still loading they read ahead, so the questions that look forward
// (:last-child, :only-child, :empty, :nth-last-*) make a progressive load
// read on.
class CssElement : public KwElement {
    KW_DECLARE_TYPE(CssElement, KwElement, 0x6C55E1E7u)
public:
    using KwElement::KwElement;

    // An element of an HTML or XHTML document.
    virtual bool isHTML() const { return false; }
    // The class attribute's text for the elements classes apply to; empty
    // for the others.
    virtual UnicodeString getClassString() const { return UnicodeString(); }
    // The element's id, the empty name when it has none.
    virtual KwName getIdName() const { return KwName(); }
    // The element's language, inherited from its ancestors; the null
    // language when none applies.
    virtual RyLang getLanguage() const;
    // A node the formatting generated (::before, ::marker ...), not one of
    // the document's own elements.
    virtual bool isPseudoElement() const { return false; }
    // The generated ::marker and ::footnote-call nodes.
    virtual bool isMarkerPseudoElement() const { return false; }
    virtual bool isFootnoteCallPseudoElement() const { return false; }
    // The local name in lower case.
    virtual KwName getHtmlLocalName() const;
    // The display keyword (none without a display model).
    virtual KwName getDisplay() const { return KN_none; }
    virtual bool isEmptyElement() const;
    // An XLink href, or an HTML a with an href.
    virtual bool isLink() const;
    virtual bool isOnlyChild() const;
    virtual bool isOnlyOfType() const;
    // Makes sure the element has a generated child of that pseudo-element
    // name; nothing for elements that generate none.
    virtual void ensurePseudoElement(KwName name) { (void)name; }
    // The nearest previous sibling that is a formatting object, or null.
    virtual KwNode* getPreviousSiblingFO() const;
    // Whether the element's document may hold footnote-call pseudo-elements,
    // whose descendant walk starts at a sibling instead of the parent.
    virtual bool mayHoldFootnoteCalls() const { return false; }

protected:
    ~CssElement() override = default;
};

// The element questions for any node: a CssElement answers for itself, any
// other element as a plain XML element; a node that is no element answers
// false, empty and null.
namespace CssElementOps {

const CssElement* asCss(const KwNode* node);
bool isHTML(const KwNode* node);
UnicodeString getClassString(const KwNode* node);
KwName getIdName(const KwNode* node);
RyLang getLanguage(const KwNode* node);
bool isPseudoElement(const KwNode* node);
bool isMarkerPseudoElement(const KwNode* node);
bool isFootnoteCallPseudoElement(const KwNode* node);
KwName getHtmlLocalName(const KwNode* node);
KwName getDisplay(const KwNode* node);
bool isEmptyElement(const KwNode* node);
bool isLink(const KwNode* node);
bool isOnlyChild(const KwNode* node);
bool isOnlyOfType(const KwNode* node);
void ensurePseudoElement(KwNode* node, KwName name);
KwNode* getPreviousSiblingFO(const KwNode* node);
bool mayHoldFootnoteCalls(const KwNode* node);

// The plain XML answers, which CssElement's defaults give as well.
RyLang xmlLanguage(const KwNode* node);
KwName lowerLocalName(const KwNode* node);
bool xmlIsEmptyElement(const KwNode* node);
bool xmlIsLink(const KwNode* node);
bool xmlIsOnlyChild(const KwNode* node, bool sameNameOnly);
KwNode* xmlPreviousSiblingFO(const KwNode* node);

} // namespace CssElementOps

} // namespace RynEngine
