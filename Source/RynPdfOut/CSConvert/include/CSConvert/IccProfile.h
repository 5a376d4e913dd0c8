#pragma once

// One ICC profile opened from bytes with Little CMS, answering the fields of
// its header. Library errors go to the profile's own error record; the
// Little CMS types stay inside the library.

#include <CSConvert/CSErrorRecord.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace CSConvertNS {

class IccProfile {
public:
    ~IccProfile();
    IccProfile(const IccProfile&) = delete;
    IccProfile& operator=(const IccProfile&) = delete;

    // Opens a profile from bytes (read during the call only). Null for
    // empty bytes, bytes beyond kMaxProfileBytes and bytes Little CMS
    // cannot read; the reason goes to error when given.
    static std::unique_ptr<IccProfile> open(std::string_view bytes, CSErrorRecord* error = nullptr);

    // Header fields: the version word (0x02100000 for 2.1), the device
    // class and colour-space signatures as four big-endian characters.
    uint32_t version() const;
    uint32_t deviceClass() const;
    uint32_t colorSpace() const;
    // Channels of the profile's colour space (0 for one Little CMS does
    // not know).
    int channelCount() const;
    // Manufacturer and model, else the description, else "{no name}".
    std::string productName() const;
    // The profile's description text; empty without one.
    std::string description() const;

private:
    struct Impl;
    explicit IccProfile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The bytes of an sRGB profile (ICC version 2.1, display class) made by
// Little CMS, for documents that need an RGB profile and name none; empty
// when Little CMS cannot make one.
std::string makeSRGBProfileBytes();

// Four characters as a big-endian signature ("RGB " -> 0x52474220).
constexpr uint32_t iccSignature(const char (&text)[5])
{
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16
        | uint32_t(uint8_t(text[2])) << 8 | uint32_t(uint8_t(text[3]));
}

} // namespace CSConvertNS
