// The PNG image written out in another form: PNG (the file itself when
// no setting changes it), JPEG, BMP and TIFF, the last three through the
// shared writers.

#include "GSPngImage.h"

#include "GSBmpBuild.h"
#include "GSPngLib.h"

#include <KwGraphicService/GSPng.h>
#include "GSStreamReader.h"

#include <Codec/JpegAdapter.h>

#include <iostream>
#include <vector>

namespace KwGraphicService_NS {

// The meaning of param depends on the type: it is the quality for JPEG, goes on to the TIFF
// writer, and is ignored for PNG and BMP. A type that is not a PNG conversion returns 0 with
// nothing written.
int GS_PNGImage::gl_ImageConvert(std::iostream& out, IMAGE_CONVERT_TYPE type, int param)
{
    switch (type) {
    case PNG_TO_JPEG:
        return gl_ConvertToJPEG(out, param);
    case PNG_TO_PNG:
        return gl_ConvertToPNG(out);
    case PNG_TO_BMP:
        return guarded([&] { return writeBmp(out, false); });
    case PNG_TO_BMP_ALPHA:
        return guarded([&] { return writeBmp(out, true); });
    case PNG_TO_TIFF:
        return gl_ConvertToTIFF(out, param);
    default:
        return 0;
    }
}

// Gives the same file as PNG_TO_BMP: alpha data is left out even when the image has some.
int GS_PNGImage::gl_ConvertToBMP(std::iostream& out)
{
    return guarded([&] { return writeBmp(out, false); });
}

// Decodes to 8-bit gray or RGB samples and builds a BMP file of them; with
// keepAlpha a 32-bit file keeps the alpha data there is.
int GS_PNGImage::writeBmp(std::iostream& out, bool keepAlpha)
{
    if (const int decoded = decodeForConvert(); decoded != 0)
        return decoded;
    // Palette indexes and packed gray have to become whole bytes first, because the component
    // count below is taken from the data size. Gray of 4 bits at 10 x 10 pixels holds 50 bytes and
    // would give 50 / 100 = 0 components; widened to 8 bits it gives 1.
    if (grafData.colorSpace == GS_CS_INDEXED) {
        if (const int r = MakeRGBFromIndex(); r != 0)
            return r;
    } else if ((grafData.colorSpace == GS_CS_GRAY || grafData.colorSpace == GS_CS_GRAY_ALPHA)
               && grafData.bitsPerComponent < 8) {
        if (const int r = ConvGrayBits(8); r != 0)
            return r;
    }
    // The product is formed in 64 bits so that large sides do not overflow. An RGB image of 100 x
    // 50 has 15000 bytes for 5000 pixels, hence 3 components; an image without pixels gets 0
    // rather than a division by zero.
    const int64_t pixels = int64_t(columns) * rows;
    const int components = pixels > 0 ? int(grafData.imageDataSize / pixels) : 0;
    // Alpha data with less than one byte a pixel counts as absent, and the plain BMP is then built
    // even when keepAlpha is set.
    const uint8_t* alpha = grafData.alphaData && grafData.alphaDataSize >= pixels
        ? grafData.alphaData
        : nullptr;
    std::vector<uint8_t> file;
    const int size = keepAlpha && alpha
        ? buildBmpWithAlpha(grafData.imageData, alpha, columns, rows, getConvertResolutionDPMX(),
                            getConvertResolutionDPMY(), components, file)
        : buildBmpFile(grafData.imageData, grafData.imageDataSize, nullptr, 8, columns, rows,
                       getConvertResolutionDPMX(), getConvertResolutionDPMY(), components, file);
    // The builder's -2 has to be tested before the general case, which would otherwise report it
    // as 113.
    if (size == -2)
        return MakeErrCode(115);
    if (size <= 0)
        return MakeErrCode(113);
    // The file is complete in memory before the first byte goes out, so a failed build leaves the
    // output untouched.
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return out.good() ? 0 : MakeErrCode(115, "cannot write");
}

// The shared TIFF writer takes the decoded 8-bit samples.
int GS_PNGImage::gl_ConvertToTIFF(std::iostream& out, int param)
{
    return converting([&] {
        if (const int decoded = decodeForConvert(); decoded != 0)
            return decoded;
        return writeTiffTarget(out, param);
    });
}

int GS_PNGImage::gl_ConvertToPNG(std::iostream& out)
{
    return guarded([&] {
        // Only downsampling or an output resolution leads to a new encoding. The interlace,
        // compression and filter settings take effect in writePng alone and do not prevent the
        // copy.
        if (!downsample && resolutionUnit == GS_RES_NONE)
            return copySource(out);
        return writePng(out);
    });
}

int GS_PNGImage::copySource(std::iostream& out)
{
    GS_StreamReader& in = *streamReader;
    // The reader is shared with the rest of the image, so its position is noted here and put back
    // after the copy.
    const int64_t here = position();
    const int64_t end = in.size();
    in.seek(0, 0);
    char piece[4096];
    for (int64_t at = 0; at < end;) {
        // The last piece is cut to what remains: 10000 bytes go out as 4096, 4096 and 1808.
        const size_t n = size_t(std::min<int64_t>(sizeof piece, end - at));
        in.read(piece, 1, n);
        out.write(piece, std::streamsize(n));
        at += int64_t(n);
    }
    in.seek(here, 0);
    return out.good() ? 0 : MakeErrCode(115, "cannot write");
}

// Decodes and writes the samples anew: gray, RGB or a palette, with the
// alpha data interleaved when there is any, and the output resolution as
// pixels per metre.
int GS_PNGImage::writePng(std::iostream& out)
{
    if (const int decoded = decodeForConvert(); decoded != 0)
        return decoded;
    const GS_ColorSpace space = grafData.colorSpace;
    int colorType = 0;
    int samples = 1;
    // The spaces with alpha start as plain gray or RGB; the alpha flag is added below only if
    // usable alpha data exists. Spaces PNG cannot express, such as CMYK, end with 113.
    switch (space) {
    case GS_CS_GRAY:
    case GS_CS_GRAY_ALPHA:
        colorType = PNG_COLOR_TYPE_GRAY;
        break;
    case GS_CS_RGB:
    case GS_CS_RGB_ALPHA:
        colorType = PNG_COLOR_TYPE_RGB;
        samples = 3;
        break;
    case GS_CS_INDEXED:
        colorType = PNG_COLOR_TYPE_PALETTE;
        break;
    default:
        return MakeErrCode(113);
    }
    const int bits = grafData.bitsPerComponent;
    // pngWriteImageRows adds exactly one alpha byte to each pixel, so alpha goes along only with
    // 8-bit gray or RGB samples; at other depths the image is written without it.
    const bool withAlpha = grafData.alphaData && colorType != PNG_COLOR_TYPE_PALETTE && bits == 8
        && grafData.alphaDataSize >= int64_t(columns) * rows;
    if (withAlpha)
        colorType |= PNG_COLOR_MASK_ALPHA;
    // Rows are rounded up to whole bytes: 10 columns of 1 bit need (10 + 7) / 8 = 2 bytes, 10
    // columns of 8-bit RGB need 30.
    const size_t inRow = size_t((int64_t(columns) * samples * bits + 7) / 8);
    // The rows are handed to libpng straight from imageData, so all of them must be there before
    // anything is written.
    if (int64_t(inRow) * rows > grafData.imageDataSize)
        return MakeErrCode(8);

    GS_PNG handle(true);
    if (!handle.isSuccess())
        return MakeErrCode(115);
    png_structp png = handle.getPng();
    png_infop info = handle.getInfo();
    pngBindOutput(png, &out);
    png_set_IHDR(png, info, png_uint_32(columns), png_uint_32(rows), bits, colorType,
                 interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    std::vector<png_color> entries;
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        // PNG allows 256 palette entries at most, and the colour map must hold three bytes for
        // each entry used; with 200 entries that is 600 bytes.
        const uint32_t count = std::min<uint32_t>(grafData.paletteEntryCount, 256);
        if (count == 0 || grafData.colorMapSize < count * 3)
            return MakeErrCode(8);
        entries.resize(count);
        for (uint32_t i = 0; i < count; ++i)
            entries[i] = { grafData.colorMap[3 * i], grafData.colorMap[3 * i + 1],
                           grafData.colorMap[3 * i + 2] };
        png_set_PLTE(png, info, entries.data(), int(count));
    }
    png_set_pHYs(png, info, png_uint_32(getConvertResolutionDPMX()),
                 png_uint_32(getConvertResolutionDPMY()), PNG_RESOLUTION_METER);
    png_set_compression_level(png, pngCompressLevel);
    // Zero leaves the choice of row filters to libpng.
    if (pngFilterType != 0)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, pngFilterType);
    // Header, palette, resolution and compression settings must all be made before this call,
    // which writes the chunks that precede the image data.
    if (!pngWriteInfo(png, info))
        return MakeErrCode(115, "cannot write");
    if (!pngWriteImageRows(png, info, grafData.imageData, size_t(inRow), rows, columns, samples,
                           withAlpha ? grafData.alphaData : nullptr, interlace))
        return MakeErrCode(115, "cannot write");
    return 0;
}

