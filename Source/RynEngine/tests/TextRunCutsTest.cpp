// Cuts of a text run after glyph substitution: the word holding a ligature,
// and the first substituted glyph of CJK text.
#include "Formatter/TextRunCuts.h"

#include <RynCommon/RyLang.h>
#include <RynFont/RyStringWithGlyphInfo.h>
#include <RynText/RyTextSplitter.h>

#include <KwFontService/GlyphIDPosition.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace RynEngine;
using RynFont::GlyphIDPosition;
using RynFont::RyStringWithGlyphInfo;

TEST(TextRunCuts, WordHoldingTheLigature)
{
    struct Case {
        const char16_t* text;
        int32_t first;
        int32_t keep;
        int32_t wordEnd;
    } cases[] = {
        // Space on both sides: the run ends before the word, the word
        // follows alone.
        { u"an office here", 4, 3, 9 },
        { u"an office here", 3, 3, 9 },
        // Space only before: the run ends before the word.
        { u"an office", 5, 3, -1 },
        // Space only after: the run ends after the word.
        { u"office here", 1, 6, -1 },
        { u"fi", 0, -1, -1 },
        // One word: nothing changes.
        { u"officer", 1, -1, -1 },
        // Tabs, no-break and ideographic spaces are white space too.
        { u"a\tfix\u00A0b", 2, 2, 5 },
        { u"x\u3000fl", 2, 2, -1 },
        // Several spaces: the nearest ones count.
        { u"a  b  fi  c", 6, 6, 8 },
        // Nothing substituted, or a position outside the text.
        { u"an office", -1, -1, -1 },
        { u"an office", 2147483647, -1, -1 },
        { u"an office", 9, -1, -1 },
        { u"", 0, -1, -1 },
        // Characters outside the basic plane count as two code units.
        { u"\U0001D400 fi \U0001D401", 3, 3, 5 },
    };
    for (const Case& k : cases) {
        const TextRunCut cut = findLigatureWordCut(icu::UnicodeString(k.text), k.first);
        EXPECT_EQ(cut.keep, k.keep) << k.first;
        EXPECT_EQ(cut.wordEnd, k.wordEnd) << k.first;
        EXPECT_FALSE(cut.reshape);
    }
}

namespace {

// A glyph string over the text with one position per given coverage: a
// position standing for n code units (0 for an absorbed one).
RyStringWithGlyphInfo withGlyphs(const char16_t* text, const std::vector<int>& coverage,
                                 int32_t firstSubstituted)
{
    RyStringWithGlyphInfo s(icu::UnicodeString(text), 0, nullptr);
    std::vector<GlyphIDPosition> positions;
    for (int n : coverage) {
        GlyphIDPosition p;
        if (n > 0)
            p.setGlyph(36, KwFontService_NS::GLYPHCLASS_BASE, 1000, false);
        p.setCorrespondLength(n);
        positions.push_back(p);
    }
    s.setGlyphIDInfo(positions);
    s.setFirstSubstituted(firstSubstituted);
    return s;
}

} // namespace

