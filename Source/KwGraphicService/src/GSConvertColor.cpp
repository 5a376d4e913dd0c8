// Colour conversion of the decoded samples: the table of source and
// destination pairs with their per-pixel formulas, the older gray
// converter, and the widening of packed gray samples and palette indices.

#include <KwGraphicService/GSRasterImage.h>

#include "GSBuffers.h"
#include "GSPixelOps.h"

namespace KwGraphicService_NS {

namespace {

using namespace PixelOps;

// The spaces a conversion can end in. A new one needs a case in destOf and emit and its size in
// destBytes.
enum class Dest { Gray, RGB, CMYK, YCbCr };

// One source pixel as 8-bit RGB; 16-bit samples give their high bytes.
using ToRgb = void (*)(const uint8_t* px, bool wide, uint8_t rgb[3]);

// Component i of a pixel of 8- or 16-bit samples, as a byte.
inline uint8_t sampleByte(const uint8_t* px, bool wide, int i)
{
    // The word is loaded in the machine's byte order, so the shift gives the high byte everywhere:
    // 0x1234 becomes 0x12.
    return wide ? uint8_t(loadWord(px + 2 * i) >> 8) : px[i];
}

template <int N>
inline void loadBytes(const uint8_t* px, bool wide, uint8_t out[N])
{
    for (int i = 0; i < N; ++i)
        out[i] = sampleByte(px, wide, i);
}

// This and the functions below share the ToRgb signature, so ConvertColorSpace can choose one for
// the whole image and call it for each pixel.
void grayToRgb(const uint8_t* px, bool wide, uint8_t rgb[3])
{
    rgb[0] = rgb[1] = rgb[2] = sampleByte(px, wide, 0);
}

void rgbCopy(const uint8_t* px, bool wide, uint8_t rgb[3])
{
    loadBytes<3>(px, wide, rgb);
}

void cmykSource(const uint8_t* px, bool wide, uint8_t rgb[3])
{
    uint8_t c[4];
    loadBytes<4>(px, wide, c);
    cmykToRgb(c, rgb);
}

void yccSource(const uint8_t* px, bool wide, uint8_t rgb[3])
{
    uint8_t c[3];
    loadBytes<3>(px, wide, c);
    yCbCrToRgb(c, rgb);
}

void ycckSource(const uint8_t* px, bool wide, uint8_t rgb[3])
{
    uint8_t c[4];
    loadBytes<4>(px, wide, c);
    ycckToRgb(c, rgb);
}

// 16-bit Lab is converted at full precision and only the result is cut to bytes, whereas sources
// using loadBytes drop the low bytes first.
void labSource(const uint8_t* px, bool wide, uint8_t rgb[3])
{
    if (!wide) {
        labToRgb8(px, rgb);
        return;
    }
    const uint16_t lab[3] = { loadWord(px), loadWord(px + 2), loadWord(px + 4) };
    uint16_t out[3];
    labToRgb16(lab, out);
    for (int i = 0; i < 3; ++i)
        rgb[i] = uint8_t(out[i] >> 8);
}

// A pixel is three 16-bit words here, so the wide flag is ignored. The form is a template argument
// because the ToRgb signature has no place for it.
template <bool Form32>
void logLuvSource(const uint8_t* px, bool, uint8_t rgb[3])
{
    const uint16_t luv[3] = { loadWord(px), loadWord(px + 2), loadWord(px + 4) };
    logLuvToRgb(luv, Form32, rgb);
}

// Bytes in a pixel of 8-bit samples; ConvertColorSpace doubles it when 16-bit samples are kept.
int destBytes(Dest d)
{
    return d == Dest::Gray ? 1 : d == Dest::CMYK ? 4 : 3;
}

// Needs room for destBytes(d) bytes at out.
inline void emit(const uint8_t rgb[3], Dest d, uint8_t* out)
{
    switch (d) {
    case Dest::Gray:
        out[0] = rgbToGray(rgb);
        break;
    case Dest::RGB:
        out[0] = rgb[0];
        out[1] = rgb[1];
        out[2] = rgb[2];
        break;
    case Dest::CMYK:
        rgbToCmyk(rgb, out);
        break;
    case Dest::YCbCr:
        rgbToYCbCr(rgb, out);
        break;
    }
}

// On false d is left unset and must not be read; ConvertColorSpace then returns 0 with the data as
// it was.
bool destOf(GS_DstCSType destination, Dest& d)
{
    switch (destination) {
    case GS_CS_GRAY:
        d = Dest::Gray;
        return true;
    case GS_CS_RGB:
        d = Dest::RGB;
        return true;
    case GS_CS_CMYK:
        d = Dest::CMYK;
        return true;
    case GS_CS_YCBCR:
        d = Dest::YCbCr;
        return true;
    default:
        return false;
    }
}

} // namespace

void GS_RasterImage::setCSConvOpt(GS_SrcCSType source, GS_DstCSType destination)
{
    // Source 111 matches every entry, so the whole table gets the destination. Any other source
    // changes its first entry only, and one that is not in the table changes nothing.
    for (auto& entry : csConvTable) {
        if (int(source) == 111) {
            entry.destination = destination;
        } else if (entry.source == source) {
            entry.destination = destination;
            return;
        }
    }
}

void GS_RasterImage::InvertImageData()
{
    uint8_t* data = grafData.imageData;
    // 255 - v flips every bit of a byte (0xF0 becomes 0x0F), so packed and 16-bit samples are
    // inverted correctly as well.
    for (int64_t i = 0; data && i < grafData.imageDataSize; ++i)
        data[i] = uint8_t(255 - data[i]);
    // This is flipped even when there is no data.
    zeroIsWhite = !zeroIsWhite;
}

namespace {

// Unpacks rows of packed samples (1, 2 or 4 bits, rows starting on a
// byte, most significant bits first) into one byte per pixel through map.
template <typename Map>
std::unique_ptr<uint8_t[]> unpackRows(const uint8_t* data, int64_t size, int64_t rows,
                                      int64_t columns, int bits, Map map)
{
    const int64_t rowBytes = (columns * bits + 7) / 8;
    // The data has to cover all rows before any is read: 10 columns of 1 bit need 2 bytes a row,
    // so 3 rows need 6.
    if (rows <= 0 || columns <= 0 || rowBytes * rows > size)
        return nullptr;
    auto out = newSampleBuffer(rows * columns);
    if (!out)
        return nullptr;
    const int perByte = 8 / bits;
    const unsigned maxValue = (1u << bits) - 1;
    uint8_t* o = out.get();
    for (int64_t y = 0; y < rows; ++y) {
        const uint8_t* row = data + y * rowBytes;
        for (int64_t x = 0; x < columns; ++x) {
            // The first pixel sits in the highest bits: with 2-bit samples, pixel 5 is in byte 1,
            // shifted by (4 - 1 - 1) * 2 = 4.
            const int shift = (perByte - 1 - int(x % perByte)) * bits;
            *o++ = map((row[x / perByte] >> shift) & maxValue, maxValue);
        }
    }
    return out;
}

} // namespace

// Turns packed gray into one byte a pixel; 8 bits or more need no work and return 0. The samples
// always come out as whole bytes, and bits is what gets recorded as their depth. The old buffer is
// freed only when the new one is ready, so a failure leaves the image as it was.
int GS_RasterImage::ConvGrayBits(short bits)
{
    const int b = grafData.bitsPerComponent;
    if (b >= 8)
        return 0;
    if (b != 1 && b != 2 && b != 4)
        return MakeErrCode(113);
    const bool zeroWhite = zeroIsWhite;
    auto out = unpackRows(grafData.imageData, grafData.imageDataSize, rows, columns, b,
                          [b, zeroWhite](unsigned s, unsigned maxValue) -> uint8_t {
                              // With zeroIsWhite a 0 bit becomes 255, otherwise a 1 bit does.
                              if (b == 1)
                                  return (s != 0) != zeroWhite ? 255 : 0;
                              // The largest value maps to 255: for 2 bits, 1 becomes 1 * 255 / 3 =
                              // 85.
                              return uint8_t(s * 255 / maxValue);
                          });
    if (!out)
        return MakeErrCode(8);
    delete[] grafData.imageData;
    grafData.imageData = out.release();
    grafData.imageDataSize = int32_t(int64_t(rows) * columns);
    grafData.bitsPerComponent = uint16_t(bits);
    return 0;
}

// Unpacks like ConvGrayBits but keeps the values, since they are palette indices and scaling would
// make them point at other entries.
int GS_RasterImage::ConvPaletteBits(short bits)
{
    const int b = grafData.bitsPerComponent;
    if (b >= 8)
        return 0;
    if (b != 1 && b != 2 && b != 4)
        return MakeErrCode(113);
    auto out = unpackRows(grafData.imageData, grafData.imageDataSize, rows, columns, b,
                          [](unsigned s, unsigned) -> uint8_t { return uint8_t(s); });
    if (!out)
        return MakeErrCode(8);
    delete[] grafData.imageData;
    grafData.imageData = out.release();
    grafData.imageDataSize = int32_t(int64_t(rows) * columns);
    grafData.bitsPerComponent = uint16_t(bits);
    return 0;
}

// Replaces the indices by three bytes a pixel, unpacking them first if needed. The colour space
// and bitsPerPixel are left for the caller, and ConvertColorSpace sets them.
int GS_RasterImage::MakeRGBFromIndex()
{
    if (grafData.bitsPerComponent != 8 && ConvPaletteBits(8) != 0)
        return errCode();
    // ConvPaletteBits returns 0 for deeper samples without changing them, so they are turned away
    // here.
    if (grafData.bitsPerComponent != 8)
        return MakeErrCode(113);
    const int64_t n = int64_t(rows) * columns;
    if (n <= 0 || grafData.imageDataSize < n)
        return MakeErrCode(8);
    // The buffer comes zero-filled, which is what makes indices without a palette entry black.
    auto out = newSampleBuffer(n * 3);
    if (!out)
        return MakeErrCode(8);
    const uint8_t* map = grafData.colorMap;
    const int64_t entries = grafData.paletteEntryCount;
    const int64_t mapSize = grafData.colorMapSize;
    uint8_t* o = out.get();
    for (int64_t i = 0; i < n; ++i, o += 3) {
        const int64_t index = grafData.imageData[i];
        // An index beyond the palette is left black.
        if (map && index < entries && 3 * index + 2 < mapSize) {
            o[0] = map[3 * index];
            o[1] = map[3 * index + 1];
            o[2] = map[3 * index + 2];
        }
    }
    delete[] grafData.imageData;
    grafData.imageData = out.release();
    grafData.imageDataSize = int32_t(n * 3);
    return 0;
}

// Chooses a formula for the source, converts into a new buffer, then swaps it in and updates the
// description. A result of 0 does not prove that anything was converted: equal spaces and
// destinations unknown to destOf also return it. Look at grafData.colorSpace to tell.
int GS_RasterImage::ConvertColorSpace(GS_SrcCSType source, GS_DstCSType destination)
{
    if (!grafData.imageData || grafData.imageDataSize <= 0)
        return MakeErrCode(8);
    // Indices convert to RGB only; another destination takes a second call with RGB as the source.
    if (source == GS_CS_INDEXED) {
        if (destination == GS_CS_INDEXED)
            return 0;
        if (destination != GS_CS_RGB)
            return MakeErrCode(113);
        if (const int r = MakeRGBFromIndex(); r != 0)
            return r;
        grafData.colorSpace = GS_CS_RGB;
        grafData.compressionType = GS_COMP_NONE;
        colorSpace = GS_CS_RGB;
        bitsPerPixel = 24;
        return 0;
    }
    if (source == GS_CS_BILEVEL || source == GS_CS_XYZ)
        return MakeErrCode(113);

    // The alpha of these spaces lives in alphaData: their samples already
    // are plain RGB or gray, so only the description changes.
    if ((source == GS_CS_RGB_ALPHA && destination == GS_CS_RGB)
        || (source == GS_CS_GRAY_ALPHA && destination == GS_CS_GRAY)) {
        grafData.colorSpace = destination;
        colorSpace = destination;
        bitsPerPixel = uint16_t((destination == GS_CS_RGB ? 3 : 1) * grafData.bitsPerComponent);
        return 0;
    }
    Dest dest;
    if (!destOf(destination, dest))
        return 0;
    ToRgb toRgb = nullptr;
    int components = 3;
    bool ycckToCmykDirect = false;
    switch (source) {
    case GS_CS_GRAY:
    case GS_CS_GRAY_ALPHA:
        if (dest == Dest::Gray)
            return 0;
        toRgb = grayToRgb;
        components = 1;
        break;
    case GS_CS_RGB:
    case GS_CS_RGB_ALPHA:
        if (dest == Dest::RGB)
            return 0;
        toRgb = rgbCopy;
        break;
    case GS_CS_CMYK:
        if (dest == Dest::CMYK)
            return 0;
        toRgb = cmykSource;
        components = 4;
        break;
    case GS_CS_YCBCR:
        if (dest == Dest::YCbCr)
            return 0;
        toRgb = yccSource;
        break;
    case GS_CS_LAB:
        toRgb = labSource;
        break;
    case GS_CS_LOGLUV:
        // The image's compressionType tells the two LogLuv forms apart; with any other value the
        // data is left alone.
        if (compressionType == GS_COMP_LOGLUV32)
            toRgb = logLuvSource<true>;
        else if (compressionType == GS_COMP_LOGLUV24)
            toRgb = logLuvSource<false>;
        else
            return 0;
        break;
    case GS_CS_YCCK:
        toRgb = ycckSource;
        components = 4;
        // RGB has no place for a separate black value, so YCCK to CMYK does not take the way
        // through it.
        ycckToCmykDirect = dest == Dest::CMYK;
        break;
    default:
        return 0;
    }

    // The loops below step in whole bytes, so packed gray is widened first. Other sources under 8
    // bits are refused by the depth check that follows.
    if (components == 1 && grafData.bitsPerComponent < 8) {
        if (const int r = ConvGrayBits(8); r != 0)
            return r;
    }
    const int b = grafData.bitsPerComponent;
    // LogLuv data is three 16-bit words a pixel; every other source has 8-
    // or 16-bit samples by now.
    if ((source == GS_CS_LOGLUV && b != 16) || (b != 8 && b != 16))
        return MakeErrCode(113);
    const bool wide = b == 16;
    const int inBytes = components * (b / 8);
    // Gray to RGB and Lab to RGB keep 16-bit samples; every other formula
    // works on bytes, so 16-bit data comes out at 8 bits.
    const bool keepWide = wide && dest == Dest::RGB
        && (components == 1 || source == GS_CS_LAB);
    // 16-bit gray to RGB takes 2 bytes in and 6 out; 16-bit CMYK to RGB takes 8 in and 3 out.
    const int outBytes = destBytes(dest) * (keepWide ? 2 : 1);

    const int64_t n = int64_t(rows) * columns;
    // The loops do not test bounds, so the input must hold every pixel before they start.
    if (rows <= 0 || columns <= 0 || n * inBytes > grafData.imageDataSize)
        return MakeErrCode(8);
    auto out = newSampleBuffer(n * outBytes);
    if (!out)
        return MakeErrCode(8);

    const uint8_t* in = grafData.imageData;
    uint8_t* o = out.get();
    if (keepWide && components == 1) {
        for (int64_t i = 0; i < n; ++i, in += 2, o += 6) {
            for (int c = 0; c < 3; ++c) {
                // Both bytes are copied in their stored order, so the sample keeps its value on
                // any machine.
                o[2 * c] = in[0];
                o[2 * c + 1] = in[1];
            }
        }
    } else if (keepWide) {
        for (int64_t i = 0; i < n; ++i, in += 6, o += 6) {
            const uint16_t lab[3] = { loadWord(in), loadWord(in + 2), loadWord(in + 4) };
            uint16_t rgb[3];
            labToRgb16(lab, rgb);
            for (int c = 0; c < 3; ++c)
                storeWord(o + 2 * c, rgb[c]);
        }
    } else if (ycckToCmykDirect) {
        for (int64_t i = 0; i < n; ++i, in += inBytes, o += 4) {
            uint8_t ycck[4];
            loadBytes<4>(in, wide, ycck);
            ycckToCmyk(ycck, o);
        }
    } else {
        for (int64_t i = 0; i < n; ++i, in += inBytes, o += outBytes) {
            uint8_t rgb[3];
            toRgb(in, wide, rgb);
            emit(rgb, dest, o);
        }
    }

    // Nothing can fail from here on, so the old samples can go; every earlier error return leaves
    // a valid buffer in the record.
    delete[] grafData.imageData;
    grafData.imageData = out.release();
    grafData.imageDataSize = int32_t(n * outBytes);
    grafData.colorSpace = destination;
    grafData.compressionType = GS_COMP_NONE;
    // Samples cut to bytes need their depth lowered in both places, or later steps would read two
    // bytes for each one.
    if (wide && !keepWide) {
        grafData.bitsPerComponent = 8;
        bitsPerComponent = 8;
    }
    colorSpace = destination;
    // outBytes already allows for kept 16-bit samples: RGB gives 8 * 6 = 48.
    bitsPerPixel = uint16_t(8 * outBytes);
    return 0;
}

// Takes 8-bit samples only. Indices are refused because they say nothing about brightness, and
// sources without a rule here return 0 with the data unchanged.
int GS_RasterImage::ConvertColorSpaceToGray(GS_SrcCSType source)
{
    if (!grafData.imageData || grafData.imageDataSize <= 0)
        return MakeErrCode(8);
    if (source == GS_CS_GRAY)
        return 0;
    if (source == GS_CS_INDEXED)
        return MakeErrCode(114);
    int inBytes;
    switch (source) {
    case GS_CS_RGB:
    case GS_CS_YCBCR:
    case GS_CS_LAB:
        inBytes = 3;
        break;
    case GS_CS_CMYK:
        inBytes = 4;
        break;
    default:
        return 0;
    }
    if (grafData.bitsPerComponent != 8)
        return MakeErrCode(113);
    const int64_t n = int64_t(rows) * columns;
    if (rows <= 0 || columns <= 0 || n * inBytes > grafData.imageDataSize)
        return MakeErrCode(8);
    auto out = newSampleBuffer(n);
    if (!out)
        return MakeErrCode(8);
    const uint8_t* in = grafData.imageData;
    for (int64_t i = 0; i < n; ++i, in += inBytes) {
        double g;
        if (source == GS_CS_RGB) {
            // The weights add up to 1, so white stays 255; the fraction is cut off, and pure red
            // gives 76.5, stored as 76.
            g = 0.30 * in[0] + 0.59 * in[1] + 0.11 * in[2];
        } else if (source == GS_CS_CMYK) {
            // Weighted colour inks plus black, as a share of full ink. The sum can exceed 1, so it
            // is capped to keep the gray from going negative: black 255 gives 0, no ink gives 255.
            const double ink = (0.30 * in[0] + 0.59 * in[1] + 0.11 * in[2] + in[3]) / 255;
            g = (1 - (ink < 1 ? ink : 1)) * 255;
        } else {
            // The first component of YCbCr and Lab already is the lightness.
            g = in[0];
        }
        out[i] = uint8_t(g);
    }
    delete[] grafData.imageData;
    grafData.imageData = out.release();
    grafData.imageDataSize = int32_t(n);
    grafData.colorSpace = GS_CS_GRAY;
    grafData.bitsPerComponent = 8;
    grafData.compressionType = GS_COMP_NONE;
    return 0;
}

} // namespace KwGraphicService_NS
