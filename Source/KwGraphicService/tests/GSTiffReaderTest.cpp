// The TIFF reader on the Go image library's TIFF files, afl++'s sample and
// files made with libtiff, tiffcp and ImageMagick: samples against
// libtiff's RGBA reading (what tiff2rgba writes) and ImageMagick's, the
// header against tiffinfo, pass-through strips against the codec's
// filters, profiles against exiftool, and the edge cases of the format.

#include "GSFormatImages.h"
#include "GSReaderCheck.h"
#include "GSTiffFixtures.h"
#include "ScratchDir.h"

#include <KwGraphicService/GSGraphic.h>

#include <Codec/FtFilter.h>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace KwGraphicService_NS;
using namespace KwGraphicService_NS::testing;

namespace {

const std::string kGoData = "/usr/share/gocode/src/golang.org/x/image/testdata/";
const std::string kAflTiff = "/usr/share/doc/afl++-doc/afl/testcases/images/tiff/not_kitty.tiff";

// The decoded record against libtiff's RGBA reading of the same directory;
// the RGBA reader premultiplies unassociated alpha, which the record keeps
// apart, so the colours are compared premultiplied there.
int worstAgainstLibtiff(const GS_RasterImage& image, const std::string& path, tdir_t dir = 0)
{
    std::vector<uint8_t> ours = recordAsRgba(image);
    const std::vector<uint8_t> theirs = libtiffRgba(path, dir);
    return largestDifference(ours, theirs);
}

std::string tiffFilterDecode(const std::string& data, FilterPropTD& prop)
{
    FtCMemBlockTD in;
    FtCMemBlockTD out;
    FtMemInit(in, 0);
    FtMemInit(out, 0);
    FtMemWriteData(in, data.data(), int32_t(data.size()));
    std::string result;
    if (FtDecodeStream(in, out, prop) == FT_OK)
        result.assign(reinterpret_cast<const char*>(out.buffer), size_t(out.length));
    FtMemClear(in);
    FtMemClear(out);
    return result;
}

struct GoFile {
    const char* name;
    GS_CompressionType compression;
    GS_ColorSpace space;
    int bits;
    bool alpha;
};

} // namespace

// Every strip file of the Go library decodes to libtiff's samples, and its
// header gives the compression, colour space and depth that tiffinfo
// lists; the tiled file is refused with 126.
TEST(GSTiffReaderTest, GoFilesDecodeLikeLibtiff)
{
    if (!std::filesystem::exists(kGoData))
        GTEST_SKIP() << "golang-golang-x-image-dev is not installed";
    const GoFile files[] = {
        { "blue-purple-pink.lzwcompressed.tiff", GS_COMP_LZW, GS_CS_RGB, 8, false },
        { "bw-deflate.tiff", GS_COMP_FLATE, GS_CS_GRAY, 1, false },
        { "bw-gopher_ccittGroup3.tiff", GS_COMP_CCITT_G3, GS_CS_GRAY, 1, false },
        { "bw-gopher_ccittGroup4.tiff", GS_COMP_CCITT_G4, GS_CS_GRAY, 1, false },
        { "bw-packbits.tiff", GS_COMP_PACKBITS, GS_CS_GRAY, 1, false },
        { "bw-uncompressed.tiff", GS_COMP_NONE, GS_CS_GRAY, 1, false },
        { "no_compress.tiff", GS_COMP_NONE, GS_CS_RGB, 8, true },
        { "no_rps.tiff", GS_COMP_NONE, GS_CS_RGB, 8, true },
        { "video-001-16bit.tiff", GS_COMP_FLATE, GS_CS_RGB, 16, false },
        { "video-001-gray-16bit.tiff", GS_COMP_NONE, GS_CS_GRAY, 16, false },
        { "video-001-gray.tiff", GS_COMP_NONE, GS_CS_GRAY, 8, false },
        { "video-001-paletted.tiff", GS_COMP_FLATE, GS_CS_INDEXED, 8, false },
        { "video-001-strip-64.tiff", GS_COMP_FLATE, GS_CS_RGB, 8, false },
        { "video-001-uncompressed.tiff", GS_COMP_NONE, GS_CS_RGB, 8, false },
        { "video-001.tiff", GS_COMP_FLATE, GS_CS_RGB, 8, false },
    };
    for (const GoFile& file : files) {
        SCOPED_TRACE(file.name);
        const std::string path = kGoData + file.name;
        GS_Graphic graphic(path.c_str(), 72);
        ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
        GS_RasterImage& image = *graphic.rasterImage;
        EXPECT_EQ(image.Gtype(), GS_TIFF_TYPE);
        EXPECT_EQ(image.Ctype(), file.compression);
        EXPECT_EQ(image.ClSpace(), file.space);
        EXPECT_EQ(image.BitsPerComponent(), file.bits);
        EXPECT_EQ(image.hasTransparency(), file.alpha);
        EXPECT_EQ(image.GetNumberOfDirectories(), 1);
        ASSERT_EQ(image.gl_DecodeImage(false), 0) << image.errMessage();
        EXPECT_EQ(image.getBitsPerComponent(), file.bits == 1 ? 1 : 8);
        EXPECT_EQ(worstAgainstLibtiff(image, path), 0);
    }
    GS_Graphic tiled((kGoData + "video-001-tile-64x64.tiff").c_str(), 72);
    EXPECT_FALSE(tiled.Loaded());
    EXPECT_EQ(tiled.errCode(), 126);
}

