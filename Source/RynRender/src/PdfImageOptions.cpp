#include "PdfImageOptions.h"

#include <RynEngine/Settings/PDFSettings.h>

#include <RynPdfOut/PdfImageLib.h>
#include <RynPdfOut/PdfOptions.h>

namespace RynRender {

namespace {

using RynEngine::PDFSettings;

// The bit of GIF data in the writer's set of kinds not passed through.
constexpr int32_t kPdfNoPassGif = 1;

// The writer's code of a colour or grey compression: automatic, JPEG,
// Flate, JPEG 2000, or the LZW data kept as it is.
int32_t pdfColorMethodOf(PDFSettings::IMAGECOMPRESSION c)
{
    switch (c) {
    case PDFSettings::IMAGE_JPEG:
        return 1;
    case PDFSettings::IMAGE_ZLIB:
        return 2;
    case PDFSettings::IMAGE_JPEG2000:
        return 4;
    case PDFSettings::IMAGE_KEEPLZW:
        return 5;
    default:
        return 0;
    }
}

// CCITT group 4 and 3, run length, Flate, or none.
int32_t pdfMonoMethodOf(PDFSettings::MONOCHROMECOMPRESSION c)
{
    switch (c) {
    case PDFSettings::MONO_CCITT3:
        return 1;
    case PDFSettings::MONO_RUNLENGTH:
        return 2;
    case PDFSettings::MONO_ZLIB:
        return 3;
    case PDFSettings::MONO_NONE:
        return 5;
    default:
        return 0;
    }
}

} // namespace

PdfImageOptions pdfImageOptionsOf(const PDFSettings& pdf, bool compressText)
{
    PdfImageOptions o;
    o.compress.colorMethod = pdfColorMethodOf(pdf.getImageCompression());
    o.compress.colorQuality = pdf.getJPEGQuality();
    o.compress.grayMethod = pdfColorMethodOf(pdf.getGrayscaleImageCompression());
    o.compress.grayQuality = pdf.getGrayscaleJPEGQuality();
    o.compress.monoMethod = pdfMonoMethodOf(pdf.getMonochromeImageCompression());
    o.compress.compressText = compressText;
    o.downSampling = PL_ImgDownSampleTD {
        { pdf.getImageDownSampling(), pdf.getImageDownSamplingDPI(), pdf.getImageDownSamplingTarget() },
        { pdf.getGrayscaleImageDownSampling(), pdf.getGrayscaleImageDownSamplingDPI(),
            pdf.getGrayscaleImageDownSamplingTarget() },
        { pdf.getMonochromeImageDownSampling(), pdf.getMonochromeImageDownSamplingDPI(),
            pdf.getMonochromeImageDownSamplingTarget() },
    };
    if (!pdf.isGifPassThrough())
        o.noPass |= kPdfNoPassGif;
    switch (pdf.getRGBConversion(false)) {
    case PDFSettings::RGB_ALL:
        o.convertSource = PL_ImgCSSrc_RGB;
        o.convertTarget = PL_ImgCSDst_Gray;
        break;
    case PDFSettings::RGB_CMYK:
        o.convertSource = PL_ImgCSSrc_RGB;
        o.convertTarget = PL_ImgCSDst_CMYK;
        break;
    default:
        break;
    }
    o.imageProfiles = pdf.isPutImageColorProfile();
    return o;
}

void putPdfImageOptions(C_Pdf* doc, const PdfImageOptions& o)
{
    pl_PutCompressOpt2(doc, o.compress);
    pl_PutDownSampling(doc, o.downSampling);
    pl_SetNoPassOpt(doc, static_cast<PL_GSTypeE>(o.noPass));
    pl_SetCSConvOpt(doc, static_cast<PL_ImgCSSrcE>(o.convertSource), static_cast<PL_ImgCSDstE>(o.convertTarget));
    // Action 0 writes the profile an image file embeds; 2 writes none. An
    // unusable profile leaves the image without one rather than failing.
    pl_SetImageColorProfileOpt(doc, o.imageProfiles ? 0 : 2, 0, 1);
}

} // namespace RynRender
