// Documents full of floats formatted to their end: every float is placed
// once, none is lost or repeated, and the restarts floats ask for end.
#include "AreaTreeText.h"
#include "FlowBreakingSupport.h"

#include "Columns/ColumnReferenceAreas.h"
#include <RynEngine/LineLayout/TextArea.h>

#include "Floats/AnchorAreas.h"
#include "Floats/FloatReferenceAreas.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>

using namespace flow_breaking_test;

namespace {

// How often each id stands in the placements, and the page of each.
std::map<std::string, int> floatIdCounts(const std::string& placed, std::map<std::string, int>& page)
{
    std::map<std::string, int> counts;
    std::istringstream in(placed);
    std::string item;
    while (in >> item) {
        const std::string id = item.substr(0, item.find(':'));
        ++counts[id];
        page[id] = std::stoi(item.substr(item.find(':') + 1));
    }
    return counts;
}

// The texts of an area-tree file in order, joined by single spaces.
std::string laidOutText(const std::string& tree)
{
    std::string out;
    const std::string key = "text=\"";
    for (size_t at = tree.find(key); at != std::string::npos; at = tree.find(key, at)) {
        at += key.size();
        const size_t end = tree.find('"', at);
        std::istringstream words(tree.substr(at, end - at));
        for (std::string w; words >> w;)
            out += w + " ";
        at = end;
    }
    return out;
}

} // namespace

// A before float and a side float in every paragraph, some before floats
// taller than the room a page leaves beside the others and one taller than
// a page: the document ends within a bounded number of pages, every float
// stands once, before floats keep their order, and nothing is reported as
// not supported.
TEST(FloatsDocument, AFloatInEveryParagraphEndsWithEveryFloatOnce)
{
    std::string flow;
    const int paragraphs = 40;
    for (int i = 0; i < paragraphs; ++i) {
        const int height = i == 17 ? 400 : 30 + (i * 37) % 120;
        flow += "<fo:block id=\"p" + std::to_string(i) + "\">Paragraph " + std::to_string(i)
            + " <fo:float float=\"before\"><fo:block-container id=\"b" + std::to_string(i)
            + "\" height=\"" + std::to_string(height) + "pt\"><fo:block>before</fo:block>"
              "</fo:block-container></fo:float>"
              "<fo:float float=\""
            + (i % 2 ? "end" : "start") + "\"><fo:block-container id=\"s" + std::to_string(i)
            + "\" width=\"50pt\"><fo:block>side</fo:block></fo:block-container></fo:float>"
              "words words words words words words words words words words words words.</fo:block>";
    }
    const Formatted f = formatDocument(pageDocument(300, flow), 400);
    ASSERT_TRUE(f.ended) << f.pages << " pages";
    EXPECT_LE(f.pages, 60);
    for (const std::string& m : f.messages)
        EXPECT_EQ(m.find("Not yet supported"), std::string::npos) << m;

    std::map<std::string, int> page;
    const std::map<std::string, int> counts = floatIdCounts(placements(f), page);
    for (int i = 0; i < paragraphs; ++i) {
        for (const char* kind : { "b", "s" }) {
            const std::string id = kind + std::to_string(i);
            SCOPED_TRACE(id);
            const auto it = counts.find(id);
            ASSERT_NE(it, counts.end());
            EXPECT_EQ(it->second, 1);
        }
    }
    // Before floats keep their order across pages.
    for (int i = 1; i < paragraphs; ++i)
        EXPECT_LE(page["b" + std::to_string(i - 1)], page["b" + std::to_string(i)]) << i;
}

// Side floats in a flow of two columns with blocks spanning both columns
// after them, and in a flow of one column: the document ends within a
// bounded number of pages, every float stands once with one anchor, none is
// reported as not supported, and no text is lost. The second case restarted
// the break search without end (a float at the foot of a column, a spanning
// block after it); in one column a float in every paragraph keeps only its
// anchor's line with the next, so the pages break.
TEST(FloatsDocument, SideFloatsInColumnsAndInEveryParagraphEndWithNothingLost)
{
    struct Case {
        int paragraphs;
        int floatEvery; // a side float in every n-th paragraph
        int spanEvery; // a spanning block after every n-th paragraph
        int maxPages;
        int columns = 2;
        int minPages = 1; // fewer: the pages did not break (the text ran off the page)
    };
    const Case cases[] = {
        { 1, 1, 1, 2 },
        { 12, 3, 4, 12 },
        { 30, 2, 5, 30 },
        // One column: a float in every paragraph, the anchor's line kept
        // with the next; the pages still break.
        { 30, 1, 100, 6, 1, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.paragraphs) + " paragraphs");
        std::string flow;
        int floats = 0;
        for (int i = 0; i < c.paragraphs; ++i) {
            flow += "<fo:block>Paragraph " + std::to_string(i) + " ";
            if (i % c.floatEvery == 0) {
                flow += std::string("<fo:float float=\"") + (floats % 2 ? "end" : "start")
                    + "\"><fo:block-container id=\"s" + std::to_string(floats)
                    + "\" width=\"30pt\"><fo:block>side</fo:block></fo:block-container></fo:float>";
                ++floats;
            }
            flow += "words words words words words words words words words words words.</fo:block>";
            if ((i + 1) % c.spanEvery == 0)
                flow += "<fo:block span=\"all\">Spanning words " + std::to_string(i) + ".</fo:block>";
        }
        const Formatted f = formatDocument(pageDocument(300, flow, "column-count=\"" + std::to_string(c.columns) + "\" column-gap=\"10pt\""), 100);
        ASSERT_TRUE(f.ended) << f.pages << " pages";
        EXPECT_LE(f.pages, c.maxPages);
        EXPECT_GE(f.pages, c.minPages);
        for (const std::string& m : f.messages)
            EXPECT_EQ(m.find("Not yet supported"), std::string::npos) << m;
        std::map<std::string, int> page;
        const std::map<std::string, int> counts = floatIdCounts(placements(f), page);
        for (int i = 0; i < floats; ++i) {
            const std::string id = "s" + std::to_string(i);
            const auto it = counts.find(id);
            ASSERT_NE(it, counts.end()) << id;
            EXPECT_EQ(it->second, 1) << id;
        }
        EXPECT_NE(placements(f).find(c.columns > 1 ? "s0:1/1" : "s0:1"), std::string::npos) << placements(f);
        // Every paragraph's text is laid out once, its first words too:
        // a paragraph moved on with its float starts again where its
        // text starts, not at the float that leads its first line.
        const std::string saved = saveText(*f.formatter->getAreaTree());
        const std::string tree = laidOutText(saved);
        // One anchor per float: a paragraph laid out again on the next page
        // keeps no anchor of its earlier layout (it pushed the first line
        // in).
        size_t anchors = 0;
        for (size_t at = saved.find("<InlineAnchorArea"); at != std::string::npos;
             at = saved.find("<InlineAnchorArea", at + 1))
            ++anchors;
        EXPECT_EQ(anchors, size_t(floats));
        for (int i = 0; i < c.paragraphs; ++i) {
            const std::string head = "Paragraph " + std::to_string(i) + " ";
            const size_t at = tree.find(head);
            EXPECT_NE(at, std::string::npos) << head;
            EXPECT_EQ(tree.find(head, at + 1), std::string::npos) << head;
        }
    }
}

