/*
 * Tests how bitmaps become PNG files with transparency, either by a colour key that turns matching
 * pixels clear or as a shadow that keeps the alphas and replaces the colours. The helpers build
 * BMP bytes in memory, run one conversion and return its answer with whatever was written; the
 * result is then decoded and its alphas compared, top row first. BMP rows are stored bottom-up, so
 * input tables and expected alphas often run in opposite row order. The last test takes the same
 * conversions from a loaded PNG graphic instead of from raw bytes.
 */
#include <RynGraphic/RyGraphicLoader.h>
#include <RynGraphic/RyGraphicRasterFormats.h>

#include <KwCommon/KwColor.h>
#include <KwCommon/KwMemStream.h>

#include "GraphicTestImages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

using namespace RynGraphic;
using namespace KwCommonNS;
using namespace GraphicTestImages;

namespace {

// The conversion's answer and its output; the output is kept on failure too, so that a refusal can
// be checked for stray bytes.
struct Made {
    bool ok = false;
    std::string png;
};

Made colourKey(const std::string& bmp, KwColor key, int tolerance)
{
    std::istringstream in(bmp);
    std::stringstream out;
    Made m;
    m.ok = RyGraphicBMP::changeTransparent(in, out, key, tolerance);
    m.png = out.str();
    return m;
}

Made shadowOf(const std::string& bmp, KwColor fill)
{
    std::istringstream in(bmp);
    std::stringstream out;
    Made m;
    m.ok = RyGraphicBMP::shadowTransparent(in, out, fill);
    m.png = out.str();
    return m;
}

// pngcheck's verdict on the file, when pngcheck is installed.
void expectPngcheckAccepts(const std::string& png, const std::string& what)
{
    // The shell's exit status tells whether the tool exists; without it the check is left out and
    // the test goes on.
    if (std::system("command -v pngcheck >/dev/null 2>&1") != 0)
        return;
    TempDir dir;
    const std::string path = dir.file("made.png", png);
    EXPECT_EQ(std::system(("pngcheck -q '" + path + "' >/dev/null").c_str()), 0) << what;
}

// The alpha of every pixel, top row first.
std::vector<int> alphasOf(const std::string& png, int& w, int& h)
{
    std::vector<uint8_t> px = rgbaOf(png, w, h);
    std::vector<int> a;
    for (size_t i = 3; i < px.size(); i += 4)
        a.push_back(px[i]);
    return a;
}

// PNG header fields: bit depth and colour type.
std::pair<int, int> depthAndType(const std::string& png)
{
    // The 8-byte signature, the chunk's length and type (4 each) and width and height (4 each)
    // come to 24 bytes. The PNG must therefore hold at least 26 bytes.
    return { static_cast<unsigned char>(png[24]), static_cast<unsigned char>(png[25]) };
}

// Rows of 24-bit pixels, top row first, stored bottom-up with padding.
std::string rows24(int w, const std::vector<std::vector<uint32_t>>& top)
{
    // Rounds the row up to a multiple of four bytes: three pixels take 9 bytes and are stored in
    // 12, two take 6 and are stored in 8.
    const int rowSize = ((w * 24 + 7) / 8 + 3) / 4 * 4;
    std::string s;
    for (auto it = top.rbegin(); it != top.rend(); ++it) {
        std::string row(size_t(rowSize), '\0');
        for (int x = 0; x < w; ++x) {
            const uint32_t c = (*it)[size_t(x)];
            // The value is 0xRRGGBB, but BMP stores blue first, then green, then red.
            row[size_t(x * 3)] = char(c & 255);
            row[size_t(x * 3 + 1)] = char((c >> 8) & 255);
            row[size_t(x * 3 + 2)] = char(c >> 16);
        }
        s += row;
    }
    return s;
}

// The 4-bit cases rely on the order: index 0 is black, 9 is red and 15 is white, so the byte 0x9F
// is a red pixel followed by a white one.
const std::vector<uint32_t> kPalette16 = { 0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080,
    0x808080, 0xC0C0C0, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF };

} // namespace

