/*
 * Checks what the raster formats read from their headers: size, resolution, bits per pixel and
 * transparency. The helpers put together small image files byte by byte, with the lengths, offsets
 * and checksums that each format asks for, so a single field can be varied or left out. Tables of
 * such files go through the loader from memory, and the resulting graphic, or the error thrown, is
 * compared with the expected values. JPX data are the exception: they are given straight to their
 * class. The byte order differs by format, so a new case has to use the helper that fits.
 */
#include <RynGraphic/RyGraphicCheckBuff.h>
#include <RynGraphic/RyGraphicFileInfo.h>
#include <RynGraphic/RyGraphicLoader.h>
#include <RynGraphic/RyGraphicRasterFormats.h>

#include <KwCommon/KwError.h>

#include "GraphicTestImages.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <sstream>

#include <zlib.h>

using namespace RynGraphic;
using namespace KwCommonNS;
using namespace GraphicTestImages;

namespace {

// Writes the most significant byte first, as PNG, JPEG 2000 and the big-endian Exif block need it.
// For example, 3780 is 0x0EC4 and gives the bytes 0, 0, 0x0E, 0xC4.
std::string be32(uint32_t v) { return bytesOf({ int(v >> 24), int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255) }); }

// A chunk with its CRC.
std::string chunk(const char* type, const std::string& data)
{
    // The checksum of a PNG chunk covers the type and the data but not the length, so these two
    // are joined first.
    const std::string body = type + data;
    return be32(uint32_t(data.size())) + body
        + be32(uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// A whole PNG: IHDR of the size, depth and colour type, then the given
// chunks and IDAT data of rows of zeros.
std::string pngHeader(int w, int h, int depth, int colourType, const std::string& chunks)
{
    const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    // Each row starts with a filter byte, where 0 means no filter, and its pixels are rounded up
    // to whole bytes. A width of 9 with depth 8 and three channels takes 216 bits or 27 bytes, so
    // 28 with the filter byte, and four rows take 112.
    const std::string rows(size_t(h) * (1 + (size_t(w) * size_t(depth * channels) + 7) / 8), '\0');
    // compressBound gives the largest size the result can have. compress then sets packedSize to
    // the real size, and the string is cut to it below, so no stray zeros get into the chunk.
    uLongf packedSize = compressBound(uLong(rows.size()));
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(rows.data()),
        uLong(rows.size()));
    packed.resize(packedSize);
    return std::string("\x89PNG\r\n\x1A\n", 8)
        + chunk("IHDR", be32(uint32_t(w)) + be32(uint32_t(h)) + bytesOf({ depth, colourType, 0, 0, 0 })) + chunks
        + chunk("IDAT", packed) + chunk("IEND", std::string());
}

std::string gif(bool is89, int flags, const std::string& afterHeader)
{
    // GIF stores its 16-bit numbers low byte first, so this is a screen of 7 by 5.
    std::string s = std::string(is89 ? "GIF89a" : "GIF87a") + bytesOf({ 7, 0, 5, 0, flags, 0, 0 });
    // The top bit announces a colour table, and the low three bits give its size: 0x80 means 3 <<
    // 1 = 6 bytes for two colours, 0x81 means 3 << 2 = 12 bytes for four.
    if (flags & 0x80)
        s += std::string(size_t(3) << ((flags & 7) + 1), '\0');
    return s + afterHeader + std::string(8, '\0');
}

// The two blocks differ only in the flag for transparency. Both carry the index 5, so a reader
// that ignores the flag would report 5 for the second one as well.
const std::string kGce = bytesOf({ 0x21, 0xF9, 4, 1, 0, 0, 5, 0 });
const std::string kGceNoTransparency = bytesOf({ 0x21, 0xF9, 4, 0, 0, 0, 5, 0 });
// Put before the graphic control block, this makes the reader step over an extension it does not
// need to reach the transparent index.
const std::string kNetscape = bytesOf({ 0x21, 0xFF, 11 }) + "NETSCAPE2.0" + bytesOf({ 3, 1, 0, 0, 0 });

// A little-endian TIFF: entries (tag, type, value) at offset 8, rationals
// after them.
std::string tiff(std::vector<std::array<uint32_t, 3>> entries, uint32_t xNum, uint32_t xDen)
{
    // The explicit length keeps the zero byte at the end of the signature, which a plain string
    // literal would lose.
    std::string s = std::string("II*\0", 4) + bytesOf({ 8, 0, 0, 0 });
    // The rational follows the header of 8 bytes, the entry count of 2, 12 for each entry and 4
    // for the offset of the next directory. With six entries that is 8 + 2 + 72 + 4 = 86.
    const uint32_t rational = 8 + 2 + 12 * uint32_t(entries.size()) + 4;
    std::string ifd(2 + 12 * entries.size() + 4, '\0');
    putLE(ifd, 0, uint32_t(entries.size()), 2);
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& e = entries[i];
        putLE(ifd, 2 + 12 * i, e[0], 2);
        putLE(ifd, 4 + 12 * i, e[1], 2);
        putLE(ifd, 6 + 12 * i, 1, 4);
        // Tags 282 and 283 both point at the one rational, and the value given for them in the
        // entry list is ignored. Type 3 is a 16-bit value and fills only the first two bytes of
        // the field.
        putLE(ifd, 10 + 12 * i, (e[0] == 282 || e[0] == 283) ? rational : e[2], e[1] == 3 ? 2 : 4);
    }
    std::string r(8, '\0');
    putLE(r, 0, xNum, 4);
    putLE(r, 4, xDen, 4);
    return s + ifd + r;
}

