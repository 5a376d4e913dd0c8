/*
 * Turns a color given as doubles in a PDF color space into CMYK or RGB doubles by way of byte
 * converters. Device spaces cut their components to bytes, hand them to the CSCMYConvert and scale
 * the answer back to 0..1. CIE-based spaces first go through toXYZ() and an sRGB encoding.
 * ICC-based, Indexed and Separation spaces build a simpler space with create() and pass the work
 * on to it. A false result means no converter, no usable space or no usable tint function, and out
 * is then left as it was.
 */
#include <CSConvert/GfxColorSpace.h>

#include <CSConvert/CSCMYConvert.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace CSConvertNS {

namespace {

// A component as the byte the converters take: times 255, truncated toward
// zero, its low 8 bits.
uint8_t toByte(double v)
{
    // Out of range input wraps instead of saturating: 2.0 gives 510, and 510 & 0xFF is 254.
    // Callers that need saturation must clamp first, as the CIE path does.
    const double x = v * 255;
    // NaN and values beyond the integers (a failed function) give 0.
    if (!(x > -2147483648.0 && x < 2147483648.0))
        return 0;
    return static_cast<uint8_t>(static_cast<int32_t>(x) & 0xFF);
}

void bytesToUnit(const uint8_t* bytes, double* out, int n)
{
    for (int i = 0; i < n; ++i)
        out[i] = bytes[i] / 255.0;
}

} // namespace

void GfxColorSpace::getDefaultRanges(double* low, double* range) const
{
    for (int i = 0; i < getNComps(); ++i) {
        low[i] = 0;
        range[i] = 1;
    }
}

// Makes a space from its mode number alone, with its members at their defaults. Modes without a
// case give nullptr, which the spaces that delegate turn into a false result.
std::unique_ptr<GfxColorSpace> GfxColorSpace::create(int mode)
{
    switch (mode) {
    case kCsDeviceGray:
        return std::make_unique<GfxDeviceGrayColorSpace>();
    case kCsCalGray:
        return std::make_unique<GfxCalGrayColorSpace>();
    case kCsDeviceRGB:
        return std::make_unique<GfxDeviceRGBColorSpace>();
    case kCsCalRGB:
        return std::make_unique<GfxCalRGBColorSpace>();
    case kCsDeviceCMYK:
        return std::make_unique<GfxDeviceCMYKColorSpace>();
    case kCsLab:
        return std::make_unique<GfxLabColorSpace>();
    default:
        return nullptr;
    }
}

bool GfxDeviceGrayColorSpace::toCMYK(const double* in, double out[4], CSCMYConvert* converter) const
{
    if (!converter)
        return false;
    uint8_t cmyk[4];
    converter->grayToCmyk(toByte(in[0]), cmyk);
    bytesToUnit(cmyk, out, 4);
    return true;
}

bool GfxDeviceGrayColorSpace::toRGB(const double* in, double out[3], CSCMYConvert* converter) const
{
    if (!converter)
        return false;
    uint8_t rgb[3];
    converter->grayToRgb(toByte(in[0]), rgb);
    bytesToUnit(rgb, out, 3);
    return true;
}

bool GfxDeviceRGBColorSpace::toCMYK(const double* in, double out[4], CSCMYConvert* converter) const
{
    if (!converter)
        return false;
    const uint8_t rgb[3] = { toByte(in[0]), toByte(in[1]), toByte(in[2]) };
    uint8_t cmyk[4];
    converter->rgbToCmyk(rgb, cmyk);
    bytesToUnit(cmyk, out, 4);
    return true;
}

bool GfxDeviceRGBColorSpace::toRGB(const double* in, double out[3], CSCMYConvert* converter) const
{
    if (!converter)
        return false;
    const uint8_t rgb[3] = { toByte(in[0]), toByte(in[1]), toByte(in[2]) };
    uint8_t result[3];
    converter->rgbToRgb(rgb, result);
    bytesToUnit(result, out, 3);
    return true;
}

bool GfxDeviceCMYKColorSpace::toCMYK(const double* in, double out[4], CSCMYConvert* converter) const
{
    if (!converter)
        return false;
    const uint8_t cmyk[4] = { toByte(in[0]), toByte(in[1]), toByte(in[2]), toByte(in[3]) };
    uint8_t result[4];
    converter->cmykToCmyk(cmyk, result);
    bytesToUnit(result, out, 4);
    return true;
}

