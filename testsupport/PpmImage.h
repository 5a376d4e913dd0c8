#pragma once

// A picture read from a binary PPM (P6) or PGM (P5) file with 8-bit
// samples, as pdftoppm writes them.

#include <array>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

struct PpmImage {
    int width = 0;
    int height = 0;
    int channels = 0; // 3 for P6, 1 for P5
    std::vector<uint8_t> samples;

    // Reads path; false when it is no 8-bit P6 or P5 file.
    bool read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::string magic;
        int maxValue = 0;
        if (!(in >> magic >> width >> height >> maxValue) || maxValue != 255
            || (magic != "P6" && magic != "P5") || width <= 0 || height <= 0)
            return false;
        in.get(); // the single blank after the header
        channels = magic == "P6" ? 3 : 1;
        samples.resize(static_cast<size_t>(width) * static_cast<size_t>(height)
            * static_cast<size_t>(channels));
        return static_cast<bool>(in.read(
            reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size())));
    }

    // The red, green and blue of pixel (x, y), y counted from the top.
    std::array<int, 3> rgb(int x, int y) const
    {
        const size_t at
            = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x))
            * static_cast<size_t>(channels);
        if (channels == 1)
            return {samples[at], samples[at], samples[at]};
        return {samples[at], samples[at + 1], samples[at + 2]};
    }
};