// After floats (block side after) stand at the foot of a page of their
// anchor or a later one, nearest the edge the one placed last, and the text
// of the page ends above the topmost of them. Floats that do not fit below
// the text of their page move on in order; every float and every line is
// laid out once. With the text measured against the flow's full height
// the page's lines ran on under the floats; with stacked floats pushed up by
// the sum of the floats below them the stack left gaps and climbed over the
// text.
TEST(FloatsDocument, AfterFloatsStandAtThePageFootBelowTheirText)
{
    struct Case {
        int floats;
        int height; // of each float's content
        int linesAfter; // one-line paragraphs after the anchors
        int maxPages; // more: the anchors' lines were held to the next line
        int between = 0; // one-line paragraphs after each anchor
    };
    const Case cases[] = {
        { 3, 100, 20, 2 }, // two fit on the first page, the third moves on
        { 3, 40, 30, 2 }, // all three on the first page
        { 6, 60, 40, 4 }, // floats spread over several pages
        { 6, 50, 10, 3, 1 }, // a page may end right after an anchor's line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.floats) + " floats of " + std::to_string(c.height) + "pt");
        std::string flow;
        for (int i = 0; i < c.floats; ++i)
            flow += "<fo:block>Anchor " + std::to_string(i)
                + " <fo:float kwr:float-y=\"after\"><fo:block-container id=\"a" + std::to_string(i)
                + "\" height=\"" + std::to_string(c.height)
                + "pt\"><fo:block>Figure</fo:block></fo:block-container></fo:float>line.</fo:block>"
                + (c.between ? "<fo:block>Between " + std::to_string(i) + ".</fo:block>" : "");
        for (int i = 0; i < c.linesAfter; ++i)
            flow += "<fo:block>Line " + std::to_string(i) + " of text.</fo:block>";
        const Formatted f = formatDocument(pageDocument(300, flow), 40);
        ASSERT_TRUE(f.ended) << f.pages << " pages";
        EXPECT_LE(f.pages, c.maxPages);
        for (const std::string& m : f.messages)
            EXPECT_EQ(m.find("Not yet supported"), std::string::npos) << m;
        std::map<std::string, int> page;
        const std::map<std::string, int> counts = floatIdCounts(placements(f), page);
        for (int i = 0; i < c.floats; ++i) {
            const std::string id = "a" + std::to_string(i);
            const auto it = counts.find(id);
            ASSERT_NE(it, counts.end()) << id;
            EXPECT_EQ(it->second, 1) << id;
            if (i > 0) {
                EXPECT_LE(page["a" + std::to_string(i - 1)], page[id]) << id;
            }
        }
        const std::string tree = saveText(*f.formatter->getAreaTree());
        const std::string text = laidOutText(tree);
        for (int i = 0; i < c.linesAfter; ++i) {
            const std::string line = "Line " + std::to_string(i) + " of";
            const size_t at = text.find(line);
            EXPECT_NE(at, std::string::npos) << line;
            EXPECT_EQ(text.find(line, at + 1), std::string::npos) << line;
        }
        // Per page: the floats close ranks on the foot, and every line of
        // the flow ends above the topmost float.
        // A position left out of the file is zero.
        const auto number = [](const std::string& s, size_t at, const std::string& key) {
            const size_t k = s.find(key + "=\"", at);
            return k == std::string::npos ? 0.0f : std::stof(s.substr(k + key.size() + 2));
        };
        size_t from = tree.find("<PageViewportArea");
        while (from != std::string::npos) {
            const size_t next = tree.find("<PageViewportArea", from + 1);
            const std::string pageText = tree.substr(from, next == std::string::npos ? std::string::npos : next - from);
            float floatsTop = 300, floatsExtent = 0;
            for (size_t at = pageText.find("<AbsoluteFloatArea"); at != std::string::npos;
                 at = pageText.find("<AbsoluteFloatArea", at + 1)) {
                const size_t end = pageText.find('>', at);
                const std::string tag = pageText.substr(at, end - at);
                const float height = number(tag, 0, "height");
                floatsTop = std::min(floatsTop, 300 - number(tag, 0, "bottom-position") - height);
                floatsExtent += height;
            }
            EXPECT_NEAR(floatsTop, 300 - floatsExtent, 0.01f) << pageText.substr(0, 200);
            const size_t floatsAt = pageText.find("<AbsoluteFloatArea");
            for (size_t at = pageText.find("<LineArea"); at < floatsAt; at = pageText.find("<LineArea", at + 1)) {
                const size_t end = pageText.find('>', at);
                const std::string tag = pageText.substr(at, end - at);
                EXPECT_LE(number(tag, 0, "top-position") + number(tag, 0, "height"), floatsTop + 0.01f);
            }
            from = next;
        }
    }
}

