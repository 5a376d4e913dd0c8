/*
 * Shrinks an image into a smaller buffer of the same pixel depth. sample() checks both
 * descriptions, keeps them in src_ and dst_, and runs one of three passes that walk the
 * destination pixels, so these two members must be set before any pixel is read or written.
 * Averaging and filtering go through the virtual getPixel and setPixel, which lets the palette
 * class mix colours with the same loops. Point sampling calls the base versions and moves raw
 * values. An empty GsmpColor, with count 0, stands for a pixel that gives nothing.
 */
#include "GSSampler.h"

#include "GSBuffers.h"

#include <cmath>

namespace KwGraphicService_NS {

namespace {

// Row bits of a source or destination row: samples and padding.
int64_t rowBits(int64_t width, int64_t bitsPerPixel, int64_t padBits)
{
    // The parameters are 64-bit, so int32_t widths and depths are widened before they are
    // multiplied.
    return width * bitsPerPixel + padBits;
}

// Adds one source pixel to a running sum. Empty colours and zero weights are skipped, so last
// keeps the count and bits of the latest pixel that contributed and stays empty when none did.
void addWeighted(double sum[4], GsmpColor& last, const GsmpColor& c, double weight)
{
    if (c.count == 0 || weight <= 0)
        return;
    for (int i = 0; i < c.count; ++i)
        sum[i] += c.c[i] * weight;
    last.count = c.count;
    last.bits = c.bits;
}

double bsplineP(double u)
{
    return u > 0 ? u * u * u : 0;
}

// Cubic B-spline weight at distance t, built from truncated cubes. At t = 0 it gives (8 - 4) / 6 =
// 2/3, at 1 and -1 it gives 1/6, and at 2 and -2 it gives 0.
double bsplineR(double t)
{
    if (t > 2)
        return 0;
    return (bsplineP(t + 2) - 4 * bsplineP(t + 1) + 6 * bsplineP(t) - 4 * bsplineP(t - 1))
        * 0.16666667;
}

} // namespace

// The source is checked first because the factors below divide by its columns and rows. Derived
// sizes and padding go into dst_ while d stays as given, until sample copies them back.
bool GSMP_ColorImage::validate(const GSMP_SRC_IMGDATA& s, GSMP_DST_IMGDATA& d)
{
    if (s.reserved != 0 || s.columns < 1 || s.rows <= 0 || s.bitsPerPixel <= 0
        || s.bitsPerComponent <= 0 || !s.data || (s.paletteEntries != 0 && !s.palette)
        || s.padBits < 0 || s.dataLength < 0)
        return false;
    const int64_t srcRowBits = rowBits(s.columns, s.bitsPerPixel, s.padBits);
    if (s.dataLength > (int64_t(s.padBits) + s.bitsPerPixel) * s.rows * s.columns / 8)
        return false;
    // Data shorter than its rows would be read past its end.
    if ((srcRowBits * s.rows + 7) / 8 > s.dataLength)
        return false;
    // With alignBits 32, ten pixels of 24 bits make 240 bits, so the row passes with padBits 16
    // (256 bits) and fails with 0.
    if (s.alignBits != 0 && srcRowBits % s.alignBits != 0)
        return false;
    // A palette shorter than its entries would be read past its end.
    if (s.paletteEntries < 0 || s.paletteEntries > 256
        || (s.paletteEntries != 0 && s.paletteEntryBytes != 3 && s.paletteEntryBytes != 4
            && s.paletteEntryBytes != 8))
        return false;
    src_ = s;
    dst_ = d;
    if (d.byScale) {
        if (!(d.scale > 0 && d.scale < 1))
            return false;
        // Truncates: 10 rows at a scale of 0.25 become 2. A side that truncates to 0 is refused
        // below.
        dst_.height = int32_t(s.rows * d.scale);
        dst_.width = int32_t(s.columns * d.scale);
    } else {
        // Both sides must really shrink; keeping one at its source size gives a factor of 1 and is
        // refused.
        const double fx = double(d.width) / s.columns;
        const double fy = double(d.height) / s.rows;
        if (!(fx > 0 && fx < 1 && fy > 0 && fy < 1))
            return false;
    }
    if (dst_.width <= 0 || dst_.height <= 0)
        return false;
    // Padding that misses the source's alignment is replaced by the smallest that fits: 5 pixels
    // of 24 bits are 120 bits, 120 % 32 leaves 24, so padBits becomes 8.
    if (s.alignBits != 0 && rowBits(dst_.width, s.bitsPerPixel, dst_.padBits) % s.alignBits != 0) {
        const int64_t rem = int64_t(dst_.width) * s.bitsPerPixel % s.alignBits;
        dst_.padBits = rem == 0 ? 0 : int32_t(s.alignBits - rem);
    }
    // The engine writes only into the buffer it was given.
    const int64_t need = (rowBits(dst_.width, s.bitsPerPixel, dst_.padBits) * dst_.height + 7) / 8;
    return dst_.buffer && need <= dst_.bufferLength;
}

// The destination buffer must come from new[], since a refused description frees it with delete[];
// the caller must not free it again.
int GSMP_ColorImage::sample(const GSMP_SRC_IMGDATA& source, GSMP_DST_IMGDATA& destination,
                            GSMP_SAMPLINGTYPE type)
{
    if (!validate(source, destination)) {
        delete[] destination.buffer;
        destination = GSMP_DST_IMGDATA();
        return 1;
    }
    if (type == GSMP_AREA_AVERAGING)
        averageArea();
    else if (type == GSMP_POINT_SAMPLING)
        samplePoints();
    else
        filterBSpline();
    // Hands back the size and padding that validate derived, which the caller needs to find the
    // rows.
    destination.width = dst_.width;
    destination.height = dst_.height;
    destination.padBits = dst_.padBits;
    return 0;
}

// Locates the pixel by its bit offset from the start of the data, padding of earlier rows
// included. A depth without a case leaves the count at 0, which the callers treat as no pixel.
GsmpColor GSMP_ColorImage::readRaw(int32_t x, int32_t y) const
{
    GsmpColor c;
    const int bpp = src_.bitsPerPixel;
    const int64_t bit = int64_t(y) * rowBits(src_.columns, bpp, src_.padBits) + int64_t(x) * bpp;
    const uint8_t* p = src_.data + bit / 8;
    switch (bpp) {
    case 1:
        c.c[0] = (*p >> (7 - x % 8)) & 1;
        c.count = 1;
        c.bits = 1;
        break;
    case 2:
        // The first pixel sits in the top bits: x = 5 is the second of its byte and is shifted
        // down by 4.
        c.c[0] = (*p >> (6 - 2 * (x % 4))) & 3;
        c.count = 1;
        c.bits = 2;
        break;
    case 4:
        c.c[0] = (x % 2 == 0) ? (*p >> 4) : (*p & 15);
        c.count = 1;
        c.bits = 4;
        break;
    case 8:
    case 24:
    case 32:
        c.count = uint16_t(bpp / 8);
        c.bits = 8;
        for (int i = 0; i < c.count; ++i)
            c.c[i] = p[i];
        break;
    case 16:
        if (src_.bitsPerComponent == 5) {
            // Three packed components, unpacked as writing packs them, so
            // that averaging mixes colours and not packed words.
            const uint16_t w = loadWord(p);
            c.c[0] = w & 31;
            c.c[1] = (w >> 5) & 63;
            c.c[2] = (w >> 11) & 31;
            c.count = 3;
            c.bits = 5;
            break;
        }
        [[fallthrough]];
    case 48:
    case 64:
        c.count = uint16_t(bpp / 16);
        c.bits = 16;
        for (int i = 0; i < c.count; ++i)
            c.c[i] = loadWord(p + 2 * i);
        break;
    default:
        break;
    }
    return c;
}

GsmpColor GSMP_ColorImage::getPixel(int32_t x, int32_t y)
{
    return readRaw(x, y);
}

// Writes at the source's depth, since the destination has none of its own. An empty colour leaves
// the buffer as it was.
void GSMP_ColorImage::setPixel(int32_t x, int32_t y, const GsmpColor& color)
{
    if (color.count == 0)
        return;
    uint16_t v[4] = { 0, 0, 0, 0 };
    for (int i = 0; i < color.count && i < 4; ++i) {
        // Rounds to nearest, so an average of 99.6 is stored as 100. The limits come before the
        // cast because converting a float outside the range of uint16_t is undefined.
        const float f = color.c[i] + 0.5f;
        v[i] = f <= 0 ? 0 : f >= 65535 ? 65535 : uint16_t(f);
    }
    const int bpp = src_.bitsPerPixel;
    const int64_t bit = int64_t(y) * rowBits(dst_.width, bpp, dst_.padBits) + int64_t(x) * bpp;
    uint8_t* p = dst_.buffer + bit / 8;
    switch (bpp) {
    case 1: {
        // Clears and sets just this pixel's bits, so that its neighbours in the same byte survive.
        const int shift = 7 - x % 8;
        *p = uint8_t((*p & ~(1 << shift)) | ((v[0] & 1) << shift));
        break;
    }
    case 2: {
        const int shift = 6 - 2 * (x % 4);
        *p = uint8_t((*p & ~(3 << shift)) | ((v[0] & 3) << shift));
        break;
    }
    case 4:
        *p = x % 2 == 0 ? uint8_t((*p & 0x0f) | ((v[0] & 15) << 4))
                        : uint8_t((*p & 0xf0) | (v[0] & 15));
        break;
    case 8:
        *p = uint8_t(v[0]);
        break;
    case 16:
        if (src_.bitsPerComponent == 5)
            storeWord(p, uint16_t((v[0] & 31) | ((v[1] & 63) << 5) | ((v[2] & 31) << 11)));
        else
            storeWord(p, v[0]);
        break;
    case 24:
    case 32:
        for (int i = 0; i < bpp / 8; ++i)
            p[i] = uint8_t(v[i]);
        break;
    case 48:
    case 64:
        for (int i = 0; i < bpp / 16; ++i)
            storeWord(p + 2 * i, v[i]);
        break;
    default:
        break;
    }
}

// Looks the index up in the palette, so that averaging mixes colours and not index numbers. An
// index at or past paletteEntries gives an empty colour and the table is not read there.
GsmpColor GSMP_PaletteImage::getPixel(int32_t x, int32_t y)
{
    const GsmpColor raw = readRaw(x, y);
    GsmpColor c;
    if (raw.count == 0)
        return c;
    const int index = int(raw.c[0]) & 0xff;
    if (index >= src_.paletteEntries)
        return c;
    const int entryBytes = src_.paletteEntryBytes;
    const uint8_t* e = src_.palette + int64_t(index) * entryBytes;
    if (entryBytes == 8) {
        c.count = 4;
        c.bits = 16;
        for (int i = 0; i < 4; ++i)
            c.c[i] = loadWord(e + 2 * i);
    } else {
        c.count = uint16_t(entryBytes);
        c.bits = 8;
        for (int i = 0; i < entryBytes; ++i)
            c.c[i] = e[i];
    }
    return c;
}

// Turns a colour back into the index with the smallest squared distance. The last colour and its
// index are remembered, so a run of equal colours is searched once. An empty colour is written as
// index 0, unlike in the base class.
void GSMP_PaletteImage::setPixel(int32_t x, int32_t y, const GsmpColor& color)
{
    GsmpColor index;
    index.count = 1;
    index.bits = 8;
    if (color.count != 0) {
        bool same = cached_ && cachedCount_ == color.count;
        for (int i = 0; same && i < color.count; ++i)
            same = cachedColor_[i] == color.c[i];
        if (!same) {
            const int entryBytes = src_.paletteEntryBytes;
            const int compared = entryBytes >= 4 ? 4 : 3;
            // Larger than any distance over three byte components (3 * 255 * 255 = 195075), so
            // with 3-byte entries the first one replaces it.
            double best = 200000;
            int bestIndex = 0;
            for (int k = 0; k < src_.paletteEntries; ++k) {
                const uint8_t* e = src_.palette + int64_t(k) * entryBytes;
                double d = 0;
                for (int i = 0; i < compared; ++i) {
                    const double diff = double(color.c[i]) - e[i];
                    d += diff * diff;
                }
                if (d == 0) {
                    bestIndex = k;
                    break;
                }
                // The strict comparison keeps the lowest index among equally near entries.
                if (d < best) {
                    best = d;
                    bestIndex = k;
                }
            }
            cached_ = true;
            cachedCount_ = color.count;
            for (int i = 0; i < 4; ++i)
                cachedColor_[i] = color.c[i];
            cachedIndex_ = uint8_t(bestIndex);
        }
        index.c[0] = cachedIndex_;
    }
    // The base version packs the index at the image's depth; an unqualified call would come back
    // here without end.
    GSMP_ColorImage::setPixel(x, y, index);
}

// Each destination pixel is the mean of the source box it covers, with partly covered pixels
// weighted by their share. Source pixel x lies at coordinate x. For 8 columns shrunk to 4, pixel 1
// has its centre at 2.5 and covers 1.5 to 3.5, so source pixels 1, 2 and 3 weigh 0.5, 1 and 0.5.
void GSMP_ColorImage::averageArea()
{
    const double sx = double(src_.columns) / dst_.width;
    const double sy = double(src_.rows) / dst_.height;
    const double maxX = src_.columns - 1;
    const double maxY = src_.rows - 1;
    auto clampTo = [](double v, double hi) { return v < 0 ? 0 : v > hi ? hi : v; };
    for (int32_t i = 0; i < dst_.height; ++i) {
        const double yc = i * sy + (sy - 1) / 2;
        // Boxes at the border reach half a pixel outside, from -0.5 for the first row; clamping
        // keeps the reads inside the image.
        const double y0 = clampTo(yc - sy / 2, maxY);
        const double y1 = clampTo(yc + sy / 2, maxY);
        const int32_t fy0 = int32_t(std::floor(y0)), fy1 = int32_t(std::floor(y1));
        const int32_t cy0 = int32_t(std::ceil(y0));
        const double wTop = std::ceil(y0) - y0, wBottom = y1 - std::floor(y1);
        for (int32_t j = 0; j < dst_.width; ++j) {
            const double xc = j * sx + (sx - 1) / 2;
            const double x0 = clampTo(xc - sx / 2, maxX);
            const double x1 = clampTo(xc + sx / 2, maxX);
            const int32_t fx0 = int32_t(std::floor(x0)), fx1 = int32_t(std::floor(x1));
            const int32_t cx0 = int32_t(std::ceil(x0));
            const double wLeft = std::ceil(x0) - x0, wRight = x1 - std::floor(x1);
            double sum[4] = { 0, 0, 0, 0 };
            GsmpColor last;
            // The four corners weigh the product of their shares, the edges that follow one share,
            // and the inside 1. Together the weights add up to the box's area.
            addWeighted(sum, last, getPixel(fx0, fy0), wLeft * wTop);
            addWeighted(sum, last, getPixel(fx1, fy0), wRight * wTop);
            addWeighted(sum, last, getPixel(fx0, fy1), wLeft * wBottom);
            addWeighted(sum, last, getPixel(fx1, fy1), wRight * wBottom);
            for (int32_t x = cx0; x < fx1; ++x) {
                addWeighted(sum, last, getPixel(x, fy0), wTop);
                addWeighted(sum, last, getPixel(x, fy1), wBottom);
            }
            for (int32_t y = cy0; y < fy1; ++y) {
                addWeighted(sum, last, getPixel(fx0, y), wLeft);
                addWeighted(sum, last, getPixel(fx1, y), wRight);
            }
            for (int32_t y = cy0; y < fy1; ++y)
                for (int32_t x = cx0; x < fx1; ++x)
                    addWeighted(sum, last, getPixel(x, y), 1);
            // Divides by the clamped box and not by sx * sy, so that the smaller boxes at the
            // border do not come out darker.
            const double area = (x1 - x0) * (y1 - y0);
            GsmpColor out;
            if (area > 0 && last.count != 0) {
                out = last;
                for (int k = 0; k < 4; ++k)
                    out.c[k] = float(sum[k] / area);
            }
            setPixel(j, i, out);
        }
    }
}

void GSMP_ColorImage::samplePoints()
{
    const double sx = double(src_.columns) / dst_.width;
    const double sy = double(src_.rows) / dst_.height;
    for (int32_t i = 0; i < dst_.height; ++i) {
        // Takes the source pixel under the destination pixel's centre: shrinking 8 rows to 4 reads
        // rows 1, 3, 5 and 7. The check below guards against rounding up to the row count.
        int32_t y = int32_t((i + 0.5) * sy);
        if (y >= src_.rows)
            y = src_.rows - 1;
        for (int32_t j = 0; j < dst_.width; ++j) {
            int32_t x = int32_t((j + 0.5) * sx);
            if (x >= src_.columns)
                x = src_.columns - 1;
            // Indices of palette images are copied as they are.
            GSMP_ColorImage::setPixel(j, i, readRaw(x, y));
        }
    }
}

// Weighs the 4 x 4 source pixels around each mapped position, whatever the ratio. The row and
// column weights are computed apart and multiplied. A position that falls exactly on a pixel gives
// 1/6, 2/3, 1/6 and 0 along each axis.
void GSMP_ColorImage::filterBSpline()
{
    const double sx = double(src_.columns) / dst_.width;
    const double sy = double(src_.rows) / dst_.height;
    auto clampIndex = [](int64_t v, int32_t hi) { return int32_t(v < 0 ? 0 : v > hi ? hi : v); };
    for (int32_t i = 0; i < dst_.height; ++i) {
        const double fy = i * sy;
        const double iy = std::floor(fy);
        const double dy = fy - iy;
        double wy[4];
        for (int m = -1; m <= 2; ++m)
            wy[m + 1] = bsplineR(m - dy);
        for (int32_t j = 0; j < dst_.width; ++j) {
            const double fx = j * sx;
            const double ix = std::floor(fx);
            const double dx = fx - ix;
            double wx[4];
            for (int n = -1; n <= 2; ++n)
                wx[n + 1] = bsplineR(dx - n);
            double sum[4] = { 0, 0, 0, 0 };
            GsmpColor last;
            for (int m = -1; m <= 2; ++m) {
                // Past the border the outermost row is repeated, and likewise the outermost column
                // below.
                const int32_t y = clampIndex(int64_t(iy) + m, src_.rows - 1);
                for (int n = -1; n <= 2; ++n) {
                    const int32_t x = clampIndex(int64_t(ix) + n, src_.columns - 1);
                    addWeighted(sum, last, getPixel(x, y), wy[m + 1] * wx[n + 1]);
                }
            }
            // No division is needed here, as the weights of the sixteen pixels add up to 1 within
            // rounding.
            GsmpColor out = last;
            for (int k = 0; k < 4 && last.count; ++k)
                out.c[k] = float(sum[k]);
            setPixel(j, i, out);
        }
    }
}

} // namespace KwGraphicService_NS
