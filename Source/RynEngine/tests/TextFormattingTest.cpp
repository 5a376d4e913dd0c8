// Text formatting: runs, fonts, missing and fallen-back glyphs, small
// capitals, hard breaks, and text that is outside input.
#include "TextTestSupport.h"

#include <FreeTypeOracle.h>

#include "Formatter/GlyphReports.h"

#include "LineLayout/LineArea.h"
#include <RynEngine/LineLayout/TextArea.h>
#include "LineLayout/TextMeasure.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace TextTest;

namespace {

std::string scriptsOf(const std::vector<TextArea*>& areas)
{
    std::string s;
    for (TextArea* t : areas)
        s += (s.empty() ? "" : " ") + utf8(t->getScript().toString());
    return s;
}

std::vector<std::string> textsOf(const std::vector<TextArea*>& areas)
{
    std::vector<std::string> out;
    for (TextArea* t : areas)
        out.push_back(utf8(t->getText()));
    return out;
}

// "code message" of each message.
std::vector<std::string> lines(const std::vector<KwError>& errors)
{
    std::vector<std::string> out;
    for (const KwError& e : errors) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04X ", unsigned(e.getErrorCode()));
        out.push_back(code + utf8(e.getRawMessage()));
    }
    return out;
}

} // namespace

TEST(TextFormatting, OneAreaPerRunOfScript)
{
    Context c(blockDocument("", "x"));
    c.fonts()->setMissingGlyphLevel(0);
    const UnicodeString text(u"Latin text \u0395\u03BB\u03BB\u03B7\u03BD\u03B9\u03BA\u03AC \u6F22\u5B57");
    EXPECT_EQ(c.ctx->formatText(text, c.text()), 3);
    const std::vector<TextArea*> areas = c.textAreas();
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_EQ(scriptsOf(areas).substr(0, 10), "Latn Grek ");
    EXPECT_TRUE(areas[2]->getScript().isCJK());
    UnicodeString joined;
    for (TextArea* t : areas) {
        joined += t->getText();
        EXPECT_EQ(t->getParentArea(), c.line.get());
        EXPECT_GT(t->getBPDim().getValue(), 0.0f);
    }
    EXPECT_EQ(joined, text);
    // Consecutive runs of one text are one chain of continuations; the
    // source offsets point into the text.
    EXPECT_EQ(areas[0]->getNextContinued(), areas[1]);
    EXPECT_EQ(areas[2]->getPreviousContinued(), areas[1]);
    EXPECT_EQ(areas[1]->getSourceOffset(), text.indexOf(areas[1]->getText()));
    EXPECT_EQ(c.ctx->getLastTextArea(), areas[2]);
    // The Latin run is measured in its font.
    EXPECT_GT(areas[0]->getIPDim().getValue(), 0.0f);
    EXPECT_EQ(areas[0]->getFont(false)->getFaceName(), UnicodeString(u"DejaVu Sans"));
}

// Information on missing glyphs comes once per face and Unicode block when
// formatting ends, with the number of distinct characters; a warning at
// the first character of its face and block.
TEST(TextFormatting, MissingGlyphsReportedOncePerFontAndBlock)
{
    struct Case {
        int level;
        const char16_t* text;
        std::vector<std::string> atOnce;
        std::vector<std::string> atEnd;
    } cases[] = {
        { 1, u"\u4E00x\u4E00", {},
          { "0x5B82 Missing glyph U+4E00 (\u4E00) in 'DejaVu Sans'." } },
        { 1, u"\u4E05\u4E00 \u3042 \u4E03\u4E00",
          {},
          { "0x5B82 Missing glyph U+4E05 (\u4E05) in 'DejaVu Sans'; 3 characters of CJK Unified "
            "Ideographs in all (U+4E00 to U+4E05).",
            "0x5B82 Missing glyph U+3042 (\u3042) in 'DejaVu Sans'." } },
        { 2, u"\u4E01\u4E02 \u4E01",
          { "0x5A02 Missing glyph U+4E01 (\u4E01) in 'DejaVu Sans'." }, {} },
        { 0, u"\u4E03", {}, {} },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.level);
        Context c(blockDocument("", "x"));
        c.fonts()->setMissingGlyphLevel(k.level);
        c.fonts()->setAutoFallbackFont(false);
        const size_t before = c.messages().size();
        c.ctx->formatText(UnicodeString(k.text), c.text());
        // A second text with the same characters reports nothing new.
        c.ctx->formatText(UnicodeString(k.text), c.text());
        std::vector<std::string> got = lines(c.messages());
        got.erase(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(before));
        EXPECT_EQ(got, k.atOnce);
        for (const KwError& error : c.doc.formatter->getGlyphReports().take())
            c.doc.formatter->issueError(error);
        got = lines(c.messages());
        got.erase(got.begin(), got.begin() + static_cast<std::ptrdiff_t>(before + k.atOnce.size()));
        EXPECT_EQ(got, k.atEnd);
        // The characters still make areas.
        EXPECT_FALSE(c.textAreas().empty());
    }
}

