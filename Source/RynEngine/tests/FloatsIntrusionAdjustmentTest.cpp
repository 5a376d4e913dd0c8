// How far side floats push lines and blocks in, and how far clear moves
// them down, in flows holding float areas placed by hand.
#include "FloatsTestSupport.h"

#include <RynEngine/Settings/RySettings.h>

#include "Floats/FloatReferenceAreas.h"

#include <gtest/gtest.h>

using namespace floats_test;

namespace {

void setName(Area* a, KwNameEnum trait, KwName value)
{
    a->setTrait(FPName(KwName(trait)), KwValue(value));
}

void setLength(Area* a, KwNameEnum trait, float value)
{
    a->setTrait(FPName(KwName(trait)), KwValue(KwLength(value)));
}

} // namespace

TEST(FloatsIntrusionAdjustment, DisplaceModesBesideAStartFloat)
{
    // A line in a block with start-indent 20pt beside a start float 60pt wide.
    const KwName indent("indent");
    struct Case {
        KwName mode;
        bool newMode;
        bool inLabel;
        float line; // the line's start adjustment
        float block; // the block's (NaN: left auto)
        float lineEndIndent;
    };
    const Case cases[] = {
        { KwName(KN_line), false, false, 40, kAuto, 0 },
        { KwName(KN_line), true, false, 40, kAuto, 0 },
        { indent, false, false, 40, kAuto, 0 },
        // The newer mode ignores the indent; in a list-item label the line's
        // end indent gives the room back.
        { indent, true, false, 60, kAuto, 0 },
        { indent, true, true, 60, kAuto, -60 },
        { KwName(KN_block), false, false, 40, 40, 0 },
        { KwName(KN_block), true, false, 40, 40, 0 },
        { KwName(KN_none), false, false, 40, kAuto, 0 },
        { KwName(KN_auto), false, false, 40, kAuto, 0 },
        { KwName(KN_auto), true, false, 40, kAuto, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
            << c.mode.getID() << (c.newMode ? " new" : " old") << (c.inLabel ? " label" : ""));
        SideFloatFlow flow;
        flow.page->getSettings()->setBugfixIntrusionDisplace(c.newMode);
        flow.addFloat({ KN_start, 0, 100, 60 });
        Area* holder = c.inLabel ? flow.addBlock(20, KN_ListItemLabelArea) : nullptr;
        Area* block = flow.addBlock(20, KN_BlockArea, holder);
        Area* line = flow.addBlock(12, KN_LineArea, block);
        for (Area* a : { block, line }) {
            setName(a, KN_intrusion_displace, c.mode);
            setLength(a, KN_start_indent, 20);
        }
        line->setIntrusionAdjustment(0);
        EXPECT_NEAR(c.line, line->getIntrusionAdjustment(RySide(RY_SIDE_START)).getValue(), kNear);
        EXPECT_TRUE(line->getFlag(AreaFlag::SIDE_FLOAT_INTRUSION));
        expectLength(c.block, block->getIntrusionAdjustment()[0], "block");
        EXPECT_NEAR(c.lineEndIndent, kw_cast<BlockArea>(line)->getEndIndent().getValue(), kNear);
    }
}

TEST(FloatsIntrusionAdjustment, WithoutFloatsThePairComesFromTheParent)
{
    SideFloatFlow flow;
    Area* parent = flow.addBlock(40);
    parent->getIntrusionAdjustment()[0] = KwLength(15);
    parent->getIntrusionAdjustment()[1] = KwLength(5);
    Area* own = flow.addBlock(20, KN_BlockArea, parent);
    setName(own, KN_intrusion_displace, KwName(KN_block));
    own->getIntrusionAdjustment()[0] = KwLength(7);
    Area* other = flow.addBlock(20, KN_BlockArea, parent);
    other->getIntrusionAdjustment()[0] = KwLength(7);
    own->setIntrusionAdjustment(0);
    other->setIntrusionAdjustment(0);
    // Mode block keeps what it has and fills only its auto side.
    EXPECT_NEAR(7, own->getIntrusionAdjustment()[0].getValue(), kNear);
    EXPECT_NEAR(5, own->getIntrusionAdjustment()[1].getValue(), kNear);
    EXPECT_NEAR(15, other->getIntrusionAdjustment()[0].getValue(), kNear);
    EXPECT_TRUE(other->getFlag(AreaFlag::SIDE_FLOAT_INTRUSION));
}

TEST(FloatsIntrusionAdjustment, ClearStartMovesTheBlockBelowTheFloat)
{
    SideFloatFlow flow;
    flow.addFloat({ KN_start, 0, 100, 60, 12 });
    Area* block = flow.addBlock(20);
    setName(block, KN_clear, KwName(KN_start));
    auto* b = kw_cast<BlockArea>(block);
    b->setStackPosition(RyLengthRange(KwLength(10)));
    block->setIntrusionAdjustment(0);
    EXPECT_NEAR(112, b->getStackPosition().getLength().getValue(), kNear);
    EXPECT_NEAR(102, b->getClearance().getValue(), kNear);
    EXPECT_TRUE(block->getFlag(AreaFlag::SIDE_FLOAT_CLEARED));
    const auto* f = kw_cast<FlowReferenceArea>(flow.flow.get());
    EXPECT_GE(f->getStackingEnd().getLength().getValue(), 112 - kNear);
    EXPECT_GE(f->getStackingEnd().getMinimum().getValue(), 112 - kNear);
}

TEST(FloatsIntrusionAdjustment, ALineNeedsHalfItsFontSizeOfWidth)
{
    // 100pt of flow, a start float 80pt wide down to 50pt: a line of font
    // size 30 (needing 15pt) fits beside it, one of 50 moves below it.
    for (const auto& [font, expectPos, expectShift] :
        { std::tuple { 30.0f, 0.0f, 80.0f }, std::tuple { 50.0f, 50.0f, 0.0f } }) {
        SCOPED_TRACE(font);
        SideFloatFlow flow(100, 600);
        flow.addFloat({ KN_start, 0, 50, 80 });
        Area* line = flow.addBlock(12, KN_LineArea);
        setLength(line, KN_font_size, font);
        line->setIntrusionAdjustment(0);
        EXPECT_NEAR(
            expectPos, kw_cast<BlockArea>(line)->getStackPosition().getLength().getValue(), kNear);
        EXPECT_NEAR(
            expectShift, line->getIntrusionAdjustment(RySide(RY_SIDE_START)).getValue(), kNear);
    }
}

TEST(FloatsIntrusionAdjustment, AFloatAnchoredOutsideThatFitsNowhereGetsAZeroPair)
{
    SideFloatFlow flow;
    flow.addFloat({ KN_start, 0, 600, 50 });
    RelativeFloatArea* wide = flow.addFloat({ KN_start, 0, 40, 500 });
    Floats::editFloatRecord(wide)->state = Floats::kNotPlaced;
    wide->setIntrusionAdjustment(0);
    EXPECT_EQ(0.0f, wide->getIntrusionAdjustment()[0].getValue());
    EXPECT_EQ(0.0f, wide->getIntrusionAdjustment()[1].getValue());
    EXPECT_FALSE(wide->getFlag(AreaFlag::SIDE_FLOAT_INTRUSION));
}
