// Text measurement: widths against FreeType's advances, the stretch and
// shrink ranges of word spaces and CJK gaps, and fixed-width spaces.
#include "TextTestSupport.h"

#include <FreeTypeOracle.h>

#include <RynEngine/LineLayout/TextArea.h>
#include "LineLayout/TextMeasure.h"

#include <RynFont/RyStringWithGlyphInfo.h>

#include <gtest/gtest.h>

using namespace TextTest;

namespace {

// Measures text areas and glyph strings and compares the results with widths worked out
// independently. Expected advances come from FreeType in design units and are scaled by font size
// over units per em; stretch and shrink are given as fractions of the em. Some tests go through
// the area's own measure(), which stores its result in the area, while others call
// measureGlyphString and check the range it returns. Comparisons of computed widths allow a
// difference of kEps, as they are rounded floats.
constexpr float kEps = 1e-3f;

// The advance of the text in design units by FreeType, with or without the
// kerning of each pair.
double oracleWidth(const RynFontTest::FreeTypeOracle& ft, const std::u32string& text, bool kern)
{
    long units = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        units += ft.advance(text[i]);
        // A pair is counted when its second character is reached, so n characters give n - 1 pairs
        // and the first adds only its advance. "AV" is advance(A) + advance(V) + kerning(A, V).
        if (kern && i > 0)
            units += ft.kerning(text[i - 1], text[i]);
    }
    return static_cast<double>(units);
}

UnicodeString u16(const std::u32string& s)
{
    UnicodeString out;
    // Appending a whole code point writes a surrogate pair above U+FFFF, where a cast to a 16-bit
    // unit would cut it.
    for (char32_t c : s)
        out.append(static_cast<UChar32>(c));
    return out;
}

} // namespace

TEST(TextMeasure, WidthsAreFreeTypeAdvancesScaledWithAndWithoutPairKerning)
{
    Context c(blockDocument("", "x"));
    RynFontTest::FreeTypeOracle ft(fontsFolder() + "/DejaVuSans.ttf");
    RynFont::RyFont* font = c.font("DejaVu Sans");
    ASSERT_NE(font, nullptr);
    ASSERT_EQ(font->getFaceName(), UnicodeString(u"DejaVu Sans"));
    const std::u32string texts[] = { U"AVATAR", U"Type To", U"WAVE y.", U"x" };
    for (const std::u32string& text : texts) {
        for (bool kern : { false, true }) {
            KwPtr<TextArea> t = c.area(u16(text), font, 12);
            // The flag has to be set before measure(), which reads it while adding up the width.
            t->setFlag2(AreaFlag2::PAIR_KERNING, kern);
            t->measure();
            const double expected = oracleWidth(ft, text, kern) * 12.0 / ft.unitsPerEm();
            SCOPED_TRACE(utf8(u16(text)) + (kern ? " kerned" : " plain"));
            EXPECT_NEAR(t->getIPDimRange().getOptimum().getValue(), expected, kEps);
        }
    }
    // Kerning does change the width of a kerned pair.
    EXPECT_NE(oracleWidth(ft, U"AV", true), oracleWidth(ft, U"AV", false));
}

