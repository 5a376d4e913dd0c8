/*
 * Identifies, finds and compares elements by their SVG names. Everything that asks for a name goes
 * through svgNameOf, which looks at the local name and not at the namespace. The searches stay on
 * one level of siblings and never descend, and a null node gives null, 0 or false instead of a
 * fault.
 */
#include "SVGTreeWalk.h"

#include <RynCommon/SVGName.h>

#include <KwCommon/KwElement.h>
#include <KwCommon/KwValue.h>

namespace RynSvgOutNS {

using KwCommonNS::KwElement;
using KwCommonNS::KwNode;

int32_t svgNameOf(const KwNode* node)
{
    if (!node || !node->isElementNode())
        return 0;
    return static_cast<int32_t>(static_cast<SVGNameEnum>(RynCommon::SVGName(node->getLocalName())));
}

bool isSvgElement(const KwNode* node, SVGNameEnum name)
{
    // Name 0 is refused because svgNameOf answers 0 for null, for text and for unknown names,
    // which would otherwise all match it.
    return name != 0 && svgNameOf(node) == static_cast<int32_t>(name);
}

KwElement* firstChildElement(const KwNode* node)
{
    KwNode* child = node ? node->getFirstChild() : nullptr;
    // Text in front of the first element gives null here, whereas findChildSvgElement steps over
    // it.
    return child && child->isElementNode() ? static_cast<KwElement*>(child) : nullptr;
}

KwElement* nextSiblingElement(const KwNode* node)
{
    KwNode* next = node ? node->getNextSibling() : nullptr;
    return next && next->isElementNode() ? static_cast<KwElement*>(next) : nullptr;
}

KwElement* findSvgElement(KwNode* from, SVGNameEnum name)
{
    for (KwNode* n = from; n; n = n->getNextSibling())
        if (isSvgElement(n, name))
            return static_cast<KwElement*>(n);
    return nullptr;
}

KwElement* findNextSvgElement(const KwNode* node, SVGNameEnum name)
{
    return node ? findSvgElement(node->getNextSibling(), name) : nullptr;
}

KwElement* findChildSvgElement(const KwNode* node, SVGNameEnum name)
{
    return node ? findSvgElement(node->getFirstChild(), name) : nullptr;
}

// Children are not compared, and two null elements count as unequal.
bool equalElements(const KwElement* a, const KwElement* b)
{
    if (!a || !b || a->getLocalName() != b->getLocalName() || a->getNamespaceUri() != b->getNamespaceUri())
        return false;
    // With equal counts, finding each attribute of a in b is enough, as names are unique within an
    // element. Their order does not matter.
    const int32_t count = a->getAttributeCount();
    if (count != b->getAttributeCount())
        return false;
    for (int32_t i = 0; i < count; ++i) {
        const KwCommonNS::KwAttribute& attr = a->getAttributeAt(i);
        if (!b->hasAttributeNS(attr.ns, attr.localName) ||
            b->getAttributeNS(attr.ns, attr.localName).toString() != attr.getText())
            return false;
    }
    return true;
}

} // namespace RynSvgOutNS
