// Revision-bar areas made by a flow: which stretches of marked lines and
// blocks become one bar, on which side a bar is drawn and how far outside
// the content it stands, and the change bars opened and closed by the
// change-bar elements.
#include "FlowBreakingSupport.h"
#include "LineTextSupport.h"

#include <AreaTreeText.h>
#include <LayoutFonts.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/AreaTree/ReferenceAreas.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Formatter/Formatter.h>
#include "LineLayout/LineArea.h"
#include <RynEngine/LineLayout/TextArea.h>
#include "RevisionBars/RevisionBars.h"

#include "RevisionBars/RevisionBarArea.h"

#include <KwCommon/KwError.h>
#include <KwCommon/KwNameEnum.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

using namespace RynEngine;

namespace {

using BarRun = flow_breaking_test::Formatted;

// Formats the page sequences (10pt text on 12pt lines) and keeps the trees.
BarRun formatBarSequences(const std::string& masters, const std::string& sequences)
{
    LayoutFonts::use();
    return flow_breaking_test::formatDocument(
        foDocument("<fo:layout-master-set>" + masters + "</fo:layout-master-set>" + sequences), 20,
        true);
}

const char* const kBarMaster
    = "<fo:simple-page-master master-name=\"m\" page-width=\"300pt\" page-height=\"300pt\" "
      "margin=\"50pt\"><fo:region-body/></fo:simple-page-master>";

BarRun formatBarFlow(const std::string& content, const std::string& master = kBarMaster)
{
    return formatBarSequences(master,
        "<fo:page-sequence master-reference=\"m\"><fo:flow "
        "flow-name=\"xsl-region-body\" font-family=\"DejaVu Sans\" "
        "font-size=\"10pt\" line-height=\"12pt\">"
            + content + "</fo:flow></fo:page-sequence>");
}

template <class T> std::vector<T*> barAreasOf(Area* from)
{
    std::vector<T*> out;
    for (KwNode* n = from; n; n = n->getNextInSubtree(from))
        if (n->isArea())
            if (T* a = kw_cast<T>(static_cast<Area*>(n)))
                out.push_back(a);
    return out;
}

Area* barRootOf(const BarRun& r)
{
    return r.formatter->getAreaTree()->getAreaRoot();
}

std::vector<NormalFlowReferenceArea*> barPageFlows(const BarRun& r)
{
    return barAreasOf<NormalFlowReferenceArea>(barRootOf(r));
}

// Gives the area its own revision bar.
void markOwnRevisionBar(Area* a, const char* placement = "start")
{
    a->setAttribute(KwName(u"revision-bar-style"), KwValue(KwName(u"solid")));
    a->setAttribute(KwName(u"revision-bar-width"), KwValue(KwLength::fromPoints(1)));
    a->setAttribute(
        KwName(u"revision-bar-placement"), KwValue(KwName(UnicodeString::fromUTF8(placement))));
    a->setAttribute(KwName(u"revision-bar-offset"), KwValue(KwLength::fromPoints(4)));
}

// Marks a line through its first text.
void markBarLine(LineArea* line, const char* placement = "start")
{
    std::vector<TextArea*> texts = barAreasOf<TextArea>(line);
    ASSERT_FALSE(texts.empty());
    markOwnRevisionBar(texts.front(), placement);
}

// Makes the flow's bars again, as its finishing does.
void remakeBars(FlowReferenceArea* flow)
{
    flow->setFlag(AreaFlag::HAS_BARS, true);
    flow->removeRevisionBars();
    RevisionBars::makeRevisionBars(*flow);
}

struct BarView {
    float before;
    float extent;
    bool start; // start-side border
    bool end; // end-side border
};

// A bar draws a side when that border has a style other than none (the
// other side reads the flow object's own, none).
bool drawsBarSide(const Area* bar, KwNameEnum style)
{
    const KwValue v = bar->getTrait(FPName(style));
    return v.isName() && v.getNameValue() != KN_none;
}

// The bars beside a flow: in its column's area, or in the flow itself.
std::vector<BarView> barsOf(FlowReferenceArea* flow)
{
    std::vector<BarView> out;
    auto take = [&](Area* holder) {
        for (Area* c = holder->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
            if (!kw_cast<RevisionbarArea>(c))
                continue;
            const KwLength before = c->getPosition(RySide(RY_SIDE_BEFORE));
            out.push_back({ before.isAuto() ? 0.0f : before.getValue(), c->getBPDim().getValue(),
                drawsBarSide(c, KN_border_start_style), drawsBarSide(c, KN_border_end_style) });
        }
    };
    take(flow);
    if (Area* parent = flow->getParentArea())
        take(parent);
    return out;
}

std::string barBlocks(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "<fo:block>Alpha beta</fo:block>";
    return s;
}

} // namespace

