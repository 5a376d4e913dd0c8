// Paragraphs formatted through the Formatter with the test fonts, checked
// by measures computed from the areas: justified lines reach the end edge,
// lines stay inside their box, overflow is reported once and only under
// error-if-overflow, and the break choices (the hyphen repeated at the
// start of the next line in Spanish, not in English; keep-together within
// the line; emergency breaking of a word longer than the line).
#include "FOTestSupport.h"
#include "LineTextSupport.h"

#include <LayoutFonts.h>
#include <TestFonts.h>

#include <RynEngine/AreaTree/AreaClasses.h>
#include <RynEngine/AreaTree/AreaTree.h>
#include <RynEngine/FOTree/FOTree.h>
#include <RynEngine/Formatter/Formatter.h>
#include "LineLayout/LineArea.h"

#include <KwCommon/KwError.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace RynEngine;

namespace {

constexpr float kTolerance = 0.001f * 72.0f / 25.4f;

struct LineView {
    float start = 0; // content start, from the line's start edge
    float end = 0; // content end
    float width = 0; // the line's width
    std::string text;
};

struct Formatted {
    KwPtr<Formatter> formatter;
    std::vector<std::string> messages;
    std::vector<LineView> lines;
};

// The units of a line: where the first starts and the last ends.
void extent(Area* a, float& first, float& last, bool& any)
{
    for (Area* c = a->getFirstChildArea(); c; c = c->getNextSiblingArea()) {
        if (c->isInline() && !c->isText() && c->getFirstChildArea()) {
            extent(c, first, last, any);
            continue;
        }
        if (!c->isInline())
            continue;
        const float s = c->getPosition(RySide(RY_SIDE_START)).getValue();
        const float e = s + c->getIPDim().getValue();
        if (!any) {
            first = s;
            any = true;
        }
        last = e;
    }
}

Formatted format(const std::string& flowAttributes, const std::string& blocks,
                 const std::string& regionAttributes = "", const std::string& declarations = "")
{
    LayoutFonts::use();
    Formatted f;
    f.formatter = Formatter::create(Formatter::FORMATTER_XSLFO, nullptr);
    const std::string markup = foDocument(
        "<fo:layout-master-set><fo:simple-page-master master-name=\"m\" page-width=\"300pt\" "
          "page-height=\"400pt\" margin=\"50pt\"><fo:region-body "
        + regionAttributes + "/></fo:simple-page-master></fo:layout-master-set>" + declarations
        + "<fo:page-sequence master-reference=\"m\"><fo:flow flow-name=\"xsl-region-body\" "
          "font-family=\"DejaVu Sans\" font-size=\"10pt\" "
        + flowAttributes + ">" + blocks + "</fo:flow></fo:page-sequence>");
    f.formatter->getFOTree()->loadXml(markup);
    auto drain = [&] {
        while (f.formatter->hasError()) {
            const KwError e = f.formatter->popError();
            char code[16];
            std::snprintf(code, sizeof code, "0x%04X", unsigned(e.getErrorCode()));
            f.messages.push_back(code);
        }
    };
    f.formatter->startFormatting();
    for (int pages = 0; pages < 50;) {
        drain();
        if (f.formatter->nextPage())
            ++pages;
        else if (!f.formatter->hasError())
            break;
    }
    drain();
    Area* root = f.formatter->getAreaTree()->getAreaRoot();
    for (KwNode* n = root; n; n = n->getNextInSubtree(root)) {
        if (!n->isArea() || !static_cast<Area*>(n)->isLineArea())
            continue;
        auto* line = static_cast<LineArea*>(n);
        LineView v;
        const float origin = line->getPosition(RySide(RY_SIDE_START)).getValue();
        float first = 0;
        float last = 0;
        bool any = false;
        extent(line, first, last, any);
        v.start = first - origin;
        v.end = last - origin;
        v.width = line->getIPDim().getValue();
        appendShownText(line, v.text);
        f.lines.push_back(v);
    }
    return f;
}

const char* const kParagraph
    = "The quick brown fox jumps over the lazy dog and keeps running far away from "
      "the hunters who follow it through the woods.";

} // namespace

