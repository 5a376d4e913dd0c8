// The painter and the widget borders of form-field appearances, compared
// with the content they write operator by operator.

#include "PdfAcroFormBorders.h"
#include "PdfAcroFormDoc.h"
#include "PdfBasicException.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace PDFAcroForm {

namespace {

// The content with every run of blanks and line ends as one blank.
std::string drawingSqueeze(const std::string& content)
{
    // Extraction splits at any white space, so the expected texts do not depend on where the
    // writer breaks its lines. Empty content gives an empty string.
    std::istringstream in(content);
    std::string word, out;
    while (in >> word)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

// A number as the writer writes it at four decimals.
std::string drawingNumber(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.4f", v);
    std::string s = buffer;
    // Four decimals guarantee a point, so the loop stops there at the latest and zeros of the
    // whole part survive: 10 goes from "10.0000" to "10." and then "10", and 8.5 from "8.5000" to
    // "8.5".
    while (s.back() == '0')
        s.pop_back();
    if (s.back() == '.')
        s.pop_back();
    // A tiny negative value such as -0.00001 prints as "-0.0000" and is stripped to "-0", which is
    // expected as plain "0".
    return s == "-0" ? "0" : s;
}

// A circle of radius r about the origin, as the borders record it.
std::string drawingCircle(float r)
{
    // Distance of the Bezier control points from the ends of a quarter arc, 5.5227 for a radius of
    // 10. The product is taken in double and then narrowed to float, which can decide the last
    // printed decimal.
    const float k = static_cast<float>(0.55227 * r);
    auto n = [](float v) { return drawingNumber(v); };
    // Four curves run anticlockwise from (r, 0) through (0, r), (-r, 0) and (0, -r) back to the
    // start. The order and direction matter, since the tests compare text and not shapes.
    return n(r) + " 0 m " + n(r) + " " + n(k) + " " + n(k) + " " + n(r) + " 0 " + n(r) + " c " + n(-k)
        + " " + n(r) + " " + n(-r) + " " + n(k) + " " + n(-r) + " 0 c " + n(-r) + " " + n(-k) + " "
        + n(-k) + " " + n(-r) + " 0 " + n(-r) + " c " + n(k) + " " + n(-r) + " " + n(r) + " " + n(-k)
        + " " + n(r) + " 0 c";
}

// Settings of one border case. The defaults are a solid, unpressed text field of 100 by 20 with a
// white background and a black border, and each setter returns the object, so a table row names
// just what differs. A buttonStyle_ of -1 means that no style was chosen.
struct DrawingBorder {
    int32_t fieldType_ = PL_Field_Text;
    int32_t subtype_ = 0;
    int32_t state_ = 0;
    float w_ = 100, h_ = 20;
    PF_ColorTD background_ { 5, kPdfColorRGB, 1, 1, 1, 0 };
    PF_ColorTD border_ { 5, kPdfColorRGB, 0, 0, 0, 0 };
    int32_t buttonStyle_ = -1;
    std::vector<float> dash_;

    DrawingBorder& fieldType(int32_t v) { fieldType_ = v; return *this; }
    DrawingBorder& subtype(int32_t v) { subtype_ = v; return *this; }
    DrawingBorder& state(int32_t v) { state_ = v; return *this; }
    DrawingBorder& size(float w, float h) { w_ = w; h_ = h; return *this; }
    DrawingBorder& background(PF_ColorTD v) { background_ = v; return *this; }
    DrawingBorder& border(PF_ColorTD v) { border_ = v; return *this; }
    DrawingBorder& buttonStyle(int32_t v) { buttonStyle_ = v; return *this; }
    DrawingBorder& dash(std::vector<float> v) { dash_ = std::move(v); return *this; }
};

// Turns the settings of a case into the parameter record that makeBorder takes, with the box at
// the origin and a border width of 1. The expected coordinates in the tests below rest on both.
CBorderParam drawingParam(const DrawingBorder& b)
{
    CBorderParam p;
    p.fieldType = b.fieldType_;
    p.box = { 5, 0, 0, b.w_, b.h_ };
    p.style.style = b.subtype_;
    p.style.width = 1;
    p.style.dash.values = b.dash_;
    // Set to 1 only with a dash; the dashed case expects "[ 3 2 ] 1 d".
    p.style.dash.extra = b.dash_.empty() ? 0 : 1;
    p.background = b.background_;
    p.borderColor = b.border_;
    p.state = b.state_;
    // Without a chosen style the record keeps its own initial value.
    if (b.buttonStyle_ >= 0)
        p.buttonStyle = b.buttonStyle_;
    // The green of the font is there to be recognised: the dot of a radio button is expected in "0
    // 0.5 0 rg", so it takes the font's colour and not the border's.
    p.font = acroFormFont(u"DejaVu Sans", 10, { kPdfColorRGB, 0, 0.5f, 0, 0 });
    return p;
}

} // namespace

TEST(PdfAcroFormDrawingTest, PainterKeepsItsTextPositionWithTheGraphicsState)
{
    AcroFormDoc d;
    ASSERT_EQ(d.setFont(u"DejaVu Sans", 10), 0);
    // Drops whatever the setup wrote, so that the comparison further down sees the painter's
    // operators alone.
    d.take();
    CPainter painter(*d.doc);
    // Relative moves add up.
    painter.moveText(2, 0);
    // Read from the document's graphics state and not through the painter, which shows that the
    // position is kept there.
    EXPECT_EQ(d->currentGraphicsState()->text.lineStart[0], 2);
    EXPECT_EQ(d->currentGraphicsState()->text.lineStart[1], 0);
    painter.moveText(0, -12);
    EXPECT_EQ(d->currentGraphicsState()->text.lineStart[0], 2);
    EXPECT_EQ(d->currentGraphicsState()->text.lineStart[1], -12);
    // "q" saves the position; "Q" brings it back.
    painter.pushState();
    painter.moveText(5, 5);
    // The move adds to the position that was current at the push: 2 + 5 = 7.
    EXPECT_EQ(painter.textX(), 7);
    painter.popState();
    EXPECT_EQ(painter.textX(), 2);
    EXPECT_EQ(painter.textY(), -12);
    // With no position saved, "Q" still restores the graphics state and the
    // position stays.
    ASSERT_EQ(d->saveGraphicsState(), 0);
    painter.popState();
    EXPECT_EQ(painter.textX(), 2);
    EXPECT_EQ(painter.textY(), -12);
    // The first pair is the painter's push and pop, the second the direct save and the pop after
    // it. The text moves leave no operator of their own in the content.
    EXPECT_EQ(drawingSqueeze(d.take()), "q Q q Q");
    // The absolute flag sets the position.
    painter.setAbsolute(true);
    painter.moveText(30, 40);
    // A relative move would have ended at (32, 28), from (2, -12) plus (30, 40).
    EXPECT_EQ(painter.textX(), 30);
    EXPECT_EQ(painter.textY(), 40);
}

// A stroke is centred on its path, so the rectangle is moved in by half the line width on each
// side to keep the stroke inside the box. For a width of 4, the corner goes from (10, 20) to (12,
// 22) and the size from 100 by 50 to 96 by 46. A width of zero or less leaves the box unchanged.
TEST(PdfAcroFormDrawingTest, PainterRecordsRectanglesAndStrokeInsets)
{
    AcroFormDoc d;
    CPainter painter(*d.doc);
    const PF_RectangleTD box { 5, 10, 20, 100, 50 };
    struct Case {
        float lineWidth;
        const char* want;
    } const cases[] = {
        { 0, "10 20 100 50 re f" },
        { -1, "10 20 100 50 re f" },
        { 1, "10.5 20.5 99 49 re f" },
        { 4, "12 22 96 46 re f" },
    };
    for (const Case& c : cases) {
        painter.strokeRect(box, c.lineWidth);
        painter.paint(PL_Op_f);
        // One document serves all cases, because take returns only what was added since the last
        // call.
        EXPECT_EQ(drawingSqueeze(d.take()), c.want) << c.lineWidth;
    }
}

TEST(PdfAcroFormDrawingTest, PainterFailuresThrowWithTheWritersCode)
{
    AcroFormDoc d;
    CPainter painter(*d.doc);
    try {
        painter.setColor(99, 0);
        // Reached only when setColor returns normally.
        FAIL() << "an unknown colour operator must throw";
    } catch (const BasicException& e) {
        // The exception text ends in the writer's error code, so the code is checked through the
        // message.
        EXPECT_STREQ(e.what(), "error value returned error value: 3307");
    }
    // What reports nothing: a form that does not exist.
    PF_RectangleTD box { 5, 1, 2, 3, 4 };
    painter.formBox(42, box);
    EXPECT_EQ(box.x2, 3) << "the box stays as it was";
    painter.putForm(42, 0, 0, 10, 10);
    // Unlike the bad colour operator, a missing form does not throw: the code stays in the
    // document's lastError.
    EXPECT_EQ(d->lastError, 3359);
    // Neither the rejected colour nor the missing form may leave anything in the content.
    EXPECT_EQ(drawingSqueeze(d.take()), "");
}

TEST(PdfAcroFormDrawingTest, RegisteringLatin1KeepsTheMissingGlyphOption)
{
    // Both starting values are tried, since code that always ended with the same setting would
    // pass with one of them.
    for (bool option : { false, true }) {
        AcroFormDoc d;
        ASSERT_EQ(d.setFont(u"DejaVu Sans", 10), 0);
        d->options.missGlyph = option;
        CPainter painter(*d.doc);
        // DejaVu Sans has every Latin-1 glyph: the measure succeeds.
        EXPECT_NO_THROW(painter.registerLatin1());
        EXPECT_EQ(d->options.missGlyph, option);
    }
    for (bool option : { false, true }) {
        // Without a font there is nothing to measure, and the option is
        // back all the same.
        AcroFormDoc d;
        d->options.missGlyph = option;
        CPainter painter(*d.doc);
        EXPECT_NO_THROW(painter.registerLatin1());
        EXPECT_EQ(d->options.missGlyph, option);
    }
}

TEST(PdfAcroFormDrawingTest, BordersByStyleAndState)
{
    // Stands for no colour: the cases using it expect no fill, or neither shades nor outline.
    const PF_ColorTD none { 5, 0, 0, 0, 0, 0 };
    // The dark bevel shade takes 0.25 off the gray, 0.8 - 0.25 = 0.55, and is written as three
    // equal RGB components.
    const PF_ColorTD gray { 5, kPdfColorGray, 0.8f, 0, 0, 0 };
    // Pressing adds 0.25 to the black component, 0.1 + 0.25 = 0.35, and leaves the other three
    // alone.
    const PF_ColorTD cmyk { 5, kPdfColorCMYK, 0, 0.2f, 0.4f, 0.1f };
    // The shade polygons of a 100 by 20 box with a width of 1.
    const std::string upperLeft = "1 1 m 1 19 l 99 19 l 98 18 l 2 18 l 2 2 l f";
    // Both shades are L-shaped bands one unit wide. The outer edge lies 1 from the box, just
    // inside the outline, and the inner edge 2 from it; the two bands meet at the corners (1, 1)
    // to (2, 2) and (98, 18) to (99, 19).
    const std::string lowerRight = "99 19 m 99 1 l 1 1 l 2 2 l 98 2 l 98 18 l f";
    // Inset by half the width of 1, the stroke covers the outermost unit of the box.
    const std::string outline = "0 0 0 RG 0.5 0.5 99 19 re s";
    const std::string white = "1 1 1 rg 0 0 100 20 re f ";
    // White less 0.25 in each component.
    const std::string pressed = "0.75 0.75 0.75 rg 0 0 100 20 re f ";
    // States 2 and 3 count as pressed and 4 does not. Pressing darkens the background of solid and
    // inset borders, while a beveled one swaps its shades over an unchanged background and an
    // underlined one looks the same as before.
    struct Case {
        const char* what;
        DrawingBorder border;
        std::string want;
    } const cases[] = {
        { "beveled, normal: light upper left, dark lower right", DrawingBorder().subtype(2).state(0),
            white + "1 g " + upperLeft + " 0.75 0.75 0.75 rg " + lowerRight + " " + outline },
        { "beveled, down: the shades swap", DrawingBorder().subtype(2).state(2),
            white + "0.75 0.75 0.75 rg " + upperLeft + " 1 g " + lowerRight + " " + outline },
        { "inset, normal", DrawingBorder().subtype(3).state(0),
            white + "0.5 g " + upperLeft + " 0.75 g " + lowerRight + " " + outline },
        { "inset, down: darker background, black and white shades", DrawingBorder().subtype(3).state(3),
            pressed + "0 g " + upperLeft + " 1 g " + lowerRight + " " + outline },
        { "solid, down: darker background", DrawingBorder().subtype(0).state(2), pressed + outline },
        { "solid, normal", DrawingBorder().subtype(0).state(0), white + outline },
        { "solid, rollover: not pressed", DrawingBorder().subtype(0).state(4), white + outline },
        { "dashed: the dash before the outline", DrawingBorder().subtype(1).state(0).dash(std::vector<float>{ 3, 2 }),
            white + "0 0 0 RG [ 3 2 ] 1 d 0.5 0.5 99 19 re s" },
        { "solid with a dash in its style: no dash", DrawingBorder().subtype(0).state(0).dash(std::vector<float>{ 3, 2 }),
            white + outline },
        { "underline", DrawingBorder().subtype(4).state(2), white + "0 0 0 RG 0 0.5 m 100 0.5 l s" },
        { "beveled without border colour: no shades, no outline",
            DrawingBorder().subtype(2).state(0).border(none), white.substr(0, white.size() - 1) },
        { "no background, no border: nothing", DrawingBorder().subtype(0).background(none).border(none), "" },
        // A gray background's dark shade is its own gray, darker.
        { "beveled on gray", DrawingBorder().subtype(2).state(0).background(gray),
            "0.8 g 0 0 100 20 re f 1 g " + upperLeft + " 0.55 0.55 0.55 rg " + lowerRight + " " + outline },
        // A pressed CMYK background gets more black, not less colour.
        { "solid on CMYK, down", DrawingBorder().subtype(0).state(3).background(cmyk),
            "0 0.2 0.4 0.35 k 0 0 100 20 re f " + outline },
    };
    for (const Case& c : cases) {
        // A new document for each case keeps colours and dashes set by one border from reaching
        // the next.
        AcroFormDoc d;
        auto painter = std::make_shared<CPainter>(*d.doc);
        makeBorder(drawingParam(c.border), painter)->paint();
        EXPECT_EQ(drawingSqueeze(d.take()), c.want) << c.what;
    }
}

// With the circle style, the background, ring and dot are circles about the origin, moved to the
// middle of the box by "1 0 0 1 10 10 cm" inside a q and Q pair. State 1 draws no dot, while 0 and
// 2 do. The background circle has half the box size as its radius, 20 / 2 = 10.
TEST(PdfAcroFormDrawingTest, RadioButtonCircles)
{
    // A 20 by 20 radio button with a circle style, border width 1.
    const std::string background = "1 1 1 rg q 1 0 0 1 10 10 cm " + drawingCircle(10) + " f Q";
    // The ring is stroked with a width of 1, so its radius is 10 - 0.5 = 9.5 and its outer edge
    // meets the edge of the background.
    const std::string ring = "0 0 0 RG q 1 0 0 1 10 10 cm " + drawingCircle(9.5f) + " s Q";
    // (20 - 2) / 4 = 4.5.
    const std::string dot = "0 0.5 0 rg q 1 0 0 1 10 10 cm " + drawingCircle(4.5f) + " f Q";
    struct Case {
        const char* what;
        DrawingBorder border;
        std::string want;
    } const cases[] = {
        { "off: background and ring, no dot", DrawingBorder().fieldType(1).state(1).buttonStyle(2).size(20, 20),
            background + " " + ring },
        { "on: the dot of radius (d - 2w) / 4", DrawingBorder().fieldType(1).state(0).buttonStyle(2).size(20, 20),
            background + " " + ring + " " + dot },
        { "down on, underline subtype: darker background",
            DrawingBorder().fieldType(1).subtype(4).state(2).buttonStyle(2).size(20, 20),
            "0.75 0.75 0.75 rg q 1 0 0 1 10 10 cm " + drawingCircle(10) + " f Q " + ring + " " + dot },
        { "a gray background is not drawn on a circle",
            DrawingBorder().fieldType(1).state(1).background({ 5, kPdfColorGray, 1, 0, 0, 0 }).buttonStyle(2).size(20, 20),
            ring },
    };
    for (const Case& c : cases) {
        AcroFormDoc d;
        auto painter = std::make_shared<CPainter>(*d.doc);
        makeBorder(drawingParam(c.border), painter)->paint();
        EXPECT_EQ(drawingSqueeze(d.take()), c.want) << c.what;
    }

    // Beveled: two half rings turned by 45 degrees, stroked in the shades,
    // and a smaller dot.
    AcroFormDoc d;
    auto painter = std::make_shared<CPainter>(*d.doc);
    makeBorder(drawingParam(DrawingBorder().fieldType(1).subtype(2).state(0).buttonStyle(2).size(20, 20)),
        painter)
        ->paint();
    // Only the telling parts are searched for, not the whole content. The half rings start at 8.5
    // and -8.5, that is 10 less one and a half widths, which puts them just inside the outer ring;
    // 0.7071 is the sine and cosine of 45 degrees.
    const std::string content = drawingSqueeze(d.take());
    EXPECT_NE(content.find("1 G q 0.7071 0.7071 -0.7071 0.7071 10 10 cm 8.5 0 m"), std::string::npos) << content;
    EXPECT_NE(content.find("0.75 0.75 0.75 RG q 0.7071 0.7071 -0.7071 0.7071 10 10 cm -8.5 0 m"),
        std::string::npos)
        << content;
    // With the bevel taking a second width on each side, the dot shrinks to (20 - 4) / 4 = 4.
    EXPECT_NE(content.find(drawingCircle(4) + " f Q"), std::string::npos) << "radius (d - 4w) / 4: " << content;
}

// Checks the rectangles that a border leaves for its content, without painting. The bounds lose
// one width on each side, 100 - 2 = 98 and 20 - 2 = 18, and the beveled content loses two, giving
// 96 by 16. The expected text width is the content width less four insets: 98 - 4 = 94, and 96 - 8
// = 88 for the beveled border.
TEST(PdfAcroFormDrawingTest, BorderGeometry)
{
    struct Case {
        const char* what;
        int32_t subtype;
        float inset;
        Bounds bounds, content;
        float textWidth;
    } const cases[] = {
        { "solid", 0, 1, { 1, 1, 98, 18 }, { 1, 1, 98, 18 }, 94 },
        { "beveled: content two widths in, bounds one", 2, 2, { 1, 1, 98, 18 }, { 2, 2, 96, 16 }, 88 },
        { "underline", 4, 1, { 1, 1, 98, 18 }, { 1, 1, 98, 18 }, 94 },
    };
    for (const Case& c : cases) {
        AcroFormDoc d;
        auto border = makeBorder(drawingParam(DrawingBorder().subtype(c.subtype)), std::make_shared<CPainter>(*d.doc));
        // Exact comparison works here because the expected values are whole numbers that a float
        // holds exactly.
        EXPECT_EQ(border->getInset(), c.inset) << c.what;
        EXPECT_EQ(border->bounds.x, c.bounds.x) << c.what;
        EXPECT_EQ(border->bounds.w, c.bounds.w) << c.what;
        EXPECT_EQ(border->bounds.h, c.bounds.h) << c.what;
        const Bounds content = border->getContentRect();
        EXPECT_EQ(content.x, c.content.x) << c.what;
        EXPECT_EQ(content.y, c.content.y) << c.what;
        EXPECT_EQ(content.w, c.content.w) << c.what;
        EXPECT_EQ(content.h, c.content.h) << c.what;
        EXPECT_EQ(border->getTextWidth(), c.textWidth) << c.what;
    }
    AcroFormDoc d;
    try {
        // The result is not kept: the unknown subtype must be refused when the border is made,
        // before anything is painted.
        makeBorder(drawingParam(DrawingBorder().subtype(7)), std::make_shared<CPainter>(*d.doc));
        FAIL() << "subtype 7 has no border";
    } catch (const BasicException& e) {
        EXPECT_STREQ(e.what(), "Unknown border style 7");
    }
    // A circle-style radio button has its circle whatever the subtype.
    EXPECT_NO_THROW(makeBorder(
        drawingParam(DrawingBorder().fieldType(1).subtype(7).buttonStyle(2)), std::make_shared<CPainter>(*d.doc)));
}

} // namespace PDFAcroForm
