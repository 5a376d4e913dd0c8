// Block containers whose content does not fit: the replacement of the
// lines' text and the removal of what does not fit (overflow "replace"),
// the line measures that condensing decides by, one condensing step of each
// target, and whole runs that condense until the content fits, reach a
// limit, take its fallback or stop without progress.
#include "FlowBreakingSupport.h"
#include "LineTextSupport.h"

#include <LayoutFonts.h>

#include "BlockLayout/ContainerOverflow.h"

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Formatter/Formatter.h>
#include "LineLayout/LineArea.h"

#include <RynFont/RyFontManager.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace RynEngine;

namespace {

constexpr float kOverflowTolerance = 0.0028346f;

using OverflowRun = flow_breaking_test::Formatted;

// Formats a page whose flow holds the content (10pt text on 12pt lines,
// a 200pt wide region) and keeps the trees.
OverflowRun formatOverflowFlow(const std::string& content)
{
    LayoutFonts::use();
    return flow_breaking_test::formatDocument(
        foDocument(
            "<fo:layout-master-set><fo:simple-page-master master-name=\"m\" page-width=\"300pt\" "
            "page-height=\"400pt\" margin=\"50pt\"><fo:region-body/></fo:simple-page-master>"
            "</fo:layout-master-set><fo:page-sequence master-reference=\"m\">"
            "<fo:flow flow-name=\"xsl-region-body\" font-family=\"DejaVu Sans\" font-size=\"10pt\" "
            "line-height=\"12pt\">"
            + content + "</fo:flow></fo:page-sequence>"),
        20, true);
}

// The flow reference area of the first block container.
FlowReferenceArea* overflowContainerFlow(const OverflowRun& r)
{
    Area* root = r.formatter->getAreaTree()->getAreaRoot();
    for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
        auto* a = n->isArea() ? static_cast<Area*>(n) : nullptr;
        if (a && kw_cast<BlockViewportArea>(a))
            return kw_cast<FlowReferenceArea>(a->getFirstChildArea());
    }
    return nullptr;
}

std::vector<LineArea*> overflowLinesBelow(Area* area)
{
    std::vector<LineArea*> lines;
    for (KwNode* n = area; n; n = n->getNextInSubtree(area))
        if (n->isArea() && static_cast<Area*>(n)->isLineArea())
            lines.push_back(static_cast<LineArea*>(n));
    return lines;
}

std::string overflowLineText(Area* a)
{
    std::string out;
    appendShownText(a, out);
    return out;
}

std::string overflowBlocks(int n, const char* text = "Alpha beta")
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += std::string("<fo:block>") + text + "</fo:block>";
    return s;
}

float overflowPointsOf(const KwValue& v)
{
    return KwLength(v).getValue();
}

const char* const kOverflowParagraph
    = "<fo:block>The quick brown fox jumps over the lazy dog and keeps running far away "
      "from the hunters who follow it through the woods, over the hills and across the "
      "river until the evening comes and the hunters give up.</fo:block>";

} // namespace