TEST(LineBreakingTest, JustifiedLinesReachTheEndEdgeAndTheLastStartsAtTheStart)
{
    const Formatted f = format("text-align=\"justify\"",
                               std::string("<fo:block>") + kParagraph + "</fo:block>");
    ASSERT_GE(f.lines.size(), 3u);
    for (size_t i = 0; i + 1 < f.lines.size(); ++i) {
        EXPECT_NEAR(f.lines[i].start, 0.0f, kTolerance) << i;
        EXPECT_NEAR(f.lines[i].end, f.lines[i].width, kTolerance) << i << " " << f.lines[i].text;
    }
    const LineView& last = f.lines.back();
    EXPECT_NEAR(last.start, 0.0f, kTolerance);
    EXPECT_LT(last.end, last.width);
    // Nothing is lost or doubled at the breaks but the dropped spaces.
    std::string all;
    for (const LineView& l : f.lines)
        all += l.text + " ";
    EXPECT_EQ(all, std::string(kParagraph) + " ");
}

TEST(LineBreakingTest, AlignedLinesStayInsideTheirBox)
{
    struct Case {
        const char* align;
        float offset; // 0 start, 0.5 centred, 1 end: where the free space goes
    } cases[] = {{"start", 0}, {"center", 0.5f}, {"end", 1}, {"left", 0}, {"right", 1}};
    for (const Case& c : cases) {
        const Formatted f = format(std::string("text-align=\"") + c.align + "\"",
                                   std::string("<fo:block>") + kParagraph + "</fo:block>");
        ASSERT_GE(f.lines.size(), 3u) << c.align;
        for (const LineView& l : f.lines) {
            EXPECT_LE(l.end, l.width + kTolerance) << c.align;
            EXPECT_GE(l.start, -kTolerance) << c.align;
            const float free = l.width - (l.end - l.start);
            EXPECT_NEAR(l.start, free * c.offset, kTolerance) << c.align << " " << l.text;
        }
    }
}

TEST(LineBreakingTest, AnUnbreakableWordIsReportedOnceOnlyUnderErrorIfOverflow)
{
    const std::string word = "<fo:block>Pneumonoultramicroscopicsilicovolcanoconiosis"
                             "pneumonoultramicroscopic and more</fo:block>";
    struct Case {
        const char* overflow;
        size_t reports;
    } cases[] = {{"error-if-overflow", 1}, {"auto", 0}, {"visible", 0}, {"hidden", 0}};
    for (const Case& c : cases) {
        // The overflow of the region decides.
        const Formatted f
            = format("", word, std::string("overflow=\"") + c.overflow + "\"");
        size_t reports = 0;
        for (const std::string& m : f.messages)
            reports += m == "0x3A02" ? 1 : 0;
        EXPECT_EQ(reports, c.reports) << c.overflow;
    }
}

TEST(LineBreakingTest, ALongWordOverflowsUnlessEmergencyBreakingIsAllowed)
{
    const std::string word = "Pneumonoultramicroscopicsilicovolcanoconiosispneumono tail";
    // Without break-word the word stays whole on its line and the rest
    // follows on the next.
    const Formatted kept = format("", "<fo:block>" + word + "</fo:block>");
    ASSERT_EQ(kept.lines.size(), 2u);
    EXPECT_EQ(kept.lines[0].text, "Pneumonoultramicroscopicsilicovolcanoconiosispneumono");
    EXPECT_GT(kept.lines[0].end, kept.lines[0].width);
    EXPECT_EQ(kept.lines[1].text, "tail");
    // With break-word it breaks between characters; no line overflows.
    const Formatted broken = format("", "<fo:block kwr:word-wrap=\"break-word\">" + word + "</fo:block>");
    ASSERT_GE(broken.lines.size(), 2u);
    std::string all;
    for (const LineView& l : broken.lines) {
        EXPECT_LE(l.end, l.width + kTolerance) << l.text;
        all += l.text;
    }
    EXPECT_EQ(all, word);
}