bool GfxDeviceCMYKColorSpace::toRGB(const double* in, double out[3], CSCMYConvert* converter) const
{
    if (!converter)
        return false;
    const uint8_t cmyk[4] = { toByte(in[0]), toByte(in[1]), toByte(in[2]), toByte(in[3]) };
    uint8_t rgb[3];
    converter->cmykToRgb(cmyk, rgb);
    bytesToUnit(rgb, out, 3);
    return true;
}

bool GfxCIEBasedColorSpace::toRGB(const double* in, double out[3], CSCMYConvert* converter) const
{
    if (!converter)
        return false;
    double xyz[3];
    toXYZ(in, xyz);
    // Narrowing to float here and below affects results: toByte() truncates, so a difference in
    // the last digit can move a byte by one.
    const float x = static_cast<float>(xyz[0]), y = static_cast<float>(xyz[1]),
                z = static_cast<float>(xyz[2]);
    double lin[3] = {
        static_cast<float>(3.240479 * x - 1.53715 * y - 0.498535 * z),
        static_cast<float>(-0.969256 * x + 1.875991 * y + 0.041556 * z),
        static_cast<float>(0.055648 * x - 0.204043 * y + 1.057311 * z),
    };
    uint8_t rgb[3];
    for (int i = 0; i < 3; ++i) {
        // The curve is linear near zero, which also keeps negative values away from pow(). For
        // example 0.5 encodes to about 0.7354, times 255 is 187.5, and the byte is 187.
        double v = lin[i] > 0.00304 ? 1.055 * std::pow(lin[i], 1 / 2.4) - 0.055 : 12.92 * lin[i];
        // Colors outside the sRGB gamut must be clamped before toByte(), which would wrap them.
        // NaN passes through clamp and becomes 0 there.
        v = std::clamp(v, 0.0, 1.0);
        rgb[i] = toByte(v);
    }
    uint8_t result[3];
    converter->rgbToRgb(rgb, result);
    bytesToUnit(result, out, 3);
    return true;
}

// The color passes the converter twice, as RGB to RGB and then as RGB to CMYK. The null check in
// toRGB() also covers the use of converter below.
bool GfxCIEBasedColorSpace::toCMYK(const double* in, double out[4], CSCMYConvert* converter) const
{
    double rgb[3];
    if (!toRGB(in, rgb, converter))
        return false;
    const uint8_t bytes[3] = { toByte(rgb[0]), toByte(rgb[1]), toByte(rgb[2]) };
    uint8_t cmyk[4];
    converter->rgbToCmyk(bytes, cmyk);
    bytesToUnit(cmyk, out, 4);
    return true;
}

void GfxCalGrayColorSpace::toXYZ(const double* in, double xyz[3]) const
{
    const double a = std::pow(in[0], gamma);
    for (int i = 0; i < 3; ++i)
        xyz[i] = static_cast<float>(whitePoint[i] * a);
}

void GfxCalRGBColorSpace::toXYZ(const double* in, double xyz[3]) const
{
    const double a = std::pow(in[0], gamma[0]), b = std::pow(in[1], gamma[1]),
                 c = std::pow(in[2], gamma[2]);
    // matrix holds three XYZ values per component: entries 0 to 2 belong to the first, 3 to 5 to
    // the second, 6 to 8 to the third.
    for (int i = 0; i < 3; ++i)
        xyz[i] = static_cast<float>(matrix[i] * a + matrix[3 + i] * b + matrix[6 + i] * c);
}

