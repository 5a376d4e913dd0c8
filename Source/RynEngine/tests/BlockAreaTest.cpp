// Block areas: widths shared out between the indents, extents from the
// content within a range, positions and their inverse, and the empty line
// a block removes when it opens; stacking of blocks into a flow.
#include "StackingTestSupport.h"

#include "FOTree/FOBlockElements.h"
#include <RynEngine/AreaTree/PageAreas.h>

#include <cmath>

using namespace stacking_test;

namespace {

// A flow of the given width holding one block of an object from the
// document (its properties are what begin reads).
struct BeganBlock {
    FOLoaded doc;
    KwPtr<Area> flow;
    KwPtr<Area> block;

    BeganBlock(const std::string& blockAttributes, float flowWidth)
        : doc(foDocument("<fo:layout-master-set/><fo:page-sequence master-reference='x'>"
                         "<fo:flow flow-name='xsl-region-body'><fo:block "
                         + blockAttributes + "/></fo:flow></fo:page-sequence>"))
    {
        AreaTree* tree = doc.formatter->getAreaTree();
        flow = tree->createArea(KwName(KN_FlowReferenceArea), nullptr);
        flow->setIPDim(pt(flowWidth));
        flow->setBPDim(pt(500));
        block = tree->createArea(KwName(KN_BlockArea), findFO(doc.root(), "block"));
        flow->appendChild(block.get());
        block->begin();
    }
    BlockArea* area() const { return kw_cast<BlockArea>(block.get()); }
};

} // namespace

