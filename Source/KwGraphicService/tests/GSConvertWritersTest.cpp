// The BMP, GIF, JPEG and JPEG 2000 images written out in other formats:
// every pair of source and target on files that ImageMagick and
// opj_compress make, each output read back by ImageMagick (and
// opj_decompress for JPEG 2000) with the source's pixels: exactly where
// the target is lossless, above a PSNR bound for JPEG and JPEG 2000;
// rotated BMP files against ImageMagick's rotation; and the header values
// the converters write.

#include "GSFormatImages.h"
#include "GSJp2TestFiles.h"
#include "GSReaderCheck.h"
#include "ScratchDir.h"

#include <KwGraphicService/GSGraphic.h>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

using namespace KwGraphicService_NS;
using namespace KwGraphicService_NS::testing;

namespace {

// Lossy targets stay above these (dB over the R G B samples, quality 90);
// the cases print their figures. A dithered palette image loses more in
// JPEG.
constexpr double kJpegPsnrBound = 30.0;
constexpr double kDitheredJpegPsnrBound = 25.0;
constexpr double kJp2PsnrBound = 30.0;

constexpr int kConvertWidth = 96;
constexpr int kConvertHeight = 64;

enum class ConvertTarget { Png, Bmp, Jpeg, Jp2, Tiff, Rotated };

// A smooth picture (lossy coders keep it well) with an edge and a
// few colours of texture.
void writeConvertSourcePpm(const std::string& path, int width, int height)
{
    std::string samples;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            samples += char(x * 255 / (width - 1));
            samples += char(y * 255 / (height - 1));
            samples += char(x < width / 2 ? 40 : 200);
        }
    jp2WriteAll(path, "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n"
                    + samples);
}

// PSNR of two buffers of four samples a pixel (the fourth left out as
// alpha unless withFourth); infinity when equal, 0 when their sizes
// differ.
double convertPsnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b,
                   bool withFourth = false)
{
    if (a.size() != b.size() || a.empty())
        return 0;
    double sum = 0;
    size_t count = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (i % 4 == 3 && !withFourth)
            continue;
        const double d = double(a[i]) - double(b[i]);
        sum += d * d;
        ++count;
    }
    if (sum == 0)
        return INFINITY;
    return 10 * std::log10(255.0 * 255.0 / (sum / double(count)));
}

// The R G B of R G B A samples, alpha set to 255.
std::vector<uint8_t> convertOpaque(std::vector<uint8_t> rgba)
{
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return rgba;
}

std::string convertRun(GS_RasterImage& image, IMAGE_CONVERT_TYPE type, int param, int& result)
{
    std::stringstream out;
    result = image.gl_ImageConvert(out, type, param);
    return out.str();
}

struct ConvertSources {
    ScratchDir dir;
    std::map<std::string, std::string> files;
    bool made = false;

    ConvertSources()
    {
        if (!haveTool("convert") || !haveTool("opj_compress") || !haveTool("opj_decompress"))
            return;
        const std::string src = dir / "src.ppm";
        writeConvertSourcePpm(src, kConvertWidth, kConvertHeight);
        const std::pair<const char*, std::string> made[] = {
            { "rgb.bmp", "'" + src + "' bmp3:'" + (dir / "rgb.bmp") + "'" },
            { "pal8.bmp", "'" + src + "' -colors 200 -type palette bmp3:'" + (dir / "pal8.bmp") + "'" },
            { "pal4.bmp", "'" + src + "' -colors 12 -type palette bmp3:'" + (dir / "pal4.bmp") + "'" },
            { "mono.bmp", "'" + src + "' -monochrome bmp3:'" + (dir / "mono.bmp") + "'" },
            { "pal.gif", "'" + src + "' -colors 60 '" + (dir / "pal.gif") + "'" },
            { "rgb.jpg", "'" + src + "' -quality 92 '" + (dir / "rgb.jpg") + "'" },
            { "gray.jpg", "'" + src + "' -colorspace gray -quality 92 '" + (dir / "gray.jpg") + "'" },
            { "cmyk.jpg", "'" + src + "' -colorspace cmyk -quality 92 '" + (dir / "cmyk.jpg") + "'" },
            { "gray.pgm", "'" + src + "' -colorspace gray '" + (dir / "gray.pgm") + "'" },
            { "rgb.png", "'" + src + "' '" + (dir / "rgb.png") + "'" },
        };
        for (const auto& [name, args] : made) {
            if (runTool("convert", args).exitCode != 0)
                return;
            files[name] = dir / name;
        }
        for (const auto& [name, in] : { std::pair<const char*, std::string> { "rgb.jp2", src },
                                        { "gray.jp2", dir / "gray.pgm" },
                                        { "rgb.j2k", src } }) {
            const std::string out = dir / name;
            if (runTool("opj_compress", "-n 3 -i '" + in + "' -o '" + out + "'").exitCode != 0)
                return;
            files[name] = out;
        }
        this->made = true;
    }
};

