#include "PdfAnnotTestDoc.h"
#include "PdfAnnotations.h"
#include "PdfFontDoc.h"
#include "PdfFreeTextLayout.h"
#include "PdfImages.h"
#include "PdfPixelCheck.h"
#include "PdfSrgbIntent.h"

#include <RynPdfOut/PdfColorProfileLib.h>
#include <RynPdfOut/PdfInteractiveLib.h>
#include <RynPdfOut/PdfPaintLib.h>

#include <QpdfCheck.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The object an annotation's /AP /N names (through the appearance
// dictionary object of a FreeText annotation).
std::string annotAppearanceOf(const AnnotDoc& d, const std::string& annot)
{
    const size_t n = annot.find("/AP << /N ");
    if (n != std::string::npos)
        return d.object(std::stoi(annot.substr(n + 10)));
    const size_t ap = annot.find("/AP ");
    if (ap == std::string::npos)
        return "(no /AP)";
    const std::string dict = d.object(std::stoi(annot.substr(ap + 4)));
    return d.object(std::stoi(dict.substr(dict.find("/N ") + 3)));
}

// The content of a form object as squeezed by AnnotDoc::object.
std::string annotStreamOf(const std::string& form)
{
    const size_t at = form.find("stream ");
    const size_t end = form.rfind(" endstream");
    return at == std::string::npos || end == std::string::npos ? form : form.substr(at + 7, end - at - 7);
}

// Ink appearances: the stroke colour of the annotation (black without
// one), round caps, one subpath a path; form numbers after those the page
// registered; written once, also for a page kept open.
TEST(PdfAnnotAppearanceTest, InkAppearances)
{
    AnnotDoc d(PL_PDF15);
    d.page();
    int pageForm = 0;
    ASSERT_EQ(pl_BgnForm(d.doc, PL_RectangleTD {0, 0, 10, 10}), 0);
    ASSERT_EQ(pl_EndForm(d.doc, pageForm), 0);
    const float first[6] = {10, 10, 20, 30, 40, 30};
    const float second[2] = {50, 60};
    const PL_InkPathTD paths[2] = {{3, first}, {1, second}};
    PL_AtInkTD twoPaths {2, paths};
    PL_AtInkTD none {0, nullptr};

    ASSERT_EQ(pl_Annot_Bgn(d.doc, PL_Annot_Ink, 0, 0), 0);
    PL_CommDataTD blue = annotCommon(10, 20, 110, 70);
    blue.flags = 1;
    blue.color[2] = 1;
    ASSERT_EQ(pl_Annot_SetCommData(d.doc, &blue), 0);
    ASSERT_EQ(pl_Annot_SetInk(d.doc, &twoPaths, nullptr), 0);
    ASSERT_EQ(pl_Annot_Bgn(d.doc, PL_Annot_Ink, 0, 0), 0);
    ASSERT_EQ(pl_Annot_SetInk(d.doc, &none, nullptr), 0);
    pl_Annot_End(d.doc);
    // Forms count on after the appearances.
    int afterForm = 0;
    ASSERT_EQ(pl_BgnForm(d.doc, PL_RectangleTD {0, 0, 10, 10}), 0);
    ASSERT_EQ(pl_EndForm(d.doc, afterForm), 0);
    EXPECT_EQ(afterForm, pageForm + 3);
    d.closePage(true);

    // An Ink annotation added to the kept page is written at document
    // close, and so is its form.
    ASSERT_EQ(pl_Annot_Bgn(d.doc, PL_Annot_Ink, 1, 0), 0);
    ASSERT_EQ(pl_Annot_SetInk(d.doc, &twoPaths, nullptr), 0);
    pl_Annot_End(d.doc);
    d.close();

    const std::vector<std::string> annots = d.annotations();
    ASSERT_EQ(annots.size(), 3u);
    EXPECT_NE(annots[0].find("/InkList [ [ 10 10 20 30 40 30 ] [ 50 60 ] ] /AP << /N "), std::string::npos);
    const std::string form = annotAppearanceOf(d, annots[0]);
    EXPECT_EQ(form.substr(0, form.find("/Length")),
        "<</Type /XObject /Subtype /Form /BBox [ 10 20 110 70 ]/FormType 1 /Matrix [ 1 0 0 1 -10 -20 ] ");
    EXPECT_EQ(annotStreamOf(form), "0 0 1 RG 1 J 10 10 m 20 30 l 40 30 l S 50 60 m S");
    EXPECT_EQ(annotStreamOf(annotAppearanceOf(d, annots[1])), "0 0 0 RG 1 J");
    EXPECT_EQ(annotStreamOf(annotAppearanceOf(d, annots[2])), "0 0 0 RG 1 J 10 10 m 20 30 l 40 30 l S 50 60 m S");
    // The three forms follow the page's form in number.
    EXPECT_EQ(d.doc->xobjects().forms.count(pageForm + 1) + d.doc->xobjects().forms.count(pageForm + 2), 2u);
    EXPECT_TRUE(d.doc->annotations().annotAppearances.empty());
    EXPECT_QPDF_ACCEPTS(d.pdf, "ink-appearances");
}

