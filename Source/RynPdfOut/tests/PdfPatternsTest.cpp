// Tiling and shading patterns: definition, sharing, selection as a colour
// and what pdftoppm paints with them.

#include "PdfErrors.h"
#include "PdfPixelCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// A shading from red to blue along x, painted by nothing yet.
int patShading(C_Pdf* doc)
{
    // pl_InitFunction hands out the record through f and pl_FreeFunction takes it back below;
    // entries not set in between keep what pl_InitFunction put there.
    PL_FunctionTD* f = nullptr;
    EXPECT_EQ(pl_InitFunction(doc, PL_FunExponential, 1, 3, &f), 0);
    f->domain[1] = 1;
    f->flags = PL_FunC0 | PL_FunC1;
    f->c0[0] = 1;
    f->c1[2] = 1;
    // With exponent 1 the colour changes linearly: half way along the domain it is (0.5, 0, 0.5).
    f->n = 1;
    int function = 0;
    EXPECT_EQ(pl_CreateFunction(doc, f, function), 0);
    // The record can go before the shading is made, because the shading refers to the function by
    // its handle.
    pl_FreeFunction(doc, &f);
    PL_ShadingTD s {};
    s.shadingType = 2;
    s.colorFamily = PL_CS_DeviceRGB;
    s.coordsCount = 4;
    // The other three coordinates stay 0 from the braces, so the axis runs from (0, 0) to (100,
    // 0).
    s.coords[2] = 100;
    s.functionCount = 1;
    // Points at a local variable, so the record may only be used until this helper returns.
    s.functions = &function;
    int handle = 0;
    EXPECT_EQ(pl_CreateShading(doc, &s, handle), 0);
    return handle;
}

// A tiling pattern of a 10 by 10 cell holding a 5 by 5 square.
int patTiling(C_Pdf* doc, int paintType)
{
    PL_Pattern1TD p {};
    p.paintType = paintType;
    p.tilingType = 1;
    p.bbox[2] = p.bbox[3] = 10;
    // The steps equal the cell size, so the cells meet without gaps or overlap and the square
    // covers a quarter of each cell.
    p.xStep = p.yStep = 10;
    // The capture pointer is set from here until pl_EndPattern1, and the two checks on it pin that
    // down. What is drawn in between makes up the cell.
    EXPECT_EQ(pl_BgnPattern1(doc, &p), 0);
    EXPECT_NE(p.capture, nullptr);
    // Only paint type 1 carries its own colour. Paint type 2 is a bare shape that gets its colour
    // when it is selected, so none may be set in its cell.
    if (paintType == 1)
        pl_SetColor(doc, PL_Op_rg, 0, 0.5f, 0, 0);
    pl_Rect(doc, 0, 0, 5, 5);
    pl_Paint(doc, PL_Op_f, 0);
    int handle = 0;
    EXPECT_EQ(pl_EndPattern1(doc, &p, handle), 0);
    EXPECT_EQ(p.capture, nullptr);
    return handle;
}

// Makes line breaks blanks, so that an expected run of entries is found wherever the writer broke
// the line.
std::string patFlat(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

TEST(PdfPatternsTest, ShadingPatternsShareAndOnlySelectedOnesAreWritten)
{
    PdfPageDoc d;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    const int shading = patShading(d.doc);
    PL_Pattern2TD p { shading, 0, {} };
    int a = 0, b = 0, c = 0;
    ASSERT_EQ(pl_CreatePattern2(d.doc, &p, a), 0);
    ASSERT_EQ(pl_CreatePattern2(d.doc, &p, b), 0);
    EXPECT_EQ(a, b) << "same shading and matrix";
    // Same shading, but a matrix that moves it by 50 along x, so it may not share the handle of
    // the first two.
    PL_Pattern2TD moved { shading, 1, { 1, 0, 0, 1, 50, 0 } };
    ASSERT_EQ(pl_CreatePattern2(d.doc, &moved, c), 0);
    EXPECT_NE(a, c);
    // Only one shading exists, so the next number up names none. The null record after it gets a
    // different code.
    PL_Pattern2TD unknown { shading + 1, 0, {} };
    int none = 0;
    EXPECT_EQ(pl_CreatePattern2(d.doc, &unknown, none), 3355);
    EXPECT_EQ(pl_CreatePattern2(d.doc, nullptr, none), 3324);
    // The handle c is the second distinct pattern, hence PAT2 in the content. The repeated call
    // succeeds but writes nothing, since the pattern is already the current fill colour.
    ASSERT_EQ(pl_SetPattern(d.doc, c, PL_Op_scn, nullptr), 0);
    ASSERT_EQ(pl_SetPattern(d.doc, c, PL_Op_scn, nullptr), 0);
    pl_Rect(d.doc, 0, 0, 100, 100);
    pl_Paint(d.doc, PL_Op_f, 0);
    EXPECT_EQ(occurrences(d.content(), "/PAT2 scn"), 1u) << "selected once: " << d.content();
    EXPECT_NE(d.content().find("/Pattern cs /PAT2 scn"), std::string::npos) << d.content();
    // Only two patterns were created, so 7 names none of them.
    EXPECT_EQ(pl_SetPattern(d.doc, 7, PL_Op_SCN, nullptr), 3356);
    EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), u"Empty Pattern Error");
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    const std::string file = d.close();
    // Only the searches use the flattened copy; checkedPdfInfo gets the bytes as they were
    // written.
    const std::string pdf = patFlat(file);
    EXPECT_EQ(occurrences(pdf, "/PatternType 2"), 1u) << "the unselected pattern is not written";
    EXPECT_NE(pdf.find("/Matrix [ 1 0 0 1 50 0 ]"), std::string::npos) << pdf;
    EXPECT_EQ(occurrences(pdf, "/ShadingType 2"), 1u) << "its shading is written once";
    checkedPdfInfo(file, "patterns-shading");
}

