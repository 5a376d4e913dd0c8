/*
 * Checks the pictures a loader hands out when a graphic is broken or has no preview. The first
 * test takes the built-in ones, has them written out as BMP files and compares single pixels by
 * palette index. The second names a substitute file through an environment variable and expects
 * the built-in picture again when that file is missing or holds no picture. The environment
 * belongs to the whole process, so each test sets or clears its variables before it asks a loader
 * for a picture.
 */
#include <RynGraphic/RYNParameters.h>
#include <RynGraphic/RyGraphicLoader.h>
#include <RynGraphic/RyGraphicRasterFormats.h>

#include <KwCommon/KwMemStream.h>

#include "GraphicTestImages.h"
#include "TestText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

using namespace RynGraphic;
using namespace KwCommonNS;
using namespace GraphicTestImages;

namespace {

// Sets an environment variable for one test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value)
        : name_(name)
    {
        ::setenv(name, value.c_str(), 1);
    }
    // Removes the variable instead of restoring an earlier value, so afterwards the environment
    // has none of that name.
    ~ScopedEnv() { ::unsetenv(name_); }
    // A copy's destructor would unset the variable while the first object still relies on it.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
};

// The palette index of a pixel (row and column from the top left) of a
// 32 x 32 four-bit BMP file.
int pixelOf(const std::string& bmp, int row, int column)
{
    // 118 is 14 + 40 header bytes plus 16 palette entries of 4 bytes. A row takes 16 bytes and the
    // bottom row is stored first: row 7, column 30 gives 118 + 24 * 16 + 15 = 517, high half.
    const size_t at = 118 + size_t(31 - row) * 16 + size_t(column) / 2;
    const int b = static_cast<unsigned char>(bmp[at]);
    return column % 2 ? b & 0x0F : b >> 4;
}

std::string fileOf(RyGraphicImage& g)
{
    KwMemStream out(nullptr, 8192);
    EXPECT_TRUE(static_cast<RyGraphicRaster&>(g).getBitmapStream(out));
    std::string s;
    out.rdbuf()->appendToString(s);
    return s;
}

} // namespace

TEST(RyGraphicSubstituteTest, BuiltInPictures)
{
    ::unsetenv("OYL60_BROKENIMG");
    ::unsetenv("OYL60_NOPREVIMG");
    auto loader = makeKw<RyGraphicLoader>(nullptr, 0xFFFFFFFFu);
    EXPECT_FALSE(loader->isBrokenImage(nullptr));
    KwPtr<RyGraphicImage> broken = loader->getBrokenImage(nullptr);
    ASSERT_TRUE(broken);
    EXPECT_TRUE(loader->isBrokenImage(broken.get()));
    EXPECT_EQ(broken->getGraphicType(), RYGRAPHIC_BMP);
    EXPECT_EQ(broken->getPixelX(), 32);
    EXPECT_EQ(broken->getPixelY(), 32);
    auto* raster = static_cast<RyGraphicRaster*>(broken.get());
    // BMP stores whole pixels per metre: 3780 * 0.0254 is 96.012, hence not exactly 96.
    EXPECT_NEAR(raster->getResolutionX(), 96.012f, 0.001f);
    EXPECT_EQ(broken->getBitsPerPixel(), 4);
    RYNParameters other;
    other.contentType = u"image/png";
    // broken still holds the first object, so an equal address proves that the same one came back,
    // whatever the parameters and even after clear(true).
    EXPECT_EQ(loader->getBrokenImage(&other).get(), broken.get());
    loader->clear(true);
    EXPECT_EQ(loader->getBrokenImage(nullptr).get(), broken.get());

    const std::string bmp = fileOf(*broken);
    // 118 + 32 * 16 bytes. A wrong size ends the test here because pixelOf indexes without a
    // bounds check.
    ASSERT_EQ(bmp.size(), 630u);
    struct Px {
        int row, column, index;
    };
    // 0 black, 7 grey, 15 white.
    const Px brokenPixels[] = { { 0, 0, 7 }, { 0, 16, 7 }, { 16, 0, 7 }, { 31, 31, 7 }, { 3, 3, 15 },
        { 7, 30, 0 }, { 8, 30, 0 }, { 6, 30, 7 }, { 9, 30, 7 }, { 7, 25, 0 }, { 14, 25, 0 }, { 13, 19, 0 },
        { 20, 13, 0 }, { 26, 7, 0 }, { 31, 7, 0 }, { 31, 8, 0 }, { 28, 6, 7 }, { 28, 9, 7 }, { 20, 25, 15 } };
    for (const Px& p : brokenPixels)
        EXPECT_EQ(pixelOf(bmp, p.row, p.column), p.index) << p.row << "," << p.column;

    KwPtr<RyGraphicImage> noPreview = loader->getNoPreviewImage(nullptr);
    ASSERT_TRUE(noPreview);
    EXPECT_FALSE(loader->isBrokenImage(noPreview.get()));
    const std::string cross = fileOf(*noPreview);
    const Px crossPixels[] = { { 0, 0, 7 }, { 10, 10, 7 }, { 21, 21, 7 }, { 10, 21, 7 }, { 21, 10, 7 },
        { 15, 15, 7 }, { 10, 15, 15 }, { 5, 5, 15 } };
    for (const Px& p : crossPixels)
        EXPECT_EQ(pixelOf(cross, p.row, p.column), p.index) << p.row << "," << p.column;
    for (int r = 0; r < 32; ++r) {
        for (int c = 0; c < 32; ++c)
            EXPECT_NE(pixelOf(cross, r, c), 0) << "no black in the no-preview picture";
    }
}

TEST(RyGraphicSubstituteTest, FileNamedByTheEnvironment)
{
    TempDir dir;
    const std::string png = dir.file("broken.png", pngOf(3, 2, std::vector<uint8_t>(24, 200)));
    {
        ScopedEnv env("OYL60_BROKENIMG", png);
        auto loader = makeKw<RyGraphicLoader>(nullptr, 0xFFFFFFFFu);
        RYNParameters params;
        params.contentType = u"content-type:image/jpeg";
        KwPtr<RyGraphicImage> broken = loader->getBrokenImage(&params);
        ASSERT_TRUE(broken);
        EXPECT_EQ(broken->getGraphicType(), RYGRAPHIC_PNG);
        EXPECT_EQ(broken->getPixelX(), 3);
        EXPECT_FALSE(broken->hasError()); // no conflict with the request's type
        EXPECT_EQ(utf8(params.contentType), "content-type:image/jpeg");
    }
    for (const std::string& named : { (dir.path() / "missing.png").string(), dir.file("words.png", "no picture") }) {
        ScopedEnv env("OYL60_BROKENIMG", named);
        // A new loader for each name, because a loader keeps answering the substitute it made
        // first.
        auto loader = makeKw<RyGraphicLoader>(nullptr, 0xFFFFFFFFu);
        KwPtr<RyGraphicImage> broken = loader->getBrokenImage(nullptr);
        ASSERT_TRUE(broken) << named;
        EXPECT_EQ(broken->getGraphicType(), RYGRAPHIC_BMP) << named;
        EXPECT_EQ(broken->getPixelX(), 32) << named;
    }
}
