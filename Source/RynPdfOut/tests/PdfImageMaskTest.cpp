// Mask images, images with a separate mask image, colour keys given by the
// caller and grey images painted in a Separation, as pdftoppm paints them.

#include "PdfConformance.h"
#include "PdfPageDoc.h"

#include <RynPdfOut/PdfColorSpaceLib.h>
#include <RynPdfOut/PdfGraphicsLib.h>
#include <RynPdfOut/PdfImageLib.h>
#include <RynPdfOut/PdfOptionTypes.h>
#include <RynPdfOut/PdfOptions.h>

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <functional>
#include <string>

namespace {

// The trailing slash is needed because maskPath joins a bare file name directly onto this string.
const std::string kMaskImages = std::string(OYL_TEST_DATA_DIR) + "/images/";

// Renders one 100 by 100 point page; false when the tools are missing.
bool maskRender(const std::string& name, PpmImage& page, const std::function<void(C_Pdf*)>& drawing,
    std::string* pdfOut = nullptr)
{
    // One drawing unit is one point and y grows upwards, so the numbers used in a drawing callback
    // are the same ones passed to maskAt when the rendered page is sampled.
    PdfPageDoc d(PL_CoordBottomUp, 100, 100);
    d->document.version = 7;
    EXPECT_EQ(pl_CreatePage(d.doc), 0);
    // An ASSERT that fails inside the callback returns from the callback alone. The page is still
    // closed and rendered, and the failure is recorded against the running test.
    drawing(d.doc);
    EXPECT_EQ(pl_ClosePage(d.doc, false, false), 0);
    const std::string pdf = d.close();
    // The PDF is handed out before rendering is tried, so callers can check its text even when
    // this function returns false.
    if (pdfOut)
        *pdfOut = pdf;
    return renderFirstPage(pdf, name, page);
}

std::string maskPath(const char* file)
{
    // The result is a temporary. Callers take c_str() of it inside the call that uses it, which
    // keeps the buffer alive for long enough; a pointer stored from it would dangle.
    return kMaskImages + file;
}

// Fills the page red, so that masked pixels show it.
void maskRedPage(C_Pdf* doc)
{
    // Must run before the image is placed, because later painting covers earlier painting.
    pl_SetColor(doc, PL_Op_rg, 1, 0, 0, 0);
    pl_Rect(doc, 0, 0, 100, 100);
    pl_Paint(doc, PL_Op_f, 0);
}

// The colour at (x, y) counted from the lower left.
std::array<int, 3> maskAt(const PpmImage& page, int x, int y)
{
    // Rows of the rendered page count from the top, so y is flipped: y 0 reads row 99 and y 99
    // reads row 0. Both coordinates must lie within 0 to 99.
    return page.rgb(x, 99 - y);
}

TEST(PdfImageMaskTest, MaskImagesPaintTheFillColourWhereTheirValueSays)
{
    // mask-8x8: samples 0 on the left half, 1 on the right; 0 is black.
    struct Case {
        PL_MaskValueE value;
        bool leftPainted;
    };
    // Black and White name the same choice as 0 and 1 through the colour of the sample. Since 0 is
    // black in this file, the Black case must agree with the 0 case and the White case with the 1
    // case.
    const Case cases[] = {{PL_MaskValue0, true}, {PL_MaskValue1, false},
        {PL_MaskValueBlack, true}, {PL_MaskValueWhite, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.value));
        PpmImage page;
        std::string pdf;
        const bool rendered = maskRender("image-mask-" + std::to_string(int(c.value)), page,
            [&](C_Pdf* doc) {
                C_Image* mask = nullptr;
                ASSERT_EQ(pl_InitImageMask(doc, &mask, c.value), 0);
                ASSERT_EQ(pl_OpenImage(doc, maskPath("mask-8x8.png").c_str(), mask), 0);
                // A stencil has no colour of its own and takes the fill colour current when it is
                // placed, so red is set before pl_PutImage.
                EXPECT_EQ(pl_SetColor(doc, PL_Op_rg, 1, 0, 0, 0), 0);
                EXPECT_EQ(pl_PutImage(doc, mask, 0, 0, 100, 100), 0);
                pl_FinishImage(doc, &mask);
            },
            &pdf);
        // Checks on the PDF text stand ahead of the skip, because GTEST_SKIP returns from the test
        // and they need no external tool.
        EXPECT_NE(pdf.find("/ImageMask true"), std::string::npos);
        if (!rendered)
            GTEST_SKIP() << "qpdf or pdftoppm is not installed";
        const std::array<int, 3> red {255, 0, 0}, white {255, 255, 255};
        // The mask covers the whole page, so x 25 lies in its left half and x 75 in its right. The
        // half that is not painted shows the white paper.
        EXPECT_EQ(maskAt(page, 25, 50), c.leftPainted ? red : white);
        EXPECT_EQ(maskAt(page, 75, 50), c.leftPainted ? white : red);
    }
    // Deeper data are no mask.
    PdfPageDoc d;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    C_Image* gray = nullptr;
    ASSERT_EQ(pl_InitImageMask(d.doc, &gray, PL_MaskValue0), 0);
    ASSERT_EQ(pl_OpenImage(d.doc, maskPath("gray-4x3.png").c_str(), gray), 0);
    // Opening the 8-bit grey file as a mask succeeds; the refusal, 2004, comes when it is placed.
    EXPECT_EQ(pl_PutImage(d.doc, gray, 0, 0, 10, 10), 2004);
    pl_FinishImage(d.doc, &gray);
}