int GS_PNGImage::gl_ConvertToJPEG(std::iostream& out, int quality)
{
    return guarded([&] { return writeJpeg(out, quality); });
}

int GS_PNGImage::writeJpeg(std::iostream& out, int quality)
{
    if (const int decoded = decodeForConvert(); decoded != 0)
        return decoded;
    int space = JPEG_CS_RGB;
    // Gray goes out as one component and palette images as RGB, since JPEG has no palette. Any
    // alpha data stays behind in grafData.
    if (grafData.colorSpace == GS_CS_GRAY || grafData.colorSpace == GS_CS_GRAY_ALPHA) {
        if (const int r = ConvGrayBits(8); r != 0)
            return r;
        space = JPEG_CS_GRAY;
    } else if (grafData.colorSpace == GS_CS_INDEXED) {
        if (const int r = MakeRGBFromIndex(); r != 0)
            return r;
    }
    const int64_t pixels = int64_t(columns) * rows;
    const int components = pixels > 0 ? int(grafData.imageDataSize / pixels) : 0;
    // Only one or three bytes a pixel match the two colour spaces chosen above; 16-bit RGB, for
    // instance, would give 6 and is refused.
    if (components != 1 && components != 3)
        return MakeErrCode(113);
    int xDensity = getConvertResolutionDPIX();
    int yDensity = getConvertResolutionDPIY();
    int unit = 1;
    // A resolution set in inches or centimetres replaces the computed one only if both directions
    // are positive. In the JPEG header unit 1 means dots per inch and 2 dots per centimetre, so
    // the values need no conversion.
    if (resolutionUnit == GS_RES_INCH || resolutionUnit == GS_RES_CENTIMETER) {
        if (resolutionX > 0 && resolutionY > 0) {
            xDensity = resolutionX;
            yDensity = resolutionY;
            unit = resolutionUnit == GS_RES_INCH ? 1 : 2;
        }
    }
    jpegWriteToStream(grafData.imageData, columns, rows, components, space, quality, &out,
                      xDensity, yDensity, unit, false, jpegProgression != 0);
    return 0;
}

} // namespace KwGraphicService_NS
