// The decoding that every format shares, the output resolution, row sizes
// and the dithering into 1-bit data for fax-coded output.

#include <KwGraphicService/GSRasterImage.h>

#include "GSBuffers.h"
#include "GSPixelOps.h"

namespace KwGraphicService_NS {

// The order matters: sampling works on the samples as decoded, then comes the inversion, then at
// most one colour conversion, so the later steps handle the smaller image when one was asked for.
// decodeSource fills grafData, and the first nonzero code ends the run.
int GS_RasterImage::runDecodeSteps(bool forOutput, const std::function<int()>& decodeSource)
{
    try {
        grafData.clear();
        if (const int r = decodeSource(); r != 0)
            return r;
        // getSrcImgData and sampleImage clear downsample when they cannot sample, yet return 0.
        // getSampledImgData then does nothing and the image goes on at full size.
        if (downsample) {
            if (const int r = getSrcImgData(); r != 0)
                return r;
            setDstImgData();
            if (const int r = sampleImage(srcImgData, dstImgData, samplingType); r != 0)
                return r;
            getSampledImgData();
        }
        // The flag says how the samples are to be read, so it is cleared together with the
        // inversion; left set, it would make a later step treat them as still inverted.
        if (zeroIsWhite) {
            InvertImageData();
            zeroIsWhite = false;
        }
        if (cspaceConvert == GS_CSCONV_ALWAYS || forOutput) {
            const GS_ColorSpace current = grafData.colorSpace;
            // The first entry that leads from the current space to a different one decides, and no
            // further entry is applied to its result. Without a match the image keeps its space.
            for (const auto& entry : csConvTable) {
                if (entry.source == current && entry.destination != current)
                    return ConvertColorSpace(entry.source, entry.destination);
            }
        }
        return 0;
    } catch (const GS_Error& e) {
        // Exceptions stop here and become return codes: a GS_Error keeps its own code and message,
        // anything else becomes 115.
        return MakeErrCode(e.errCode(), e.addMessage());
    } catch (...) {
        return MakeErrCode(115);
    }
}

void GS_RasterImage::gl_setResolution(int x, int y, GS_ResolutionUnit unit)
{
    // GS_RES_NONE leaves earlier settings untouched. Other values are stored unchecked; 0 or less
    // on an axis makes the getters below use the source's dpi for that axis.
    if (unit == GS_RES_NONE)
        return;
    resolutionUnit = unit;
    resolutionX = x;
    resolutionY = y;
}

namespace {

// A resolution rounded to the nearest whole number, held to the range of
// int: header fields give any value up to 2^32 per metre, which in other
// units exceeds it.
int roundedResolution(double value)
{
    if (!(value > 0))
        return 0;
    // 11811 per metre is 299.9994 per inch and gives 300. The comparison includes the added 0.5,
    // so the cast stays within int.
    return value + 0.5 >= double(INT32_MAX) ? INT32_MAX : int(value + 0.5);
}

int dotsPerInch(GS_ResolutionUnit unit, int32_t value, float dpi)
{
    if (value > 0) {
        if (unit == GS_RES_INCH)
            return value;
        if (unit == GS_RES_CENTIMETER)
            return roundedResolution(value * 254.0 / 100);
        if (unit == GS_RES_METER)
            return roundedResolution(value * 254.0 / 10000);
    }
    return roundedResolution(dpi);
}

// Takes the inch as exactly 2.54 cm and rounds, so 300 dpi gives 300 * 10000 / 254 = 11811, where
// GS_ConvertibleImage::dotsPerMetreX gives 11832. The two sets of methods are not interchangeable.
int dotsPerMetre(GS_ResolutionUnit unit, int32_t value, float dpi)
{
    if (value > 0) {
        if (unit == GS_RES_INCH)
            return roundedResolution(value * 10000.0 / 254);
        if (unit == GS_RES_CENTIMETER)
            return roundedResolution(value * 100.0);
        if (unit == GS_RES_METER)
            return value;
    }
    return roundedResolution(dpi * 10000.0 / 254);
}

} // namespace

int GS_RasterImage::getConvertResolutionDPIX() const
{
    return dotsPerInch(resolutionUnit, resolutionX, hDpi);
}

int GS_RasterImage::getConvertResolutionDPIY() const
{
    return dotsPerInch(resolutionUnit, resolutionY, wDpi);
}

int GS_RasterImage::getConvertResolutionDPMX() const
{
    return dotsPerMetre(resolutionUnit, resolutionX, hDpi);
}

int GS_RasterImage::getConvertResolutionDPMY() const
{
    return dotsPerMetre(resolutionUnit, resolutionY, wDpi);
}

int GS_RasterImage::getImgPadBits(int width, int bitsPerPixel, int alignBits)
{
    if (width <= 0 || bitsPerPixel <= 0 || alignBits <= 0)
        return 0;
    // 10 pixels of 24 bits are 240 bits; 240 % 32 leaves 16, so 16 more reach the next boundary. A
    // row that already ends on one needs 0, not a full unit.
    const int64_t rem = int64_t(width) * bitsPerPixel % alignBits;
    return rem == 0 ? 0 : int(alignBits - rem);
}

int GS_RasterImage::getImgPadBits(int width, float scale, int bitsPerPixel, int alignBits)
{
    // The scaled width is cut to whole pixels: 101 at 0.5 gives 50.
    return getImgPadBits(int(width * scale), bitsPerPixel, alignBits);
}

int GS_RasterImage::getImgDataBytes(int width, int height, int bitsPerPixel, int padBits)
{
    if (width <= 0 || height == 0 || bitsPerPixel <= 0 || padBits < 0)
        return 0;
    // The height is taken as unsigned, as a negative height always was.
    const uint64_t rowBits = uint64_t(padBits) + uint64_t(width) * uint64_t(bitsPerPixel);
    const uint64_t h = uint32_t(height);
    // 0 stands for too large as well as for empty, so callers must read it as no buffer. An
    // over-long row is refused before it is multiplied by the height. With 10 one-bit pixels and 6
    // pad bits, 5 rows take 5 * 16 / 8 = 10 bytes.
    if (rowBits > uint64_t(CodecLimits::kMaxDecodedBytes) * 8
        || h * rowBits / 8 > uint64_t(CodecLimits::kMaxDecodedBytes))
        return 0;
    return int(h * rowBits / 8);
}

int GS_RasterImage::getImgDataBytes(int width, int height, float scale, int bitsPerPixel,
                                    int padBits)
{
    return getImgDataBytes(int(width * scale), height, bitsPerPixel, padBits);
}

bool GS_RasterImage::convertAnyBitTo1Bit()
{
    // Indices must become colours before the inversion below, since an inverted index would name
    // another palette entry instead of the opposite colour.
    if (grafData.colorSpace == GS_CS_INDEXED && ConvertColorSpace(GS_CS_INDEXED, GS_CS_RGB) != 0)
        return false;
    // From here on a larger sample means more ink. The flag changes in the same step, so it still
    // matches the samples if a later check returns false.
    if (!zeroIsWhite) {
        uint8_t* data = grafData.imageData;
        for (int64_t i = 0; data && i < grafData.imageDataSize; ++i)
            data[i] = uint8_t(255 - data[i]);
        zeroIsWhite = true;
    }
    if (grafData.bitsPerComponent == 1)
        return true;
    if (grafData.colorSpace != GS_CS_RGB
        && ConvertColorSpace(grafData.colorSpace, GS_CS_RGB) != 0)
        return false;
    const int64_t n = int64_t(rows) * columns;
    // Only 8-bit RGB can be dithered; anything else stays as it is.
    if (grafData.colorSpace != GS_CS_RGB || grafData.bitsPerComponent != 8 || n <= 0
        || grafData.imageDataSize < n * 3)
        return false;
    // Rows end on 4-byte boundaries: 100 columns need 13 bytes and get 16. Dots are only OR-ed in,
    // so the loop relies on the buffer starting out zeroed.
    const int64_t rowBytes = ((columns + 7) / 8 + 3) / 4 * 4;
    auto out = newSampleBuffer(rowBytes * rows);
    if (!out)
        return false;
    const uint8_t* in = grafData.imageData;
    const bool useAlpha = grafData.alphaData && transTypeSrc != GS_TRANS_NONE;
    for (int64_t y = 0; y < rows; ++y) {
        uint8_t* row = out.get() + y * rowBytes;
        for (int64_t x = 0; x < columns; ++x, in += 3) {
            const int64_t i = y * columns + x;
            double f = 1;
            // Transparency scales the ink towards 0, which is white here; a pixel past the end of
            // the alpha data counts as fully transparent.
            if (useAlpha)
                f = i < grafData.alphaDataSize ? grafData.alphaData[i] / 255.0 : 0;
            int darkness = 0;
            if (f > 0.00001) {
                const int r = int(f * in[0]), g = int(f * in[1]), b = int(f * in[2]);
                darkness = int(0.587 * g + 0.299 * r + 0.114 * b);
            }
            // This is ordered dithering. The weights add up to 1, so darkness stays within 0 to
            // 255 and the shift brings it to 0 to 63 for the threshold table. Darkness 200 gives
            // 50 and sets a dot where the threshold is 50 or less. The leftmost pixel takes the
            // highest bit.
            if ((darkness >> 2) >= PixelOps::kBayer[x % 8][y % 8])
                row[x / 8] |= uint8_t(0x80 >> (x % 8));
        }
    }
    // The old samples can go only now, because the loop was reading them through in.
    delete[] grafData.imageData;
    grafData.imageData = out.release();
    grafData.imageDataSize = int32_t(rowBytes * rows);
    delete[] grafData.colorMap;
    grafData.colorMap = nullptr;
    grafData.colorMapSize = 0;
    grafData.paletteEntryCount = 0;
    grafData.bitsPerComponent = 1;
    colorSpace = GS_CS_BILEVEL;
    return true;
}

} // namespace KwGraphicService_NS
