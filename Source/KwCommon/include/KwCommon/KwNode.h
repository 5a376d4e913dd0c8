#pragma once

#include <KwCommon/KwExport.h>
#include <KwCommon/KwName.h>
#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

namespace KwCommonNS {

class KwDocument;
class KwDocumentLoader;
class KwDocumentStore;
class KwNodeList;

// A node of an XML document tree. A parent holds one counted reference on
// each of its children; siblings and the parent are plain links.
//
// Memory and ownership. The nodes of a document live in the document's
// arena: a node class is made with the placement form that names the
// document, new (doc) KwElement(doc, ...), and plain new of a node class does
// not compile (documents themselves are made with plain new). Nodes stay
// counted: when the last reference goes the node is destroyed (its children
// released, its values freed), but its memory returns only when the arena is
// freed as a whole. The arena belongs to a store that the document and every
// node made for it hold a count on; a node never holds its document. So:
//  - dropping the document frees its tree, and the arena with it once no
//    node is referenced from outside;
//  - a node removed from its tree, or held after the document went, keeps
//    working; getOwnerDocument() answers null once the document is gone (and
//    what needs the document, cloneNode and loading, then does nothing);
//  - nodes removed from a document that lives on do not give their memory
//    back until the document goes.
//
// A document that is loaded progressively grows while it is navigated: a
// node that is still loading (isLoading) may not have all its children yet,
// and asking it for a child (getFirstChild, hasChildNodes, getLastChild) or
// asking one of its children for the next sibling reads more of the input
// until the answer is known. Such a read may throw the KwError of a
// malformed input, or what a factory hook threw; loading then ends, the
// tree read so far stays and every node is marked loaded. getParentNodeFast, getLastChildFast and the sibling links of a
// finished node never read.
class KWCOMMON_API KwNode : public KwRCObject {
    KW_DECLARE_TYPE(KwNode, KwRCObject, 0x5A1C0D10u)
public:
    enum NodeType : int32_t {
        ELEMENT_NODE = 1,
        TEXT_NODE = 3,
        PROCESSING_INSTRUCTION_NODE = 7,
        COMMENT_NODE = 8,
        DOCUMENT_NODE = 9,
    };

    // The node belongs to the document whose arena it was made in (see
    // above; owner names the same document, or is null for a node made with
    // new (nullptr), which gets an arena of its own). Throws
    // std::logic_error for a node not made through these operators.
    explicit KwNode(KwDocument* owner);

    // Allocation in the document's arena (see above); a null document
    // makes an arena for the one node (and whatever is made for it).
    static void* operator new(size_t size, KwDocument* doc);
    static void* operator new(size_t size, std::align_val_t align, KwDocument* doc);
    static void* operator new(size_t) = delete;
    // Called by the language when a constructor throws.
    static void operator delete(void* p, KwDocument* doc);
    static void operator delete(void* p, std::align_val_t align, KwDocument* doc);
    static void operator delete(void* p);
    // The deletion of a node: destroys it, then gives heap memory back or
    // leaves arena memory to the arena, and drops the node's count on the
    // store last.
    static void operator delete(KwNode* node, std::destroying_delete_t);

    virtual int32_t getNodeType() const = 0;
    // The qualified name of an element, the target of a processing
    // instruction, "#text", "#comment" or "#document".
    virtual UnicodeString getNodeName() const = 0;
    virtual KwName getLocalName() const { return KwName(); }
    virtual KwName getNamespaceUri() const { return KwName(); }
    virtual KwName getPrefix() const { return KwName(); }
    // The text of a text node, comment or processing instruction (its data);
    // empty for elements and documents.
    virtual UnicodeString getNodeValue() const { return UnicodeString(); }
    virtual void setNodeValue(const UnicodeString&) {}
    bool isElementNode() const { return getNodeType() == ELEMENT_NODE; }
    // A text node; classes that stand for text without being KwTextNodes
    // answer true as well.
    virtual bool isText() const { return getNodeType() == TEXT_NODE; }