// Selects each tiling pattern twice in the same way. The first call must write the colour space,
// any components and the name; the second must write nothing more. An uncoloured pattern without a
// colour must fail both times.
TEST(PdfPatternsTest, TilingPatternSelection)
{
    struct Case {
        const char* what;
        int paintType;
        PL_ColorTD colour;
        bool giveColour;
        PL_ERROR result;
        const char* content;
    };
    const Case cases[] = {
        { "coloured: the Pattern space, then the name", 1, {}, false, 0, "/Pattern cs /PAT1 scn" },
        { "uncoloured with RGB: a Pattern space over RGB, then the three components", 2,
            { PL_CS_DeviceRGB, 1, 0.5f, 0, 0 }, true, 0, "/CS1 cs 1 0.5 0 /PAT1 scn" },
        { "uncoloured with gray: one component", 2, { PL_CS_DeviceGray, 0.25f, 0, 0, 0 }, true, 0,
            "/CS1 cs 0.25 /PAT1 scn" },
        { "uncoloured without a colour", 2, {}, false, 3345, "" },
    };
    for (const Case& c : cases) {
        PdfPageDoc d;
        ASSERT_EQ(pl_CreatePage(d.doc), 0);
        const int handle = patTiling(d.doc, c.paintType);
        PL_ColorTD colour = c.colour;
        EXPECT_EQ(
            pl_SetPattern(d.doc, handle, PL_Op_scn, c.giveColour ? &colour : nullptr), c.result)
            << c.what;
        EXPECT_EQ(
            pl_SetPattern(d.doc, handle, PL_Op_scn, c.giveColour ? &colour : nullptr), c.result)
            << c.what;
        if (c.result) {
            EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), u"Empty Color Error");
        } else {
            EXPECT_EQ(occurrences(d.content(), "/PAT1 scn"), 1u) << c.what << ": " << d.content();
            EXPECT_NE(d.content().find(c.content), std::string::npos)
                << c.what << ": " << d.content();
        }
        // Also runs after a refused selection, to show that the page can still be painted and
        // closed.
        pl_Rect(d.doc, 0, 0, 100, 100);
        pl_Paint(d.doc, PL_Op_f, 0);
        ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
        const std::string file = d.close();
        const std::string pdf = patFlat(file);
        // Checked in the refused case too: unlike a shading pattern, a tiling pattern is in the
        // file even when no selection of it succeeded. The matrix left at zero in the record is
        // written as the identity.
        EXPECT_NE(
            pdf.find("/PatternType 1 /PaintType " + std::to_string(c.paintType)
                + " /TilingType 1 /BBox [ 0 0 10 10 ] /XStep 10 /YStep 10 /Matrix [ 1 0 0 1 0 0 ]"),
            std::string::npos)
            << c.what << "\n"
            << pdf;
        checkedPdfInfo(file, "patterns-tiling");
    }
}

TEST(PdfPatternsTest, EndingWithoutABeginningIsRefused)
{
    PdfPageDoc d;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    // The capture is null in a zeroed record, which stands for an end without a beginning.
    PL_Pattern1TD never {};
    int handle = 0;
    EXPECT_EQ(pl_EndPattern1(d.doc, &never, handle), 3324);
    EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), u"Empty Pointer Error");
    // A pointer that no beginning gave is never followed.
    alignas(PdfTilingCapture) unsigned char junk[sizeof(PdfTilingCapture)] = {};
    // The storage has the size and alignment of a real capture, so the pointer is not null and a
    // null check alone would not refuse it.
    never.capture = reinterpret_cast<PdfTilingCapture*>(junk);
    EXPECT_EQ(pl_EndPattern1(d.doc, &never, handle), 3324);
    EXPECT_EQ(pl_EndPattern1(d.doc, nullptr, handle), 3324);
    EXPECT_EQ(pl_BgnPattern1(d.doc, nullptr), 3324);
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    d.close();
}

