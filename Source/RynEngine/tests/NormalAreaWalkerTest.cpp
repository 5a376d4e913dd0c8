/*
 * Checks how a walker steps through the areas of a flow, and how the spaces, offsets and restacked
 * positions it gives come about. Walks are compared as text: <b is the stop before b, b> the stop
 * after it, a bracketed pair such as [line l] a unit between the two, and a dot the end. The
 * earlier tests build small trees and compare the order of stops. The later ones set spaces, boxes
 * and extents in points, then compare positions and the number of times a block was refinished.
 */
#include "StackingTestSupport.h"

#include <functional>

using namespace RynEngine;
using namespace stacking_test;

namespace {

using Walker = NormalAreaWalker;

struct NormalAreaWalkerTest : StackingFixture {};

// Each case builds a small tree under the flow and gives the stops from the
// flow's first child forwards; walking back from the last child must give
// the same stops in reverse.
TEST_F(NormalAreaWalkerTest, StopSequences)
{
    // Both walks are spelled out because neither string is the other with its words turned round:
    // each ends in the dot, and a unit such as [line l] holds a space.
    struct Case {
        const char* what;
        std::function<void(NormalAreaWalkerTest&, Area*)> build;
        const char* forward;
        const char* backward;
    };
    const Case cases[] = {
        {"empty flow", [](auto&, Area*) {}, ".", "."},
        {"childless block",
         [](auto& t, Area* f) { t.add(f, KN_BlockArea, "b"); }, "<b b> .", "b> <b ."},
        {"nested blocks",
         [](auto& t, Area* f) {
             // The stops of the children lie between the two edges of the parent. A block has no
             // unit stop of its own, with children or without.
             Area* outer = t.add(f, KN_BlockArea, "o");
             t.add(outer, KN_BlockArea, "i1");
             t.add(outer, KN_BlockArea, "i2");
         },
         "<o <i1 i1> <i2 i2> o> .", "o> i2> <i2 i1> <i1 <o ."},
        {"line in block mode: its text is never visited",
         [](auto& t, Area* f) {
             // The unit [line l] stands for the whole content of the line, so t gives no stop in
             // either direction.
             Area* b = t.add(f, KN_BlockArea, "b");
             Area* line = t.add(b, KN_LineArea, "l");
             t.add(line, KN_TextArea, "t");
         },
         "<b <l [line l] l> b> .", "b> l> [line l] <l <b ."},
        {"block viewport with content is one unit",
         [](auto& t, Area* f) {
             // Neither the flow inside the viewport nor its block shows up; [special vp] takes
             // their place.
             Area* vp = t.add(f, KN_BlockViewportArea, "vp");
             Area* inner = t.add(vp, KN_FlowReferenceArea, "flow");
             t.add(inner, KN_BlockArea, "in");
         },
         "<vp [special vp] vp> .", "vp> [special vp] <vp ."},
        {"empty list item",
         [](auto& t, Area* f) { t.add(f, KN_ListItemArea, "li"); },
         "<li [empty li] li> .", "li> [empty li] <li ."},
        {"list item with label and body",
         [](auto& t, Area* f) {
             // With children the unit reads special instead of empty, but label and body still
             // give no stops here. They are reached only by entering the item on purpose, as the
             // next test does.
             Area* li = t.add(f, KN_ListItemArea, "li");
             t.add(li, KN_ListItemLabelArea, "lab");
             t.add(li, KN_ListItemBodyArea, "bod");
         },
         "<li [special li] li> .", "li> [special li] <li ."},
        {"absolute viewport and table grid skipped whole",
         [](auto& t, Area* f) {
             // The block inside the absolute viewport would give stops of its own if the walk went
             // in, so its absence shows that the whole subtree is passed over.
             t.add(f, KN_BlockArea, "a");
             Area* abs = t.add(f, KN_AbsoluteViewportArea, "abs");
             t.add(abs, KN_BlockArea, "hidden");
             t.add(f, KN_BlockArea, "b");
         },
         "<a a> <b b> .", "b> <b a> <a ."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new flow for each case, apart from the fixture's root, so that no area of an earlier
        // case can turn up in a later walk.
        KwPtr<Area> flow = tree->createArea(KwName(KN_NormalFlowReferenceArea), nullptr);
        c.build(*this, flow.get());
        // A walker set on the flow itself begins at the first child's before stop or, with
        // StopAfter, at the last child's after stop. With no child it is at the end at once, hence
        // the lone dot both ways.
        EXPECT_EQ(walk(Walker(flow.get(), Walker::StopBefore), true), c.forward);
        EXPECT_EQ(walk(Walker(flow.get(), Walker::StopAfter), false), c.backward);
    }
}

TEST_F(NormalAreaWalkerTest, EnterChildOnlyIntoSimpleAreasAndListItems)
{
    Area* vp = add(root.get(), KN_BlockViewportArea, "vp");
    add(add(vp, KN_FlowReferenceArea, "inner"), KN_BlockArea, "in");
    Area* li = add(root.get(), KN_ListItemArea, "li");
    add(li, KN_ListItemLabelArea, "lab");
    add(li, KN_ListItemBodyArea, "bod");
    Area* line = add(root.get(), KN_LineArea, "l");
    add(line, KN_TextArea, "t");

    Walker w(vp, Walker::StopBefore);
    // A refused entry leaves the walker where it stood, as the next check shows.
    EXPECT_FALSE(w.enterChild());
    EXPECT_EQ(describe(w), "<vp");

    w = Walker(li, Walker::StopBefore);
    // The side of the stop picks the child: from the before stop the walk enters at the front of
    // the label, from the after stop at the back of the body.
    ASSERT_TRUE(w.enterChild());
    EXPECT_EQ(describe(w), "<lab");
    w = Walker(li, Walker::StopAfter);
    ASSERT_TRUE(w.enterChild());
    EXPECT_EQ(describe(w), "bod>");
    // Inside the item the label and body are units of their own; the walk
    // goes on out of the item.
    Walker inItem(li, Walker::StopBefore);
    inItem.enterChild();
    EXPECT_EQ(walk(inItem, true), "<lab [empty lab] lab> <bod [empty bod] bod> li> <l [line l] l> .");

    // Unit stops are never entered; nor is a line (its text is inline).
    w = Walker(li, Walker::StopBefore).next();
    // One step on from <li is the unit [special li], and that refuses entry although the item's
    // before stop allowed it.
    EXPECT_FALSE(w.enterChild());
    w = Walker(line, Walker::StopBefore);
    EXPECT_FALSE(w.enterChild());
}

TEST_F(NormalAreaWalkerTest, InlineModeSkipsLineNumberAreas)
{
    Area* line = add(root.get(), KN_LineArea, "l");
    add(line, KN_TextArea, "t1");
    Area* inl = add(line, KN_InlineArea, "i");
    add(inl, KN_TextArea, "t2");
    Area* number = add(line, KN_InlineArea, "num");
    // The flagged inline is the last child of the line, so a walker that failed to skip it would
    // start from the after side at num> and not at i>.
    number->setFlag2(AreaFlag2::LINE_NUMBER_AREA, true);

    Walker end(line, Walker::StopAfter, true);
    EXPECT_EQ(describe(end), "i>");
    EXPECT_TRUE(end.inlineMode);
    EXPECT_FALSE(end.hasFollowingStop());
    EXPECT_EQ(walk(Walker(line, Walker::StopBefore, true), true),
              "<t1 [text t1] t1> <i <t2 [text t2] t2> i> .");
    EXPECT_EQ(walk(end, false), "i> t2> [text t2] <t2 <i t1> [text t1] <t1 .");
    // The units alone.
    Walker units(line, Walker::StopBefore, true);
    // nextUnit passes over edges, those of the inline i included, and so goes from t1 straight to
    // t2 inside i and then to the end.
    EXPECT_EQ(describe(units.nextUnit()), "[text t1]");
    EXPECT_EQ(describe(units.nextUnit()), "[text t2]");
    EXPECT_EQ(describe(units.nextUnit()), ".");
}

TEST_F(NormalAreaWalkerTest, EdgesOfTheContainer)
{
    Area* a = add(root.get(), KN_BlockArea, "a");
    Area* inner = add(a, KN_BlockArea, "inner");
    Area* b = add(root.get(), KN_BlockArea, "b");
    EXPECT_FALSE(Walker(a, Walker::StopBefore).hasPrecedingStop());
    // The before stop of inner is the first inside a, yet the before stop of a still precedes it.
    EXPECT_TRUE(Walker(inner, Walker::StopBefore).hasPrecedingStop());
    EXPECT_TRUE(Walker(a, Walker::StopAfter).hasFollowingStop());
    EXPECT_FALSE(Walker(b, Walker::StopAfter).hasFollowingStop());
    EXPECT_FALSE(Walker().hasPrecedingStop());
    // The container is the flow being walked, not the parent block a.
    EXPECT_EQ(Walker(inner, Walker::StopBefore).getContainer(), root.get());
    EXPECT_EQ(Walker(a, Walker::StopBefore).getStopSide(), RySide(RY_SIDE_BEFORE));
    // The third argument asks for inline mode, which turns the after side of the stop into the end
    // side, even on a block area.
    EXPECT_EQ(Walker::at(a, Walker::StopAfter, true).getStopSide(), RySide(RY_SIDE_END));
    EXPECT_EQ(Walker(a, Walker::StopAfter).peekNext(), Walker(b, Walker::StopBefore));
    EXPECT_EQ(Walker(b, Walker::StopBefore).peekPrevious(), Walker(a, Walker::StopAfter));
    // A walker over an area that is neither normal nor a flow is at the end.
    KwPtr<Area> page = tree->createArea(KwName(KN_PageViewportArea), nullptr);
    // Such a walker can still be asked for its space and its next stop: it gives zero and stays at
    // the end.
    Walker none(page.get(), Walker::StopBefore);
    EXPECT_TRUE(none.atEnd());
    EXPECT_TRUE(none.getSpaceRange().isAllZero());
    EXPECT_TRUE(none.next().atEnd());
}

TEST_F(NormalAreaWalkerTest, SpaceRangeOfAnEdge)
{
    Area* b = add(root.get(), KN_BlockArea, "b");
    setSpace(b, true, 6);
    setBox(b, KN_border_before_width, 1);
    setBox(b, KN_padding_before, 2);
    setBox(b, KN_padding_after, 4);
    Walker before(b, Walker::StopBefore);
    // The before edge adds up space, border and padding: 6 + 1 + 2 = 9. The space is fixed, so
    // minimum, optimum and maximum agree.
    const RyLengthRange r = before.getSpaceRange();
    for (KwLength part : {r.getLength(), r.getMinimum(), r.getOptimum(), r.getMaximum()})
        EXPECT_FLOAT_EQ(part.getValue(), 9);
    EXPECT_TRUE(before.hasBorderOrPaddingAtStop());
    // The after edge has only the 4pt padding.
    EXPECT_FLOAT_EQ(Walker(b, Walker::StopAfter).getSpaceRange().getLength().getValue(), 4);

    // Clearance past side floats counts only while the cleared flag is set.
    kw_cast<BlockArea>(b)->setClearance(pt(12));
    EXPECT_FLOAT_EQ(before.getSpaceRange().getLength().getValue(), 9);
    b->setSideFloatClearedFlag(true);
    // The same walker gives a new result because the range is worked out from the area at each
    // call: 9 + 12 = 21.
    const RyLengthRange cleared = before.getSpaceRange();
    EXPECT_FLOAT_EQ(cleared.getLength().getValue(), 21);
    EXPECT_FLOAT_EQ(cleared.getMaximum().getValue(), 21);

    // A suppressed space counts nothing.
    normal(b)->getSpaceBefore().setSuppressed(true);
    // Only the 6pt space drops out; clearance, border and padding stay: 12 + 1 + 2 = 15.
    EXPECT_FLOAT_EQ(before.getSpaceRange().getLength().getValue(), 15);
}

TEST_F(NormalAreaWalkerTest, OffsetsOfStops)
{
    Area* b = add(root.get(), KN_BlockArea, "b");
    setSpace(b, true, 5);
    setSpace(b, false, 7);
    // The stack position lies after the space-before, so the before stop runs from 20 - 5 = 15 to
    // 20. The after stop starts at 20 + 30 = 50 and ends past the space-after at 57.
    normal(b)->setStackPosition(RyLengthRange(pt(20)));
    setBPFixed(b, 30);
    struct Case {
        Walker::Stop stop;
        float start;
        float end;
    };
    const Case cases[] = {
        {Walker::StopBefore, 15, 20},
        {Walker::StopAfter, 50, 57},
    };
    for (const Case& c : cases) {
        Walker w = Walker::at(b, c.stop, false);
        SCOPED_TRACE(describe(w));
        EXPECT_FLOAT_EQ(w.getStartOffsetRange().getLength().getValue(), c.start);
        EXPECT_FLOAT_EQ(w.getOffsetRange().getLength().getValue(), c.end);
    }
    EXPECT_TRUE(Walker().getOffsetRange().isAllZero());
}

TEST_F(NormalAreaWalkerTest, RestackingSettledPositionsRefinishesNothing)
{
    CountingBlock* a = addCounting(root.get(), "a");
    CountingBlock* b = addCounting(root.get(), "b");
    CountingBlock* inner = addCounting(b, "inner");
    CountingBlock* c = addCounting(root.get(), "c");
    setBPFixed(a, 10);
    setSpace(a, false, 4);
    setSpace(b, true, 6);
    setBox(b, KN_padding_before, 2);
    setBPFixed(inner, 8);
    // b is sized by its content; c starts where b ends.
    setBPFixed(c, 5);

    Walker(root.get(), Walker::StopBefore).restackFollowing();
    EXPECT_FLOAT_EQ(normal(a)->getStackPosition().getLength().getValue(), 0);
    // 10pt of a, its 4pt space-after, b's 6pt space-before and 2pt padding.
    EXPECT_FLOAT_EQ(normal(b)->getStackPosition().getLength().getValue(), 22);
    // Equal to b's own position, since stack positions count from the flow and not from the
    // parent.
    EXPECT_FLOAT_EQ(normal(inner)->getStackPosition().getLength().getValue(), 22);
    EXPECT_FLOAT_EQ(b->getBPDim().getValue(), 8);
    EXPECT_FLOAT_EQ(normal(c)->getStackPosition().getLength().getValue(), 30);
    auto* flow = kw_cast<FlowReferenceArea>(root.get());
    EXPECT_FLOAT_EQ(flow->getStackingEnd().getLength().getValue(), 35);
    // a stayed at 0; b and c moved.
    EXPECT_EQ(a->refinished, 0);
    EXPECT_EQ(b->refinished, 1);

    for (CountingBlock* x : {a, b, inner, c})
        x->refinished = 0;
    // Clearing the stacking end makes the second pass write it again, though no block moves.
    flow->setStackingEnd(RyLengthRange(KwLength(0)));
    Walker(root.get(), Walker::StopBefore).restackFollowing();
    for (CountingBlock* x : {a, b, inner, c})
        EXPECT_EQ(x->refinished, 0) << names[x];
    EXPECT_FLOAT_EQ(flow->getStackingEnd().getLength().getValue(),
                    Walker(c, Walker::StopAfter).getOffsetRange().getLength().getValue());

    // A specified extent survives: b keeps 30pt though its content is 8pt,
    // and c follows its after edge.
    setBPFixed(b, 30);
    // Starting at b leaves a alone. With b still at 22, c moves from 30 to 22 + 30 = 52.
    Walker(b, Walker::StopBefore).restackFollowing();
    EXPECT_FLOAT_EQ(b->getBPDim().getValue(), 30);
    EXPECT_FLOAT_EQ(normal(c)->getStackPosition().getLength().getValue(), 52);
    EXPECT_EQ(c->refinished, 1);
}

TEST_F(NormalAreaWalkerTest, ShiftChildrenMovesThemByTheDelta)
{
    CountingBlock* outer = addCounting(root.get(), "outer");
    CountingBlock* x = addCounting(outer, "x");
    CountingBlock* y = addCounting(outer, "y");
    setBPFixed(x, 10);
    setSpace(y, true, 3);
    setBPFixed(y, 5);
    normal(outer)->setStackPosition(RyLengthRange(pt(40)));
    // The children are stacked afresh from the position of outer plus the delta: x at 40 + 2 = 42,
    // y at 42 + 10 + 3 = 55.
    Walker(outer, Walker::StopBefore).shiftChildren(pt(2));
    EXPECT_FLOAT_EQ(normal(x)->getStackPosition().getLength().getValue(), 42);
    EXPECT_FLOAT_EQ(normal(y)->getStackPosition().getLength().getValue(), 55);
    EXPECT_EQ(x->refinished, 1);
    EXPECT_EQ(y->refinished, 1);
    // Again with the same delta: nothing moves.
    Walker(outer, Walker::StopBefore).shiftChildren(pt(2));
    // The delta counts from outer's unchanged position, not from where the children now stand, so
    // a repeat gives 42 and 55 again and the sum stays at one refinish each.
    EXPECT_EQ(x->refinished + y->refinished, 2);
}

} // namespace
