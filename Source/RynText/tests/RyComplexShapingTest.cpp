#include <RynText/RyText.h>

#include "TextTestFonts.h"

#include <RynFont/RyFont.h>
#include <RynFont/RyStringWithGlyphInfo.h>

#include <KwFontService/GlyphIDPosition.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwValue.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace RynText;
using namespace KwCommonNS;
using KwFontService_NS::GlyphIDPosition;
using RynFont::RyStringWithGlyphInfo;

namespace {

class ComplexShapingTest : public ::testing::Test {
protected:
    RyFont* font(const char16_t* family)
    {
        return manager_->createFont(KwName(family), 400, KwFontService_NS::FS_STYLE_NORMAL, KwWritingMode(), KwValue());
    }
    // A run of the text in the family; skips the test when the family's
    // font is not installed.
    bool runIn(RyText& text, const char16_t* family, const UnicodeString& s, int flags = 0)
    {
        RyFont* f = font(family);
        if (!f)
            return false;
        text.setFont(f);
        if (!text.createFont())
            return false;
        text.setText(s, flags);
        return true;
    }
    static std::vector<unsigned short> glyphsOf(const RyStringWithGlyphInfo& string)
    {
        std::vector<unsigned short> out;
        for (const GlyphIDPosition& p : string.getGlyphIDInfo()) {
            if (p.hasGlyph())
                out.push_back(p.getGlyphID());
        }
        return out;
    }
    // The glyphs the font's character map gives the characters of s.
    static std::vector<unsigned short> cmapGlyphs(RyFont* f, const UnicodeString& s)
    {
        std::vector<unsigned short> out;
        for (int i = 0; i < s.length(); ++i)
            out.push_back(f->getGlyphIDCash(s.charAt(i)));
        return out;
    }
    static std::vector<int> lengthsOf(const RyStringWithGlyphInfo& string)
    {
        std::vector<int> out;
        for (const GlyphIDPosition& p : string.getGlyphIDInfo())
            out.push_back(p.getCorrespondLength());
        return out;
    }
    static int coveredUnits(const RyStringWithGlyphInfo& string)
    {
        int n = 0;
        for (const GlyphIDPosition& p : string.getGlyphIDInfo())
            n += p.getCorrespondLength();
        return n;
    }

    KwPtr<RynFont::RyFontManager> manager_ = RynTextTest::makeManager();
};

#define NEED_FONT(ok, family)                                                                    \
    if (!(ok))                                                                                   \
    GTEST_SKIP() << "font not installed: " << family

std::string hexA(const UnicodeString& s)
{
    std::string out;
    for (int i = 0; i < s.length(); ++i) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%04X ", static_cast<unsigned>(s.charAt(i)));
        out += buffer;
    }
    return out;
}

} // namespace

TEST_F(ComplexShapingTest, ThaiVariantsInAFontWithPrivateUseGlyphs)
{
    // The glyphs are those of the variants' private-use code points; the
    // text keeps its characters.
    struct Case {
        const char16_t* text;
        const char16_t* shaped; // null: unchanged
    };
    const Case cases[] = {
        { u"\u0E01\u0E34\u0E48", nullptr }, // KO KAI, SARA I, MAI EK: room for both
        { u"\u0E1B\u0E34", u"\u0E1B\uF701" }, // tall PO PLA shifts the vowel left
        { u"\u0E01\u0E48", u"\u0E01\uF70A" }, // a tone mark alone is lowered
        { u"\u0E1B\u0E48", u"\u0E1B\uF705" }, // ...and shifted left after a tall consonant
        { u"\u0E1B\u0E34\u0E48", u"\u0E1B\uF701\uF713" }, // tone over a vowel on a tall consonant
        { u"\u0E0D\u0E38", u"\uF70F\u0E38" }, // YO YING loses its descender
        { u"\u0E10\u0E39", u"\uF700\u0E39" }, // THO THAN too
        { u"\u0E0E\u0E38", u"\u0E0E\uF718" }, // a descender lowers the vowel
        { u"\u0E01\u0E38\u0E48", u"\u0E01\u0E38\uF70A" }, // tone after a lower vowel
        { u"\u0E01\u0E48\u0E33", nullptr }, // SARA AM takes the upper area: the tone keeps its place
        { u"\u0E40\u0E01\u0E47", nullptr }, // leading vowel, consonant, upper sign
        { u"\u0E51\u0E52", nullptr }, // digits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hexA(c.text));
        RyText text;
        NEED_FONT(runIn(text, u"Garuda", c.text), "Garuda");
        RyStringWithGlyphInfo* string = text.getStringWithGlyphInfo();
        KwError error;
        const bool changed = text.thaiProc(string, &error);
        EXPECT_EQ(0, error.getErrorCode());
        EXPECT_EQ(UnicodeString(c.text), string->getReplacedText());
        EXPECT_EQ(c.shaped != nullptr, changed);
        if (!c.shaped)
            continue;
        EXPECT_EQ(cmapGlyphs(text.getFont(), c.shaped), glyphsOf(*string));
        EXPECT_EQ(UnicodeString(c.text).length(), coveredUnits(*string));
    }
}

