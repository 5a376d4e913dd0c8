// The JPEG reader on files that cjpeg and ImageMagick write and on the
// sample files of installed packages: description and resolution, samples
// against djpeg's, CMYK against ImageMagick's, the pass-through data, the
// embedded profile, and the header cases the reader refuses.

#include "GSFormatImages.h"
#include "GSReaderCheck.h"
#include "ScratchDir.h"

#include <KwGraphicService/GSGraphic.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace KwGraphicService_NS;
using namespace KwGraphicService_NS::testing;

namespace {

// The samples of a binary PNM file (P5 or P6, maxval 255).
std::string pnmSamples(const std::string& pnm)
{
    std::istringstream in(pnm);
    std::string magic;
    int width = 0;
    int height = 0;
    int maxValue = 0;
    in >> magic >> width >> height >> maxValue;
    in.get();
    return pnm.substr(size_t(in.tellg()));
}

struct MadeCase {
    const char* name;
    const char* tool;    // cjpeg or convert
    const char* options; // before the input (cjpeg) or the output (convert)
    GS_ColorSpace space;
    GS_ColorSpace decodedSpace;
    float dpi; // 0: the dpi the image was opened with
};

} // namespace

TEST(GSJpegReaderTest, MadeFilesDecodeLikeDjpeg)
{
    if (!haveTool("cjpeg") || !haveTool("djpeg") || !haveTool("convert"))
        GTEST_SKIP() << "libjpeg-turbo-progs or ImageMagick is not installed";
    const MadeCase cases[] = {
        { "gray", "cjpeg", "-grayscale", GS_CS_GRAY, GS_CS_GRAY, 0 },
        { "RGB 4:4:4", "cjpeg", "-sample 1x1", GS_CS_YCBCR, GS_CS_RGB, 0 },
        { "4:2:0", "cjpeg", "-sample 2x2", GS_CS_YCBCR, GS_CS_RGB, 0 },
        { "progressive", "cjpeg", "-progressive", GS_CS_YCBCR, GS_CS_RGB, 0 },
        { "RGB coded as RGB", "cjpeg", "-rgb", GS_CS_RGB, GS_CS_RGB, 0 },
        { "JFIF dots per inch", "convert", "-units PixelsPerInch -density 300", GS_CS_YCBCR,
          GS_CS_RGB, 300 },
        { "JFIF dots per centimetre", "convert", "-units PixelsPerCentimeter -density 118",
          GS_CS_YCBCR, GS_CS_RGB, 299.72f },
    };
    ScratchDir dir;
    const std::string source = dir / "src.ppm";
    ASSERT_EQ(runTool("convert", "-size 37x23 gradient:red-blue -swirl 90 '" + source + "'")
                  .exitCode,
              0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir / "made.jpg";
        if (std::string(c.tool) == "cjpeg")
            ASSERT_EQ(runTool("sh", "-c \"cjpeg " + std::string(c.options) + " '" + source
                                        + "' > '" + file + "'\"")
                          .exitCode,
                      0);
        else
            ASSERT_EQ(runTool("convert", "'" + source + "' " + c.options + " '" + file + "'")
                          .exitCode,
                      0);
        GS_Graphic graphic(file.c_str(), 96);
        ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
        GS_RasterImage& image = *graphic.rasterImage;
        EXPECT_EQ(image.Columns(), 37);
        EXPECT_EQ(image.Rows(), 23);
        EXPECT_EQ(image.BitsPerComponent(), 8);
        EXPECT_EQ(image.ClSpace(), c.space);
        EXPECT_EQ(image.Ctype(), GS_COMP_JPEG);
        EXPECT_NEAR(image.Hdpi(), c.dpi == 0 ? 96 : c.dpi, 0.01);
        EXPECT_NEAR(image.Wdpi(), c.dpi == 0 ? 96 : c.dpi, 0.01);
        EXPECT_NEAR(image.ContentWidth(), 37 / image.Hdpi(), 1e-5);

        ASSERT_EQ(image.gl_GetPassThroughData(), 0);
        EXPECT_EQ(record(image), bytesOf(file));
        EXPECT_EQ(image.getCtype(), GS_COMP_JPEG);

        ASSERT_EQ(image.gl_DecodeImage(false), 0) << image.errMessage();
        EXPECT_EQ(image.getClSpace(), c.decodedSpace);
        const ToolRun djpeg = runTool("djpeg", "-pnm '" + file + "'");
        ASSERT_EQ(djpeg.exitCode, 0);
        EXPECT_EQ(record(image), pnmSamples(djpeg.output));
        EXPECT_GT(image.gl_GetQuality(), 0);
    }
}

// The sample files of installed packages, against djpeg.
TEST(GSJpegReaderTest, PackagedFilesDecodeLikeDjpeg)
{
    if (!haveTool("djpeg"))
        GTEST_SKIP() << "libjpeg-turbo-progs is not installed";
    int seen = 0;
    for (const char* path : { "/usr/share/doc/afl++-doc/afl/testcases/images/jpeg/not_kitty.jpg",
                              "/usr/share/gocode/src/golang.org/x/image/testdata/"
                              "go-turns-two-280x360.jpeg" }) {
        if (!std::filesystem::exists(path))
            continue;
        SCOPED_TRACE(path);
        ++seen;
        GS_Graphic graphic(path, 72);
        ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
        GS_RasterImage& image = *graphic.rasterImage;
        ASSERT_EQ(image.gl_DecodeImage(false), 0);
        EXPECT_EQ(record(image), pnmSamples(runTool("djpeg", std::string("-pnm ") + path).output));
    }
    if (seen == 0)
        GTEST_SKIP() << "no packaged JPEG file is installed";
}

