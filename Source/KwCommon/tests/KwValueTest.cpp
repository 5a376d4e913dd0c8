/*
 * Checks KwValue, a small tagged value holding a number with unit, a boolean, name, text, color,
 * compound, array or object, and KwLength, which counts in points. Most tests parse short texts
 * into values and compare kind, unit, number or text with a table. Copies of a value share the
 * container or object behind it through a reference count, and several tests rely on that sharing.
 * The later tests cover what follows from it: insertions that would close a cycle are refused, and
 * comparing and printing nested containers stops at a fixed depth.
 */
#include <KwCommon/KwColor.h>
#include <KwCommon/KwLength.h>
#include <KwCommon/KwNamedValueMap.h>
#include <KwCommon/KwParser.h>
#include <KwCommon/KwValue.h>

#include <gtest/gtest.h>

#include "TestText.h"

#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <type_traits>

using namespace KwCommonNS;

namespace {

// Type 0 is the plain case; the URI test below passes 1 for its url() text.
KwValue parse(const char* text, int32_t type = 0)
{
    return KwParser::parse(UnicodeString::fromUTF8(text), type);
}

// Adds one to an outside counter when it is destroyed, which makes the moment of release visible
// to a test. The counter must outlive the object, as only its address is kept.
class Counted : public KwRCObject {
    KW_DECLARE_TYPE(Counted, KwRCObject, 0x10000101u)
public:
    explicit Counted(int* deleted)
        : deleted_(deleted)
    {
    }
    ~Counted() override { ++*deleted_; }

private:
    int* deleted_;
};

} // namespace

// The low three bits of the type word hold the kind and the bits above them the unit. For 12pt
// that is 2 | (9 << 3) = 0x4A. The raw word tests further down build values from the same numbers,
// so a changed kind or unit number breaks them as well.
TEST(KwValueTest, TypeWordLayoutIsKept)
{
    EXPECT_EQ(KwValue().getTypeWord(), 0u);
    EXPECT_EQ(KwValue(40).getTypeWord(), 9u); // kind 1, unit 1
    EXPECT_EQ(KwValue(12.0f, KW_UNIT_PT).getTypeWord(), 0x4Au); // kind 2, unit 9
    // Only the kind is compared here; the bits above it are left open.
    EXPECT_EQ(KwValue(KwName("auto")).getTypeWord() & 7u, 3u);
    EXPECT_EQ(KwValue(UnicodeString(u"x"), KW_UNIT_URI).getTypeWord(), 4u | (22u << 3));
    EXPECT_LE(sizeof(KwValue), 16u);
    // A literal text would otherwise become the boolean true through the
    // pointer-to-bool conversion.
    static_assert(!std::is_constructible_v<KwValue, const char*>);
    static_assert(!std::is_constructible_v<KwValue, const char16_t*>);
}

// Each text parsed with type 0; the expected kind, unit, number as written
// and number in points (NaN: not a length).
TEST(KwValueTest, ParsesEveryUnitAndConvertsToPoints)
{
    struct Case {
        const char* text;
        KwUnitType unit;
        float number;
        // NAN marks a unit that has no fixed size in points, so the conversion checks are skipped
        // for that row.
        float points;
    };
    // Expected points follow from 72 points and 25.4 mm to the inch. One dd is 0.376065 mm, so
    // 0.376065 * 72 / 25.4 is about 1.066pt, and one cc is twelve of them.
    static const Case cases[] = {
        { "12pt", KW_UNIT_PT, 12, 12 },
        { "1in", KW_UNIT_IN, 1, 72 },
        { "2.54cm", KW_UNIT_CM, 2.54f, 72 },
        { "25.4mm", KW_UNIT_MM, 25.4f, 72 },
        { "1pc", KW_UNIT_PC, 1, 12 },
        { "4q", KW_UNIT_Q, 4, 72 / 25.4f }, // four quarter millimetres
        { "96px", KW_UNIT_PX, 96, 72 }, // 0.75 pt each
        { "1dd", KW_UNIT_DD, 1, 0.376065f * 72 / 25.4f },
        { "1cc", KW_UNIT_CC, 1, 12 * 0.376065f * 72 / 25.4f },
        { "1.5PT", KW_UNIT_PT, 1.5f, 1.5f }, // unit texts ignore case
        { "-3mm", KW_UNIT_MM, -3, -3 * 72 / 25.4f },
        { "50%", KW_UNIT_PERCENT, 50, NAN },
        { "2em", KW_UNIT_EM, 2, NAN },
        { "1.2ex", KW_UNIT_EX, 1.2f, NAN },
        { "3rem", KW_UNIT_REM, 3, NAN },
        { "10vw", KW_UNIT_VW, 10, NAN },
        { "10vh", KW_UNIT_VH, 10, NAN },
        { "10vmin", KW_UNIT_VMIN, 10, NAN },
        { "2ch", KW_UNIT_CH, 2, NAN },
        { "2ic", KW_UNIT_IC, 2, NAN },
        { "1.5lh", KW_UNIT_LH, 1.5f, NAN },
        { "1rlh", KW_UNIT_RLH, 1, NAN },
        { "0.5rfu", KW_UNIT_REFERENCE, 0.5f, NAN },
        { "3*", KW_UNIT_STRETCH, 3, NAN },
        { "90deg", KW_UNIT_DEG, 90, NAN },
        { "100grad", KW_UNIT_GRAD, 100, NAN },
        { "1rad", KW_UNIT_RAD, 1, NAN },
        { "0.25turn", KW_UNIT_TURN, 0.25f, NAN },
        { "1.5", KW_UNIT_NUMBER, 1.5f, NAN },
        { ".5", KW_UNIT_NUMBER, 0.5f, NAN },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        KwValue v = parse(c.text);
        ASSERT_EQ(v.getKind(), KwValue::KIND_NUMBER);
        EXPECT_EQ(v.getUnitType(), c.unit);
        EXPECT_FLOAT_EQ(v.getRealValue(), c.number);
        KwLength l(v);
        if (std::isnan(c.points)) {
            // Relative units, percentages and angles must turn into an auto length. A plain number
            // is exempt, since a length made from it need not be auto.
            EXPECT_TRUE(l.isAuto() || c.unit == KW_UNIT_NUMBER);
        } else {
            // Two routes must agree: the conversion in the value itself and the one in the
            // KwLength constructor.
            EXPECT_NEAR(v.getRealValue(KW_UNIT_PT), c.points, 1e-4);
            EXPECT_NEAR(l.getValue(), c.points, 1e-4);
        }
    }
}