// The number text of appearances and the colour operators in each space.
TEST(PdfAnnotAppearanceTest, NumbersAndColourOperators)
{
    struct RealCase {
        float x;
        int32_t precision;
        const char* text;
    };
    const RealCase reals[] = {
        {12.50f, 2, "12.5"}, {3.0f, 0, "3"}, {-0.004f, 2, "0"}, {0.126f, 2, "0.13"}, {-7.25f, 5, "-7.25"},
    };
    for (const RealCase& c : reals) {
        std::string out;
        PdfFormatReal(out, c.x, c.precision, false);
        EXPECT_EQ(out, c.text) << c.x << " at " << c.precision;
    }
    struct ColorCase {
        PF_ColorTD color;
        bool stroke;
        const char* text;
    };
    const ColorCase colors[] = {
        {{5, kPdfColorRGB, 0, 0, 1, 0}, true, "0 0 1 RG "},
        {{5, kPdfColorGray, 0.5f, 0, 0, 0}, false, "0.5 g "},
        // CMYK stays CMYK: its first three components as RGB would be
        // another colour.
        {{5, kPdfColorCMYK, 0, 1, 1, 0}, false, "0 1 1 0 k "},
        {{5, kPdfColorCMYK, 0.1f, 0, 0, 0.9f}, true, "0.1 0 0 0.9 K "},
        {{5, 0, 0.3f, 0.3f, 0.3f, 0}, true, "0 0 0 RG "},
    };
    for (const ColorCase& c : colors) {
        std::string out;
        PdfAppendColorOp(out, c.color, c.stroke, 5);
        EXPECT_EQ(out, c.text);
    }
    // Path pieces of appearance content, numbers in the given precision.
    std::string path;
    PdfAppendRect(path, 0, 0.5f, 100.26f, -3, 1);
    PdfAppendCurve(path, {1, 2, 3.333f, 4, 5, 6}, 2);
    EXPECT_EQ(path, "0 0.5 100.3 -3 re\n1 2 3.33 4 5 6 c\n");
}

// Words, lines and offsets of free text, with a measure of 10 units a
// character.
TEST(PdfAnnotAppearanceTest, FreeTextLines)
{
    const auto tenEach = [](std::u16string_view s) { return 10.0f * static_cast<float>(s.size()); };
    std::vector<std::u16string_view> tokens;
    PdfSplitWords(u"ab  cd\r\nx\u3042\u3043y", tokens);
    const std::vector<std::u16string_view> split
        = {u"ab", u" ", u" ", u"cd", u"\r", u"\n", u"x", u"\u3042", u"\u3043", u"y"};
    EXPECT_EQ(tokens, split);

    struct Case {
        const char16_t* text;
        float limit;
        std::vector<std::u16string> lines; // tokens joined
    };
    const Case cases[] = {
        // Words wrap; a space at the edge stays on its line.
        {u"aa bb cc", 50, {u"aa bb ", u"cc"}},
        // A word longer than the box is broken after the character that
        // reaches the edge.
        {u"abcdefgh", 35, {u"abcd", u"efgh"}},
        {u"ab abcdefgh", 35, {u"ab ", u"abcd", u"efgh"}},
        // Line breaks end lines and are not shown.
        {u"a\nb", 100, {u"a", u"b"}},
        {u"a\n\nb", 100, {u"a", u"", u"b"}},
        // Nothing fits: one character a line, never stuck.
        {u"abc", 0, {u"a", u"b", u"c"}},
    };
    for (const Case& c : cases) {
        std::vector<std::u16string_view> words;
        PdfSplitWords(c.text, words);
        std::vector<std::u16string> lines;
        std::vector<std::u16string_view> line;
        size_t next = 0;
        while (next < words.size() && lines.size() < 10) {
            float width = 0;
            next = PdfFillTextLine(words, next, c.limit, tenEach, line, width);
            std::u16string joined;
            for (std::u16string_view piece : line)
                joined += piece;
            EXPECT_FLOAT_EQ(width, tenEach(joined));
            lines.push_back(joined);
        }
        EXPECT_EQ(lines, c.lines) << "case " << (&c - cases);
    }
    EXPECT_EQ(PdfLineOffset(0, 100, 40), 3);
    EXPECT_EQ(PdfLineOffset(1, 100, 40), 30);
    EXPECT_EQ(PdfLineOffset(2, 100, 40), 60);
    EXPECT_EQ(PdfLineOffset(7, 100, 40), 0);
}

