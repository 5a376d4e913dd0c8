// The QR symbol as SVG (rectangles covering the dark modules) or as a 1-bit
// PNG, with the quiet zone of the standard.

#include "QRCode.h"

#include "Barcode.h"
#include "BarcodePngWriter.h"

#include <RynGraphic/RyGraphicLimits.h>

#include <KwCommon/KwLength.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <string>

namespace RynGraphicQR {

using RynGraphicBarcode::BarcodeError;
using RynGraphicBarcode::BarcodePngWriter;

namespace {

// The generator named in the PNG's Software text.
constexpr char kQRSoftware[] = "Loomset Formatter V6.0";

// The margin is counted in modules on each side, so the smallest QR symbol of 21 modules is drawn
// 21 + 2 * 4 = 29 modules wide.
int quietZone(const QRMatrix& matrix)
{
    return matrix.version.micro ? 2 : 4;
}

void putRect(std::ostream& out, int x, int y, int w, int h)
{
    out << "<rect x=\"" << x << "\" y=\"" << y << "\" width=\"" << w << "\" height=\"" << h << "\"/>";
}

} // namespace

bool writeQRSvg(std::ostream& out, const QRMatrix& matrix, const KwCommonNS::KwValue& scale, double)
{
    const int s = matrix.size();
    const int q = quietZone(matrix);
    const int n = s + 2 * q;
    const float value = scale.getRealValue();
    const KwCommonNS::KwUnitType unit = scale.getUnitType();
    // The scale is the size of one module, so a scale of 2 on 29 modules gives a side of 58 in the
    // same unit. A value that is not above zero, NaN included, gives a side of 1.
    const float side = value > 0 ? value * float(n) : 1.0f;
    const float points = scale.isLength() ? KwCommonNS::KwValue(side, unit).getLengthValue().getValue() : side;
    // Written as a negated comparison so that a NaN extent is refused as well.
    if (!(points <= RynGraphic::RyGraphicLimits::MAX_BARCODE_EXTENT))
        throw BarcodeError(9);
    std::string width;
    KwCommonNS::KwValue(side, unit).toString().toUTF8String(width);
    // The viewBox starts at -q, so the rectangles below can use plain module coordinates with the
    // symbol's top left corner at 0,0.
    out << "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\""
           " preserveAspectRatio=\"none\" width=\""
        << width << "\" height=\"" << width << "\" viewBox=\"" << -q << ' ' << -q << ' ' << n << ' ' << n << "\">";
    out << "<rect x=\"" << -q << "\" y=\"" << -q << "\" width=\"" << n << "\" height=\"" << n
        << "\" fill=\"white\"/><g fill=\"black\">";

    // A working copy, because the loop below sets COVERED flags and the caller's matrix is const.
    std::vector<uint8_t> work = matrix.modules;
    auto dark = [&](int x, int y) { return (work[size_t(y) * size_t(s) + size_t(x)] & QRMatrix::DARK) != 0; };
    auto covered = [&](int x, int y) {
        return (work[size_t(y) * size_t(s) + size_t(x)] & QRMatrix::COVERED) != 0;
    };
    // Greedy cover in reading order: each dark module not yet inside a rectangle becomes the top
    // left corner of a new one, so no dark module is left out and no light one is painted.
    for (int y = 0; y < s; ++y)
        for (int x = 0; x < s; ++x) {
            if (!dark(x, y) || covered(x, y))
                continue;
            int best = 1;
            int right = x;
            int bottom = y;
            int limit = s;
            // Grows the rectangle downwards while column x stays dark. limit shrinks to the dark
            // run shared by all rows from y to r. With fresh rows of 5, 3 and 3 dark modules the
            // counts are 5, 6 and 9, so the 3 by 3 block wins.
            for (int r = y; r < s && dark(x, r); ++r) {
                int end = x;
                while (end < limit && dark(end, r))
                    ++end;
                limit = end;
                // Only modules no earlier rectangle covers are counted. Overlapping covered ones
                // is harmless since they are dark too, and column pulls the right edge back to the
                // last module that gains something.
                int count = 0;
                int column = x;
                for (int rr = y; rr <= r; ++rr)
                    for (int c = x; c < limit; ++c)
                        if (!covered(c, rr)) {
                            ++count;
                            column = std::max(column, c);
                        }
                if (count > best) {
                    best = count;
                    right = column;
                    bottom = r;
                }
            }
            putRect(out, x, y, right - x + 1, bottom - y + 1);
            for (int rr = y; rr <= bottom; ++rr)
                for (int c = x; c <= right; ++c)
                    work[size_t(rr) * size_t(s) + size_t(c)] |= QRMatrix::COVERED;
        }
    out << "</g></svg>";
    return true;
}

bool writeQRPng(std::ostream& out, const QRMatrix& matrix, const KwCommonNS::KwValue& scale, double dpi)
{
    const int s = matrix.size();
    const int q = quietZone(matrix);
    const int64_t n = s + 2 * q;
    const float value = scale.getRealValue();
    // Pixels per module, cut to a whole number: 2.7 gives 2. Values below 1, NaN and huge values
    // give 1.
    const int64_t m = value >= 1 && value < 1e9f ? int64_t(value) : 1;
    // The limit on side is tested first, which keeps the product in the second test from
    // overflowing 64 bits.
    const int64_t side = n * m;
    // A scale whose image passes the bitmap limit is refused as a scale.
    if (side > RynGraphic::RyGraphicLimits::MAX_BARCODE_BITMAP_BYTES
        || ((side + 7) / 8 + 1) * side > RynGraphic::RyGraphicLimits::MAX_BARCODE_BITMAP_BYTES)
        throw BarcodeError(9);
    BarcodePngWriter png;
    png.begin(out, side, side, 0);
    png.setResolution(float(dpi));
    const int64_t rowBytes = png.rowBytes();
    uint8_t* pixels = png.pixels();
    // Each module row is drawn once, as a single pixel row, and then copied to the m - 1 rows
    // below it.
    for (int64_t y = 0; y < n; ++y) {
        uint8_t* row = pixels + y * m * rowBytes;
        // A PNG row begins with its filter type, and 0 means unfiltered.
        row[0] = 0;
        const int64_t my = y - q;
        if (my >= 0 && my < s)
            for (int x = 0; x < s; ++x)
                if (matrix.dark(x, int(my)))
                    BarcodePngWriter::blackRun(row, (x + q) * m, m);
        for (int64_t k = 1; k < m; ++k)
            std::memcpy(row + k * rowBytes, row, size_t(rowBytes));
    }
    png.writeImage();
    std::string text("Software");
    // A tEXt chunk is the keyword, a zero byte and the text. The zero is appended as a char
    // because a C string would end at it.
    text += '\0';
    text += kQRSoftware;
    png.chunk("tEXt", reinterpret_cast<const uint8_t*>(text.data()), text.size());
    png.finish();
    return true;
}

} // namespace RynGraphicQR
