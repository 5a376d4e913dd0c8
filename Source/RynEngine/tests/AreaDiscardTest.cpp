#include "FOTestSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include "AreaTree/AreaDiscard.h"
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/FOTree/TextFO.h>
#include <RynEngine/Formatter/FContext.h>
#include "Formatter/RyIdAreaMap.h"

#include "Formatter/Reflower.h"

#include <KwCommon/KwNameEnum.h>

#include <gtest/gtest.h>

using namespace RynEngine;
using namespace KwCommonNS;

namespace {

// An outer block with an id holding an inner block: areas of the outer
// block come before a restart at the inner one, areas of the inner block
// do not, and the page sequence makes the footnote separator.
const std::string FIXTURE = foDocument(
    "<fo:layout-master-set><fo:simple-page-master master-name='m'>"
    "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
    "<fo:page-sequence master-reference='m'><fo:flow flow-name='xsl-region-body'>"
    "<fo:block id='outer'>one two three<fo:block id='inner'>four</fo:block></fo:block>"
    "</fo:flow></fo:page-sequence>");

struct AreaDiscardTest : ::testing::Test {
    FOLoaded doc { FIXTURE };
    AreaTree* tree = doc.formatter->getAreaTree();
    KwPtr<FContext> ctx = makeKw<FContext>();
    FObject* outer = findFO(doc.root(), "block");
    FObject* inner = findFO(doc.root(), "block", 1);
    FObject* sequence = findFO(doc.root(), "page-sequence");

    AreaDiscardTest() { doc.formatter->setContext(ctx.get()); }

