#pragma once

#include <KwCommon/KwNode.h>
#include <KwCommon/KwValue.h>

#include <vector>

namespace KwCommonNS {

// An attribute of an element: its namespace, the prefix it was written
// with, its local name and its value.
struct KwAttribute {
    KwName ns;
    KwName prefix;
    KwName localName;
    KwValue value;
};

// An element. Attributes hold KwValues; those read from markup arrive as
// unparsed text values (unit 0). Namespace declarations read from markup are
// attributes in the xmlns namespace, as in the DOM.
class KWCOMMON_API KwElement : public KwNode {
    KW_DECLARE_TYPE(KwElement, KwNode, 0x5A1C0D11u)
public:
    KwElement(KwDocument* owner, KwName ns, KwName prefix, KwName localName);

    int32_t getNodeType() const override { return ELEMENT_NODE; }
    UnicodeString getNodeName() const override;
    KwName getLocalName() const override { return local_; }
    KwName getNamespaceUri() const override { return ns_; }
    KwName getPrefix() const override { return prefix_; }
    void setPrefix(KwName prefix) { prefix_ = prefix; }

    // Attributes without a namespace, by local name. getAttribute gives the
    // null value when absent; setAttribute replaces.
    const KwValue& getAttribute(KwName name) const;
    void setAttribute(KwName name, const KwValue& value);
    bool hasAttribute(KwName name) const;
    void removeAttribute(KwName name);

    const KwValue& getAttributeNS(KwName ns, KwName localName) const;
    void setAttributeNS(KwName ns, KwName localName, const KwValue& value);
    void setAttributeNS(KwName ns, KwName prefix, KwName localName, const KwValue& value);
    bool hasAttributeNS(KwName ns, KwName localName) const;
    void removeAttributeNS(KwName ns, KwName localName);
    // The values of every attribute with the local name, in any namespace.
    std::vector<KwValue> getAttributeLocal(KwName localName) const;

    bool hasAttributes() const { return !attrs_.empty(); }
    int32_t getAttributeCount() const { return static_cast<int32_t>(attrs_.size()); }
    const KwAttribute& getAttributeAt(int32_t index) const { return attrs_.at(size_t(index)); }

    // Loader hook: one call per attribute of the start tag (namespace
    // declarations included), before the element is appended to its
    // parent. The default stores the text as an unparsed text value.
    virtual void setAttributeEx(KwName ns, KwName prefix, KwName localName,
                                const UnicodeString& text);

    // The namespace bound to the prefix (empty: the default namespace) by
    // the declarations on this element and its ancestors; empty when none.
    KwName lookupNamespaceUri(KwName prefix) const;

    // A copy made with the owner document's createElementNS, with the
    // attributes and, when deep, clones of the children.
    KwPtr<KwNode> cloneNode(bool deep) const override;

protected:
    ~KwElement() override;

private:
    friend class KwDocumentLoader;

    KwAttribute* find(KwName ns, KwName localName);
    const KwAttribute* find(KwName ns, KwName localName) const;

    KwName ns_;
    KwName prefix_;
    KwName local_;
    std::vector<KwAttribute> attrs_;
};

} // namespace KwCommonNS
