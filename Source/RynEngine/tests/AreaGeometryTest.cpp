/*
 * Checks what areas answer about themselves once they hang in a tree: padding, borders,
 * rectangles, reference dimensions, offsets, baselines, fonts and colours. It also checks how a
 * flow is cut into linked parts. Most tests build a few areas through a shared fixture, set flags,
 * traits or dimensions and compare the getters with worked-out numbers. Tests that need formatting
 * objects or fonts load a small document and use its formatter's tree instead.
 */
#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/FOTree/FObject.h>
#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/Tables/TableAreas.h>

#include <RynFont/RyFont.h>

#include <KwCommon/KwLang.h>
#include <KwCommon/KwParser.h>

#include <FOTestSupport.h>
#include <TestText.h>

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

using namespace RynEngine;

namespace {

// Counts by walking the sibling chain, so the cost grows with the number of children. The area
// must not be null; one without children gives 0.
size_t childCount(const Area* a)
{
    size_t n = 0;
    for (Area* c = a->getFirstChildArea(); c; c = c->getNextSiblingArea())
        ++n;
    return n;
}

// The test framework builds a new fixture object for each test, so every test starts with an empty
// tree of its own.
struct AreaFixture : ::testing::Test {
    KwPtr<AreaTree> tree{new AreaTree()};

    // Without a parent the area stays detached, and the caller's pointer is what keeps hold of it.
    // Mind the argument order: parent first, then the formatting object.
    KwPtr<Area> make(KwNameEnum name, Area* parent = nullptr, FObject* by = nullptr)
    {
        KwPtr<Area> a = tree->createArea(KwName(name), by);
        if (parent)
            parent->appendChild(a.get());
        return a;
    }
};

// Builds the compound form of a conditional length: the length under the empty name, the
// conditionality beside it.
KwValue lengthCond(float points, KwNameEnum conditionality)
{
    KwValue v = KwValue::makeCompound();
    v.setNamedItem(KwName(), KwValue(KwLength::fromPoints(points)));
    v.setNamedItem(KwName(KN_conditionality), KwValue(KwName(conditionality)));
    return v;
}

// --- Geometry ------------------------------------------------------------------

// A flow (inside a region viewport, so that it can be continued) holding
// one block of five lines.
struct FlowWithBlock {
    // The region is the flow's parent and so the place where a continuation can go: splitArea puts
    // the new flow next to the old one as its sibling.
    KwPtr<Area> region;
    KwPtr<Area> flow;
    KwPtr<Area> block;
    std::vector<KwPtr<Area>> lines;

