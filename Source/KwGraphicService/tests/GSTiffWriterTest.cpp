// TIFF written by the raster images: the tags each output option gives
// (read back with libtiff and listed by tiffinfo), the same image data as
// tiffcp writes (tiffcmp), palettes and ColorMaps, CMYK TIFF against
// tificc, multi-page files built at once and page by page, the TIFF
// image's conversions to the other formats, and the option setters.

#include "GSFormatImages.h"
#include "GSReaderCheck.h"
#include "GSTestImage.h"
#include "GSTiffFixtures.h"
#include "ScratchDir.h"

#include <KwGraphicService/GSGraphic.h>

#include <CSConvert/CSCMYConvert.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace KwGraphicService_NS;
using namespace KwGraphicService_NS::testing;

namespace {

const std::string kIccDir = "/usr/share/color/icc/";

void saveTo(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The tags of one directory of a TIFF file that the writers set.
struct WrittenTags {
    bool opened = false;
    uint16_t compression = 0;
    uint16_t photometric = 0;
    uint16_t bits = 0;
    uint16_t samples = 0;
    uint16_t predictor = 0;
    float xResolution = 0;
    uint32_t subfileType = 0;
    uint16_t page = 0;
    uint16_t pages = 0;
    std::string pageName;
    std::vector<uint16_t> colorMap;
    int directories = 0;
};

WrittenTags tagsOf(const std::string& path, tdir_t dir = 0)
{
    WrittenTags tags;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return tags;
    tags.directories = int(TIFFNumberOfDirectories(tif));
    if (TIFFSetDirectory(tif, dir)) {
        tags.opened = true;
        TIFFGetField(tif, TIFFTAG_COMPRESSION, &tags.compression);
        TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &tags.photometric);
        TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &tags.bits);
        TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &tags.samples);
        if (tags.compression == COMPRESSION_LZW)
            TIFFGetField(tif, TIFFTAG_PREDICTOR, &tags.predictor);
        TIFFGetField(tif, TIFFTAG_XRESOLUTION, &tags.xResolution);
        TIFFGetField(tif, TIFFTAG_SUBFILETYPE, &tags.subfileType);
        TIFFGetField(tif, TIFFTAG_PAGENUMBER, &tags.page, &tags.pages);
        char* name = nullptr;
        if (TIFFGetField(tif, TIFFTAG_PAGENAME, &name) && name)
            tags.pageName = name;
        uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
        if (tags.photometric == PHOTOMETRIC_PALETTE
            && TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b)) {
            const size_t n = size_t(1) << tags.bits;
            tags.colorMap.insert(tags.colorMap.end(), r, r + n);
            tags.colorMap.insert(tags.colorMap.end(), g, g + n);
            tags.colorMap.insert(tags.colorMap.end(), b, b + n);
        }
    }
    TIFFClose(tif);
    return tags;
}

// A sample image that also shows its output options.
class OptionImage : public SampleImage {
public:
    using GS_RasterImage::expandGrayOpt;
    using GS_RasterImage::jpegProgression;
    using GS_RasterImage::pngCompressLevel;
    using GS_RasterImage::pngFilterType;
    using GS_RasterImage::tiffCompressionType;
};

// What an image says about its last failure.
std::string whyFailed(const GS_RasterImage& image)
{
    return image.errMessage() + " " + (image.addMessage() ? image.addMessage() : "");
}

// Peak signal-to-noise ratio of two 8-bit sample buffers of one size.
double psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size() || a.empty())
        return 0;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    return sum == 0 ? 99 : 10 * std::log10(255.0 * 255.0 * double(a.size()) / sum);
}

} // namespace

