// A page whose flow is laid out again from its start (a before float met
// further down makes room at the top) while its first line begins inside an
// inline object: the replay goes on inside that object's area and lays its
// text out again below the float. (It once went on without a current line,
// passed the object's text by as having nowhere to go, and left the inline
// area empty: a note's citation vanished while its body stood at the foot.)
#include "AreaWords.h"
#include "FlowBreakingSupport.h"

#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/LineLayout/TextArea.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace flow_breaking_test;

namespace {

struct LeadingInline {
    const char* name;
    const char* markup; // opens the page's first block
    std::vector<std::string> words; // the words it shows
};

std::string pageWithFloatBelow(const std::string& lead)
{
    return "<fo:root xmlns:fo=\"http://www.w3.org/1999/XSL/Format\"><fo:layout-master-set>"
           "<fo:simple-page-master master-name=\"p\" page-width=\"250pt\" page-height=\"284pt\" margin=\"10pt\">"
           "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
           "<fo:page-sequence master-reference=\"p\"><fo:flow flow-name=\"xsl-region-body\" "
           "font-family=\"DejaVu Sans\" font-size=\"9pt\"><fo:block id=\"top\">"
        + lead
        + " tail</fo:block><fo:block>after <fo:float float=\"before\"><fo:block-container height=\"20pt\">"
          "<fo:block>figure</fo:block></fo:block-container></fo:float>more</fo:block>"
          "</fo:flow></fo:page-sequence></fo:root>";
}

} // namespace

TEST(RestartInsideInline, TheFirstLinesInlineTextIsLaidOutAgainBelowTheFloat)
{
    const LeadingInline cases[] = {
        { "note citation",
          "<fo:footnote><fo:inline>[1] </fo:inline><fo:footnote-body><fo:block>noteword</fo:block>"
          "</fo:footnote-body></fo:footnote>",
          { "[1]", "noteword" } },
        { "nested inlines", "<fo:inline><fo:inline font-weight=\"bold\">outer</fo:inline> inner</fo:inline>",
          { "outer", "inner" } },
        { "link", "<fo:basic-link internal-destination=\"top\">linked</fo:basic-link>", { "linked" } },
        { "inline alone", "<fo:inline>only</fo:inline>", { "only" } },
    };
    for (const LeadingInline& c : cases) {
        SCOPED_TRACE(c.name);
        const Formatted f = formatDocument(pageWithFloatBelow(c.markup), 5);
        ASSERT_TRUE(f.ended);
        EXPECT_EQ(f.pages, 1);
        Area* root = f.formatter->getAreaTree()->getAreaRoot();
        std::vector<std::string> words;
        appendAreaWords(root, words);
        std::vector<std::string> expected = c.words;
        expected.insert(expected.end(), { "tail", "after", "more", "figure" });
        for (const std::string& w : expected)
            EXPECT_EQ(std::count(words.begin(), words.end(), w), 1) << w;

        // The first line went down below the float: it was laid out again.
        const std::string first = c.words.front();
        for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
            auto* text = kw_cast<TextArea>(n);
            std::string s;
            if (text)
                text->getText().toUTF8String(s);
            if (s.rfind(first, 0) != 0)
                continue;
            const Area* line = text->getContainingLineArea();
            ASSERT_NE(line, nullptr);
            EXPECT_GE(line->getPosition(RySide(RY_SIDE_BEFORE)).getValue(), 20.0f);
            break;
        }
    }
}