TEST(LineBreakingTest, KeepTogetherWithinTheLineIsNeverBroken)
{
    const Formatted f = format("", std::string("<fo:block keep-together.within-line=\"always\">")
                                       + kParagraph + "</fo:block>");
    ASSERT_EQ(f.lines.size(), 1u);
    EXPECT_GT(f.lines[0].end, f.lines[0].width);
}

TEST(LineBreakingTest, SpanishRepeatsTheHyphenOfABrokenCompoundAndEnglishDoesNot)
{
    // The line ends after the hyphen (U+2010) of the compound.
    const std::string text = "aaaa bbbb cccc dddd eeee franco\u2010alemanas";
    for (const char* lang : {"es", "en"}) {
        const Formatted f = format("",
                                   std::string("<fo:block language=\"") + lang + "\">" + text
                                       + "</fo:block>");
        ASSERT_EQ(f.lines.size(), 2u) << lang;
        EXPECT_EQ(f.lines[0].text, "aaaa bbbb cccc dddd eeee franco\u2010") << lang;
        EXPECT_EQ(f.lines[1].text, std::string(lang) == "es" ? "\u2010alemanas" : "alemanas")
            << lang;
    }
}

TEST(LineBreakingTest, PreservedLineFeedsEndLines)
{
    const Formatted f = format("", "<fo:block linefeed-treatment=\"preserve\">one\ntwo\n\nfour</fo:block>");
    std::vector<std::string> texts;
    for (const LineView& l : f.lines)
        texts.push_back(l.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"one\n", "two\n", "\n", "four"}));
}

TEST(LineBreakingTest, OverflowReplaceRepeatsTheReplacementAcrossTheLine)
{
    // A word wider than the 200pt line under overflow replace: the line
    // shows the replacement as many whole times as fit, at least once.
    const std::string word = "Pneumonoultramicroscopicsilicovolcanoconiosispneumono";
    struct Case {
        const char* replacement;
        size_t times;
    } cases[] = {{"0", 31}, {"0123456789", 3}};
    for (const Case& c : cases) {
        const Formatted f = format("", std::string("<fo:block kwr:overflow-replace=\"")
                                           + c.replacement + "\">" + word + "</fo:block>",
                                   "overflow=\"replace\"");
        ASSERT_EQ(f.lines.size(), 1u) << c.replacement;
        std::string expected;
        for (size_t i = 0; i < c.times; ++i)
            expected += c.replacement;
        EXPECT_EQ(f.lines[0].text, expected);
        EXPECT_NEAR(f.lines[0].end, f.lines[0].width, kTolerance);
    }
    // Without a replacement text the content goes and nothing replaces it.
    const Formatted empty = format("", "<fo:block>" + word + "</fo:block>", "overflow=\"replace\"");
    ASSERT_EQ(empty.lines.size(), 1u);
    EXPECT_EQ(empty.lines[0].text, "");
}

TEST(LineBreakingTest, OverflowCondenseByFontSizeFitsTheWord)
{
    const std::string word = "Pneumonoultramicroscopicsilicovolcanoconiosis";
    const Formatted f = format("", "<fo:block kwr:overflow-condense=\"font-size\">" + word
                                       + "</fo:block>",
                               "overflow=\"condense\"");
    ASSERT_EQ(f.lines.size(), 1u);
    EXPECT_EQ(f.lines[0].text, word);
    EXPECT_LE(f.lines[0].end, f.lines[0].width + kTolerance);
    EXPECT_GT(f.lines[0].end, f.lines[0].width * 0.95f);
}