    // Takes the fixture because the areas have to be created by its tree. The line pointers are
    // kept in document order, so lines[2] is the third line and can be named as a cut point.
    explicit FlowWithBlock(AreaFixture& f)
    {
        region = f.make(KN_RegionViewportArea);
        flow = f.make(KN_NormalFlowReferenceArea, region.get());
        block = f.make(KN_BlockArea, flow.get());
        for (int i = 0; i < 5; ++i)
            lines.push_back(f.make(KN_LineArea, block.get()));
    }
};

using AreaGeometryTest = AreaFixture;

TEST_F(AreaGeometryTest, ConditionalPaddingAtASplit)
{
    // Each block has padding 4 on both sides. With discard the two edges at the break lose it,
    // after on the first part and before on the second, while the outer edges keep 4. With retain
    // all four edges keep it.
    struct Case {
        KwNameEnum conditionality;
        float firstBefore, secondBefore, firstAfter, secondAfter;
    } cases[] = {
        {KN_discard, 4, 0, 0, 4},
        {KN_retain, 4, 4, 4, 4},
    };
    for (const Case& c : cases) {
        FlowWithBlock t(*this);
        // Flag and traits are set before the cut and on the first block alone, so the second part
        // can answer 4 only if the split passes them on.
        t.block->setFlag(AreaFlag::PADDING, true);
        t.block->setTrait(FPName(KN_padding_before), lengthCond(4, c.conditionality));
        t.block->setTrait(FPName(KN_padding_after), lengthCond(4, c.conditionality));
        // The returned pointer is dropped at once. The new part stays reachable through the
        // region, and the block's continuation is fetched by its link instead.
        ASSERT_TRUE(t.flow->splitArea(t.lines[2].get()));
        Area* second = t.block->getNextContinued();
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(t.block->getPadding(RySide(RY_SIDE_BEFORE)).getValue(), c.firstBefore);
        EXPECT_EQ(second->getPadding(RySide(RY_SIDE_BEFORE)).getValue(), c.secondBefore);
        EXPECT_EQ(t.block->getPadding(RySide(RY_SIDE_AFTER)).getValue(), c.firstAfter);
        EXPECT_EQ(second->getPadding(RySide(RY_SIDE_AFTER)).getValue(), c.secondAfter);
        // Top is before in lr-tb.
        EXPECT_EQ(second->getPadding(RySide(RY_SIDE_TOP)).getValue(), c.secondBefore);
        // Dropping the padding at the break must not report the border as suppressed, under either
        // conditionality.
        EXPECT_EQ(second->isBorderSuppressed(RySide(RY_SIDE_BEFORE)), false);
    }
}

TEST_F(AreaGeometryTest, TableCellsAnswerTheirTypedPaddingAndBorders)
{
    KwPtr<Area> cell = make(KN_TableCellArea);
    auto* c = kw_cast<TableCellArea>(cell.get());
    cell->setFlag(AreaFlag::PADDING, true);
    cell->setFlag(AreaFlag::BORDER, true);
    // The plain attribute says 9 and the cell's typed padding says 3. The answer must be 3, which
    // shows that the typed value wins.
    cell->setAttribute(KwName(KN_padding_before), KwValue(KwLength(9)));
    c->setCellPadding(RySide(RY_SIDE_BEFORE), KwLength(3));
    c->setCellBorder(RySide(RY_SIDE_START), KwName(KN_solid), KwColor(0, 0, 0), KwLength(2));
    EXPECT_EQ(cell->getPadding(RySide(RY_SIDE_BEFORE)), KwLength(3));
    // The border was set on the start side, and in the default writing mode start is left. No
    // before border was set, so the sum at the top is 0 + 3 = 3.
    EXPECT_EQ(cell->getBorderWidth(RySide(RY_SIDE_LEFT)), KwLength(2));
    EXPECT_EQ(cell->getBorderPlusPadding(RySide(RY_SIDE_TOP)), KwLength(3));
    // Without the flags there is nothing.
    cell->setFlag(AreaFlag::PADDING, false);
    // Just the flags are cleared and the typed values stay stored, so the 0 that follows comes
    // from the flags.
    cell->setFlag(AreaFlag::BORDER, false);
    EXPECT_EQ(cell->getBorderPlusPadding(RySide(RY_SIDE_TOP)), KwLength(0));
}

TEST_F(AreaGeometryTest, RectanglesByReferenceOrientation)
{
    // The area is 100 along the lines and 50 across them. At 0 and 180 degrees the content
    // rectangle is therefore 100 wide and 50 high; at 90 and 270 the lines run vertically and it
    // is 50 wide and 100 high. The left and top corner stays at (10, 20) in all four cases.
    struct Case {
        int degrees;
        float contentWidth, contentHeight;
    } cases[] = {{0, 100, 50}, {90, 50, 100}, {180, 100, 50}, {270, 50, 100}};
    for (const Case& c : cases) {
        KwPtr<Area> ref = make(KN_RegionReferenceArea);
        kw_cast<AbsoluteReferenceArea>(ref.get())->setReferenceOrientation(KwOrientation(c.degrees));
        ref->setPosition(RySide(RY_SIDE_LEFT), KwLength(10));
        ref->setPosition(RySide(RY_SIDE_TOP), KwLength(20));
        ref->setIPDim(KwLength(100));
        ref->setBPDim(KwLength(50));
        const auto content = ref->getContentRect();
        EXPECT_EQ(content.left.getValue(), 10) << c.degrees;
        EXPECT_EQ(content.top.getValue(), 20) << c.degrees;
        EXPECT_EQ((content.right - content.left).getValue(), c.contentWidth) << c.degrees;
        EXPECT_EQ((content.bottom - content.top).getValue(), c.contentHeight) << c.degrees;
        // The flow area in the area's own turned coordinates.
        const auto flow = ref->getFlowRect();
        EXPECT_EQ(flow.left.getValue(), 0) << c.degrees;
        EXPECT_EQ(flow.top.getValue(), 0) << c.degrees;
        EXPECT_EQ(flow.right.getValue(), 100) << c.degrees;
        EXPECT_EQ(flow.bottom.getValue(), 50) << c.degrees;
    }
    // No definite size: the all-zero flow rectangle.
    KwPtr<Area> empty = make(KN_RegionReferenceArea);
    // This area was given no dimensions, and the result must be plain zeros rather than an
    // undefined length.
    const auto none = empty->getFlowRect();
    EXPECT_EQ(none.right.getValue(), 0);
    EXPECT_EQ(none.bottom.getValue(), 0);
    // Only viewports have a clip; the value for none is (0, 0, -1, -1).
    EXPECT_EQ(make(KN_BlockArea)->getClipRect().right.getValue(), -1);
}

TEST_F(AreaGeometryTest, ReferenceDimensionsWalkUpAndAreNaNWithoutAReference)
{
    KwPtr<Area> lone = make(KN_BlockArea);
    // Without a reference area above, the answer is an auto length and not 0, so callers have to
    // test for it before calculating.
    EXPECT_TRUE(lone->getReferenceIPDim(false, false).isAuto());
    EXPECT_TRUE(lone->getReferenceBPDim(false, false).isAuto());
    EXPECT_TRUE(lone->getReferenceWidth(false, false).isAuto());

    KwPtr<Area> ref = make(KN_RegionReferenceArea);
    ref->setIPDim(KwLength(300));
    ref->setBPDim(KwLength(400));
    KwPtr<Area> block = make(KN_BlockArea, ref.get());
    KwPtr<Area> line = make(KN_LineArea, block.get());
    // The line's 20 differs from the reference area's 300, so the result shows which of the two
    // answered.
    line->setIPDim(KwLength(20));
    EXPECT_EQ(line->getReferenceIPDim(false, false), KwLength(300)); // lines are skipped
    EXPECT_EQ(line->getReferenceIPDim(false, true), KwLength(20));   // unless plain
    // With the first argument true, the reference area's block dimension is returned as the inline
    // one: 400 instead of 300, as for content turned by a quarter.
    EXPECT_EQ(block->getReferenceIPDim(true, false), KwLength(400));
    EXPECT_EQ(block->getReferenceWidth(false, false), KwLength(300));
    EXPECT_EQ(block->getReferenceHeight(false, false), KwLength(400));
}

// Two nested blocks, with the language set on the outer one alone, so that an explicit language
// can be told from an inherited one.
const std::string RELATIVE_FIXTURE = foDocument(
    "<fo:layout-master-set>"
    "<fo:simple-page-master master-name='A4'><fo:region-body/></fo:simple-page-master>"
    "</fo:layout-master-set>"
    "<fo:page-sequence master-reference='A4'><fo:flow flow-name='xsl-region-body'>"
    "<fo:block language='de'><fo:block>inner</fo:block></fo:block>"
    "</fo:flow></fo:page-sequence>");

TEST(AreaRelativeOffsetTest, AppliedOncePerFormattingObjectAndAccumulated)
{
    FOLoaded doc{RELATIVE_FIXTURE};
    // The areas must come from this document's tree, since they refer to its formatting objects;
    // the fixture's tree is not used here.
    AreaTree* tree = doc.formatter->getAreaTree();
    FObject* outer = findFO(doc.root(), "block");
    FObject* inner = findFO(doc.root(), "block", 1);
    ASSERT_TRUE(outer && inner);
    // Unlike the fixture's make, this one takes the formatting object before the parent.
    auto make = [&](KwNameEnum name, FObject* by, Area* parent) {
        KwPtr<Area> a = tree->createArea(KwName(name), by);
        if (parent)
            parent->appendChild(a.get());
        return a;
    };
    KwPtr<Area> flow = make(KN_NormalFlowReferenceArea, nullptr, nullptr);
    KwPtr<Area> outerArea = make(KN_BlockArea, outer, flow.get());
    // The same block object produces two nested areas. The line and the inner block's area both
    // hang below the second of them, so their offsets pass through both.
    KwPtr<Area> outerAgain = make(KN_BlockArea, outer, outerArea.get());
    KwPtr<Area> line = make(KN_LineArea, outer, outerAgain.get());
    KwPtr<Area> innerArea = make(KN_BlockArea, inner, outerAgain.get());
    // Both areas carry the same offsets. Adding them up per area would give 20 and -8; counted
    // once per formatting object they stay 10 and -4.
    for (Area* a : {outerArea.get(), outerAgain.get()}) {
        a->setTrait(FPName(KN_relative_position), KwValue(KwName(KN_relative)));
        a->setTrait(FPName(KN_left), KwValue(KwLength(10)));
        a->setTrait(FPName(KN_top), KwValue(KwLength(-4)));
    }
    // A right offset of 5 moves the area 5 to the left, so its left position is 10 - 5 = 5. It has
    // no top of its own and takes the outer -4.
    innerArea->setTrait(FPName(KN_relative_position), KwValue(KwName(KN_relative)));
    innerArea->setTrait(FPName(KN_right), KwValue(KwLength(5)));

    struct Case {
        Area* area;
        float left, top;
    } cases[] = {
        {outerArea.get(), 10, -4},
        {outerAgain.get(), 10, -4}, // same object: not shifted twice
        {line.get(), 10, -4},       // lines move with their block
        {innerArea.get(), 5, -4},   // right 5 is left -5, on top of 10
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.area->getRelativePosition(RySide(RY_SIDE_LEFT)).getValue(), c.left)
            << utf8(c.area->getLocalName().toString());
        EXPECT_EQ(c.area->getRelativePosition(RySide(RY_SIDE_TOP)).getValue(), c.top);
        // The right side answers 0 even for the area whose right trait is 5: the shift is reported
        // through left and top.
        EXPECT_EQ(c.area->getRelativePosition(RySide(RY_SIDE_RIGHT)).getValue(), 0);
    }
    // Offsets add up from ancestors, so the flow is not affected by the shifted blocks inside it.
    EXPECT_EQ(flow->getRelativePosition(RySide(RY_SIDE_LEFT)).getValue(), 0);
    // Only an explicit language counts.
    EXPECT_EQ(outerArea->getExplicitLang(), KwLang("de"));
    EXPECT_EQ(innerArea->getExplicitLang(), KwLang());
}

