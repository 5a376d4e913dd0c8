// Block containers that cross the end of a page: one of automatic height
// splits there and continues on the next page; one of fixed height keeps
// its content (which overflows it) unless its overflow is repeat, which
// continues it in pieces of the same height.
#include "FlowBreakingSupport.h"

#include <gtest/gtest.h>

using namespace flow_breaking_test;

namespace {

// The pages of every piece of the block container with the id, in chain
// order ("1 2"), with the block-progression dimension of each in points
// when withHeights is set ("1:100 2:100").
std::string pieces(const Formatted& f, const char* id, bool withHeights = false)
{
    Area* root = f.formatter->getAreaTree()->getAreaRoot();
    for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
        auto* v = kw_cast<BlockViewportArea>(n);
        if (!v || !v->isFirst())
            continue;
        std::string own;
        v->getID().toString().toUTF8String(own);
        if (own != id)
            continue;
        std::string out;
        for (Area* p = v; p; p = p->getNextContinued()) {
            const Area* page = p->getContainingPage();
            out += (out.empty() ? "" : " ") + std::to_string(page ? page->getPageNumber() : 0);
            if (withHeights)
                out += ":" + std::to_string(int(p->getBPDim().getValue() + 0.5f));
        }
        return out;
    }
    return "missing";
}

std::string container(const char* id, const std::string& attributes, const std::string& inner)
{
    return std::string("<fo:block-container id=\"") + id + "\" " + attributes + ">" + inner
        + "</fo:block-container>";
}

struct ContainerCase {
    const char* name;
    int height; // of the region body, in points
    std::string flow;
    const char* placed;    // where each container with an id starts
    const char* container; // pages (and heights) of the pieces of "c"
};

} // namespace

TEST(BlockContainerBreakTest, ContainersSplitByTheirHeightAndOverflow)
{
    const std::string three = box("a", 40) + box("b", 40) + box("d", 40);
    const ContainerCase cases[] = {
        // b does not fit below x and a: the container breaks before it and
        // its second piece takes the height of what it holds.
        {"auto height splits", 100, box("x", 30) + container("c", "", three),
         "x:1 c:1 a:1 b:2 d:2", "1:40 2:80"},
        // Too tall for a whole page: split again on every page.
        {"auto height over three pages", 100,
         container("c", "", three + box("e", 40) + box("f", 40)), "c:1 a:1 b:1 d:2 e:2 f:3",
         "1:80 2:80 3:40"},
        // A fixed height is never split: the container moves whole and its
        // content overflows it.
        {"fixed height moves whole", 100,
         box("x", 30) + container("c", "block-progression-dimension=\"100pt\"", three),
         "x:1 c:2 a:2 b:2 d:2", "2:100"},
        // Repeat continues the content in pieces of the container's height.
        {"fixed height with repeat", 300,
         container("c", "block-progression-dimension=\"100pt\" overflow=\"repeat\"", three),
         "c:1 a:1 b:1 d:1", "1:100 1:100"},
        {"repeat across pages", 150,
         box("x", 30) + container("c", "block-progression-dimension=\"100pt\" overflow=\"repeat\"",
                                  three + box("e", 40) + box("f", 40)),
         "x:1 c:1 a:1 b:1 d:2 e:2 f:3", "1:100 2:100 3:100"},
        // A keep inside the container moves the kept pair to the next page.
        {"keep inside the container", 100,
         box("x", 20) + container("c", "", box("a", 30) + box("b", 30, "keep-with-next=\"always\"")
                                                + box("d", 30)),
         "x:1 c:1 a:1 b:2 d:2", "1:30 2:60"},
        // keep-together on the container: it moves whole.
        {"kept container moves whole", 100,
         box("x", 30) + container("c", "keep-together.within-page=\"always\"",
                                  box("a", 40) + box("b", 40)),
         "x:1 c:2 a:2 b:2", "2:80"},
    };
    for (const ContainerCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Formatted f = formatDocument(pageDocument(c.height, c.flow));
        ASSERT_TRUE(f.ended);
        EXPECT_EQ(placements(f), c.placed);
        EXPECT_EQ(pieces(f, "c", true), c.container);
    }
}