TEST(TextRunCuts, FirstSubstitutedGlyphOfCJKText)
{
    constexpr int32_t none = 2147483647;
    struct Case {
        const char16_t* text;
        std::vector<int> coverage; // empty: no glyph information
        int32_t first;
        int32_t keep;
        bool reshape;
    } cases[] = {
        { u"\u6F22\u5B57\u845B", {}, 2, -1, false },
        // A substituted glyph after the first ends the run before it.
        { u"\u6F22\u5B57\u845B", { 1, 1, 1 }, 2, 2, true },
        { u"\u6F22\u845B\U000E0100", { 1, 3, 0, 0 }, 1, 1, true },
        // A substituted first glyph stays; positions cover the text.
        { u"\u845B\U000E0100\u5B57", { 3, 0, 0, 1 }, 0, -1, false },
        { u"\u6F22\u5B57", { 1, 1 }, none, -1, false },
        // One glyph for the whole text (a glyph chosen by number): the run
        // keeps as many code units as there are positions.
        { u"\u6F22\u5B57\u845B", { 3 }, 0, 1, false },
        { u"\u6F22\u5B57\u845B", { 3, 0 }, 0, 2, false },
        // Never half of a surrogate pair.
        { u"\U00020000\u5B57", { 3 }, 0, 2, false },
        { u"\u6F22\U00020000\u5B57", { 1, 1, 1, 1 }, 2, 1, true },
        { u"\U00020000", { 2 }, 1, -1, false },
        { u"\u6F22", { 1 }, 0, -1, false },
    };
    for (const Case& k : cases) {
        RyStringWithGlyphInfo s = k.coverage.empty()
            ? RyStringWithGlyphInfo(icu::UnicodeString(k.text), 0, nullptr)
            : withGlyphs(k.text, k.coverage, k.first);
        if (k.coverage.empty())
            s.setFirstSubstituted(k.first);
        const TextRunCut cut = findSubstitutedGlyphCut(s);
        EXPECT_EQ(cut.keep, k.keep) << k.coverage.size() << " " << k.first;
        EXPECT_EQ(cut.reshape, k.reshape) << k.coverage.size() << " " << k.first;
        EXPECT_EQ(cut.wordEnd, -1);
    }
}

TEST(TextRunCuts, GlyphCoverageClippedToTheKeptText)
{
    struct Case {
        std::vector<int> coverage;
        int32_t length;
        std::vector<int> expected;
    } cases[] = {
        { { 3 }, 1, { 1 } },
        { { 2, 0, 1 }, 2, { 2, 0, 0 } },
        { { 1, 1 }, 5, { 1, 1 } },
        { { 1, 1 }, 0, { 0, 0 } },
    };
    for (const Case& k : cases) {
        RyStringWithGlyphInfo s = withGlyphs(u"\u6F22\u5B57\u845B", k.coverage, 0);
        clipGlyphCoverage(s, k.length);
        std::vector<int> got;
        for (const GlyphIDPosition& p : s.getGlyphIDInfo())
            got.push_back(p.getCorrespondLength());
        EXPECT_EQ(got, k.expected) << k.length;
    }
}

// The part after a cut goes back to the splitter, and a word cut out of
// the middle of a run comes back as a run by itself.
TEST(TextRunCuts, SplitterGivesTheWordAsTheNextRun)
{
    struct Case {
        const char16_t* text;
        int32_t dropped; // leading code units the run's text lost
        TextRunCut cut;  // of the first run
        std::vector<std::u16string> runs;
    } cases[] = {
        { u"an office here", 0, { 3, 9, false }, { u"an ", u"office", u" here" } },
        { u"an office", 0, { 3, -1, false }, { u"an ", u"office" } },
        { u"office here", 0, { 6, -1, false }, { u"office", u" here" } },
        { u"officer", 0, { -1, -1, false }, { u"officer" } },
        // The run lost its leading space: the cut counts in what is left.
        { u" an office here", 1, { 3, 9, false }, { u" an ", u"office", u" here" } },
    };
    for (const Case& k : cases) {
        auto splitter = makeKw<RynText::RyTextSplitter>(RynCommon::RyLang());
        splitter->setString(icu::UnicodeString(k.text));
        std::vector<std::u16string> runs;
        int32_t limit = 0;
        bool first = true;
        while (splitter->splitText(std::exchange(limit, 0))) {
            if (first) {
                limit = giveBackAfterCut(*splitter, splitter->getSplitLength() - k.dropped, k.cut);
                first = false;
            }
            const icu::UnicodeString run = splitter->getSplitString();
            runs.emplace_back(run.getBuffer(), size_t(run.length()));
        }
        EXPECT_EQ(runs, k.runs) << runs.size();
    }
}
