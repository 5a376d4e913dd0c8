// Breaking hand-built flows: what findBreakArea answers without content and
// for a forced break alone, and which argument of the column-filling loop
// is which.
#include "FOTestSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include "Columns/ColumnAreas.h"

#include <KwCommon/KwNameEnum.h>

#include <gtest/gtest.h>

#include <climits>

using namespace KwCommonNS;
using namespace RynEngine;

namespace {

struct FlowBreakingTest : ::testing::Test {
    FOLoaded doc{foDocument("<fo:layout-master-set/><fo:page-sequence master-reference=\"x\">"
                            "<fo:flow flow-name=\"xsl-region-body\">"
                            "<fo:block id=\"p\" break-before=\"page\"/></fo:flow>"
                            "</fo:page-sequence>")};
    AreaTree* tree = doc.formatter->getAreaTree();

    KwPtr<Area> make(KwNameEnum cls, Area* parent = nullptr)
    {
        KwPtr<Area> a = tree->createArea(KwName(cls), nullptr);
        if (parent)
            parent->appendChild(a.get());
        return a;
    }
    // A flow of 100pt in a column of a one-column main area, holding one
    // 40pt block.
    KwPtr<Area> main = make(KN_MainReferenceArea);
    Area* column = make(KN_ColumnReferenceArea, main.get()).get();
    FlowReferenceArea* flow = kw_cast<FlowReferenceArea>(make(KN_NormalFlowReferenceArea, column).get());

    void fill()
    {
        main->setTrait(FPName(KN_column_count), KwValue(int32_t(1)));
        main->setBPDim(KwLength(100));
        column->setBPDim(KwLength(100));
        flow->setBPDim(KwLength(100));
        Area* block = make(KN_BlockArea, flow).get();
        block->setBPDim(KwLength(40));
        flow->setStackingEnd(RyLengthRange(KwLength(40)));
    }
};

} // namespace

TEST_F(FlowBreakingTest, EmptyFlowDoesNotBreak)
{
    main->setBPDim(KwLength(100));
    flow->setBPDim(KwLength(100));
    EXPECT_FALSE(flow->findBreakArea(nullptr, false, false, false, false, INT_MAX));
    EXPECT_FALSE(flow->findBreakArea(nullptr, true, true, false, true, INT_MAX));
    EXPECT_TRUE(flow->isLast());
}

// The content fits, but the next object must start a new page: the flow
// gets an empty continuation that starts with that break.
TEST_F(FlowBreakingTest, ForcedBreakAloneGivesEmptyContinuationCarryingIt)
{
    fill();
    FObject* next = findFO(doc.root(), "block");
    ASSERT_NE(next, nullptr);
    KwPtr<Area> part = flow->findBreakArea(next, false, false, false, false, INT_MAX);
    auto* partFlow = kw_cast<FlowReferenceArea>(part.get());
    ASSERT_NE(partFlow, nullptr);
    EXPECT_EQ(partFlow->getBreakKind(), KwName(KN_page));
    EXPECT_EQ(partFlow->getFirstChildNormalArea(), nullptr);
    EXPECT_EQ(flow->getNextContinued(), part.get());
    EXPECT_NE(flow->getFirstChildNormalArea(), nullptr); // the content stays
}

// Page finishing passes (column, endOfSequence, finalPass, complete,
// nextNode, 0, INT_MAX); the loop reads them as (column, withFloats,
// balancing, noEarlyExit, nextFO, checkAll, keepLimit). At the end of a
// sequence (withFloats) the loop closes the flow and its column; before
// it, both stay open for more content.
TEST_F(FlowBreakingTest, ColumnFillingArgumentsMapByPosition)
{
    fill();
    flow->setFlag(AreaFlag::UNFINISHED, true);
    column->setFlag(AreaFlag::UNFINISHED, true);
    EXPECT_EQ(reflowFlowReferenceArea(column, false, false, true, nullptr, false, INT_MAX), 1);
    EXPECT_FALSE(flow->isFinished());
    EXPECT_FALSE(column->isFinished());
    EXPECT_EQ(reflowFlowReferenceArea(column, true, false, true, nullptr, false, INT_MAX), 1);
    EXPECT_TRUE(flow->isFinished());
    EXPECT_TRUE(column->isFinished());
}