TEST(PdfImageMaskTest, SeparateMaskImageShowsTheImageWhereItsSamplesAreZero)
{
    PpmImage page;
    std::string pdf;
    const bool rendered = maskRender("image-with-mask", page,
        [&](C_Pdf* doc) {
            // Two images over one mask file: one stencil object.
            for (const char* file : {"blue-6x4.bmp", "gray-4x3.png"}) {
                // The first letter picks the place: blue-6x4.bmp fills the lower half of the page
                // and gray-4x3.png the upper half, so the two can be sampled separately.
                const float y = file[0] == 'b' ? 0.f : 50.f;
                C_Image* image = nullptr;
                ASSERT_EQ(pl_InitImage(doc, &image, false), 0);
                ASSERT_EQ(pl_OpenImageWithMask(doc, maskPath(file).c_str(),
                              maskPath("mask-8x8.png").c_str(), image),
                    0);
                unsigned frames = 0, maskFrames = 0;
                EXPECT_EQ(pl_GetImageFrameNum(doc, image, frames, maskFrames), 0);
                EXPECT_EQ(maskFrames, 1u);
                // Frame numbers count from 0, so with one mask frame the number 1 is already out
                // of range. The valid choice that follows shows the image is still usable after
                // the refusal.
                EXPECT_EQ(pl_SetImageFrameNo(doc, image, 0, 1), 2008) << "the mask has one frame";
                EXPECT_EQ(pl_SetImageFrameNo(doc, image, 0, 0), 0);
                EXPECT_EQ(pl_PutImage(doc, image, 0, y, 100, 50), 0);
                EXPECT_EQ(pl_CloseImage(doc, image), 0);
                pl_FinishImage(doc, &image);
            }
        },
        &pdf);
    EXPECT_EQ(occurrences(pdf, "/ImageMask true"), 1u) << "one stencil for both images";
    // The leading slash and trailing space keep this from matching "/ImageMask true", so it counts
    // the references from the two images and not the stencil itself.
    EXPECT_EQ(occurrences(pdf, "/Mask "), 2u);
    if (!rendered)
        GTEST_SKIP() << "qpdf or pdftoppm is not installed";
    const std::array<int, 3> blue {0, 0, 255}, grey {85, 85, 85}, white {255, 255, 255};
    EXPECT_EQ(maskAt(page, 25, 25), blue);
    // Four columns over 100 points are 25 wide, so x 37 falls in the second one, whose value is
    // 85. It is also left of 50, where the mask samples are 0 and the image shows.
    EXPECT_EQ(maskAt(page, 37, 75), grey) << "the second column of gray-4x3";
    // At x 75 the mask samples are 1. Height 25 tests the blue image and 75 the grey one, and both
    // must leave the paper white.
    for (int y : {25, 75})
        EXPECT_EQ(maskAt(page, 75, y), white) << y;
}

