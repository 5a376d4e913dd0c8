#include "EvalTestSupport.h"

#include <KwCommon/KwColor.h>
#include <KwCommon/KwParser.h>

#include <cmath>
#include <string>

using namespace RynEngine;

namespace {

// What a case expects: a length in points, a plain number, an unparsed
// text, a name, the null value, or the specified value unchanged.
struct Expect {
    enum Kind { PT, NUMBER, TEXT, NAME, NUL, SAME } kind;
    float number = 0;
    const char16_t* text = u"";
};
Expect Pt(float v)
{
    return { Expect::PT, v };
}
Expect Num(float v)
{
    return { Expect::NUMBER, v };
}
Expect Text(const char16_t* t)
{
    return { Expect::TEXT, 0, t };
}
Expect Name(const char16_t* t)
{
    return { Expect::NAME, 0, t };
}
const Expect Null { Expect::NUL };
const Expect Same { Expect::SAME };

struct Case {
    KwNameEnum property;
    const char16_t* text;
    Expect lenient;
    Expect strict;
    int32_t strictError = 0;
};

void check(const KwValue& got, const Expect& e, const KwValue& specified, const std::string& label)
{
    switch (e.kind) {
    case Expect::PT:
        EXPECT_NEAR(points(got), e.number, 1e-4) << label << " -> " << show(got);
        break;
    case Expect::NUMBER:
        EXPECT_TRUE(got.isNumber()) << label << " -> " << show(got);
        EXPECT_NEAR(got.getRealValue(KW_UNIT_NUMBER), e.number, 1e-5) << label;
        break;
    case Expect::TEXT:
        EXPECT_TRUE(got.isUnknownString()) << label << " -> " << show(got);
        EXPECT_EQ(got.getStringValue(), UnicodeString(e.text)) << label << " -> " << show(got);
        break;
    case Expect::NAME:
        EXPECT_TRUE(got.isName()) << label << " -> " << show(got);
        EXPECT_EQ(got.getNameValue().toString(), UnicodeString(e.text)) << label;
        break;
    case Expect::NUL:
        EXPECT_TRUE(got.isNull()) << label << " -> " << show(got);
        break;
    case Expect::SAME:
        EXPECT_EQ(got, specified) << label << " -> " << show(got);
        break;
    }
}

class FPEvaluatorTest : public EvalFixture { };

TEST_F(FPEvaluatorTest, ExpressionsLenientAndStrict)
{
    const Case cases[] = {
        // Arithmetic with units, div and mod, signs.
        { KN_margin_top, u"10pt + 2pt", Pt(12), Pt(12) },
        { KN_margin_top, u"(1 + 2) * 3", Num(9), Num(9) },
        { KN_margin_top, u"7 mod 4", Num(3), Num(3) },
        { KN_margin_top, u"6 div 4", Num(1.5f), Num(1.5f) },
        { KN_margin_top, u"-(2pt)", Pt(-2), Pt(-2) },
        { KN_margin_top, u"- -3pt", Pt(3), Pt(3) },
        { KN_margin_top, u"1in - 36pt", Pt(36), Pt(36) },
        // A sign before a value ends a list item only where lists are taken.
        { KN_margin_top, u"10pt -2pt", Pt(8), Pt(8) },
        { KN_margin, u"10pt -2pt", Text(u"10pt -2pt"), Text(u"10pt -2pt") },
        { KN_margin, u"10pt - 2pt", Pt(8), Pt(8) },
        { KN_margin, u"1pt 2pt, 3pt", Text(u"1pt 2pt, 3pt"), Null, 0x320D },
        // "/" outside a calc function ends the expression.
        { KN_margin_top, u"2pt/3", Same, Null, 0x320D },
        // Broken arithmetic keeps the text (lenient) or gives nothing.
        { KN_margin_top, u"(2pt + 3pt", Same, Same },
        { KN_margin_top, u"2pt +", Same, Same },
        { KN_margin_top, u"2pt * red", Same, Same },
        { KN_margin_top, u"+2pt", Same, Same },
        // Names that look like arithmetic stay names for name properties.
        { KN_master_name, u"a-b", Name(u"a-b"), Name(u"a-b") },
        { KN_master_name, u"1/2", Same, Same, 0x320D },
        // A name before "(" that is no function: a keyword, text left over.
        { KN_text_align, u"foo(1)", Same, Null, 0x320D },
        { KN_text_align, u"center", Name(u"center"), Name(u"center") },
        // Numeric strings of the span properties become numbers (lenient).
        { KN_number_rows_spanned, u"'3'", Num(3), Text(u"3") },
    };
    for (const Case& c : cases) {
        FPName property(c.property);
        KwValue specified(UnicodeString(c.text), KW_UNIT_NONE);
        std::string label;
        UnicodeString(c.text).toUTF8String(label);
        label = property.getLocalName().toUTF8() + ": " + label;
        FPEvaluator lenient(inner);
        check(lenient.evaluate(specified, property), c.lenient, specified, "lenient " + label);
        StrictEvaluator strict(inner);
        KwValue s = strict.evaluate(specified, property);
        if (c.strict.kind == Expect::TEXT && c.property == KN_number_rows_spanned) {
            EXPECT_TRUE(s.isString()) << label << " -> " << show(s);
        } else {
            check(s, c.strict, specified, "strict " + label);
        }
        if (c.strictError) {
            ASSERT_EQ(strict.errors.size(), 1u) << label;
            EXPECT_EQ(strict.errors[0].first, c.strictError) << label;
        } else {
            EXPECT_TRUE(strict.errors.empty()) << label;
        }
    }
}

TEST_F(FPEvaluatorTest, ProductsAndQuotientsOfLengths)
{
    // A numeric carries its power of length through the arithmetic; only a
    // plain number or a length is a value at the end.
    const Case cases[] = {
        { KN_margin_top, u"(5cm * 1cm) div 2cm", Pt(2.5f * 72 / 2.54f), Pt(2.5f * 72 / 2.54f) },
        { KN_margin_top, u"5cm * 1cm div 2cm", Pt(2.5f * 72 / 2.54f), Pt(2.5f * 72 / 2.54f) },
        { KN_margin_top, u"9*8400pt", Pt(75600), Pt(75600) },
        { KN_margin_top, u"(2in * 3pt) div 1in", Pt(6), Pt(6) },
        { KN_margin_top, u"(1cm * 1cm) div (2mm * 5mm)", Num(10), Num(10) },
        { KN_margin_top, u"1 div 4pt * 8pt", Num(2), Num(2) },
        { KN_margin_top, u"(3pt * 4pt + 2pt * 6pt) div 6pt", Pt(4), Pt(4) },
        { KN_margin_top, u"-(2pt * 3pt) div 1pt", Pt(-6), Pt(-6) },
        { KN_margin_top, u"(7pt * 2pt) mod (4pt * 1pt) div 1pt", Pt(2), Pt(2) },
        { KN_margin_top, u"2pt * 3pt div 1pt div 2", Pt(3), Pt(3) },
        // A length squared, a reciprocal length or a sum of two powers is
        // no property value: the text is kept as for any broken expression.
        { KN_margin_top, u"2pt * 3pt", Same, Same },
        { KN_margin_top, u"1 div 2pt", Same, Same },
        { KN_margin_top, u"2pt * 2pt + 1pt", Same, Same },
        { KN_margin_top, u"(2pt * 2pt) div 0pt", Same, Same },
        // Only the units of the expression language are lengths.
        { KN_margin_top, u"9*8400mpt", Same, Same },
        // Inside a function argument the expression ends at the argument.
        { KN_margin_top, u"max(1pt, (3pt * 2pt) div 1pt)", Pt(6), Pt(6) },
    };
    for (const Case& c : cases) {
        FPName property(c.property);
        KwValue specified(UnicodeString(c.text), KW_UNIT_NONE);
        std::string label;
        UnicodeString(c.text).toUTF8String(label);
        FPEvaluator lenient(inner);
        check(lenient.evaluate(specified, property), c.lenient, specified, "lenient " + label);
        StrictEvaluator strict(inner);
        check(strict.evaluate(specified, property), c.strict, specified, "strict " + label);
    }
}

TEST_F(FPEvaluatorTest, InheritInitialUnsetWithAndWithoutAnElement)
{
    KwValue inherit(KN_inherit);
    FPEvaluator onInner(inner);
    EXPECT_NEAR(points(onInner.evaluate(KwValue(u"inherit", KW_UNIT_NONE), FPName(KN_font_size))),
        12, 1e-5);
    // initial and unset belong to CSS elements; a formatting object keeps them.
    EXPECT_EQ(onInner.evaluate(KwValue(KN_initial), FPName(KN_font_size)), KwValue(KN_initial));
    EXPECT_EQ(onInner.evaluate(KwValue(KN_unset), FPName(KN_font_size)), KwValue(KN_unset));
    // id never inherits.
    EXPECT_TRUE(onInner.evaluate(inherit, FPName(KN_id)).isNull());
    FPEvaluator alone(nullptr);
    EXPECT_EQ(alone.evaluate(inherit, FPName(KN_font_size)), inherit);
    EXPECT_EQ(
        alone.evaluate(KwValue(u"initial", KW_UNIT_NONE), FPName(KN_color)), KwValue(KN_initial));
}

TEST_F(FPEvaluatorTest, CurrentColorForColorAndForABorderColour)
{
    KwValue current(u"currentColor", KW_UNIT_NONE);
    inner->setPropertyValue(FPName(KN_color), KwValue(KwColor(KwColor::RGB_RED)));
    FPEvaluator e(inner);
    // color: the inherited colour (the outer block's blue), not the element's own.
    KwValue c = e.evaluate(current, FPName(KN_color));
    ASSERT_TRUE(c.isColor() || c.isName()) << show(c);
    EXPECT_EQ(KwColor(c).getRGB(), uint32_t(KwColor::RGB_BLUE)) << show(c);
    // Any other colour property: the element's computed colour.
    KwValue b = e.evaluate(current, FPName(KN_border_top_color));
    ASSERT_TRUE(b.isColor()) << show(b);
    EXPECT_EQ(b.getColorValue().getRGB(), uint32_t(KwColor::RGB_RED));
    // Without an element the current colour stays.
    FPEvaluator alone(nullptr);
    EXPECT_TRUE(alone.evaluate(current, FPName(KN_color)).getColorValue().isCurrentColor());
}

TEST_F(FPEvaluatorTest, FloatCheckOfAStrictEvaluation)
{
    const FPName cssFloat { KwName(KN_ns_css), KwName(KN_float) };
    struct {
        const char16_t* text;
        bool valid;
    } cases[] = {
        { u"top page", true },
        { u"start next", true },
        { u"page next", false },
        { u"left right", false },
        { u"before top", true },
    };
    for (const auto& c : cases) {
        StrictEvaluator e(inner);
        KwValue v = e.evaluate(KwValue(UnicodeString(c.text), KW_UNIT_NONE), cssFloat);
        std::string label;
        UnicodeString(c.text).toUTF8String(label);
        EXPECT_EQ(!v.isNull(), c.valid) << label << " -> " << show(v);
        EXPECT_EQ(e.errors.empty(), c.valid) << label;
        if (!c.valid && !e.errors.empty()) {
            EXPECT_EQ(e.errors[0].first, 0x320D);
        }
    }
}

TEST_F(FPEvaluatorTest, DeepNestingAndLongTextsEndWithoutACrash)
{
    std::u16string deep(5000, u'(');
    deep += u"1";
    deep += std::u16string(5000, u')');
    std::u16string signs(20000, u'-');
    signs += u"1pt";
    std::u16string calls;
    for (int i = 0; i < 3000; ++i)
        calls += u"abs(";
    calls += u"1";
    calls += std::u16string(3000, u')');
    for (const std::u16string& text : { deep, signs, calls }) {
        KwValue specified(UnicodeString(text.data(), int32_t(text.size())), KW_UNIT_NONE);
        FPEvaluator lenient(inner);
        EXPECT_EQ(lenient.evaluate(specified, FPName(KN_margin_top)), specified);
        // An expression that gives nothing leaves the text as specified.
        StrictEvaluator strict(inner);
        EXPECT_EQ(strict.evaluate(specified, FPName(KN_margin_top)), specified);
        EXPECT_TRUE(lenient.getCurrentFunction().isEmpty());
    }
    // Shallow nesting still evaluates.
    FPEvaluator e(inner);
    EXPECT_NEAR(
        points(e.evaluate(KwValue(u"abs(abs(((-2pt))))", KW_UNIT_NONE), FPName(KN_margin_top))), 2,
        1e-6);
}

} // namespace
