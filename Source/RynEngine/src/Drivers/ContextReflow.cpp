// The reflow of the formatting context: whether a restart asked for is
// made (counted per flow area, refused where it only repeats a replay under
// way) and the throw of the Reflower that the loop's step catches and
// replays.
#include <RynEngine/Formatter/FContext.h>

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/FOTree/FObject.h>
#include "Floats/FloatAreas.h"

#include "Formatter/PaginationLimits.h"
#include "Formatter/Reflower.h"

#include <algorithm>

namespace RynEngine {

bool FContext::allowRestart(Area* area)
{
    Area* flow = area;
    while (flow && !flow->isFlowReferenceArea())
        flow = flow->getParentArea();
    if (!flow)
        return true;
    int32_t& count = restartCounts_[flow->getAreaId()];
    if (count < PaginationLimits::MAX_RESTARTS_PER_FLOW_AREA) {
        ++count;
        return true;
    }
    const Area* page = flow->getContainingPage();
    const int32_t number = page ? page->getPageNumber(Area::PNT_ABS_PAGE) : 0;
    if (restartLimitPages_.insert(number).second && pageSequence_) {
        const KwName region = currentFlowRegion_ ? currentFlowRegion_->getFOName() : KwName();
        pageSequence_->reportError(0x3A02, region.toString(),
                                   flow->getFormattedPageNumber(nullptr, false, 0));
    }
    return false;
}

const Area* FContext::ReplayRequest::laterPieceOf(const ReplayRequest& underWay) const
{
    const Area* page = underWay.area ? underWay.area->getContainingPage() : nullptr;
    for (const Area* piece = page ? underWay.area->getNextContinued() : nullptr; piece;
         piece = piece->getNextContinued())
        if (piece == area.get())
            return piece;
    return nullptr;
}

bool FContext::ReplayRequest::sameKey(const ReplayRequest& underWay) const
{
    return first == underWay.first && trigger == underWay.trigger && postVisit == underWay.postVisit;
}

bool FContext::ReplayRequest::repeats(const ReplayRequest& underWay) const
{
    if (!sameKey(underWay))
        return false;
    const Area* piece = laterPieceOf(underWay);
    if (!piece)
        return true;
    if (piece->getContainingPage() == underWay.area->getContainingPage())
        return false;
    // On another page once in a chain of replays, and only when the lines
    // carried there still stand under before floats that laying it out
    // again takes them below, or under side floats that came in ahead of
    // them, beside which it narrows them, or keep the width they were
    // broken to beside a side float of the earlier page, which stays
    // there: the replay under way lays them out there again, beside that
    // float, and breaks before them again. Not for narrowed lines while a
    // side float of that page anchored there runs past its room: laid out
    // again, they are laid out beside it there once more, where it does not
    // fit. It stays past the foot (it moved on for room once already), or
    // goes on with them to a page that the chain no longer lays out again,
    // where its anchor's line, broken at the whole width, is only narrowed
    // beside it. Left as they are, they go on with it at that page's break,
    // and the next page is laid out again for them. A float anchored on an
    // earlier page goes where the replay under way places its anchor's
    // line, and the lines narrowed beside it here are broken anew.
    const auto* flow = kw_cast<FlowReferenceArea>(piece);
    return underWay.toLaterPage || !flow
        || !(Floats::relayoutTakesCarriedContentBelowBeforeFloats(*flow)
             || Floats::carriedContentStandsUnderSideFloats(*flow)
             || (Floats::holdsLineNarrowerThanItsRoom(*flow) && !Floats::holdsSideFloatPastItsRoom(*flow)));
}

bool FContext::ReplayRequest::goesToLaterPage(const ReplayRequest& underWay) const
{
    const Area* piece = sameKey(underWay) ? laterPieceOf(underWay) : nullptr;
    return underWay.toLaterPage || (piece && piece->getContainingPage() != underWay.area->getContainingPage());
}

FContext::ReplayRequest FContext::replayRequestFor(const KwPtr<Area>& target) const
{
    return { Reflower::firstReplayedNode(target.get()), getCurrentFONode(), isAtPostVisit(), target };
}

bool FContext::repeatsReplayUnderWay(const ReplayRequest& request) const
{
    return std::any_of(replaysUnderWay_.begin(), replaysUnderWay_.end(),
                       [&](const ReplayRequest& underWay) { return request.repeats(underWay); });
}

namespace {

// Rounding allowed when content is measured against its room (points).
constexpr float kTolerance = 0.001f * 72.0f / 25.4f;

// Whether `later` is a part that `target` was cut into, on a later page,
// whose break search was skipped while the restart of `target` was
// pending, and whose content runs past the room the floats that came into
// it leave: it stands as the split carried it there, never broken.
bool unbrokenOverfullLaterPiece(const Area& target, const Area& later)
{
    const auto* flow = kw_cast<const FlowReferenceArea>(&later);
    if (!flow || !flow->isBreakSearchSkipped() || later.getContainingPage() == target.getContainingPage())
        return false;
    const KwLength room = flow->getAmountLimit();
    if (room.isAuto() || flow->getStackingEnd().getLength() <= room + KwLength::fromPoints(kTolerance))
        return false;
    for (const Area* piece = target.getNextContinued(); piece; piece = piece->getNextContinued())
        if (piece == &later)
            return true;
    return false;
}

} // namespace

bool FContext::checkReflow(Area* area)
{
    if (isInNumberContent() || recordReferenceAreas_ || recordReferenceAreas2_ || openSavers_ > 0)
        return false;
    KwPtr<Area> target(area);
    KwPtr<Area> later = std::move(laterRestartArea_);
    laterRestartArea_ = nullptr;
    if (restartAreaUsable(restartArea_.get()) && area && restartArea_->isPrecedingOf(area)) {
        later = target;
        target = restartArea_;
    }
    restartArea_ = nullptr;
    if (!target || !getCurrentFONode())
        return false;
    // The replay under way asking for its own restart again would end
    // where it stands now: the layout goes on as it is. A later part asked
    // for with it (the content a split carried on under the floats that
    // came with it) still lays out what that replay left: it is made
    // instead. So is a part on a later page that was never broken, its
    // search having waited for the restart refused here, and that its
    // content overfills, even when it shares the replay's key (the
    // replay's own area was joined back and cut anew since): left as it
    // is, its carried lines stay where the split put them, under the
    // floats that came with them. Once in a chain of replays, as for other
    // later pages.
    ReplayRequest request = replayRequestFor(target);
    const bool repeatAllowed = repeatAllowed_ && repeatAllowed_ == target;
    repeatAllowed_ = nullptr;
    if (!repeatAllowed && repeatsReplayUnderWay(request)) {
        if (!later || later == target || !restartAreaUsable(later.get()) || !target->isPrecedingOf(later.get())) {
            // Refused, the part stays as laid out: a line carried there
            // under a float anchored in it, which the part holds only
            // without the line, would stay under it. The float goes on.
            if (auto* flow = kw_cast<FlowReferenceArea>(target.get()))
                Floats::closeFloatsOverTheirOwnCarriedLine(*flow);
            return false;
        }
        const bool unbroken = unbrokenOverfullLaterPiece(*target, *later)
            && std::none_of(replaysUnderWay_.begin(), replaysUnderWay_.end(),
                            [](const ReplayRequest& underWay) { return underWay.toLaterPage; });
        request = replayRequestFor(later);
        if (!unbroken && repeatsReplayUnderWay(request))
            return false;
        request.toLaterPage = unbroken;
        target = later;
    }
    request.toLaterPage = request.toLaterPage || std::any_of(replaysUnderWay_.begin(), replaysUnderWay_.end(),
        [&](const ReplayRequest& underWay) { return request.goesToLaterPage(underWay); });
    if (!allowRestart(target.get()))
        return false;
    emptiedRestartPart_ = nullptr;
    Reflower reflower(target.get());
    if (!reflower.rollBack())
        return false;
    if (pageSequence_ && currentFlow_) {
        FObject* flow = target->getGeneratedBy();
        for (KwNode* n = flow; n; n = n->getParentNode())
            if (n->isFO() && static_cast<FObject*>(n)->getFOName() == KwName(KN_flow)) {
                if (n != currentFlow_)
                    return false;
                break;
            }
    }
    thrownReplay_ = request;
    throw reflower;
}

bool FContext::restartRepeatsReplayUnderWay(Area* area) const
{
    return area && getCurrentFONode() && repeatsReplayUnderWay(replayRequestFor(KwPtr<Area>(area)));
}

} // namespace RynEngine
