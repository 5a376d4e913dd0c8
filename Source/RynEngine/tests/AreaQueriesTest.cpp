/*
 * Checks the questions an area answers about its place in the tree and its geometry, from leading
 * position and page numbers to clipping and revision bars. The trees are built by hand from areas
 * without a formatting object, so the answers come from the links, flags, attributes and traits a
 * test sets. Several queries climb from an area through its ancestors, and the tests pin down
 * where that climb ends. Two small subclasses supply column numbers and an unfinished state on
 * demand. The top area of a tree is held by a local pointer, and the areas below it by their
 * parents.
 */
#include "FOTestSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/AreaTree/PageAreas.h>
#include <RynEngine/Settings/RySettings.h>

#include "AreaTree/ReferenceHint.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>

using namespace RynEngine;

namespace {

// A column whose numbers are given, as multi-column layout sets them.
class TestColumn : public ColumnReferenceArea {
public:
    // The number runs on past the count, so column 5 of 2 is valid input. A span of 0 means the
    // column is not spanned.
    TestColumn(KwDocument* owner, int32_t number, int32_t count, int32_t span)
        : ColumnReferenceArea(owner), number_(number), count_(count), span_(span)
    {
    }
    int32_t getColumnNumber() const override { return number_; }
    int32_t getColumnCount() const override { return count_; }
    int32_t getColumnSpan() const override { return span_; }

protected:
    // A protected destructor rules out stack objects and a direct delete by the tests, so they
    // create columns with new and hold them in a KwPtr.
    ~TestColumn() override = default;

private:
    int32_t number_;
    int32_t count_;
    int32_t span_;
};

// A block that reports unfinished content of its own while pending, as
// areas whose extent is settled later do.
class PendingBlock : public BlockArea {
public:
    explicit PendingBlock(KwDocument* owner) : BlockArea(owner) {}
    bool hasUnfinishedAreas() const override { return pending; }
    // Public so that a test can switch the answer while the block stays in the tree.
    bool pending = true;

protected:
    ~PendingBlock() override = default;

private:
    // Nothing reads it here. It is built and destroyed with the block, so its lifetime covers the
    // time in which such an area exists.
    UnfinishedReporter reporter_;
};

struct AreaQueriesTest : ::testing::Test {
    // The document has an empty master set and no pages; it is needed for the formatter and its
    // area tree.
    FOLoaded doc{foDocument("<fo:layout-master-set/>")};
    AreaTree* tree = doc.formatter->getAreaTree();

