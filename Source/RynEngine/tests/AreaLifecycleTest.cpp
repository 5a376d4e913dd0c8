/*
 * Checks what begin() and finish() do to a new area: which setup flags it gets, where its writing
 * mode comes from, when a revision bar marks the enclosing flow, and when an area counts as a link
 * destination. A small document is loaded for each test, and the areas are then made by hand from
 * its formatting objects. Parents, continuation links, attributes and object flags have to be in
 * place before begin(), since its result depends on them. The fixture owns the document, while the
 * areas are held by local pointers in the tests.
 */
#include "FOTestSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/AreaTree/PageAreas.h>

#include <gtest/gtest.h>

using namespace RynEngine;

namespace {

// The page sequence is rl-tb while the page master states no mode, so a test can tell which of the
// two an area followed. The blocks are looked up by position: 0 is annotated and holds the inline,
// 1 is hidden, 2 is collapsed. Reordering them changes what the fixture's members point to.
const std::string FIXTURE = foDocument(
    "<fo:layout-master-set>"
    "<fo:simple-page-master master-name='A4'><fo:region-body/></fo:simple-page-master>"
    "</fo:layout-master-set>"
    "<fo:page-sequence master-reference='A4' writing-mode='rl-tb'>"
    "<fo:flow flow-name='xsl-region-body'>"
    "<fo:block kwr:annotation-type='text'>a<fo:inline>b</fo:inline></fo:block>"
    "<fo:block visibility='hidden'>c</fo:block>"
    "<fo:block visibility='collapse'>d</fo:block>"
    "</fo:flow>"
    "</fo:page-sequence>");

// The cases expect these four together or not at all.
constexpr uint32_t BOX_BITS = AreaFlag::BORDER | AreaFlag::BORDER_DECORATION | AreaFlag::PADDING
                              | AreaFlag::BACKGROUND;
// The mask for the flag comparison. Bits outside it are ignored, so begin() may set others without
// failing a case.
constexpr uint32_t SETUP_BITS = BOX_BITS | AreaFlag::ANNOTATION | AreaFlag::BOOKMARK
                                | AreaFlag::HIDDEN | AreaFlag::UNFINISHED;

// Members are initialised in the order they are declared, so doc has to stay first: the tree and
// the object pointers are taken from it. GoogleTest builds a new fixture for each test, so flags
// set on an object in one test do not reach the next.
struct AreaLifecycleTest : ::testing::Test {
    FOLoaded doc{FIXTURE};
    AreaTree* tree = doc.formatter->getAreaTree();
    FObject* annotated = findFO(doc.root(), "block", 0);
    FObject* hidden = findFO(doc.root(), "block", 1);
    FObject* collapsed = findFO(doc.root(), "block", 2);
    FObject* inlineFO = findFO(doc.root(), "inline");
    FObject* flow = findFO(doc.root(), "flow");
    FObject* pageSequence = findFO(doc.root(), "page-sequence");
    FObject* pageMaster = findFO(doc.root(), "simple-page-master");
    FObject* regionBody = findFO(doc.root(), "region-body");

    // The hidden and collapsed blocks are left out, which is why their cases expect HIDDEN without
    // box bits.
    AreaLifecycleTest()
    {
        // The property store marks objects with box parts; here by hand.
        for (FObject* fo : {annotated, inlineFO}) {
            fo->setFlag(FOFlag::BORDER | FOFlag::BORDER_EXTRA | FOFlag::PADDING
                            | FOFlag::BACKGROUND,
                        true);
        }
    }

