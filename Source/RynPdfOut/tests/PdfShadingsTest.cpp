// Smooth shadings: checks, sharing, the objects written for those painted
// or used by patterns, their resource entries and their pixels.

#include "PdfColors.h"
#include "PdfErrors.h"
#include "PdfPixelCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// An exponential function from one RGB colour to another over [0 1].
int shadeRamp(C_Pdf* doc, const float (&from)[3], const float (&to)[3])
{
    // Registers the function and gives the record back before returning, so callers hold only the
    // handle.
    PL_FunctionTD* f = nullptr;
    EXPECT_EQ(pl_InitFunction(doc, PL_FunExponential, 1, 3, &f), 0);
    f->domain[1] = 1;
    f->flags = PL_FunC0 | PL_FunC1;
    std::copy(from, from + 3, f->c0);
    std::copy(to, to + 3, f->c1);
    // Exponent 1 makes the ramp linear, which the pixel test relies on for its half-way colours.
    f->n = 1;
    int handle = 0;
    EXPECT_EQ(pl_CreateFunction(doc, f, handle), 0);
    pl_FreeFunction(doc, &f);
    return handle;
}

// An axial RGB shading along (x0, y0)-(x1, y1) with one function.
PL_ShadingTD shadeAxial(const int* function, float x0, float y0, float x1, float y1)
{
    PL_ShadingTD s {};
    s.shadingType = 2;
    s.colorFamily = PL_CS_DeviceRGB;
    s.coordsCount = 4;
    s.coords[0] = x0;
    s.coords[1] = y0;
    s.coords[2] = x1;
    s.coords[3] = y1;
    s.functionCount = 1;
    // The record keeps the caller's pointer, so the handle it points to must live as long as the
    // record is used.
    s.functions = function;
    return s;
}

// Makes line breaks blanks, so that entries are found in a row even where the writer broke the
// line.
std::string shadeFlat(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

TEST(PdfShadingsTest, DefinitionsAreCheckedBeforeAnythingIsRegistered)
{
    struct Case {
        const char* what;
        // Each case starts from the same valid axial shading and changes it in place. Lambdas
        // without captures convert to this plain function pointer.
        void (*change)(PL_ShadingTD&);
        PL_ERROR result;
        const char16_t* message;
    };
    // Static, so that the lambda below can take its address without a capture and the address
    // stays good after the lambda returns. Only one function is registered per case, so 9 names
    // none.
    static const int kNoFunction = 9;
    const Case cases[] = {
        { "a radial start radius of -0.5 at precision 2",
            [](PL_ShadingTD& s) {
                s.shadingType = 3;
                s.coordsCount = 6;
                // A radial shading lists x, y and radius of the start circle, then of the end
                // circle, so index 2 is the start radius. It replaces the 100 that shadeAxial put
                // there as an x.
                s.coords[2] = -0.5f;
            },
            3365, u"Invalid Shading Parameters Error" },
        { "a radial end radius within the tolerance passes",
            [](PL_ShadingTD& s) {
                s.shadingType = 3;
                s.coordsCount = 6;
                // Index 5 is the end radius. So small a negative value counts as zero, while the
                // -0.5 of the case above does not.
                s.coords[5] = -0.000001f;
            },
            0, nullptr },
        { "free-form triangle meshes are refused", [](PL_ShadingTD& s) { s.shadingType = 4; }, 3365,
            u"Invalid Shading Parameters Error" },
        { "lattice meshes are refused", [](PL_ShadingTD& s) { s.shadingType = 5; }, 3365, nullptr },
        { "Coons meshes are refused", [](PL_ShadingTD& s) { s.shadingType = 6; }, 3365, nullptr },
        { "a type that does not exist", [](PL_ShadingTD& s) { s.shadingType = 8; }, 3365, nullptr },
        { "an unknown function", [](PL_ShadingTD& s) { s.functions = &kNoFunction; }, 3354,
            u"Empty Function Error" },
        { "an unknown colour space", [](PL_ShadingTD& s) { s.colorSpace = 4; }, 3344,
            u"Empty Color Space Error" },
        { "a family that has no name of its own",
            [](PL_ShadingTD& s) { s.colorFamily = PL_CS_Lab; }, 3353, nullptr },
        { "functions counted but not given", [](PL_ShadingTD& s) { s.functions = nullptr; }, 3324,
            u"Empty Pointer Error" },
    };
    for (const Case& c : cases) {
        PdfPageDoc d;
        ASSERT_EQ(pl_CreatePage(d.doc), 0);
        const int ramp = shadeRamp(d.doc, { 1, 0, 0 }, { 0, 0, 1 });
        PL_ShadingTD s = shadeAxial(&ramp, 0, 0, 100, 0);
        c.change(s);
        int handle = -1;
        EXPECT_EQ(pl_CreateShading(d.doc, &s, handle), c.result) << c.what;
        // A null message means that the case checks the code alone.
        if (c.message) {
            EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), c.message) << c.what;
        }
        // A refused definition must leave no trace: no shading in the document, the function not
        // marked as used, no entry in the page's resources. An accepted one changes all three.
        EXPECT_EQ(d->colors().shadings.size(), c.result ? 0u : 1u) << c.what;
        EXPECT_EQ(d->colors().functions[0].used, c.result == 0) << c.what;
        EXPECT_EQ(d->page.content.resources.shadings.size(), c.result ? 0u : 1u) << c.what;
        ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
        d.close();
    }
    // No page is open here; the null record is refused all the same.
    PdfPageDoc d;
    int handle = 0;
    EXPECT_EQ(pl_CreateShading(d.doc, nullptr, handle), 3324);
}

