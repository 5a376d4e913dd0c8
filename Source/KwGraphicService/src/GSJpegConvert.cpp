// The JPEG image written out as BMP, JPEG (the file itself when nothing
// changes it) or TIFF.

#include "GSJpegImage.h"

#include <Codec/JpegAdapter.h>

namespace KwGraphicService_NS {

int GS_JPEGImage::gl_ImageConvert(std::iostream& out, IMAGE_CONVERT_TYPE type, int param)
{
    switch (type) {
    case JPEG_TO_BMP:
        return gl_ConvertToBMP(out);
    case JPEG_TO_JPEG:
        return gl_ConvertToJPEG(out, param);
    case JPEG_TO_TIFF:
        return gl_ConvertToTIFF(out, param);
    default:
        return 0;
    }
}

int GS_JPEGImage::gl_ConvertToJPEG(std::iostream& out, int quality)
{
    return converting([&] { return writeJpeg(out, quality); });
}

int GS_JPEGImage::gl_ConvertToBMP(std::iostream& out)
{
    return converting([&] { return writeBmp(out); });
}

int GS_JPEGImage::gl_ConvertToTIFF(std::iostream& out, int param)
{
    return converting([&] { return writeTiff(out, param); });
}

int GS_JPEGImage::decodeToRgb()
{
    if (const int r = decodeForConvert(); r != 0)
        return r;
    if (const int r = convertToRgb({ GS_CS_CMYK, GS_CS_YCBCR, GS_CS_YCCK }); r != 0)
        return r;
    if (const int r = widenGray(); r != 0)
        return r;
    return expandPalette();
}

int GS_JPEGImage::writeJpeg(std::iostream& out, int quality)
{
    // Without a new resolution or size the file itself is the answer.
    if (!downsample && resolutionUnit == GS_RES_NONE)
        return copySource(out, 0);
    if (const int r = decodeForConvert(); r != 0)
        return r;
    if (const int r = widenGray(); r != 0)
        return r;
    if (const int r = expandPalette(); r != 0)
        return r;
    const int colorCode = jpegColorCode();
    // Decoding has turned inverted CMYK the right way round; JPEG files
    // carry it inverted again.
    if (colorCode == JPEG_CS_CMYK || colorCode == JPEG_CS_YCCK)
        InvertImageData();
    return writeJpegTarget(out, recordComponents(), colorCode, quality, jpegDensity(false));
}

int GS_JPEGImage::writeBmp(std::iostream& out)
{
    if (const int r = decodeToRgb(); r != 0)
        return r;
    return writeBmpTarget(out, grafData.alphaData, false, recordComponents(), dotsPerMetreX(),
                          dotsPerMetreY());
}

int GS_JPEGImage::writeTiff(std::iostream& out, int param)
{
    if (const int r = decodeToRgb(); r != 0)
        return r;
    return writeTiffTarget(out, param);
}

} // namespace KwGraphicService_NS
