/*
 * Checks KwColor together with the colour parser. Texts are parsed into colours, colours are
 * written out and parsed again, and the constructors, packed words and conversions between RGB,
 * CMYK and gray are checked directly. Most expectations are 0xRRGGBB words from getRGB(), which
 * gives an RGB equivalent for the other colour kinds too.
 */
#include <KwCommon/KwColor.h>
#include <KwCommon/KwParser.h>
#include <KwCommon/KwValue.h>

#include "KwColorNames.h"

#include <gtest/gtest.h>

#include "TestText.h"

#include <cmath>

#include <string>

using namespace KwCommonNS;

namespace {

// Turns a value that is no colour into KwColor(), which is the invalid colour. Tests that must see
// the parser's null result call KwParser directly instead. The css flag is handed on and decides
// which notations are accepted.
KwColor parseColor(const char* text, bool css = false)
{
    KwValue v = KwParser::parseColor(UnicodeString::fromUTF8(text), css);
    return v.isColor() ? v.getColorValue() : KwColor();
}

} // namespace

TEST(KwColorTest, ParsesColorTexts)
{
    struct Case {
        const char* text;
        bool css;
        KwColor::ColorType kind;
        uint32_t rgb;
    };
    // Where a colour has another native form, rgb is its equivalent on screen. 50% gives 256 * 0.5
    // = 128, or 0x80, and 100% gives 256, clamped to 255. A separation is blended with white by
    // its tint: red at 0.5 keeps 0xFF in red and gets 0x80 in green and blue. Numbers before the #
    // name are the RGB alternate; without them the colour comes from the CMYK parts, so 0, 0.2, 1,
    // 0 gives 0xFFCC00.
    static const Case cases[] = {
        { "red", false, KwColor::COLOR_RGB, 0xFF0000 },
        { "  RebeccaPurple ", false, KwColor::COLOR_RGB, 0x663399 },
        { "ButtonFace", false, KwColor::COLOR_RGB, 0xF0F0F0 }, // system colour default
        { "transparent", false, KwColor::COLOR_TRANSPARENT, 0xFFFFFFFF },
        { "currentColor", true, KwColor::COLOR_CURRENT, 0xFE000000 },
        { "#f80", false, KwColor::COLOR_RGB, 0xFF8800 },
        { "#12AbEf", false, KwColor::COLOR_RGB, 0x12ABEF },
        { "rgb(255, 128, 0)", false, KwColor::COLOR_RGB, 0xFF8000 },
        { "RGB(100%,50%,0%)", false, KwColor::COLOR_RGB, 0xFF8000 }, // 256 * p, clamped
        { "rgb(300,-5,7)", false, KwColor::COLOR_RGB, 0xFF0007 },
        // Percentages far beyond the range of an integer are clamped too.
        { "rgb(1e30%,-1e30%,0)", true, KwColor::COLOR_RGB, 0xFF0000 },
        { "rgba(1,2,3,0.5)", true, KwColor::COLOR_RGB, 0x010203 },
        { "rgba(1,2,3,0)", true, KwColor::COLOR_TRANSPARENT, 0xFFFFFFFF },
        { "cmyk(0, 0, 0, 1)", false, KwColor::COLOR_CMYK, 0x000000 },
        { "cmyk(0%, 100%, 100%, 0%)", false, KwColor::COLOR_CMYK, 0xFF0000 },
        { "device-cmyk(1 0 0 0)", true, KwColor::COLOR_CMYK, 0x00FFFF },
        { "rgb-icc(10, 20, 30, #CMYK, 0, 0, 0, 0)", false, KwColor::COLOR_CMYK, 0x0A141E },
        { "rgb-icc(#CMYK, 0, 0, 0, 0)", false, KwColor::COLOR_CMYK, 0xFFFFFF },
        { "rgb-icc(0,0,0, #Grayscale, 0.5)", false, KwColor::COLOR_GRAY, 0x808080 },
        { "rgb-icc(255,0,0, #Separation, 'PANTONE 185 C', 0.5)", false, KwColor::COLOR_SEPARATION,
            0xFF8080 },
        { "rgb-icc(#SpotColor, Gold, 1, 0, 0.2, 1, 0)", false, KwColor::COLOR_SEPARATION,
            0xFFCC00 },
        { "rgb-icc(#Registration, 1)", false, KwColor::COLOR_SEPARATION, 0x000000 },
        { "rgb-icc(1,2,3, #Fallback)", false, KwColor::COLOR_RGB, 0x010203 },
        { "rgb-icc(1,2,3, myprofile, 0.1, 0.2)", false, KwColor::COLOR_ICC, 0x010203 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KwColor col = parseColor(c.text, c.css);
        EXPECT_EQ(col.getColorType(), c.kind);
        EXPECT_EQ(col.getRGB(), c.rgb);
    }
}

TEST(KwColorTest, RefusesWhatIsNoColor)
{
    // The rgba() text is refused here only because css is false; the table above accepts the same
    // notation with css set. The others fail by a wrong count of parts, a wrong unit, a missing
    // parenthesis or text left over after the colour.
    static const char* const texts[] = { "", "nosuchcolour", "#12", "#1234", "#ggg", "rgb(1,2)",
        "rgb(1,2,3", "rgb(1,2,3) x", "rgb(a,b,c)", "rgb(1pt,2,3)", "cmyk(1,2,3)", "rgba(1,2,3,0)",
        "rgb-icc(1,2,3)x", "rgb-icc(#Separation)", "rgb-icc(#CMYK, 1, 2)", "red blue", "1pt" };
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(KwParser::parseColor(UnicodeString::fromUTF8(t), false).isNull());
    }
    // A percentage beyond the range of a real value is no number.
    EXPECT_TRUE(KwParser::parseColor(u"rgb(1e40%,0,0)", true).isNull());
}