TEST(KwValueTest, KindTestsByUnit)
{
    // One value for each group of units, so that every line below can check what a value is
    // together with what it must not be.
    KwValue pt = parse("1pt"), em = parse("1em"), px = parse("1px"), pc = parse("10%"),
            deg = parse("90deg"), i = parse("7"), n = parse("7.5"), name = parse("auto"),
            str = parse("'x'"), uri = parse("url(a.png)", 1);
    EXPECT_TRUE(
        pt.isAbsoluteLength() && !pt.isRelativeLength() && pt.isNumeric() && !pt.isNumber());
    EXPECT_TRUE(em.isRelativeLength() && !em.isAbsoluteLength());
    // Pixels depend on the settings, so they count as relative.
    EXPECT_TRUE(px.isRelativeLength() && !px.isAbsoluteLength());
    EXPECT_TRUE(pc.isPercentage() && !pc.isLength());
    EXPECT_TRUE(deg.isAngle() && !deg.isLength());
    // The integer 7 passes all three tests, while 7.5 is a number but not an integer.
    EXPECT_TRUE(i.isInteger() && i.isNumber() && i.isNumeric());
    EXPECT_TRUE(n.isNumber() && !n.isInteger());
    EXPECT_TRUE(name.isName() && !name.isString());
    EXPECT_TRUE(str.isString() && str.isTextString() && !str.isUnknownString());
    EXPECT_TRUE(uri.isUriString());
    EXPECT_EQ(utf8(uri.getStringValue()), "a.png");
    // A null value, an empty text without unit and an empty name count as empty. The integer 0
    // does not, so isEmpty cannot stand in for a test against zero.
    EXPECT_TRUE(KwValue().isNull() && KwValue().isEmpty());
    EXPECT_TRUE(KwValue(UnicodeString(), KW_UNIT_NONE).isEmpty());
    EXPECT_TRUE(KwValue(KwName()).isEmpty());
    EXPECT_FALSE(KwValue(0).isEmpty());
}

TEST(KwValueTest, ParseGivesUnparsedTextForSeveralTokens)
{
    // Input that is not a single known token comes back whole as unknown text, spaces included.
    // This covers operators, function calls, a lone bracket, an unknown unit as in "12foo" and the
    // empty text.
    static const char* const texts[]
        = { "1pt 2pt", "a b", "1pt + 2pt", "(", "", "  ", "12foo", "rgb(1,2,3)" };
    for (const char* t : texts) {
        SCOPED_TRACE(t);
        KwValue v = parse(t);
        ASSERT_TRUE(v.isUnknownString());
        EXPECT_EQ(utf8(v.getStringValue()), t);
    }
    // A quoted string gives its content; a sign belongs to the number.
    EXPECT_EQ(utf8(parse("  \"a b\" ").getStringValue()), "a b");
    // The minus sign is part of the number here, not an operator in front of it, so the result is
    // an integer and not unparsed text.
    EXPECT_EQ(parse("-4").getIntegerValue(), -4);
    EXPECT_FLOAT_EQ(parse("+2.5pt").getRealValue(KW_UNIT_PT), 2.5f);
    // Numbers stay text in the non-numeric parser; names do not.
    EXPECT_TRUE(KwParser::parseNonNumeric(u"12", 0).isUnknownString());
    EXPECT_TRUE(KwParser::parseNonNumeric(u"serif", 0).isName());
}

TEST(KwValueTest, RealValueConversions)
{
    // Percentages and plain numbers convert by a factor of 100 in both directions.
    EXPECT_FLOAT_EQ(parse("25%").getRealValue(KW_UNIT_NUMBER), 0.25f);
    EXPECT_FLOAT_EQ(parse("0.5").getRealValue(KW_UNIT_PERCENT), 50.0f);
    EXPECT_NEAR(parse("180deg").getRealValue(KW_UNIT_RAD), M_PI, 1e-6);
    // An angle read as a plain number comes out in radians, not in its own unit.
    EXPECT_NEAR(parse("180deg").getRealValue(KW_UNIT_NUMBER), M_PI, 1e-6); // radians
    EXPECT_NEAR(parse("0.5turn").getRealValue(KW_UNIT_DEG), 180, 1e-4);
    EXPECT_NEAR(parse("200grad").getRealValue(KW_UNIT_DEG), 180, 1e-4);
    EXPECT_NEAR(parse("1in").getRealValue(KW_UNIT_MM), 25.4, 1e-4);
    EXPECT_NEAR(parse("3pc").getRealValue(KW_UNIT_IN), 0.5, 1e-6);
    // A relative length read in points keeps its number.
    EXPECT_FLOAT_EQ(parse("2em").getRealValue(KW_UNIT_PT), 2.0f);
    // Values without a number answer NaN rather than 0, so callers must test with isnan and not
    // compare.
    EXPECT_TRUE(std::isnan(KwValue().getRealValue()));
    EXPECT_TRUE(std::isnan(KwValue(KwName("auto")).getRealValue()));
}