TEST(PdfShadingsTest, DictionaryEntriesFollowTheDefinition)
{
    struct Case {
        const char* what;
        void (*change)(PL_ShadingTD&);
        const char* present;
        const char* absent;
    };
    const Case cases[] = {
        { "a black background is no background",
            [](PL_ShadingTD& s) { s.background[0] = s.background[1] = s.background[2] = 0; },
            "/ShadingType 2 /ColorSpace /DeviceRGB /Coords [ 0 0 100 0 ]", "/Background" },
        { "a background has one value per component",
            [](PL_ShadingTD& s) {
                s.background[1] = 0.5f;
                s.background[3] = 0.7f;
            },
            "/Background [ 0 0.5 0 ]", nullptr },
        { "extend at the end only", [](PL_ShadingTD& s) { s.extend[1] = 1; },
            "/Extend [ false true ]", nullptr },
        { "no extend, no key", [](PL_ShadingTD&) {}, "/Function", "/Extend" },
        { "bounding box and anti-aliasing",
            [](PL_ShadingTD& s) {
                s.bbox[2] = 50;
                s.bbox[3] = 60;
                s.antiAlias = 1;
            },
            "/BBox [ 0 0 50 60 ] /AntiAlias true", nullptr },
        { "a function-based shading has its matrix, not coordinates",
            [](PL_ShadingTD& s) {
                // The base record still has its four coordinates; for this type they must not be
                // written. The matrix left at zero comes out as the identity.
                s.shadingType = 1;
                s.domainCount = 4;
                s.domain[1] = s.domain[3] = 1;
            },
            "/Domain [ 0 1 0 1 ] /Matrix [ 1 0 0 1 0 0 ]", "/Coords" },
    };
    for (const Case& c : cases) {
        PdfPageDoc d;
        ASSERT_EQ(pl_CreatePage(d.doc), 0);
        const int ramp = shadeRamp(d.doc, { 1, 0, 0 }, { 0, 0, 1 });
        PL_ShadingTD s = shadeAxial(&ramp, 0, 0, 100, 0);
        c.change(s);
        int handle = 0;
        ASSERT_EQ(pl_CreateShading(d.doc, &s, handle), 0) << c.what;
        // Painting is needed for the checks below, because a shading that nothing uses is left out
        // of the file.
        ASSERT_EQ(pl_Shading(d.doc, handle), 0);
        ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
        const std::string file = d.close();
        const std::string pdf = shadeFlat(file);
        EXPECT_NE(pdf.find(c.present), std::string::npos) << c.what << "\n" << pdf;
        // A null entry means that nothing has to be missing.
        if (c.absent) {
            EXPECT_EQ(pdf.find(c.absent), std::string::npos) << c.what << "\n" << pdf;
        }
        checkedPdfInfo(file, "shadings-dictionary");
    }
}

