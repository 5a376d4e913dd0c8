// ICC profiles of an image and the pixel conversions of its colour
// converter, with Little CMS's tificc as the outside reference.

#include "GSFormatImages.h"

#include "ScratchDir.h"
#include "ToolRun.h"

#include <CSConvert/CSCMYConvert.h>

#include <gtest/gtest.h>
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

using namespace KwGraphicService_NS;
using CSConvertNS::CSCMYConvert;

namespace {

// The three paths below are built from kIcc while the namespace's objects are initialised, in the
// order they stand here, so it has to stay first.
const std::string kIcc = "/usr/share/color/icc/";
const std::string kSrgb = kIcc + "sRGB.icc";
const std::string kCmyk = kIcc + "ghostscript/default_cmyk.icc";
const std::string kGray = kIcc + "ghostscript/default_gray.icc";

// Opens each profile and looks no further, so a file that exists with bad contents still counts as
// present. Tests that need the profiles skip themselves when this is false.
bool haveProfiles()
{
    return std::ifstream(kSrgb).good() && std::ifstream(kCmyk).good()
        && std::ifstream(kGray).good();
}

// An image whose reader is not built serves as any image here.
std::unique_ptr<GS_RasterImage> makeImage(std::istream& in)
{
    return std::make_unique<GS_PNGImage>(&in, 72);
}

// An RGB picture of many colours: gradients crossing each other.
std::vector<uint8_t> picture(int width, int height)
{
    std::vector<uint8_t> rgb(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
            // The divisors are width - 1 and height - 1, so that the last column and row reach
            // 255. Both sizes must therefore be at least 2. With 256 columns red equals x; with
            // 128 rows, row 1 gives 255 / 127 = 2.
            p[0] = uint8_t(x * 255 / (width - 1));
            p[1] = uint8_t(y * 255 / (height - 1));
            // Blue wraps instead of rising evenly, which mixes it with every level of the other
            // two: x = 20, y = 10 gives 270 % 256 = 14.
            p[2] = uint8_t((x * 7 + y * 13) % 256);
        }
    }
    return rgb;
}

// Writes 8-bit interleaved RGB for tificc to read. The answer is false when the file can't be
// opened or a row fails; rgb must hold width * height * 3 bytes, which is not checked here.
bool writeTiff(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // One strip holds the whole picture.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
    bool ok = true;
    // The first row that fails ends the loop, and the file is still closed below. The cast is
    // needed because libtiff takes the row as a non-const pointer.
    for (int y = 0; y < height && ok; ++y)
        ok = TIFFWriteScanline(tif, const_cast<uint8_t*>(&rgb[size_t(y) * width * 3]), y, 0) == 1;
    TIFFClose(tif);
    return ok;
}