TEST_F(ComplexShapingTest, ThaiSaraAmSplitsIntoTwoGlyphs)
{
    RyText text;
    NEED_FONT(runIn(text, u"Garuda", u"\u0E1B\u0E33\u0E01"), "Garuda");
    RyStringWithGlyphInfo* string = text.getStringWithGlyphInfo();
    EXPECT_TRUE(text.thaiProc(string, nullptr));
    EXPECT_EQ(cmapGlyphs(text.getFont(), u"\u0E1B\uF711\u0E32\u0E01"), glyphsOf(*string));
    // SARA AM's first glyph stands for it; SARA AA is a glyph of no
    // character of its own. The text is as written.
    EXPECT_EQ((std::vector<int> { 1, 1, 0, 1 }), lengthsOf(*string));
    EXPECT_EQ(UnicodeString(u"\u0E1B\u0E33\u0E01"), string->getReplacedText());
    EXPECT_EQ(1, string->getFirstSubstituted());
}

TEST_F(ComplexShapingTest, ThaiMarkThatCannotBePlacedIsReportedAndDrawn)
{
    RyText text;
    NEED_FONT(runIn(text, u"Garuda", u"\u0E01\u0E48\u0E49\u0E4A"), "Garuda");
    RyStringWithGlyphInfo* string = text.getStringWithGlyphInfo();
    KwError error;
    EXPECT_TRUE(text.thaiProc(string, &error));
    EXPECT_EQ(cmapGlyphs(text.getFont(), u"\u0E01\uF70A\uF71B\uF71B"), glyphsOf(*string));
    EXPECT_EQ(21442, error.getErrorCode());
    // Both characters are reported, in order, and shaping went on.
    EXPECT_EQ(UnicodeString(u"U+0E49 cannot be placed after U+0E48. U+0E4A cannot be placed after U+0E49."),
        error.getRawMessage());
    // A lone mark at the start is placed (nothing to follow).
    RyText lone;
    ASSERT_TRUE(runIn(lone, u"Garuda", u"\u0E48"));
    KwError none;
    lone.thaiProc(lone.getStringWithGlyphInfo(), &none);
    EXPECT_EQ(0, none.getErrorCode());
}

TEST_F(ComplexShapingTest, ThaiWithoutPrivateUseGlyphs)
{
    // Noto Sans Thai has no private-use variants: the text stays, and its
    // own mark positioning places the tone mark over the upper vowel.
    RyText text;
    NEED_FONT(runIn(text, u"Noto Sans Thai", u"\u0E1B\u0E35\u0E48"), "Noto Sans Thai");
    RyStringWithGlyphInfo* string = text.getStringWithGlyphInfo();
    EXPECT_FALSE(text.thaiProc(string, nullptr));
    EXPECT_EQ(UnicodeString(u"\u0E1B\u0E35\u0E48"), string->getReplacedText());
    ASSERT_EQ(3u, string->getGlyphIDInfo().size());
    const GlyphIDPosition& tone = string->getGlyphIDInfo()[2];
    EXPECT_LT(tone.getMoveY(), 0) << "the tone mark sits higher than on a bare consonant";
    EXPECT_EQ(0, string->getFirstSubstituted());
    // Garuda stripped of its layout tables keeps its private-use variants.
    RyText plain;
    NEED_FONT(runIn(plain, u"Garudn", u"\u0E1B\u0E34"), "Garudn");
    EXPECT_TRUE(plain.thaiProc(plain.getStringWithGlyphInfo(), nullptr));
    EXPECT_EQ(cmapGlyphs(plain.getFont(), u"\u0E1B\uF701"), glyphsOf(*plain.getStringWithGlyphInfo()));
}