TEST(BlockAreaTest, OverconstrainedWidthGoesToTheAutoSpaces)
{
    struct Case {
        const char* attributes;
        float start, end;
    } cases[] = {
        // Both spaces auto: the free 200pt is shared.
        {"inline-progression-dimension='100pt' start-indent='0pt' end-indent='0pt' "
         "space-start='auto' space-end='auto'",
         100, 100},
        // Only space-start auto: all of it before the block.
        {"inline-progression-dimension='100pt' start-indent='0pt' end-indent='0pt' "
         "space-start='auto'",
         200, 0},
        // Neither: the end indent takes it.
        {"inline-progression-dimension='100pt' start-indent='10pt' end-indent='0pt'", 10, 190},
        // Too wide: the end indent goes negative.
        {"inline-progression-dimension='350pt' start-indent='0pt' end-indent='0pt'", 0, -50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        BeganBlock b(c.attributes, 300);
        EXPECT_FLOAT_EQ(b.area()->getStartIndent().getValue(), c.start);
        EXPECT_FLOAT_EQ(b.area()->getEndIndent().getValue(), c.end);
        EXPECT_TRUE(b.block->getFlag(AreaFlag::IPDIM_SPECIFIED));
        // Children compute their indents from the shared-out values.
        FObject* fo = b.block->getGeneratedBy();
        EXPECT_FLOAT_EQ(KwLength(fo->getComputedProperty(FPName(KN_start_indent))).getValue(),
                        c.start);
    }
}

TEST(BlockAreaTest, SpacesAndExtentComeFromTheObject)
{
    BeganBlock b("space-before='6pt' space-after='4pt' block-progression-dimension='30pt' "
                 "start-indent='5pt'",
                 300);
    // As read from the object (the space is discarded at the flow's start).
    EXPECT_FLOAT_EQ(normal(b.block.get())->getSpaceBefore().getStoredRange().getLength().getValue(), 6);
    EXPECT_FLOAT_EQ(normal(b.block.get())->getSpaceAfter().getLength().getValue(), 4);
    EXPECT_FLOAT_EQ(b.block->getBPDim().getValue(), 30);
    EXPECT_TRUE(b.block->getFlag(AreaFlag::BPDIM_SPECIFIED));
    EXPECT_FLOAT_EQ(b.block->getPosition(RySide(RY_SIDE_START)).getValue(), 5);
    // Without an inline dimension the block spans the flow between its
    // indents.
    EXPECT_FLOAT_EQ(b.block->getIPDim().getValue(), 295);
}

struct BlockExtentTest : StackingFixture {};

TEST_F(BlockExtentTest, ContentWithinAMinimumAndMaximum)
{
    struct Case {
        float content, expected;
    } cases[] = {{30, 30}, {70, 50}, {5, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        Area* block = add(root.get(), KN_BlockArea, "block");
        block->setBPDimRange(RyLengthRange(pt(10), KwLength::getAuto(), pt(50), KwLength::getAuto()));
        Area* child = add(block, KN_BlockArea, "child");
        setBPFixed(child, c.content);
        block->refinish();
        EXPECT_FLOAT_EQ(block->getBPDim().getValue(), c.expected);
        EXPECT_TRUE(block->getFlag(AreaFlag::BPDIM_SPECIFIED));
        root->removeChild(block);
    }
}

TEST_F(BlockExtentTest, ContentEndingBeforeTheStartGivesNoExtent)
{
    auto* flow = kw_cast<FlowReferenceArea>(root.get());
    // 40pt of content before the block.
    Area* first = add(root.get(), KN_BlockArea, "first");
    setBPFixed(first, 40);
    flow->stackArea(first);
    flow->closeArea(first);
    Area* block = add(root.get(), KN_BlockArea, "block");
    flow->stackArea(block);
    EXPECT_FLOAT_EQ(normal(block)->getStackPosition().getLength().getValue(), 40);
    flow->setStackingEnd(RyLengthRange(pt(25)));
    flow->closeArea(block);
    EXPECT_TRUE(block->getBPDimRange().isAllZero());
    EXPECT_FLOAT_EQ(flow->getStackingEnd().getLength().getValue(), 40);
}

TEST_F(BlockExtentTest, PositionsAreTheInverseOfSettingThem)
{
    root->setBPDim(pt(200));
    Area* block = add(root.get(), KN_BlockArea, "block");
    auto* b = kw_cast<BlockArea>(block);
    b->getIntrusionAdjustment()[0] = pt(5);

    block->setPosition(RySide(RY_SIDE_START), pt(20));
    EXPECT_FLOAT_EQ(b->getStartIndent().getValue(), 15);
    EXPECT_FLOAT_EQ(block->getPosition(RySide(RY_SIDE_START)).getValue(), 20);

    block->setPosition(RySide(RY_SIDE_BEFORE), pt(12));
    EXPECT_FLOAT_EQ(block->getPosition(RySide(RY_SIDE_BEFORE)).getValue(), 12);

    // With an auto extent the after side cannot be set.
    block->setPosition(RySide(RY_SIDE_AFTER), pt(100));
    EXPECT_FLOAT_EQ(normal(block)->getStackPosition().getLength().getValue(), 12);

    // With a known extent, setting the after position to what it answers
    // leaves the block where it is; another value moves it.
    setBPFixed(block, 50);
    const KwLength after = block->getPosition(RySide(RY_SIDE_AFTER));
    EXPECT_FLOAT_EQ(after.getValue(), 138);
    block->setPosition(RySide(RY_SIDE_AFTER), after);
    EXPECT_FLOAT_EQ(normal(block)->getStackPosition().getLength().getValue(), 12);
    block->setPosition(RySide(RY_SIDE_AFTER), pt(100));
    EXPECT_FLOAT_EQ(block->getPosition(RySide(RY_SIDE_BEFORE)).getValue(), 50);
}

TEST_F(BlockExtentTest, AnEmptyLineBeforeABlockIsRemoved)
{
    Area* empty = add(root.get(), KN_LineArea, "empty");
    Area* kept = add(root.get(), KN_LineArea, "kept");
    add(kept, KN_TextArea, "text");
    Area* block = add(root.get(), KN_BlockArea, "block");
    block->begin();
    // Only the line just before the block goes, and only when it is empty.
    EXPECT_EQ(kept->getParentNode(), root.get());

    KwPtr<Area> empty2(add(root.get(), KN_LineArea, "empty2"));
    add(empty2.get(), KN_InlineArea, "inline");
    Area* block2 = add(root.get(), KN_BlockArea, "block2");
    block2->begin();
    EXPECT_EQ(empty2->getParentNode(), nullptr);
    EXPECT_EQ(block2->getPreviousSiblingArea(), block);
    EXPECT_EQ(empty->getParentNode(), root.get());
}

TEST_F(BlockExtentTest, StackedBlocksFollowEachOther)
{
    auto* flow = kw_cast<FlowReferenceArea>(root.get());
    Area* first = add(root.get(), KN_BlockArea, "first");
    setBPFixed(first, 30);
    setBox(first, KN_border_after_width, 2);
    flow->stackArea(first);
    flow->closeArea(first);
    Area* second = add(root.get(), KN_BlockArea, "second");
    setBox(second, KN_padding_before, 3);
    flow->stackArea(second);
    // After the first block's extent and border, past the second's
    // padding.
    EXPECT_FLOAT_EQ(normal(second)->getStackPosition().getLength().getValue(), 35);
    Area* inner = add(second, KN_BlockArea, "inner");
    setBPFixed(inner, 20);
    flow->stackArea(inner);
    flow->closeArea(inner);
    flow->closeArea(second);
    // The second block takes its content as its extent.
    EXPECT_FLOAT_EQ(second->getBPDim().getValue(), 20);
    EXPECT_FLOAT_EQ(flow->getStackingEnd().getLength().getValue(), 55);
}

TEST_F(BlockExtentTest, ListBodyStartsBesideItsLabel)
{
    auto* flow = kw_cast<FlowReferenceArea>(root.get());
    Area* item = add(root.get(), KN_ListItemArea, "item");
    normal(item)->setStackPosition(RyLengthRange(pt(40)));
    Area* label = add(item, KN_ListItemLabelArea, "label");
    flow->setStackingEnd(RyLengthRange(pt(40)));
    flow->stackArea(label);
    setBPFixed(label, 25);
    flow->closeArea(label);
    Area* body = add(item, KN_ListItemBodyArea, "body");
    flow->stackArea(body);
    EXPECT_FLOAT_EQ(normal(body)->getStackPosition().getLength().getValue(), 40);
}

TEST_F(BlockExtentTest, FlowPartsNumberTheirPagesFromTheBreakTheyStartWith)
{
    struct Case {
        KwNameEnum breakKind;
        int32_t previous, expected;
    } cases[] = {
        {KN_odd_page, 4, 5}, {KN_odd_page, 5, 7}, {KN_even_page, 4, 6},
        {KN_even_page, 5, 6}, {KN_page, 5, 6},    {KN_auto, 5, 6},
    };
    AreaTree* t = tree;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.previous);
        KwPtr<Area> page = t->createArea(KwName(KN_PageViewportArea), nullptr);
        kw_cast<PageViewportArea>(page.get())->setPageNumber(c.previous);
        KwPtr<Area> earlier = t->createArea(KwName(KN_NormalFlowReferenceArea), nullptr);
        page->appendChild(earlier.get());
        KwPtr<Area> part = t->createArea(KwName(KN_NormalFlowReferenceArea), nullptr);
        page->appendChild(part.get());
        kw_cast<FlowReferenceArea>(part.get())->setBreakKind(KwName(c.breakKind));
        EXPECT_EQ(part->getPageNumber(), c.expected);
        EXPECT_EQ(earlier->getPageNumber(), c.previous);
    }
}

TEST_F(BlockExtentTest, FirstBreakableAreaPassesTheOrphans)
{
    // Five lines; orphans and widows 2 (their defaults) keep the first two
    // lines together, so the first place a break may fall is before the
    // third.
    Area* block = add(root.get(), KN_BlockArea, "block");
    Area* lines[5];
    for (int i = 0; i < 5; ++i) {
        lines[i] = add(block, KN_LineArea, "line" + std::to_string(i + 1));
        setBPFixed(lines[i], 12);
    }
    EXPECT_EQ(FlowReferenceArea::getFirstBreakableArea(root.get()), lines[2]);
    // Two lines only: no place satisfies both.
    Area* shortBlock = add(root.get(), KN_BlockArea, "short");
    root->removeChild(block);
    for (int i = 0; i < 2; ++i)
        add(shortBlock, KN_LineArea, "s" + std::to_string(i));
    EXPECT_EQ(FlowReferenceArea::getFirstBreakableArea(root.get()), nullptr);
}
