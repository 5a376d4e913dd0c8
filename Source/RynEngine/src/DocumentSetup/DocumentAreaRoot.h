#pragma once

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/Formatter/FContext.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/FOTree/FObject.h>

namespace RynEngine {

// The area root of the run formatting the element: the one the formatting
// context's open area stands in, else the root of the formatter's area
// tree; null outside a run.
inline AreaRoot* documentAreaRootOf(const FObject* element)
{
    if (FContext* ctx = element->getFContext())
        for (Area* a = ctx->getCurrentArea(); a; a = a->getParentArea())
            if (auto* root = kw_cast<AreaRoot>(a))
                return root;
    Formatter* formatter = element->getFormatter();
    AreaTree* tree = formatter ? formatter->getAreaTree() : nullptr;
    return tree ? kw_cast<AreaRoot>(tree->getAreaRoot()) : nullptr;
}

} // namespace RynEngine