TEST(TextMeasure, GlyphStringRanges)
{
    Context c(blockDocument("", "x"));
    RynFont::RyFont* font = c.font("DejaVu Sans");
    ASSERT_NE(font, nullptr);
    const KwScript latin(KwName("Latn"));
    const KwScript han(KwName("Hani"));
    struct Case {
        const char* name;
        const char16_t* text;
        KwScript script;
        const char* justify; // text-justify of the block
        // A length of -1 measures to the end of the text. Start 0 with length 1 covers only the
        // "a", so the space after it adds nothing; start 3 in "abc" is already the end, so the
        // range is empty.
        int32_t start, length;
        float stretchEm; // maximum - optimum, in em
        float shrinkEm; // optimum - minimum, in em
    } cases[] = {
        { "one word space", u"a b", latin, "none", 0, -1, 0.25f, 0.0f },
        { "word space with inter-word", u"a b", latin, "inter-word", 0, -1, 0.25f, 0.1f },
        { "two spaces and a zero-width space", u"a b c\u200Bd", latin, "inter-word", 0, -1,
          0.75f, 0.2f },
        { "a range without the space", u"a b", latin, "inter-word", 0, 1, 0.0f, 0.0f },
        { "no-break space is no word space", u"a\u00A0b", latin, "inter-word", 0, -1, 0.0f, 0.0f },
        { "three ideograph gaps", u"AAA", han, "ideograph", 0, -1, 0.2f, 0.1f },
        { "kana shrink needs kana", u"AAA", han, "kana", 0, -1, 0.2f, 0.0f },
        { "inseparable pair", u"\u2014\u2014", han, "ideograph", 0, -1, 0.0f, 0.0f },
        { "one character", u"A", han, "ideograph", 0, -1, 0.0f, 0.0f },
        { "empty range", u"abc", latin, "none", 3, 2, 0.0f, 0.0f },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A fresh context for each case keeps the text-justify set on one block from reaching the
        // next case.
        Context cc(blockDocument("", "x"));
        cc.block->setExplicitProperty(FPName(KN_text_justify),
                                      KwValue(UnicodeString::fromUTF8(k.justify), KW_UNIT_TEXT));
        RynFont::RyFont* f = cc.font("DejaVu Sans");
        KwPtr<TextArea> t = cc.area(UnicodeString(k.text), f, 10, k.script);
        RynFont::RyStringWithGlyphInfo s(UnicodeString(k.text), 0, f);
        const RyLengthRange r
            = measureGlyphString(t->getTextRun(), *t, s, k.start, k.length, false, nullptr);
        EXPECT_NEAR((r.getMaximum() - r.getOptimum()).getValue(), k.stretchEm * 10, kEps);
        EXPECT_NEAR((r.getOptimum() - r.getMinimum()).getValue(), k.shrinkEm * 10, kEps);
        EXPECT_EQ(r.getLength(), r.getOptimum());
        // Measuring marks the string's glyph information as treated; the empty range may leave it
        // unmarked, as its width is zero.
        EXPECT_TRUE(s.isTreatedGlyphIDInfo() || r.getOptimum().isZero());
    }
}

TEST(TextMeasure, LinefeedAloneMeasuresZeroAndIsTreated)
{
    Context c(blockDocument("", "x"));
    RynFont::RyFont* font = c.font("DejaVu Sans");
    KwPtr<TextArea> t = c.area(UnicodeString(u"\n"), font, 10);
    RynFont::RyStringWithGlyphInfo s(UnicodeString(u"\n"), 0, font);
    const RyLengthRange r = measureGlyphString(t->getTextRun(), *t, s, 0, -1, false, nullptr);
    EXPECT_TRUE(r.isAllZero());
    EXPECT_TRUE(s.isTreatedGlyphIDInfo());
}

TEST(TextMeasure, TurnedGlyphsAdvanceOneEmEach)
{
    Context c(blockDocument("", "x"));
    RynFont::RyFont* font = c.font("DejaVu Sans");
    KwPtr<TextArea> t = c.area(UnicodeString(u"abc\U0001D400"), font, 10);
    RynFont::RyStringWithGlyphInfo s(UnicodeString(u"abc\U0001D400"), 0, font);
    const RyLengthRange r = measureGlyphString(t->getTextRun(), *t, s, 0, -1, true, nullptr);
    // U+1D400 takes two UTF-16 units but is one character, so four glyphs of 10 give 40, not 50.
    // The font's stretch scales the em.
    EXPECT_NEAR(r.getOptimum().getValue(), 40.0f * font->getStretch(), kEps);
}

TEST(TextMeasure, MissingGlyphGivesZeroAndItsIndex)
{
    Context c(blockDocument("", "x"));
    RynFont::RyFont* font = c.font("DejaVu Sans");
    KwPtr<TextArea> t = c.area(UnicodeString(u"ab\u6F22c"), font, 10);
    // Starts at a value that is no index, so the 2 expected below must have been written by
    // measure(). It counts from zero: "a" is 0, "b" is 1 and the character without a glyph is 2.
    // That one character makes the whole range zero, not just its own part.
    int32_t missing = -2;
    t->measure(&missing);
    EXPECT_EQ(missing, 2);
    EXPECT_TRUE(t->getIPDimRange().isAllZero());
}

