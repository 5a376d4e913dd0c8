/*
 * Converts one pixel at a time between colour spaces with plain arithmetic and no state but a
 * constant dither table. Larger conversions are chained from smaller ones: YCCK goes to CMYK
 * through the YCbCr formula and from there to RGB, and Lab goes to linear RGB before the transfer
 * curve. Results computed in floating point lose their fraction when stored, unless a half is
 * added first.
 */
#include "GSPixelOps.h"

#include <CSConvert/CSCMYConvert.h>

#include <cmath>

namespace KwGraphicService_NS::PixelOps {

const uint8_t kBayer[8][8] = {
    { 0, 32, 8, 40, 2, 34, 10, 42 },  { 48, 16, 56, 24, 50, 18, 58, 26 },
    { 12, 44, 4, 36, 14, 46, 6, 38 }, { 60, 28, 52, 20, 62, 30, 54, 22 },
    { 3, 35, 11, 43, 1, 33, 9, 41 },  { 51, 19, 59, 27, 49, 17, 57, 25 },
    { 15, 47, 7, 39, 13, 45, 5, 37 }, { 63, 31, 55, 23, 61, 29, 53, 21 },
};

namespace {

// Limited to 0..255, then the fraction dropped.
uint8_t clampByte(double v)
{
    // Written as a negated test so that not-a-number also gives 0; casting it to an integer would
    // be undefined.
    if (!(v > 0))
        return 0;
    if (v >= 255)
        return 255;
    return static_cast<uint8_t>(v);
}

double gammaEncode(double v)
{
    // The two pieces meet at about 0.0393. Negative input takes the straight piece, so pow is not
    // given a negative base.
    return v > 0.00304 ? 1.055 * std::pow(v, 0.41667) - 0.055 : 12.92 * v;
}

// Linear RGB of a Lab colour, before the transfer curve.
void labToLinear(double L, double a, double b, double rgb[3])
{
    // White, L = 100 with a = b = 0, gives fy = 1 and so X, Y, Z = 0.95047, 1, 1.0883.
    const double fy = (L + 16) / 116;
    const double fx = fy + 0.002 * a;
    const double fz = fy - 0.005 * b;
    const double X = 0.95047 * fx * fx * fx;
    const double Y = fy * fy * fy;
    const double Z = 1.0883 * fz * fz * fz;
    rgb[0] = 3.240479 * X - 1.53715 * Y - 0.498535 * Z;
    rgb[1] = -0.969256 * X + 1.875992 * Y + 0.041556 * Z;
    rgb[2] = 0.055648 * X - 0.204043 * Y + 1.057311 * Z;
}

} // namespace

uint8_t rgbToGray(const uint8_t rgb[3])
{
    // The weights add up to 1, so no clamp is needed. Pure red gives 76.245, stored as 76.
    return static_cast<uint8_t>(0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]);
}

void rgbToYCbCr(const uint8_t rgb[3], uint8_t out[3])
{
    const double r = rgb[0], g = rgb[1], b = rgb[2];
    out[0] = clampByte(0.299 * r + 0.587 * g + 0.114 * b);
    // Pure blue reaches 127.5 + 128 = 255.5, which the clamp holds at 255.
    out[1] = clampByte(0.5 * b - (0.1687 * r + 0.3313 * g) + 128);
    out[2] = clampByte(0.5 * r - 0.4187 * g - 0.0813 * b + 128);
}

void rgbToCmyk(const uint8_t rgb[3], uint8_t out[4])
{
    CSConvertNS::rgbToCmykNaive(rgb, out);
}

void cmykToRgb(const uint8_t cmyk[4], uint8_t out[3])
{
    const double k = cmyk[3] / 255.0;
    // Equals (1 - k)(1 - c), rounded by the added half: c = k = 51 gives 0.8 * 0.8 * 255 = 163.2,
    // stored as 163.
    for (int i = 0; i < 3; ++i)
        out[i] = clampByte((1 - (k + (1 - k) * cmyk[i] / 255.0)) * 255 + 0.5);
}

