// Two images, each with its own profiles, converting colours on two
// threads at once; run under ThreadSanitizer by tools/tsan-test.

#include "GSFormatImages.h"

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

} // namespace