TEST(PdfPatternsTest, DefinitionClosesTheTextObjectOfThePage)
{
    PdfPageDoc d;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    ASSERT_EQ(d->enterContentState(2), 0); // a text operator opens "BT"
    EXPECT_EQ(d->page.content.state, kPdfContentText);
    // The definition comes while a text object is open. Afterwards the content must be back at
    // page level, with the text object ended by ET.
    const int handle = patTiling(d.doc, 1);
    EXPECT_EQ(d->page.content.state, kPdfContentPage);
    EXPECT_NE(d.content().find("ET"), std::string::npos) << d.content();
    EXPECT_EQ(pl_SetPattern(d.doc, handle, PL_Op_scn, nullptr), 0);
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    checkedPdfInfo(d.close(), "patterns-text");
}

TEST(PdfPatternsTest, PatternDefinedInAFormIsNamedWhereverItIsUsed)
{
    PdfPageDoc d;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    // Everything up to pl_EndForm goes into the form, including the definition of the pattern, so
    // the form is the first to need a resource entry for it.
    ASSERT_EQ(pl_BgnForm(d.doc, PL_RectangleTD { 0, 0, 100, 100 }), 0);
    const int handle = patTiling(d.doc, 1);
    ASSERT_EQ(pl_SetPattern(d.doc, handle, PL_Op_scn, nullptr), 0);
    pl_Rect(d.doc, 0, 0, 100, 100);
    pl_Paint(d.doc, PL_Op_f, 0);
    int form = 0;
    ASSERT_EQ(pl_EndForm(d.doc, form), 0);
    ASSERT_EQ(pl_PutForm(d.doc, form, 0, 0, 100, 100), 0);
    // The page uses the same pattern itself.
    ASSERT_EQ(pl_SetPattern(d.doc, handle, PL_Op_SCN, nullptr), 0);
    pl_Rect(d.doc, 0, 0, 100, 100);
    pl_Paint(d.doc, PL_Op_S, 0);
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    const std::string pdf = d.close();
    // One pattern object serves both uses, but the form and the page each have a resource
    // dictionary of their own and each must name it.
    EXPECT_EQ(occurrences(pdf, "/PatternType 1"), 1u);
    EXPECT_EQ(occurrences(pdf, "/Pattern <<\n/PAT1"), 2u) << "the form's and the page's\n" << pdf;
    checkedPdfInfo(pdf, "patterns-in-form");
}

TEST(PdfPatternsTest, TilingPatternFillsAStar)
{
    PpmImage image;
    DRAW_OR_SKIP("patterns-star", image, [](C_Pdf* doc) {
        const int handle = patTiling(doc, 1);
        EXPECT_EQ(pl_SetPattern(doc, handle, PL_Op_scn, nullptr), 0);
        // A five-pointed star around (100, 100), radius 90, even-odd.
        const PL_PointTD points[5]
            = { { 100, 190 }, { 153, 27 }, { 14, 128 }, { 186, 128 }, { 47, 27 } };
        pl_GraphicTo(doc, points[0].x, points[0].y);
        for (int i = 1; i < 5; ++i)
            pl_LineTo(doc, points[i].x, points[i].y);
        pl_ClosePath(doc);
        // The operator f fills by the nonzero winding rule, so the pentagon in the middle of the
        // star is painted as well, and the first pixel below lies there.
        pl_Paint(doc, PL_Op_f, 0);
    });
    using PdfPixels::pixelIs;
    // Cells of 10: the square fills x and y mod 10 in [0, 5).
    EXPECT_TRUE(pixelIs(image, 102, 102, { 0, 128, 0 }, 3)) << "inside the star, on a square";
    // 107 mod 10 is 7, beyond the square's 5, so the paper shows although the point is inside the
    // path.
    EXPECT_TRUE(pixelIs(image, 107, 107, PdfPixels::kWhite)) << "inside the star, between squares";
    // 12 and 182 both leave 2 mod 10, so a square would lie here; only the outline of the star
    // keeps the pixel white.
    EXPECT_TRUE(pixelIs(image, 12, 182, PdfPixels::kWhite)) << "outside the star";
    EXPECT_TRUE(pixelIs(image, 100, 172, { 0, 128, 0 }, 3)) << "in the top point";
}

} // namespace
