#include "StackingTestSupport.h"

#include <RynEngine/Properties/RySpace.h>

#include <functional>

using namespace RynEngine;
using namespace stacking_test;

namespace {

using Walker = NormalAreaWalker;

struct SpaceResolutionTest : StackingFixture {
    RySpace& before(Area* a) { return normal(a)->getSpaceBefore(); }
    RySpace& after(Area* a) { return normal(a)->getSpaceAfter(); }
    float position(Area* a) { return normal(a)->getStackPosition().getLength().getValue(); }
    // Stacks the area into its flow as the formatting loop does when it
    // begins (before) and finishes (close).
    void stack(Area* a) { flowOf(a)->stackArea(a); }
    void close(Area* a) { flowOf(a)->closeArea(a); }
    static FlowReferenceArea* flowOf(Area* a)
    {
        return kw_cast<FlowReferenceArea>(a->getContainingReferenceArea());
    }
};

// Two stacked blocks a (10pt high) and b: b's before edge is resolved
// against a's after edge.
TEST_F(SpaceResolutionTest, SpacesBetweenSiblings)
{
    struct Case {
        const char* what;
        std::function<void(Area* a, Area* b)> spaces;
        bool aKept, bKept;
        float bPosition;
    };
    const Case cases[] = {
        {"the larger space wins",
         [](Area* a, Area* b) {
             setSpace(a, false, 12);
             setSpace(b, true, 6);
         },
         true, false, 22},
        {"a forced space wins",
         [](Area* a, Area* b) {
             setSpace(a, false, 12);
             setSpace(b, true, 6, INT_MAX);
         },
         false, true, 16},
        {"higher precedence beats a larger optimum",
         [](Area* a, Area* b) {
             setSpace(a, false, 12, 1);
             setSpace(b, true, 6, 2);
         },
         false, true, 16},
        {"two forced spaces both count",
         [](Area* a, Area* b) {
             setSpace(a, false, 12, INT_MAX);
             setSpace(b, true, 6, INT_MAX);
         },
         true, true, 28},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KwPtr<Area> flow = tree->createArea(KwName(KN_NormalFlowReferenceArea), nullptr);
        Area* a = add(flow.get(), KN_BlockArea, "a");
        Area* b = add(flow.get(), KN_BlockArea, "b");
        setBPFixed(a, 10);
        c.spaces(a, b);
        stack(a);
        close(a);
        stack(b);
        EXPECT_EQ(!after(a).isSuppressed(), c.aKept);
        EXPECT_EQ(!before(b).isSuppressed(), c.bKept);
        EXPECT_FLOAT_EQ(position(b), c.bPosition);
        // Resolving again changes nothing.
        stack(b);
        EXPECT_FLOAT_EQ(position(b), c.bPosition);
    }
}

// A first child's before edge meets its parent's and the after edge before
// them: all three compete, and resolving the child again after the parent
// does not bring the parent's beaten space back.
TEST_F(SpaceResolutionTest, NestedBeforeEdgesJoinTheRun)
{
    Area* a = add(root.get(), KN_BlockArea, "a");
    Area* b = add(root.get(), KN_BlockArea, "b");
    Area* c = add(b, KN_BlockArea, "c");
    setBPFixed(a, 10);
    setSpace(a, false, 12);
    setSpace(b, true, 6);
    setSpace(c, true, 3);
    stack(a);
    close(a);
    stack(b);
    stack(c);
    EXPECT_FALSE(after(a).isSuppressed());
    EXPECT_TRUE(before(b).isSuppressed());
    EXPECT_TRUE(before(c).isSuppressed());
    EXPECT_FLOAT_EQ(position(b), 22);
    EXPECT_FLOAT_EQ(position(c), 22);
}

TEST_F(SpaceResolutionTest, EqualOptimaKeepTheLaterSpaceWithTheTighterLimits)
{
    Area* a = add(root.get(), KN_BlockArea, "a");
    Area* b = add(root.get(), KN_BlockArea, "b");
    setBPFixed(a, 10);
    after(a) = RySpace(RyLengthRange(pt(8), pt(10), pt(14)), RySpace::SS_PROPERTY);
    before(b) = RySpace(RyLengthRange(pt(9), pt(10), pt(12)), RySpace::SS_PROPERTY);
    stack(a);
    close(a);
    stack(b);
    EXPECT_TRUE(after(a).isSuppressed());
    ASSERT_FALSE(before(b).isSuppressed());
    EXPECT_FLOAT_EQ(before(b).getMinimum().getValue(), 9);
    EXPECT_FLOAT_EQ(before(b).getOptimum().getValue(), 10);
    EXPECT_FLOAT_EQ(before(b).getMaximum().getValue(), 12);
}

// An outer block and its first child at the start of a flow that continues
// an earlier part: reached by a natural break or by a forced one.
TEST_F(SpaceResolutionTest, SpacesAtTheStartOfAPage)
{
    struct Case {
        const char* what;
        KwNameEnum startBreak;
        KwNameEnum conditionality;
        bool outerKept, innerKept;
        float innerPosition;
    };
    const Case cases[] = {
        {"natural break, discard", KN_auto, KN_discard, false, false, 0},
        {"natural break, auto", KN_auto, KN_auto, false, false, 0},
        {"forced page break, auto", KN_page, KN_auto, true, false, 20},
        {"forced page break, discard", KN_page, KN_discard, false, false, 0},
        {"retained", KN_auto, KN_retain, true, false, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KwPtr<Area> flow = tree->createArea(KwName(KN_NormalFlowReferenceArea), nullptr);
        flow->setFlag(AreaFlag::CONTINUES, true);
        kw_cast<FlowReferenceArea>(flow.get())->setBreakKind(KwName(c.startBreak));
        Area* outer = add(flow.get(), KN_BlockArea, "outer");
        Area* inner = add(outer, KN_BlockArea, "inner");
        setSpace(outer, true, 20, 0, c.conditionality);
        setSpace(inner, true, 5, 0, c.conditionality);
        stack(outer);
        stack(inner);
        EXPECT_EQ(!before(outer).isSuppressed(), c.outerKept);
        EXPECT_EQ(!before(inner).isSuppressed(), c.innerKept);
        EXPECT_FLOAT_EQ(position(outer), c.innerPosition);
        EXPECT_FLOAT_EQ(position(inner), c.innerPosition);
    }
}

// The first blocks of a flow: their conditional spaces go, a retained one
// stays; the second block follows the first's extent and its space-after.
TEST_F(SpaceResolutionTest, StackingIntoAnEmptyFlow)
{
    struct Case {
        const char* what;
        KwNameEnum conditionality;
        float first, second;
    };
    const Case cases[] = {
        {"discard", KN_discard, 0, 20},
        {"retain", KN_retain, 4, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KwPtr<Area> flow = tree->createArea(KwName(KN_NormalFlowReferenceArea), nullptr);
        Area* a = add(flow.get(), KN_BlockArea, "a");
        Area* b = add(flow.get(), KN_BlockArea, "b");
        for (Area* x : {a, b}) {
            setBPFixed(x, 10);
            setSpace(x, true, 4, 0, c.conditionality);
            setSpace(x, false, 10, 0, c.conditionality);
        }
        stack(a);
        EXPECT_FLOAT_EQ(position(a), c.first);
        close(a);
        stack(b);
        EXPECT_FLOAT_EQ(position(b), c.second);
    }
}

TEST_F(SpaceResolutionTest, ParentPaddingSeparatesTheSpaces)
{
    Area* z = add(root.get(), KN_BlockArea, "z");
    setBPFixed(z, 10);
    Area* p = add(root.get(), KN_BlockArea, "p");
    setSpace(p, true, 10);
    setBox(p, KN_padding_before, 3);
    Area* c = add(p, KN_BlockArea, "c");
    setSpace(c, true, 6);
    stack(z);
    close(z);
    stack(p);
    stack(c);
    EXPECT_FALSE(before(p).isSuppressed());
    EXPECT_FALSE(before(c).isSuppressed());
    // Content offsets: after the space and the padding.
    EXPECT_FLOAT_EQ(position(p), 23);
    EXPECT_FLOAT_EQ(position(c), 29);

    // Without the padding the child's smaller space gives way.
    KwPtr<Area> flow = tree->createArea(KwName(KN_NormalFlowReferenceArea), nullptr);
    Area* z2 = add(flow.get(), KN_BlockArea, "z2");
    setBPFixed(z2, 10);
    Area* p2 = add(flow.get(), KN_BlockArea, "p2");
    setSpace(p2, true, 10);
    Area* c2 = add(p2, KN_BlockArea, "c2");
    setSpace(c2, true, 6);
    stack(z2);
    close(z2);
    stack(p2);
    stack(c2);
    EXPECT_FALSE(before(p2).isSuppressed());
    EXPECT_TRUE(before(c2).isSuppressed());
    EXPECT_FLOAT_EQ(position(c2), 20);
}

TEST_F(SpaceResolutionTest, TrailingSpacesAtTheEndOfTheContainer)
{
    Area* a = add(root.get(), KN_BlockArea, "a");
    Area* b = add(root.get(), KN_BlockArea, "b");
    setBPFixed(a, 10);
    setBPFixed(b, 10);
    setSpace(a, false, 4);
    setSpace(b, false, 8);
    stack(a);
    close(a);
    stack(b);
    Walker end(b, Walker::StopAfter);
    EXPECT_TRUE(end.isTrailingSpaceDiscardable());
    EXPECT_FALSE(Walker(a, Walker::StopAfter).isTrailingSpaceDiscardable());
    close(b);
    EXPECT_TRUE(after(b).isSuppressed());
    EXPECT_FALSE(after(a).isSuppressed());
    EXPECT_FLOAT_EQ(position(b), 14);
    // The flow ends right after b: its space-after went.
    EXPECT_FLOAT_EQ(flowOf(b)->getStackingEnd().getLength().getValue(), 24);
}

TEST_F(SpaceResolutionTest, ExtentBeforeABreak)
{
    struct Case {
        const char* what;
        KwNameEnum conditionality;
        float extent;
    };
    const Case cases[] = {
        {"a trailing discard space does not count", KN_discard, 10},
        {"a retained one does", KN_retain, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KwPtr<Area> flow = tree->createArea(KwName(KN_NormalFlowReferenceArea), nullptr);
        Area* a = add(flow.get(), KN_BlockArea, "a");
        setBPFixed(a, 10);
        setSpace(a, false, 8, 0, c.conditionality);
        EXPECT_FLOAT_EQ(Walker(a, Walker::StopAfter).getExtentBeforeBreak().getLength().getValue(),
                        c.extent);
    }

    // Inside a parent whose padding-after is retained at a break, the
    // padding stays below the content.
    Area* p = add(root.get(), KN_BlockArea, "p");
    Area* x = add(p, KN_BlockArea, "x");
    Area* y = add(p, KN_BlockArea, "y");
    setBPFixed(x, 10);
    setBPFixed(y, 10);
    normal(y)->setStackPosition(RyLengthRange(pt(10)));
    KwValue padding = KwValue::makeCompound();
    padding.setNamedItem(KwName(), KwValue(pt(5)));
    padding.setNamedItem(KwName(KN_conditionality), KwValue(KwName(KN_retain)));
    p->setFlag(AreaFlag::PADDING, true);
    p->setTrait(FPName(KN_padding_after), padding);
    Walker between(y, Walker::StopBefore);
    EXPECT_FLOAT_EQ(between.getRetainedAfterEdges(true).getLength().getValue(), 5);
    EXPECT_FLOAT_EQ(between.getExtentBeforeBreak().getLength().getValue(), 15);
}

// A break inside three nested blocks o > m > i (a line-high child x in i,
// the break before its sibling y): the room the enclosing after edges keep
// below the content. At the break conditional spaces go and retained ones
// compete; behind a retained padding the spaces end at the padding, not at
// the break, so they compete whether conditional or not.
TEST_F(SpaceResolutionTest, RetainedAfterEdgesAtABreak)
{
    struct Spaces {
        float length;
        KwNameEnum conditionality;
    };
    struct Case {
        const char* what;
        Spaces o, m, i;
        float mPadding; // retained padding-after of m, 0 for none
        float retained;
    };
    const Case cases[] = {
        {"conditional spaces go", {3, KN_discard}, {4, KN_discard}, {6, KN_discard}, 0, 0},
        {"a retained space keeps only itself", {3, KN_discard}, {5, KN_retain}, {8, KN_discard}, 0, 5},
        {"retained spaces compete", {5, KN_retain}, {2, KN_discard}, {4, KN_retain}, 0, 5},
        {"behind a padding every space competes", {3, KN_discard}, {5, KN_retain}, {8, KN_discard}, 2, 15},
        {"before a padding conditional spaces go", {3, KN_discard}, {1, KN_discard}, {6, KN_discard}, 2, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KwPtr<Area> flow = tree->createArea(KwName(KN_NormalFlowReferenceArea), nullptr);
        Area* o = add(flow.get(), KN_BlockArea, "o");
        Area* m = add(o, KN_BlockArea, "m");
        Area* i = add(m, KN_BlockArea, "i");
        Area* x = add(i, KN_BlockArea, "x");
        Area* y = add(i, KN_BlockArea, "y");
        setBPFixed(x, 10);
        setBPFixed(y, 10);
        normal(y)->setStackPosition(RyLengthRange(pt(10)));
        setSpace(o, false, c.o.length, 0, c.o.conditionality);
        setSpace(m, false, c.m.length, 0, c.m.conditionality);
        setSpace(i, false, c.i.length, 0, c.i.conditionality);
        if (c.mPadding > 0) {
            KwValue padding = KwValue::makeCompound();
            padding.setNamedItem(KwName(), KwValue(pt(c.mPadding)));
            padding.setNamedItem(KwName(KN_conditionality), KwValue(KwName(KN_retain)));
            m->setFlag(AreaFlag::PADDING, true);
            m->setTrait(FPName(KN_padding_after), padding);
        }
        Walker between(y, Walker::StopBefore);
        EXPECT_FLOAT_EQ(between.getRetainedAfterEdges(true).getLength().getValue(), c.retained);
    }
}

TEST_F(SpaceResolutionTest, Discardability)
{
    Area* a = add(root.get(), KN_BlockArea, "a");
    struct Case {
        const char* what;
        KwNameEnum conditionality;
        float length;
        bool discardable;
    };
    const Case cases[] = {
        {"discard", KN_discard, 6, true},
        {"retain", KN_retain, 6, false},
        {"auto, first part", KN_auto, 6, false},
        {"retained zero space", KN_retain, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setSpace(a, true, c.length, 0, c.conditionality);
        EXPECT_EQ(Walker(a, Walker::StopBefore).isSpaceDiscardable(), c.discardable);
    }
    // Edges of list items and other special areas interrupt a run.
    Area* item = add(root.get(), KN_ListItemArea, "item");
    EXPECT_TRUE(Walker(item, Walker::StopBefore).isSpaceBarrier());
    EXPECT_FALSE(Walker(a, Walker::StopAfter).isSpaceBarrier());
    setBox(a, KN_border_after_width, 1);
    EXPECT_TRUE(Walker(a, Walker::StopAfter).isSpaceBarrier());
}

} // namespace