    KwPtr<Area> make(KwNameEnum name, FObject* by) { return tree->createArea(KwName(name), by); }
};

TEST_F(AreaLifecycleTest, BeginSetsUpFlagsByClassAndObject)
{
    // Annotations are built: no note of a feature not yet built.
    EXPECT_TRUE(doc.errors.empty());
    ASSERT_TRUE(annotated && hidden && collapsed && inlineFO && flow);
    struct Case {
        const char* what;
        KwNameEnum cls;
        FObject* fo;
        bool continuation;
        uint32_t expected; // of SETUP_BITS
    };
    // The class matters as much as the object: the annotated block gives box and annotation bits
    // to a block area, but none to a line or anchor area made from that same object.
    const Case cases[] = {
        {"block", KN_BlockArea, annotated, false, BOX_BITS | AreaFlag::ANNOTATION},
        {"line", KN_LineArea, annotated, false, 0},
        {"anchor", KN_BlockAnchorArea, annotated, false, 0},
        {"inline", KN_InlineArea, inlineFO, false, BOX_BITS},
        {"text", KN_TextArea, inlineFO, false, 0},
        {"continuation", KN_BlockArea, annotated, true, 0},
        {"inline continuation", KN_InlineArea, inlineFO, true, 0},
        {"hidden", KN_BlockArea, hidden, false, AreaFlag::HIDDEN},
        {"collapse", KN_BlockArea, collapsed, false, AreaFlag::HIDDEN},
        {"hidden continuation", KN_BlockArea, hidden, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KwPtr<Area> parent = make(KN_NormalFlowReferenceArea, flow);
        // Made in each case but linked only for a continuation; otherwise it stays unattached and
        // has no effect on the flags.
        KwPtr<Area> first = make(c.cls, c.fo);
        KwPtr<Area> area = make(c.cls, c.fo);
        parent->appendChild(area.get());
        if (c.continuation) {
            // Both directions are linked before begin(), which leaves the box, annotation and
            // hidden bits off an area that continues another.
            first->setNextContinued(area.get());
            area->setPreviousContinued(first.get());
        }
        area->begin();
        // begin() marks the area unfinished whatever its class, so a line area with an expected
        // value of 0 must show UNFINISHED alone.
        EXPECT_EQ(area->getFlags() & SETUP_BITS, c.expected | AreaFlag::UNFINISHED);
        EXPECT_FALSE(area->isFinished());
        area->finish();
        EXPECT_TRUE(area->isFinished());
        const uint32_t finished = area->getFlags();
        // Finishing again must change no flag. It runs twice to catch a change that would show up
        // only on a repeat.
        area->refinish();
        EXPECT_EQ(area->getFlags(), finished);
        area->refinish();
        EXPECT_EQ(area->getFlags(), finished);
    }
}

TEST_F(AreaLifecycleTest, BeginTakesTheWritingModeFromItsSource)
{
    KwPtr<PageViewportArea> page(make(KN_PageViewportArea, pageSequence));
    page->setFOPageMaster(pageMaster);
    KwPtr<RegionViewportArea> region(make(KN_RegionViewportArea, pageSequence));
    region->setFORegion(regionBody);
    page->appendChild(region.get());
    // No region is set on this area itself, so it has to be appended to its viewport before
    // getSetupBy() can find one.
    KwPtr<Area> regionRef = make(KN_RegionReferenceArea, pageSequence);
    region->appendChild(regionRef.get());
    KwPtr<Area> flowArea = make(KN_NormalFlowReferenceArea, flow);
    regionRef->appendChild(flowArea.get());
    KwPtr<Area> rtl = make(KN_BlockArea, collapsed);
    flowArea->appendChild(rtl.get());
    KwPtr<Area> viewport = make(KN_BlockViewportArea, annotated);
    rtl->appendChild(viewport.get());

    // Page and region areas of a page sequence are set up by their master
    // and region.
    EXPECT_EQ(page->getSetupBy(), pageMaster);
    EXPECT_EQ(region->getSetupBy(), regionBody);
    EXPECT_EQ(regionRef->getSetupBy(), regionBody); // the region of its viewport
    EXPECT_EQ(flowArea->getSetupBy(), flow);

    // Refinement records the page sequence's writing mode; here by hand.
    const KwWritingMode lrtb{KwName(KN_lr_tb)};
    const KwWritingMode rltb{KwName(KN_rl_tb)};
    // The object's flag word holds the index of the mode, shifted up to its own bit position. It
    // has to be there before the begin() calls below.
    pageSequence->setFlag(static_cast<uint32_t>(rltb.getIndex()) << FOFlag::WRITING_MODE_SHIFT,
                          true);
    // Parents come before their children, because an area that takes its mode from its parent
    // needs the parent's to be settled first.
    for (Area* a : {static_cast<Area*>(page.get()), static_cast<Area*>(region.get()),
                    regionRef.get(), flowArea.get(), rtl.get(), viewport.get()})
        a->begin();
    // The page from its master, the region viewport from the page, the
    // region's reference area from the page sequence.
    EXPECT_EQ(page->getWritingMode().getIndex(), lrtb.getIndex());
    EXPECT_EQ(region->getWritingMode().getIndex(), lrtb.getIndex());
    EXPECT_EQ(regionRef->getWritingMode().getIndex(), rltb.getIndex());
    EXPECT_EQ(regionRef->getDirection(), KN_rtl);
    // A viewport takes its parent's writing mode, not its object's.
    rtl->setWritingMode(rltb);
    // Begun a second time because the parent's mode was changed after the first call.
    viewport->begin();
    EXPECT_EQ(viewport->getWritingMode().getIndex(), rltb.getIndex());
}

TEST_F(AreaLifecycleTest, OnlyInlineAreasMarkTheFlowForBars)
{
    struct Case {
        const char* what;
        KwNameEnum cls;
        FObject* fo;
        bool bars;
        bool marked;
    };
    const Case cases[] = {
        {"inline with a revision bar", KN_InlineArea, inlineFO, true, true},
        {"inline without", KN_InlineArea, inlineFO, false, false},
        {"block with a revision bar", KN_BlockArea, annotated, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new chain for each case: the mark lands on the flow area, so a shared one would carry
        // it from the first case into the second.
        KwPtr<Area> flowArea = make(KN_NormalFlowReferenceArea, flow);
        KwPtr<Area> block = make(KN_BlockArea, annotated);
        flowArea->appendChild(block.get());
        KwPtr<Area> line = make(KN_LineArea, annotated);
        block->appendChild(line.get());
        KwPtr<Area> area = make(c.cls, c.fo);
        line->appendChild(area.get());
        if (c.bars) {
            // Style and width together make a bar, and both are set before begin(). The block case
            // gets the same values in the same place under the line, so the class alone decides
            // the result.
            area->setAttribute(KwName("revision-bar-style"), KwValue(KN_solid));
            area->setAttribute(KwName("revision-bar-width"), KwValue(KwLength(1)));
        }
        area->begin();
        area->finish();
        EXPECT_EQ(flowArea->getFlag(AreaFlag::HAS_BARS), c.marked);
    }
}

TEST_F(AreaLifecycleTest, LinkDestinations)
{
    KwPtr<Area> block = make(KN_BlockArea, annotated);
    EXPECT_FALSE(block->isLinkDestination());
    // For a block this flag is enough. The line below has it too, but counts as a destination only
    // once PENDING_DESTINATION is also set.
    block->setFlag(AreaFlag::MAY_BE_DESTINATION, true);
    EXPECT_TRUE(block->isLinkDestination());
    KwPtr<Area> line = make(KN_LineArea, annotated);
    line->setFlag(AreaFlag::MAY_BE_DESTINATION, true);
    EXPECT_FALSE(line->isLinkDestination());
    line->setFlag(AreaFlag::PENDING_DESTINATION, true);
    EXPECT_TRUE(line->isLinkDestination());
}

} // namespace
