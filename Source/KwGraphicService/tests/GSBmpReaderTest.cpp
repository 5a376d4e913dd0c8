// The BMP reader on files ImageMagick writes, on the sample files of
// installed packages, and on byte strings for the cases no tool writes:
// RLE4, 5-5-5 pixels, top-down rows, white-then-black palettes and the
// headers that are refused.

#include "GSFormatImages.h"
#include "GSReaderCheck.h"
#include "ScratchDir.h"

#include <KwGraphicService/GSGraphic.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace KwGraphicService_NS;
using namespace KwGraphicService_NS::testing;

namespace {

// Appends the low byte first, as BMP fields are stored, whatever the byte order of the machine.
void put16(std::string& s, unsigned v)
{
    s.push_back(char(v & 0xFF));
    s.push_back(char(v >> 8 & 0xFF));
}

// Low half first, so 0x11223344 is appended as 44 33 22 11.
void put32(std::string& s, uint32_t v)
{
    put16(s, v & 0xFFFF);
    put16(s, v >> 16);
}

// A file with a 40-byte info header: the palette (B G R 0 entries) and the
// pixel bytes follow it as given.
std::string bmpFile(int32_t width, int32_t height, int bits, int compression,
                    const std::string& palette, const std::string& pixels,
                    uint32_t perMetre = 2835)
{
    std::string s = "BM";
    // The file size is the 14-byte file header, the 40-byte info header, the palette and the
    // pixels.
    put32(s, uint32_t(54 + palette.size() + pixels.size()));
    put32(s, 0);
    // The pixels start right after the palette: at 54 without one, at 62 with two entries.
    put32(s, uint32_t(54 + palette.size()));
    put32(s, 40);
    put32(s, uint32_t(width));
    // The cast keeps the two's complement bits, so a height of -2 is stored as such and marks rows
    // that run from the top down.
    put32(s, uint32_t(height));
    put16(s, 1);
    put16(s, unsigned(bits));
    put32(s, uint32_t(compression));
    put32(s, uint32_t(pixels.size()));
    put32(s, perMetre);
    put32(s, perMetre);
    // The number of colours used: four bytes make one entry, so an empty palette gives 0.
    put32(s, uint32_t(palette.size() / 4));
    put32(s, 0);
    return s + palette + pixels;
}

// Takes ints so that values such as 0xFF can be written without a narrowing error, and keeps zero
// bytes, at which a string built from a literal would end.
std::string bytes(std::initializer_list<int> values)
{
    std::string s;
    for (int v : values)
        s.push_back(char(v));
    return s;
}

} // namespace

// One way of having ImageMagick write a BMP, with the colour space and depth the reader must
// report and the largest difference allowed in any sample.
struct MadeCase {
    const char* name;
    const char* options; // convert options and the output's format prefix
    GS_ColorSpace space;
    int bits;
    int tolerance;
};

