#include <KwCommon/KwNode.h>

#include "KwDocumentStore.h"

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwNodeList.h>
#include <KwCommon/KwTextNode.h>

#include <stdexcept>
#include <vector>

namespace KwCommonNS {

static_assert(sizeof(void*) != 8 || sizeof(KwNode) == 64, "node layout");

namespace {

// The arena allocation that the next node constructor on this thread is
// placed in: the constructor recognises its own memory there and takes its
// count on the store; a node found anywhere else was not made through the
// node operators and is refused.
struct PendingNode {
    const char* at = nullptr;
    size_t size = 0;
    KwDocumentStore* store = nullptr;
    // The store was made for the node and its count passes to it.
    bool adopt = false;
};
thread_local PendingNode tPending;

void* arenaNew(size_t size, size_t align, KwDocumentStore* docStore)
{
    bool adopt = !docStore;
    KwDocumentStore* store = docStore ? docStore : KwDocumentStore::create();
    void* p;
    try {
        p = store->allocate(size, align);
    } catch (...) {
        if (adopt)
            store->release();
        throw;
    }
    tPending = {static_cast<const char*>(p), size, store, adopt};
    return p;
}

// A constructor threw after arenaNew: the memory stays with the arena, and
// the count on the store that the node would have held goes.
void dropPending(void* p)
{
    if (tPending.at == p) {
        // Before the node's own constructor ran.
        if (tPending.adopt)
            tPending.store->release();
        tPending = {};
    } else {
        // A derived constructor threw after the node took its count.
        KwDocumentStore::ofArenaAddress(p)->release();
    }
}

} // namespace

KwNode* KwNode::getNextInSubtree(const KwNode* root, bool intoChildren) const
{
    if (intoChildren)
        if (KwNode* c = getFirstChild())
            return c;
    const KwNode* n = this;
    while (n && n != root && !n->getNextSibling())
        n = n->getParentNodeFast();
    if (!n || n == root)
        return nullptr;
    return n->getNextSibling();
}

void* KwNode::operator new(size_t size, KwDocument* doc)
{
    return arenaNew(size, alignof(KwNode), doc ? doc->store_ : nullptr);
}

void* KwNode::operator new(size_t size, std::align_val_t align, KwDocument* doc)
{
    return arenaNew(size, static_cast<size_t>(align), doc ? doc->store_ : nullptr);
}

void KwNode::operator delete(void* p, KwDocument*)
{
    dropPending(p);
}

void KwNode::operator delete(void* p, std::align_val_t, KwDocument*)
{
    dropPending(p);
}

void KwNode::operator delete(void* p)
{
    // Only documents come from the heap (see KwDocument::operator new).
    ::operator delete(p);
}

void KwNode::operator delete(KwNode* node, std::destroying_delete_t)
{
    KwDocumentStore* store = node->getStore();
    bool heap = (node->getState() & STATE_DOCUMENT) != 0;
    void* whole = dynamic_cast<void*>(node);
    const size_t arenaBytes = size_t(node->arenaUnits_) * 8;
    node->~KwNode();
    if (heap)
        ::operator delete(whole);
    else if (arenaBytes)
        // Nothing holds the node any more: its memory serves a later node.
        store->deallocate(whole, arenaBytes);
    // Last: the arena may hold the node's memory.
    store->release();
}

KwNode::KwNode(KwDocument* owner)
{
    const char* self = reinterpret_cast<const char*>(this);
    if (!tPending.at || self < tPending.at || self >= tPending.at + tPending.size)
        throw std::logic_error("a node is made with new (document)");
    if (tPending.size % 8 == 0 && tPending.size / 8 <= UINT16_MAX)
        arenaUnits_ = static_cast<uint16_t>(tPending.size / 8);
    // The store of an arena chunk is found from the node's address.
    if (!tPending.adopt)
        tPending.store->addRef();
    tPending = {};
}

KwNode::KwNode(DocumentBase) : state_(STATE_DOCUMENT) {}

KwDocumentStore* KwNode::getStore() const
{
    if (getState() & STATE_DOCUMENT)
        return static_cast<const KwDocument*>(this)->store_;
    return KwDocumentStore::ofArenaAddress(this);
}

KwNode::~KwNode()
{
    // Children are released one by one. A child that only this node holds
    // hands its own children over to this loop before it goes, so that a
    // deep tree is taken apart without one nested destructor per level.
    KwNode* c = first_;
    first_ = nullptr;
    while (c) {
        KwNode* next = c->next_;
        c->parent_ = c->prev_ = c->next_ = nullptr;
        if (c->first_ && c->getRefCount() == 1) {
            KwNode* first = c->first_;
            KwNode* last = first->prev_;
            c->first_ = nullptr;
            last->next_ = next;
            next = first;
        }
        c->release();
        c = next;
    }
}

KwDocument* KwNode::getOwnerDocument() const
{
    return getStore()->document;
}

KwNode* KwNode::pullFirstChild() const
{
    if (KwDocument* doc = getOwnerDocument())
        doc->pull(this, KwDocument::PULL_CHILD);
    return first_;
}

KwNode* KwNode::getLastChild() const
{
    if (isLoading())
        if (KwDocument* doc = getOwnerDocument())
            doc->pull(this, KwDocument::PULL_END);
    return getLastChildFast();
}

KwNode* KwNode::pullNextSibling() const
{
    if (KwDocument* doc = getOwnerDocument())
        doc->pull(this, KwDocument::PULL_SIBLING);
    return next_;
}

KwNode* KwNode::getAncestorByName(KwName localName) const
{
    for (KwNode* p = parent_; p; p = p->parent_) {
        if (p->isElementNode() && p->getLocalName() == localName)
            return p;
    }
    return nullptr;
}

KwNode* KwNode::getAncestorByTypeID(uint32_t typeId) const
{
    for (KwNode* p = parent_; p; p = p->parent_) {
        if (p->isA(typeId))
            return p;
    }
    return nullptr;
}

KwNode* KwNode::getChildNodeByName(KwName localName) const
{
    for (KwNode* c = getFirstChild(); c; c = c->getNextSibling()) {
        if (c->isElementNode() && c->getLocalName() == localName)
            return c;
    }
    return nullptr;
}

KwNode* KwNode::getChildNodeByNameNS(KwName ns, KwName localName) const
{
    for (KwNode* c = getFirstChild(); c; c = c->getNextSibling()) {
        if (c->isElementNode() && c->getLocalName() == localName && c->getNamespaceUri() == ns)
            return c;
    }
    return nullptr;
}

KwNode* KwNode::getChildNodeByTypeID(uint32_t typeId) const
{
    for (KwNode* c = getFirstChild(); c; c = c->getNextSibling()) {
        if (c->isA(typeId))
            return c;
    }
    return nullptr;
}

bool KwNode::isDescendantOf(const KwNode* other) const
{
    if (!other)
        return false;
    for (KwNode* p = parent_; p; p = p->parent_) {
        if (p == other)
            return true;
    }
    return false;
}

KwNode* KwNode::getCommonAncestorOrSelf(const KwNode* other) const
{
    if (!other)
        return nullptr;
    size_t da = 0, db = 0;
    for (const KwNode* p = this; p; p = p->parent_)
        ++da;
    for (const KwNode* p = other; p; p = p->parent_)
        ++db;
    const KwNode* a = this;
    const KwNode* b = other;
    for (; da > db; --da)
        a = a->parent_;
    for (; db > da; --db)
        b = b->parent_;
    while (a != b) {
        a = a->parent_;
        b = b->parent_;
    }
    return const_cast<KwNode*>(a);
}

bool KwNode::isPrecedingOf(const KwNode* other) const
{
    if (!other || other == this)
        return false;
    const KwNode* common = getCommonAncestorOrSelf(other);
    if (!common)
        return false;
    if (common == this)
        return true;
    if (common == other)
        return false;
    // The children of the common ancestor on the two paths decide.
    const KwNode* a = this;
    while (a->parent_ != common)
        a = a->parent_;
    const KwNode* b = other;
    while (b->parent_ != common)
        b = b->parent_;
    for (const KwNode* s = a->next_; s; s = s->next_) {
        if (s == b)
            return true;
    }
    return false;
}

bool KwNode::canTake(const KwNode* child) const
{
    if (!child || child == this)
        return false;
    // Only a node with children can be an ancestor; new leaves, the usual
    // case, need no walk up a deep tree.
    return !child->first_ || !isDescendantOf(child);
}

// Children: first_ and the next_ chain; prev_ of the first child is the last
// child, prev_ of the others the previous sibling.
void KwNode::link(KwNode* child, KwNode* before)
{
    // The caller holds a reference on the child while it moves.
    if (child->parent_)
        child->parent_->unlink(child);
    child->parent_ = this;
    if (!first_) {
        first_ = child;
        child->prev_ = child;
        child->next_ = nullptr;
    } else if (!before) {
        KwNode* last = first_->prev_;
        last->next_ = child;
        child->prev_ = last;
        child->next_ = nullptr;
        first_->prev_ = child;
    } else {
        child->prev_ = before->prev_;
        child->next_ = before;
        if (before == first_)
            first_ = child;
        else
            before->prev_->next_ = child;
        before->prev_ = child;
    }
    child->addRef();
}

void KwNode::unlink(KwNode* child)
{
    KwNode* last = first_->prev_;
    if (child == first_) {
        first_ = child->next_;
        if (first_)
            first_->prev_ = last;
    } else {
        child->prev_->next_ = child->next_;
        if (child->next_)
            child->next_->prev_ = child->prev_;
        else
            first_->prev_ = child->prev_;
    }
    child->parent_ = child->prev_ = child->next_ = nullptr;
    child->release();
}

KwNode* KwNode::appendChild(KwNode* child)
{
    return insertBefore(child, nullptr);
}

KwNode* KwNode::insertBefore(KwNode* node, KwNode* reference)
{
    if (!canTake(node) || (reference && reference->parent_ != this) || node == reference)
        return nullptr;
    KwPtr<KwNode> hold(node);
    link(node, reference);
    return node;
}

KwPtr<KwNode> KwNode::replaceChild(KwNode* node, KwNode* oldChild)
{
    if (!oldChild || oldChild->parent_ != this || !canTake(node))
        return nullptr;
    KwPtr<KwNode> old(oldChild);
    if (node != oldChild) {
        KwPtr<KwNode> hold(node);
        KwNode* before = oldChild->next_ == node ? node->next_ : oldChild->next_;
        unlink(oldChild);
        link(node, before);
    }
    return old;
}

KwPtr<KwNode> KwNode::removeChild(KwNode* child)
{
    if (!child || child->parent_ != this)
        return nullptr;
    KwPtr<KwNode> hold(child);
    unlink(child);
    return hold;
}

void KwNode::removeAllChildNodes()
{
    while (KwNode* last = getLastChildFast())
        removeChild(last);
}

KwNode* KwNode::appendChildEx(KwNode* child)
{
    return appendChild(child);
}

KwNode* KwNode::appendChildText(const UnicodeString& text)
{
    KwDocument* doc = getOwnerDocument();
    if (!doc)
        return nullptr;
    KwPtr<KwNode> node = doc->createTextNodeElement(text, this);
    return node ? appendChildEx(node) : nullptr;
}

UnicodeString KwNode::getInnerText() const
{
    UnicodeString out;
    if (getNodeType() == TEXT_NODE)
        return getNodeValue();
    // Iterative walk: documents may be deep.
    for (const KwNode* n = getFirstChild(); n; n = n->getNextInSubtree(this)) {
        if (n->getNodeType() == TEXT_NODE)
            out += n->getNodeValue();
    }
    return out;
}

KwPtr<KwNodeList> KwNode::getElementsByTagName(KwName name) const
{
    KwPtr<KwNodeList> list = makeKw<KwNodeList>();
    KwName prefix;
    KwName local = name;
    const UnicodeString& text = name.toString();
    int32_t colon = text.indexOf(u':');
    bool qualified = colon > 0 && colon < text.length() - 1;
    if (qualified) {
        prefix = KwName(UnicodeString(text, 0, colon));
        local = KwName(UnicodeString(text, colon + 1));
    }
    for (const KwNode* n = getFirstChild(); n; n = n->getNextInSubtree(this)) {
        if (n->getNodeType() == ELEMENT_NODE && n->getLocalName() == local
                && (!qualified || n->getPrefix() == prefix))
            list->append(const_cast<KwNode*>(n));
    }
    return list;
}

} // namespace KwCommonNS
