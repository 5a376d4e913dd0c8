// A glyph chosen by number on fo:character: the CID is tried first, then the
// glyph id; the chosen glyph is measured and drawn for the character.
#include "TextTestSupport.h"

#include <RynEngine/LineLayout/TextArea.h>

#include <FreeTypeOracle.h>

#include <RynFont/RyStringWithGlyphInfo.h>
#include <RynText/RyText.h>

#include <gtest/gtest.h>

#include <string>

using namespace TextTest;
using Variants = RynText::RyText::FontVariants;

namespace {

std::string characterDocument(const std::string& attributes)
{
    return blockDocument("", "<fo:character character='i' " + attributes + "/>");
}

} // namespace

TEST(CharacterGlyph, NumbersSwitchTheGlyphVariant)
{
    struct Case {
        const char* attributes;
        uint16_t mode;
        uint16_t index;
    } cases[] = {
        { "", 0, 0 },
        { "kwr:cid='0' kwr:gid='0'", 0, 0 },
        { "kwr:gid='36'", Variants::MODE_GLYPH_BY_ID, 36 },
        { "kwr:cid='5'", Variants::MODE_GLYPH_BY_CID, 5 },
        // The CID wins; the glyph id is tried only when the CID is zero.
        { "kwr:cid='5' kwr:gid='36'", Variants::MODE_GLYPH_BY_CID, 5 },
        { "kwr:cid='-3' kwr:gid='36'", 0, 0 },
        // Numbers no glyph can have, and no numbers at all.
        { "kwr:gid='65535'", Variants::MODE_GLYPH_BY_ID, 65535 },
        { "kwr:gid='65536'", 0, 0 },
        { "kwr:cid='70000' kwr:gid='36'", 0, 0 },
        { "kwr:gid='99999999999'", 0, 0 },
        { "kwr:gid='1e30'", 0, 0 },
        { "kwr:gid='abc' kwr:cid='x'", 0, 0 },
        { "kwr:gid='2.7'", Variants::MODE_GLYPH_BY_ID, 2 },
    };
    for (const Case& k : cases) {
        Context c(characterDocument(k.attributes));
        FObject* character = findFO(c.doc.root(), "character");
        ASSERT_NE(character, nullptr);
        KwPtr<Area> a = character->createArea(KwName(KN_TextArea), c.line.get());
        TextArea* t = kw_cast<TextArea>(a.get());
        ASSERT_NE(t, nullptr);
        const Variants& v = t->getFontVariants();
        EXPECT_EQ(v.alternates & Variants::MODE_MASK, k.mode) << k.attributes;
        EXPECT_EQ(v.alternateIndex, k.index) << k.attributes;
    }
    // Text of other objects ignores the numbers.
    Context c(blockDocument("", "<fo:inline kwr:gid='36'>i</fo:inline>"));
    KwPtr<Area> a = c.text()->createArea(KwName(KN_TextArea), c.line.get());
    EXPECT_EQ(kw_cast<TextArea>(a.get())->getFontVariants().alternates, 0);
}

// The glyph is measured and becomes the area's one glyph area; a number the
// font has no glyph for still gives an area.
TEST(CharacterGlyph, ChosenGlyphIsMeasuredAndDrawn)
{
    RynFontTest::FreeTypeOracle ft(fontsFolder() + "/DejaVuSans.ttf");
    const unsigned w = ft.glyph('W');
    struct Case {
        unsigned gid;
        unsigned glyph; // glyph area's glyph id; 0: no glyph area
        long advance;   // design units
    } cases[] = {
        { w, w, ft.advance('W') },
        { 0, 0, ft.advance('i') },
        { 65000, 65000, -1 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.gid);
        Context c(characterDocument("kwr:gid='" + std::to_string(k.gid) + "'"));
        FObject* character = findFO(c.doc.root(), "character");
        EXPECT_EQ(c.ctx->formatText(UnicodeString(u"i"), character), 1);
        ASSERT_EQ(c.textAreas().size(), 1u);
        TextArea* t = c.textAreas()[0];
        EXPECT_EQ(t->getText(), UnicodeString(u"i"));
        if (k.advance >= 0) {
            EXPECT_NEAR(t->getIPDim().getValue(), k.advance * 10.0 / ft.unitsPerEm(), 0.001);
        }
        t->makeGlyphAreas();
        const std::vector<GlyphArea*> glyphs = glyphsOf(t);
        if (!k.glyph) {
            // Unshaped text keeps no glyph positions.
            EXPECT_TRUE(glyphs.empty());
            continue;
        }
        ASSERT_EQ(glyphs.size(), 1u);
        EXPECT_EQ(glyphs[0]->getCharCount(), 1);
        EXPECT_EQ(unsigned(glyphs[0]->getGlyphId()), k.glyph);
    }
}

// In CJK text a glyph chosen for the whole run stands for its first
// character: the run ends there, and each following run gets the glyph
// again.
TEST(CharacterGlyph, CJKRunEndsWhereTheChosenGlyphStops)
{
    RynFontTest::FreeTypeOracle ft(fontsFolder() + "/DejaVuSans.ttf");
    const unsigned w = ft.glyph('W');
    Context c(blockDocument("", "<fo:character character='1' script='hani' kwr:gid='"
                                    + std::to_string(w) + "'/>"));
    FObject* character = findFO(c.doc.root(), "character");
    EXPECT_EQ(c.ctx->formatText(UnicodeString(u"123"), character), 3);
    const std::vector<TextArea*> areas = c.textAreas();
    ASSERT_EQ(areas.size(), 3u);
    const char16_t* texts[] = { u"1", u"2", u"3" };
    for (size_t i = 0; i < areas.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(areas[i]->getText(), UnicodeString(texts[i]));
        EXPECT_TRUE(areas[i]->getScript().isCJKJustify(false));
        EXPECT_NEAR(areas[i]->getIPDim().getValue(), ft.advance('W') * 10.0 / ft.unitsPerEm(), 0.001);
        areas[i]->makeGlyphAreas();
        const std::vector<GlyphArea*> glyphs = glyphsOf(areas[i]);
        ASSERT_EQ(glyphs.size(), 1u);
        EXPECT_EQ(unsigned(glyphs[0]->getGlyphId()), w);
        EXPECT_EQ(glyphs[0]->getCharCount(), 1);
    }
}