TEST(ContainerOverflowTest, ReplaceKeepsTheLinesThatFitAndTheFirstLine)
{
    struct Case {
        const char* what;
        const char* height;
        const char* replacement; // attribute text, empty for none
        size_t lines; // lines left
        bool replaced; // their text is the replacement
    } cases[] = {
        // Lines end at 12, 24, 36 ...: two fit in 30pt.
        { "two of five fit", "30pt", "#", 2, true },
        // The content ends 0.001pt beyond the box: within the tolerance.
        { "fits within the tolerance", "59.999pt", "#", 5, false },
        // Not even the first line fits: it stays, the rest goes.
        { "first line too tall", "5pt", "#", 1, true },
        // Without a replacement text the lines are emptied, not removed.
        { "empty replacement", "30pt", "", 2, true },
        // A replacement far longer than the line is shown once.
        { "long replacement", "30pt",
            "#########################################################################", 2, true },
    };
    for (const Case& c : cases) {
        const std::string attr = *c.replacement
            ? std::string(" kwr:overflow-replace=\"") + c.replacement + "\""
            : std::string();
        const OverflowRun r = formatOverflowFlow(std::string("<fo:block-container height=\"")
            + c.height + "\" overflow=\"replace\"" + attr + ">" + overflowBlocks(5)
            + "</fo:block-container><fo:block>after</fo:block>");
        FlowReferenceArea* flow = overflowContainerFlow(r);
        ASSERT_TRUE(flow) << c.what;
        const std::vector<LineArea*> lines = overflowLinesBelow(flow);
        ASSERT_EQ(lines.size(), c.lines) << c.what;
        for (LineArea* line : lines) {
            const std::string text = overflowLineText(line);
            if (!c.replaced)
                EXPECT_EQ(text, "Alpha beta") << c.what;
            else if (*c.replacement)
                EXPECT_TRUE(!text.empty() && text.find_first_not_of('#') == std::string::npos)
                    << c.what << ": " << text;
            else
                EXPECT_EQ(text, "") << c.what;
        }
        // What follows the container is laid out as usual.
        EXPECT_EQ(r.messages.size(), 0u) << c.what << ": " << r.messages[0];
        EXPECT_EQ(
            overflowLineText(overflowLinesBelow(r.formatter->getAreaTree()->getAreaRoot()).back()),
            "after")
            << c.what;
    }
}

TEST(ContainerOverflowTest, ReplacementFillsTheLineAsOftenAsItFits)
{
    const OverflowRun r = formatOverflowFlow(
        "<fo:block-container height=\"10pt\" overflow=\"replace\" kwr:overflow-replace=\"x\">"
        + overflowBlocks(2) + "</fo:block-container>");
    FlowReferenceArea* flow = overflowContainerFlow(r);
    ASSERT_TRUE(flow);
    const std::vector<LineArea*> lines = overflowLinesBelow(flow);
    ASSERT_EQ(lines.size(), 1u);
    const std::string once = overflowLineText(lines[0]);
    // Many copies, none beyond the line.
    EXPECT_GT(once.size(), 10u);
    EXPECT_LE(lines[0]->getContentAmount().getOptimum().getValue(),
        lines[0]->getIPDim().getValue() + kOverflowTolerance);
}

TEST(ContainerOverflowTest, LineExtentsNeverCountTheFirstLineAsOverflowing)
{
    struct Case {
        const char* what;
        const char* height;
        int overflowing; // lines counted as overflowing, from the end
    } cases[] = {
        // All three lines end beyond 5pt; the first is never counted.
        { "nothing fits", "5pt", 2 },
        // Lines 3 and 4 end beyond 30pt.
        { "two fit", "30pt", 2 },
        // Nothing overflows: the excess is the last line's length.
        { "everything fits", "100pt", 1 },
    };
    const int counts[] = { 3, 4, 4 };
    int k = 0;
    for (const Case& c : cases) {
        const int n = counts[k++];
        const OverflowRun r = formatOverflowFlow(std::string("<fo:block-container height=\"")
            + c.height + "\" overflow=\"hidden\"><fo:block>a</fo:block>"
            + overflowBlocks(n - 1, "Alpha beta gamma") + "</fo:block-container>");
        FlowReferenceArea* flow = overflowContainerFlow(r);
        ASSERT_TRUE(flow) << c.what;
        const std::vector<LineArea*> lines = overflowLinesBelow(flow);
        ASSERT_EQ(int(lines.size()), n) << c.what;
        float total = 0;
        float largest = 0;
        for (LineArea* l : lines) {
            total += l->getContentAmount().getMinimum().getValue();
            largest = std::max(largest, l->getContentAmount().getMinimum().getValue());
        }
        float excess = 0;
        for (int i = n - c.overflowing; i < n; ++i)
            excess += lines[i]->getContentAmount().getMinimum().getValue();
        const LineExtentSums sums = sumLineExtents(flow);
        EXPECT_NEAR(sums.total.getValue(), total, 0.01f) << c.what;
        EXPECT_NEAR(sums.excess.getValue(), excess, 0.01f) << c.what;
        EXPECT_NEAR(sums.largest.getValue(), largest, 0.01f) << c.what;
    }
}

