/*
 * Checks how the value records for colours, dashes, borders, fonts, icon fits, items, destinations
 * and actions are ordered and compared. Many records carry a precision index that sets how far two
 * floats may differ and still count as equal: index 1 allows about 0.1, index 2 about 0.01, and
 * index 0 nothing. Ordering goes field by field, and the first field that differs decides.
 * Destinations and actions are tested for equality or difference alone, each by the fields that
 * matter to its type.
 */
#include "PdfActionRecords.h"
#include "PdfDestination.h"
#include "PdfValueRecords.h"

#include <RynPdfOut/PdfTypes.h>

#include <gtest/gtest.h>

namespace {

// Components left out are zero, so rows for kinds with fewer components stay short and differ only
// where they say so.
PF_ColorTD color(int precision, int kind, float c1, float c2 = 0, float c3 = 0, float c4 = 0)
{
    PF_ColorTD c;
    c.precision = precision;
    c.kind = kind;
    c.c1 = c1;
    c.c2 = c2;
    c.c3 = c3;
    c.c4 = c4;
    return c;
}

TEST(PdfValueRecordsTest, ColoursOrderByKindThenComponentsWithTolerance)
{
    const struct {
        const char* what;
        PF_ColorTD a, b;
        bool less, greater; // a < b, b < a
    } cases[] = {
        {"rgb within 0.01", color(2, -100, 0.5f, 0.2f, 0.1f), color(2, -100, 0.505f, 0.2f, 0.1f),
            false, false},
        {"rgb beyond 0.01", color(2, -100, 0.5f, 0.2f, 0.1f), color(2, -100, 0.52f, 0.2f, 0.1f),
            true, false},
        {"rgb before gray", color(5, -100, 0.9f, 0.9f, 0.9f), color(5, -99, 0.1f), true, false},
        {"gray before cmyk", color(5, -99, 0.9f), color(5, -98, 0, 0, 0, 0), true, false},
        {"gray compares c1 only", color(5, -99, 0.5f, 1.0f), color(5, -99, 0.5f, 0.0f), false,
            false},
        {"cmyk compares c4", color(5, -98, 0, 0, 0, 0.2f), color(5, -98, 0, 0, 0, 0.3f), true,
            false},
        {"other kinds equal whatever the components", color(5, 3, 0.1f), color(5, 3, 0.9f),
            false, false},
        {"index 0 is exact", color(0, -99, 1.0f), color(0, -99, 1.000001f), true, false},
        // The tolerance comes from the left operand.
        {"left index 5 sees 0.05 as a difference, right index 1 does not", color(5, -99, 0.5f),
            color(1, -99, 0.55f), true, false},
    };
    // Both directions are checked because a false "less" alone could also mean "greater". Only
    // when both are false do the two colours count as equal in the ordering.
    for (const auto& c : cases) {
        EXPECT_EQ(c.a < c.b, c.less) << c.what;
        EXPECT_EQ(c.b < c.a, c.greater) << c.what;
    }
    EXPECT_TRUE(color(2, -100, 0.5f, 0.2f, 0.1f).equals(color(2, -100, 0.505f, 0.2f, 0.1f)));
    // All components are zero on both sides, so the kind alone makes these unequal.
    EXPECT_FALSE(color(5, -100, 0, 0, 0).equals(color(5, -99, 0)));
}

PdfFloatVec dash(std::vector<float> values, float extra, int precision = 5)
{
    PdfFloatVec v;
    v.precision = precision;
    v.values = std::move(values);
    v.extra = extra;
    return v;
}

TEST(PdfValueRecordsTest, DashListsCompareExactlyAndPhaseWithTolerance)
{
    // The list is compared first, element by element, and the phase counts only when the lists
    // tie. The precision index affects the phase alone: at index 1 a phase gap of 0.05 is ignored,
    // while list values 3.0 and 3.00001 still differ.
    const struct {
        const char* what;
        PdfFloatVec a, b;
        bool less, greater;
    } cases[] = {
        {"lists are exact even at index 1", dash({3.0f}, 0, 1), dash({3.00001f}, 0, 1), true,
            false},
        {"a prefix is less", dash({3, 2}, 0), dash({3, 2, 1}, 0), true, false},
        {"equal lists, phase within 0.1", dash({3}, 0.0f, 1), dash({3}, 0.05f, 1), false, false},
        {"equal lists, phase beyond", dash({3}, 0.0f, 1), dash({3}, 0.5f, 1), true, false},
        {"empty lists", dash({}, 0), dash({}, 0), false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a < c.b, c.less) << c.what;
        EXPECT_EQ(c.b < c.a, c.greater) << c.what;
    }
}

TEST(PdfValueRecordsTest, BordersOrderByStyleWidthAndDash)
{
    At_BorderTD a, b;
    a.precision = b.precision = 2;
    a.style = b.style = 1;
    a.width = 1.0f;
    // A gap of 0.004 is inside the 0.01 allowed at index 2, so the widths tie.
    b.width = 1.004f;
    EXPECT_TRUE(a.equals(b));
    // Compared as unsigned, -1 would be the largest style and sort last instead of first.
    b.style = -1; // styles compare signed
    EXPECT_TRUE(b < a);
    b.style = 1;
    // Style and width tie again, so the dash decides: the empty list of a is a prefix of {2} and
    // therefore less.
    b.dash = dash({2}, 0);
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(a.equals(b));
}

TEST(PdfValueRecordsTest, FontLineStylesCountOnlyWhenTheirBitIsSet)
{
    PF_FontTD a, b;
    a.name = b.name = u"Serif";
    a.size = 10;
    b.size = 10;
    a.line1.width = 1;
    b.line1.width = 5;
    // Each of the three line styles differs in another field, so whichever one a flag brings into
    // the comparison, the fonts become unequal.
    a.line2.style = 1;
    a.line3.color.kind = -100;
    // flags 0: every line style is ignored.
    EXPECT_TRUE(a.equals(b));

    // Each of the first three bits alone is enough to expose a difference; 0x01 selects no line
    // style, so the fonts stay equal.
    const struct {
        int32_t flags;
        bool equal;
    } cases[] = {{0x10, false}, {0x04, false}, {0x08, false}, {0x01, true}};
    for (const auto& c : cases) {
        // Both copies get the same flags, so a difference can only come from the line styles and
        // not from the flags themselves.
        PF_FontTD x = a, y = b;
        x.flags = y.flags = c.flags;
        EXPECT_EQ(x.equals(y), c.equal) << "flags " << c.flags;
    }

    // Name, then size within tolerance, then colour.
    PF_FontTD c = a, d = a;
    d.name = u"Sans";
    EXPECT_TRUE(d < c);
    d = a;
    d.precision = 1;
    d.size = 10.05f;
    EXPECT_FALSE(d < a);
    EXPECT_TRUE(a < d); // a's index 5 does not
}

TEST(PdfValueRecordsTest, FontRecordFilledFromTheCallersRecord)
{
    PL_FontTD in {};
    const char16_t name[] = u"DejaVu Sans";
    std::copy(std::begin(name), std::end(name), in.name);
    in.style = 0x14;
    in.weight = 700;
    in.size = 12.5f;
    in.color = {-100, 1, 0, 0, 0};
    in.underline = {2, 0.5f, {-99, 0.3f, 0, 0, 0}};
    PF_FontTD f;
    // Old dash values are planted here to show that assign clears them instead of leaving them
    // from an earlier use of the record.
    f.line2.dash.values = {1, 2};
    // The precision given here is passed down to the nested records: the font colour, the line
    // styles and the colour inside line2.
    f.assign(in, 2);
    EXPECT_EQ(f.precision, 2);
    EXPECT_EQ(f.name, UnicodeString(u"DejaVu Sans"));
    EXPECT_EQ(f.flags, 0x14);
    EXPECT_EQ(f.attributes, 700);
    EXPECT_FLOAT_EQ(f.size, 12.5f);
    EXPECT_EQ(f.color.precision, 2);
    EXPECT_EQ(f.color.kind, -100);
    EXPECT_EQ(f.line2.precision, 2);
    // The caller's underline lands in line2, with its style, width and colour.
    EXPECT_EQ(f.line2.style, 2);
    EXPECT_EQ(f.line2.color.precision, 2);
    EXPECT_FLOAT_EQ(f.line2.color.c1, 0.3f);
    // The dash list does not take the precision of 2 passed to assign; it has index 5.
    EXPECT_EQ(f.line2.dash.precision, 5);
    EXPECT_TRUE(f.line2.dash.values.empty());
    EXPECT_EQ(f.line3.precision, 2);
}

TEST(PdfValueRecordsTest, IconFitsAndItemsOrderFieldByField)
{
    PF_IconFitTD a, b;
    a.alignX = b.alignX = 0.5f;
    a.alignY = 0.5f;
    b.alignY = 0.500001f;
    EXPECT_TRUE(a.equals(b));
    b.fitBounds = true;
    // The alignments still tie within the tolerance, so the flag decides, and false sorts before
    // true.
    EXPECT_TRUE(a < b);
    // Starts again from equal records, so that the scale type is the only difference.
    b = a;
    b.scaleType = -1;
    EXPECT_TRUE(b < a);

    PF_ItemTD x, y;
    x.exportValue = y.exportValue = u"a";
    x.displayText = u"A";
    y.displayText = u"B";
    // The export values are equal, so the display text decides; the selected flag comes into play
    // only once both texts tie.
    EXPECT_TRUE(x < y);
    y.displayText = u"A";
    EXPECT_TRUE(x.equals(y));
    y.selected = true;
    EXPECT_TRUE(x < y);
}

TEST(PdfValueRecordsTest, DestinationsDifferByTheNumbersTheirTypeUses)
{
    PF_DestTD a;
    a.precision = 2;
    a.pageObject = 4;
    a.type = kPdfDestFitH;
    a.numbers[0] = 100;
    PF_DestTD b = a;
    b.numbers[0] = 100.004f;
    b.numbers[1] = 50; // FitH uses one number
    // Two changes are ignored for different reasons: 0.004 is within the tolerance of index 2, and
    // the second number is not used by this type at all.
    EXPECT_FALSE(PdfDestDiffers(a, b));
    b.numbers[0] = 100.5f;
    EXPECT_TRUE(PdfDestDiffers(a, b));
    // Copying a back before each change makes sure that one field alone causes the difference.
    b = a;
    b.byIndex = true;
    EXPECT_TRUE(PdfDestDiffers(a, b));
    b = a;
    b.pageGeneration = 1;
    EXPECT_TRUE(PdfDestDiffers(a, b));
    a.type = b.type = kPdfDestFit;
    b = a;
    b.numbers[0] = 3;
    // This type uses no numbers, so even a gap of 3 in the first one does not count.
    EXPECT_FALSE(PdfDestDiffers(a, b));
}

TEST(PdfValueRecordsTest, ActionRecordsCompareTheirOwnFields)
{
    PF_ActionUriTD u1 {u"http://a", 0}, u2 {u"http://a", 1};
    EXPECT_FALSE(PdfActionEquals(u1, u2));
    u2.isMap = 0;
    EXPECT_TRUE(PdfActionEquals(u1, u2));

    // Destinations of go-to actions are not compared.
    PF_ActionGotoTD g1, g2;
    g1.destName = g2.destName = u"chapter";
    g2.dest.pageObject = 9;
    // Equal names are enough here even though the page objects differ, so two such actions that
    // lead to different pages count as the same.
    EXPECT_TRUE(PdfActionEquals(g1, g2));
    PF_ActionGotoRTD r1, r2;
    r1.file = r2.file = u"other.pdf";
    r2.newWindow = 1;
    EXPECT_FALSE(PdfActionEquals(r1, r2));

    PF_ActionSoundTD s1, s2;
    s1.volume = 0.5f;
    // The nearest float to this value is not 0.5f, so the exact comparison sees two volumes; a
    // tolerance like that of the other records would hide the gap.
    s2.volume = 0.5000001f; // exactly the same volume is needed
    EXPECT_FALSE(PdfActionEquals(s1, s2));

    PF_ActionSubmitFormTD f1, f2;
    f1.url = f2.url = u"http://s";
    f1.fields = {u"a", u"b"};
    f2.fields = {u"a"};
    EXPECT_FALSE(PdfActionEquals(f1, f2)); // lists of other lengths
    f2.fields.push_back(u"b");
    EXPECT_TRUE(PdfActionEquals(f1, f2));
    f2.flags = 4;
    EXPECT_FALSE(PdfActionEquals(f1, f2));

    PF_ActionResetFormTD z1, z2;
    z1.fields = {u"a"};
    // One field against an empty list: the lengths already differ.
    EXPECT_FALSE(PdfActionEquals(z1, z2));

    PF_ActionThreadTD t1 {u"f", 1, 2}, t2 {u"f", 1, 3};
    EXPECT_FALSE(PdfActionEquals(t1, t2));

    // Each pair is an object number and a generation. Lists must agree in length and in both
    // numbers of each pair, so {1, 0} and {1, 1} are different references.
    EXPECT_TRUE(PdfRefListEquals({{1, 0}, {2, 0}}, {{1, 0}, {2, 0}}));
    EXPECT_FALSE(PdfRefListEquals({{1, 0}, {2, 0}}, {{1, 0}}));
    EXPECT_FALSE(PdfRefListEquals({{1, 0}}, {{1, 1}}));
}

} // namespace
