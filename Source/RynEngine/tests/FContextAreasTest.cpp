/*
 * Drives the formatting context by hand instead of through a whole formatting run: small FO
 * documents are loaded, areas are made and pushed, and the context is asked what it now holds as
 * current area, line, last text and page. Other tests follow the state that outlives a single
 * push, such as the id maps, the texts waiting for resolution, the footnote numbers and the
 * restart area. Most tests set their context on the formatter first, because objects creating
 * areas, measuring percentages or running format steps work with that context. The last groups run
 * single format steps and check flags, properties and the next node.
 */
#include "FOTestSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/Formatter/FContext.h>
#include "Formatter/RyIdAreaMap.h"
#include "LineLayout/LineArea.h"
#include <RynEngine/LineLayout/TextArea.h>
#include <RynEngine/AreaTree/PageAreas.h>
#include "Properties/FPEvaluator.h"

#include <KwCommon/KwNameEnum.h>

#include <gtest/gtest.h>

using namespace RynEngine;
using namespace KwCommonNS;

namespace {

// Two nested inlines with a block between their texts, so the content after that block lies in a
// new line but still inside both inlines. In document order "outer" is block 0 and "inner" is
// block 1. Ids on the block and both inlines let the tests see which ancestors get registered.
const std::string FIXTURE = foDocument(
    "<fo:layout-master-set><fo:simple-page-master master-name='m'>"
    "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
    "<fo:page-sequence master-reference='m'><fo:flow flow-name='xsl-region-body'>"
    "<fo:block id='outer'><fo:inline id='i1'><fo:inline id='i2'>one<fo:block id='inner'/>two"
    "</fo:inline></fo:inline></fo:block>"
    "</fo:flow></fo:page-sequence>");

// The members depend on their order: the tree and the object pointers are taken from doc, so doc
// has to be declared first. The object pointers are plain and live as long as doc does.
struct AreaStackTest : ::testing::Test {
    FOLoaded doc { FIXTURE };
    AreaTree* tree = doc.formatter->getAreaTree();
    KwPtr<FContext> ctx = makeKw<FContext>();
    FObject* block = findFO(doc.root(), "block");
    FObject* inner = findFO(doc.root(), "block", 1);
    FObject* inline1 = findFO(doc.root(), "inline");
    FObject* inline2 = findFO(doc.root(), "inline", 1);
    FObject* sequence = findFO(doc.root(), "page-sequence");

    // Objects reach the context through the formatter. Without this call the id registration and
    // the percentage bases tested below would have no context to work with.
    AreaStackTest() { doc.formatter->setContext(ctx.get()); }