TEST(RevisionBarsTest, AFlowWithoutTheMarkGetsNoBarAndAWalkThatFindsNoneClearsIt)
{
    const BarRun r = formatBarFlow(barBlocks(3));
    FlowReferenceArea* flow = barPageFlows(r).at(0);
    std::vector<LineArea*> lines = barAreasOf<LineArea>(flow);
    // Marked content, but no mark on the flow: nothing is made.
    markBarLine(lines[0]);
    flow->setFlag(AreaFlag::HAS_BARS, false);
    RevisionBars::makeRevisionBars(*flow);
    EXPECT_TRUE(barsOf(flow).empty());

    // A mark without marked content is cleared by the walk.
    const BarRun plain = formatBarFlow(barBlocks(3));
    FlowReferenceArea* plainFlow = barPageFlows(plain).at(0);
    remakeBars(plainFlow);
    EXPECT_TRUE(barsOf(plainFlow).empty());
    EXPECT_FALSE(plainFlow->getFlag(AreaFlag::HAS_BARS));
}

TEST(RevisionBarsTest, ConsecutiveMarkedLinesShareABarAndBlocksMakeTheirOwn)
{
    struct Case {
        const char* what;
        std::vector<int> lines; // marked lines, by index
        std::vector<int> blocks; // blocks with their own bar, by index
        std::vector<std::pair<float, float>> bars; // before and extent
    } cases[] = {
        // The paragraph's three lines (10pt each between 1pt spaces): one
        // bar from the first line's start to the third's end.
        { "three lines of one block", { 0, 1, 2 }, {}, { { 1, 34 } } },
        // The first line of two blocks each: two bars.
        { "lines in two blocks", { 2, 3 }, {}, { { 25, 10 }, { 37, 10 } } },
        // A block's bar takes in the marked lines inside it.
        { "block absorbs its lines", { 0, 1 }, { 0 }, { { 0, 36 } } },
        // The next block starts where the first ends: its bar extends it.
        { "touching blocks", {}, { 0, 1 }, { { 0, 48 } } },
    };
    for (const Case& c : cases) {
        const BarRun r
            = formatBarFlow("<fo:block linefeed-treatment=\"preserve\">One&#10;Two&#10;Three"
                            "</fo:block><fo:block>Four</fo:block>");
        // Three lines in the first block, one in the second.
        FlowReferenceArea* flow = barPageFlows(r).at(0);
        std::vector<LineArea*> lines = barAreasOf<LineArea>(flow);
        std::vector<BlockArea*> blockAreas;
        for (Area* a = flow->getFirstChildArea(); a; a = a->getNextSiblingArea())
            if (a->getAreaLocalName() == KN_BlockArea)
                blockAreas.push_back(static_cast<BlockArea*>(a));
        ASSERT_EQ(lines.size(), 4u) << c.what;
        for (int i : c.lines)
            markBarLine(lines[size_t(i)]);
        for (int i : c.blocks)
            markOwnRevisionBar(blockAreas.at(size_t(i)));
        remakeBars(flow);
        const std::vector<BarView> bars = barsOf(flow);
        ASSERT_EQ(bars.size(), c.bars.size()) << c.what;
        for (size_t i = 0; i < bars.size(); ++i) {
            EXPECT_NEAR(bars[i].before, c.bars[i].first, 0.01f) << c.what << " bar " << i;
            EXPECT_NEAR(bars[i].extent, c.bars[i].second, 0.01f) << c.what << " bar " << i;
            EXPECT_TRUE(bars[i].start && !bars[i].end) << c.what;
        }
    }
}

