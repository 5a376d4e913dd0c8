/*
 * Checks the functions of the expression language: those that read other properties, those that
 * calculate, and those that build colours, fonts, clip shapes and addresses. Most expressions pass
 * through eval, which wraps the text as an unparsed value and hands it to a new evaluator for one
 * element of the fixture's tree. A call that cannot be carried out usually shows up as the text
 * kept as an unknown string, so many checks look for that and not for null. Tests that need
 * reported error codes build a strict evaluator themselves, and the system font lookups are also
 * called directly.
 */
#include "EvalTestSupport.h"

#include <KwCommon/KwColor.h>
#include <KwCommon/KwNamedValueMap.h>

#include <string>

using namespace RynEngine;

namespace {

class FPFunctionsTest : public EvalFixture {
protected:
    // A new evaluator for each call keeps errors and parsing state of one expression out of the
    // next. The strict branch drops its evaluator on return, and the collected errors with it, so
    // a test that wants the codes has to hold its own StrictEvaluator.
    KwValue eval(FObject* element, KwNameEnum property, const char16_t* text, bool strict = false)
    {
        KwValue specified(UnicodeString(text), KW_UNIT_NONE);
        if (strict) {
            StrictEvaluator e(element);
            return e.evaluate(specified, FPName(property));
        }
        FPEvaluator e(element);
        return e.evaluate(specified, FPName(property));
    }
};

TEST_F(FPFunctionsTest, PropertyValueFunctions)
{
    // from-parent names a property whatever property is being evaluated.
    EXPECT_NEAR(points(eval(inner, KN_margin_top, u"from-parent(font-size)")), 12, 1e-5);
    // Without an argument the function falls back to the property under evaluation. The result is
    // the outer block's 12pt; a lookup that started at the element itself would give the inner
    // block's 20pt.
    EXPECT_NEAR(points(eval(inner, KN_font_size, u"from-parent()")), 12, 1e-5);
    // In a shorthand the call stays for the members.
    KwValue sh = eval(inner, KN_border, u"from-parent()");
    EXPECT_TRUE(sh.isUnknownString()) << show(sh);
    EXPECT_EQ(sh.getStringValue(), UnicodeString(u"from-parent()"));
    EXPECT_EQ(
        eval(inner, KN_font_family, u"inherited-property-value(font-family)").getStringValue(),
        UnicodeString(u"DejaVu Sans"));
    EXPECT_NEAR(points(eval(inner, KN_start_indent, u"from-nearest-specified-value(start-indent)")),
        7, 1e-5);
    // This changes the fixture's tree, so it has to come before the evaluation below.
    findFO(root, "multi-properties")->setCheckedPropertyValue(FPName(KN_color));
    KwValue merged = eval(multi, KN_color, u"merge-property-values(color)");
    ASSERT_TRUE(merged.isColor()) << show(merged);
    EXPECT_EQ(merged.getColorValue().getRGB(), uint32_t(KwColor::RGB_GREEN));
    // Outside fo:multi-properties there is nothing to merge: the text stays.
    KwValue none = eval(inner, KN_color, u"merge-property-values(color)");
    EXPECT_TRUE(none.isUnknownString()) << show(none);
    // The element functions need an element.
    KwValue alone = FPEvaluator(nullptr).evaluate(
        KwValue(u"from-parent(font-size)", KW_UNIT_NONE), FPName(KN_font_size));
    EXPECT_TRUE(alone.isUnknownString()) << show(alone);
}

TEST_F(FPFunctionsTest, NumericFunctions)
{
    // The unit selects the comparison: point rows go through points(), so max(2pt, 1in) is
    // expected as 72, while the others are read as plain numbers. A half rounds up, 2.5 to 3, and
    // abs(-3) + 1 giving 4 shows that a function result can take part in further arithmetic.
    struct {
        const char16_t* text;
        float expected;
        KwUnitType unit;
    } cases[] = {
        { u"min(3, 3)", 3, KW_UNIT_NUMBER },
        { u"max(3, 4)", 4, KW_UNIT_NUMBER },
        { u"min(2pt, 1pt)", 1, KW_UNIT_PT },
        { u"max(2pt, 1in)", 72, KW_UNIT_PT },
        { u"abs(-2pt)", 2, KW_UNIT_PT },
        { u"floor(2.7)", 2, KW_UNIT_NUMBER },
        { u"ceiling(2.2)", 3, KW_UNIT_NUMBER },
        { u"round(2.5)", 3, KW_UNIT_NUMBER },
        { u"round(-2.4)", -2, KW_UNIT_NUMBER },
        { u"abs(-3) + 1", 4, KW_UNIT_NUMBER },
    };
    for (const auto& c : cases) {
        KwValue v = eval(inner, KN_margin_top, c.text);
        std::string label;
        UnicodeString(c.text).toUTF8String(label);
        if (c.unit == KW_UNIT_PT)
            EXPECT_NEAR(points(v), c.expected, 1e-4) << label << " -> " << show(v);
        else
            EXPECT_NEAR(v.getRealValue(KW_UNIT_NUMBER), c.expected, 1e-5)
                << label << " -> " << show(v);
    }
    // Values without an order: the first argument.
    KwValue unordered = eval(inner, KN_margin_top, u"max(2pt, 3)");
    // If the units were ignored, 3 would win over 2.
    EXPECT_NEAR(points(unordered), 2, 1e-5) << show(unordered);
}

TEST_F(FPFunctionsTest, ColourFunctions)
{
    // Components outside the range are clamped, so 300 becomes 255 and -5 becomes 0; 50% of 255 is
    // 127.5 and rounds to 0x80. Too few components, or a name in place of a number, give no
    // colour. The last row has no rgb fallback, so its red has to come from the CMYK components 0,
    // 1, 1, 0.
    struct {
        const char16_t* text;
        int32_t rgb; // -1: no colour
    } cases[] = {
        { u"rgb(255, 0, 0)", 0xFF0000 },
        { u"rgb(100%, 0%, 50%)", 0xFF0080 },
        { u"rgb(300, -5, 0)", 0xFF0000 },
        { u"rgb(0, 0)", -1 },
        { u"rgb(red, 0, 0)", -1 },
        { u"system-color(lime)", 0x00FF00 },
        { u"rgb-icc(255, 0, 0, #CMYK, 0, 1, 1, 0)", 0xFF0000 },
        { u"rgb-icc(#CMYK, 0, 1, 1, 0)", 0xFF0000 },
    };
    for (const auto& c : cases) {
        KwValue v = eval(inner, KN_color, c.text);
        std::string label;
        UnicodeString(c.text).toUTF8String(label);
        // The marker has to be caught before the cast below, which would turn -1 into 0xFFFFFFFF.
        if (c.rgb < 0) {
            EXPECT_TRUE(v.isUnknownString()) << label << " -> " << show(v);
        } else {
            ASSERT_TRUE(v.isColor()) << label << " -> " << show(v);
            EXPECT_EQ(v.getColorValue().getRGB(), uint32_t(c.rgb)) << label;
        }
    }
    KwValue cmyk = eval(inner, KN_color, u"cmyk(0, 1, 1, 0.5)");
    ASSERT_TRUE(cmyk.isColor()) << show(cmyk);
    // The colour keeps its own colour space, so the components can be read back as written.
    EXPECT_TRUE(cmyk.getColorValue().isCMYK());
    EXPECT_FLOAT_EQ(cmyk.getColorValue().getMagenta(), 1.0f);
    EXPECT_FLOAT_EQ(cmyk.getColorValue().getBlack(), 0.5f);
    // A strict rgb refuses mixed kinds and reports the value.
    StrictEvaluator strict(inner);
    EXPECT_TRUE(strict.evaluate(KwValue(u"rgb(100%, 0, 0)", KW_UNIT_NONE), FPName(KN_color))
                    .isUnknownString());
    // Has to be an ASSERT: the next line indexes the first error, which is invalid on an empty
    // list.
    ASSERT_FALSE(strict.errors.empty());
    EXPECT_EQ(strict.errors[0].first, 0x321C);
}

TEST_F(FPFunctionsTest, SystemFontRectAndUrl)
{
    KwValue weight = eval(inner, KN_font_weight, u"system-font(caption, font-weight)");
    EXPECT_EQ(weight, KwValue(700)) << show(weight);
    KwValue lh = eval(inner, KN_line_height, u"system-font(menu, line-height)");
    // The unit is checked first and the value then read in pixels, so the pixel density of the
    // settings plays no part.
    EXPECT_EQ(lh.getUnitType(), KW_UNIT_PX) << show(lh);
    EXPECT_FLOAT_EQ(lh.getRealValue(KW_UNIT_PX), 20);
    KwValue box = evaluateSystemFont(KwName(u"message-box"), KwName(KN_line_height));
    EXPECT_FLOAT_EQ(box.getRealValue(KW_UNIT_PX), 12) << show(box);
    KwValue family = evaluateSystemFont(KwName(u"icon"), KwName(KN_font_family));
    EXPECT_TRUE(family.isUnknownString()) << show(family);
    // indexOf gives -1 when the text is absent; the family value may therefore hold more than this
    // one name.
    EXPECT_NE(family.getStringValue().indexOf(u"DejaVu Sans"), -1) << show(family);
    // Null has two causes here: a system font name that is not known, and below it a known font
    // asked for a property that is not part of a font.
    EXPECT_TRUE(evaluateSystemFont(KwName(u"tooltip"), KwName(KN_font_size)).isNull());
    EXPECT_TRUE(evaluateSystemFont(KwName(u"menu"), KwName(KN_color)).isNull());

    // rect: four arguments with or without commas; the sides by position.
    for (const char16_t* text : { u"rect(1pt 2pt 3pt 4pt)", u"rect(1pt, 2pt, 3pt, 4pt)" }) {
        KwValue r = eval(inner, KN_clip, text);
        ASSERT_TRUE(r.isCompound()) << show(r);
        KwNamedValueMap* outerMap = r.getNamedValueMap();
        // The value is nested: the outer map has one entry, named after the function, and that
        // entry's value holds the four sides.
        ASSERT_EQ(outerMap->size(), 1);
        const KwValue& sides = outerMap->getValue(0);
        EXPECT_NEAR(points(sides.getNamedItem(KwName(KN_top))), 1, 1e-6) << show(sides);
        // The fourth argument is the left side, as the order runs top, right, bottom, left.
        EXPECT_NEAR(points(sides.getNamedItem(KwName(KN_left))), 4, 1e-6) << show(sides);
        // rect and its twin give the same value in a lenient evaluation.
        StrictEvaluator strict(inner);
        KwValue s = strict.evaluate(KwValue(UnicodeString(text), KW_UNIT_NONE), FPName(KN_clip));
        ASSERT_TRUE(s.isCompound());
        EXPECT_EQ(s.getNamedValueMap()->getName(0), KwName(KN_rect));
        EXPECT_NE(outerMap->getName(0), KwName(KN_rect));
    }
    EXPECT_TRUE(eval(inner, KN_clip, u"rect(1pt, 2pt, 3pt)").isUnknownString());

    // The argument is taken as raw text: the space and the slash are neither separators nor
    // operators.
    KwValue url = eval(inner, KN_src, u"url(my pictures/a b.png)");
    EXPECT_TRUE(url.isUriString()) << show(url);
    EXPECT_EQ(url.getStringValue(), UnicodeString(u"my pictures/a b.png"));
}

} // namespace