// Made once for all the cases of this file.
ConvertSources& convertSources()
{
    static ConvertSources sources;
    return sources;
}

struct WriterPairCase {
    const char* source;
    IMAGE_CONVERT_TYPE type;
    int param;
    ConvertTarget target;
    // 0: the output's pixels equal the source's.
    double psnrBound;
};

const char* convertExtension(ConvertTarget target)
{
    switch (target) {
    case ConvertTarget::Png:
        return "png";
    case ConvertTarget::Jpeg:
        return "jpg";
    case ConvertTarget::Jp2:
        return "jp2";
    case ConvertTarget::Tiff:
        return "tif";
    default:
        return "bmp";
    }
}

} // namespace

TEST(GSConvertWritersTest, EveryPairReadsBackWithTheSourcePixels)
{
    ConvertSources& sources = convertSources();
    if (!sources.made)
        GTEST_SKIP() << "ImageMagick or libopenjp2-tools is not installed";
    const WriterPairCase cases[] = {
        { "rgb.bmp", BMP_TO_JPEG, 90, ConvertTarget::Jpeg, kJpegPsnrBound },
        { "pal8.bmp", BMP_TO_JPEG, 90, ConvertTarget::Jpeg, kDitheredJpegPsnrBound },
        { "rgb.bmp", BMP_TO_PNG, 0, ConvertTarget::Png, 0 },
        { "pal8.bmp", BMP_TO_PNG, 0, ConvertTarget::Png, 0 },
        { "pal4.bmp", BMP_TO_PNG, 0, ConvertTarget::Png, 0 },
        { "mono.bmp", BMP_TO_PNG, 0, ConvertTarget::Png, 0 },
        { "rgb.bmp", BMP_TO_JPEG2K, 100, ConvertTarget::Jp2, 0 },
        { "pal4.bmp", BMP_TO_JPEG2K, 100, ConvertTarget::Jp2, 0 },
        { "mono.bmp", BMP_TO_JPEG2K, 100, ConvertTarget::Jp2, 0 },
        { "rgb.bmp", BMP_TO_JPEG2K, 90, ConvertTarget::Jp2, kJp2PsnrBound },
        { "gif", GIF_TO_JPEG, 90, ConvertTarget::Jpeg, kDitheredJpegPsnrBound },
        { "gif", GIF_TO_PNG, 0, ConvertTarget::Png, 0 },
        { "gif", GIF_TO_JPEG2K, 100, ConvertTarget::Jp2, 0 },
        { "gif", GIF_TO_BMP_ALPHA, 0, ConvertTarget::Bmp, 0 },
        { "gif", GIF_TO_BMP, 0, ConvertTarget::Bmp, 0 },
        { "rgb.jpg", JPEG_TO_BMP, 0, ConvertTarget::Bmp, 0 },
        { "gray.jpg", JPEG_TO_BMP, 0, ConvertTarget::Bmp, 0 },
        { "cmyk.jpg", JPEG_TO_BMP, 0, ConvertTarget::Bmp, kJpegPsnrBound },
        { "cmyk.jpg", JPEG_TO_JPEG, 90, ConvertTarget::Jpeg, kJpegPsnrBound },
        { "rgb.jpg", JPEG_TO_JPEG, 90, ConvertTarget::Jpeg, kJpegPsnrBound },
        { "gray.jpg", JPEG_TO_JPEG, 90, ConvertTarget::Jpeg, kJpegPsnrBound },
        { "rgb.jp2", JPEG2K_TO_BMP, 0, ConvertTarget::Bmp, 0 },
        { "gray.jp2", JPEG2K_TO_BMP, 0, ConvertTarget::Bmp, 0 },
        { "rgb.j2k", JPEG2K_TO_PNG, 0, ConvertTarget::Png, 0 },
        { "gray.jp2", JPEG2K_TO_PNG, 0, ConvertTarget::Png, 0 },
        { "rgb.jp2", JPEG2K_TO_JPEG, 90, ConvertTarget::Jpeg, kJpegPsnrBound },
        { "gray.jp2", JPEG2K_TO_JPEG, 90, ConvertTarget::Jpeg, kJpegPsnrBound },
        { "rgb.bmp", BMP_TO_TIFF, 0, ConvertTarget::Tiff, 0 },
        { "pal8.bmp", BMP_TO_TIFF, 0, ConvertTarget::Tiff, 0 },
        { "gif", GIF_TO_TIFF, 0, ConvertTarget::Tiff, 0 },
        { "rgb.jpg", JPEG_TO_TIFF, 0, ConvertTarget::Tiff, 0 },
        { "rgb.jp2", JPEG2K_TO_TIFF, 0, ConvertTarget::Tiff, 0 },
        { "rgb.png", PNG_TO_TIFF, 0, ConvertTarget::Tiff, 0 },
    };
    for (const auto& c : cases) {
        const std::string source
            = sources.files.at(std::string(c.source) == "gif" ? "pal.gif" : c.source);
        SCOPED_TRACE(std::string(c.source) + " type " + std::to_string(c.type));
        GS_Graphic graphic(source.c_str(), 72);
        ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
        GS_RasterImage& image = *graphic.rasterImage;
        // JPEG to JPEG copies the file unless something changes it.
        if (c.type == JPEG_TO_JPEG)
            image.gl_setResolution(150, 150, GS_RES_INCH);
        int result = -1;
        const std::string bytes = convertRun(image, c.type, c.param, result);
        ASSERT_EQ(result, 0) << image.errMessage();
        ASSERT_FALSE(bytes.empty());
        const std::string output
            = sources.dir / (std::string("out.") + convertExtension(c.target));
        jp2WriteAll(output, bytes);
        // CMYK is compared as CMYK, or through ImageMagick's conversion to
        // RGB where the output is RGB.
        const bool cmyk = std::string(c.source) == "cmyk.jpg";
        std::vector<uint8_t> expected;
        std::vector<uint8_t> got;
        if (cmyk && c.target == ConvertTarget::Jpeg) {
            expected = magickSamples(source, sources.dir / "expected.cmyk", "cmyk");
            got = magickSamples(output, sources.dir / "got.cmyk", "cmyk");
        } else {
            const std::string rgb = sources.dir / "expected.png";
            ASSERT_EQ(runTool("convert", "'" + source + "' -colorspace sRGB '" + rgb + "'").exitCode,
                      0);
            expected = convertOpaque(magickSamples(cmyk ? rgb : source, sources.dir / "expected.rgba"));
            got = convertOpaque(magickSamples(output, sources.dir / "got.rgba"));
        }
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(got.size(), expected.size());
        const double psnr = convertPsnr(got, expected, cmyk && c.target == ConvertTarget::Jpeg);
        if (c.psnrBound == 0)
            EXPECT_EQ(largestDifference(got, expected), 0);
        else
            EXPECT_GT(psnr, c.psnrBound);
        std::printf("  %s type %d: PSNR %.1f dB\n", c.source, int(c.type), psnr);
        if (c.target == ConvertTarget::Jp2) {
            const bool gray = std::string(c.source) == "mono.bmp";
            const Jp2Pnm opj = opjDecode(output, sources.dir / "opj", gray);
            EXPECT_EQ(opj.width, kConvertWidth);
            EXPECT_EQ(opj.height, kConvertHeight);
            // The written file is read by this service too.
            GS_Graphic back(output.c_str(), 72);
            ASSERT_TRUE(back.Loaded()) << back.errMessage();
            EXPECT_NEAR(back.rasterImage->Hdpi(), 72, 0.2);
        }
    }
}