TEST(ContainerOverflowTest, OneFontSizeStepShrinksBoundedlyAndStopsAtItsLimit)
{
    // Three lines of 10pt text in a box 120pt wide and 24pt high (two lines
    // fit); the longest paragraph P, its overflowing part O.
    const char* const nearly = "<fo:block>The quick brown fox jumps over the lazy dog.</fo:block>";
    const char* const some
        = "<fo:block>The quick brown fox jumps over the lazy dog and runs.</fo:block>";
    const char* const much
        = "<fo:block>The quick brown fox jumps over the lazy dog and runs far away.</fo:block>";
    struct Case {
        const char* what;
        const char* attributes; // of the container besides its size
        const char* content;
        bool changed;
        float size; // the font size after the step
        const char* overflow; // the overflow after the step
    } cases[] = {
        // Two full lines of 120pt for P = 269pt: a factor of 0.89.
        { "plain step", "", some, true, 10.0f * 240 / 269.43f, "hidden" },
        // P = 316pt would give 0.76: one step shrinks by a sixth at most.
        { "bounded step", "", much, true, 10.0f * 5 / 6, "hidden" },
        // P = 222pt would give more than 1: too little gain, the small step.
        { "small step", "", nearly, true, 10.0f / 1.05f, "hidden" },
        // A 9pt minimum on 10pt text: the step stops at 9pt.
        { "minimum", " kwr:condense-limit-font-size=\"9pt\"", much, true, 9.0f, "hidden" },
        // At the minimum already: without a fallback nothing changes ...
        { "at the minimum", " font-size=\"9pt\" kwr:condense-limit-font-size=\"9pt\"", much, false,
            9.0f, "hidden" },
        // ... with one, overflow takes it.
        { "fallback", " font-size=\"9pt\" kwr:condense-limit-font-size=\"9pt error-if-overflow\"",
            much, true, 9.0f, "error-if-overflow" },
        // A limit of 0pt is no limit.
        { "no minimum", " kwr:condense-limit-font-size=\"0pt\"", much, true, 10.0f * 5 / 6,
            "hidden" },
        // Target none changes nothing.
        { "target none", " kwr:overflow-condense=\"none\"", much, false, 10.0f, "hidden" },
    };
    for (const Case& c : cases) {
        const OverflowRun r = formatOverflowFlow(
            std::string("<fo:block-container width=\"120pt\" height=\"24pt\" overflow=\"hidden\"")
            + c.attributes + ">" + c.content + "</fo:block-container>");
        FlowReferenceArea* flow = overflowContainerFlow(r);
        ASSERT_TRUE(flow) << c.what;
        ASSERT_EQ(overflowLinesBelow(flow).size(), 3u) << c.what;
        FObject* fo = flow->getGeneratedBy();
        const LineExtentSums sums = sumLineExtents(flow);
        EXPECT_EQ(condenseOverflow(flow, sums.total, sums.excess), c.changed) << c.what;
        EXPECT_NEAR(overflowPointsOf(fo->getComputedProperty(FPName(KN_font_size))), c.size, 0.02f)
            << c.what;
        std::string overflow;
        fo->getComputedProperty(FPName(KN_overflow)).toString().toUTF8String(overflow);
        EXPECT_EQ(overflow, c.overflow) << c.what;
        if (c.changed && std::string(c.overflow) == "hidden") {
            std::string align;
            fo->getComputedProperty(FPName(KN_text_align_last)).toString().toUTF8String(align);
            EXPECT_EQ(align, "justify") << c.what;
        }
    }
}