TEST(RevisionBarsTest, HiddenContentFloatsAndInnerColumnsMakeNoBarInTheFlow)
{
    struct Case {
        const char* what;
        const char* content; // holds one line "Marked"
    } cases[] = {
        { "invisible block", "<fo:block visibility=\"hidden\">Marked</fo:block>" },
        { "side float",
            "<fo:block><fo:float float=\"start\"><fo:block-container width=\"60pt\">"
            "<fo:block>Marked</fo:block></fo:block-container></fo:float>Text beside the "
            "float.</fo:block>" },
        { "columns of a container",
            "<fo:block-container "
            "column-count=\"2\"><fo:block>Marked</fo:block></fo:block-container>" },
    };
    for (const Case& c : cases) {
        const BarRun r = formatBarFlow(std::string(c.content) + "<fo:block>Plain</fo:block>");
        FlowReferenceArea* flow = barPageFlows(r).at(0);
        LineArea* marked = nullptr;
        for (LineArea* line : barAreasOf<LineArea>(flow)) {
            std::string text;
            appendShownText(line, text);
            if (text == "Marked")
                marked = line;
        }
        ASSERT_TRUE(marked) << c.what;
        markBarLine(marked);
        remakeBars(flow);
        EXPECT_TRUE(barsOf(flow).empty()) << c.what;
    }
}

TEST(RevisionBarsTest, ALineOfNoExtentMakesNoBar)
{
    const BarRun r = formatBarFlow("<fo:block>Alpha</fo:block>");
    FlowReferenceArea* flow = barPageFlows(r).at(0);
    LineArea* line = barAreasOf<LineArea>(flow).at(0);
    markBarLine(line);
    line->setBPDim(KwLength(0));
    remakeBars(flow);
    EXPECT_TRUE(barsOf(flow).empty());
}

TEST(RevisionBarsTest, PlacementChoosesTheSideByPageAndColumn)
{
    struct Case {
        const char* placement;
        int page; // 3 or 4
        bool start;
        bool end;
    } cases[] = {
        { "inside", 3, true, false },
        { "inside", 4, false, true },
        { "outside", 3, false, true },
        { "outside", 4, true, false },
        { "both", 3, true, true },
        { "end", 4, false, true },
        // A revision bar alternates by column only: one column, start.
        { "alternate", 3, true, false },
    };
    const BarRun r = formatBarSequences(kBarMaster,
        "<fo:page-sequence master-reference=\"m\" initial-page-number=\"3\">"
        "<fo:flow flow-name=\"xsl-region-body\"><fo:block>Alpha</fo:block>"
        "<fo:block break-before=\"page\">Beta</fo:block></fo:flow>"
        "</fo:page-sequence>");
    const std::vector<NormalFlowReferenceArea*> flows = barPageFlows(r);
    ASSERT_EQ(flows.size(), 2u);
    for (const Case& c : cases) {
        FlowReferenceArea* flow = flows[size_t(c.page - 3)];
        ASSERT_EQ(flow->getPageNumber(), c.page);
        LineArea* line = barAreasOf<LineArea>(flow).at(0);
        markBarLine(line, c.placement);
        remakeBars(flow);
        const std::vector<BarView> bars = barsOf(flow);
        ASSERT_EQ(bars.size(), 1u) << c.placement << c.page;
        EXPECT_EQ(bars[0].start, c.start) << c.placement << " on page " << c.page;
        EXPECT_EQ(bars[0].end, c.end) << c.placement << " on page " << c.page;
    }
}

