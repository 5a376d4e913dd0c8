// Form XObjects: their dictionaries, their placement, nesting, piece
// information and the form of an imported page.

#include "PdfErrors.h"
#include "PdfFileStructure.h"
#include "PdfImages.h"
#include "PdfPixelCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {

// A filled rectangle in the current stream, in an RGB colour.
void formsFillRect(C_Pdf* doc, float x, float y, float w, float h, float r, float g, float b)
{
    // The colour is set before the path is begun, and it stays in force in that stream until
    // another one is set.
    pl_SetColor(doc, PL_Op_rg, r, g, b, 0);
    pl_Rect(doc, x, y, w, h);
    pl_Paint(doc, PL_Op_f, 0);
}

// The text of the indirect object whose dictionary holds marker.
std::string formsObjectWith(const std::string& pdf, const std::string& marker)
{
    const size_t at = pdf.find(marker);
    if (at == std::string::npos)
        return {};
    // The marker sits somewhere inside the object, so its start is searched backwards and its end
    // forwards. The result begins at " obj", without the object number. With several matches the
    // first object in the file is returned.
    const size_t begin = pdf.rfind(" obj", at);
    const size_t end = pdf.find("endobj", at);
    return pdf.substr(begin, end - begin);
}

TEST(PdfFormsTest, FormMapsItsBoxOntoTheUnitSquareAndIsPlacedAtNaturalSize)
{
    PpmImage image;
    std::string pdf;
    DRAW_OR_SKIP("forms-natural-size", image, [&](C_Pdf* doc) {
        // The box is 200 by 100, the same as the first placement below, so that one draws at scale
        // 1.
        EXPECT_EQ(pl_BgnForm(doc, PL_RectangleTD { 0, 0, 200, 100 }), 0);
        formsFillRect(doc, 10, 10, 40, 20, 1, 0, 0);
        int number = 0;
        EXPECT_EQ(pl_EndForm(doc, number), 0);
        EXPECT_EQ(number, 1) << "the first form of a document is number 1";
        EXPECT_EQ(pl_PutForm(doc, number, 0, 50, 200, 100), 0);
        EXPECT_EQ(pl_PutForm(doc, number, 100, 150, 50, 25), 0) << "a quarter size";
        // The page's content is read while the page is still pending. An empty list gives an empty
        // text, so the search below fails plainly instead of front() being called on nothing.
        pdf = doc->fileStructure().pendingObjects.empty() ? "" : doc->fileStructure().pendingObjects.front().text;
    });
    // The form's own matrix shrinks its box to the unit square. The placing matrix therefore holds
    // just the wanted size, 200 by 100, and the corner (0, 50).
    EXPECT_NE(pdf.find("q 200 0 0 100 0 50 cm /Fm1 Do Q"), std::string::npos) << pdf;
    // The form's rectangle (10, 10)-(50, 30) at natural size lies at
    // (10, 60)-(50, 80) on the page; at quarter size at (102.5, 152.5)-(112.5, 157.5).
    EXPECT_TRUE(PdfPixels::pixelIs(image, 30, 70, { 255, 0, 0 }));
    // This point lies inside the form's box but beside its rectangle, so the page must show
    // through. The point (120, 155) does the same for the small copy.
    EXPECT_TRUE(PdfPixels::pixelIs(image, 60, 70, PdfPixels::kWhite));
    EXPECT_TRUE(PdfPixels::pixelIs(image, 107, 155, { 255, 0, 0 }));
    EXPECT_TRUE(PdfPixels::pixelIs(image, 120, 155, PdfPixels::kWhite));
}