TEST(PdfShadingsTest, MeshOfType7IsAStreamWithItsBitCounts)
{
    PdfPageDoc d;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    // One patch: flag 0, sixteen points and four colours, all 8 bits.
    uint8_t data[1 + 16 * 2 + 4 * 3] = {};
    // Pairs of lowest and highest value: x from 0 to 100, y from 0 to 100, then 0 to 1 for each of
    // the three colour components, ten numbers in all.
    const float decode[] = { 0, 100, 0, 100, 0, 1, 0, 1, 0, 1 };
    PL_ShadingTD s {};
    s.shadingType = 7;
    s.colorFamily = PL_CS_DeviceRGB;
    s.bitsPerFlag = 8;
    s.bitsPerCoordinate = 8;
    s.bitsPerComponent = 8;
    s.decodeCount = 10;
    s.decode = decode;
    // 1 flag byte, 16 points of 2 bytes and 4 colours of 3 bytes make 45 bytes, all zero.
    s.dataLength = sizeof data;
    s.data = data;
    int handle = 0;
    ASSERT_EQ(pl_CreateShading(d.doc, &s, handle), 0);
    ASSERT_EQ(pl_Shading(d.doc, handle), 0);
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    const std::string file = d.close();
    const std::string pdf = shadeFlat(file);
    // The entries are compared as one run, so their order in the dictionary is fixed as well as
    // their values.
    EXPECT_NE(pdf.find("/ShadingType 7 /ColorSpace /DeviceRGB /BitsPerCoordinate 8 "
                       "/BitsPerComponent 8 /BitsPerFlag 8 /VerticesPerRow 0 "
                       "/Decode [ 0 100 0 100 0 1 0 1 0 1 ] /Length"),
        std::string::npos)
        << pdf;
    EXPECT_NE(pdf.find("stream"), std::string::npos);
    checkedPdfInfo(file, "shadings-mesh");
}

TEST(PdfShadingsTest, EqualShadingsShareAndPaintingNamesThemInEachStream)
{
    PdfPageDoc d;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    const int ramp = shadeRamp(d.doc, { 1, 0, 0 }, { 0, 0, 1 });
    PL_ShadingTD s = shadeAxial(&ramp, 0, 0, 100, 0);
    int first = 0, second = 0;
    ASSERT_EQ(pl_CreateShading(d.doc, &s, first), 0);
    ASSERT_EQ(pl_CreateShading(d.doc, &s, second), 0);
    EXPECT_EQ(first, second);
    // The same axis run backwards puts blue on the left, so it is a different shading and must get
    // its own handle.
    PL_ShadingTD reversed = shadeAxial(&ramp, 100, 0, 0, 0);
    int unpainted = 0;
    ASSERT_EQ(pl_CreateShading(d.doc, &reversed, unpainted), 0);
    EXPECT_NE(unpainted, first);
    // Handles start above 0, so 0 is refused just like a number beyond the last one.
    EXPECT_EQ(pl_Shading(d.doc, 0), 3355);
    EXPECT_EQ(std::u16string(pl_GetErrorMessage(d.doc)), u"Empty Shading Error");
    EXPECT_EQ(pl_Shading(d.doc, unpainted + 1), 3355);
    ASSERT_EQ(pl_Shading(d.doc, first), 0);
    EXPECT_NE(d.content().find("/SH1 sh"), std::string::npos) << d.content();
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    // Registered on the first page, painted on the second: the second page
    // still names it, or a viewer would find nothing to paint.
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    ASSERT_EQ(pl_Shading(d.doc, first), 0);
    ASSERT_EQ(pl_ClosePage(d.doc, false, false), 0);
    const std::string pdf = d.close();
    // Three calls created shadings and two painted the first one, yet only one object is written.
    EXPECT_EQ(occurrences(pdf, "/ShadingType 2"), 1u) << "shared, and the unpainted one left out";
    EXPECT_EQ(occurrences(pdf, "/Shading <<\n/SH1"), 2u) << pdf;
    // Creation alone enters a shading in the page's resources, as the first test shows, but one
    // that was never painted must not be named in the file.
    EXPECT_EQ(pdf.find("/SH2"), std::string::npos) << pdf;
    checkedPdfInfo(pdf, "shadings-shared");
}

