// Image placement: the XObjects written for placed images, their reuse
// across placements and pages, the identity of image data under the three
// comparison modes, handles, and what pdftoppm paints.

#include "PdfErrors.h"
#include "PdfImageObject.h"
#include "PdfPageDoc.h"

#include <RynPdfOut/PdfColorProfileLib.h>
#include <RynPdfOut/PdfImageLib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

namespace {

// File names are appended directly, so the slash at the end has to stay.
const std::string kPlaceImages = std::string(OYL_TEST_DATA_DIR) + "/images/";

// Opens a fixture as a new image; the test finishes it.
C_Image* placeOpen(C_Pdf* doc, const char* file)
{
    // The checks here are EXPECT because ASSERT cannot be used in a function that returns a value.
    // The pointer is therefore returned even when opening failed, and the caller still has to
    // release it with pl_FinishImage.
    C_Image* image = nullptr;
    EXPECT_EQ(pl_InitImage(doc, &image, true), 0);
    EXPECT_EQ(pl_OpenImage(doc, (kPlaceImages + file).c_str(), image), 0) << file;
    return image;
}

std::string placeMessage(C_Pdf* doc)
{
    // Converted to UTF-8 so that tests can compare plain strings. Read it straight after the call
    // under test, before another call can change the document's message.
    std::string out;
    UnicodeString(pl_GetErrorMessage(doc)).toUTF8String(out);
    return out;
}

TEST(PdfImagePlacementTest, EqualDataShareOneXObjectAcrossPlacementsAndPages)
{
    PdfPageDoc d;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    // Two image objects on one file: sharing must come from comparing the data's identity, not
    // from reusing the same C_Image.
    C_Image* gray = placeOpen(d.doc, "gray-4x3.png");
    C_Image* again = placeOpen(d.doc, "gray-4x3.png");
    EXPECT_EQ(pl_PutImage(d.doc, gray, 10, 10, 40, 30), 0);
    EXPECT_FALSE(pl_CanReprocessImage(gray)) << "placing clears the flag";
    EXPECT_EQ(pl_PutImage(d.doc, gray, 60, 10, 40, 30), 0);
    // The content is read while the page is still open and holds both placements made so far.
    const std::string first = d.content();
    EXPECT_EQ(occurrences(first, "/I1 Do"), 2u) << first;
    // The matrix scales the unit square to 40 by 30 and moves it to (60, 10), which is the second
    // placement.
    EXPECT_NE(first.find("40 0 0 30 60 10 cm"), std::string::npos) << first;
    EXPECT_EQ(pl_ClosePage(d.doc, false, false), 0);
    // Another image object on the same file: the same data in mode 0 only
    // when the name and number agree, which they do for two opened files.
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    EXPECT_EQ(pl_PutImage(d.doc, again, 10, 10, 40, 30), 0);
    EXPECT_NE(d.content().find("/I1 Do"), std::string::npos) << "first image of the page is I1";
    EXPECT_EQ(pl_ClosePage(d.doc, false, false), 0);
    EXPECT_EQ(pl_CloseImage(d.doc, gray), 0);
    pl_FinishImage(d.doc, &gray);
    pl_FinishImage(d.doc, &again);
    // pl_FinishImage takes the address of the pointer and sets it to null, so a finished image
    // cannot be used again through it.
    EXPECT_EQ(gray, nullptr);
    const std::string pdf = d.close();
    // Three placements from two image objects on two pages end in a single image object in the
    // file.
    EXPECT_EQ(occurrences(pdf, "/Subtype /Image"), 1u);
    const QpdfCheckResult q = qpdfCheck(pdf, "image-shared");
    if (!q.available)
        return;
    EXPECT_EQ(q.exitCode, 0) << q.output;
    const ToolRun list = runTool("pdfimages", "-list '" + q.path + "'");
    if (list.available) {
        // pdfimages prints a line per use of an image, not per object. The three lines, two for
        // the first page and one for the second, must all name object 4.
        EXPECT_EQ(occurrences(list.output, "image       4     3  gray    1   8  image  no         4  0"), 3u)
            << list.output;
    }
}

TEST(PdfImagePlacementTest, IdentityByComparisonMode)
{
    // 2500 bytes are digested whole in mode 1, 2501 by samples; in mode 0
    // the identity is the name, frame and number, so different data under
    // one name are taken as equal and equal data under two numbers not.
    struct Case {
        int mode;
        size_t size;
        bool digest; // a 16-byte digest replaces the name
    };
    // 2500 and 2501 lie on either side of the size at which mode 1 begins to sample. The 9000
    // bytes in mode 2 show that this mode digests large data whole.
    const Case cases[] = {{0, 2500, false}, {1, 2500, true}, {1, 2501, true}, {2, 9000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " size " + std::to_string(c.size));
        PdfPageDoc d;
        d->options.imageCompression = c.mode;
        std::string bytes(c.size, 'x');
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 7);
        std::istringstream in(bytes);
        // The image is filled in by hand instead of being opened, since the bytes are a plain
        // pattern that no reader would accept. It holds just a pointer to the stream, which must
        // outlive the call that reads it.
        C_Image image;
        image.fileName = "a.png";
        image.stream = &in;
        image.imageNumber = 3;
        ASSERT_EQ(PdfImageSteps::computeIdentity(*d.doc, image), 0);
        EXPECT_EQ(image.key.size, static_cast<int64_t>(c.size));
        if (!c.digest) {
            // The key is the name "a.png", then frame 0, then image number 3.
            EXPECT_EQ(image.key.digest, "a.png03");
            continue;
        }
        EXPECT_EQ(image.key.digest.size(), 16u);
        // A byte changed between two samples of mode 1 (the first ends 50
        // bytes after size / 49) keeps the key of large data; whole digests
        // see every byte.
        const PdfImageIdentity before = image.key;
        // With integer division this is index 51 + 50 = 101 for 2501 bytes and 183 + 50 = 233 for
        // 9000.
        bytes[c.size / 49 + 50] ^= 1;
        // A string stream copies its text, so a new one has to be made after the byte was changed;
        // the old one would still give the former data.
        std::istringstream changed(bytes);
        image.stream = &changed;
        ASSERT_EQ(PdfImageSteps::computeIdentity(*d.doc, image), 0);
        // True for the 2501-byte case alone. There the change goes unseen and the keys stay equal;
        // the other digests must differ.
        const bool sampled = c.mode == 1 && c.size > 2500;
        EXPECT_EQ(image.key == before, sampled);
    }
}