// A fallen-back glyph is reported with the fallback font's name, once per
// font and block, at the fallback-glyph level.
TEST(TextFormatting, FallbackGlyphReports)
{
    for (int level : { 0, 1, 2 }) {
        Context c(blockDocument("", "x"));
        c.fonts()->setFallbackGlyphLevel(level);
        c.messages();
        RynFont::RyFont* font = c.font("DejaVu Serif");
        const int32_t code = 0x2200 + level;
        reportGlyph(font, code, c.text(), true);
        reportGlyph(font, code, c.text(), true);
        reportGlyph(font, code + 8, c.text(), true);
        for (const KwError& error : c.doc.formatter->getGlyphReports().take())
            c.doc.formatter->issueError(error);
        std::vector<std::string> got = lines(c.messages());
        if (level == 0) {
            EXPECT_TRUE(got.empty());
            continue;
        }
        char expected[96];
        std::snprintf(expected, sizeof expected, "%s Fallbacked glyph U+%04X (", level == 1 ? "0x5B83" : "0x5A03",
                      unsigned(code));
        ASSERT_EQ(got.size(), 1u) << level;
        EXPECT_EQ(got[0].substr(0, strlen(expected)), expected);
        const std::string tail = level == 1
            ? ") to 'DejaVu Serif'; 2 characters of Mathematical Operators in all"
            : ") to 'DejaVu Serif'.";
        EXPECT_NE(got[0].find(tail), std::string::npos) << got[0];
    }
}

TEST(TextFormatting, SmallCapitalsAreSynthesisedAtSevenTenths)
{
    Context c(blockDocument("font-variant='small-caps'", "x"));
    c.ctx->formatText(UnicodeString(u"Word"), c.text());
    const std::vector<TextArea*> areas = c.textAreas();
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(textsOf(areas), (std::vector<std::string> { "W", "ORD" }));
    EXPECT_FLOAT_EQ(areas[0]->getFontSize().getValue(), 10.0f);
    EXPECT_FLOAT_EQ(areas[1]->getFontSize().getValue(), 7.0f);
    EXPECT_FLOAT_EQ(areas[1]->getFontSizeOrg().getValue(), 7.0f);

    Context all(blockDocument("font-variant='all-small-caps'", "x"));
    all.ctx->formatText(UnicodeString(u"Word"), all.text());
    const std::vector<TextArea*> allAreas = all.textAreas();
    ASSERT_EQ(allAreas.size(), 2u);
    EXPECT_FLOAT_EQ(allAreas[0]->getFontSize().getValue(), 7.0f);
    EXPECT_FLOAT_EQ(allAreas[1]->getFontSize().getValue(), 7.0f);
}

// Small capitals cut their text at changes of case; text that follows in
// the same context is not cut so (its kerned pairs stay in one piece).
TEST(TextFormatting, CaseCutsEndWithTheSmallCapitals)
{
    Context c(blockDocument("kwr:kerning-mode='pair'",
                            "<fo:inline font-variant='small-caps'>Word</fo:inline> x"));
    c.ctx->formatText(UnicodeString(u"Word"), c.text(0));
    ASSERT_EQ(c.textAreas().size(), 2u);
    c.ctx->formatText(UnicodeString(u" AVATAR, WAVE and Tokyo"), c.text(1));
    const std::vector<std::string> texts = textsOf(c.textAreas());
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts.back(), "AVATAR, WAVE and Tokyo");
}

// A word cut into pieces keeps the kerning of the pair across the cut in
// the first piece's width: the pieces are as wide as the whole word. Pieces
// that differ in size, that meet at a space or that do not kern add nothing.
TEST(TextFormatting, KerningAcrossPiecesOfAWord)
{
    struct Case {
        const char* attributes;
        const char16_t* first;
        const char16_t* second;
        float secondSize;
        bool kerned;
    } cases[] = {
        { "kwr:kerning-mode='pair'", u"A", u"VA", 10, true },
        { "kwr:kerning-mode='pair'", u"T", u"o", 10, true },
        { "kwr:kerning-mode='pair'", u"A", u"VA", 7, false },
        { "kwr:kerning-mode='pair'", u"A ", u"VA", 10, false },
        { "kwr:kerning-mode='pair'", u"A", u" VA", 10, false },
        { "", u"A", u"VA", 10, false },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(utf8(UnicodeString(k.first)) + "|" + utf8(UnicodeString(k.second)) + " "
                     + k.attributes);
        Context c(blockDocument(k.attributes, "x"));
        RynFont::RyFont* font = c.font("DejaVu Sans");
        ASSERT_NE(font, nullptr);
        KwPtr<TextArea> first = c.area(UnicodeString(k.first), font, 10);
        KwPtr<TextArea> second = c.area(UnicodeString(k.second), font, k.secondSize);
        KwPtr<TextArea> whole = c.area(UnicodeString(k.first) + UnicodeString(k.second), font, 10);
        first->measure();
        second->measure();
        whole->measure();
        const float before = first->getIPDim().getValue();
        const float kern = kernAcrossPieces(*first, *second);
        EXPECT_FLOAT_EQ(first->getIPDim().getValue(), before + kern);
        if (k.kerned) {
            EXPECT_LT(kern, -0.1f);
            EXPECT_NEAR(first->getIPDim().getValue() + second->getIPDim().getValue(),
                        whole->getIPDim().getValue(), 0.001f);
        } else {
            EXPECT_EQ(kern, 0.0f);
        }
    }
}

