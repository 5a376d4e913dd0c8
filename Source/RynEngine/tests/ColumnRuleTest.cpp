// Rules between the columns of a multi-column block container: which gaps
// get one, how long they are and where they stand.
#include "FlowBreakingSupport.h"

#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/AreaTree/PageAreas.h>

#include <gtest/gtest.h>

using namespace flow_breaking_test;

namespace {

// The rules of the document: "column:before/after/start" per rule, in
// document order, with positions in whole points.
std::string rules(const Formatted& f)
{
    std::string out;
    Area* root = f.formatter->getAreaTree()->getAreaRoot();
    for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
        auto* rule = kw_cast<ColumnruleArea>(n);
        if (!rule)
            continue;
        auto whole = [](KwLength l) { return std::to_string(int(l.getValue() + 0.5f)); };
        out += (out.empty() ? "" : " ") + std::to_string(rule->getParentArea()->getColumnNumber())
            + ":" + whole(rule->getPosition(RySide(RY_SIDE_BEFORE))) + "/"
            + whole(rule->getPosition(RySide(RY_SIDE_AFTER))) + "/"
            + whole(rule->getPosition(RySide(RY_SIDE_START)));
    }
    return out;
}

// A 200pt high, 200pt wide container of three columns with the rule attributes, and
// `filled` columns' worth of content (each box fills one column).
std::string container(const std::string& ruleAttributes, int filled)
{
    std::string content;
    for (int i = 0; i < filled; ++i)
        content += box(("c" + std::to_string(i)).c_str(), 200);
    return "<fo:block-container height=\"200pt\" column-count=\"3\" column-gap=\"12pt\" "
        + ruleAttributes + ">" + content + "</fo:block-container>";
}

} // namespace

TEST(ColumnRuleTest, RulesStandInTheGapsTheirPlacementNames)
{
    const std::string solid = "kwr:column-rule-style=\"solid\" kwr:column-rule-width=\"2pt\" ";
    struct Case {
        const char* name;
        std::string attributes;
        int filled;
        const char* expected;
    } cases[] = {
        // Gap: the rule before columns 2 and 3 belongs to the column before.
        {"gap", solid, 3, "1:0/0/0 2:0/0/0"},
        {"end", solid + "kwr:column-rule-display=\"end\"", 3, "1:0/0/0 2:0/0/0"},
        // All: the empty places get their rules too, one column and gap
        // further on ((200 - 2 x 14) / 3 + 14 = 71pt: the rule widens the
        // gap).
        {"all, one column filled", solid + "kwr:column-rule-display=\"all\"", 1,
         "1:0/0/0 1:0/0/71"},
        {"gap, one column filled", solid, 1, ""},
        // Half the column's length, centred: 50pt from each end.
        {"length 50% centred", solid + "kwr:column-rule-length=\"50%\"", 3,
         "1:50/50/0 2:50/50/0"},
        {"aligned before", solid + "kwr:column-rule-length=\"50%\" kwr:column-rule-align=\"before\"", 2,
         "1:0/100/0"},
        {"style none", "kwr:column-rule-style=\"none\" kwr:column-rule-width=\"2pt\"", 3, ""},
        {"zero width", "kwr:column-rule-style=\"solid\" kwr:column-rule-width=\"0pt\"", 3, ""},
        {"transparent", solid + "kwr:column-rule-color=\"transparent\"", 3, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Formatted f = formatDocument(pageDocument(300, container(c.attributes, c.filled)));
        EXPECT_TRUE(f.ended);
        EXPECT_EQ(rules(f), c.expected);
    }
}

// Without a height, a balanced container's columns end level: the
// container is as high as its tallest column.
TEST(ColumnRuleTest, BalancedColumnsShareOneHeight)
{
    const Formatted f = formatDocument(pageDocument(
        300, "<fo:block-container column-count=\"2\" column-gap=\"12pt\">" + box("a", 60)
                 + box("b", 60) + box("c", 30) + "</fo:block-container>"));
    EXPECT_EQ(placements(f), "a:1/1 b:1/2 c:1/2");
    Area* root = f.formatter->getAreaTree()->getAreaRoot();
    std::vector<float> heights;
    for (KwNode* n = root; n; n = n->getNextInSubtree(root))
        if (auto* c = kw_cast<ColumnReferenceArea>(n); c && kw_cast<MultiColumnReferenceArea>(c->getParentArea())
                                                       && !kw_cast<MainReferenceArea>(c->getParentArea()))
            heights.push_back(c->getBPDim().getValue());
    ASSERT_EQ(heights.size(), 2u);
    EXPECT_FLOAT_EQ(heights[0], 90.0f);
    EXPECT_FLOAT_EQ(heights[1], 90.0f);
}