TEST(PdfFormsTest, DictionaryMatrixBoxAndPieceInformation)
{
    // The absent text may be null, and then nothing is checked for it.
    struct Case {
        const char* what;
        PL_RectangleTD box;
        bool pieceInfo;
        const char* present;
        const char* absent;
    };
    // The scales are 1 / width and 1 / height, and the corner is moved back in scaled units: for
    // the box from (50, 20) to (250, 120) that is 1/200 = 0.005, 1/100 = 0.01, -50/200 = -0.25 and
    // -20/100 = -0.2. In the third row -8/595 = -0.013445; cut to -0.01 it would be off by
    // 0.003445 * 595, about 2 points. A zero width takes scale 1, so its shift is the plain -10.
    const Case cases[] = {
        { "box at the origin", { 0, 0, 200, 100 }, false,
            "/BBox [ 0 0 200 100 ] /Matrix [ 0.005 0 0 0.01 0 0 ]", "/PieceInfo" },
        { "box away from the origin moves it back", { 50, 20, 250, 120 }, false,
            "/Matrix [ 0.005 0 0 0.01 -0.25 -0.2 ]", "/PieceInfo" },
        { "the translation keeps six decimals: at two it would move the drawing by points",
            { 8, 0, 603, 842 }, false, "/Matrix [ 0.001681 0 0 0.001188 -0.013445 0 ]", nullptr },
        { "a box without extent keeps scale 1 rather than an infinite matrix", { 10, 10, 10, 60 },
            false, "/Matrix [ 1 0 0 0.02 -10 -0.2 ]", "inf" },
        { "piece information as given", { 0, 0, 10, 10 }, true,
            "/PieceInfo << /MyApp << /LastModified (D:", nullptr },
    };
    for (const Case& c : cases) {
        // A new document for each case means that the first form found in the file is the form of
        // that case.
        PdfPageDoc d;
        ASSERT_EQ(pl_CreatePage(d.doc), 0);
        ASSERT_EQ(pl_BgnForm(d.doc, c.box), 0);
        // The piece information goes to the form because it is set while the form is open. After
        // pl_EndForm the same call could no longer land in this dictionary.
        if (c.pieceInfo) {
            EXPECT_EQ(pl_SetPieceInfo(d.doc, PL_PieceInfoTD { "MyApp", "Key", "value" }), 0);
        }
        formsFillRect(d.doc, 0, 0, 5, 5, 0, 0, 1);
        int number = 0;
        ASSERT_EQ(pl_EndForm(d.doc, number), 0) << c.what;
        EXPECT_EQ(pl_PutForm(d.doc, number, 0, 0, 10, 10), 0);
        ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
        const std::string pdf = d.close();
        const std::string form = formsObjectWith(pdf, "/Subtype /Form");
        EXPECT_NE(form.find(c.present), std::string::npos) << c.what << "\n" << form;
        if (c.absent) {
            EXPECT_EQ(form.find(c.absent), std::string::npos) << c.what << "\n" << form;
        }
        if (c.pieceInfo) {
            std::string flat = form;
            // Line breaks become spaces, so the search does not depend on where the writer wraps
            // the dictionary.
            std::replace(flat.begin(), flat.end(), '\n', ' ');
            // The three closing brackets end the private data, the application's entry and
            // /PieceInfo. The /LastModified after them is therefore the form's own, beside the one
            // inside. The dates are matched no further than "D:" as they change with each run.
            EXPECT_NE(
                flat.find("/Private << /Key (value) >> >> >> /LastModified (D:"), std::string::npos)
                << form;
        }
        checkedPdfInfo(pdf, "forms-dictionary");
    }
}

TEST(PdfFormsTest, FormIsNamedByItsNumberInEveryStreamThatDrawsIt)
{
    PdfPageDoc d;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    ASSERT_EQ(pl_BgnForm(d.doc, PL_RectangleTD { 0, 0, 10, 10 }), 0);
    formsFillRect(d.doc, 0, 0, 10, 10, 0, 1, 0);
    int number = 0;
    ASSERT_EQ(pl_EndForm(d.doc, number), 0);
    // The object number is noted here so that the resources of both pages can be compared with it
    // once the file is written.
    const int32_t formObject = d->xobjects().forms.at(number).ref.number;
    EXPECT_EQ(pl_PutForm(d.doc, number, 10, 10, 20, 20), 0);
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    EXPECT_EQ(pl_PutForm(d.doc, number, 30, 30, 20, 20), 0);
    EXPECT_NE(d.content().find("/Fm1 Do"), std::string::npos) << d.content();
    // One past the last number names no form. The call must report that and not write a name the
    // page cannot resolve.
    EXPECT_EQ(pl_PutForm(d.doc, number + 1, 0, 0, 1, 1), 3359);
    EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), u"Empty Form Error");
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    const std::string pdf = d.close();
    EXPECT_EQ(occurrences(pdf, "/Subtype /Form"), 1u) << "captured once, placed twice";
    // One entry for each page, with the same name and the same object. A name made per page would
    // give other names or a second object.
    EXPECT_EQ(occurrences(pdf, "/Fm1  " + std::to_string(formObject) + " 0 R"), 2u)
        << "both pages name the form in their resources";
    checkedPdfInfo(pdf, "forms-two-pages");
}

