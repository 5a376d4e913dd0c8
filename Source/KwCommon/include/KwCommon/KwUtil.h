#pragma once

#include <KwCommon/KwExport.h>
#include <KwCommon/KwName.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <iosfwd>
#include <limits>
#include <type_traits>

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

    // The value as an integer of type T, the fraction cut off (toward
    // zero). Values beyond T's range, infinities included, answer its
    // nearest bound; not-a-number answers 0. A number read from outside
    // text becomes an integer only through this, since a plain conversion
    // of a value out of range is undefined.
    template <class T> static constexpr T saturatingCast(double value)
    {
        static_assert(std::is_integral_v<T>);
        if (value != value)
            return 0;
        // Both bounds are zero or powers of two, so they convert exactly.
        constexpr double lowest = static_cast<double>(std::numeric_limits<T>::min());
        constexpr double beyond = 2.0 * static_cast<double>(std::numeric_limits<T>::max() / 2 + 1);
        if (value <= lowest)
            return std::numeric_limits<T>::min();
        if (value >= beyond)
            return std::numeric_limits<T>::max();
        return static_cast<T>(value);
    }

    // The number as text by the XSLT number-to-string rules. A format token
    // is a run of letters and numbers; the punctuation before the first
    // token and after the last one is copied around the number, which is
    // written in the sequence of the first token:
    //  - decimal: digits of one family, zeros then a one ("1", "01", "001",
    //    the same in any Unicode digit family, and "一" or "〇一" for CJK
    //    ideographic digits, "¹" for superscript digits); the token's length
    //    is the minimum width. Digits are grouped by the separator every
    //    groupingSize digits when both are given; negative numbers get "-".
    //  - "a", "A" (a ... z, aa, ab ...; with the language Norwegian or
    //    Danish the alphabet ends æ ø å, with Swedish or Finnish å ä ö),
    //    "å", "Å" (the Norwegian alphabet), full-width "ａ", "Ａ", Greek
    //    "α", "Α", the kana "あ", "ア", "ｱ" (gojuon order) and "い", "イ", "ｲ"
    //    (iroha order), hangul "가" and "ㄱ", the heavenly stems "甲" and the
    //    earthly branches "子", circled letters "ⓐ", "Ⓐ": letters of the
    //    alphabet in the same way. Any other letter of these alphabets
    //    starts the alphabet at that letter ("b": b, c ...).
    //  - roman numerals "i", "I" and full-width "ｉ", "Ｉ" (1 to 3999);
    //    Armenian "Ա", "ա" (1 to 9999), Georgian "ა" (1 to 19999) and Hebrew
    //    "א" (1 to 10999) numerals; with the letter value alphabetic these
    //    tokens give their alphabets instead. With the letter value
    //    traditional "α" and "Α" give Greek numerals (1 to 9999). Ethiopic
    //    numerals "፩".
    //  - enclosed numbers: "①" (0 to 50), "⓵" (1 to 10), "❶" or "⓫"
    //    (0 to 20), "⑴" (1 to 20, then "(21)" ...), "⒈" (1 to 20, then
    //    "21." ...), "⒜" (1 to 26, then "(aa)" ...).
    //  - symbols, found in a format without letters or numbers: "**" gives
    //    *, **, *** ...; "*⁑†‡" gives *, ⁑, †, ‡, **, ⁑⁑ ... (up to
    //    64 copies of a symbol).
    // A number that the sequence cannot show (0 or negative for letters,
    // beyond the range of a numeral system) and any token that starts no
    // sequence give decimal digits; a format without a token gives its text
    // followed by the decimal number.
    static UnicodeString formatNumber(int64_t value, const UnicodeString& format,
                                      const UnicodeString& groupingSeparator,
                                      int32_t groupingSize, const KwLang& lang,
                                      KwName letterValue);

    // A number in kanji numerals. The conversion is one of
    //  - simple (also the default for any other name): digit by digit,
    //    2026 gives 二〇二六;
    //  - grouping: with the units 十百千 inside each group of four digits
    //    and the large units 万億兆京 after each group that is not zero; a
    //    one before 十, 百 or 千 is left out: 2026 gives 二千二十六, 10010
    //    gives 一万十;
    //  - readable: each group of four digits digit by digit without
    //    leading zeros, followed by its large unit: 12345 gives 一万二三四五,
    //    and with latin digits 1万2345.
    // The digits are 〇一二三四五六七八九; the name latin keeps the ASCII
    //  digits; any other name except kanji gives the digits from zero up
    // by its characters (〇壱弐参 replaces 0 to 3). The units text gives,
    // when it holds ten characters or more, the ten digits first; its
    // further characters (or all of them when shorter) replace the units
    // 十百千万億兆京 in that order. The extra text is put between two groups
    // of four digits (grouping and readable). A negative number starts
    // with "-".
    static UnicodeString convertKansuji(int64_t value, KwName conversion, KwName digits,
                                        const UnicodeString& units,
                                        const UnicodeString& extra);

    // The URI inside a text written as url(...) (with or without quotes
    // inside the parentheses) or in single or double quotes; blanks around
    // are removed. Other texts come back trimmed.
    static UnicodeString unquoteUri(const UnicodeString& text);

    // The text quoted for a value text. Mode 6, an item of a font-family
    // list: the text in double quotes, or in single quotes when it holds a
    // double quote; the value parser and the tokenizer's separated values
    // read it back as the same text. A text holding both quotation marks
    // cannot be written in that syntax; its double quotes become single
    // ones inside double quotes. Mode 11, the value of an attribute
    // selector: a CSS string in double quotes with the quotation marks,
    // backslashes, line breaks and NULs inside escaped, which the CSS
    // scanner reads back as the same text (a NUL as U+FFFD). Other modes are not provided yet
    // and answer the text unchanged.
    static UnicodeString quoteString(const UnicodeString& text, int32_t mode);

    // length bytes of in (from its current position) as the text of a data
    // URI: "data:" mimeType [";" params] ";base64," and the bytes in
    // standard Base64 (RFC 4648, with padding). params is written as given
    // ("page=2"); either text may be empty. Empty when in gives fewer bytes.
    static UnicodeString encodeBase64(std::istream& in, int64_t length,
                                      const UnicodeString& mimeType, const UnicodeString& params);
    // Decodes count characters of Base64 into out. A leading data URI header
    // (everything up to its first comma) is skipped, white space is ignored,
    // padding may be left out. Stops with false at a character outside the
    // alphabet, at data after the padding, at a dangling single character,
    // or once more than limit bytes would be written (limit < 0: none);
    // what was decoded before stays written.
    static bool decodeBase64(const char16_t* text, int32_t count, std::ostream& out,
                             int64_t limit = -1);
    // Inflates raw deflate data (RFC 1951: no zlib or gzip wrapper) into
    // out. False for corrupt or incomplete data, for output beyond limit
    // bytes, or when out fails.
    static bool inflate2(const uint8_t* data, size_t size, std::ostream& out, uint64_t limit);
};

} // namespace KwCommonNS
