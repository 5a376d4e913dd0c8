/*
 * Checks the Little CMS wrapper against the transicc command, and the converter that falls back to
 * its formulas when the wrapper refuses. The tests open input profiles by colour space and a CMYK
 * output profile, then transform runs of pixels; a transform needs the input profile that belongs
 * to its pixel mode. Reference values come from feeding transicc a text file and reading the
 * numbers it prints. The profiles and the command must be installed on the machine for these tests
 * to pass.
 */
#include <CSConvert/CSCMYConvert.h>
#include <CSConvert/CSLittleCms.h>

#include <gtest/gtest.h>

#include "ScratchDir.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

using namespace CSConvertNS;

namespace {

const std::string kIcc = "/usr/share/color/icc/";
const std::string kSrgb = kIcc + "sRGB.icc";
const std::string kGray = kIcc + "Gray.icc";
const std::string kCmyk = kIcc + "ghostscript/default_cmyk.icc";
const std::string kLab = kIcc + "LCMSLABI.ICM";

// transicc (Little CMS's own command) on lines of input values; its CMYK
// answers in percent.
std::vector<double> transicc(const std::string& in, const std::string& lines)
{
    const ScratchDir dir;
    const std::string inputFile = dir / "transicc-input.txt";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // command reads it.
    std::ofstream(inputFile) << lines;
    const std::string command
        = "transicc -n -t0 -i" + in + " -o" + kCmyk + " < " + inputFile + " 2>/dev/null";
    std::vector<double> values;
    if (FILE* p = popen(command.c_str(), "r")) {
        double v;
        // Reading ends at the first text that is not a number. If the command is missing the list
        // stays empty, and the caller's size check fails.
        while (std::fscanf(p, "%lf", &v) == 1)
            values.push_back(v);
        pclose(p);
    }
    return values;
}

std::vector<uint8_t> fileBytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>() };
}

} // namespace

TEST(CSLittleCmsTest, TransformsMatchTransiccWithinOneStep)
{
    struct Source {
        const char* what;
        std::string profile;
        int mode;
        int channels;
        // Pointer to the opener for this colour space, so one loop can drive all three.
        bool (CSLittleCms::*open)(const std::string&);
    };
    const Source sources[] = {
        { "sRGB", kSrgb, kPixelRgb8, 3, &CSLittleCms::openInRGB },
        { "gray", kGray, kPixelGray8, 1, &CSLittleCms::openInGray },
        { "CMYK", kCmyk, kPixelCmyk8, 4, &CSLittleCms::openInCMYK },
    };
    const uint8_t colours[][4]
        = { { 0, 0, 0, 0 }, { 255, 255, 255, 255 }, { 255, 0, 0, 0 }, { 0, 255, 0, 30 },
              { 0, 0, 255, 200 }, { 128, 64, 32, 16 }, { 17, 200, 99, 128 }, { 230, 230, 10, 0 } };
    constexpr size_t kColours = std::size(colours);
    for (const auto& s : sources) {
        CSLittleCms cms;
        ASSERT_TRUE((cms.*s.open)(s.profile)) << s.what;
        ASSERT_TRUE(cms.openOutCMYK(kCmyk));
        std::vector<uint8_t> pixels;
        std::ostringstream lines;
        for (const auto& c : colours) {
            for (int i = 0; i < s.channels; ++i) {
                pixels.push_back(c[i]);
                // transicc reads CMYK in percent, RGB and gray as 0 to 255.
                lines << (s.channels == 4 ? c[i] * 100.0 / 255 : double(c[i])) << ' ';
            }
            lines << '\n';
        }
        std::vector<uint8_t> out(kColours * 4);
        // All colours go through in one call; the last argument counts pixels, not bytes.
        ASSERT_TRUE(cms.transform(s.mode, pixels.data(), kOutputCmyk, out.data(), kColours))
            << s.what;
        const auto expected = transicc(s.profile, lines.str());
        ASSERT_EQ(expected.size(), kColours * 4) << s.what;
        // The command answers in percent, so 100 corresponds to byte 255. A difference of one byte
        // step is allowed for rounding.
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR(out[i], expected[i] * 255 / 100, 1.0)
                << s.what << " colour " << i / 4 << " channel " << i % 4;
    }
}