// The kerning of a cut word's pair stays with the piece that ends in the
// pair's first letter: a tail split off at a line break keeps it, plain or
// hyphenated (the tail is as wide as its text set together with the next
// piece, less that piece); the head the line ends with is measured without
// it; a line that ends exactly at the cut drops it.
TEST(TextFormatting, KerningAcrossPiecesFollowsLineBreaks)
{
    struct Case {
        const char16_t* first;
        const char16_t* head;
        const char16_t* tail;
        int32_t code;
    } cases[] = {
        { u"WA AVA", u"WA ", u"AVA", 1 },
        { u"AVAVA", u"AVA-", u"VA", 3 },
        { u"AVA-VA", u"AVA-", u"-VA", 5 },
        { u"AVA", nullptr, nullptr, 0 }, // the line ends at the cut
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(utf8(UnicodeString(k.first)) + " code " + std::to_string(k.code));
        Context c(blockDocument("kwr:kerning-mode='pair'", "x"));
        RynFont::RyFont* font = c.font("DejaVu Sans");
        ASSERT_NE(font, nullptr);
        KwPtr<TextArea> first = c.area(UnicodeString(k.first), font, 10);
        KwPtr<TextArea> second = c.area(UnicodeString(u"VA"), font, 10);
        for (TextArea* t : { first.get(), second.get() }) {
            if (!t->getParentArea())
                c.line->appendChild(t);
            t->measure();
        }
        const float kern = kernAcrossPieces(*first, *second);
        ASSERT_LT(kern, -0.1f);
        EXPECT_FLOAT_EQ(kernHeldFor(*first, *second), kern);
        const auto plainWidth = [&](const UnicodeString& s) {
            return first->measureString(s).getOptimum().getValue();
        };
        if (k.code == 0) {
            auto* line = kw_cast<LineArea>(c.line.get());
            ASSERT_NE(line, nullptr);
            LineArea* next = line->splitAtBreak(second.get());
            ASSERT_NE(next, nullptr);
            EXPECT_EQ(second->getParentArea(), next);
            EXPECT_NEAR(first->getIPDim().getValue(), plainWidth(UnicodeString(k.first)), 0.001f);
            EXPECT_EQ(kernHeldFor(*first, *second), 0.0f);
            continue;
        }
        KwPtr<TextArea> tail = first->splitForBreak(UnicodeString(k.head), UnicodeString(k.tail), k.code);
        ASSERT_TRUE(tail);
        EXPECT_NEAR(first->getIPDim().getValue(), plainWidth(first->getText()), 0.001f);
        EXPECT_FLOAT_EQ(kernHeldFor(*tail, *second), kern);
        const UnicodeString joined = UnicodeString(k.tail) + second->getText();
        EXPECT_NEAR(tail->getIPDim().getValue() + second->getIPDim().getValue(), plainWidth(joined),
                    0.001f);
    }
}

TEST(TextFormatting, LeadingSpaceAfterHardBreak)
{
    struct Case {
        const char* treatment;
        std::vector<std::string> texts;
    } cases[] = {
        { "ignore-if-surrounding-linefeed", { "a", "\n", "b" } },
        { "preserve", { "a", "\n", " b" } },
    };
    for (const Case& k : cases) {
        Context c(blockDocument(std::string("white-space-treatment='") + k.treatment + "'", "x"));
        c.block->refineProperties();
        c.ctx->formatText(UnicodeString(u"a\u2028 b"), c.text());
        EXPECT_EQ(textsOf(c.textAreas()), k.texts) << k.treatment;
    }
    // A text that is only that space after a break makes no area.
    Context c(blockDocument("", "x"));
    c.ctx->formatText(UnicodeString(u"a\u2029"), c.text());
    EXPECT_EQ(c.ctx->formatText(UnicodeString(u" "), c.text()), 0);
    EXPECT_EQ(textsOf(c.textAreas()), (std::vector<std::string> { "a", "\n" }));
}

