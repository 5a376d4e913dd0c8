#pragma once

// Small image files made in memory for the graphic tests.

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace GraphicTestImages {

inline std::string bytesOf(std::initializer_list<int> list)
{
    std::string s;
    for (int b : list)
        s += static_cast<char>(b);
    return s;
}

inline void putLE(std::string& s, size_t at, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i)
        s[at + size_t(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// A PNG of RGBA pixels (row-major, top row first) through libpng.
inline std::string pngOf(int w, int h, const std::vector<uint8_t>& rgba)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(w);
    image.height = png_uint_32(h);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::string out(size, '\0');
    png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr);
    out.resize(size);
    return out;
}

// The RGBA pixels of a PNG (empty when libpng cannot read it).
inline std::vector<uint8_t> rgbaOf(const std::string& png, int& w, int& h)
{
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return {};
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> px(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, px.data(), 0, nullptr))
        return {};
    w = int(image.width);
    h = int(image.height);
    return px;
}

// A JPEG header: SOI, APP0 JFIF with the units and densities, SOF0 of the
// size and components, and EOI when complete.
inline std::string jpegOf(int w, int h, int components, int units, int xd, int yd, bool complete = true)
{
    std::string s = bytesOf({ 0xFF, 0xD8, 0xFF, 0xE0, 0, 16 }) + std::string("JFIF\0", 5)
        + bytesOf({ 1, 1, units, xd >> 8, xd & 255, yd >> 8, yd & 255, 0, 0 });
    s += bytesOf({ 0xFF, 0xC0, 0, 8 + 3 * components, 8, h >> 8, h & 255, w >> 8, w & 255, components });
    for (int i = 0; i < components; ++i)
        s += bytesOf({ i + 1, 0x11, 0 });
    s += std::string(16, '\0');
    if (complete)
        s += bytesOf({ 0xFF, 0xD9 });
    return s;
}

// A Windows bitmap file: headers, palette (BGRX entries) and pixel bytes
// as given (rows bottom-up, padded).
inline std::string bmpOf(int32_t w, int32_t h, int bits, uint32_t compression,
    const std::vector<uint32_t>& paletteRgb, const std::string& pixels, uint32_t coloursUsed = 0,
    uint32_t ppm = 3780)
{
    std::string s(54, '\0');
    const uint32_t offset = 54 + uint32_t(paletteRgb.size()) * 4;
    s[0] = 'B';
    s[1] = 'M';
    putLE(s, 2, offset + uint32_t(pixels.size()), 4);
    putLE(s, 10, offset, 4);
    putLE(s, 14, 40, 4);
    putLE(s, 18, uint32_t(w), 4);
    putLE(s, 22, uint32_t(h), 4);
    putLE(s, 26, 1, 2);
    putLE(s, 28, uint32_t(bits), 2);
    putLE(s, 30, compression, 4);
    putLE(s, 34, uint32_t(pixels.size()), 4);
    putLE(s, 38, ppm, 4);
    putLE(s, 42, ppm, 4);
    putLE(s, 46, coloursUsed, 4);
    for (uint32_t c : paletteRgb)
        s += bytesOf({ int(c & 255), int((c >> 8) & 255), int((c >> 16) & 255), 0 });
    return s + pixels;
}

// A folder of its own under the temporary folder, removed at the end.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "rygraphic-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            path_ = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::string file(const std::string& name, const std::string& bytes) const
    {
        std::string p = (path_ / name).string();
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace GraphicTestImages