// A 4-bit Deflate palette image from afl++'s samples, its colour type read
// from the palette.
TEST(GSTiffReaderTest, AflPaletteSample)
{
    if (!std::filesystem::exists(kAflTiff))
        GTEST_SKIP() << "afl++-doc is not installed";
    GS_Graphic graphic(kAflTiff.c_str(), 72);
    ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
    GS_RasterImage& image = *graphic.rasterImage;
    EXPECT_EQ(image.ClSpace(), GS_CS_INDEXED);
    EXPECT_EQ(image.BitsPerComponent(), 4);
    EXPECT_EQ(image.gl_GetColorType(), GS_CT_INDEXED);
    ASSERT_EQ(image.gl_DecodeImage(false), 0);
    EXPECT_EQ(image.getPaletteEntryCount(), 16u);
    EXPECT_EQ(worstAgainstLibtiff(image, kAflTiff), 0);
}

// Files that tiffcp and ImageMagick make: JPEG-in-TIFF with YCbCr
// subsampling, CMYK, RGB with alpha as an extra sample, min-is-white gray,
// separate planes (refused), and a two-page file.
TEST(GSTiffReaderTest, ToolMadeFilesDecodeLikeTheTools)
{
    if (!haveTool("tiffcp") || !haveTool("convert"))
        GTEST_SKIP() << "tiffcp or ImageMagick is not installed";
    ScratchDir dir;
    const std::string rgb = dir / "rgb.tif";
    ASSERT_TRUE(writeTestTiff(rgb, { 96, 64, 3, 8, PHOTOMETRIC_RGB, COMPRESSION_NONE, 16, {} },
                              gradientPicture(96, 64, 3)));

    // JPEG with YCbCr 2x2 subsampling: libtiff's JPEG codec gives RGB.
    ASSERT_EQ(runTool("tiffcp", "-c jpeg:90 -r 16 " + rgb + " " + (dir / "jpeg.tif")).exitCode, 0);
    {
        GS_Graphic graphic((dir / "jpeg.tif").c_str(), 72);
        ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
        GS_RasterImage& image = *graphic.rasterImage;
        EXPECT_EQ(image.ClSpace(), GS_CS_YCBCR);
        EXPECT_EQ(image.Ctype(), GS_COMP_JPEG);
        ASSERT_EQ(image.gl_DecodeImage(false), 0) << image.errMessage();
        EXPECT_EQ(image.getClSpace(), GS_CS_RGB);
        const auto magick = magickSamples(dir / "jpeg.tif", dir / "jpeg.rgba");
        EXPECT_LE(largestDifference(recordAsRgba(image), magick), 3);
    }

    // Min-is-white gray: decoded with 0 as black.
    ASSERT_EQ(runTool("convert", rgb + " -colorspace gray -define quantum:polarity=min-is-white "
                                     + (dir / "miw.tif"))
                  .exitCode,
              0);
    {
        GS_Graphic graphic((dir / "miw.tif").c_str(), 72);
        ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
        GS_RasterImage& image = *graphic.rasterImage;
        EXPECT_TRUE(image.ZeroIsWhite());
        ASSERT_EQ(image.gl_DecodeImage(false), 0);
        EXPECT_EQ(largestDifference(recordAsRgba(image), magickSamples(dir / "miw.tif", dir / "m.rgba")), 0);
        // A second decoding inverts again.
        ASSERT_EQ(image.gl_DecodeImage(false), 0);
        EXPECT_EQ(largestDifference(recordAsRgba(image), magickSamples(dir / "miw.tif", dir / "m.rgba")), 0);
    }

    // CMYK: the record keeps the inks as the file has them.
    ASSERT_EQ(runTool("convert", rgb + " -colorspace CMYK " + (dir / "cmyk.tif")).exitCode, 0);
    {
        GS_Graphic graphic((dir / "cmyk.tif").c_str(), 72);
        ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
        GS_RasterImage& image = *graphic.rasterImage;
        EXPECT_EQ(image.ClSpace(), GS_CS_CMYK);
        ASSERT_EQ(image.gl_DecodeImage(false), 0);
        const auto magick = magickSamples(dir / "cmyk.tif", dir / "c.cmyk", "cmyk");
        ASSERT_EQ(magick.size(), size_t(image.getImageDataSize()));
        EXPECT_EQ(record(image), std::string(magick.begin(), magick.end()));
    }

    // RGB with unassociated alpha: alpha apart, no pass-through.
    ASSERT_EQ(runTool("convert", rgb + " -alpha set -channel A -fx 'i/w' +channel "
                                     + (dir / "rgba.tif"))
                  .exitCode,
              0);
    {
        GS_Graphic graphic((dir / "rgba.tif").c_str(), 72);
        ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
        GS_RasterImage& image = *graphic.rasterImage;
        EXPECT_TRUE(image.hasTransparency());
        EXPECT_EQ(image.getTransType(), GS_TRANS_ALPHA);
        EXPECT_EQ(image.gl_GetPassThroughData(), 101);
        ASSERT_EQ(image.gl_DecodeImage(false), 0);
        ASSERT_EQ(image.getAlphaDataSize(), 96 * 64);
        EXPECT_EQ(image.getAlphaData()[0], 0);
        EXPECT_GE(image.getAlphaData()[95], 250);
        EXPECT_EQ(worstAgainstLibtiff(image, dir / "rgba.tif"), 0);
    }

    // Separate planes are refused.
    ASSERT_EQ(runTool("tiffcp", "-p separate " + rgb + " " + (dir / "planar.tif")).exitCode, 0);
    {
        GS_Graphic graphic((dir / "planar.tif").c_str(), 72);
        EXPECT_FALSE(graphic.Loaded());
        EXPECT_EQ(graphic.errCode(), 126);
    }

    // Two pages: the count tiffinfo lists, the second page selected.
    ASSERT_EQ(runTool("tiffcp", rgb + " " + (dir / "miw.tif") + " " + (dir / "pages.tif")).exitCode, 0);
    {
        const ToolRun info = runTool("tiffinfo", dir / "pages.tif");
        size_t listed = 0;
        for (size_t at = 0; (at = info.output.find("TIFF Directory at", at)) != std::string::npos; ++at)
            ++listed;
        GS_Graphic graphic((dir / "pages.tif").c_str(), 72);
        ASSERT_TRUE(graphic.Loaded());
        GS_RasterImage& image = *graphic.rasterImage;
        EXPECT_EQ(image.GetNumberOfDirectories(), int(listed));
        EXPECT_EQ(listed, 2u);
        EXPECT_TRUE(image.SetDirectory(1));
        EXPECT_EQ(image.ClSpace(), GS_CS_GRAY);
        ASSERT_EQ(image.gl_DecodeImage(false), 0);
        EXPECT_EQ(worstAgainstLibtiff(image, dir / "pages.tif", 1), 0);
        EXPECT_FALSE(image.SetDirectory(2));
        EXPECT_TRUE(image.SetDirectory(1));
        EXPECT_TRUE(image.SetDirectory(0));
        EXPECT_EQ(image.ClSpace(), GS_CS_RGB);
    }
}

