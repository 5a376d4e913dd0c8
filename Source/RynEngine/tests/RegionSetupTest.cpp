/*
 * Checks where a page's regions land and how large they come out. Each row of a table gives a page
 * size, the regions of its master, a writing mode and an orientation, with the numbers expected.
 * The single parameterised test builds a small document from the row, refines the master and its
 * regions, makes a page area by hand and calls setUpRegion on the page sequence. It then walks
 * down from the viewport to the region's reference area and, for the body, on to the main, column
 * and flow areas.
 */
#include "PaginationTestSupport.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include "Columns/ColumnReferenceAreas.h"
#include "FOTree/FORegionElements.h"
#include <RynEngine/AreaTree/PageAreas.h>
#include "FOTree/FOPageSequence.h"

#include <KwCommon/KwNameEnum.h>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace RynEngine;
using namespace KwCommonNS;

namespace {

// Positions left unset are derived from the parent and the opposite side.

struct GeometryCase {
    const char* name;
    const char* regions; // children of the master
    const char* writingMode;
    const char* orientation; // of the page sequence
    // In points and relative to the writing mode: in the tb-rl row the inline extent of 800 runs
    // down the page and the block extent of 600 runs across it.
    float pageIPD, pageBPD;
    const char* region; // the region set up
    // Each is a distance from the page's own edge on that side, so before + bpd + after gives
    // pageBPD and start + ipd + end gives pageIPD. In before_beside_start that is 0 + 72 + 728 =
    // 800 and 36 + 564 + 0 = 600.
    float before, after, start, end; // viewport positions (unset ones derived)
    float ipd, bpd; // viewport extents
    // Differs from the viewport extents only where the content is turned by 90 or 270 degrees,
    // which swaps the two.
    float refIPD, refBPD; // region reference area extents
    float columnIPD; // NaN: not checked
    // Stays last with a default, so that rows without a physical check can leave it out.
    const char* physical = nullptr; // a physical side whose position is 0
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failures instead
// of the struct's raw bytes.
void PrintTo(const GeometryCase& c, std::ostream* os)
{
    *os << c.name;
}

const char* kEdges = "padding-before='10pt' padding-after='10pt' padding-start='10pt' "
                     "padding-end='10pt' border-before-width='1pt' border-after-width='1pt' "
                     "border-start-width='1pt' border-end-width='1pt' border-before-style='solid' "
                     "border-after-style='solid' border-start-style='solid' border-end-style='solid'";

std::string bodyWithEdges()
{
    // The first literal is made a std::string because two plain character pointers cannot be
    // added.
    return std::string("<fo:region-body margin-top='10pt' margin-bottom='20pt' margin-left='30pt' "
                       "margin-right='40pt' ")
        + kEdges + "/>";
}

// Must stay above kCases and live as long as it: a row keeps the pointer from c_str(), and objects
// of one source file are initialised in the order they are defined.
const std::string kBodyWithEdges = bodyWithEdges();

// Precedence decides who gets the corner. With a 72pt before region and a 36pt start region on 600
// by 800, the before region is 600 - 36 = 564 wide without precedence and 600 with it, and the
// start region then shrinks to 800 - 72 = 728.
const GeometryCase kCases[] = {
    { "before_beside_start", "<fo:region-body/><fo:region-before extent='1in' precedence='false'/>"
        "<fo:region-start extent='0.5in'/>", "lr-tb", "0", 600, 800, "region-before",
        0, 728, 36, 0, 564, 72, 564, 72, NAN },
    { "before_with_precedence", "<fo:region-body/><fo:region-before extent='1in' precedence='true'/>"
        "<fo:region-start extent='0.5in'/>", "lr-tb", "0", 600, 800, "region-before",
        0, 728, 0, 0, 600, 72, 600, 72, NAN },
    { "start_below_before", "<fo:region-body/><fo:region-before extent='1in' precedence='true'/>"
        "<fo:region-start extent='0.5in'/>", "lr-tb", "0", 600, 800, "region-start",
        72, 0, 0, 564, 36, 728, 36, 728, NAN },
    { "start_full_height", "<fo:region-body/><fo:region-before extent='1in'/>"
        "<fo:region-start extent='0.5in'/>", "lr-tb", "0", 600, 800, "region-start",
        0, 0, 0, 564, 36, 800, 36, 800, NAN },
    { "after_beside_end", "<fo:region-body/><fo:region-after extent='50pt'/>"
        "<fo:region-end extent='40pt'/>", "lr-tb", "0", 600, 800, "region-after",
        750, 0, 0, 40, 560, 50, 560, 50, NAN },
    { "end_with_after_precedence", "<fo:region-body/><fo:region-after extent='50pt' precedence='true'/>"
        "<fo:region-end extent='40pt'/>", "lr-tb", "0", 600, 800, "region-end",
        0, 50, 560, 0, 40, 750, 40, 750, NAN },
    // Margins, then 10pt padding and a 1pt border on each edge.
    { "body_margins_padding_border", kBodyWithEdges.c_str(), "lr-tb", "0", 600, 800, "region-body",
        21, 31, 41, 51, 508, 748, 508, 748, NAN },
    { "three_columns", "<fo:region-body column-count='3' column-gap='12pt'/>", "lr-tb", "0", 480, 800,
        "region-body", 0, 0, 0, 0, 480, 800, 480, 800, 152 },
    { "one_column", "<fo:region-body/>", "lr-tb", "0", 480, 800, "region-body",
        0, 0, 0, 0, 480, 800, 480, 800, NAN },
    { "rl_tb_start_on_the_right", "<fo:region-body/><fo:region-start extent='36pt'/>", "rl-tb", "0",
        600, 800, "region-start", 0, 0, 0, 564, 36, 800, 36, 800, NAN, "right" },
    // Vertical: the before region stands at the right edge, as tall as the
    // page.
    { "tb_rl_before", "<fo:region-body/><fo:region-before extent='72pt'/>", "tb-rl", "0", 800, 600,
        "region-before", 0, 528, 0, 0, 800, 72, 800, 72, NAN, "right" },
    { "orientation_0", "<fo:region-body/>", "lr-tb", "0", 600, 800, "region-body",
        0, 0, 0, 0, 600, 800, 600, 800, NAN },
    { "orientation_90", "<fo:region-body/>", "lr-tb", "90", 600, 800, "region-body",
        0, 0, 0, 0, 600, 800, 800, 600, NAN },
    { "orientation_180", "<fo:region-body/>", "lr-tb", "180", 600, 800, "region-body",
        0, 0, 0, 0, 600, 800, 600, 800, NAN },
    { "orientation_270", "<fo:region-body/>", "lr-tb", "270", 600, 800, "region-body",
        0, 0, 0, 0, 600, 800, 800, 600, NAN },
};

class RegionGeometry : public ::testing::TestWithParam<GeometryCase> { };

void expectLength(KwLength actual, float expected, const char* what)
{
    // A NaN stands for an expected auto length; it needs its own branch because no comparison with
    // NaN holds, so EXPECT_NEAR could not pass.
    if (std::isnan(expected))
        EXPECT_TRUE(actual.isAuto()) << what << " " << actual.getValue();
    else
        EXPECT_NEAR(actual.getValue(), expected, 0.001f) << what;
}

TEST_P(RegionGeometry, PlacesViewportAndReferenceArea)
{
    const GeometryCase& c = GetParam();
    PaginationDoc doc(std::string("<fo:layout-master-set><fo:simple-page-master master-name='m' "
                                  "writing-mode='")
        + c.writingMode + "'>" + c.regions
        + "</fo:simple-page-master></fo:layout-master-set>"
          "<fo:page-sequence master-reference='m' reference-orientation='"
        + c.orientation + "'><fo:flow flow-name='xsl-region-body'/></fo:page-sequence>");
    // A turned sequence reports nothing.
    ASSERT_TRUE(doc.takeCodes().empty());
    auto* sequence = doc.find<FOPageSequence>("page-sequence");
    auto* region = doc.find<RegionFO>(c.region);
    ASSERT_TRUE(sequence && region);
    // Page construction refines the master and its regions before reading
    // them.
    FObject* master = doc.find("simple-page-master");
    master->refineProperties();
    // The cast skips children of the master that are not regions.
    for (KwNode* n = master->getFirstChild(); n; n = n->getNextSibling())
        if (auto* r = kw_cast<RegionFO>(n))
            r->refineProperties();
    // The smart pointer has to outlive the raw page pointer taken from it below.
    KwPtr<Area> pageArea = doc.formatter->getAreaTree()->createArea(
        KwName(KN_PageReferenceArea), doc.find("simple-page-master"));
    // The area is created directly, so the test sets the row's writing mode and size on it before
    // any region is placed.
    pageArea->setWritingMode(KwWritingMode(KwName(UnicodeString::fromUTF8(c.writingMode))));
    pageArea->setIPDim(KwLength::fromPoints(c.pageIPD));
    pageArea->setBPDim(KwLength::fromPoints(c.pageBPD));
    auto* page = kw_cast<PageReferenceArea>(pageArea.get());

    RegionViewportArea* viewport = sequence->setUpRegion(page, region, nullptr, nullptr);
    ASSERT_NE(viewport, nullptr);
    EXPECT_EQ(viewport->getParentArea(), page);
    EXPECT_EQ(viewport->getFORegion(), region);
    // Holds for side regions too, not just for the body.
    EXPECT_EQ(doc.ctx->getCurrentFlowRegion(), region);
    expectLength(viewport->getPosition(RySide(RY_SIDE_BEFORE)), c.before, "before");
    expectLength(viewport->getPosition(RySide(RY_SIDE_AFTER)), c.after, "after");
    expectLength(viewport->getPosition(RySide(RY_SIDE_START)), c.start, "start");
    expectLength(viewport->getPosition(RySide(RY_SIDE_END)), c.end, "end");
    expectLength(viewport->getIPDim(), c.ipd, "ipd");
    expectLength(viewport->getBPDim(), c.bpd, "bpd");
    if (c.physical)
        expectLength(viewport->getPosition(RySide(KwName(c.physical))), 0, c.physical);

    Area* reference = viewport->getFirstChildArea();
    ASSERT_TRUE(kw_cast<RegionReferenceArea>(reference));
    expectLength(reference->getIPDim(), c.refIPD, "reference ipd");
    expectLength(reference->getBPDim(), c.refBPD, "reference bpd");
    // The orientation is written on the page sequence, yet it is the region's reference area that
    // carries it; the viewport keeps its unturned size.
    EXPECT_EQ(reference->getReferenceOrientation().getNormalized(), atoi(c.orientation));

    // Side regions get no areas inside their reference area at this stage, so the remaining checks
    // apply to the body alone.
    if (region->getFOName() != KN_region_body) {
        EXPECT_EQ(reference->getFirstChildArea(), nullptr);
        return;
    }
    // The body's main reference area, first column and flow area.
    Area* main = reference->getFirstChildArea();
    ASSERT_TRUE(kw_cast<MainReferenceArea>(main));
    Area* column = main->getFirstChildArea();
    ASSERT_TRUE(kw_cast<ColumnReferenceArea>(column));
    Area* flow = column->getFirstChildArea();
    ASSERT_TRUE(kw_cast<NormalFlowReferenceArea>(flow));
    EXPECT_EQ(doc.ctx->getCurrentArea(), flow);
    expectLength(main->getIPDim(), c.refIPD, "main ipd");
    // Three columns with two 12pt gaps on 480pt give (480 - 24) / 3 = 152.
    if (!std::isnan(c.columnIPD))
        expectLength(column->getIPDim(), c.columnIPD, "column ipd");
    else // one column: unset, so as wide as the main reference area
        expectLength(column->getIPDim(), main->getIPDim().getValue(), "column ipd");
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, RegionGeometry, ::testing::ValuesIn(kCases),
    [](const ::testing::TestParamInfo<GeometryCase>& info) { return std::string(info.param.name); });

} // namespace
