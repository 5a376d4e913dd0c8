// The room a flow leaves beside side floats: flows holding float areas are
// built by hand and asked where an area may stand and how far it moves.
#include "FloatsTestSupport.h"

#include "Floats/FloatReferenceAreas.h"

#include <gtest/gtest.h>

#include <optional>

using namespace floats_test;

TEST(FloatsSideFloatSpace, RoomAndNextPositionBesideFloats)
{
    struct Case {
        const char* name;
        std::vector<FloatSpec> floats;
        float pos;
        float height;
        KwNameEnum clear;
        std::optional<RyCompoundRect::Rect> shape;
        bool room;
        float start;
        float end;
        float next;
    };
    using R = RyCompoundRect::Rect;
    const FloatSpec startFloat { KN_start, 0, 100, 50, 0, 6 };
    const Case cases[] = {
        { "no shape and no floats", {}, 10, 20, KN_none, std::nullopt, true, kAuto, kAuto, 0 },
        { "zero-width shape", {}, 10, 20, KN_none,
            R(KwLength(100), KwLength(0), KwLength(100), KwLength(600)), false, kAuto, kAuto, 600 },
        { "start float with end margin", { startFloat }, 10, 20, KN_none, std::nullopt, true, 56,
            kAuto, 100 },
        { "end float", { { KN_end, 0, 100, 80, 0, 0, 4 } }, 10, 20, KN_none, std::nullopt, true,
            kAuto, 84, 100 },
        // Overlaps of up to 0.01 mm at either end of the band do not count.
        { "touch at the float's after edge", { startFloat }, 99.98f, 20, KN_none, std::nullopt,
            true, kAuto, kAuto, 100 },
        { "touch at the float's before edge", { { KN_start, 30, 100, 50 } }, 10.02f, 20, KN_none,
            std::nullopt, true, kAuto, kAuto, 130 },
        { "overlap beyond the tolerance", { startFloat }, 99.9f, 20, KN_none, std::nullopt, true,
            56, kAuto, 100 },
        { "clear start waits below float and margin", { { KN_start, 0, 100, 50, 12 } }, 10, 20,
            KN_start, std::nullopt, false, kAuto, kAuto, 112 },
        { "clear end passes a start float", { startFloat }, 10, 20, KN_end, std::nullopt, true, 56,
            kAuto, 100 },
        { "clear both", { startFloat }, 10, 20, KN_both, std::nullopt, false, kAuto, kAuto, 100 },
        { "margin capped at the flow's end", { { KN_start, 0, 595, 50, 12 } }, 10, 20, KN_start,
            std::nullopt, false, kAuto, kAuto, 600 },
        { "later float ending higher wins", { { KN_start, 0, 100, 50 }, { KN_end, 0, 80, 50 } }, 60,
            10, KN_none, std::nullopt, true, 50, 50, 80 },
        // The candidate 80 lies below the cleared float's top: the cleared
        // float takes over, and the float after it no longer lowers it.
        { "cleared float takes over",
            { { KN_start, 0, 80, 50 }, { KN_end, 50, 70, 50 }, { KN_start, 0, 90, 60 } }, 60, 10,
            KN_end, std::nullopt, false, 50, kAuto, 120 },
        { "a float that must move on ends the walk",
            { { KN_start, 0, 100, 50, 0, 0, 0, Floats::kMovesOn } }, 10, 20, KN_none, std::nullopt,
            true, kAuto, kAuto, 0 },
        { "free shape leaves a start inset", {}, 10, 20, KN_none,
            R(KwLength(30), KwLength(0), KwLength(400), KwLength(600)), true, 30, kAuto, 30 },
        { "free shape begins below", {}, 10, 20, KN_none,
            R(KwLength(0), KwLength(200), KwLength(400), KwLength(600)), false, kAuto, kAuto, 200 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SideFloatFlow flow;
        for (const FloatSpec& f : c.floats)
            flow.addFloat(f);
        Area* block = flow.addBlock(c.height);
        const RyCompoundRect shape = c.shape ? RyCompoundRect(*c.shape) : RyCompoundRect();
        KwLength start;
        KwLength end;
        EXPECT_EQ(c.room,
            Floats::getSideFloatSpaceStartEndPos(
                *block, KwLength(c.pos), KwName(c.clear), start, end, shape));
        expectLength(c.start, start, "start");
        expectLength(c.end, end, "end");
        EXPECT_NEAR(c.next,
            Floats::getNextSideFloatSpacePos(*block, KwLength(c.pos), KwName(c.clear), shape)
                .getValue(),
            kNear);
    }
}

TEST(FloatsSideFloatSpace, FloatsAnchoredAfterTheAreaAreNotItsConcern)
{
    SideFloatFlow flow;
    RelativeFloatArea* f = flow.addFloat({ KN_start, 0, 100, 50 });
    Area* block = flow.addBlock(20);
    Area* later = flow.addBlock(20);
    KwLength start;
    KwLength end;
    Floats::editFloatRecord(f)->anchor = KwPtr<KwNode>(later);
    EXPECT_TRUE(Floats::getSideFloatSpaceStartEndPos(
        *block, KwLength(10), KwName(KN_none), start, end, RyCompoundRect()));
    EXPECT_TRUE(start.isAuto());
    EXPECT_EQ(0.0f,
        Floats::getNextSideFloatSpacePos(*block, KwLength(10), KwName(KN_none), RyCompoundRect())
            .getValue());
    // Anchored before the block, the float takes its room.
    KwPtr<Area> earlier = flow.make(KN_BlockArea, nullptr);
    flow.flow->insertBefore(earlier.get(), f);
    Floats::editFloatRecord(f)->anchor = KwPtr<KwNode>(earlier.get());
    EXPECT_TRUE(Floats::getSideFloatSpaceStartEndPos(
        *block, KwLength(10), KwName(KN_none), start, end, RyCompoundRect()));
    EXPECT_NEAR(50, start.getValue(), kNear);
}

TEST(FloatsSideFloatSpace, VerticalWritingTakesBandsAcrossX)
{
    // tb-rl: before is the right edge, start the top edge. A shape whose
    // top 40pt are taken leaves a start inset of 40pt at any block position.
    SideFloatFlow flow(500, 500);
    Area* block = flow.addBlock(20);
    block->setWritingMode(KwWritingMode(2));
    const RyCompoundRect shape(
        RyCompoundRect::Rect(KwLength(0), KwLength(40), KwLength(500), KwLength(500)));
    KwLength start;
    KwLength end;
    EXPECT_TRUE(Floats::getSideFloatSpaceStartEndPos(
        *block, KwLength(100), KwName(KN_none), start, end, shape));
    EXPECT_NEAR(40, start.getValue(), kNear);
    EXPECT_TRUE(end.isAuto());
    // Free space that begins 100pt from the right edge: nothing at 50, and
    // the next position is where it begins.
    const RyCompoundRect later(
        RyCompoundRect::Rect(KwLength(0), KwLength(40), KwLength(400), KwLength(500)));
    EXPECT_FALSE(Floats::getSideFloatSpaceStartEndPos(
        *block, KwLength(50), KwName(KN_none), start, end, later));
    EXPECT_NEAR(100,
        Floats::getNextSideFloatSpacePos(*block, KwLength(50), KwName(KN_none), later).getValue(),
        kNear);
}

TEST(FloatsSideFloatSpace, ALineOfNoHeightCountsAsOnePoint)
{
    // A start float ends at 100, an end float begins at 105: a line at 99.5
    // without font size or spaces is 1pt high and reaches the first only.
    SideFloatFlow flow;
    flow.addFloat({ KN_start, 0, 100, 50 });
    flow.addFloat({ KN_end, 105, 100, 50 });
    Area* line = flow.addBlock(0, KN_LineArea);
    ASSERT_TRUE(line->isLineArea());
    line->setTrait(FPName(KwName(KN_font_size)), KwValue(KwLength(0)));
    KwLength start;
    KwLength end;
    EXPECT_TRUE(Floats::getSideFloatSpaceStartEndPos(
        *line, KwLength(99.5f), KwName(KN_none), start, end, RyCompoundRect()));
    EXPECT_NEAR(50, start.getValue(), kNear);
    EXPECT_TRUE(end.isAuto());
}

TEST(FloatsSideFloatSpace, NextPositionNeverStandsStillOnOddInput)
{
    // Margins and positions of any sign: the answer is either 0 or a
    // position past pos, never one that would keep a caller in place.
    const float values[] = { -1e6f, -50, 0, 0.001f, 50, 1e6f };
    for (float margin : values) {
        for (float pos : values) {
            SideFloatFlow flow;
            flow.addFloat({ KN_start, 0, 100, 50, margin, margin });
            Area* block = flow.addBlock(20);
            const float next = Floats::getNextSideFloatSpacePos(
                *block, KwLength(pos), KwName(KN_start), RyCompoundRect())
                                   .getValue();
            EXPECT_TRUE(next == 0 || next > pos)
                << "margin " << margin << " pos " << pos << " next " << next;
        }
    }
}