TEST(KwValueTest, EmptyAndNonLengthReaders)
{
    KwValue empty;
    EXPECT_EQ(empty.getIntegerValue(), 0);
    // The two ways to a length differ for a null value: getLengthValue gives zero, the KwLength
    // constructor gives auto. Swapping one for the other changes the result.
    EXPECT_TRUE(empty.getLengthValue().isZero());
    EXPECT_TRUE(KwLength(empty).isAuto());
    EXPECT_TRUE(KwValue(KwName("auto")).getLengthValue().isAuto());
    EXPECT_TRUE(parse("10%").getLengthValue().isAuto());
    // Zero percent is zero whatever it refers to, while 10% has no length without a base and
    // becomes auto.
    EXPECT_TRUE(parse("0%").getLengthValue().isZero());
    // Reading an integer rounds halves away from zero, sticks at the int32_t limits and turns NaN
    // into 0.
    EXPECT_EQ(parse("2.5").getIntegerValue(), 3);
    EXPECT_EQ(parse("-2.5").getIntegerValue(), -3);
    EXPECT_EQ(KwValue(1e20f, KW_UNIT_NUMBER).getIntegerValue(), INT32_MAX);
    EXPECT_EQ(KwValue(NAN, KW_UNIT_NUMBER).getIntegerValue(), 0);
    EXPECT_EQ(KwValue(true).getIntegerValue(), 1);
    EXPECT_FALSE(KwValue(KwName("x")).getColorValue().isRGB());
    // Color names are looked up on reading. A name that is no color gives a color that is not RGB,
    // as the line above shows.
    EXPECT_EQ(KwValue(KwName("red")).getColorValue().getRGB(), 0xFF0000u);
    EXPECT_EQ(KwValue(UnicodeString(u"Serif"), KW_UNIT_TEXT).getLowerNameValue(), KwName("serif"));
}

// a op b for each operator, written as the expected value text; "null" for
// operands that do not combine.
TEST(KwValueTest, ArithmeticTable)
{
    struct Case {
        const char* a;
        char op;
        const char* b;
        // The text form of the result, which fixes its unit as well as its number.
        const char* result;
    };
    // Equal units are kept, different absolute units meet in points: 1in + 36pt is 72 + 36 =
    // 108pt. A length divided by a length loses its unit: 1in / 9pt is 72 / 9 = 8. Pairs that do
    // not combine, and division by zero, give null.
    static const Case cases[] = {
        { "2", '+', "3", "5" },
        { "2", '-', "3", "-1" },
        { "2", '*', "3", "6" },
        { "7", '/', "2", "3.5" }, // division gives a real
        { "7", '%', "3", "1" },
        { "-7", '%', "3", "-1" }, // sign of the dividend
        { "1.5", '+', "1", "2.5" },
        { "1pt", '+', "2pt", "3pt" },
        { "1in", '+', "1in", "2in" }, // equal units stay
        { "1in", '+', "36pt", "108pt" }, // absolute units meet in points
        { "1cm", '-', "10mm", "0pt" },
        { "1em", '+', "1em", "2em" },
        { "1em", '+', "1pt", "null" }, // relative and absolute do not combine
        { "1pt", '+', "1", "null" },
        { "1pt", '+', "auto", "null" },
        { "90deg", '+', "0.25turn", "180deg" },
        { "10pt", '*', "2", "20pt" },
        { "2", '*', "10pt", "20pt" },
        { "200pt", '*', "10%", "20pt" }, // a length times a percentage
        { "10%", '*', "2em", "0.2em" },
        { "10%", '*', "2", "20%" },
        { "1pt", '*', "1pt", "null" },
        { "10%", '*', "10%", "null" },
        { "10pt", '/', "4", "2.5pt" },
        { "10pt", '/', "4pt", "2.5" }, // a length over a length is a number
        { "1in", '/', "9pt", "8" },
        { "2", '/', "1pt", "null" },
        { "1", '/', "0", "null" }, // no infinities
        { "1pt", '/', "0pt", "null" },
        { "5", '%', "0", "null" },
        { "7pt", '%', "2pt", "1pt" },
        { "7.5", '%', "2", "1.5" },
        { "2147483647", '+', "1", "2147483648" }, // leaves the integer range
        { "'a'", '+', "1", "null" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " " + c.op + " " + c.b);
        KwValue a = parse(c.a), b = parse(c.b);
        // The last branch takes whatever is left, so a row with a new operator would be computed
        // as a remainder unless a branch is added for it.
        KwValue r = c.op == '+' ? a + b
            : c.op == '-'       ? a - b
            : c.op == '*'       ? a * b
            : c.op == '/'       ? a / b
                                : a % b;
        // A null value prints as an empty text, so it is spelled out to keep it apart from a
        // result that is really empty.
        EXPECT_EQ(r.isNull() ? std::string("null") : utf8(r.toString()), c.result);
    }
}