    // Makes the area through the tree, not through the object's own createArea(), which the id
    // test calls when it wants ids registered. The result may be dropped when a parent is given,
    // because the parent then keeps the area; without a parent the caller's pointer is what holds
    // it.
    KwPtr<Area> make(KwNameEnum name, FObject* by, Area* parent = nullptr)
    {
        KwPtr<Area> a = tree->createArea(KwName(name), by);
        if (parent)
            parent->appendChild(a.get());
        return a;
    }
};

// The class of the pushed area alone decides what the context still remembers. An inline viewport,
// for example, keeps the line open but drops the last text, while a block drops both and leaves
// the page as it was.
TEST_F(AreaStackTest, PushedClassDecidesLineTextAndPage)
{
    ASSERT_TRUE(doc.errors.empty());
    struct Case {
        KwNameEnum pushed;
        bool keepsLine;
        bool keepsText; // else: the pushed area when it is text, or none
        bool becomesPage;
    } cases[] = {
        { KN_InlineArea, true, true, false },
        { KN_BidiOverrideArea, true, true, false },
        { KN_TextArea, true, false, false },
        { KN_LineArea, false, false, false },
        { KN_BlockArea, false, false, false },
        { KN_InlineViewportArea, true, false, false },
        { KN_PageViewportArea, false, false, true },
    };
    for (const Case& c : cases) {
        KwPtr<Area> holder = make(KN_BlockArea, block);
        KwPtr<Area> line = make(KN_LineArea, block, holder.get());
        KwPtr<Area> text = make(KN_TextArea, inline1, line.get());
        KwPtr<Area> page = make(KN_PageViewportArea, sequence);
        // The four slots are filled afresh in each round, since the pushed area is not popped and
        // would otherwise show up in the next row.
        ctx->setCurrentArea(line.get());
        ctx->setCurrentLineArea(line.get());
        ctx->setLastTextArea(text.get());
        ctx->setCurrentPage(page.get());
        // Even the page viewport is hung under the line and generated by the inline. That makes no
        // sense as a layout, but the rows then differ in nothing but the class.
        KwPtr<Area> pushed = make(c.pushed, inline1, line.get());
        EXPECT_EQ(ctx->pushArea(pushed.get()), pushed.get());
        std::string name;
        SCOPED_TRACE(KwName(c.pushed).toString().toUTF8String(name));
        EXPECT_EQ(ctx->getCurrentArea(), pushed.get());
        // A pushed line or text takes over its own slot, so these two classes are compared with
        // the pushed area; for the others the old value either stays or becomes null.
        if (c.pushed == KN_LineArea)
            EXPECT_EQ(ctx->getCurrentLineArea(), pushed.get());
        else
            EXPECT_EQ(ctx->getCurrentLineArea(), c.keepsLine ? line.get() : nullptr);
        if (c.pushed == KN_TextArea)
            EXPECT_EQ(ctx->getLastTextArea(), pushed.get());
        else
            EXPECT_EQ(ctx->getLastTextArea(), c.keepsText ? text.get() : nullptr);
        // A page viewport replaces the current page; for the other classes the page set above has
        // to survive the push.
        EXPECT_EQ(ctx->getCurrentPage(), c.becomesPage ? pushed.get() : page.get());
    }
}

// Pushing the viewport clears the last text. Popping it must leave a text again, so that the line
// has a character standing for the object.
TEST_F(AreaStackTest, ClosingAnInlineObjectLeavesAPlaceholderText)
{
    KwPtr<Area> holder = make(KN_BlockArea, block);
    KwPtr<Area> line = make(KN_LineArea, block, holder.get());
    ctx->setCurrentArea(holder.get());
    ctx->pushArea(line.get());
    KwPtr<Area> viewport = make(KN_InlineViewportArea, inline1, line.get());
    ctx->pushArea(viewport.get());
    ctx->popArea();
    EXPECT_EQ(ctx->getCurrentArea(), line.get());
    TextArea* placeholder = ctx->getLastTextArea();
    ASSERT_NE(placeholder, nullptr);
    EXPECT_TRUE(placeholder->hasTextFlag(TextAreaFlag::OBJECT_PLACEHOLDER));
    // U+FFFC is Unicode's object replacement character, which stands in a text for an embedded
    // object.
    EXPECT_EQ(placeholder->getText(), UnicodeString(char16_t(0xFFFC)));
    // The placeholder is no link (the node flag of the same bit).
    EXPECT_FALSE(placeholder->isLink());
    // Made while the object is still the current area.
    EXPECT_EQ(placeholder->getParentNode(), viewport.get());
    // Closing the line also forgets the last text, so the placeholder cannot be taken for the
    // neighbour of a text in a later line.
    ctx->popArea(); // the line
    EXPECT_EQ(ctx->getCurrentLineArea(), nullptr);
    EXPECT_EQ(ctx->getLastTextArea(), nullptr);
}

// Popping the area root marks the end of the document: it triggers one more resolution walk, and
// the root stays the current area instead of leaving the context with none.
TEST_F(AreaStackTest, PoppingTheRootResolvesAndStays)
{
    KwPtr<Area> root = make(KN_AreaRoot, nullptr);
    ctx->pushArea(root.get());
    const int32_t before = ctx->getResolutionCount();
    ctx->popArea();
    EXPECT_EQ(ctx->getCurrentArea(), root.get());
    EXPECT_EQ(ctx->getResolutionCount(), before + 1);
}

// Rebuilds by hand the state after an inner block has interrupted a line: the first line holds
// both inlines, the inner block's area follows it, and the text "two" is next. Opening a line must
// then wrap it in second parts of both inlines.
TEST_F(AreaStackTest, NewLineReopensTwoNestedInlinesAsSplitParts)
{
    ASSERT_TRUE(block && inner && inline1 && inline2);
    KwPtr<Area> blockArea = make(KN_BlockArea, block);
    KwPtr<Area> line = make(KN_LineArea, block, blockArea.get());
    KwPtr<Area> i1 = make(KN_InlineArea, inline1, line.get());
    KwPtr<Area> i2 = make(KN_InlineArea, inline2, i1.get());
    make(KN_TextArea, inline2, i2.get());
    make(KN_BlockArea, inner, blockArea.get());
    // The block area is current and no line is open, which is how the context stands when the
    // inner block has been closed.
    ctx->setCurrentArea(blockArea.get());
    // The loop stands on the text after the inner block.
    KwNode* two = inline2->getLastChild();
    ASSERT_TRUE(two && two->isText());
    // openLineArea() is told nothing about the inlines. It can find them from the current node,
    // whose ancestors inline2 and inline1 lie inside the block.
    ctx->setCurrentNode(two, false);

    ctx->openLineArea();
    LineArea* newLine = ctx->getCurrentLineArea();
    ASSERT_NE(newLine, nullptr);
    EXPECT_NE(newLine, line.get());
    Area* p1 = newLine->getFirstChildArea();
    ASSERT_NE(p1, nullptr);
    EXPECT_EQ(p1->getGeneratedBy(), inline1);
    // The new part points back to the part it continues, so the two areas of one inline can be
    // told from two separate inlines.
    EXPECT_EQ(p1->getPreviousContinued(), i1.get());
    Area* p2 = p1->getFirstChildArea();
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(p2->getGeneratedBy(), inline2);
    EXPECT_EQ(p2->getPreviousContinued(), i2.get());
    // The innermost reopened part becomes current, so the text that follows lands inside both
    // inlines.
    EXPECT_EQ(ctx->getCurrentArea(), p2);
    // The first parts stay in the old line.
    EXPECT_EQ(line->getFirstChildArea(), i1.get());
    EXPECT_EQ(i1->getLastChildArea(), i2.get());
}

// Leaving an area takes its subtree's ids out of the maps, but an entry goes only if it still
// points into that subtree. Here "a" points to the area itself and is removed, while "b" points to
// another area and stays, although a child carries that id as well.
TEST_F(AreaStackTest, LeaveAreaRemovesOnlyItsOwnIds)
{
    KwPtr<Area> parent = make(KN_BlockArea, block);
    KwPtr<Area> mine = make(KN_BlockArea, block, parent.get());
    KwPtr<Area> child = make(KN_InlineArea, inline1, mine.get());
    KwPtr<Area> elsewhere = make(KN_InlineArea, inline2);
    // The flag is set by hand on the two areas that carry ids, as createArea() does for areas of
    // objects with an id (tested further down).
    for (Area* a : { mine.get(), child.get() })
        a->setFlag(AreaFlag::MAY_BE_DESTINATION, true);
    mine->setTrait(FPName(KN_id), KwValue(UnicodeString(u"a"), KW_UNIT_TEXT));
    child->setTrait(FPName(KN_id), KwValue(UnicodeString(u"b"), KW_UNIT_TEXT));
    ctx->setAreaId(KwName("a"), mine.get());
    ctx->setPassAreaId(KwName("a"), mine.get());
    ctx->setAreaId(KwName("b"), elsewhere.get()); // the map holds another area for b
    ctx->setCurrentArea(mine.get());
    ctx->leaveArea(mine.get());
    EXPECT_FALSE(ctx->getIdAreaMap()->contains(KwName("a")));
    EXPECT_FALSE(ctx->getPassIdAreaMap()->contains(KwName("a")));
    EXPECT_EQ(ctx->getAreaById(KwName("b")), elsewhere.get());
    // Leaving detaches the area and makes its former parent current, so formatting can go on where
    // it stood before the push.
    EXPECT_EQ(ctx->getCurrentArea(), parent.get());
    EXPECT_EQ(mine->getParentNode(), nullptr);
}

// An open area taken back out gives back the room its opening took: the
// next block stacks where it began, the next inline starts where it did.
TEST(FContextAreas, LeavingAnOpenAreaGivesBackTheRoomItsOpeningTook)
{
    FOLoaded doc(foDocument(
        "<fo:layout-master-set><fo:simple-page-master master-name='m'>"
        "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
        "<fo:page-sequence master-reference='m'><fo:flow flow-name='xsl-region-body'>"
        "<fo:block>first</fo:block>"
        "<fo:block space-before='6pt'><fo:inline>x</fo:inline></fo:block>"
        "</fo:flow></fo:page-sequence>"));
    ASSERT_TRUE(doc.errors.empty());
    AreaTree* tree = doc.formatter->getAreaTree();
    KwPtr<FContext> ctx = makeKw<FContext>();
    doc.formatter->setContext(ctx.get());
    FObject* flowFO = findFO(doc.root(), "flow");
    FObject* first = findFO(doc.root(), "block");
    FObject* spaced = findFO(doc.root(), "block", 1);
    FObject* inlineFO = findFO(doc.root(), "inline");

    KwPtr<Area> flowArea = tree->createArea(KwName(KN_NormalFlowReferenceArea), flowFO);
    auto* flow = kw_cast<FlowReferenceArea>(flowArea.get());
    ctx->pushArea(flow);
    ctx->pushArea(first->createArea(KwName(KN_BlockArea), flow).get());
    ctx->popArea();
    // A copy taken after the first block is closed. It is the mark that the flow has to return to
    // once the second block is taken out again.
    const RyLengthRange end = flow->getStackingEnd();

    KwPtr<Area> block = spaced->createArea(KwName(KN_BlockArea), flow);
    ctx->pushArea(block.get());
    // Its space-before.
    ASSERT_NEAR(flow->getStackingEnd().getOptimum().getValue(), end.getOptimum().getValue() + 6.0f, 0.01f);
    ctx->leaveArea(block.get());
    EXPECT_NEAR(flow->getStackingEnd().getOptimum().getValue(), end.getOptimum().getValue(), 0.01f);
    // The minimum is compared as well as the optimum, because a range restored in one part only
    // would still shift later stacking.
    EXPECT_NEAR(flow->getStackingEnd().getMinimum().getValue(), end.getMinimum().getValue(), 0.01f);
    EXPECT_EQ(ctx->getCurrentArea(), flow);
    EXPECT_EQ(block->getParentNode(), nullptr);

    // In a line: the space the inline took at its start goes back.
    KwPtr<Area> holder = spaced->createArea(KwName(KN_BlockArea), flow);
    ctx->pushArea(holder.get());
    KwPtr<Area> line = spaced->createArea(KwName(KN_LineArea), holder.get());
    ctx->pushArea(line.get());
    const RyLengthRange used = line->getContentAmount();
    KwPtr<Area> inl = inlineFO->createArea(KwName(KN_InlineArea), line.get());
    // The space is put on the area before the push, as the push books it in the line: 4 is added
    // to the line's content amount there and taken off again by leaveArea().
    kw_cast<NormalArea>(inl.get())->getSpaceBefore() = RySpace(KwLength(4), RySpace::SS_FORCING);
    ctx->pushArea(inl.get());
    ASSERT_NEAR(line->getContentAmount().getOptimum().getValue(), used.getOptimum().getValue() + 4.0f, 0.01f);
    ctx->leaveArea(inl.get());
    EXPECT_NEAR(line->getContentAmount().getOptimum().getValue(), used.getOptimum().getValue(), 0.01f);
    EXPECT_EQ(ctx->getCurrentArea(), line.get());
    EXPECT_EQ(ctx->getCurrentLineArea(), line.get());
    // A text took its width as well.
    KwPtr<Area> text = inlineFO->createArea(KwName(KN_TextArea), line.get());
    // The width is set before the push for the same reason. With no space at its start, the text
    // adds exactly its 5, so the line grows from used to used + 5 and must come back to used.
    text->setIPDim(KwLength(5));
    ctx->pushArea(text.get());
    ASSERT_NEAR(line->getContentAmount().getOptimum().getValue(), used.getOptimum().getValue() + 5.0f, 0.01f);
    ctx->leaveArea(text.get());
    EXPECT_NEAR(line->getContentAmount().getOptimum().getValue(), used.getOptimum().getValue(), 0.01f);
    // Leaving the open line itself books nothing back in the flow: a line
    // took nothing of it when it opened.
    const RyLengthRange beforeLine = flow->getStackingEnd();
    // A line that is left also stops being the current line, and the holder block becomes current
    // again. If its height were taken off the flow here, the stacking end would fall below the
    // value read just before.
    ctx->leaveArea(line.get());
    EXPECT_EQ(ctx->getCurrentLineArea(), nullptr);
    EXPECT_EQ(ctx->getCurrentArea(), holder.get());
    EXPECT_NEAR(flow->getStackingEnd().getOptimum().getValue(), beforeLine.getOptimum().getValue(), 0.01f);
}

// Two maps are checked. The map of the current pass takes the new area in every row, whereas the
// general id map keeps an area that already lies on a page and gives up one that does not.
TEST_F(AreaStackTest, CreateAreaRegistersIdsInTheFirstPass)
{
    KwPtr<Area> page = make(KN_PageViewportArea, sequence);
    KwPtr<Area> onPage = make(KN_BlockArea, block, page.get());
    // Has no page above it, so an id that points to it counts as not yet placed.
    KwPtr<Area> offPage = make(KN_BlockArea, block);

    struct Case {
        const char* what;
        Area* heldBefore; // the id map's area for "outer" before, or none
        bool expectStored; // the new area replaces it in the id map
    } cases[] = {
        { "new id", nullptr, true },
        { "held on a page", onPage.get(), false },
        { "held on no page", offPage.get(), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both maps start empty in each row; otherwise the area registered by the row before would
        // be the one held for "outer".
        ctx->getIdAreaMap()->clear();
        ctx->getPassIdAreaMap()->clear();
        if (c.heldBefore)
            ctx->setAreaId(KwName("outer"), c.heldBefore);
        // No parent is given, so the new area itself lies on no page. Being placed is therefore
        // not what lets it into the map.
        KwPtr<Area> made = block->createArea(KwName(KN_BlockArea), nullptr);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(ctx->getAreaById(KwName("outer")), c.expectStored ? made.get() : c.heldBefore);
        EXPECT_EQ(ctx->getPassIdAreaMap()->get(KwName("outer")), made.get());
        EXPECT_TRUE(made->getFlag(AreaFlag::MAY_BE_DESTINATION));
    }

    // An area of a child registers the ancestors' ids and carries the id of
    // the ancestor it stands for.
    ctx->getIdAreaMap()->clear();
    ctx->getPassIdAreaMap()->clear();
    // Only "i2" is held by an area on a page. The text inside i2 must leave that entry alone, yet
    // still register itself for "i1" and "outer", which nothing holds.
    ctx->setAreaId(KwName("i2"), onPage.get());
    KwNode* text = inline2->getFirstChild();
    ASSERT_TRUE(text && text->isFO());
    KwPtr<Area> t = static_cast<FObject*>(text)->createArea(KwName(KN_TextArea), nullptr);
    EXPECT_EQ(ctx->getAreaById(KwName("i2")), onPage.get());
    EXPECT_EQ(ctx->getAreaById(KwName("i1")), t.get());
    EXPECT_EQ(ctx->getAreaById(KwName("outer")), t.get());
    EXPECT_FALSE(t->getTrait(FPName(KN_id)).isNull());

    // A trial pass registers nothing.
    ctx->getIdAreaMap()->clear();
    // The flag is switched on around the single call and off again. The result of createArea() is
    // dropped, since only the id map matters here.
    ctx->setTrialPass(true);
    block->createArea(KwName(KN_BlockArea), nullptr);
    ctx->setTrialPass(false);
    EXPECT_FALSE(ctx->getIdAreaMap()->contains(KwName("outer")));
}

} // namespace

namespace {

// A region of 200 by 300 lies inside a page of 400 by 600. The four numbers differ, so a result
// shows which area and which direction was measured.
TEST_F(AreaStackTest, PercentageBasesAndUnitsMeasuredOnAreas)
{
    KwPtr<Area> page = make(KN_PageViewportArea, sequence);
    KwPtr<Area> pageRef = make(KN_PageReferenceArea, sequence, page.get());
    pageRef->setIPDim(KwLength(400));
    pageRef->setBPDim(KwLength(600));
    KwPtr<Area> region = make(KN_RegionReferenceArea, block, pageRef.get());
    region->setIPDim(KwLength(200));
    region->setBPDim(KwLength(300));
    ctx->setCurrentArea(region.get());
    ctx->setCurrentPage(page.get());

    struct Case {
        // Margins, indents and padding take the inline size of the region even where they apply in
        // the block direction: padding-before gives 200, not 300. space-before and color have no
        // base and give null.
        KwNameEnum property;
        float expected; // NaN: unknown
    } cases[] = {
        { KN_inline_progression_dimension, 200 },
        { KN_block_progression_dimension, 300 },
        { KN_margin_left, 200 },
        { KN_start_indent, 200 },
        { KN_padding_before, 200 },
        { KN_space_before, NAN },
        { KN_color, NAN },
    };
    for (const Case& c : cases) {
        std::string name;
        SCOPED_TRACE(KwName(c.property).toString().toUTF8String(name));
        const KwValue base = block->getPercentageBase(FPName(c.property), nullptr);
        // NaN never compares equal, not even to itself, so the rows without a base are recognised
        // by isnan and not by a comparison.
        if (std::isnan(c.expected))
            EXPECT_TRUE(base.isNull());
        else
            EXPECT_NEAR(KwLength(base).getValue(), c.expected, 0.01);
    }
    // Units measured on the page and the reference area.
    struct Unit {
        // The value is 10 in each row. The viewport units are hundredths of the page: 10 vw is 10%
        // of 400 = 40, 10 vh is 60, and vmin takes the smaller side, 40. The reference unit is a
        // plain factor: 10 x 200 = 2000, or 10 x 300 = 3000 for the block direction.
        KwUnitType unit;
        KwNameEnum property;
        float expected;
    } units[] = {
        { KW_UNIT_VW, KN_margin_left, 40 },
        { KW_UNIT_VH, KN_margin_left, 60 },
        { KW_UNIT_VMIN, KN_margin_left, 40 },
        { KW_UNIT_REFERENCE, KN_margin_left, 2000 },
        { KW_UNIT_REFERENCE, KN_block_progression_dimension, 3000 },
    };
    for (const Unit& u : units) {
        const KwValue v = resolveRelativeUnits(KwValue(10.0f, u.unit), FPName(u.property), block);
        EXPECT_NEAR(KwLength(v).getValue(), u.expected, 0.01) << int(u.unit);
    }
    // The viewport units depend on the current page. Without one the result is null and not a
    // length of zero, so callers have to test for it.
    ctx->setCurrentPage(nullptr);
    EXPECT_TRUE(
        resolveRelativeUnits(KwValue(10.0f, KW_UNIT_VW), FPName(KN_margin_left), block).isNull());

    // Without a context nothing is measured.
    doc.formatter->setContext(nullptr);
    EXPECT_TRUE(block->getPercentageBase(FPName(KN_margin_left), nullptr).isNull());
}

} // namespace

namespace {

// Deferred texts of a page are looked at when the page is done; those that
// wait for an id are filed under it and looked at again every tenth page
// (and at the end), only once their id is known.
TEST_F(AreaStackTest, DeferredTextsWaitForTheirIdAndAreLookedAtEveryTenthPage)
{
    // Two documents share one context: this one supplies the citation objects and collects the
    // error, while the fixture's document supplies the pages. The id "later" is set during the run
    // and "never" is not.
    FOLoaded cites(foDocument("<fo:layout-master-set><fo:simple-page-master master-name='m'>"
                              "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                              "<fo:page-sequence master-reference='m'><fo:flow flow-name='xsl-region-body'>"
                              "<fo:block><fo:page-number-citation ref-id='later'/>"
                              "<fo:page-number-citation ref-id='never'/></fo:block>"
                              "</fo:flow></fo:page-sequence>"));
    cites.formatter->setContext(ctx.get());
    KwPtr<Area> root = make(KN_AreaRoot, doc.root());
    ctx->pushArea(root.get());
    // Builds an inline with a text on the page and files the text as deferred. The local pointers
    // end here; the page keeps the areas in its tree.
    auto citation = [&](Area* page, FObject* by) {
        KwPtr<Area> inl = make(KN_InlineArea, by, page);
        KwPtr<Area> text = make(KN_TextArea, by, inl.get());
        ctx->addUnresolvedArea(text.get());
    };
    std::vector<int32_t> walkedAt;
    // Each round is one page of the run. Popping the page is the step that looks at the deferred
    // texts, so the citations and the id have to be in place before popArea().
    for (int32_t n = 1; n <= 25; ++n) {
        KwPtr<Area> page = make(KN_PageViewportArea, sequence, root.get());
        page->setTrait(FPName(KN_page_number), KwValue(n));
        ctx->pushArea(page.get());
        if (n == 3) {
            citation(page.get(), findFO(cites.root(), "page-number-citation"));
            citation(page.get(), findFO(cites.root(), "page-number-citation", 1));
        }
        // Set after the walk at page 10 and before the one at page 20. The text thus waits five
        // more pages although its id is known.
        if (n == 15)
            ctx->setAreaId(KwName("later"), page.get());
        // The count is read on both sides of the pop, so a walk is recorded under the page that
        // caused it.
        const int32_t before = ctx->getResolutionCount();
        ctx->popArea();
        if (ctx->getResolutionCount() != before)
            walkedAt.push_back(n);
        // Page 12 comes after the first walk. Both texts must still be waiting, since neither id
        // was known at page 10.
        if (n == 3 || n == 12) {
            EXPECT_EQ(ctx->getUnresolvedCount(), 2u) << n;
            // The pending check matters for page 3 alone, which holds the citations; on page 12
            // the second half makes it true at once.
            EXPECT_TRUE(page->hasPendingContent() || n != 3);
        }
    }
    EXPECT_EQ(walkedAt, (std::vector<int32_t> { 10, 20 }));
    EXPECT_EQ(ctx->getUnresolvedCount(), 1u); // "later" resolved at page 20
    cites.drain();
    // The third walk, after pages 10 and 20. It has to settle what is left, so the unknown id is
    // reported here and its text stops waiting.
    ctx->popArea(); // the root: end of the document
    EXPECT_EQ(ctx->getResolutionCount(), 3);
    cites.drain();
    ASSERT_EQ(cites.errors.size(), 1u);
    std::string message;
    // Placed at the citation's object.
    EXPECT_EQ(cites.errors.back().getMessage().toUTF8String(message).rfind(
                  "Unresolved id value: \"never\". (line 1, column ", 0),
        0u) << message;
    // Nothing waits any more: no page is held.
    EXPECT_EQ(ctx->getUnresolvedCount(), 0u);
    // The root's third child is page 3, the page that held the two citations.
    EXPECT_FALSE(root->getFirstChildArea()->getNextSiblingArea()->getNextSiblingArea()->hasPendingContent());
}

// Footnote numbers on pages 1 to 3, one more on no page, and a page-number
// citation on page 1, all registered as deferred texts.
struct FootnoteNumbersTest : ::testing::Test {
    FOLoaded doc { foDocument(
        "<fo:layout-master-set><fo:simple-page-master master-name='m'>"
        "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
        "<fo:page-sequence master-reference='m'><fo:flow flow-name='xsl-region-body'>"
        "<fo:block><fo:footnote><fo:inline><kwr:footnote-number/></fo:inline>"
        "<fo:footnote-body><fo:block/></fo:footnote-body></fo:footnote>"
        "<fo:page-number-citation ref-id='x'/></fo:block>"
        "</fo:flow></fo:page-sequence>") };
    AreaTree* tree = doc.formatter->getAreaTree();
    KwPtr<FContext> ctx = makeKw<FContext>();
    FObject* number = findFO(doc.root(), "footnote-number");
    FObject* citation = findFO(doc.root(), "page-number-citation");
    KwPtr<Area> root = tree->createArea(KwName(KN_AreaRoot), doc.root());
    std::vector<KwPtr<Area>> pages;