TEST(LineBreakingTest, AnInlineKeptTogetherWithinTheLineMovesToTheNextLineWhole)
{
    // Pairs "ffff gggg" spread over a paragraph: without a keep some line
    // ends between the two words; kept together, no line does, and every
    // line still fits.
    auto paragraph = [](const std::string& keep) {
        std::string s = "<fo:block>";
        for (int i = 0; i < 12; ++i)
            s += std::string(i % 3 == 0 ? "aa " : "bbbbb ") + "<fo:inline" + keep
                + ">ffff gggg</fo:inline> hhhhhh ";
        return s + "</fo:block>";
    };
    auto splitsPair = [](const Formatted& f) {
        for (const LineView& l : f.lines)
            if (l.text.size() >= 4 && l.text.compare(l.text.size() - 4, 4, "ffff") == 0)
                return true;
        return false;
    };
    const Formatted free = format("", paragraph(""));
    EXPECT_TRUE(splitsPair(free));
    const Formatted kept = format("", paragraph(" keep-together.within-line=\"always\""));
    EXPECT_FALSE(splitsPair(kept));
    for (const LineView& l : kept.lines)
        EXPECT_LE(l.end, l.width + kTolerance) << l.text;
}

TEST(LineBreakingTest, EqualKeepStrengthsBreakAtTheLatestBoundaryThatFits)
{
    // Every boundary of the block carries the same integer keep: the breaks
    // fall where they fall without any keep, at the last boundary that fits.
    const std::string text = std::string(kParagraph) + " " + kParagraph;
    const Formatted plain = format("", "<fo:block>" + text + "</fo:block>");
    const Formatted kept
        = format("", "<fo:block keep-together.within-line=\"5\">" + text + "</fo:block>");
    ASSERT_GE(plain.lines.size(), 4u);
    ASSERT_EQ(kept.lines.size(), plain.lines.size());
    for (size_t i = 0; i < plain.lines.size(); ++i)
        EXPECT_EQ(kept.lines[i].text, plain.lines[i].text) << i;
}

TEST(LineBreakingTest, LinesAcceptedForTheShrinkOfTheirSpacesAreShrunkToFit)
{
    // Line breaking accepts a line whose content fits at its minimum; the
    // spaces that gave that minimum must then shrink, or the line runs
    // past its end edge. The spaces stand on the edges of the text areas
    // (word and letter spacing) or of an inline container.
    const std::string text = std::string(kParagraph) + " " + kParagraph;
    const std::string cases[] = {
        "<fo:block word-spacing.minimum=\"-1pt\" word-spacing.optimum=\"3pt\" "
        "word-spacing.maximum=\"6pt\">" + text + "</fo:block>",
        "<fo:block letter-spacing.minimum=\"-0.5pt\" letter-spacing.optimum=\"0.5pt\" "
        "letter-spacing.maximum=\"1pt\">" + text + "</fo:block>",
        // Both: a word space set by word-spacing takes the place of the
        // letters' halves facing it, which were booked with the letters.
        "<fo:block letter-spacing=\"1pt\" word-spacing.minimum=\"-1pt\" word-spacing.optimum=\"3pt\" "
        "word-spacing.maximum=\"6pt\">" + text + "</fo:block>",
        "<fo:block>" + std::string(kParagraph) + " <fo:inline space-start.minimum=\"0pt\" "
        "space-start.optimum=\"30pt\" space-start.maximum=\"30pt\">hunters</fo:inline> "
        + kParagraph + "</fo:block>",
    };
    for (const std::string& block : cases) {
        for (const char* align : { "justify", "start" }) {
            const Formatted f = format(std::string("text-align=\"") + align + "\"", block);
            ASSERT_GE(f.lines.size(), 4u) << block;
            for (size_t i = 0; i < f.lines.size(); ++i) {
                const LineView& l = f.lines[i];
                EXPECT_LE(l.end, l.width + kTolerance) << align << " " << i << " " << l.text;
                if (std::string(align) == "justify" && i + 1 < f.lines.size()) {
                    EXPECT_NEAR(l.end, l.width, kTolerance) << block.substr(0, 30) << " " << i << " " << l.text;
                }
            }
        }
    }
}

TEST(LineBreakingTest, AnInlineWithAnIntegerKeepMovesOnWholeWhileAFreeBoundaryComesBefore)
{
    // Breaking inside the inline would break its keep; the free boundary
    // before it breaks none, so the inline starts the next line whole.
    // Without the keep the line is filled as usual.
    const std::string inline_ = "over the lazy dog and keeps";
    struct Case {
        const char* keep;
        const char* firstLine;
    } cases[] = {
        { "keep-together.within-line=\"5\"", "The quick brown fox jumps" },
        { "", "The quick brown fox jumps over the" },
    };
    for (const Case& c : cases) {
        const Formatted f = format("", std::string("<fo:block>The quick brown fox jumps <fo:inline ") + c.keep
                                       + ">" + inline_ + "</fo:inline> running far away.</fo:block>");
        ASSERT_GE(f.lines.size(), 2u) << c.keep;
        EXPECT_EQ(f.lines[0].text, c.firstLine) << c.keep;
    }
}