TEST(KwValueTest, UnaryAndRounding)
{
    struct Case {
        const char* in;
        const char* neg;
        const char* abs;
        const char* ceil;
        const char* floor;
        const char* round;
    };
    // Here round takes halves upwards: -2.5pt becomes -2pt and 2.5 becomes 3. This differs from
    // getIntegerValue, which gives -3 for -2.5. A result of zero prints without a minus sign, as
    // in 0em for -0.4em.
    static const Case cases[] = {
        { "-2.5pt", "2.5pt", "2.5pt", "-2pt", "-3pt", "-2pt" },
        { "2.5", "-2.5", "2.5", "3", "2", "3" },
        { "7", "-7", "7", "7", "7", "7" },
        { "-0.4em", "0.4em", "0.4em", "0em", "-1em", "0em" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        KwValue v = parse(c.in);
        EXPECT_EQ(utf8((-v).toString()), c.neg);
        EXPECT_EQ(utf8(v.abs().toString()), c.abs);
        EXPECT_EQ(utf8(v.ceiling().toString()), c.ceil);
        EXPECT_EQ(utf8(v.floor().toString()), c.floor);
        EXPECT_EQ(utf8(v.round().toString()), c.round);
    }
    // Arithmetic on a value that is no number gives null, as the operators in the table above do.
    EXPECT_TRUE((-KwValue(KwName("x"))).isNull());
    EXPECT_TRUE(KwValue().abs().isNull());
    // Absolute lengths and pixels are turned into points, 2px into 2 * 0.75 = 1.5pt. Units that
    // depend on a context stay as they are.
    EXPECT_EQ(utf8(parse("1in").normalizeUnit().toString()), "72pt");
    EXPECT_EQ(utf8(parse("2px").normalizeUnit().toString()), "1.5pt");
    EXPECT_EQ(utf8(parse("2em").normalizeUnit().toString()), "2em");
}

TEST(KwValueTest, EqualityAcrossKinds)
{
    // A word parsed as a name equals the unparsed text of the word.
    EXPECT_EQ(parse("adjacent-half"), KwValue(UnicodeString(u"adjacent-half"), KW_UNIT_NONE));
    // A boolean equals the word for it, whether that word is unparsed text or a parsed name.
    EXPECT_EQ(KwValue(true), KwValue(UnicodeString(u"true"), KW_UNIT_NONE));
    EXPECT_EQ(KwValue(false), parse("false"));
    EXPECT_NE(KwValue(true), KwValue(false));
    EXPECT_EQ(KwValue(UnicodeString(u"x"), KW_UNIT_TEXT), KwValue(KwName("x")));
    // URIs and delimiters only equal their own kind.
    EXPECT_NE(KwValue(UnicodeString(u"x"), KW_UNIT_URI), KwValue(KwName("x")));
    // An integer and a real with the same number are equal as long as neither has a unit.
    EXPECT_EQ(KwValue(2), KwValue(2.0f, KW_UNIT_NUMBER));
    EXPECT_NE(KwValue(2), KwValue(2.0f, KW_UNIT_PT));
    // Equality compares number and unit as written and converts nothing, so two equal lengths in
    // different units are not equal values.
    EXPECT_NE(parse("72pt"), parse("1in"));
    EXPECT_NE(KwValue(0), KwValue());
    EXPECT_EQ(KwValue(), KwValue::NULL_VALUE);
    EXPECT_EQ(KwValue(KwColor(1, 2, 3)), KwValue(KwColor(1, 2, 3)));
    EXPECT_TRUE(KwValue(true).isTrue());
    EXPECT_TRUE(parse("true").isTrue());
    EXPECT_TRUE(parse("false").isFalse());
    // Only the word or the boolean counts as true; the number 1 does not.
    EXPECT_FALSE(parse("1").isTrue());
}

TEST(KwValueTest, TextForms)
{
    struct Case {
        KwValue v;
        // The bare content from toString, where a text has no quotes and a URI no url() around it.
        const char* str;
        // The form for writing a value into an expression: texts are quoted, with double quotes if
        // they contain an apostrophe, and URIs get url(). Unparsed text is written as it stands.
        const char* valueText;
    };
    const Case cases[] = {
        { KwValue(-42), "-42", "-42" },
        { KwValue(0.1f, KW_UNIT_NUMBER), "0.1", "0.1" },
        { KwValue(12.5f, KW_UNIT_PT), "12.5pt", "12.5pt" },
        { KwValue(1e-7f, KW_UNIT_MM), "0.0000001mm", "0.0000001mm" },
        { KwValue(50.0f, KW_UNIT_PERCENT), "50%", "50%" },
        { KwValue(true), "true", "true" },
        { KwValue(false), "false", "false" },
        { KwValue(KwName("bold")), "bold", "bold" },
        { KwValue(UnicodeString(u"a b"), KW_UNIT_TEXT), "a b", "'a b'" },
        { KwValue(UnicodeString(u"it's"), KW_UNIT_TEXT), "it's", "\"it's\"" },
        { KwValue(UnicodeString(u"x.png"), KW_UNIT_URI), "x.png", "url('x.png')" },
        { KwValue(UnicodeString(u"1pt 2pt"), KW_UNIT_NONE), "1pt 2pt", "1pt 2pt" },
        { KwValue(KwColor(255, 0, 0)), "#ff0000", "#ff0000" },
        { KwValue(KwLength(3)), "3pt", "3pt" },
        { KwValue(KwLength::getAuto()), "auto", "auto" },
        { KwValue(), "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.str);
        EXPECT_EQ(utf8(c.v.toString()), c.str);
        EXPECT_EQ(utf8(c.v.toValueText()), c.valueText);
    }
    EXPECT_EQ(utf8(KwValue(KwColor(0.f, 0.f, 0.f, 1.f)).toCssText()), "device-cmyk(0, 0, 0, 1)");
    EXPECT_EQ(utf8(KwValue(UnicodeString(u"x.png"), KW_UNIT_URI).toCssText()), "url('x.png')");
}

// Every float written by toString reads back as the same float.
TEST(KwValueTest, RealTextReadsBackExactly)
{
    // Includes the extremes: 3.4e38 is close to the largest float, and 1e-45 gives the smallest
    // positive one. 16777217 lies just past the range where a float holds every integer, so it is
    // stored as 16777216.
    static const float samples[] = { 0.1f, 1.0f / 3, 72.0f / 25.4f, 1e-6f, 123456.78f, 3.4e38f,
        -0.07f, 16777217.0f, 1e-45f };
    for (float f : samples) {
        KwValue v(f, KW_UNIT_PT);
        UnicodeString text = v.toString();
        SCOPED_TRACE(utf8(text));
        KwValue back = KwParser::parse(text, 0);
        ASSERT_EQ(back.getUnitType(), KW_UNIT_PT);
        // Compared exactly on purpose; a tolerance would hide a text with too few digits.
        EXPECT_EQ(back.getRealValue(), f);
    }
    // The text has just the digits a float needs, not those of the value widened to double.
    EXPECT_EQ(utf8(KwValue(0.07f, KW_UNIT_NUMBER).toString()), "0.07");
}

TEST(KwValueTest, CompoundIsSharedByEveryHolder)
{
    KwValue a;
    // Setting a named item on a null value turns it into a compound.
    a.setNamedItem(KwName("minimum"), parse("1pt"));
    ASSERT_TRUE(a.isCompound());
    // Copies the reference and not the items, so what is set through b shows up in a as well.
    KwValue b = a;
    b.setNamedItem(KwName("maximum"), parse("3pt"));
    b.setNamedItem(KwName(""), parse("2pt")); // the empty name is a key too
    EXPECT_EQ(utf8(a.getNamedItem(KwName("maximum")).toString()), "3pt");
    EXPECT_EQ(utf8(a.getNamedItem(KwName()).toString()), "2pt");
    EXPECT_TRUE(a.getNamedItem(KwName("optimum")).isNull());
    EXPECT_TRUE(parse("1pt").getNamedItem(KwName("minimum")).isNull());

    // Items keep the order they were first set in.
    a.setNamedItem(KwName("minimum"), parse("0pt"));
    // A borrowed pointer: the map stays alive because a and b hold it.
    KwNamedValueMap* m = a.getNamedValueMap();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->size(), 3);
    EXPECT_EQ(m->getName(0), KwName("minimum"));
    EXPECT_EQ(m->getName(1), KwName("maximum"));
    // The new value for "minimum" took the place of the old one at index 0 and was not added at
    // the end.
    EXPECT_EQ(utf8(a.toString()), "0pt 3pt 2pt");
    // Removing an entry moves the later ones down by one, and looking them up by name must still
    // work afterwards.
    EXPECT_TRUE(m->remove(KwName("maximum")));
    EXPECT_EQ(m->getName(1), KwName());
    EXPECT_EQ(utf8(m->get(KwName()).toString()), "2pt");
    EXPECT_EQ(a.getRCObject(), static_cast<KwRCObject*>(m));

    // A compound cannot hold itself (it would never be freed).
    a.setNamedItem(KwName("self"), a);
    EXPECT_TRUE(a.getNamedItem(KwName("self")).isNull());

    // Setting an item on a plain value does nothing.
    KwValue n(3);
    // The value is an integer, so there is no map to put the item into, and it must not turn into
    // a compound.
    n.setNamedItem(KwName("x"), KwValue(1));
    EXPECT_TRUE(n.isInteger());
}

TEST(KwValueTest, ArraysAndObjects)
{
    KwValue arr({ parse("1pt"), parse("solid"), KwValue(KwColor(0, 0, 255)) });
    ASSERT_TRUE(arr.isArray());
    EXPECT_EQ(arr.getItemCount(), 3);
    EXPECT_EQ(utf8(arr.toString()), "1pt solid #0000ff");
    // An index outside the array, negative or too large, answers null.
    EXPECT_TRUE(arr.getItem(3).isNull());
    EXPECT_TRUE(arr.getItem(-1).isNull());
    KwValue copy = arr;
    // Appending through the copy makes the original longer too, since both hold the same array.
    copy.appendItem(KwValue(4));
    EXPECT_EQ(arr.getItemCount(), 4);
    // An array cannot be put into itself, so the count stays at 4.
    arr.appendItem(arr);
    EXPECT_EQ(arr.getItemCount(), 4);

    int deleted = 0;
    {
        // The value takes over the new object and releases it; nothing else here deletes it.
        KwValue o(new Counted(&deleted));
        ASSERT_TRUE(o.isObject());
        KwValue o2 = o;
        // One reference for each of the two values; the bare pointer in between adds none.
        EXPECT_EQ(o.getRCObject()->getRefCount(), 2);
        EXPECT_EQ(o, o2);
        // The second object lives only in this statement, which is why deleted is 1 before the
        // block ends and 2 after it. Two objects of the same type are still different values.
        EXPECT_NE(o, KwValue(new Counted(&deleted)));
        o2 = KwValue();
        EXPECT_EQ(o.getRCObject()->getRefCount(), 1);
        // The reference must not be dropped before it is taken again, or the object would be freed
        // while in use.
        o = o; // self-assignment keeps the object
        EXPECT_EQ(deleted, 1);
    }
    EXPECT_EQ(deleted, 2);
    EXPECT_TRUE(KwValue(static_cast<KwRCObject*>(nullptr)).isNull());
    // A map handed over as an object is a compound.
    EXPECT_TRUE(KwValue(new KwNamedValueMap).isCompound());
}

TEST(KwValueTest, RawTypeWords)
{
    // The word 9 is kind 1 with unit 1, and 0x4A is kind 2 with unit 9. For a real number the
    // second argument carries the bits of the float, not its value.
    EXPECT_EQ(KwValue::fromRaw(9, 40), KwValue(40));
    EXPECT_EQ(KwValue::fromRaw(0x4A, std::bit_cast<int32_t>(2.0f)), KwValue(2.0f, KW_UNIT_PT));
    // Kinds that hold pointers cannot be made from raw words.
    EXPECT_TRUE(KwValue::fromRaw(4, 1234).isNull());
    EXPECT_TRUE(KwValue::fromRaw(6, 1234).isNull());
}

TEST(KwValueTest, UnitStrings)
{
    EXPECT_EQ(utf8(KwValue::getUnitString(KW_UNIT_CM)), "cm");
    EXPECT_EQ(utf8(KwValue::getUnitString(KW_UNIT_DD)), "dd");
    EXPECT_EQ(utf8(KwValue::getUnitString(KW_UNIT_CC)), "cc");
    EXPECT_EQ(utf8(KwValue::getUnitString(KW_UNIT_Q)), "q");
    // A plain number has a unit type of its own but no text for it.
    EXPECT_EQ(utf8(KwValue::getUnitString(KW_UNIT_NUMBER)), "");
    EXPECT_EQ(utf8(parse("210mm").getUnitString()), "mm");
    // A name that happens to spell a unit is still a name and has no unit.
    EXPECT_EQ(utf8(KwValue(KwName("mm")).getUnitString()), "");
}

TEST(KwLengthTest, ArithmeticAndTolerances)
{
    // The inch is stored as 72 points, and a plain integer counts as points, so b is 36pt.
    KwLength a(1.0f, KW_UNIT_IN), b(36);
    EXPECT_FLOAT_EQ((a + b).getValue(), 108);
    EXPECT_FLOAT_EQ((a - b).getValue(), 36);
    EXPECT_FLOAT_EQ((a * 2).getValue(), 144);
    EXPECT_FLOAT_EQ((0.5f * a).getValue(), 36);
    EXPECT_FLOAT_EQ((a / 4).getValue(), 18);
    // Dividing two lengths gives a plain float: 72 / 36 = 2.
    EXPECT_FLOAT_EQ(a / b, 2);
    // The float is taken as points, so the sum is 72 + 1.5.
    EXPECT_FLOAT_EQ((a + 1.5f).getValue(), 73.5f);
    EXPECT_FLOAT_EQ(a.getRealValue(KW_UNIT_MM), 25.4f);
    EXPECT_FLOAT_EQ(a.getRealValue(KW_UNIT_PX), 96);
    EXPECT_TRUE(a > b && b < a && a >= a && !(a < a));
    EXPECT_TRUE(KwLength().isZero());
    EXPECT_FALSE(KwLength().isAuto());

    // The tolerance is in points: 0.001 * 72 / 25.4 is about 0.0028346. The 0.0009 mm below is
    // about 0.00255pt and passes, 0.01 mm is about 0.028pt and does not.
    const float eps = 0.0028346f; // 0.001 mm
    EXPECT_TRUE(KwLength(0.0009f, KW_UNIT_MM).isAlmostZero(eps));
    EXPECT_FALSE(KwLength(0.01f, KW_UNIT_MM).isAlmostZero(eps));
    EXPECT_TRUE(KwLength(-5).isAlmostZeroOrNegative(eps));
    // The difference of 0.002pt lies within the tolerance, the 0.01pt on the next line does not.
    EXPECT_TRUE(a.isAlmostEqual(KwLength(72.002f, KW_UNIT_PT), eps));
    EXPECT_FALSE(a.isAlmostEqual(KwLength(72.01f, KW_UNIT_PT), eps));

    // Auto stays auto and compares false with everything.
    KwLength au = KwLength::getAuto();
    EXPECT_TRUE((au + a).isAuto());
    // As with NaN, auto is not even equal to itself, so code has to ask isAuto instead of
    // comparing with getAuto.
    EXPECT_FALSE(au == au);
    EXPECT_FALSE(au < a || au > a);
    EXPECT_FALSE(au.isAlmostZero(1));
    EXPECT_FALSE(au.isAlmostZeroOrNegative(1));
    // These units need a context to become points, so the constructor answers auto and does not
    // keep the bare number.
    EXPECT_TRUE(KwLength(1.0f, KW_UNIT_EM).isAuto());
    EXPECT_TRUE(KwLength(1.0f, KW_UNIT_PERCENT).isAuto());
}

// A float becomes a length with its fraction, however it gets there; a
// double does not become one without the caller saying how it rounds.
static_assert(std::is_convertible_v<float, KwLength>);
static_assert(std::is_convertible_v<int, KwLength>);
// is_constructible covers explicit construction too, so even KwLength(x) with a double x does not
// compile.
static_assert(!std::is_constructible_v<KwLength, double>);
static_assert(!std::is_constructible_v<KwLength, long>);

TEST(KwLengthTest, FloatsKeepTheirFractions)
{
    // The parameter makes the compiler choose the implicit conversion. If a float went through the
    // int constructor, 10.9 would arrive as 10.
    auto implicitly = [](KwLength l) { return l.getValue(); };
    const float cases[] = { 595.2756f, 841.8898f, 10.9f, 0.25f, -3.5f, 1e20f };
    for (float f : cases) {
        EXPECT_EQ(KwLength(f).getValue(), f) << f;
        EXPECT_EQ(implicitly(f), f) << f;
        const KwLength assigned = f;
        EXPECT_EQ(assigned.getValue(), f) << f;
    }
    EXPECT_EQ(KwLength(10).getValue(), 10.0f);
    // Would fail if 0.5 were cut to 0 on its way into the length.
    EXPECT_TRUE(KwLength(0.5f) > KwLength(0));
}

namespace {

// Stands for types outside the KwRCObject family, whose pointers a value must refuse.
struct Plain {
    int x = 0;
};

// A value made from a pointer keeps exactly that pointer; the static checks
// show which pointers no longer make a value at all.
static_assert(sizeof(KwValue) == 8);
// Pointers to KwRCObject and to types derived from it are accepted, as the value can count
// references on them.
static_assert(std::is_constructible_v<KwValue, KwRCObject*>);
static_assert(std::is_constructible_v<KwValue, KwNamedValueMap*>);
static_assert(std::is_constructible_v<KwValue, Counted*>);
// Without this ban such pointers could still compile by turning into a boolean. Pointers to const
// are refused as well, even for a map.
static_assert(!std::is_constructible_v<KwValue, Plain*>);
static_assert(!std::is_constructible_v<KwValue, const Plain*>);
static_assert(!std::is_constructible_v<KwValue, void*>);
static_assert(!std::is_constructible_v<KwValue, const KwNamedValueMap*>);
static_assert(!std::is_constructible_v<KwValue, int*>);
static_assert(!std::is_constructible_v<KwValue, void (*)()>);
static_assert(!std::is_convertible_v<Plain*, KwValue>);

// Wraps leaf into the given number of compounds, working outwards, each holding the one before
// under "x". With 2 levels the result is {x: {x: leaf}}; with 0 it is the leaf itself.
KwValue chain(int32_t levels, const KwValue& leaf)
{
    KwValue v = leaf;
    for (int32_t i = 0; i < levels; ++i) {
        KwValue outer = KwValue::makeCompound();
        outer.setNamedItem(KwName(u"x"), v);
        v = outer;
    }
    return v;
}

} // namespace

TEST(KwValueTest, PointerPayloadsSurviveThePackedLayout)
{
    // Heap addresses use more than 32 bits here, so the high half of the
    // pointer must come back from the type word, and the type word must not
    // show it.
    int deleted = 0;
    {
        // The value made from c owns the object; c is kept only to compare addresses.
        Counted* c = new Counted(&deleted);
        KwValue v(c);
        EXPECT_EQ(v.getRCObject(), c);
        // No bits outside the kind and unit may show, although pointer bits are stored next to
        // them.
        EXPECT_EQ(v.getTypeWord() & ~KwValue::TYPE_MASK, 0u);
        EXPECT_TRUE(v.isObject());
        // Moving hands over the reference and leaves v null, so the object is released once, when
        // moved goes out of scope.
        KwValue moved = std::move(v);
        EXPECT_TRUE(v.isNull());
        EXPECT_EQ(moved.getRCObject(), c);
        KwValue text(UnicodeString(u"abc"), KW_UNIT_URI);
        EXPECT_EQ(text.getTypeWord(), uint32_t(KwValue::KIND_STRING | (KW_UNIT_URI << 3)));
        EXPECT_TRUE(text.isUriString());
        EXPECT_EQ(utf8(text.getStringValue()), "abc");
    }
    EXPECT_EQ(deleted, 1);
}

TEST(KwValueTest, CyclesAreRefusedAtAnyDepth)
{
    // Each case builds containers and then tries the insertion that would
    // close a cycle; the insertion must change nothing. An accepted cycle
    // would also leak, which the leak checker reports.
    struct Case {
        const char* name;
        // Builds the containers; answers the target and the value whose
        // insertion would close the cycle.
        std::function<std::pair<KwValue, KwValue>()> build;
    };
    auto compound = [] { return KwValue::makeCompound(); };
    auto array = [] { return KwValue::makeArray(); };
    auto set = [](KwValue& m, const KwValue& v) { m.setNamedItem(KwName(u"x"), v); };
    const Case cases[] = {
        {"map holds itself", [&] { KwValue a = compound(); return std::pair{a, a}; }},
        {"array holds itself", [&] { KwValue a = array(); return std::pair{a, a}; }},
        {"two maps",
         [&] {
             KwValue a = compound(), b = compound();
             set(a, b);
             // a already holds b, so putting a into b would close the circle.
             return std::pair{b, a};
         }},
        {"three maps",
         [&] {
             KwValue a = compound(), b = compound(), c = compound();
             set(a, b);
             set(b, c);
             return std::pair{c, a};
         }},
        {"map through an array",
         [&] {
             KwValue m = compound(), arr = array();
             // Puts a plain item in front, so the search for the target has to go on past the
             // first entry.
             arr.appendItem(KwValue(1));
             arr.appendItem(m);
             return std::pair{m, arr};
         }},
        {"array through a map",
         [&] {
             KwValue m = compound(), arr = array();
             set(m, arr);
             return std::pair{arr, m};
         }},
        {"chain of 300 maps",
         [&] {
             // The target is the innermost map and the value to insert is the outermost, so the
             // search has to go down 300 levels to find it.
             KwValue bottom = compound();
             KwValue top = bottom;
             for (int i = 0; i < 300; ++i) {
                 KwValue up = compound();
                 set(up, top);
                 top = up;
             }
             return std::pair{bottom, top};
         }},
        {"through one of two shared branches",
         [&] {
             // The same map lies under both branches, so a search from the top can reach the
             // target by two paths. Sharing by itself is allowed; only the insertion that leads
             // back is not.
             KwValue top = compound(), left = compound(), right = compound(), shared = compound();
             set(left, shared);
             set(right, shared);
             top.setNamedItem(KwName(u"l"), left);
             top.setNamedItem(KwName(u"r"), right);
             return std::pair{shared, top};
         }},
    };
    for (const Case& c : cases) {
        auto [target, closing] = c.build();
        // Target and closing share their containers with other values, so a refused insertion is
        // recognised by the unchanged number of items.
        int32_t before = target.isArray() ? target.getItemCount() : target.getNamedValueMap()->size();
        if (target.isArray())
            target.appendItem(closing);
        else
            target.setNamedItem(KwName(u"back"), closing);
        int32_t after = target.isArray() ? target.getItemCount() : target.getNamedValueMap()->size();
        EXPECT_EQ(after, before) << c.name;
    }

    // A container that only its own value holds, given itself.
    KwValue lone = KwValue::makeCompound();
    lone.setNamedItem(KwName(u"self"), lone);
    EXPECT_EQ(lone.getNamedValueMap()->size(), 0);
    KwValue loneList = KwValue::makeArray();
    loneList.appendItem(loneList);
    EXPECT_EQ(loneList.getItemCount(), 0);

    // Sharing without a cycle stays allowed: one compound under two keys and
    // in two arrays of the same parent.
    KwValue shared = KwValue::makeCompound();
    shared.setNamedItem(KwName(u"v"), KwValue(1));
    KwValue parent = KwValue::makeCompound();
    parent.setNamedItem(KwName(u"a"), shared);
    parent.setNamedItem(KwName(u"b"), shared);
    KwValue list = KwValue::makeArray();
    list.appendItem(shared);
    list.appendItem(parent);
    EXPECT_EQ(parent.getNamedValueMap()->size(), 2);
    EXPECT_EQ(list.getItemCount(), 2);
    // Each container prints its items joined by spaces: the shared compound gives "1", and the
    // parent gives "1 1" because it holds that compound twice.
    EXPECT_EQ(utf8(list.toString()), "1 1 1");
}

TEST(KwValueTest, EqualityAndTextStopAtTheDepthBound)
{
    // The chains below are built separately and share no container, so they can be equal only by
    // comparing their contents level by level.
    const KwValue leaf(KwName(u"leaf"));
    // Within the bound, separately built chains compare and print in full.
    KwValue a = chain(KwValue::MAX_DEPTH, leaf);
    KwValue b = chain(KwValue::MAX_DEPTH, leaf);
    EXPECT_EQ(a, b);
    EXPECT_EQ(utf8(a.toString()), "leaf");
    // The only difference is the innermost name, so the comparison must really get down to the
    // last allowed level.
    EXPECT_NE(a, chain(KwValue::MAX_DEPTH, KwValue(KwName(u"other"))));

    // One level more: the innermost container lies beyond the bound; it is
    // equal only to itself and left out of texts.
    KwValue c = chain(KwValue::MAX_DEPTH + 1, leaf);
    KwValue d = chain(KwValue::MAX_DEPTH + 1, leaf);
    // Both chains look the same, but their innermost containers are different objects beyond the
    // bound, where contents are no longer compared. Equality at such depth may therefore say no
    // for equal contents.
    EXPECT_NE(c, d);
    EXPECT_EQ(c, c);
    // The only text sits in the container that is left out, so nothing remains to print.
    EXPECT_EQ(utf8(c.toValueText()), "");
    KwValue e = KwValue::makeCompound();
    // A new top around the second container of c. From there down both values hold the very same
    // objects, so comparing by identity is enough.
    e.setNamedItem(KwName(u"x"), c.getNamedItem(KwName(u"x")));
    EXPECT_EQ(c, e); // same containers below the top

    // Much deeper nesting does not exhaust the stack.
    KwValue deep = chain(5000, leaf);
    // The chain is also freed when the test ends, so releasing nested containers must cope with
    // 5000 levels as well as printing and comparing do.
    EXPECT_EQ(utf8(deep.toCssText()), "");
    EXPECT_NE(deep, chain(5000, leaf));
}