TEST(TextFormatting, NothingOutsideAFlow)
{
    Context c(blockDocument("", "x"));
    EXPECT_EQ(c.ctx->formatText(UnicodeString(), c.text()), 0);
    c.ctx->setCurrentArea(c.root.get());
    EXPECT_EQ(c.ctx->formatText(UnicodeString(u"text"), c.text()), 0);
    EXPECT_TRUE(c.textAreas().empty());
}

// Text is outside input: nothing in it may crash layout.
TEST(TextFormatting, OutsideInputGivesAreas)
{
    UnicodeString unpaired;
    unpaired.append(char16_t(0xD800)).append(u'a').append(char16_t(0xDC00)).append(u"b");
    UnicodeString controls(u"a\u0001\u0007\u001B\u200D\u200C\uFEFF\uFFFE\uFFFFb");
    UnicodeString nul(u"a");
    nul.append(char16_t(0)).append(u"b");
    UnicodeString longRun;
    for (int i = 0; i < 20000; ++i)
        longRun.append(static_cast<char16_t>(u'a' + i % 26));
    UnicodeString mixed;
    for (int i = 0; i < 3000; ++i)
        mixed.append(static_cast<UChar32>(i % 3 == 0 ? 0x4E00 + i : i % 3 == 1 ? 0x3B1 : 0x1F600));
    const UnicodeString texts[] = { unpaired, controls, nul, longRun, mixed,
                                    UnicodeString(u"\u2028\u2028\u2028"),
                                    UnicodeString(u"\u0301\u0308"), UnicodeString(u"\U0010FFFF") };
    for (const UnicodeString& text : texts) {
        Context c(blockDocument("", "x"));
        c.fonts()->setMissingGlyphLevel(1);
        const int32_t made = c.ctx->formatText(text, c.text());
        EXPECT_GE(made, 1);
        int32_t covered = 0;
        for (TextArea* t : c.textAreas()) {
            covered += t->getText().length();
            EXPECT_FALSE(t->getIPDim().isAuto());
            t->makeGlyphAreas();
        }
        EXPECT_GT(covered, 0);
    }
}

// Page numbers and citations are one area whatever their scripts; the
// first non-Latin piece gives the area its script.
TEST(TextFormatting, NumberTextIsOneArea)
{
    Context c(foDocument("<fo:layout-master-set><fo:simple-page-master master-name='m'>"
                         "<fo:region-body/></fo:simple-page-master></fo:layout-master-set>"
                         "<fo:page-sequence master-reference='m'><fo:flow flow-name='xsl-region-body'>"
                         "<fo:block font-family='DejaVu Sans'>p. <fo:page-number/></fo:block>"
                         "</fo:flow></fo:page-sequence>"));
    c.fonts()->setMissingGlyphLevel(0);
    FObject* number = findFO(c.doc.root(), "page-number");
    EXPECT_EQ(c.ctx->formatText(UnicodeString(u"xii \u03B1\u03B2 12"), number), 1);
    const std::vector<TextArea*> areas = c.textAreas();
    ASSERT_EQ(areas.size(), 1u);
    EXPECT_EQ(areas[0]->getText(), UnicodeString(u"xii \u03B1\u03B2 12"));
    EXPECT_EQ(areas[0]->getScript(), KwScript(KwName("Grek")));
    EXPECT_GT(areas[0]->getIPDim().getValue(), 0.0f);
}

TEST(TextFormatting, RunEndsWhereAnEarlierFamilyHoldsTheCharacter)
{
    Context c(blockDocument("font-family='DejaVu Sans Mono, DejaVu Sans'", "x"));
    c.fonts()->setMissingGlyphLevel(0);
    RynFont::RyFont* mono = c.font("DejaVu Sans Mono");
    RynFont::RyFont* sans = c.font("DejaVu Sans");
    ASSERT_NE(mono, sans);
    // A Latin letter that only the second family has.
    int32_t only = 0;
    for (int32_t ch = 0x100; ch < 0x250 && !only; ++ch)
        if (mono->getGlyphIDCash(ch) == 0xFFFF && sans->getGlyphIDCash(ch) != 0xFFFF)
            only = ch;
    ASSERT_NE(only, 0);
    UnicodeString text;
    text.append(static_cast<UChar32>(only));
    text += u"ab";
    ASSERT_EQ(c.ctx->formatText(text, c.text()), 2);
    const std::vector<TextArea*> areas = c.textAreas();
    EXPECT_EQ(areas[0]->getText().length(), U16_LENGTH(only));
    EXPECT_EQ(areas[0]->getFont(false), sans);
    EXPECT_EQ(areas[1]->getText(), UnicodeString(u"ab"));
    EXPECT_EQ(areas[1]->getFont(false), mono);
}
