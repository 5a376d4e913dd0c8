#pragma once

// Lays an object's content out in the open context: the loop runs from the
// object's first child until the object's own end comes next (the object's
// own format steps do not run). Used by passes that lay content out again
// or away from where the loop stands.

#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/FContext.h>

namespace RynEngine::ContentFormatting {

// The first child node of the object that is a formatting object.
inline FObject* firstContentChild(const FObject* fo)
{
    for (KwNode* n = fo ? fo->getFirstChild() : nullptr; n; n = n->getNextSibling())
        if (n->isFO())
            return static_cast<FObject*>(n);
    return nullptr;
}

// Runs the loop from the child until the object's end comes next.
inline void formatUntilEndOf(FContext* context, FObject* child, const FObject* fo)
{
    context->previousNodeFrom(child, false);
    for (;;) {
        bool post = false;
        FObject* next = context->peekNextFONode(&post);
        if (!next || (next == fo && post))
            break;
        if (!context->formatNextNode())
            break;
    }
}

// The object's content, when it has any.
inline void formatContentOf(FContext* context, const FObject* fo)
{
    if (FObject* child = firstContentChild(fo))
        formatUntilEndOf(context, child, fo);
}

} // namespace RynEngine::ContentFormatting