// --- Splitting -------------------------------------------------------------------

using AreaSplitTest = AreaFixture;

TEST_F(AreaSplitTest, CutAtTheThirdLineContinuesEachLevel)
{
    // The cut falls before lines[2]: two lines stay and three move. Both levels above the line,
    // the block and the flow, get a second part linked in both directions, and the line itself is
    // moved, not copied.
    FlowWithBlock t(*this);
    KwPtr<Area> next = t.flow->splitArea(t.lines[2].get());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->getLocalName(), KN_NormalFlowReferenceArea);
    EXPECT_EQ(t.flow->getNextSibling(), next.get());
    EXPECT_EQ(childCount(t.block.get()), 2u);
    Area* block2 = next->getFirstChildArea();
    ASSERT_NE(block2, nullptr);
    EXPECT_EQ(childCount(block2), 3u);
    EXPECT_EQ(block2->getFirstChildArea(), t.lines[2].get());
    // In each pair the first part keeps the beginning and gives up the end, and the second part
    // the reverse.
    for (auto [first, second] : {std::pair<Area*, Area*>{t.flow.get(), next.get()},
                                 std::pair<Area*, Area*>{t.block.get(), block2}}) {
        EXPECT_EQ(first->getNextContinued(), second);
        EXPECT_EQ(second->getPreviousContinued(), first);
        EXPECT_TRUE(first->isFirst());
        EXPECT_FALSE(first->isLast());
        EXPECT_FALSE(second->isFirst());
        EXPECT_TRUE(second->isLast());
    }
    // Cutting the first part again links the new part in between.
    KwPtr<Area> middle = t.flow->splitArea(t.lines[1].get());
    ASSERT_TRUE(middle);
    EXPECT_EQ(t.flow->getNextContinued(), middle.get());
    EXPECT_EQ(middle->getNextContinued(), next.get());
    EXPECT_EQ(next->getPreviousContinued(), middle.get());
    EXPECT_FALSE(middle->isFirst());
    EXPECT_FALSE(middle->isLast());
}

