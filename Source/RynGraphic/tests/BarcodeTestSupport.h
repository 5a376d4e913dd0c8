#pragma once

// Reading back what the barcode generators write: the chunks of a PNG with
// its inflated rows, the bars and texts of an SVG document, and modules as
// strings of 0 and 1.

#include "Barcode.h"

#include <zlib.h>

#include <cctype>
#include <cstdint>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace BarcodeTest {

inline uint32_t bigEndian(const std::string& s, size_t at)
{
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 | uint32_t(uint8_t(s[at + 2])) << 8
        | uint32_t(uint8_t(s[at + 3]));
}

struct PngChunk {
    std::string type;
    std::string data;
    bool crcMatches = false;
    std::string crcBytes;
};

struct Png {
    bool signature = false;
    std::vector<PngChunk> chunks;
    uint32_t width = 0;
    uint32_t height = 0;
    std::string rows; // the inflated IDAT data

    const PngChunk* find(const std::string& type) const
    {
        for (const PngChunk& c : chunks)
            if (c.type == type)
                return &c;
        return nullptr;
    }
    // Pixel x of row 0 is black.
    bool black(uint32_t x) const { return !((uint8_t(rows[1 + x / 8]) >> (7 - x % 8)) & 1); }
};

inline Png readPng(const std::string& bytes)
{
    Png png;
    png.signature = bytes.compare(0, 8, std::string("\x89PNG\r\n\x1a\n", 8)) == 0;
    size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const uint32_t length = bigEndian(bytes, at);
        if (at + 12 + length > bytes.size())
            break;
        PngChunk c;
        c.type = bytes.substr(at + 4, 4);
        c.data = bytes.substr(at + 8, length);
        c.crcBytes = bytes.substr(at + 8 + length, 4);
        const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + at + 4), uInt(length + 4));
        c.crcMatches = crc == bigEndian(bytes, at + 8 + length);
        png.chunks.push_back(c);
        at += 12 + length;
    }
    if (const PngChunk* h = png.find("IHDR")) {
        png.width = bigEndian(h->data, 0);
        png.height = bigEndian(h->data, 4);
    }
    if (const PngChunk* d = png.find("IDAT")) {
        uLongf size = uLongf(png.height) * ((png.width + 7) / 8 + 1);
        png.rows.resize(size);
        if (uncompress(reinterpret_cast<Bytef*>(png.rows.data()), &size,
                reinterpret_cast<const Bytef*>(d->data.data()), uLong(d->data.size()))
            != Z_OK)
            png.rows.clear();
        else
            png.rows.resize(size);
    }
    return png;
}

// The BarcodeError code that make throws (its text in message), 0 for none.
template <typename F>
inline int codeOf(F&& make, std::string* message = nullptr)
{
    if (message)
        message->clear();
    try {
        make();
    } catch (const RynGraphicBarcode::BarcodeError& e) {
        if (message)
            e.message.toUTF8String(*message);
        return e.code;
    }
    return 0;
}

// The bits of the hexadecimal digits of a text (zint's dump), other
// characters passed over.
inline std::string hexBits(const std::string& text)
{
    std::string bits;
    for (const char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            continue;
        const int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::toupper(c) - 'A' + 10;
        for (int b = 3; b >= 0; --b)
            bits += (v >> b) & 1 ? '1' : '0';
    }
    return bits;
}

// A line of a postal code's SVG document.
struct SvgLine {
    float x1 = 0;
    float y1 = 0;
    float y2 = 0;
};

inline std::vector<SvgLine> svgLines(const std::string& source)
{
    std::vector<SvgLine> lines;
    const std::regex line("<line x1=\"([^\"]+)\" x2=\"[^\"]+\" y1=\"([^\"]+)\" y2=\"([^\"]+)\"/>");
    for (auto it = std::sregex_iterator(source.begin(), source.end(), line); it != std::sregex_iterator(); ++it)
        lines.push_back({ std::stof((*it)[1]), std::stof((*it)[2]), std::stof((*it)[3]) });
    return lines;
}

struct SvgBar {
    float x = 0;
    float height = 0;
    float width = 0;
};

struct SvgText {
    float x = 0;
    float y = 0;
    std::string content;
};

struct Svg {
    std::string source;
    float viewWidth = 0;
    float viewHeight = 0;
    std::vector<SvgBar> bars;
    std::vector<SvgText> texts;
};

inline Svg readSvg(const std::string& source)
{
    Svg svg;
    svg.source = source;
    std::smatch m;
    if (std::regex_search(source, m, std::regex("viewBox=\"0 0 ([^ ]+) ([^\"]+)\""))) {
        svg.viewWidth = std::stof(m[1]);
        svg.viewHeight = std::stof(m[2]);
    }
    const std::regex line("<line x1=\"([^\"]+)\" x2=\"[^\"]+\" y1=\"0\" y2=\"([^\"]+)\" stroke-width=\"([^\"]+)\"/>");
    for (auto it = std::sregex_iterator(source.begin(), source.end(), line); it != std::sregex_iterator(); ++it)
        svg.bars.push_back({ std::stof((*it)[1]), std::stof((*it)[2]), std::stof((*it)[3]) });
    const std::regex text("<text x=\"([^\"]+)\" y=\"([^\"]+)\">([^<]*)</text>");
    for (auto it = std::sregex_iterator(source.begin(), source.end(), text); it != std::sregex_iterator(); ++it)
        svg.texts.push_back({ std::stof((*it)[1]), std::stof((*it)[2]), (*it)[3] });
    return svg;
}

inline std::string written(const RynGraphicBarcode::Barcode& code, int format,
    const RynGraphic::RYNParameters* params = nullptr)
{
    std::ostringstream out;
    code.write(out, format, params);
    return out.str();
}

// Modules as 0 and 1 (long bars as 1).
inline std::string moduleString(const RynGraphicBarcode::LinearBarcode1& code)
{
    std::string s;
    for (const uint8_t m : code.elements)
        s += m ? '1' : '0';
    return s;
}

// Elements as narrow ('n', 'N' for a bar) and wide ('w', 'W') from the
// first bar to the last.
inline std::string elementString(const RynGraphicBarcode::LinearBarcode2& code)
{
    std::string s;
    for (const uint8_t e : code.elements)
        s += "nwNW"[e];
    while (!s.empty() && (s.back() == 'n' || s.back() == 'w'))
        s.pop_back();
    return s;
}

// The same of modules of 0 and 1 whose runs longer than one are wide.
inline std::string elementsOfModules(const std::string& modules)
{
    std::string s;
    for (size_t i = 0; i < modules.size();) {
        size_t j = i;
        while (j < modules.size() && modules[j] == modules[i])
            ++j;
        const bool bar = modules[i] == '1';
        s += j - i > 1 ? (bar ? 'W' : 'w') : (bar ? 'N' : 'n');
        i = j;
    }
    return s;
}

} // namespace BarcodeTest