struct FreeTextCase {
    const char* what;
    float borderWidth;
    bool fill;
    int32_t alignment;
    PL_ColorTD textColor;
    const char16_t* contents;
    const char* da;
    const char* content; // the appearance stream
};

// One FreeText annotation over (10, 20)-(110, 70) in DejaVu Sans 10.
std::string freeTextRun(const FreeTextCase& c, AnnotDoc& d)
{
    d.page();
    EXPECT_EQ(pl_Annot_Bgn(d.doc, PL_Annot_FreeText, 0, 0), 0);
    PL_CommDataTD common = annotCommon(10, 20, 110, 70, c.contents);
    common.flags = 2 | (c.fill ? 1 : 0);
    common.color[0] = 1;
    common.color[1] = 1;
    common.color[2] = 0.5f;
    common.borderWidth = c.borderWidth;
    EXPECT_EQ(pl_Annot_SetCommData(d.doc, &common), 0);
    PL_AtFTextTD text {};
    text.font = fontRequest(u"DejaVu Sans", 0, 400, 10, c.textColor);
    text.alignment = c.alignment;
    EXPECT_EQ(pl_Annot_SetFText(d.doc, &text, nullptr), 0);
    pl_Annot_End(d.doc);
    d.closePage();
    d.close();
    const std::vector<std::string> annots = d.annotations();
    return annots.empty() ? std::string() : annots[0];
}

// The free-text appearance: frame and inset by border width, fill by
// colour, lines broken at the box edge, left offset 3, baselines one size
// apart and none at or below the bottom, /DA in the text colour's space.
TEST(PdfAnnotAppearanceTest, FreeTextAppearances)
{
    const FreeTextCase cases[] = {
        // Width 1: no frame and no inset; the first baseline one size
        // below the top (50 - 10); left lines start at 3.
        {"border 1, filled", 1, true, 0, {kPdfColorRGB, 0, 0, 1, 0}, u"Hi",
            "/F1 10 Tf 0 0 1 rg ",
            "/Tx BMC q 1 1 0.5 rg 0 0 100 50 re f 0 0 1 rg 0 0 1 RG BT /F1 10 Tf 3 40 Td(Hi) Tj ET Q EMC"},
        // Width 0: no frame either, an inset of 0; no colour, no paint.
        {"border 0, no fill", 0, false, 0, {kPdfColorGray, 0.5f, 0, 0, 0}, u"Hi",
            "/F1 10 Tf 0.5 g ",
            "/Tx BMC q 0.5 g 0.5 G BT /F1 10 Tf 3 40 Td(Hi) Tj ET Q EMC"},
        // Width 2: framed in the text colour, inset by 1; a CMYK text
        // colour keeps its space in /DA and in the drawing.
        {"border 2, CMYK text", 2, true, 2, {kPdfColorCMYK, 0, 1, 0, 0}, u"Hi",
            "/F1 10 Tf 0 1 0 0 k ", nullptr},
    };
    for (const FreeTextCase& c : cases) {
        AnnotDoc d(PL_PDF15);
        const std::string annot = freeTextRun(c, d);
        const size_t da = annot.find("/DA (");
        ASSERT_NE(da, std::string::npos) << c.what;
        std::string daText = annot.substr(da + 5, annot.find(')', da) - da - 5);
        // The resource name is the font's own; compare it as F1.
        const std::string form = annotAppearanceOf(d, annot);
        const size_t font = form.find("/Font << /");
        ASSERT_NE(font, std::string::npos) << form;
        const std::string name = form.substr(font + 10, form.find(' ', font + 10) - font - 10);
        auto renamed = [&](std::string text) {
            for (size_t at = text.find("/" + name + " "); at != std::string::npos; at = text.find("/" + name + " "))
                text.replace(at, name.size() + 1, "/F1");
            return text;
        };
        EXPECT_EQ(renamed(daText), c.da) << c.what;
        if (c.content) {
            EXPECT_EQ(renamed(annotStreamOf(form)), c.content) << c.what;
        }
        EXPECT_NE(form.find("/BBox [ 0 0 100 50 ]/FormType 1 /Matrix [ 1 0 0 1 0 0 ] /Resources"), std::string::npos)
            << form;
        // Procedure sets follow each other without blanks.
        const size_t procSet = form.find("/ProcSet [/");
        ASSERT_NE(procSet, std::string::npos) << form;
        EXPECT_EQ(form.find(' ', procSet + 9), form.find(']', procSet) + 1) << form;
        EXPECT_QPDF_ACCEPTS(d.pdf, "free-text");
    }
    // The framed case: stroke in the text colour, width 2, the text box
    // inset by 1, right-aligned.
    AnnotDoc d(PL_PDF15);
    const std::string annot = freeTextRun(cases[2], d);
    const std::string content = annotStreamOf(annotAppearanceOf(d, annot));
    EXPECT_NE(content.find("1 1 0.5 rg 0 1 0 0 K 2 w 1 1 98 48 re B 0 1 0 0 k BT"), std::string::npos) << content;
}