// Gives the interleaved CMYK bytes, or an empty vector on any failure, so a caller needs only to
// compare the size with the one it expects.
std::vector<uint8_t> readCmykTiff(const std::string& path, int width, int height)
{
    std::vector<uint8_t> out;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return out;
    // libtiff writes these through untyped variable arguments, so both must be 16 bits wide. A tag
    // that can't be read leaves 0 and fails the check below.
    uint16_t samples = 0, bits = 0;
    TIFFGetField(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetField(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    // The row size also rules out separate colour planes, where a row would be width bytes, not
    // width * 4.
    if (samples == 4 && bits == 8 && TIFFScanlineSize(tif) == width * 4) {
        out.resize(size_t(width) * height * 4);
        for (int y = 0; y < height; ++y) {
            if (TIFFReadScanline(tif, &out[size_t(y) * width * 4], y, 0) != 1) {
                // Rows already read are dropped, so that a partly read picture is never compared.
                out.clear();
                break;
            }
        }
    }
    TIFFClose(tif);
    return out;
}

// Sends one picture down two paths, through a TIFF file and tificc and through the image's own
// converter with the same two profiles, then compares the CMYK bytes.
TEST(GSProfileTest, ConvertPixelsMatchesTificcWithinOne)
{
    if (!haveProfiles() || !haveTool("tificc"))
        GTEST_SKIP() << "profiles or tificc missing";
    constexpr int kWidth = 256, kHeight = 128;
    const std::vector<uint8_t> rgb = picture(kWidth, kHeight);
    ScratchDir dir;
    ASSERT_TRUE(writeTiff(dir / "in.tif", rgb, kWidth, kHeight));
    // Intent 0 is the perceptual one in Little CMS.
    const ToolRun run = runTool("tificc", "-i " + kSrgb + " -o " + kCmyk + " -t 0 "
                                    + (dir / "in.tif") + " " + (dir / "out.tif"));
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const std::vector<uint8_t> expected = readCmykTiff(dir / "out.tif", kWidth, kHeight);
    // An empty result from readCmykTiff stops the test here; 256 * 128 * 4 = 131072 bytes are
    // expected.
    ASSERT_EQ(expected.size(), size_t(kWidth) * kHeight * 4);

    // The image is given this stream's address, so the stream is declared first and outlives it.
    std::istringstream in("x");
    auto image = makeImage(in);
    CSCMYConvert* convert = image->creatCMYConvert(CSConvertNS::kCmyColorManaged);
    // The converter handed back is the image's own, which is why the profiles set on the image
    // below take effect in convert.
    ASSERT_EQ(convert, image->getCMYConvert());
    ASSERT_TRUE(image->setInRGBProfile(kSrgb.c_str()));
    ASSERT_TRUE(image->setOutCMYKProfile(kCmyk.c_str()));
    EXPECT_STREQ(image->getInRGBProfile(), kSrgb.c_str());
    std::vector<uint8_t> cmyk(expected.size());
    // The third argument chooses the output: 2 gives four CMYK bytes a pixel, 0 gives three RGB
    // bytes. The last one counts pixels, here 32768, not bytes.
    ASSERT_TRUE(convert->convertPixels(CSConvertNS::kPixelRgb8, rgb.data(), 2, cmyk.data(),
                                       size_t(kWidth) * kHeight));
    int worst = 0;
    for (size_t i = 0; i < cmyk.size(); ++i)
        worst = std::max(worst, std::abs(int(cmyk[i]) - int(expected[i])));
    // The bound holds for the worst single byte, not for a mean, so one channel that is two steps
    // off fails the test.
    EXPECT_LE(worst, 1);
}

// Without colour management the fixed formulas answer, byte for byte.
TEST(GSProfileTest, FallbackFormulas)
{
    std::istringstream in("x");
    auto image = makeImage(in);
    // No converter is created first: the one a new image already has does not manage colour, so
    // the formulas answer.
    CSCMYConvert* convert = image->getCMYConvert();

    // For 200, 100, 50 the complements are 55, 155, 205, so K = 55. Magenta is 100 * 255 / 200 =
    // 127.5 and yellow 150 * 255 / 200 = 191.25; the fractions are cut off, giving 127 and 191.
    // Black has K = 255 and would divide by zero, so it must come out as 0, 0, 0, 255.
    struct RgbCase {
        uint8_t rgb[3];
        uint8_t cmyk[4];
    };
    // C' = 255 - R ..., K = min; C = (C' - K) * 255 / (255 - K).
    const RgbCase rgbCases[] = {
        { { 0, 0, 0 }, { 0, 0, 0, 255 } },
        { { 255, 255, 255 }, { 0, 0, 0, 0 } },
        { { 255, 0, 0 }, { 0, 255, 255, 0 } },
        { { 200, 100, 50 }, { 0, 127, 191, 55 } },
        { { 10, 20, 30 }, { 170, 85, 0, 225 } },
    };
    for (const auto& c : rgbCases) {
        uint8_t out[4];
        ASSERT_TRUE(convert->convertPixels(CSConvertNS::kPixelRgb8, c.rgb, 2, out, 1));
        EXPECT_EQ(std::vector<uint8_t>(out, out + 4), std::vector<uint8_t>(c.cmyk, c.cmyk + 4))
            << int(c.rgb[0]) << "," << int(c.rgb[1]) << "," << int(c.rgb[2]);
    }

    // For 100, 50, 0, 51 k is 0.2, which leaves 0.8 * (255 - X) a channel: 0.8 * 155 = 124, 0.8 *
    // 205 = 164 and 0.8 * 255 = 204.
    struct CmykCase {
        uint8_t cmyk[4];
        uint8_t rgb[3];
    };
    // k = K / 255; each channel (1 - min(1, k + (1 - k) X / 255)) 255 + 0.5.
    const CmykCase cmykCases[] = {
        { { 0, 0, 0, 0 }, { 255, 255, 255 } },
        { { 0, 0, 0, 255 }, { 0, 0, 0 } },
        { { 255, 0, 0, 0 }, { 0, 255, 255 } },
        { { 100, 50, 0, 51 }, { 124, 164, 204 } },
    };
    for (const auto& c : cmykCases) {
        uint8_t out[3];
        ASSERT_TRUE(convert->convertPixels(CSConvertNS::kPixelCmyk8, c.cmyk, 0, out, 1));
        EXPECT_EQ(std::vector<uint8_t>(out, out + 3), std::vector<uint8_t>(c.rgb, c.rgb + 3));
    }

    // Same space: copied. Gray: three equal channels, or their CMYK.
    const uint8_t cmyk[8] = { 1, 2, 3, 4, 5, 6, 7, 8 };
    // Zeroed first; the source has no zero byte, so a byte left unwritten shows up in the
    // comparison.
    uint8_t copy[8] = {};
    ASSERT_TRUE(convert->convertPixels(CSConvertNS::kPixelCmyk8, cmyk, 2, copy, 2));
    EXPECT_EQ(0, std::memcmp(copy, cmyk, 8));
    const uint8_t gray[2] = { 40, 255 };
    uint8_t grayRgb[6], grayCmyk[8];
    ASSERT_TRUE(convert->convertPixels(CSConvertNS::kPixelGray8, gray, 0, grayRgb, 2));
    EXPECT_EQ(std::vector<uint8_t>(grayRgb, grayRgb + 6),
              (std::vector<uint8_t> { 40, 40, 40, 255, 255, 255 }));
    // Gray goes into K alone, inverted: 40 becomes 255 - 40 = 215, and white leaves no ink at all.
    ASSERT_TRUE(convert->convertPixels(CSConvertNS::kPixelGray8, gray, 2, grayCmyk, 2));
    EXPECT_EQ(std::vector<uint8_t>(grayCmyk, grayCmyk + 8),
              (std::vector<uint8_t> { 0, 0, 0, 215, 0, 0, 0, 0 }));

    // The cached single colour agrees with the formula.
    const uint8_t rgb[3] = { 200, 100, 50 };
    uint8_t one[4];
    EXPECT_TRUE(convert->rgbToCmykCached(rgb, one));
    EXPECT_EQ(std::vector<uint8_t>(one, one + 4), (std::vector<uint8_t> { 0, 127, 191, 55 }));
    // The same colour is asked for again, so the answer must hold whether it is computed or
    // remembered.
    EXPECT_TRUE(convert->rgbToCmykCached(rgb, one));
    EXPECT_EQ(one[3], 55);

    // An unknown pixel mode converts nothing.
    EXPECT_FALSE(convert->convertPixels(9, rgb, 2, one, 1));
}

// 16-bit samples (machine order) convert by their high byte, exactly as the
// 8-bit samples of those bytes do.
TEST(GSProfileTest, SixteenBitModesTakeTheHighBytes)
{
    std::istringstream in("x");
    auto image = makeImage(in);
    CSCMYConvert* convert = image->getCMYConvert();
    // The high bytes are 200, 100, 50. The low bytes tell cutting from rounding: 0x64FF would
    // round up to 0x65, but 0x64 is wanted.
    const uint16_t rgb16[3] = { 0xC812, 0x64FF, 0x3201 };
    const uint8_t rgb8[3] = { 0xC8, 0x64, 0x32 };
    uint8_t a[4], b[4];
    convert->convertPixels(CSConvertNS::kPixelRgb16, rgb16, 2, a, 1);
    convert->convertPixels(CSConvertNS::kPixelRgb8, rgb8, 2, b, 1);
    EXPECT_EQ(0, std::memcmp(a, b, 4));

    const uint16_t cmyk16[4] = { 0x64AA, 0x3255, 0x0001, 0x33FE };
    const uint8_t cmyk8[4] = { 0x64, 0x32, 0x00, 0x33 };
    uint8_t c[4], d[4];
    convert->convertPixels(CSConvertNS::kPixelCmyk16, cmyk16, 0, c, 1);
    convert->convertPixels(CSConvertNS::kPixelCmyk8, cmyk8, 0, d, 1);
    // Output 0 is RGB, so only three bytes are written and compared.
    EXPECT_EQ(0, std::memcmp(c, d, 3));
    // From CMYK to CMYK no formula is involved: the four high bytes come out as they are.
    convert->convertPixels(CSConvertNS::kPixelCmyk16, cmyk16, 2, c, 1);
    EXPECT_EQ(0, std::memcmp(c, cmyk8, 4));

    const uint16_t gray16 = 0x28F0;
    uint8_t g[3];
    convert->convertPixels(CSConvertNS::kPixelGray16, &gray16, 0, g, 1);
    EXPECT_EQ(std::vector<uint8_t>(g, g + 3), (std::vector<uint8_t> { 0x28, 0x28, 0x28 }));
}

// Walks one image through its states: no colour management, managed with profiles from files and
// then from streams, and unmanaged again. The steps build on each other, so their order matters.
TEST(GSProfileTest, SettersFollowTheImagesOwnConverter)
{
    if (!haveProfiles())
        GTEST_SKIP() << "profiles missing";
    std::istringstream in("x");
    auto image = makeImage(in);
    // A fresh image has no colour management: every setter says no.
    EXPECT_FALSE(image->setOutCMYKProfile(kCmyk.c_str()));
    EXPECT_FALSE(image->setInRGBProfile(kSrgb.c_str()));
    // A setter refused for want of colour management records nothing, unlike the missing file
    // further down, whose path is kept.
    EXPECT_EQ(image->getOutCMYKProfile(), nullptr);

    image->creatCMYConvert(CSConvertNS::kCmyColorManaged);
    // Images made afterwards do not take colour management away from it.
    std::istringstream other("y");
    auto later = makeImage(other);
    EXPECT_TRUE(image->setOutCMYKProfile(kCmyk.c_str()));
    // Each image has its own setting: the later one stays unmanaged although the earlier one is
    // managed.
    EXPECT_FALSE(later->setOutCMYKProfile(kCmyk.c_str()));
    EXPECT_STREQ(image->getOutCMYKProfile(), kCmyk.c_str());

    // An empty path or a null stream is refused; a gray profile is no CMYK
    // profile; a missing file is refused but still recorded.
    EXPECT_FALSE(image->setInRGBProfile(""));
    EXPECT_FALSE(image->setInRGBProfile(nullptr));
    EXPECT_FALSE(image->setInCMYKProfileS(nullptr));
    EXPECT_FALSE(image->setInCMYKProfile(kGray.c_str()));
    EXPECT_TRUE(image->setInGRAYProfile(kGray.c_str()));
    EXPECT_FALSE(image->setInGRAYProfile(kSrgb.c_str()));
    const std::string missing = kIcc + "no-such-profile.icc";
    EXPECT_FALSE(image->setInCMYKProfile(missing.c_str()));
    // A path from the getter therefore doesn't prove that a profile was loaded; only the setter's
    // answer does.
    EXPECT_STREQ(image->getInCMYKProfile(), missing.c_str());

    // From streams: the bytes are read whole and checked for the slot.
    std::ifstream cmykStream(kCmyk, std::ios::binary);
    std::ifstream grayStream(kGray, std::ios::binary);
    EXPECT_TRUE(image->setInCMYKProfileS(&cmykStream));
    EXPECT_EQ(image->getInCMYKProfileS(), &cmykStream);
    // Path and stream exclude each other in a slot: setting the stream clears the path recorded
    // above.
    EXPECT_EQ(image->getInCMYKProfile(), nullptr);
    EXPECT_FALSE(image->setInRGBProfileS(&grayStream));
    // The same stream was read just before for the RGB slot, so it has to be read from its start
    // again.
    EXPECT_TRUE(image->setInGRAYProfileS(&grayStream));
    std::istringstream garbage("not a profile at all");
    EXPECT_FALSE(image->setOutCMYKProfileS(&garbage));
    // A refused stream is recorded as a refused path is, here and for the RGB slot below.
    EXPECT_EQ(image->getOutCMYKProfileS(), &garbage);
    EXPECT_EQ(image->getInRGBProfileS(), &grayStream);

    // The output profile set from the file stays in use: CMYK through
    // the profiles differs from the formula's answer.
    ASSERT_TRUE(image->setInRGBProfile(kSrgb.c_str()));
    const uint8_t rgb[3] = { 200, 100, 50 };
    uint8_t managed[4];
    image->getCMYConvert()->convertPixels(CSConvertNS::kPixelRgb8, rgb, 2, managed, 1);
    EXPECT_NE(std::vector<uint8_t>(managed, managed + 4),
              (std::vector<uint8_t> { 0, 127, 191, 55 }));

    // A new converter without colour management drops the profiles.
    image->creatCMYConvert(CSConvertNS::kCmyNoColorManagement);
    // The image is back in the state of a fresh one: no path is recorded and the setter refuses
    // again.
    EXPECT_EQ(image->getOutCMYKProfile(), nullptr);
    EXPECT_FALSE(image->setOutCMYKProfile(kCmyk.c_str()));
}

} // namespace
