/*
 * Converts between JPEG 2000 data and raw 8-bit samples held in memory blocks. Decoding reads the
 * whole image into a temporary sample buffer, takes over the colour code found there, and lets
 * FtConvertToRGB fill the destination. That conversion turns CMYK, YCbCr and YCCK into RGB and
 * updates prop.colorCode to match, so callers must read the code after the call. Encoding checks
 * that the source covers the image before handing it to the adapter.
 */
#include <Codec/FtFilter.h>
#include <Codec/Jpeg2000Adapter.h>
#include <Codec/KwMemStream.h>

#include "FtSourceStream.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// (1 - (v / 255 x (1 - k) + k)) x 255 + 0.5, truncated, at most 255: the
// colour value v under black k / 255.
uint8_t underBlack(double value, double k)
{
    // Example: value 102 under k 0.2 gives 0.4 x 0.8 + 0.2 = 0.52, then 0.48 x 255 + 0.5 = 122.9,
    // stored as 122. Value 0 with k 0 gives 255.5, which the clamp brings to 255 before the cast.
    double v = (1.0 - (value / 255.0 * (1.0 - k) + k)) * 255.0 + 0.5;
    return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
}

void yccToRgb(const uint8_t* in, double rgb[3])
{
    const double y = in[0];
    const double cb = in[1] - 128.0;
    const double cr = in[2] - 128.0;
    const double red = y + 1.575 * cr;
    const double blue = y + 1.8558 * cb;
    // Solves y = 0.2125 red + 0.7154 green + 0.0721 blue for green, so it needs red and blue
    // before they are clamped. For y 200, cb 128, cr 228: red is 357.5, blue 200 and green 153.2,
    // which end as 255, 200 and 153.
    const double green = (y - 0.0721 * blue - 0.2125 * red) / 0.7154;
    rgb[0] = std::clamp(static_cast<double>(static_cast<long>(red)), 0.0, 255.0);
    rgb[1] = std::clamp(static_cast<double>(static_cast<long>(green)), 0.0, 255.0);
    rgb[2] = std::clamp(static_cast<double>(static_cast<long>(blue)), 0.0, 255.0);
}

} // namespace

int FtConvertToRGB(FtCMemBlockTD& destination, const uint8_t* samples, int32_t length,
                   FilterPropWithCSTD& prop)
{
    FtMemClear(destination);
    // The spare bytes keep the capacity above length, which FtMemWriteData requires to write
    // without reallocating: 300 samples get 310 bytes. No conversion below yields more bytes than
    // it reads, so writing through out stays in bounds.
    if (FtMemInit(destination, length + 10) != FT_OK)
        return FT_ERR_MEMORY;
    FtMemRewind(destination, FT_MODE_WRITE);
    uint8_t* out = destination.buffer;
    int32_t written = 0;
    switch (prop.colorCode) {
    case FT_CS_CMYK:
        // With four components wanted, the samples stay CMYK and so does the colour code.
        if (prop.para.colors == 4)
            return FtMemWriteData(destination, samples, length);
        // An incomplete pixel at the end is dropped: 10 bytes give two pixels, 6 bytes out.
        for (int32_t i = 0; i + 4 <= length; i += 4) {
            const double k = samples[i + 3] / 255.0;
            for (int c = 0; c < 3; ++c)
                out[written++] = underBlack(samples[i + c], k);
        }
        prop.colorCode = FT_CS_RGB;
        break;
    case FT_CS_YCBCR:
        for (int32_t i = 0; i + 3 <= length; i += 3) {
            double rgb[3];
            yccToRgb(samples + i, rgb);
            for (double v : rgb)
                out[written++] = static_cast<uint8_t>(v);
        }
        prop.colorCode = FT_CS_RGB;
        break;
    case FT_CS_YCCK:
        for (int32_t i = 0; i + 4 <= length; i += 4) {
            double rgb[3];
            yccToRgb(samples + i, rgb);
            const double k = samples[i + 3] / 255.0;
            // underBlack expects an ink amount, so the RGB value is inverted first: v 255 without
            // black becomes 0 and comes out as 255.
            for (double v : rgb)
                out[written++] = underBlack(255.0 - v, k);
        }
        prop.colorCode = FT_CS_RGB;
        break;
    default:
        return FtMemWriteData(destination, samples, length);
    }
    // The loops wrote past the block's own bookkeeping, so position and length are set by hand.
    destination.position = written;
    destination.length = written;
    return FT_OK;
}

int FtDecodeJPX(FtCMemBlockTD& source, FtCMemBlockTD& destination, FilterPropWithCSTD& prop)
{
    std::unique_ptr<KwMemStream> stream = sourceStream(source);
    if (!stream)
        return FT_ERR_MEMORY;
    uint8_t* samples = nullptr;
    int32_t length = 0;
    int colorCode = FT_CS_NONE;
    if (jpxReadFromStream(stream.get(), &samples, &length, &colorCode) != 0)
        return FT_ERR_JPX;
    stream.reset();
    // For XYZ the caller's colour code stays, and it then selects the conversion.
    if (colorCode != FT_CS_XYZ)
        prop.colorCode = colorCode;
    int result = FtConvertToRGB(destination, samples, length, prop);
    FtFreeBuffer(&samples);
    return result;
}

int FtEncodeJPX(FtCMemBlockTD& source, FtCMemBlockTD& destination, const FilterPropWithCSTD& prop)
{
    int colorCode = prop.colorCode;
    if (colorCode != FT_CS_GRAY && colorCode != FT_CS_CMYK && colorCode != FT_CS_YCBCR
        && colorCode != FT_CS_LAB && colorCode != FT_CS_YCCK)
        colorCode = FT_CS_RGB;
    // Counts one byte per sample, in 64 bits: 50000 x 50000 x 3 is 7.5 billion, beyond int32_t.
    const int64_t needed = int64_t(prop.para.columns) * prop.para.rows * prop.para.colors;
    // Fewer bytes than the image needs would be read past their end.
    if (source.buffer == nullptr || needed <= 0 || source.length < needed)
        return FT_ERR_JPX;
    uint8_t* coded = nullptr;
    int32_t length = 0;
    if (jpxWriteToBuffer(prop.para.columns, prop.para.rows, prop.para.colors * 8, 8, colorCode,
                         source.buffer, &coded, &length, false, prop.para.quality, prop.para.jpxValueA,
                         prop.para.jpxValueB)
        != 0)
        return FT_ERR_JPX;
    int result = FtMemWriteData(destination, coded, length);
    FtFreeBuffer(&coded);
    return result;
}
