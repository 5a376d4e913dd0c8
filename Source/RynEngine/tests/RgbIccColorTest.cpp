// The rgb-icc function's colour kinds and the PANTONE table behind its
// separations.
#include "EvalTestSupport.h"

#include "Properties/RyPantone.h"

#include <KwCommon/KwColor.h>

#include <string>

using namespace RynEngine;

namespace {

// The two entries whose values are public examples; the shipped table is
// empty.
constexpr PantoneEntry kExampleEntries[] = {
    { "100", { { 243, 236, 122 }, { 250, 239, 119 }, { 243, 236, 123 } },
        { { 0, 0, 58, 0 }, { 0, 0, 56, 0 } } },
    { "WARM RED", { { 247, 64, 58 }, { 0, 0, 0 }, { 0, 0, 0 } },
        { { 0, 86, 80, 0 }, { 0, 0, 0, 0 } } },
};

// Installs the example entries as the PANTONE table for as long as the object lives. The look-ups
// take no table argument, so they read shared state, and the destructor has to empty it again:
// ShippedTableKnowsNoName expects an empty table in whatever order the tests run. It does not put
// back an earlier table, so two of these must not overlap.
class ExamplePantoneTable {
public:
    ExamplePantoneTable() { usePantoneTable(kExampleEntries); }
    ~ExamplePantoneTable() { usePantoneTable({}); }
};

std::string text8(const UnicodeString& s)
{
    std::string out;
    s.toUTF8String(out);
    return out;
}

// The names are ones the example entries do resolve, so a miss here comes from the empty table and
// not from the way the names are written.
TEST(PantoneTest, ShippedTableKnowsNoName)
{
    EXPECT_TRUE(pantoneTable().empty());
    KwColor color;
    EXPECT_FALSE(findPantoneRgb(u"100 C", color));
    EXPECT_FALSE(findPantoneCmyk(u"100 PC", color));
}

TEST(PantoneTest, NamesPapersAndProcesses)
{
    ExamplePantoneTable table;
    // The prefix matches in any case, outer spaces go and the rest is put in capitals. An empty
    // result has two causes: nothing follows the prefix, or the prefix is not there.
    EXPECT_EQ(text8(stripPantonePrefix(u"  pantone 100 c ")), "100 C");
    EXPECT_EQ(text8(stripPantonePrefix(u"PANTONE")), "");
    EXPECT_TRUE(stripPantonePrefix(u"Spot 100 C").isEmpty());

    // The suffix picks the column of an entry. C, U and M take the first, second and third RGB
    // triple, so "100 U" gives 250, 239, 119, which is 0xFAEF77. PC and EC take the first and
    // second CMYK set. A hyphen counts as a space, and a name without a suffix is found by neither
    // look-up.
    struct {
        const char16_t* name;
        int32_t rgb; // -1: not found
        int cmyk[4]; // cyan -1: not found
    } cases[] = {
        { u"100 c", 0xF3EC7A, { -1 } },
        { u" 100 U ", 0xFAEF77, { -1 } },
        { u"100 M", 0xF3EC7B, { -1 } },
        { u"100 PC", -1, { 0, 0, 58, 0 } },
        { u"100 ec", -1, { 0, 0, 56, 0 } },
        { u"Warm-Red C", 0xF7403A, { -1 } },
        { u"warm red pc", -1, { 0, 86, 80, 0 } },
        { u"100", -1, { -1 } },
        { u"9999 C", -1, { -1 } },
        { u"9999 PC", -1, { -1 } },
    };
    // Each name goes to both look-ups, which also shows that a paper suffix finds no CMYK and a
    // process suffix no RGB.
    for (const auto& c : cases) {
        const std::string label = text8(c.name);
        KwColor color;
        EXPECT_EQ(findPantoneRgb(c.name, color), c.rgb >= 0) << label;
        if (c.rgb >= 0) {
            EXPECT_EQ(color.getRGB(), uint32_t(c.rgb)) << label;
        }
        KwColor cmyk;
        EXPECT_EQ(findPantoneCmyk(c.name, cmyk), c.cmyk[0] >= 0) << label;
        if (c.cmyk[0] >= 0) {
            ASSERT_TRUE(cmyk.isCMYK()) << label;
            // The table holds percentages and the colour holds fractions, so 58 becomes 0.58. Cyan
            // and black are 0 in the example entries and are not compared.
            EXPECT_FLOAT_EQ(cmyk.getMagenta(), c.cmyk[1] / 100.0f) << label;
            EXPECT_FLOAT_EQ(cmyk.getYellow(), c.cmyk[2] / 100.0f) << label;
        }
    }
}

class RgbIccTest : public EvalFixture {
protected:
    // The rgb-icc colour of the call text, through the strict evaluator
    // (which records the messages).
    KwColor call(StrictEvaluator& e, std::initializer_list<KwValue> arguments)
    {
        // The number of arguments is not passed on, so the default values left in the array stand
        // for absent arguments. A call may have ten at most; the longest one below uses them all.
        KwValue a[10];
        int i = 0;
        for (const KwValue& v : arguments)
            a[i++] = v;
        const KwValue result = evaluateIccColor(e, a);
        // A result that is not a colour becomes a default KwColor, so a caller can check it like
        // any other.
        return result.isColor() ? result.getColorValue() : KwColor();
    }
    static KwValue n(double v) { return KwValue(float(v), KW_UNIT_NUMBER); }
    static KwValue i(int32_t v) { return KwValue(v); }
    static KwValue t(const char16_t* text) { return KwValue(UnicodeString(text), KW_UNIT_TEXT); }
};

// Arguments come as an optional RGB fallback of three integers from 0 to 255, then the profile
// name, then its components from 0 to 1. One evaluator serves all the calls, so the last check
// also shows that the calls giving no colour record no error.
TEST_F(RgbIccTest, ColourKinds)
{
    StrictEvaluator e(inner);
    // CMYK with and without the fallback.
    KwColor cmyk = call(e, { i(255), i(0), i(0), t(u"#CMYK"), i(0), i(1), i(1), i(0) });
    ASSERT_TRUE(cmyk.isCMYK());
    EXPECT_FLOAT_EQ(cmyk.getMagenta(), 1.0f);
    EXPECT_EQ(cmyk.getRGB(), 0xFF0000u);
    cmyk = call(e, { t(u"#cmyk"), n(0.1), n(0.2), n(0.3), n(0.4) });
    ASSERT_TRUE(cmyk.isCMYK());
    EXPECT_FLOAT_EQ(cmyk.getBlack(), 0.4f);
    // Without a fallback the display colour is derived from the four components.
    EXPECT_EQ(cmyk.getRGB(), KwColor(0.1f, 0.2f, 0.3f, 0.4f).getRGB());
    // A CMYK or gray colour without its values is no colour.
    EXPECT_TRUE(call(e, { t(u"#CMYK"), n(0.1), n(0.2), n(0.3) }).isInvalid());
    EXPECT_TRUE(call(e, { i(1), i(2), i(3), t(u"#Grayscale") }).isInvalid());
    KwColor gray = call(e, { t(u"#Grayscale"), n(0.25) });
    ASSERT_TRUE(gray.isGray());
    EXPECT_FLOAT_EQ(gray.getGray(), 0.25f);
    // The fallback pseudo-profile gives the fallback alone.
    EXPECT_EQ(call(e, { i(0), i(128), i(0), t(u"#Fallback"), n(0.5) }).getValue(), 0x008000u);
    EXPECT_TRUE(call(e, { t(u"#Fallback") }).isInvalid());
    // An ICC profile: missing components are 0; the fallback is the display.
    KwColor icc = call(e, { i(0), i(0), i(255), t(u"Press"), n(0.5), n(0.75) });
    ASSERT_TRUE(icc.isICC());
    EXPECT_EQ(text8(icc.getName()), "Press");
    EXPECT_FLOAT_EQ(icc.getComponent(1), 0.75f);
    EXPECT_FLOAT_EQ(icc.getComponent(2), 0.0f);
    EXPECT_FLOAT_EQ(icc.getComponent(3), 0.0f);
    EXPECT_EQ(icc.getRGB(), 0x0000FFu);
    EXPECT_TRUE(call(e, { i(0), i(0), i(255) }).isInvalid());
    // The registration colour: no colorant, its four values the alternate.
    KwColor reg = call(e, { t(u"#Registration"), t(u"x"), n(1), n(1), n(1), n(1) });
    ASSERT_TRUE(reg.isSeparation());
    EXPECT_TRUE(reg.getName().isEmpty());
    // The tint of 1 is the default and not one of the arguments: the four numbers went to the CMYK
    // alternate, and hasSeparationTint() stays false.
    EXPECT_FLOAT_EQ(reg.getTint(), 1.0f);
    EXPECT_TRUE(reg.hasSeparationCMYK());
    EXPECT_FALSE(reg.hasSeparationTint());
    EXPECT_TRUE(e.errors.empty());
}

TEST_F(RgbIccTest, Separations)
{
    // A missing or non-numeric tint counts as 1 and is not marked as given. With "half" as the
    // tint, the four numbers after it are not taken as a CMYK alternate either. Errors arise only
    // where no colour is found for the name and no fallback is given, and even then a separation
    // is returned.
    struct {
        const char* label;
        // The list does not own its values. Their array lives as long as cases, because it is
        // initialised in place.
        std::initializer_list<KwValue> arguments;
        float tint;
        bool rgb, tintGiven, cmyk;
        uint32_t alternate; // the RGB alternate, when rgb
        std::vector<int32_t> errors;
    } cases[] = {
        { "fallback, tint and CMYK", { i(255), i(0), i(0), t(u"#Separation"), t(u"Spot"), n(0.5),
              n(0), n(1), n(1), n(0) }, 0.5f, true, true, true, 0xFF0000, {} },
        { "tint not a number: no CMYK alternate",
            { i(255), i(0), i(0), t(u"#SpotColor"), t(u"Spot"), t(u"half"), n(0), n(1), n(1), n(0) },
            1.0f, true, false, false, 0xFF0000, {} },
        { "unknown colorant without colour", { t(u"#Separation"), t(u"Spot"), n(0.4) }, 0.4f, false,
            true, false, 0, { 0x2B85 } },
        { "unknown PANTONE name without colour", { t(u"#Separation"), t(u"PANTONE 9999 C") }, 1.0f,
            false, false, false, 0, { 0x2B86, 0x2B85 } },
        { "unknown PANTONE name with fallback", { i(0), i(0), i(255), t(u"#Separation"),
              t(u"PANTONE 9999 C") }, 1.0f, true, false, false, 0x0000FF, {} },
    };
    for (const auto& c : cases) {
        // A new evaluator for each case keeps the errors of one out of the next.
        StrictEvaluator e(inner);
        const KwColor color = call(e, c.arguments);
        ASSERT_TRUE(color.isSeparation()) << c.label;
        EXPECT_FLOAT_EQ(color.getTint(), c.tint) << c.label;
        EXPECT_EQ(color.hasSeparationRGB(), c.rgb) << c.label;
        EXPECT_EQ(color.hasSeparationTint(), c.tintGiven) << c.label;
        EXPECT_EQ(color.hasSeparationCMYK(), c.cmyk) << c.label;
        if (c.rgb) {
            EXPECT_EQ(color.getSeparationRGB(), c.alternate) << c.label;
        }
        std::vector<int32_t> codes;
        for (const auto& error : e.errors)
            codes.push_back(error.first);
        // The order counts: an unknown PANTONE name records 0x2B86 before 0x2B85.
        EXPECT_EQ(codes, c.errors) << c.label;
    }
}

TEST_F(RgbIccTest, PantoneSeparationTakesTheTableColours)
{
    ExamplePantoneTable table;
    StrictEvaluator e(inner);
    // The RGB look-up needs a paper, the CMYK one a process: each name
    // completes its own part.
    KwColor rgb = call(e, { t(u"#Separation"), t(u"PANTONE Warm Red C"), n(0.5) });
    ASSERT_TRUE(rgb.isSeparation());
    // The table's colour is the alternate here, although hasSeparationRGB() is false: that flag
    // tells only whether the call gave one.
    EXPECT_EQ(rgb.getSeparationRGB(), 0xF7403Au);
    EXPECT_FLOAT_EQ(rgb.getTint(), 0.5f);
    KwColor cmyk = call(e, { t(u"#Separation"), t(u"pantone warm red pc"), n(1) });
    ASSERT_TRUE(cmyk.isSeparation());
    EXPECT_FLOAT_EQ(cmyk.getMagenta(), 0.86f);
    EXPECT_FLOAT_EQ(cmyk.getYellow(), 0.80f);
    // Neither was given by the call.
    EXPECT_FALSE(rgb.hasSeparationRGB());
    EXPECT_FALSE(cmyk.hasSeparationCMYK());
    EXPECT_TRUE(e.errors.empty());
    // A given fallback wins over the table's.
    KwColor given = call(e, { i(1), i(2), i(3), t(u"#Separation"), t(u"PANTONE 100 C") });
    // The table has 0xF3EC7A for this name, so 1, 2, 3 can only come from the call.
    EXPECT_EQ(given.getSeparationRGB(), 0x010203u);
}

// The other tests hand over finished values; here the expression is parsed from text, so the hash
// must survive the parsing for the pseudo-profile to be recognised. Press, which has no hash,
// gives an ICC colour.
TEST_F(RgbIccTest, PseudoProfileKeepsItsHashThroughTheEvaluator)
{
    struct {
        const char16_t* text;
        KwColor::ColorType kind;
    } cases[] = {
        { u"rgb-icc(255, 0, 0, #CMYK, 0, 1, 1, 0)", KwColor::COLOR_CMYK },
        { u"rgb-icc(#CMYK, 0, 1, 1, 0)", KwColor::COLOR_CMYK },
        { u"rgb-icc(#Grayscale, 0.5)", KwColor::COLOR_GRAY },
        { u"rgb-icc(0, 0, 255, #Separation, 'Spot', 0.5)", KwColor::COLOR_SEPARATION },
        { u"rgb-icc(0, 0, 255, Press, 0.5, 0.5, 0.5)", KwColor::COLOR_ICC },
    };
    for (const auto& c : cases) {
        FPEvaluator e(inner);
        const KwValue v = e.evaluate(KwValue(UnicodeString(c.text), KW_UNIT_NONE), FPName(KN_color));
        ASSERT_TRUE(v.isColor()) << text8(c.text) << " -> " << show(v);
        EXPECT_EQ(v.getColorValue().getColorType(), c.kind) << text8(c.text);
    }
}

} // namespace
