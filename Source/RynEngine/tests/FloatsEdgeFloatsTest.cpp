// Before and after floats handed to a reference area: where they stand,
// which ones close, and how a float laid out again takes its old place.
#include "FOTestSupport.h"
#include "Floats/ReplayTrial.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "Floats/FloatAreas.h"
#include "Floats/FlowShape.h"
#include "Floats/SideFloat.h"

#include <KwCommon/KwNameEnum.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace RynEngine;
using namespace KwCommonNS;

namespace {

const std::string EDGE_FLOATS = foDocument(
    "<fo:layout-master-set><fo:simple-page-master master-name='m'>"
    "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
    "<fo:page-sequence master-reference='m'><fo:flow flow-name='xsl-region-body'>"
    "<fo:block>a"
    "<fo:float float='before' kwr:float-margin-y='0pt 10pt'><fo:block>b</fo:block></fo:float>"
    "<fo:float float='before'><fo:block>c</fo:block></fo:float>"
    "<fo:float float='before' kwr:float-x='end'><fo:block>d</fo:block></fo:float>"
    "<fo:float kwr:float-y='after' kwr:float-margin-y='4pt 0pt'><fo:block>e</fo:block></fo:float>"
    "<fo:float kwr:float-y='after' kwr:float-margin-y='6pt 0pt'><fo:block>f</fo:block></fo:float>"
    "<fo:float kwr:float-y='after'><fo:block>g</fo:block></fo:float>"
    "<fo:float float='before' kwr:float-move='auto-move'><fo:block>h</fo:block></fo:float>"
    "<fo:float float='before'><fo:block>i</fo:block></fo:float>"
    "<fo:float float='before' kwr:float-move='keep'><fo:block>k</fo:block></fo:float>"
    "</fo:block></fo:flow></fo:page-sequence>");

enum EdgeKind {
    kBeforeMargin10,
    kBefore,
    kBeforeEnd,
    kAfterMargin4,
    kAfterMargin6,
    kAfter,
    kBeforeShift,
    kBeforeOther,
    kBeforeKeep
};

// A 400 x 600 pt flow (lr-tb) that float areas are handed to.
struct EdgeCase {
    FOLoaded doc { EDGE_FLOATS };
    AreaTree* tree = doc.formatter->getAreaTree();
    KwPtr<Area> page = tree->createArea(KwName(KN_PageReferenceArea), nullptr);
    KwPtr<Area> flowArea = tree->createArea(KwName(KN_NormalFlowReferenceArea), nullptr);
    AbsoluteReferenceArea& flow = *kw_cast<AbsoluteReferenceArea>(flowArea.get());
    std::vector<KwPtr<Area>> made;

    EdgeCase()
    {
        page->setIPDim(KwLength(400));
        page->setBPDim(KwLength(600));
        page->appendChild(flowArea.get());
        flow.setIPDim(KwLength(400));
        flow.setBPDim(KwLength(600));
        flow.setPosition(RySide(RY_SIDE_BEFORE), KwLength(0));
        flow.setPosition(RySide(RY_SIDE_START), KwLength(0));
    }

    Area* add(EdgeKind kind, float width, float height)
    {
        KwPtr<Area> f = tree->createArea(KwName(KN_AbsoluteFloatArea), findFO(doc.root(), "float", int(kind)));
        f->setIPDim(KwLength(width));
        f->setBPDim(KwLength(height));
        made.push_back(f);
        flow.addFloatArea(f.get());
        return f.get();
    }

    // A block of the flow at a block position, anchoring the float.
    Area* anchor(Area* floatArea, float before)
    {
        KwPtr<Area> block = tree->createArea(KwName(KN_BlockArea), nullptr);
        flow.appendChild(block.get());
        block->setBPDim(KwLength(10));
        block->setPosition(RySide(RY_SIDE_BEFORE), KwLength(before));
        Floats::editFloatRecord(floatArea)->anchor = block;
        return block.get();
    }
};

int32_t edgeStateOf(const Area* f)
{
    const Floats::RelativeFloatRecord* rec = Floats::getFloatRecord(f);
    return rec ? rec->state : Floats::kFloatOpen;
}

float edgePos(const Area* f, RySideEnum side)
{
    const KwLength l = f->getPosition(RySide(side));
    return l.isAuto() ? NAN : l.getValue();
}

} // namespace

