/*
 * Keeps the hints of a thread as a stack linked through outer_: construction puts a hint on top
 * and destruction restores the one below, so hints must end in the reverse order of their making.
 */
#include "AreaTree/ReferenceHint.h"

#include <RynEngine/AreaTree/Area.h>

namespace RynEngine {

namespace {

// The innermost hint of this thread; the drawing thread sees none.
thread_local ReferenceHint* innermost = nullptr;

} // namespace

ReferenceHint::ReferenceHint(const Area* parent)
    : parent_(parent)
    , reference_(parent->isReferenceArea() ? const_cast<Area*>(parent)
                                           : parent->getContainingReferenceArea())
    , outer_(innermost)
{
    innermost = this;
}

ReferenceHint::ReferenceHint(const Area* parent, Area* reference)
    : parent_(parent)
    , reference_(reference)
    , outer_(innermost)
{
    innermost = this;
}

ReferenceHint::~ReferenceHint()
{
    innermost = outer_;
}

Area* ReferenceHint::forChildOf(const Area* parent)
{
    // Only the top hint is compared; one further down for the same parent is not searched for.
    const ReferenceHint* h = innermost;
    return h && h->parent_ == parent ? h->reference_ : nullptr;
}

} // namespace RynEngine
