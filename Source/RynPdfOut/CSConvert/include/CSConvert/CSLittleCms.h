#pragma once

// The colour-management engine of a converter: four Little CMS profiles
// (RGB, gray and CMYK input, CMYK output) and twelve transforms made on
// first use, from each input kind to 8-bit CMYK and to 8-bit RGB. Used by
// one thread; every failure of the library goes to the engine's error
// record.

#include <CSConvert/CSErrorRecord.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace CSConvertNS {

// Source layouts of pixels: 8- and 16-bit RGB, CMYK and gray (16-bit
// samples in the machine's byte order).
enum CSPixelMode : int {
    kPixelRgb8 = 0,
    kPixelRgb16 = 1,
    kPixelCmyk8 = 2,
    kPixelCmyk16 = 3,
    kPixelGray8 = 4,
    kPixelGray16 = 5,
};
// Output kind 2 is 8-bit CMYK, any other 8-bit RGB.
inline constexpr int kOutputCmyk = 2;

// The four profiles of an engine (and of a converter).
enum CSProfileSlot : int {
    kSlotInRgb = 0,
    kSlotInGray = 1,
    kSlotInCmyk = 2,
    kSlotOutCmyk = 3,
};

class CSLittleCms {
public:
    CSLittleCms();
    virtual ~CSLittleCms();
    CSLittleCms(const CSLittleCms&) = delete;
    CSLittleCms& operator=(const CSLittleCms&) = delete;

    // Profile openers. Each keeps the previous profile when the new one
    // cannot be opened or is not of the slot's colour space (false); a new
    // profile drops the transforms made from the old one. An empty path
    // gives openInRGB the built-in sRGB profile.
    bool openInRGB(const std::string& path);
    bool openInGray(const std::string& path);
    bool openInCMYK(const std::string& path);
    bool openOutCMYK(const std::string& path);
    bool openOutCMYKFromMemory(size_t length, const uint8_t* bytes);
    // Any slot from bytes in memory (read during the call only).
    bool openFromMemory(CSProfileSlot slot, size_t length, const uint8_t* bytes);

    // Transforms count pixels of the given mode into 8-bit CMYK (kind 2)
    // or RGB (any other kind) through the output profile. False for an
    // unknown mode, a missing profile or a transform Little CMS refuses;
    // the destination is then untouched.
    bool transform(int mode, const void* source, int kind, void* destination, size_t count);

    const CSErrorRecord& error() const { return error_; }

private:
    struct Impl;
    bool open(int slot, const std::string* path, size_t length, const uint8_t* bytes);
    CSErrorRecord error_;
    std::unique_ptr<Impl> impl_;
};

} // namespace CSConvertNS