TEST(PdfImageMaskTest, CallerColourKeysAreMaskRangesNeverCodedLossily)
{
    // gray-4x3 columns 0, 85, 170, 255: a key of 0 to 90 leaves the first
    // two columns unpainted, under JPEG as under the automatic method.
    PpmImage page;
    std::string pdf;
    const bool rendered = maskRender("image-caller-key", page,
        [&](C_Pdf* doc) {
            pl_PutCompressOpt2(doc, PL_CompressOption2TD {1, 50, 1, 50, 0, false});
            C_Image* gray = nullptr;
            ASSERT_EQ(pl_InitImage(doc, &gray, false), 0);
            ASSERT_EQ(pl_OpenImage(doc, maskPath("gray-4x3.png").c_str(), gray), 0);
            // Both ends belong to the range: 0 and 85 fall inside 0 to 90 and are masked, 170 and
            // 255 fall outside and are painted.
            EXPECT_EQ(pl_SetImageColorKey(doc, gray, 0, 90), 0);
            EXPECT_EQ(pl_PutImage(doc, gray, 0, 0, 100, 100), 0);
            pl_FinishImage(doc, &gray);
            std::ifstream cmykFile(maskPath("cmyk-16x16.jpg"), std::ios::binary);
            unsigned handle = 0;
            ASSERT_EQ(pl_LoadImage_Stream(doc, cmykFile, handle, "cmyk"), 0);
            // The key packs one byte per component, the first in the highest byte. 0x10203040
            // gives the upper ends 16, 32, 48 and 64, which pair with the zeros of the lower key
            // in the /Mask array looked for below.
            EXPECT_EQ(pl_SetImageColorKeyByHandle(doc, handle, 0x00000000u, 0x10203040u), 0);
            // Placed one point wide and high in the corner, well away from the pixels sampled at
            // height 50.
            EXPECT_EQ(pl_PutImageByHandle(doc, handle, 0.f, 0.f, 1.f, 1.f), 0);
        },
        &pdf);
    EXPECT_NE(pdf.find("/Mask [ 0 90 ]"), std::string::npos);
    EXPECT_NE(pdf.find("/Mask [ 0 16 0 32 0 48 0 64 ]"), std::string::npos) << "CMYK keys";
    // JPEG coding shifts sample values, which could carry a pixel across the end of a key range:
    // 85 is just 5 below the upper end of 90.
    EXPECT_EQ(pdf.find("/DCTDecode\n/Length"), std::string::npos);
    if (!rendered)
        GTEST_SKIP() << "qpdf or pdftoppm is not installed";
    // The two masked columns show white paper. The last column is painted but is white itself, so
    // the third, at 170, is the one that proves painting took place.
    const int expected[] = {255, 255, 170, 255};
    for (int column = 0; column < 4; ++column)
        EXPECT_NEAR(maskAt(page, column * 25 + 12, 50)[0], expected[column], 2) << column;
}

