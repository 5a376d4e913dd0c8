// Where page and column breaks fall in documents of fixed-height
// block-containers: keeps, keep strengths, forced breaks and the
// last-resort overflow.
#include "FlowBreakingSupport.h"

#include <gtest/gtest.h>

using namespace flow_breaking_test;

namespace {

struct PlacementCase {
    const char* name;
    int height; // of the region body, in points
    std::string flow;
    const char* body; // attributes of the region-body
    const char* expected; // id:page, id:page/column with several columns
};

// A block around the content with the attributes (forced breaks are
// asked for when a block begins).
std::string block(const std::string& attributes, const std::string& inner)
{
    return "<fo:block " + attributes + ">" + inner + "</fo:block>";
}

std::string keepTogether(const std::string& inner)
{
    return "<fo:block keep-together.within-page=\"always\">" + inner + "</fo:block>";
}

} // namespace

TEST(FlowBreakPlacementTest, BlocksLandOnTheirPagesAndColumns)
{
    const PlacementCase cases[] = {
        // Two halves fill the body exactly; nothing moves.
        {"exact fit", 100, box("a", 50) + box("b", 50), "", "a:1 b:1"},
        {"one too many", 100, box("a", 40) + box("b", 40) + box("c", 40), "", "a:1 b:1 c:2"},
        // b is kept with c, so both start page 2.
        {"keep-with-next pair", 100,
         box("a", 40) + box("b", 40, "keep-with-next=\"always\"") + box("c", 40), "",
         "a:1 b:2 c:2"},
        // A chain b-c-d of keeps moves together; a stays.
        {"keep chain", 100,
         box("a", 30) + box("b", 30, "keep-with-next=\"always\"") + box("c", 30)
             + box("d", 30, "keep-with-previous=\"always\""),
         "", "a:1 b:2 c:2 d:2"},
        // A block that may not be broken moves whole.
        {"keep-together", 100, box("a", 40) + keepTogether(box("b", 40) + box("c", 40)), "",
         "a:1 b:2 c:2"},
        // Open blocks around stacked content measure it once.
        {"nested blocks that fit", 100,
         box("a", 30) + keepTogether(box("b", 30) + block("", box("c", 30))) + box("d", 5), "",
         "a:1 b:1 c:1 d:1"},
        // The weaker keep wins even when it is the earlier break.
        {"weaker keep wins", 100,
         box("a", 30, "keep-with-next=\"3\"") + box("b", 30, "keep-with-next=\"5\"")
             + box("c", 50),
         "", "a:1 b:2 c:2"},
        // Equal strengths: the later break.
        {"equal keeps take the later break", 100,
         box("a", 30, "keep-with-next=\"5\"") + box("b", 30, "keep-with-next=\"5\"")
             + box("c", 50),
         "", "a:1 b:1 c:2"},
        {"break-before page", 100, box("a", 20) + block("break-before=\"page\"", box("b", 20)), "",
         "a:1 b:2"},
        // Page 2 is left blank so that b starts an odd page.
        {"break-before odd-page", 100, box("a", 20) + block("break-before=\"odd-page\"", box("b", 20)),
         "", "a:1 b:3"},
        {"break-before even-page", 100,
         box("a", 20) + block("break-before=\"even-page\"", box("b", 20)), "", "a:1 b:2"},
        // With one column a column break starts the next page.
        {"break-before column", 100, box("a", 20) + block("break-before=\"column\"", box("b", 20)), "",
         "a:1 b:2"},
        // A parity break outranks a page break at the same position.
        {"odd-page outranks page", 100,
         box("a", 20, "break-after=\"page\"") + block("break-before=\"odd-page\"", box("b", 20)), "",
         "a:1 b:3"},
        {"page outranks column", 100,
         box("a", 20, "break-after=\"column\"") + block("break-before=\"page\"", box("b", 20))
             + box("c", 20),
         "column-count=\"2\"", "a:1/1 b:2/1 c:2/1"},
        // A forced break on every block: one page each, none blank.
        {"page break on every block", 100,
         block("break-before=\"page\"", box("a", 20)) + block("break-before=\"page\"", box("b", 20))
             + block("break-before=\"page\"", box("c", 20)),
         "", "a:1 b:2 c:3"},
        // Two columns: column 1, column 2, then the next page.
        {"two columns", 100,
         box("a", 40) + box("b", 40) + box("c", 40) + box("d", 40) + box("e", 40),
         "column-count=\"2\"", "a:1/1 b:1/1 c:1/2 d:1/2 e:2/1"},
        {"column break", 100, box("a", 20) + block("break-before=\"column\"", box("b", 20)),
         "column-count=\"2\"", "a:1/1 b:1/2"},
        // Too tall for any page: it gets a page of its own and overflows
        // it, the rest goes on after it.
        {"over-tall kept block", 100,
         box("a", 40) + box("b", 150, "keep-together=\"always\"") + box("c", 40), "",
         "a:1 b:2 c:3"},
        // Kept content taller than a page can be cut: it moves to a new
        // page, fills it, and goes on on the next instead of running off
        // the bottom.
        {"kept group taller than the page", 100,
         box("a", 40) + keepTogether(box("b", 40) + box("c", 40) + box("d", 40)), "",
         "a:1 b:2 c:2 d:3"},
        {"keep-with-next chain longer than the page", 100,
         box("a", 40) + box("b", 40, "keep-with-next=\"always\"")
             + box("c", 40, "keep-with-next=\"always\"") + box("d", 40, "keep-with-next=\"always\"")
             + box("e", 40),
         "", "a:1 b:2 c:2 d:3 e:3"},
        // A weaker keep inside is broken before an "always" one.
        {"weakest keep of a long chain", 100,
         box("a", 40) + box("b", 40, "keep-with-next=\"always\"")
             + box("c", 40, "keep-with-next=\"7\"") + box("d", 40, "keep-with-next=\"always\"")
             + box("e", 40),
         "", "a:1 b:2 c:2 d:3 e:3"},
        {"group kept within the column taller than a column", 100,
         box("a", 40)
             + block("keep-together.within-column=\"always\"",
                     box("b", 40) + box("c", 40) + box("d", 40)),
         "column-count=\"2\"", "a:1/1 b:1/2 c:1/2 d:2/1"},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Formatted f = formatDocument(pageDocument(c.height, c.flow, c.body));
        EXPECT_TRUE(f.ended);
        EXPECT_EQ(placements(f), c.expected);
    }
}

