#include <KwCommon/KwNode.h>

#include <KwCommon/KwDocument.h>
#include <KwCommon/KwNodeList.h>
#include <KwCommon/KwTextNode.h>

#include <vector>

namespace KwCommonNS {

namespace {

// The node after n in document order within the subtree of root (an
// iterative walk: documents may be deep); null at the end.
const KwNode* nextInSubtree(const KwNode* n, const KwNode* root)
{
    if (KwNode* c = n->getFirstChild())
        return c;
    while (n && n != root && !n->getNextSibling())
        n = n->getParentNodeFast();
    if (!n || n == root)
        return nullptr;
    return n->getNextSibling();
}

} // namespace

KwNode::KwNode(KwDocument* owner) : owner_(owner) {}

KwNode::~KwNode()
{
    // Children are released one by one; each one releases its own.
    KwNode* c = first_;
    first_ = last_ = nullptr;
    while (c) {
        KwNode* next = c->next_;
        c->parent_ = c->prev_ = c->next_ = nullptr;
        c->release();
        c = next;
    }
}

KwNode* KwNode::getFirstChild() const
{
    if (!first_ && isLoading() && owner_)
        owner_->pull(this, KwDocument::PULL_CHILD);
    return first_;
}

KwNode* KwNode::getLastChild() const
{
    if (isLoading() && owner_)
        owner_->pull(this, KwDocument::PULL_END);
    return last_;
}

KwNode* KwNode::getNextSibling() const
{
    if (!next_ && parent_ && parent_->isLoading() && owner_)
        owner_->pull(this, KwDocument::PULL_SIBLING);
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
    return !isDescendantOf(child);
}

void KwNode::link(KwNode* child, KwNode* before)
{
    // The caller holds a reference on the child while it moves.
    if (child->parent_)
        child->parent_->unlink(child);
    child->parent_ = this;
    child->next_ = before;
    child->prev_ = before ? before->prev_ : last_;
    if (child->prev_)
        child->prev_->next_ = child;
    else
        first_ = child;
    if (before)
        before->prev_ = child;
    else
        last_ = child;
    child->addRef();
}

void KwNode::unlink(KwNode* child)
{
    if (child->prev_)
        child->prev_->next_ = child->next_;
    else
        first_ = child->next_;
    if (child->next_)
        child->next_->prev_ = child->prev_;
    else
        last_ = child->prev_;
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
    while (last_)
        removeChild(last_);
}

KwNode* KwNode::appendChildEx(KwNode* child)
{
    return appendChild(child);
}

KwNode* KwNode::appendChildText(const UnicodeString& text)
{
    if (!owner_)
        return nullptr;
    KwPtr<KwNode> node = owner_->createTextNodeElement(text, this);
    return node ? appendChildEx(node) : nullptr;
}

UnicodeString KwNode::getInnerText() const
{
    UnicodeString out;
    if (getNodeType() == TEXT_NODE)
        return getNodeValue();
    // Iterative walk: documents may be deep.
    for (const KwNode* n = getFirstChild(); n; n = nextInSubtree(n, this)) {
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
    for (const KwNode* n = getFirstChild(); n; n = nextInSubtree(n, this)) {
        if (n->getNodeType() == ELEMENT_NODE && n->getLocalName() == local
                && (!qualified || n->getPrefix() == prefix))
            list->append(const_cast<KwNode*>(n));
    }
    return list;
}

} // namespace KwCommonNS