// Pass-through: the strips as stored, which the codec's filters decode to
// the samples the reader decodes; kinds that cannot pass answer 101.
TEST(GSTiffReaderTest, PassThroughStripsDecodeThroughTheFilters)
{
    ScratchDir dir;
    const std::vector<uint8_t> rgb = gradientPicture(40, 30, 3);
    const std::vector<uint8_t> gray = gradientPicture(40, 30, 1);
    struct Case {
        const char* name;
        uint16_t samples;
        uint16_t compression;
        uint16_t predictor;
        uint32_t rowsPerStrip;
        bool passes;
        int filter;
    };
    // Deflate strips are streams of their own: only a single one passes.
    const Case cases[] = {
        { "rgb-packbits", 3, COMPRESSION_PACKBITS, 1, 7, true, FT_RUNLENGTH },
        { "rgb-none", 3, COMPRESSION_NONE, 1, 7, true, FT_NONE },
        { "rgb-deflate", 3, COMPRESSION_ADOBE_DEFLATE, 1, 30, false, 0 },
        { "gray-deflate-predictor", 1, COMPRESSION_ADOBE_DEFLATE, 2, 30, true, FT_FLATE },
        { "gray-deflate-strips", 1, COMPRESSION_ADOBE_DEFLATE, 1, 7, false, 0 },
        { "gray-lzw", 1, COMPRESSION_LZW, 1, 30, false, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / (std::string(c.name) + ".tif");
        TiffSpec spec { 40, 30, c.samples, 8, uint16_t(c.samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK),
                        c.compression, c.rowsPerStrip, {} };
        if (c.predictor != 1)
            spec.tags = [&](TIFF* tif) { TIFFSetField(tif, TIFFTAG_PREDICTOR, c.predictor); };
        ASSERT_TRUE(writeTestTiff(path, spec, c.samples == 3 ? rgb : gray));
        GS_Graphic graphic(path.c_str(), 72);
        ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
        GS_RasterImage& image = *graphic.rasterImage;
        if (!c.passes) {
            EXPECT_EQ(image.gl_GetPassThroughData(), 101);
            continue;
        }
        ASSERT_EQ(image.gl_GetPassThroughData(), 0);
        const std::string raw = record(image);
        std::string samples = raw;
        if (c.filter != FT_NONE) {
            FilterPropTD prop;
            prop.filterType = c.filter;
            prop.para.columns = 40;
            prop.para.colors = c.samples;
            prop.para.bitsPerComponent = 8;
            prop.para.predictor = image.Predictor();
            samples = tiffFilterDecode(raw, prop);
        }
        ASSERT_EQ(image.gl_DecodeImage(false), 0);
        EXPECT_EQ(samples, record(image));
    }
    // The image's own pass-through bit refuses.
    GS_Graphic graphic((dir / "rgb-none.tif").c_str(), 72);
    graphic.rasterImage->setNoPassThroughOpt(GS_NOPASS_TIFF);
    EXPECT_EQ(graphic.rasterImage->gl_GetPassThroughData(), 101);
}

// The embedded profile comes back byte for byte as exiftool extracts it.
TEST(GSTiffReaderTest, ProfileEqualsExiftool)
{
    const std::string profilePath = "/usr/share/color/icc/ghostscript/default_rgb.icc";
    if (!std::filesystem::exists(profilePath) || !haveTool("exiftool"))
        GTEST_SKIP() << "profiles or exiftool missing";
    const std::string profile = bytesOf(profilePath);
    ScratchDir dir;
    const std::string path = dir / "icc.tif";
    ASSERT_TRUE(writeTestTiff(path,
                              { 8, 8, 3, 8, PHOTOMETRIC_RGB, COMPRESSION_NONE, 0,
                                [&](TIFF* tif) {
                                    TIFFSetField(tif, TIFFTAG_ICCPROFILE, uint32_t(profile.size()),
                                                 profile.data());
                                } },
                              gradientPicture(8, 8, 3)));
    const ToolRun run = runTool("exiftool", "-icc_profile -b " + path);
    ASSERT_EQ(run.exitCode, 0);
    GS_Graphic graphic(path.c_str(), 72);
    ASSERT_TRUE(graphic.Loaded());
    tag_CPBlockTD block;
    ASSERT_EQ(graphic.rasterImage->gl_GetColorProfileData(block), 0);
    ASSERT_EQ(block.length, int32_t(profile.size()));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data), size_t(block.length)),
              run.output);
    graphic.rasterImage->gl_ReleaseColorProfileData(block);
}