TEST(CSLittleCmsTest, OpenersCheckTheColourSpaceAndKeepTheOldProfile)
{
    CSLittleCms cms;
    EXPECT_TRUE(cms.openInRGB("")); // built-in sRGB
    EXPECT_FALSE(cms.openInGray(""));
    EXPECT_FALSE(cms.openInCMYK(kGray)); // a gray profile is no CMYK one
    EXPECT_FALSE(cms.openInRGB(kCmyk));
    EXPECT_FALSE(cms.openOutCMYK(kIcc + "no-such-profile.icc"));
    EXPECT_TRUE(cms.openInGray(kGray));
    EXPECT_TRUE(cms.openInCMYK(kIcc + "ghostscript/ps_cmyk.icc"));
    const auto bytes = fileBytes(kCmyk);
    ASSERT_FALSE(bytes.empty());
    EXPECT_FALSE(cms.openOutCMYKFromMemory(100, bytes.data())); // shorter than a header
    EXPECT_FALSE(cms.openOutCMYKFromMemory(0, bytes.data()));
    EXPECT_TRUE(cms.openOutCMYKFromMemory(bytes.size(), bytes.data()));

    const uint8_t white[3] = { 255, 255, 255 };
    uint8_t out[4] = { 9, 9, 9, 9 };
    // The sRGB profile opened first is still in use, because the refused CMYK file did not replace
    // it. White may carry at most four steps of ink over all channels.
    EXPECT_TRUE(cms.transform(kPixelRgb8, white, kOutputCmyk, out, 1));
    EXPECT_LE(out[0] + out[1] + out[2] + out[3], 4);
    EXPECT_FALSE(cms.transform(6, white, kOutputCmyk, out, 1));
    // 16-bit gray in the machine's byte order.
    const uint16_t gray16[2] = { 0, 65535 };
    uint8_t out16[8];
    EXPECT_TRUE(cms.transform(kPixelGray16, gray16, kOutputCmyk, out16, 2));
    // The first pixel is black and its K is byte 3; the second is white and its K is byte 7.
    EXPECT_GT(out16[3], 200);
    EXPECT_LT(out16[7], 5);
}

TEST(CSLittleCmsTest, RefusedTransformAnswersFalseAndTheFormulasServe)
{
    // RGB output goes through the CMYK output profile, which Little CMS
    // refuses for an RGB pixel format.
    CSCMYConvert cv(kCmyColorManaged);
    ASSERT_TRUE(cv.littleCms()->openInRGB(kSrgb));
    ASSERT_TRUE(cv.littleCms()->openOutCMYK(kCmyk));
    const uint8_t orange[3] = { 250, 128, 3 };
    uint8_t rgb[3] = { 1, 1, 1 };
    EXPECT_FALSE(cv.littleCms()->transform(kPixelRgb8, orange, 0, rgb, 1));
    EXPECT_EQ(rgb[0], 1); // untouched
    EXPECT_NE(cv.littleCms()->error().code, 0u);
    EXPECT_FALSE(cv.littleCms()->error().message.empty());
    // The engine has just refused this conversion, so the converter's true answer and unchanged
    // bytes come from the formula.
    EXPECT_TRUE(cv.rgbToRgb(orange, rgb));
    EXPECT_EQ(rgb[0], 250);
    EXPECT_EQ(rgb[1], 128);
    EXPECT_EQ(rgb[2], 3);
    // No CMYK input profile: false too, and the formula serves.
    const uint8_t cmyk[4] = { 0, 0, 0, 255 };
    EXPECT_FALSE(cv.littleCms()->transform(kPixelCmyk8, cmyk, kOutputCmyk, rgb, 1));
    EXPECT_TRUE(cv.cmykToRgb(cmyk, rgb));
    EXPECT_EQ(rgb[0], 0);
    EXPECT_EQ(rgb[1], 0);
    EXPECT_EQ(rgb[2], 0);
}