// Turned BMP files against ImageMagick's rotation of the source (its
// angles turn clockwise, as the writer does).
TEST(GSConvertWritersTest, RotatedBmpFilesByPixel)
{
    ConvertSources& sources = convertSources();
    if (!sources.made)
        GTEST_SKIP() << "ImageMagick or libopenjp2-tools is not installed";
    const std::pair<IMAGE_CONVERT_TYPE, int> turns[] = {
        { BMP_ROTATE_90, 90 }, { BMP_ROTATE_180, 180 }, { BMP_ROTATE_270, 270 }
    };
    for (const char* name : { "rgb.bmp", "pal8.bmp", "pal4.bmp", "mono.bmp" }) {
        const std::string source = sources.files.at(name);
        for (const auto& [type, angle] : turns) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(angle));
            GS_Graphic graphic(source.c_str(), 72);
            ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
            int result = -1;
            const std::string bytes = convertRun(*graphic.rasterImage, type, 0, result);
            ASSERT_EQ(result, 0) << graphic.rasterImage->errMessage();
            const std::string output = sources.dir / "turned.bmp";
            jp2WriteAll(output, bytes);
            const std::string turned = sources.dir / "reference.png";
            ASSERT_EQ(runTool("convert", "'" + source + "' -rotate " + std::to_string(angle) + " '"
                                             + turned + "'")
                          .exitCode,
                      0);
            const auto expected = magickSamples(turned, sources.dir / "expected.rgba");
            const auto got = magickSamples(output, sources.dir / "got.rgba");
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(largestDifference(convertOpaque(got), convertOpaque(expected)), 0);
            const uint32_t width = uint8_t(bytes[18]) | uint8_t(bytes[19]) << 8;
            EXPECT_EQ(width, uint32_t(angle == 180 ? kConvertWidth : kConvertHeight));
        }
    }
}