TEST(FloatsEdgeFloats, BeforeFloatsStackShareAndClose)
{
    {
        SCOPED_TRACE("two full-width floats stack with the first one's block margin");
        EdgeCase c;
        Area* a = c.add(kBeforeMargin10, 400, 100);
        Area* b = c.add(kBefore, 400, 100);
        EXPECT_FLOAT_EQ(0, edgePos(a, RY_SIDE_BEFORE));
        EXPECT_FLOAT_EQ(110, edgePos(b, RY_SIDE_BEFORE));
        EXPECT_EQ(Floats::kFloatOpen, edgeStateOf(b));
        EXPECT_EQ(2u, c.flow.getBeforeFloats().size());
        EXPECT_TRUE(c.flow.getAfterFloats().empty());
    }
    {
        SCOPED_TRACE("a start and an end float share the before edge");
        EdgeCase c;
        Area* a = c.add(kBefore, 100, 80);
        Area* b = c.add(kBeforeEnd, 100, 50);
        EXPECT_FLOAT_EQ(0, edgePos(a, RY_SIDE_BEFORE));
        EXPECT_FLOAT_EQ(0, edgePos(b, RY_SIDE_BEFORE));
        EXPECT_FLOAT_EQ(0, edgePos(a, RY_SIDE_START));
        EXPECT_FLOAT_EQ(0, edgePos(b, RY_SIDE_END));
    }
    {
        SCOPED_TRACE("a third that does not fit closes, and so does every later one");
        EdgeCase c;
        c.add(kBeforeMargin10, 400, 250);
        Area* second = c.add(kBefore, 400, 250);
        Area* third = c.add(kBeforeOther, 400, 250);
        Area* small = c.add(kBeforeEnd, 20, 10);
        EXPECT_FLOAT_EQ(260, edgePos(second, RY_SIDE_BEFORE));
        EXPECT_EQ(Floats::kFloatOpen, edgeStateOf(second));
        EXPECT_EQ(Floats::kFloatClosed, edgeStateOf(third));
        EXPECT_EQ(Floats::kFloatClosed, edgeStateOf(small));
        EXPECT_TRUE(c.flow.hasClosedTrailingFloat());
    }
    {
        SCOPED_TRACE("the first float of an empty area stays even when taller");
        EdgeCase c;
        Area* tall = c.add(kBefore, 400, 700);
        EXPECT_EQ(Floats::kFloatOpen, edgeStateOf(tall));
        EXPECT_FLOAT_EQ(0, edgePos(tall, RY_SIDE_BEFORE));
        EXPECT_FALSE(c.flow.hasClosedTrailingFloat());
    }
}