TEST(PdfImageMaskTest, KeyedOneBitImagesBecomeBytesThatKeepTheirGrey)
{
    // bilevel-8x2 (top row 10101010, bottom row 01010101, 1 white) over a
    // red page with its black masked: red where a sample is 0, white where
    // it is 1, whether the samples are widened to bytes or kept at 1 bit.
    struct Case {
        bool noBitConversion;
        // The entries must follow one another in exactly this order, one to a line, since the text
        // is searched for as a whole.
        const char* written;
    };
    const Case cases[] = {
        {false, "/BitsPerComponent 8\n/ColorSpace /DeviceGray\n/Mask [ 0 0 ]"},
        {true, "/BitsPerComponent 1\n/ColorSpace /DeviceGray\n/Mask [ 0 0 ]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        PpmImage page;
        std::string pdf;
        const bool rendered = maskRender("image-one-bit-key", page,
            [&](C_Pdf* doc) {
                pl_SetNoBitConvOpt(doc, c.noBitConversion);
                pl_SetNoPassOpt(doc, PL_GSTypeE {4});
                pl_PutCompressOpt2(doc, PL_CompressOption2TD {2, 80, 2, 80, 2, false});
                // On white paper a masked pixel would look like a painted white one; the red
                // ground tells them apart.
                maskRedPage(doc);
                C_Image* image = nullptr;
                ASSERT_EQ(pl_InitImage(doc, &image, false), 0);
                ASSERT_EQ(pl_OpenImage(doc, maskPath("bilevel-8x2.png").c_str(), image), 0);
                // Black is 0 at both depths, so the key 0 to 0 is written unchanged whether or not
                // the samples are widened.
                EXPECT_EQ(pl_SetImageColorKey(doc, image, 0, 0), 0);
                EXPECT_EQ(pl_PutImage(doc, image, 0, 0, 100, 100), 0);
                pl_FinishImage(doc, &image);
            },
            &pdf);
        EXPECT_NE(pdf.find(c.written), std::string::npos) << pdf.substr(0, 1500);
        if (!rendered)
            GTEST_SKIP() << "qpdf or pdftoppm is not installed";
        const std::array<int, 3> red {255, 0, 0}, white {255, 255, 255};
        // A column is 12.5 points wide. Sampling at column * 12 + 6 gives 6 for the first and 90
        // for the last, which lies within 87.5 to 100, so each point stays inside its own column.
        for (int column = 0; column < 8; ++column) {
            const bool topSet = column % 2 == 0;
            EXPECT_EQ(maskAt(page, column * 12 + 6, 75), topSet ? white : red) << column;
            EXPECT_EQ(maskAt(page, column * 12 + 6, 25), topSet ? red : white) << column;
        }
    }
}

TEST(PdfImageMaskTest, PdfxImagesGetTheServicesStencilForTheKindsAsked)
{
    // rgba-32x32: blue, its left half transparent, over a red page. In
    // PDF/X mode with alpha among the kinds the transparency is a stencil
    // the image names as its /Mask; otherwise (other kinds, or outside
    // PDF/X) it stays a soft mask. The picture is the same.
    struct Case {
        bool pdfx;
        PL_TransType4Mask kinds;
        bool stencil;
    };
    const Case cases[] = {
        {true, PL_TransMaskAlpha, true},
        {true, PL_TransMaskOpaqueOrKey, false},
        {false, PL_TransMaskAlpha, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pdfx) + " " + std::to_string(int(c.kinds)));
        PpmImage page;
        std::string pdf;
        const bool rendered = maskRender("image-pdfx-stencil", page,
            [&](C_Pdf* doc) {
                // The level's mask rules are what is tested here; its
                // colour checks (an RGB image in PDF/X-1) pass.
                doc->conformance().pdfxMode = c.pdfx ? 1 : 0;
                doc->options.pdfxAction = kPdfActionIgnore;
                maskRedPage(doc);
                C_Image* image = nullptr;
                ASSERT_EQ(pl_InitImage(doc, &image, false), 0);
                EXPECT_EQ(pl_SetImageMaskOpt(doc, image, c.kinds, 0), 0);
                ASSERT_EQ(pl_OpenImage(doc, maskPath("rgba-32x32.png").c_str(), image), 0);
                EXPECT_EQ(pl_PutImage(doc, image, 0, 0, 100, 100), 0);
                pl_FinishImage(doc, &image);
                // Reset before maskRender closes the page and the document, so both of those steps
                // run outside PDF/X mode.
                doc->conformance().pdfxMode = 0;
            },
            &pdf);
        // The two checks are opposites: a stencil without a soft mask, or a soft mask without a
        // stencil.
        EXPECT_EQ(pdf.find("/ImageMask true") != std::string::npos, c.stencil);
        EXPECT_EQ(pdf.find("/SMask") != std::string::npos, !c.stencil);
        if (!rendered)
            GTEST_SKIP() << "qpdf or pdftoppm is not installed";
        // The parentheses around the array are required, because the preprocessor would otherwise
        // split the macro argument at the commas inside the braces.
        EXPECT_EQ(maskAt(page, 20, 50), (std::array<int, 3> {255, 0, 0})) << "masked out";
        EXPECT_EQ(maskAt(page, 80, 50), (std::array<int, 3> {0, 0, 255})) << "painted";
    }
}