// The space before a block that starts a page after a natural break is
// discarded: the block stands at the top of page 2.
TEST(FlowBreakPlacementTest, ConditionalSpaceGoesAtTheTopOfTheNextPage)
{
    const Formatted f = formatDocument(pageDocument(
        100, box("a", 60) + box("b", 30, "space-before=\"20pt\"") + box("c", 30)));
    EXPECT_EQ(placements(f), "a:1 b:2 c:2");
    Area* root = f.formatter->getAreaTree()->getAreaRoot();
    for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
        auto* v = kw_cast<BlockViewportArea>(n);
        if (!v || v->getID() != KwName("b"))
            continue;
        EXPECT_EQ(v->getStackPosition().getLength(), KwLength(0));
        EXPECT_TRUE(v->getSpaceBefore().isSuppressed());
    }
}

// A block taller than the page that must not be broken overflows its page;
// page finishing reports that once and the rest of the document is placed.
TEST(FlowBreakPlacementTest, OverTallBlockIsReportedOnce)
{
    const Formatted f = formatDocument(pageDocument(
        100, box("a", 40) + box("b", 150, "keep-together=\"always\"") + box("c", 40),
        "overflow=\"error-if-overflow\""));
    EXPECT_TRUE(f.ended);
    EXPECT_EQ(placements(f), "a:1 b:2 c:3");
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0], "0x3A02 Area overflow: region-body (Page 2).");
}

// A body with no room at all: nothing can ever fit, yet the document ends,
// each page holding the one block that overflows it.
TEST(FlowBreakPlacementTest, BodyWithoutRoomStillEnds)
{
    const Formatted f = formatDocument(
        pageDocument(100, box("a", 20) + box("b", 20), "margin-top=\"100pt\""), 50);
    EXPECT_TRUE(f.ended);
    EXPECT_LT(f.pages, 10);
    EXPECT_EQ(placements(f), "a:1 b:2");
}