TEST(PdfImagePlacementTest, FramesAndFailuresNameTheFile)
{
    PdfPageDoc d;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    C_Image* tiff = placeOpen(d.doc, "two-frames.tif");
    // The 9 is there to be overwritten, so that the 0 expected below can come only from the call.
    unsigned frames = 0, maskFrames = 9;
    EXPECT_EQ(pl_GetImageFrameNum(d.doc, tiff, frames, maskFrames), 0);
    EXPECT_EQ(frames, 2u);
    EXPECT_EQ(maskFrames, 0u);
    // Frames count from 0, so a file of two frames has 0 and 1, and 2 is the first number refused.
    EXPECT_EQ(pl_SetImageFrameNo(d.doc, tiff, 2, 0), 2008);
    EXPECT_NE(placeMessage(d.doc).find("Invalid Frame No Error,File name is : "), std::string::npos)
        << placeMessage(d.doc);
    EXPECT_EQ(pl_SetImageFrameNo(d.doc, tiff, 1, 0), 0);
    EXPECT_EQ(pl_PutImage(d.doc, tiff, 0, 0, 300, 120), 0);
    pl_FinishImage(d.doc, &tiff);

    C_Image* text = nullptr;
    ASSERT_EQ(pl_InitImage(d.doc, &text, false), 0);
    // A file that exists but is no image gives 2003. The image object survives the failure and
    // still has to be finished.
    EXPECT_EQ(pl_OpenImage(d.doc, (kPlaceImages + "make-images.py").c_str(), text), 2003);
    EXPECT_EQ(pl_PutImage(d.doc, text, 0, 0, 10, 10), PL_ERR_EMPTY_POINTER)
        << "an image that did not open places nothing";
    pl_FinishImage(d.doc, &text);
    EXPECT_EQ(pl_CloseImage(d.doc, nullptr), PL_ERR_EMPTY_POINTER);
    // Finishing a null pointer has to return quietly; there is no result to check.
    pl_FinishImage(d.doc, nullptr);

    // Arbitrary bytes that look like a PNG: a failure, never a crash or a
    // reference to an object that is not written.
    std::string broken;
    {
        std::ifstream file(kPlaceImages + "gray-4x3.png", std::ios::binary);
        broken.assign(std::istreambuf_iterator<char>(file), {});
    }
    // A PNG ends with a 12-byte IEND chunk, so cutting 20 bytes also damages the end of the chunk
    // before it.
    broken.resize(broken.size() - 20);
    std::istringstream in(broken);
    C_Image* cut = nullptr;
    ASSERT_EQ(pl_InitImage(d.doc, &cut, false), 0);
    // Either step may notice the damage: opening may fail, but if it succeeds, placing must fail.
    if (pl_OpenImage_Stream(d.doc, in, cut, "cut.png") == 0) {
        EXPECT_NE(pl_PutImage(d.doc, cut, 0, 0, 10, 10), 0);
    }
    pl_FinishImage(d.doc, &cut);
    EXPECT_EQ(pl_ClosePage(d.doc, false, false), 0);
    const std::string pdf = d.close();
    // The TIFF frame is the one image that was placed successfully, so neither the script nor the
    // cut PNG may leave an object behind.
    EXPECT_EQ(occurrences(pdf, "/Subtype /Image"), 1u);
    checkedPdfInfo(pdf, "image-frames");
}

