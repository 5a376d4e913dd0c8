/*
 * Owns a node tree together with the parser that feeds it, the loader that builds it and the
 * serializer that writes it. A load sets the parser's input and names, then starts a loader. That
 * loader either runs to the end at once or, in progressive mode, stops at the first element and
 * continues when pull() is asked for more of a node. Steps run under this document's name scope.
 * Parser and serializer are created on first use and kept for later calls.
 */
#include <KwCommon/KwDocument.h>

#include "KwDocumentLoader.h"
#include "KwDocumentStore.h"

#include <KwCommon/KwElement.h>
#include <KwCommon/KwTextNode.h>
#include <KwCommon/KwXmlParser.h>
#include <KwCommon/KwXmlSerializer.h>

#include <ostream>

namespace KwCommonNS {

// A document comes from the global heap, unlike the nodes made below with new (this).
void* KwDocument::operator new(size_t size)
{
    return ::operator new(size);
}

void KwDocument::operator delete(void* p)
{
    ::operator delete(p);
}

KwDocument::KwDocument() : KwNode(DocumentBase{}), store_(KwDocumentStore::create()), nameScope_(makeKw<KwNameScope>())
{
    // This back pointer is not an owning one; the destructor clears it.
    store_->document = this;
}

KwDocument::~KwDocument()
{
    // Nodes still marked loading would otherwise ask a dead document for
    // more input.
    loader_.reset();
    // Children are removed while the back pointer in the store is still set, so it must be cleared
    // after this and not before.
    removeAllChildNodes();
    // Nodes held from outside outlive the document; they must not reach it.
    store_->document = nullptr;
}

KwPtr<KwNode> KwDocument::cloneNode(bool deep) const
{
    // A document is not copied through another document.
    return nullptr;
}

KwPtr<KwElement> KwDocument::createElementNS(KwName ns, KwName qname, KwName localName)
{
    KwName prefix;
    const UnicodeString& q = qname.toString();
    int32_t colon = q.indexOf(u':');
    // A colon at position 0 does not count as a prefix. For "svg:rect" the prefix is "svg"; the
    // local name is taken from the caller as it is.
    if (colon > 0)
        prefix = KwName(UnicodeString(q, 0, colon));
    return KwPtr<KwElement>(new (this) KwElement(this, ns, prefix, localName));
}

KwPtr<KwElement> KwDocument::createElementNS(KwName ns, KwName qname)
{
    const UnicodeString& q = qname.toString();
    int32_t colon = q.indexOf(u':');
    // Only the first colon splits the name. With no colon, or a leading one, the whole text is the
    // local name.
    KwName local = colon > 0 ? KwName(UnicodeString(q, colon + 1)) : qname;
    return createElementNS(ns, qname, local);
}

KwPtr<KwElement> KwDocument::createElement(KwName name)
{
    return createElementNS(KwName(), name, name);
}

KwPtr<KwNode> KwDocument::createTextNodeElement(const UnicodeString& text, KwNode*)
{
    return createTextNode(text);
}

KwPtr<KwNode> KwDocument::createTextNode(const UnicodeString& text)
{
    return KwPtr<KwNode>(new (this) KwTextNode(this, text));
}

KwPtr<KwNode> KwDocument::createComment(const UnicodeString& text)
{
    return KwPtr<KwNode>(new (this) KwComment(this, text));
}

KwPtr<KwNode> KwDocument::createProcessingInstruction(const UnicodeString& target,
                                                      const UnicodeString& data)
{
    return KwPtr<KwNode>(new (this) KwProcessingInstruction(this, target, data));
}

// Steps over comments, processing instructions and other nodes that are not elements. Null when
// there is no element child.
KwElement* KwDocument::getDocumentElement() const
{
    for (KwNode* c = getFirstChild(); c; c = c->getNextSibling()) {
        if (KwElement* e = kw_cast<KwElement>(c))
            return e;
    }
    return nullptr;
}

KwXmlParser* KwDocument::getParser()
{
    if (!parser_)
        parser_ = makeKw<KwXmlParser>();
    return parser_;
}

void KwDocument::setParser(KwXmlParser* parser)
{
    parser_ = parser;
}

void KwDocument::load(const UnicodeString& path, KwNode* parent)
{
    getParser()->setInput(path);
    // A URI set earlier wins over the path, and a second load does not replace the first one's.
    // The document name is passed on only after this, so that the parser gets the final value.
    if (baseUri_.isEmpty())
        baseUri_ = path;
    if (documentUri_.isEmpty())
        documentUri_ = path;
    getParser()->setDocumentName(documentUri_);
    startLoading(parent);
}

void KwDocument::load(std::istream* stream, bool owns, const UnicodeString& baseUri,
                      KwNode* parent)
{
    getParser()->setInput(stream, owns, baseUri);
    if (baseUri_.isEmpty())
        baseUri_ = baseUri;
    if (documentUri_.isEmpty())
        documentUri_ = baseUri;
    getParser()->setDocumentName(documentUri_);
    startLoading(parent);
}

void KwDocument::loadXml(const std::string& utf8, KwNode* parent)
{
    // Text has no location of its own, so the document's current URIs are used, and they may be
    // empty.
    getParser()->setInputText(utf8, baseUri_);
    getParser()->setDocumentName(documentUri_);
    startLoading(parent);
}

// The caller must have given the parser its input beforehand.
void KwDocument::loadFromParser(KwNode* parent)
{
    startLoading(parent);
}

void KwDocument::startLoading(KwNode* parent)
{
    // Values that the factory hooks parse while loading are this document's.
    KwNameScope::Use names(nameScope_.get());
    // The old loader is destroyed before the new one is constructed. With the assignment alone,
    // both would exist for a moment on the same document.
    loader_.reset();
    loader_ = std::make_unique<KwDocumentLoader>(this, getParser(), parent);
    if (!progressive_) {
        loadAll();
        return;
    }
    // Read up to the first element below the target so that the document
    // element is there when load returns.
    KwNode* target = parent ? parent : this;
    while (!loader_->isDone()) {
        // Comments and other nodes before the element keep the loop going; input without any
        // element ends it through isDone().
        KwNode* last = target->getLastChildFast();
        if (last && last->isElementNode())
            break;
        loader_->step();
    }
}

void KwDocument::loadAll()
{
    KwNameScope::Use names(nameScope_.get());
    // Does nothing when no load was started.
    while (loader_ && loader_->step()) {
    }
}

// May be called when nothing is loading, as either part can be absent. The stream is closed before
// the loader is told to finish.
void KwDocument::abortLoading()
{
    if (parser_)
        parser_->closeStream();
    if (loader_)
        loader_->finish();
}

// Reads on until the node has a first child, has a next sibling or is complete, depending on the
// goal. A call made while the loader is inside a step returns at once, so steps never nest through
// here.
void KwDocument::pull(const KwNode* node, PullGoal goal)
{
    KwDocumentLoader* loader = loader_.get();
    if (!loader || loader->isDone() || loader->isBusy())
        return;
    KwNameScope::Use names(nameScope_.get());
    for (;;) {
        // The goal is tested before each step, so nothing is read when it is already met. A node,
        // or for siblings its parent, that is no longer loading cannot gain more, which also ends
        // the wait. The raw links show the tree as it stands.
        switch (goal) {
        case PULL_CHILD:
            if (node->first_ || !node->isLoading())
                return;
            break;
        case PULL_SIBLING:
            if (node->next_ || !node->parent_ || !node->parent_->isLoading())
                return;
            break;
        case PULL_END:
            if (!node->isLoading())
                return;
            break;
        }
        // Input can end with the goal unmet, so callers must still check what they got.
        if (!loader->step())
            return;
    }
}

KwXmlSerializer* KwDocument::getSerializer()
{
    if (!serializer_)
        serializer_ = makeKw<KwXmlSerializer>();
    return serializer_;
}

// A null start writes the whole document. A failure in open() goes straight to the caller, since
// it lies outside the try block.
void KwDocument::save(const UnicodeString& path, KwNode* start)
{
    KwXmlSerializer* s = getSerializer();
    s->open(path);
    try {
        s->startDocument();
        s->writeNode(start ? start : this);
        s->endDocument();
    } catch (...) {
        // A second error while closing is dropped so that the first one, which explains the
        // failure, is the one rethrown.
        try {
            s->close();
        } catch (...) {
        }
        throw;
    }
    // On success an error from closing does reach the caller.
    s->close();
}

void KwDocument::save(std::ostream& stream, KwNode* start, const UnicodeString& encoding,
                      const UnicodeString& extra)
{
    KwXmlSerializer* s = getSerializer();
    // The serializer gets a pointer to the caller's stream, which must stay alive during the call.
    s->setOutput(&stream);
    s->startDocument(encoding, extra);
    s->writeNode(start ? start : this);
    s->endDocument();
    s->close();
}

} // namespace KwCommonNS
