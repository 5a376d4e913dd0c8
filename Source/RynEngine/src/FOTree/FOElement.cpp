/*
 * Gives formatting elements their common lookups: properties held as attributes, neighbouring
 * formatting objects, and the way to the document, the formatter, its context and its area tree. A
 * property is addressed by its local name. The lookups build on each other, so a missing document,
 * root or formatter comes back as null at the end of the chain, and callers have to test for it.
 */
#include <RynEngine/FOTree/FOElement.h>

#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/Formatter.h>

#include <KwCommon/KwChar.h>
#include <RynCommon/RyChar.h>

namespace RynEngine {

FOElement::FOElement(KwDocument* owner, KwName ns, KwName prefix, KwName localName)
    : KwElement(owner, ns, prefix, localName)
{
}

bool FOElement::hasExplicitProperty(FPName name) const
{
    return hasAttribute(name.getLocalName());
}

void FOElement::setExplicitProperty(FPName name, const KwValue& value)
{
    setAttribute(name.getLocalName(), value);
}

KwValue FOElement::getExplicitProperty(FPName name) const
{
    if (!hasExplicitProperty(name))
        return KwValue();
    return getAttribute(name.getLocalName());
}

KwValue FOElement::getComputedProperty(FPName name, const Area* area) const
{
    (void)area;
    // At this level the computed value is the attribute itself: nothing is inherited or defaulted,
    // and the area plays no part.
    return getAttribute(name.getLocalName());
}

KwWritingMode FOElement::getWritingMode() const
{
    return KwWritingMode(getAttribute(KwName::fromRaw(KN_writing_mode)).getNameValue());
}

FODocument* FOElement::getFODocument() const
{
    return kw_cast<FODocument>(getOwnerDocument());
}

FObject* FOElement::getRootFO() const
{
    FODocument* doc = getFODocument();
    return doc ? doc->getRootFO() : nullptr;
}

KwNode* FOElement::getLayoutMasterSet() const
{
    FObject* root = getRootFO();
    return root ? root->getChildNodeByNameNS(
               KwName::fromRaw(KN_ns_xslfo), KwName::fromRaw(KN_layout_master_set))
                : nullptr;
}

namespace {

bool isFOOfName(const KwNode* n, KwNameEnum name)
{
    return n && n->isFO() && n->getFOName() == name;
}

} // namespace

// Looks among the ancestors first, then at the element itself, and last at the direct children of
// the root. That last step gives an element outside any page sequence, such as one in the
// declarations, the first one in the document.
KwNode* FOElement::getPageSequence() const
{
    if (isCSS())
        return nullptr;
    for (KwNode* p = getParentNodeFast(); p; p = p->getParentNodeFast()) {
        if (isFOOfName(p, KN_page_sequence))
            return p;
    }
    if (isFOOfName(this, KN_page_sequence))
        return const_cast<FOElement*>(this);
    FObject* root = getRootFO();
    if (!root)
        return nullptr;
    for (KwNode* c = root->getFirstChild(); c; c = c->getNextSibling()) {
        if (isFOOfName(c, KN_page_sequence))
            return c;
    }
    return nullptr;
}

bool FOElement::isRoot() const
{
    KwNode* parent = getParentNodeFast();
    // Decided by position alone: the parent is the document node. The element's name is not looked
    // at.
    return parent && parent->getNodeType() == DOCUMENT_NODE;
}

FOElement* FOElement::getParentFO() const
{
    KwNode* p = getParentNodeFast();
    // Only the direct parent counts. Inside a foreign element the result is null, not the nearest
    // formatting object further up.
    return p && p->isFO() ? static_cast<FOElement*>(p) : nullptr;
}

KwNode* FOElement::getFirstChildFO() const
{
    KwNode* c = getFirstChild();
    // Text and foreign nodes are passed over; the result is null when no formatting object is
    // left. The three methods after this one walk the same way.
    while (c && !c->isFO())
        c = c->getNextSibling();
    return c;
}

KwNode* FOElement::getNextSiblingFO() const
{
    KwNode* c = getNextSibling();
    while (c && !c->isFO())
        c = c->getNextSibling();
    return c;
}

KwNode* FOElement::getLastChildFO() const
{
    KwNode* c = getLastChild();
    while (c && !c->isFO())
        c = c->getPreviousSibling();
    return c;
}

KwNode* FOElement::getPreviousSiblingFO() const
{
    KwNode* c = getPreviousSibling();
    while (c && !c->isFO())
        c = c->getPreviousSibling();
    return c;
}

FObject* FOElement::getAncestorFO(KwName elementName) const
{
    // The climb ends at the first ancestor that is no formatting object, so a match above such a
    // node is not found.
    for (KwNode* p = getParentNodeFast(); p && p->isFO(); p = p->getParentNodeFast()) {
        if (p->getFOName() == elementName)
            return kw_cast<FObject>(p);
    }
    return nullptr;
}

KwValue FOElement::getSpecifiedValue(FPName name) const
{
    const FObject* o = kw_cast<FObject>(this);
    // Null stands for an element of another class, for no specified values at all and, through the
    // lookup below, for this property missing.
    if (!o || !o->specified_)
        return KwValue();
    return o->specified_->get(name.getLocalName());
}

bool FOElement::hasSpecifiedValue(FPName name) const
{
    return !getSpecifiedValue(name).isNull();
}

Formatter* FOElement::getFormatter() const
{
    // Only an FOTree knows its formatter. Under any other document this is null, and so are the
    // context and the area tree below.
    const FOTree* tree = kw_cast<FOTree>(getOwnerDocument());
    return tree ? tree->getFormatter() : nullptr;
}

FContext* FOElement::getFContext() const
{
    Formatter* f = getFormatter();
    return f ? f->getFContext() : nullptr;
}

AreaTree* FOElement::getAreaTree() const
{
    Formatter* f = getFormatter();
    return f ? f->getAreaTree() : nullptr;
}

int32_t FOElement::countCharacters(int32_t limit) const
{
    UnicodeString text = getInnerText();
    int32_t count = 0;
    for (int32_t i = 0; i < text.length();) {
        UChar32 c = text.char32At(i);
        if (KwChar::isGraphemeCluster(c) || RynCommon::RyChar::isHardBreak(c)) {
            ++count;
            // A limit of 0 or less means no limit. With a limit of 3 the loop stops at the third
            // counted character, so a long text is not walked to its end.
            if (limit > 0 && count >= limit)
                break;
        }
        // Steps by whole code points: one unit for most, two for a character beyond U+FFFF, whose
        // second half would otherwise be read again.
        i += U16_LENGTH(c);
    }
    return count;
}

bool isCharInSetOrEmpty(UChar32 c, const UnicodeString& set)
{
    // An empty set means no restriction, so every character passes.
    return set.isEmpty() || set.indexOf(c) >= 0;
}

} // namespace RynEngine