TEST(PdfImagePlacementTest, HandlesAreUniqueAndUnknownOnesGive2007)
{
    // Two streams on one file, because each is read from its own position and the second load
    // needs the data from the start.
    std::ifstream gray(kPlaceImages + "gray-4x3.png", std::ios::binary);
    std::ifstream same(kPlaceImages + "gray-4x3.png", std::ios::binary);
    std::ifstream rgba(kPlaceImages + "rgba-5x2.png", std::ios::binary);
    PdfPageDoc d;
    d->options.imageCompression = 2;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    unsigned a = 0, b = 0, c = 0;
    EXPECT_EQ(pl_LoadImage_Stream(d.doc, gray, a, "gray"), 0);
    EXPECT_EQ(pl_LoadImage_Stream(d.doc, same, b, "other name"), 0);
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, a) << "equal data give one handle outside mode 0";
    // As a and b are the same handle, one removal ends both.
    EXPECT_EQ(pl_RemoveImageByHandle(d.doc, a), 0);
    EXPECT_EQ(pl_LoadImage_Stream(d.doc, rgba, c, "rgba"), 0);
    EXPECT_EQ(c, 2u) << "a removed handle is not given again";
    // Three ways of being unknown: 0 lies below the first handle, a was removed, and 99 was not
    // given out.
    for (unsigned bad : {0u, a, 99u}) {
        EXPECT_EQ(pl_PutImageByHandle(d.doc, bad, 0.f, 0.f, 10.f, 10.f), 2007) << bad;
        EXPECT_EQ(placeMessage(d.doc), "Image Data Processing Error : Invalid image handle");
        EXPECT_EQ(pl_RemoveImageByHandle(d.doc, bad), 2007);
    }
    float w = 0, h = 0;
    EXPECT_EQ(pl_GetImageWHByHandle(d.doc, c, w, h), 0);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(pl_PutImageByHandle(d.doc, c, 0.f, 0.f, 50.f, 20.f), 0);
    EXPECT_EQ(pl_PutImageByHandle(d.doc, c, 0.f, 30.f, 50.f, 20.f), 0);
    EXPECT_EQ(pl_ClosePage(d.doc, false, false), 0);
    const std::string pdf = d.close();
    // The image and its soft mask.
    EXPECT_EQ(occurrences(pdf, "/Subtype /Image"), 2u);
    EXPECT_EQ(occurrences(pdf, "/SMask"), 1u);
    checkedPdfInfo(pdf, "image-handles");
}

// Renders one 100 by 100 point page with images placed by drawing.
bool placeAndRender(const std::string& name, PpmImage& image,
    const std::function<void(C_Pdf*)>& drawing, int version = 7)
{
    PdfPageDoc d(PL_CoordBottomUp, 100, 100);
    // The number after "1." in the PDF version: 7 allows soft masks, while tests that pass 3 get a
    // PDF 1.3 file.
    d->document.version = version;
    EXPECT_EQ(pl_CreatePage(d.doc), 0);
    drawing(d.doc);
    EXPECT_EQ(pl_ClosePage(d.doc, false, false), 0);
    return renderFirstPage(d.close(), name, image);
}

