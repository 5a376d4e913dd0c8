// Where relative floats stand along their flow, and which ones move on to
// the next part of it.
#include "FloatsTestSupport.h"

#include "Floats/FloatReferenceAreas.h"

#include <gtest/gtest.h>

using namespace floats_test;

namespace {

// A float anchored at a block of the flow at the given position.
RelativeFloatArea* anchoredFloat(SideFloatFlow& flow, float anchorAt, float anchorHeight,
    const FloatSpec& spec, Floats::MoveKind kind = Floats::MoveKind::kKeep)
{
    Area* anchor = flow.addBlock(anchorHeight);
    kw_cast<BlockArea>(anchor)->setStackPosition(RyLengthRange(KwLength(anchorAt)));
    RelativeFloatArea* f = flow.addFloat(spec);
    Floats::RelativeFloatRecord* rec = Floats::editFloatRecord(f);
    rec->anchor = KwPtr<KwNode>(anchor);
    rec->placement.moveKind = kind;
    return f;
}

float before(const Area* f)
{
    return f->getPosition(RySide(RY_SIDE_BEFORE)).getValue();
}

int32_t state(const Area* f)
{
    return Floats::getFloatRecord(f)->state;
}

} // namespace

TEST(FloatsRelativeFloatPositions, AFloatStandsBelowItsAnchorLine)
{
    SideFloatFlow flow;
    RelativeFloatArea* f = anchoredFloat(flow, 100, 20, { KN_start, 0, 50, 50 });
    Floats::computeSideFloatIntrusion(*flow.flow, true);
    EXPECT_NEAR(120, before(f), kNear);
    EXPECT_EQ(Floats::kNotPlaced, state(f));
    EXPECT_TRUE(flow.flow->getLastChildArea()->getPreviousSiblingArea()->getFlag(
        AreaFlag::SIDE_FLOAT_ANCHOR));
}

TEST(FloatsRelativeFloatPositions, AnAnchorBeforeTheFlowPlacesFromItsTop)
{
    // The anchor lies in an earlier flow of the page.
    SideFloatFlow flow;
    KwPtr<Area> earlier = flow.make(KN_NormalFlowReferenceArea, nullptr);
    flow.page->insertBefore(earlier.get(), flow.flow.get());
    Area* anchor = flow.addBlock(20, KN_BlockArea, earlier.get());
    RelativeFloatArea* f = flow.addFloat({ KN_start, 300, 50, 50 });
    Floats::editFloatRecord(f)->anchor = KwPtr<KwNode>(anchor);
    Floats::computeSideFloatIntrusion(*flow.flow, true);
    EXPECT_NEAR(0, before(f), kNear);
}

TEST(FloatsRelativeFloatPositions, OnceOneFloatMovesOnEveryLaterOneDoes)
{
    SideFloatFlow flow;
    RelativeFloatArea* first = anchoredFloat(flow, 0, 20, { KN_start, 0, 50, 50 });
    RelativeFloatArea* next
        = anchoredFloat(flow, 100, 20, { KN_end, 0, 50, 50 }, Floats::MoveKind::kNext);
    RelativeFloatArea* later = anchoredFloat(flow, 200, 20, { KN_start, 0, 50, 50 });
    Floats::computeSideFloatIntrusion(*flow.flow, true);
    EXPECT_EQ(Floats::kNotPlaced, state(first));
    EXPECT_EQ(Floats::kMovesOn, state(next));
    EXPECT_EQ(Floats::kMovesOn, state(later));
    EXPECT_NEAR(20, before(first), kNear);

    // Without decide nothing is marked.
    SideFloatFlow quiet;
    RelativeFloatArea* q
        = anchoredFloat(quiet, 100, 20, { KN_end, 0, 50, 50 }, Floats::MoveKind::kNext);
    Floats::computeSideFloatIntrusion(*quiet.flow, false);
    EXPECT_EQ(Floats::kNotPlaced, state(q));
}

TEST(FloatsRelativeFloatPositions, AShiftingFloatOverhangingByAThirdMovesUp)
{
    // Anchor blocks 20pt high in a flow of 600.
    struct Case {
        const char* name;
        float anchorAt;
        float length;
        float expectBefore; // NaN: moves on
        int32_t expectState;
    };
    const Case cases[] = {
        { "overhang of 10 in 90", 500, 90, 510, Floats::kAboveAnchor },
        { "overhang of exactly a third", 540, 60, 540, Floats::kAboveAnchor },
        { "overhang of 50 in 60", 570, 60, kAuto, Floats::kMovesOn },
        { "fits", 100, 60, 120, Floats::kNotPlaced },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SideFloatFlow flow;
        RelativeFloatArea* f = anchoredFloat(
            flow, c.anchorAt, 20, { KN_start, 0, c.length, 50 }, Floats::MoveKind::kShift);
        Floats::computeSideFloatIntrusion(*flow.flow, true);
        EXPECT_EQ(c.expectState, state(f));
        // The room's end is the flow's extent plus 0.001 mm.
        if (!std::isnan(c.expectBefore)) {
            EXPECT_NEAR(c.expectBefore, before(f), 0.01);
        }
    }
    // A deferring float never moves up: it goes on.
    SideFloatFlow flow;
    RelativeFloatArea* f
        = anchoredFloat(flow, 500, 20, { KN_start, 0, 90, 50 }, Floats::MoveKind::kDefer);
    Floats::computeSideFloatIntrusion(*flow.flow, true);
    EXPECT_EQ(Floats::kMovesOn, state(f));
}

TEST(FloatsRelativeFloatPositions, RoomBesideAnEarlierFloatIsAcceptedWithinTheTolerance)
{
    // An earlier start float 50pt wide stands at 20..120; a second start
    // float placed 49.99pt from the start fits beside it, one at 49.9pt
    // goes below it.
    for (const auto& [startAt, expectBefore] :
        { std::pair { 49.99f, 20.0f }, std::pair { 49.9f, 120.0f } }) {
        SCOPED_TRACE(startAt);
        SideFloatFlow flow;
        RelativeFloatArea* first = anchoredFloat(flow, 0, 20, { KN_start, 0, 100, 50 });
        RelativeFloatArea* second = anchoredFloat(flow, 0, 20, { KN_start, 0, 40, 30 });
        second->setPosition(RySide(RY_SIDE_START), KwLength(startAt));
        Floats::computeSideFloatIntrusion(*flow.flow, true);
        EXPECT_NEAR(20, before(first), kNear);
        EXPECT_NEAR(expectBefore, before(second), kNear);
    }
}

TEST(FloatsRelativeFloatPositions, AFlowWithoutFloatsIsLeftAlone)
{
    SideFloatFlow flow;
    Area* block = flow.addBlock(20);
    kw_cast<BlockArea>(block)->setStackPosition(RyLengthRange(KwLength(30)));
    Floats::computeSideFloatIntrusion(*flow.flow, true);
    EXPECT_FALSE(block->getFlag(AreaFlag::SIDE_FLOAT_ANCHOR));
    EXPECT_NEAR(30, block->getPosition(RySide(RY_SIDE_BEFORE)).getValue(), kNear);
}
