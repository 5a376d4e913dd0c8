// The block whose lines hold a float's anchor.
#include "Floats/FloatAnchorBlock.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/FOTree/FObject.h>

namespace RynEngine::Floats {

// Climbs the ancestors of the object that generated the area, starting at its parent so the float
// itself never matches; a node that is no FObject ends the climb and is returned.
const KwNode* anchorBlockOf(const Area& floatArea)
{
    const FObject* own = floatArea.getGeneratedBy();
    for (const KwNode* n = own ? own->getParentNode() : nullptr; n; n = n->getParentNode()) {
        const auto* fo = kw_cast<const FObject>(n);
        if (!fo || fo->isBlockElement())
            return n;
    }
    return nullptr;
}

} // namespace RynEngine::Floats