    // Queries of the classes built on the tree (formatting objects, CSS
    // elements, areas). A plain XML node is none of these: every default
    // answers false or the empty name.
    virtual bool isFO() const { return false; }
    virtual bool isKWRO() const { return false; }
    virtual bool isArea() const { return false; }
    virtual bool isCSS() const { return false; }
    virtual bool isXML() const { return false; }
    virtual bool isHTMLSyntax() const { return false; }
    virtual bool isXHTMLSyntax() const { return false; }
    virtual bool isBlock() const { return false; }
    virtual bool isInline() const { return false; }
    virtual bool isNeutral() const { return false; }
    virtual bool isInlineBlock() const { return false; }
    virtual bool isOutOfLine() const { return false; }
    // The text a node stands for (text nodes and the classes that hold
    // text); empty by default, and setText does nothing.
    virtual UnicodeString getText() const { return UnicodeString(); }
    virtual void setText(const UnicodeString& text) { (void)text; }
    // The base URI in force at the node; empty by default.
    virtual UnicodeString getBaseUri() const { return UnicodeString(); }
    // The formatting-object name of the node; the empty name by default.
    virtual KwName getFOName() const { return KwName(); }
    virtual bool isBidiOverride() const { return false; }
    // A block, or (unless blockOnly) a bidi override.
    virtual bool isBlockOrBdo(bool blockOnly) const
    {
        return isBlock() || (!blockOnly && isBidiOverride());
    }
    // Whether bidi resolution has visited the node, and the mark it leaves
    // with the resolved level.
    virtual bool isBidiDone() const { return false; }
    virtual void bidiDone(int32_t level) { (void)level; }

    // The flag word belongs to the classes built on the tree; the library
    // keeps its own state apart from it.
    //
    // Threads: one thread changes a tree (the formatting thread grows and
    // lays it out) while a drawing thread reads the parts handed to it, and
    // both read the nodes they share, such as formatting objects. The flag
    // word and the state byte are therefore read and written whole through
    // relaxed atomic accesses: the bits a reader relies on were set before
    // the node reached it, and a change of other bits never tears them.
    // Only the one changing thread may set flags.
    bool getFlag(uint32_t mask) const { return (getFlags() & mask) != 0; }
    void setFlag(uint32_t mask, bool on)
    {
        const uint32_t f = getFlags();
        std::atomic_ref<uint32_t>(flags_).store(on ? (f | mask) : (f & ~mask),
            std::memory_order_relaxed);
    }
    uint32_t getFlags() const
    {
        return std::atomic_ref<uint32_t>(const_cast<uint32_t&>(flags_))
            .load(std::memory_order_relaxed);
    }

    // True for nodes that the XML loader built.
    bool isLoaded() const { return (getState() & STATE_LOADED) != 0; }
    // True while the loader has not yet reached the end of the node.
    bool isLoading() const { return (getState() & STATE_LOADING) != 0; }
    void setLoadDone()
    {
        std::atomic_ref<uint8_t>(state_).store(getState() & ~STATE_LOADING,
            std::memory_order_relaxed);
    }

    KwNode* getParentNodeFast() const { return parent_; }
    KwNode* getParentNode() const { return parent_; }
    // Inline for the tree walks of a finished tree; only a loading node
    // reads more of the input.
    KwNode* getFirstChild() const { return first_ || !isLoading() ? first_ : pullFirstChild(); }
    // The last child; on a loading node reads to the end of the node first.
    KwNode* getLastChild() const;
    // The last child read so far.
    KwNode* getLastChildFast() const { return first_ ? first_->prev_ : nullptr; }
    KwNode* getPreviousSibling() const
    {
        return parent_ && parent_->first_ != this ? prev_ : nullptr;
    }
    KwNode* getNextSibling() const
    {
        return next_ || !parent_ || !parent_->isLoading() ? next_ : pullNextSibling();
    }
    bool hasChildNodes() const { return getFirstChild() != nullptr; }
    // The document the node was made for; null once it is gone.
    KwDocument* getOwnerDocument() const;

    // The nearest ancestor (not this node) with the local name or of the
    // class; null when none.
    KwNode* getAncestorByName(KwName localName) const;
    KwNode* getAncestorByTypeID(uint32_t typeId) const;
    // The first child with the local name (any namespace), with the
    // namespace and local name, or of the class; null when none.
    KwNode* getChildNodeByName(KwName localName) const;
    KwNode* getChildNodeByNameNS(KwName ns, KwName localName) const;
    KwNode* getChildNodeByTypeID(uint32_t typeId) const;
    // The next node in document order below root (this node lies in root's
    // subtree): the first child unless intoChildren is false, else the next
    // sibling of this node or of its nearest ancestor below root that has
    // one; null at the end of the subtree. Walks without recursion.
    KwNode* getNextInSubtree(const KwNode* root, bool intoChildren = true) const;
    // True when the node lies strictly below the other one.
    bool isDescendantOf(const KwNode* other) const;
    // True when this node comes before the other one in document order (an
    // ancestor precedes its descendants); false for the node itself and for
    // nodes of separate trees.
    bool isPrecedingOf(const KwNode* other) const;
    // The deepest node that is this node or an ancestor of it and also the
    // other node or an ancestor of it; null for separate trees.
    KwNode* getCommonAncestorOrSelf(const KwNode* other) const;