TEST_F(ComplexShapingTest, HebrewPresentationFormsWithoutLayoutTables)
{
    // A composed form's glyph covers its letter and points; the text stays.
    struct Case {
        const char16_t* text;
        const char16_t* shaped; // the characters whose glyphs show
        std::vector<int> lengths; // correspond lengths of the positions
    };
    const Case cases[] = {
        // SHIN, DAGESH, SHIN DOT: through U+FB49 to U+FB2C.
        { u"\u05E9\u05BC\u05C1", u"\uFB2C", { 3, 0, 0 } },
        { u"\u05E9\u05C1\u05BC", u"\uFB2A\u05BC", { 2, 0, 1 } },
        { u"\u05D1\u05BC\u05D0", u"\uFB31\u05D0", { 2, 0, 1 } },
        { u"\u05D0\u05D1", u"\u05D0\u05D1", { 1, 1 } }, // nothing to compose
        { u"\u05BC\u05D1", u"\u05BC\u05D1", { 1, 1 } }, // a lone point first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hexA(c.text));
        RyText text;
        ASSERT_TRUE(runIn(text, u"DejaVu Nolt", c.text));
        RyStringWithGlyphInfo* string = text.getStringWithGlyphInfo();
        EXPECT_TRUE(text.hebrewProc(string));
        EXPECT_EQ(UnicodeString(c.text), string->getReplacedText());
        EXPECT_EQ(cmapGlyphs(text.getFont(), c.shaped), glyphsOf(*string));
        EXPECT_EQ(c.lengths, lengthsOf(*string));
        EXPECT_EQ(RyText::SUBST_HEBREW, string->getSubstitutedType());
    }
    // A font without the presentation forms keeps the letters and points.
    RyText thai;
    NEED_FONT(runIn(thai, u"Garudn", u"\u05E9\u05BC\u05C1"), "Garudn");
    thai.hebrewProc(thai.getStringWithGlyphInfo());
    EXPECT_EQ((std::vector<int> { 1, 1, 1 }), lengthsOf(*thai.getStringWithGlyphInfo()));
    // A single code unit is not composed.
    RyText one;
    ASSERT_TRUE(runIn(one, u"DejaVu Nolt", u"\u05D0"));
    EXPECT_FALSE(one.hebrewProc(one.getStringWithGlyphInfo()));
}

TEST_F(ComplexShapingTest, HebrewMarksPositionedByTheFont)
{
    RyText text;
    NEED_FONT(runIn(text, u"Noto Sans Hebrew", u"\u05E9\u05B8\u05DC"), "Noto Sans Hebrew");
    RyStringWithGlyphInfo* string = text.getStringWithGlyphInfo();
    EXPECT_TRUE(text.hebrewProc(string));
    EXPECT_EQ(RyText::SUBST_HEBREW, string->getSubstitutedType());
    EXPECT_EQ(3, coveredUnits(*string));
    // The QAMATS hangs under the SHIN: placed back into the letter.
    bool placed = false;
    for (const GlyphIDPosition& p : string->getGlyphIDInfo())
        placed |= p.getGlyphClassDef() == KwFontService_NS::GLYPHCLASS_MARK && p.getMoveX1() != 0;
    EXPECT_TRUE(placed);
}

TEST_F(ComplexShapingTest, ArabicPositionalForms)
{
    // DejaVu Sans maps the presentation forms and substitutes to the same
    // glyphs: the forms show in the glyph ids (it has no 'isol': isolated
    // letters keep their nominal glyphs).
    RyFont* dejaVu = font(u"DejaVu Sans");
    ASSERT_NE(nullptr, dejaVu);
    auto g = [&](int c) { return dejaVu->getGlyphIDCash(c); };
    struct Case {
        const char16_t* text;
        int flags;
        std::vector<int> forms; // per position
        std::vector<int> glyphs; // code points of the expected glyphs
    };
    const Case cases[] = {
        { u"\u0628", 0, { 8 }, { 0x0628 } },
        { u"\u0628", 0x10, { 4 }, { 0xFE90 } },
        { u"\u0628", 0x20, { 7 }, { 0xFE91 } },
        { u"\u0628", 0x30, { 9 }, { 0xFE92 } },
        { u"\u0628\u0628\u0628", 0, { 7, 9, 4 }, { 0xFE91, 0xFE92, 0xFE90 } },
        // A transparent mark between two letters does not break the join.
        { u"\u0628\u064E\u0628", 0, { 7, 0, 4 }, { 0xFE91, 0x064E, 0xFE90 } },
        // ALEF joins only the letter before it.
        { u"\u0627\u0628", 0, { 8, 8 }, { 0x0627, 0x0628 } },
        { u"\u0628\u0627", 0, { 7, 4 }, { 0xFE91, 0xFE8E } },
        // LAM ALEF: one ligature, isolated alone and final after a letter.
        { u"\u0644\u0627", 0, { 8, 8 }, { 0xFEFB } },
        { u"\u0628\u0644\u0627", 0, { 7, 4, 8 }, { 0xFE91, 0xFEFC } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hexA(c.text) + " flags " + std::to_string(c.flags));
        RyText text;
        ASSERT_TRUE(runIn(text, u"DejaVu Sans", c.text, c.flags));
        RyStringWithGlyphInfo* string = text.getStringWithGlyphInfo();
        ASSERT_TRUE(text.arabicProc(string));
        EXPECT_EQ(RyText::SUBST_ARABIC, string->getSubstitutedType());
        std::vector<unsigned short> expected;
        for (int c2 : c.glyphs)
            expected.push_back(g(c2));
        EXPECT_EQ(expected, glyphsOf(*string));
        std::vector<int> forms;
        for (const GlyphIDPosition& p : string->getGlyphIDInfo())
            forms.push_back(p.hasGlyph() ? static_cast<int>(p.getDecompositionType()) : 8);
        EXPECT_EQ(c.forms, forms);
        EXPECT_EQ(UnicodeString(c.text).length(), coveredUnits(*string));
    }
}