void GfxLabColorSpace::toXYZ(const double* in, double xyz[3]) const
{
    // std::clamp needs a low bound that is not above the high one, so min and max put a reversed
    // pair in order.
    const double a
        = std::clamp(in[1], std::min(ranges[0], ranges[1]), std::max(ranges[0], ranges[1]));
    const double b
        = std::clamp(in[2], std::min(ranges[2], ranges[3]), std::max(ranges[2], ranges[3]));
    // Inverse of the L*a*b* cube root. Its two branches meet at 6/29, where both give 216/24389.
    auto g = [](double x) { return x > 6.0 / 29 ? x * x * x : (x - 4.0 / 29) * 108.0 / 841; };
    // L* of 100 gives m = 1 and, with a* and b* zero, the white point itself; L* of 50 gives m =
    // 0.569 and about 0.184 of it.
    const double m = (in[0] + 16) / 116;
    xyz[0] = whitePoint[0] * g(m + a / 500);
    xyz[1] = whitePoint[1] * g(m);
    xyz[2] = whitePoint[2] * g(m - b / 200);
}

// A named alternate wins over the component count. If create() has no case for it the result is
// nullptr, with no fallback to the count.
std::unique_ptr<GfxColorSpace> GfxICCBasedColorSpace::alternate() const
{
    if (alternate_ != kCsNone)
        return create(alternate_);
    return create(components_ == 3 ? kCsDeviceRGB
            : components_ == 4     ? kCsDeviceCMYK
                                   : kCsDeviceGray);
}

bool GfxICCBasedColorSpace::toCMYK(const double* in, double out[4], CSCMYConvert* converter) const
{
    auto space = alternate();
    return space && space->toCMYK(in, out, converter);
}

bool GfxICCBasedColorSpace::toRGB(const double* in, double out[3], CSCMYConvert* converter) const
{
    auto space = alternate();
    return space && space->toRGB(in, out, converter);
}

// in goes to the base space unchanged and lookup_ is not consulted, so it must hold base
// components, not a palette index.
bool GfxIndexedColorSpace::toCMYK(const double* in, double out[4], CSCMYConvert* converter) const
{
    auto space = create(base_);
    return space && space->toCMYK(in, out, converter);
}

bool GfxIndexedColorSpace::toRGB(const double* in, double out[3], CSCMYConvert* converter) const
{
    auto space = create(base_);
    return space && space->toRGB(in, out, converter);
}

// Fills lookup_ from hex text or from raw bytes run through filters_ in order. With filters
// present the hex flag is ignored.
bool GfxIndexedColorSpace::setLookup(size_t length, const uint8_t* bytes, bool hex)
{
    if (hex && filters_.empty()) {
        auto digit = [](uint8_t c) -> uint8_t {
            if (c >= '0' && c <= '9')
                return static_cast<uint8_t>(c - '0');
            const int lower = std::tolower(c);
            if (lower >= 'a' && lower <= 'f')
                return static_cast<uint8_t>(lower - 'a' + 10);
            return 0;
        };
        // Two digits make a byte, as 4F gives 4 << 4 | 15 = 79; an odd last digit is dropped.
        lookup_.resize(length / 2);
        for (size_t i = 0; i < lookup_.size(); ++i)
            lookup_[i] = static_cast<uint8_t>(digit(bytes[2 * i]) << 4 | digit(bytes[2 * i + 1]));
        return true;
    }
    lookup_.assign(bytes, bytes + length);
    for (const auto& f : filters_) {
        if (!f->apply(lookup_))
            return false;
    }
    return true;
}

std::unique_ptr<GfxColorSpace> GfxSeparationColorSpace::tintToAlternate(
    const double* in, double* alt) const
{
    auto space = create(alternate_);
    // The counts are checked before evaluate() runs: no more inputs than in holds, no more outputs
    // than alt has room for, and at least as many outputs as the alternate space reads.
    if (!space || !tint_ || tint_->inputCount() > getNComps()
        || tint_->outputCount() > kMaxTintOutputs || tint_->outputCount() < space->getNComps()
        || !tint_->evaluate(in, alt))
        return nullptr;
    return space;
}

bool GfxSeparationColorSpace::toCMYK(const double* in, double out[4], CSCMYConvert* converter) const
{
    double alt[kMaxTintOutputs] = {};
    auto space = tintToAlternate(in, alt);
    return space && space->toCMYK(alt, out, converter);
}

bool GfxSeparationColorSpace::toRGB(const double* in, double out[3], CSCMYConvert* converter) const
{
    double alt[kMaxTintOutputs] = {};
    auto space = tintToAlternate(in, alt);
    return space && space->toRGB(alt, out, converter);
}

} // namespace CSConvertNS
