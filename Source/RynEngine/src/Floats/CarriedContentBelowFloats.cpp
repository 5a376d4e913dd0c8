// Content carried into the next part of a flow is stacked from that part's
// top. When before floats came into the part with it (a float that went on
// with its anchor, or closed floats carried along), the restart that would
// lay the part out again beside them may be refused, as the replay already
// under way; the carried content must then not stay under the floats.
#include <RynEngine/Floats/FloatAreas.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/BlockLayout/NormalAreaWalker.h>
#include <RynEngine/Floats/FlowShape.h>
#include <RynEngine/Floats/SideFloat.h>
#include "Floats/SideFloatGeometry.h"
#include "BlockLayout/StackingSupport.h"

namespace RynEngine::Floats {

bool stackCarriedContentBelowBeforeFloats(FlowReferenceArea& flow)
{
    if (flow.isFloat())
        return false;
    const float band = orZero(getFloatDistanceBefore(flow, nullptr));
    auto* block = kw_cast<BlockArea>(flow.getFirstChildNormalArea());
    if (band <= kEpsilon || !block)
        return false;
    // The block's border edge stands at its stack position less its own
    // border and padding; its clearance takes it down to the floats' band.
    const float top = orZero(block->getStackPosition().getLength())
        - orZero(block->getBorderPlusPadding(RySide(RY_SIDE_BEFORE)));
    const float missing = band - top;
    if (missing <= kEpsilon)
        return false;
    // Carried content that would then run past the part's foot stays where
    // it is: nothing cuts the part again here, and lines under a float
    // keep their words where content past the foot would lose them.
    const KwLength room = flow.getBPDim();
    if (!room.isAuto() && orZero(flow.getStackingEnd().getLength()) + missing > room.getValue() + kEpsilon)
        return false;
    // Where stacking starts is read before the clearance grows: it counts
    // the clearance the block has.
    const NormalAreaWalker from(block, NormalAreaWalker::StopBefore);
    const RyLengthRange start = from.getStartOffsetRange();
    const float earlier = block->hasSideFloatCleared() ? orZero(block->getClearance()) : 0.0f;
    block->setClearance(KwLength(earlier + missing));
    block->setSideFloatClearedFlag(true);
    stacking::setStackingEnd(&flow, start);
    stacking::restack(from, nullptr, start, &flow);
    flow.refinish();
    return true;
}

} // namespace RynEngine::Floats
