#pragma once

// Helpers of the JPEG 2000 and conversion tests: PNM files as the
// OpenJPEG and ImageMagick tools write them (comments, 8 or 16 bits), and
// JP2 files changed box by box (brands, colour specification, resolution).

#include "ToolRun.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace KwGraphicService_NS::testing {

struct Jp2Pnm {
    int width = 0;
    int height = 0;
    int channels = 0;
    int maxValue = 0;
    // The samples as stored: big-endian pairs when maxValue is above 255.
    std::string samples;
};

inline Jp2Pnm readJp2Pnm(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    Jp2Pnm pnm;
    size_t at = 0;
    auto token = [&]() {
        for (;;) {
            while (at < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[at])))
                ++at;
            if (at < bytes.size() && bytes[at] == '#') {
                while (at < bytes.size() && bytes[at] != '\n')
                    ++at;
                continue;
            }
            break;
        }
        const size_t start = at;
        while (at < bytes.size() && !std::isspace(static_cast<unsigned char>(bytes[at])))
            ++at;
        return bytes.substr(start, at - start);
    };
    const std::string magic = token();
    if (magic != "P5" && magic != "P6")
        return pnm;
    pnm.channels = magic == "P6" ? 3 : 1;
    pnm.width = std::stoi(token());
    pnm.height = std::stoi(token());
    pnm.maxValue = std::stoi(token());
    ++at; // the single blank after the header
    pnm.samples = bytes.substr(at);
    return pnm;
}

// opj_decompress's reading of a file as PNM (P5 or P6 by its components).
inline Jp2Pnm opjDecode(const std::string& path, const std::string& scratchBase, bool gray)
{
    const std::string out = scratchBase + (gray ? ".pgm" : ".ppm");
    const ToolRun run = runTool("opj_decompress", "-i '" + path + "' -o '" + out + "'");
    if (!run.available || run.exitCode != 0)
        return {};
    return readJp2Pnm(out);
}

inline uint32_t jp2Big32(const std::string& s, size_t at)
{
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16
        | uint32_t(uint8_t(s[at + 2])) << 8 | uint8_t(s[at + 3]);
}

inline std::string jp2Box(const std::string& type, const std::string& payload)
{
    const uint32_t length = uint32_t(payload.size() + 8);
    std::string box;
    for (int shift = 24; shift >= 0; shift -= 8)
        box += char(length >> shift);
    return box + type + payload;
}

inline std::string jp2Big16(unsigned value)
{
    return { char(value >> 8), char(value) };
}

// The file with its file-type box replaced by one listing brands (the
// first is the brand, then minor version 0 and all of them as the
// compatibility list).
inline std::string jp2WithBrands(const std::string& file, const std::vector<std::string>& brands)
{
    const size_t at = 12;
    const uint32_t length = jp2Big32(file, at);
    std::string payload = brands.front() + std::string(4, '\0');
    for (const auto& b : brands)
        payload += b;
    return file.substr(0, at) + jp2Box("ftyp", payload) + file.substr(at + length);
}

// The file with its header box rebuilt: the colour specification replaced
// by colr (when not empty) and extra appended after the image header.
inline std::string jp2WithHeader(const std::string& file, const std::string& colr,
                                 const std::string& extra)
{
    size_t at = 12;
    while (at + 8 <= file.size() && file.compare(at + 4, 4, "jp2h") != 0)
        at += jp2Big32(file, at);
    if (at + 8 > file.size())
        return file;
    const uint32_t length = jp2Big32(file, at);
    std::string children;
    for (size_t box = at + 8; box + 8 <= at + length;) {
        const uint32_t boxLength = jp2Big32(file, box);
        const std::string type = file.substr(box + 4, 4);
        if (type == "colr" && !colr.empty())
            children += colr;
        else
            children += file.substr(box, boxLength);
        if (type == "ihdr")
            children += extra;
        box += boxLength;
    }
    return file.substr(0, at) + jp2Box("jp2h", children) + file.substr(at + length);
}

// A resolution box of one child (resc or resd) with the same value both
// ways.
inline std::string jp2ResolutionBox(const std::string& child, unsigned numerator,
                                    unsigned denominator, int exponent)
{
    const std::string values = jp2Big16(numerator) + jp2Big16(denominator) + jp2Big16(numerator)
        + jp2Big16(denominator) + char(exponent) + char(exponent);
    return jp2Box("res ", jp2Box(child, values));
}

inline std::string jp2ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

inline void jp2WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace KwGraphicService_NS::testing