TEST_F(AreaSplitTest, CutAtAFirstLineMovesTheWholeBlock)
{
    FlowWithBlock t(*this);
    // With nothing in front of the cut, splitting the block would leave an empty first part. The
    // block therefore moves as it is, without a continuation, and still counts as both first and
    // last.
    KwPtr<Area> next = t.flow->splitArea(t.lines[0].get());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->getFirstChildArea(), t.block.get());
    EXPECT_EQ(t.flow->getFirstChildArea(), nullptr);
    EXPECT_EQ(t.block->getNextContinued(), nullptr);
    EXPECT_TRUE(t.block->isFirst() && t.block->isLast());
}

TEST_F(AreaSplitTest, NothingToCut)
{
    FlowWithBlock t(*this);
    // A null cut point is valid: it moves nothing and still gives a linked, empty continuation.
    KwPtr<Area> empty = t.flow->splitArea(nullptr);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getFirstChild(), nullptr);
    EXPECT_EQ(t.flow->getNextContinued(), empty.get());
    EXPECT_EQ(childCount(t.block.get()), 5u);
    // No part is created, and the result is null, when the cut point is the flow itself or an area
    // that is not inside it.
    EXPECT_FALSE(t.flow->splitArea(t.flow.get()));
    KwPtr<Area> detached = make(KN_LineArea);
    EXPECT_FALSE(t.flow->splitArea(detached.get()));
}