// Colour keys: alpha 0 exactly where the key matched.
TEST(RyGraphicTransparencyTest, ColourKeys)
{
    // 3 x 2, odd width: each row padded by three bytes.
    const std::string bmp24 = bmpOf(3, 2, 24, 0, {},
        rows24(3, { { 0x646464, 0x6E6E6E, 0x796464 }, { 0xFFFFFF, 0x646464, 0x000000 } }));
    struct Case {
        const char* name;
        std::string bmp;
        uint32_t key;
        int tolerance;
        int depth, type;
        std::vector<int> alphas; // top row first
    };
    // 8-bit RLE8, 4 x 2, palette 0 black, 1 red, 2 white: top row 1 1 2 0,
    // bottom row 2 2 2 2.
    const std::string rle8 = bytesOf({ 4, 2, 0, 0, 2, 1, 1, 2, 1, 0, 0, 0, 0, 1 });
    // 4-bit uncompressed, 4 x 2: top row red, white, red, black; bottom all white.
    const std::string raw4 = bytesOf({ 0xFF, 0xFF, 0, 0, 0x9F, 0x90, 0, 0 });
    // 4-bit RLE4, the same picture.
    const std::string rle4 = bytesOf({ 4, 0xFF, 0, 0, 0, 4, 0x9F, 0x90, 0, 1 });
    // 1-bit, colour count 0: two palette entries, 8 x 1: 10110000.
    const std::string bits1 = bytesOf({ 0xB0, 0, 0, 0 });
    // Colour type 6 is RGBA and 3 is a palette image, whose depth follows the bitmap's. The
    // tolerance applies per channel: with key 0x646464 and 20, 0x6E is 10 away and matches, while
    // 0x79 is 21 away and does not. The key 0xF01010 still reaches palette red, whose channels
    // differ by 15, 16 and 16.
    const Case cases[] = {
        { "24-bit exact", bmp24, 0x646464, 0, 8, 6, { 0, 255, 255, 255, 0, 255 } },
        { "24-bit tolerance 20", bmp24, 0x646464, 20, 8, 6, { 0, 0, 255, 255, 0, 255 } },
        { "rle8", bmpOf(4, 2, 8, 1, { 0x000000, 0xFF0000, 0xFFFFFF }, rle8, 3), 0xFF0000, 0, 8, 3,
            { 0, 0, 255, 255, 255, 255, 255, 255 } },
        { "4-bit", bmpOf(4, 2, 4, 0, kPalette16, raw4), 0xFF0000, 0, 4, 3, { 0, 255, 0, 255, 255, 255, 255, 255 } },
        { "4-bit tolerance 20", bmpOf(4, 2, 4, 0, kPalette16, raw4), 0xF01010, 20, 4, 3,
            { 0, 255, 0, 255, 255, 255, 255, 255 } },
        { "rle4", bmpOf(4, 2, 4, 2, kPalette16, rle4), 0xFF0000, 0, 4, 3, { 0, 255, 0, 255, 255, 255, 255, 255 } },
        { "1-bit", bmpOf(8, 1, 1, 0, { 0x000000, 0xFFFFFF }, bits1), 0xFFFFFF, 0, 1, 3, { 0, 255, 0, 0, 255, 255, 255, 255 } },
    };
    for (const Case& c : cases) {
        Made m = colourKey(c.bmp, KwColor(KwColor::getR(c.key), KwColor::getG(c.key), KwColor::getB(c.key)), c.tolerance);
        ASSERT_TRUE(m.ok) << c.name;
        EXPECT_EQ(depthAndType(m.png), std::make_pair(c.depth, c.type)) << c.name;
        int w = 0, h = 0;
        EXPECT_EQ(alphasOf(m.png, w, h), c.alphas) << c.name;
        expectPngcheckAccepts(m.png, c.name);
    }
}

