// Decoding a TIFF directory into the record, strip by strip: RGB through
// libtiff's RGBA reader, everything else as decoded strips (YCbCr blocks
// expanded to a triple a pixel), then 16-bit samples narrowed unless kept,
// the alpha sample split off and the signs of CIE L*a*b* samples offset.

#include "GSTiffImage.h"

#include "GSBuffers.h"
#include "GSTiffIO.h"

#include <Codec/CodecLimits.h>

#include <cstring>
#include <vector>

namespace KwGraphicService_NS {

int GS_TIFFImage::gl_DecodeImage(bool forOutput)
{
    if (headerFailed())
        return headerCode();
    // Inverting zero-is-white data clears the flag; every decoding starts
    // from the directory's own.
    zeroIsWhite = minIsWhite;
    const int result = runDecodeSteps(forOutput, [this] { return decodeSource(); });
    downsample = false;
    if (result != 0)
        return result;
    if (forOutput && grafData.bitsPerComponent == 16)
        swapWideSamples();
    return 0;
}

int GS_TIFFImage::decodeSource()
{
    GS_TiffHandle handle = GS_TiffHandle::forInput(*inputStream);
    if (const int r = openDirectory(handle); r != 0)
        return r;
    TIFF* tif = handle.get();
    alphaSplit = false;
    if (colorSpace == GS_CS_INDEXED)
        readColorMap(tif);
    try {
        if (photometric == PHOTOMETRIC_RGB)
            decodeRgba(tif);
        else if (photometric == PHOTOMETRIC_YCBCR && tiffCompression != COMPRESSION_JPEG)
            decodeYCbCr(tif, subsampling[0], subsampling[1]);
        else
            decodeStrips(tif);
    } catch (const GS_Error& e) {
        // A strip that fails is reported with what libtiff said about it.
        if (e.errCode() != 126 || handle.message().empty())
            throw;
        tiffMessage = handle.message();
        throw GS_Error(126, tiffMessage.c_str());
    }
    reduceTo8Bits();
    if (hasTransparencySrc && !alphaSplit)
        splitAlpha();
    if (grafData.colorSpace == GS_CS_LAB)
        flipLabSigns(grafData.imageData, grafData.imageDataSize, grafData.bitsPerComponent / 8);
    return 0;
}

// libtiff's RGBA reader gives a strip at a time, bottom row first, four
// bytes a pixel; the rows go into the record top first as R G B, and the
// fourth byte into the alpha data when the image has transparency.
void GS_TIFFImage::decodeRgba(TIFF* tif)
{
    uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    if (rowsPerStrip == 0 || rowsPerStrip > uint32_t(rows))
        rowsPerStrip = uint32_t(rows);
    const int64_t width = columns;
    if (int64_t(rowsPerStrip) * width * 4 > CodecLimits::kMaxDecodedBytes)
        throw GS_Error(1, "strip beyond the size limit");
    uint8_t* out = allocImageData(width * rows * 3);
    uint8_t* alpha = hasTransparencySrc ? allocAlphaData(width * rows) : nullptr;
    std::vector<uint32_t> raster(size_t(rowsPerStrip * width));
    for (uint32_t row = 0; row < uint32_t(rows); row += rowsPerStrip) {
        const uint32_t n = std::min<uint32_t>(rowsPerStrip, uint32_t(rows) - row);
        if (!TIFFReadRGBAStrip(tif, row, raster.data())) {
            grafData.clear();
            throw GS_Error(106, "cannot read the RGB data");
        }
        for (uint32_t r = 0; r < n; ++r) {
            const uint32_t* source = raster.data() + size_t(n - 1 - r) * width;
            uint8_t* target = out + (int64_t(row) + r) * width * 3;
            uint8_t* a = alpha ? alpha + (int64_t(row) + r) * width : nullptr;
            for (int64_t x = 0; x < width; ++x) {
                const uint32_t p = source[x];
                target[3 * x] = uint8_t(TIFFGetR(p));
                target[3 * x + 1] = uint8_t(TIFFGetG(p));
                target[3 * x + 2] = uint8_t(TIFFGetB(p));
                if (a)
                    a[x] = uint8_t(TIFFGetA(p));
            }
        }
    }
    grafData.bitsPerComponent = 8;
    grafData.colorSpace = GS_CS_RGB;
    grafData.compressionType = GS_COMP_NONE;
    alphaSplit = true;
}

// Decoded strips straight into the rows of the record. JPEG-compressed
// YCbCr comes out of libtiff's JPEG codec as RGB; LogLuv as three 16-bit
// words a pixel.
void GS_TIFFImage::decodeStrips(TIFF* tif)
{
    GS_ColorSpace space = colorSpace;
    int bits = tiffBitsPerSample;
    if (photometric == PHOTOMETRIC_YCBCR) {
        TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        space = GS_CS_RGB;
        bits = 8;
    } else if (photometric == PHOTOMETRIC_LOGLUV) {
        TIFFSetField(tif, TIFFTAG_SGILOGDATAFMT, SGILOGDATAFMT_16BIT);
        bits = 16;
    }
    const tmsize_t scanline = TIFFScanlineSize(tif);
    const int64_t rowBytes = photometric == PHOTOMETRIC_YCBCR || photometric == PHOTOMETRIC_LOGLUV
        ? int64_t(columns) * 3 * (bits / 8)
        : (int64_t(tiffBitsPerSample) * samplesPerPixel * columns + 7) / 8;
    if (scanline <= 0 || int64_t(scanline) != rowBytes)
        throw GS_Error(106, "unexpected scanline size");
    uint8_t* out = allocImageData(rowBytes * rows);
    uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    if (rowsPerStrip == 0 || rowsPerStrip > uint32_t(rows))
        rowsPerStrip = uint32_t(rows);
    for (uint32_t s = 0; s < stripCount; ++s) {
        const int64_t first = int64_t(s) * rowsPerStrip;
        if (first >= rows)
            break;
        const int64_t n = std::min<int64_t>(rowsPerStrip, rows - first);
        if (TIFFReadEncodedStrip(tif, s, out + first * rowBytes, tmsize_t(n * rowBytes)) < 0
            && s + 1 < stripCount) {
            grafData.clear();
            throw GS_Error(126, "cannot read a strip");
        }
    }
    grafData.bitsPerComponent = uint16_t(bits);
    grafData.colorSpace = space;
    grafData.compressionType = GS_COMP_NONE;
}

// YCbCr strips hold blocks of h x v luminance samples followed by one Cb
// and one Cr; each pixel of the block gets the block's chrominance.
void GS_TIFFImage::decodeYCbCr(TIFF* tif, uint16_t h, uint16_t v)
{
    const int64_t width = columns;
    uint8_t* out = allocImageData(width * rows * 3);
    uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    if (rowsPerStrip == 0 || rowsPerStrip > uint32_t(rows))
        rowsPerStrip = uint32_t(rows);
    const int64_t blocksAcross = (width + h - 1) / h;
    const int blockBytes = h * v + 2;
    std::vector<uint8_t> strip;
    for (uint32_t s = 0; s < stripCount; ++s) {
        const int64_t first = int64_t(s) * rowsPerStrip;
        if (first >= rows)
            break;
        const int64_t n = std::min<int64_t>(rowsPerStrip, rows - first);
        const int64_t blocksDown = (n + v - 1) / v;
        const int64_t size = blocksAcross * blocksDown * blockBytes;
        if (size > CodecLimits::kMaxDecodedBytes)
            throw GS_Error(1, "strip beyond the size limit");
        strip.assign(size_t(size), 0);
        if (TIFFReadEncodedStrip(tif, s, strip.data(), tmsize_t(size)) < 0 && s + 1 < stripCount) {
            grafData.clear();
            throw GS_Error(126, "cannot read a strip");
        }
        const uint8_t* block = strip.data();
        for (int64_t by = 0; by < blocksDown; ++by) {
            for (int64_t bx = 0; bx < blocksAcross; ++bx, block += blockBytes) {
                const uint8_t cb = block[h * v];
                const uint8_t cr = block[h * v + 1];
                for (int j = 0; j < v; ++j) {
                    const int64_t y = by * v + j;
                    if (y >= n)
                        break;
                    uint8_t* row = out + (first + y) * width * 3;
                    for (int i = 0; i < h; ++i) {
                        const int64_t x = bx * h + i;
                        if (x >= width)
                            break;
                        row[3 * x] = block[j * h + i];
                        row[3 * x + 1] = cb;
                        row[3 * x + 2] = cr;
                    }
                }
            }
        }
    }
    grafData.bitsPerComponent = 8;
    grafData.colorSpace = GS_CS_YCBCR;
    grafData.compressionType = GS_COMP_NONE;
}

// 16-bit samples (in the machine's order) keep their high byte unless the
// caller keeps 16 bits; LogLuv words stay whole.
void GS_TIFFImage::reduceTo8Bits()
{
    if (grafData.bitsPerComponent != 16 || bpc16Opt || grafData.colorSpace == GS_CS_LOGLUV)
        return;
    const int64_t count = grafData.imageDataSize / 2;
    auto narrow = newSampleBuffer(count);
    if (!narrow)
        throw GS_Error(1);
    const uint8_t* in = grafData.imageData;
    for (int64_t i = 0; i < count; ++i)
        narrow[size_t(i)] = uint8_t(loadWord(in + 2 * i) >> 8);
    delete[] grafData.imageData;
    grafData.imageData = narrow.release();
    grafData.imageDataSize = int32_t(count);
    grafData.bitsPerComponent = 8;
}

// The last sample of each pixel goes to the alpha data.
void GS_TIFFImage::splitAlpha()
{
    const int components = grafData.colorSpace == GS_CS_CMYK ? 4
        : grafData.colorSpace == GS_CS_RGB || grafData.colorSpace == GS_CS_LAB ? 3
                                                                              : 1;
    const int pixelBytes = components + 1;
    const int64_t pixels = int64_t(columns) * rows;
    if (grafData.bitsPerComponent != 8 || grafData.imageDataSize != pixels * pixelBytes)
        throw GS_Error(106, "unsupported extra samples");
    auto colour = newSampleBuffer(pixels * components);
    auto alpha = newSampleBuffer(pixels);
    if (!colour || !alpha)
        throw GS_Error(1);
    const uint8_t* in = grafData.imageData;
    for (int64_t i = 0; i < pixels; ++i, in += pixelBytes) {
        std::memcpy(colour.get() + i * components, in, size_t(components));
        alpha[size_t(i)] = in[components];
    }
    delete[] grafData.imageData;
    grafData.imageData = colour.release();
    grafData.imageDataSize = int32_t(pixels * components);
    delete[] grafData.alphaData;
    grafData.alphaData = alpha.release();
    grafData.alphaDataSize = int32_t(pixels);
    alphaSplit = true;
}

// Output takes 16-bit samples most significant byte first.
void GS_TIFFImage::swapWideSamples()
{
    uint8_t* p = grafData.imageData;
    for (int64_t i = 0; i + 1 < grafData.imageDataSize; i += 2)
        std::swap(p[i], p[i + 1]);
}

} // namespace KwGraphicService_NS