// An ImageMagick CMYK file (coded as YCCK and stored inverted, as Adobe
// writes it) decodes to CMYK and, after the reader's inversion, to
// ImageMagick's CMYK samples.
TEST(GSJpegReaderTest, CmykFileIsInverted)
{
    if (!haveTool("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    ScratchDir dir;
    const std::string file = dir / "cmyk.jpg";
    ASSERT_EQ(runTool("convert", "-size 21x11 gradient:cyan-yellow -colorspace CMYK -quality 95 '"
                                     + file + "'")
                  .exitCode,
              0);
    GS_Graphic graphic(file.c_str(), 72);
    ASSERT_TRUE(graphic.Loaded()) << graphic.errMessage();
    GS_RasterImage& image = *graphic.rasterImage;
    EXPECT_EQ(image.ClSpace(), GS_CS_YCCK);
    EXPECT_TRUE(image.ZeroIsWhite());
    EXPECT_EQ(image.gl_GetColorType(), GS_CT_COLOR);
    ASSERT_EQ(image.gl_DecodeImage(false), 0);
    EXPECT_EQ(image.getClSpace(), GS_CS_CMYK);
    const auto cmyk = magickSamples(file, dir / "out.cmyk", "cmyk");
    EXPECT_EQ(record(image), std::string(cmyk.begin(), cmyk.end()));
}

// The profile that convert embeds comes back as exiftool reads it.
TEST(GSJpegReaderTest, EmbeddedProfile)
{
    const char* profile = "/usr/share/color/icc/sRGB.icc";
    if (!haveTool("convert") || !haveTool("exiftool") || !std::filesystem::exists(profile))
        GTEST_SKIP() << "ImageMagick, exiftool or the sRGB profile is not installed";
    ScratchDir dir;
    const std::string file = dir / "icc.jpg";
    ASSERT_EQ(runTool("convert", "-size 8x8 xc:orange -profile " + std::string(profile) + " '"
                                     + file + "'")
                  .exitCode,
              0);
    GS_Graphic graphic(file.c_str(), 72);
    ASSERT_TRUE(graphic.Loaded());
    tag_CPBlockTD block;
    ASSERT_EQ(graphic.rasterImage->gl_GetColorProfileData(block), 0);
    const std::string expected = runTool("exiftool", "-icc_profile -b '" + file + "'").output;
    ASSERT_GT(block.length, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data), size_t(block.length)),
              expected);
    graphic.rasterImage->gl_ReleaseColorProfileData(block);
}

// Headers that the reader accepts or refuses, made by patching one small
// baseline file: bytes before the SOI, another precision, a lossless frame,
// the JFIF units.
TEST(GSJpegReaderTest, HeaderCases)
{
    if (!haveTool("convert"))
        GTEST_SKIP() << "ImageMagick is not installed";
    ScratchDir dir;
    const std::string file = dir / "base.jpg";
    ASSERT_EQ(runTool("convert", "-size 6x4 xc:teal -units PixelsPerInch -density 200 '" + file
                                     + "'")
                  .exitCode,
              0);
    const std::string base = bytesOf(file);
    ASSERT_EQ(base.compare(0, 4, "\xFF\xD8\xFF\xE0"), 0);
    const size_t sof = base.find("\xFF\xC0");
    ASSERT_NE(sof, std::string::npos);
    struct Case {
        const char* name;
        std::string bytes;
        int code;
        const char* message;
        float dpi;
    };
    auto patched = [&](size_t at, char value) {
        std::string s = base;
        s[at] = value;
        return s;
    };
    const Case cases[] = {
        { "baseline", base, 0, "", 200 },
        { "prefix", "junk\xFF" + base, 0, "", 200 },
        { "12-bit", patched(sof + 4, 12), 104,
          "Unsupported JPEG format (unsupported bits per component 12)", 0 },
        { "lossless", patched(sof + 1, char(0xC3)), 104, "Unsupported JPEG format (unsupported SOF)",
          0 },
        { "unit 0", patched(13, 0), 0, "", 50 },
        { "unit 2, 118", patched(17, 118).replace(13, 3, std::string("\x02\x00\x76", 3)), 0, "",
          299.72f },
        { "no frame", base.substr(0, sof), 7, "Unexpected EOF", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::istringstream in(c.bytes);
        if (c.name == std::string("prefix")) {
            // Bytes before the SOI are no JPEG to the type detection: the
            // reader is made directly. A fill byte before the SOI marker is
            // left out of the data passed through.
            GS_JPEGImage image(&in, 50);
            ASSERT_EQ(image.errCode(), 0);
            ASSERT_EQ(image.gl_GetPassThroughData(), 0);
            EXPECT_EQ(record(image), base);
            EXPECT_EQ(image.gl_DecodeImage(false), 0);
            continue;
        }
        GS_Graphic graphic(in, 50);
        EXPECT_EQ(graphic.errCode(), c.code);
        EXPECT_EQ(graphic.errMessage(), c.message);
        if (c.code == 0) {
            ASSERT_TRUE(graphic.Loaded());
            EXPECT_NEAR(graphic.rasterImage->Hdpi(), c.dpi, 0.01);
            EXPECT_EQ(graphic.rasterImage->gl_DecodeImage(false), 0);
        }
    }
}
