/*
 * Answers the questions that selectors ask of a node, whatever its type. A dispatching function
 * such as isLink tries to view the node as a CssElement: if that works, the virtual method
 * decides, otherwise a plain XML answer or a fixed value is given. CssElement's own default
 * methods lead to the same xml functions, so control can run from the dispatcher through the
 * virtual method to the xml function. For that reason an xml function must not call the dispatcher
 * of its own question, which would come back to it without end. Calling a different one, as
 * xmlIsEmptyElement does with isPseudoElement, is fine.
 */
#include "Css/CssElement.h"

#include <KwCommon/KwNameScope.h>
#include <KwCommon/KwTextNode.h>

#include <vector>

namespace RynEngine {

RyLang CssElement::getLanguage() const
{
    return CssElementOps::xmlLanguage(this);
}

KwName CssElement::getHtmlLocalName() const
{
    return CssElementOps::lowerLocalName(this);
}

bool CssElement::isEmptyElement() const
{
    return CssElementOps::xmlIsEmptyElement(this);
}

bool CssElement::isLink() const
{
    return CssElementOps::xmlIsLink(this);
}

bool CssElement::isOnlyChild() const
{
    return CssElementOps::xmlIsOnlyChild(this, false);
}

bool CssElement::isOnlyOfType() const
{
    return CssElementOps::xmlIsOnlyChild(this, true);
}

KwNode* CssElement::getPreviousSiblingFO() const
{
    return CssElementOps::xmlPreviousSiblingFO(this);
}

namespace CssElementOps {

namespace {

// White space counts as characters here: an element holding a single space has a text of length 1
// and is not empty.
bool hasCharacters(const KwNode* node)
{
    if (auto* text = kw_cast<KwTextNode>(node))
        return text->getTextLength() > 0;
    return node->getText().length() > 0;
}

} // namespace

// A null result is what sends the dispatchers below to their plain XML or fixed answer.
const CssElement* asCss(const KwNode* node)
{
    return kw_cast<CssElement>(node);
}

bool isHTML(const KwNode* node)
{
    const CssElement* e = asCss(node);
    return e && e->isHTML();
}

UnicodeString getClassString(const KwNode* node)
{
    const CssElement* e = asCss(node);
    return e ? e->getClassString() : UnicodeString();
}

KwName getIdName(const KwNode* node)
{
    const CssElement* e = asCss(node);
    return e ? e->getIdName() : KwName();
}

RyLang getLanguage(const KwNode* node)
{
    const CssElement* e = asCss(node);
    return e ? e->getLanguage() : xmlLanguage(node);
}

bool isPseudoElement(const KwNode* node)
{
    const CssElement* e = asCss(node);
    return e && e->isPseudoElement();
}

bool isMarkerPseudoElement(const KwNode* node)
{
    const CssElement* e = asCss(node);
    return e && e->isMarkerPseudoElement();
}

bool isFootnoteCallPseudoElement(const KwNode* node)
{
    const CssElement* e = asCss(node);
    return e && e->isFootnoteCallPseudoElement();
}

KwName getHtmlLocalName(const KwNode* node)
{
    const CssElement* e = asCss(node);
    return e ? e->getHtmlLocalName() : lowerLocalName(node);
}

KwName getDisplay(const KwNode* node)
{
    const CssElement* e = asCss(node);
    return e ? e->getDisplay() : KwName(KN_none);
}

bool isEmptyElement(const KwNode* node)
{
    const CssElement* e = asCss(node);
    return e ? e->isEmptyElement() : xmlIsEmptyElement(node);
}

bool isLink(const KwNode* node)
{
    const CssElement* e = asCss(node);
    return e ? e->isLink() : xmlIsLink(node);
}

bool isOnlyChild(const KwNode* node)
{
    const CssElement* e = asCss(node);
    return e ? e->isOnlyChild() : xmlIsOnlyChild(node, false);
}

bool isOnlyOfType(const KwNode* node)
{
    const CssElement* e = asCss(node);
    return e ? e->isOnlyOfType() : xmlIsOnlyChild(node, true);
}

void ensurePseudoElement(KwNode* node, KwName name)
{
    // Casts directly instead of using asCss, which gives a const pointer, because making a
    // pseudo-element changes the element.
    if (auto* e = kw_cast<CssElement>(node))
        e->ensurePseudoElement(name);
}

KwNode* getPreviousSiblingFO(const KwNode* node)
{
    const CssElement* e = asCss(node);
    return e ? e->getPreviousSiblingFO() : xmlPreviousSiblingFO(node);
}

bool mayHoldFootnoteCalls(const KwNode* node)
{
    const CssElement* e = asCss(node);
    return e && e->mayHoldFootnoteCalls();
}

RyLang xmlLanguage(const KwNode* node)
{
    // The walk starts at the node itself, so its own xml:lang comes before an inherited one.
    // Presence of the attribute ends the walk, not its value: an empty xml:lang still hides one
    // set further up. Nodes that are not elements are stepped over.
    for (const KwNode* n = node; n; n = n->getParentNode()) {
        const auto* e = kw_cast<KwElement>(n);
        if (e && e->hasAttributeNS(KN_ns_xml, KN_lang))
            return RyLang(e->getAttributeNS(KN_ns_xml, KN_lang).getStringValue());
    }
    return RyLang();
}

KwName lowerLocalName(const KwNode* node)
{
    const KwName name = node ? node->getLocalName() : KwName();
    const UnicodeString& text = name.toString();
    UnicodeString lower(text);
    lower.toLower(icu::Locale::getRoot());
    // A name already in lower case is returned as it is, without a lookup in the name scope.
    return lower == text ? name : KwNameScope::getDataName(lower);
}

bool xmlIsEmptyElement(const KwNode* node)
{
    if (!node)
        return true;
    // Generated children other than ::before and ::after are looked into;
    // the nodes still to look at are kept on a list, not on the call stack.
    std::vector<const KwNode*> pending { node };
    while (!pending.empty()) {
        const KwNode* parent = pending.back();
        pending.pop_back();
        for (const KwNode* c = parent->getFirstChild(); c; c = c->getNextSibling()) {
            if (c->isElementNode()) {
                // A real child element settles the answer at once, even when it is empty itself.
                if (!isPseudoElement(c))
                    return false;
                const KwName name = c->getLocalName();
                // ::before and ::after are ignored with all they hold, while the content of other
                // generated children counts. A p whose only child is a ::before is empty; one with
                // a ::marker holding the text "1." is not, because the marker is put on the list
                // and its text is found on a later turn.
                if (name != KN_before && name != KN_after)
                    pending.push_back(c);
            } else if (c->isText() && hasCharacters(c)) {
                return false;
            }
        }
    }
    return true;
}

bool xmlIsLink(const KwNode* node)
{
    const auto* e = kw_cast<KwElement>(node);
    if (!e)
        return false;
    // An XLink href makes a link of an element of any name. The plain href below counts only on an
    // HTML a, in either letter case, and in both cases an empty value is enough.
    if (e->hasAttributeNS(KN_ns_xlink, KN_href))
        return true;
    return isHTML(e) && lowerLocalName(e) == KN_a && e->hasAttribute(KN_href);
}

// With sameNameOnly false any other sibling element makes the answer false; with true only one of
// the same local name does. In a parent holding one h1 and two p, the h1 is the only one of its
// type but not the only child.
bool xmlIsOnlyChild(const KwNode* node, bool sameNameOnly)
{
    const KwNode* parent = node ? node->getParentNode() : nullptr;
    if (!parent)
        return true;
    for (const KwNode* c = parent->getFirstChild(); c; c = c->getNextSibling()) {
        // Generated siblings are passed over, so a ::before added by the formatting does not
        // change the answer for the document's own elements.
        if (c == node || !c->isElementNode() || isPseudoElement(c))
            continue;
        if (!sameNameOnly || c->getLocalName() == node->getLocalName())
            return false;
    }
    return true;
}

KwNode* xmlPreviousSiblingFO(const KwNode* node)
{
    // The search begins before the node, which is never its own answer. The descendant walk of a
    // footnote call starts at the sibling found here.
    for (KwNode* s = node ? node->getPreviousSibling() : nullptr; s; s = s->getPreviousSibling()) {
        if (s->isFO())
            return s;
    }
    return nullptr;
}

} // namespace CssElementOps

} // namespace RynEngine
