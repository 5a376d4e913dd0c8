// TEMPORARY: a weak stand-in for the keep evaluation between stacked areas
// until it lands (the real definition replaces it at link time); delete
// this file then.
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

} // namespace RynEngine