// Start floats measured against the page, the column or the multi-column
// area, in a page of two columns: each stands at the start edge of its own
// column, also in the second column (counting the column's place in its set
// put a float there beside the page).
TEST(FloatsDocument, ASideFloatMeasuredFromThePageStaysInItsColumn)
{
    for (const char* reference : { "page", "column", "multicol", "auto" }) {
        SCOPED_TRACE(reference);
        std::string flow;
        for (int i = 0; i < 16; ++i) {
            flow += "<fo:block>Paragraph " + std::to_string(i) + " ";
            if (i == 2 || i == 6 || i == 9)
                flow += std::string("<fo:float float=\"start\" kwr:float-reference=\"") + reference
                    + "\"><fo:block-container width=\"40pt\" height=\"30pt\"><fo:block>F</fo:block>"
                      "</fo:block-container></fo:float>";
            flow += "with words that run over two lines in a column.</fo:block>";
        }
        const Formatted f = formatDocument(
            pageDocument(200, flow, "column-count=\"2\" column-gap=\"20pt\""), 20);
        ASSERT_TRUE(f.ended) << f.pages << " pages";
        int inSecondColumn = 0;
        int floats = 0;
        Area* root = f.formatter->getAreaTree()->getAreaRoot();
        for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
            auto* fl = kw_cast<RelativeFloatArea>(n);
            if (!fl)
                continue;
            ++floats;
            const Area* column = fl->getParentArea() ? fl->getParentArea()->getParentArea() : nullptr;
            ASSERT_TRUE(kw_cast<ColumnReferenceArea>(column));
            if (column->getColumnNumber() == 2)
                ++inSecondColumn;
            const KwLength start = fl->getPosition(RySide(RY_SIDE_START));
            ASSERT_FALSE(start.isAuto());
            EXPECT_NEAR(0, start.getValue(), 0.01);
            EXPECT_LE(start.getValue() + fl->getIPDim().getValue(),
                fl->getParentArea()->getIPDim().getValue() + 0.01);
        }
        EXPECT_EQ(floats, 3);
        EXPECT_GE(inSecondColumn, 1);
    }
}

// An after float of no given move kind does not hold its anchor's line to
// the next line: the page may end right after that line. (Read without its
// reference area, the move kind counted as keep, and this document took a
// page more.)
TEST(FloatsDocument, AnEdgeFloatLeavesItsAnchorLineFreeToEndAPage)
{
    std::string flow;
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 14; ++i) {
            const int height = i == 1 ? 60 : i == 3 ? 40 : i == 5 ? 150 : 0;
            flow += "<fo:block>Paragraph " + std::to_string(i) + " ";
            if (height)
                flow += "<fo:float kwr:float-y=\"after\"><fo:block-container height=\"" + std::to_string(height)
                    + "pt\" border=\"1pt solid black\"><fo:block>Figure</fo:block></fo:block-container></fo:float>";
            flow += "words.</fo:block>";
        }
    const Formatted f = formatDocument(pageDocument(300, flow), 20);
    ASSERT_TRUE(f.ended) << f.pages << " pages";
    EXPECT_EQ(f.pages, 3);
    const std::string tree = saveText(*f.formatter->getAreaTree());
    EXPECT_EQ(tree.find("keep-with-next"), std::string::npos);
}

// A side note of two blocks (a title and a line) beside a paragraph of one
// page: the document ends on that page. A trial break of the note split its
// block container between the two blocks although both fit, and a blank
// page followed.
TEST(FloatsDocument, ASideNoteOfSeveralBlocksAddsNoBlankPage)
{
    for (const char* side : { "start", "end" }) {
        for (int blocks : { 1, 2, 3 }) {
            SCOPED_TRACE(std::string(side) + ", " + std::to_string(blocks) + " blocks");
            std::string note = std::string("<fo:float float=\"") + side
                + "\"><fo:block-container width=\"60pt\" border=\"1pt solid black\" padding=\"3pt\">";
            for (int b = 0; b < blocks; ++b)
                note += "<fo:block>Note " + std::to_string(b) + "</fo:block>";
            note += "</fo:block-container></fo:float>";
            const Formatted f = formatDocument(pageDocument(300,
                "<fo:block>" + note + "Words beside the note run over more than one line of this page.</fo:block>"), 5);
            ASSERT_TRUE(f.ended);
            EXPECT_EQ(f.pages, 1);
        }
    }
}

