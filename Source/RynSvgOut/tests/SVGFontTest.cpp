// Font descriptions: reference names, attribute texts, equality and order.

#include <RynSvgOut/SVGFont.h>

#include "SvgTestText.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace RynSvgOutNS {

// The reference name lists the face name and then the family. It shrinks to one entry when only
// the family is wanted, when both are the same or when the family is empty.
TEST(SVGFont, ReferenceNames)
{
    struct Row {
        const char16_t* name;
        const char16_t* family;
        bool familyOnly;
        const char* expected;
    };
    // In a two-part list both names are quoted, even 'Arial', which has no space. A single name is
    // quoted only if it contains a space, so Arial and Serif stay bare.
    const Row rows[] = {
        {u"Arial Unicode", u"Arial", false, "'Arial Unicode','Arial'"},
        {u"Arial Unicode", u"Arial", true, "Arial"},
        {u"Arial Unicode", u"Times New Roman", true, "'Times New Roman'"},
        {u"Times New Roman", u"Times New Roman", false, "'Times New Roman'"},
        {u"Serif", u"", false, "Serif"},
        {u"Sans Bold", u"", false, "'Sans Bold'"},
    };
    for (const Row& r : rows) {
        SVGFont f;
        f.setFontAttribute(r.name, KwCommonNS::KwLength(12), 700, 1, r.family, r.familyOnly);
        EXPECT_EQ(utf8(f.getFontFamilyReferenceName()), r.expected) << utf8(UnicodeString(r.name));
        EXPECT_EQ(f.getSvgFontId(), f.getFontFamilyReferenceName());
        // This returns the first argument, the face name, and not the family passed along with it.
        EXPECT_EQ(f.getFontFamilyName(), UnicodeString(r.name));
        EXPECT_EQ(f.getFontAttribute().weight, 700);
        EXPECT_EQ(f.getFontAttribute().style, 1);
    }
}

TEST(SVGFont, AttributeTexts)
{
    // A fresh object already holds usable defaults before any font has been converted into it.
    SVGFontAttributeTexts fresh;
    EXPECT_EQ(utf8(fresh.family), "user");
    EXPECT_EQ(utf8(fresh.size), "medium");
    EXPECT_EQ(utf8(fresh.sizeAdjust), "none");

    struct Row {
        float size;
        float adjust;
        FONTWEIGHT weight;
        FSTYLE style;
        FVARIANT variant;
        FONTSTRECH stretch;
        const char* texts; // size|adjust|weight|style|variant|stretch
    };
    // Negative codes select keywords: size -6 gives medium and -9 gives xx-small, while -10 lies
    // outside the table and is written as a number. For the size adjustment only -1 means none, so
    // -2 is written as is. Weights 450 and 0 fall back to normal, and so do style 3, variant 2 and
    // stretch -12.
    const Row rows[] = {
        {-6, -1, 400, 0, 0, -11, "medium|none|normal|normal|normal|normal"},
        {-9, 0.5f, 700, 1, 1, -10, "xx-small|0.5|bold|italic|small-caps|wider"},
        {-2, -1, 450, 2, 0, -1, "larger|none|normal|oblique|normal|ultra-expanded"},
        {-1, -1, 100, 3, 2, -8, "smaller|none|100|normal|normal|ultra-condensed"},
        {10.5f, 2, 900, 0, 0, 0, "10.5|2|900|normal|normal|normal"},
        {-10, -2, 0, 0, 0, -12, "-10|-2|normal|normal|normal|normal"},
    };
    for (const Row& r : rows) {
        SVGFont f;
        f.setFontAttribute(u"Face", KwCommonNS::KwLength(r.size), r.weight, r.style, u"", false);
        f.setFontAdjust(KwCommonNS::KwLength(r.adjust));
        f.setFontVariant(r.variant);
        f.setFontStretch(r.stretch);
        SVGFontAttributeTexts t;
        toFontAttributeTexts(f.getFontAttribute(), t);
        // The six texts are joined into one string so that a row is compared at once and a failure
        // shows all of them. The order is that of the texts field.
        EXPECT_EQ(utf8(t.size) + "|" + utf8(t.sizeAdjust) + "|" + utf8(t.weight) + "|" + utf8(t.style) +
                      "|" + utf8(t.variant) + "|" + utf8(t.stretch),
                  r.texts);
        EXPECT_EQ(utf8(t.family), "Face");
        EXPECT_EQ(utf8(t.referenceName), "Face");
    }
}

TEST(SVGFont, EqualityAndOrder)
{
    SVGFont a;
    a.setFontAttribute(u"Serif", KwCommonNS::KwLength(10), 400, 0, u"", false);
    SVGFont b = a;
    // b now differs from a in size, 24 against 10, and in its family; the next line changes the
    // stretch too. The two still have to compare equal, so they count as one font in a set.
    b.setFontAttribute(u"Serif", KwCommonNS::KwLength(24), 400, 0, u"Other", false);
    b.setFontStretch(-3);
    EXPECT_TRUE(a == b) << "size, stretch and reference name are not compared";

    SVGFont glyphs = a;
    // Only the second flag is passed as true, yet the embed attribute is expected to be on as
    // well.
    glyphs.setEmbedAttribute(false, true);
    EXPECT_TRUE(glyphs.getFontAttribute().embed) << "glyph embedding embeds";
    EXPECT_FALSE(a == glyphs);
    EXPECT_TRUE(glyphs < a);
    EXPECT_FALSE(a < glyphs);

    SVGFont embedded = a;
    embedded.setEmbedAttribute(true, false);
    EXPECT_TRUE(embedded < a);
    // Together with the checks above this fixes the order for otherwise equal fonts: glyph
    // embedding first, then plain embedding, then no embedding.
    EXPECT_TRUE(glyphs < embedded);

    SVGFont bold = a;
    bold.setFontAttribute(u"Serif", KwCommonNS::KwLength(10), 700, 0, u"", false);
    SVGFont italic = a;
    italic.setFontAttribute(u"Serif", KwCommonNS::KwLength(10), 400, 1, u"", false);
    SVGFont sans = a;
    sans.setFontAttribute(u"Sans", KwCommonNS::KwLength(10), 900, 2, u"", false);
    EXPECT_TRUE(a < bold);
    EXPECT_TRUE(a < italic);
    // Italic has weight 400 and style 1, bold has weight 700 and style 0. Italic sorts first, so
    // weight is compared before style.
    EXPECT_TRUE(italic < bold);
    // Sans has the larger weight and style but still sorts before Serif, so the name outranks
    // both.
    EXPECT_TRUE(sans < a);

    // A strict weak order: a set keeps one entry per distinct font.
    const std::set<SVGFont> fonts = {a, b, glyphs, embedded, bold, italic, sans};
    // Seven fonts go in and six remain, because b is equivalent to a.
    EXPECT_EQ(fonts.size(), 6u);
}

} // namespace RynSvgOutNS
