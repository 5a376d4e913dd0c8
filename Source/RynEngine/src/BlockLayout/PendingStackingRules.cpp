// TEMPORARY: space resolution and keep evaluation are being written on
// another branch; these neutral bodies let stacking link until they land and
// are deleted at that merge. Spaces are left as they are; no keep holds.
#include <RynEngine/BlockLayout/NormalAreaWalker.h>

#include <climits>

namespace RynEngine {

void NormalAreaWalker::resolveBlockProgressionSpaces(bool fromContainerEnd) const
{
    (void)fromContainerEnd;
}

int32_t evaluateKeepsBetween(const NormalAreaWalker& walker, const LineBreakRules* rules)
{
    (void)walker;
    (void)rules;
    return INT_MIN;
}

} // namespace RynEngine
