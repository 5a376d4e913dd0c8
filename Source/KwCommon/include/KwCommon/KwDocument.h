#pragma once

#include <KwCommon/KwNameScope.h>
#include <KwCommon/KwNode.h>

#include <iosfwd>
#include <memory>
#include <string>

namespace KwCommonNS {

class KwElement;
class KwXmlParser;
class KwXmlSerializer;

// An XML document: the root of a node tree and the factory of its nodes.
//
// Loading reads XML through the document's parser and builds the tree with
// the factory hooks, so that a derived document builds its own element
// classes: for each element createElementNS, then the element's
// setAttributeEx once per attribute (namespace declarations first), then the
// parent's appendChildEx; for character data the parent's appendChildText;
// comments and processing instructions through createComment and
// createProcessingInstruction and appendChildEx.
//
// With progressive loading on (setProgressiveLoad), load returns once the
// document element has been read, and the rest of the tree is read on
// demand, on the thread that navigates it, as navigation reaches nodes that
// are still loading (see KwNode). Without it, load reads the whole input.
// A document and its tree are not safe for concurrent use.
//
// A document owns the arena its nodes live in (see KwNode): its factories
// make nodes with new (this) ...; a derived document does the same for its
// own node classes. Documents themselves are made with plain new.
class KWCOMMON_API KwDocument : public KwNode {
    KW_DECLARE_TYPE(KwDocument, KwNode, 0x5A1C0D15u)
public:
    KwDocument();

    // Documents live on the heap, not in an arena.
    static void* operator new(size_t size);
    static void operator delete(void* p);
    using KwNode::operator delete;

    int32_t getNodeType() const override { return DOCUMENT_NODE; }
    UnicodeString getNodeName() const override { return u"#document"; }
    KwPtr<KwNode> cloneNode(bool deep) const override;

    // Factory hooks. qname is the element's name as written ("p:local").
    virtual KwPtr<KwElement> createElementNS(KwName ns, KwName qname, KwName localName);
    KwPtr<KwElement> createElementNS(KwName ns, KwName qname);
    KwPtr<KwElement> createElement(KwName name);
    // The node for a run of character data under the parent; the default
    // makes a KwTextNode.
    virtual KwPtr<KwNode> createTextNodeElement(const UnicodeString& text, KwNode* parent);
    KwPtr<KwNode> createTextNode(const UnicodeString& text);
    virtual KwPtr<KwNode> createComment(const UnicodeString& text);
    virtual KwPtr<KwNode> createProcessingInstruction(const UnicodeString& target,
                                                      const UnicodeString& data);

    // The first element child (reads on while the document is loading and
    // has none yet).
    KwElement* getDocumentElement() const;

    // Loading. The nodes go below the parent when one is given, else below
    // the document. Each call replaces the document's parser input. A
    // malformed input throws KwError; what was read before stays.
    void load(const UnicodeString& path, KwNode* parent = nullptr);
    void load(std::istream* stream, bool owns, const UnicodeString& baseUri,
              KwNode* parent = nullptr);
    void loadXml(const std::string& utf8, KwNode* parent = nullptr);
    // Loads from the document's own parser as its input was set.
    void loadFromParser(KwNode* parent = nullptr);
    // Reads the rest of a progressive load.
    void loadAll();
    // Stops a progressive load: the parser's input is closed and every node
    // still loading is marked done.
    void abortLoading();

    void setProgressiveLoad(bool on) { progressive_ = on; }
    bool isProgressiveLoad() const { return progressive_; }

    // The parser used for loading (made on first use).
    KwXmlParser* getParser();
    void setParser(KwXmlParser* parser);

    UnicodeString getBaseUri() const override { return baseUri_; }
    void setBaseUri(const UnicodeString& uri) { baseUri_ = uri; }
    // The document as its reader knows it, which errors of loading name
    // (the path or base URI given to load when none was set).
    const UnicodeString& getDocumentUri() const { return documentUri_; }
    void setDocumentUri(const UnicodeString& uri) { documentUri_ = uri; }

    // Saving: the whole document with a null start node, else the start
    // node's subtree as a document. Throws KwError (KWERR_IO).
    void save(const UnicodeString& path, KwNode* start = nullptr);
    void save(std::ostream& stream, KwNode* start = nullptr,
              const UnicodeString& encoding = UnicodeString(),
              const UnicodeString& extra = UnicodeString());
    // The serializer that save uses; its producer text can be set.
    KwXmlSerializer* getSerializer();

    // The scope of the names taken from this document's data (ids, property
    // value identifiers); it lives as long as the document or a holder of a
    // reference on it. Loading installs it while the factory hooks run;
    // elsewhere install it with KwNameScope::Use while parsing the
    // document's values.
    KwNameScope* getNameScope() const { return nameScope_.get(); }

    // Reads input until the condition on the node holds or loading ends.
    // Used by node navigation; does nothing while no load is running or
    // while the loader itself is calling out to the factory hooks.
    enum PullGoal { PULL_CHILD, PULL_SIBLING, PULL_END };
    void pull(const KwNode* node, PullGoal goal);

protected:
    ~KwDocument() override;

private:
    void startLoading(KwNode* parent);

    friend class KwNode;

    // The arena of the document's nodes (see KwNode); one count is the
    // document's.
    KwDocumentStore* store_;
    std::unique_ptr<KwDocumentLoader> loader_;
    KwPtr<KwXmlParser> parser_;
    KwPtr<KwXmlSerializer> serializer_;
    KwPtr<KwNameScope> nameScope_;
    UnicodeString baseUri_;
    UnicodeString documentUri_;
    bool progressive_ = false;
};

} // namespace KwCommonNS
