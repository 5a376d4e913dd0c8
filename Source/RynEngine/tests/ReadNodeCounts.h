#pragma once

// Look-ups over a progressively read formatting-object tree that walk only
// the links already made, so that asking reads nothing more of the input.
#include <KwCommon/KwNode.h>

namespace ReadNodeCounts {

// Nodes read so far below the node, the node included.
inline int countReadNodes(const KwCommonNS::KwNode* node)
{
    int n = 1;
    for (const KwCommonNS::KwNode* c = node->getLastChildFast(); c; c = c->getPreviousSibling())
        n += countReadNodes(c);
    return n;
}

// The last read element of the local name among the children of the node
// or of its last read descendants.
inline KwCommonNS::KwNode* readElementNamed(KwCommonNS::KwNode* from, const char* localName)
{
    for (KwCommonNS::KwNode* n = from; n; n = n->getLastChildFast()) {
        for (KwCommonNS::KwNode* c = n->getLastChildFast(); c; c = c->getPreviousSibling())
            if (c->getLocalName() == KwCommonNS::KwName(localName))
                return c;
    }
    return nullptr;
}

} // namespace ReadNodeCounts