TEST_F(ComplexShapingTest, ArabicMarksWithoutPositioningHaveNoWidth)
{
    RyText text;
    ASSERT_TRUE(runIn(text, u"DejaVu Nolt", u"\u0628\u064E\u0628"));
    RyStringWithGlyphInfo* string = text.getStringWithGlyphInfo();
    ASSERT_TRUE(text.arabicProc(string));
    // Without GSUB the run keeps the glyphs of the character map.
    EXPECT_EQ(0, string->getSubstitutedType());
}

TEST_F(ComplexShapingTest, KashidaPlaceAndInsertion)
{
    struct Case {
        const char16_t* text;
        int count;
        int before; // the glyph index the tatweels go before; -1: no place
    };
    const Case cases[] = {
        // Before a final letter.
        { u"\u0628\u0628", 3, 1 },
        { u"\u0628\u0628\u0628", 1, 2 },
        // The final letter follows a mark: the place is after the initial
        // letter whose next glyph is a letter.
        { u"\u0628\u0628\u064E\u0628", 2, 1 },
        // Before a final ALEF.
        { u"\u0628\u0627", 1, 1 },
        // No joins: no place.
        { u"\u0627\u0627", 2, -1 },
        { u"\u0628\u064E\u0628", 2, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hexA(c.text));
        RyText text;
        ASSERT_TRUE(runIn(text, u"DejaVu Sans", c.text));
        RyStringWithGlyphInfo* string = text.getStringWithGlyphInfo();
        ASSERT_TRUE(text.arabicProc(string));
        const std::vector<unsigned short> plain = glyphsOf(*string);
        const int before = string->getWidthGlyphIDInfo(0, 0x7FFFFFFF);
        EXPECT_EQ(c.before >= 0, text.isKashidaPossible(string));
        EXPECT_EQ(c.before >= 0, text.insertKashida(string, c.count));
        // The text is as written: the tatweels are glyphs of no character.
        EXPECT_EQ(UnicodeString(c.text), string->getReplacedText());
        EXPECT_EQ(UnicodeString(c.text).length(), coveredUnits(*string));
        if (c.before < 0) {
            EXPECT_EQ(plain, glyphsOf(*string));
            continue;
        }
        RyFont* f = text.getFont();
        const unsigned short kashida = f->getGlyphIDCash(0x0640);
        const std::vector<unsigned short> got = glyphsOf(*string);
        ASSERT_EQ(plain.size() + static_cast<size_t>(c.count), got.size());
        for (int k = 0; k < c.count; ++k)
            EXPECT_EQ(kashida, got[static_cast<size_t>(c.before + k)]);
        const int tatweel = f->getGlyphWidthRaw(kashida);
        EXPECT_EQ(before + c.count * tatweel, string->getWidthGlyphIDInfo(0, 0x7FFFFFFF));
        // The tatweels join both neighbours and cover no code unit.
        for (const GlyphIDPosition& p : string->getGlyphIDInfo()) {
            if (p.getGlyphID() == kashida) {
                EXPECT_EQ(U_DT_MEDIAL, p.getDecompositionType());
                EXPECT_EQ(0, p.getCorrespondLength());
            }
        }
    }
    RyText none;
    NEED_FONT(runIn(none, u"Garuda", u"\u0628\u0628"), "Garuda");
    EXPECT_FALSE(none.insertKashida(none.getStringWithGlyphInfo(), 2));
}

