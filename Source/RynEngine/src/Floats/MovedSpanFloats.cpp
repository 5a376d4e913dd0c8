// A span that goes on whole to a new page (nothing of it stayed on the page
// before) takes along the before and after floats placed in it. One
// anchored in the span that the page left behind had no room for was
// closed there, to go on to a part with more room: the part it goes to is
// this one now, with the new page's extent.
#include "Floats/FloatAreas.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Columns/ColumnReferenceAreas.h"
#include "Floats/FlowShape.h"
#include "Floats/SideFloat.h"

#include <algorithm>
#include <vector>

namespace RynEngine::Floats {

bool reopenFloatsOfASpanMovedWhole(FlowReferenceArea& flow)
{
    if (!flow.isFirst() || !kw_cast<const SpanReferenceArea>(flow.getParentArea()))
        return false;
    std::vector<Area*> reopened;
    float taken = 0;
    for (const KwPtr<Area>& f : flow.getPlacedFloats()) {
        RelativeFloatRecord* rec = editFloatRecord(f.get());
        const auto* anchor = rec ? kw_cast<const Area>(rec->anchor.get()) : nullptr;
        if (!rec || rec->state != kFloatClosed || !anchor || !anchor->isDescendantOf(&flow))
            continue;
        // Only where the float and the content down to its anchor's line
        // stand together in the part: else opened, it pushed that line on
        // and went on after it anyway, leaving the part a few lines.
        const float extent = edgeFloatOuterExtent(*f);
        if (taken + extent > anchorOffsetFromAfter(*anchor, flow) + kEpsilon)
            break;
        taken += extent;
        rec->state = kFloatOpen;
        reopened.push_back(f.get());
    }
    if (reopened.empty())
        return false;
    // Placed again against the part's new extent; one that still has no
    // room closes again.
    flow.notifyAddFloatReferenceArea();
    return std::any_of(reopened.begin(), reopened.end(), [](const Area* f) {
        const RelativeFloatRecord* rec = getFloatRecord(f);
        return rec && rec->state < kFloatClosed;
    });
}

} // namespace RynEngine::Floats