TEST(KwColorTest, SeparationParts)
{
    // After the name come the tint and then cyan, magenta, yellow and black. The first 0.4 is
    // therefore the tint and the last one the black part.
    KwColor c = parseColor("rgb-icc(#Separation, 'Spot 1', 0.4, 0.1, 0.2, 0.3, 0.4)");
    ASSERT_TRUE(c.isSeparation());
    EXPECT_EQ(utf8(c.getName()), "Spot 1");
    EXPECT_FLOAT_EQ(c.getTint(), 0.4f);
    EXPECT_FLOAT_EQ(c.getCyan(), 0.1f);
    EXPECT_FLOAT_EQ(c.getBlack(), 0.4f);
    // No numbers stand before #Separation, so there is no RGB alternate and getSeparationRGB() is
    // derived from the CMYK parts.
    EXPECT_FALSE(c.hasSeparationRGB());
    EXPECT_TRUE(c.hasSeparationCMYK());
    EXPECT_TRUE(c.hasSeparationTint());
    EXPECT_EQ(c.getSeparationRGB(), KwColor::cmyk2rgb(0.1f, 0.2f, 0.3f, 0.4f));
    // The flags are given in the order RGB, CMYK, tint.
    c.adjustSeparationFlags(true, false, false);
    EXPECT_TRUE(c.hasSeparationRGB());
    EXPECT_FALSE(c.hasSeparationCMYK());
    EXPECT_FALSE(c.hasSeparationTint());

    // Constructors for each combination of parts.
    const float five[5] = { 0.5f, 0, 1, 0, 0 };
    // The five values are the tint 0.5 and the CMYK parts 0, 1, 0, 0, which is magenta. The blue
    // alternate must win over it: blue at half tint is 0x8080FF, whereas magenta would keep red at
    // 0xFF.
    KwColor rgbAndCmyk(KwColor(0, 0, 255), u"S", 5, five);
    EXPECT_TRUE(rgbAndCmyk.hasSeparationRGB() && rgbAndCmyk.hasSeparationCMYK());
    EXPECT_EQ(rgbAndCmyk.getRGB(), 0x8080FFu); // the RGB alternate, tinted
    // With no values at all the tint defaults to full, and with no alternate either the colour
    // reads as black.
    KwColor bare(KwColor(), u"S", 0, nullptr);
    EXPECT_FLOAT_EQ(bare.getTint(), 1.0f);
    EXPECT_EQ(bare.getRGB(), 0u);
}

// toString(false) reads back through parseColor as the same colour.
TEST(KwColorTest, TextRoundTrips)
{
    const float sep[5] = { 0.25f, 0.1f, 0.2f, 0.3f, 0.4f };
    const float icc[3] = { 0.1f, 0.2f, 0.3f };
    // One sample for each shape of text: CMYK with and without its own RGB, gray, separations with
    // and without an alternate, a profile colour and the two markers. The quotes in one spot name
    // check that names are escaped when written and restored when read.
    const KwColor colors[] = {
        KwColor(12, 34, 56),
        KwColor(0.1f, 0.2f, 0.3f, 0.4f),
        KwColor(0.1f, 0.2f, 0.3f, 0.4f, 0x123456u),
        KwColor(0.3f),
        KwColor(KwColor(255, 0, 0), u"Spot 'A'", 5, sep),
        KwColor(KwColor(), u"Bare", 1, sep),
        KwColor(u"my-profile", icc, 3, KwColor(1, 2, 3)),
        KwColor::getTransparent(),
        KwColor::getCurrentColor(),
    };
    for (const KwColor& c : colors) {
        UnicodeString text = c.toString(false);
        SCOPED_TRACE(utf8(text));
        KwColor back = parseColor(utf8(text).c_str());
        EXPECT_EQ(back, c);
        // The flags are compared on their own, so a lost alternate shows up whatever the equality
        // operator takes into account.
        EXPECT_EQ(back.hasSeparationRGB(), c.hasSeparationRGB());
        EXPECT_EQ(back.hasSeparationCMYK(), c.hasSeparationCMYK());
    }
    EXPECT_EQ(utf8(KwColor(255, 0, 16).toString(false)), "#ff0010");
    EXPECT_EQ(utf8(KwColor(255, 0, 16).toString(true)), "#ff0010");
    // With true, a CMYK colour is written as its RGB equivalent followed by the device colour.
    EXPECT_EQ(utf8(KwColor(0.f, 1.f, 0.f, 0.f).toString(true)), "#ff00ff device-cmyk(0, 1, 0, 0)");
    EXPECT_EQ(utf8(KwColor::getTransparent().toString(true)), "none");
    EXPECT_EQ(utf8(KwColor().toString(false)), "");
}

