// Flow reference areas: the amount limit, the float cache and the sizing of
// containers from their stacked content.
#include "StackingTestSupport.h"

#include <RynEngine/Properties/RyCompoundRect.h>

using namespace stacking_test;

namespace {

// 0.001 mm in points, about 0.0028.
constexpr float kTolerance = 0.001f * 72.0f / 25.4f;

FlowReferenceArea* flowOf(Area* a)
{
    return kw_cast<FlowReferenceArea>(a);
}

} // namespace

TEST_F(StackingFixture, AmountLimitIsNeverBelowTheTolerance)
{
    // A negative extent counts as 0 before the tolerance is added: -5 gives the tolerance, not -5
    // plus it. With -kTolerance a plain sum would be 0.
    const struct {
        float extent;
        float limit;
    } cases[] = { { 100, 100 + kTolerance }, { 0, kTolerance }, { -5, kTolerance }, { -kTolerance, kTolerance } };
    for (const auto& c : cases) {
        Area* flow = add(root.get(), KN_FlowReferenceArea, "flow");
        flow->setBPDim(pt(c.extent));
        // Floats near 100 lie further apart than 1e-6, so the expected sum has to round to the
        // same float as the result.
        EXPECT_NEAR(flow->getAmountLimit().getValue(), c.limit, 1e-6) << c.extent;
    }
}

TEST_F(StackingFixture, AContinuationWithoutALimitTakesItsPredecessorsParentExtent)
{
    // The new area has neither a parent nor an extent, so 200 can only be reached through its
    // predecessor, whose parent is the column. No tolerance is added on this path.
    Area* column = add(root.get(), KN_ColumnReferenceArea, "column");
    column->setBPDim(pt(200));
    Area* first = add(column, KN_FlowReferenceArea, "first");
    KwPtr<Area> next = tree->createArea(KwName(KN_FlowReferenceArea), nullptr);
    // The link is set in both directions and each end gets its own flag, so the pair looks like a
    // real continuation.
    first->setNextContinued(next.get());
    next->setPreviousContinued(first);
    first->setFlag(AreaFlag::CONTINUED, true);
    next->setFlag(AreaFlag::CONTINUES, true);
    EXPECT_NEAR(next->getAmountLimit().getValue(), 200, 1e-6);
    // Its own limit wins when it has one.
    next->setBPDim(pt(80));
    EXPECT_NEAR(next->getAmountLimit().getValue(), 80 + kTolerance, 1e-6);
}

TEST_F(StackingFixture, TheFloatCacheHoldsForOneBlockExtent)
{
    FlowReferenceArea* flow = flowOf(add(root.get(), KN_FlowReferenceArea, "flow"));
    for (KwNameEnum side : { KN_top, KN_left })
        flow->setPosition(RySide(side), pt(0));
    flow->setIPDim(pt(300));
    flow->setBPDim(pt(400));
    // This query runs before the state is read, and with no floats in the flow it answers false.
    EXPECT_FALSE(flow->hasAbsoluteFloatArea(nullptr));
    EXPECT_EQ(flow->getFloatCacheState(), 1);
    const RyCompoundRect whole(flow->getFlowRect());
    EXPECT_EQ(flow->getFlowIntrusionRect(nullptr), whole);

    // Not computed again while the extent stays: a marked cache survives.
    const RyCompoundRect marked(RyCompoundRect::Rect(pt(1), pt(2), pt(3), pt(4)));
    // The planted rectangle differs from the flow's own, so a recomputation would show up as a
    // mismatch.
    flow->setCachedFlowIntrusionRect(marked);
    EXPECT_EQ(flow->getFlowIntrusionRect(nullptr), marked);
    // A new extent computes it again.
    flow->setBPDim(pt(300));
    // Going from 400 to 300 must drop the planted rectangle and bring back the flow's full one.
    EXPECT_EQ(flow->getFlowIntrusionRect(nullptr), RyCompoundRect(flow->getFlowRect()));

    // Notes, before floats and floats never take such floats.
    for (KwNameEnum cls : { KN_FootnoteReferenceArea, KN_BeforeFloatReferenceArea, KN_RelativeFloatArea,
                            KN_AbsoluteFloatArea }) {
        FlowReferenceArea* other = flowOf(add(root.get(), cls, "other"));
        // A failed cast gives null, so stop before the calls below dereference it.
        ASSERT_NE(other, nullptr);
        EXPECT_FALSE(other->hasAbsoluteFloatArea(nullptr));
        EXPECT_FALSE(other->hasAbsoluteFloatArea(flow));
        EXPECT_EQ(other->getFloatCacheState(), 1);
    }
}

TEST_F(StackingFixture, ContentAmountIsTheStackingEnd)
{
    FlowReferenceArea* flow = flowOf(add(root.get(), KN_FlowReferenceArea, "flow"));
    // The flow has no children, so the amount must come from this range. Its 10, 30 and 50 differ,
    // so swapped components would be noticed.
    flow->setStackingEnd(RyLengthRange(pt(10), pt(30), pt(50), pt(30)));
    EXPECT_EQ(flow->getContentAmount(), RyLengthRange(pt(10), pt(30), pt(50), pt(30)));
}
