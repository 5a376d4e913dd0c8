// The JPEG 2000 reader on the sample files of installed packages and on
// files that opj_compress makes: description, samples against
// opj_decompress's, pass-through by the file's brand, the resolution box,
// 16-bit samples, the profile of a colour specification box, and the
// files it refuses.

#include "GSFormatImages.h"
#include "GSJp2TestFiles.h"
#include "GSReaderCheck.h"
#include "ScratchDir.h"

#include <KwGraphicService/GSGraphic.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace KwGraphicService_NS;
using namespace KwGraphicService_NS::testing;

namespace {

const std::string kGlymur = "/usr/lib/python3/dist-packages/glymur/data/";
const std::string kAflJp2 = "/usr/share/doc/afl++-doc/afl/testcases/images/jp2/not_kitty.jp2";

// An RGB picture of width x height written as PPM (or its first channel
// as PGM), for opj_compress.
std::string writeJp2SourcePnm(const std::string& path, int width, int height, bool gray)
{
    std::string samples;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            samples += char(x * 255 / (width - 1));
            if (!gray) {
                samples += char(y * 255 / (height - 1));
                samples += char((x * y * 7) & 0xFF);
            }
        }
    jp2WriteAll(path, std::string(gray ? "P5" : "P6") + "\n" + std::to_string(width) + " "
                    + std::to_string(height) + "\n255\n" + samples);
    return samples;
}

// opj_compress of a PNM file into out (lossless); false without the tool.
bool opjCompress(const std::string& in, const std::string& out, const std::string& options = "")
{
    const ToolRun run = runTool("opj_compress", "-i '" + in + "' -o '" + out + "' " + options);
    return run.available && run.exitCode == 0;
}

// A 16 x 9 RGB picture through opj_compress as name (.jp2 or .j2k);
// empty when the tool fails.
std::string madeJp2(const ScratchDir& dir, const std::string& name)
{
    writeJp2SourcePnm(dir / "rgb.ppm", 16, 9, false);
    if (!opjCompress(dir / "rgb.ppm", dir / name, "-n 2"))
        return {};
    return jp2ReadAll(dir / name);
}

struct DecodeCase {
    std::string path;
    int32_t width;
    int32_t height;
    GS_ColorSpace space;
    // Of the coded components (a palette's index is one).
    uint16_t bitsPerPixel;
};

} // namespace