TEST(FloatsEdgeFloats, ANewAfterFloatTakesTheAfterEdge)
{
    EdgeCase c;
    Area* first = c.add(kAfterMargin4, 400, 100);
    EXPECT_FLOAT_EQ(0, edgePos(first, RY_SIDE_AFTER));
    EXPECT_FLOAT_EQ(500, edgePos(first, RY_SIDE_BEFORE));
    EXPECT_TRUE(c.flow.hasOpenLeadingFloat());
    // The newcomer sits on the edge; the earlier one moves up by its extent
    // and its before margin.
    Area* second = c.add(kAfterMargin6, 400, 50);
    EXPECT_FLOAT_EQ(0, edgePos(second, RY_SIDE_AFTER));
    EXPECT_FLOAT_EQ(56, edgePos(first, RY_SIDE_AFTER));
    // One that would push the others over the before edge closes; they keep
    // their places.
    Area* third = c.add(kAfter, 400, 500);
    EXPECT_EQ(Floats::kFloatClosed, edgeStateOf(third));
    EXPECT_FLOAT_EQ(0, edgePos(second, RY_SIDE_AFTER));
    EXPECT_FLOAT_EQ(56, edgePos(first, RY_SIDE_AFTER));
    EXPECT_EQ(3u, c.flow.getAfterFloats().size());
    // Floats already stacked move together: a third newcomer lifts the
    // second by its own extent and the first only as far as the second now
    // needs (30 + 50 + 6), not by the sum of the extents below it.
    EdgeCase e;
    Area* top = e.add(kAfterMargin4, 400, 100);
    Area* middle = e.add(kAfterMargin6, 400, 50);
    Area* foot = e.add(kAfter, 400, 30);
    EXPECT_FLOAT_EQ(0, edgePos(foot, RY_SIDE_AFTER));
    EXPECT_FLOAT_EQ(30, edgePos(middle, RY_SIDE_AFTER));
    EXPECT_FLOAT_EQ(86, edgePos(top, RY_SIDE_AFTER));
    // An after float taller than the whole area stands from the before
    // edge (it stood above it), and only its foot runs over.
    EdgeCase t;
    Area* tall = t.add(kAfter, 400, 700);
    EXPECT_EQ(Floats::kFloatOpen, edgeStateOf(tall));
    EXPECT_FLOAT_EQ(0, edgePos(tall, RY_SIDE_BEFORE));
    // An after float that overlaps an open before float closes too.
    EdgeCase d;
    d.add(kBefore, 400, 560);
    Area* low = d.add(kAfter, 400, 60);
    EXPECT_EQ(Floats::kFloatClosed, edgeStateOf(low));
}

TEST(FloatsEdgeFloats, AFloatLaidOutAgainTakesItsOldPlace)
{
    EdgeCase c;
    Area* a = c.add(kBeforeMargin10, 400, 100);
    Area* b = c.add(kBefore, 400, 100);
    ASSERT_FLOAT_EQ(110, edgePos(b, RY_SIDE_BEFORE));
    // The first float comes again, shorter: it stays first, the second
    // moves up, and the old area leaves the tree.
    Area* again = c.add(kBeforeMargin10, 400, 40);
    ASSERT_EQ(2u, c.flow.getPlacedFloats().size());
    EXPECT_EQ(again, c.flow.getPlacedFloats()[0].get());
    EXPECT_EQ(b, c.flow.getPlacedFloats()[1].get());
    EXPECT_FLOAT_EQ(50, edgePos(b, RY_SIDE_BEFORE));
    EXPECT_EQ(nullptr, a->getParentArea());

    // Removing a float takes it out of the lists and the tree; closing an
    // after float lets the others close ranks.
    c.flow.removeFloatArea(again);
    EXPECT_EQ(nullptr, again->getParentArea());
    ASSERT_EQ(1u, c.flow.getPlacedFloats().size());
    c.flow.notifyAddFloatReferenceArea();
    EXPECT_FLOAT_EQ(0, edgePos(b, RY_SIDE_BEFORE));

    EdgeCase d;
    Area* low = d.add(kAfterMargin4, 400, 100);
    Area* lower = d.add(kAfter, 400, 50);
    EXPECT_FLOAT_EQ(50, edgePos(low, RY_SIDE_AFTER));
    d.flow.closeFloat(lower);
    EXPECT_EQ(Floats::kFloatClosed, edgeStateOf(lower));
    EXPECT_FLOAT_EQ(0, edgePos(low, RY_SIDE_AFTER));
    EXPECT_TRUE(d.flow.hasOpenLeadingFloat());
}

