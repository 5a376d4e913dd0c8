// Image compression and downsampling: the filters chosen by the document's
// options and the image's kind, checked from outside with pdfimages (the
// listed encoding, the extracted pixels against ImageMagick's decoding of
// the source, streams passed through byte for byte) and qpdf.

#include "PdfPageDoc.h"

#include <RynPdfOut/PdfImageLib.h>
#include <RynPdfOut/PdfOptionTypes.h>
#include <RynPdfOut/PdfOptions.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

const std::string kCompressImages = std::string(OYL_TEST_DATA_DIR) + "/images/";

std::string compressFileBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// One image over the whole of a page of width x height points.
std::string compressPlaceOne(PdfPageDoc& d, const std::string& file, float width, float height)
{
    EXPECT_EQ(pl_CreatePage(d.doc), 0);
    C_Image* image = nullptr;
    EXPECT_EQ(pl_InitImage(d.doc, &image, false), 0);
    EXPECT_EQ(pl_OpenImage(d.doc, (kCompressImages + file).c_str(), image), 0) << file;
    EXPECT_EQ(pl_PutImage(d.doc, image, 0, 0, width, height), 0) << file;
    pl_FinishImage(d.doc, &image);
    EXPECT_EQ(pl_ClosePage(d.doc, false, false), 0);
    return d.close();
}

// The first image of a checked PDF as pdfimages extracts it with the
// given option (-png and -tiff decode; -j and -jp2 keep JPEG and JPEG 2000
// data).
std::string compressExtract(const std::string& pdfPath, const std::string& option)
{
    const std::string prefix = pdfPath + option;
    const ToolRun run = runTool("pdfimages", option + " -f 1 -l 1 '" + pdfPath + "' '" + prefix + "'");
    if (!run.available || run.exitCode != 0)
        return {};
    for (const char* extension : {".png", ".tif", ".jpg", ".jp2", ".ppm", ".pbm", ".pgm"}) {
        const std::string path = prefix + "-000" + extension;
        if (std::filesystem::exists(path))
            return path;
    }
    return {};
}

// A picture as 8-bit RGB samples, decoded by ImageMagick into the test
// output folder.
bool compressDecode(const std::string& path, PpmImage& image)
{
    std::filesystem::create_directories(testOutputDir() / "pdf-out");
    const std::string out
        = (testOutputDir() / "pdf-out" / (std::filesystem::path(path).filename().string() + ".oracle.ppm"))
              .string();
    const ToolRun run
        = runTool("convert", "'" + path + "' -depth 8 -colorspace sRGB -type TrueColor 'ppm:" + out + "'");
    return run.available && run.exitCode == 0 && image.read(out);
}

