// Block viewports built by hand in a flow area: auto and fixed block
// sizing from the content, inline placement by the end indent, and the
// overflow report against an error-if-overflow reference area.
#include "PaginationTestSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/AreaTree/PageAreas.h>

#include <gtest/gtest.h>

using namespace KwCommonNS;
using namespace RynEngine;

namespace {

// Holds two block containers to choose from by index: 0 has an auto block size, 1 is fixed at
// 50pt.
struct ViewportDoc : PaginationDoc {
    ViewportDoc()
        : PaginationDoc("<fo:layout-master-set><fo:simple-page-master master-name='p'>"
                        "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                        "<fo:page-sequence master-reference='p'><fo:flow flow-name='xsl-region-body'>"
                        "<fo:block-container/>"
                        "<fo:block-container block-progression-dimension='50pt'/>"
                        "</fo:flow></fo:page-sequence>")
    {
    }
    // A flow area 300pt wide with a viewport of the n-th block container
    // whose (unbegun, thus finished) child reference area has the size.
    KwPtr<Area> flowArea;
    // The returned pointer is raw and the viewport is kept alive through flowArea. Another call
    // replaces flowArea, so a pointer from an earlier call must not be used after it.
    BlockViewportArea* viewport(int n, float childWidth, float childHeight, bool errorIfOverflow)
    {
        flowArea = find("flow")->createArea(KwName(KN_NormalFlowReferenceArea), nullptr);
        flowArea->setIPDim(KwLength(300));
        flowArea->setBPDim(KwLength(500));
        // The trait goes on the surrounding flow area, not on the viewport: the viewport's
        // overflow is judged by the area it sits in.
        if (errorIfOverflow)
            flowArea->setTrait(FPName(KN_overflow), KwValue(KwName(KN_error_if_overflow)));
        FObject* container = find("block-container", n);
        KwPtr<Area> vp = container->createArea(KwName(KN_BlockViewportArea), flowArea.get());
        // begin() runs before the child exists, so the specified-size flags come from the
        // container's properties and not from the content.
        vp->begin();
        KwPtr<Area> child = container->createArea(KwName(KN_FlowReferenceArea), vp.get());
        child->setIPDim(KwLength::fromPoints(childWidth));
        child->setBPDim(KwLength::fromPoints(childHeight));
        // The cast gives null when the container made some other kind of area, which is why a
        // caller can test the result.
        return kw_cast<BlockViewportArea>(vp.get());
    }
    // The codes reported or thrown while the viewport finishes.
    std::vector<int32_t> finish(Area* area)
    {
        // Collects both ways an error can surface, the thrown one first. Comparing the whole list
        // therefore also catches an error that is both thrown and reported.
        std::vector<int32_t> codes;
        try {
            area->finish();
        } catch (const KwError& e) {
            // Keeping the code instead of letting the exception out lets the codes reported before
            // the throw be collected as well.
            codes.push_back(e.getErrorCode());
        }
        for (int32_t c : takeCodes())
            codes.push_back(c);
        return codes;
    }
};

} // namespace

// The child is 200pt by 80pt in both cases. The auto container grows to 80, while the fixed one
// stays at 50 although its content is 30pt taller.
TEST(ViewportAreaTest, BlockSizeFollowsTheContentUnlessFixed)
{
    struct Case {
        int container;
        float expected;
    } cases[] = {{0, 80}, {1, 50}};
    for (const Case& c : cases) {
        ViewportDoc doc;
        BlockViewportArea* vp = doc.viewport(c.container, 200, 80, false);
        ASSERT_NE(vp, nullptr);
        // Read before finish(), so this checks what begin() recorded: only container 1 has a block
        // size of its own.
        EXPECT_EQ(vp->getFlag(AreaFlag::BPDIM_SPECIFIED), c.container == 1);
        EXPECT_TRUE(doc.finish(vp).empty());
        EXPECT_FLOAT_EQ(vp->getBPDim().getValue(), c.expected) << c.container;
        // The auto width is the child's; the end side takes what is left.
        EXPECT_FLOAT_EQ(vp->getIPDim().getValue(), 200);
        // The flow area is 300pt wide and the child 200pt, which leaves 300 - 200 = 100 on the end
        // side and nothing on the start side.
        EXPECT_FLOAT_EQ(vp->getEndIndent().getValue(), 100);
        EXPECT_FLOAT_EQ(vp->getStartIndent().getValue(), 0);
    }
}