// Input the colour key refuses answers false and writes nothing.
TEST(RyGraphicTransparencyTest, RefusedInput)
{
    const KwColor red(255, 0, 0);
    const std::string row = rows24(2, { { 0x00FF00, 0x0000FF } });
    struct Case {
        const char* name;
        std::string bmp;
    };
    // In the RLE8 and RLE4 cases palette entry 0 is the key colour itself, so the refusal comes
    // from the damaged data and not from a lack of matches. For a row of four pixels the run asks
    // for 9, the literal for 6 and the delta moves 5 to the right. "cut short" announces two rows
    // but holds one.
    const Case cases[] = {
        { "no matching pixel", bmpOf(2, 1, 24, 0, {}, row) },
        { "8 bits with RLE4", bmpOf(4, 2, 8, 2, { 0xFF0000 }, bytesOf({ 4, 0, 0, 1 }), 1) },
        { "16 bits", bmpOf(2, 1, 16, 0, {}, std::string(4, '\0')) },
        { "top-down", bmpOf(2, -1, 24, 0, {}, rows24(2, { { 0xFF0000, 0xFF0000 } })) },
        { "cut short", bmpOf(2, 2, 24, 0, {}, rows24(2, { { 0xFF0000, 0xFF0000 } })) },
        { "rle8 run beyond the row", bmpOf(4, 1, 8, 1, { 0xFF0000 }, bytesOf({ 9, 0, 0, 1 }), 1) },
        { "rle8 literal beyond", bmpOf(4, 1, 8, 1, { 0xFF0000 }, bytesOf({ 0, 6, 0, 0, 0, 0, 0, 0, 0, 1 }), 1) },
        { "rle8 delta beyond", bmpOf(4, 1, 8, 1, { 0xFF0000 }, bytesOf({ 0, 2, 0, 5, 1, 0, 0, 1 }), 1) },
        { "rle8 rows beyond", bmpOf(4, 1, 8, 1, { 0xFF0000 }, bytesOf({ 0, 0, 0, 0, 2, 0, 0, 1 }), 1) },
        { "rle4 without end", bmpOf(4, 1, 4, 2, { 0xFF0000 }, bytesOf({ 4, 0x00 }), 1) },
        { "palette beyond the depth", bmpOf(8, 1, 1, 0, { 0xFF0000, 0, 0 }, bytesOf({ 0, 0, 0, 0 }), 3) },
        { "not a bitmap", std::string("BM") },
    };
    for (const Case& c : cases) {
        Made m = colourKey(c.bmp, red, 0);
        EXPECT_FALSE(m.ok) << c.name;
        EXPECT_TRUE(m.png.empty()) << c.name;
    }
}

TEST(RyGraphicTransparencyTest, Shadows)
{
    // Two rows of half the alphas each, so the list needs an even length. Pixels are stored as
    // blue, green, red, alpha, and four-byte pixels need no row padding.
    auto bmp32 = [](const std::vector<int>& alphas) {
        std::string px;
        for (int a : alphas)
            px += bytesOf({ 10, 20, 30, a });
        return bmpOf(int32_t(alphas.size()) / 2, 2, 32, 0, {}, px);
    };
    struct Case {
        const char* name;
        std::vector<int> fileAlphas; // bottom row first, as stored
        int depth;
        std::vector<int> alphas; // top row first
    };
    // Up to two different alphas fit a 1-bit palette; the third one here makes it 8 bits. The
    // first case stores the rows 0 255 255 and 0 255 0, which come out in reverse row order.
    const Case cases[] = {
        { "two alphas", { 0, 255, 255, 0, 255, 0 }, 1, { 0, 255, 0, 0, 255, 255 } },
        { "three alphas", { 0, 128, 255, 255, 128, 0 }, 8, { 255, 128, 0, 0, 128, 255 } },
        { "one alpha", { 77, 77, 77, 77 }, 1, { 77, 77, 77, 77 } },
    };
    for (const Case& c : cases) {
        Made m = shadowOf(bmp32(c.fileAlphas), KwColor(0, 0, 255));
        ASSERT_TRUE(m.ok) << c.name;
        EXPECT_EQ(depthAndType(m.png), std::make_pair(c.depth, 3)) << c.name;
        int w = 0, h = 0;
        std::vector<uint8_t> px = rgbaOf(m.png, w, h);
        ASSERT_EQ(px.size(), c.alphas.size() * 4) << c.name;
        for (size_t i = 0; i < c.alphas.size(); ++i) {
            EXPECT_EQ(px[i * 4 + 3], c.alphas[i]) << c.name << " " << i;
            // The source blue is 10, so 255 can only come from the fill colour.
            if (c.alphas[i] == 255) {
                EXPECT_EQ(px[i * 4 + 2], 255) << c.name; // the fill colour
            }
        }
        expectPngcheckAccepts(m.png, c.name);
    }
    // A 24-bit bitmap carries no alpha to make a shadow from, and one of width 0 has no pixels;
    // both are refused.
    EXPECT_FALSE(shadowOf(bmpOf(2, 1, 24, 0, {}, std::string(8, '\0')), KwColor(0, 0, 0)).ok);
    EXPECT_FALSE(shadowOf(bmpOf(0, 1, 32, 0, {}, ""), KwColor(0, 0, 0)).ok);
}

