// After floats standing in the room of a side float carried into a part
// from an earlier one: whether they give way to it.
#include "Floats/FloatAreas.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Floats/FloatPlacement.h"
#include "Floats/FlowShape.h"
#include "Floats/SideFloat.h"
#include <RynEngine/FOTree/FObject.h>

#include "Floats/FloatReferenceAreas.h"

#include <KwCommon/KwNameEnum.h>

namespace RynEngine::Floats {

namespace {

float lengthOrZero(KwLength l)
{
    return l.isAuto() ? 0 : l.getValue();
}

// The extent of `area` along its reference area's block axis, from the
// before edge of `ref`.
struct BlockReach {
    float from = 0;
    float to = 0;
};

BlockReach blockReachIn(const Area& area, const Area& ref)
{
    const float extent = lengthOrZero(area.getBPDim());
    const KwLength before = area.getPosition(RySide(RY_SIDE_BEFORE));
    const KwLength after = area.getPosition(RySide(RY_SIDE_AFTER));
    const float from = !before.isAuto() ? before.getValue()
        : !after.isAuto()               ? lengthOrZero(ref.getBPDim()) - after.getValue() - extent
                                        : 0;
    return { from, from + extent };
}

} // namespace

bool afterFloatsGiveWayToCarriedFloat(const FlowReferenceArea& flow, const Area& sideFloat)
{
    const RelativeFloatRecord* side = getFloatRecord(&sideFloat);
    const KwNode* sideAnchor = side ? side->anchor.get() : nullptr;
    // Only where the part holds text to stand beside the side float: asked
    // before any is laid out, the after floats stayed, and so did the side
    // float in their room while the text went on past them.
    if (!sideAnchor || !flow.getFirstChildNormalArea())
        return false;
    const BlockReach reach = blockReachIn(sideFloat, flow);
    bool any = false;
    for (const KwPtr<Area>& f : flow.getPlacedFloats()) {
        const RelativeFloatRecord* rec = getFloatRecord(f.get());
        const FObject* fo = f->getGeneratedBy();
        if (!kw_cast<AbsoluteFloatArea>(f.get()) || !rec || !fo || rec->state >= kFloatClosed)
            continue;
        const FloatPlacement p(readFloatValues(*fo, &flow, f.get()));
        if (p.getBlockSide() != KwName(KN_after) || !(blockReachIn(*f, flow).from < reach.to - kEpsilon))
            continue;
        // An after float reaching into the side float's room gives way
        // only where it is anchored after the side float and may move on.
        const MoveKind kind = p.getMoveKind();
        if (!rec->anchor || !sideAnchor->isPrecedingOf(rec->anchor.get())
            || (kind != MoveKind::kDefer && kind != MoveKind::kShift && kind != MoveKind::kNext))
            return false;
        any = true;
    }
    return any;
}

} // namespace RynEngine::Floats
