// Lists: what the list elements admit as children, the measures that
// body-start() and label-end() give, how a list item places its label and
// body, and list areas through the area-tree file.
#include "FlowBreakingSupport.h"

#include <AreaTreeText.h>
#include <LayoutFonts.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include "Lists/FOListElements.h"

#include "Lists/ListAreas.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace flow_breaking_test;

namespace {

std::string flowDocument(const std::string& flowContent)
{
    return foDocument("<fo:layout-master-set><fo:simple-page-master master-name='p' "
                      "page-width='300pt' page-height='400pt' margin='20pt'><fo:region-body/>"
                      "</fo:simple-page-master></fo:layout-master-set>"
                      "<fo:page-sequence master-reference='p'><fo:flow flow-name='xsl-region-body' "
                      "font-family='DejaVu Sans' font-size='10pt'>"
                      + flowContent + "</fo:flow></fo:page-sequence>");
}

// One item of a list with 30pt between starts and 5pt of separation.
std::string oneItemList(const std::string& itemAttributes, const std::string& label, const std::string& body)
{
    return "<fo:list-block provisional-distance-between-starts='30pt' provisional-label-separation='5pt'>"
           "<fo:list-item "
        + itemAttributes + "><fo:list-item-label end-indent='label-end()'>" + label
        + "</fo:list-item-label><fo:list-item-body start-indent='body-start()'>" + body
        + "</fo:list-item-body></fo:list-item></fo:list-block>";
}

size_t loadErrors(const std::string& flowContent)
{
    FOLoaded doc(flowDocument(flowContent));
    return doc.errors.size();
}

Area* findArea(Area* from, KwNameEnum name, int skip = 0)
{
    for (KwNode* n = from; n; n = n->getNextInSubtree(from))
        if (n->isArea() && static_cast<Area*>(n)->getAreaLocalName() == KwName(name) && skip-- == 0)
            return static_cast<Area*>(n);
    return nullptr;
}

float stackPosition(Area* a)
{
    return kw_cast<NormalArea>(a)->getStackPosition().getLength().getValue();
}

float spaceBefore(Area* a)
{
    return kw_cast<NormalArea>(a)->getSpaceBefore().getLength().getValue();
}

float firstBaseline(Area* a)
{
    return kw_cast<ListItemSubArea>(a)->getFirstBaselineOffset().getLength().getValue();
}

} // namespace