TEST_F(AreaSplitTest, FloatsStayInTheFirstPart)
{
    FlowWithBlock t(*this);
    // The flow now holds the block, a relative float, a second block and an absolute float. After
    // a cut at the fourth line both floats stay although they come after the cut, while the second
    // block moves behind the continuation of the first.
    KwPtr<Area> relative = make(KN_RelativeFloatArea, t.flow.get());
    KwPtr<Area> later = make(KN_BlockArea, t.flow.get());
    KwPtr<Area> absolute = make(KN_AbsoluteFloatArea, t.flow.get());
    KwPtr<Area> next = t.flow->splitArea(t.lines[3].get());
    ASSERT_TRUE(next);
    std::vector<Area*> first, second;
    for (Area* a = t.flow->getFirstChildArea(); a; a = a->getNextSiblingArea())
        first.push_back(a);
    for (Area* a = next->getFirstChildArea(); a; a = a->getNextSiblingArea())
        second.push_back(a);
    EXPECT_EQ(first, (std::vector<Area*>{t.block.get(), relative.get(), absolute.get()}));
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[1], later.get());
    EXPECT_EQ(second[0]->getPreviousContinued(), t.block.get());
}

// --- Baselines, text and fonts ---------------------------------------------------

using AreaTextTest = AreaFixture;

TEST_F(AreaTextTest, BaselineOffsets)
{
    // A viewport has no text, so the offsets follow from its height of 10, measured down from the
    // before edge: 0 at that edge, 5 for central and 10 at the after edge.
    KwPtr<Area> viewport = make(KN_InlineViewportArea);
    viewport->setBPDim(KwLength(10));
    struct Case {
        KwNameEnum baseline;
        float offset;
    } viewportCases[] = {{KN_alphabetic, 6}, {KN_ideographic, 7}, {KN_hanging, 2},
                         {KN_mathematical, 5}, {KN_central, 5}, {KN_before_edge, 0},
                         {KN_after_edge, 10}};
    for (const Case& c : viewportCases)
        EXPECT_FLOAT_EQ(viewport->getBaselineIdentifierOffset(KwName(c.baseline)).getValue(),
                        c.offset)
            << utf8(KwName(c.baseline).toString());

    // A 10pt inline area 12pt high, baseline 3pt above its after edge, no
    // font: altitude 8, depth 2, and middle uses a quarter of the size.
    KwPtr<Area> inlineArea = make(KN_InlineArea);
    // The alphabetic baseline lies at 12 - 3 = 9 from the top. From there text-before-edge is 9 -
    // 8 = 1, text-after-edge is 9 + 2 = 11, and middle is 9 - 10 / 4 = 6.5. Hanging at 3 and
    // mathematical at 6 lie 2 and 5 below text-before-edge, and ideographic coincides with
    // text-after-edge.
    inlineArea->setBPDim(KwLength(12));
    inlineArea->setBaselineAfter(KwLength(3));
    inlineArea->setTrait(FPName(KN_font_size), KwValue(KwLength(10)));
    EXPECT_EQ(inlineArea->getTextAltitude(), KwLength(8));
    EXPECT_EQ(inlineArea->getTextDepth(), KwLength(2));
    Case inlineCases[] = {{KN_alphabetic, 9},        {KN_middle, 6.5},
                          {KN_text_before_edge, 1},  {KN_text_after_edge, 11},
                          {KN_hanging, 3},           {KN_mathematical, 6},
                          {KN_ideographic, 11},      {KN_top, 0}};
    for (const Case& c : inlineCases)
        EXPECT_FLOAT_EQ(inlineArea->getBaselineIdentifierOffset(KwName(c.baseline)).getValue(),
                        c.offset)
            << utf8(KwName(c.baseline).toString());
}