// Lines fill the box, a word wider than the box is broken, and text below
// the box is not shown.
TEST(PdfAnnotAppearanceTest, FreeTextWrapping)
{
    FreeTextCase c {"wrap", 1, false, 0, {kPdfColorRGB, 0, 0, 0, 0},
        u"Wide WWWWWWWWWWWWWWWWWW one two three four five six seven", "", nullptr};
    AnnotDoc d(PL_PDF15);
    const std::string content = annotStreamOf(annotAppearanceOf(d, freeTextRun(c, d)));
    // Baselines 40, 30, 20, 10: four lines; the fifth would stand at 0.
    std::vector<std::string> shown;
    for (size_t at = content.find('('); at != std::string::npos; at = content.find('(', at + 1))
        shown.push_back(content.substr(at + 1, content.find(')', at) - at - 1));
    ASSERT_GE(shown.size(), 4u) << content;
    EXPECT_EQ(shown[0], "Wide ");
    // DejaVu Sans W is 9.89 wide: the eleventh crosses the box width 100
    // and stays; the other seven start the next line.
    EXPECT_EQ(shown[1], "WWWWWWWWWWW");
    EXPECT_EQ(shown[2].substr(0, 8), "WWWWWWW ");
    EXPECT_EQ(content.find("seven"), std::string::npos) << content;
    EXPECT_NE(content.find("3 40 Td"), std::string::npos) << content;
    EXPECT_EQ(content.find(" 0 Td"), std::string::npos) << content;
}

// A FreeText annotation added to a page kept open is laid out at document
// close, in a stream of its own, and its font is written with the others.
TEST(PdfAnnotAppearanceTest, FreeTextOnAKeptPage)
{
    AnnotDoc d(PL_PDF15);
    d.page();
    d.closePage(true);
    ASSERT_EQ(pl_Annot_Bgn(d.doc, PL_Annot_FreeText, 1, 0), 0);
    PL_CommDataTD common = annotCommon(10, 20, 110, 70, u"Late words");
    ASSERT_EQ(pl_Annot_SetCommData(d.doc, &common), 0);
    PL_AtFTextTD text {};
    text.font = fontRequest(u"DejaVu Serif", 0, 400, 12, {kPdfColorRGB, 0, 0, 0, 0});
    ASSERT_EQ(pl_Annot_SetFText(d.doc, &text, nullptr), 0);
    pl_Annot_End(d.doc);
    d.close();
    const std::vector<std::string> annots = d.annotations();
    ASSERT_EQ(annots.size(), 1u);
    const std::string form = annotAppearanceOf(d, annots[0]);
    EXPECT_NE(annotStreamOf(form).find("(Late words) Tj"), std::string::npos) << form;
    const size_t font = form.find("/Font << /");
    ASSERT_NE(font, std::string::npos) << form;
    const size_t ref = form.find(' ', font + 10) + 1;
    EXPECT_NE(d.object(std::stoi(form.substr(ref))).find("/Type /Font"), std::string::npos);
    EXPECT_QPDF_ACCEPTS(d.pdf, "free-text-kept-page");
}

