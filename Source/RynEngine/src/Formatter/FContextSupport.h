#pragma once

// A small walk that the area look-ups of the formatting context
// (Formatter/FContext.cpp) share with its column look-up
// (Columns/ContextColumns.cpp).

#include <RynEngine/AreaTree/Area.h>

namespace RynEngine::FContextSupport {

// The area itself when the predicate holds, else its nearest ancestor area
// for which it holds.
template <class Pred> Area* selfOrAncestor(Area* a, Pred pred)
{
    for (KwNode* n = a; n && n->isArea(); n = n->getParentNode()) {
        Area* area = static_cast<Area*>(n);
        if (pred(area))
            return area;
    }
    return nullptr;
}

} // namespace RynEngine::FContextSupport