TEST(FloatsEdgeFloats, AtTheEndOfTheAreaFloatsAnchoredTooLateClose)
{
    {
        SCOPED_TRACE("a float anchored below the room closes, the ones after it too");
        EdgeCase c;
        Area* fits = c.add(kBefore, 400, 100);
        c.anchor(fits, 100);
        Area* late = c.add(kBeforeOther, 400, 50);
        c.anchor(late, 650);
        Area* after = c.add(kBeforeEnd, 100, 20);
        c.anchor(after, 100);
        c.flow.closeFloats(true);
        EXPECT_EQ(Floats::kFloatOpen, edgeStateOf(fits));
        EXPECT_EQ(Floats::kFloatClosed, edgeStateOf(late));
        EXPECT_EQ(Floats::kFloatClosed, edgeStateOf(after));
        ASSERT_EQ(2u, c.flow.getPlacedFloats().size());
        EXPECT_TRUE(c.flow.hasClosedTrailingFloat());
    }
    {
        SCOPED_TRACE("a float that may move up by a small overhang is held");
        EdgeCase c;
        Area* shifting = c.add(kBeforeShift, 400, 90);
        c.anchor(shifting, 620);
        c.flow.closeFloats(true);
        EXPECT_EQ(Floats::kFloatHeld, edgeStateOf(shifting));
    }
    {
        SCOPED_TRACE("nothing placed: nothing happens");
        EdgeCase c;
        c.flow.closeFloats(true);
        EXPECT_TRUE(c.flow.getPlacedFloats().empty());
    }
}

// A split area hands its closed floats, and every float after the first
// closed one, to its continuation, in order; there they are placed afresh
// from the before edge. Only floats that stay take room from the flow.
TEST(FloatsEdgeFloats, ClosedFloatsMoveOnToTheContinuationInOrder)
{
    EdgeCase c;
    Area* first = c.add(kBeforeMargin10, 400, 250);
    c.add(kBefore, 400, 250);
    Area* third = c.add(kBeforeOther, 400, 250);
    Area* small = c.add(kBeforeEnd, 20, 10);
    ASSERT_EQ(Floats::kFloatClosed, edgeStateOf(third));

    KwPtr<Area> nextArea = c.tree->createArea(KwName(KN_NormalFlowReferenceArea), nullptr);
    c.page->appendChild(nextArea.get());
    auto& next = *kw_cast<AbsoluteReferenceArea>(nextArea.get());
    next.setIPDim(KwLength(400));
    next.setBPDim(KwLength(600));
    c.flowArea->setNextContinued(nextArea.get());
    nextArea->setPreviousContinued(c.flowArea.get());

    EXPECT_TRUE(c.flow.relayoutFloats(0));
    ASSERT_EQ(2u, c.flow.getPlacedFloats().size());
    EXPECT_EQ(first, c.flow.getPlacedFloats()[0].get());
    ASSERT_EQ(2u, next.getPlacedFloats().size());
    EXPECT_EQ(third, next.getPlacedFloats()[0].get());
    EXPECT_EQ(small, next.getPlacedFloats()[1].get());
    EXPECT_EQ(nextArea.get(), third->getParentArea());
    EXPECT_EQ(Floats::kFloatOpen, edgeStateOf(third));
    EXPECT_EQ(Floats::kFloatOpen, edgeStateOf(small));
    EXPECT_FLOAT_EQ(0, edgePos(third, RY_SIDE_BEFORE));
    // The narrow one stands below the full-width one it came after.
    EXPECT_FLOAT_EQ(250, edgePos(small, RY_SIDE_BEFORE));
    EXPECT_FALSE(c.flow.hasClosedTrailingFloat());
    EXPECT_TRUE(c.flow.hasAbsoluteFloatArea(nullptr));
    EXPECT_TRUE(next.hasAbsoluteFloatArea(nullptr));
    // Nothing is left to move.
    EXPECT_FALSE(c.flow.relayoutFloats(0));

    // A flow whose only float is closed gives its content the whole room.
    EdgeCase d;
    d.add(kBefore, 400, 560);
    d.add(kBeforeOther, 400, 100);
    d.flow.closeFloat(d.flow.getPlacedFloats()[0].get());
    EXPECT_FALSE(d.flow.hasAbsoluteFloatArea(nullptr));
}

