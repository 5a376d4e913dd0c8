// The TIFF image written as JPEG, JPEG 2000, PNG, BMP or TIFF: each
// converter decodes the directory, brings the samples into a colour space
// the target takes and hands them to that format's writer.

#include "GSTiffImage.h"

#include "GSBmpBuild.h"
#include "GSPngLib.h"

#include <KwGraphicService/GSPng.h>

#include <Codec/FtFilter.h>
#include <Codec/JpegAdapter.h>

#include <iostream>
#include <vector>

namespace KwGraphicService_NS {

// param is the quality for JPEG and JPEG 2000, is passed on for TIFF and is ignored for PNG and
// BMP. A type without a case writes nothing and answers 0.
int GS_TIFFImage::gl_ImageConvert(std::iostream& out, IMAGE_CONVERT_TYPE type, int param)
{
    switch (type) {
    case TIFF_TO_JPEG:
        return gl_ConvertToJPEG(out, param);
    case TIFF_TO_PNG:
        return gl_ConvertToPNG(out);
    case TIFF_TO_JPEG2K:
        return gl_ConvertToJPEG2K(out, param);
    case TIFF_TO_BMP:
        return gl_ConvertToBMP(out);
    case TIFF_TO_BMP_ALPHA:
        return gl_ConvertToBMPWithAlpha(out);
    case TIFF_TO_TIFF:
        return gl_ConvertToTIFF(out, param);
    default:
        return 0;
    }
}

int GS_TIFFImage::gl_ConvertToJPEG(std::iostream& out, int quality)
{
    // The work sits in a separate write method so that guarded can skip it after a failed header
    // and turn its exceptions into codes; the other converters follow the same pattern.
    return guarded([&] { return writeJpeg(out, quality); });
}

int GS_TIFFImage::gl_ConvertToJPEG2K(std::iostream& out, int param)
{
    return guarded([&] { return writeJpeg2K(out, param); });
}

int GS_TIFFImage::gl_ConvertToPNG(std::iostream& out)
{
    return guarded([&] { return writePng(out); });
}

int GS_TIFFImage::gl_ConvertToBMP(std::iostream& out)
{
    return guarded([&] { return writeBmp(out, false); });
}

int GS_TIFFImage::gl_ConvertToBMPWithAlpha(std::iostream& out)
{
    return guarded([&] { return writeBmp(out, true); });
}

int GS_TIFFImage::gl_ConvertToTIFF(std::iostream& out, int param)
{
    return guarded([&] { return writeTiff(out, param); });
}

// Decodes, then turns CMYK, YCbCr, Lab and LogLuv (those the target names)
// into RGB, palette indices into RGB triples and, with widenGray, packed
// gray into bytes.
int GS_TIFFImage::convertSamplesTo(GS_ColorSpace target, bool widenGray)
{
    if (const int decoded = decodeAt8Bits(); decoded != 0)
        return decoded;
    const GS_ColorSpace space = grafData.colorSpace;
    if (space == GS_CS_CMYK || space == GS_CS_YCBCR || space == GS_CS_LAB
        || space == GS_CS_LOGLUV) {
        // Lab and LogLuv become RGB whatever the target. CMYK and YCbCr do so just for an RGB
        // target, so a call with GS_CS_CMYK leaves both as decoded.
        if (target == GS_CS_RGB || space == GS_CS_LAB || space == GS_CS_LOGLUV)
            return ConvertColorSpace(space, GS_CS_RGB);
        return 0;
    }
    if (space == GS_CS_INDEXED && target != GS_CS_INDEXED)
        return MakeRGBFromIndex();
    // Gray of 8 bits or more is left alone, so callers that need exactly one byte per pixel must
    // still check.
    if (space == GS_CS_GRAY && widenGray && grafData.bitsPerComponent < 8)
        return ConvGrayBits(8);
    return 0;
}

// Pixels per metre for the written file: the resolution set for output in
// its unit (39.44 to the inch), else the source's.
int GS_TIFFImage::dotsPerMetre(bool x) const
{
    // 300 to the inch gives 11832 and 118 to the centimetre 11800. An unset or unknown resolution
    // leaves less than 1 and falls back to the source's, where hDpi serves x and wDpi serves y.
    const int32_t value = x ? resolutionX : resolutionY;
    double perMetre = 0;
    if (resolutionUnit == GS_RES_INCH)
        perMetre = value * 39.44;
    else if (resolutionUnit == GS_RES_CENTIMETER)
        perMetre = value * 100.0;
    else if (resolutionUnit == GS_RES_METER)
        perMetre = value;
    if (perMetre < 1)
        perMetre = (x ? hDpi : wDpi) * 39.44;
    return int(perMetre);
}

int GS_TIFFImage::writeJpeg(std::iostream& out, int quality)
{
    // CMYK and YCbCr stay as they are; the rest becomes gray or RGB.
    if (const int r = convertSamplesTo(GS_CS_CMYK, true); r != 0)
        return r;
    const int64_t pixels = int64_t(columns) * rows;
    // Derived from the buffer: 15000 bytes for 100 x 50 pixels make 3 components. An image without
    // pixels gives 0 and is refused below with 113.
    const int components = pixels > 0 ? int(grafData.imageDataSize / pixels) : 0;
    const GS_ColorSpace space = grafData.colorSpace;
    // The samples must reach the writer with zero meaning white. The flag changes together with
    // the data so that it goes on describing them.
    if (space == GS_CS_CMYK && !zeroIsWhite) {
        InvertImageData();
        zeroIsWhite = true;
    }
    // Gray is 1, YCbCr 3, CMYK 4, and whatever else is left counts as RGB, 2.
    const int kind = space == GS_CS_GRAY ? 1 : space == GS_CS_CMYK ? 4 : space == GS_CS_YCBCR ? 3 : 2;
    // jpegWriteToStream is given no buffer length, so this check is what ties the buffer to
    // columns, rows and components.
    if ((kind == 1 && components != 1) || (kind == 4 && components != 4)
        || ((kind == 2 || kind == 3) && components != 3))
        return MakeErrCode(113);
    int xDensity = 0;
    int yDensity = 0;
    int unit = 0;
    if (resolutionUnit == GS_RES_INCH || resolutionUnit == GS_RES_CENTIMETER) {
        xDensity = resolutionX;
        yDensity = resolutionY;
        unit = resolutionUnit;
    } else if (resolutionUnit == GS_RES_METER) {
        // Values per metre are turned into values per inch to go with unit 1: 12000 / 39.44
        // becomes 304.
        xDensity = int(resolutionX / 39.44);
        yDensity = int(resolutionY / 39.44);
        unit = 1;
    }
    // Without a unit the source's resolution is written. A unit that matches none of the tests
    // leaves all three values at 0.
    if (resolutionUnit == GS_RES_NONE) {
        xDensity = int(hDpi);
        yDensity = int(wDpi);
        unit = 1;
    } else if (unit != 0) {
        if (xDensity <= 0)
            xDensity = int(hDpi);
        if (yDensity <= 0)
            yDensity = int(wDpi);
    }
    if (jpegWriteToStream(grafData.imageData, columns, rows, components, kind, quality, &out,
                          xDensity, yDensity, unit, false, jpegProgression != 0)
        != 0)
        return MakeErrCode(2, "cannot write the JPEG file");
    return 0;
}

int GS_TIFFImage::writeJpeg2K(std::iostream& out, int quality)
{
    if (const int r = convertSamplesTo(GS_CS_CMYK, true); r != 0)
        return r;
    // One byte per gray sample is required here; deeper gray, which convertSamplesTo leaves alone,
    // ends with 113.
    if (grafData.colorSpace == GS_CS_GRAY && grafData.bitsPerComponent != 8)
        return MakeErrCode(113);
    const int64_t pixels = int64_t(columns) * rows;
    FtCMemBlockTD source;
    FtCMemBlockTD encoded;
    if (FtMemInit(source, grafData.imageDataSize) != 0
        || FtMemWriteData(source, grafData.imageData, grafData.imageDataSize) != 0) {
        // Cleared here too, because the first call may have succeeded before the second failed.
        FtMemClear(source);
        return MakeErrCode(1);
    }
    // Turns the block from writing to reading before the encoder consumes it.
    FtMemRewind(source, FT_MODE_READ);
    FilterPropWithCSTD prop;
    prop.filterType = FT_JPX;
    prop.para.columns = columns;
    prop.para.rows = rows;
    prop.para.quality = quality;
    prop.para.colors = pixels > 0 ? int32_t(grafData.imageDataSize / pixels) : 0;
    prop.para.jpxValueA = dotsPerMetre(true);
    prop.para.jpxValueB = dotsPerMetre(false);
    const GS_ColorSpace space = grafData.colorSpace;
    // The cast relies on both enumerations giving these four colour spaces the same values; any
    // other space is declared as RGB.
    prop.colorCode = space == GS_CS_GRAY || space == GS_CS_CMYK || space == GS_CS_YCBCR
            || space == GS_CS_LAB
        ? FtColorCode(space)
        : FT_CS_RGB;
    const int result = FtEncodeJPX(source, encoded, prop);
    FtMemClear(source);
    if (result != 0) {
        // The encoder may have filled part of the block before failing, so it is cleared on this
        // path as well.
        FtMemClear(encoded);
        return MakeErrCode(2, "cannot write the JPEG 2000 file");
    }
    out.write(reinterpret_cast<const char*>(encoded.buffer), encoded.length);
    // Comes after the write, which still reads from the block's buffer.
    FtMemClear(encoded);
    return out.good() ? 0 : MakeErrCode(2, "cannot write");
}

int GS_TIFFImage::writePng(std::iostream& out)
{
    // Decodes directly instead of through convertSamplesTo, because PNG can keep palette indices
    // and packed gray.
    if (const int decoded = decodeAt8Bits(); decoded != 0)
        return decoded;
    GS_ColorSpace space = grafData.colorSpace;
    if (space == GS_CS_CMYK || space == GS_CS_YCBCR || space == GS_CS_LAB
        || space == GS_CS_LOGLUV) {
        if (const int r = ConvertColorSpace(space, GS_CS_RGB); r != 0)
            return r;
        // The conversion changed the record's colour space, and the choice of colour type below
        // depends on the new one.
        space = grafData.colorSpace;
    }
    // Gray that still has the file's own depth is written at that depth; if decoding changed it,
    // it is brought to 8 bits.
    if (space == GS_CS_GRAY && grafData.bitsPerComponent != tiffBitsPerSample) {
        if (const int r = ConvGrayBits(8); r != 0)
            return r;
    }
    int colorType = 0;
    int samples = 1;
    if (space == GS_CS_GRAY)
        colorType = PNG_COLOR_TYPE_GRAY;
    else if (space == GS_CS_RGB) {
        colorType = PNG_COLOR_TYPE_RGB;
        samples = 3;
    } else if (space == GS_CS_INDEXED)
        colorType = PNG_COLOR_TYPE_PALETTE;
    else
        return MakeErrCode(113);
    const int bits = grafData.bitsPerComponent;
    // Rows are rounded up to whole bytes: 10 pixels of 1 bit take 2. The row writer gets no buffer
    // length, so data too short for all rows must be refused here.
    const int64_t rowBytes = (int64_t(columns) * samples * bits + 7) / 8;
    if (rowBytes * rows > grafData.imageDataSize)
        return MakeErrCode(8);
    // Alpha is written just beside 8-bit gray or RGB and when it has a byte for each pixel;
    // otherwise the image goes out without it. samples does not count it, since it is passed as a
    // separate plane.
    const bool withAlpha = grafData.alphaData && colorType != PNG_COLOR_TYPE_PALETTE && bits == 8
        && grafData.alphaDataSize >= int64_t(columns) * rows;
    if (withAlpha)
        colorType |= PNG_COLOR_MASK_ALPHA;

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
    if (space == GS_CS_INDEXED) {
        // A PNG palette holds at most 256 entries. Each needs three bytes in the colour map, so 16
        // entries need 48, and a shorter map ends with 8.
        const uint32_t count = std::min<uint32_t>(grafData.paletteEntryCount, 256);
        if (count == 0 || grafData.colorMapSize < count * 3)
            return MakeErrCode(8);
        for (uint32_t i = 0; i < count; ++i)
            entries.push_back({ grafData.colorMap[3 * i], grafData.colorMap[3 * i + 1],
                                grafData.colorMap[3 * i + 2] });
        png_set_PLTE(png, info, entries.data(), int(count));
    }
    png_set_pHYs(png, info, png_uint_32(dotsPerMetre(true)), png_uint_32(dotsPerMetre(false)),
                 PNG_RESOLUTION_METER);
    png_set_compression_level(png, pngCompressLevel);
    if (space != GS_CS_INDEXED)
        png_set_compression_mem_level(png, 9);
    // With 0 the choice of row filters is left to libpng.
    if (pngFilterType != 0)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, pngFilterType);
    // The header and palette set above go out here, so they must be complete; the byte swap is a
    // transformation of the rows and is set afterwards.
    if (!pngWriteInfo(png, info))
        return MakeErrCode(115, "cannot write");
    // 16-bit samples are in the machine's order.
    if (bits == 16)
        png_set_swap(png);
    if (!pngWriteImageRows(png, info, grafData.imageData, size_t(rowBytes), rows, columns, samples,
                           withAlpha ? grafData.alphaData : nullptr, interlace))
        return MakeErrCode(115, "cannot write");
    return 0;
}

