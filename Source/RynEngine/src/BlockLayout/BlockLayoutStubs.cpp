#include "BlockLayoutStubs.h"

namespace RynEngine {

KwLength getAvailableBPDimForLines(const FlowReferenceArea* flow)
{
    // Without side floats the whole block-progression extent is free.
    return flow ? flow->getBPDim() : KwLength(0);
}

LineExtentSums sumLineExtents(const FlowReferenceArea* flow)
{
    (void)flow;
    return LineExtentSums();
}

void truncateOverflowingContent(FlowReferenceArea* flow)
{
    (void)flow;
}

bool condenseOverflow(FlowReferenceArea* flow, KwLength total, KwLength excess)
{
    (void)flow;
    (void)total;
    (void)excess;
    return false;
}

} // namespace RynEngine
