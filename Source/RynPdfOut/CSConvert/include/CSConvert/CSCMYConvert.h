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
#include <CSConvert/ProfileBuf.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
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

    // Sets a profile slot from a file or from the whole of a stream: false
    // without colour management, for an empty path or a null stream, and
    // when the engine refuses the profile (it cannot be read, or is not of
    // the slot's colour space; the engine then keeps the slot's earlier
    // profile, while the slot records the new source all the same).
    bool setProfile(CSProfileSlot slot, const char* path);
    bool setProfile(CSProfileSlot slot, std::istream* stream);
    // The slot's path or stream; null when the slot is empty or came from
    // the other kind of source.
    const char* profilePath(CSProfileSlot slot) const;
    std::istream* profileStream(CSProfileSlot slot) const;

    // Converts count pixels of a pixel mode (CSPixelMode) into 8-bit CMYK
    // (kind 2) or RGB (any other kind): through the engine when it can,
    // else by the fixed formulas (16-bit samples give their high byte).
    // False only for an unknown mode.
    bool convertPixels(int mode, const void* source, int kind, void* destination, size_t count);

    // One RGB colour to CMYK, remembered; always true.
    bool rgbToCmykCached(const uint8_t rgb[3], uint8_t cmyk[4]) { return rgbToCmyk(rgb, cmyk); }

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
    std::array<std::unique_ptr<ProfileBuf>, 4> profiles_;
    Cache rgbCmyk_, cmykCmyk_, grayCmyk_, rgbRgb_, cmykRgb_, grayRgb_;
};

} // namespace CSConvertNS
