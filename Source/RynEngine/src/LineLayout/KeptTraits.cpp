/*
 * Appends the traits read for a list of names to a kept set, and walks an object's ancestors to
 * tell whether such a set may serve its other areas.
 */
#include "KeptTraits.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/FOTree/FObject.h>

namespace RynEngine {

void KeptTraits::read(const Area& area, const KwNameEnum* names, size_t count)
{
    kept.reserve(kept.size() + count);
    for (size_t i = 0; i < count; ++i) {
        const FPName name(names[i]);
        if (name.isUndefined())
            continue;
        kept.push_back({name, area.getFOTrait(name)});
    }
}

bool keepsTraitsAcrossAreas(const FObject* object)
{
    if (!object)
        return false;
    // The walk starts with the object itself.
    for (const KwNode* n = object; n && n->isFO(); n = n->getParentNode()) {
        if (static_cast<const FObject*>(n)->isMarkerLikeElement())
            return false;
    }
    return true;
}

} // namespace RynEngine