// A start float at the start of a paragraph, an end float in the next one
// and a before float anchored further on, which makes the page be laid out
// again below it: the lines above the start float run at the full width,
// and the lines beside it run past it. (While the replay had not reached
// the floats' anchors, the floats still stood at their earlier places: the
// start float pushed in lines above it, and the end float, higher up than
// the start float's new place, pushed the start float below itself, so
// that its paragraph ran under it.)
TEST(FloatsDocument, LinesAboveASideFloatKeepTheirWidthWhenThePageIsLaidOutAgain)
{
    const std::string words = "words that run over several lines of the page, words that run over several lines "
                              "of the page, words that run over several lines of the page.";
    std::string flow;
    for (int i = 0; i < 8; ++i) {
        flow += "<fo:block space-after=\"6pt\">";
        if (i == 2)
            flow += "<fo:float float=\"start\"><fo:block-container width=\"60pt\" height=\"40pt\" "
                    "border=\"1pt solid black\"><fo:block>Side</fo:block></fo:block-container></fo:float>";
        if (i == 6)
            flow += "<fo:float float=\"before\"><fo:block-container height=\"50pt\" border=\"1pt solid "
                    "black\" padding=\"4pt\"><fo:block>Top</fo:block></fo:block-container></fo:float>";
        flow += "Paragraph " + std::to_string(i) + " ";
        if (i == 3)
            flow += "<fo:float float=\"end\"><fo:block-container width=\"50pt\" border=\"1pt solid black\">"
                    "<fo:block>Note</fo:block><fo:block>A remark.</fo:block></fo:block-container></fo:float>";
        flow += words + "</fo:block>";
    }
    const Formatted f = formatDocument(pageDocument(680, flow), 5);
    ASSERT_TRUE(f.ended);
    ASSERT_EQ(f.pages, 1);
    Area* root = f.formatter->getAreaTree()->getAreaRoot();
    const Area* side = nullptr;
    for (KwNode* n = root; n && !side; n = n->getNextInSubtree(root))
        side = kw_cast<RelativeFloatArea>(n);
    ASSERT_TRUE(side);
    const float sideTop = side->getPosition(RySide(RY_SIDE_BEFORE)).getValue();
    const float sideBottom = sideTop + side->getBPDim().getValue();
    int above = 0;
    int beside = 0;
    const std::string tree = saveText(*f.formatter->getAreaTree());
    const size_t floatsAt = tree.find("<RelativeFloatArea");
    for (size_t at = tree.find("<LineArea"); at < floatsAt; at = tree.find("<LineArea", at + 1)) {
        const std::string tag = tree.substr(at, tree.find('>', at) - at);
        const size_t top = tag.find("top-position=\"");
        const float y = top == std::string::npos ? 0 : std::stof(tag.substr(top + 14));
        if (y + 10 <= sideTop) {
            ++above;
            EXPECT_EQ(tag.find("left-position"), std::string::npos) << tag;
        } else if (y < sideBottom) {
            ++beside;
            EXPECT_NE(tag.find("left-position"), std::string::npos) << tag;
        }
    }
    EXPECT_GE(above, 4);
    EXPECT_GE(beside, 3);
}

// A float at the very start of a paragraph at the foot of a page. With
// less than a line's room left the paragraph starts on the next page, and
// the float's anchor and the float go with it. (The anchor, of no height,
// fitted at the foot of the page and the break fell between it and the
// first line, so the float stayed behind on the earlier page, away from its
// paragraph.) With room for the lines but not for a before float of 32pt,
// the page is laid out again without the float: the paragraph and its
// anchor fill the page, and the float goes on alone to the next page's top.
TEST(FloatsDocument, AFloatAtTheStartOfAParagraphGoesOnWithItsFirstLine)
{
    struct Case {
        const char* attributes;
        int filler; // of the 200pt body
        int paragraphPage; // where the paragraph and the anchor stand
    };
    // The filler leaves 6pt, less than a line; or 46pt, a line's room until
    // a before float of 32pt takes its place at the top of the page.
    for (const Case c : { Case{ "float=\"before\"", 194, 2 }, Case{ "float=\"before\"", 154, 1 },
                          Case{ "float=\"start\"", 194, 2 }, Case{ "float=\"end\"", 194, 2 },
                          Case{ "float=\"start\" kwr:float-move=\"auto-next\"", 194, 2 },
                          Case{ "float=\"before\" kwr:float-move=\"auto-move\"", 194, 2 },
                          Case{ "float=\"before\" kwr:float-move=\"auto-next\"", 154, 1 } }) {
        SCOPED_TRACE(std::string(c.attributes) + ", filler " + std::to_string(c.filler));
        const std::string flow = box("fill", c.filler)
            + "<fo:block><fo:float " + c.attributes + "><fo:block-container id=\"fig\" width=\"60pt\" "
              "height=\"30pt\" border=\"1pt solid black\"><fo:block>Figure</fo:block></fo:block-container>"
              "</fo:float>Paragraph words beside the figure run on over several lines of the page.</fo:block>";
        const Formatted f = formatDocument(pageDocument(200, flow), 5);
        ASSERT_TRUE(f.ended);
        EXPECT_EQ(placements(f), "fill:1 fig:2");
        const std::string tree = saveText(*f.formatter->getAreaTree());
        const size_t secondPage = tree.find("<PageViewportArea", tree.find("<PageViewportArea") + 1);
        ASSERT_NE(secondPage, std::string::npos);
        const size_t paragraph = tree.find("Paragraph");
        const size_t anchor = tree.find("AnchorArea");
        ASSERT_NE(paragraph, std::string::npos);
        ASSERT_NE(anchor, std::string::npos);
        EXPECT_EQ(paragraph < secondPage ? 1 : 2, c.paragraphPage);
        EXPECT_EQ(anchor < secondPage ? 1 : 2, c.paragraphPage) << "the anchor stands with its paragraph";
        const std::string laid = " " + laidOutText(tree);
        for (const std::string word : { "Paragraph", "Figure", "page." }) {
            const size_t at = laid.find(" " + word + " ");
            EXPECT_NE(at, std::string::npos) << word;
            EXPECT_EQ(laid.find(" " + word + " ", at + 1), std::string::npos) << word;
        }
    }
}

