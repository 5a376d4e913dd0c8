#pragma once

#include <KwCommon/KwExport.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <vector>

namespace KwCommonNS {

using icu::UnicodeString;

// A set of code points written in the CSS unicode-range notation: a
// comma-separated list of "U+" followed by a hexadecimal code point
// (U+20AC), a range (U+0-7F) or a code point with wildcard digits (U+4??).
// The ranges are kept sorted, disjoint and merged where they overlap or
// touch. Texts are UTF-16 and end with a 0 character.
class KWCOMMON_API KwUnicodeRange {
public:
    struct URange {
        int32_t first;
        int32_t last;
    };

    KwUnicodeRange() = default;

    // Parses one range after leading white space. end, when given,
    // receives where parsing stopped (after trailing white space on
    // success; at the offending character on failure). True when the
    // range is well formed and first is not greater than last.
    static bool parseUnicodeRange(URange& range, const char16_t* text, const char16_t** end);
    static bool parseUnicodeRange(URange& range, const UnicodeString& text);
    // Parses a comma-separated list and adds each range. Ranges read
    // before a failure stay added; an inverted range is skipped. True when
    // the whole text was read.
    bool parseUnicodeRange(const char16_t* text, const char16_t** end);
    bool parseUnicodeRange(const UnicodeString& text);

    // Adds a range (first not greater than last; others are ignored).
    void addRange(const URange& range);
    bool inRange(int c) const;

    const std::vector<URange>& ranges() const { return ranges_; }

private:
    std::vector<URange> ranges_;
};

} // namespace KwCommonNS