TEST(ViewportAreaTest, OverflowIsReportedOnlyForErrorIfOverflowBeyondTheTolerance)
{
    // 0.0005 mm converted to points, about 0.0014pt. That is still large enough to change a float
    // near 300, so the third case really is wider than the flow area.
    const float halfTolerance = 0.0005f * 72.0f / 25.4f;
    struct Case {
        float width;
        bool errorIfOverflow;
        bool reported;
    } cases[] = {
        {310, true, true},
        {310, false, false},
        {300 + halfTolerance, true, false},
        {300, true, false},
    };
    // The flow area is 300pt wide, so a width of 310 overflows by 10pt and gives exactly one code,
    // but only with the trait set. An exact fit of 300 gives none.
    for (const Case& c : cases) {
        ViewportDoc doc;
        BlockViewportArea* vp = doc.viewport(0, c.width, 20, c.errorIfOverflow);
        const auto codes = doc.finish(vp);
        EXPECT_EQ(codes, c.reported ? std::vector<int32_t>{0x3A02} : std::vector<int32_t>{})
            << c.width << " " << c.errorIfOverflow;
    }
}

// The viewport is given 30pt by 40pt or 50pt and the child 200pt by 80pt, so the result shows
// which size won. For a block container the inline size follows the content even when the block
// size is fixed.
TEST(ViewportAreaTest, AbsoluteBlockContainerTakesItsContentSizeUnlessFixed)
{
    struct Case {
        const char* fo;
        bool blockFixed;
        float blockExpected;
        float inlineExpected;
    } cases[] = {
        {"block-container", false, 80, 200},
        {"block-container", true, 50, 200},
        // Other objects keep the size they were given.
        {"flow", false, 40, 30},
    };
    for (const Case& c : cases) {
        ViewportDoc doc;
        KwPtr<Area> flowArea = doc.find("flow")->createArea(KwName(KN_NormalFlowReferenceArea), nullptr);
        FObject* fo = doc.find(c.fo);
        KwPtr<Area> vp = fo->createArea(KwName(KN_AbsoluteViewportArea), flowArea.get());
        vp->setBPDim(KwLength::fromPoints(c.blockFixed ? 50 : 40));
        vp->setIPDim(KwLength::fromPoints(30));
        // begin() is not called here, so the flag is set by hand; the container used has no block
        // size property of its own.
        vp->setFlag(AreaFlag::BPDIM_SPECIFIED, c.blockFixed);
        KwPtr<Area> child = fo->createArea(KwName(KN_FlowReferenceArea), vp.get());
        child->setIPDim(KwLength::fromPoints(200));
        child->setBPDim(KwLength::fromPoints(80));
        EXPECT_TRUE(doc.finish(vp.get()).empty());
        EXPECT_FLOAT_EQ(vp->getBPDim().getValue(), c.blockExpected) << c.fo << c.blockFixed;
        EXPECT_FLOAT_EQ(vp->getIPDim().getValue(), c.inlineExpected) << c.fo << c.blockFixed;
    }
}

