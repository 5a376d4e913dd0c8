#pragma once

// The converter of 8-bit RGB, CMYK and gray colours into CMYK or RGB. Each
// distinct colour is computed once and remembered; a remembered answer costs
// no allocation. With colour management on, the converter's Little CMS
// engine computes; without it, or when the engine cannot, the fixed
// formulas (rgbToCmykNaive, cmykToRgbNaive; CMYK to CMYK and RGB to RGB
// unchanged, gray as RGB of three equal channels) do. A converter is used by
// one thread at a time.

#include <CSConvert/CSLittleCms.h>
#include <CSConvert/ColourCache.h>

#include <cstdint>
#include <memory>

namespace CSConvertNS {

class GfxColorSpace;

// RGB to CMYK without a profile: the complement of each channel with the
// common part moved into black.
void rgbToCmykNaive(const uint8_t rgb[3], uint8_t cmyk[4]);
// CMYK to RGB without a profile: black added to each ink, the complement.
void cmykToRgbNaive(const uint8_t cmyk[4], uint8_t rgb[3]);

// Processing modes: colour management through Little CMS, or none.
enum CMY_ProcModeE : int {
    kCmyColorManaged = 0,
    kCmyNoColorManagement = 2,
};

class CSCMYConvert {
public:
    // Any mode but 0 turns colour management off for this converter alone
    // and makes no engine; 0 makes the engine (without profiles until they
    // are opened on it).
    explicit CSCMYConvert(int mode);
    virtual ~CSCMYConvert();
    CSCMYConvert(const CSCMYConvert&) = delete;
    CSCMYConvert& operator=(const CSCMYConvert&) = delete;

    bool colorManaged() const { return engine_ != nullptr; }
    // The engine, null without colour management.
    CSLittleCms* littleCms() { return engine_.get(); }

    // One colour each; always true.
    bool rgbToCmyk(const uint8_t rgb[3], uint8_t cmyk[4]);
    bool cmykToCmyk(const uint8_t in[4], uint8_t cmyk[4]);
    bool grayToCmyk(uint8_t gray, uint8_t cmyk[4]);
    bool rgbToRgb(const uint8_t in[3], uint8_t rgb[3]);
    bool cmykToRgb(const uint8_t cmyk[4], uint8_t rgb[3]);
    bool grayToRgb(uint8_t gray, uint8_t rgb[3]);

    // Converts a pair of colours given as ranges: values holds a (first,
    // second) pair per component of space, out a pair per C, M, Y and K.
    // False when the space cannot convert (ICCBased).
    bool convertRangeToCMYK(const float* values, const GfxColorSpace& space, float out[8]);

private:
    using Cache = ColourCache;
    // Asks the engine (a second time when the first answer is no); false
    // when there is none or it fails.
    bool engineConvert(int mode, const void* source, int kind, void* destination);

    std::unique_ptr<CSLittleCms> engine_;
    Cache rgbCmyk_, cmykCmyk_, grayCmyk_, rgbRgb_, cmykRgb_, grayRgb_;
};

} // namespace CSConvertNS
