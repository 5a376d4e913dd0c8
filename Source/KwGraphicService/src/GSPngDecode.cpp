// Decoding a PNG image row by row into the record: samples without alpha
// straight into imageData, rows with an alpha channel through one row
// buffer split into imageData and alphaData; then the alpha that a tRNS
// chunk gives.

#include "GSPngImage.h"

#include "GSBuffers.h"
#include "GSPngLib.h"

#include <KwGraphicService/GSPng.h>
#include "GSSamples.h"
#include "GSStreamReader.h"

#include <bit>
#include <cstring>
#include <vector>

namespace KwGraphicService_NS {

namespace {

constexpr int64_t kMaxDeflateRatio = 1032;

} // namespace

int GS_PNGImage::gl_DecodeImage(bool forOutput)
{
    if (headerFailed())
        return headerCode();
    const int result = runDecodeSteps(forOutput, [this] { return decodeSource(); });
    if (result != 0)
        return result;
    // 1-bit palette indices with transparency are widened for output, so
    // that each pixel's index can be read beside its alpha.
    if (forOutput && grafData.colorSpace == GS_CS_INDEXED && grafData.bitsPerComponent == 1
        && hasTransparencySrc) {
        try {
            return ConvPaletteBits(8);
        } catch (const GS_Error& e) {
            return MakeErrCode(e.errCode(), e.addMessage());
        }
    }
    return 0;
}

int GS_PNGImage::decodeSource()
{
    GS_PNG handle(false);
    if (!handle.isSuccess())
        return MakeErrCode(1);
    png_structp png = handle.getPng();
    png_infop info = handle.getInfo();
    const int64_t here = position();
    streamReader->seek(0, 0);
    if (!pngReadInfo(png, info, streamReader->stream()))
        return MakeErrCode(125);
    if (pngColorType == PNG_COLOR_TYPE_PALETTE && !palette)
        return MakeErrCode(125, "no palette");
    if (pngColorType != PNG_COLOR_TYPE_GRAY && pngColorType != PNG_COLOR_TYPE_RGB
        && pngColorType != PNG_COLOR_TYPE_PALETTE && pngColorType != PNG_COLOR_TYPE_GRAY_ALPHA
        && pngColorType != PNG_COLOR_TYPE_RGB_ALPHA)
        return MakeErrCode(105, "unsupported color space");
    const bool wide = pngBitDepth == 16;
    // A 16-bit colour key is compared at full depth before the samples are
    // cut to 8 bits, so that only the key colour itself turns transparent.
    const bool keyed16 = wide && !bpc16Opt && transTypeSrc == GS_TRANS_COLORKEY
        && (pngColorType == PNG_COLOR_TYPE_GRAY || pngColorType == PNG_COLOR_TYPE_RGB);
    const bool strip = wide && !bpc16Opt && !keyed16;
    int passes = 1;
    if (!pngPrepareDecode(png, info, strip,
                          wide && !strip && std::endian::native == std::endian::little, &passes))
        return MakeErrCode(125);
    const uint16_t depth = strip ? 8 : pngBitDepth;
    grafData.bitsPerComponent = depth;
    grafData.colorSpace = colorSpace;
    grafData.compressionType = GS_COMP_NONE;
    if (pngColorType == PNG_COLOR_TYPE_PALETTE)
        setColorMap(palette.get(), uint32_t(paletteEntries));
    // Deflate gives at most 1032 bytes for each compressed byte: image data
    // that cannot fill the rows is refused before their memory is set aside.
    const int64_t rowBytes = int64_t(png_get_rowbytes(png, info));
    if (rowBytes * rows > (imageDataLength() + 64) * kMaxDeflateRatio)
        return MakeErrCode(125, "image data too short for the image");
    readRows(handle, passes, (pngColorType & PNG_COLOR_MASK_ALPHA) != 0);
    streamReader->seek(here, 0);
    if (hasTransparencySrc && !(pngColorType & PNG_COLOR_MASK_ALPHA))
        buildKeyAlpha();
    if (keyed16)
        narrowTo8Bits();
    return 0;
}

void GS_PNGImage::readRows(GS_PNG& handle, int passes, bool hasAlphaChannel)
{
    png_structp png = handle.getPng();
    png_infop info = handle.getInfo();
    const size_t rowBytes = png_get_rowbytes(png, info);
    if (!hasAlphaChannel) {
        uint8_t* data = allocImageData(int64_t(rowBytes) * rows);
        for (int pass = 0; pass < passes; ++pass) {
            for (int32_t y = 0; y < rows; ++y) {
                if (!pngReadRow(png, data + size_t(y) * rowBytes))
                    throw GS_Error(125);
            }
        }
        return;
    }
    // Colour samples and alpha are split row by row; an interlaced image
    // keeps its rows whole until the last pass has filled them.
    const int sampleBytes = grafData.bitsPerComponent / 8;
    const size_t colourBytes = size_t(components) * sampleBytes;
    uint8_t* colour = allocImageData(int64_t(colourBytes) * columns * rows);
    uint8_t* alpha = allocAlphaData(int64_t(sampleBytes) * columns * rows);
    std::vector<uint8_t> whole;
    std::vector<uint8_t> one;
    if (passes > 1) {
        if (int64_t(rowBytes) * rows > CodecLimits::kMaxDecodedBytes)
            throw GS_Error(1);
        whole.assign(rowBytes * size_t(rows), 0);
    } else {
        one.assign(rowBytes, 0);
    }
    for (int pass = 0; pass < passes; ++pass) {
        for (int32_t y = 0; y < rows; ++y) {
            uint8_t* row = passes > 1 ? whole.data() + size_t(y) * rowBytes : one.data();
            if (!pngReadRow(png, row))
                throw GS_Error(125);
            if (pass + 1 < passes)
                continue;
            uint8_t* c = colour + size_t(y) * colourBytes * columns;
            uint8_t* a = alpha + size_t(y) * sampleBytes * columns;
            for (int32_t x = 0; x < columns; ++x) {
                std::memcpy(c, row, colourBytes);
                std::memcpy(a, row + colourBytes, size_t(sampleBytes));
                c += colourBytes;
                a += sampleBytes;
                row += colourBytes + sampleBytes;
            }
        }
    }
}

// The alpha of a tRNS chunk: the palette's alpha per index, or 0 where a
// pixel equals the colour key (indices within its range) and 255 elsewhere.
void GS_PNGImage::buildKeyAlpha()
{
    const int64_t pixels = int64_t(columns) * rows;
    uint8_t* alpha = allocAlphaData(pixels);
    const int bits = grafData.bitsPerComponent;
    const size_t rowBytes = size_t((int64_t(columns) * components * bits + 7) / 8);
    const uint8_t* data = grafData.imageData;
    for (int32_t y = 0; y < rows; ++y) {
        const uint8_t* row = data + size_t(y) * rowBytes;
        for (int32_t x = 0; x < columns; ++x) {
            uint8_t value = 255;
            if (pngColorType == PNG_COLOR_TYPE_PALETTE) {
                const unsigned index = getPackedSample(row, x, bits);
                if (transTypeSrc == GS_TRANS_ALPHA && paletteAlpha)
                    value = paletteAlpha[index & 0xFF];
                else if (index >= transColor.low && index <= transColor.high)
                    value = 0;
            } else if (pngColorType == PNG_COLOR_TYPE_GRAY) {
                const unsigned gray
                    = bits == 16 ? loadWord(row + 2 * size_t(x)) : getPackedSample(row, x, bits);
                value = gray == transColor.low ? 0 : 255;
            } else if (bits == 16) {
                const uint8_t* p = row + 6 * size_t(x);
                value = loadWord(p) == rgbKey[0] && loadWord(p + 2) == rgbKey[1]
                        && loadWord(p + 4) == rgbKey[2]
                    ? 0
                    : 255;
            } else {
                const uint8_t* p = row + 3 * size_t(x);
                value = p[0] == rgbKey[0] && p[1] == rgbKey[1] && p[2] == rgbKey[2] ? 0 : 255;
            }
            alpha[size_t(y) * columns + x] = value;
        }
    }
}

void GS_PNGImage::narrowTo8Bits()
{
    uint8_t* data = grafData.imageData;
    const int32_t samples = grafData.imageDataSize / 2;
    for (int32_t i = 0; i < samples; ++i)
        data[i] = uint8_t(loadWord(data + 2 * size_t(i)) >> 8);
    grafData.imageDataSize = samples;
    grafData.bitsPerComponent = 8;
}

} // namespace KwGraphicService_NS