TEST(PdfFormsTest, NestedFormsEndInnermostFirstAndImagesInsideGoToTheFile)
{
    PpmImage image;
    std::string pdf;
    PdfPageDoc d(PL_CoordBottomUp, 200, 200);
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    // Forms are opened one inside the other, and drawing goes to the innermost one that is open.
    ASSERT_EQ(pl_BgnForm(d.doc, PL_RectangleTD { 0, 0, 100, 100 }), 0);
    formsFillRect(d.doc, 0, 0, 50, 100, 0, 0, 1); // left half blue
    ASSERT_EQ(pl_BgnForm(d.doc, PL_RectangleTD { 0, 0, 10, 10 }), 0);
    formsFillRect(d.doc, 0, 0, 10, 10, 1, 0, 0);
    int inner = 0, outer = 0;
    // Numbers are given when a form ends, not when it begins. The inner form ends first and
    // becomes 1, and the outer one, though opened earlier, becomes 2.
    ASSERT_EQ(pl_EndForm(d.doc, inner), 0);
    EXPECT_EQ(inner, 1);
    // With the inner form ended, the outer one is current again, so this placement is written into
    // the outer form and not onto the page.
    EXPECT_EQ(pl_PutForm(d.doc, inner, 60, 10, 30, 30), 0);
    ASSERT_EQ(pl_EndForm(d.doc, outer), 0);
    EXPECT_EQ(outer, 2);
    // Starting at -1 makes it visible that the failing call sets the number to 0.
    int none = -1;
    EXPECT_EQ(pl_EndForm(d.doc, none), 3359) << "no form is open";
    EXPECT_EQ(none, 0);
    EXPECT_EQ(pl_PutForm(d.doc, outer, 0, 0, 200, 200), 0);
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    pdf = d.close();
    // The page itself places form 2 alone, so the first object naming /Fm1 should be the outer
    // form through its resources.
    const std::string outerForm = formsObjectWith(pdf, "/Fm1 ");
    EXPECT_NE(outerForm.find("/Subtype /Form"), std::string::npos)
        << "the outer form names the inner one:\n"
        << outerForm;
    // Without the tools just the pixel checks are skipped; the numbers and the file's text have
    // been checked by then.
    if (!renderFirstPage(pdf, "forms-nested", image))
        GTEST_SKIP() << "qpdf or pdftoppm is not installed";
    // The outer form grows from 100 to 200 units, so everything in it doubles: its blue half
    // reaches x = 100 on the page, and the inner form at (60, 10) with size 30 moves to (120, 20)
    // with size 60. The last point lies in the outer form where nothing is painted.
    EXPECT_TRUE(PdfPixels::pixelIs(image, 50, 100, { 0, 0, 255 }));
    EXPECT_TRUE(PdfPixels::pixelIs(image, 150, 50, { 255, 0, 0 }))
        << "inner form at (120, 20)-(180, 80)";
    EXPECT_TRUE(PdfPixels::pixelIs(image, 150, 150, PdfPixels::kWhite));
}

TEST(PdfFormsTest, ImagePlacedInsideAFormIsWrittenAtOnce)
{
    PdfPageDoc d;
    std::ifstream file(std::string(OYL_TEST_DATA_DIR) + "/images/gray-4x3.png", std::ios::binary);
    unsigned handle = 0;
    ASSERT_EQ(pl_LoadImage_Stream(d.doc, file, handle, "gray-4x3.png"), 0);
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    ASSERT_EQ(pl_BgnForm(d.doc, PL_RectangleTD { 0, 0, 40, 30 }), 0);
    EXPECT_EQ(pl_PutImageByHandle(d.doc, handle, 0.f, 0.f, 40.f, 30.f), 0);
    // The capture is looked at before pl_EndForm, while the form is still the last open one.
    const PdfFormCapture& form = *d->xobjects().openForms.back();
    EXPECT_NE(form.content.find("/I1 Do"), std::string::npos) << form.content;
    // An image is an object of its own and cannot stand inside another stream. The form's content
    // must hold the image's name and none of its dictionary.
    EXPECT_EQ(form.content.find("/Subtype"), std::string::npos) << form.content;
    int number = 0;
    ASSERT_EQ(pl_EndForm(d.doc, number), 0);
    EXPECT_EQ(pl_PutForm(d.doc, number, 10, 10, 80, 60), 0);
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    const std::string pdf = d.close();
    EXPECT_EQ(occurrences(pdf, "/Subtype /Image"), 1u);
    // The form needs the image in its own resources, or the name in its content would lead
    // nowhere.
    EXPECT_NE(formsObjectWith(pdf, "/Subtype /Form").find("/XObject <<\n/I1"), std::string::npos);
    checkedPdfInfo(pdf, "forms-image");
}