namespace {

// IPA P Gothic from its installed file (its ideographs are all a full em
// wide); the layout cases read the other IPA Gothic file, and a file named
// under one family only keeps area trees the same whatever test runs first.
std::string ipaFace()
{
    return "<fo:declarations><kwr:font-face src=\"url(file://"
        + TestFonts::fontFile(TestFonts::kIpaGothic, "ipagp.ttf").string()
        + ")\" font-family=\"Squeeze Face\"/></fo:declarations>";
}

size_t charactersOf(const std::string& utf8)
{
    return static_cast<size_t>(UnicodeString::fromUTF8(utf8).countChar32());
}

} // namespace

TEST(LineBreakingTest, SqueezingReachesTheTextSearchOfJapaneseLines)
{
    // 200pt lines of 10pt ideographs hold 20. With squeezing on, the text
    // search leaves no single character alone on the last line: the line
    // before gives one up.
    struct Case {
        const char* name;
        const char* squeeze;
        std::string text;
        std::vector<size_t> counts; // characters of each line
    };
    const std::string twenty = "\u4E00\u4E8C\u4E09\u56DB\u4E94\u516D\u4E03\u516B\u4E5D\u5341"
                               "\u767E\u5343\u4E07\u5104\u5146\u4EAC\u5793\u79ED\u7A63\u6E9D";
    const Case cases[] = {
        { "one left over, no squeezing", "false", twenty + "\u6F22", { 20, 1 } },
        { "one left over, squeezing", "true", twenty + "\u6F22", { 19, 2 } },
        { "two left over, squeezing", "true", twenty + "\u6F22\u5B57", { 20, 2 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Formatted f = format("xml:lang=\"ja\"",
                                   std::string("<fo:block font-family=\"Squeeze Face\" kwr:line-squeeze=\"")
                                       + c.squeeze + "\">" + c.text
                                       + "</fo:block>",
                                   "", ipaFace());
        EXPECT_TRUE(f.messages.empty());
        std::vector<size_t> counts;
        for (const LineView& l : f.lines)
            counts.push_back(charactersOf(l.text));
        EXPECT_EQ(counts, c.counts);
    }
}

TEST(LineBreakingTest, ABoundaryPushedPastTheLineOnlyByATrailingSpaceStillEndsTheLine)
{
    // In DejaVu Sans at 10pt "aaaa aaaa" is 52.2pt and its trailing space
    // takes it to 55.4pt; "bb" is 12.7pt. Each line is 1.4pt longer than
    // its content without the space. The only break of the text is after
    // it, and the boundary just after the text lies past the line end only
    // by the space that the break removes: the line ends there, with the
    // whole text (not before it, where an inline ends), and the inline
    // after it starts the next line.
    struct Case {
        const char* name;
        const char* endIndent;
        std::string block;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        { "the text first", "146.4pt", "aaaa aaaa <fo:inline>cccc</fo:inline>", { "aaaa aaaa", "cccc" } },
        { "the text after an inline", "133.7pt", "<fo:inline>bb</fo:inline>aaaa aaaa <fo:inline>cccc</fo:inline>",
          { "bbaaaa aaaa", "cccc" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Formatted f
            = format("", std::string("<fo:block end-indent=\"") + c.endIndent + "\">" + c.block + "</fo:block>");
        EXPECT_TRUE(f.messages.empty());
        std::vector<std::string> lines;
        for (const LineView& l : f.lines) {
            std::string t = l.text;
            while (!t.empty() && t.back() == ' ')
                t.pop_back();
            lines.push_back(t);
        }
        EXPECT_EQ(lines, c.lines);
    }
}