TEST_F(AreaTextTest, HalfLeadingOfALineHeight)
{
    KwPtr<Area> a = make(KN_InlineArea);
    // The text takes 8 + 2 = 10 of the line height 12, and the remaining 2 are shared by both
    // sides, which gives 1 each. Altitude and depth are set as traits, so the result does not
    // depend on a font.
    a->setTrait(FPName(KN_line_height), KwValue(KwLength(12)));
    a->setTrait(FPName(KN_text_altitude), KwValue(KwLength(8)));
    a->setTrait(FPName(KN_text_depth), KwValue(KwLength(2)));
    const RySpace half = a->getHalfLeadingSpace();
    // Minimum, optimum and maximum are equal, so the space can neither stretch nor shrink.
    EXPECT_EQ(half.getMinimum(), KwLength(1));
    EXPECT_EQ(half.getOptimum(), KwLength(1));
    EXPECT_EQ(half.getMaximum(), KwLength(1));
    EXPECT_EQ(half.getLength(), KwLength(1));
    EXPECT_EQ(a->getHalfLeading(), KwLength(1));
}

TEST_F(AreaTextTest, WhichSideByPageParity)
{
    // Inside is the start side on odd pages and the end side on even ones. The -3 row matters
    // because in C++ -3 % 2 is -1, so a parity test that compares with 1 would take the page for
    // even.
    struct Case {
        int32_t page;
        const char* inside;
        const char* outside;
    } cases[] = {{3, "start", "end"}, {4, "end", "start"}, {-3, "start", "end"}};
    for (const Case& c : cases) {
        KwPtr<Area> page = make(KN_PageViewportArea);
        kw_cast<PageViewportArea>(page.get())->setPageNumber(c.page);
        KwPtr<Area> block = make(KN_BlockArea, page.get());
        EXPECT_EQ(utf8(block->whichSide(KwName(KN_inside)).toString()), c.inside) << c.page;
        EXPECT_EQ(utf8(block->whichSide(KwName(KN_outside)).toString()), c.outside) << c.page;
        // The suffix must survive: on page 4 inside-column becomes end-column. Names without a
        // page side, such as center, come back unchanged.
        EXPECT_EQ(utf8(block->whichSide(KwName("inside-column")).toString()),
                  std::string(c.inside) + "-column");
        EXPECT_EQ(block->whichSide(KwName(KN_center)), KN_center);
        EXPECT_EQ(utf8(block->getResolvedFloatPosition(KwName(KN_inside)).toString()), c.inside);
    }
    // Left and top depend on the writing mode and not on a page, so a detached block is enough. In
    // the default mode left is start; in rl-tb lines begin on the right and left becomes end.
    KwPtr<Area> block = make(KN_BlockArea);
    EXPECT_EQ(block->getResolvedFloatPosition(KwName(KN_left)), KN_start);
    EXPECT_EQ(block->getResolvedFloatPosition(KwName(KN_top)), KN_before);
    block->setWritingMode(KwWritingMode(KwName(KN_rl_tb)));
    EXPECT_EQ(block->getResolvedFloatPosition(KwName(KN_left)), KN_end);
}

TEST(AreaFontTest, LoadedAreaSelectsFromItsTraitsWithWeight400)
{
    // The content of this document does not matter to the test; it is loaded for a formatter whose
    // tree can select fonts.
    FOLoaded doc{foDocument("<fo:layout-master-set><fo:simple-page-master master-name='A'>"
                            "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                            "<fo:page-sequence master-reference='A'><fo:flow "
                            "flow-name='xsl-region-body'><fo:block/></fo:flow></fo:page-sequence>")};
    AreaTree* tree = doc.formatter->getAreaTree();
    // The text area has no font-weight, so the 400 expected below can come only from a default.
    std::istringstream in("<AreaRoot xmlns='http://www.corvane.example/loomset/ns/area-tree'"
                          " version='600'><TextArea font-family='serif' font-style='italic'"
                          " font-size='10pt'/></AreaRoot>");
    tree->load(&in, u"fonts.xml");
    Area* text = tree->getAreaRoot()->getFirstChildArea();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(utf8(text->getFontFamily()), "serif");
    const RynFont::RyFont* font = text->getFont(false);
    // Whether a serif font is found depends on the machine, so its absence skips the remaining
    // checks instead of failing them.
    if (!font)
        GTEST_SKIP() << "no serif font installed";
    EXPECT_EQ(font->getWeight(), 400);
    EXPECT_EQ(font->getStyleName(), KN_italic);
    // With a font, altitude and depth come from it.
    EXPECT_GT(text->getTextAltitude().getValue(), 0);
    // A 10pt area without a font answers 8, as the baseline test shows. A different value here
    // means that the font's own metrics were used.
    EXPECT_NE(text->getTextAltitude(), KwLength(8));
}

