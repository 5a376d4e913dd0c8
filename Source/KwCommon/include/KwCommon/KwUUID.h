#pragma once

#include <KwCommon/KwExport.h>

#include <unicode/unistr.h>

#include <array>
#include <cstdint>

namespace KwCommonNS {

using icu::UnicodeString;

// A new random 128-bit value (a version 4 UUID) made when the object is
// constructed.
class KWCOMMON_API KwUUID {
public:
    KwUUID();

    // The sixteen bytes k[0] to k[15].
    const std::array<uint8_t, 16>& bytes() const { return bytes_; }
    // The text form: 32 lower-case hexadecimal digits of k[0] to k[15] in
    // the groups 8-4-4-4-12.
    UnicodeString toString() const;

private:
    std::array<uint8_t, 16> bytes_;
};

} // namespace KwCommonNS