TEST(ContainerOverflowTest, ANearlyFittingLineShrinksByTheSmallStep)
{
    // A word that no line break can shorten, in a box 0.1 % narrower than
    // it: the factor would be 0.999, which gains too little, so the step
    // is 1/1.05.
    const std::string word = "<fo:block>Pneumonoultramicroscopic</fo:block>";
    const OverflowRun wide = formatOverflowFlow(
        "<fo:block-container width=\"190pt\" height=\"24pt\">" + word + "</fo:block-container>");
    ASSERT_TRUE(overflowContainerFlow(wide));
    const float w = overflowLinesBelow(overflowContainerFlow(wide))[0]
                        ->getContentAmount()
                        .getMinimum()
                        .getValue();
    char width[32];
    std::snprintf(width, sizeof width, "%.3fpt", w * 0.999f);
    const OverflowRun r = formatOverflowFlow(std::string("<fo:block-container width=\"") + width
        + "\" height=\"24pt\" overflow=\"hidden\">" + word + "</fo:block-container>");
    FlowReferenceArea* flow = overflowContainerFlow(r);
    ASSERT_TRUE(flow);
    const LineExtentSums sums = sumLineExtents(flow);
    ASSERT_TRUE(condenseOverflow(flow, sums.total, sums.excess));
    EXPECT_NEAR(overflowPointsOf(flow->getGeneratedBy()->getComputedProperty(FPName(KN_font_size))),
        10.0f / 1.05f, 0.01f);
}

TEST(ContainerOverflowTest, FontStretchNeverGoesAboveNormal)
{
    struct Case {
        const char* stretch;
        bool changed;
    } cases[] = {
        { "normal", true },
        { "ultra-expanded", false },
    };
    for (const Case& c : cases) {
        const OverflowRun r = formatOverflowFlow(
            std::string("<fo:block-container width=\"120pt\" height=\"24pt\" "
                        "overflow=\"hidden\" kwr:overflow-condense=\"font-stretch\" "
                        "font-stretch=\"")
            + c.stretch + "\">" + kOverflowParagraph + "</fo:block-container>");
        FlowReferenceArea* flow = overflowContainerFlow(r);
        ASSERT_TRUE(flow) << c.stretch;
        FObject* fo = flow->getGeneratedBy();
        const KwValue before = fo->getComputedProperty(FPName(KN_font_stretch));
        const LineExtentSums sums = sumLineExtents(flow);
        EXPECT_EQ(condenseOverflow(flow, sums.total, sums.excess), c.changed) << c.stretch;
        const KwValue after = fo->getComputedProperty(FPName(KN_font_stretch));
        if (c.changed) {
            const float ratio = RynFont::RyFontManager::getFontStretchRatio(after);
            EXPECT_LT(ratio, 1.0f);
            EXPECT_GE(ratio, 5.0f / 6 - 0.001f);
        } else {
            EXPECT_EQ(after.toString(), before.toString()) << c.stretch;
        }
    }
}

TEST(ContainerOverflowTest, LineHeightCondensingSqueezesDownToNegativeInnerSpaces)
{
    // Four lines of 10pt text with 1pt before and after each (12pt line
    // height): 48pt in all.
    struct Case {
        const char* height;
        float outer; // the first line's space before, the last's after
        float inner; // every other space
    } cases[] = {
        // 4pt too much: the eight 1pt spaces shrink in proportion.
        { "44pt", 0.5f, 0.5f },
        // 14pt too much, more than the spaces hold: the six inner edges
        // share what is missing as negative spaces.
        { "34pt", 0.0f, -1.0f },
    };
    for (const Case& c : cases) {
        const OverflowRun r
            = formatOverflowFlow(std::string("<fo:block-container height=\"") + c.height
                + "\" overflow=\"hidden\" "
                  "kwr:overflow-condense=\"line-height\">"
                + overflowBlocks(4) + "</fo:block-container>");
        FlowReferenceArea* flow = overflowContainerFlow(r);
        ASSERT_TRUE(flow) << c.height;
        ASSERT_NEAR(flow->getStackingEnd().getLength().getValue(), 48.0f, 0.01f) << c.height;
        const LineExtentSums sums = sumLineExtents(flow);
        // Squeezed in place: no new layout is asked for.
        EXPECT_FALSE(condenseOverflow(flow, sums.total, sums.excess)) << c.height;
        EXPECT_NEAR(flow->getStackingEnd().getLength().getValue(), std::stof(c.height), 0.01f)
            << c.height;
        const std::vector<LineArea*> lines = overflowLinesBelow(flow);
        ASSERT_EQ(lines.size(), 4u);
        EXPECT_NEAR(lines[0]->getSpaceBefore().getLength().getValue(), c.outer, 0.01f) << c.height;
        EXPECT_NEAR(lines[3]->getSpaceAfter().getLength().getValue(), c.outer, 0.01f) << c.height;
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(lines[i]->getSpaceAfter().getLength().getValue(), c.inner, 0.01f)
                << c.height;
            EXPECT_NEAR(lines[i + 1]->getSpaceBefore().getLength().getValue(), c.inner, 0.01f)
                << c.height;
        }
    }
}

