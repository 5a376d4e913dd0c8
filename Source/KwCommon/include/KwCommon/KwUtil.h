#pragma once

#include <KwCommon/KwExport.h>

#include <unicode/unistr.h>

#include <cstdint>

namespace KwCommonNS {

using icu::UnicodeString;

// Number reading and writing helpers shared by the whole system.
class KWCOMMON_API KwUtil {
public:
    KwUtil() = delete;

    // Reads a decimal number at the start of a NUL-terminated UTF-16 text:
    // an optional "+" or "-", digits, and a "." followed by digits; at
    // least one digit must be there. With allowExponent true an exponent
    // ("e" or "E", an optional sign and digits) is read as well, but only
    // when digits follow the "e", so "1em" stops at the "e". *end (when end
    // is not null) receives the first character not taken; when no number
    // stands at the start it receives text itself and the answer is 0. A
    // number too large for a double answers an infinity of its sign.
    static double parseNumber(const char16_t* text, const char16_t** end, bool allowExponent);

    // Reads hexadecimal digits (upper or lower case, any count) at the start
    // of a NUL-terminated UTF-16 text. *end receives the first character that
    // is no hexadecimal digit (text itself when there is none; the answer is
    // then 0). A value beyond 32 bits answers 0xFFFFFFFF, which every caller
    // sees as out of range.
    static uint32_t parseHexNum(const char16_t* text, const char16_t** end);

    // Decimal ASCII digits with a leading "-" for negative values.
    static UnicodeString toString(int64_t value);
    static UnicodeString toString(int32_t value);
    // The shortest plain decimal text (no exponent) that reads back as the
    // same double; "-0" is written "0"; not-a-number and infinities are
    // "NaN", "Infinity" and "-Infinity".
    static UnicodeString toString(double value);

    // The nearest integer, halves away from zero. Values beyond the 32-bit
    // range answer its nearest bound; not-a-number answers 0.
    static int32_t roundToInteger(double value);
};

} // namespace KwCommonNS