    // Appends the child (moving it from its parent when it has one) and
    // returns it. A node cannot become a child of itself or of its own
    // descendants: such a call changes nothing and returns null.
    virtual KwNode* appendChild(KwNode* child);
    // Inserts the node before the reference child (at the end when the
    // reference is null); returns the node, or null when the reference is
    // not a child of this node or the insertion would make a cycle.
    virtual KwNode* insertBefore(KwNode* node, KwNode* reference);
    // Replaces a child; returns the old child, or null when it is not a
    // child of this node.
    virtual KwPtr<KwNode> replaceChild(KwNode* node, KwNode* oldChild);
    // Removes a child and returns it (null when it is not a child).
    virtual KwPtr<KwNode> removeChild(KwNode* child);
    void removeAllChildNodes();

    // Loader hooks. appendChildEx receives each node the loader built, in
    // document order; appendChildText receives each run of character data
    // and answers the node it appended (or null). The defaults append, the
    // text through the owner document's createTextNodeElement.
    virtual KwNode* appendChildEx(KwNode* child);
    virtual KwNode* appendChildText(const UnicodeString& text);
    // Called by the serializer before the node is written.
    virtual void finishAttributes() {}

    // A copy made through the owner document; with deep, of the subtree.
    virtual KwPtr<KwNode> cloneNode(bool deep) const = 0;

    // The text of the node and its descendants in document order.
    UnicodeString getInnerText() const;

    // The elements below this node (not the node itself) with the name, in
    // document order (see KwNodeList.h). A name "prefix:local" matches the
    // elements written with that prefix and local name; a name without a
    // colon matches the local name in any namespace. A subtree that is
    // still loading is read to its end.
    KwPtr<KwNodeList> getElementsByTagName(KwName name) const;

    // Where the node was read: for an element the end of its start tag, for
    // other nodes the position the parser gives their event (see
    // KwXmlParser::getLineNumber); -1 when not read from a file.
    int32_t getSourceLineNumber() const { return line_; }
    int32_t getSourceColumnNumber() const { return column_; }
    void setSourceLineNumber(int32_t line) { line_ = line; }
    void setSourceColumnNumber(int32_t column) { column_ = column; }

protected:
    ~KwNode() override;

    // Library state bits.
    enum : uint8_t { STATE_LOADED = 1, STATE_LOADING = 2, STATE_DOCUMENT = 4 };

    // The store of the node's document (never null once constructed).
    KwDocumentStore* getStore() const;
    uint8_t getState() const
    {
        return std::atomic_ref<uint8_t>(const_cast<uint8_t&>(state_))
            .load(std::memory_order_relaxed);
    }

    // The base of a document, which lives on the heap and keeps its store
    // itself.
    struct DocumentBase {};
    explicit KwNode(DocumentBase);

private:
    friend class KwDocumentLoader;
    friend class KwDocument;

    // getFirstChild and getNextSibling of a loading node: read on, then answer.
    KwNode* pullFirstChild() const;
    KwNode* pullNextSibling() const;

    void link(KwNode* child, KwNode* before);
    void unlink(KwNode* child);
    bool canTake(const KwNode* child) const;

    // 64 bytes on 64-bit hosts: the flag word fills the tail of the counted
    // base; the previous-sibling link of the first child points to the last
    // child, so that no last-child link is needed; and a node finds its store
    // through the arena chunk it lies in, so that it needs no link to it.
    uint32_t flags_ = 0;
    KwNode* parent_ = nullptr;
    KwNode* first_ = nullptr;
    KwNode* prev_ = nullptr;
    KwNode* next_ = nullptr;
    int32_t line_ = -1;
    int32_t column_ = -1;
    uint8_t state_ = 0;
    // The size of the node's arena memory in 8-byte units, given back to
    // the store when the node goes; 0 for a document or an odd size.
    uint16_t arenaUnits_ = 0;
};

} // namespace KwCommonNS