TEST(PdfImageCompressionTest, MethodChosenPerImageAndPixelsAsDecoded)
{
    // Methods as the option calls take them: 0 automatic, 1 JPEG, 2 Flate,
    // 4 JPEG 2000, 5 LZW, -1 none; monochrome 0 Group 4, 1 Group 3,
    // 2 run length. PNG data pass through as they are unless the option
    // that stops it is set (bit 4), as in every case here but one; the
    // methods then code the decoded samples. tolerance -1 skips the
    // pixels, 0 wants them exact.
    struct Case {
        const char* file;
        int version;
        int method; // colour and grey
        int quality;
        int mono;
        bool ascii;
        const char* filter; // in the image dictionary
        const char* listed; // pdfimages -list: colour, components, bits, encoding
        int tolerance;
        const char* passed; // the pdfimages option that gives the source's bytes
    };
    const Case cases[] = {
        {"photo-128x96.png", 7, 1, 90, 0, false, "/Filter /DCTDecode", "rgb     3   8  jpeg", 12, nullptr},
        {"photo-128x96.png", 7, 4, 90, 0, false, "/Filter /JPXDecode", "rgb     3   8  jpx", 12, nullptr},
        // JPEG 2000 needs PDF 1.5: the option call makes it JPEG.
        {"photo-128x96.png", 4, 4, 90, 0, false, "/Filter /DCTDecode", "jpeg", 12, nullptr},
        {"photo-128x96.png", 7, -1, 80, 0, false, "/BitsPerComponent 8\n/ColorSpace /DeviceRGB\n/Length", "rgb     3   8  image", 0, nullptr},
        {"photo-128x96.png", 7, -1, 80, 0, true, "/Filter /ASCII85Decode", "image", 0, nullptr},
        // Automatic: both codings are larger than these 12 samples, which
        // stay as they are.
        {"gray-4x3.png", 7, 0, 80, 0, false, "/ColorSpace /DeviceGray\n/Length", "gray    1   8  image", 0, nullptr},
        // A JPEG source stays JPEG under JPEG 2000 and under the automatic
        // methods: its data pass through.
        {"photo-100x100.jpg", 7, 4, 80, 0, false, "/Filter /DCTDecode", "jpeg", 0, "-j"},
        {"photo-100x100.jpg", 7, 0, 80, 0, true, "/Filter [ /ASCII85Decode /DCTDecode ]", "jpeg", 0, "-j"},
        {"photo-100x100.jp2", 7, 0, 80, 0, false, "/Filter /JPXDecode", "jpx", 0, "-jp2"},
        // Below PDF 1.5 JPEG 2000 data are decoded and coded again.
        {"photo-100x100.jp2", 4, 2, 80, 0, false, "/Filter /FlateDecode", "rgb     3   8  image", 0, nullptr},
        // Colour keys are exact values: never JPEG.
        {"key-rgb-6x4.png", 7, 1, 80, 0, false, "/Mask [ 255 255 0 0 255 255 ]", "image", -1, nullptr},
        // 16-bit samples: brought to 8 bits below PDF 1.5, kept whole (most
        // significant byte first) from 1.5 on. pdfimages gives 8 bits and
        // the oracle rounds: within one step.
        {"gray16-8x8.png", 4, 2, 80, 0, false, "/BitsPerComponent 8", "gray    1   8", 1, nullptr},
        {"gray16-8x8.png", 5, 2, 80, 0, false, "/BitsPerComponent 16", "gray    1  16", 1, nullptr},
        // A GIF's palette with its transparent entry as a colour key; a
        // CMYK TIFF's samples as they are.
        {"trans-8x8.gif", 7, 2, 80, 0, false, "/ColorSpace [/Indexed /DeviceRGB 1 ", "index   1   8", 0, nullptr},
        {"cmyk-8x8.tif", 7, 2, 80, 0, false, "/ColorSpace /DeviceCMYK", "cmyk    4   8", 0, nullptr},
        // The other readers' data, decoded or passed through: a PNG
        // palette, PNG colour under its alpha, BMP, grey and CMYK JPEG
        // (the CMYK pixels are left to the reader tests: viewers and the
        // oracle invert Adobe's CMYK differently).
        {"palette-6x4.png", 7, 2, 80, 0, false, "/ColorSpace [/Indexed /DeviceRGB 2 ", "index   1   8", 0, nullptr},
        {"rgba-5x2.png", 7, 2, 80, 0, false, "/SMask", "rgb     3   8", 0, nullptr},
        {"blue-6x4.bmp", 7, 2, 80, 0, false, "/ColorSpace /DeviceRGB", "rgb     3   8", 0, nullptr},
        {"gray-16x16.jpg", 7, 0, 80, 0, false, "/Filter /DCTDecode", "gray    1   8  jpeg", 0, "-j"},
        {"cmyk-16x16.jpg", 7, 0, 80, 0, false, "/Filter /DCTDecode", "cmyk    4   8  jpeg", -1, "-j"},
        {"gray-300x200.png", 7, 1, 90, 0, false, "/Filter /DCTDecode", "gray    1   8  jpeg", 12, nullptr},
        {"two-frames.tif", 7, 0, 80, 0, false, "/DecodeParms <</K -1 /Columns 300 /Rows 120>>", "gray    1   1  ccitt", 0, nullptr},
        // Coded PNG data pass through with their predictor.
        {"photo-128x96.png", 7, 1, 80, 0, false, "/DecodeParms <</Predictor 10 /Columns 128 /Colors 3>>\n/Filter /FlateDecode", "rgb     3   8  image", 0, nullptr},
        {"bilevel-8x2.png", 7, 0, 80, 1, true, "/DecodeParms [null <</K 0 /Columns 8 /Rows 2>>]", "ccitt", 0, nullptr},
        {"bilevel-8x2.png", 7, 0, 80, 2, false, "/Filter /RunLengthDecode", "gray    1   1  image", 0, nullptr},
        // LZW is kept only for LZW sources.
        {"lzw-10x10.tif", 7, 5, 80, 0, false, "/DecodeParms <</EarlyChange 0>>\n/Filter /LZWDecode", "image", 0, nullptr},
    };
    for (const Case& c : cases) {
        const bool pngPasses = std::string(c.filter).find("Predictor") != std::string::npos;
        const std::string name = std::string("image-compress-") + c.file + "-" + std::to_string(c.version)
            + "-" + std::to_string(c.method) + "-" + std::to_string(c.mono) + (c.ascii ? "-a" : "");
        SCOPED_TRACE(name);
        PdfPageDoc d(PL_CoordBottomUp, 100, 100);
        d->document.version = c.version;
        pl_PutCompressOpt2(d.doc, PL_CompressOption2TD {c.method, c.quality, c.method, c.quality, c.mono, false});
        pl_PutASCIIFilter(d.doc, c.ascii);
        pl_SetNoPassOpt(d.doc, PL_GSTypeE {pngPasses ? 0 : 4});
        const std::string pdf = compressPlaceOne(d, c.file, 100, 100);
        EXPECT_NE(pdf.find(c.filter), std::string::npos) << pdf.substr(0, 1200);
        const QpdfCheckResult q = qpdfCheck(pdf, name);
        if (!q.available)
            GTEST_SKIP() << "qpdf is not installed";
        EXPECT_EQ(q.exitCode, 0) << q.output;
        const ToolRun list = runTool("pdfimages", "-list '" + q.path + "'");
        if (!list.available)
            continue;
        EXPECT_NE(list.output.find(c.listed), std::string::npos) << list.output;
        if (c.passed) {
            const std::string kept = compressExtract(q.path, c.passed);
            EXPECT_EQ(compressFileBytes(kept), compressFileBytes(kCompressImages + c.file))
                << "passed-through data are the source's bytes";
        }
        if (c.tolerance < 0)
            continue;
        // pdfimages -png turns CMYK into RGB by a formula of its own; -tiff
        // keeps the samples, which the oracle converts as it converts the
        // source.
        const bool cmyk = std::string(c.listed).find("cmyk") != std::string::npos;
        PpmImage source, written;
        const std::string extracted = compressExtract(q.path, cmyk ? "-tiff" : "-png");
        if (!compressDecode(kCompressImages + c.file, source) || extracted.empty()
            || !compressDecode(extracted, written))
            continue;
        ASSERT_EQ(written.width, source.width);
        ASSERT_EQ(written.height, source.height);
        int worst = 0;
        for (size_t i = 0; i < source.samples.size(); ++i)
            worst = std::max(worst, std::abs(int(source.samples[i]) - int(written.samples[i])));
        EXPECT_LE(worst, c.tolerance);
    }
}