TEST(PdfShadingsTest, AxialAndRadialPixels)
{
    PpmImage image;
    DRAW_OR_SKIP("shadings-pixels", image, [](C_Pdf* doc) {
        const int ramp = shadeRamp(doc, { 1, 0, 0 }, { 0, 0, 1 });
        // Left half: axial from x 20 (red) to 80 (blue), extended at both
        // ends, clipped to its box.
        PL_ShadingTD axial = shadeAxial(&ramp, 20, 0, 80, 0);
        // Extending fills the area before x 20 with the start colour and the area after x 80 with
        // the end colour.
        axial.extend[0] = axial.extend[1] = 1;
        // Each shading painted in one half of the page.
        auto paintInHalf = [doc](PL_ShadingTD& s, float left) {
            int handle = 0;
            EXPECT_EQ(pl_CreateShading(doc, &s, handle), 0);
            // The state is saved and restored around the clip; otherwise the clip to the left half
            // would still hold for the right half and nothing would show there.
            pl_PushState(doc);
            pl_Rect(doc, left, 0, 100, 200);
            pl_PathClip(doc, nullptr, 0, PL_Op_W);
            EXPECT_EQ(pl_Shading(doc, handle), 0);
            pl_PopState(doc);
        };
        paintInHalf(axial, 0);
        // Right half: radial from the centre (150, 100), radius 0 (red) to
        // 40 (blue), not extended.
        PL_ShadingTD radial = shadeAxial(&ramp, 0, 0, 0, 0);
        radial.shadingType = 3;
        radial.coordsCount = 6;
        // Start circle, then end circle, each as x, y and radius. Both have the same centre, so
        // the colour depends only on the distance from it.
        const float circles[6] = { 150, 100, 0, 150, 100, 40 };
        std::copy(circles, circles + 6, radial.coords);
        paintInHalf(radial, 100);
    });
    using PdfPixels::pixelIs;
    EXPECT_TRUE(pixelIs(image, 5, 100, { 255, 0, 0 })) << "extended start";
    // (50 - 20) / 60 is 0.5, the middle of the ramp, so red and blue are about equal.
    EXPECT_TRUE(pixelIs(image, 50, 100, { 128, 0, 127 }, 6)) << "half way";
    EXPECT_TRUE(pixelIs(image, 95, 100, { 0, 0, 255 })) << "extended end";
    // The tolerance is wider here because the colour changes over only 40 points: the middle of
    // this pixel is already 0.7 points from the centre.
    EXPECT_TRUE(pixelIs(image, 150, 100, { 255, 0, 0 }, 12)) << "radial centre";
    EXPECT_TRUE(pixelIs(image, 170, 100, { 128, 0, 127 }, 12)) << "radial half way";
    // 45 points from the centre, beyond the radius of 40, so the paper must show.
    EXPECT_TRUE(pixelIs(image, 195, 100, PdfPixels::kWhite)) << "not extended";
}

} // namespace
