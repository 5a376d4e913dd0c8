// A part that a break left without content takes the floats waiting from
// earlier pages that its room holds.
#include "Floats/FloatAreas.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Floats/SideFloat.h"

namespace RynEngine::Floats {

namespace {

bool holdsContent(const Area& part)
{
    for (const Area* a = part.getFirstChildNormalArea(); a; a = a->getNextSiblingNormalArea()) {
        const KwLength dim = a->getBPDim();
        if (!dim.isAuto() && dim.getValue() > kEpsilon)
            return true;
    }
    return false;
}

} // namespace

bool waitingFloatFillsEmptiedPart(const Area& floatArea, const Area& part)
{
    const RelativeFloatRecord* rec = getFloatRecord(&floatArea);
    const auto* anchor = rec ? kw_cast<const Area>(rec->anchor.get()) : nullptr;
    const KwLength room = part.getBPDim();
    if (!anchor || !kw_cast<const NormalFlowReferenceArea>(&part) || room.isAuto()
        || anchor->getContainingPage() == part.getContainingPage() || holdsContent(part))
        return false;
    return edgeFloatOuterExtent(floatArea) <= room.getValue() + kEpsilon;
}

} // namespace RynEngine::Floats
