// The formatting context asks pagination for a page (or column) break: only
// in the main flow of a page sequence, outside floats and absolutely placed
// containers, and never in a trial pass or where page breaks are off.
#include <RynEngine/Formatter/FContext.h>

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/FOTree/FObject.h>
#include "FOTree/FOPageSequence.h"
#include "Floats/FloatReferenceAreas.h"

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

bool FContext::breakPage(bool flush, int32_t hint)
{
    (void)flush;
    (void)hint;
    if (!currentPage_ || !pageSequence_ || noPageBreak_)
        return false;
    if (!currentFlow_ || currentFlow_->getFOName() != KwName(KN_flow) || trialPass_)
        return false;
    Area* a = currentArea_.get();
    if (!a || kw_cast<RelativeFloatArea>(a))
        return false;
    bool inNormalFlow = false;
    for (Area* p = a; p; p = p->getParentNode() && p->getParentNode()->isArea()
             ? static_cast<Area*>(p->getParentNode())
             : nullptr) {
        // Floats and absolutely placed containers are not broken by
        // pages; the page and region viewports that hold the flow are.
        if (p != a && (kw_cast<RelativeFloatArea>(p) || kw_cast<AbsoluteViewportArea>(p))
            && !kw_cast<PageViewportArea>(p) && !kw_cast<RegionViewportArea>(p))
            return false;
        if (kw_cast<NormalFlowReferenceArea>(p))
            inNormalFlow = true;
    }
    auto* sequence = kw_cast<FOPageSequence>(pageSequence_);
    if (!inNormalFlow || !sequence)
        return false;
    return sequence->finishPage(flush, false, flush, getCurrentFONode());
}

} // namespace RynEngine