// Fixed-width spaces take typographic widths by the treatment setting:
// "always" (2) always, true (1) only where the font lacks the glyph, false
// (0) never.
TEST(TextMeasure, FixedWidthSpacesByTreatment)
{
    Context c(blockDocument("", "x"));
    RynFontTest::FreeTypeOracle ft(fontsFolder() + "/DejaVuSans.ttf");
    RynFont::RyFont* font = c.font("DejaVu Sans");
    const float em = 10;
    // U+2007 is expected to be as wide as the digit zero and U+2008 as wide as the full stop, so
    // both widths come from the font and not from a fraction of the em.
    const float zero = static_cast<float>(ft.advance('0')) * em / ft.unitsPerEm();
    const float dot = static_cast<float>(ft.advance('.')) * em / ft.unitsPerEm();
    struct Space {
        char16_t c;
        float width;
    } spaces[] = {
        { 0x2000, em / 2 }, { 0x2001, em }, { 0x2002, em / 2 }, { 0x2003, em },
        { 0x2004, em / 3 }, { 0x2005, em / 4 }, { 0x2006, em / 6 }, { 0x2007, zero },
        { 0x2008, dot }, { 0x2009, em * 0.2f }, { 0x200A, em * 0.1f },
        { 0x205F, em * 0.2222222f },
    };
    for (int treatment : { 0, 1, 2 }) {
        c.settings()->setFixedWidthSpaceTreatment(
            static_cast<FormatterSettings::FIXEDWIDTHSPACETREATMENT>(treatment));
        for (const Space& s : spaces) {
            SCOPED_TRACE(std::to_string(treatment) + " U+" + std::to_string(int(s.c)));
            // A new area is needed for each space and treatment, because measuring may replace the
            // area's text.
            KwPtr<TextArea> t = c.area(UnicodeString(s.c), font, em);
            t->measure();
            const bool hasGlyph = ft.glyph(s.c) != 0;
            // Under treatment 1 a space that the font does have keeps the font's own advance, even
            // where that differs from the typographic width.
            const bool typographic = treatment == 2 || (treatment == 1 && !hasGlyph);
            if (typographic) {
                EXPECT_NEAR(t->getIPDim().getValue(), s.width, kEps);
                // The character has become an ordinary space, so its original width can no longer
                // be found from the text. That is why the second measure() below matters: U+2003
                // must stay at 10 and not fall to the advance of U+0020.
                EXPECT_EQ(t->getText(), UnicodeString(u' '));
                EXPECT_TRUE(t->hasTextFlag(TextAreaFlag::FIXED_SPACE_MEASURED));
                // The width is set once: measuring again keeps it.
                t->measure();
                EXPECT_NEAR(t->getIPDim().getValue(), s.width, kEps);
            } else {
                // Without a glyph, and with no typographic width to take, the space measures zero
                // and its character stays in the text.
                const float glyph = hasGlyph
                    ? static_cast<float>(ft.advance(s.c)) * em / ft.unitsPerEm()
                    : 0.0f;
                EXPECT_NEAR(t->getIPDimRange().getOptimum().getValue(), glyph, kEps);
                EXPECT_EQ(t->getText(), UnicodeString(s.c));
            }
        }
    }
}

TEST(TextMeasure, EdgeRangesOfCJKAreas)
{
    Context c(blockDocument("", "x"));
    c.block->setExplicitProperty(FPName(KN_text_justify),
                                 KwValue(UnicodeString(u"punctuation ideograph"), KW_UNIT_TEXT));
    RynFont::RyFont* font = c.font("DejaVu Sans");
    const KwScript han(KwName("Hani"));
    // Ideographs: half the gap's stretch and shrink on each edge.
    KwPtr<TextArea> t = c.area(UnicodeString(u"AB"), font, 10, han);
    // A gap stretches 0.1 em and shrinks 0.05 em, which is 1.0 and 0.5 at size 10. Half of each
    // goes to an edge: a maximum of 0.5 and a minimum of -0.25, negative because shrinking pulls
    // the edge inwards from zero.
    t->measure();
    EXPECT_NEAR(t->getSpaceBefore().getMaximum().getValue(), 0.5f, kEps);
    EXPECT_NEAR(t->getSpaceBefore().getMinimum().getValue(), -0.25f, kEps);
    EXPECT_NEAR(t->getSpaceAfter().getMaximum().getValue(), 0.5f, kEps);
    EXPECT_EQ(t->getSpaceBefore().getPrecedence(), RySpace::SEMI_FORCE);
    // A Latin run has no edge ranges.
    KwPtr<TextArea> latin = c.area(UnicodeString(u"AB"), font, 10);
    // The same letters, font and block as above, without the Han script: the script of the run,
    // not its characters, brings the edge ranges.
    latin->measure();
    EXPECT_TRUE(latin->getSpaceBefore().getLengthRange().isAllZero());
}