    // A null object is passed, so these areas have no formatting object to draw values from.
    KwPtr<Area> make(KwNameEnum name) { return tree->createArea(KwName(name), nullptr); }
    // A new area of the class appended to the parent (held by the parent).
    Area* add(Area* parent, KwNameEnum name)
    {
        KwPtr<Area> a = make(name);
        parent->appendChild(a.get());
        // The local pointer lets go on return, so the result is valid only while the parent, or
        // another pointer, holds the area.
        return a.get();
    }
};

TEST_F(AreaQueriesTest, LeadingAndTrailingInListItems)
{
    KwPtr<Area> flow = make(KN_NormalFlowReferenceArea);
    struct Case {
        const char* what;
        KwNameEnum before; // sibling before the label (KN_none: nothing)
        KwNameEnum between; // sibling between label and body
        KwNameEnum after; // sibling after the body
        bool bodyLeading;
        bool labelTrailing;
        bool bodyTrailing;
    };
    // Label and body stand side by side, so both can be leading and trailing in the item at once.
    // A positioned area between them is passed over, while a normal block there separates them:
    // the body is no longer leading and the label no longer trailing. In front of the label, even
    // a positioned area takes the leading place.
    const Case cases[] = {
        {"label and body", KN_none, KN_none, KN_none, true, true, true},
        {"positioned area between", KN_none, KN_AbsoluteViewportArea, KN_none, true, true, true},
        {"positioned area first", KN_AbsoluteViewportArea, KN_none, KN_none, false, true, true},
        {"normal block between", KN_none, KN_BlockArea, KN_none, false, false, true},
        {"normal block first", KN_BlockArea, KN_none, KN_none, false, true, true},
        {"normal block last", KN_none, KN_none, KN_BlockArea, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Area* item = add(flow.get(), KN_ListItemArea);
        if (c.before != KN_none)
            add(item, c.before);
        Area* label = add(item, KN_ListItemLabelArea);
        if (c.between != KN_none)
            add(item, c.between);
        Area* body = add(item, KN_ListItemBodyArea);
        if (c.after != KN_none)
            add(item, c.after);
        // A first child inherits its parent's position: the block is leading in the item just when
        // the body is.
        Area* inBody = add(body, KN_BlockArea);
        EXPECT_EQ(body->isLeadingIn(item), c.bodyLeading);
        EXPECT_EQ(inBody->isLeadingIn(item), c.bodyLeading);
        EXPECT_EQ(body->isLeadingInListItem(item), c.bodyLeading);
        EXPECT_EQ(label->isTrailingIn(item), c.labelTrailing);
        EXPECT_EQ(body->isTrailingIn(item), c.bodyTrailing);
        // The walk ends at the given ancestor, never above it.
        EXPECT_FALSE(inBody->isLeadingIn(nullptr));
        // Removing the item drops its whole subtree, so the pointers taken in this round end here.
        // It also leaves the flow empty, which the checks after the loop rely on.
        flow->removeChild(item);
    }
    // A later item is not leading in the flow; the first one is.
    Area* first = add(flow.get(), KN_ListItemArea);
    Area* second = add(flow.get(), KN_ListItemArea);
    EXPECT_TRUE(first->isLeadingIn(flow.get()));
    EXPECT_FALSE(second->isLeadingIn(flow.get()));
    EXPECT_TRUE(second->isTrailingIn(flow.get()));
    EXPECT_EQ(first->getNextSiblingNormalArea(), second);
    EXPECT_EQ(flow->getFirstChildNormalArea(), first);
    EXPECT_EQ(flow->getLastChildNormalArea(), second);
}

// A hint answers for the children of its own parent only, and the answer
// returns to the walk, or to the outer hint, when it ends.
TEST_F(AreaQueriesTest, ReferenceHintsAnswerForTheirParentsChildrenOnly)
{
    KwPtr<Area> page = make(KN_PageViewportArea);
    Area* region = add(page.get(), KN_RegionViewportArea);
    Area* regionRef = add(region, KN_RegionReferenceArea);
    Area* viewport = add(regionRef, KN_BlockViewportArea);
    Area* outer = add(viewport, KN_BlockArea);
    Area* inner = add(outer, KN_BlockArea);
    Area* line = add(inner, KN_LineArea);
    {
        // The hint is in force for the life of this object, so the braces in this test decide when
        // it ends.
        const ReferenceHint outerHint(viewport);
        EXPECT_EQ(outer->getContainingReferenceArea(), viewport);
        {
            // Children of outer are now answered by the hint. The area it names is viewport, since
            // outer is a plain block and not a reference area itself.
            const ReferenceHint innerHint(outer);
            EXPECT_EQ(inner->getContainingReferenceArea(), viewport);
            // Moved under another reference area: the hint no longer names
            // its parent.
            regionRef->appendChild(inner);
            EXPECT_EQ(inner->getContainingReferenceArea(), regionRef);
            // The line did not move itself, but its parent did, so its answer must follow the new
            // chain.
            EXPECT_EQ(line->getContainingReferenceArea(), regionRef);
            // Put back so that the checks after the inner scope find the line below viewport
            // again.
            outer->appendChild(inner);
        }
        // The inner hint is gone while the outer one still answers for its own parent. The line
        // has no hint for its parent, and its walk must reach the same viewport.
        EXPECT_EQ(ReferenceHint::forChildOf(outer), nullptr);
        EXPECT_EQ(ReferenceHint::forChildOf(viewport), viewport);
        EXPECT_EQ(line->getContainingReferenceArea(), viewport);
    }
    // With both hints ended, no answer may be left behind for a later query.
    EXPECT_EQ(ReferenceHint::forChildOf(viewport), nullptr);
}

TEST_F(AreaQueriesTest, ContainingAreas)
{
    KwPtr<Area> page = make(KN_PageViewportArea);
    Area* region = add(page.get(), KN_RegionViewportArea);
    Area* regionRef = add(region, KN_RegionReferenceArea);
    Area* viewport = add(regionRef, KN_BlockViewportArea);
    Area* block = add(viewport, KN_BlockArea);
    Area* line = add(block, KN_LineArea);
    Area* text = add(line, KN_TextArea);
    struct Case {
        Area* area;
        Area* reference;
        Area* blockArea;
        Area* lineArea;
    };
    // Each answer is the nearest matching ancestor, not the area itself. A line counts as a block
    // area here, so the text gets the line and not the block around it. Viewport and reference
    // areas count as well, which is why the block gets viewport for both.
    const Case cases[] = {
        {text, viewport, line, line},
        {block, viewport, viewport, nullptr},
        {viewport, regionRef, regionRef, nullptr},
        {regionRef, region, region, nullptr},
        {page.get(), nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area->getTypeName());
        EXPECT_EQ(c.area->getContainingReferenceArea(), c.reference);
        EXPECT_EQ(c.area->getContainingBlockArea(), c.blockArea);
        EXPECT_EQ(c.area->getContainingLineArea(), c.lineArea);
        EXPECT_EQ(c.area->getContainingPage(), page.get());
        // The page differs from the other cases: it is its own containing page, but it stands
        // above the region and so has none.
        EXPECT_EQ(c.area->getContainingRegion(), c.area == page.get() ? nullptr : region);
    }
    // A detached area answers through the page it recorded.
    KwPtr<Area> detached = make(KN_BlockArea);
    EXPECT_EQ(detached->getContainingPage(), nullptr);
    // With no parent to climb through, the page attribute is the only link to a page. Before it is
    // set the answer is null.
    detached->setAttribute(KwName(KN_page), KwValue(page.get()));
    EXPECT_EQ(detached->getContainingPage(), page.get());
    static_cast<PageViewportArea*>(page.get())->setPageNumber(4);
    EXPECT_EQ(detached->getPageNumber(), 4);
    // Only the direct parent counts: the block sits right in a viewport, while the viewport's own
    // parent is a reference area.
    EXPECT_TRUE(block->isChildOfViewportArea());
    EXPECT_FALSE(viewport->isChildOfViewportArea());
}

TEST_F(AreaQueriesTest, UnbreakableThroughKeepsUpToTheFlow)
{
    KwPtr<Area> region = make(KN_RegionReferenceArea);
    Area* flow = add(region.get(), KN_NormalFlowReferenceArea);
    Area* kept = add(flow, KN_BlockArea);
    Area* inKept = add(kept, KN_BlockArea);
    Area* line = add(inKept, KN_LineArea);
    Area* inlineArea = add(line, KN_InlineArea);
    Area* keptInline = add(line, KN_InlineArea);
    Area* inKeptInline = add(keptInline, KN_TextArea);
    Area* free = add(flow, KN_BlockArea);
    // Placed inside the kept block on purpose: the block below it is breakable all the same, so
    // the climb must end at the multi-column area before it reaches the keep.
    Area* multi = add(kept, KN_MultiColumnReferenceArea);
    Area* inMulti = add(multi, KN_BlockArea);
    kept->setFlag(AreaFlag::KEEP_TOGETHER, true);
    keptInline->setFlag(AreaFlag::KEEP_TOGETHER, true);
    region->setFlag(AreaFlag::KEEP_TOGETHER, true); // above the flow: no effect
    struct Case {
        const char* what;
        Area* area;
        bool unbreakable;
    };
    // The climb looks for a keep on the area or above it and ends at certain classes. For the
    // inline in the line it ends at the line, so the kept block further up does not count. The
    // text in the kept inline meets that keep before it gets to the line.
    const Case cases[] = {
        {"own keep", kept, true},
        {"inside a kept block", inKept, true},
        {"line area", line, false},
        {"inline in a line", inlineArea, false},
        {"inline in a kept inline", inKeptInline, true},
        {"block directly in the flow", free, false},
        {"the flow itself", flow, false},
        {"below a multi-column area", inMulti, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.area->isUnbreakable(), c.unbreakable) << c.what;
}

TEST_F(AreaQueriesTest, DerivedBlockProgressionRange)
{
    struct Case {
        float reference;
        float expected;
    };
    // The block's own range: minimum 20, maximum 50, length auto.
    for (Case c : {Case{100, 50}, Case{10, 20}, Case{30, 30}}) {
        KwPtr<Area> viewport = make(KN_BlockViewportArea);
        viewport->setBPDim(KwLength::fromPoints(c.reference));
        viewport->setIPDim(KwLength::fromPoints(c.reference));
        Area* block = add(viewport.get(), KN_BlockArea);
        RyLengthRange own(KwLength(20), KwLength::getAuto(), KwLength(50), KwLength::getAuto());
        block->setBPDimRange(own);
        block->setIPDimRange(own);
        EXPECT_EQ(block->getBPDimRange().getLength().getValue(), c.expected) << c.reference;
        // The maximum is derived too: for a reference of 30 it drops from the block's own 50 to
        // 30.
        EXPECT_EQ(block->getBPDimRange().getMaximum().getValue(), c.expected);
        EXPECT_EQ(block->getIPDimRange().getLength().getValue(), c.expected);
        EXPECT_EQ(block->getAllocBPDim().getValue(), c.expected);
        // A stored length, and an area that is no block, keep their range.
        block->setBPDim(KwLength(7));
        // 7 lies below the minimum of 20 and still comes back unchanged, so a stored length is not
        // clamped.
        EXPECT_EQ(block->getBPDimRange().getLength().getValue(), 7.0f);
        Area* text = add(viewport.get(), KN_TextArea);
        EXPECT_TRUE(text->getBPDimRange().getLength().isAuto());
    }
}

TEST_F(AreaQueriesTest, BlockAndInlineProgressionSwaps)
{
    struct Case {
        int parentMode; // KwWritingMode index
        int childMode;
        int orientation;
        bool swapped;
    };
    const KwWritingMode lrtb{KwName(KN_lr_tb)};
    const KwWritingMode tbrl{KwName(KN_tb_rl)};
    // Two things can swap the axes: modes of which one is horizontal and the other vertical, and a
    // quarter turn. One of them alone swaps, both together cancel out. So lr-tb to tb-rl at 0 is
    // swapped, but the same pair at 270 is not, and a turn of 180 has no effect.
    const Case cases[] = {
        {lrtb.getIndex(), lrtb.getIndex(), 0, false},
        {lrtb.getIndex(), tbrl.getIndex(), 0, true},
        {lrtb.getIndex(), lrtb.getIndex(), 90, true},
        {lrtb.getIndex(), tbrl.getIndex(), 270, false},
        {tbrl.getIndex(), tbrl.getIndex(), 180, false},
        {tbrl.getIndex(), lrtb.getIndex(), -90, false},
    };
    for (const Case& c : cases) {
        KwPtr<Area> parent = make(KN_BlockViewportArea);
        parent->setWritingMode(KwWritingMode(c.parentMode));
        KwPtr<AbsoluteViewportArea> child(make(KN_AbsoluteViewportArea));
        // The child needs its parent before the check, because the answer compares the two writing
        // modes.
        parent->appendChild(child.get());
        child->setWritingMode(KwWritingMode(c.childMode));
        child->setReferenceOrientation(KwOrientation(c.orientation));
        EXPECT_EQ(child->isBpIpSwapped(), c.swapped)
            << c.parentMode << " " << c.childMode << " " << c.orientation;
    }
}

TEST_F(AreaQueriesTest, UnsplitMergesAChainWithSplitChildren)
{
    KwPtr<Area> flow = make(KN_NormalFlowReferenceArea);
    Area* parts[3];
    Area* children[3];
    // Builds one block split over three viewports that play the pages, each part with one child
    // holding one line. Parts and children are both linked in both directions, so there are two
    // parallel chains.
    for (int i = 0; i < 3; ++i) {
        Area* page = add(flow.get(), KN_BlockViewportArea);
        parts[i] = add(page, KN_BlockArea);
        children[i] = add(parts[i], KN_BlockArea);
        add(children[i], KN_LineArea);
        if (i > 0) {
            parts[i - 1]->setNextContinued(parts[i]);
            parts[i]->setPreviousContinued(parts[i - 1]);
            children[i - 1]->setNextContinued(children[i]);
            children[i]->setPreviousContinued(children[i - 1]);
        }
    }
    // Fetched before the merge, since parts[1] leaves its page then and can no longer be asked for
    // its parent.
    Area* page2 = parts[1]->getParentArea();
    // The last part has nothing after it.
    parts[2]->unsplitArea();
    EXPECT_EQ(parts[2]->getParentArea(), flow->getLastChildArea());

    // Called on the head of the chain, this pulls in the content of both later parts and empties
    // their pages. Afterwards only parts[0] and children[0] may still be used; the other pointers
    // in the arrays may refer to released areas.
    parts[0]->unsplitArea();
    EXPECT_FALSE(parts[0]->getFlag(AreaFlag::CONTINUED));
    EXPECT_EQ(parts[0]->getNextContinued(), nullptr);
    EXPECT_EQ(page2->getFirstChild(), nullptr);
    EXPECT_EQ(flow->getLastChildArea()->getFirstChild(), nullptr);
    // The split children merged too: one child holding the three lines.
    EXPECT_EQ(parts[0]->getFirstChildArea(), children[0]);
    EXPECT_EQ(parts[0]->getLastChildArea(), children[0]);
    // Counts line areas among the direct children, so a line left inside a nested child would not
    // be counted.
    int lines = 0;
    for (Area* a = children[0]->getFirstChildArea(); a; a = a->getNextSiblingArea())
        lines += a->isLineArea() ? 1 : 0;
    EXPECT_EQ(lines, 3);
    EXPECT_FALSE(children[0]->getFlag(AreaFlag::CONTINUED));
}

// --- Page, column and print queries ------------------------------------------------

TEST_F(AreaQueriesTest, PageAndColumnNumbers)
{
    KwPtr<PageViewportArea> page(make(KN_PageViewportArea));
    page->setPageNumber(7);
    page->setAbsPageNumber(9);
    Area* block = add(page.get(), KN_BlockArea);
    EXPECT_EQ(block->getPageNumber(Area::PNT_PAGE), 7);
    EXPECT_EQ(block->getPageNumber(Area::PNT_ABS_PAGE), 9);
    // This type adds 500 to the page number: 7 gives 507.
    EXPECT_EQ(block->getPageNumber(Area::PNT_PAGE_PLUS_500), 507);
    EXPECT_EQ(block->getPageNumber(Area::PNT_FOOTNOTE), 0);
    // 2 is the value getNumberType() gives for a column below. The block stands in no column, so
    // the answer is 0.
    EXPECT_EQ(block->getPageNumber(static_cast<Area::PageNumberType>(2)), 0);
    EXPECT_EQ(block->getUnformattedPageNumber(true), 9);
    EXPECT_EQ(page->getPageNumber(Area::PNT_PAGE_PLUS_500), 507);
    EXPECT_EQ(Area::getNumberType(KwName(KN_column)), 2);
    EXPECT_EQ(Area::getNumberType(KwName(KN_page_and_column)), 3);
    EXPECT_EQ(Area::getNumberType(KwName(KN_page)), 1);

    struct Case {
        int number;
        int count;
        int span;
        int withinPage;
        bool last;
    };
    // The number within the page is (number - 1) % count + 1, so 5 of 2 gives 4 % 2 + 1 = 1, and 0
    // stays 0. A spanned column is the last one if its span reaches the count: 2 with span 2
    // covers columns 2 and 3 of 3 and is last, while 1 with span 2 ends at column 2 and is not.
    const Case cases[] = {
        {5, 2, 0, 1, false}, {2, 2, 0, 2, true},      {0, 2, 0, 0, false},
        {1, 1, 0, 1, true},  {2, 3, 0, 2, false},     {3, 3, 0, 3, true},
        {1, 3, INT_MAX, 1, true}, {2, 3, 2, 2, true}, {1, 3, 2, 1, false},
    };
    for (const Case& c : cases) {
        KwPtr<TestColumn> column(new (tree) TestColumn(tree, c.number, c.count, c.span));
        page->appendChild(column.get());
        // Two levels below the column, so the query has to climb to find it.
        Area* inColumn = add(add(column.get(), KN_NormalFlowReferenceArea), KN_BlockArea);
        SCOPED_TRACE(testing::Message() << c.number << "/" << c.count << " span " << c.span);
        EXPECT_EQ(inColumn->getPageNumber(Area::PNT_COLUMN), c.withinPage);
        EXPECT_EQ(inColumn->isLastColumn(), c.last);
        EXPECT_EQ(column->isLastColumn(), c.last);
        // Compared with the running number, not the one within the page: column 5 of 2 is 1 within
        // its page but not the first column.
        EXPECT_EQ(inColumn->isFirstColumn(), c.number == 1);
        EXPECT_EQ(inColumn->isColumnSpanned(), c.span != 0);
        // Leaves the page without a column, so the next case starts clean.
        page->removeChild(column.get());
    }
    EXPECT_FALSE(block->isLastColumn());
    EXPECT_EQ(block->getColumnNumber(), 0);
    // A detached area answers what its file recorded.
    KwPtr<Area> detached = make(KN_BlockArea);
    detached->setAttribute(KwName(KN_column_number), KwValue(int32_t(3)));
    EXPECT_EQ(detached->getColumnNumber(), 3);
    // The recorded 3 cannot be reduced to a number within the page until a count is known. With a
    // count of 2 it becomes (3 - 1) % 2 + 1 = 1.
    EXPECT_EQ(detached->getPageNumber(Area::PNT_COLUMN), 0); // no count recorded
    detached->setAttribute(KwName(KN_column_count), KwValue(int32_t(2)));
    EXPECT_EQ(detached->getPageNumber(Area::PNT_COLUMN), 1);
}

// Notes waiting in a region beside the notes area before them go to the
// next page with it, and so does what is laid out in them (a page number
// in a note); a column's later notes areas stand on its own page.
TEST_F(AreaQueriesTest, NotesWaitingInARegionAnswerTheNextPage)
{
    KwPtr<PageViewportArea> page(make(KN_PageViewportArea));
    page->setPageNumber(7);
    page->setAbsPageNumber(9);
    Area* region = add(page.get(), KN_PageRegionReferenceArea);
    // The column lies inside the region, which gives notes areas at two levels: two directly in
    // the region and two in the column.
    Area* column = add(add(region, KN_MainReferenceArea), KN_ColumnReferenceArea);
    Area* first = add(region, KN_FootnoteReferenceArea);
    // Second among the region's notes areas, so it counts as waiting and answers one page on: 7
    // becomes 8 and the absolute 9 becomes 10. The column's second notes area looks alike but
    // keeps its page, because its parent is a column.
    Area* waiting = add(region, KN_FootnoteReferenceArea);
    Area* columnFirst = add(column, KN_FootnoteReferenceArea);
    Area* columnNext = add(column, KN_FootnoteReferenceArea);
    const struct {
        const char* what;
        const Area* area;
        int32_t page;
        int32_t absPage;
    } cases[] = {
        { "region's notes", first, 7, 9 },
        { "notes waiting beside them", waiting, 8, 10 },
        { "a note in those", add(add(waiting, KN_FootnoteArea), KN_BlockArea), 8, 10 },
        { "column's notes", columnFirst, 7, 9 },
        { "column's later notes", columnNext, 7, 9 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.area->getPageNumber(), c.page);
        EXPECT_EQ(c.area->getAbsPageNumber(), c.absPage);
    }
}

TEST_F(AreaQueriesTest, PageIsUnfinishedWhileAnAreaBelowReportsSo)
{
    KwPtr<PageViewportArea> page(make(KN_PageViewportArea));
    Area* line = add(add(page.get(), KN_BlockArea), KN_LineArea);
    add(line, KN_TextArea);
    // begin() was not called on these areas, so no UNFINISHED flag is set and the page starts out
    // finished.
    EXPECT_TRUE(page->isFinished());
    {
        // This pointer keeps the block alive after it is taken out of the line, until the inner
        // scope ends.
        KwPtr<PendingBlock> pending(new (tree) PendingBlock(tree));
        line->appendChild(pending.get());
        EXPECT_FALSE(page->isFinished());
        // The page must ask again on each call: the switch changes no flag and no link in the
        // tree, and still the answer has to follow.
        pending->pending = false;
        EXPECT_TRUE(page->isFinished());
        pending->pending = true;
        EXPECT_FALSE(page->isFinished());
        line->removeChild(pending.get());
        // The block still reports itself as pending, but it is no longer below the page and so
        // does not count.
        EXPECT_TRUE(page->isFinished());
    }
    // The walk is skipped again once no such area lives.
    EXPECT_TRUE(page->isFinished());
    // The page's own flag is enough, with no reporting area below it.
    page->setFlag(AreaFlag::UNFINISHED, true);
    EXPECT_FALSE(page->isFinished());
}

TEST_F(AreaQueriesTest, PageTexts)
{
    KwPtr<PageViewportArea> page(make(KN_PageViewportArea));
    page->setAttribute(KwName(KN_title), KwValue(UnicodeString(u"Intro"), KW_UNIT_TEXT));
    Area* block = add(page.get(), KN_BlockArea);
    EXPECT_EQ(block->getPageTitle(), u"Intro");
    // Without a page above it or recorded on it, the area answers each text query with an empty or
    // bogus value and not with an error.
    KwPtr<Area> detached = make(KN_BlockArea);
    EXPECT_EQ(detached->getPageTitle(), u"");
    EXPECT_TRUE(detached->getPageNumberPrefix().isBogus());
    EXPECT_EQ(detached->getFormat(), u"");
    EXPECT_FALSE(detached->getOutputVolumeBreak());
    // Starts out non-empty to show that the call clears the prefix it is given when there is no
    // page.
    UnicodeString prefix(u"x");
    EXPECT_EQ(detached->getFormattedPageNumber(prefix), u"");
    EXPECT_EQ(prefix, u"");
}

TEST_F(AreaQueriesTest, PrintGeometry)
{
    KwPtr<Area> page = make(KN_PageViewportArea);
    const KwLength mm3(3.0f, KW_UNIT_MM);
    const KwLength mm10(10.0f, KW_UNIT_MM);
    // Bleed and crop offset are set the opposite way round for top and left, so 10 mm on both
    // sides shows that the larger of the two wins whichever it is. The bottom has neither and
    // gives 0.
    page->setTrait(FPName(KN_bleed_top), KwValue(mm3));
    page->setTrait(FPName(KN_kwr_crop_offset_top), KwValue(mm10));
    page->setTrait(FPName(KN_bleed_left), KwValue(mm10));
    page->setTrait(FPName(KN_kwr_crop_offset_left), KwValue(mm3));
    EXPECT_FLOAT_EQ(page->getPaperOffset(KwName(KN_top)).getValue(), mm10.getValue());
    EXPECT_FLOAT_EQ(page->getPaperOffset(KwName(KN_left)).getValue(), mm10.getValue());
    EXPECT_EQ(page->getPaperOffset(KwName(KN_bottom)).getValue(), 0.0f);
    // An auto bleed must count as no bleed.
    page->setTrait(FPName(KN_bleed_right), KwValue(KN_auto));
    EXPECT_EQ(page->getBleed(KwName(KN_right)).getValue(), 0.0f);

    // Until a trait is set on the page, the printer mark sizes come from the settings. A trait
    // then takes precedence, as the width of 2 shows.
    RySettings* settings = page->getSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(page->getPrinterMarksLineWidth(), settings->getPrinterMarkWidth());
    EXPECT_EQ(page->getPrinterMarksLineLength(), settings->getPrinterMarkLength());
    EXPECT_EQ(page->getPrinterMarksZeroMargin(), settings->getPrinterMarkMargin());
    page->setTrait(FPName(KN_printer_marks_line_width), KwValue(KwLength(2)));
    EXPECT_EQ(page->getPrinterMarksLineWidth().getValue(), 2.0f);
    // Unlike the sizes, the colour is expected to be the invalid colour until its trait is set, so
    // a caller has to be ready for that value.
    EXPECT_EQ(page->getPrinterMarksLineColor(), KwColor::getInvalidColor());
    page->setTrait(FPName(KN_kwr_printer_marks_line_color), KwValue(KwColor(255, 0, 0)));
    EXPECT_EQ(page->getPrinterMarksLineColor(), KwColor(255, 0, 0));
}

// Builds a clip value of two levels: the outer compound has one item named after the form, rect or
// inset, and that item holds the four edges by name.
KwValue clipOf(KwNameEnum form, const KwValue& left, const KwValue& top, const KwValue& right,
               const KwValue& bottom)
{
    KwValue edges = KwValue::makeCompound();
    edges.setNamedItem(KwName(KN_left), left);
    edges.setNamedItem(KwName(KN_top), top);
    edges.setNamedItem(KwName(KN_right), right);
    edges.setNamedItem(KwName(KN_bottom), bottom);
    KwValue clip = KwValue::makeCompound();
    clip.setNamedItem(KwName(form), edges);
    return clip;
}

TEST_F(AreaQueriesTest, ClipCropRectangles)
{
    // Width 100 and height 200 differ, so a percentage taken from the wrong side would show.
    const KwRectT<KwLength> rect(KwLength(0), KwLength(0), KwLength(100), KwLength(200));
    auto pt = [](int v) { return KwValue(KwLength(v)); };
    auto pct = [](float v) { return KwValue(v, KW_UNIT_PERCENT); };
    const KwValue autoEdge(KN_auto);
    const KwWritingMode ltr{KwName(KN_lr_tb)};
    const KwWritingMode rtl{KwName(KN_rl_tb)};
    struct Case {
        const char* what;
        KwValue clip;
        KwWritingMode mode;
        int left, top, right, bottom;
    };
    // In a rect the edges are measured from the left and top: 50% gives 50 across and 100 down. In
    // an inset each is measured from its own side, so right 10 gives 90 and bottom 10% gives 200 -
    // 20 = 180. A right or bottom edge that falls before its opposite is moved onto it, leaving an
    // empty rectangle. Right to left mirrors the horizontal edges: 10 and 60 become 100 - 60 = 40
    // and 100 - 10 = 90.
    const Case cases[] = {
        {"rect", clipOf(KN_rect, pt(10), pt(20), pt(60), pt(120)), ltr, 10, 20, 60, 120},
        {"rect percentages", clipOf(KN_rect, pct(10), pct(10), pct(50), pct(50)), ltr, 10, 20,
         50, 100},
        {"zero and auto keep the edge", clipOf(KN_rect, pt(0), autoEdge, pt(0), KwValue()), ltr,
         0, 0, 100, 200},
        {"inset", clipOf(KN_inset, pt(10), pt(20), pt(10), pct(10)), ltr, 10, 20, 90, 180},
        {"right below left", clipOf(KN_rect, pt(60), pt(20), pt(30), pt(10)), ltr, 60, 20, 60,
         20},
        {"right to left", clipOf(KN_rect, pt(10), pt(20), pt(60), pt(120)), rtl, 40, 20, 90,
         120},
        {"no clip", KwValue(KN_auto), ltr, 0, 0, 100, 200},
    };
    for (const Case& c : cases) {
        KwRectT<KwLength> r = Area::calcClipCropRect(c.clip, rect, c.mode);
        // The values are computed in floating point, percentages included, so they are compared
        // with a small tolerance.
        EXPECT_FLOAT_EQ(r.left.getValue(), c.left) << c.what;
        EXPECT_FLOAT_EQ(r.top.getValue(), c.top) << c.what;
        EXPECT_FLOAT_EQ(r.right.getValue(), c.right) << c.what;
        EXPECT_FLOAT_EQ(r.bottom.getValue(), c.bottom) << c.what;
    }
}

TEST_F(AreaQueriesTest, RevisionBarsOrderAndAvailability)
{
    // A bar needs a style that is neither none nor empty, and a width above zero.
    EXPECT_TRUE(Area::isRevisionBarAvailable(KwName(KN_solid), KwLength(1)));
    EXPECT_FALSE(Area::isRevisionBarAvailable(KwName(KN_none), KwLength(1)));
    EXPECT_FALSE(Area::isRevisionBarAvailable(KwName(), KwLength(1)));
    EXPECT_FALSE(Area::isRevisionBarAvailable(KwName(KN_solid), KwLength(0)));

    KwPtr<Area> source = make(KN_BlockArea);
    // Each call builds a separate value, so two bars from the same arguments can be equal only by
    // content.
    auto changeBar = [&](KwNameEnum barClass, int width) {
        KwValue v = KwValue::makeCompound();
        v.setNamedItem(KwName(KN_change_bar_class), KwValue(KwName(barClass)));
        v.setNamedItem(KwName(KN_change_bar_style), KwValue(KN_solid));
        v.setNamedItem(KwName(KN_change_bar_width), KwValue(KwLength(width)));
        v.setNamedItem(KwName(KN_change_bar_color), KwValue(KwColor(0, 0, 0)));
        v.setNamedItem(KwName(KN_change_bar_placement), KwValue(KN_start));
        v.setNamedItem(KwName(KN_change_bar_offset), KwValue(KN_auto));
        v.setNamedItem(KwName(KN_id), KwValue(source.get()));
        return Area::RevisionBarInfo(v);
    };
    // The set depends on the ordering of the bars: two of which neither is less than the other
    // count as one. The repeated insert therefore adds nothing, while a different width makes a
    // second entry.
    std::set<Area::RevisionBarInfo> bars;
    bars.insert(changeBar(KN_left, 1));
    bars.insert(changeBar(KN_left, 1));
    EXPECT_EQ(bars.size(), 1u);
    // The offset was given as auto and is stored as 0.
    EXPECT_EQ(bars.begin()->offset.getValue(), 0.0f);
    EXPECT_EQ(bars.begin()->source.get(), source.get());
    bars.insert(changeBar(KN_left, 2));
    EXPECT_EQ(bars.size(), 2u);

    KwPtr<Area> revised = make(KN_TextArea);
    revised->setAttribute(KwName("revision-bar-style"), KwValue(KN_double));
    revised->setAttribute(KwName("revision-bar-width"), KwValue(KwLength(3)));
    // Built from the attributes of the area and not from a compound value. It has no class, and it
    // sorts ahead of both change bars in the set.
    Area::RevisionBarInfo revision(*revised);
    EXPECT_EQ(revision.style, KN_double);
    EXPECT_EQ(revision.width.getValue(), 3.0f);
    EXPECT_TRUE(revision.barClass.isEmpty());
    bars.insert(revision);
    EXPECT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars.begin()->style, KN_double);
    Area::RevisionBarInfo copy = revision;
    // A copy must be equivalent to its original in both directions, or the set could hold the same
    // bar twice.
    EXPECT_FALSE(copy < revision || revision < copy);
}

} // namespace
