// The BMP image written out as JPEG, PNG, JPEG 2000, TIFF or as a BMP
// file turned by 90, 180 or 270 degrees.

#include "GSBmpImage.h"

#include "GSBmpBuild.h"
#include "GSPngLib.h"

#include <Codec/JpegAdapter.h>

#include <vector>

namespace KwGraphicService_NS {

// Handles only the targets that start from a BMP and answers 0 for the others. param serves as the
// quality for JPEG and JPEG 2000 and is passed on for TIFF; PNG and the rotations ignore it.
int GS_BMPImage::gl_ImageConvert(std::iostream& out, IMAGE_CONVERT_TYPE type, int param)
{
    switch (type) {
    case BMP_TO_JPEG:
        return gl_ConvertToJPEG(out, param);
    case BMP_TO_PNG:
        return gl_ConvertToPNG(out);
    case BMP_TO_JPEG2K:
        return gl_ConvertToJPEG2K(out, param);
    case BMP_ROTATE_90:
        return converting([&] { return writeRotated(out, 90); });
    case BMP_ROTATE_180:
        return converting([&] { return writeRotated(out, 180); });
    case BMP_ROTATE_270:
        return converting([&] { return writeRotated(out, 270); });
    case BMP_TO_TIFF:
        return gl_ConvertToTIFF(out, param);
    default:
        return 0;
    }
}

int GS_BMPImage::gl_ConvertToJPEG(std::iostream& out, int quality)
{
    return converting([&] { return writeJpeg(out, quality); });
}

int GS_BMPImage::gl_ConvertToJPEG2K(std::iostream& out, int param)
{
    return converting([&] { return writeJp2(out, param); });
}

int GS_BMPImage::gl_ConvertToPNG(std::iostream& out)
{
    return converting([&] { return writePng(out); });
}

int GS_BMPImage::gl_ConvertToTIFF(std::iostream& out, int param)
{
    return converting([&] { return writeTiff(out, param); });
}

// Decoded, gray widened to bytes and palette indices expanded to RGB.
int GS_BMPImage::widenAndExpand()
{
    // The steps run in this order and the first nonzero result ends the conversion; the writers
    // below hand such a result on unchanged.
    if (const int r = decodeForConvert(); r != 0)
        return r;
    if (const int r = widenGray(); r != 0)
        return r;
    return expandPalette();
}

int GS_BMPImage::writeJpeg(std::iostream& out, int quality)
{
    if (const int r = widenAndExpand(); r != 0)
        return r;
    // Read only after the expansion, since a palette image has by then become RGB.
    const int components = recordComponents();
    JpegDensity density { getConvertResolutionDPIX(), getConvertResolutionDPIY(), 1 };
    // Density unit 2 is dots per centimetre and 1 dots per inch. A resolution already held per
    // centimetre is written as it stands, for example 118 x 118 with unit 2, provided both values
    // are above 0.
    if (resolutionUnit == GS_RES_CENTIMETER && resolutionX > 0 && resolutionY > 0)
        density = { resolutionX, resolutionY, 2 };
    return writeJpegTarget(out, components, components == 1 ? JPEG_CS_GRAY : JPEG_CS_RGB, quality,
                           density);
}

// Prepares the samples as writeJpeg does, so this target too receives gray or expanded colour,
// never palette indices.
int GS_BMPImage::writeJp2(std::iostream& out, int quality)
{
    if (const int r = widenAndExpand(); r != 0)
        return r;
    const int components = recordComponents();
    return writeJp2Target(out, components, components == 1 ? 1 : 3, quality,
                          getConvertResolutionDPMX(), getConvertResolutionDPMY());
}

int GS_BMPImage::writePng(std::iostream& out)
{
    // Only decodes: PNG can hold palette indices and gray of fewer than 8 bits, so neither
    // widening nor expansion is needed.
    if (const int r = decodeForConvert(); r != 0)
        return r;
    PngForm form;
    // The record's depth: run-length 4-bit data decodes to one index a
    // byte.
    form.bitDepth = grafData.bitsPerComponent;
    switch (grafData.colorSpace) {
    case GS_CS_GRAY:
        form.colorType = PNG_COLOR_TYPE_GRAY;
        form.memLevel9 = true;
        break;
    case GS_CS_RGB:
        form.colorType = PNG_COLOR_TYPE_RGB;
        // Colour samples are whole bytes in the record, so the depth is fixed at 8 instead of
        // being taken from the record.
        form.bitDepth = 8;
        form.memLevel9 = true;
        break;
    case GS_CS_INDEXED:
        form.colorType = PNG_COLOR_TYPE_PALETTE;
        break;
    default:
        return MakeErrCode(113);
    }
    return writePngTarget(out, form, getConvertResolutionDPMX(), getConvertResolutionDPMY());
}

// Gathers depth, palette and alpha in the form buildRotatedBmp takes, builds the whole file in
// memory and writes it to the stream only when that has succeeded.
int GS_BMPImage::writeRotated(std::iostream& out, int angle)
{
    if (const int r = decodeForConvert(); r != 0)
        return r;
    const GS_ColorSpace space = grafData.colorSpace;
    // Indices and gray keep the record's packing; colour samples are R G B
    // bytes in the record, with their alpha apart.
    int bits = grafData.bitsPerComponent;
    // A 32-bit image without alpha data is written with 24 bits, as are 16-bit and 24-bit images.
    if (space == GS_CS_RGB)
        bits = bitsPerPixel == 32 && grafData.alphaData ? 32 : 24;
    std::vector<uint8_t> palette;
    // Palettes are R G B triples. Colour images leave this one empty; an indexed image without a
    // colour map, or gray of a depth other than 1 or 8, falls through to the error at the end of
    // the chain.
    if (space == GS_CS_INDEXED && grafData.colorMap) {
        palette.assign(grafData.colorMap, grafData.colorMap + grafData.colorMapSize);
    } else if (space == GS_CS_GRAY && bits == 1) {
        // Decoding has made 0 black.
        palette = { 0, 0, 0, 255, 255, 255 };
    } else if (space == GS_CS_GRAY && bits == 8) {
        // A BMP has no gray form of its own, so gray becomes a palette in which index i stands for
        // (i, i, i), 768 bytes in all.
        for (int i = 0; i < 256; ++i)
            palette.insert(palette.end(), { uint8_t(i), uint8_t(i), uint8_t(i) });
    } else if (space != GS_CS_RGB) {
        return MakeErrCode(113, "no BMP form for these samples");
    }
    // Alpha is used only if it covers every pixel, because the builder is not told its length; the
    // product is taken in 64 bits so that it cannot overflow. With a null alpha the builder writes
    // 255.
    const uint8_t* alpha = bits == 32 && grafData.alphaDataSize >= int64_t(columns) * rows
        ? grafData.alphaData
        : nullptr;
    std::vector<uint8_t> file;
    const int size = buildRotatedBmp(grafData.imageData, grafData.imageDataSize, palette.data(),
                                     int(palette.size()), columns, rows,
                                     getConvertResolutionDPMX(), getConvertResolutionDPMY(), bits,
                                     alpha, angle, file);
    // The builder answers -2 when memory runs out and also when the file would exceed the size
    // limit, so both end in code 115. A 0 means it did not accept the samples.
    if (size == -2)
        return MakeErrCode(115);
    if (size <= 0)
        return MakeErrCode(113, "no BMP form for these samples");
    return writeBytes(out, file.data(), file.size());
}

int GS_BMPImage::writeTiff(std::iostream& out, int param)
{
    // As for PNG, the samples are only decoded: gray is not widened and palette indices are not
    // expanded before writeTiffTarget gets them.
    if (const int r = decodeForConvert(); r != 0)
        return r;
    return writeTiffTarget(out, param);
}

} // namespace KwGraphicService_NS
