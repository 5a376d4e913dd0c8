#pragma once

#include <KwCommon/KwExport.h>

namespace KwCommonNS {

class KwNode;

// Walks a tree in document order, visiting every node twice: on entry
// (pre-visit) and on exit (post-visit), its children in between. The walk
// stays inside the bounding root (the root's own entry and exit included);
// without a root it runs over the whole tree of the start node.
//
// nextNode and previousNode move one visit and return the node, or null at
// either end, where the position stays as it was. The iterator holds plain
// pointers: the nodes it stands on must stay alive. On a document that is
// still loading, moving forward reads more of the input as needed.
class KWCOMMON_API KwTreeIterator {
public:
    KwTreeIterator() = default;
    KwTreeIterator(KwNode* root, KwNode* start, bool atExit = false)
        : root_(root), current_(start), post_(atExit)
    {
    }

    KwNode* nextNode();
    KwNode* previousNode();

    KwNode* getCurrentNode() const { return current_; }
    bool atPostVisit() const { return post_; }
    // Places the iterator on the node at its entry (false) or exit (true).
    // With no node, both moves answer null until the iterator is placed
    // again.
    void setCurrentNode(KwNode* node, bool postVisit)
    {
        current_ = node;
        post_ = postVisit;
    }
    KwNode* getRoot() const { return root_; }
    void setRoot(KwNode* root) { root_ = root; }

private:
    KwNode* root_ = nullptr;
    KwNode* current_ = nullptr;
    bool post_ = false;
};

} // namespace KwCommonNS
