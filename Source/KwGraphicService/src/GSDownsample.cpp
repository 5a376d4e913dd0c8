// The glue between a decoded raster and the downsampling engine: the
// request, the description of the decoded samples, the target buffer and
// the replacement of the data by the sampled pixels.

#include <KwGraphicService/GSRasterImage.h>

#include "GSBuffers.h"
#include "GSSampler.h"

namespace KwGraphicService_NS {

// Only the request is recorded here; the sampling itself happens in runDecodeSteps. The
// destination record is reset first, so a scale from an earlier call does not carry over.
int GS_RasterImage::gl_setDownsample(int width, int height, GSMP_SAMPLINGTYPE type)
{
    dstImgData = GSMP_DST_IMGDATA();
    dstImgData.scale = 1.0f;
    dstImgData.width = width;
    dstImgData.height = height;
    samplingType = type;
    downsample = true;
    return 0;
}

int GS_RasterImage::gl_setDownsample(float scale, GSMP_SAMPLINGTYPE type)
{
    // A scale of 1 or more, 0 or less, or NaN asks for no reduction: 0 is returned and an earlier
    // request stays in force.
    if (!(scale > 0 && scale < 1))
        return 0;
    dstImgData = GSMP_DST_IMGDATA();
    dstImgData.scale = scale;
    dstImgData.byScale = true;
    samplingType = type;
    downsample = true;
    return 0;
}

int GS_RasterImage::getSrcImgData()
{
    const int b = grafData.bitsPerComponent;
    if (!grafData.imageData || grafData.imageDataSize <= 0 || b == 0 || columns <= 0
        || rows <= 0) {
        // With nothing to sample the request is withdrawn, and 0 lets decoding go on with the data
        // as it is.
        downsample = false;
        return 0;
    }
    GSMP_SRC_IMGDATA s;
    s.dataLength = grafData.imageDataSize;
    // The pointer is borrowed: grafData still owns the samples, so this description holds only
    // until getSampledImgData replaces them.
    s.data = grafData.imageData;
    s.bitsPerComponent = b;
    s.columns = columns;
    s.rows = rows;
    // The pixel width follows the record's present colour space: 8-bit RGB gives 24 and 8-bit CMYK
    // 32. RGB with alpha counts 3 samples, as sampleImage takes the alpha separately from
    // alphaData.
    switch (grafData.colorSpace) {
    case GS_CS_RGB:
    case GS_CS_RGB_ALPHA:
    case GS_CS_YCBCR:
    case GS_CS_LAB:
    case GS_CS_LOGLUV:
        s.bitsPerPixel = 3 * b;
        break;
    case GS_CS_CMYK:
    case GS_CS_YCCK:
        s.bitsPerPixel = 4 * b;
        break;
    default:
        s.bitsPerPixel = !hasTransparencySrc && bitsPerPixel >= b ? bitsPerPixel : b;
        break;
    }
    // Samples smaller than a byte can leave a row ending inside one, so the row is padded: 10
    // one-bit pixels get 6 pad bits.
    if (b == 1 || b == 2 || b == 4) {
        s.alignBits = 8;
        s.padBits = getImgPadBits(columns, s.bitsPerPixel, 8);
    }
    if (grafData.colorSpace == GS_CS_INDEXED && grafData.paletteEntryCount != 0) {
        s.paletteEntries = int32_t(grafData.paletteEntryCount);
        // 768 bytes for 256 entries give 3 bytes an entry; the test above keeps the divisor from
        // being 0.
        s.paletteEntryBytes = int32_t(grafData.colorMapSize / grafData.paletteEntryCount);
        s.paletteBits = 8;
        s.palette = grafData.colorMap;
    }
    srcImgData = s;
    return 0;
}

// Needs the srcImgData that getSrcImgData has just filled, for the sample width and row alignment.
// A buffer already present is kept as it is.
void GS_RasterImage::setDstImgData()
{
    if (!downsample || dstImgData.buffer)
        return;
    GSMP_DST_IMGDATA& d = dstImgData;
    if (d.byScale) {
        // Sizes are cut to whole pixels, 1001 at 0.5 giving 500. A tiny image can come out at 0,
        // and then getImgDataBytes returns 0 and no buffer is made.
        d.width = int32_t(columns * d.scale);
        d.height = int32_t(rows * d.scale);
    }
    const int b = srcImgData.bitsPerComponent;
    d.padBits = (b == 1 || b == 2 || b == 4)
        ? getImgPadBits(d.width, srcImgData.bitsPerPixel, srcImgData.alignBits)
        : 0;
    // The sampled buffer is sized for the sampled image, whatever the
    // size of the data it will replace.
    const int size = getImgDataBytes(d.width, d.height, srcImgData.bitsPerPixel, d.padBits);
    d.bufferLength = size;
    if (size > 0) {
        // The extra 256 bytes are left out of bufferLength, which later becomes the size of the
        // image data.
        auto buffer = newSampleBuffer(int64_t(size) + 256);
        d.buffer = buffer.release();
    }
}

int GS_RasterImage::sampleImage(const GSMP_SRC_IMGDATA& source, GSMP_DST_IMGDATA& destination,
                                GSMP_SAMPLINGTYPE type)
{
    // Palette indices cannot be averaged: halfway between entries 2 and 4 lies entry 3, which may
    // be an unrelated colour. Point sampling picks existing pixels, so its indices can go through
    // the colour engine.
    const bool palette = source.paletteEntries != 0 && type != GSMP_POINT_SAMPLING;
    GSMP_PaletteImage paletteEngine;
    GSMP_ColorImage colorEngine;
    GSMP_ColorImage& engine = palette ? paletteEngine : colorEngine;
    if (engine.sample(source, destination, type) != 0) {
        // A failed engine is not a failed decode: with downsample cleared, getSampledImgData
        // leaves the full-size image in place.
        downsample = false;
        return 0;
    }
    // The alpha channel follows the pixels, one byte each, so that it keeps
    // describing them.
    if (grafData.alphaData && grafData.alphaDataSize >= int64_t(rows) * columns) {
        GSMP_SRC_IMGDATA a;
        // rows and columns still hold the source size here. getSampledImgData changes them, so it
        // must run after this method or the alpha would be read with the wrong dimensions.
        a.dataLength = int32_t(int64_t(rows) * columns);
        a.data = grafData.alphaData;
        a.bitsPerComponent = 8;
        a.bitsPerPixel = 8;
        a.columns = columns;
        a.rows = rows;
        GSMP_DST_IMGDATA ad;
        ad.width = destination.width;
        ad.height = destination.height;
        const int64_t size = int64_t(ad.width) * ad.height;
        auto buffer = newSampleBuffer(size);
        ad.buffer = buffer.release();
        ad.bufferLength = int32_t(size);
        GSMP_ColorImage alphaEngine;
        if (!ad.buffer || alphaEngine.sample(a, ad, type) != 0) {
            // Without its alpha the sampled image would lose its
            // transparency: keep the image at full size instead.
            delete[] ad.buffer;
            delete[] destination.buffer;
            destination.buffer = nullptr;
            downsample = false;
            return 0;
        }
        delete[] grafData.alphaData;
        grafData.alphaData = ad.buffer;
        grafData.alphaDataSize = int32_t(size);
    }
    return 0;
}

void GS_RasterImage::getSampledImgData()
{
    GSMP_DST_IMGDATA& d = dstImgData;
    if (!downsample || d.bufferLength == 0 || !d.buffer)
        return;
    delete[] grafData.imageData;
    grafData.imageData = d.buffer;
    grafData.imageDataSize = d.bufferLength;
    // grafData now owns the buffer. Clearing the pointer leaves a single owner and lets
    // setDstImgData make a new buffer for the next decode.
    d.buffer = nullptr;
    rows = d.height;
    columns = d.width;
    grafData.compressionType = GS_COMP_NONE;
    // The resolution is not changed, so the content size shrinks with the pixels: 1200 columns cut
    // to 600 at 300 dpi go from 4 inches to 2.
    contentWidth = d.width / hDpi;
    contentHeight = d.height / wDpi;
}

} // namespace KwGraphicService_NS