TEST(ListsTest, ContentModels)
{
    const std::string label = "<fo:list-item-label><fo:block/></fo:list-item-label>";
    const std::string body = "<fo:list-item-body><fo:block/></fo:list-item-body>";
    const std::string item = "<fo:list-item>" + label + body + "</fo:list-item>";
    const std::string marker = "<fo:marker marker-class-name='m'/>";
    struct Case {
        std::string content;
        bool valid;
    } cases[] = {
        { "<fo:list-block>" + item + item + "</fo:list-block>", true },
        // Markers lead, and items may follow them.
        { "<fo:list-block>" + marker + marker + item + "</fo:list-block>", true },
        { "<fo:list-block>" + item + marker + "</fo:list-block>", false },
        { "<fo:list-block><fo:block/></fo:list-block>", false },
        { "<fo:list-block>text</fo:list-block>", false },
        { "<fo:list-block><fo:list-item>" + marker + label + body + "</fo:list-item></fo:list-block>", true },
        // The body comes only directly after the label.
        { "<fo:list-block><fo:list-item>" + body + "</fo:list-item></fo:list-block>", false },
        { "<fo:list-block><fo:list-item>" + body + label + "</fo:list-item></fo:list-block>", false },
        { "<fo:list-block><fo:list-item>" + label + label + body + "</fo:list-item></fo:list-block>", false },
        { "<fo:list-block><fo:list-item>" + label + body + body + "</fo:list-item></fo:list-block>", false },
        { "<fo:list-block><fo:list-item><fo:block/></fo:list-item></fo:list-block>", false },
        // Label and body hold blocks (lists among them), not inline content.
        { "<fo:list-block><fo:list-item><fo:list-item-label>" + marker
              + "<fo:block/><fo:list-block/></fo:list-item-label>" + body + "</fo:list-item></fo:list-block>",
            true },
        { "<fo:list-block><fo:list-item><fo:list-item-label><fo:inline/></fo:list-item-label>" + body
              + "</fo:list-item></fo:list-block>",
            false },
        { "<fo:list-block><fo:list-item>" + label + "<fo:list-item-body><fo:block/>" + marker
              + "</fo:list-item-body></fo:list-item></fo:list-block>",
            false },
        // A list is a block wherever blocks stand.
        { "<fo:block><fo:list-block>" + item + "</fo:list-block></fo:block>", true },
        { "<fo:inline><fo:list-block/></fo:inline>", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        EXPECT_EQ(loadErrors(c.content) == 0, c.valid);
    }
}

TEST(ListsTest, ElementsAreBuiltWithTheirProperties)
{
    FOLoaded doc(flowDocument(oneItemList("", "<fo:block/>", "<fo:block/>")));
    FObject* list = findFO(doc.root(), "list-block");
    FObject* item = findFO(doc.root(), "list-item");
    FObject* label = findFO(doc.root(), "list-item-label");
    FObject* body = findFO(doc.root(), "list-item-body");
    ASSERT_TRUE(kw_cast<FOListBlock>(list) && kw_cast<FOListItem>(item) && kw_cast<FOListItemLabel>(label)
        && kw_cast<FOListItemBody>(body));
    // The list stands for a paragraph of its own in bidi and line breaking.
    EXPECT_EQ(list->getText(), UnicodeString(char16_t(0x2029)));
    EXPECT_TRUE(list->isBlock());
    EXPECT_FALSE(item->isInline() || label->isInline() || body->isInline());
    EXPECT_TRUE(list->isApplicableProperty(FPName(KwName(KN_provisional_distance_between_starts))));
    EXPECT_TRUE(list->isApplicableProperty(FPName(KwName(KN_space_before))));
    EXPECT_FALSE(list->isApplicableProperty(FPName(KwName(KN_relative_align))));
    EXPECT_TRUE(item->isApplicableProperty(FPName(KwName(KN_relative_align))));
    EXPECT_TRUE(label->isApplicableProperty(FPName(KwName(KN_keep_together))));
    EXPECT_FALSE(body->isApplicableProperty(FPName(KwName(KN_space_before))));
}

// Label and body side by side: both start at the item's offset unless
// relative-align="baseline" moves the one whose first baseline is higher
// down by the difference (as a forcing space before it); the item is as
// tall as the taller of the two.
TEST(ListsTest, LabelAndBodyPlacement)
{
    LayoutFonts::use();
    const char* threeLines = "<fo:block>One line<fo:block/>two lines<fo:block/>three lines</fo:block>";
    struct Case {
        const char* name;
        const char* itemAttributes;
        std::string label, body;
        // Which sub-area is moved down: 'L', 'B' or neither ('-').
        char lower;
    } cases[] = {
        { "12pt label beside three lines", "",
            "<fo:block font-size='12pt'>1.</fo:block>", threeLines, '-' },
        { "baseline: 20pt label, 10pt body", "relative-align='baseline'",
            "<fo:block font-size='20pt'>A</fo:block>", "<fo:block>body</fo:block>", 'B' },
        { "baseline: 10pt label, 20pt body", "relative-align='baseline'",
            "<fo:block>a</fo:block>", "<fo:block font-size='20pt'>Body</fo:block>", 'L' },
        // The space of the body's first block goes before the item: label
        // and body start level, and neither moves.
        { "baseline: space before the body's first line", "relative-align='baseline'",
            "<fo:block>a</fo:block>", "<fo:block space-before='7pt' space-before.conditionality='retain'>b</fo:block>",
            '-' },
        { "before: 20pt label stays level", "relative-align='before'",
            "<fo:block font-size='20pt'>A</fo:block>", "<fo:block>body</fo:block>", '-' },
        { "baseline: label without lines", "relative-align='baseline'",
            "<fo:block/>", "<fo:block font-size='20pt'>Body</fo:block>", '-' },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Formatted f = formatDocument(flowDocument("<fo:block>Before.</fo:block>"
            + oneItemList(c.itemAttributes, c.label, c.body)));
        ASSERT_TRUE(f.ended);
        Area* root = f.formatter->getAreaTree()->getAreaRoot();
        Area* item = findArea(root, KN_ListItemArea);
        Area* label = findArea(root, KN_ListItemLabelArea);
        Area* body = findArea(root, KN_ListItemBodyArea);
        ASSERT_TRUE(item && label && body);
        ASSERT_EQ(label->getParentArea(), item);
        ASSERT_EQ(body->getParentArea(), item);
        const float top = stackPosition(item);
        EXPECT_GT(top, 0);
        const float dL = spaceBefore(label);
        const float dB = spaceBefore(body);
        EXPECT_FLOAT_EQ(stackPosition(label), top + dL);
        EXPECT_FLOAT_EQ(stackPosition(body), top + dB);
        EXPECT_FLOAT_EQ(item->getBPDim().getValue(),
            std::max(dL + label->getBPDim().getValue(), dB + body->getBPDim().getValue()));
        switch (c.lower) {
        case '-':
            EXPECT_EQ(dL, 0);
            EXPECT_EQ(dB, 0);
            break;
        case 'B':
            EXPECT_EQ(dL, 0);
            EXPECT_GT(dB, 0);
            break;
        case 'L':
            EXPECT_GT(dL, 0);
            EXPECT_EQ(dB, 0);
            break;
        }
        if (c.lower != '-') {
            // The first baselines stand on one line, as the texts' own
            // alignment points (where the renderer sets them) show.
            EXPECT_NEAR(top + dL + firstBaseline(label), top + dB + firstBaseline(body), 0.001);
            Area* labelText = findArea(label, KN_TextArea);
            Area* bodyText = findArea(body, KN_TextArea);
            ASSERT_TRUE(labelText && bodyText);
            EXPECT_NEAR(labelText->getAlignmentPoint().y.getValue(), bodyText->getAlignmentPoint().y.getValue(),
                0.001);
        }
    }
    // The three-line body makes the item as tall as itself.
    Formatted f = formatDocument(flowDocument(oneItemList("", cases[0].label, cases[0].body)));
    Area* root = f.formatter->getAreaTree()->getAreaRoot();
    EXPECT_GT(findArea(root, KN_ListItemBodyArea)->getBPDim().getValue(),
        2 * findArea(root, KN_ListItemLabelArea)->getBPDim().getValue());
    EXPECT_FLOAT_EQ(findArea(root, KN_ListItemArea)->getBPDim().getValue(),
        findArea(root, KN_ListItemBodyArea)->getBPDim().getValue());
}

TEST(ListsTest, FirstBaselineOffsetWithoutALineIsUnknown)
{
    LayoutFonts::use();
    Formatted f = formatDocument(flowDocument(oneItemList("", "<fo:block/>", "<fo:block>b</fo:block>")));
    Area* root = f.formatter->getAreaTree()->getAreaRoot();
    EXPECT_TRUE(std::isnan(firstBaseline(findArea(root, KN_ListItemLabelArea))));
    const float body = firstBaseline(findArea(root, KN_ListItemBodyArea));
    // Inside the body's first 10pt line.
    EXPECT_GT(body, 5);
    EXPECT_LT(body, 12);
}

// body-start() is where the bodies' content starts and label-end() the end
// indent that ends the labels a separation before it, in nested lists too.
TEST(ListsTest, BodyStartAndLabelEndPlaceTheContent)
{
    LayoutFonts::use();
    const std::string inner = "<fo:list-block start-indent='body-start()' provisional-distance-between-starts='40pt' "
                              "provisional-label-separation='10pt'><fo:list-item>"
                              "<fo:list-item-label end-indent='label-end()'><fo:block>i</fo:block></fo:list-item-label>"
                              "<fo:list-item-body start-indent='body-start()'><fo:block>inner</fo:block>"
                              "</fo:list-item-body></fo:list-item></fo:list-block>";
    Formatted f = formatDocument(flowDocument(
        "<fo:block start-indent='12pt'>" + oneItemList("", "<fo:block>1.</fo:block>", "<fo:block>outer</fo:block>" + inner)
        + "</fo:block>"));
    ASSERT_TRUE(f.ended);
    EXPECT_TRUE(f.messages.empty()) << f.messages.front();
    Area* root = f.formatter->getAreaTree()->getAreaRoot();
    // The region is 260pt wide.
    struct Expect {
        KwNameEnum area;
        int index;
        float start, end;
    } expected[] = {
        { KN_ListItemLabelArea, 0, 12, 260 - (12 + 30 - 5) },
        { KN_ListItemBodyArea, 0, 12 + 30, 0 },
        { KN_ListItemLabelArea, 1, 42, 260 - (42 + 40 - 10) },
        { KN_ListItemBodyArea, 1, 42 + 40, 0 },
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.start);
        Area* sub = findArea(root, e.area, e.index);
        ASSERT_NE(sub, nullptr);
        EXPECT_FLOAT_EQ(sub->getIndent(RySide(RY_SIDE_START)).getValue(), e.start);
        EXPECT_FLOAT_EQ(sub->getIndent(RySide(RY_SIDE_END)).getValue(), e.end);
        // The block inside inherits the indents.
        Area* block = findArea(sub, KN_BlockArea);
        ASSERT_NE(block, nullptr);
        EXPECT_FLOAT_EQ(block->getIndent(RySide(RY_SIDE_START)).getValue(), e.start);
    }
}