// The edge cases of the format, each on a small file.
TEST(GSTiffReaderTest, EdgeCases)
{
    ScratchDir dir;
    // Predictor 3 with LZW is refused with 106.
    const std::string lzw = dir / "lzw3.tif";
    ASSERT_TRUE(writeTestTiff(lzw, { 8, 4, 1, 8, PHOTOMETRIC_MINISBLACK, COMPRESSION_LZW, 0,
                                     [](TIFF* tif) { TIFFSetField(tif, TIFFTAG_PREDICTOR, 2); } },
                              gradientPicture(8, 4, 1)));
    ASSERT_TRUE(patchShortTag(lzw, TIFFTAG_PREDICTOR, 3));
    {
        GS_Graphic graphic(lzw.c_str(), 72);
        EXPECT_FALSE(graphic.Loaded());
        EXPECT_EQ(graphic.errCode(), 106);
    }
    // Old-style JPEG (compression 6) is refused with 126.
    const std::string ojpeg = dir / "ojpeg.tif";
    ASSERT_TRUE(writeTestTiff(ojpeg, { 8, 4, 1, 8, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 0, {} },
                              gradientPicture(8, 4, 1)));
    ASSERT_TRUE(patchShortTag(ojpeg, TIFFTAG_COMPRESSION, 6));
    {
        GS_Graphic graphic(ojpeg.c_str(), 72);
        EXPECT_FALSE(graphic.Loaded());
        EXPECT_EQ(graphic.errCode(), 126);
    }
    // 16-bit gray: 8 bits by default; kept and most significant byte first
    // for output.
    std::vector<uint8_t> wide(8 * 2 * 2);
    for (size_t i = 0; i < wide.size() / 2; ++i) {
        wide[2 * i] = uint8_t(i * 3);
        wide[2 * i + 1] = uint8_t(0x80 + i);
    }
    const std::string gray16 = dir / "gray16.tif";
    ASSERT_TRUE(writeTestTiff(gray16, { 8, 2, 1, 16, PHOTOMETRIC_MINISBLACK, COMPRESSION_NONE, 0, {} },
                              wide));
    {
        GS_Graphic graphic(gray16.c_str(), 72);
        ASSERT_TRUE(graphic.Loaded());
        GS_RasterImage& image = *graphic.rasterImage;
        ASSERT_EQ(image.gl_DecodeImage(false), 0);
        ASSERT_EQ(image.getBitsPerComponent(), 8);
        ASSERT_EQ(image.getImageDataSize(), 16);
        EXPECT_EQ(image.getImageData()[5], 0x85);
        image.setBPC16Opt(true);
        ASSERT_EQ(image.gl_ConvertImage(), 0);
        ASSERT_EQ(image.getBitsPerComponent(), 16);
        ASSERT_EQ(image.getImageDataSize(), 32);
        EXPECT_EQ(image.getImageData()[10], 0x85);
        EXPECT_EQ(image.getImageData()[11], 15);
    }
    // A Lab file without WhitePoint: D50; a* and b* offset by 128.
    const std::string lab = dir / "lab.tif";
    const std::vector<uint8_t> labPixels = { 50, 0, 0, 100, 0x7F, 0x81 };
    ASSERT_TRUE(writeTestTiff(lab, { 2, 1, 3, 8, PHOTOMETRIC_CIELAB, COMPRESSION_NONE, 0, {} },
                              labPixels));
    {
        GS_Graphic graphic(lab.c_str(), 72);
        ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
        GS_RasterImage& image = *graphic.rasterImage;
        const float* white = image.getWhitePoint();
        ASSERT_NE(white, nullptr);
        EXPECT_NEAR(white[0], 0.9643, 1e-3);
        EXPECT_EQ(white[1], 1);
        EXPECT_NEAR(white[2], 0.8251, 1e-3);
        ASSERT_EQ(image.gl_DecodeImage(false), 0);
        EXPECT_EQ(record(image), std::string("\x32\x80\x80\x64\xFF\x01", 6));
        ASSERT_EQ(image.gl_GetPassThroughData(), 0);
        EXPECT_EQ(record(image), std::string("\x32\x80\x80\x64\xFF\x01", 6));
    }
    // Directory selection: one past the last is refused, the current one
    // is answered at once.
    {
        GS_Graphic graphic(lab.c_str(), 72);
        GS_RasterImage& image = *graphic.rasterImage;
        EXPECT_FALSE(image.SetDirectory(unsigned(image.GetNumberOfDirectories())));
        EXPECT_TRUE(image.SetDirectory(0));
    }
    // YCbCr with 2x2 subsampling, uncompressed: every pixel of a block
    // gets the block's chrominance.
    const std::string ycc = dir / "ycc.tif";
    const std::vector<uint8_t> blocks = { 10, 11, 12, 13, 100, 200, 20, 21, 22, 23, 50, 60 };
    ASSERT_TRUE(writeTestTiff(ycc,
                              { 4, 2, 3, 8, PHOTOMETRIC_YCBCR, COMPRESSION_NONE, 2,
                                [](TIFF* tif) {
                                    TIFFSetField(tif, TIFFTAG_YCBCRSUBSAMPLING, 2, 2);
                                },
                                true },
                              blocks));
    {
        GS_Graphic graphic(ycc.c_str(), 72);
        ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
        GS_RasterImage& image = *graphic.rasterImage;
        ASSERT_EQ(image.gl_DecodeImage(false), 0) << image.errMessage();
        EXPECT_EQ(image.getClSpace(), GS_CS_YCBCR);
        const std::vector<uint8_t> expected = { 10, 100, 200, 11, 100, 200, 20, 50, 60, 21, 50, 60,
                                                12, 100, 200, 13, 100, 200, 22, 50, 60, 23, 50, 60 };
        EXPECT_EQ(record(image), std::string(expected.begin(), expected.end()));
    }
}