TEST(KwColorTest, PackedWordsAndMarkers)
{
    EXPECT_EQ(KwColor(0x123456u).getValue(), 0x123456u);
    // The top byte of the packed word holds the kind, so plain RGB stays below 0x1000000 and other
    // kinds do not.
    EXPECT_LT(KwColor(1, 2, 3).getValue(), 0x1000000u); // RGB has kind byte 0
    EXPECT_GE(KwColor(0.f, 0.f, 0.f, 0.f).getValue(), 0x1000000u);
    EXPECT_EQ(KwColor::getTransparent().getValue(), 0xFFFFFFFFu);
    EXPECT_EQ(KwColor(KwColor::RGB_UNSET), KwColor::getTransparent());
    EXPECT_TRUE(KwColor().isInvalid());
    // Only the lower bytes separate this word from the transparent one, 0xFFFFFFFF.
    EXPECT_TRUE(KwColor(0xFF000000u).isInvalid());
    EXPECT_TRUE(KwColor::getInvalidColor().isInvalid());
    EXPECT_EQ(KwColor(KwColor::RGB_GREEN).getRGB(), 0x008000u);
    // Red lies in the lowest byte here: 0x11 is red, 0x22 green and 0x33 blue.
    EXPECT_EQ(KwColor::fromBGR(0x00332211u).getRGB(), 0x112233u);
    EXPECT_TRUE(KwColor::fromBGR(0xFFFFFFFFu).isTransparent());
    EXPECT_EQ(KwColor::getR(0x123456), 0x12);
    EXPECT_EQ(KwColor::getG(0x123456), 0x34);
    EXPECT_EQ(KwColor::getB(0x123456), 0x56);
    // Parts out of range are clamped: 300 becomes 0xFF and -1 becomes 0.
    EXPECT_EQ(KwColor::getRGB(300, -1, 5), 0xFF0005u);
    EXPECT_EQ(KwColor(KwName("White")).getRGB(), 0xFFFFFFu);
    EXPECT_TRUE(KwColor(KwName("unknown")).isInvalid());
    EXPECT_EQ(KwColor(KwValue(KwColor(9, 9, 9))).getRGB(), 0x090909u);
    EXPECT_TRUE(namedColorTableIsSorted());
}

TEST(KwColorTest, Conversions)
{
    // CMYK (0,0,0,0) is white; rgb2cmyk and cmyk2rgb invert each other on
    // these samples.
    EXPECT_EQ(KwColor::cmyk2rgb(0, 0, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(KwColor::cmyk2rgb(0, 0, 0, 1), 0x000000u);
    EXPECT_EQ(KwColor::cmyk2rgb(1, 0, 1, 0), 0x00FF00u);
    // The round trip must be exact after rounding to bytes. Black is the edge case, since the
    // usual formula divides by 1 - K, which is zero there.
    const uint32_t samples[] = { 0x000000, 0xFFFFFF, 0xFF0000, 0x336699, 0x808080, 0x0A141E };
    for (uint32_t rgb : samples) {
        float c[4];
        KwColor::rgb2cmyk(rgb, c);
        EXPECT_EQ(KwColor::cmyk2rgb(c[0], c[1], c[2], c[3]), rgb) << std::hex << rgb;
        KwColor asCmyk = KwColor(rgb).rgb2cmyk();
        EXPECT_TRUE(asCmyk.isCMYK());
        EXPECT_EQ(asCmyk.getRGB(), rgb);
    }
    EXPECT_FLOAT_EQ(KwColor::rgb2gray(0xFFFFFF), 1.0f);
    EXPECT_FLOAT_EQ(KwColor::rgb2gray(0x000000), 0.0f);
    EXPECT_EQ(KwColor(0x808080u).rgb2gray().getRGB(), 0x808080u);
    EXPECT_EQ(KwColor::round255(0.5f), 128);
    EXPECT_EQ(KwColor::round255(2.0f), 255);
    EXPECT_EQ(KwColor::round255(-1.0f), 0);
    // NaN compares false with everything, so a clamp built from plain comparisons could let it
    // through; it has to come out as 0.
    EXPECT_FLOAT_EQ(KwColor::zeroone(NAN), 0.0f);
    EXPECT_FLOAT_EQ(KwColor::zeroone(0.3f), 0.3f);
    EXPECT_EQ(KwColor(0, 0, 0).getColorName(), KwName("black"));
    // The name is found through the RGB equivalent: full magenta and yellow give 0xFF0000.
    EXPECT_EQ(KwColor(0.f, 1.f, 1.f, 0.f).getColorName(), KwName("red"));
    EXPECT_TRUE(KwColor(1, 2, 3).getColorName().isEmpty());
}
