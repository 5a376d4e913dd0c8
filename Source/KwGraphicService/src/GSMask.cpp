// Masks of a raster image: a caller's request for a 1-bit mask, the
// coverage levels from the key or the alpha channel, and their ordered
// dithering into mask bits; the white of each colour space.

#include <KwGraphicService/GSRasterImage.h>

#include "GSBuffers.h"
#include "GSPixelOps.h"

namespace KwGraphicService_NS {

// Only records the request: the mask is built later, when gl_getMaskData or gl_getMaskDataSize
// first finds none. A source type whose bit is missing from maskOption leaves the earlier settings
// as they were.
void GS_RasterImage::gl_createMask(uint8_t key)
{
    int wanted = 0;
    if (transTypeSrc == GS_TRANS_NONE || transTypeSrc == GS_TRANS_COLORKEY)
        wanted = GS_MASKOPT_OPAQUE_OR_KEY;
    else if (transTypeSrc == GS_TRANS_ALPHA)
        wanted = GS_MASKOPT_ALPHA;
    if (wanted && (maskOption & wanted)) {
        transTypeOverride = GS_TRANS_MASK;
        maskKey = key;
    }
}

int GS_RasterImage::gl_getMaskDataSize()
{
    if (grafData.maskDataSize == 0)
        createMask();
    return int(grafData.maskDataSize);
}

uint8_t* GS_RasterImage::gl_getMaskData()
{
    if (!grafData.maskData)
        createMask();
    return grafData.maskData;
}

void GS_RasterImage::createMask()
{
    if (!grafData.imageData || transTypeOverride != GS_TRANS_MASK)
        return;
    int kind = transTypeSrc;
    int wanted = 0;
    if (kind == GS_TRANS_NONE) {
        wanted = GS_MASKOPT_OPAQUE_OR_KEY;
    } else if (kind == GS_TRANS_COLORKEY) {
        wanted = GS_MASKOPT_OPAQUE_OR_KEY;
        // A colour-key image that already has alpha bytes takes its levels from them, though the
        // option bit tested stays the one for keys.
        if (grafData.alphaDataSize > 0)
            kind = GS_TRANS_ALPHA;
    } else if (kind == GS_TRANS_ALPHA) {
        wanted = GS_MASKOPT_ALPHA;
    }
    if (!wanted || !(maskOption & wanted))
        return;
    if (maskKey > 100)
        maskKey = 100;
    const int64_t n = int64_t(rows) * columns;
    auto levels = newSampleBuffer(n);
    if (!levels)
        return;
    if (maskKey == 100) {
        // All levels stay 0: every pixel transparent.
    } else if (!hasTransparencySrc) {
        // The key is a transparency percentage spread evenly over an opaque image: key 30 gives
        // 255 - 76 = 179 for each pixel.
        std::memset(levels.get(), 255 - maskKey * 255 / 100, size_t(n));
    } else if (kind == GS_TRANS_ALPHA && grafData.alphaData) {
        // An alpha plane shorter than the image leaves the remaining levels at 0, so those pixels
        // come out transparent.
        const int64_t count = n < grafData.alphaDataSize ? n : grafData.alphaDataSize;
        // The key fades the alpha further: alpha 200 with key 25 gives 200 * 75 / 100 = 150.
        for (int64_t i = 0; i < count; ++i)
            levels[i] = uint8_t(grafData.alphaData[i] * (100 - maskKey) / 100);
    } else {
        return;
    }
    Alpha2Mask(levels.get());
}

bool GS_RasterImage::Alpha2Mask(const uint8_t* levels)
{
    if (!levels || rows <= 0 || columns <= 0)
        return false;
    // Each mask row starts on a byte of its own, so 10 columns take 2 bytes.
    const int64_t rowBytes = (int64_t(columns) + 7) / 8;
    auto out = newSampleBuffer(rowBytes * rows);
    if (!out)
        return false;
    const uint8_t* level = levels;
    for (int64_t y = 0; y < rows; ++y) {
        uint8_t* row = out.get() + y * rowBytes;
        for (int64_t x = 0; x < columns; ++x, ++level) {
            const double v = *level;
            // The gray weights summed as the colour formula does: this
            // lowers a few levels (59, 252 and others) by one.
            const int l = int(0.114 * v + 0.299 * v + 0.587 * v);
            // A set bit marks a transparent pixel. The level is cut to 0..63 and set against an 8
            // by 8 threshold tile: level 150 becomes 37 and sets the bit where the threshold is 38
            // or more. Level 0 is tested apart because a threshold of 0 would not catch it.
            if (l == 0 || (l >> 2) < PixelOps::kBayer[x % 8][y % 8])
                row[x / 8] |= uint8_t(0x80 >> (x % 8));
        }
    }
    // The old mask goes only once the new one is complete; the record then owns the new buffer.
    delete[] grafData.maskData;
    grafData.maskData = out.release();
    grafData.maskDataSize = uint32_t(rowBytes * rows);
    return true;
}

// The caller's array must have room for four values. An unknown colour space throws an int, with
// values and count untouched.
void GS_RasterImage::getWhitePixel(float* values, uint8_t& count)
{
    switch (grafData.colorSpace) {
    case GS_CS_GRAY:
    case GS_CS_GRAY_ALPHA:
        count = 1;
        values[0] = 1;
        break;
    case GS_CS_RGB:
    case GS_CS_RGB_ALPHA:
    case GS_CS_YCBCR:
    case GS_CS_LOGLUV:
        count = 3;
        values[0] = values[1] = values[2] = 1;
        break;
    case GS_CS_CMYK:
    case GS_CS_YCCK:
        count = 4;
        values[0] = values[1] = values[2] = values[3] = 0;
        break;
    case GS_CS_LAB:
        count = 3;
        values[0] = 100;
        values[1] = values[2] = 0;
        break;
    case GS_CS_INDEXED: {
        // The bytes per palette entry tell the palette's space: 768 bytes for 256 entries give 3,
        // 1024 give 4 and so ink values. An empty palette counts as three components.
        const uint32_t entryBytes = grafData.paletteEntryCount
            ? grafData.colorMapSize / grafData.paletteEntryCount
            : 0;
        if (entryBytes == 1) {
            count = 1;
            values[0] = 1;
        } else if (entryBytes == 4) {
            count = 4;
            values[0] = values[1] = values[2] = values[3] = 0;
        } else {
            count = 3;
            values[0] = values[1] = values[2] = 1;
        }
        break;
    }
    default:
        MakeErrCode(113);
        throw 113;
    }
    // Inverted samples swap the ends of the range, so CMYK white becomes 1, 1, 1, 1.
    if (zeroIsWhite) {
        for (int i = 0; i < count; ++i)
            values[i] = 1 - values[i];
    }
}

} // namespace KwGraphicService_NS