// One RGB source written with each TIFF compression choice: the
// compression, photometric interpretation and depth each gives, the
// resolution, and the pixels back (exactly, JPEG above a PSNR of 30, CCITT
// as its 1-bit dithering of them).
TEST(GSTiffWriterTest, CompressionChoicesGiveTheirTags)
{
    ScratchDir dir;
    const std::string source = dir / "source.tif";
    // libtiff 4.5 cannot read back its own Group 3 coding of some rows
    // whose width is a multiple of 32 ("Buffer overflow"): 66 columns.
    const std::vector<uint8_t> rgb = gradientPicture(66, 40, 3);
    ASSERT_TRUE(writeTestTiff(source, { 66, 40, 3, 8, PHOTOMETRIC_RGB, COMPRESSION_NONE, 0,
                                        [](TIFF* tif) {
                                            TIFFSetField(tif, TIFFTAG_XRESOLUTION, 150.0f);
                                            TIFFSetField(tif, TIFFTAG_YRESOLUTION, 150.0f);
                                            TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
                                        } },
                              rgb));
    const std::vector<uint8_t> sourceRgba = libtiffRgba(source);
    struct Case {
        const char* name;
        GS_CompressionType choice;
        uint16_t compression;
        uint16_t photometric;
        uint16_t bits;
        uint16_t predictor;
    };
    const Case cases[] = {
        { "none", GS_COMP_NONE, COMPRESSION_NONE, PHOTOMETRIC_RGB, 8, 0 },
        { "lzw", GS_COMP_LZW, COMPRESSION_LZW, PHOTOMETRIC_RGB, 8, PREDICTOR_HORIZONTAL },
        { "packbits", GS_COMP_PACKBITS, COMPRESSION_PACKBITS, PHOTOMETRIC_RGB, 8, 0 },
        { "flate", GS_COMP_FLATE, COMPRESSION_ADOBE_DEFLATE, PHOTOMETRIC_RGB, 8, 0 },
        // 4 is no TIFF output choice: LZW.
        { "rle4", GS_COMP_RLE4, COMPRESSION_LZW, PHOTOMETRIC_RGB, 8, PREDICTOR_HORIZONTAL },
        { "jpeg", GS_COMP_JPEG, COMPRESSION_JPEG, PHOTOMETRIC_RGB, 8, 0 },
        { "g4", GS_COMP_CCITT_G4, COMPRESSION_CCITTFAX4, PHOTOMETRIC_MINISWHITE, 1, 0 },
        { "g3", GS_COMP_CCITT_G3, COMPRESSION_CCITTFAX3, PHOTOMETRIC_MINISWHITE, 1, 0 },
        { "huffman", GS_COMP_CCITT_HUFFMAN, COMPRESSION_CCITTFAX3, PHOTOMETRIC_MINISWHITE, 1, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GS_Graphic graphic(source.c_str(), 72);
        ASSERT_TRUE(graphic.Loaded());
        GS_RasterImage& image = *graphic.rasterImage;
        image.setTiffCompressionType(c.choice);
        std::stringstream out;
        ASSERT_EQ(image.gl_ImageConvert(out, TIFF_TO_TIFF, 90), 0) << whyFailed(image);
        const std::string path = dir / (std::string(c.name) + ".tif");
        saveTo(path, out.str());
        const WrittenTags tags = tagsOf(path);
        ASSERT_TRUE(tags.opened);
        EXPECT_EQ(tags.compression, c.compression);
        EXPECT_EQ(tags.photometric, c.photometric);
        EXPECT_EQ(tags.bits, c.bits);
        EXPECT_EQ(tags.predictor, c.predictor);
        EXPECT_EQ(tags.xResolution, 150);
        EXPECT_EQ(tags.subfileType, 0u);
        const ToolRun info = runTool("tiffinfo", path);
        if (info.available) {
            EXPECT_EQ(info.exitCode, 0) << info.output;
        }
        const std::vector<uint8_t> back = libtiffRgba(path);
        if (c.bits == 1) {
            // Dithered: the mean brightness stays near the source's.
            ASSERT_EQ(back.size(), sourceRgba.size());
            double ours = 0, theirs = 0;
            for (size_t i = 0; i < back.size(); i += 4) {
                ours += back[i];
                theirs += (sourceRgba[i] * 0.299 + sourceRgba[i + 1] * 0.587 + sourceRgba[i + 2] * 0.114);
            }
            EXPECT_NEAR(ours / theirs, 1.0, 0.1);
        } else if (c.compression == COMPRESSION_JPEG) {
            EXPECT_GT(psnr(back, sourceRgba), 30);
        } else {
            EXPECT_EQ(back, sourceRgba);
        }
    }
}

// The written LZW file holds the image data tiffcp writes from the same
// source (tiffcmp compares the tags that describe the data and the data).
TEST(GSTiffWriterTest, SameDataAsTiffcp)
{
    if (!haveTool("tiffcp") || !haveTool("tiffcmp"))
        GTEST_SKIP() << "libtiff-tools missing";
    ScratchDir dir;
    const std::string source = dir / "source.tif";
    ASSERT_TRUE(writeTestTiff(source, { 50, 30, 3, 8, PHOTOMETRIC_RGB, COMPRESSION_NONE, 0, {} },
                              gradientPicture(50, 30, 3)));
    ASSERT_EQ(runTool("tiffcp", "-c lzw:2 " + source + " " + (dir / "tiffcp.tif")).exitCode, 0);
    GS_Graphic graphic(source.c_str(), 72);
    std::stringstream out;
    ASSERT_EQ(graphic.rasterImage->gl_ImageConvert(out, TIFF_TO_TIFF, 0), 0)
        << whyFailed(*graphic.rasterImage);
    saveTo(dir / "ours.tif", out.str());
    const ToolRun cmp = runTool("tiffcmp", (dir / "ours.tif") + " " + (dir / "tiffcp.tif"));
    EXPECT_EQ(cmp.exitCode, 0) << cmp.output;
}

// Palettes: the identity gray ramp is plain gray, another palette a
// ColorMap whose entries past the palette are black; 1-bit data with
// CCITT Group 4 is min-is-white.
TEST(GSTiffWriterTest, PalettesAndBilevel)
{
    ScratchDir dir;
    auto write = [&](OptionImage& image, const std::string& name) {
        EXPECT_EQ(image.gl_DecodeImage(false), 0);
        std::stringstream out;
        EXPECT_EQ(image.gl_Bmp2Tiff(out, 0), 0) << whyFailed(image);
        saveTo(dir / name, out.str());
        return tagsOf(dir / name);
    };
    {
        OptionImage image;
        std::vector<uint8_t> ramp;
        for (int i = 0; i < 256; ++i)
            ramp.insert(ramp.end(), { uint8_t(i), uint8_t(i), uint8_t(i) });
        image.setSamples(4, 2, GS_CS_INDEXED, 8, { 0, 50, 100, 255, 1, 2, 3, 4 });
        image.setPalette(ramp, 256);
        const WrittenTags tags = write(image, "ramp.tif");
        EXPECT_EQ(tags.photometric, PHOTOMETRIC_MINISBLACK);
        EXPECT_TRUE(tags.colorMap.empty());
        EXPECT_EQ(libtiffRgba(dir / "ramp.tif")[4], 50);
    }
    {
        OptionImage image;
        image.setSamples(8, 2, GS_CS_INDEXED, 1, { 0xF0, 0x0F });
        image.setPalette({ 255, 0, 0, 0, 0, 255 }, 2);
        const WrittenTags tags = write(image, "two.tif");
        EXPECT_EQ(tags.photometric, PHOTOMETRIC_PALETTE);
        EXPECT_EQ(tags.bits, 1);
        EXPECT_EQ(tags.colorMap, (std::vector<uint16_t> { 65535, 0, 0, 0, 0, 65535 }));
        const std::vector<uint8_t> back = libtiffRgba(dir / "two.tif");
        ASSERT_EQ(back.size(), 64u);
        EXPECT_EQ(back[0], 0); // index 1: blue
        EXPECT_EQ(back[2], 255);
        EXPECT_EQ(back[16], 255); // index 0: red
    }
    {
        OptionImage image;
        image.setSamples(4, 1, GS_CS_INDEXED, 8, { 0, 1, 2, 1 });
        image.setPalette({ 10, 20, 30, 40, 50, 60, 70, 80, 90 }, 3);
        const WrittenTags tags = write(image, "three.tif");
        ASSERT_EQ(tags.colorMap.size(), 768u);
        EXPECT_EQ(tags.colorMap[2], 70 * 257);
        EXPECT_EQ(tags.colorMap[3], 0);
        EXPECT_EQ(tags.colorMap[256 + 1], 50 * 257);
    }
    {
        OptionImage image;
        image.setSamples(16, 2, GS_CS_GRAY, 1, { 0xFF, 0x00, 0x0F, 0xF0 });
        image.setTiffCompressionType(GS_COMP_CCITT_G4);
        const WrittenTags tags = write(image, "g4.tif");
        EXPECT_EQ(tags.compression, COMPRESSION_CCITTFAX4);
        EXPECT_EQ(tags.photometric, PHOTOMETRIC_MINISWHITE);
        EXPECT_EQ(tags.bits, 1);
        const std::vector<uint8_t> back = libtiffRgba(dir / "g4.tif");
        ASSERT_EQ(back.size(), 16u * 2 * 4);
        EXPECT_EQ(back[0], 255);        // 1 is white in the source
        EXPECT_EQ(back[8 * 4], 0);      // 0 is black
        EXPECT_EQ(back[16 * 4], 0);
        EXPECT_EQ(back[20 * 4], 255);
    }
}

// Gray below 8 bits is widened for TIFF output unless the compression was
// set; set to 4, it is written with LZW at its own depth.
TEST(GSTiffWriterTest, SetCompressionStopsGrayWidening)
{
    ScratchDir dir;
    const std::string source = dir / "gray4.tif";
    ASSERT_TRUE(writeTestTiff(source, { 8, 2, 1, 4, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 0, {} },
                              { 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF }));
    for (bool set : { false, true }) {
        SCOPED_TRACE(set);
        GS_Graphic graphic(source.c_str(), 72);
        ASSERT_TRUE(graphic.Loaded());
        if (set)
            graphic.rasterImage->setTiffCompressionType(GS_COMP_RLE4);
        std::stringstream out;
        ASSERT_EQ(graphic.rasterImage->gl_ImageConvert(out, TIFF_TO_TIFF, 0), 0)
        << whyFailed(*graphic.rasterImage);
        saveTo(dir / "out.tif", out.str());
        const WrittenTags tags = tagsOf(dir / "out.tif");
        EXPECT_EQ(tags.compression, COMPRESSION_LZW);
        EXPECT_EQ(tags.bits, set ? 4 : 8);
        EXPECT_EQ(libtiffRgba(dir / "out.tif"), libtiffRgba(source));
    }
}

// CMYK TIFF through the colour converter with sRGB and Ghostscript's
// default CMYK profile equals tificc's conversion of the same file within 1.
TEST(GSTiffWriterTest, CmykTiffMatchesTificc)
{
    const std::string srgb = kIccDir + "sRGB.icc";
    const std::string cmyk = kIccDir + "ghostscript/default_cmyk.icc";
    if (!std::filesystem::exists(srgb) || !std::filesystem::exists(cmyk) || !haveTool("tificc"))
        GTEST_SKIP() << "profiles or tificc missing";
    ScratchDir dir;
    const std::string source = dir / "rgb.tif";
    ASSERT_TRUE(writeTestTiff(source, { 80, 60, 3, 8, PHOTOMETRIC_RGB, COMPRESSION_NONE, 0, {} },
                              gradientPicture(80, 60, 3)));
    const ToolRun run = runTool("tificc", "-i " + srgb + " -o " + cmyk + " -t 0 " + source + " "
                                              + (dir / "tificc.tif"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    GS_Graphic graphic(source.c_str(), 72);
    GS_RasterImage& image = *graphic.rasterImage;
    image.creatCMYConvert(CSConvertNS::kCmyColorManaged);
    ASSERT_TRUE(image.setInRGBProfile(srgb.c_str()));
    ASSERT_TRUE(image.setOutCMYKProfile(cmyk.c_str()));
    image.setOutputCMYKTiffFlag(true);
    std::stringstream out;
    ASSERT_EQ(image.gl_ImageConvert(out, TIFF_TO_TIFF, 0), 0) << whyFailed(image);
    saveTo(dir / "ours.tif", out.str());
    const WrittenTags tags = tagsOf(dir / "ours.tif");
    EXPECT_EQ(tags.photometric, PHOTOMETRIC_SEPARATED);
    EXPECT_EQ(tags.samples, 4);
    GS_Graphic ours((dir / "ours.tif").c_str(), 72);
    GS_Graphic theirs((dir / "tificc.tif").c_str(), 72);
    ASSERT_TRUE(ours.Loaded() && theirs.Loaded());
    ASSERT_EQ(ours.rasterImage->gl_DecodeImage(false), 0);
    ASSERT_EQ(theirs.rasterImage->gl_DecodeImage(false), 0);
    const std::string a = record(*ours.rasterImage);
    const std::string b = record(*theirs.rasterImage);
    EXPECT_LE(largestDifference({ a.begin(), a.end() }, { b.begin(), b.end() }), 1);
}

// CMYK TIFF from each colour space without colour management: the fixed
// formulas (within 1: CIE L*a*b* goes by way of RGB), CMYK data taken as
// inverted, 16-bit CMYK by its high bytes; LogLuv and YCbCr are refused
// with their codes and nothing written.
TEST(GSTiffWriterTest, CmykTiffOfEachColourSpace)
{
    struct Case {
        const char* name;
        GS_ColorSpace space;
        int bits;
        std::vector<uint8_t> pixel;
        int result;
        std::vector<uint8_t> cmyk;
    };
    const Case cases[] = {
        { "gray", GS_CS_GRAY, 8, { 0 }, 0, { 0, 0, 0, 255 } },
        { "gray 1-bit", GS_CS_GRAY, 1, { 0x00 }, 0, { 0, 0, 0, 255 } },
        { "rgb", GS_CS_RGB, 8, { 255, 0, 0 }, 0, { 0, 255, 255, 0 } },
        { "cmyk", GS_CS_CMYK, 8, { 10, 20, 30, 40 }, 0, { 245, 235, 225, 215 } },
        { "cmyk 16-bit", GS_CS_CMYK, 16, { 0x11, 0xA0, 0x22, 0xB0, 0x33, 0xC0, 0x44, 0xD0 }, 0,
          { 0xA0, 0xB0, 0xC0, 0xD0 } },
        { "lab white", GS_CS_LAB, 8, { 255, 128, 128 }, 0, { 0, 0, 0, 0 } },
        { "indexed", GS_CS_INDEXED, 8, { 1 }, 0, { 255, 0, 255, 0 } },
        { "logluv", GS_CS_LOGLUV, 16, { 0, 0, 0, 0, 0, 0 }, 100, {} },
        { "ycbcr", GS_CS_YCBCR, 8, { 0, 0, 0 }, 101, {} },
    };
    ScratchDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OptionImage image;
        image.setSamples(1, 1, c.space, c.bits, c.pixel);
        if (c.space == GS_CS_INDEXED)
            image.setPalette({ 0, 0, 0, 0, 255, 0 }, 2);
        ASSERT_EQ(image.load(), 0);
        image.setOutputCMYKTiffFlag(true);
        std::stringstream out;
        EXPECT_EQ(image.gl_Bmp2Tiff(out, 0), c.result);
        if (c.result != 0) {
            EXPECT_TRUE(out.str().empty());
            continue;
        }
        saveTo(dir / "cmyk.tif", out.str());
        EXPECT_EQ(tagsOf(dir / "cmyk.tif").photometric, PHOTOMETRIC_SEPARATED);
        GS_Graphic back((dir / "cmyk.tif").c_str(), 72);
        ASSERT_TRUE(back.Loaded());
        ASSERT_EQ(back.rasterImage->gl_DecodeImage(false), 0);
        const std::string data = record(*back.rasterImage);
        EXPECT_LE(largestDifference({ data.begin(), data.end() }, c.cmyk), 1);
    }
}

// Five sources through the one-call form and through adding and ending:
// the same five directories with page numbers, and each page the pixels
// of its source; a source that does not load adds no page and is reported.
TEST(GSTiffWriterTest, MultiPageFiles)
{
    ScratchDir dir;
    std::vector<std::string> sources;
    for (int i = 0; i < 5; ++i) {
        const std::string path = dir / ("page" + std::to_string(i) + ".tif");
        std::vector<uint8_t> pixels = gradientPicture(30 + i, 20, 3);
        for (auto& v : pixels)
            v = uint8_t(v + 40 * i);
        ASSERT_TRUE(writeTestTiff(path, { uint32_t(30 + i), 20, 3, 8, PHOTOMETRIC_RGB,
                                          COMPRESSION_NONE, 0, {} },
                                  pixels));
        sources.push_back(path);
    }
    std::vector<std::ifstream> files;
    for (const auto& s : sources)
        files.emplace_back(s, std::ios::binary);
    std::vector<std::istream*> streams;
    for (auto& f : files)
        streams.push_back(&f);
    const std::string once = dir / "once.tif";
    ASSERT_EQ(GS_RasterImage::gl_MultiImageConvert(once.c_str(), streams.data(), 5, 0, nullptr), 0);

    std::fstream paged(dir / "paged.tif",
                       std::ios::in | std::ios::out | std::ios::binary | std::ios::trunc);
    OutMulTifInfo info;
    EXPECT_EQ(GS_RasterImage::gl_MultiImageConvertAddImage(info, paged), 7);
    info.out = &paged;
    info.pagesExpected = 5;
    for (const auto& s : sources) {
        std::fstream source(s, std::ios::in | std::ios::out | std::ios::binary);
        EXPECT_EQ(GS_RasterImage::gl_MultiImageConvertAddImage(info, source), 0);
    }
    EXPECT_EQ(GS_RasterImage::gl_MultiImageConvertEnd(info), 0);
    paged.close();

    for (const std::string& path : { once, dir / "paged.tif" }) {
        SCOPED_TRACE(path);
        for (int k = 0; k < 5; ++k) {
            const WrittenTags tags = tagsOf(path, tdir_t(k));
            ASSERT_TRUE(tags.opened);
            EXPECT_EQ(tags.directories, 5);
            EXPECT_EQ(tags.subfileType, uint32_t(FILETYPE_PAGE));
            EXPECT_EQ(tags.page, k + 1);
            EXPECT_EQ(tags.pages, 5);
            EXPECT_EQ(tags.pageName, "Page " + std::to_string(k + 1));
            EXPECT_EQ(libtiffRgba(path, tdir_t(k)), libtiffRgba(sources[size_t(k)]));
        }
        GS_Graphic graphic(path.c_str(), 72);
        ASSERT_TRUE(graphic.Loaded());
        EXPECT_EQ(graphic.rasterImage->GetNumberOfDirectories(), 5);
    }
    EXPECT_EQ(bytesOf(once), bytesOf(dir / "paged.tif"));
    const ToolRun cmp = runTool("tiffcmp", once + " " + (dir / "paged.tif"));
    if (cmp.available) {
        EXPECT_EQ(cmp.exitCode, 0) << cmp.output;
    }

    // A source that is no image: four pages, and its code.
    std::istringstream junk("not an image");
    streams[2] = &junk;
    for (auto& f : files) {
        f.clear();
        f.seekg(0);
    }
    const std::string four = dir / "four.tif";
    EXPECT_EQ(GS_RasterImage::gl_MultiImageConvert(four.c_str(), streams.data(), 5, 0, nullptr), 107);
    EXPECT_EQ(tagsOf(four).directories, 4);
    EXPECT_EQ(GS_RasterImage::gl_MultiImageConvert(four.c_str(), streams.data(), 0, 0, nullptr), 1);
}

// The TIFF image written in each other format opens in ImageMagick with
// the source's pixels: exactly for PNG and BMP, above a PSNR of 30 for
// JPEG and JPEG 2000.
TEST(GSTiffWriterTest, ConversionsToOtherFormats)
{
    if (!haveTool("convert"))
        GTEST_SKIP() << "ImageMagick missing";
    ScratchDir dir;
    const std::string source = dir / "source.tif";
    ASSERT_TRUE(writeTestTiff(source, { 48, 32, 3, 8, PHOTOMETRIC_RGB, COMPRESSION_LZW, 0, {} },
                              gradientPicture(48, 32, 3, true)));
    const std::vector<uint8_t> expected = libtiffRgba(source);
    struct Case {
        IMAGE_CONVERT_TYPE type;
        const char* file;
        bool exact;
    };
    const Case cases[] = {
        { TIFF_TO_PNG, "out.png", true },     { TIFF_TO_BMP, "out.bmp", true },
        { TIFF_TO_BMP_ALPHA, "out2.bmp", true }, { TIFF_TO_TIFF, "out.tif", true },
        { TIFF_TO_JPEG, "out.jpg", false },   { TIFF_TO_JPEG2K, "out.jp2", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        GS_Graphic graphic(source.c_str(), 72);
        std::stringstream out;
        ASSERT_EQ(graphic.rasterImage->gl_ImageConvert(out, c.type, 90), 0)
            << whyFailed(*graphic.rasterImage);
        saveTo(dir / c.file, out.str());
        const std::vector<uint8_t> magick = magickSamples(dir / c.file, dir / "m.rgba");
        if (c.exact)
            EXPECT_EQ(magick, expected);
        else
            EXPECT_GT(psnr(magick, expected), 30);
    }
    // Another type writes nothing.
    GS_Graphic graphic(source.c_str(), 72);
    std::stringstream out;
    EXPECT_EQ(graphic.rasterImage->gl_ImageConvert(out, PNG_TO_PNG, 0), 0);
    EXPECT_TRUE(out.str().empty());
}

// A PNG image through the shared TIFF writer: palette as ColorMap, alpha
// as an extra sample.
TEST(GSTiffWriterTest, PngWrittenAsTiff)
{
    if (!haveTool("convert"))
        GTEST_SKIP() << "ImageMagick missing";
    ScratchDir dir;
    const std::string source = dir / "source.tif";
    ASSERT_TRUE(writeTestTiff(source, { 40, 20, 3, 8, PHOTOMETRIC_RGB, COMPRESSION_NONE, 0, {} },
                              gradientPicture(40, 20, 3)));
    ASSERT_EQ(runTool("convert", source + " -alpha set -channel A -fx 'i/w' +channel "
                                     + (dir / "rgba.png"))
                  .exitCode,
              0);
    ASSERT_EQ(runTool("convert", source + " -colors 16 PNG8:" + (dir / "pal.png")).exitCode, 0);
    for (const char* name : { "rgba.png", "pal.png" }) {
        SCOPED_TRACE(name);
        GS_Graphic graphic((dir / name).c_str(), 72);
        ASSERT_TRUE(graphic.Loaded());
        std::stringstream out;
        ASSERT_EQ(graphic.rasterImage->gl_ImageConvert(out, PNG_TO_TIFF, 0), 0)
            << whyFailed(*graphic.rasterImage);
        saveTo(dir / "out.tif", out.str());
        EXPECT_EQ(magickSamples(dir / "out.tif", dir / "a.rgba"),
                  magickSamples(dir / name, dir / "b.rgba"));
    }
    EXPECT_EQ(tagsOf(dir / "out.tif").photometric, PHOTOMETRIC_PALETTE);
}

// The output option setters keep values in range and refuse the rest.
TEST(GSTiffWriterTest, OutputOptionSetters)
{
    OptionImage image;
    EXPECT_TRUE(image.setPngFilterType(GS_PNG_FILTER_ALL));
    EXPECT_EQ(image.pngFilterType, 248);
    EXPECT_FALSE(image.setPngFilterType(GS_PNGFilterType(6)));
    EXPECT_EQ(image.pngFilterType, 248);
    EXPECT_TRUE(image.setPngFilterType(GS_PNG_FILTER_UP));
    EXPECT_EQ(image.pngFilterType, 2);
    EXPECT_TRUE(image.setPngCompressLevel(9));
    EXPECT_FALSE(image.setPngCompressLevel(10));
    EXPECT_FALSE(image.setPngCompressLevel(-1));
    EXPECT_EQ(image.pngCompressLevel, 9);
    image.setJpegProgression(7);
    EXPECT_EQ(image.jpegProgression, 1);
    image.setJpegProgression(-2);
    EXPECT_EQ(image.jpegProgression, 0);
    EXPECT_TRUE(image.expandGrayOpt);
    image.setTiffCompressionType(GS_COMP_PACKBITS);
    EXPECT_EQ(image.tiffCompressionType, GS_COMP_PACKBITS);
    EXPECT_EQ(image.compressionType, GS_COMP_PACKBITS);
    EXPECT_FALSE(image.expandGrayOpt);
}
