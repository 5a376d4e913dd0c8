/*
 * Checks how absolute reference areas derive their size, offsets, amount limit and paint order,
 * and how they are cloned. Most tests build a small area tree by hand through the fixture: they
 * append a child to a page or viewport, set a few dimensions or traits, and read the derived
 * values back through getters without running layout. The last test loads a document instead,
 * since the side of a float comes from the formatting object behind its area.
 */
#include "PaginationTestSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>

#include <KwCommon/KwNameEnum.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace RynEngine;
using namespace KwCommonNS;

namespace {

// A thousandth of a millimetre in points, about 0.0028.
constexpr float kTolerance = 0.001f * 72.0f / 25.4f;

struct ReferenceAreaFixture : ::testing::Test {
    KwPtr<Formatter> formatter = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);

    // A null parent leaves the area detached; otherwise it becomes the parent's last child, so the
    // order of calls is the order of siblings.
    KwPtr<Area> make(KwNameEnum name, Area* parent = nullptr, FObject* fo = nullptr)
    {
        KwPtr<Area> a = formatter->getAreaTree()->createArea(KwName(name), fo);
        if (parent)
            parent->appendChild(a.get());
        return a;
    }
    // A page reference area of 600pt by 800pt.
    KwPtr<Area> page()
    {
        KwPtr<Area> p = make(KN_PageReferenceArea);
        p->setIPDim(KwLength(600));
        p->setBPDim(KwLength(800));
        return p;
    }
};

float bpd(const Area* a)
{
    // The length read here already has the maximum applied: with 790 available and a limit of 700
    // it gives 700.
    return a->getBPDimRange().getLength().getValue();
}

} // namespace

