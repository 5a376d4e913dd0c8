// The current data of any raster image written as TIFF: the plain writer
// (gray, palette, RGB, with alpha as an extra sample, a page of a
// multi-page file when asked), CMYK TIFF through the colour converter, and
// the output option setters.

#include <KwGraphicService/GSRasterImage.h>

#include "GSBuffers.h"
#include "GSCmykTiff.h"
#include "GSTiffIO.h"

#include <CSConvert/CSCMYConvert.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace KwGraphicService_NS {

namespace {

// The image handed to the TIFF image writer; sizes in pixels and bytes.
struct TiffPageRecord {
    // Both dimensions must be positive for anything to be written; writeTiffPage returns 0 for an
    // empty page without setting a single tag.
    int32_t height = 0;
    int32_t width = 0;
    // Need not be a depth TIFF knows; writeTiffPage rounds it up to the next one it handles.
    uint16_t bitsPerPixel = 0;
    uint16_t compression = COMPRESSION_LZW;
    // Bytes in the alpha plane, which holds one byte a pixel without row padding. A plane shorter
    // than width * height is ignored.
    int64_t alphaSize = 0;
    int32_t pageNumber = 0;
    int32_t pageCount = 0;
    bool multiPage = false;
    // Zero with a palette present means the count is unknown, and a default is taken from the
    // depth.
    uint32_t paletteEntries = 0;
    float xResolution = 72;
    float yResolution = 72;
    // Distance between the starts of two source rows. It may exceed the bytes a TIFF scanline
    // needs; the surplus is dropped.
    int64_t rowBytes = 0;
    int jpegQuality = 75;
    // The three pointers are borrowed: the buffers must stay alive until writeTiffPage returns.
    const uint8_t* pixels = nullptr;
    const uint8_t* palette = nullptr;
    const uint8_t* alpha = nullptr;
};

// Tells whether a palette of RGB triples maps each index to the gray of the same value, so that
// the indices can be written as plain gray. A two-entry black and white palette fails the test,
// because entry 1 is 255 and not 1, and keeps its colour map.
bool isIdentityGrayRamp(const uint8_t* palette, uint32_t entries)
{
    for (uint32_t i = 0; i < entries; ++i) {
        if (palette[3 * i] != i || palette[3 * i + 1] != i || palette[3 * i + 2] != i)
            return false;
    }
    return true;
}

// Writes the record as one directory on an open handle: 0, or 2 when a
// scanline cannot be written.
int writeTiffPage(TIFF* tif, const TiffPageRecord& page)
{
    if (page.width <= 0 || page.height <= 0)
        return 0;
    int bits = page.bitsPerPixel;
    // Depths are rounded up, so 5 becomes 8 and 12 becomes 16. The branches below compare with
    // these exact values.
    bits = bits <= 1 ? 1 : bits <= 2 ? 2 : bits <= 4 ? 4 : bits <= 8 ? 8 : bits <= 16 ? 16 : 24;
    // The row loop reads one alpha byte for each pixel, so a short plane has to be refused here or
    // it would be read past its end.
    const bool hasAlpha = page.alpha && page.alphaSize >= int64_t(page.width) * page.height;
    uint32_t entries = page.paletteEntries;
    if (page.palette && entries == 0)
        entries = bits == 1 ? 2 : bits == 4 ? 16 : 256;
    uint16_t samples = bits == 24 ? 3 : 1;
    if (bits == 24 && hasAlpha) {
        bits = 32;
        samples = 4;
    }
    // One sample carries the whole pixel below 8 bits, and 24 and 32 bits are split into 8-bit
    // samples. 16 bits without alpha is corrected further down.
    uint16_t bitsPerSample = uint16_t(bits < 8 ? bits / samples : 8);
    const bool ccitt = page.compression == COMPRESSION_CCITTFAX3
        || page.compression == COMPRESSION_CCITTFAX4 || page.compression == COMPRESSION_CCITTRLE;
    // The order of the tests matters: colour wins over everything, CCITT data is tagged
    // min-is-white whatever palette it has, and a palette that is only an identity ramp is left
    // out in favour of min-is-black gray.
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    if (bits >= 24)
        photometric = PHOTOMETRIC_RGB;
    else if (ccitt)
        photometric = PHOTOMETRIC_MINISWHITE;
    else if (page.palette && bits <= 8 && !isIdentityGrayRamp(page.palette, std::min(entries, 256u)))
        photometric = PHOTOMETRIC_PALETTE;
    // Alpha becomes one more interleaved sample, so 8-bit data is written as pairs of value and
    // alpha.
    if (hasAlpha && bits == 8)
        samples = 2;
    else if (hasAlpha && bits == 16) {
        // With alpha, a 16-bit pixel is taken as packed 5-6-5 colour and unpacked to four 8-bit
        // samples, which is why bitsPerSample stays 8 here.
        samples = 4;
        photometric = PHOTOMETRIC_RGB;
    }
    if (bits == 16 && !hasAlpha)
        bitsPerSample = 16;

    // These tags describe the layout from which libtiff works out strip and scanline sizes, so
    // they have to be set before those sizes are asked for.
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(page.width));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(page.height));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bitsPerSample);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    if (hasAlpha) {
        // The alpha sample is named as such, so that readers take it as
        // transparency rather than as a colour they do not know.
        const uint16_t kind = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(1), &kind);
    }
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, page.xResolution);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, page.yResolution);
    if (page.multiPage) {
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, uint32_t(FILETYPE_PAGE));
        TIFFSetField(tif, TIFFTAG_PAGENUMBER, uint16_t(page.pageNumber), uint16_t(page.pageCount));
        char name[32];
        std::snprintf(name, sizeof name, "Page %d", page.pageNumber);
        TIFFSetField(tif, TIFFTAG_PAGENAME, name);
    } else {
        TIFFSetField(tif, TIFFTAG_SUBFILETYPE, uint32_t(0));
    }
    std::vector<uint16_t> map;
    if (photometric == PHOTOMETRIC_PALETTE) {
        // Entries past the palette's own are black.
        const size_t size = size_t(1) << bitsPerSample;
        // The map holds all reds, then all greens, then all blues. At 8 bits a sample that is 256
        // entries a colour, 768 words in all.
        map.assign(size * 3, 0);
        for (size_t i = 0; i < std::min<size_t>(entries, size); ++i) {
            // TIFF colour maps are 16 bits wide. Multiplying by 257 repeats the byte in both
            // halves, so 255 becomes 65535 and 128 becomes 32896.
            map[i] = uint16_t(page.palette[3 * i] * 257);
            map[size + i] = uint16_t(page.palette[3 * i + 1] * 257);
            map[2 * size + i] = uint16_t(page.palette[3 * i + 2] * 257);
        }
        TIFFSetField(tif, TIFFTAG_COLORMAP, map.data(), map.data() + size, map.data() + 2 * size);
    }
    // Fails when this libtiff has no such codec. It must come before the predictor and JPEG
    // quality tags, which libtiff knows only once the codec is selected.
    if (!TIFFSetField(tif, TIFFTAG_COMPRESSION, page.compression))
        return 2;
    // Horizontal differencing works on whole-byte samples, so packed 1, 2 and 4-bit data goes
    // without it.
    if (page.compression == COMPRESSION_LZW && bitsPerSample >= 8)
        TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
    // A strip of more rows than the image has confuses libtiff's CCITT
    // decoder at some widths.
    uint32_t rowsPerStrip = std::min(TIFFDefaultStripSize(tif, 0), uint32_t(page.height));
    if (page.compression == COMPRESSION_JPEG) {
        TIFFSetField(tif, TIFFTAG_JPEGQUALITY,
                     page.jpegQuality > 0 && page.jpegQuality <= 100 ? page.jpegQuality : 75);
        // JPEG codes blocks of 8 rows, so strips must hold a multiple of 8: 20 rows become 24.
        // This may exceed the image height, which is allowed for the last strip.
        rowsPerStrip = (rowsPerStrip + 7) / 8 * 8;
    }
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rowsPerStrip);

    // Valid only now that width, samples, depth and compression are set. 100 RGB pixels give 300
    // bytes, 100 one-bit pixels give 13.
    const tmsize_t scanline = TIFFScanlineSize(tif);
    if (scanline <= 0)
        return 2;
    const int64_t width = page.width;
    // Each row is built in this buffer and not passed straight from the source, because libtiff
    // may change the row it is given while encoding, for example when it applies the predictor.
    std::vector<uint8_t> row(size_t(scanline), 0);
    for (int32_t y = 0; y < page.height; ++y) {
        const uint8_t* source = page.pixels + y * page.rowBytes;
        const uint8_t* a = hasAlpha ? page.alpha + y * width : nullptr;
        uint8_t* out = row.data();
        if (!hasAlpha) {
            // The smaller size is copied, so neither buffer is overrun. Ten RGB pixels in a
            // 32-byte source row copy 30 bytes and leave the 2 of padding.
            std::memcpy(out, source, size_t(std::min<int64_t>(scanline, page.rowBytes)));
        } else if (bits == 8) {
            for (int64_t x = 0; x < width; ++x) {
                *out++ = source[x];
                *out++ = a[x];
            }
        } else if (bits == 16) {
            for (int64_t x = 0; x < width; ++x) {
                // Each field is scaled to the full byte range: 0xF81F has red 31, green 0 and blue
                // 31 and comes out as 255, 0, 255.
                const unsigned p = loadWord(source + 2 * x);
                *out++ = uint8_t((p >> 11 & 31) * 255 / 31);
                *out++ = uint8_t((p >> 5 & 63) * 255 / 63);
                *out++ = uint8_t((p & 31) * 255 / 31);
                *out++ = a[x];
            }
        } else {
            for (int64_t x = 0; x < width; ++x) {
                std::memcpy(out, source + 3 * x, 3);
                out[3] = a[x];
                out += 4;
            }
        }
        if (TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) < 0)
            return 2;
    }
    return 0;
}

} // namespace