TEST(ListsTest, FunctionsOutsideAListItemGiveNothing)
{
    FOLoaded doc(flowDocument("<fo:block/><fo:list-block><fo:list-item><fo:list-item-label><fo:block/>"
                              "</fo:list-item-label><fo:list-item-body/></fo:list-item></fo:list-block>"));
    EXPECT_TRUE(findFO(doc.root(), "block")->getBodyStart().isNull());
    EXPECT_TRUE(findFO(doc.root(), "block")->getLabelEnd().isNull());
    // The list item itself is not inside one.
    EXPECT_TRUE(findFO(doc.root(), "list-item")->getBodyStart().isNull());
    const KwValue start = findFO(doc.root(), "block", 1)->getBodyStart();
    ASSERT_FALSE(start.isNull());
    // Default provisional distance between starts: 24pt.
    EXPECT_FLOAT_EQ(KwLength(start).getValue(), 24);
}

// A formatted list, saved, loaded and saved again, gives the same file.
TEST(ListsTest, ListAreasRoundTripThroughTheAreaTreeFile)
{
    LayoutFonts::use();
    Formatted f = formatDocument(flowDocument(
        oneItemList("relative-align='baseline' space-before='3pt'", "<fo:block font-size='14pt'>1.</fo:block>",
            "<fo:block>Body text</fo:block>")));
    ASSERT_TRUE(f.ended);
    const std::string first = saveText(*f.formatter->getAreaTree());
    ASSERT_NE(first.find("<ListItemLabelArea"), std::string::npos);
    ASSERT_NE(first.find("<ListItemBodyArea"), std::string::npos);
    KwPtr<AreaTree> loaded = loadText(first);
    EXPECT_EQ(saveText(*loaded), first);
    Area* item = findArea(loaded->getAreaRoot(), KN_ListItemArea);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(kw_cast<ListItemLabelArea>(item->getFirstChildArea()));
    EXPECT_TRUE(kw_cast<ListItemBodyArea>(item->getLastChildArea()));
}
