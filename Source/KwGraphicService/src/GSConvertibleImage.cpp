/*
 * Turns a decoded image into a JPEG, JPEG 2000, BMP, PNG or TIFF stream, or passes the source
 * bytes through unchanged. The methods share grafData, columns and rows: a converter run by
 * converting decodes first, then reshapes the record with the gray, palette or RGB steps, and then
 * hands it to one writer. Sample counts, colour codes and PNG forms describe the record as it is
 * at that moment, so they are to be worked out after the last reshaping step. A reshaping step
 * with nothing to do returns 0 like one that succeeded, so steps can be chained without testing
 * the colour space first.
 */
#include "GSConvertibleImage.h"

#include "GSBmpBuild.h"
#include "GSPngLib.h"
#include "GSStreamReader.h"

#include <KwGraphicService/GSPng.h>

#include <Codec/FtFilter.h>
#include <Codec/FtMemBlock.h>
#include <Codec/JpegAdapter.h>

#include <algorithm>
#include <cstdio>
#include <ostream>

namespace KwGraphicService_NS {

namespace {

// The factor between inches and metres that converted files have always
// been written with (one inch is 39.37 of them per metre; files written
// by earlier versions carry this one, and their readers expect it).
constexpr double kConvertDotsPerInchMetre = 39.44;

// The fraction is cut off, not rounded, so 118.9 gives 118. The negated test also sends NaN to 0,
// and values from INT32_MAX up are held there, because converting an out-of-range double to int is
// undefined.
int convertTruncated(double value)
{
    if (!(value > 0))
        return 0;
    return value >= double(INT32_MAX) ? INT32_MAX : int(value);
}

} // namespace

int GS_ConvertibleImage::converting(const std::function<int()>& converter)
{
    const bool keepZeroIsWhite = zeroIsWhite;
    const int result = guarded(converter);
    zeroIsWhite = keepZeroIsWhite;
    return result;
}

int GS_ConvertibleImage::decodeForConvert()
{
    // The option is switched off for this one decode and put back before the result is returned,
    // so a decode that returns an error restores it as well.
    const bool keep16 = bpc16Opt;
    bpc16Opt = false;
    const int decoded = gl_DecodeImage(false);
    bpc16Opt = keep16;
    return decoded;
}

int GS_ConvertibleImage::widenGray()
{
    // Packed gray needs this step before the JPEG and JPEG 2000 writers, which expect a whole byte
    // for each sample. Samples of 8 bits or more are left as they are.
    if ((grafData.colorSpace == GS_CS_GRAY || grafData.colorSpace == GS_CS_BILEVEL)
        && grafData.bitsPerComponent < 8)
        return ConvGrayBits(8);
    return 0;
}

int GS_ConvertibleImage::expandPalette()
{
    return grafData.colorSpace == GS_CS_INDEXED ? MakeRGBFromIndex() : 0;
}

int GS_ConvertibleImage::convertToRgb(std::initializer_list<GS_ColorSpace> spaces)
{
    const GS_ColorSpace current = grafData.colorSpace;
    // A space outside the list is no error: the record stays as it is and 0 comes back, so a
    // caller cannot take 0 to mean that the record is now RGB.
    if (std::find(spaces.begin(), spaces.end(), current) == spaces.end())
        return 0;
    return ConvertColorSpace(current, GS_CS_RGB);
}

int GS_ConvertibleImage::recordComponents() const
{
    // Gray is answered without the division because packed samples would spoil it: 16 bilevel
    // pixels fill 2 bytes, and 2 / 16 is 0.
    if (grafData.colorSpace == GS_CS_GRAY || grafData.colorSpace == GS_CS_BILEVEL)
        return 1;
    const int64_t pixels = int64_t(columns) * rows;
    // 100 x 10 pixels in 4000 bytes give 4. An empty image gives 0, which the JPEG and JPEG 2000
    // writers refuse with code 113.
    return pixels > 0 ? int(grafData.imageDataSize / pixels) : 0;
}

GS_ConvertibleImage::JpegDensity GS_ConvertibleImage::jpegDensity(bool unknownUnitZero) const
{
    const int sourceX = convertTruncated(hDpi);
    const int sourceY = convertTruncated(wDpi);
    JpegDensity d;
    // In a JFIF header unit 1 means dots per inch, 2 dots per centimetre, and 0 only a pixel
    // aspect ratio. Each axis falls back to the source on its own, so X can be set while Y is left
    // at 0.
    switch (resolutionUnit) {
    case GS_RES_INCH:
        d = { resolutionX > 0 ? resolutionX : sourceX, resolutionY > 0 ? resolutionY : sourceY, 1 };
        break;
    case GS_RES_CENTIMETER:
        // A missing value is the source's resolution in the same unit.
        d = { resolutionX > 0 ? resolutionX : convertTruncated(hDpi / 2.54),
              resolutionY > 0 ? resolutionY : convertTruncated(wDpi / 2.54), 2 };
        break;
    // JFIF has no code for the metre, so the value is turned into dots per inch: 11811 / 39.44 is
    // 299.47, cut to 299.
    case GS_RES_METER:
        d = { resolutionX > 0 ? convertTruncated(resolutionX / kConvertDotsPerInchMetre) : sourceX,
              resolutionY > 0 ? convertTruncated(resolutionY / kConvertDotsPerInchMetre) : sourceY,
              1 };
        break;
    case GS_RES_NONE:
        d = { sourceX, sourceY, 1 };
        break;
    default:
        d = { unknownUnitZero ? 0 : sourceX, unknownUnitZero ? 0 : sourceY, 0 };
        break;
    }
    return d;
}

namespace {

// A positive value in a known unit wins; 0, a negative value or another unit falls through to the
// source's dpi. 300 dots per inch become 300 * 39.44 = 11832 per metre, and 118 per centimetre
// become 11800.
int convertDotsPerMetre(GS_ResolutionUnit unit, int32_t value, float dpi)
{
    if (value > 0) {
        switch (unit) {
        case GS_RES_INCH:
            return convertTruncated(value * kConvertDotsPerInchMetre);
        case GS_RES_CENTIMETER:
            // The product is formed as a double so that a large value is held at INT32_MAX by
            // convertTruncated instead of overflowing int.
            return convertTruncated(double(value) * 100);
        case GS_RES_METER:
            return value;
        default:
            break;
        }
    }
    return convertTruncated(dpi * kConvertDotsPerInchMetre);
}

} // namespace

int GS_ConvertibleImage::dotsPerMetreX() const
{
    return convertDotsPerMetre(resolutionUnit, resolutionX, hDpi);
}

int GS_ConvertibleImage::dotsPerMetreY() const
{
    return convertDotsPerMetre(resolutionUnit, resolutionY, wDpi);
}

int GS_ConvertibleImage::jpegColorCode() const
{
    switch (grafData.colorSpace) {
    case GS_CS_GRAY:
        return JPEG_CS_GRAY;
    case GS_CS_YCBCR:
        return JPEG_CS_YCBCR;
    case GS_CS_CMYK:
        return JPEG_CS_CMYK;
    case GS_CS_YCCK:
        return JPEG_CS_YCCK;
    default:
        return JPEG_CS_RGB;
    }
}

int GS_ConvertibleImage::writeJpegTarget(std::ostream& out, int components, int colorCode,
                                         int quality, const JpegDensity& density)
{
    if (components != 1 && components != 3 && components != 4)
        return MakeErrCode(113, "no JPEG form for these samples");
    // The encoder gets a pointer and dimensions but no buffer length, so the size has to be
    // checked here. The product is taken in 64 bits, as columns times rows can exceed int.
    if (!grafData.imageData
        || grafData.imageDataSize < int64_t(columns) * rows * components)
        return MakeErrCode(8);
    const int result = jpegWriteToStream(grafData.imageData, columns, rows, components, colorCode,
                                         quality, &out, density.x, density.y, density.unit, false,
                                         jpegProgression != 0);
    if (result != 0)
        return MakeErrCode(115, "the JPEG encoder failed");
    return out.good() ? 0 : MakeErrCode(115, "cannot write");
}

int GS_ConvertibleImage::writeJp2Target(std::ostream& out, int components, int colorCode,
                                        int quality, int dpmX, int dpmY)
{
    if (components != 1 && components != 3 && components != 4)
        return MakeErrCode(113, "no JPEG 2000 form for these samples");
    if (!grafData.imageData
        || grafData.imageDataSize < int64_t(columns) * rows * components)
        return MakeErrCode(8);
    // The source block points at the record's samples: it is never cleared.
    FtCMemBlockTD source;
    source.buffer = grafData.imageData;
    source.length = grafData.imageDataSize;
    source.capacity = grafData.imageDataSize;
    FtCMemBlockTD coded;
    FtMemInit(coded, 0);
    FilterPropWithCSTD prop;
    prop.filterType = FT_JPX;
    prop.para.columns = columns;
    prop.para.rows = rows;
    prop.para.quality = quality;
    prop.para.colors = components;
    prop.para.jpxValueA = dpmX;
    prop.para.jpxValueB = dpmY;
    prop.colorCode = colorCode;
    const int result = FtEncodeStream(source, coded, prop, FT_BUF_COMPLETE);
    int answer = 0;
    // An encoder that reports success but yields no bytes counts as a failure too, so an empty
    // result is not passed off as a file.
    if (result != 0 || coded.length <= 0) {
        char detail[64];
        std::snprintf(detail, sizeof detail, "the JPEG 2000 encoder failed (%d)", result);
        answer = MakeErrCode(115, detail);
    } else {
        answer = writeBytes(out, coded.buffer, size_t(coded.length));
    }
    // Both branches come through here, so the coded block is released whether or not the write
    // succeeded. It must stay after writeBytes, which reads from that block.
    FtMemClear(coded);
    return answer;
}

int GS_ConvertibleImage::writeBmpTarget(std::ostream& out, const uint8_t* alpha, bool keepAlpha,
                                        int components, int dpmX, int dpmY)
{
    const int64_t pixels = int64_t(columns) * rows;
    // Alpha needs one byte for each pixel; a shorter plane is dropped and the image written
    // without it, rather than read past its end.
    if (alpha && grafData.alphaDataSize < pixels)
        alpha = nullptr;
    std::vector<uint8_t> file;
    const int size = keepAlpha && alpha
        ? buildBmpWithAlpha(grafData.imageData, alpha, columns, rows, dpmX, dpmY, components, file)
        : buildBmpFile(grafData.imageData, grafData.imageDataSize, alpha,
                       grafData.bitsPerComponent, columns, rows, dpmX, dpmY, components, file);
    // -2 is told apart from the other failures and gives the general code 115, while 0 or another
    // negative size is reported as samples that fit no BMP form.
    if (size == -2)
        return MakeErrCode(115);
    if (size <= 0)
        return MakeErrCode(113, "no BMP form for these samples");
    return writeBytes(out, file.data(), file.size());
}

// Depth, data size and palette are checked before the libpng handle is made, so a record refused
// there leaves nothing in out. A colour type other than RGB counts as one sample a pixel.
int GS_ConvertibleImage::writePngTarget(std::ostream& out, const PngForm& form, int dpmX,
                                        int dpmY)
{
    const int samples = form.colorType == PNG_COLOR_TYPE_RGB ? 3 : 1;
    const int bits = form.bitDepth;
    if (bits != 1 && bits != 2 && bits != 4 && bits != 8)
        return MakeErrCode(113, "no PNG form for these samples");
    // PNG rows end on whole bytes: 10 pixels of 1 bit take (10 + 7) / 8 = 2 bytes, and 10 RGB
    // pixels of 8 bits take 30. This is also the stride given to pngWriteImageRows, so the
    // record's rows must be packed the same way.
    const int64_t rowBytes = (int64_t(columns) * samples * bits + 7) / 8;
    if (!grafData.imageData || rowBytes * rows > grafData.imageDataSize)
        return MakeErrCode(8);
    std::vector<png_color> entries;
    if (form.colorType == PNG_COLOR_TYPE_PALETTE) {
        // A palette may hold no more entries than the depth can address, 16 at 4 bits for example,
        // so surplus ones are cut. The colour map must have 3 bytes for each entry kept.
        const uint32_t count = std::min<uint32_t>(grafData.paletteEntryCount, 1u << bits);
        if (count == 0 || grafData.colorMapSize < count * 3)
            return MakeErrCode(8);
        entries.resize(count);
        for (uint32_t i = 0; i < count; ++i)
            entries[i] = { grafData.colorMap[3 * i], grafData.colorMap[3 * i + 1],
                           grafData.colorMap[3 * i + 2] };
    }
    GS_PNG handle(true);
    if (!handle.isSuccess())
        return MakeErrCode(115);
    png_structp png = handle.getPng();
    png_infop info = handle.getInfo();
    pngBindOutput(png, &out);
    png_set_IHDR(png, info, png_uint_32(columns), png_uint_32(rows), bits, form.colorType,
                 interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    if (!entries.empty()) {
        png_set_PLTE(png, info, entries.data(), int(entries.size()));
        if (!form.transparency.empty()) {
            // A tRNS chunk may not list more alpha values than the palette has entries. When it
            // lists fewer, the PNG standard treats the remaining entries as opaque.
            const size_t count = std::min(form.transparency.size(), entries.size());
            png_set_tRNS(png, info, form.transparency.data(), int(count), nullptr);
        }
    }
    png_set_pHYs(png, info, png_uint_32(dpmX), png_uint_32(dpmY), PNG_RESOLUTION_METER);
    // Compression and filter settings have to be in place before the image rows are compressed, so
    // they are made ahead of pngWriteInfo.
    png_set_compression_level(png, pngCompressLevel);
    if (form.memLevel9)
        png_set_compression_mem_level(png, 9);
    if (pngFilterType != 0)
        png_set_filter(png, PNG_FILTER_TYPE_BASE, pngFilterType);
    if (!pngWriteInfo(png, info))
        return MakeErrCode(115, "the PNG writer failed");
    if (!pngWriteImageRows(png, info, grafData.imageData, size_t(rowBytes), rows, columns, samples,
                           nullptr, interlace))
        return MakeErrCode(115, "the PNG writer failed");
    return out.good() ? 0 : MakeErrCode(115, "cannot write");
}

int GS_ConvertibleImage::writeTiffTarget(std::iostream& out, int param)
{
    return gl_Bmp2Tiff(out, param);
}

int GS_ConvertibleImage::copySource(std::ostream& out, int64_t from)
{
    GS_StreamReader& in = *streamReader;
    // The reading position is noted here and restored after the loop, so the reader can go on
    // where it was. A from equal to the end is valid and copies nothing.
    const int64_t here = position();
    const int64_t end = in.size();
    if (end < 0 || from < 0 || from > end)
        return MakeErrCode(3);
    in.seek(from, 0);
    char piece[4096];
    for (int64_t at = from; at < end;) {
        // The last piece is shorter: 10000 bytes go as 4096, 4096 and 1808.
        const size_t n = size_t(std::min<int64_t>(sizeof piece, end - at));
        in.read(piece, 1, n);
        out.write(piece, std::streamsize(n));
        at += int64_t(n);
    }
    in.seek(here, 0);
    return out.good() ? 0 : MakeErrCode(115, "cannot write");
}

int GS_ConvertibleImage::writeBytes(std::ostream& out, const uint8_t* bytes, size_t count)
{
    out.write(reinterpret_cast<const char*>(bytes), std::streamsize(count));
    return out.good() ? 0 : MakeErrCode(115, "cannot write");
}

} // namespace KwGraphicService_NS