TEST(PdfFormsTest, FormsLeftOpenNeverSwallowThePage)
{
    // A page closed while a form is open, and a document closed with one
    // open: the page's bytes reach the page, and the file is sound.
    PdfPageDoc d;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    formsFillRect(d.doc, 0, 0, 10, 10, 1, 0, 0);
    ASSERT_EQ(pl_BgnForm(d.doc, PL_RectangleTD { 0, 0, 10, 10 }), 0);
    formsFillRect(d.doc, 0, 0, 5, 5, 0, 1, 0);
    // The page is closed with the form still open. Its 10 by 10 rectangle was drawn before the
    // form began and has to come out in the page's content.
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    formsFillRect(d.doc, 0, 0, 3, 3, 0, 0, 1);
    int number = 0;
    // The form outlives the page it was begun on: it can be ended on the next page and placed
    // there under number 1.
    ASSERT_EQ(pl_EndForm(d.doc, number), 0);
    EXPECT_EQ(pl_PutForm(d.doc, number, 20, 20, 10, 10), 0);
    EXPECT_NE(d.content().find("/Fm1 Do"), std::string::npos) << d.content();
    // This form is left for the closing of the document to deal with.
    ASSERT_EQ(pl_BgnForm(d.doc, PL_RectangleTD { 0, 0, 10, 10 }), 0);
    const std::string pdf = d.close();
    // After closing, no capture may be left and both capture flags must be clear, or later output
    // would still be diverted into a form.
    EXPECT_TRUE(d->xobjects().openForms.empty());
    EXPECT_EQ(d->flags & (kPdfFlagCapture | kPdfFlagForm), 0u);
    // This operator sequence comes from the first page's rectangle. The forms' boxes have the same
    // numbers but are written without "re".
    EXPECT_NE(pdf.find("0 0 10 10 re"), std::string::npos);
    checkedPdfInfo(pdf, "forms-left-open");
}

TEST(PdfFormsTest, ImportedPageFormMovesItsBoxToTheOrigin)
{
    struct Case {
        float box[4];
        const char* bbox;
        bool matrix;
    };
    // The four numbers are a corner and a size, while /BBox takes two corners: (10, 20) with size
    // 100 by 200 becomes 10 20 110 220. The matrix then shifts by -10 and -20. A box already at
    // the origin needs no shift and gets no /Matrix.
    const Case cases[] = {
        { { 0, 0, 100, 200 }, "/BBox [ 0 0 100 200 ]", false },
        { { 10, 20, 100, 200 }, "/BBox [ 10 20 110 220 ] /Matrix [ 1 0 0 1 -10 -20", true },
    };
    for (const Case& c : cases) {
        PdfPageDoc d;
        // The caller reserves the object number and the form is written under it, with no page
        // open.
        const int32_t number = d->newObjectNumber();
        ASSERT_EQ(d->writeImportedPageForm(number, c.box, "<< >>", "0 0 m 10 10 l S"), 0);
        const std::string pdf = d.close();
        const std::string form = formsObjectWith(pdf, "/Subtype /Form");
        EXPECT_NE(form.find(c.bbox), std::string::npos) << form;
        EXPECT_EQ(form.find("/Matrix") != std::string::npos, c.matrix) << form;
        EXPECT_NE(form.find("/Resources << >>\n"), std::string::npos) << form;
        const QpdfCheckResult q = qpdfCheck(pdf, "forms-imported-page");
        // A missing qpdf lets the case pass; the searches above do not need it.
        EXPECT_TRUE(!q.available || q.exitCode == 0) << q.output;
    }
}

