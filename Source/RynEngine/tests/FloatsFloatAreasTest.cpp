// Which reference area a float goes to, and where its area is put.
#include "FloatsTestSupport.h"

#include "Floats/FloatAreas.h"

#include <gtest/gtest.h>

using namespace floats_test;

// One anchor, five levels deep, is asked for its reference area under each keyword. Every step of
// the chain must be linked to its parent when made, because the lookup can only climb through
// parents.
TEST(FloatsFloatAreas, PageFloatsClimbOutOfNestedBlockContainers)
{
    // page flow > container > its flow > container > its flow > block
    SideFloatFlow page;
    Area* outerViewport = page.addBlock(200, KN_BlockViewportArea);
    KwPtr<Area> outerFlow = page.make(KN_FlowReferenceArea, outerViewport);
    KwPtr<Area> innerViewport = page.make(KN_BlockViewportArea, outerFlow.get());
    KwPtr<Area> innerFlow = page.make(KN_FlowReferenceArea, innerViewport.get());
    KwPtr<Area> anchor = page.make(KN_BlockArea, innerFlow.get());

    // For page the climb passes both container flows and ends at the outermost one; auto and
    // column stop at innerFlow, the nearest flow above the same anchor.
    EXPECT_EQ(page.flow.get(), Floats::floatReferenceArea(*anchor, KwName(KN_page)));
    EXPECT_EQ(innerFlow.get(), Floats::floatReferenceArea(*anchor, KwName(KN_auto)));
    EXPECT_EQ(innerFlow.get(), Floats::floatReferenceArea(*anchor, KwName(KN_column)));
    EXPECT_EQ(page.flow.get(), Floats::floatReferenceArea(*outerViewport, KwName(KN_page)));
    // An area with no parent has no flow to find, so the answer is null and callers must be ready
    // for it.
    KwPtr<Area> loose = page.make(KN_BlockArea, nullptr);
    EXPECT_EQ(nullptr, Floats::floatReferenceArea(*loose, KwName(KN_page)));
}

TEST(FloatsFloatAreas, FloatAreasGoAheadOfNormalContent)
{
    SideFloatFlow flow;
    Area* first = flow.addBlock(20);
    KwPtr<Area> f = flow.make(KN_RelativeFloatArea, nullptr);
    // The flow already holds a block, so being first child afterwards shows that the float was put
    // ahead of it rather than appended.
    Floats::insertBeforeNormalContent(*f, *flow.flow);
    EXPECT_EQ(f.get(), flow.flow->getFirstChildArea());
    EXPECT_EQ(first, f->getNextSiblingArea());
    // The flow now answers the side-float queries for its floats.
    EXPECT_TRUE(Floats::holdsRelativeFloats(*flow.flow));

    // The anchor counts as at or after itself, but not as after a block that follows it, and a
    // null area gives false.
    Floats::editFloatRecord(f.get())->anchor = KwPtr<KwNode>(first);
    EXPECT_TRUE(Floats::anchorAtOrAfter(*f, first));
    Area* later = flow.addBlock(20);
    EXPECT_FALSE(Floats::anchorAtOrAfter(*f, later));
    EXPECT_FALSE(Floats::anchorAtOrAfter(*f, nullptr));
    // Once the anchor has left the flow it has no order relative to later, and the answer stays
    // false.
    flow.flow->removeChild(first);
    EXPECT_FALSE(Floats::anchorAtOrAfter(*f, later));
}