// In PDF/A the free-text appearance's font is embedded like every other
// font of the file (the appearance path once left it by name).
TEST(PdfAnnotAppearanceTest, FreeTextFontEmbeddedInPdfA)
{
    const std::string profile = srgbProfile();
    if (profile.empty())
        GTEST_SKIP() << "icc-profiles-free is not installed";
    AnnotDoc d(PL_PDFA1b);
    useSrgbIntent(d.doc, profile);
    FreeTextCase c { "archived", 1, false, 0, { kPdfColorRGB, 0, 0, 1, 0 }, u"Kept words", "", nullptr };
    const std::string annot = freeTextRun(c, d);
    ASSERT_FALSE(annot.empty()) << d.pdf;
    int descriptors = 0;
    for (int32_t n = 1; n < d.doc->xrefCount(); ++n) {
        const std::string object = d.object(n);
        if (object.find("/Type /FontDescriptor") == std::string::npos)
            continue;
        ++descriptors;
        EXPECT_NE(object.find("/FontFile2 "), std::string::npos) << object;
    }
    EXPECT_GT(descriptors, 0) << d.pdf;
    EXPECT_QPDF_ACCEPTS(d.pdf, "free-text-pdfa");
}

// pdftoppm draws the ink stroke and the free-text box with its text where
// their rectangles are.
TEST(PdfAnnotAppearanceTest, Pixels)
{
    PpmImage image;
    DRAW_OR_SKIP("annot-appearances", image, [](C_Pdf* doc) {
        ASSERT_EQ(pl_Annot_Bgn(doc, PL_Annot_Ink, 0, 0), 0);
        PL_CommDataTD ink = annotCommon(10, 10, 190, 40);
        ink.flags = 1;
        ink.color[0] = 1;
        ASSERT_EQ(pl_Annot_SetCommData(doc, &ink), 0);
        const float line[4] = {20, 25, 180, 25};
        PL_InkPathTD path {2, line};
        PL_AtInkTD record {1, &path};
        ASSERT_EQ(pl_Annot_SetInk(doc, &record, nullptr), 0);
        ASSERT_EQ(pl_Annot_Bgn(doc, PL_Annot_FreeText, 0, 0), 0);
        PL_CommDataTD box = annotCommon(20, 100, 180, 180, u"IIII");
        box.flags = 1 | 2;
        box.color[0] = 1;
        box.color[1] = 1;
        box.borderWidth = 1;
        ASSERT_EQ(pl_Annot_SetCommData(doc, &box), 0);
        PL_AtFTextTD text {};
        text.font = fontRequest(u"DejaVu Sans", 0, 400, 30, {kPdfColorRGB, 0, 0, 1, 0});
        ASSERT_EQ(pl_Annot_SetFText(doc, &text, nullptr), 0);
        pl_Annot_End(doc);
    });
    using namespace PdfPixels;
    // How many pixels of a colour stand in a rectangle of points.
    auto count = [&](int x1, int y1, int x2, int y2, const Rgb& colour) {
        int n = 0;
        for (int y = y1; y < y2; ++y) {
            for (int x = x1; x < x2; ++x)
                n += near(at(image, x, y), colour, 40) ? 1 : 0;
        }
        return n;
    };
    // The ink line at y 25, red, from x 20 to 180.
    EXPECT_GT(count(25, 23, 175, 27, Rgb {255, 0, 0}), 140);
    EXPECT_EQ(count(0, 0, 200, 20, Rgb {255, 0, 0}) + count(0, 30, 200, 200, Rgb {255, 0, 0}), 0);
    // The box is yellow, its text blue: the strokes of the I's from x 23
    // on, above the first baseline (180 - 30 = 150).
    EXPECT_TRUE(pixelIs(image, 170, 110, Rgb {255, 255, 0}));
    EXPECT_GT(count(23, 150, 70, 175, Rgb {0, 0, 255}), 100);
    EXPECT_EQ(count(0, 0, 200, 100, Rgb {0, 0, 255}), 0);
    EXPECT_TRUE(pixelIs(image, 10, 150, kWhite));
}

} // namespace