TEST(PdfFormsTest, TransparencyGroupsAndSoftMasks)
{
    PpmImage image;
    std::string pdf;
    DRAW_OR_SKIP("forms-transparency", image, [&](C_Pdf* doc) {
        // A group of a red and a blue square overlapping, drawn at half
        // opacity as a whole: the overlap shows the blue alone.
        ASSERT_EQ(pl_BgnForm(doc, PL_RectangleTD { 0, 0, 100, 100 }), 0);
        // The group entry belongs to the form, so it is set between its beginning and its end.
        EXPECT_EQ(pl_SetFormGroup(doc, true, false), 0);
        formsFillRect(doc, 0, 0, 60, 100, 1, 0, 0);
        formsFillRect(doc, 40, 0, 60, 100, 0, 0, 1);
        int group = 0;
        ASSERT_EQ(pl_EndForm(doc, group), 0);
        // The saved state keeps the half opacity to this one placement. Without the restore the
        // mask and the green rectangle below would be drawn at half opacity too.
        pl_PushState(doc);
        PL_GraStateTD half {};
        half.flags = 0x4;
        half.fillAlpha = 0.5f;
        pl_SetGraphState(doc, half);
        EXPECT_EQ(pl_PutForm(doc, group, 0, 100, 100, 100), 0);
        pl_PopState(doc);
        // A mask white on its left half, black on its right, over a green
        // rectangle: green on the left only.
        ASSERT_EQ(pl_BgnForm(doc, PL_RectangleTD { 0, 0, 200, 100 }), 0);
        EXPECT_EQ(pl_SetFormGroup(doc, false, false), 0);
        // The whole area is painted black first and the left half white over it, so the mask gives
        // a definite value everywhere in its rectangle.
        formsFillRect(doc, 0, 0, 200, 100, 0, 0, 0);
        formsFillRect(doc, 0, 0, 100, 100, 1, 1, 1);
        int mask = 0;
        ASSERT_EQ(pl_EndForm(doc, mask), 0);
        pl_PushState(doc);
        // The mask is part of the graphics state and acts on what is drawn after it, until the
        // state is restored.
        EXPECT_EQ(pl_SetSoftMask(doc, mask, true, 0, 0, 200, 100), 0);
        formsFillRect(doc, 0, 0, 200, 100, 0, 1, 0);
        pl_PopState(doc);
        // No form has this number, so the call is refused with the same code as an unknown form in
        // a placement.
        EXPECT_EQ(pl_SetSoftMask(doc, mask + 5, true, 0, 0, 1, 1), 3359);
        pdf = doc->fileStructure().pendingObjects.empty() ? "" : doc->fileStructure().pendingObjects.front().text;
    });
    using PdfPixels::pixelIs;
    EXPECT_TRUE(pixelIs(image, 20, 150, { 255, 128, 128 }, 3)) << "red alone at half";
    // Half blue over white is (128, 128, 255). Drawn one by one at half opacity, the blue would
    // lie over the pale red and give about (128, 64, 192), far outside the tolerance of 3, which
    // is there for rounding.
    EXPECT_TRUE(pixelIs(image, 50, 150, { 128, 128, 255 }, 3)) << "the overlap: blue alone at half";
    EXPECT_TRUE(pixelIs(image, 80, 150, { 128, 128, 255 }, 3));
    EXPECT_TRUE(pixelIs(image, 50, 50, { 0, 255, 0 }, 3)) << "under the white of the mask";
    EXPECT_TRUE(pixelIs(image, 150, 50, PdfPixels::kWhite, 3)) << "under the black of the mask";
}

