// Colour conversion of decoded samples: every pair of the conversion table
// on a few pixels, the depth and palette expansions, the table and its
// options in the decoding pipeline, resolutions, row sizes and dithering.

#include "GSTestImage.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace KwGraphicService_NS;
using KwGraphicService_NS::testing::SampleImage;

namespace {

// Lays 16-bit samples out in the machine's own byte order by copying their memory, so input and
// expected output match the host on any platform.
std::vector<uint8_t> words(std::initializer_list<uint16_t> values)
{
    std::vector<uint8_t> bytes(values.size() * 2);
    std::memcpy(bytes.data(), std::data(values), bytes.size());
    return bytes;
}

// One pixel in a source space and the bytes it must become. The compression matters for LogLuv,
// where it selects the encoding; outBits is the depth per component afterwards, which can differ
// from the source's.
struct PairCase {
    const char* name;
    GS_ColorSpace source;
    int bits;
    GS_CompressionType compression;
    std::vector<uint8_t> in;
    GS_ColorSpace destination;
    std::vector<uint8_t> out;
    int outBits;
};

TEST(GSConvertTest, EveryPairOfTheTable)
{
    const auto C = GS_COMP_NONE;
    // Some values can be checked by hand. Blue to gray is 0.114 * 255 = 29. CMYK 10 20 30 40 to
    // red is (255 - 10) * (255 - 40) / 255 = 207. YCCK to CMYK is the complement of the YCbCr
    // result for the same three samples, 255 - 213 = 42, with K of 77 kept; on to RGB, 213 * (255
    // - 77) / 255 = 149. The 16-bit RGB pixel has high bytes 255, 0, 0 and so gives the same CMYK
    // as pure red.
    const PairCase cases[] = {
        { "rgb white to gray", GS_CS_RGB, 8, C, { 255, 255, 255 }, GS_CS_GRAY, { 255 }, 8 },
        { "rgb blue to gray", GS_CS_RGB, 8, C, { 0, 0, 255 }, GS_CS_GRAY, { 29 }, 8 },
        { "rgb black to cmyk", GS_CS_RGB, 8, C, { 0, 0, 0 }, GS_CS_CMYK, { 0, 0, 0, 255 }, 8 },
        { "rgb red to cmyk", GS_CS_RGB, 8, C, { 255, 0, 0 }, GS_CS_CMYK, { 0, 255, 255, 0 }, 8 },
        { "rgba red to ycbcr", GS_CS_RGB_ALPHA, 8, C, { 255, 0, 0 }, GS_CS_YCBCR, { 76, 84, 255 }, 8 },
        { "gray to rgb", GS_CS_GRAY, 8, C, { 77 }, GS_CS_RGB, { 77, 77, 77 }, 8 },
        { "gray white to cmyk", GS_CS_GRAY, 8, C, { 255 }, GS_CS_CMYK, { 0, 0, 0, 0 }, 8 },
        // The weights sum to just below 1: Y of 128 is 127.
        { "gray to ycbcr", GS_CS_GRAY_ALPHA, 8, C, { 128 }, GS_CS_YCBCR, { 127, 128, 128 }, 8 },
        { "16-bit gray to rgb keeps both bytes", GS_CS_GRAY, 16, C, { 0x12, 0x34 }, GS_CS_RGB,
          { 0x12, 0x34, 0x12, 0x34, 0x12, 0x34 }, 16 },
        { "cmyk to rgb", GS_CS_CMYK, 8, C, { 10, 20, 30, 40 }, GS_CS_RGB, { 207, 198, 190 }, 8 },
        { "cmyk to gray", GS_CS_CMYK, 8, C, { 10, 20, 30, 40 }, GS_CS_GRAY, { 199 }, 8 },
        { "cmyk cyan to rgb", GS_CS_CMYK, 8, C, { 255, 0, 0, 0 }, GS_CS_RGB, { 0, 255, 255 }, 8 },
        { "ycbcr to rgb", GS_CS_YCBCR, 8, C, { 100, 90, 200 }, GS_CS_RGB, { 213, 73, 29 }, 8 },
        { "ycbcr mid gray", GS_CS_YCBCR, 8, C, { 128, 128, 128 }, GS_CS_RGB, { 128, 127, 128 }, 8 },
        { "ycbcr clamped", GS_CS_YCBCR, 8, C, { 255, 0, 255 }, GS_CS_RGB, { 255, 219, 17 }, 8 },
        { "ycck to cmyk", GS_CS_YCCK, 8, C, { 100, 90, 200, 77 }, GS_CS_CMYK, { 42, 182, 226, 77 }, 8 },
        { "ycck to rgb", GS_CS_YCCK, 8, C, { 100, 90, 200, 77 }, GS_CS_RGB, { 149, 51, 20 }, 8 },
        { "lab white", GS_CS_LAB, 8, C, { 255, 128, 128 }, GS_CS_RGB, { 255, 254, 254 }, 8 },
        { "lab red", GS_CS_LAB, 8, C, { 135, 208, 195 }, GS_CS_RGB, { 253, 0, 0 }, 8 },
        { "lab olive", GS_CS_LAB, 8, C, { 100, 100, 160 }, GS_CS_RGB, { 60, 102, 36 }, 8 },
        { "lab black has no linear toe", GS_CS_LAB, 8, C, { 0, 128, 128 }, GS_CS_RGB, { 8, 8, 8 }, 8 },
        { "16-bit lab white", GS_CS_LAB, 16, C, words({ 65535, 32768, 32768 }), GS_CS_RGB,
          words({ 65535, 65535, 65535 }), 16 },
        { "logluv 32", GS_CS_LOGLUV, 16, GS_COMP_LOGLUV32, words({ 15872, 6000, 15000 }), GS_CS_RGB,
          { 101, 135, 145 }, 8 },
        { "logluv 32 to gray", GS_CS_LOGLUV, 16, GS_COMP_LOGLUV32, words({ 15872, 6000, 15000 }),
          GS_CS_GRAY, { 125 }, 8 },
        { "logluv 32 second", GS_CS_LOGLUV, 16, GS_COMP_LOGLUV32, words({ 15700, 6500, 15200 }),
          GS_CS_RGB, { 92, 103, 109 }, 8 },
        { "logluv 32 negative is black", GS_CS_LOGLUV, 16, GS_COMP_LOGLUV32,
          words({ 0x8000 | 15872, 6000, 15000 }), GS_CS_RGB, { 0, 0, 0 }, 8 },
        { "logluv 32 zero is black", GS_CS_LOGLUV, 16, GS_COMP_LOGLUV32, words({ 0, 1, 1 }),
          GS_CS_RGB, { 0, 0, 0 }, 8 },
        { "logluv 24", GS_CS_LOGLUV, 16, GS_COMP_LOGLUV24, words({ 15000, 6000, 15000 }), GS_CS_RGB,
          { 31, 41, 44 }, 8 },
        { "logluv 24 saturates", GS_CS_LOGLUV, 16, GS_COMP_LOGLUV24, words({ 17500, 6000, 15000 }),
          GS_CS_RGB, { 255, 255, 255 }, 8 },
        { "logluv 24 p of 0 is black", GS_CS_LOGLUV, 16, GS_COMP_LOGLUV24,
          words({ 13314, 6000, 15000 }), GS_CS_RGB, { 0, 0, 0 }, 8 },
        { "16-bit rgb to cmyk on the high bytes", GS_CS_RGB, 16, C,
          words({ 0xff10, 0x0020, 0x0030 }), GS_CS_CMYK, { 0, 255, 255, 0 }, 8 },
        { "rgba to rgb relabels", GS_CS_RGB_ALPHA, 8, C, { 1, 2, 3 }, GS_CS_RGB, { 1, 2, 3 }, 8 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new image for each pair, since a conversion replaces samples, space, depth and
        // compression.
        SampleImage image;
        image.setSamples(1, 1, c.source, c.bits, c.in);
        image.compressionType = c.compression;
        ASSERT_EQ(image.load(), 0);
        // Called directly with both spaces, so the image's own conversion table does not decide
        // the outcome.
        ASSERT_EQ(image.ConvertColorSpace(c.source, c.destination), 0);
        EXPECT_EQ(image.data(), c.out);
        EXPECT_EQ(image.getClSpace(), c.destination);
        // Both accessors have to follow the conversion, as one still naming the old space would
        // make later steps misread the samples.
        EXPECT_EQ(image.ClSpace(), c.destination);
        EXPECT_EQ(image.getBitsPerComponent(), c.outBits);
        // Converted samples are plain ones: the LogLuv compression must not linger, or they could
        // be taken for encoded data.
        EXPECT_EQ(image.getCtype(), GS_COMP_NONE);
        // The image is a single pixel, so its output bytes are exactly one pixel's bits: three
        // bytes give 24.
        EXPECT_EQ(image.BitsPerPixel(), 8 * c.out.size());
    }
}

TEST(GSConvertTest, PixelsRunInRowOrder)
{
    SampleImage image;
    // White, blue, black and red in reading order become 255, 29, 0 and 76 (0.299 * 255), so a
    // swapped row or column changes the result.
    image.setSamples(2, 2, GS_CS_RGB, 8, { 255, 255, 255, 0, 0, 255, 0, 0, 0, 255, 0, 0 });
    ASSERT_EQ(image.load(), 0);
    ASSERT_EQ(image.ConvertColorSpace(GS_CS_RGB, GS_CS_GRAY), 0);
    EXPECT_EQ(image.data(), (std::vector<uint8_t> { 255, 29, 0, 76 }));
}

// The code tells two outcomes apart: 113 and 8 are errors, while 0 means there was nothing to do
// for the pair. In both the samples and the space must stay as they were.
TEST(GSConvertTest, RefusalsLeaveTheImageAsItWas)
{
    struct Case {
        const char* name;
        GS_ColorSpace source;
        GS_CompressionType compression;
        std::vector<uint8_t> in;
        GS_ColorSpace destination;
        int code;
    };
    // Code 113 is for sources that cannot be converted to the target, and 8 for too little data,
    // such as 2 bytes where one RGB pixel needs 3. LogLuv without one of its own compressions is
    // left alone, with no error.
    const Case cases[] = {
        { "indexed to cmyk", GS_CS_INDEXED, GS_COMP_NONE, { 0 }, GS_CS_CMYK, 113 },
        { "bilevel", GS_CS_BILEVEL, GS_COMP_NONE, { 0 }, GS_CS_RGB, 113 },
        { "xyz", GS_CS_XYZ, GS_COMP_NONE, { 0, 0, 0 }, GS_CS_RGB, 113 },
        { "data shorter than the pixels", GS_CS_RGB, GS_COMP_NONE, { 1, 2 }, GS_CS_GRAY, 8 },
        { "no data", GS_CS_RGB, GS_COMP_NONE, {}, GS_CS_GRAY, 8 },
        { "pair not in the table", GS_CS_CMYK, GS_COMP_NONE, { 1, 2, 3, 4 }, GS_CS_LAB, 0 },
        { "indexed to indexed", GS_CS_INDEXED, GS_COMP_NONE, { 0 }, GS_CS_INDEXED, 0 },
        { "logluv of another compression", GS_CS_LOGLUV, GS_COMP_NONE, words({ 1, 2, 3 }),
          GS_CS_RGB, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SampleImage image;
        // LogLuv samples are 16 bits wide, so its three words fill one pixel; the other cases use
        // one byte per sample.
        image.setSamples(1, 1, c.source, c.source == GS_CS_LOGLUV ? 16 : 8, c.in);
        image.compressionType = c.compression;
        ASSERT_EQ(image.load(), 0);
        EXPECT_EQ(image.ConvertColorSpace(c.source, c.destination), c.code);
        // The error is also kept in the image, and must agree with the returned code.
        EXPECT_EQ(image.errCode(), c.code);
        EXPECT_EQ(image.data(), c.in);
        EXPECT_EQ(image.getClSpace(), c.source);
    }
}

TEST(GSConvertTest, PaletteIndicesBecomeRgb)
{
    // 2-bit indices, 3 columns: rows start on a byte. Index 3 lies beyond
    // the two entries and gives black.
    SampleImage image;
    // The first byte holds indices 0, 1, 3 and two unused bits, the second 1, 0, 0. Without the
    // restart at a byte boundary the second row would begin with the unused bits.
    image.setSamples(3, 2, GS_CS_INDEXED, 2, { 0b00011100, 0b01000000 });
    // Six bytes make two RGB entries, fewer than the four that 2-bit indices can name.
    image.setPalette({ 10, 20, 30, 40, 50, 60 }, 2);
    ASSERT_EQ(image.load(), 0);
    ASSERT_EQ(image.ConvertColorSpace(GS_CS_INDEXED, GS_CS_RGB), 0);
    EXPECT_EQ(image.data(), (std::vector<uint8_t> { 10, 20, 30, 40, 50, 60, 0, 0, 0, //
                                                    40, 50, 60, 10, 20, 30, 10, 20, 30 }));
    EXPECT_EQ(image.ClSpace(), GS_CS_RGB);
    EXPECT_EQ(image.BitsPerPixel(), 24);
}

TEST(GSConvertTest, GrayBitsWiden)
{
    struct Case {
        const char* name;
        int bits;
        bool zeroIsWhite;
        int columns;
        std::vector<uint8_t> in;
        std::vector<uint8_t> out;
    };
    // Samples are scaled to the full range: 4 bits by 17, so 8 gives 136; 2 bits by 85, so 1 gives
    // 85; 1 bit by 255. With three columns each row ends inside a byte, and the next must start on
    // a new one: in the 4-bit case the low nibble of the second byte is skipped.
    const Case cases[] = {
        { "4 bits", 4, false, 3, { 0xF8, 0x00, 0x08, 0xF0 }, { 255, 136, 0, 0, 136, 255 } },
        { "2 bits", 2, false, 3, { 0b00011011, 0b11000000 }, { 0, 85, 170, 255, 0, 0 } },
        { "1 bit", 1, false, 3, { 0b10100000, 0b01000000 }, { 255, 0, 255, 0, 255, 0 } },
        { "1 bit zero is white", 1, true, 3, { 0b10100000, 0b01000000 },
          { 0, 255, 0, 255, 0, 255 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SampleImage image;
        image.setSamples(c.columns, 2, GS_CS_GRAY, c.bits, c.in);
        // When zero is white, widening also inverts: bits 1 0 1 give 0 255 0.
        image.zeroIsWhite = c.zeroIsWhite;
        ASSERT_EQ(image.load(), 0);
        ASSERT_EQ(image.ConvGrayBits(8), 0);
        EXPECT_EQ(image.data(), c.out);
        EXPECT_EQ(image.getBitsPerComponent(), 8);
    }
    // Packed rows that the data does not hold are refused, not read.
    SampleImage shortImage;
    // Nine 1-bit pixels need 2 bytes per row, so two rows need 4 and the 3 given are too few. The
    // depth staying at 1 shows that the image was not half converted.
    shortImage.setSamples(9, 2, GS_CS_GRAY, 1, { 0xff, 0xff, 0xff });
    ASSERT_EQ(shortImage.load(), 0);
    EXPECT_EQ(shortImage.ConvGrayBits(8), 8);
    EXPECT_EQ(shortImage.getBitsPerComponent(), 1);
}

TEST(GSConvertTest, TableAndItsOptionsInTheDecoding)
{
    // The default table converts LogLuv and the spaces with alpha only.
    struct Case {
        GS_ColorSpace source;
        GS_ColorSpace after;
    };
    const Case defaults[] = { { GS_CS_GRAY, GS_CS_GRAY },       { GS_CS_RGB, GS_CS_RGB },
                              { GS_CS_CMYK, GS_CS_CMYK },       { GS_CS_YCCK, GS_CS_YCCK },
                              { GS_CS_YCBCR, GS_CS_YCBCR },     { GS_CS_LAB, GS_CS_LAB },
                              { GS_CS_RGB_ALPHA, GS_CS_RGB },   { GS_CS_GRAY_ALPHA, GS_CS_GRAY },
                              { GS_CS_LOGLUV, GS_CS_RGB } };
    for (const auto& c : defaults) {
        SCOPED_TRACE(c.source);
        SampleImage image;
        const bool luv = c.source == GS_CS_LOGLUV;
        // Six bytes hold one pixel of three 16-bit LogLuv samples and are more than enough for the
        // 8-bit spaces.
        image.setSamples(1, 1, c.source, luv ? 16 : 8, std::vector<uint8_t>(6, 100));
        // Set for every case but needed by LogLuv, which is converted only under a LogLuv
        // compression.
        image.compressionType = GS_COMP_LOGLUV32;
        ASSERT_EQ(image.gl_ConvertImage(), 0);
        EXPECT_EQ(image.getClSpace(), c.after);
    }

    // Every source to RGB, gray included; an unknown source changes nothing.
    SampleImage image;
    image.setCSConvOpt(GS_ColorSpace(111), GS_CS_RGB);
    for (const auto& entry : image.csConvTable)
        EXPECT_EQ(entry.destination, GS_CS_RGB);
    // Bilevel has no entry in the table, so this call must leave the entries at RGB.
    image.setCSConvOpt(GS_CS_BILEVEL, GS_CS_CMYK);
    for (const auto& entry : image.csConvTable)
        EXPECT_EQ(entry.destination, GS_CS_RGB);
    image.setSamples(2, 1, GS_CS_GRAY, 8, { 0, 200 });
    // The pipeline call consults the table itself, unlike ConvertColorSpace, which is told both
    // spaces.
    ASSERT_EQ(image.gl_ConvertImage(), 0);
    EXPECT_EQ(image.data(), (std::vector<uint8_t> { 0, 0, 0, 200, 200, 200 }));

    // Converting only for output: decoding keeps the space.
    SampleImage outputOnly;
    // With this setting the table applies only when gl_DecodeImage is called with true. The same
    // image is decoded twice: the first pass leaves CMYK in place, the second turns full cyan into
    // 0 255 255.
    outputOnly.setCSpaceConvert(GS_CSCONV_OUTPUT_ONLY);
    outputOnly.setCSConvOpt(GS_CS_CMYK, GS_CS_RGB);
    outputOnly.setSamples(1, 1, GS_CS_CMYK, 8, { 255, 0, 0, 0 });
    ASSERT_EQ(outputOnly.gl_DecodeImage(false), 0);
    EXPECT_EQ(outputOnly.getClSpace(), GS_CS_CMYK);
    ASSERT_EQ(outputOnly.gl_DecodeImage(true), 0);
    EXPECT_EQ(outputOnly.data(), (std::vector<uint8_t> { 0, 255, 255 }));

    // Zero-is-white data is inverted once, before the conversion.
    SampleImage inverted;
    inverted.zeroIsWhite = true;
    inverted.setCSConvOpt(GS_CS_GRAY, GS_CS_RGB);
    inverted.setSamples(1, 1, GS_CS_GRAY, 8, { 10 });
    // 255 - 10 = 245, repeated for the three components. The flag has to be cleared along with the
    // inversion, or a later step would invert the samples again.
    ASSERT_EQ(inverted.gl_ConvertImage(), 0);
    EXPECT_EQ(inverted.data(), (std::vector<uint8_t> { 245, 245, 245 }));
    EXPECT_FALSE(inverted.ZeroIsWhite());
}

TEST(GSConvertTest, OutputResolution)
{
    SampleImage image;
    // The starting value is 72 dots per inch: 72 / 0.0254 = 2834.6, rounded to 2835 per metre.
    EXPECT_EQ(image.getConvertResolutionDPMX(), 2835);
    EXPECT_EQ(image.getConvertResolutionDPIX(), 72);
    // 300 / 0.0254 = 11811 and 150 / 0.0254 = 5905.5, which rounds up to 5906.
    image.gl_setResolution(300, 150, GS_RES_INCH);
    EXPECT_EQ(image.getConvertResolutionDPMX(), 11811);
    EXPECT_EQ(image.getConvertResolutionDPMY(), 5906);
    EXPECT_EQ(image.getConvertResolutionDPIX(), 300);
    // Without a unit the numbers have no meaning, so the earlier 300 must remain.
    image.gl_setResolution(1, 1, GS_RES_NONE);
    EXPECT_EQ(image.getConvertResolutionDPIX(), 300);
    // 118 per centimetre is 11800 per metre, or 299.7 per inch, reported as 300. The 0 for the
    // vertical direction falls back to 72.
    image.gl_setResolution(118, 0, GS_RES_CENTIMETER);
    EXPECT_EQ(image.getConvertResolutionDPIX(), 300);
    EXPECT_EQ(image.getConvertResolutionDPMX(), 11800);
    EXPECT_EQ(image.getConvertResolutionDPIY(), 72);
    image.gl_setResolution(11811, 0, GS_RES_METER);
    EXPECT_EQ(image.getConvertResolutionDPIX(), 300);
    EXPECT_EQ(image.getConvertResolutionDPMX(), 11811);
}

TEST(GSConvertTest, RowSizes)
{
    // Padding fills a row up to the alignment: 10 pixels of 1 bit need 6 more to reach 16, and 3
    // pixels of 4 bits need 20 more to reach 32. No columns or no alignment gives 0.
    EXPECT_EQ(GS_RasterImage::getImgPadBits(10, 1, 8), 6);
    EXPECT_EQ(GS_RasterImage::getImgPadBits(8, 1, 8), 0);
    EXPECT_EQ(GS_RasterImage::getImgPadBits(3, 4, 32), 20);
    EXPECT_EQ(GS_RasterImage::getImgPadBits(0, 1, 8), 0);
    EXPECT_EQ(GS_RasterImage::getImgPadBits(10, 1, 0), 0);
    // This overload takes a fractional number of samples per pixel: 10 * 0.5 is 5 bits, 3 short of
    // a byte.
    EXPECT_EQ(GS_RasterImage::getImgPadBits(10, 0.5f, 1, 8), 3);
    // The last argument is the row's padding in bits: (10 + 6) / 8 = 2 bytes for each of 3 rows.
    EXPECT_EQ(GS_RasterImage::getImgDataBytes(10, 3, 1, 6), 6);
    EXPECT_EQ(GS_RasterImage::getImgDataBytes(4, 2, 24, 0), 24);
    EXPECT_EQ(GS_RasterImage::getImgDataBytes(0, 2, 24, 0), 0);
    EXPECT_EQ(GS_RasterImage::getImgDataBytes(4, 0, 24, 0), 0);
    EXPECT_EQ(GS_RasterImage::getImgDataBytes(4, 2, 24, -1), 0);
    // Ten pixels at half an 8-bit sample are 5 bytes a row, 20 for four rows.
    EXPECT_EQ(GS_RasterImage::getImgDataBytes(10, 4, 0.5f, 8, 0), 20);
    // Sizes beyond the image limits are no size at all.
    EXPECT_EQ(GS_RasterImage::getImgDataBytes(1 << 20, 1 << 20, 32, 0), 0);
    EXPECT_EQ(GS_RasterImage::getImgDataBytes(1 << 30, -1, 8, 0), 0);
}

// The dithering rule as stated: the bit is 1 when darkness / 4 reaches the
// threshold at [x mod 8][y mod 8].
TEST(GSConvertTest, DitherAGrayRampIntoBits)
{
    // Thresholds run from 0 to 63, the same range as darkness / 4. The first index is the column
    // and the second the row; swapping them would turn the pattern on its side.
    static const uint8_t bayer[8][8] = {
        { 0, 32, 8, 40, 2, 34, 10, 42 },  { 48, 16, 56, 24, 50, 18, 58, 26 },
        { 12, 44, 4, 36, 14, 46, 6, 38 }, { 60, 28, 52, 20, 62, 30, 54, 22 },
        { 3, 35, 11, 43, 1, 33, 9, 41 },  { 51, 19, 59, 27, 49, 17, 57, 25 },
        { 15, 47, 7, 39, 13, 45, 5, 37 }, { 63, 31, 55, 23, 61, 29, 53, 21 },
    };
    // Neither side is a multiple of 8, so the pattern has to wrap in both directions and the rows
    // end inside a byte. The ramp runs from 0 at the first to 255 at the last of the 333 pixels.
    const int w = 37, h = 9;
    std::vector<uint8_t> ramp(w * h);
    for (int i = 0; i < w * h; ++i)
        ramp[i] = uint8_t(i * 255 / (w * h - 1));
    SampleImage image;
    image.setSamples(w, h, GS_CS_GRAY, 8, ramp);
    ASSERT_EQ(image.load(), 0);
    ASSERT_TRUE(image.convertAnyBitTo1Bit());
    const int rowBytes = 8; // 37 bits take 5 bytes, padded to 8
    std::vector<uint8_t> expected(rowBytes * h, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int darkness = 255 - ramp[y * w + x];
            // Black gives 255 / 4 = 63 and passes every threshold. White gives 0 and passes only
            // the threshold 0, where x and y are both multiples of 8.
            if ((darkness >> 2) >= bayer[x % 8][y % 8])
                expected[y * rowBytes + x / 8] |= uint8_t(0x80 >> (x % 8));
        }
    EXPECT_EQ(image.data(), expected);
    EXPECT_EQ(image.getBitsPerComponent(), 1);
    EXPECT_EQ(image.ClSpace(), GS_CS_BILEVEL);

    SampleImage rgb;
    // Black, white, black: the white pixel is in column 1, where the threshold is 48, so the bits
    // are 1 0 1. The row is padded to 4 bytes.
    rgb.setSamples(3, 1, GS_CS_RGB, 8, { 0, 0, 0, 255, 255, 255, 0, 0, 0 });
    ASSERT_EQ(rgb.load(), 0);
    ASSERT_TRUE(rgb.convertAnyBitTo1Bit());
    EXPECT_EQ(rgb.data(), (std::vector<uint8_t> { 0b10100000, 0, 0, 0 }));

    // 1-bit data is only inverted, and only when zero is not white yet.
    for (bool zeroWhite : { false, true }) {
        // 0x0f becomes 0xf0 when zero is black and stays when zero is white already. The single
        // byte is not padded to 4, unlike the dithered rows above.
        SampleImage bits;
        bits.setSamples(8, 1, GS_CS_GRAY, 1, { 0x0f });
        bits.zeroIsWhite = zeroWhite;
        ASSERT_EQ(bits.load(), 0);
        ASSERT_TRUE(bits.convertAnyBitTo1Bit());
        EXPECT_EQ(bits.data(), (std::vector<uint8_t> { uint8_t(zeroWhite ? 0x0f : 0xf0) }));
    }
}

} // namespace