// TIFF targets go to the TIFF writer, which is not part of the service
// yet: they answer its code and write nothing.
// Types of another format write nothing and answer 0; a writer that fails
// is reported, not taken for success.
TEST(GSConvertWritersTest, OtherTypesAndFailedWriters)
{
    ConvertSources& sources = convertSources();
    if (!sources.made)
        GTEST_SKIP() << "ImageMagick or libopenjp2-tools is not installed";
    const std::pair<const char*, IMAGE_CONVERT_TYPE> others[] = {
        { "rgb.bmp", GIF_TO_JPEG }, { "pal.gif", BMP_TO_PNG }, { "rgb.jpg", JPEG2K_TO_BMP },
        { "rgb.jp2", JPEG_TO_BMP }, { "rgb.jpg", PNG_TO_PNG },
    };
    for (const auto& [name, type] : others) {
        SCOPED_TRACE(std::string(name) + " " + std::to_string(type));
        GS_Graphic graphic(sources.files.at(name).c_str(), 72);
        int result = -1;
        EXPECT_TRUE(convertRun(*graphic.rasterImage, type, 0, result).empty());
        EXPECT_EQ(result, 0);
    }
    // The converters a reader does not offer.
    {
        GS_Graphic bmp(sources.files.at("rgb.bmp").c_str(), 72);
        std::stringstream out;
        EXPECT_EQ(bmp.rasterImage->gl_ConvertToBMP(out), 0);
        GS_Graphic jpeg(sources.files.at("rgb.jpg").c_str(), 72);
        EXPECT_EQ(jpeg.rasterImage->gl_ConvertToPNG(out), 0);
        EXPECT_EQ(jpeg.rasterImage->gl_ConvertToJPEG2K(out, 90), 0);
        GS_Graphic jp2(sources.files.at("rgb.jp2").c_str(), 72);
        EXPECT_EQ(jp2.rasterImage->gl_ConvertToJPEG2K(out, 90), 0);
        EXPECT_TRUE(out.str().empty());
    }
    // A JPEG 2000 quality beyond 100 fails in the encoder.
    GS_Graphic graphic(sources.files.at("rgb.bmp").c_str(), 72);
    int result = -1;
    EXPECT_TRUE(convertRun(*graphic.rasterImage, BMP_TO_JPEG2K, 101, result).empty());
    EXPECT_EQ(result, 115);
    EXPECT_NE(std::string(graphic.rasterImage->addMessage()).find("JPEG 2000 encoder failed"),
              std::string::npos);
}