int GS_TIFFImage::writeBmp(std::iostream& out, bool keepAlpha)
{
    // Remembers that the source was indexed, which keeps the alpha plane out of the plain build
    // below.
    const bool indexed = colorSpace == GS_CS_INDEXED;
    if (const int decoded = decodeAt8Bits(); decoded != 0)
        return decoded;
    GS_ColorSpace space = grafData.colorSpace;
    // After these branches the samples are RGB or 8-bit gray, so the component count below comes
    // from whole bytes per pixel.
    if (space == GS_CS_CMYK || space == GS_CS_YCBCR || space == GS_CS_LAB
        || space == GS_CS_LOGLUV) {
        if (const int r = ConvertColorSpace(space, GS_CS_RGB); r != 0)
            return r;
    } else if (space == GS_CS_INDEXED) {
        if (const int r = MakeRGBFromIndex(); r != 0)
            return r;
    } else if (space == GS_CS_GRAY && grafData.bitsPerComponent != 8) {
        if (const int r = ConvGrayBits(8); r != 0)
            return r;
    }
    const int64_t pixels = int64_t(columns) * rows;
    const int components = pixels > 0 ? int(grafData.imageDataSize / pixels) : 0;
    // A plane with less than one byte per pixel is treated as absent, so that the builders do not
    // read past it.
    const uint8_t* alpha = grafData.alphaData && grafData.alphaDataSize >= pixels
        ? grafData.alphaData
        : nullptr;
    std::vector<uint8_t> file;
    int size = 0;
    // When alpha is to be kept but no usable plane exists, the plain build runs with a null alpha.
    // Otherwise it receives the plane, unless the source was indexed.
    if (keepAlpha && alpha)
        size = buildBmpWithAlpha(grafData.imageData, alpha, columns, rows, dotsPerMetre(true),
                                 dotsPerMetre(false), components, file);
    else
        size = buildBmpFile(grafData.imageData, grafData.imageDataSize,
                            keepAlpha || indexed ? nullptr : alpha, 8, columns, rows,
                            dotsPerMetre(true), dotsPerMetre(false), components, file);
    // The builder's -2 is reported as 1, and any other result that is not a positive size as 113.
    // The file is built in memory first, so both leave out untouched.
    if (size == -2)
        return MakeErrCode(1);
    if (size <= 0)
        return MakeErrCode(113);
    out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
    return out.good() ? 0 : MakeErrCode(2, "cannot write");
}

int GS_TIFFImage::writeTiff(std::iostream& out, int param)
{
    if (const int decoded = decodeAt8Bits(); decoded != 0)
        return decoded;
    const GS_ColorSpace space = grafData.colorSpace;
    if (space == GS_CS_CMYK || space == GS_CS_YCBCR || space == GS_CS_LAB
        || space == GS_CS_LOGLUV) {
        // The writer at the end gets RGB for all four of these spaces, and for indexed images
        // through the last branch. Gray below 8 bits stays packed unless expandGrayOpt is set.
        if (const int r = ConvertColorSpace(space, GS_CS_RGB); r != 0)
            return r;
    } else if (space == GS_CS_GRAY && grafData.bitsPerComponent < 8 && expandGrayOpt) {
        if (const int r = ConvGrayBits(8); r != 0)
            return r;
    } else if (space == GS_CS_INDEXED) {
        if (const int r = MakeRGBFromIndex(); r != 0)
            return r;
    }
    return gl_Bmp2Tiff(out, param);
}

} // namespace KwGraphicService_NS
