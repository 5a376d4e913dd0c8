// BMP files built from decoded images: their layout, and ImageMagick's
// reading of them against the decoded pixels, plain, with alpha and turned.

#include "GSBmpBuild.h"
#include "GSFormatImages.h"
#include "GSReaderCheck.h"
#include "ScratchDir.h"

#include <KwGraphicService/GSGraphic.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using namespace KwGraphicService_NS;
using namespace KwGraphicService_NS::testing;

namespace {

// Reads four bytes, lowest first, as BMP headers store them. The top byte is widened to unsigned
// before the shift, because 0x80 or more shifted by 24 does not fit an int.
uint32_t le32(const std::vector<uint8_t>& f, size_t at)
{
    return f[at] | f[at + 1] << 8 | f[at + 2] << 16 | uint32_t(f[at + 3]) << 24;
}

void save(const std::string& path, const std::vector<uint8_t>& bytes)
{
    // The unnamed stream is flushed and closed at the end of the statement, so the file is
    // complete when a tool opens it next.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void save(const std::string& path, const std::stringstream& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes.str();
}

} // namespace

TEST(GSBmpBuildTest, Layouts)
{
    std::vector<uint8_t> file;
    const std::vector<uint8_t> rgb(18, 7);
    // Three RGB pixels take 9 bytes, padded to 12; two such rows and 54 header bytes make the 78
    // that is returned.
    ASSERT_EQ(buildBmpFile(rgb.data(), 18, nullptr, 8, 3, 2, 2835, 2835, 3, file), 78);
    // Offset 10 of a BMP holds the start of the pixels: 14 bytes of file header plus 40 of info
    // header, with no palette.
    EXPECT_EQ(le32(file, 10), 54u);

    const std::vector<uint8_t> bits(4, 0xAA);
    // Ten 1-bit pixels take 2 bytes in the input and 4 in the file. The two palette entries of 4
    // bytes, black then white, move the pixels to 62.
    ASSERT_GT(buildBmpFile(bits.data(), 4, nullptr, 1, 10, 2, 2835, 2835, 1, file), 0);
    EXPECT_EQ(le32(file, 10), 62u);
    EXPECT_EQ(file.size(), 62u + 2 * 4);
    EXPECT_EQ(le32(file, 54), 0u);
    EXPECT_EQ(le32(file, 58), 0xFFFFFFu);

    const std::vector<uint8_t> gray(6, 9);
    ASSERT_GT(buildBmpFile(gray.data(), 6, nullptr, 8, 3, 2, 2835, 2835, 1, file), 0);
    // 8-bit gray needs a palette of 256 entries: 54 + 1024 = 1078. Entry 200 is 0xC8 in blue,
    // green and red.
    EXPECT_EQ(le32(file, 10), 1078u);
    EXPECT_EQ(le32(file, 54 + 4 * 200), 0xC8C8C8u);

    // Alpha 0 is white, 255 the colour itself.
    const std::vector<uint8_t> two = { 10, 20, 30, 40, 50, 60 };
    const std::vector<uint8_t> alpha = { 0, 255 };
    // The first pixel disappears into white, the second comes out unchanged but in the file's
    // order of blue, green, red: 40 50 60 becomes 60 50 40.
    ASSERT_GT(buildBmpFile(two.data(), 6, alpha.data(), 8, 2, 1, 2835, 2835, 3, file), 0);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 54, file.begin() + 60),
              (std::vector<uint8_t> { 255, 255, 255, 60, 50, 40 }));

    ASSERT_GT(buildRotatedBmp(rgb.data(), 18, nullptr, 0, 3, 2, 2835, 2835, 24, nullptr, 90,
                              file),
              0);
    // A quarter turn swaps the sides: 3 x 2 becomes width 2 at offset 18 and height 3 at offset
    // 22.
    EXPECT_EQ(le32(file, 18), 2u);
    EXPECT_EQ(le32(file, 22), 3u);

    // Refusals return 0: no data, a width of 0, two components per pixel, and 17 bytes where 3 x 2
    // RGB pixels need 18.
    EXPECT_EQ(buildBmpFile(nullptr, 0, nullptr, 8, 3, 2, 0, 0, 3, file), 0);
    EXPECT_EQ(buildBmpFile(rgb.data(), 18, nullptr, 8, 0, 2, 0, 0, 3, file), 0);
    EXPECT_EQ(buildBmpFile(rgb.data(), 18, nullptr, 8, 3, 2, 0, 0, 2, file), 0);
    EXPECT_EQ(buildBmpFile(rgb.data(), 17, nullptr, 8, 3, 2, 0, 0, 3, file), 0);
}

