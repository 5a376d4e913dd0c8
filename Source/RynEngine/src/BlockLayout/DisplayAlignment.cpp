// The content of a flow reference area whose block-progression dimension is
// fixed is aligned by its display-align trait: center and after shift the
// whole content by the content alignment offset without changing it; the
// flow's relative floats are then positioned again.
#include "DisplayAlignment.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/Floats/SideFloat.h>

#include <KwCommon/KwNameEnum.h>

#include <cmath>

namespace RynEngine {

namespace {

constexpr float kAlignTolerance = 0.001f * 72.0f / 25.4f;

KwName displayAlignOf(const FlowReferenceArea& flow)
{
    const KwValue v = flow.getTrait(FPName(KN_display_align));
    if (v.isName())
        return v.getNameValue();
    const KwValue fromObject = flow.getFOTrait(FPName(KN_display_align));
    return fromObject.isName() ? fromObject.getNameValue() : KwName(KN_auto);
}

} // namespace

void alignFlowContent(FlowReferenceArea& flow)
{
    // Table cells align their content by the row's rules.
    if (kw_cast<TableCellArea>(&flow))
        return;
    const KwLength avail = flow.getBPDimRange().getLength();
    // An area sized by its content has nothing to align.
    if (avail.isAuto())
        return;
    const KwName align = displayAlignOf(flow);
    if (!flow.getContentAlignOffset().isAlmostZero(kAlignTolerance)) {
        flow.setContentAlignOffset(KwLength(0));
        Floats::computeSideFloatIntrusion(flow, true);
    }
    const KwLength content = flow.getContentAmount().getLength();
    if (!content.isAuto()) {
        const float spare = avail.getValue() - content.getValue();
        if (align == KwName(KN_after))
            flow.setContentAlignOffset(KwLength(spare));
        else if (align == KwName(KN_center))
            flow.setContentAlignOffset(KwLength(spare / 2));
    }
    Floats::computeSideFloatIntrusion(flow, false);
}

} // namespace RynEngine