// A form without a matrix of its own: no /Matrix, drawn with no matrix
// whatever rectangle is given, as a soft mask too.
TEST(PdfFormsTest, NaturalFormsAreDrawnInTheSpaceTheyArePlacedIn)
{
    PpmImage image;
    std::string page;
    DRAW_OR_SKIP("forms-natural", image, [&](C_Pdf* doc) {
        EXPECT_EQ(pl_SetFormNatural(doc), 3359) << "no form is open";
        ASSERT_EQ(pl_BgnForm(doc, PL_RectangleTD { 20, 20, 120, 70 }), 0);
        // Like the group entry, this is set on the open form; with none open it is refused, as the
        // call above shows.
        ASSERT_EQ(pl_SetFormNatural(doc), 0);
        formsFillRect(doc, 30, 30, 40, 20, 1, 0, 0);
        int plain = 0;
        ASSERT_EQ(pl_EndForm(doc, plain), 0);
        // The rectangle lies far outside the drawing. If it were used, the red would not appear at
        // (50, 40), where the form's own coordinates put it.
        EXPECT_EQ(pl_PutForm(doc, plain, 500, 500, 7, 7), 0) << "the rectangle is not looked at";
        // A mask, natural too, white over its left half only.
        ASSERT_EQ(pl_BgnForm(doc, PL_RectangleTD { 0, 100, 200, 150 }), 0);
        ASSERT_EQ(pl_SetFormNatural(doc), 0);
        ASSERT_EQ(pl_SetFormGroup(doc, false, false), 0);
        // The right half of the mask stays unpainted. A luminosity mask takes its backdrop as
        // black unless told otherwise, so nothing shows there.
        formsFillRect(doc, 0, 100, 100, 50, 1, 1, 1);
        int mask = 0;
        ASSERT_EQ(pl_EndForm(doc, mask), 0);
        pl_PushState(doc);
        EXPECT_EQ(pl_SetSoftMask(doc, mask, true, 0, 100, 200, 50), 0);
        formsFillRect(doc, 0, 100, 200, 50, 0, 0, 1);
        pl_PopState(doc);
        page = doc->fileStructure().pendingObjects.empty() ? "" : doc->fileStructure().pendingObjects.front().text;
    });
    // No cm stands between the saved state and the form's name, so the form is drawn in the page's
    // own coordinates.
    EXPECT_NE(page.find("q /Fm1 Do Q"), std::string::npos) << page;
    using PdfPixels::pixelIs;
    EXPECT_TRUE(pixelIs(image, 50, 40, { 255, 0, 0 }, 3)) << "where it was drawn";
    // The point is inside the form's box, which starts at x = 20, but left of the rectangle, which
    // starts at 30.
    EXPECT_TRUE(pixelIs(image, 25, 40, PdfPixels::kWhite, 3));
    EXPECT_TRUE(pixelIs(image, 50, 125, { 0, 0, 255 }, 3)) << "under the white of the mask";
    EXPECT_TRUE(pixelIs(image, 150, 125, PdfPixels::kWhite, 3)) << "outside it";
}

TEST(PdfFormsTest, TransparencyDictionariesAndTheirRefusalBelowPdf14)
{
    {
        PdfPageDoc d;
        ASSERT_EQ(pl_CreatePage(d.doc), 0);
        EXPECT_EQ(pl_SetFormGroup(d.doc, false, false), 3359) << "no form is open";
        ASSERT_EQ(pl_BgnForm(d.doc, PL_RectangleTD { 0, 0, 10, 10 }), 0);
        // Both switches are on, so /I and /K both have to appear in the dictionary searched for
        // below.
        ASSERT_EQ(pl_SetFormGroup(d.doc, true, true), 0);
        int number = 0;
        ASSERT_EQ(pl_EndForm(d.doc, number), 0);
        // False selects a mask by alpha, written as /S /Alpha.
        ASSERT_EQ(pl_SetSoftMask(d.doc, number, false, 0, 0, 10, 10), 0);
        // Form number 0 is no error here: it takes the mask away, and the rectangle plays no part.
        // In the file it becomes /SMask /None.
        ASSERT_EQ(pl_SetSoftMask(d.doc, 0, true, 0, 0, 0, 0), 0);
        ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
        std::string pdf = d.close();
        std::replace(pdf.begin(), pdf.end(), '\n', ' ');
        EXPECT_NE(
            pdf.find("/Group <</Type /Group /S /Transparency /CS /DeviceRGB /I true /K true>>"),
            std::string::npos)
            << pdf;
        EXPECT_NE(pdf.find("/SMask <</Type /Mask /S /Alpha /G "), std::string::npos) << pdf;
        EXPECT_NE(pdf.find("/SMask /None"), std::string::npos) << pdf;
    }
    PdfPageDoc d;
    // Transparency came with PDF 1.4, so a 1.3 document refuses the group and the mask with an
    // error instead of dropping them silently.
    ASSERT_EQ(pl_SetPdfVersion(d.doc, PL_PDF13), 0);
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    ASSERT_EQ(pl_BgnForm(d.doc, PL_RectangleTD { 0, 0, 10, 10 }), 0);
    EXPECT_EQ(pl_SetFormGroup(d.doc, false, false), 3399);
    EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)),
        u"Unsupported Feature Error : transparency groups and soft masks below PDF 1.4");
    int number = 0;
    // The refusal leaves the form open and intact: it can still be ended, as a plain form.
    ASSERT_EQ(pl_EndForm(d.doc, number), 0);
    EXPECT_EQ(pl_SetSoftMask(d.doc, number, true, 0, 0, 10, 10), 3399);
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    const std::string pdf = d.close();
    EXPECT_EQ(pdf.find("/Group"), std::string::npos);
    EXPECT_EQ(pdf.find("/SMask"), std::string::npos);
}