TEST_F(ReferenceAreaFixture, AutoDimensionsComeFromTheParent)
{
    struct Case {
        const char* name;
        // NaN in before or start leaves that side auto, which is not the same as an offset of 0.
        float before;
        float start;
        float maxHeight; // NaN: none
        // In degrees. Offsets follow the parent's directions but the expected sizes follow the
        // region's own, so in the turned case a start of 20 cuts the page's 600 to 580, and that
        // becomes the region's block size.
        int orientation;
        float expectBPD;
        float expectIPD;
    };
    const float none = NAN;
    const Case cases[] = {
        { "parent range", none, none, none, 0, 800, 600 },
        { "10pt before", 10, none, none, 0, 790, 600 },
        { "max-height wins", 10, none, 700, 0, 700, 600 },
        { "start shortens inline", none, 20, none, 0, 800, 580 },
        // Turned by 90 degrees the block range is the parent's inline range.
        { "perpendicular", none, 20, none, 90, 580, 800 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets a new page and region, so no offset or turn carries over from the row
        // before.
        KwPtr<Area> p = page();
        KwPtr<Area> region = make(KN_RegionReferenceArea, p.get());
        auto* r = kw_cast<AbsoluteReferenceArea>(region.get());
        r->setReferenceOrientation(KwOrientation(c.orientation));
        if (!std::isnan(c.before))
            r->setPosition(RySide(RY_SIDE_BEFORE), KwLength::fromPoints(c.before));
        if (!std::isnan(c.start))
            r->setPosition(RySide(RY_SIDE_START), KwLength::fromPoints(c.start));
        if (!std::isnan(c.maxHeight)) {
            const KwLength a = KwLength::getAuto();
            // Only the maximum is given. The other two parts stay auto, so the size still comes
            // from the page: 800 less 10 is 790, then capped to 700.
            r->setBPDimRange(RyLengthRange(a, a, KwLength::fromPoints(c.maxHeight)));
        }
        EXPECT_FLOAT_EQ(bpd(r), c.expectBPD);
        EXPECT_FLOAT_EQ(r->getIPDimRange().getLength().getValue(), c.expectIPD);
    }
}

TEST_F(ReferenceAreaFixture, PositionsAreDerivedAndSnappedToZero)
{
    KwPtr<Area> p = page();
    KwPtr<Area> child = make(KN_RegionReferenceArea, p.get());
    // All auto at first, and nothing to derive from.
    EXPECT_TRUE(child->getPosition(RySide(RY_SIDE_BEFORE)).isAuto());
    child->setBPDim(KwLength(300));
    child->setPosition(RySide(RY_SIDE_AFTER), KwLength(100));
    // Before is still auto, so it is what the page leaves over: 800 less 300 for the child and 100
    // after it.
    EXPECT_FLOAT_EQ(child->getPosition(RySide(RY_SIDE_BEFORE)).getValue(), 400);
    // Physical sides go through the writing mode (lr-tb: top is before).
    EXPECT_FLOAT_EQ(child->getPosition(RySide(RY_SIDE_TOP)).getValue(), 400);
    child->setPosition(RySide(RY_SIDE_START), KwLength::fromPoints(0.0000001f));
    const KwLength start = child->getPosition(RySide(RY_SIDE_START));
    // Exact zero is required here; a merely tiny value would fail.
    EXPECT_TRUE(start.isZero());
    EXPECT_FLOAT_EQ(child->getSpace(RySide(RY_SIDE_AFTER)).getLength().getValue(), 100);
}

TEST_F(ReferenceAreaFixture, AmountLimitUnderRepeatAndHidden)
{
    for (KwNameEnum overflow : { KN_repeat, KN_hidden }) {
        KwPtr<Area> viewport = make(KN_AbsoluteViewportArea);
        viewport->setBPDim(KwLength(200));
        viewport->setFlag(AreaFlag::BPDIM_SPECIFIED, true);
        viewport->setTrait(FPName(KN_overflow), KwValue(KwName(overflow)));
        KwPtr<Area> child = make(KN_RegionReferenceArea, viewport.get());
        child->setBPDim(KwLength(150));
        // Under repeat the child's own 150 sets the limit; under hidden the viewport's 200 does,
        // although the child is shorter.
        const float expected = overflow == KN_repeat ? 150 : 200;
        // The allowed error is far smaller than kTolerance, so a limit without that slack fails.
        EXPECT_NEAR(child->getAmountLimit().getValue(), expected + kTolerance, 1e-6f)
            << KwName(overflow).toString().length();
    }
}

TEST_F(ReferenceAreaFixture, PaintOrderByZIndex)
{
    struct Child {
        const char* tag;
        bool positioned;
        int z; // 0 stands for auto
    };
    struct Case {
        std::vector<Child> children;
        std::string expected;
    };
    // Negative levels come first, then level 0 and in-flow children in their given order, then
    // positive levels: 2, a, b, -3 becomes -3, a, b, 2.
    const Case cases[] = {
        { { { "-1", true, -1 }, { "in", false, 0 }, { "auto", true, 0 }, { "2", true, 2 } },
            "-1 in auto 2" },
        // A positioned level-0 child before the first in-flow child stays in
        // front of it.
        { { { "auto", true, 0 }, { "-1", true, -1 }, { "in", false, 0 }, { "2", true, 2 } },
            "-1 auto in 2" },
        { { { "2", true, 2 }, { "a", false, 0 }, { "b", false, 0 }, { "-3", true, -3 } },
            "-3 a b 2" },
        // Without a positioned child nothing moves.
        { { { "a", false, 0 }, { "b", false, 0 } }, "a b" },
        { { { "5", true, 5 } }, "5" },
    };
    for (const Case& c : cases) {
        KwPtr<Area> flow = make(KN_NormalFlowReferenceArea);
        for (const Child& k : c.children) {
            KwPtr<Area> a = make(k.positioned ? KN_AbsoluteViewportArea : KN_BlockArea, flow.get());
            // The tag stays with the area when the sort moves it, so the new order can be read
            // from the siblings afterwards.
            a->setAttribute(KwName("tag"), KwValue(UnicodeString::fromUTF8(k.tag), KW_UNIT_TEXT));
            if (k.z != 0)
                a->setTrait(FPName(KN_z_index), KwValue(int32_t(k.z)));
        }
        kw_cast<AbsoluteReferenceArea>(flow.get())->sortByZIndex();
        std::string order;
        for (Area* a = flow->getFirstChildArea(); a; a = a->getNextSiblingArea()) {
            std::string t;
            a->getAttribute(KwName("tag")).getStringValue().toUTF8String(t);
            order += (order.empty() ? "" : " ") + t;
        }
        EXPECT_EQ(order, c.expected);
    }
}

TEST(ReferenceAreaClone, DeepCloneRebuildsTheFloatLists)
{
    PaginationDoc doc("<fo:layout-master-set><fo:simple-page-master master-name='m'>"
                      "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                      "<fo:page-sequence master-reference='m'><fo:flow flow-name='xsl-region-body'>"
                      "<fo:block><fo:float float='before'/><fo:float float='after'/></fo:block>"
                      "</fo:flow></fo:page-sequence>");
    AreaTree* tree = doc.formatter->getAreaTree();
    KwPtr<Area> region = tree->createArea(KwName(KN_RegionReferenceArea), nullptr);
    auto* r = kw_cast<AbsoluteReferenceArea>(region.get());
    r->setPosition(RySide(RY_SIDE_BEFORE), KwLength(12));
    r->setReferenceOrientation(KwOrientation(90));
    // The areas take the document's floats in order: index 0 is the before float, index 1 the
    // after float.
    for (int i = 0; i < 2; ++i) {
        KwPtr<Area> f = tree->createArea(KwName(KN_AbsoluteFloatArea), doc.find("float", i));
        region->appendChild(f.get());
    }
    KwPtr<Area> shallow = region->clone(false);
    // A shallow clone has no children, so it must not list floats that belong to the original.
    EXPECT_TRUE(kw_cast<AbsoluteReferenceArea>(shallow.get())->getPlacedFloats().empty());
    KwPtr<Area> copy = region->clone(true);
    auto* c = kw_cast<AbsoluteReferenceArea>(copy.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->getPlacedFloats().size(), 2u);
    // These two stop the test on a wrong size, because element 0 is read below.
    ASSERT_EQ(c->getBeforeFloats().size(), 1u);
    ASSERT_EQ(c->getAfterFloats().size(), 1u);
    // The lists must hold the clone's own children; entries copied from the original would point
    // at the original's areas.
    EXPECT_EQ(c->getBeforeFloats()[0].get(), c->getFirstChildArea());
    EXPECT_EQ(c->getAfterFloats()[0].get(), c->getLastChildArea());
    EXPECT_FLOAT_EQ(c->getPosition(RySide(RY_SIDE_BEFORE)).getValue(), 12);
    EXPECT_EQ(c->getReferenceOrientation().getNormalized(), 90);
}