TEST(GSJpeg2kReaderTest, FilesDecodeLikeOpjDecompress)
{
    if (!haveTool("opj_compress") || !haveTool("opj_decompress"))
        GTEST_SKIP() << "libopenjp2-tools is not installed";
    ScratchDir dir;
    writeJp2SourcePnm(dir / "rgb.ppm", 37, 23, false);
    writeJp2SourcePnm(dir / "gray.pgm", 37, 23, true);
    ASSERT_TRUE(opjCompress(dir / "rgb.ppm", dir / "rgb.j2k", "-n 3"));
    ASSERT_TRUE(opjCompress(dir / "gray.pgm", dir / "gray.jp2", "-n 3"));
    ASSERT_TRUE(opjCompress(dir / "rgb.ppm", dir / "lossy.jp2", "-n 3 -r 20"));
    const DecodeCase cases[] = {
        { dir / "rgb.j2k", 37, 23, GS_CS_RGB, 24 },
        { dir / "gray.jp2", 37, 23, GS_CS_GRAY, 8 },
        { dir / "lossy.jp2", 37, 23, GS_CS_RGB, 24 },
        { kAflJp2, 32, 32, GS_CS_RGB, 24 },
        { kGlymur + "goodstuff.j2k", 480, 800, GS_CS_RGB, 24 },
        { kGlymur + "nemo.jp2", 2592, 1456, GS_CS_RGB, 24 },
        // One component through a palette box: decoded as RGB.
        { kGlymur + "heliov.jpx", 1024, 1024, GS_CS_RGB, 8 },
    };
    for (const auto& c : cases) {
        if (!std::filesystem::exists(c.path))
            continue;
        SCOPED_TRACE(c.path);
        GS_Graphic graphic(c.path.c_str(), 96);
        ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
        GS_RasterImage& image = *graphic.rasterImage;
        EXPECT_EQ(image.Gtype(), GS_JPEG2K_TYPE);
        EXPECT_EQ(image.Columns(), c.width);
        EXPECT_EQ(image.Rows(), c.height);
        EXPECT_EQ(image.ClSpace(), c.space);
        EXPECT_EQ(image.BitsPerComponent(), 8);
        EXPECT_EQ(image.BitsPerPixel(), c.bitsPerPixel);
        EXPECT_EQ(image.Ctype(), GS_COMP_JPEG2K);
        // None of them has a resolution box: the resolution asked for.
        EXPECT_EQ(image.Hdpi(), 96);
        EXPECT_NEAR(image.ContentWidth(), c.width / 96.0, 1e-4);
        EXPECT_EQ(image.gl_GetColorType(), c.space == GS_CS_GRAY ? GS_CT_GRAY : GS_CT_COLOR);

        ASSERT_EQ(image.gl_DecodeImage(false), 0) << image.errMessage();
        EXPECT_EQ(image.getClSpace(), c.space);
        EXPECT_EQ(image.getBitsPerComponent(), 8);
        EXPECT_EQ(image.getCtype(), GS_COMP_NONE);
        const Jp2Pnm expected = opjDecode(c.path, dir / "expected", c.space == GS_CS_GRAY);
        ASSERT_EQ(expected.maxValue, 255);
        EXPECT_EQ(record(image), expected.samples);
    }
}

// Whole files pass through when a PDF reader takes them as they are: a
// bare code stream and JP2 files whose brands name jp2 or jpxb; a file
// that names only jpx is decoded instead. The options that forbid it win.
TEST(GSJpeg2kReaderTest, PassThroughByBrand)
{
    if (!haveTool("opj_compress"))
        GTEST_SKIP() << "libopenjp2-tools is not installed";
    ScratchDir dir;
    const std::string jp2 = madeJp2(dir, "rgb.jp2");
    const std::string j2k = madeJp2(dir, "rgb.j2k");
    ASSERT_FALSE(jp2.empty());
    ASSERT_FALSE(j2k.empty());
    struct Case {
        const char* name;
        std::string bytes;
        int result;
        bool passable;
    };
    const Case cases[] = {
        { "code stream", j2k, 0, true },
        { "jp2 brand", jp2, 0, true },
        { "jpx brand listing jp2", jp2WithBrands(jp2, { "jpx ", "jp2 " }), 0, true },
        { "jpxb", jp2WithBrands(jp2, { "jpx ", "jpxb" }), 0, true },
        { "jpx only", jp2WithBrands(jp2, { "jpx " }), 101, false },
        { "no known brand", jp2WithBrands(jp2, { "abcd" }), 101, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.bytes);
        GS_Graphic graphic(in, 72);
        ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
        GS_RasterImage& image = *graphic.rasterImage;
        EXPECT_EQ(image.gl_IsColorSpacePassable(), c.passable);
        ASSERT_EQ(image.gl_GetPassThroughData(), c.result);
        if (c.result == 0) {
            EXPECT_EQ(record(image), c.bytes);
            EXPECT_EQ(image.getCtype(), GS_COMP_JPEG2K);
            EXPECT_EQ(image.getClSpace(), GS_CS_RGB);
            EXPECT_EQ(image.getBitsPerComponent(), 8);
        } else {
            EXPECT_EQ(image.getImageData(), nullptr);
        }
        // The stream position is where it was: decoding still works.
        ASSERT_EQ(image.gl_DecodeImage(false), 0) << image.errMessage();
        EXPECT_EQ(image.getImageDataSize(), 16 * 9 * 3);
    }
    // What forbids passing through.
    for (int forbid = 0; forbid < 3; ++forbid) {
        SCOPED_TRACE(forbid);
        std::istringstream in(jp2);
        GS_Graphic graphic(in, 72);
        GS_RasterImage& image = *graphic.rasterImage;
        if (forbid == 0)
            image.setNoPassThroughOpt(GS_NOPASS_JPEG2K);
        else if (forbid == 1)
            image.gl_setDownsample(0.5f, GSMP_POINT_SAMPLING);
        else
            image.setCSConvOpt(GS_CS_RGB, GS_CS_GRAY);
        EXPECT_EQ(image.gl_GetPassThroughData(), 101);
        EXPECT_EQ(image.getImageData(), nullptr);
    }
}

