// The floats that keep with their anchors in a column closed by a span.
#include "Floats/FloatAreas.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Floats/FloatPlacement.h"
#include "Floats/FlowShape.h"
#include "Floats/SideFloat.h"
#include <RynEngine/FOTree/FObject.h>

namespace RynEngine::Floats {

// Looks through the flow's placed floats and stops at the first closed one of move kind keep whose
// anchor stands inside this flow.
bool closedKeepFloatAnchoredIn(const Area& flow)
{
    const auto* ref = kw_cast<const AbsoluteReferenceArea>(&flow);
    if (!ref)
        return false;
    for (const KwPtr<Area>& f : ref->getPlacedFloats()) {
        const RelativeFloatRecord* rec = getFloatRecord(f.get());
        const auto* anchor = rec ? kw_cast<const Area>(rec->anchor.get()) : nullptr;
        const FObject* fo = f->getGeneratedBy();
        // The record can still hold an anchor that a rollback cut from the tree, so a non-null
        // anchor alone does not count.
        if (!rec || rec->state < kFloatClosed || !anchor || !fo || !anchor->isDescendantOf(&flow))
            continue;
        // Worked out afresh from the formatting object's values, not read from the record's
        // placement.
        if (FloatPlacement(readFloatValues(*fo, &flow, f.get())).getMoveKind() == MoveKind::kKeep)
            return true;
    }
    return false;
}

} // namespace RynEngine::Floats
