// The area searches of the converters, on an area tree read from a file.

#include "MifAreaQueries.h"

#include <RynEngine/AreaTree/Area.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/Formatter/Formatter.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using namespace RynMifOut;
using namespace KwCommonNS;
using RynEngine::Area;

// The blocks of the root, each a case; the id names the area a search
// should find.
const char* const kQueriesTree
    = "<AreaRoot xmlns='http://www.corvane.example/loomset/ns/area-tree' version='600'>"
      "<BlockArea id='nested-table'><BlockArea><TableArea id='t1'/></BlockArea></BlockArea>"
      "<BlockArea id='second-table'><LineArea/><TableArea/></BlockArea>"
      "<BlockArea id='listed-graphic'><ListBlockArea><GraphicArea/></ListBlockArea>"
      "<TableArea><GraphicArea/></TableArea></BlockArea>"
      "<BlockArea id='inline-graphic'><LineArea><InlineArea><LineArea/>"
      "<InlineArea><GraphicViewportArea id='g'/></InlineArea></InlineArea></LineArea></BlockArea>"
      "<BlockArea id='text-first'><LineArea id='l1'><TextArea id='x'><LineArea id='inside'/></TextArea>"
      "<InlineArea id='after'><LineArea id='l2'/></InlineArea></LineArea></BlockArea>"
      "</AreaRoot>";

// Each test runs on its own fixture object with a newly loaded tree. Start areas are fetched by id
// through byId, and results are turned back into ids by idOf.
class MifAreaQueriesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::istringstream in(kQueriesTree);
        formatter->getAreaTree()->load(&in, u"queries");
        root = formatter->getAreaTree()->getAreaRoot();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use root
        // without checking it.
        ASSERT_NE(root, nullptr);
    }

    // The area of an id, searched without the functions under test.
    const Area* byId(const char* id) const
    {
        for (KwNode* n = root; n; n = n->getNextInSubtree(root))
            if (n->isArea() && static_cast<Area*>(n)->getID() == KwName(id))
                return static_cast<Area*>(n);
        // Records the failure and carries on, because a fatal assertion cannot be used in a
        // function that returns a value. The null then goes into the search under test.
        ADD_FAILURE() << "no area " << id;
        return nullptr;
    }

    // The placeholder turns a search that found nothing into a readable mismatch instead of a null
    // access.
    static std::string idOf(const Area* a) { return a ? a->getID().toUTF8() : "(none)"; }

    // Set when the fixture is constructed, which is before SetUp loads the tree through it.
    KwPtr<RynEngine::Formatter> formatter
        = RynEngine::Formatter::create(RynEngine::Formatter::FORMATTER_XSLFO, nullptr);
    Area* root = nullptr;
};

// Each search and each predicate accepts a null start.
TEST_F(MifAreaQueriesTest, NullFindsNothing)
{
    EXPECT_EQ(findAncestorArea(nullptr, KN_BlockArea), nullptr);
    EXPECT_EQ(findSiblingArea(nullptr, KN_BlockArea), nullptr);
    EXPECT_EQ(findDescendantArea(nullptr, KN_BlockArea), nullptr);
    EXPECT_EQ(findAreaInOrder(nullptr, KN_BlockArea), nullptr);
    EXPECT_FALSE(startsWithTable(nullptr));
    EXPECT_FALSE(containsGraphic(nullptr));
}

TEST_F(MifAreaQueriesTest, Searches)
{
    const Area* g = byId("g");
    // The search begins at the area itself, so a start that already has the wanted name is the
    // answer.
    EXPECT_EQ(findAncestorArea(g, KN_GraphicViewportArea), g);
    EXPECT_EQ(idOf(findAncestorArea(g, KN_BlockArea)), "inline-graphic");
    EXPECT_EQ(findAncestorArea(g, KN_TableArea), nullptr);

    const Area* first = byId("nested-table");
    // The start counts as its own sibling. The table t1 lies below the first block, and a sibling
    // search does not go down to it.
    EXPECT_EQ(findSiblingArea(first, KN_BlockArea), first);
    EXPECT_EQ(findSiblingArea(first, KN_TableArea), nullptr);
    EXPECT_EQ(idOf(findSiblingArea(byId("x"), KN_InlineArea)), "after");

    EXPECT_EQ(idOf(findDescendantArea(first, KN_TableArea)), "t1");
    // Here too the start itself can be the answer.
    EXPECT_EQ(findDescendantArea(first, KN_BlockArea), first);
    EXPECT_EQ(idOf(findDescendantArea(root, KN_GraphicViewportArea)), "g");
    // The tree has graphic areas, but in a later block; the search stays within the subtree of its
    // start.
    EXPECT_EQ(findDescendantArea(first, KN_GraphicArea), nullptr);
    // In document order: the text area's child comes before the lines
    // that follow it.
    EXPECT_EQ(idOf(findDescendantArea(byId("text-first"), KN_LineArea)), "l1");
    EXPECT_EQ(idOf(findDescendantArea(byId("x"), KN_LineArea)), "inside");

    // From a text area: not inside it, but at and inside what follows.
    EXPECT_EQ(idOf(findAreaInOrder(byId("x"), KN_LineArea)), "l2");
    EXPECT_EQ(idOf(findAreaInOrder(byId("x"), KN_InlineArea)), "after");
    // Started at a block, the search does go inside: x lies two levels below text-first.
    EXPECT_EQ(idOf(findAreaInOrder(byId("text-first"), KN_TextArea)), "x");
    // From the first block on, the following blocks are searched too.
    EXPECT_EQ(idOf(findAreaInOrder(first, KN_GraphicViewportArea)), "g");
    // Tables occur only in earlier blocks, and the search does not turn back to them.
    EXPECT_EQ(findAreaInOrder(byId("inline-graphic"), KN_TableArea), nullptr);
}

TEST_F(MifAreaQueriesTest, TablesAndGraphics)
{
    // The table is reached through the first child at each level, and a table is its own start. In
    // second-table a line area comes before the table, so the block does not start with one.
    EXPECT_TRUE(startsWithTable(byId("nested-table")));
    EXPECT_TRUE(startsWithTable(byId("t1")));
    EXPECT_FALSE(startsWithTable(byId("second-table")));
    EXPECT_FALSE(startsWithTable(byId("l1")));

    // Both graphics of this block lie inside a list or a table, and neither counts.
    EXPECT_FALSE(containsGraphic(byId("listed-graphic")));
    // The graphic is found through two levels of inline areas, and the next line shows that it
    // counts as its own start.
    EXPECT_TRUE(containsGraphic(byId("inline-graphic")));
    EXPECT_TRUE(containsGraphic(byId("g")));
    EXPECT_FALSE(containsGraphic(byId("text-first")));
    EXPECT_TRUE(containsGraphic(root));
}

} // namespace
