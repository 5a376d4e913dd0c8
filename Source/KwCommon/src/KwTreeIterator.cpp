/*
 * Walks a tree without recursion, passing each node on the way down (post_ false) and again on the
 * way up (post_ true). current_ and post_ are the whole position, and previousNode takes the same
 * steps in reverse. From a root with one leaf, nextNode gives the leaf twice, then the root, then
 * null.
 */
#include <KwCommon/KwTreeIterator.h>

#include <KwCommon/KwNode.h>

namespace KwCommonNS {

KwNode* KwTreeIterator::nextNode()
{
    KwNode* n = current_;
    if (!n)
        return nullptr;
    if (!post_) {
        if (KwNode* child = n->getFirstChild()) {
            current_ = child;
            return child;
        }
        post_ = true;
        return n;
    }
    // The root's siblings are outside the walk. The position is kept, so previousNode can still
    // turn back.
    if (n == root_)
        return nullptr;
    if (KwNode* sibling = n->getNextSibling()) {
        current_ = sibling;
        post_ = false;
        return sibling;
    }
    KwNode* parent = n->getParentNodeFast();
    if (!parent)
        return nullptr;
    current_ = parent;
    return parent;
}

KwNode* KwTreeIterator::previousNode()
{
    KwNode* n = current_;
    if (!n)
        return nullptr;
    if (post_) {
        if (KwNode* child = n->getLastChild()) {
            current_ = child;
            return child;
        }
        post_ = false;
        return n;
    }
    if (n == root_)
        return nullptr;
    if (KwNode* sibling = n->getPreviousSibling()) {
        current_ = sibling;
        post_ = true;
        return sibling;
    }
    KwNode* parent = n->getParentNodeFast();
    if (!parent)
        return nullptr;
    current_ = parent;
    return parent;
}

} // namespace KwCommonNS