// APP1 Exif with a big-endian TIFF block of XResolution, YResolution and
// the unit.
std::string exifApp1(uint32_t num, uint32_t den, uint32_t unit)
{
    std::string t = "MM" + bytesOf({ 0, 42 }) + be32(8) + bytesOf({ 0, 3 });
    auto entry = [](int tag, int type, uint32_t value) {
        // A 16-bit value sits at the front of its four-byte field. In big-endian order the zeros
        // therefore come after it: a unit of 2 is written as 0, 2, 0, 0.
        return bytesOf({ tag >> 8, tag & 255, 0, type }) + be32(1)
            + (type == 3 ? bytesOf({ int(value >> 8), int(value & 255), 0, 0 }) : be32(value));
    };
    // Offsets count from the start of the TIFF block, not of the file: 8 for its header, 2 for the
    // count, 36 for three entries and 4 for the next offset make 50, where the shared rational
    // begins.
    t += entry(282, 5, 8 + 2 + 36 + 4) + entry(283, 5, 8 + 2 + 36 + 4) + entry(296, 3, unit) + be32(0);
    t += be32(num) + be32(den);
    const std::string payload = std::string("Exif\0\0", 6) + t;
    // The length of a JPEG segment includes its own two bytes but not the marker. Here the payload
    // is 6 + 58 = 64 bytes, so 66 is written.
    const int l = int(payload.size()) + 2;
    return bytesOf({ 0xFF, 0xE1, l >> 8, l & 255 }) + payload;
}

std::string sof(int marker, int w, int h)
{
    // The height comes before the width in a frame header. The length of 17 covers itself, the
    // precision, both sizes, the component count and three bytes for each of three components.
    return bytesOf({ 0xFF, marker, 0, 17, 8, h >> 8, h & 255, w >> 8, w & 255, 3, 1, 0x11, 0, 2, 0x11, 0, 3, 0x11, 0 });
}

std::string jfif(int units, int d)
{
    // One density serves both directions. The length of 16 counts itself, the five bytes of the
    // name and the nine that follow.
    return bytesOf({ 0xFF, 0xE0, 0, 16 }) + std::string("JFIF\0", 5) + bytesOf({ 1, 1, units, d >> 8, d & 255, d >> 8, d & 255, 0, 0 });
}

const std::string kSoi = bytesOf({ 0xFF, 0xD8 });
const std::string kTail = std::string(32, '\0') + bytesOf({ 0xFF, 0xD9 });

} // namespace

