#include <RynGraphic/RyGraphicLoader.h>
#include <RynGraphic/RyGraphicRasterFormats.h>

#include <KwCommon/KwError.h>

#include "TestText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace RynGraphic;
using namespace KwCommonNS;

namespace {

std::vector<std::string> linesOf(const std::string& command)
{
    std::vector<std::string> lines;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return lines;
    char buf[8192];
    while (std::fgets(buf, sizeof buf, pipe)) {
        std::string s(buf);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        lines.push_back(s);
    }
    ::pclose(pipe);
    return lines;
}

std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> parts;
    std::stringstream in(s);
    std::string item;
    while (std::getline(in, item, sep))
        parts.push_back(item);
    return parts;
}

} // namespace

// Every raster file of the packaged image collections measures as
// ImageMagick's identify measures it: pixel size, and the resolution where
// the file states one. The header rules that differ on purpose are listed.
TEST(RyGraphicCorpusHeaderTest, SizesAndResolutionsAgreeWithIdentify)
{
    if (std::system("command -v identify >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "identify is not installed";
    const char* roots[] = { "/usr/share/doc/libsixel-examples", "/usr/share/gocode/src/golang.org/x/image",
        "/usr/share/doc/afl++-doc", "/usr/lib/python3/dist-packages/glymur" };
    std::vector<std::string> files;
    for (const char* root : roots) {
        if (!std::filesystem::is_directory(root))
            continue;
        for (const std::string& line : linesOf(std::string("find '") + root
                 + "' -type f -print0 | xargs -0 -r file --mime-type -F '\t' -N")) {
            std::vector<std::string> f = split(line, '\t');
            if (f.size() == 2 && f[1].find("image/") != std::string::npos
                && (f[1].find("png") != std::string::npos || f[1].find("jpeg") != std::string::npos
                    || f[1].find("gif") != std::string::npos || f[1].find("bmp") != std::string::npos
                    || f[1].find("tiff") != std::string::npos || f[1].find("jp2") != std::string::npos))
                files.push_back(f[0]);
        }
    }
    if (files.empty())
        GTEST_SKIP() << "no image collection installed";
    auto loader = makeKw<RyGraphicLoader>(nullptr, 0xFFFFFFFFu);
    int compared = 0;
    for (size_t start = 0; start < files.size(); start += 64) {
        std::string command
            = "identify -format '%i|%w|%h|%x|%y|%U|%z|%[channels]|%A|%[png:IHDR.bit-depth-orig]|\\n'";
        const size_t end = std::min(files.size(), start + 64);
        for (size_t i = start; i < end; ++i)
            command += " '" + files[i] + "[0]'";
        command += " 2>/dev/null";
        std::map<std::string, std::vector<std::string>> byFile;
        for (const std::string& line : linesOf(command)) {
            std::vector<std::string> id = split(line, '|');
            if (id.size() == 10)
                byFile.emplace(id[0], std::vector<std::string>(id.begin() + 1, id.end()));
        }
        for (size_t i = start; i < end; ++i) {
            const std::string& path = files[i];
            auto found = byFile.find(path);
            if (found == byFile.end())
                continue; // identify cannot read it either
            const std::vector<std::string>& id = found->second;
            KwPtr<RyGraphicImage> g;
            try {
                g = loader->loadFromFile(UnicodeString::fromUTF8(path), nullptr);
            } catch (const KwError& e) {
                // A bare JPEG 2000 code stream is not recognised by content.
                std::ifstream in(path, std::ios::binary);
                const bool codeStream = in.get() == 0xFF && in.get() == 0x4F;
                if (!codeStream || e.getErrorCode() != 0x4A06)
                    ADD_FAILURE() << path << ": " << utf8(e.getRawMessage());
                continue;
            }
            auto* r = static_cast<RyGraphicRaster*>(g.get());
            int w = r->getPixelX(), h = r->getPixelY();
            // Rules of our own: a top-down BMP keeps its negative height;
            // a lossless JPEG (SOF3) is not measured.
            if (g->getGraphicType() == RYGRAPHIC_BMP && h < 0)
                h = -h;
            if (g->getGraphicType() == RYGRAPHIC_JPEG && w == 0 && h == 0)
                continue;
            EXPECT_EQ(w, std::stoi(id[0])) << path;
            EXPECT_EQ(h, std::stoi(id[1])) << path;
            // Resolution, where the file states one in a real unit and our
            // reading found it; TIFF divides as integers.
            const double factor = id[4] == "PixelsPerInch" ? 1 : id[4] == "PixelsPerCentimeter" ? 2.54 : 0;
            if (factor > 0 && r->getResolutionX() > 0) {
                const double tolerance = g->getGraphicType() == RYGRAPHIC_TIFF ? 2.6 : 0.05;
                EXPECT_NEAR(r->getResolutionX(), std::stod(id[2]) * factor, tolerance) << path;
                EXPECT_NEAR(r->getResolutionY(), std::stod(id[3]) * factor, tolerance) << path;
            }
            // Bits per pixel, by our own rules: a PNG's is its header's bit
            // depth, a JPEG's the frame's component count, a JPEG 2000's the
            // precision (12 bits counted as 8) times the components; GIF and
            // TIFF files state none.
            const int depth = std::stoi(id[5]);
            const std::string& channels = id[6];
            const int components = channels.rfind("gray", 0) == 0 ? 1 : channels.rfind("cmyk", 0) == 0 ? 4 : 3;
            const int alphaComponent = channels.back() == 'a' ? 1 : 0;
            switch (g->getGraphicType()) {
            case RYGRAPHIC_PNG:
                EXPECT_EQ(g->getBitsPerPixel(), std::stoi(id[8])) << path;
                break;
            case RYGRAPHIC_JPEG:
                EXPECT_EQ(g->getBitsPerPixel(), components) << path;
                break;
            case RYGRAPHIC_JPX:
            case RYGRAPHIC_JP2:
                EXPECT_EQ(g->getBitsPerPixel(), (depth == 12 ? 8 : depth) * (components + alphaComponent)) << path;
                break;
            case RYGRAPHIC_BMP:
                break; // the header's bit count, which identify does not tell
            default:
                EXPECT_EQ(g->getBitsPerPixel(), 0) << path;
                break;
            }
            // Transparency: an alpha channel, a transparent colour or
            // palette entries, where ImageMagick finds an alpha channel.
            if (g->getGraphicType() == RYGRAPHIC_PNG || g->getGraphicType() == RYGRAPHIC_GIF) {
                EXPECT_EQ(g->hasAlpha() || g->hasTransparent(), id[7] != "False") << path << " " << id[7];
            }
            ++compared;
        }
    }
    RecordProperty("files", compared);
    EXPECT_GT(compared, 0);
}

namespace {

// The raw 8-bit RGBA pixels ImageMagick reads from a file, empty when it
// cannot read it.
std::string rgbaByImageMagick(const std::string& path)
{
    std::string bytes;
    FILE* pipe = ::popen(("convert '" + path + "' -depth 8 rgba:- 2>/dev/null").c_str(), "r");
    if (!pipe)
        return bytes;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        bytes.append(buf, n);
    ::pclose(pipe);
    return bytes;
}

} // namespace

// Every raster format hands renderers a Windows bitmap through the raster
// image service that ImageMagick reads with the source's pixels: exactly for
// lossless sources, within a small step for JPEG. Files of each format made
// by ImageMagick (JPEG 2000 by opj_compress, lossless) from one picture
// whose top and bottom, left and right differ, so a flipped or mirrored
// bitmap shows.
TEST(RyGraphicCorpusHeaderTest, BitmapStreamsOfEveryFormatCarryTheSourcesPixels)
{
    if (std::system("command -v convert >/dev/null 2>&1 && command -v opj_compress >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick or opj_compress is not installed";
    const std::filesystem::path dir = std::filesystem::temp_directory_path()
        / ("bitmap-streams-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string src = (dir / "src.ppm").string();
    ASSERT_EQ(std::system(("convert -size 37x21 gradient:red-blue -fill lime -draw 'rectangle 2,3 8,6' -depth 8 '"
                           + src + "'").c_str()), 0);
    const std::string srcPixels = rgbaByImageMagick(src);
    ASSERT_EQ(srcPixels.size(), 37u * 21 * 4);
    struct Case {
        const char* name;
        std::string make;
        bool thirtyTwo; // the format offers only the 32-bit stream
        int tolerance; // largest difference of a channel
    };
    const Case cases[] = {
        { "a.bmp", "convert '" + src + "' bmp3:'" + (dir / "a.bmp").string() + "'", false, 0 },
        { "a8.bmp", "convert '" + src + "' -type palette bmp3:'" + (dir / "a8.bmp").string() + "'", false, 0 },
        { "a.png", "convert '" + src + "' '" + (dir / "a.png").string() + "'", false, 0 },
        { "a8.png", "convert '" + src + "' png8:'" + (dir / "a8.png").string() + "'", false, 0 },
        { "a.gif", "convert '" + src + "' '" + (dir / "a.gif").string() + "'", true, 0 },
        { "a.jpg", "convert '" + src + "' -quality 95 '" + (dir / "a.jpg").string() + "'", false, 24 },
        { "a.tif", "convert '" + src + "' -compress lzw '" + (dir / "a.tif").string() + "'", false, 0 },
        { "a.jp2", "opj_compress -n 3 -i '" + src + "' -o '" + (dir / "a.jp2").string() + "' >/dev/null", false, 0 },
    };
    auto loader = makeKw<RyGraphicLoader>(nullptr, 0xFFFFFFFFu);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(std::system(c.make.c_str()), 0);
        KwPtr<RyGraphicImage> g = loader->loadFromFile(UnicodeString::fromUTF8((dir / c.name).string()), nullptr);
        auto* raster = static_cast<RyGraphicRaster*>(g.get());
        std::stringstream bmp;
        ASSERT_TRUE(c.thirtyTwo ? raster->getBitmap32Stream(bmp) : raster->getBitmapStream(bmp));
        const std::string file = bmp.str();
        ASSERT_GE(file.size(), 54u);
        EXPECT_EQ(file.substr(0, 2), "BM");
        auto le32 = [&file](size_t at) {
            return int32_t(uint8_t(file[at]) | uint8_t(file[at + 1]) << 8 | uint8_t(file[at + 2]) << 16
                           | uint32_t(uint8_t(file[at + 3])) << 24);
        };
        EXPECT_EQ(le32(18), 37);
        EXPECT_EQ(std::abs(le32(22)), 21);
        const std::string out = (dir / (std::string(c.name) + ".out.bmp")).string();
        std::ofstream(out, std::ios::binary) << file;
        const std::string pixels = rgbaByImageMagick("bmp:" + out);
        ASSERT_EQ(pixels.size(), srcPixels.size());
        int worst = 0;
        size_t worstAt = 0;
        for (size_t i = 0; i < pixels.size(); ++i) {
            const int d = std::abs(int(uint8_t(pixels[i])) - int(uint8_t(srcPixels[i])));
            if (d > worst) {
                worst = d;
                worstAt = i;
            }
        }
        EXPECT_LE(worst, c.tolerance) << "pixel " << worstAt / 4 % 37 << "," << worstAt / 4 / 37 << " channel "
                                      << worstAt % 4;
    }
    std::filesystem::remove_all(dir);
}

// The 32-bit bitmap stream keeps the alpha: of a PNG with an alpha channel
// (opaque, half and fully transparent pixels), of the same picture as a
// palette PNG with a transparency chunk, and of a GIF whose one colour is
// transparent. ImageMagick reads the stream's alpha exactly as it reads the
// source's, and the colour of every pixel that is not fully transparent.
TEST(RyGraphicCorpusHeaderTest, ThirtyTwoBitStreamsKeepTheAlpha)
{
    if (std::system("command -v convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick is not installed";
    const std::filesystem::path dir = std::filesystem::temp_directory_path()
        / ("bitmap-alpha-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string alpha = " -size 23x17 gradient:yellow-navy -alpha set -channel A"
                              " -fx 'i<5 ? 0 : i<11 ? 0.5 : j<4 ? 0.25 : 1' +channel -depth 8 ";
    struct Case {
        const char* name;
        std::string make;
        bool alphaChannel; // else a transparent colour or palette entries
    };
    const Case cases[] = {
        { "rgba.png", alpha + "png32:", true },
        { "palette.png", alpha + "png8:", false },
        { "key.gif", " -size 23x17 gradient:red-blue -fill lime -draw 'rectangle 2,3 8,6' -transparent lime ", false },
    };
    auto loader = makeKw<RyGraphicLoader>(nullptr, 0xFFFFFFFFu);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        ASSERT_EQ(std::system(("convert" + c.make + "'" + path + "'").c_str()), 0);
        const std::string want = rgbaByImageMagick(path);
        ASSERT_EQ(want.size(), 23u * 17 * 4);
        KwPtr<RyGraphicImage> g = loader->loadFromFile(UnicodeString::fromUTF8(path), nullptr);
        EXPECT_EQ(g->hasAlpha(), c.alphaChannel);
        EXPECT_EQ(g->hasTransparent(), !c.alphaChannel);
        std::stringstream bmp;
        ASSERT_TRUE(static_cast<RyGraphicRaster*>(g.get())->getBitmap32Stream(bmp));
        const std::string out = path + ".out.bmp";
        std::ofstream(out, std::ios::binary) << bmp.str();
        const std::string got = rgbaByImageMagick("bmp:" + out);
        ASSERT_EQ(got.size(), want.size());
        int alphaWrong = 0, colourWrong = 0, transparent = 0;
        for (size_t p = 0; p < want.size(); p += 4) {
            if (got[p + 3] != want[p + 3])
                ++alphaWrong;
            if (want[p + 3] == 0)
                ++transparent;
            else if (got.compare(p, 3, want, p, 3) != 0)
                ++colourWrong;
        }
        EXPECT_GT(transparent, 0);
        EXPECT_EQ(alphaWrong, 0);
        EXPECT_EQ(colourWrong, 0);
    }
    std::filesystem::remove_all(dir);
}

// JPEGs whose resolution only an Exif block gives (its JFIF segment removed
// by exiftool, which writes the Exif resolution in either byte order):
// the resolution agrees with identify's and exiftool's reading, apart from
// our own rules: a rational divides as integers, as in TIFF, and a JFIF
// segment without units in front of the Exif block leaves the resolution
// unknown where identify reads the Exif block's.
TEST(RyGraphicCorpusHeaderTest, ExifOnlyJpegResolutionsAgreeWithIdentifyAndExiftool)
{
    if (std::system("command -v convert >/dev/null 2>&1 && command -v exiftool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick or exiftool is not installed";
    const std::filesystem::path dir = std::filesystem::temp_directory_path()
        / ("exif-jpeg-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        const char* name;
        const char* tags;
        bool keepJfif; // a JFIF segment with no units stays in front
    };
    const Case cases[] = {
        { "inch-le.jpg", "-ExifByteOrder=Little-endian -XResolution=300 -YResolution=150 -ResolutionUnit=inches", false },
        { "inch-be.jpg", "-ExifByteOrder=Big-endian -XResolution=300 -YResolution=150 -ResolutionUnit=inches", false },
        { "cm-be.jpg", "-ExifByteOrder=Big-endian -XResolution=118 -YResolution=59 -ResolutionUnit=cm", false },
        { "fraction.jpg", "-ExifByteOrder=Little-endian -XResolution=72.5 -YResolution=96.75 -ResolutionUnit=cm",
            false },
        { "no-unit-tag.jpg", "-ExifByteOrder=Big-endian -XResolution=200 -YResolution=100", false },
        { "jfif-first.jpg", "-EXIF:XResolution=300 -EXIF:YResolution=300 -EXIF:ResolutionUnit=inches", true },
    };
    auto loader = makeKw<RyGraphicLoader>(nullptr, 0xFFFFFFFFu);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = (dir / c.name).string();
        ASSERT_EQ(std::system(("convert -size 9x7 xc:gray -density 1 -units undefined '" + path + "'").c_str()), 0);
        ASSERT_EQ(std::system(("exiftool -q -overwrite_original " + std::string(c.keepJfif ? "" : "-JFIF:all= ")
                                  + c.tags + " '" + path + "'").c_str()),
            0);
        const std::vector<std::string> tool
            = linesOf("exiftool -s -s -s -n -XResolution -YResolution -ResolutionUnit -JFIFVersion '" + path + "'");
        ASSERT_GE(tool.size(), 2u);
        ASSERT_EQ(tool.size() == 4, c.keepJfif); // JFIF version present only when kept
        const std::vector<std::string> id = linesOf("identify -format '%w|%h|%x|%y|%U\\n' '" + path + "'");
        ASSERT_EQ(id.size(), 1u);
        const std::vector<std::string> f = split(id[0], '|');
        ASSERT_EQ(f.size(), 5u);
        KwPtr<RyGraphicImage> g = loader->loadFromFile(UnicodeString::fromUTF8(path), nullptr);
        auto* r = static_cast<RyGraphicRaster*>(g.get());
        EXPECT_EQ(r->getPixelX(), std::stoi(f[0]));
        EXPECT_EQ(r->getPixelY(), std::stoi(f[1]));
        if (c.keepJfif) {
            // identify takes the Exif block's 300 dpi here; we keep the
            // JFIF segment's answer.
            EXPECT_EQ(f[2], "300");
            EXPECT_EQ(r->getResolutionX(), 0.f);
            EXPECT_EQ(r->getResolutionY(), 0.f);
            continue;
        }
        // exiftool's unit: 2 inches (also when the tag is absent), 3 cm.
        const bool cm = tool.size() >= 3 && tool[2] == "3";
        const double factor = cm ? 2.54 : 1;
        EXPECT_EQ(f[4], cm ? "PixelsPerCentimeter" : "PixelsPerInch");
        for (int axis = 0; axis < 2; ++axis) {
            const double exif = std::stod(tool[size_t(axis)]);
            EXPECT_DOUBLE_EQ(std::stod(f[2 + size_t(axis)]), exif); // identify reads the same value
            const float ours = axis == 0 ? r->getResolutionX() : r->getResolutionY();
            EXPECT_NEAR(ours, std::floor(exif) * factor, 0.01) << "axis " << axis;
        }
    }
    std::filesystem::remove_all(dir);
}