// Negative numbers in the table stand for auto. When both sides are given the before side wins: 30
// is returned even though 30 + 100 + 20 does not fill the region's 700.
TEST(ViewportAreaTest, FixedBoxIsPlacedAgainstItsRegion)
{
    struct Case {
        float before; // < 0: auto
        float after;
        float expectedTop; // < 0: auto
    } cases[] = {
        {-1, 20, 580}, // top auto: region 700 - box 100 - bottom 20
        {30, 20, 30},
        {-1, -1, -1}, // both auto: unknown
    };
    for (const Case& c : cases) {
        ViewportDoc doc;
        FObject* fo = doc.find("block-container");
        KwPtr<Area> region = fo->createArea(KwName(KN_RegionReferenceArea), nullptr);
        region->setBPDim(KwLength::fromPoints(700));
        region->setIPDim(KwLength::fromPoints(400));
        KwPtr<Area> box = fo->createArea(KwName(KN_FixedViewportArea), region.get());
        box->setBPDim(KwLength::fromPoints(100));
        box->setIPDim(KwLength::fromPoints(50));
        // An auto side is left unset instead of being set to some value, so the lookup meets the
        // area's initial state.
        if (c.before >= 0)
            box->setPosition(RySide(RY_SIDE_BEFORE), KwLength::fromPoints(c.before));
        if (c.after >= 0)
            box->setPosition(RySide(RY_SIDE_AFTER), KwLength::fromPoints(c.after));
        auto* fixed = kw_cast<FixedViewportArea>(box.get());
        ASSERT_NE(fixed, nullptr);
        // The position was set on the before side and is asked for as top; in this document's
        // default writing mode the two are the same edge.
        const KwLength top = fixed->getFixedPosition(RySide(RY_SIDE_TOP), region.get());
        if (c.expectedTop < 0)
            EXPECT_TRUE(top.isAuto());
        else
            EXPECT_FLOAT_EQ(top.getValue(), c.expectedTop) << c.before << " " << c.after;
    }
}

// The content is 200pt by 80pt in both cases. Without properties the viewport takes that size;
// with them it stays at 50pt by 30pt although the content is larger.
TEST(ViewportAreaTest, InlineViewportSizesFromPropertiesThenContent)
{
    struct Case {
        const char* attributes;
        bool specified;
        float block;
        float inlineDim;
    } cases[] = {
        {"", false, 80, 200},
        {" block-progression-dimension='30pt' inline-progression-dimension='50pt'", true, 30, 50},
    };
    for (const Case& c : cases) {
        // The attributes are joined directly to the element name, so a non-empty string in the
        // table has to begin with a space.
        PaginationDoc doc("<fo:layout-master-set><fo:simple-page-master master-name='p'>"
                          "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                          "<fo:page-sequence master-reference='p'><fo:flow flow-name='xsl-region-body'>"
                          "<fo:block><fo:inline-container"
                          + std::string(c.attributes)
                          + "/></fo:block></fo:flow></fo:page-sequence>");
        KwPtr<Area> flowArea = doc.find("flow")->createArea(KwName(KN_NormalFlowReferenceArea), nullptr);
        flowArea->setIPDim(KwLength(300));
        FObject* container = doc.find("inline-container");
        ASSERT_NE(container, nullptr);
        KwPtr<Area> vp = container->createArea(KwName(KN_InlineViewportArea), flowArea.get());
        vp->begin();
        // Checked between begin() and finish(), before there is a child, so the flag can only
        // reflect the properties.
        EXPECT_EQ(vp->getFlag(AreaFlag::IPDIM_SPECIFIED), c.specified) << c.attributes;
        KwPtr<Area> child = container->createArea(KwName(KN_FlowReferenceArea), vp.get());
        child->setIPDim(KwLength::fromPoints(200));
        child->setBPDim(KwLength::fromPoints(80));
        // Called directly, not through a helper that catches errors, so a thrown error fails the
        // test.
        vp->finish();
        EXPECT_NEAR(vp->getBPDim().getValue(), c.block, 1e-4) << c.attributes;
        EXPECT_NEAR(vp->getIPDim().getValue(), c.inlineDim, 1e-4) << c.attributes;
    }
}