// Accepts 0 to 9, the range of zlib levels. Any other value returns false and leaves the current
// level in force.
bool GS_RasterImage::setPngCompressLevel(int level)
{
    if (level < 0 || level > 9)
        return false;
    pngCompressLevel = level;
    return true;
}

// The range test relies on NONE being the lowest and ALL the highest enumerator. ALL is stored as
// 8 + 16 + 32 + 64 + 128 = 248, any other type as its own number; a refused type changes nothing.
bool GS_RasterImage::setPngFilterType(GS_PNGFilterType type)
{
    if (type < GS_PNG_FILTER_NONE || type > GS_PNG_FILTER_ALL)
        return false;
    // libpng's mask of all five filters.
    pngFilterType = type == GS_PNG_FILTER_ALL ? 248 : int32_t(type);
    return true;
}

// Decodes with the 16-bit option switched off for this one call. The option is put back before the
// result is returned, so a failed decode does not lose the caller's setting.
int GS_RasterImage::decodeAt8Bits()
{
    const bool keep16 = bpc16Opt;
    bpc16Opt = false;
    const int decoded = gl_DecodeImage(false);
    bpc16Opt = keep16;
    return decoded;
}

// Converts the record where the wanted compression demands it, describes the result in a
// TiffPageRecord and has writeTiffPage write it. The conversions change the record itself, so
// later calls see the converted pixels. CCITT is tested first and therefore takes precedence over
// CMYK output.
int GS_RasterImage::gl_Bmp2Tiff(std::iostream& out, int param)
{
    const GS_CompressionType wanted = tiffCompressionType;
    const bool ccitt = wanted == GS_COMP_CCITT_HUFFMAN || wanted == GS_COMP_CCITT_G3
        || wanted == GS_COMP_CCITT_G4;
    if (ccitt) {
        convertAnyBitTo1Bit();
    } else if (outputCMYKTiff) {
        return gl_convertCMYKTiff(&out, param);
    } else if (wanted == GS_COMP_JPEG && grafData.colorSpace != GS_CS_RGB) {
        if (const int r = ConvertColorSpace(grafData.colorSpace, GS_CS_RGB); r != 0)
            return r;
    }
    if (!grafData.imageData || rows <= 0 || columns <= 0)
        return MakeErrCode(8);

    TiffPageRecord page;
    page.height = rows;
    page.width = columns;
    // The row size is derived from the buffer size, so any row padding is included: 15000 bytes in
    // 50 rows give 300. A buffer with less than one byte a row gives 0 and is refused.
    page.rowBytes = grafData.imageDataSize / rows;
    if (page.rowBytes * rows > grafData.imageDataSize || page.rowBytes <= 0)
        return MakeErrCode(8);
    // The depth follows from the bytes actually present: 300 bytes for 100 pixels is 3, hence 24
    // bits. Packed rows give 0, as 13 bytes for 100 one-bit pixels do, and fall back to the
    // declared depth.
    const int64_t pixelBytes = page.rowBytes / columns;
    page.bitsPerPixel = pixelBytes == 0 ? bitsPerPixel
        : pixelBytes == 1              ? 8
        : pixelBytes == 2              ? 16
        : pixelBytes == 3              ? 24
                                       : 32;
    // Rows narrower than a byte a pixel carry the data's own depth.
    if (pixelBytes == 0 && grafData.bitsPerComponent > 0 && grafData.bitsPerComponent < 8
        && (grafData.colorSpace == GS_CS_GRAY || grafData.colorSpace == GS_CS_INDEXED
            || grafData.colorSpace == GS_CS_BILEVEL))
        page.bitsPerPixel = grafData.bitsPerComponent;
    page.xResolution = float(getConvertResolutionDPIX());
    page.yResolution = float(getConvertResolutionDPIY());
    // A palette is used only when the map holds three bytes for every entry it claims; otherwise
    // the samples are written without one.
    if (grafData.colorMap && grafData.paletteEntryCount > 0
        && grafData.colorMapSize >= grafData.paletteEntryCount * 3) {
        page.palette = grafData.colorMap;
        page.paletteEntries = std::min<uint32_t>(grafData.paletteEntryCount, 256);
    }
    page.alpha = grafData.alphaData;
    page.alphaSize = grafData.alphaDataSize;
    page.pixels = grafData.imageData;
    // Only JPEG compression looks at this, and a value outside 1 to 100 is replaced by 75 in
    // writeTiffPage.
    page.jpegQuality = param;

    // Read after the conversion above, so it tells whether the data really is bilevel now. If not,
    // a CCITT request ends in the LZW fallback.
    const bool oneBit = grafData.bitsPerComponent == 1;
    if (tiffCompressionType == GS_COMP_NONE)
        page.compression = COMPRESSION_NONE;
    else if (compressionType == GS_COMP_FLATE)
        page.compression = COMPRESSION_ADOBE_DEFLATE;
    else if (wanted == GS_COMP_LZW)
        page.compression = COMPRESSION_LZW;
    else if (wanted == GS_COMP_PACKBITS)
        page.compression = COMPRESSION_PACKBITS;
    else if (ccitt && oneBit) {
        // Modified Huffman has no encoder in libtiff: its rows are written
        // with Group 3 one-dimensional coding.
        page.compression = wanted == GS_COMP_CCITT_G4 ? COMPRESSION_CCITTFAX4 : COMPRESSION_CCITTFAX3;
        // Forced because the depth derived from bytes can be too large for narrow images: one
        // pixel in a one-byte row counts as 8 bits.
        page.bitsPerPixel = 1;
    } else if (wanted == GS_COMP_JPEG && grafData.bitsPerComponent > 1)
        page.compression = COMPRESSION_JPEG;
    else
        page.compression = COMPRESSION_LZW;
    // A palette does not survive JPEG coding.
    if (page.compression == COMPRESSION_JPEG)
        page.palette = nullptr;
    if (pageCount > 1) {
        page.pageNumber = pageNumber;
        page.pageCount = pageCount;
        page.multiPage = true;
    }

    GS_TiffHandle handle = GS_TiffHandle::forOutput(out, "al");
    int written = handle ? writeTiffPage(handle.get(), page) : 2;
    // writeTiffPage never writes the directory itself; that happens when libtiff closes the file.
    // A failure at this point therefore spoils an image whose scanlines were all accepted.
    if (!handle.close())
        written = 2;
    if (written != 0) {
        const std::string detail = "cannot write the TIFF file: " + handle.message();
        return MakeErrCode(2, detail.c_str());
    }
    return 0;
}