// A side float anchored in the middle of a paragraph, after words that fill
// more than one line: the anchor stands in the line that holds the words
// just before the float (not in the paragraph's first line), the float
// stands below that line, and the lines beside the float start past it.
// (The words before the float still stood in one line wider than the page
// when the float came: its anchor went to the front of the paragraph's
// first line, and the text after it ran below the float at full width.)
TEST(FloatsDocument, ASideFloatInsideAParagraphStandsBelowItsLineWithTheTextBesideIt)
{
    for (const char* side : { "start", "end" }) {
        SCOPED_TRACE(side);
        const std::string flow = std::string("<fo:block>One two three four five six seven eight nine ten eleven twelve "
                                             "thirteen fourteen fifteen sixteen seventeen eighteen nineteen twenty "
                                             "<fo:float float=\"")
            + side
            + "\"><fo:block-container width=\"60pt\" height=\"50pt\" border=\"1pt solid black\">"
              "<fo:block>Figure</fo:block></fo:block-container></fo:float>after after after after after after "
              "after after after after after after after after after after after after after after after after "
              "after after after after after after after after after after after after after.</fo:block>";
        const Formatted f = formatDocument(pageDocument(400, flow), 5);
        ASSERT_TRUE(f.ended);
        ASSERT_EQ(f.pages, 1);
        Area* root = f.formatter->getAreaTree()->getAreaRoot();
        const Area* side_ = nullptr;
        const Area* anchor = nullptr;
        for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
            if (!side_)
                side_ = kw_cast<RelativeFloatArea>(n);
            if (!anchor)
                anchor = kw_cast<InlineAnchorArea>(n);
        }
        ASSERT_TRUE(side_);
        ASSERT_TRUE(anchor);
        const Area* anchorLine = anchor->getContainingLineArea();
        ASSERT_TRUE(anchorLine);
        EXPECT_FALSE(anchorLine->isFirst());
        std::string lineText;
        for (KwNode* n = const_cast<Area*>(anchorLine); n; n = n->getNextInSubtree(const_cast<Area*>(anchorLine)))
            if (auto* t = kw_cast<TextArea>(n)) {
                std::string s;
                t->getText().toUTF8String(s);
                lineText += s;
            }
        EXPECT_NE(lineText.find("twenty"), std::string::npos) << lineText;
        EXPECT_EQ(lineText.find("One"), std::string::npos) << lineText;

        const float lineBottom = anchorLine->getPosition(RySide(RY_SIDE_BEFORE)).getValue()
            + anchorLine->getBPDim().getValue();
        const float top = side_->getPosition(RySide(RY_SIDE_BEFORE)).getValue();
        const float bottom = top + side_->getBPDim().getValue();
        EXPECT_GE(top, lineBottom - 0.01f);
        // Every line level with the float leaves its width free.
        int beside = 0;
        for (Area* l = anchorLine->getNextSiblingArea(); l; l = l->getNextSiblingArea()) {
            if (!l->isLineArea())
                continue;
            const float y = l->getPosition(RySide(RY_SIDE_BEFORE)).getValue();
            if (y >= bottom - 0.01f)
                break;
            ++beside;
            const RySideEnum s = std::string(side) == "start" ? RY_SIDE_START : RY_SIDE_END;
            const KwLength adjust = l->getIntrusionAdjustment(RySide(s));
            EXPECT_GE(adjust.isAuto() ? 0.0f : adjust.getValue(), 62 - 0.01f) << "line at " << y;
        }
        EXPECT_GE(beside, 3);
    }
}