// A replayed layout gives a float laid out before its new anchor. One that
// may move up and asked for the replay is held, and stays held past the
// room while it overhangs by at most half its anchor offset; any other
// whose anchor lies past the room is closed, to go on to the next page
// (it was left open, and when the page could not be laid out again the
// room it held above the anchor stayed empty).
TEST(FloatsEdgeFloats, AReplayedAnchorSettlesAFloatThatMovesOn)
{
    struct Case {
        const char* name;
        EdgeKind kind;
        bool asked;
        float anchorAt;
        float anchorOffset;
        int32_t state;
    };
    const Case cases[] = {
        { "may move up, asked for the replay: held", kBeforeShift, true, 100, 0, Floats::kFloatHeld },
        { "may move up, replay asked by another: open", kBeforeShift, false, 100, 0, Floats::kFloatOpen },
        { "may move up, small overhang: stays held", kBeforeShift, true, 640, 100, Floats::kFloatHeld },
        { "may move up, large overhang: closed", kBeforeShift, true, 700, 100, Floats::kFloatClosed },
        { "moves on: anchor past the room, closed", kBefore, true, 640, 100, Floats::kFloatClosed },
        { "moves on: anchor within the room stays open", kBefore, true, 500, 0, Floats::kFloatOpen },
        { "moves on: anchor at the very top stays open", kBefore, true, 0, 0, Floats::kFloatOpen },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EdgeCase c;
        Area* f = c.add(k.kind, 400, 50);
        Floats::editFloatRecord(f)->anchorOffset = k.anchorOffset;
        KwPtr<Area> block = c.tree->createArea(KwName(KN_BlockArea), nullptr);
        c.flow.appendChild(block.get());
        block->setBPDim(KwLength(10));
        block->setPosition(RySide(RY_SIDE_BEFORE), KwLength(k.anchorAt));
        Floats::reanchorInReplay(*f, *block, k.asked);
        EXPECT_EQ(k.state, edgeStateOf(f));
        const Floats::RelativeFloatRecord* rec = Floats::getFloatRecord(f);
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(block.get(), rec->anchor.get());
    }

    // The anchor offset is measured anew from the new anchor: the room
    // below the before edge of a block anchor.
    EdgeCase c;
    Area* f = c.add(kBeforeShift, 400, 50);
    Area* block = c.anchor(f, 100);
    Floats::reanchorInReplay(*f, *block, false);
    EXPECT_NEAR(500, Floats::getFloatRecord(f)->anchorOffset, 0.1);

    // A float that keeps with its anchor goes on with it as well.
    EdgeCase d;
    Area* kept = d.add(kBeforeKeep, 400, 50);
    Area* late = d.anchor(kept, 700);
    Floats::reanchorInReplay(*kept, *late, true);
    EXPECT_EQ(Floats::kFloatClosed, edgeStateOf(kept));
}

// A float anchored inside a line reaches as far as that line: at the end of
// the area, a float that may move up whose anchor's line ends a little past
// the room is held, and one whose line ends within the room stays open.
// (The reach was measured from the anchor itself, which has no place of its
// own in the line, and such a float was never held.)
TEST(FloatsEdgeFloats, AnInlineAnchorReachesToTheEndOfItsLine)
{
    struct Case {
        float lineAt;
        int32_t state;
    };
    for (const Case& k : { Case{ 590, Floats::kFloatHeld }, Case{ 100, Floats::kFloatOpen } }) {
        SCOPED_TRACE(k.lineAt);
        EdgeCase c;
        Area* f = c.add(kBeforeShift, 400, 90);
        KwPtr<Area> line = c.tree->createArea(KwName(KN_LineArea), nullptr);
        c.flow.appendChild(line.get());
        line->setBPDim(KwLength(20));
        line->setPosition(RySide(RY_SIDE_BEFORE), KwLength(k.lineAt));
        KwPtr<Area> anchor = c.tree->createArea(KwName(KN_InlineAnchorArea), nullptr);
        line->appendChild(anchor.get());
        EXPECT_TRUE(anchor->isInlineLevel());
        Floats::editFloatRecord(f)->anchor = anchor;
        c.flow.closeFloats(true);
        EXPECT_EQ(k.state, edgeStateOf(f));
    }
}