// The header fields as the formats state them, and the rules they follow
// where a field is missing.
TEST(RyGraphicRasterInfoTest, HeaderFields)
{
    struct Case {
        const char* name;
        std::string data;
        int type;
        int w, h;
        float dpiX, dpiY;
        int bits;
        int transparentIndex; // GIF; -2 not checked
    };
    const std::string plte2 = chunk("PLTE", bytesOf({ 10, 20, 30, 200, 100, 50 }));
    // Per metre is multiplied by 0.0254, so 3780 gives 96.012; per centimetre by 2.54, so 300
    // gives 762. A TIFF rational is divided as integers: 7/2 counts as 3. A top-down BMP keeps its
    // negative height, and a GIF87a has no transparent index even with the control block. A JFIF
    // header without a unit gives 0 and keeps the later Exif value from being used. JP2 without a
    // resolution gives 96. The bits are the depth of one channel for PNG but the number of
    // components for JPEG.
    const Case cases[] = {
        { "bmp 0 ppm", bmpOf(3, 2, 24, 0, {}, std::string(16, '\0'), 0, 0), 1, 3, 2, 0, 0, 24, -2 },
        { "bmp 3780 ppm", bmpOf(3, 2, 24, 0, {}, std::string(16, '\0')), 1, 3, 2, 96.012f, 96.012f, 24, -2 },
        { "bmp top-down", bmpOf(3, -2, 24, 0, {}, std::string(16, '\0')), 1, 3, -2, 96.012f, 96.012f, 24, -2 },
        { "gif87a", gif(false, 0, kGce), 3, 7, 5, 0, 0, 0, -1 },
        { "gif89a no flag", gif(true, 0, kGceNoTransparency), 3, 7, 5, 0, 0, 0, -1 },
        { "gif89a", gif(true, 0, kGce), 3, 7, 5, 0, 0, 0, 5 },
        { "gif89a table", gif(true, 0x81, kGce), 3, 7, 5, 0, 0, 0, 5 },
        { "gif89a netscape", gif(true, 0x80, kNetscape + kGce), 3, 7, 5, 0, 0, 0, 5 },
        { "png pHYs metre", pngHeader(9, 4, 8, 2, chunk("pHYs", be32(3780) + be32(7874) + bytesOf({ 1 }))), 2, 9, 4,
            96.012f, 199.9996f, 8, -2 },
        { "png pHYs ratio", pngHeader(9, 4, 8, 2, chunk("pHYs", be32(3780) + be32(3780) + bytesOf({ 0 }))), 2, 9, 4, 0,
            0, 8, -2 },
        { "tiff 300/1 cm", tiff({ { 256, 3, 10 }, { 257, 4, 20 }, { 259, 3, 32773 }, { 282, 5, 0 }, { 283, 5, 0 }, { 296, 3, 3 } }, 300, 1),
            4, 10, 20, 762, 762, 0, -2 },
        { "tiff 7/2 inch", tiff({ { 256, 4, 10 }, { 257, 3, 20 }, { 282, 5, 0 }, { 283, 5, 0 }, { 296, 3, 2 } }, 7, 2), 4, 10,
            20, 3, 3, 0, -2 },
        { "jpeg jfif dpi", kSoi + jfif(1, 150) + sof(0xC0, 640, 480) + kTail, 5, 640, 480, 150, 150, 3, -2 },
        { "jpeg jfif cm", kSoi + jfif(2, 100) + sof(0xC0, 64, 48) + kTail, 5, 64, 48, 254, 254, 3, -2 },
        { "jpeg units 0 then exif", kSoi + jfif(0, 1) + exifApp1(300, 1, 2) + sof(0xC0, 64, 48) + kTail, 5, 64, 48,
            0, 0, 3, -2 },
        { "jpeg exif", kSoi + exifApp1(300, 1, 2) + sof(0xC2, 64, 48) + kTail, 5, 64, 48, 300, 300, 3, -2 },
        { "jpeg exif cm", kSoi + exifApp1(120, 1, 3) + sof(0xC1, 64, 48) + kTail, 5, 64, 48, 304.8f, 304.8f, 3, -2 },
        { "jp2 boxes", bytesOf({ 0, 0, 0, 12, 0x6A, 0x50, 0x20, 0x20, 0x0D, 0x0A, 0x87, 0x0A }) + be32(20) + "ftypjp2 "
                + be32(0) + "jp2 " + be32(8 + 22) + "jp2h" + be32(22) + "ihdr" + be32(50) + be32(70)
                + bytesOf({ 0, 3, 7, 7, 0, 0 }) + be32(0) + "jp2c",
            13, 70, 50, 96, 96, 0, -2 },
    };
    auto loader = makeKw<RyGraphicLoader>(nullptr, 0xFFFFFFFFu);
    for (const Case& c : cases) {
        KwPtr<RyGraphicImage> g;
        // An error in one case is reported under its name, and the loop goes on with the next.
        try {
            g = loader->loadFromMemory(c.data.data(), c.data.size(), u"", nullptr);
        } catch (const KwError& e) {
            ADD_FAILURE() << c.name << ": " << utf8(e.getRawMessage());
            continue;
        }
        // The cast is not checked at run time, so each case in this table has to be a raster
        // format.
        auto* r = static_cast<RyGraphicRaster*>(g.get());
        EXPECT_EQ(g->getGraphicType(), c.type) << c.name;
        EXPECT_EQ(g->getPixelX(), c.w) << c.name;
        EXPECT_EQ(g->getPixelY(), c.h) << c.name;
        // The tolerance is narrow enough to tell 96.012 from a plain 96.
        EXPECT_NEAR(r->getResolutionX(), c.dpiX, 0.001f) << c.name;
        EXPECT_NEAR(r->getResolutionY(), c.dpiY, 0.001f) << c.name;
        EXPECT_EQ(g->getBitsPerPixel(), c.bits) << c.name;
        // -1 says that a GIF has no transparent colour, while -2 marks the other formats, for
        // which the cast to the GIF class must not be tried.
        if (c.transparentIndex != -2) {
            auto* gif = kw_cast<RyGraphicGIF>(g.get());
            ASSERT_NE(gif, nullptr) << c.name;
            EXPECT_EQ(gif->getTransparentIndex(), c.transparentIndex) << c.name;
            EXPECT_EQ(gif->hasTransparent(), c.transparentIndex >= 0) << c.name;
        }
    }
}

