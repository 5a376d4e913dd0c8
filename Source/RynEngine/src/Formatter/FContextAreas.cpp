// The area stack of the formatting context: opening and closing areas (line
// layout keeps the open line, LineLayout/ContextLines.cpp).
#include <RynEngine/Formatter/FContext.h>

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaClasses.h>
#include "AreaTree/AreaDiscard.h"
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/FOTree/FObject.h>
#include "Formatter/RyIdAreaMap.h"
#include <RynEngine/AreaTree/PageAreas.h>

#include <KwCommon/KwNameEnum.h>

namespace RynEngine {

// Makes the area current, records it as reference area or page where that applies, and updates the
// line tracking before begin() runs, so begin() already finds the context pointing at this area.
// The area is used without a test, so it must not be null.
Area* FContext::pushArea(Area* area)
{
    currentArea_ = KwPtr<Area>(area);
    if (recordReferenceAreas_ && area->isReferenceArea())
        recordedReferenceArea_ = currentArea_;
    if (recordReferenceAreas2_ && area->isReferenceArea())
        recordedReferenceArea2_ = currentArea_;
    const KwName n = area->getAreaLocalName();
    if (n == KwName(KN_PageViewportArea))
        currentPage_ = KwPtr<PageViewportArea>(kw_cast<PageViewportArea>(area));
    trackLinesOnPush(area, n);
    area->begin();
    attachIndexKeys(area);
    return area;
}

// Finishes the current area and steps back to its parent. If the parent is missing or is no area,
// currentArea_ stays as it is; an AreaRoot then has deferred texts resolved with no page given.
void FContext::popArea()
{
    KwPtr<Area> area = currentArea_;
    if (!area)
        return;
    area->finish();
    KwNode* parent = area->getParentNode();
    if (!parent || !parent->isArea()) {
        if (kw_cast<AreaRoot>(area.get()))
            resolveDeferredTexts(nullptr);
        return;
    }
    const KwName n = area->getAreaLocalName();
    if (n == KwName(KN_PageViewportArea)) {
        if (!peekNextFONode())
            lastPage_ = KwPtr<PageViewportArea>(kw_cast<PageViewportArea>(area.get()));
        // Runs while currentPage_ still names this page; clearing it first would leave the page
        // unset during the resolving.
        resolveDeferredTexts(area.get());
        currentPage_ = nullptr;
    } else {
        trackLinesOnPop(area.get(), n);
    }
    Area* p = static_cast<Area*>(parent);
    currentArea_ = KwPtr<Area>(p);
    trackLineOfParent(p);
}

void FContext::forgetArea(Area* area)
{
    if (!area)
        return;
    if (area->getFlag(AreaFlag::MAY_BE_DESTINATION)) {
        const KwName id = area->getID();
        if (!id.isEmpty()) {
            if (idAreaMap_)
                idAreaMap_->removeIfHolds(id, area);
            if (passIdAreaMap_)
                passIdAreaMap_->removeIfHolds(id, area);
        }
    }
    if (area->getFlag(AreaFlag::PENDING_DESTINATION))
        forgetIndexKeys(area);
}

// Gives an area up instead of finishing it as popArea does: finish() is not called, and the area
// is discarded. The context steps back only if the area is the current one and has a parent; the
// discarding happens in either case.
void FContext::leaveArea(Area* area)
{
    // Keeps the area alive until discardArea has run, since currentArea_ lets go of it before
    // that.
    KwPtr<Area> hold(area);
    Area* parent = area->getParentArea();
    if (area == currentArea_.get() && parent) {
        trackLinesOnLeave(area);
        // What opening the area booked at the end of its flow or line goes
        // again, so that the next area stacks where this one began. Lines
        // book nothing when they open.
        if (!openLine_.lineArea && kw_cast<BlockArea>(area) && !area->isLineArea()) {
            if (auto* flow = kw_cast<FlowReferenceArea>(area->getContainingReferenceArea()))
                flow->unstackArea(area);
        } else if (openLine_.lineArea && kw_cast<InlineArea>(area)) {
            unbookFromOpenLine(area);
        }
        currentArea_ = KwPtr<Area>(parent);
        trackLineOfParent(parent);
    }
    AreaDiscard::discardArea(area, this);
}

} // namespace RynEngine