    Area* make(KwNameEnum name, FObject* by, Area* parent)
    {
        KwPtr<Area> a = tree->createArea(KwName(name), by);
        parent->appendChild(a.get());
        return a.get();
    }

};

std::string nameOf(const Area* a)
{
    std::string s;
    return a->getLocalName().toString().toUTF8String(s);
}

std::string childNames(const Area* parent)
{
    std::string names;
    for (Area* a = parent->getFirstChildArea(); a; a = a->getNextSiblingArea())
        names += (names.empty() ? "" : " ") + nameOf(a);
    return names;
}

TEST_F(AreaDiscardTest, DiscardedAreaLeavesNoLinksOrIdsBehind)
{
    KwPtr<Area> page = tree->createArea(KwName(KN_PageViewportArea), sequence);
    Area* first = make(KN_BlockArea, outer, page.get());
    Area* second = make(KN_BlockArea, outer, page.get());
    Area* third = make(KN_BlockArea, outer, page.get());
    Area* child = make(KN_BlockArea, inner, second);
    first->setNextContinued(second);
    second->setPreviousContinued(first);
    second->setNextContinued(third);
    third->setPreviousContinued(second);
    child->setFlag(AreaFlag::MAY_BE_DESTINATION, true);
    ctx->setAreaId(child->getID(), child);
    ASSERT_EQ(ctx->getAreaById(child->getID()), child);

    KwPtr<Area> held(second);
    AreaDiscard::discardArea(second, ctx.get());

    EXPECT_EQ(second->getParentNode(), nullptr);
    EXPECT_EQ(first->getNextContinued(), nullptr);
    EXPECT_TRUE(first->isLast());
    EXPECT_EQ(third->getPreviousContinued(), nullptr);
    EXPECT_TRUE(third->isFirst());
    EXPECT_EQ(ctx->getAreaById(KwName(u"inner")), nullptr);
    // An id entry that holds another area stays.
    first->setFlag(AreaFlag::MAY_BE_DESTINATION, true);
    ctx->setAreaId(first->getID(), third);
    AreaDiscard::unlinkDiscardedArea(first, ctx.get());
    EXPECT_EQ(ctx->getAreaById(first->getID()), third);
}

TEST_F(AreaDiscardTest, LaterContentGoesUpToTheStopAndFloatsStayInFront)
{
    KwPtr<Area> flow = tree->createArea(KwName(KN_NormalFlowReferenceArea), sequence);
    Area* before = make(KN_BlockArea, outer, flow.get());
    Area* block = make(KN_BlockArea, outer, flow.get());
    Area* lateFloat = make(KN_RelativeFloatArea, outer, flow.get());
    Area* after = make(KN_BlockArea, inner, flow.get());
    Area* line1 = make(KN_LineArea, outer, block);
    Area* line2 = make(KN_LineArea, outer, block);
    Area* line3 = make(KN_LineArea, outer, block);
    (void)after;
    (void)line3;

    AreaDiscard::discardAreasAfter(line2, flow.get(), ctx.get());

    EXPECT_EQ(childNames(block), "LineArea LineArea");
    EXPECT_EQ(block->getLastChildArea(), line2);
    EXPECT_EQ(line1->getParentArea(), block);
    // The float moved in front of the flow's first block and was kept.
    EXPECT_EQ(childNames(flow.get()), "RelativeFloatArea BlockArea BlockArea");
    EXPECT_EQ(flow->getFirstChildArea(), lateFloat);
    EXPECT_EQ(before->getNextSiblingArea(), block);
}

TEST_F(AreaDiscardTest, NoteAreasKeepEarlierNotesOnly)
{
    KwPtr<Area> region = tree->createArea(KwName(KN_RegionReferenceArea), sequence);
    // A separator whose only note is later: both go, and the emptied note
    // area with them.
    Area* later = make(KN_FootnoteReferenceArea, sequence, region.get());
    make(KN_BlockArea, sequence, later);
    make(KN_FootnoteArea, inner, later);
    // A separator with an earlier note stays with it.
    Area* kept = make(KN_FootnoteReferenceArea, sequence, region.get());
    make(KN_BlockArea, sequence, kept);
    make(KN_FootnoteArea, outer, kept);
    make(KN_FootnoteArea, inner, kept);
    // Floats before and after.
    Area* floats = make(KN_BeforeFloatReferenceArea, sequence, region.get());
    make(KN_BeforeFloatArea, outer, floats);
    make(KN_BeforeFloatArea, inner, floats);

    AreaDiscard::discardLaterNoteAreas(inner, region.get(), ctx.get());

    EXPECT_EQ(childNames(region.get()), "FootnoteReferenceArea BeforeFloatReferenceArea");
    EXPECT_EQ(region->getFirstChildArea(), kept);
    EXPECT_EQ(childNames(kept), "BlockArea FootnoteArea");
    EXPECT_EQ(kept->getLastChildArea()->getGeneratedBy(), outer);
    EXPECT_EQ(childNames(floats), "BeforeFloatArea");
}

// Side notes stand four levels below the page, over the start or end
// region: a restart takes the later ones from there, and the side-note
// area with them when none is left.
TEST_F(AreaDiscardTest, SideNotesOverARegionKeepEarlierNotesOnly)
{
    KwPtr<Area> page = tree->createArea(KwName(KN_PageViewportArea), sequence);
    Area* reference = make(KN_PageReferenceArea, sequence, page.get());
    Area* start = make(KN_RegionReferenceArea, sequence, make(KN_RegionViewportArea, sequence, reference));
    Area* end = make(KN_RegionReferenceArea, sequence, make(KN_RegionViewportArea, sequence, reference));
    Area* mixed = make(KN_SideNoteReferenceArea, sequence, start);
    make(KN_SideNoteArea, outer, mixed);
    make(KN_SideNoteArea, inner, mixed);
    Area* laterOnly = make(KN_SideNoteReferenceArea, sequence, end);
    make(KN_SideNoteArea, inner, laterOnly);

    AreaDiscard::discardLaterSideNotes(inner, page.get(), ctx.get());

    EXPECT_EQ(childNames(mixed), "SideNoteArea");
    EXPECT_EQ(mixed->getFirstChildArea()->getGeneratedBy(), outer);
    EXPECT_EQ(childNames(start), "SideNoteReferenceArea");
    EXPECT_EQ(childNames(end), "");
}

TEST_F(AreaDiscardTest, OutOfFlowAreasOfLaterNodesGoFloatsStay)
{
    KwPtr<Area> flow = tree->createArea(KwName(KN_NormalFlowReferenceArea), sequence);
    make(KN_BlockArea, inner, flow.get());
    make(KN_RelativeFloatArea, inner, flow.get());
    make(KN_AbsoluteViewportArea, inner, flow.get());
    make(KN_AbsoluteViewportArea, outer, flow.get());

    AreaDiscard::discardLaterOutOfFlowAreas(inner, flow.get(), ctx.get());

    EXPECT_EQ(childNames(flow.get()), "BlockArea RelativeFloatArea AbsoluteViewportArea");
    EXPECT_EQ(flow->getLastChildArea()->getGeneratedBy(), outer);
}

TEST_F(AreaDiscardTest, RefusedRestartLeavesTheTreeAsItWas)
{
    // An empty first piece of a flow whose content went on into a piece
    // that starts with a continued table without rows: there is no cell
    // to restart from, so the restart is refused before the pieces are
    // merged.
    KwPtr<Area> page = tree->createArea(KwName(KN_PageViewportArea), sequence);
    Area* flow = make(KN_NormalFlowReferenceArea, sequence, page.get());
    Area* later = make(KN_NormalFlowReferenceArea, sequence, page.get());
    flow->setNextContinued(later);
    later->setPreviousContinued(flow);
    Area* table = make(KN_TableViewportArea, outer, later);
    Area* earlier = make(KN_TableViewportArea, outer, page.get());
    table->setPreviousContinued(earlier);
    earlier->setNextContinued(table);

    Reflower reflower(flow);
    EXPECT_FALSE(reflower.rollBack());
    EXPECT_EQ(flow->getFirstChildArea(), nullptr);
    EXPECT_EQ(flow->getNextContinued(), later);
    EXPECT_EQ(later->getFirstChildArea(), table);
    EXPECT_EQ(reflower.getRestartNode(), nullptr);
}

TEST(TextSplitTest, CutsInsideTheTextOnly)
{
    FOLoaded doc { FIXTURE };
    FObject* block = findFO(doc.root(), "block");
    auto* text = kw_cast<TextFO>(block->getFirstChild());
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(text->getText(), UnicodeString(u"one two three"));
    // Offsets that leave one side empty cut nothing.
    for (int32_t offset : { -1, 0, 13, 20 })
        EXPECT_EQ(text->splitAt(offset), nullptr) << offset;
    KwPtr<TextFO> rest = text->splitAt(4);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(text->getText(), UnicodeString(u"one "));
    EXPECT_EQ(rest->getText(), UnicodeString(u"two three"));
    EXPECT_EQ(text->getNextSibling(), rest.get());
    EXPECT_EQ(rest->getNextSibling(), findFO(doc.root(), "block", 1));
}

} // namespace