TEST(RyGraphicRasterInfoTest, PngTransparencyAndStencil)
{
    struct Case {
        const char* name;
        std::string data;
        bool transparent, alpha, stencil;
        uint32_t stencilRgb;
    };
    const std::string plte2 = chunk("PLTE", bytesOf({ 10, 20, 30, 200, 100, 50 }));
    // With one bit per pixel, one clear and one opaque palette entry make a stencil, and its
    // colour is the opaque entry: 200, 100, 50 is 0xC86432 and 10, 20, 30 is 0x0A141E. In the
    // second case tRNS comes before the palette, so the colour can be settled only when both are
    // read. An opacity of 128 is neither clear nor opaque and gives no stencil. Alpha comes from
    // the colour types 4 and 6, transparency from tRNS.
    const Case cases[] = {
        { "stencil", pngHeader(4, 4, 1, 3, plte2 + chunk("tRNS", bytesOf({ 0, 255 }))), true, false, true, 0xC86432 },
        { "stencil first", pngHeader(4, 4, 1, 3, chunk("tRNS", bytesOf({ 255, 0 })) + plte2), true, false, true, 0x0A141E },
        { "half alpha", pngHeader(4, 4, 1, 3, plte2 + chunk("tRNS", bytesOf({ 0, 128 }))), true, false, false, 0 },
        { "rgba", pngHeader(4, 4, 8, 6, ""), false, true, false, 0 },
        { "gray alpha", pngHeader(4, 4, 8, 4, ""), false, true, false, 0 },
        { "rgb key", pngHeader(4, 4, 8, 2, chunk("tRNS", std::string(6, '\0'))), true, false, false, 0 },
    };
    auto loader = makeKw<RyGraphicLoader>(nullptr, 0xFFFFFFFFu);
    for (const Case& c : cases) {
        KwPtr<RyGraphicImage> g = loader->loadFromMemory(c.data.data(), c.data.size(), u"", nullptr);
        EXPECT_EQ(g->hasTransparent(), c.transparent) << c.name;
        EXPECT_EQ(g->hasAlpha(), c.alpha) << c.name;
        EXPECT_EQ(g->isStencilMask(), c.stencil) << c.name;
        if (c.stencil)
            EXPECT_EQ(g->getStencilColor().getRGB(), c.stencilRgb) << c.name;
        else
            EXPECT_TRUE(g->getStencilColor().isTransparent()) << c.name;
    }
}