TEST(PdfFormsTest, TopDownPointsInFormsAndPlacements)
{
    // A top-down document converts the points of the page and of a form
    // drawn where it stands; a form drawn apart takes its points as given,
    // and an image placed by handle is never converted.
    PdfPageDoc d(PL_CoordTopDown, 595, 842);
    std::ifstream file(std::string(OYL_TEST_DATA_DIR) + "/images/gray-4x3.png", std::ios::binary);
    unsigned handle = 0;
    ASSERT_EQ(pl_LoadImage_Stream(d.doc, file, handle, "gray-4x3.png"), 0);
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    ASSERT_EQ(pl_BgnForm(d.doc, PL_RectangleTD { 0, 0, 10, 10 }), 0);
    pl_Rect(d.doc, 1, 2, 3, 4);
    pl_Paint(d.doc, PL_Op_f, 0);
    // The points stay as given, because this form has no place on the page yet and so no height to
    // measure from.
    EXPECT_NE(d->xobjects().openForms.back()->content.find("1 2 3 4 re"), std::string::npos)
        << d->xobjects().openForms.back()->content;
    int apart = 0;
    ASSERT_EQ(pl_EndForm(d.doc, apart), 0);
    ASSERT_EQ(pl_BgnFormAt(d.doc, 0, 100, 50, 50), 0);
    pl_Rect(d.doc, 1, 2, 3, 4);
    pl_Paint(d.doc, PL_Op_f, 0);
    // The form begun at a place converts like the page: 842 - 2 = 840. The height stays 4, since
    // only the point is converted and the rectangle still grows upwards from it.
    EXPECT_NE(d->xobjects().openForms.back()->content.find("1 840 3 4 re"), std::string::npos)
        << d->xobjects().openForms.back()->content;
    int inPlace = 0;
    ASSERT_EQ(pl_EndForm(d.doc, inPlace), 0);
    EXPECT_EQ(pl_PutForm(d.doc, apart, 5, 20, 10, 10), 0);
    EXPECT_EQ(pl_PutForm(d.doc, inPlace, 0, 100, 50, 50), 0);
    EXPECT_EQ(pl_PutImageByHandle(d.doc, handle, 10.f, 0.f, 0.f, 10.f, 5.f, 20.f), 0);
    const std::string content = d.content();
    // The placing point is converted, 842 - 20 = 822, and the size is not. The second form goes to
    // 842 - 100 = 742 in the same way.
    EXPECT_NE(content.find("q 10 0 0 10 5 822 cm /Fm1 Do Q"), std::string::npos) << content;
    EXPECT_NE(content.find("q 50 0 0 50 0 742 cm /Fm2"), std::string::npos) << content;
    // The six numbers are a whole matrix and go out unchanged, so a caller in a top-down document
    // has to give the 20 as measured from the bottom.
    EXPECT_NE(content.find("10 0 0 10 5 20 cm"), std::string::npos) << "by handle: " << content;
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    const std::string pdf = d.close();
    // The box starts at the converted y, 842 - 100 = 742, and reaches 50 up from there to 792. It
    // agrees with the placement at 742, so the drawing stays where it was made.
    EXPECT_NE(pdf.find("/BBox [ 0 742 50 792 ]"), std::string::npos) << "the in-place form's box";
    checkedPdfInfo(pdf, "forms-top-down");
}

} // namespace