// After a break, a float whose anchor went on into the continuation goes on
// with it when it is open; held and pending floats stay where they stand
// (the pending state is the break search's own, kept here as placed).
TEST(FloatsEdgeFloats, HeldAndPendingFloatsStayWhenTheirAnchorsGoOn)
{
    struct Case {
        int32_t state;
        bool staysHere;
    };
    for (const Case& k : { Case{ Floats::kFloatOpen, false }, Case{ Floats::kFloatHeld, true },
                           Case{ Floats::kFloatPending, true } }) {
        SCOPED_TRACE(k.state);
        EdgeCase c;
        Area* f = c.add(kBefore, 400, 100);
        KwPtr<Area> nextArea = c.tree->createArea(KwName(KN_NormalFlowReferenceArea), nullptr);
        c.page->appendChild(nextArea.get());
        auto& next = *kw_cast<AbsoluteReferenceArea>(nextArea.get());
        next.setIPDim(KwLength(400));
        next.setBPDim(KwLength(600));
        c.flowArea->setNextContinued(nextArea.get());
        nextArea->setPreviousContinued(c.flowArea.get());
        KwPtr<Area> block = c.tree->createArea(KwName(KN_BlockArea), nullptr);
        nextArea->appendChild(block.get());
        Floats::RelativeFloatRecord* rec = Floats::editFloatRecord(f);
        rec->anchor = block;
        rec->state = k.state;
        c.flow.relayoutFloats(0);
        EXPECT_EQ(k.staysHere ? c.flowArea.get() : nextArea.get(), f->getParentArea());
        EXPECT_EQ(k.staysHere ? 1u : 0u, c.flow.getPlacedFloats().size());
    }
}

// A float placed against the page stands in the flow outside the block
// containers that hold its anchor: the anchor is measured in that flow,
// through the containers' places. (It was measured in the container's own
// flow against the page's room: a float anchored low in a container that
// stands low on the page never went on.)
TEST(FloatsEdgeFloats, AnAnchorInABlockContainerIsMeasuredInTheFlowOutsideIt)
{
    EdgeCase c;
    Area* f = c.add(kBefore, 400, 50);
    KwPtr<Area> viewport = c.tree->createArea(KwName(KN_BlockViewportArea), nullptr);
    c.flow.appendChild(viewport.get());
    viewport->setBPDim(KwLength(200));
    viewport->setPosition(RySide(RY_SIDE_BEFORE), KwLength(450));
    KwPtr<Area> inner = c.tree->createArea(KwName(KN_FlowReferenceArea), nullptr);
    viewport->appendChild(inner.get());
    inner->setBPDim(KwLength(200));
    KwPtr<Area> block = c.tree->createArea(KwName(KN_BlockArea), nullptr);
    inner->appendChild(block.get());
    block->setPosition(RySide(RY_SIDE_BEFORE), KwLength(120));

    float line = -1;
    EXPECT_NEAR(570, Floats::anchorOffsetIn(*block, c.flow, line), 0.01);
    EXPECT_FLOAT_EQ(0, line);
    // In the container's own flow only the block's place counts.
    EXPECT_NEAR(120, Floats::anchorOffsetIn(*block, *inner, line), 0.01);
    EXPECT_NEAR(30, Floats::anchorOffsetFromAfter(*block, c.flow), 0.1);

    // Met again there in a replay, 570pt down a 600pt page, the float stays;
    // 150pt further down the container it goes on.
    Floats::reanchorInReplay(*f, *block, false);
    EXPECT_EQ(Floats::kFloatOpen, edgeStateOf(f));
    block->setPosition(RySide(RY_SIDE_BEFORE), KwLength(170));
    Floats::reanchorInReplay(*f, *block, false);
    EXPECT_EQ(Floats::kFloatClosed, edgeStateOf(f));
}