TEST(PdfImagePlacementTest, PixelsAsTheDecoderGivesThem)
{
    // gray-4x3: columns 0, 85, 170, 255; bilevel-8x2: 10101010 over
    // 01010101; rgba-5x2: red at half opacity.
    PpmImage page;
    const bool rendered = placeAndRender("image-pixels", page, [](C_Pdf* doc) {
        C_Image* gray = placeOpen(doc, "gray-4x3.png");
        C_Image* bits = placeOpen(doc, "bilevel-8x2.png");
        C_Image* rgba = placeOpen(doc, "rgba-5x2.png");
        // The three images do not overlap, and their sizes make sampling simple: grey columns and
        // bilevel bits are both 10 points wide, and each bilevel row is 10 points high.
        EXPECT_EQ(pl_PutImage(doc, gray, 0, 0, 40, 30), 0);
        EXPECT_EQ(pl_PutImage(doc, bits, 0, 50, 80, 20), 0);
        EXPECT_EQ(pl_PutImage(doc, rgba, 50, 0, 50, 20), 0);
        pl_FinishImage(doc, &gray);
        pl_FinishImage(doc, &bits);
        pl_FinishImage(doc, &rgba);
    });
    if (!rendered)
        GTEST_SKIP() << "qpdf or pdftoppm is not installed";
    auto value = [&](int x, int y) { return page.rgb(x, 99 - y); };
    const int grays[] = {0, 85, 170, 255};
    for (int column = 0; column < 4; ++column) {
        // Samples column centres at x 5, 15, 25 and 35, halfway up the 30-point image.
        const auto got = value(column * 10 + 5, 15);
        EXPECT_NEAR(got[0], grays[column], 2) << "gray column " << column;
    }
    for (int bit = 0; bit < 8; ++bit) {
        const int top = bit % 2 == 0 ? 255 : 0; // 1 is white in gray
        // The image spans heights 50 to 70 with its first row on top, so 65 reads the top row and
        // 55 the bottom one, where the bits are reversed.
        EXPECT_NEAR(value(bit * 10 + 5, 65)[0], top, 2) << "top row bit " << bit;
        EXPECT_NEAR(value(bit * 10 + 5, 55)[0], 255 - top, 2) << "bottom row bit " << bit;
    }
    const auto red = value(75, 10);
    // White paper and red both have a full red channel, so it stays at 255 at any opacity. Green
    // and blue fall to about half of 255.
    EXPECT_NEAR(red[0], 255, 2);
    EXPECT_NEAR(red[1], 127, 3) << "half-transparent red over white";
    EXPECT_NEAR(red[2], 127, 3);
}

TEST(PdfImagePlacementTest, AlphaIsDroppedInPdf13)
{
    PdfPageDoc d;
    d->document.version = 3;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    C_Image* rgba = placeOpen(d.doc, "rgba-5x2.png");
    // The missing transparency is not an error: the call succeeds and the colours are written
    // without their alpha.
    EXPECT_EQ(pl_PutImage(d.doc, rgba, 0, 0, 50, 20), 0);
    pl_FinishImage(d.doc, &rgba);
    EXPECT_EQ(pl_ClosePage(d.doc, false, false), 0);
    const std::string pdf = d.close();
    EXPECT_EQ(occurrences(pdf, "/Subtype /Image"), 1u);
    EXPECT_EQ(occurrences(pdf, "/SMask"), 0u);
    checkedPdfInfo(pdf, "image-pdf13");
}

TEST(PdfImagePlacementTest, ColourKeyMasksPaletteEntryInPdf13)
{
    // PDF 1.3 has no soft masks, but a GIF's transparent entry is a colour
    // key, which it has: the entry stays unpainted.
    PpmImage page;
    const bool rendered = placeAndRender("image-colour-key", page, [](C_Pdf* doc) {
        C_Image* gif = placeOpen(doc, "trans-8x8.gif");
        EXPECT_EQ(pl_PutImage(doc, gif, 0, 0, 100, 100), 0);
        pl_FinishImage(doc, &gif);
    }, 3);
    if (!rendered)
        GTEST_SKIP() << "qpdf or pdftoppm is not installed";
    // The row is not flipped here, because the image differs from left to right and not with
    // height.
    const auto left = page.rgb(20, 50);
    const auto right = page.rgb(80, 50);
    EXPECT_EQ(left[0] + left[1] + left[2], 3 * 255) << "the keyed half shows the page";
    EXPECT_NEAR(right[1], 255, 2);
    EXPECT_NEAR(right[0], 0, 2);
}

} // namespace

