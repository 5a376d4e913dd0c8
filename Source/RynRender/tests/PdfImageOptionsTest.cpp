// The PDF settings' image options as the writer's records: compression
// codes per image class, downsampling triples, GIF pass-through, colour
// conversion and image profiles.
#include "PdfImageOptions.h"

#include <RynEngine/Formatter/Formatter.h>
#include <RynEngine/Settings/PDFSettings.h>
#include <RynEngine/Settings/RySettings.h>

#include <gtest/gtest.h>

namespace RynRender {
namespace {

using RynEngine::PDFSettings;

TEST(PdfImageOptionsTest, SettingsBecomeTheWritersCodes)
{
    // Kept to the end of the test, as pdf below is a reference to settings reached through it.
    KwCommonNS::KwPtr<RynEngine::Formatter> formatter
        = RynEngine::Formatter::create(RynEngine::Formatter::FORMATTER_XSLFO, nullptr);
    // The later blocks change this one object and nothing resets it, so the check of the defaults
    // has to come first.
    PDFSettings& pdf = *formatter->getSettings()->getPDFSettings();
    {
        SCOPED_TRACE("defaults: automatic, quality 80, CCITT group 4, GIF passed, own profiles");
        const PdfImageOptions o = pdfImageOptionsOf(pdf, true);
        EXPECT_EQ(o.compress.colorMethod, 0);
        EXPECT_EQ(o.compress.colorQuality, 80);
        EXPECT_EQ(o.compress.monoMethod, 0);
        EXPECT_TRUE(o.compress.compressText);
        EXPECT_EQ(o.noPass, 0);
        EXPECT_EQ(o.convertSource, PL_ImgCSSrc_Off);
        EXPECT_TRUE(o.imageProfiles);
        EXPECT_EQ(o.downSampling.color[0], 0);
    }
    // The writer's colour codes: 1 JPEG, 2 Flate, 4 JPEG 2000, 5 LZW kept.
    struct ColorCase {
        PDFSettings::IMAGECOMPRESSION setting;
        int32_t code;
    } colors[] = {
        {PDFSettings::IMAGE_AUTO, 0},
        {PDFSettings::IMAGE_JPEG, 1},
        {PDFSettings::IMAGE_ZLIB, 2},
        {PDFSettings::IMAGE_JPEG2000, 4},
        {PDFSettings::IMAGE_KEEPLZW, 5},
    };
    // Colour and grayscale images have separate setters but share the code table, so one row
    // checks both methods.
    for (const ColorCase& c : colors) {
        SCOPED_TRACE(int(c.setting));
        pdf.setImageCompression(c.setting);
        pdf.setGrayscaleImageCompression(c.setting);
        const PdfImageOptions o = pdfImageOptionsOf(pdf, false);
        EXPECT_EQ(o.compress.colorMethod, c.code);
        EXPECT_EQ(o.compress.grayMethod, c.code);
    }
    // Monochrome: 0 group 4, 1 group 3, 2 run length, 3 Flate, 5 none.
    struct MonoCase {
        PDFSettings::MONOCHROMECOMPRESSION setting;
        int32_t code;
    } monos[] = {
        {PDFSettings::MONO_CCITT4, 0},
        {PDFSettings::MONO_CCITT3, 1},
        {PDFSettings::MONO_RUNLENGTH, 2},
        {PDFSettings::MONO_ZLIB, 3},
        {PDFSettings::MONO_NONE, 5},
    };
    // The codes skip 4: MONO_NONE gives 5, so a new setting needs its code written out in the
    // table rather than counted on from the row above.
    for (const MonoCase& c : monos) {
        SCOPED_TRACE(int(c.setting));
        pdf.setMonochromeImageCompression(c.setting);
        EXPECT_EQ(pdfImageOptionsOf(pdf, false).compress.monoMethod, c.code);
    }
    {
        SCOPED_TRACE("downsampling, quality, GIF, conversion and profiles");
        pdf.setImageDownSampling(PDFSettings::DOWNSAMPLING_BICUBIC);
        pdf.setImageDownSamplingDPI(150);
        pdf.setImageDownSamplingTarget(100);
        pdf.setMonochromeImageDownSampling(PDFSettings::DOWNSAMPLING_AVERAGE);
        pdf.setJPEGQuality(55);
        pdf.setGifPassThrough(false);
        pdf.setRGBConversion(PDFSettings::RGB_CMYK);
        pdf.setPutImageColorProfile(false);
        // The options are read once after all the setters, so the checks below also show that
        // these settings do not overwrite one another.
        const PdfImageOptions o = pdfImageOptionsOf(pdf, false);
        // The triple holds method, resolution and target in this order: bicubic at 150 with target
        // 100 gives 2, 150, 100. For monochrome images the method alone is set here, average as 1.
        EXPECT_EQ(o.downSampling.color[0], 2);
        EXPECT_EQ(o.downSampling.color[1], 150);
        EXPECT_EQ(o.downSampling.color[2], 100);
        EXPECT_EQ(o.downSampling.mono[0], 1);
        EXPECT_EQ(o.compress.colorQuality, 55);
        // The flag is the reverse of the setting: pass-through off gives 1, while the default gave
        // 0 above.
        EXPECT_EQ(o.noPass, 1);
        // One setting becomes two codes, the source space and the target space; with the defaults
        // the source was PL_ImgCSSrc_Off.
        EXPECT_EQ(o.convertSource, PL_ImgCSSrc_RGB);
        EXPECT_EQ(o.convertTarget, PL_ImgCSDst_CMYK);
        EXPECT_FALSE(o.imageProfiles);
    }
}

} // namespace
} // namespace RynRender
