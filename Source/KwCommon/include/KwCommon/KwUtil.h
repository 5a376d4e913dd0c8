#pragma once

#include <KwCommon/KwExport.h>
#include <KwCommon/KwName.h>

#include <unicode/unistr.h>

#include <cstdint>

namespace KwCommonNS {

using icu::UnicodeString;

class KwLang;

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

    // The number as text by the XSLT number-to-string rules. The format is
    // one format token with optional punctuation before and after it, which
    // is copied. Tokens: decimal digits of any Unicode digit family ("1",
    // "01", "001" ... give the minimum width with leading zeros), "a" and
    // "A" (a, b ... z, aa, ab ...), "i" and "I" (roman numerals, 1 to 3999).
    // A number the sequence cannot show (0 or negative for letters and
    // roman numerals, beyond 3999 for roman numerals) and any other token
    // fall back to the token "1". Decimal digits are grouped by the
    // separator every groupingSize digits when both are given. A negative
    // number in decimal gets a leading "-". The language and the letter
    // value do not change the sequences above.
    static UnicodeString formatNumber(int64_t value, const UnicodeString& format,
                                      const UnicodeString& groupingSeparator,
                                      int32_t groupingSize, const KwLang& lang,
                                      KwName letterValue);

    // The URI inside a text written as url(...) (with or without quotes
    // inside the parentheses) or in single or double quotes; blanks around
    // are removed. Other texts come back trimmed.
    static UnicodeString unquoteUri(const UnicodeString& text);
};

} // namespace KwCommonNS
