#pragma once

// Helpers of the reader tests: an image's decoded record as 8-bit RGBA,
// and the same from an independent decoder (ImageMagick's convert).

#include <KwGraphicService/GSGraphic.h>

#include "ToolRun.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace KwGraphicService_NS::testing {

inline unsigned packedSample(const uint8_t* row, int64_t n, int bits)
{
    if (bits == 8)
        return row[n];
    if (bits == 16)
        return uint16_t(row[2 * n] | row[2 * n + 1] << 8) >> 8;
    const int64_t bit = n * bits;
    return (row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

// The record as R G B A bytes a pixel; empty when its form is not one the
// readers give (gray, RGB or a palette, 1 to 16 bits).
inline std::vector<uint8_t> recordAsRgba(const GS_RasterImage& image)
{
    const int64_t w = image.Columns();
    const int64_t h = image.Rows();
    const int bits = image.getBitsPerComponent();
    const GS_ColorSpace space = image.getClSpace();
    const int components = space == GS_CS_RGB || space == GS_CS_RGB_ALPHA ? 3 : 1;
    const int64_t rowBytes = (w * components * bits + 7) / 8;
    std::vector<uint8_t> out;
    if (!image.getImageData() || image.getImageDataSize() < rowBytes * h)
        return out;
    out.reserve(size_t(w * h * 4));
    const uint8_t* alpha = image.getAlphaData();
    const bool alphaFits = alpha && image.getAlphaDataSize() >= w * h;
    const int maxValue = (1 << std::min(bits, 8)) - 1;
    for (int64_t y = 0; y < h; ++y) {
        const uint8_t* row = image.getImageData() + y * rowBytes;
        for (int64_t x = 0; x < w; ++x) {
            uint8_t rgb[3];
            if (space == GS_CS_INDEXED) {
                const unsigned index = packedSample(row, x, bits);
                for (int c = 0; c < 3; ++c)
                    rgb[c] = index < image.getPaletteEntryCount()
                        ? image.getColorMap()[3 * index + c]
                        : 0;
            } else if (components == 1) {
                const unsigned v = packedSample(row, x, bits);
                rgb[0] = rgb[1] = rgb[2] = uint8_t(bits >= 8 ? v : v * 255 / maxValue);
            } else {
                for (int c = 0; c < 3; ++c)
                    rgb[c] = uint8_t(packedSample(row, 3 * x + c, bits));
            }
            out.insert(out.end(), rgb, rgb + 3);
            out.push_back(alphaFits ? alpha[y * w + x] : 255);
        }
    }
    return out;
}

// ImageMagick's reading of a file as 8-bit samples of a raw format
// ("rgba", "cmyk"), written to scratch (its messages stay apart). RGBA
// samples are taken as they are stored: a gamma the file declares is not
// applied (the readers hand samples over unchanged).
inline std::vector<uint8_t> magickSamples(const std::string& path, const std::string& scratch,
                                          const std::string& format = "rgba")
{
    const ToolRun run
        = runTool("convert", "'" + path + "[0]' " + (format == "rgba" ? "-set colorspace sRGB " : "")
                                 + "-depth 8 " + format + ":'" + scratch + "'");
    if (!run.available || run.exitCode != 0)
        return {};
    std::ifstream in(scratch, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A whole file's bytes.
inline std::string bytesOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The image's decoded (or passed-through) data.
inline std::string record(const GS_RasterImage& image)
{
    if (!image.getImageData())
        return {};
    return std::string(reinterpret_cast<const char*>(image.getImageData()),
                       size_t(image.getImageDataSize()));
}

// The largest difference between two sample buffers of one size, or 256
// when their sizes differ.
inline int largestDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size())
        return 256;
    int worst = 0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

} // namespace KwGraphicService_NS::testing
