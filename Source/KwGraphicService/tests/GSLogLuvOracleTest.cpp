// LogLuv samples beside libtiff's own LogLuv decoding: the test writes
// known XYZ colours through libtiff's SGILog codec (32- and 24-bit), reads
// the encoded words back as three 16-bit words a pixel, converts them, and
// compares with tiff2rgba of the same file. Both use the same colour
// formulas and differ only by rounding, so each channel may differ by 2.

#include "GSTestImage.h"
#include "ScratchDir.h"
#include "ToolRun.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <cmath>

using namespace KwGraphicService_NS;
using KwGraphicService_NS::testing::SampleImage;

namespace {

constexpr int kWidth = 16, kHeight = 8;

// Hands float XYZ rows to libtiff, whose codec for the given compression packs them into LogLuv
// words. False means the file did not open or a row failed; after a failed row the file is still
// closed.
bool writeLogLuv(const std::string& path, uint16_t compression)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kWidth);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kHeight);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_LOGLUV);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 32);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, kHeight);
    // The SGILog codec brings this tag with it, so libtiff knows it only after TIFFTAG_COMPRESSION
    // is set. It declares the rows passed in as floats.
    TIFFSetField(tif, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_FLOAT);
    bool ok = true;
    std::vector<float> row(3 * kWidth);
    for (int y = 0; y < kHeight && ok; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Luminance from dark to bright, chromaticity across the row.
            const double Y = 0.02 + 0.12 * y;
            // X and Z follow from Y and the chromaticity: the first pixel has Y 0.02, cx 0.2, cy
            // 0.25, hence X 0.016 and Z 0.044. cy never drops below 0.25 and cx + cy stays under
            // 1, so the division is defined and Z positive.
            const double cx = 0.2 + 0.02 * x, cy = 0.25 + 0.015 * ((x + y) % 8);
            row[3 * x] = float(cx / cy * Y);
            row[3 * x + 1] = float(Y);
            row[3 * x + 2] = float((1 - cx - cy) / cy * Y);
        }
        ok = TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) >= 0;
    }
    TIFFClose(tif);
    return ok;
}

// Returns 6 bytes a pixel, 768 in all, or an empty vector on any failure, which the caller's size
// check catches.
std::vector<uint8_t> readWords(const std::string& path)
{
    std::vector<uint8_t> words;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return words;
    // Must come before the first scanline is read, because the codec picks its unpacking by this
    // format; the buffer below is sized for three 16-bit words a pixel.
    TIFFSetField(tif, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_16BIT);
    words.resize(size_t(kWidth) * kHeight * 6);
    for (int y = 0; y < kHeight; ++y) {
        if (TIFFReadScanline(tif, words.data() + size_t(y) * kWidth * 6, uint32_t(y), 0) < 0) {
            words.clear();
            break;
        }
    }
    TIFFClose(tif);
    return words;
}

std::vector<uint32_t> readRgba(const std::string& path)
{
    std::vector<uint32_t> pixels;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return pixels;
    pixels.resize(size_t(kWidth) * kHeight);
    // Top-left orientation puts the first row first, the order readWords uses, so index i means
    // the same pixel in both; libtiff's plain RGBA call starts at the bottom row.
    if (!TIFFReadRGBAImageOriented(tif, kWidth, kHeight, pixels.data(), ORIENTATION_TOPLEFT, 0))
        pixels.clear();
    TIFFClose(tif);
    return pixels;
}

TEST(GSLogLuvOracleTest, BesideLibtiffsDecoding)
{
    if (!haveTool("tiff2rgba"))
        GTEST_SKIP() << "tiff2rgba missing";
    struct Form {
        const char* name;
        uint16_t tiffCompression;
        GS_CompressionType compression;
    };
    for (const Form& f : { Form { "32-bit", COMPRESSION_SGILOG, GS_COMP_LOGLUV32 },
                           Form { "24-bit", COMPRESSION_SGILOG24, GS_COMP_LOGLUV24 } }) {
        SCOPED_TRACE(f.name);
        ScratchDir dir;
        const std::string in = dir / "luv.tif", out = dir / "rgba.tif";
        ASSERT_TRUE(writeLogLuv(in, f.tiffCompression));
        const std::vector<uint8_t> words = readWords(in);
        ASSERT_EQ(words.size(), size_t(kWidth) * kHeight * 6);
        const ToolRun run = runTool("tiff2rgba", "-c none " + in + " " + out);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        const std::vector<uint32_t> reference = readRgba(out);
        ASSERT_EQ(reference.size(), size_t(kWidth) * kHeight);

        SampleImage image;
        // The samples are already unpacked to words, but the image still carries the compression
        // type of the form they came from.
        image.setSamples(kWidth, kHeight, GS_CS_LOGLUV, 16, words);
        image.compressionType = f.compression;
        ASSERT_EQ(image.gl_ConvertImage(), 0);
        ASSERT_EQ(image.getClSpace(), GS_CS_RGB);
        const std::vector<uint8_t> rgb = image.data();
        ASSERT_EQ(rgb.size(), size_t(kWidth) * kHeight * 3);
        // One maximum over all 128 pixels and three channels gives a single failure per form
        // instead of one for each sample.
        int worst = 0;
        for (size_t i = 0; i < reference.size(); ++i) {
            const int ref[3] = { int(TIFFGetR(reference[i])), int(TIFFGetG(reference[i])),
                                 int(TIFFGetB(reference[i])) };
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(rgb[3 * i + c]) - ref[c]));
        }
        EXPECT_LE(worst, 2);
    }
}

} // namespace
