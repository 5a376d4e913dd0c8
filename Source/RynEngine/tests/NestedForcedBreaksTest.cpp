// Forced breaks of blocks nested in an open block, list item or table
// cell: every one of them is met, also after an earlier break has moved the
// open block on to a new page or column (its continuation there is still
// being laid out, and a later break inside it must not be placed after it).
#include "FlowBreakingSupport.h"

#include <RynEngine/LineLayout/TextArea.h>

#include <gtest/gtest.h>

#include <initializer_list>

using namespace flow_breaking_test;

namespace {

// "word:page" for each text area holding one of the words, in document
// order, with "/column" added when its page has several columns.
std::string wordPlaces(const Formatted& f, std::initializer_list<const char*> words)
{
    std::string out;
    Area* root = f.formatter->getAreaTree()->getAreaRoot();
    for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
        auto* text = kw_cast<TextArea>(n);
        if (!text)
            continue;
        std::string s;
        text->getText().toUTF8String(s);
        bool wanted = false;
        for (const char* w : words)
            wanted = wanted || s == w;
        if (!wanted)
            continue;
        out += (out.empty() ? "" : " ") + s + ":" + pageAndColumnOf(text);
    }
    return out;
}

// Blocks A, B, C and D, each parted from the one before by a forced break
// of the kind: break-before on B, C and D, or break-after on A, B and C.
std::string fourBlocks(bool before, const std::string& kind)
{
    std::string out;
    const char* words[] = { "A", "B", "C", "D" };
    for (int i = 0; i < 4; ++i) {
        std::string attribute;
        if (before && i > 0)
            attribute = " break-before=\"" + kind + "\"";
        if (!before && i < 3)
            attribute = " break-after=\"" + kind + "\"";
        out += "<fo:block" + attribute + ">" + words[i] + "</fo:block>";
    }
    return out;
}

struct BreakHolder {
    const char* name;
    std::string (*wrap)(const std::string& blocks);
};

const BreakHolder kBreakHolders[] = {
    { "in the flow", [](const std::string& b) { return b; } },
    { "one block deep", [](const std::string& b) { return "<fo:block>" + b + "</fo:block>"; } },
    { "two blocks deep",
        [](const std::string& b) {
            return "<fo:block><fo:block>" + b + "</fo:block></fo:block>";
        } },
    { "in a block-container",
        [](const std::string& b) {
            return "<fo:block><fo:block-container>" + b + "</fo:block-container></fo:block>";
        } },
    { "in a list item body",
        [](const std::string& b) {
            return "<fo:list-block><fo:list-item><fo:list-item-label end-indent=\"label-end()\">"
                   "<fo:block/></fo:list-item-label><fo:list-item-body "
                   "start-indent=\"body-start()\">"
                + b + "</fo:list-item-body></fo:list-item></fo:list-block>";
        } },
    { "in a table cell",
        [](const std::string& b) {
            return "<fo:table><fo:table-body><fo:table-row><fo:table-cell>" + b
                + "</fo:table-cell></fo:table-row></fo:table-body></fo:table>";
        } },
};

} // namespace

TEST(NestedForcedBreaksTest, EveryPageBreakStartsItsPage)
{
    struct Kind {
        const char* kind;
        const char* expected; // parity breaks leave blank pages between
        int pages;
    };
    const Kind kinds[] = {
        { "page", "A:1 B:2 C:3 D:4", 4 },
        { "even-page", "A:1 B:2 C:4 D:6", 6 },
        { "odd-page", "A:1 B:3 C:5 D:7", 7 },
    };
    for (const BreakHolder& breakHolder : kBreakHolders) {
        for (const Kind& k : kinds) {
            for (const bool before : { true, false }) {
                SCOPED_TRACE(std::string(breakHolder.name) + ", "
                    + (before ? "break-before " : "break-after ") + k.kind);
                const Formatted f = formatDocument(
                    pageDocument(100, breakHolder.wrap(fourBlocks(before, k.kind))));
                EXPECT_TRUE(f.ended);
                EXPECT_EQ(f.pages, k.pages);
                EXPECT_EQ(wordPlaces(f, { "A", "B", "C", "D" }), k.expected);
            }
        }
    }
}

TEST(NestedForcedBreaksTest, ColumnBreaksFillTwoColumnsThenThePage)
{
    for (const BreakHolder& breakHolder : kBreakHolders) {
        for (const bool before : { true, false }) {
            SCOPED_TRACE(
                std::string(breakHolder.name) + (before ? ", break-before" : ", break-after"));
            const Formatted f = formatDocument(pageDocument(
                100, breakHolder.wrap(fourBlocks(before, "column")), "column-count=\"2\""));
            EXPECT_TRUE(f.ended);
            EXPECT_EQ(f.pages, 2);
            EXPECT_EQ(wordPlaces(f, { "A", "B", "C", "D" }), "A:1/1 B:1/2 C:2/1 D:2/2");
        }
    }
}

// The open block reaches the second page by running out of room, not by a
// forced break: the breaks inside its continuation still start pages.
TEST(NestedForcedBreaksTest, BreaksAfterTheBlockRanOnToTheNextPage)
{
    std::string lines;
    for (int i = 0; i < 12; ++i)
        lines += "<fo:block>x</fo:block>";
    const std::string flow = "<fo:block>" + lines + "<fo:block>A</fo:block>"
        + "<fo:block break-before=\"page\">B</fo:block><fo:block break-before=\"page\">C</fo:block>"
        + "</fo:block>";
    const Formatted f = formatDocument(pageDocument(100, flow));
    EXPECT_TRUE(f.ended);
    EXPECT_EQ(f.pages, 4);
    EXPECT_EQ(wordPlaces(f, { "A", "B", "C" }), "A:2 B:3 C:4");
}