// Damaged files are refused at loading or decoding, never read past their
// end: a strip offset beyond the file, a file cut in its strips.
TEST(GSTiffReaderTest, DamagedFilesAreRefused)
{
    ScratchDir dir;
    const std::string path = dir / "cut.tif";
    ASSERT_TRUE(writeTestTiff(path, { 64, 64, 3, 8, PHOTOMETRIC_RGB, COMPRESSION_NONE, 8, {} },
                              gradientPicture(64, 64, 3)));
    std::string bytes = bytesOf(path);
    // The strips come first, the directory last: cutting out the middle
    // of the strips leaves offsets beyond the end.
    std::string cut = bytes.substr(0, 8) + bytes.substr(bytes.size() - 400);
    // Keep the directory offset pointing at the directory.
    const uint32_t directory = uint32_t(uint8_t(bytes[4]) | uint8_t(bytes[5]) << 8
                                        | uint8_t(bytes[6]) << 16 | uint32_t(uint8_t(bytes[7])) << 24);
    const uint32_t moved = directory - uint32_t(bytes.size() - 400 - 8);
    for (int i = 0; i < 4; ++i)
        cut[4 + i] = char(moved >> (8 * i) & 0xFF);
    std::istringstream in(cut);
    GS_Graphic graphic(in, 72);
    if (graphic.Loaded())
        EXPECT_NE(graphic.rasterImage->gl_DecodeImage(false), 0);
    else
        EXPECT_NE(graphic.errCode(), 0);
}