// A PNG with alpha written as BMP with and without its alpha, and an RGB
// and a palette image turned: ImageMagick reads the pixels the image
// decodes to (turned by ImageMagick for the comparison).
TEST(GSBmpBuildTest, ImageMagickReadsBuiltFiles)
{
    // The comparison needs the external program, so a machine without it skips the test instead of
    // failing it.
    if (!haveTool("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    ScratchDir dir;
    const std::string png = dir / "a.png";
    // The fx expression sets alpha to column / width, from 0 at the left to 10/11 at the right, so
    // a lost or shifted alpha channel shows in the samples.
    ASSERT_EQ(runTool("convert", "-size 11x6 gradient:red-blue -swirl 90 -alpha set -channel A "
                                 "-fx 'i/w' +channel PNG32:'" + png + "'")
                  .exitCode,
              0);
    {
        GS_Graphic graphic(png.c_str(), 72);
        ASSERT_TRUE(graphic.Loaded());
        GS_RasterImage& image = *graphic.rasterImage;
        std::stringstream withAlpha;
        ASSERT_EQ(image.gl_ImageConvert(withAlpha, PNG_TO_BMP_ALPHA, 0), 0);
        save(dir / "alpha.bmp", withAlpha);
        // ImageMagick reads both files, so the expected pixels come from the PNG without passing
        // through this library's decoder.
        EXPECT_EQ(magickSamples(dir / "alpha.bmp", dir / "o.rgba"),
                  magickSamples(png, dir / "p.rgba"));

        std::stringstream plain;
        ASSERT_EQ(image.gl_ImageConvert(plain, PNG_TO_BMP, 0), 0);
        save(dir / "plain.bmp", plain);
        // The plain conversion has to drop the alpha and keep the colours, so the reference has
        // its alpha switched off, not blended with a background.
        ASSERT_EQ(runTool("convert", "'" + png + "' -alpha off '" + (dir / "opaque.png") + "'")
                      .exitCode,
                  0);
        EXPECT_EQ(magickSamples(dir / "plain.bmp", dir / "o.rgba"),
                  magickSamples(dir / "opaque.png", dir / "p.rgba"));
    }

    const std::string rgb = dir / "rgb.png";
    const std::string palette = dir / "pal.png";
    ASSERT_EQ(runTool("convert", "-size 11x6 gradient:red-blue -swirl 90 PNG24:'" + rgb + "'")
                  .exitCode,
              0);
    // The palette image is derived from the RGB one and reduced to 16 colours, which exercises the
    // colour map arguments below.
    ASSERT_EQ(runTool("convert", "'" + rgb + "' -colors 16 PNG8:'" + palette + "'").exitCode, 0);
    for (const std::string& source : { rgb, palette }) {
        GS_Graphic graphic(source.c_str(), 72);
        ASSERT_TRUE(graphic.Loaded());
        GS_RasterImage& image = *graphic.rasterImage;
        ASSERT_EQ(image.gl_DecodeImage(false), 0);
        const bool indexed = image.getClSpace() == GS_CS_INDEXED;
        for (int angle : { 0, 90, 180, 270 }) {
            SCOPED_TRACE(source + " " + std::to_string(angle));
            std::vector<uint8_t> file;
            // The palette image is compared only when turned, the RGB image at all four angles:
            // seven comparisons in total.
            if (indexed && angle == 0)
                continue;
            // The depth argument is bits per pixel: 24 for RGB, while for a palette image one
            // component is the whole pixel.
            ASSERT_GT(buildRotatedBmp(image.getImageData(), image.getImageDataSize(),
                                      image.getColorMap(), int(image.getColorMapSize()),
                                      image.Columns(), image.Rows(), 2835, 2835,
                                      indexed ? image.getBitsPerComponent() : 24, nullptr, angle,
                                      file),
                      0);
            save(dir / "turned.bmp", file);
            // ImageMagick turns clockwise for positive angles, so this also fixes the direction
            // buildRotatedBmp must use; at 90 and 270 the wrong direction would give different
            // pixels.
            ASSERT_EQ(runTool("convert", "'" + source + "' -rotate " + std::to_string(angle)
                                             + " '" + (dir / "expected.png") + "'")
                          .exitCode,
                      0);
            EXPECT_EQ(magickSamples(dir / "turned.bmp", dir / "o.rgba"),
                      magickSamples(dir / "expected.png", dir / "p.rgba"));
        }
    }
}