TEST(RevisionBarsTest, InColumnsBarsAlternateAndOnlyTheOuterColumnsAddTheRegionEdges)
{
    // Two columns, a region with a 3pt border and 5pt padding.
    const BarRun r = formatBarFlow(
        "<fo:block>Alpha</fo:block><fo:block break-before=\"column\">Beta</fo:block>",
        "<fo:simple-page-master master-name=\"m\" page-width=\"300pt\" page-height=\"300pt\" "
        "margin=\"50pt\"><fo:region-body column-count=\"2\" border=\"3pt solid black\" "
        "padding=\"5pt\"/></fo:simple-page-master>");
    const std::vector<NormalFlowReferenceArea*> flows = barPageFlows(r);
    ASSERT_EQ(flows.size(), 2u);
    struct Expect {
        bool start;
        bool end;
        float startPosition; // offset 4pt, plus 8pt in the first column
        float endPosition; // offset 4pt, plus 8pt in the last column
    } expect[] = { { true, false, -12.0f, -4.0f }, { false, true, -4.0f, -12.0f } };
    for (size_t i = 0; i < 2; ++i) {
        FlowReferenceArea* flow = flows[i];
        markBarLine(barAreasOf<LineArea>(flow).at(0), "alternate");
        remakeBars(flow);
        std::vector<RevisionbarArea*> bars = barAreasOf<RevisionbarArea>(flow->getParentArea());
        ASSERT_EQ(bars.size(), 1u) << "column " << i + 1;
        EXPECT_EQ(drawsBarSide(bars[0], KN_border_start_style), expect[i].start);
        EXPECT_EQ(drawsBarSide(bars[0], KN_border_end_style), expect[i].end);
        EXPECT_NEAR(
            bars[0]->getPosition(RySide(RY_SIDE_START)).getValue(), expect[i].startPosition, 0.01f)
            << "column " << i + 1;
        EXPECT_NEAR(
            bars[0]->getPosition(RySide(RY_SIDE_END)).getValue(), expect[i].endPosition, 0.01f)
            << "column " << i + 1;
    }
}

TEST(RevisionBarsTest, AChangeBarRunsFromItsFirstToItsLastMarkedLine)
{
    struct Case {
        const char* what;
        const char* content;
        size_t bars;
        float before;
        float extent;
        std::vector<std::string> messages;
    } cases[] = {
        // Marked lines with an unmarked one between: one bar over all
        // (lines of 10pt between spaces of 1pt).
        { "one class",
            "<fo:block><fo:change-bar-begin change-bar-class=\"a\" change-bar-style=\"solid\"/>"
            "One</fo:block><fo:block>Two<fo:change-bar-end change-bar-class=\"a\"/></fo:block>"
            "<fo:block>Three</fo:block>",
            1, 1, 22, {} },
        // Two classes: a bar each.
        { "two classes",
            "<fo:block><fo:change-bar-begin change-bar-class=\"a\" change-bar-style=\"solid\"/>"
            "One<fo:change-bar-end change-bar-class=\"a\"/></fo:block><fo:block>Two</fo:block>"
            "<fo:block><fo:change-bar-begin change-bar-class=\"b\" change-bar-style=\"dashed\"/>"
            "Three<fo:change-bar-end change-bar-class=\"b\"/></fo:block>",
            2, 1, 10, {} },
        // A bar never ended marks everything after its beginning; its
        // missing end is reported.
        { "never ended",
            "<fo:block>One</fo:block><fo:block><fo:change-bar-begin change-bar-class=\"a\" "
            "change-bar-style=\"solid\"/>Two</fo:block><fo:block>Three</fo:block>",
            1, 13, 22, { "0x2B02 fo:change-bar-end with change-bar-class=\"a\" is not found." } },
        // An end without its beginning is reported; nothing is lost.
        { "end without begin",
            "<fo:block>One<fo:change-bar-end change-bar-class=\"a\"/></fo:block>", 0, 0, 0,
            { "0x2B01 fo:change-bar-begin with change-bar-class=\"a\" is not found." } },
    };
    for (const Case& c : cases) {
        const BarRun r = formatBarFlow(c.content);
        EXPECT_EQ(r.messages, c.messages) << c.what;
        FlowReferenceArea* flow = barPageFlows(r).at(0);
        const std::vector<BarView> bars = barsOf(flow);
        ASSERT_EQ(bars.size(), c.bars) << c.what;
        if (c.bars) {
            EXPECT_NEAR(bars[0].before, c.before, 0.01f) << c.what;
            EXPECT_NEAR(bars[0].extent, c.extent, 0.01f) << c.what;
        }
        std::string text;
        for (TextArea* t : barAreasOf<TextArea>(flow)) {
            std::string s;
            t->getText().toUTF8String(s);
            text += s;
        }
        EXPECT_NE(text.find("One"), std::string::npos) << c.what;
    }
}

