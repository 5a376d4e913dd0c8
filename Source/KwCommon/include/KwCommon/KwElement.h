#pragma once

#include <KwCommon/KwNode.h>
#include <KwCommon/KwValue.h>

#include <vector>

namespace KwCommonNS {

// An attribute of an element: its namespace, the prefix it was written
// with, its local name and its value.
//
// An attribute read from markup keeps its text raw in the document's arena;
// getValue makes the value (an unparsed text, unit 0) on first use and keeps
// it, getText gives the text without making a value. A copy always holds
// the value, so that it does not depend on the arena. Since getValue may
// change the record, threads that share a tree read attributes with getText,
// or make the values first.
class KWCOMMON_API KwAttribute {
public:
    KwName ns;
    KwName prefix;
    KwName localName;

    KwAttribute(KwName ns, KwName prefix, KwName localName, const KwValue& value);
    KwAttribute(const KwAttribute& o);
    KwAttribute& operator=(const KwAttribute& o);
    ~KwAttribute();

    const KwValue& getValue() const;
    // The raw text, or the value's text (KwValue::toString).
    UnicodeString getText() const;
    // True while the text has not been made into a value.
    bool isRaw() const { return (word_ & HAS_VALUE) == 0; }

private:
    friend class KwElement;
    KwAttribute(KwName ns, KwName prefix, KwName localName, const void* raw, uint32_t length);
    void setValue(const KwValue& value);
    // Gives the raw text's memory back (the record is raw).
    void dropRaw() const;

    static constexpr uint32_t HAS_VALUE = 0x40000000u;
    // The raw text's length word (see the document store), or HAS_VALUE.
    mutable uint32_t word_;
    union {
        const void* raw_;
        mutable KwValue value_;
    };
};

// An element. Attributes hold KwValues; those read from markup arrive as
// unparsed text values (unit 0), kept as raw text until asked for (see
// KwAttribute). Namespace declarations read from markup are attributes in
// the xmlns namespace, as in the DOM.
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
    // The namespace of the records a program keeps on its elements for its
    // own use: attributes in it are never written out (the serializer
    // leaves them out), and no markup gives them.
    static KwName internalNamespace();

    bool hasAttributes() const { return getAttributeCount() != 0; }
    int32_t getAttributeCount() const;
    // 0 <= index < getAttributeCount().
    const KwAttribute& getAttributeAt(int32_t index) const;

    // Loader hook: one call per attribute of the start tag (namespace
    // declarations included), before the element is appended to its
    // parent. The default keeps the text raw (see KwAttribute); a name
    // already present gets the new text.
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

    // The attribute records: a count and a capacity, then the records, in
    // the document's arena.
    struct Block;
    static size_t blockBytes(int32_t capacity);

    KwAttribute* find(KwName ns, KwName localName);
    const KwAttribute* find(KwName ns, KwName localName) const;
    KwAttribute* begin() const;
    // Room for at least n more records.
    void reserveAttributes(int32_t n);
    // The loader announces the attributes of the start tag being read: the
    // first record made then takes room for all of them, and an element
    // class that keeps its attributes elsewhere takes none.
    static void expectAttributes(int32_t n);
    // Sets or replaces an attribute with a raw text.
    void setRawAttribute(KwName ns, KwName prefix, KwName localName, const UnicodeString& text);

    KwName ns_;
    KwName prefix_;
    KwName local_;
    Block* attrs_ = nullptr;
};

} // namespace KwCommonNS
