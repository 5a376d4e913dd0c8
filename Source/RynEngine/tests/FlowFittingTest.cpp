// The inline extent that a flow's content uses, measured on flows laid
// out 1000 mm wide, and fitting a flow to it.
#include "TablesTestSupport.h"

#include <RynEngine/AreaTree/ReferenceAreas.h>
#include "LineLayout/LineArea.h"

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
        TableRun run = formatTables(c.blocks, "1040mm");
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
    TableRun run = formatTables("<fo:block start-indent=\"10mm\">indented words</fo:block>", "1040mm");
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
        "1040mm");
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

// A line that fits only by shrinking (a leader whose natural length is
// longer than the line) leaves no room: the flow counts as used to its full
// measure, not to the line's end indent.
TEST(FlowFitting, ALineFullByShrinkingUsesTheFullMeasure)
{
    TableRun run = formatTables("<fo:block text-align=\"justify\" end-indent=\"960mm\">Chapter<fo:leader"
                                " leader-length.minimum=\"5mm\" leader-length.optimum=\"60mm\""
                                " leader-length.maximum=\"60mm\"/>12</fo:block>",
        "1040mm");
    FlowReferenceArea* flow = bodyFlow(run);
    ASSERT_NE(flow, nullptr);
    int lines = 0;
    bool shrunk = false;
    for (KwNode* n = flow; n; n = n->getNextInSubtree(flow)) {
        if (auto* line = kw_cast<LineArea>(n)) {
            ++lines;
            const RyLengthRange amount = line->getContentAmount();
            const KwLength width = line->getIPDimRange().getLength();
            shrunk = amount.getOptimum() > width && !(amount.getMinimum() > width);
        }
    }
    ASSERT_EQ(lines, 1);
    ASSERT_TRUE(shrunk) << "the line of the fixture does not fit by shrinking";
    EXPECT_NEAR(flow->measureUsedIPDim().getValue(), flow->getIPDim().getValue(), kLengthTolerance);
}

// A list in a measured flow: the body's start indent and the end indents
// count as used; the label is not measured.
TEST(FlowFitting, ListIndentsCountAsUsed)
{
    struct Case {
        const char* title;
        std::string listAttributes;
        std::string bodyAttributes;
        float endIndentMm;
    };
    const Case cases[] = {
        { "body start indent only", "", "", 0.0f },
        { "an end indent on the body", "", " end-indent=\"20mm\"", 20.0f },
        { "an end indent inherited from the list", " end-indent=\"15mm\"", "", 15.0f },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TableRun run = formatTables("<fo:list-block provisional-distance-between-starts=\"30mm\""
                                    " provisional-label-separation=\"5mm\""
                + c.listAttributes
                + "><fo:list-item><fo:list-item-label end-indent=\"label-end()\"><fo:block>1.</fo:block>"
                  "</fo:list-item-label><fo:list-item-body start-indent=\"body-start()\""
                + c.bodyAttributes + "><fo:block>the words of the body</fo:block></fo:list-item-body>"
                                     "</fo:list-item></fo:list-block>",
            "1040mm");
        FlowReferenceArea* flow = bodyFlow(run);
        ASSERT_NE(flow, nullptr);
        const std::vector<float> ends = lineEnds(flow);
        ASSERT_EQ(ends.size(), 2u);
        const float bodyEnd = *std::max_element(ends.begin(), ends.end());
        // The body's text starts after the label's 30 mm.
        EXPECT_GT(bodyEnd, 30.0f * kMm);
        EXPECT_NEAR(flow->measureUsedIPDim().getValue(), bodyEnd + c.endIndentMm * kMm, kLengthTolerance);
    }
}