    FootnoteNumbersTest()
    {
        doc.formatter->setContext(ctx.get());
        // The pages hang under the root and carry their numbers as a trait; pages[0] is page 1. No
        // page sequence generates them, as the tests need nothing but the number.
        for (int32_t n = 1; n <= 3; ++n) {
            pages.push_back(tree->createArea(KwName(KN_PageViewportArea), nullptr));
            root->appendChild(pages.back().get());
            pages.back()->setTrait(FPName(KN_page_number), KwValue(n));
        }
    }

    // Makes an inline with a text, puts it on the given page, or on none when page is null, and
    // files the text as deferred.
    void text(FObject* by, Area* page)
    {
        KwPtr<Area> inl = tree->createArea(KwName(KN_InlineArea), by);
        if (page)
            page->appendChild(inl.get());
        KwPtr<Area> t = tree->createArea(KwName(KN_TextArea), by);
        inl->appendChild(t.get());
        ctx->addUnresolvedArea(t.get());
        // Holds the inline for the whole test. The one on no page has no parent to keep it, so its
        // text would otherwise hang on nothing but the context's list.
        kept.push_back(inl);
    }
    std::vector<KwPtr<Area>> kept;
};

// Five texts wait when the table starts: the citation, a number on each of three pages and a
// number on no page. At position 0 the last of these goes, leaving 4; each settled page then takes
// one more, down to the citation, which is no footnote number and must stay.
TEST_F(FootnoteNumbersTest, NumbersUpToTheFootnotePageBecomeFinal)
{
    ASSERT_NE(number, nullptr);
    ASSERT_NE(citation, nullptr);
    // Without footnote numbers the list stays as it is.
    text(citation, pages[0].get());
    ctx->renumberFootnotes(true);
    EXPECT_EQ(ctx->getUnresolvedCount(), 1u);

    for (const KwPtr<Area>& page : pages)
        text(number, page.get());
    text(number, nullptr);
    struct Case {
        int32_t page, column;
        size_t left;
    } cases[] = {
        { 0, 0, 4 }, // nothing final yet: only the one on no page goes
        { 1, 99, 3 }, // page 1 settled
        { 2, 99, 2 },
        { 3, 99, 1 }, // only the citation is left
    };
    for (const Case& c : cases) {
        // The position says how far footnotes are settled. Rows build on each other: the list is
        // not refilled, so a row takes away only what its page adds.
        ctx->setFootnoteNumberPosition(c.page, c.column);
        // The argument alternates from row to row, true for pages 0 and 2 and false for 1 and 3.
        // The expected counts fall evenly all the same.
        ctx->renumberFootnotes(c.page % 2 == 0);
        EXPECT_EQ(ctx->getUnresolvedCount(), c.left) << "page " << c.page;
    }
}

// Starting a page sequence copies its line-number properties to the area root. Values that cannot
// be used fall back: an interval of 0 becomes 1, and a reset of auto becomes none.
TEST(FContextSequence, LineNumberSettingsOnTheAreaRoot)
{
    struct Case {
        const char* attributes;
        int32_t interval;
        KwNameEnum reset;
    } cases[] = {
        { "", 1, KN_none },
        { "kwr:line-number-interval='5' kwr:line-number-reset='page'", 5, KN_page },
        { "kwr:line-number-interval='0' kwr:line-number-reset='column'", 1, KN_column },
        // auto is no reset rule of the area root
        { "kwr:line-number-reset='auto'", 1, KN_none },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        FOLoaded doc(foDocument(
            std::string("<fo:layout-master-set><fo:simple-page-master master-name='m'>"
                        "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                        "<fo:page-sequence master-reference='m' ")
            + c.attributes + "><fo:flow flow-name='xsl-region-body'><fo:block/></fo:flow>"
            "</fo:page-sequence>"));
        ASSERT_TRUE(doc.errors.empty());
        AreaTree* tree = doc.formatter->getAreaTree();
        KwPtr<Area> root = tree->createArea(KwName(KN_AreaRoot), doc.root());
        // The root has to be in the tree before startPageSequence(), which is given only the
        // page-sequence and not the root that receives the settings.
        tree->appendChild(root.get());
        ASSERT_EQ(tree->getAreaRoot(), root.get());
        KwPtr<FContext> ctx = makeKw<FContext>();
        ctx->startPageSequence(findFO(doc.root(), "page-sequence"));
        auto* r = kw_cast<AreaRoot>(root.get());
        EXPECT_EQ(r->getLineNumberInterval(), c.interval);
        EXPECT_EQ(r->getLineNumberReset(), KwName(c.reset));
    }
}

// Trimming depends on where the text stands. "a  " before an inline collapses to "a " and keeps
// that space, because the line goes on. Both linefeed rows give "a", since the linefeed has
// already become a space at the block's start. With white-space-treatment preserve the runs still
// collapse, but the edge spaces stay.
TEST(FObjectHooks, SpacesTrimmedAtBlockEdges)
{
    struct Case {
        const char* content;
        const char16_t* expected; // the first text after its begin step
    } cases[] = {
        // White-space treatment runs first: linefeeds become spaces and
        // runs of spaces collapse (white-space-collapse true).
        { "  a", u"a" },
        { "a  <fo:inline>b</fo:inline>", u"a " },
        { "\n  a", u"a" },
        { "<fo:block kwr:remove-leading-linefeed='true'>\n  a</fo:block>", u"a" },
        { "<fo:block kwr:remove-leading-linefeed='false'>\n  a</fo:block>", u"a" },
        { "<fo:block white-space-treatment='preserve'>  a  </fo:block>", u" a " },
    };
    for (const Case& c : cases) {
        FOLoaded doc(foDocument(
            std::string(
                "<fo:layout-master-set><fo:simple-page-master master-name='m'>"
                "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                "<fo:page-sequence master-reference='m'><fo:flow flow-name='xsl-region-body'>"
                "<fo:block>")
            + c.content + "</fo:block></fo:flow></fo:page-sequence>"));
        SCOPED_TRACE(c.content);
        KwPtr<FContext> ctx = makeKw<FContext>();
        doc.formatter->setContext(ctx.get());
        KwNode* text = nullptr;
        // Walks in document order to the first text, however deep it lies, so the same loop serves
        // rows with and without an inner block.
        for (KwNode* n = doc.root(); n && !text; n = n->getNextInSubtree(doc.root())) {
            if (n->isText())
                text = n;
        }
        ASSERT_NE(text, nullptr);
        FObject* fo = static_cast<FObject*>(text);
        // The text is changed by the begin step, so it is read between the two calls. The flags
        // follow the same order: FORMATTING is set from begin to end, FORMATTED from the end on.
        fo->beginFormat();
        EXPECT_TRUE(fo->getFlag(FOFlag::FORMATTING));
        EXPECT_FALSE(fo->getFlag(FOFlag::FORMATTED));
        EXPECT_EQ(fo->getText(), UnicodeString(c.expected));
        fo->endFormat();
        EXPECT_FALSE(fo->getFlag(FOFlag::FORMATTING));
        EXPECT_TRUE(fo->getFlag(FOFlag::FORMATTED));
    }
}

} // namespace

namespace {

// The container's own size is inherited: 20pt from the flow. Storing it on the container gives
// condensing a value to change, and the block's 50% then follows that value.
TEST(FObjectHooks, CondensingElementKeepsItsFontSizeAndStretch)
{
    FOLoaded doc(foDocument(
        "<fo:layout-master-set><fo:simple-page-master master-name='m'>"
        "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
        "<fo:page-sequence master-reference='m'>"
        "<fo:flow flow-name='xsl-region-body' font-size='20pt'>"
        "<fo:block-container kwr:overflow-condense='font-size'>"
        "<fo:block font-size='50%' font-stretch='condensed'>x</fo:block></fo:block-container>"
        "<fo:block kwr:overflow-condense='none'>y</fo:block>"
        "</fo:flow></fo:page-sequence>"));
    ASSERT_TRUE(doc.errors.empty());
    KwPtr<FContext> ctx = makeKw<FContext>();
    doc.formatter->setContext(ctx.get());
    FObject* container = findFO(doc.root(), "block-container");
    FObject* inner = findFO(doc.root(), "block");
    FObject* plain = findFO(doc.root(), "block", 1);
    // Begun in document order, the container before its content, because the inner block inherits
    // from it.
    for (FObject* o : { container, inner, plain })
        o->beginFormat();
    // Only the condensing element stores its values; the content inherits
    // from it, so a condensed size reaches the content on the next layout.
    ASSERT_TRUE(container->hasExplicitProperty(FPName(KN_font_size)));
    EXPECT_TRUE(container->hasExplicitProperty(FPName(KN_font_stretch)));
    EXPECT_TRUE(KwLength(container->getExplicitProperty(FPName(KN_font_size)))
            .isAlmostEqual(KwLength(20.0f, KW_UNIT_PT), 0.001f));
    // The inner block's size works out as 50% of 20pt = 10pt. Had that been stored on it, a
    // smaller size on the container would no longer reach it.
    EXPECT_FALSE(KwLength(inner->getExplicitProperty(FPName(KN_font_size)))
            .isAlmostEqual(KwLength(10.0f, KW_UNIT_PT), 0.001f));
    EXPECT_FALSE(plain->hasExplicitProperty(FPName(KN_font_size)));
    EXPECT_FALSE(plain->hasExplicitProperty(FPName(KN_font_stretch)));
}

// The content after the initial-property-set is copied into that element and laid out there with
// the first-line properties. The second row has two nodes to copy, the text "abc" and the inline;
// the first has none, so no pass is run.
TEST(FObjectHooks, FirstLinePassLaysOutACopyAndSkipsTheOwnContent)
{
    struct Case {
        const char* content; // of the block, after the initial property set
        size_t copies;
    } cases[] = {
        { "", 0 },
        { "abc<fo:inline id='own'>def</fo:inline>", 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        FOLoaded doc(foDocument(
            std::string("<fo:layout-master-set><fo:simple-page-master master-name='m'>"
                        "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                        "<fo:page-sequence master-reference='m'>"
                        "<fo:flow flow-name='xsl-region-body'><fo:block wrap-option='wrap'>"
                        "<fo:initial-property-set font-weight='bold'/>")
            + c.content + "</fo:block></fo:flow></fo:page-sequence>"));
        ASSERT_TRUE(doc.errors.empty());
        AreaTree* tree = doc.formatter->getAreaTree();
        KwPtr<FContext> ctx = makeKw<FContext>();
        doc.formatter->setContext(ctx.get());
        FObject* block = findFO(doc.root(), "block");
        FObject* set = findFO(doc.root(), "initial-property-set");
        // The steps that a full run would take are done by hand: the context is initialised, then
        // root, flow and block areas are made, sized and pushed from the outside in, so the block
        // area is current when the element is formatted.
        ctx->initialize(static_cast<FObject*>(doc.root()));
        KwPtr<Area> root = tree->createArea(KwName(KN_AreaRoot), static_cast<FObject*>(doc.root()));
        // A reference area wide enough for the whole copy on its first line.
        KwPtr<Area> flowArea = tree->createArea(KwName(KN_NormalFlowReferenceArea), block);
        flowArea->setIPDim(KwLength(400.0f, KW_UNIT_PT));
        root->appendChild(flowArea.get());
        KwPtr<Area> blockArea = tree->createArea(KwName(KN_BlockArea), block);
        blockArea->setIPDim(KwLength(400.0f, KW_UNIT_PT));
        flowArea->appendChild(blockArea.get());
        ctx->pushArea(root.get());
        ctx->pushArea(flowArea.get());
        ctx->pushArea(blockArea.get());
        // Puts the loop just before the element, so that the next format step is the element
        // itself and not the start of the document.
        ctx->previousNodeFrom(set, false);
        // The element's format step opens its line and runs the pass.
        ASSERT_EQ(ctx->formatNextNode(), set);

        size_t copies = 0;
        // The copies are children of the element. It is empty in the source, so its child count is
        // the number of nodes copied.
        for (KwNode* n = set->getFirstChild(); n; n = n->getNextSibling())
            ++copies;
        EXPECT_EQ(copies, c.copies);
        if (c.copies == 0) {
            // Nothing follows: the loop goes on where it stood.
            EXPECT_EQ(ctx->peekNextFONode(), set);
            continue;
        }
        // The copy is the element's content, laid out and ended with it.
        EXPECT_EQ(set->getFirstChild()->getText(), UnicodeString(u"abc"));
        EXPECT_TRUE(set->getFlag(FOFlag::FORMATTED));
        EXPECT_TRUE(findFO(set, "inline")->getFlag(FOFlag::FORMATTED));
        // The block's own inline was begun (refined) but left no area, and the
        // block's wrap-option is back.
        FObject* own = findFO(block, "inline", 1);
        ASSERT_NE(own, nullptr);
        EXPECT_TRUE(own->getFlag(FOFlag::FORMATTING));
        // (The copy's own inline area may carry the id; none comes from the
        // block's inline.)
        Area* byId = ctx->getAreaById(KwName("own"));
        // The copied inline has the same id as the original. What counts is therefore who
        // generated the registered area, not whether there is one.
        EXPECT_TRUE(!byId || byId->getGeneratedBy() != own);
        EXPECT_EQ(block->getComputedProperty(FPName(KN_wrap_option)).getNameValue(), KN_wrap);
        // The block's own content is not laid out again: its end comes next.
        bool post = false;
        // With post true the node is met on its way out: the block is offered for its end step,
        // which shows that its remaining children are skipped.
        EXPECT_EQ(ctx->peekNextFONode(&post), block);
        EXPECT_TRUE(post);
    }
}

// The context keeps one candidate to restart from and prefers the earliest that lies on a page and
// has content. Each row sets one area, offers a second and asks for the answer.
TEST_F(AreaStackTest, RestartAreaChoice)
{
    KwPtr<Area> page = make(KN_PageViewportArea, sequence);
    // Blocks in document order; "full" ones lie on the page and have content.
    auto block = [&](bool onPage, bool content) {
        KwPtr<Area> a = make(KN_BlockArea, this->block, onPage ? page.get() : nullptr);
        if (content)
            make(KN_BlockArea, this->block, a.get());
        return a;
    };
    // The order of creation is the order on the page, which is what makes one area earlier than
    // another in the rows.
    KwPtr<Area> early = block(true, true);
    KwPtr<Area> late = block(true, true);
    KwPtr<Area> empty = block(true, false);
    KwPtr<Area> loose = block(false, true);

    struct Case {
        const char* what;
        Area* kept;
        Area* offered;
        Area* expected; // what getRestartArea answers afterwards
    } cases[] = {
        { "nothing kept", nullptr, late.get(), late.get() },
        { "a later one does not replace a placed earlier one", early.get(), late.get(),
            early.get() },
        { "an earlier one replaces a later one", late.get(), early.get(), early.get() },
        { "an empty kept area gives way", empty.get(), late.get(), late.get() },
        { "an area on no page gives way", loose.get(), early.get(), early.get() },
        { "null clears an area that is not placed", loose.get(), nullptr, nullptr },
        { "an empty candidate is kept but not answered", nullptr, empty.get(), nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared first, since a placed area kept from the row before would win over a later one
        // and spoil the next row.
        ctx->clearRestartArea();
        ctx->setRestartArea(c.kept);
        ctx->setRestartArea(c.offered);
        // The answer may differ from what is stored: an empty area can be kept as a candidate, yet
        // null is answered and hasRestartArea() says false.
        EXPECT_EQ(ctx->getRestartArea(), c.expected);
        EXPECT_EQ(ctx->hasRestartArea(), c.expected != nullptr);
    }
    // Flushing checks the kept area (no restart is possible yet) and forgets it.
    ctx->setRestartArea(early.get());
    ctx->flushPendingReflow();
    EXPECT_FALSE(ctx->hasRestartArea());
}

} // namespace
