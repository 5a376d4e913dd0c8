#pragma once

#include <RynEngine/AreaTree/Area.h>

namespace RynEngine::AreaDiscard {

// Whether an area made by the generating node stays when layout restarts
// at the node: only areas of earlier nodes do.
inline bool madeBefore(const Area* area, const KwNode* node)
{
    const KwNode* by = area->getGeneratedByNode();
    return by && node && by->isPrecedingOf(node);
}

} // namespace RynEngine::AreaDiscard