namespace {

TEST(PdfImagePlacementTest, EveryReaderGivesAWrittenImage)
{
    // Each reader's data placed over the whole of a 100 by 100 page: the
    // written image's description as pdfimages lists it, and the colour
    // pdftoppm paints at two points (x, y from the bottom; -1 skips).
    struct Case {
        const char* file;
        // Matched as a piece of the pdfimages line, so the spacing must follow that tool's
        // columns. The GIF gives its size alone, which leaves its colour and depth unchecked.
        const char* listed; // width, height, colour, components, bits
        int x1, y1, r1, g1, b1;
        int x2, y2, r2, g2, b2;
    };
    // The grey JPEG skips both points, so for it the pdfimages line is what describes the result.
    // The colour JPEG is sampled near the top and the bottom, where it is red and blue.
    const Case cases[] = {
        {"rgb-16x16.jpg", "16    16  rgb     3   8", 50, 80, 255, 0, 0, 50, 20, 0, 0, 255},
        {"gray-16x16.jpg", "16    16  gray    1   8", -1, 0, 0, 0, 0, -1, 0, 0, 0, 0},
        {"cmyk-16x16.jpg", "16    16  cmyk    4   8", 50, 50, 0, 174, 239, -1, 0, 0, 0, 0},
        {"trans-8x8.gif", "8     8", 20, 50, 255, 255, 255, 80, 50, 0, 255, 0},
        {"blue-6x4.bmp", "6     4  rgb     3   8", 50, 50, 0, 0, 255, -1, 0, 0, 0, 0},
        {"lzw-10x10.tif", "10    10  rgb     3   8", 50, 50, 255, 0, 0, -1, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        PdfPageDoc d(PL_CoordBottomUp, 100, 100);
        d->document.version = 7;
        ASSERT_EQ(pl_CreatePage(d.doc), 0);
        C_Image* image = placeOpen(d.doc, c.file);
        EXPECT_EQ(pl_PutImage(d.doc, image, 0, 0, 100, 100), 0);
        pl_FinishImage(d.doc, &image);
        EXPECT_EQ(pl_ClosePage(d.doc, false, false), 0);
        const std::string pdf = d.close();
        const std::string name = std::string("image-reader-") + c.file;
        const QpdfCheckResult q = qpdfCheck(pdf, name);
        if (!q.available)
            GTEST_SKIP() << "qpdf is not installed";
        EXPECT_EQ(q.exitCode, 0) << q.output;
        const ToolRun list = runTool("pdfimages", "-list '" + q.path + "'");
        if (list.available) {
            EXPECT_NE(list.output.find(c.listed), std::string::npos) << list.output;
        }
        PpmImage page;
        // Goes on to the next file instead of skipping the test, so the remaining files still get
        // their qpdf and pdfimages checks when nothing can be rendered.
        if (!renderFirstPage(pdf, name, page))
            continue;
        const int points[2][5] = {{c.x1, c.y1, c.r1, c.g1, c.b1}, {c.x2, c.y2, c.r2, c.g2, c.b2}};
        for (const auto& p : points) {
            if (p[0] < 0)
                continue;
            const auto got = page.rgb(p[0], 99 - p[1]);
            // The tolerance of 40 is wide enough for JPEG losses and the conversion of CMYK to
            // RGB, yet still tells the expected colours apart. The colour starts at index 2 of a
            // point, after x and y.
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(got[i], p[2 + i], 40) << "at " << p[0] << "," << p[1] << " channel " << i;
        }
    }
}

} // namespace

namespace {

TEST(PdfImagePlacementTest, ProfileOfTheFileOrTheOneGiven)
{
    // icc-rgb-8x8 embeds the sRGB profile. action 0 takes the file's
    // profile, 1 the given one; invalidAction 0 reports a missing or
    // unsuitable profile, 1 writes the device space instead.
    const std::string srgb = "/usr/share/color/icc/sRGB.icc";
    struct Case {
        const char* file;
        int action;
        bool giveProfile;
        int invalidAction;
        PL_ERROR result;
        // Null where placing is expected to fail; those cases leave the loop before it is read.
        const char* space; // the image's colour space
    };
    // The grey image with the sRGB profile is the unsuitable case, one component against three:
    // 3358, or the device space when invalidAction is 1. Asking for a given profile without giving
    // one is 3357. In the last case the file simply has no profile under action 0, which is no
    // error even with invalidAction 0.
    const Case cases[] = {
        {"icc-rgb-8x8.png", 0, false, 1, 0, "/ColorSpace 5 0 R"},
        {"icc-rgb-8x8.png", 2, false, 1, 0, "/ColorSpace /DeviceRGB"},
        {"rgb-16x16.jpg", 1, true, 0, 0, "/ColorSpace 5 0 R"},
        {"gray-4x3.png", 1, true, 0, 3358, nullptr},
        {"gray-4x3.png", 1, true, 1, 0, "/ColorSpace /DeviceGray"},
        {"gray-4x3.png", 1, false, 0, 3357, nullptr},
        {"gray-4x3.png", 0, false, 0, 0, "/ColorSpace /DeviceGray"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " action " + std::to_string(c.action) + " invalid "
            + std::to_string(c.invalidAction));
        PdfPageDoc d;
        unsigned profile = 0;
        if (c.giveProfile) {
            profile = pl_LoadColorProfile(d.doc, srgb.c_str());
            if (profile == 0)
                GTEST_SKIP() << "the sRGB profile of icc-profiles-free is not installed";
        }
        // When the case gives no profile, the number passed is 0.
        pl_SetImageColorProfileOpt(d.doc, c.action, profile, c.invalidAction);
        ASSERT_EQ(pl_CreatePage(d.doc), 0);
        C_Image* image = placeOpen(d.doc, c.file);
        EXPECT_EQ(pl_GetImageColorProfile(d.doc, image), 0u) << "none before the frame check";
        EXPECT_EQ(pl_PutImage(d.doc, image, 0, 0, 10, 10), c.result);
        if (std::string(c.file) == "icc-rgb-8x8.png") {
            // The embedded profile is reported after placing in both cases with this file,
            // including action 2, where the image itself is written as /DeviceRGB.
            EXPECT_NE(pl_GetImageColorProfile(d.doc, image), 0u);
            std::ostringstream bytes;
            EXPECT_EQ(pl_GetImageColorProfile_Stream(d.doc, image, bytes), 0);
            // An ICC profile starts with a 128-byte header, so a greater size means that tags
            // follow it.
            EXPECT_GT(bytes.str().size(), 128u);
        }
        pl_FinishImage(d.doc, &image);
        EXPECT_EQ(pl_ClosePage(d.doc, false, false), 0);
        const std::string pdf = d.close();
        if (c.result != 0) {
            // A refused profile must stop the image before its object is begun, and the document
            // must still close as a readable PDF.
            EXPECT_EQ(occurrences(pdf, "/Subtype /Image"), 0u) << "nothing half written";
            checkedPdfInfo(pdf, "image-profile-failed");
            continue;
        }
        const size_t image0 = pdf.find("/Subtype /Image");
        ASSERT_NE(image0, std::string::npos);
        // The search starts at the image's /Subtype, so a colour space written earlier in the file
        // cannot satisfy it.
        EXPECT_NE(pdf.find(c.space, image0), std::string::npos) << pdf.substr(image0, 200);
        // " R" marks a reference to another object. The device names have a slash after the space
        // and do not match.
        if (std::string(c.space).find(" R") != std::string::npos) {
            EXPECT_NE(pdf.find("/ICCBased"), std::string::npos);
            EXPECT_NE(pdf.find("/N 3"), std::string::npos);
        }
        checkedPdfInfo(pdf, "image-profile");
    }
}

} // namespace

namespace {

TEST(PdfImagePlacementTest, EmbeddedProfileGoesToAFileAndIsFoundByHandle)
{
    const std::filesystem::path folder = testOutputDir() / "image-profile-out";
    std::filesystem::create_directories(folder);
    PdfPageDoc d;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    C_Image* icc = placeOpen(d.doc, "icc-rgb-8x8.png");
    C_Image* plain = placeOpen(d.doc, "gray-4x3.png");
    // Placing comes first because an opened image reports no profile until then.
    ASSERT_EQ(pl_PutImage(d.doc, icc, 0, 0, 10, 10), 0);
    ASSERT_EQ(pl_PutImage(d.doc, plain, 0, 20, 10, 10), 0);
    std::ostringstream embedded;
    ASSERT_EQ(pl_GetImageColorProfile_Stream(d.doc, icc, embedded), 0);
    ASSERT_GT(embedded.str().size(), 128u);

    // The file holds the profile's bytes; an image without one gives an
    // empty file; a folder that does not exist gives 3301 and no file.
    const auto fileBytes = [](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    };
    const std::filesystem::path withProfile = folder / "icc.icc", without = folder / "none.icc";
    EXPECT_EQ(pl_GetImageColorProfileF(d.doc, icc, withProfile.c_str()), 0);
    EXPECT_EQ(fileBytes(withProfile), embedded.str());
    EXPECT_EQ(pl_GetImageColorProfileF(d.doc, plain, without.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(without));
    EXPECT_EQ(std::filesystem::file_size(without), 0u);
    // The folder "missing" is not created, so the output file cannot be opened.
    const std::filesystem::path nowhere = folder / "missing" / "x.icc";
    EXPECT_EQ(pl_GetImageColorProfileF(d.doc, icc, nowhere.c_str()), 3301);
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    // A write that fails is reported, not taken for a written profile.
    if (std::filesystem::exists("/dev/full")) {
        // /dev/full opens normally but fails writes as a full disk would, which separates 3304, a
        // failed write, from 3301, a failed open.
        EXPECT_EQ(pl_GetImageColorProfileF(d.doc, icc, "/dev/full"), 3304);
    }

    // By handle: the same profile and bytes; 2007 for an unknown handle.
    std::ifstream in(kPlaceImages + "icc-rgb-8x8.png", std::ios::binary);
    unsigned handle = 0, profile = 0;
    ASSERT_EQ(pl_LoadImage_Stream(d.doc, in, handle, "icc"), 0);
    EXPECT_EQ(pl_GetImageColorProfileByHandle(d.doc, handle, profile), 0);
    // Both ways of reaching the image must give the same profile number, although the data were
    // loaded a second time.
    EXPECT_EQ(profile, pl_GetImageColorProfile(d.doc, icc));
    std::ostringstream byHandle;
    EXPECT_EQ(pl_GetImageColorProfileFByHandle_Stream(d.doc, handle, byHandle), 0);
    EXPECT_EQ(byHandle.str(), embedded.str());
    // Starts at 7 so that the 0 expected after the failed call shows the output is cleared.
    profile = 7;
    EXPECT_EQ(pl_GetImageColorProfileByHandle(d.doc, handle + 5, profile), 2007);
    EXPECT_EQ(profile, 0u);
    EXPECT_EQ(pl_GetImageColorProfileFByHandle_Stream(d.doc, handle + 5, byHandle), 2007);
    pl_FinishImage(d.doc, &icc);
    pl_FinishImage(d.doc, &plain);
    EXPECT_EQ(pl_ClosePage(d.doc, false, false), 0);
    checkedPdfInfo(d.close(), "image-profile-by-handle");
}

TEST(PdfImagePlacementTest, ImageWrittenWhileAStreamIsCapturedGoesToTheFile)
{
    // A form or pattern being captured takes the placement's operators;
    // the image object itself goes to the file.
    PdfPageDoc d;
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    // The capture is given the address of this string, so it must live until endCapture.
    std::string captured;
    ASSERT_EQ(d->beginCapture(&captured), 0);
    // The flag is set by hand together with beginCapture, and the test has to undo both before it
    // closes the page.
    d->flags |= kPdfFlagCapture;
    C_Image* gray = placeOpen(d.doc, "gray-4x3.png");
    EXPECT_EQ(pl_PutImage(d.doc, gray, 0, 0, 40, 30), 0);
    pl_FinishImage(d.doc, &gray);
    // Writing the image object to the file must not leave the capture switched off, or operators
    // that follow would miss the captured stream.
    EXPECT_TRUE(d->flags & kPdfFlagCapture) << "the capture goes on";
    d->flags &= ~static_cast<uint32_t>(kPdfFlagCapture);
    ASSERT_EQ(d->endCapture(), 0);
    EXPECT_NE(captured.find("/I1 Do"), std::string::npos) << captured;
    // The captured text may use the image by name but must not hold its dictionary, which belongs
    // to an object of its own in the file.
    EXPECT_EQ(captured.find("/Subtype"), std::string::npos) << captured;
    EXPECT_EQ(pl_ClosePage(d.doc, false, false), 0);
    const std::string pdf = d.close();
    EXPECT_EQ(occurrences(pdf, "/Subtype /Image"), 1u);
    checkedPdfInfo(pdf, "image-captured");
}

} // namespace