// Headers that give no image are a graphic file that is broken, never an
// image of no size that vanishes from the page.
TEST(RyGraphicRasterInfoTest, HeadersThatGiveNoImageAreBroken)
{
    // The TIFF cases pass 0/0 for the rational, but none of their entries points at it. For the
    // last case, 33 bytes are the signature of 8 and the IHDR chunk of 25, so the header is whole
    // and only the image data are too short.
    const struct {
        const char* name;
        std::string data;
        const char* message;
    } cases[] = {
        { "tiff ExtraSamples 999", tiff({ { 256, 3, 10 }, { 338, 3, 999 } }, 0, 0),
            "Graphic file is broken: ExtraSamples is 999." },
        { "tiff without a height", tiff({ { 256, 3, 10 } }, 0, 0), "Graphic file is broken: no image size can be read." },
        // lossless frames are not read
        { "jpeg sof3", kSoi + jfif(1, 72) + sof(0xC3, 64, 48) + kTail,
            "Graphic file is broken: no image size can be read." },
        { "png of width 0", pngHeader(0, 4, 8, 2, ""), "Graphic file is broken: no image size can be read." },
        { "png whose data stop after a byte", pngHeader(4, 4, 8, 2, "").substr(0, 33) + chunk("IDAT", "x")
                + chunk("IEND", ""),
            "Graphic file is broken: Invalid PNG image (the image data end before the image does)." },
    };
    auto loader = makeKw<RyGraphicLoader>(nullptr, 0xFFFFFFFFu);
    for (const auto& c : cases) {
        try {
            loader->loadFromMemory(c.data.data(), c.data.size(), u"", nullptr);
            // Reached only when the load did not throw, which is itself the failure here.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const KwError& e) {
            EXPECT_EQ(e.getErrorCode(), 0x4A05) << c.name;
            EXPECT_EQ(utf8(e.getRawMessage()), c.message) << c.name;
        }
    }
}

// JPX data comes only from its media type; its code stream gives the size.
TEST(RyGraphicRasterInfoTest, JpxCodeStream)
{
    // The segment length of 41 counts itself, so after the two sizes 29 bytes are still to come,
    // and the 40 zeros cover them. The image offsets are among these zeros, so the full 1200 by
    // 800 remains as the size.
    const std::string data = bytesOf({ 0xFF, 0x4F, 0xFF, 0x51, 0, 41, 0, 0 }) + be32(1200) + be32(800) + std::string(40, '\0');
    std::istringstream in(data);
    auto info = makeKw<RyGraphicFileInfo>();
    info->setLocalStream(&in, false);
    KwPtr<RyGraphicJPX> jpx(new RyGraphicJPX());
    RyGraphicCheckBuff buff(*info);
    // The class reads the buffer directly, without the loader choosing a type first. The stream
    // was declared before info and buff and so outlives them.
    jpx->setInfo(buff, nullptr);
    EXPECT_EQ(jpx->getPixelX(), 1200);
    EXPECT_EQ(jpx->getPixelY(), 800);
    // The code stream states no resolution, and 96 is used as for the JP2 file above.
    EXPECT_EQ(jpx->getResolutionX(), 96);
    EXPECT_STREQ(jpx->getExt(), ".jpx");
    EXPECT_EQ(utf8(jpx->getMimeType()), "image/jpx");
}
