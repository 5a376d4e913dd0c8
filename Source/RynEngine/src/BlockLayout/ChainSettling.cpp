/*
 * Keeps a thread's open scopes as a stack linked through outer_, the static queries asking the
 * innermost alone, so scopes must close in reverse order of opening.
 */
#include "ChainSettling.h"

#include <RynEngine/AreaTree/Area.h>

namespace RynEngine {

namespace {

thread_local ChainSettling* innermost = nullptr;

} // namespace

ChainSettling::ChainSettling(const Area* flow) : flow_(flow), outer_(innermost)
{
    innermost = this;
}

ChainSettling::~ChainSettling()
{
    innermost = outer_;
}

bool ChainSettling::active()
{
    return innermost != nullptr;
}

unsigned ChainSettling::countResolution()
{
    // Counting before answering makes the first resolution 1, leaving 0 to mean no scope.
    return innermost ? ++innermost->resolutions_ : 0;
}

ChainSettling* ChainSettling::forContainer(const Area* container)
{
    ChainSettling* s = innermost;
    // An outer scope for this container stays hidden while a nested one is open.
    return s && container && s->flow_ == container ? s : nullptr;
}

void ChainSettling::noteRefinished(Area* area)
{
    refinished_.emplace(area, KwPtr<Area>(area));
}

bool ChainSettling::wasRefinished(const Area* area)
{
    const ChainSettling* s = innermost;
    return s && s->refinished_.count(area) != 0;
}

bool ChainSettling::knownTrailing(const Area* area, bool& result) const
{
    const auto it = trailing_.find(area);
    // On a miss, result keeps the caller's value.
    if (it == trailing_.end())
        return false;
    result = it->second;
    return true;
}

void ChainSettling::noteTrailing(const std::vector<const Area*>& areas, bool result)
{
    // A later answer replaces an earlier one.
    for (const Area* a : areas)
        trailing_[a] = result;
}

} // namespace RynEngine