// A side float taller than the page is cut at the page's foot and its rest
// goes on beside the text of the next page: every part stands within its
// page, the first line of the next page is shortened beside the rest, each
// word stands once and nothing is reported. (The float ran past the page's
// foot and the words there were lost; later its content was laid out in
// the text instead, with a "Not yet supported" line.)
TEST(FloatsDocument, ASideFloatTallerThanThePageGoesOnBesideTheNextPagesText)
{
    struct Case {
        const char* side;
        int words; // the text ends beside the float, or goes on below it
    };
    for (const Case& c : { Case{ "start", 60 }, Case{ "end", 60 }, Case{ "start", 200 } }) {
        const char* side = c.side;
        SCOPED_TRACE(std::string(side) + " " + std::to_string(c.words));
        std::string note;
        for (int i = 0; i < 40; ++i)
            note += "Note" + std::to_string(i) + " ";
        std::string text;
        for (int i = 0; i < c.words; ++i)
            text += "Word" + std::to_string(i) + " ";
        const std::string flow = std::string("<fo:block><fo:float float=\"") + side
            + "\"><fo:block-container width=\"40pt\"><fo:block>" + note
            + "</fo:block></fo:block-container></fo:float>" + text + "</fo:block><fo:block>Last.</fo:block>";
        const Formatted f = formatDocument(pageDocument(100, flow), 20);
        ASSERT_TRUE(f.ended);
        EXPECT_GT(f.pages, 1);
        const std::string tree = saveText(*f.formatter->getAreaTree());
        const auto number = [](const std::string& tag, const std::string& key) {
            const size_t k = tag.find(" " + key + "=\"");
            return k == std::string::npos ? 0.0f : std::stof(tag.substr(k + key.size() + 3));
        };
        int pagesWithFloat = 0;
        for (size_t from = tree.find("<PageViewportArea"); from != std::string::npos;) {
            const size_t next = tree.find("<PageViewportArea", from + 1);
            const std::string page = tree.substr(from, next == std::string::npos ? std::string::npos : next - from);
            from = next;
            const size_t at = page.find("<RelativeFloatArea");
            if (at == std::string::npos)
                continue;
            ++pagesWithFloat;
            const std::string tag = page.substr(at, page.find('>', at) - at);
            // Within the page: its after edge at or above the body's foot.
            const float bottom = number(tag, "bottom-position");
            EXPECT_GE(bottom, -0.01f) << tag;
            const float floatEnd = 100 - bottom;
            const float floatTop = floatEnd - number(tag, "height");
            // The lines of the page beside the part are shortened by it
            // (none runs under it), those below it have the full width.
            const size_t floatClose = page.find("</RelativeFloatArea>", at);
            int beside = 0;
            for (size_t line = page.find("<LineArea"); line != std::string::npos;
                 line = page.find("<LineArea", line + 1)) {
                if (line > at && line < floatClose)
                    continue;
                const std::string lineTag = page.substr(line, page.find('>', line) - line);
                const float top = number(lineTag, "top-position");
                const bool besideIt = top < floatEnd - 0.01f && top + number(lineTag, "height") > floatTop + 0.01f;
                beside += besideIt;
                if (besideIt) {
                    EXPECT_LE(number(lineTag, "width"), 160.01f) << lineTag;
                }
                if (top >= floatEnd + 12) {
                    EXPECT_GT(number(lineTag, "width"), 199.99f) << lineTag;
                }
            }
            // A part at the top of a later page has that page's text beside it.
            if (pagesWithFloat == 2) {
                EXPECT_GT(beside, 0);
            }
        }
        EXPECT_GE(pagesWithFloat, 2);
        const std::string laid = laidOutText(tree);
        for (int i = 0; i < 40; ++i) {
            const std::string word = " Note" + std::to_string(i) + " ";
            const size_t at = (" " + laid).find(word);
            EXPECT_NE(at, std::string::npos) << word;
            EXPECT_EQ((" " + laid).find(word, at + 1), std::string::npos) << word;
        }
        for (int i = 0; i < c.words; ++i) {
            const std::string word = " Word" + std::to_string(i) + " ";
            const size_t at = (" " + laid).find(word);
            EXPECT_NE(at, std::string::npos) << word;
            EXPECT_EQ((" " + laid).find(word, at + 1), std::string::npos) << word;
        }
        EXPECT_NE(laid.find("Last."), std::string::npos);
        for (const std::string& m : f.messages)
            EXPECT_EQ(m.find("Not yet supported"), std::string::npos) << m;
    }
}

// A side float that fits a page but stands low on one, its anchor's line
// staying there, is cut at the foot of the page or column and goes on at
// the top of the next one: no part runs past a foot, every word stands
// once. (The float ran past the foot and its last lines were lost.)
TEST(FloatsDocument, ASideFloatLowOnThePageGoesOnInTheNextColumnOrPage)
{
    struct Case {
        const char* body;
        int filler;
    };
    for (const Case& c : { Case{ "", 130 }, Case{ "column-count=\"2\" column-gap=\"10pt\"", 130 } }) {
        SCOPED_TRACE(c.body);
        std::string note;
        for (int i = 0; i < 10; ++i)
            note += "Note" + std::to_string(i) + " ";
        std::string text;
        for (int i = 0; i < 20; ++i)
            text += "Word" + std::to_string(i) + " ";
        const std::string flow = box("fill", c.filler)
            + "<fo:block>Lead <fo:float float=\"end\"><fo:block-container width=\"40pt\"><fo:block>" + note
            + "</fo:block></fo:block-container></fo:float>" + text + "</fo:block><fo:block>Last.</fo:block>";
        const Formatted f = formatDocument(pageDocument(200, flow, c.body), 6);
        ASSERT_TRUE(f.ended);
        const std::string tree = saveText(*f.formatter->getAreaTree());
        int parts = 0;
        for (size_t at = tree.find("<RelativeFloatArea"); at != std::string::npos;
             at = tree.find("<RelativeFloatArea", at + 1)) {
            ++parts;
            const std::string tag = tree.substr(at, tree.find('>', at) - at);
            const size_t k = tag.find(" bottom-position=\"");
            const float bottom = k == std::string::npos ? 0.0f : std::stof(tag.substr(k + 18));
            EXPECT_GE(bottom, -0.01f) << tag;
        }
        EXPECT_EQ(parts, 2);
        const std::string laid = " " + laidOutText(tree);
        for (int i = 0; i < 10; ++i) {
            const std::string word = " Note" + std::to_string(i) + " ";
            const size_t at = laid.find(word);
            EXPECT_NE(at, std::string::npos) << word;
            EXPECT_EQ(laid.find(word, at + 1), std::string::npos) << word;
        }
        EXPECT_NE(laid.find(" Last. "), std::string::npos);
    }
}