// A PNG graphic's bitmap streams and the colour key and shadow made from
// them.
TEST(RyGraphicTransparencyTest, ThroughAGraphic)
{
    // 2 x 2: red opaque, green half, blue transparent, white opaque.
    const std::string png = pngOf(2, 2, { 255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 255, 255, 255, 255 });
    auto loader = makeKw<RyGraphicLoader>(nullptr, 0xFFFFFFFFu);
    KwPtr<RyGraphicImage> g = loader->loadFromMemory(png.data(), png.size(), u"", nullptr);
    // Borrowed from g, which must stay alive for all the conversions below.
    auto* raster = static_cast<RyGraphicRaster*>(g.get());

    KwMemStream bmp(nullptr, 8192);
    ASSERT_TRUE(raster->getBitmapStream(bmp));
    std::string file;
    bmp.rdbuf()->appendToString(file);
    ASSERT_GE(file.size(), 54u);
    EXPECT_EQ(file.substr(0, 2), "BM");
    EXPECT_EQ(static_cast<unsigned char>(file[18]), 2);
    EXPECT_EQ(static_cast<unsigned char>(file[22]), 2);

    KwMemStream bmp32(nullptr, 8192);
    ASSERT_TRUE(raster->getBitmap32Stream(bmp32));
    std::string file32;
    bmp32.rdbuf()->appendToString(file32);
    // Two headers of 14 and 40 bytes, then four pixels of 4 bytes. The fatal check guards the
    // indexing that follows.
    ASSERT_GE(file32.size(), 54u + 16u);
    EXPECT_EQ(static_cast<unsigned char>(file32[28]), 32);
    // The start of the pixel data is a little-endian field at byte 10; its two low bytes are
    // enough for a file this small.
    const size_t offset = static_cast<unsigned char>(file32[10]) | (static_cast<unsigned char>(file32[11]) << 8);
    // Bottom row first: blue (alpha 0), white; then red, green (alpha 128).
    EXPECT_EQ(static_cast<unsigned char>(file32[offset + 3]), 0);
    // Alpha is the fourth byte of a pixel, so + 3, + 7 and + 15 read the first, second and fourth
    // stored pixels.
    EXPECT_EQ(static_cast<unsigned char>(file32[offset + 7]), 255);
    EXPECT_EQ(static_cast<unsigned char>(file32[offset + 15]), 128);

    std::stringstream keyed;
    ASSERT_TRUE(raster->changeTransparent(keyed, KwColor(255, 255, 255)));
    int w = 0, h = 0;
    std::vector<int> alphas = alphasOf(keyed.str(), w, h);
    EXPECT_EQ(alphas[3], 0); // white
    EXPECT_EQ(alphas[0], 255);

    std::stringstream shadow;
    ASSERT_TRUE(raster->shadowTransparent(shadow, KwColor(0, 0, 0)));
    // The alphas of the PNG itself, top row first: the half-transparent pixel keeps its 128, so a
    // shadow is not cut down to on or off.
    EXPECT_EQ(alphasOf(shadow.str(), w, h), (std::vector<int> { 255, 128, 0, 255 }));
}
