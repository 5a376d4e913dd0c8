// Display alignment of fixed-height block containers: the content shifted
// by after and center, flexible spaces stretched (up to deviation 2, then
// not at all) or shrunk (down to their minimums) for before and auto, the
// spare room shared between lines for justify, and containers sized by
// their content left alone.
#include "FlowBreakingSupport.h"

#include <LayoutFonts.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/Formatter/Formatter.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace RynEngine;

namespace {

constexpr float kAlignTestTolerance = 0.01f;

struct AlignCase {
    const char* name;
    const char* containerAttributes; // on the block container
    const char* content; // its blocks
    float offset; // the content alignment offset
    std::vector<float> blocks; // the positions of its blocks
    float end; // where the stacked content ends
};

// A block of one 20pt line, with a space-after range when given.
std::string alignBlock(const char* text, const char* spaceAfter = nullptr)
{
    std::string b = "<fo:block";
    if (spaceAfter)
        b += std::string(" ") + spaceAfter;
    return b + ">" + text + "</fo:block>";
}

class DisplayAlignmentTest : public ::testing::TestWithParam<AlignCase> {};

TEST_P(DisplayAlignmentTest, AlignsTheContainerContent)
{
    const AlignCase& c = GetParam();
    LayoutFonts::use();
    const auto run = flow_breaking_test::formatDocument(
        foDocument("<fo:layout-master-set><fo:simple-page-master master-name=\"m\" "
                   "page-width=\"200pt\" page-height=\"400pt\"><fo:region-body/>"
                   "</fo:simple-page-master></fo:layout-master-set>"
                   "<fo:page-sequence master-reference=\"m\"><fo:flow flow-name=\"xsl-region-body\" "
                   "font-family=\"DejaVu Sans\" font-size=\"10pt\" line-height=\"20pt\">"
                   "<fo:block-container "
            + std::string(c.containerAttributes) + ">" + c.content
            + "</fo:block-container></fo:flow></fo:page-sequence>"),
        5, true);
    ASSERT_TRUE(run.ended);
    FlowReferenceArea* flow = nullptr;
    Area* root = run.formatter->getAreaTree()->getAreaRoot();
    for (KwNode* n = root; n && !flow; n = n->getNextInSubtree(root))
        if (n->isArea() && kw_cast<BlockViewportArea>(static_cast<Area*>(n)))
            flow = kw_cast<FlowReferenceArea>(static_cast<Area*>(n)->getFirstChildArea());
    ASSERT_NE(flow, nullptr);

    EXPECT_NEAR(flow->getContentAlignOffset().getValue(), c.offset, kAlignTestTolerance);
    std::vector<float> blocks;
    for (Area* a = flow->getFirstChildNormalArea(); a; a = a->getNextSiblingNormalArea())
        blocks.push_back(static_cast<NormalArea*>(a)->getStackPosition().getLength().getValue());
    ASSERT_EQ(blocks.size(), c.blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i)
        EXPECT_NEAR(blocks[i], c.blocks[i], kAlignTestTolerance) << "block " << i;
    EXPECT_NEAR(flow->getStackingEnd().getLength().getValue(), c.end, kAlignTestTolerance);
}

const std::string kTwoRigid = alignBlock("one") + alignBlock("two");
const std::string kThreeRigid = alignBlock("one") + alignBlock("two") + alignBlock("three");
// 50pt of content: a 10pt space that may stretch by 30pt or shrink by 10pt.
const std::string kFlexible
    = alignBlock("one",
          "space-after.minimum=\"0pt\" space-after.optimum=\"10pt\" space-after.maximum=\"40pt\"")
    + alignBlock("two");
// 50pt of content: a 10pt space that may stretch by 100pt.
const std::string kLoose
    = alignBlock("one",
          "space-after.minimum=\"0pt\" space-after.optimum=\"10pt\" space-after.maximum=\"110pt\"")
    + alignBlock("two");
// 60pt of content: a 20pt space that may shrink to 5pt.
const std::string kShrinkable
    = alignBlock("one",
          "space-after.minimum=\"5pt\" space-after.optimum=\"20pt\" space-after.maximum=\"30pt\"")
    + alignBlock("two");

const AlignCase kAlignCases[] = {
    { "AfterShiftsRigidContent", "height=\"100pt\" display-align=\"after\"", kTwoRigid.c_str(),
        60, { 0, 20 }, 40 },
    { "CenterShiftsRigidContent", "height=\"100pt\" display-align=\"center\"", kTwoRigid.c_str(),
        30, { 0, 20 }, 40 },
    { "AfterDoesNotStretch", "height=\"100pt\" display-align=\"after\"", kFlexible.c_str(), 50,
        { 0, 30 }, 50 },
    { "BeforeLeavesRigidContent", "height=\"100pt\" display-align=\"before\"",
        kTwoRigid.c_str(), 0, { 0, 20 }, 40 },
    // Deviation 0.5: the space takes half its stretch, 10 + 50pt.
    { "BeforeStretchesPartly", "height=\"100pt\"", kLoose.c_str(), 0, { 0, 80 }, 100 },
    // Deviation 5/3: every flexible length at its maximum.
    { "AutoStretchesToMaximum", "height=\"100pt\" display-align=\"auto\"", kFlexible.c_str(), 0,
        { 0, 60 }, 80 },
    // Deviation 5: beyond twice the stretch nothing stretches.
    { "BeyondTwiceNoStretch", "height=\"200pt\" display-align=\"before\"", kFlexible.c_str(), 0,
        { 0, 30 }, 50 },
    // Deviation -0.5 and -3 (taken as -1).
    { "ShrinksPartly", "height=\"52.5pt\"", kShrinkable.c_str(), 0, { 0, 32.5f }, 52.5f },
    { "ShrinksToMinimum", "height=\"30pt\"", kShrinkable.c_str(), 0, { 0, 25 }, 45 },
    // Four 10pt shares: after the first line, around the second, before the
    // third; none before the first or after the last.
    { "JustifySharesBetweenLines", "height=\"100pt\" display-align=\"justify\"",
        kThreeRigid.c_str(), 0, { 0, 30, 70 }, 100 },
    // Two 10pt shares around the space between the lines (its own stretch
    // reaches 80pt), then everything at its maximum: the first block grows
    // by its share to 30pt and the space to 40pt.
    { "JustifyThenStretches", "height=\"100pt\" display-align=\"justify\"", kFlexible.c_str(), 0,
        { 0, 70 }, 100 },
    { "AutoHeightUnchanged", "display-align=\"justify\"", kFlexible.c_str(), 0, { 0, 30 }, 50 },
};

INSTANTIATE_TEST_SUITE_P(Cases, DisplayAlignmentTest, ::testing::ValuesIn(kAlignCases),
    [](const ::testing::TestParamInfo<AlignCase>& info) { return std::string(info.param.name); });

} // namespace
