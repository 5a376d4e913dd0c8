// TEMPORARY: weak stand-ins for the keep evaluation between stacked areas
// and the extent before a break until they land (the real definitions
// replace them at link time); delete this file then.
#include <RynEngine/BlockLayout/NormalAreaWalker.h>

#include <climits>

namespace RynEngine {

__attribute__((weak)) int32_t evaluateKeepsBetween(const NormalAreaWalker& walker,
                                                   const LineBreakRules* rules)
{
    (void)walker;
    (void)rules;
    return INT_MIN;
}

// The whole extent up to the stop: its end offset.
__attribute__((weak)) RyLengthRange NormalAreaWalker::getExtentBeforeBreak() const
{
    return getStartOffsetRange();
}

} // namespace RynEngine