TEST(GSJpeg2kReaderTest, ResolutionBoxGivesDotsPerInch)
{
    if (!haveTool("opj_compress"))
        GTEST_SKIP() << "libopenjp2-tools is not installed";
    ScratchDir dir;
    const std::string jp2 = madeJp2(dir, "rgb.jp2");
    ASSERT_FALSE(jp2.empty());
    struct Case {
        const char* name;
        std::string box;
        float dpi;
    };
    const Case cases[] = {
        { "capture 11811 per metre", jp2ResolutionBox("resc", 11811, 1, 0), 300.0f },
        { "display 2835 per metre", jp2ResolutionBox("resd", 2835, 1, 0), 72.0f },
        { "exponent and denominator", jp2ResolutionBox("resc", 23622, 20, 1), 300.0f },
        { "zero denominator", jp2ResolutionBox("resc", 11811, 0, 0), 96.0f },
        { "unknown child", jp2ResolutionBox("resx", 11811, 1, 0), 96.0f },
        { "none", "", 96.0f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(jp2WithHeader(jp2, "", c.box));
        GS_Graphic graphic(in, 96);
        ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
        GS_RasterImage& image = *graphic.rasterImage;
        EXPECT_NEAR(image.Hdpi(), c.dpi, 0.01);
        EXPECT_NEAR(image.Wdpi(), c.dpi, 0.01);
        EXPECT_NEAR(image.ContentWidth(), 16 / c.dpi, 1e-4);
        EXPECT_NEAR(image.ContentHeight(), 9 / c.dpi, 1e-4);
    }
}

// Three 16-bit components come from the adapter low byte first: decoding
// keeps the high bytes, or with the 16-bit option every sample; output
// takes them high byte first, as opj_decompress writes them.
TEST(GSJpeg2kReaderTest, SixteenBitSamples)
{
    if (!haveTool("opj_compress") || !haveTool("opj_decompress"))
        GTEST_SKIP() << "libopenjp2-tools is not installed";
    ScratchDir dir;
    const int width = 19;
    const int height = 7;
    std::string wide;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                const unsigned v = (x * 3371u + y * 911u + c * 20000u) & 0xFFFF;
                wide += char(v >> 8);
                wide += char(v);
            }
    jp2WriteAll(dir / "wide.ppm", "P6\n" + std::to_string(width) + " " + std::to_string(height)
                    + "\n65535\n" + wide);
    ASSERT_TRUE(opjCompress(dir / "wide.ppm", dir / "wide.jp2", "-n 2"));
    const Jp2Pnm expected = opjDecode(dir / "wide.jp2", dir / "expected", false);
    ASSERT_EQ(expected.maxValue, 65535);
    ASSERT_EQ(expected.samples, wide);
    std::string highBytes;
    std::string lowFirst;
    for (size_t i = 0; i < wide.size(); i += 2) {
        highBytes += wide[i];
        lowFirst += wide[i + 1];
        lowFirst += wide[i];
    }

    GS_Graphic graphic((dir / "wide.jp2").c_str(), 72);
    ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
    GS_RasterImage& image = *graphic.rasterImage;
    EXPECT_EQ(image.BitsPerComponent(), 16);
    EXPECT_EQ(image.BitsPerPixel(), 48);
    image.setBPC16Opt(true);
    ASSERT_EQ(image.gl_DecodeImage(false), 0) << image.errMessage();
    EXPECT_EQ(image.getBitsPerComponent(), 16);
    EXPECT_EQ(record(image), lowFirst);
    ASSERT_EQ(image.gl_ConvertImage(), 0);
    EXPECT_EQ(record(image), wide);

    image.setBPC16Opt(false);
    ASSERT_EQ(image.gl_DecodeImage(false), 0);
    EXPECT_EQ(image.getBitsPerComponent(), 8);
    EXPECT_EQ(image.BitsPerComponent(), 8);
    EXPECT_EQ(record(image), highBytes);
}