// Files ImageMagick writes decode to its own samples (16-bit pixels within
// 1: their 5 or 6 bits are scaled by a single-precision factor, truncated).
TEST(GSBmpReaderTest, MadeFilesDecodeLikeImageMagick)
{
    // ImageMagick both writes the files and supplies the expected samples, so nothing can be
    // checked without it.
    if (!haveTool("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    const MadeCase cases[] = {
        { "12-byte header", "bmp2:", GS_CS_RGB, 8, 0 },
        { "1-bit palette", "-colors 2 -type Palette BMP3:", GS_CS_INDEXED, 1, 0 },
        { "4-bit palette", "-colors 16 -type Palette BMP3:", GS_CS_INDEXED, 4, 0 },
        { "8-bit palette", "-colors 200 -type Palette BMP3:", GS_CS_INDEXED, 8, 0 },
        { "RLE8", "-colors 200 -type Palette -compress RLE BMP3:", GS_CS_INDEXED, 8, 0 },
        { "5-6-5 bit fields", "-define bmp:subtype=RGB565 BMP:", GS_CS_RGB, 5, 1 },
        { "5-5-5 bit fields", "-define bmp:subtype=RGB555 BMP:", GS_CS_RGB, 5, 1 },
        { "24 bits", "-type TrueColor BMP3:", GS_CS_RGB, 8, 0 },
        { "32 bits with alpha", "-alpha set -channel A -fx 'i/w' +channel -type TrueColorAlpha BMP:",
          GS_CS_RGB, 8, 0 },
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir / "made.bmp";
        // The swirled gradient varies in both directions, so swapped or shifted rows show. A width
        // of 13 forces row padding at the depths below 32 bits: 2 bytes become 4 at 1 bit, 7
        // become 8 at 4 bits, 13 become 16 at 8 bits and 39 become 40 at 24 bits.
        ASSERT_EQ(runTool("convert", "-size 13x7 gradient:red-blue -swirl 120 "
                                     + std::string(c.options) + "'" + file + "'")
                      .exitCode,
                  0);
        GS_Graphic graphic(file.c_str(), 72);
        ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
        GS_RasterImage& image = *graphic.rasterImage;
        EXPECT_EQ(image.Columns(), 13);
        EXPECT_EQ(image.Rows(), 7);
        EXPECT_EQ(image.ClSpace(), c.space);
        EXPECT_EQ(image.BitsPerComponent(), c.bits);
        // Asking for pass-through data has to answer 101 in each case, and decoding must still
        // succeed afterwards.
        EXPECT_EQ(image.gl_GetPassThroughData(), 101);
        ASSERT_EQ(image.gl_DecodeImage(false), 0) << image.errMessage();
        // Both sides are brought to RGBA first, so palette and RGB images can be compared sample
        // by sample.
        EXPECT_LE(largestDifference(recordAsRgba(image), magickSamples(file, dir / "o.rgba")),
                  c.tolerance);
    }
}

TEST(GSBmpReaderTest, PackagedFilesDecodeLikeImageMagick)
{
    if (!haveTool("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    ScratchDir dir;
    // Counts the files found. One missing file is passed over, but with none at all the test
    // reports itself skipped instead of passing without a check.
    int seen = 0;
    for (const char* path : {
             "/usr/share/doc/afl++-doc/afl/testcases/images/bmp/not_kitty.bmp",
             "/usr/share/gocode/src/golang.org/x/image/testdata/colormap.bmp",
             "/usr/share/gocode/src/golang.org/x/image/testdata/video-001.bmp",
             "/usr/share/gocode/src/golang.org/x/image/testdata/yellow_rose-small.bmp",
             "/usr/share/gocode/src/golang.org/x/image/testdata/yellow_rose-small-v5.bmp",
         }) {
        if (!std::filesystem::exists(path))
            continue;
        SCOPED_TRACE(path);
        ++seen;
        GS_Graphic graphic(path, 72);
        ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
        GS_RasterImage& image = *graphic.rasterImage;
        ASSERT_EQ(image.gl_DecodeImage(false), 0) << image.errMessage();
        // No tolerance here: each sample must equal the one ImageMagick reads.
        EXPECT_EQ(largestDifference(recordAsRgba(image), magickSamples(path, dir / "o.rgba")), 0);
    }
    if (seen == 0)
        GTEST_SKIP() << "no packaged BMP file is installed";
}

// A file given as bytes and what reading it must give. With a code other than 0 the check ends at
// the error code, so space and samples are then placeholders.
struct ByteCase {
    const char* name;
    std::string file;
    int code;
    GS_ColorSpace space;
    std::string samples; // the decoded record, top row first
};

// Byte strings for the cases of the format that no tool writes, and the
// headers that are refused.
TEST(GSBmpReaderTest, ByteStringCases)
{
    // Entry 0 is white and entry 1 black. The pixel byte 0xF0 thus means four black and four white
    // pixels, which as gray with 1 for white is 0x0F.
    const std::string gray2 = bytes({ 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0 });
    // Sixteen different entries in blue, green, red order; the RLE4 cases expect the indices back,
    // not these colours.
    const std::string pal16 = [] {
        std::string p;
        for (int i = 0; i < 16; ++i)
            p += bytes({ i, i * 2, i * 3, 0 });
        return p;
    }();
    // Red falls while blue and green rise, so this palette is no gray ramp and the image has to
    // stay indexed.
    const std::string pal256 = [] {
        std::string p;
        for (int i = 0; i < 256; ++i)
            p += bytes({ i, i, 255 - i, 0 });
        return p;
    }();
    // RLE data starts at the bottom row. In the first RLE8 case 3 0x41 fills three pixels there, 0
    // 0 ends the row, 2 7 sets two pixels above and 0 1 ends the image; untouched pixels are 0. In
    // the delta case 0 3 introduces three literal bytes and a padding byte, and 0 2 1 0 moves one
    // column right, so the 5 lands in column 1. In the RLE4 literal run five nibbles take 3 bytes,
    // padded to 4. In the 5-5-5 case 0x7FFF is white and 0x001F pure blue.
    const std::vector<ByteCase> cases = {
        { "24-bit bottom-up, rows padded", bmpFile(3, 2, 24, 0, "",
                                                   bytes({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0,
                                                           11, 12, 13, 14, 15, 16, 17, 18, 19, 0,
                                                           0, 0 })),
          0, GS_CS_RGB,
          bytes({ 13, 12, 11, 16, 15, 14, 19, 18, 17, 3, 2, 1, 6, 5, 4, 9, 8, 7 }) },
        { "24-bit top-down", bmpFile(1, -2, 24, 0, "", bytes({ 1, 2, 3, 0, 4, 5, 6, 0 })), 0,
          GS_CS_RGB, bytes({ 3, 2, 1, 6, 5, 4 }) },
        { "1-bit white then black is inverted gray",
          bmpFile(8, 1, 1, 0, gray2, bytes({ 0xF0, 0, 0, 0 })), 0, GS_CS_GRAY,
          bytes({ 0x0F }) },
        { "5-5-5: 31 gives 254", bmpFile(2, 1, 16, 0, "", bytes({ 0xFF, 0x7F, 0x1F, 0, })), 0,
          GS_CS_RGB, bytes({ 254, 254, 254, 0, 0, 254 }) },
        { "RLE8 run then end of line",
          bmpFile(4, 2, 8, 1, pal256, bytes({ 3, 0x41, 0, 0, 2, 7, 0, 1 })), 0, GS_CS_INDEXED,
          bytes({ 7, 7, 0, 0, 0x41, 0x41, 0x41, 0 }) },
        { "RLE8 absolute run with padding and a delta",
          bmpFile(4, 2, 8, 1, pal256, bytes({ 0, 3, 9, 8, 7, 0, 0, 0, 0, 2, 1, 0, 1, 5, 0, 1 })), 0,
          GS_CS_INDEXED, bytes({ 0, 5, 0, 0, 9, 8, 7, 0 }) },
        { "RLE4 run alternates nibbles", bmpFile(5, 1, 4, 2, pal16, bytes({ 5, 0x12, 0, 1 })),
          0, GS_CS_INDEXED, bytes({ 1, 2, 1, 2, 1 }) },
        { "RLE4 absolute run", bmpFile(5, 1, 4, 2, pal16, bytes({ 0, 5, 0x34, 0x56, 0x70, 0, 0, 1 })),
          0, GS_CS_INDEXED, bytes({ 3, 4, 5, 6, 7 }) },
        { "RLE pixels beyond the image are dropped",
          bmpFile(2, 1, 8, 1, pal256, bytes({ 9, 3, 0, 1 })), 0, GS_CS_INDEXED,
          bytes({ 3, 3 }) },
        { "unknown compression", bmpFile(1, 1, 24, 4, "", bytes({ 0, 0, 0, 0 })), 103,
          GS_CS_RGB, "" },
        { "bit count 2", bmpFile(4, 1, 2, 0, pal16, bytes({ 0, 0, 0, 0 })), 103, GS_CS_RGB, "" },
        { "RLE8 at 4 bits", bmpFile(4, 1, 4, 1, pal16, bytes({ 0, 1 })), 103, GS_CS_RGB, "" },
        { "RLE4 at 1 bit", bmpFile(4, 1, 1, 2, gray2, bytes({ 0, 1 })), 103, GS_CS_RGB, "" },
        { "width 0", bmpFile(0, 1, 24, 0, "", bytes({ 0, 0, 0, 0 })), 103, GS_CS_RGB, "" },
        { "negative width", bmpFile(-3, 1, 24, 0, "", bytes({ 0, 0, 0, 0 })), 103, GS_CS_RGB,
          "" },
        { "beyond the size limits", bmpFile(1 << 20, 1 << 20, 24, 0, "", ""), 103, GS_CS_RGB,
          "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stream constructor is used, so these cases need neither scratch files nor
        // ImageMagick.
        std::istringstream in(c.file);
        GS_Graphic graphic(in, 72);
        EXPECT_EQ(graphic.errCode(), c.code) << graphic.errMessage();
        // A refused file has no image to examine.
        if (c.code != 0)
            continue;
        GS_RasterImage& image = *graphic.rasterImage;
        EXPECT_EQ(image.ClSpace(), c.space);
        ASSERT_EQ(image.gl_DecodeImage(false), 0) << image.errMessage();
        // The expected bytes have the top row first, colours as red, green, blue and no row
        // padding: file bytes 11 12 13 of the upper row come out as 13 12 11.
        EXPECT_EQ(record(image), c.samples);
    }
}

// A 32-bit file cut short inside its pixels is reported, not decoded from
// missing bytes; an OS/2 header with no rows is refused.
TEST(GSBmpReaderTest, TruncatedAndEmpty)
{
    // Sixteen pixels of 4 bytes need 64 bytes and only 20 are given. The header is intact, so
    // loading succeeds and the shortage shows only in decoding, as code 3.
    std::istringstream cut(bmpFile(4, 4, 32, 0, "", std::string(20, '\x7F')));
    GS_Graphic graphic(cut, 72);
    ASSERT_TRUE(graphic.Loaded());
    EXPECT_EQ(graphic.rasterImage->gl_DecodeImage(false), 3);

    std::string os2 = "BM";
    // The whole file is 26 bytes: the 14-byte file header and the 12-byte info header. The pixel
    // offset is 26 too, so no pixel bytes follow.
    put32(os2, 26);
    put32(os2, 0);
    put32(os2, 26);
    put32(os2, 12);
    // This short header has 16-bit fields: width 4, height 0, one plane, 24 bits.
    put16(os2, 4);
    put16(os2, 0);
    put16(os2, 1);
    put16(os2, 24);
    std::istringstream empty(os2);
    GS_Graphic refused(empty, 72);
    // An empty image under this header gives 123, not the 103 that a width of 0 gives under the
    // 40-byte header.
    EXPECT_EQ(refused.errCode(), 123);
}
