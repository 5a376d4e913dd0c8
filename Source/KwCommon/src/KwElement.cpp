#include <KwCommon/KwElement.h>

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwXmlSerializer.h>
#include <KwCommon/KwXmlUtil.h>

namespace KwCommonNS {

KwElement::KwElement(KwDocument* owner, KwName ns, KwName prefix, KwName localName)
    : KwNode(owner), ns_(ns), prefix_(prefix), local_(localName)
{
}

KwElement::~KwElement() = default;

UnicodeString KwElement::getNodeName() const
{
    if (prefix_.isEmpty())
        return local_.toString();
    return prefix_.toString() + u":" + local_.toString();
}

KwAttribute* KwElement::find(KwName ns, KwName localName)
{
    for (KwAttribute& a : attrs_) {
        if (a.localName == localName && a.ns == ns)
            return &a;
    }
    return nullptr;
}

const KwAttribute* KwElement::find(KwName ns, KwName localName) const
{
    return const_cast<KwElement*>(this)->find(ns, localName);
}

const KwValue& KwElement::getAttribute(KwName name) const
{
    return getAttributeNS(KwName(), name);
}

void KwElement::setAttribute(KwName name, const KwValue& value)
{
    setAttributeNS(KwName(), KwName(), name, value);
}

bool KwElement::hasAttribute(KwName name) const
{
    return find(KwName(), name) != nullptr;
}

void KwElement::removeAttribute(KwName name)
{
    removeAttributeNS(KwName(), name);
}

const KwValue& KwElement::getAttributeNS(KwName ns, KwName localName) const
{
    const KwAttribute* a = find(ns, localName);
    return a ? a->value : KwValue::NULL_VALUE;
}

void KwElement::setAttributeNS(KwName ns, KwName localName, const KwValue& value)
{
    KwAttribute* a = find(ns, localName);
    setAttributeNS(ns, a ? a->prefix : KwName(), localName, value);
}

void KwElement::setAttributeNS(KwName ns, KwName prefix, KwName localName, const KwValue& value)
{
    if (KwAttribute* a = find(ns, localName)) {
        a->prefix = prefix;
        a->value = value;
        return;
    }
    attrs_.push_back({ns, prefix, localName, value});
}

bool KwElement::hasAttributeNS(KwName ns, KwName localName) const
{
    return find(ns, localName) != nullptr;
}

void KwElement::removeAttributeNS(KwName ns, KwName localName)
{
    for (auto it = attrs_.begin(); it != attrs_.end(); ++it) {
        if (it->localName == localName && it->ns == ns) {
            attrs_.erase(it);
            return;
        }
    }
}

std::vector<KwValue> KwElement::getAttributeLocal(KwName localName) const
{
    std::vector<KwValue> out;
    for (const KwAttribute& a : attrs_) {
        if (a.localName == localName)
            out.push_back(a.value);
    }
    return out;
}

void KwElement::setAttributeEx(KwName ns, KwName prefix, KwName localName,
                               const UnicodeString& text)
{
    setAttributeNS(ns, prefix, localName, KwValue(text, KwUnitType(0)));
}

KwName KwElement::lookupNamespaceUri(KwName prefix) const
{
    const KwName xmlns = KwXmlSerializer::getXmlnsNamespace();
    const KwName local = prefix.isEmpty() ? KwName(KN_xmlns) : prefix;
    for (const KwNode* n = this; n; n = n->getParentNodeFast()) {
        const KwElement* e = kw_cast<KwElement>(n);
        if (!e)
            continue;
        if (const KwAttribute* a = e->find(xmlns, local))
            return KwName(a->value.getStringValue());
    }
    if (prefix == KwName(KN_xml))
        return KwXmlSerializer::getXmlNamespace();
    return KwName();
}

KwPtr<KwNode> KwElement::cloneNode(bool deep) const
{
    KwDocument* doc = getOwnerDocument();
    if (!doc)
        return nullptr;
    KwPtr<KwElement> copy = doc->createElementNS(ns_, KwXmlUtil::makeQName(prefix_, local_), local_);
    if (!copy)
        return nullptr;
    for (const KwAttribute& a : attrs_)
        copy->setAttributeNS(a.ns, a.prefix, a.localName, a.value);
    if (deep) {
        for (KwNode* c = getFirstChild(); c; c = c->getNextSibling()) {
            if (KwPtr<KwNode> cc = c->cloneNode(true))
                copy->appendChild(cc);
        }
    }
    return KwPtr<KwNode>(copy.get());
}

} // namespace KwCommonNS