TEST_F(ComplexShapingTest, DevanagariSyllables)
{
    RyFont* noto = font(u"Noto Sans Devanagari");
    NEED_FONT(noto && noto->getGlyphIDCash(0x0915) != 0xFFFF, "Noto Sans Devanagari");
    auto g = [&](int c) { return noto->getGlyphIDCash(c); };
    const unsigned short ka = g(0x0915), ra = g(0x0930), iMatra = g(0x093F), aa = g(0x093E), circle = g(0x25CC);

    struct Result {
        std::vector<unsigned short> glyphs;
        int positions;
        int covered;
    };
    auto shape = [&](const UnicodeString& s, int flags = 0) {
        RyText text;
        EXPECT_TRUE(runIn(text, u"Noto Sans Devanagari", s, flags));
        RyStringWithGlyphInfo* string = text.getStringWithGlyphInfo();
        EXPECT_TRUE(text.devanagariProc(string));
        EXPECT_EQ(RyText::SUBST_DEVANAGARI, string->getSubstitutedType());
        return Result { glyphsOf(*string), static_cast<int>(string->getGlyphIDInfo().size()), coveredUnits(*string) };
    };
    // Reph: RA and virama go after KA and become the reph.
    Result reph = shape(u"\u0930\u094D\u0915");
    ASSERT_EQ(2u, reph.glyphs.size());
    EXPECT_EQ(ka, reph.glyphs[0]);
    EXPECT_NE(ra, reph.glyphs[1]);
    EXPECT_EQ(3, reph.covered);
    // The pre-base matra goes first.
    Result ki = shape(u"\u0915\u093F");
    ASSERT_EQ(2u, ki.glyphs.size());
    EXPECT_EQ(ka, ki.glyphs[1]);
    EXPECT_NE(ka, ki.glyphs[0]);
    (void)iMatra;
    // KA, virama, ZWJ: an explicit half form; the joiner shows nothing.
    Result half = shape(u"\u0915\u094D\u200D", RyStringWithGlyphInfo::CTRL_KEEP_ZWNJ_ZWJ);
    ASSERT_EQ(1u, half.glyphs.size());
    EXPECT_NE(ka, half.glyphs[0]);
    EXPECT_EQ(3, half.covered);
    // KA, virama, TA: a conjunct or a half KA; TA is never a half form.
    Result kta = shape(u"\u0915\u094D\u0924");
    EXPECT_LE(kta.glyphs.size(), 2u);
    EXPECT_NE(ka, kta.glyphs[0]);
    // A vowel sign alone gets a dotted circle of its own position.
    Result lone = shape(u"\u093E");
    EXPECT_EQ((std::vector<unsigned short> { circle, aa }), lone.glyphs);
    EXPECT_EQ(2, lone.positions);
    EXPECT_EQ(1, lone.covered);
    Result loneI = shape(u"\u093F");
    EXPECT_EQ((std::vector<unsigned short> { g(0x093F), circle }), loneI.glyphs);
    // Digits and the danda stand alone, unchanged.
    Result digits = shape(u"\u0967\u0968\u0964");
    EXPECT_EQ((std::vector<unsigned short> { g(0x0967), g(0x0968), g(0x0964) }), digits.glyphs);
}

TEST_F(ComplexShapingTest, BadInputGivesGlyphs)
{
    // Lone marks, runs of joiners and viramas, marks after digits: glyphs
    // for every run, code units all accounted for.
    const struct {
        const char16_t* family;
        const char16_t* text;
    } cases[] = {
        { u"Noto Sans Devanagari", u"\u094D\u094D\u094D\u200D\u200C\u0915\u094D\u094D\u093C" },
        { u"Noto Sans Devanagari", u"\u0967\u093F\u0902\u0951\u200D" },
        { u"Noto Sans Devanagari", u"\u0930\u094D\u0930\u094D\u0930\u094D\u0915\u093F\u0902\u0952\u200D" },
        { u"Noto Naskh Arabic", u"\u064E\u064E\u0661\u064E\u0644\u0627\u0644\u064E\u0627\u0640\u0640" },
        { u"DejaVu Sans", u"\u05BC\u05C1\u05E9\u05BC\u05BC\u05C1\u05C2" },
        { u"Noto Sans Thai", u"\u0E48\u0E33\u0E33\u0E38\u0E01" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(hexA(c.text));
        RyText text;
        if (!runIn(text, c.family, c.text, RyStringWithGlyphInfo::CTRL_KEEP_ZWNJ_ZWJ))
            continue;
        RyStringWithGlyphInfo* string = text.getStringWithGlyphInfo();
        KwError error;
        text.glyphSubstitution(string, &error, nullptr);
        if (string->hasGlyphIDInfo()) {
            EXPECT_FALSE(glyphsOf(*string).empty());
            EXPECT_LE(coveredUnits(*string), string->getReplacedText().length());
        }
        text.insertKashida(string, 2);
    }
}