// Brings each colour space to a pixel layout the colour converter takes, converts to 8-bit CMYK
// and writes that. The record is left as it was. Returns 8 without an image, 100 or 101 for a
// space or depth it does not take or a failed conversion, 102 when the bytes a pixel do not fit
// the space, and the write error otherwise.
int GS_RasterImage::gl_convertCMYKTiff(std::iostream* out, int param)
{
    using namespace CSConvertNS;
    const int64_t n = int64_t(columns) * rows;
    if (!out || n <= 0 || !grafData.imageData)
        return 8;
    // The layout is chosen by the real bytes a pixel, not by the declared depth alone: 30000 bytes
    // for 5000 RGB pixels is 6, so 16-bit samples.
    const int64_t pixelBytes = grafData.imageDataSize / n;
    const int b = grafData.bitsPerComponent;
    GS_ColorSpace space = grafData.colorSpace;
    // Owns the replacement pixels whenever source no longer points into the record, so it must
    // live until convertPixels has run.
    std::unique_ptr<uint8_t[]> widened;
    const uint8_t* source = grafData.imageData;
    int mode = 0;
    int64_t step = 0;
    switch (space) {
    case GS_CS_BILEVEL:
    case GS_CS_GRAY:
    case GS_CS_GRAY_ALPHA:
        if (b < 8) {
            // Packed gray is widened into a copy; the record stays.
            GS_GrafData kept = grafData;
            if (ConvGrayBits(8) != 0) {
                grafData = kept;
                return 101;
            }
            // The size check guards the copy of n bytes below. The copy has to be made before the
            // record is restored, since it reads the widened data from the record.
            widened = newSampleBuffer(n);
            if (!widened || grafData.imageDataSize < n) {
                grafData = kept;
                return 101;
            }
            std::memcpy(widened.get(), grafData.imageData, size_t(n));
            grafData = kept;
            source = widened.get();
            mode = kPixelGray8;
            step = 1;
        } else if (b == 8 || b == 16) {
            if (pixelBytes == 1)
                mode = kPixelGray8;
            else if (pixelBytes == 2)
                mode = kPixelGray16;
            else
                return 102;
            step = pixelBytes;
        } else {
            return 101;
        }
        break;
    case GS_CS_RGB:
    case GS_CS_RGB_ALPHA:
        // A depth of 5 passes this test, but only with pixels stored in 3 or 6 bytes; packed
        // two-byte pixels end in 102.
        if (b != 5 && b != 8 && b != 16)
            return 101;
        if (pixelBytes == 6)
            mode = kPixelRgb16;
        else if (pixelBytes == 3)
            mode = kPixelRgb8;
        else
            return 102;
        step = pixelBytes;
        break;
    case GS_CS_CMYK:
        if (b != 8 && b != 16)
            return 101;
        if (pixelBytes == 8)
            mode = kPixelCmyk16;
        else if (pixelBytes == 4) {
            mode = kPixelCmyk8;
            // The 8-bit samples are complemented into a copy, 0 becoming 255, so the record keeps
            // its own polarity. 16-bit samples are handed on as they are.
            widened = newSampleBuffer(n * 4);
            if (!widened)
                return 101;
            for (int64_t i = 0; i < n * 4; ++i)
                widened[size_t(i)] = uint8_t(255 - grafData.imageData[i]);
            source = widened.get();
        } else
            return 102;
        step = pixelBytes;
        break;
    case GS_CS_LAB: {
        if (b != 8 && b != 16)
            return 100;
        // CIE L*a*b* goes to CMYK by way of RGB.
        GS_GrafData kept = grafData;
        // The conversion works on the record, so every way out of this case puts the saved one
        // back, after the RGB pixels have been copied out.
        if (ConvertColorSpace(GS_CS_LAB, GS_CS_RGB) != 0 || grafData.imageDataSize < n * 3) {
            grafData = kept;
            return 101;
        }
        widened = newSampleBuffer(n * 3);
        if (!widened) {
            grafData = kept;
            return 101;
        }
        std::memcpy(widened.get(), grafData.imageData, size_t(n * 3));
        grafData = kept;
        source = widened.get();
        mode = kPixelRgb8;
        step = 3;
        break;
    }
    case GS_CS_INDEXED: {
        if (!grafData.colorMap || b != 8 || pixelBytes != 1)
            return 101;
        widened = newSampleBuffer(n * 3);
        if (!widened)
            return 101;
        // Indices are expanded to RGB. One past the palette, such as 20 with 16 entries, becomes
        // black instead of reading beyond the map.
        for (int64_t i = 0; i < n; ++i) {
            const uint32_t index = grafData.imageData[i];
            for (int c = 0; c < 3; ++c)
                widened[size_t(3 * i + c)] = index < grafData.paletteEntryCount
                    ? grafData.colorMap[3 * index + c]
                    : 0;
        }
        source = widened.get();
        mode = kPixelRgb8;
        step = 3;
        break;
    }
    case GS_CS_LOGLUV:
    case GS_CS_XYZ:
        return 100;
    default:
        return 101;
    }
    (void)step;
    // Four bytes a pixel, the layout the writer is opened with below.
    auto cmyk = newSampleBuffer(n * 4);
    if (!cmyk)
        return 101;
    if (mode == kPixelCmyk16 && !cmyConvert->colorManaged()) {
        // Without a transform, 16-bit CMYK keeps the high byte of each
        // sample (samples in the machine's order).
        for (int64_t i = 0; i < n * 4; ++i)
            cmyk[size_t(i)] = uint8_t(loadWord(source + 2 * i) >> 8);
    } else if (!cmyConvert->convertPixels(mode, source, kOutputCmyk, cmyk.get(), size_t(n))) {
        return 101;
    }
    // LZW also serves for types not listed in the switch, the CCITT ones among them, since fax
    // coding cannot hold CMYK.
    uint16_t compression = COMPRESSION_LZW;
    switch (tiffCompressionType) {
    case GS_COMP_NONE:
        compression = COMPRESSION_NONE;
        break;
    case GS_COMP_FLATE:
        compression = COMPRESSION_ADOBE_DEFLATE;
        break;
    case GS_COMP_JPEG:
        compression = b > 1 ? COMPRESSION_JPEG : COMPRESSION_LZW;
        break;
    case GS_COMP_PACKBITS:
        compression = COMPRESSION_PACKBITS;
        break;
    default:
        break;
    }
    CSTiffCompress writer;
    // The image is written only if opening succeeded; a failure of either step gives the same
    // error.
    if (!writer.open(*out, columns, rows, 8, 4, float(getConvertResolutionDPIX()),
                     float(getConvertResolutionDPIY()), param, compression)
        || !writer.writer().writeImage(cmyk.get()))
        return MakeErrCode(2, "cannot write the TIFF file");
    return 0;
}

} // namespace KwGraphicService_NS
