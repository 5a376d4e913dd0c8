// Visual order of finished lines: the text areas of one line, read from
// left to right by their positions, for lines with and without overrides
// that run against the line's direction.
#include "BidiTestSupport.h"

#include "Bidi/Bidi.h"
#include "LineLayout/LineArea.h"
#include <RynEngine/LineLayout/TextArea.h>
#include <RynEngine/Properties/RySide.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace KwCommonNS;
using namespace RynEngine;

namespace {

// The text is kept in reading order, whatever the area's direction. The width is the area's inline
// dimension, which is horizontal in all the cases here.
struct BidiPlacedText {
    std::string text;
    float left;
    float width;
};

std::string bidiUtf8(const UnicodeString& u)
{
    std::string s;
    u.toUTF8String(s);
    return s;
}

// The non-blank text areas of the line with their left offsets and widths.
std::vector<BidiPlacedText> bidiPlacedTexts(LineArea* line)
{
    std::vector<BidiPlacedText> out;
    for (KwNode* n = line; n; n = n->getNextInSubtree(line)) {
        auto* text = kw_cast<TextArea>(n);
        if (!text)
            continue;
        // A right-to-left area holds its text in drawing order.
        UnicodeString t = text->getText();
        // Reversing gives back the reading order the expected words are written in: an overridden
        // "def" is held as "fed" and becomes "def" again.
        if (text->hasTextFlag(TextAreaFlag::RIGHT_TO_LEFT))
            t.reverse();
        t.trim();
        if (t.isEmpty())
            continue;
        out.push_back({ bidiUtf8(t), text->getPosition(RySide(RY_SIDE_LEFT)).getValue(),
            text->getIPDim().getValue() });
    }
    return out;
}

// Takes a copy, because the caller still needs its own list in tree order to compare positions by
// index later.
std::vector<std::string> bidiLeftToRight(std::vector<BidiPlacedText> texts)
{
    std::sort(texts.begin(), texts.end(),
        [](const BidiPlacedText& a, const BidiPlacedText& b) { return a.left < b.left; });
    std::vector<std::string> out;
    for (const BidiPlacedText& t : texts)
        out.push_back(t.text);
    return out;
}

// Macros rather than constants, since only literals join with the markup around them in the flows
// below.
#define SHALOM "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"
#define OLAM "\xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D"

struct BidiReorderCase {
    const char* name;
    const char* flow;
    // The expected words from left to right, each spelled in reading order.
    std::vector<std::string> visual;
    // Whether any area had to be mirrored, which is also what reorderBidi() must return for the
    // line.
    bool moved;
};

} // namespace

TEST(BidiReorder, LinesShowTheirAreasInVisualOrder)
{
    // In the second case the two Hebrew areas swap places as one run while abc and xyz stay at the
    // ends. In the last case the line itself runs from the right, so its first word already stands
    // rightmost and nothing moves.
    const BidiReorderCase cases[] = {
        { "no override", "<fo:block>abc <fo:inline>def</fo:inline> ghi</fo:block>",
            { "abc", "def", "ghi" }, false },
        { "rtl run of two areas in a left-to-right line",
            "<fo:block>abc " SHALOM " <fo:inline color=\"red\">" OLAM "</fo:inline> xyz</fo:block>",
            { "abc", OLAM, SHALOM, "xyz" }, true },
        { "digits inside a right-to-left run keep their place as one piece",
            "<fo:block>abc " SHALOM " 123 " OLAM "</fo:block>",
            { "abc", OLAM, "123", SHALOM }, true },
        { "explicit right-to-left override of Latin words",
            "<fo:block>abc <fo:bidi-override direction=\"rtl\" unicode-bidi=\"bidi-override\">def "
            "<fo:inline>ghi</fo:inline></fo:bidi-override> xyz</fo:block>",
            { "abc", "ghi", "def", "xyz" }, true },
        { "left-to-right run in a right-to-left line",
            "<fo:block-container writing-mode=\"rl-tb\"><fo:block>" SHALOM " abc <fo:inline>def</fo:inline> "
            OLAM "</fo:block></fo:block-container>",
            { OLAM, "abc", "def", SHALOM }, true },
        { "right-to-left text in a right-to-left line stays",
            "<fo:block-container writing-mode=\"rl-tb\"><fo:block>" SHALOM " <fo:inline>" OLAM
            "</fo:inline></fo:block></fo:block-container>",
            { OLAM, SHALOM }, false },
    };
    for (const BidiReorderCase& c : cases) {
        SCOPED_TRACE(c.name);
        BidiRun run = formatBidi(c.flow);
        std::vector<LineArea*> lines = run.lines();
        // Positions compare only within one line, so content that wrapped would make the order
        // check meaningless.
        ASSERT_EQ(lines.size(), 1u);
        const std::vector<BidiPlacedText> texts = bidiPlacedTexts(lines[0]);
        EXPECT_EQ(bidiLeftToRight(texts), c.visual);
        // Mirrored areas never overlap.
        std::vector<BidiPlacedText> sorted = texts;
        std::sort(sorted.begin(), sorted.end(),
            [](const BidiPlacedText& a, const BidiPlacedText& b) { return a.left < b.left; });
        // Each area must start at or after the right edge of its left neighbour; 0.01 allows for
        // float rounding.
        for (size_t i = 1; i < sorted.size(); ++i)
            EXPECT_GE(sorted[i].left + 0.01f, sorted[i - 1].left + sorted[i - 1].width)
                << sorted[i].text;
        // Reordering a finished line again mirrors back exactly when it
        // moved anything, and reports so.
        EXPECT_EQ(Bidi::reorderBidi(lines[0]), c.moved);
        if (c.moved) {
            Bidi::reorderBidi(lines[0]);
            const std::vector<BidiPlacedText> again = bidiPlacedTexts(lines[0]);
            ASSERT_EQ(again.size(), texts.size());
            // Pairing by index works because reordering changes positions but not the order of the
            // areas in the tree.
            for (size_t i = 0; i < texts.size(); ++i)
                EXPECT_NEAR(again[i].left, texts[i].left, 0.01f) << texts[i].text;
        }
    }
}

#undef SHALOM
#undef OLAM