TEST(PdfImageCompressionTest, DownsamplingBySizeShown)
{
    // Grey images above 50 dpi go to 36 dpi by averaging. gray-300x200
    // over 300 x 200 points is at 72 dpi: 150 columns, rounded down to a
    // multiple of 8, and 100 rows.
    struct Case {
        const char* file;
        float width, height; // points shown
        int threshold;
        const char* size; // as written
    };
    const Case cases[] = {
        {"gray-300x200.png", 300, 200, 50, "/Width 144\n/Height 100\n"},
        {"gray-300x200.png", 300, 200, 100, "/Width 300\n/Height 200\n"},
        // A width that truncates to nothing is written 8 pixels wide.
        {"gray-300x200.png", 10, 10, 50, "/Width 8\n/Height 5\n"},
        // 255 pixels are never downsampled, nor are 1-bit images.
        {"gray-15x17.png", 1, 1, 50, "/Width 15\n/Height 17\n"},
        {"bilevel-8x2.png", 1, 1, 0, "/Width 8\n/Height 2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.width) + " " + std::to_string(c.threshold));
        PdfPageDoc d(PL_CoordBottomUp, 400, 400);
        pl_PutDownSampling(d.doc, PL_ImgDownSampleTD {{0, 0, 0}, {1, c.threshold, 36}, {1, c.threshold, 36}});
        const std::string pdf = compressPlaceOne(d, c.file, c.width, c.height);
        EXPECT_NE(pdf.find(c.size), std::string::npos) << pdf.substr(0, 900);
        checkedPdfInfo(pdf, "image-downsample");
    }
}

TEST(PdfImageCompressionTest, DownsampledImagesAreReusedBySizeAndKeepTheirMask)
{
    PdfPageDoc d(PL_CoordBottomUp, 400, 400);
    pl_PutDownSampling(d.doc, PL_ImgDownSampleTD {{1, 50, 36}, {1, 50, 36}, {0, 0, 0}});
    ASSERT_EQ(pl_CreatePage(d.doc), 0);
    C_Image* gray = nullptr;
    C_Image* rgba = nullptr;
    ASSERT_EQ(pl_InitImage(d.doc, &gray, false), 0);
    ASSERT_EQ(pl_InitImage(d.doc, &rgba, false), 0);
    ASSERT_EQ(pl_OpenImage(d.doc, (kCompressImages + "gray-300x200.png").c_str(), gray), 0);
    ASSERT_EQ(pl_OpenImage(d.doc, (kCompressImages + "rgba-32x32.png").c_str(), rgba), 0);
    // Shown at 18 dpi it stays whole; at 72 dpi it is downsampled, and the
    // second placement at that size names the same object.
    EXPECT_EQ(pl_PutImage(d.doc, gray, 0, 0, 1200, 800), 0);
    EXPECT_EQ(pl_PutImage(d.doc, gray, 0, 0, 300, 200), 0);
    EXPECT_EQ(pl_PutImage(d.doc, gray, 0, 200, 300, 200), 0);
    // 32 pixels over 16 points: 144 dpi, written 8 x 8 with its mask.
    EXPECT_EQ(pl_PutImage(d.doc, rgba, 0, 0, 16, 16), 0);
    pl_FinishImage(d.doc, &gray);
    pl_FinishImage(d.doc, &rgba);
    EXPECT_EQ(pl_ClosePage(d.doc, false, false), 0);
    const std::string pdf = d.close();
    EXPECT_EQ(occurrences(pdf, "/Width 300\n/Height 200\n"), 1u);
    EXPECT_EQ(occurrences(pdf, "/Width 144\n/Height 100\n"), 1u) << "the second placement reuses";
    EXPECT_EQ(occurrences(pdf, "/Width 8\n/Height 8\n"), 2u) << "the image and its soft mask";
    EXPECT_EQ(occurrences(pdf, "/SMask"), 1u);
    checkedPdfInfo(pdf, "image-downsample-reuse");
}

} // namespace
