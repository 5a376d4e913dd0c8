#pragma once

// Small TIFF files for the TIFF reader and writer tests, written with
// libtiff (to a path, little-endian), a patch of one tag's value in such a
// file, and libtiff's own reading of a directory as RGBA (what tiff2rgba
// writes).

#include <tiffio.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace KwGraphicService_NS::testing {

struct TiffSpec {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t samples = 1;
    uint16_t bits = 8;
    uint16_t photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t compression = COMPRESSION_NONE;
    uint32_t rowsPerStrip = 0; // 0: libtiff's default
    // Further tags, set before the rows are written.
    std::function<void(TIFF*)> tags;
    // The data is one strip as stored (for layouts libtiff does not write
    // by rows, such as subsampled YCbCr).
    bool rawStrip = false;
};

// Writes rows of (width x samples x bits) packed bits each; false when
// libtiff refuses.
inline bool writeTestTiff(const std::string& path, const TiffSpec& spec,
                          const std::vector<uint8_t>& data)
{
    TIFF* tif = TIFFOpen(path.c_str(), "wl");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, spec.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, spec.height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, spec.samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, spec.bits);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, spec.photometric);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, spec.compression);
    if (spec.tags)
        spec.tags(tif);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP,
                 spec.rowsPerStrip ? spec.rowsPerStrip : TIFFDefaultStripSize(tif, 0));
    if (spec.rawStrip) {
        const bool ok = TIFFWriteRawStrip(tif, 0, const_cast<uint8_t*>(data.data()),
                                          tmsize_t(data.size()))
            >= 0;
        TIFFClose(tif);
        return ok;
    }
    const size_t rowBytes = (size_t(spec.width) * spec.samples * spec.bits + 7) / 8;
    bool ok = data.size() >= rowBytes * spec.height;
    std::vector<uint8_t> row(rowBytes);
    for (uint32_t y = 0; ok && y < spec.height; ++y) {
        std::memcpy(row.data(), data.data() + y * rowBytes, rowBytes);
        ok = TIFFWriteScanline(tif, row.data(), y, 0) >= 0;
    }
    TIFFClose(tif);
    return ok;
}

// Replaces the value of a SHORT tag of the first directory of a
// little-endian file in place; false when the tag is not there.
inline bool patchShortTag(const std::string& path, uint16_t tag, uint16_t value)
{
    std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), {});
    auto u16 = [&](size_t at) { return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8); };
    auto u32 = [&](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
    if (bytes.size() < 8)
        return false;
    const size_t dir = u32(4);
    const uint16_t count = u16(dir);
    for (uint16_t i = 0; i < count; ++i) {
        const size_t entry = dir + 2 + 12 * size_t(i);
        if (u16(entry) == tag) {
            file.clear();
            file.seekp(std::streamoff(entry + 8));
            const char v[2] = { char(value & 0xFF), char(value >> 8) };
            file.write(v, 2);
            return bool(file);
        }
    }
    return false;
}

// libtiff's RGBA reading of a directory, top row first, R G B A a pixel.
inline std::vector<uint8_t> libtiffRgba(const std::string& path, tdir_t directory = 0)
{
    std::vector<uint8_t> out;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return out;
    uint32_t w = 0, h = 0;
    if (TIFFSetDirectory(tif, directory) && TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w)
        && TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h)) {
        std::vector<uint32_t> raster(size_t(w) * h);
        if (TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) {
            for (uint32_t p : raster) {
                out.push_back(uint8_t(TIFFGetR(p)));
                out.push_back(uint8_t(TIFFGetG(p)));
                out.push_back(uint8_t(TIFFGetB(p)));
                out.push_back(uint8_t(TIFFGetA(p)));
            }
        }
    }
    TIFFClose(tif);
    return out;
}

// A picture of gradients (wrapping round unless smooth, up to 96 x 64
// pixels) with a fine pattern over them (unless smooth): components bytes
// a pixel.
inline std::vector<uint8_t> gradientPicture(uint32_t width, uint32_t height, int components,
                                            bool smooth = false)
{
    std::vector<uint8_t> data;
    data.reserve(size_t(width) * height * components);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            for (int c = 0; c < components; ++c)
                data.push_back(uint8_t(
                    smooth ? (x * (3 + c) + y * (5 - c)) / 3
                           : (x * (3 + c) + y * (5 - c) + ((x ^ y) & 7) * c) & 0xFF));
        }
    }
    return data;
}

} // namespace KwGraphicService_NS::testing
