// Two images, each with its own profiles, converting colours on two
// threads at once, and two TIFF images read on two threads, each keeping
// its own libtiff messages; run under ThreadSanitizer by tools/tsan-test.

#include "GSFormatImages.h"
#include "GSTiffFixtures.h"
#include "ScratchDir.h"

#include <KwGraphicService/GSGraphic.h>

#include <CSConvert/CSCMYConvert.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

using namespace KwGraphicService_NS;

namespace {

const std::string kIcc = "/usr/share/color/icc/";

// Converts a gradient with the image's own profiles; every byte of the
// result is summed so that both threads' results can be compared.
std::vector<uint8_t> convertOnce(const std::string& out)
{
    std::istringstream in("x");
    GS_PNGImage image(&in, 72);
    image.creatCMYConvert(CSConvertNS::kCmyColorManaged);
    if (!image.setInRGBProfile((kIcc + "sRGB.icc").c_str())
        || !image.setOutCMYKProfile((kIcc + "ghostscript/" + out).c_str()))
        return {};
    std::vector<uint8_t> rgb(3 * 4096);
    for (size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = uint8_t(i * 37 + i / 3);
    std::vector<uint8_t> cmyk(4 * 4096);
    image.getCMYConvert()->convertPixels(CSConvertNS::kPixelRgb8, rgb.data(), 2, cmyk.data(), 4096);
    // And one colour at a time, through the converter's cache.
    for (size_t i = 0; i < 512; ++i)
        image.getCMYConvert()->rgbToCmykCached(&rgb[3 * i], &cmyk[4 * i]);
    return cmyk;
}

TEST(GSThreadTest, TwoImagesOnTwoThreads)
{
    if (!std::ifstream(kIcc + "sRGB.icc").good()
        || !std::ifstream(kIcc + "ghostscript/ps_cmyk.icc").good())
        GTEST_SKIP() << "profiles missing";
    const std::vector<uint8_t> first = convertOnce("default_cmyk.icc");
    const std::vector<uint8_t> second = convertOnce("ps_cmyk.icc");
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    std::vector<uint8_t> a, b;
    std::thread ta([&] {
        for (int i = 0; i < 4; ++i)
            a = convertOnce("default_cmyk.icc");
    });
    std::thread tb([&] {
        for (int i = 0; i < 4; ++i)
            b = convertOnce("ps_cmyk.icc");
    });
    ta.join();
    tb.join();
    EXPECT_EQ(a, first);
    EXPECT_EQ(b, second);
}

// A two-strip TIFF whose first strip is garbage: decoding it fails with
// libtiff's message from the file's codec.
std::string brokenTiff(const std::string& path, uint16_t compression)
{
    using namespace KwGraphicService_NS::testing;
    if (!writeTestTiff(path, { 32, 8, 1, 8, PHOTOMETRIC_MINISBLACK, compression, 4, {} },
                       gradientPicture(32, 8, 1)))
        return {};
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    const uint64_t offset = tif ? TIFFGetStrileOffset(tif, 0) : 0;
    const uint64_t length = tif ? TIFFGetStrileByteCount(tif, 0) : 0;
    if (tif)
        TIFFClose(tif);
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(std::streamoff(offset));
    for (uint64_t i = 0; i < length; ++i)
        file.put(char(0xFF - i));
    return path;
}

std::string decodeMessage(const std::string& path)
{
    GS_Graphic graphic(path.c_str(), 72);
    if (!graphic.Loaded() || graphic.rasterImage->gl_DecodeImage(false) != 126)
        return "decoded";
    const char* detail = graphic.rasterImage->addMessage();
    return detail ? detail : "";
}

} // namespace

TEST(GSThreadTest, TiffMessagesStayWithTheirImage)
{
    ScratchDir dir;
    const std::string lzw = brokenTiff(dir / "lzw.tif", COMPRESSION_LZW);
    const std::string zip = brokenTiff(dir / "zip.tif", COMPRESSION_ADOBE_DEFLATE);
    const std::string lzwMessage = decodeMessage(lzw);
    const std::string zipMessage = decodeMessage(zip);
    // Each codec words its failure in its own way.
    ASSERT_FALSE(lzwMessage.empty());
    ASSERT_NE(lzwMessage, "decoded");
    ASSERT_NE(zipMessage, "decoded");
    ASSERT_NE(lzwMessage, zipMessage);
    std::vector<std::string> a, b;
    std::thread ta([&] {
        for (int i = 0; i < 20; ++i)
            a.push_back(decodeMessage(lzw));
    });
    std::thread tb([&] {
        for (int i = 0; i < 20; ++i)
            b.push_back(decodeMessage(zip));
    });
    ta.join();
    tb.join();
    EXPECT_EQ(a, std::vector<std::string>(20, lzwMessage));
    EXPECT_EQ(b, std::vector<std::string>(20, zipMessage));
}