TEST(PdfImageMaskTest, ColorizedGreyImagePaintsItsBlackAtFullTint)
{
    PpmImage page;
    std::string pdf;
    const bool rendered = maskRender("image-colorize", page,
        [&](C_Pdf* doc) {
            // Static, so that the pointer stored in spot.alternateColor remains valid after the
            // callback returns.
            static const float red[] = {1, 0, 0};
            PL_ColorSpaceTD spot {};
            spot.kind = PL_CS_Separation;
            spot.colorant = u"Brand";
            spot.alternateKind = PL_CS_DeviceRGB;
            spot.alternateColor = red;
            int separation = 0, rgb = 0;
            ASSERT_EQ(pl_LoadColorSpace(doc, &spot, separation), 0);
            PL_ColorSpaceTD lab {};
            lab.kind = PL_CS_Lab;
            lab.labUseDefaults = 1;
            // The variable rgb receives the Lab space. It stands for a space that is loaded and
            // valid but is not a Separation.
            ASSERT_EQ(pl_LoadColorSpace(doc, &lab, rgb), 0);
            C_Image* gray = nullptr;
            C_Image* colour = nullptr;
            ASSERT_EQ(pl_InitImage(doc, &gray, false), 0);
            ASSERT_EQ(pl_InitImage(doc, &colour, false), 0);
            ASSERT_EQ(pl_OpenImage(doc, maskPath("gray-4x3.png").c_str(), gray), 0);
            ASSERT_EQ(pl_OpenImage(doc, maskPath("rgb-16x16.jpg").c_str(), colour), 0);
            // The refused calls come first, so the accepted one also shows that a refusal leaves
            // the grey image fit for use.
            EXPECT_EQ(pl_ColorizeImage(doc, gray, rgb), 3350) << "not a Separation";
            EXPECT_EQ(pl_ColorizeImage(doc, colour, separation), 3350) << "not grey";
            EXPECT_NE(pl_ColorizeImage(doc, gray, 99), 0) << "no such space";
            EXPECT_EQ(pl_ColorizeImage(doc, gray, separation), 0);
            EXPECT_EQ(pl_PutImage(doc, gray, 0, 0, 100, 100), 0);
            pl_FinishImage(doc, &gray);
            pl_FinishImage(doc, &colour);
        },
        &pdf);
    EXPECT_NE(pdf.find("/Separation /Brand"), std::string::npos);
    if (!rendered)
        GTEST_SKIP() << "qpdf or pdftoppm is not installed";
    // Black is full tint (red), 85 two thirds, white no ink.
    EXPECT_NEAR(maskAt(page, 12, 50)[1], 0, 3);
    // Tint runs from white (255, 255, 255) to red (255, 0, 0), so the red channel stays at 255 and
    // green tells how much ink was laid.
    EXPECT_NEAR(maskAt(page, 12, 50)[0], 255, 3);
    // Grey 85 becomes a tint of 1 - 85/255, or two thirds, which leaves green at a third of 255,
    // or 85.
    EXPECT_NEAR(maskAt(page, 37, 50)[1], 85, 4);
    const auto paper = maskAt(page, 87, 50);
    EXPECT_EQ(paper[0] + paper[1] + paper[2], 3 * 255);
}

} // namespace