void yCbCrToRgb(const uint8_t ycc[3], uint8_t out[3])
{
    const double y = ycc[0];
    const double r = y + 1.575 * (ycc[2] - 128.0);
    const double b = y + 1.8558 * (ycc[1] - 128.0);
    // Green is solved from the luma equation, so it needs red and blue before they are clamped.
    const double g = (y - 0.0721 * b - 0.2125 * r) / 0.7154;
    out[0] = clampByte(r);
    out[1] = clampByte(g);
    out[2] = clampByte(b);
}

void ycckToCmyk(const uint8_t ycck[4], uint8_t out[4])
{
    uint8_t rgb[3];
    yCbCrToRgb(ycck, rgb);
    out[0] = 255 - rgb[0];
    out[1] = 255 - rgb[1];
    out[2] = 255 - rgb[2];
    out[3] = ycck[3];
}

void ycckToRgb(const uint8_t ycck[4], uint8_t out[3])
{
    uint8_t cmyk[4];
    ycckToCmyk(ycck, cmyk);
    cmykToRgb(cmyk, out);
}

void labToRgb8(const uint8_t lab[3], uint8_t out[3])
{
    double rgb[3];
    labToLinear(lab[0] / 2.55, lab[1] - 128.0, lab[2] - 128.0, rgb);
    for (int i = 0; i < 3; ++i)
        out[i] = clampByte(gammaEncode(rgb[i]) * 255);
}

void labToRgb16(const uint16_t lab[3], uint16_t out[3])
{
    double rgb[3];
    labToLinear(lab[0] / 255.0 / 2.55, lab[1] / 255.0 - 128, lab[2] / 255.0 - 128, rgb);
    for (int i = 0; i < 3; ++i) {
        const double v = gammaEncode(rgb[i]) * 65535;
        out[i] = !(v > 0) ? 0 : v >= 65535 ? 65535 : static_cast<uint16_t>(v);
    }
}

void logLuvToRgb(const uint16_t luv[3], bool form32, uint8_t out[3])
{
    const double ln2 = std::log(2.0);
    double Y = 0;
    const unsigned L = luv[0];
    if (form32) {
        // The top bit is the sign and the rest a logarithm with 256 steps per doubling: 16384
        // gives a Y of about 1.001.
        const unsigned magnitude = L & 0x7fff;
        if (magnitude != 0) {
            Y = std::exp(ln2 / 256 * (magnitude + 0.5) - 64 * ln2);
            if (L & 0x8000)
                Y = -Y;
        }
    } else {
        // An arithmetic shift rounds towards minus infinity.
        int p = (static_cast<int>(L) - 13314) >> 2;
        // 17409 is the last value to give 1023, as 4095 >> 2; larger ones are held there, at a Y
        // of about 15.9.
        if (L > 17409)
            p = 1023;
        if (L != 0 && p != 0)
            Y = std::exp(ln2 / 64 * (p + 0.5) - 12 * ln2);
    }
    out[0] = out[1] = out[2] = 0;
    if (!(Y > 0))
        return;
    // The added half keeps v above zero, and with it the divisor y below.
    const double u = (luv[1] + 0.5) / 32768;
    const double v = (luv[2] + 0.5) / 32768;
    const double s = 1 / (6 * u - 16 * v + 12);
    const double x = 9 * u * s;
    const double y = 4 * v * s;
    const double X = x / y * Y;
    const double Z = (1 - x - y) / y * Y;
    const double rgb[3] = { 2.690 * X - 1.276 * Y - 0.414 * Z, -1.022 * X + 1.978 * Y + 0.044 * Z,
                            0.061 * X - 0.224 * Y + 1.163 * Z };
    for (int i = 0; i < 3; ++i) {
        // Not-a-number (a degenerate chromaticity) counts as black.
        const double c = rgb[i];
        out[i] = !(c > 0) ? 0 : c >= 1 ? 255 : static_cast<uint8_t>(256 * std::sqrt(c));
    }
}

} // namespace KwGraphicService_NS::PixelOps
