// The inline extent that a flow's content uses, measured on flows laid
// out 1000 mm wide, and fitting a flow to it.
#include "TablesTestSupport.h"

#include <RynEngine/AreaTree/ReferenceAreas.h>

#include <gtest/gtest.h>

#include <algorithm>

using namespace RynEngine;

namespace {

FlowReferenceArea* bodyFlow(const TableRun& run)
{
    Area* top = run.formatter->getAreaTree()->getAreaRoot();
    for (KwNode* n = top; n; n = n->getNextInSubtree(top))
        if (auto* flow = kw_cast<NormalFlowReferenceArea>(n))
            return flow;
    return nullptr;
}

// Where the last text of each line ends, from the line's start edge.
std::vector<float> lineEnds(Area* flow)
{
    std::vector<float> ends;
    for (KwNode* n = flow; n; n = n->getNextInSubtree(flow)) {
        auto* line = kw_cast<LineArea>(n);
        if (!line)
            continue;
        float end = 0;
        for (Area* c = line->getFirstChildArea(); c; c = c->getNextSiblingArea())
            if (c->isText())
                end = std::max(end, (c->getPosition(RySide(RY_SIDE_START)) + c->getIPDim()).getValue());
        ends.push_back(end);
    }
    return ends;
}

} // namespace

TEST(FlowFitting, MeasuresTheLongestLine)
{
    struct Case {
        const char* title;
        std::string blocks;
    };
    const Case cases[] = {
        { "one line", "<fo:block>A line of some words</fo:block>" },
        { "the longest of three",
            "<fo:block>short</fo:block><fo:block>the longest line of the three</fo:block>"
            "<fo:block>middle length</fo:block>" },
        { "a nested block", "<fo:block><fo:block>outer text</fo:block><fo:block>inner text that is longer</fo:block></fo:block>" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TableRun run = formatTables(c.blocks, false, "1040mm");
        FlowReferenceArea* flow = bodyFlow(run);
        ASSERT_NE(flow, nullptr);
        ASSERT_NEAR(flow->getIPDim().getValue() / kMm, 1000.0f, 0.01);
        const std::vector<float> ends = lineEnds(flow);
        ASSERT_FALSE(ends.empty());
        const float longest = *std::max_element(ends.begin(), ends.end());
        EXPECT_NEAR(flow->measureUsedIPDim().getValue(), longest, kLengthTolerance);
    }
}

TEST(FlowFitting, IndentsCountAsUsed)
{
    TableRun run = formatTables("<fo:block start-indent=\"10mm\">indented words</fo:block>", false, "1040mm");
    FlowReferenceArea* flow = bodyFlow(run);
    ASSERT_NE(flow, nullptr);
    const std::vector<float> ends = lineEnds(flow);
    ASSERT_EQ(ends.size(), 1u);
    // Text positions count from the flow's start edge, the indent included.
    EXPECT_GT(ends[0], 10.0f * kMm);
    EXPECT_NEAR(flow->measureUsedIPDim().getValue(), ends[0], kLengthTolerance);
}

TEST(FlowFitting, FittingNarrowsTheFlowAndItsLines)
{
    TableRun run = formatTables("<fo:block>first line</fo:block><fo:block>a second longer line</fo:block>",
        false, "1040mm");
    FlowReferenceArea* flow = bodyFlow(run);
    ASSERT_NE(flow, nullptr);
    const KwLength used = flow->measureUsedIPDim();
    flow->fitIPDim(KwLength::getAuto());
    EXPECT_NEAR(flow->getIPDim().getValue(), used.getValue(), kLengthTolerance);
    for (KwNode* n = flow; n; n = n->getNextInSubtree(flow)) {
        if (auto* line = kw_cast<LineArea>(n)) {
            EXPECT_NEAR(line->getIPDim().getValue(), used.getValue(), kLengthTolerance);
        }
    }
    // Measured again, the fitted flow is full.
    EXPECT_NEAR(flow->measureUsedIPDim().getValue(), used.getValue(), kLengthTolerance);
}