// The values the converters put into the written headers.
TEST(GSConvertWritersTest, WrittenHeaders)
{
    ConvertSources& sources = convertSources();
    if (!sources.made)
        GTEST_SKIP() << "ImageMagick or libopenjp2-tools is not installed";
    int result = -1;
    // A JPEG without new resolution or size is copied byte for byte.
    {
        GS_Graphic graphic(sources.files.at("rgb.jpg").c_str(), 72);
        EXPECT_EQ(convertRun(*graphic.rasterImage, JPEG_TO_JPEG, 75, result),
                  jp2ReadAll(sources.files.at("rgb.jpg")));
        EXPECT_EQ(result, 0);
    }
    // Resolutions in dots per metre are written in dots per inch with the
    // factor 39.44; the source's 72 dpi become 2839 per metre.
    struct DensityCase {
        const char* source;
        IMAGE_CONVERT_TYPE type;
        int x;
        GS_ResolutionUnit unit;
        int density;
        int densityUnit;
    };
    const DensityCase densities[] = {
        { "rgb.jpg", JPEG_TO_JPEG, 11811, GS_RES_METER, 299, 1 },
        { "rgb.jpg", JPEG_TO_JPEG, 118, GS_RES_CENTIMETER, 118, 2 },
        { "pal.gif", GIF_TO_JPEG, 300, GS_RES_INCH, 300, 1 },
        { "pal.gif", GIF_TO_JPEG, 0, GS_RES_NONE, 72, 1 },
        { "rgb.jp2", JPEG2K_TO_JPEG, 11811, GS_RES_METER, 299, 1 },
    };
    for (const auto& c : densities) {
        SCOPED_TRACE(std::string(c.source) + " " + std::to_string(c.x));
        GS_Graphic graphic(sources.files.at(c.source).c_str(), 72);
        graphic.rasterImage->gl_setResolution(c.x, c.x, c.unit);
        const std::string jpeg = convertRun(*graphic.rasterImage, c.type, 80, result);
        ASSERT_EQ(result, 0);
        ASSERT_GT(jpeg.size(), 20u);
        ASSERT_EQ(jpeg.substr(6, 5), std::string("JFIF\0", 5));
        EXPECT_EQ(int(uint8_t(jpeg[13])), c.densityUnit);
        EXPECT_EQ(uint8_t(jpeg[14]) << 8 | uint8_t(jpeg[15]), c.density);
    }
    // PNG pHYs of a GIF at 72 dpi, and its transparency table.
    const std::string gifFile = sources.dir / "key.gif";
    ASSERT_EQ(runTool("convert", "-size 6x2 xc:red -fill blue -draw 'point 1,0' -fill lime "
                                 "-draw 'point 2,0' -fill yellow -draw 'point 3,0' -fill white "
                                 "-draw 'point 4,0' -transparent yellow '"
                          + gifFile + "'")
                  .exitCode,
              0);
    const std::string gif = jp2ReadAll(gifFile);
    const size_t control = gif.find("\x21\xF9\x04");
    ASSERT_NE(control, std::string::npos);
    const int key = uint8_t(gif[control + 6]);
    GS_Graphic graphic(gifFile.c_str(), 72);
    ASSERT_TRUE(graphic.Loaded());
    const std::string png = convertRun(*graphic.rasterImage, GIF_TO_PNG, 0, result);
    ASSERT_EQ(result, 0);
    const size_t phys = png.find("pHYs");
    ASSERT_NE(phys, std::string::npos);
    EXPECT_EQ(jp2Big32(png, phys + 4), 2839u);
    EXPECT_EQ(jp2Big32(png, phys + 8), 2839u);
    EXPECT_EQ(png[phys + 12], 1);
    const size_t trns = png.find("tRNS");
    ASSERT_NE(trns, std::string::npos);
    std::string table(size_t(key) + 1, '\xFF');
    table.back() = '\0';
    EXPECT_EQ(jp2Big32(png, trns - 4), table.size());
    EXPECT_EQ(png.substr(trns + 4, table.size()), table);
    // The 32-bit BMP keeps the transparent pixel's alpha.
    const std::string bmp = convertRun(*graphic.rasterImage, GIF_TO_BMP_ALPHA, 0, result);
    ASSERT_EQ(result, 0);
    ASSERT_EQ(bmp.size(), 54u + 6 * 2 * 4);
    EXPECT_EQ(int(uint8_t(bmp[28])), 32);
    // Rows run bottom up: the top row (with the yellow pixel at x 3) is last.
    const size_t topRow = 54 + 6 * 4;
    EXPECT_EQ(uint8_t(bmp[topRow + 3 * 4 + 3]), 0);
    EXPECT_EQ(uint8_t(bmp[topRow + 1 * 4 + 3]), 255);
}
