// TEMPORARY: space resolution is being written on another branch; this
// neutral body lets stacking link until it lands and is deleted at that
// merge. Spaces are left as they are.
#include <RynEngine/BlockLayout/NormalAreaWalker.h>

namespace RynEngine {

void NormalAreaWalker::resolveBlockProgressionSpaces(bool fromContainerEnd) const
{
    (void)fromContainerEnd;
}

} // namespace RynEngine