TEST(ContainerOverflowTest, CondensingRunsUntilTheContentFitsOrStops)
{
    struct Case {
        const char* what;
        const char* attributes;
        bool fits; // the lines end within the box
        std::vector<std::string> messages;
    } cases[] = {
        { "fits by font size", "", true, {} },
        // The limit is reached before the content fits: its fallback
        // reports the overflow once.
        { "fallback reports once", " kwr:condense-limit-font-size=\"9.5pt error-if-overflow\"",
            false, { "0x3A02 Area overflow: fo:block-container (Page 1)." } },
        // Tighter letter spacing fits more words on each line.
        { "fits by letter spacing", " kwr:overflow-condense=\"letter-spacing\"", true, {} },
    };
    for (const Case& c : cases) {
        const OverflowRun r
            = formatOverflowFlow(std::string("<fo:block-container width=\"120pt\" height=\"60pt\" "
                                             "overflow=\"condense\"")
                + c.attributes + ">" + kOverflowParagraph + "</fo:block-container>");
        FlowReferenceArea* flow = overflowContainerFlow(r);
        ASSERT_TRUE(flow) << c.what;
        EXPECT_EQ(r.messages, c.messages) << c.what;
        const bool fits = !(flow->getBPDim() + KwLength::fromPoints(kOverflowTolerance)
            < flow->getContentAmount().getOptimum());
        EXPECT_EQ(fits, c.fits) << c.what;
        // No word is lost.
        std::string text;
        for (LineArea* l : overflowLinesBelow(flow))
            text += overflowLineText(l) + " ";
        EXPECT_NE(text.find("give up."), std::string::npos) << c.what;
    }
}

TEST(ContainerOverflowTest, AMalformedLimitIsReportedOnceAndRepaired)
{
    struct Case {
        const char* limit;
        const char* repaired;
    } cases[] = {
        { "hidden", "0pt" },
        { "9pt 10pt", "9pt" },
    };
    for (const Case& c : cases) {
        const OverflowRun r
            = formatOverflowFlow(std::string("<fo:block-container width=\"120pt\" height=\"24pt\" "
                                             "overflow=\"hidden\" kwr:condense-limit-font-size=\"")
                + c.limit + "\">" + kOverflowParagraph + "</fo:block-container>");
        FlowReferenceArea* flow = overflowContainerFlow(r);
        ASSERT_TRUE(flow) << c.limit;
        const LineExtentSums sums = sumLineExtents(flow);
        condenseOverflow(flow, sums.total, sums.excess);
        int reported = 0;
        while (r.formatter->hasError())
            reported += r.formatter->popError().getErrorCode() == 10761;
        for (const std::string& m : r.messages)
            reported += m.rfind("0x2A09", 0) == 0;
        EXPECT_EQ(reported, 1) << c.limit;
        const KwValue now
            = flow->getGeneratedBy()->getComputedProperty(FPName(KN_kwr_condense_limit_font_size));
        std::string text;
        now.toString().toUTF8String(text);
        EXPECT_EQ(text, c.repaired) << c.limit;
    }
}