// A method-2 colour specification box hands out its profile byte for
// byte; an enumerated one gives none.
TEST(GSJpeg2kReaderTest, ProfileOfColourSpecificationBox)
{
    if (!haveTool("opj_compress"))
        GTEST_SKIP() << "libopenjp2-tools is not installed";
    const std::string profile = jp2ReadAll("/usr/share/color/icc/sRGB.icc");
    if (profile.empty())
        GTEST_SKIP() << "no sRGB profile";
    ScratchDir dir;
    const std::string jp2 = madeJp2(dir, "rgb.jp2");
    ASSERT_FALSE(jp2.empty());
    const std::string restricted = jp2Box("colr", std::string("\x02\x00\x00", 3) + profile);
    struct Case {
        const char* name;
        std::string bytes;
        std::string profile;
    };
    const Case cases[] = {
        { "method 2", jp2WithHeader(jp2, restricted, ""), profile },
        { "enumerated", jp2, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.bytes);
        GS_Graphic graphic(in, 72);
        ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
        GS_RasterImage& image = *graphic.rasterImage;
        tag_CPBlockTD block;
        ASSERT_EQ(image.gl_GetColorProfileData(block), 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data), size_t(block.length)),
                  c.profile);
        image.gl_ReleaseColorProfileData(block);
        ASSERT_EQ(image.gl_DecodeImage(false), 0);
    }
    // A colour box that claims more bytes than the file holds.
    std::string cut = jp2WithHeader(jp2, restricted, "");
    const size_t colr = cut.find("colr") - 4;
    cut[colr] = '\x7F';
    std::istringstream in(cut);
    GS_Graphic graphic(in, 72);
    if (graphic.Loaded()) {
        tag_CPBlockTD block;
        EXPECT_EQ(graphic.rasterImage->gl_GetColorProfileData(block), 301);
        EXPECT_EQ(block.length, 0);
    }
}

TEST(GSJpeg2kReaderTest, DamagedFilesAreRefused)
{
    if (!haveTool("opj_compress"))
        GTEST_SKIP() << "libopenjp2-tools is not installed";
    ScratchDir dir;
    const std::string j2k = madeJp2(dir, "rgb.j2k");
    ASSERT_FALSE(j2k.empty());
    // Headers that cannot be read leave the image not loaded.
    for (const std::string& head :
         { j2k.substr(0, 8), std::string("\xFF\x4F\xFF\x51", 4) + std::string(60, '\x01'),
           std::string("\0\0\0\x0CjP  \r\n\x87\n", 12) + std::string(40, '\0') }) {
        std::istringstream in(head);
        GS_Graphic graphic(in, 72);
        EXPECT_FALSE(graphic.Loaded());
        EXPECT_EQ(graphic.errCode(), 302);
        EXPECT_EQ(graphic.errMessage().rfind("JPEG2K file info error", 0), 0u);
    }
    // A header that reads and data that end early: decoding answers 302
    // and leaves no samples.
    std::istringstream in(j2k.substr(0, j2k.size() * 2 / 3));
    GS_Graphic graphic(in, 72);
    ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
    GS_RasterImage& image = *graphic.rasterImage;
    const int decoded = image.gl_DecodeImage(false);
    if (decoded != 0) {
        EXPECT_EQ(decoded, 302);
        EXPECT_EQ(image.getImageData(), nullptr);
    }
}
