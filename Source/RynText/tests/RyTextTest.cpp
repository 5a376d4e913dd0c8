#include <RynText/RyText.h>

#include "RyIvdTable.h"
#include "TextTestFonts.h"

#include <RynFont/RyFont.h>
#include <RynFont/RyStringWithGlyphInfo.h>

#include <KwFontService/GlyphIDPosition.h>

#include <KwCommon/KwNameEnum.h>
#include <KwCommon/KwValue.h>

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace RynText;
using namespace KwCommonNS;
using RynFont::RyStringWithGlyphInfo;

namespace {

class RyTextTest : public ::testing::Test {
protected:
    RyFont* font(const char16_t* family)
    {
        return manager_->createFont(KwName(family), 400, KwFontService_NS::FS_STYLE_NORMAL, KwWritingMode(), KwValue());
    }
    RyText textIn(const char16_t* family)
    {
        RyText text;
        text.setFont(font(family));
        return text;
    }

    KwPtr<RynFont::RyFontManager> manager_ = RynTextTest::makeManager();
};

constexpr int kDone = 0x02; // state bit: substitution done

} // namespace

TEST(RyTextFontVariantsTest, SetValue)
{
    using V = RyText::FontVariants;
    struct Case {
        const char* name;
        std::vector<std::pair<KwNameEnum, int>> keywords;
        V expected;
    };
    auto with = [](auto set) {
        V v;
        set(v);
        return v;
    };
    const Case cases[] = {
        { "stylistic without an index changes nothing", { { KN_stylistic, 0 } }, V() },
        { "stylistic 3", { { KN_stylistic, 3 } }, with([](V& v) { v.alternates = 0x8; v.stylisticIndex = 3; }) },
        { "second capitals keyword wins", { { KN_small_caps, 0 }, { KN_titling_caps, 0 } },
            with([](V& v) { v.capitals = 16; }) },
        { "ligature pair is one-of", { { KN_common_ligatures, 0 }, { KN_no_common_ligatures, 0 } },
            with([](V& v) { v.alternates = 2; }) },
        { "numeral groups combine", { { KN_oldstyle_nums, 0 }, { KN_tabular_nums, 0 }, { KN_stacked_fractions, 0 },
            { KN_slashed_zero, 0 }, { KN_lining_nums, 0 } },
            with([](V& v) { v.numerals = 1 | 8 | 32 | 0x40; }) },
        { "alternate bits add up", { { KN_historical_forms, 0 }, { KN_swash, 2 }, { KN_ornaments, 4 },
            { KN_annotation, 5 }, { KN_ruby, 0 } },
            with([](V& v) {
                v.alternates = 0x4 | 0x40 | 0x80 | 0x100 | 0x200;
                v.swashIndex = 2;
                v.ornamentsIndex = 4;
                v.annotationIndex = 5;
            }) },
        { "modes are one-of and keep the last index", { { KN_all, 2 }, { KN_gid, 77 } },
            with([](V& v) { v.alternates = 0x1000; v.alternateIndex = 77; }) },
        { "a mode without an index changes nothing", { { KN_cid, 0 } }, V() },
        { "East Asian variants are one-of", { { KN_jis78, 0 }, { KN_nlckanji, 0 } },
            with([](V& v) { v.eastAsian = 32; }) },
        { "traditional and hojo", { { KN_traditional, 0 } }, with([](V& v) { v.eastAsian = 128; }) },
        { "width", { { KN_full_width, 0 }, { KN_proportional_width, 0 } }, with([](V& v) { v.width = 2; }) },
        { "unknown keyword", { { KN_bold, 3 } }, V() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        V v;
        for (auto [keyword, value] : c.keywords)
            v.setValue(KwName(keyword), value);
        EXPECT_TRUE(v == c.expected);
        EXPECT_EQ(0, v.ligatures); // the engine's, never set by keyword
    }
}

TEST_F(RyTextTest, LatinRunKeepsItsTextAndIsDone)
{
    RyText text = textIn(u"DejaVu Sans");
    text.setText(u"office fit", 0);
    RyText::FontVariants variants;
    variants.ligatures = 1;
    variants.setValue(KwName(KN_small_caps), 0);
    RyStringWithGlyphInfo* string = text.getStringWithGlyphInfo();
    text.glyphSubstitution(string, nullptr, &variants);
    EXPECT_TRUE(string->isTreatedGlyphIDInfo());
    EXPECT_EQ(UnicodeString(u"office fit"), string->getReplacedText());
    EXPECT_EQ(USCRIPT_LATIN, string->getStrScript().getCode());
    // DejaVu Sans's 'liga' joins "ffi" and "fi": fewer glyphs, every
    // character still covered by one of them.
    EXPECT_EQ(RyText::SUBST_LIGATURE, string->getSubstitutedType());
    ASSERT_TRUE(string->hasGlyphIDInfo());
    int glyphs = 0, covered = 0;
    for (const auto& p : string->getGlyphIDInfo()) {
        glyphs += p.hasGlyph() ? 1 : 0;
        covered += p.hasGlyph() ? p.getCorrespondLength() : 0;
    }
    EXPECT_EQ(glyphs, 7); // o ffi c e space fi t
    EXPECT_EQ(covered, 10);
}

TEST_F(RyTextTest, DispatchByScript)
{
    RyFont* ivst = font(u"DejaVu Ivst");
    struct Case {
        const char16_t* text;
        int script;
        bool variationSequence; // reached the variation-sequence procedure
        int kind; // substitution kinds besides that of variation sequences
    };
    const Case cases[] = {
        { u"\u845BA\U000E0100", USCRIPT_HAN, true, 0 },
        { u"A\U000E0100", USCRIPT_LATIN, false, 0 },
        { u"\u05D0A\U000E0100", USCRIPT_HEBREW, false, RyText::SUBST_HEBREW },
        { u"\u0E01A\U000E0100", USCRIPT_THAI, false, 0 },
        { u"\u02E5A", USCRIPT_LATIN, false, 0 }, // tone letter with ligature bit 0
        { u"\u02E5", USCRIPT_COMMON, false, 0 }, // without variants
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        RyText text;
        text.setFont(ivst);
        text.setText(c.text, 0);
        RyText::FontVariants variants;
        variants.ligatures = 1;
        RyStringWithGlyphInfo* string = text.getStringWithGlyphInfo();
        const bool toneWithoutVariants = c.script == USCRIPT_COMMON;
        text.glyphSubstitution(string, nullptr, toneWithoutVariants ? nullptr : &variants);
        EXPECT_EQ(c.script, string->getStrScript().getCode());
        EXPECT_EQ((c.variationSequence ? RyText::SUBST_VARIATION : 0) | c.kind, string->getSubstitutedType());
        // A Latin run in a face with 'GSUB' gets its glyphs for the
        // ligature features, whether or not any forms; a Hebrew run for
        // its composition and mark features.
        EXPECT_EQ(c.variationSequence || c.script == USCRIPT_LATIN || c.script == USCRIPT_HEBREW,
            string->hasGlyphIDInfo());
        EXPECT_TRUE(string->isTreatedGlyphIDInfo());
    }
    // An empty run only gets the done bit.
    RyText empty;
    empty.setText(UnicodeString(), 0);
    empty.glyphSubstitution(empty.getStringWithGlyphInfo(), nullptr, nullptr);
    EXPECT_TRUE(empty.getStringWithGlyphInfo()->isTreatedGlyphIDInfo());
}

TEST_F(RyTextTest, GlyphByIdTurnsTheRunIntoOneGlyph)
{
    RyText text = textIn(u"DejaVu Sans");
    text.setText(u"fi\u05D0", 0);
    RyText::FontVariants variants;
    variants.setValue(KwName(KN_gid), 36);
    RyStringWithGlyphInfo* string = text.getStringWithGlyphInfo();
    text.glyphSubstitution(string, nullptr, &variants);
    ASSERT_EQ(1u, string->getGlyphIDInfo().size());
    const auto& glyph = string->getGlyphIDInfo()[0];
    EXPECT_EQ(36, glyph.getGlyphID());
    EXPECT_EQ(3, glyph.getCorrespondLength());
    EXPECT_EQ(text.getFont()->getGlyphWidthRaw(36), glyph.getWidth());
    EXPECT_EQ(0, string->getFirstSubstituted());
    EXPECT_EQ(0, string->getSubstitutedType()); // the modes set no kind
    EXPECT_TRUE(string->isTreatedGlyphIDInfo());

    // A run that already has glyphs is left alone; so is index 0.
    std::vector<KwFontService_NS::GlyphIDPosition> before = string->getGlyphIDInfo();
    EXPECT_TRUE(text.alternateProc(string, RyText::TAG_GLYPH_BY_ID, 40));
    EXPECT_EQ(36, string->getGlyphIDInfo()[0].getGlyphID());
    RyText other = textIn(u"DejaVu Sans");
    other.setText(u"ab", 0);
    EXPECT_TRUE(other.alternateProc(other.getStringWithGlyphInfo(), RyText::TAG_GLYPH_BY_ID, 0));
    EXPECT_FALSE(other.getStringWithGlyphInfo()->hasGlyphIDInfo());
    // No font has CID-keyed glyphs here: the CID mode changes nothing.
    EXPECT_TRUE(other.alternateProc(other.getStringWithGlyphInfo(), RyText::TAG_GLYPH_BY_CID, 1481));
    EXPECT_FALSE(other.getStringWithGlyphInfo()->hasGlyphIDInfo());
}

TEST_F(RyTextTest, VariationSequenceFromTheFormat14Map)
{
    RyText text = textIn(u"DejaVu Ivst");
    const uint16_t glyphOfB = text.getFont()->getGlyphIDCash('B');
    ASSERT_EQ(37, glyphOfB);
    text.setText(u"xA\U000E0100A\U000E0101", 0);
    RyStringWithGlyphInfo* string = text.getStringWithGlyphInfo();
    ASSERT_TRUE(text.variationSelectorProc(string));
    const auto& positions = string->getGlyphIDInfo();
    ASSERT_EQ(7u, positions.size());
    EXPECT_EQ(text.getFont()->getGlyphIDCash('x'), positions[0].getGlyphID());
    EXPECT_EQ(glyphOfB, positions[1].getGlyphID());
    EXPECT_EQ(3, positions[1].getCorrespondLength());
    EXPECT_EQ(0, positions[2].getCorrespondLength());
    EXPECT_EQ(0, positions[3].getCorrespondLength());
    // No sequence in the map for the second selector: A keeps its glyph.
    EXPECT_EQ(text.getFont()->getGlyphIDCash('A'), positions[4].getGlyphID());
    EXPECT_EQ(RyText::SUBST_VARIATION, string->getSubstitutedType());
    EXPECT_EQ(1, string->getFirstSubstituted());
}

TEST_F(RyTextTest, VariationSequenceWithoutAMatchLeavesNoGlyphs)
{
    struct Case {
        const char16_t* family;
        const char16_t* text;
    };
    // DejaVu Sans has no format 14 map and no CID-keyed glyphs: the table
    // knows U+845B U+E0100 (CID 1481), but the face has no glyph for it.
    // A standardized selector is no ideographic one.
    for (const Case& c : { Case { u"DejaVu Sans", u"\u845B\U000E0100" }, Case { u"DejaVu Ivst", u"A\uFE00" },
             Case { u"DejaVu Ivst", u"\U000E0100A" } }) {
        RyText text = textIn(c.family);
        text.setText(c.text, 0);
        RyStringWithGlyphInfo* string = text.getStringWithGlyphInfo();
        EXPECT_TRUE(text.variationSelectorProc(string));
        EXPECT_FALSE(string->hasGlyphIDInfo());
        EXPECT_EQ(0, string->getSubstitutedType());
    }
    RyText none;
    none.setText(u"A\U000E0100", 0);
    EXPECT_FALSE(none.variationSelectorProc(none.getStringWithGlyphInfo())); // no font
}

TEST(RyIvdTableTest, AdobeJapan1Sequences)
{
    EXPECT_EQ(14679, IvdTable::size());
    EXPECT_EQ(13698, IvdTable::findCID(0x3402, 0xE0100)); // the first record
    EXPECT_EQ(1481, IvdTable::findCID(0x845B, 0xE0100));
    EXPECT_EQ(7652, IvdTable::findCID(0x845B, 0xE0101));
    EXPECT_EQ(0, IvdTable::findCID(0x845B, 0xE0102)); // a Hanyo-Denshi sequence
    EXPECT_EQ(0, IvdTable::findCID(0x845B, 0xFE00));
    EXPECT_EQ(0, IvdTable::findCID(0x41, 0xE0100));
    EXPECT_EQ(0, IvdTable::findCID(-1, 0xE0100));
}

TEST_F(RyTextTest, ComplexScriptProceduresOnOneRun)
{
    // ALEF, LAM: each procedure takes the run as its own script would.
    RyText text = textIn(u"DejaVu Sans");
    text.setText(u"\u0627\u0644", 0);
    RyStringWithGlyphInfo* string = text.getStringWithGlyphInfo();
    EXPECT_TRUE(text.arabicProc(string));
    EXPECT_TRUE(text.devanagariProc(string)); // no 'deva' tables: glyphs only
    EXPECT_TRUE(text.hebrewProc(string));
    EXPECT_FALSE(text.thaiProc(string, nullptr)); // no Thai variants in the font
    // ALEF does not join the LAM after it: no place for a kashida.
    EXPECT_FALSE(text.insertKashida(string, 3));
    EXPECT_FALSE(text.isKashidaPossible(string));
    EXPECT_TRUE(string->hasGlyphIDInfo());
    EXPECT_EQ(RyText::SUBST_ARABIC | RyText::SUBST_HEBREW, string->getSubstitutedType());
    // Unknown and pseudo features do nothing; without layout tables every
    // feature answers true unchanged.
    EXPECT_TRUE(text.alternateProc(string, 0x61626364u, 1));
    EXPECT_TRUE(text.alternateProc(string, 0x73616C74u /* salt */, 0));
    string->setStrScript(RyScript(USCRIPT_ARABIC));
    EXPECT_FALSE(text.alternateProc(string, 0x6C6E756Du /* lnum */, 0)); // Arabic: no script tag
}

TEST_F(RyTextTest, CopiesAndSizes)
{
    RyText text = textIn(u"DejaVu Sans");
    text.setFontSize(KwLength::fromPoints(12));
    EXPECT_FLOAT_EQ(12.0f, text.getFontSize().getValue());
    EXPECT_TRUE(std::isnan(RyText().getFontSize().getValue()));
    text.setScript(RyScript(USCRIPT_LATIN));
    text.setText(u"ab", 0);
    RyFont* f = text.createFont();
    ASSERT_EQ(text.getFont(), f);
    ASSERT_TRUE(text.getStringWithGlyphInfo()->makeGlyphIDInfo(f, nullptr));

    RyText copy(text);
    EXPECT_EQ(text.getFont(), copy.getFont());
    EXPECT_EQ(USCRIPT_LATIN, copy.getScript().getCode());
    ASSERT_NE(text.getStringWithGlyphInfo(), copy.getStringWithGlyphInfo());
    EXPECT_TRUE(copy.getStringWithGlyphInfo()->hasGlyphIDInfo());

    RyText assigned;
    assigned = text;
    EXPECT_EQ(UnicodeString(u"ab"), assigned.getStringWithGlyphInfo()->getOriginalText());
    EXPECT_FALSE(assigned.getStringWithGlyphInfo()->hasGlyphIDInfo());
    assigned = RyText();
    EXPECT_EQ(nullptr, assigned.getStringWithGlyphInfo());
    EXPECT_EQ(nullptr, RyText().createFont());

    std::vector<KwFontService_NS::GlyphIDPosition> positions(4);
    positions[0].setGlyphID(5);
    positions[2].setGlyphID(7);
    EXPECT_EQ(0, RyText::advanceGlyphIDPosition(positions, 0));
    EXPECT_EQ(2, RyText::advanceGlyphIDPosition(positions, 1));
    EXPECT_EQ(4, RyText::advanceGlyphIDPosition(positions, 3));
}

// The CJK justification limits are shares of the font size for runs of a
// CJK-justified script and nothing for others, whatever their size.
TEST(RyTextCJKLimitsTest, SharesOfTheFontSizeOnlyForCJKScripts)
{
    struct Case {
        UScriptCode script;
        float size;
        float stretch, spaceShrink, halfPunctuation, spaceShrinkWide;
    };
    static constexpr Case kCases[] = {
        { USCRIPT_HAN, 10, 1, -0.5f, -5, -1 },
        { USCRIPT_HIRAGANA, 20, 2, -1, -10, -2 },
        { USCRIPT_LATIN, 10, 0, 0, 0, 0 },
        { USCRIPT_ARABIC, 72, 0, 0, 0, 0 },
    };
    for (const Case& c : kCases) {
        RyText run;
        run.setScript(RyScript(c.script));
        run.setFontSize(KwLength::fromPoints(c.size));
        EXPECT_FLOAT_EQ(run.getCJKStretchLimit().getValue(), c.stretch) << "script " << c.script;
        EXPECT_FLOAT_EQ(run.getCJKSpaceShrinkLimit().getValue(), c.spaceShrink) << "script " << c.script;
        EXPECT_FLOAT_EQ(run.getCJKHalfPunctuationShrinkLimit().getValue(), c.halfPunctuation)
            << "script " << c.script;
        EXPECT_FLOAT_EQ(run.getCJKSpaceShrinkLimitWide().getValue(), c.spaceShrinkWide)
            << "script " << c.script;
    }
    // A run whose size was never set has no limits rather than NaN ones.
    RyText unsized;
    unsized.setScript(RyScript(USCRIPT_HAN));
    EXPECT_FLOAT_EQ(unsized.getCJKStretchLimit().getValue(), 0);
}