// A before float that does not fit below the page's first one is closed
// and goes to the next page; one that keeps with its anchor takes its
// anchor's line along (the page breaks before that line), while one of the
// default kind leaves the line and the text after it where they are. Every
// word stands once. (The kept float stood a page after its anchor.)
TEST(FloatsDocument, AClosedFloatThatKeepsWithItsAnchorTakesTheAnchorsLineAlong)
{
    struct Case {
        const char* move;
        const char* placed;
        bool anchorMoves;
    };
    for (const Case& c : { Case{ " kwr:float-move=\"keep\"", "one:1 two:2", true },
                           Case{ "", "one:1 two:2", false } }) {
        SCOPED_TRACE(c.move);
        std::string after;
        for (int i = 0; i < 8; ++i)
            after += "<fo:block>After" + std::to_string(i) + " words of a later paragraph.</fo:block>";
        const std::string flow = "<fo:block>First <fo:float float=\"before\"><fo:block-container id=\"one\" "
                                 "height=\"100pt\" border=\"1pt solid black\"><fo:block>One</fo:block>"
                                 "</fo:block-container></fo:float>paragraph words.</fo:block>"
                                 "<fo:block>Filler text that runs over a couple of lines of the page.</fo:block>"
                                 "<fo:block>Anchor <fo:float float=\"before\""
            + std::string(c.move)
            + "><fo:block-container id=\"two\" height=\"100pt\" border=\"1pt solid black\">"
              "<fo:block>Two</fo:block></fo:block-container></fo:float>line of the float.</fo:block>"
            + after;
        const Formatted f = formatDocument(pageDocument(200, flow), 6);
        ASSERT_TRUE(f.ended);
        EXPECT_EQ(placements(f), c.placed);
        const std::string tree = saveText(*f.formatter->getAreaTree());
        const size_t secondPage = tree.find("<PageViewportArea", tree.find("<PageViewportArea") + 1);
        ASSERT_NE(secondPage, std::string::npos);
        const size_t anchorWord = tree.find("text=\"Anchor");
        ASSERT_NE(anchorWord, std::string::npos);
        EXPECT_EQ(anchorWord > secondPage, c.anchorMoves);
        // The line moves whole: its words after the float stay with it.
        EXPECT_EQ(tree.find("line of the float.") > secondPage, c.anchorMoves);
        const std::string laid = " " + laidOutText(tree);
        for (const std::string word : { "First", "Filler", "Anchor", "float.", "After0", "After7" }) {
            const size_t at = laid.find(" " + word + " ");
            EXPECT_NE(at, std::string::npos) << word;
            EXPECT_EQ(laid.find(" " + word + " ", at + 1), std::string::npos) << word;
        }
    }
}

// A before float placed at the top of a page that then has no room left
// for its anchor's paragraph below it: the page is laid out again without
// the float, the paragraph and its anchor fill the room the float held
// (below the before floats that stay there: none, or one of 22pt), and the
// float goes on alone to the top of the next page. No room stays empty
// above a page's first content, nothing stands under a float, and every
// word stands once. (The float first went on with its paragraph and left
// the room behind empty; then, moved along with the paragraph, it left the
// earlier page short by the paragraph's lines.)
TEST(FloatsDocument, ABeforeFloatWithoutRoomForItsParagraphGoesOnAloneAndLeavesNoRoomBehind)
{
    const std::string moving = "<fo:block keep-together.within-page=\"always\"><fo:float float=\"before\">"
                               "<fo:block-container id=\"moved\" height=\"30pt\" border=\"1pt solid black\">"
                               "<fo:block>Two</fo:block></fo:block-container></fo:float>"
                               "Paragraph words beside the figure run on over several lines of the page.</fo:block>";
    const std::string first = "<fo:block>First paragraph with words that run on over a few lines.</fo:block>";
    const std::string staying = "<fo:block><fo:float float=\"before\"><fo:block-container id=\"stays\" "
                                "height=\"20pt\" border=\"1pt solid black\"><fo:block>One</fo:block>"
                                "</fo:block-container></fo:float>Anchor one stays here.</fo:block>";
    const std::string tall = "<fo:block>Anchor <fo:float float=\"before\"><fo:block-container id=\"moved\" "
                             "height=\"80pt\" border=\"1pt solid black\"><fo:block>Figure</fo:block>"
                             "</fo:block-container></fo:float>paragraph words.</fo:block><fo:block>Last.</fo:block>";
    struct Case {
        const char* name;
        std::string flow;
        const char* placed;
        std::vector<std::string> words; // each laid out once
    };
    for (const Case& c : { Case{ "alone", box("fill", 154) + moving, "fill:1 moved:2", { "Two", "Paragraph", "page." } },
                           Case{ "below a float that stays", first + staying + box("fill", 100) + moving,
                                 "fill:1 stays:1 moved:2", { "First", "One", "Two", "stays", "Paragraph", "page." } },
                           Case{ "its page laid out again", first + box("fill", 140) + tall, "fill:1 moved:2",
                                 { "First", "Anchor", "Figure", "words.", "Last." } } }) {
        SCOPED_TRACE(c.name);
        const Formatted f = formatDocument(pageDocument(200, c.flow), 5);
        ASSERT_TRUE(f.ended);
        EXPECT_EQ(placements(f), c.placed);
        const std::string tree = saveText(*f.formatter->getAreaTree());
        const auto number = [](const std::string& tag, const std::string& key) {
            const size_t k = tag.find(key + "=\"");
            return k == std::string::npos ? 0.0f : std::stof(tag.substr(k + key.size() + 2));
        };
        int pageNumber = 0;
        for (size_t from = tree.find("<PageViewportArea"); from != std::string::npos;) {
            const size_t next = tree.find("<PageViewportArea", from + 1);
            const std::string page = tree.substr(from, next == std::string::npos ? std::string::npos : next - from);
            from = next;
            ++pageNumber;
            const auto tagAt = [&](size_t at) { return page.substr(at, page.find('>', at) - at); };
            float floatsExtent = 0;
            for (size_t at = page.find("<AbsoluteFloatArea"); at != std::string::npos;
                 at = page.find("<AbsoluteFloatArea", at + 1))
                floatsExtent += number(tagAt(at), "height");
            // The float goes on alone: its anchor stays on the first page.
            if (page.find("id=\"moved\"") != std::string::npos) {
                EXPECT_EQ(pageNumber, 2);
                EXPECT_EQ(page.find("AnchorArea"), std::string::npos) << "the moved float's anchor went on too";
            }
            // The first content of the flow (past the floats' own content):
            // a line, or the filler box, right below the floats.
            const size_t floatsEnd = page.rfind("</AbsoluteFloatArea>");
            const size_t flowFrom = floatsEnd == std::string::npos ? 0 : floatsEnd;
            const size_t at
                = std::min(page.find("<LineArea", flowFrom), page.find("<BlockViewportArea id=\"fill\"", flowFrom));
            if (at == std::string::npos)
                continue;
            const float top = number(tagAt(at), "top-position");
            EXPECT_GE(top, floatsExtent - 0.01f) << "content under a float";
            EXPECT_LE(top, floatsExtent + 1.01f) << "an empty room stays above the first content";
        }
        EXPECT_EQ(pageNumber, 2);
        const std::string laid = " " + laidOutText(tree);
        for (const std::string& word : c.words) {
            const size_t at = laid.find(" " + word + " ");
            EXPECT_NE(at, std::string::npos) << word;
            EXPECT_EQ(laid.find(" " + word + " ", at + 1), std::string::npos) << word;
        }
    }
}

