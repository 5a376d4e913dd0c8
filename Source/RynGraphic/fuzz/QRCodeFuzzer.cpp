// The QR encoder over arbitrary bytes and options. The first byte chooses
// QR or Micro QR and the version, the next the level, the allowed modes and
// the mask, then the scale; the rest is the data. A symbol is either refused
// with one of the encoder's codes or has the matrix size of its version,
// and both writers draw it: the SVG rectangles cover exactly the dark
// modules, the PNG has the size of the square with its quiet zone.

#include "Barcode.h"
#include "QRCode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using namespace RynGraphicQR;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Past this the data fill the largest symbols; more only repeats them.
    if (size < 5 || size > 3000)
        return 0;
    const bool micro = data[0] & 0x80;
    const int number = (data[0] & 0x7F) % (micro ? 6 : 43) - 1; // -1 and one past the last: refused
    const QRVersion version { int8_t(micro ? -number : number), micro };
    const int level = int(data[1] % 6) - 1; // -1 to 4
    const int modes = data[2] & 15;
    const int mask = int(data[3] % 11) - 2; // -2 to 8
    const float scale = float(data[4] % 8);
    const uint8_t* bytes = data + 5;
    const int32_t count = int32_t(size - 5);
    try {
        const QRSymbol symbol(bytes, count, version, level, modes, mask);
        const QRMatrix& m = symbol.matrix();
        const QRCode& code = symbol.code();
        if (m.size() != code.version.size() || m.modules.size() != size_t(m.size()) * size_t(m.size()))
            std::abort();
        if (code.mask < 0 || code.mask >= (micro ? 4 : 8) || code.level < 0 || code.level > 3)
            std::abort();
        std::ostringstream svg;
        writeQRSvg(svg, m, KwCommonNS::KwValue(scale, KwCommonNS::KW_UNIT_MM), 0);
        const std::string text = svg.str();
        std::vector<uint8_t> covered(m.modules.size(), 0);
        // The black group's rectangles: x, y, width and height in modules.
        const size_t group = text.find("<g fill=\"black\">");
        if (group == std::string::npos)
            std::abort();
        for (size_t at = text.find("<rect x=\"", group); at != std::string::npos; at = text.find("<rect x=\"", at + 1)) {
            int v[4] = {};
            const char* p = text.c_str() + at + 9;
            for (int k = 0; k < 4; ++k) {
                v[k] = int(std::strtol(p, const_cast<char**>(&p), 10));
                p = std::strchr(p, '"');
                if (k < 3)
                    p = std::strchr(p + 1, '"') + 1;
            }
            for (int yy = v[1]; yy < v[1] + v[3]; ++yy)
                for (int xx = v[0]; xx < v[0] + v[2]; ++xx) {
                    if (xx < 0 || yy < 0 || xx >= m.size() || yy >= m.size() || !m.dark(xx, yy))
                        std::abort();
                    covered[size_t(yy * m.size() + xx)] = 1;
                }
        }
        for (int y = 0; y < m.size(); ++y)
            for (int x = 0; x < m.size(); ++x)
                if (m.dark(x, y) != (covered[size_t(y * m.size() + x)] != 0))
                    std::abort();
        std::ostringstream png;
        writeQRPng(png, m, KwCommonNS::KwValue(scale, KwCommonNS::KW_UNIT_NUMBER), 72);
        const std::string image = png.str();
        const int side = (m.size() + (micro ? 4 : 8)) * (scale >= 1 ? int(scale) : 1);
        if (image.size() < 24 || uint8_t(image[18]) != uint8_t(side >> 8) || uint8_t(image[19]) != uint8_t(side))
            std::abort();
    } catch (const RynGraphicBarcode::BarcodeError& e) {
        if (e.code != 1 && e.code != 2 && e.code != 4 && e.code != 5 && e.code != 6 && e.code != 7)
            std::abort();
    }
    return 0;
}