TEST(RevisionBarsTest, ABlockAsksForItsOwnBarByItsProperties)
{
    // The block's three lines (10pt between spaces of 1pt) inherit its bar,
    // so they mark the flow and are absorbed into the block's one bar.
    const std::string threeLines
        = "linefeed-treatment=\"preserve\">One&#10;Two&#10;Three</fo:block>"
          "<fo:block>Four</fo:block>";
    struct Case {
        const char* what;
        const char* properties; // on the first block
        size_t bars;
        bool start;
        bool end;
    } cases[] = {
        { "start side", "kwr:revision-bar-style=\"solid\" kwr:revision-bar-width=\"1pt\"", 1, true,
            false },
        { "end side",
            "kwr:revision-bar-style=\"solid\" kwr:revision-bar-width=\"1pt\" "
            "kwr:revision-bar-placement=\"end\"",
            1, false, true },
        { "both sides",
            "kwr:revision-bar-style=\"dashed\" kwr:revision-bar-placement=\"both\"", 1, true,
            true },
        // Style none (the initial value) or width 0 ask for no bar.
        { "width only", "kwr:revision-bar-width=\"2pt\"", 0, false, false },
        { "zero width", "kwr:revision-bar-style=\"solid\" kwr:revision-bar-width=\"0pt\"", 0, false,
            false },
    };
    for (const Case& c : cases) {
        const BarRun r
            = formatBarFlow(std::string("<fo:block ") + c.properties + " " + threeLines);
        EXPECT_TRUE(r.messages.empty()) << c.what << ": " << ::testing::PrintToString(r.messages);
        FlowReferenceArea* flow = barPageFlows(r).at(0);
        const std::vector<BarView> bars = barsOf(flow);
        ASSERT_EQ(bars.size(), c.bars) << c.what;
        if (!c.bars)
            continue;
        EXPECT_NEAR(bars[0].before, 0, 0.01f) << c.what;
        EXPECT_NEAR(bars[0].extent, 36, 0.01f) << c.what;
        EXPECT_EQ(bars[0].start, c.start) << c.what;
        EXPECT_EQ(bars[0].end, c.end) << c.what;
    }
}

TEST(RevisionBarsTest, ABarAskedForByPropertiesSurvivesTheAreaTreeFile)
{
    const BarRun r = formatBarFlow(
        "<fo:block kwr:revision-bar-style=\"double\" kwr:revision-bar-width=\"3pt\" "
        "kwr:revision-bar-color=\"red\" kwr:revision-bar-placement=\"outside\" "
        "kwr:revision-bar-offset=\"5pt\">Marked</fo:block><fo:block>Plain</fo:block>");
    const std::string saved = saveText(*r.formatter->getAreaTree());
    for (const char* written : { "revision-bar-style=\"double\"", "revision-bar-width=\"3pt\"",
             "revision-bar-color=\"red\"", "revision-bar-placement=\"outside\"",
             "revision-bar-offset=\"5pt\"" })
        EXPECT_NE(saved.find(written), std::string::npos) << written << "\n" << saved;

    // The colour is written as given and comes back as a colour value, so
    // the loaded tree writes it in hex; from there the file is stable.
    KwPtr<AreaTree> loaded = loadText(saved);
    const std::string again = saveText(*loaded);
    EXPECT_NE(again.find("revision-bar-color=\"#ff0000\""), std::string::npos) << again;
    EXPECT_EQ(saveText(*loadText(again)), again);
    std::vector<NormalFlowReferenceArea*> flows
        = barAreasOf<NormalFlowReferenceArea>(loaded->getAreaRoot());
    ASSERT_EQ(flows.size(), 1u);
    Area* block = flows[0]->getFirstChildArea();
    ASSERT_NE(block, nullptr);
    std::set<Area::RevisionBarInfo> found;
    block->findRevisionBar(found);
    ASSERT_EQ(found.size(), 1u);
    const Area::RevisionBarInfo& bar = *found.begin();
    EXPECT_EQ(bar.style, KwName(KN_double));
    EXPECT_EQ(bar.width, KwLength(3));
    EXPECT_EQ(bar.color, KwColor(255, 0, 0));
    EXPECT_EQ(bar.placement, KwName(KN_outside));
    EXPECT_EQ(bar.offset, KwLength(5));
    EXPECT_TRUE(bar.barClass.isEmpty());
    // The loaded flow makes the same bar again: outside on page 1 is the
    // end side.
    remakeBars(flows[0]);
    const std::vector<BarView> bars = barsOf(flows[0]);
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_FALSE(bars[0].start);
    EXPECT_TRUE(bars[0].end);
    EXPECT_NEAR(bars[0].extent, 12, 0.01f);
}