// --- Colours ------------------------------------------------------------------------

TEST(AreaColorTest, ParseColorKeepsWhatTheDocumentGave)
{
    // For colours that are not separations the result must equal the plain parser's value. The
    // area argument is null, so no profile can be looked up through an area.
    for (const char* text : {"#ff0000", "red", "rgb-icc(255,0,0, #CMYK, 0, 1, 1, 0)", "cmyk(0,0,0,1)"}) {
        const KwValue plain = KwParser::parseColor(UnicodeString::fromUTF8(text), false);
        EXPECT_EQ(Area::parseColor(UnicodeString::fromUTF8(text), nullptr, false), plain) << text;
    }
    // The columns say which parts the text supplied. Three numbers before #Separation give the RGB
    // flag, one number after the name gives the tint, and four more give CMYK. What the text
    // leaves out must be reported as absent and not filled in.
    struct Case {
        const char* text;
        bool rgb, tint, cmyk;
    } cases[] = {
        {"rgb-icc(255,0,0, #Separation, ' pantone 185 c ')", true, false, false},
        {"rgb-icc(#Separation, 'PANTONE 185 C', 0.5, 0, 1, 1, 0)", false, true, true},
        {"rgb-icc(#Separation, 'Spot', 0.4)", false, true, false},
    };
    for (const Case& c : cases) {
        const KwColor color
            = Area::parseColor(UnicodeString::fromUTF8(c.text), nullptr, false).getColorValue();
        ASSERT_TRUE(color.isSeparation()) << c.text;
        EXPECT_EQ(color.hasSeparationRGB(), c.rgb) << c.text;
        EXPECT_EQ(color.hasSeparationTint(), c.tint) << c.text;
        EXPECT_EQ(color.hasSeparationCMYK(), c.cmyk) << c.text;
    }
    const KwColor given = Area::parseColor(u"rgb-icc(255,0,0, #Separation, 'PANTONE 185 C', 0.5)",
                                           nullptr, false)
                              .getColorValue();
    // The components 255, 0, 0 are packed with red in the highest byte, giving 0xFF0000. The text
    // also has a tint, so both kinds of data are kept side by side.
    EXPECT_EQ(given.getSeparationRGB(), 0xFF0000u);
    EXPECT_FLOAT_EQ(given.getTint(), 0.5f);
    EXPECT_EQ(utf8(given.getName()), "PANTONE 185 C");
}

TEST_F(AreaFixture, ColorProfilesComeFromTheAreaRoot)
{
    // Profiles are registered on the root but asked for on a page below it, so the lookup has to
    // climb. The integers merely tell the two entries apart, and an unknown name gives a null
    // value.
    KwPtr<Area> root = make(KN_AreaRoot);
    tree->appendChild(root.get());
    auto* areaRoot = kw_cast<AreaRoot>(root.get());
    areaRoot->addColorProfile(KwName("#Press"), KwValue(int32_t(1)));
    areaRoot->addColorProfile(KwName("Proof"), KwValue(int32_t(2)));
    KwPtr<Area> page = make(KN_PageViewportArea, root.get());
    EXPECT_EQ(page->getColorProfile(KwName("Proof")).getIntegerValue(), 2);
    EXPECT_TRUE(page->getColorProfile(KwName("Other")).isNull());
    // Without PDF settings the default output intent is the empty profile.
    EXPECT_TRUE(page->getColorProfile(KwName()).isNull());
    // Passing null asks for the count alone. A caller then supplies an array with at least that
    // many entries, and the second call fills it and returns the same count.
    EXPECT_EQ(page->getColorProfileNames(nullptr), 2);
    KwName names[2];
    EXPECT_EQ(page->getColorProfileNames(names), 2);
    // Either order is accepted, since the names need not come back in the order in which they were
    // added.
    EXPECT_TRUE((names[0] == KwName("#Press") && names[1] == KwName("Proof"))
                || (names[1] == KwName("#Press") && names[0] == KwName("Proof")));
}

} // namespace