// A before float low on a page asks for the page to be laid out again
// around it, and its anchor's line then falls past the page's foot. A float
// that may move up (auto-move) and overhangs little stays on the page, above
// the text, while its line goes on; overhanging much, or of the default
// kind, it goes on with its anchor. Every word stands once. (The float that
// may move up went on with its anchor whatever its overhang.)
TEST(FloatsDocument, AFloatThatMayMoveUpStaysWhenItsAnchorFallsJustPastThePage)
{
    struct Case {
        const char* move;
        int height;
        const char* placed;
    };
    for (const Case& c : { Case{ " kwr:float-move=\"auto-move\"", 30, "fill:1 moved:1" },
                           Case{ " kwr:float-move=\"auto-move\"", 100, "fill:1 moved:2" },
                           Case{ "", 30, "fill:1 moved:2" } }) {
        SCOPED_TRACE(std::string(c.move) + " " + std::to_string(c.height));
        const std::string flow = box("fill", 160)
            + "<fo:block>Anchor <fo:float float=\"before\"" + c.move
            + "><fo:block-container id=\"moved\" height=\"" + std::to_string(c.height)
            + "pt\" border=\"1pt solid black\"><fo:block>Figure</fo:block></fo:block-container>"
              "</fo:float>words.</fo:block><fo:block>Last line.</fo:block>";
        const Formatted f = formatDocument(pageDocument(200, flow), 5);
        ASSERT_TRUE(f.ended);
        EXPECT_EQ(placements(f), c.placed);
        const std::string laid = " " + laidOutText(saveText(*f.formatter->getAreaTree()));
        for (const std::string word : { "Anchor", "words.", "Figure", "Last" }) {
            const size_t at = laid.find(" " + word + " ");
            EXPECT_NE(at, std::string::npos) << word;
            EXPECT_EQ(laid.find(" " + word + " ", at + 1), std::string::npos) << word;
        }
    }
}

// A before float anchored in a span="all" block belongs to the span's own
// flow, whatever its move kind: it stands at the span's top with its
// content, the span grows to hold it and the line below it, and the
// columns after the span follow on the same page. (Entering the float's
// content ended the span: the float area was cut in two, its content went
// below the span and an empty stub stayed; a float of kind next stood
// closed over the span's first line; a keep float was lost.)
TEST(FloatsDocument, ABeforeFloatInASpanningBlockStandsAtTheSpansTop)
{
    for (const char* move : { "", "next", "auto-move", "keep" }) {
        SCOPED_TRACE(std::string("move kind '") + move + "'");
        const std::string kind = *move ? std::string(" kwr:float-move=\"") + move + "\"" : "";
        const std::string flow = "<fo:block>Before the span, words words words words words words.</fo:block>"
                                 "<fo:block span=\"all\">Spanning <fo:float float=\"before\""
            + kind
            + "><fo:block-container id=\"fig\" height=\"40pt\"><fo:block>Figure</fo:block>"
              "</fo:block-container></fo:float>heading.</fo:block>"
              "<fo:block>After the span, words words words words words words.</fo:block>";
        const Formatted f = formatDocument(pageDocument(300, flow, "column-count=\"2\" column-gap=\"10pt\""), 10);
        ASSERT_TRUE(f.ended);
        EXPECT_EQ(f.pages, 1);
        EXPECT_EQ(placements(f), "fig:1");

        Area* root = f.formatter->getAreaTree()->getAreaRoot();
        int floatAreas = 0;
        for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
            auto* fl = kw_cast<AbsoluteFloatArea>(n);
            if (!fl)
                continue;
            ++floatAreas;
            EXPECT_NE(fl->getFirstChildArea(), nullptr) << "an empty float area";
            Area* flowArea = fl->getParentArea();
            Area* span = flowArea ? flowArea->getParentArea() : nullptr;
            ASSERT_NE(kw_cast<SpanReferenceArea>(span), nullptr);
            // The float and the heading's line below it (9pt text).
            EXPECT_GE(span->getBPDim().getValue(), 40.0f + 9.0f);
            EXPECT_GE(flowArea->getBPDim().getValue(), 40.0f + 9.0f);
        }
        EXPECT_EQ(floatAreas, 1);
        const std::string text = laidOutText(saveText(*f.formatter->getAreaTree()));
        for (const char* word : { "Figure", "Spanning", "heading.", "After" }) {
            const size_t at = text.find(word);
            EXPECT_NE(at, std::string::npos) << word;
            EXPECT_EQ(text.find(word, at + 1), std::string::npos) << word;
        }
    }
}
