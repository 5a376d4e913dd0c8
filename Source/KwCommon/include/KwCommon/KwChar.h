#pragma once

#include <KwCommon/KwExport.h>

#include <cstdint>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class UnicodeString;
U_NAMESPACE_END

namespace KwCommonNS {

// Static tests on single Unicode code points (UTF-32 values). Code points
// outside 0..0x10FFFF answer false to every test and "unknown" to every
// property query. Unicode properties come from ICU; the numbering of the
// property values is ICU's (ULineBreak, UEastAsianWidth, UCharCategory).
class KWCOMMON_API KwChar {
public:
    KwChar() = delete;

    // --- Unicode character data ---------------------------------------

    // The line-breaking class of UAX #14 (ICU ULineBreak value).
    static int32_t getLineBreak(int32_t c);
    // The East Asian width (ICU UEastAsianWidth value).
    static int32_t getEastAsianWidth(int32_t c);
    // The general category (ICU UCharCategory value).
    static int32_t getCategory(int32_t c);
    // True when c begins a grapheme cluster on its own, i.e. it is no
    // extending or spacing mark and no joiner that attaches to the
    // character before it.
    static bool isGraphemeCluster(int32_t c);
    // True when the character database assigns nothing to c.
    static bool isUndefined(int32_t c);
    // A full-width character: East Asian width Fullwidth or Wide.
    static bool isZenkaku(int32_t c);
    // A half-width character: East Asian width Halfwidth or Narrow.
    static bool isHalf(int32_t c);
    // A character of East Asian width Ambiguous, which CJK fonts draw full
    // width.
    static bool isAmbiguousWidth(int32_t c);
    // A half-width katakana or half-width CJK punctuation mark
    // (U+FF61..U+FF9F).
    static bool isHankakuKana(int32_t c);
    // The full-width form of a half-width katakana or punctuation mark
    // (U+FF61..U+FF9F: the voiced sound marks become the spacing marks
    // U+309B and U+309C); any other character unchanged.
    static int32_t toZenkakuKana(int32_t c);
    // The full-width form of a character: ASCII U+0021..U+007E become
    // U+FF01..U+FF5E, the space U+3000, the half-width katakana their
    // full-width katakana, the half-width hangul letters and symbols
    // (U+FFA0..U+FFEE) and the narrow signs (cent, pound, not, macron,
    // broken bar, yen, won) their full-width forms; any other character
    // unchanged.
    static int32_t toZenkaku(int32_t c);
    // The text converted character by character as above, in place; a
    // half-width voiced or semi-voiced sound mark after a half-width kana
    // that takes it joins that kana (ｶﾞ becomes ガ).
    static void toZenkaku(icu::UnicodeString& text);
    // The full-size kana of a small kana (hiragana, katakana, the small
    // katakana extensions and the half-width small katakana); any other
    // character unchanged.
    static int32_t toFullsizeKana(int32_t c);
    // The text with every small kana made full-size, in place.
    static void toFullsizeKana(icu::UnicodeString& text);
    // A character that Japanese line breaking in its strict form keeps from
    // starting a line but the normal form lets start one: small kana, the
    // prolonged sound mark and their half-width forms (line-break class
    // CJ).
    static bool isNonStarterJIS(int32_t c);
    // A hyphen: hyphen-minus, soft hyphen, the Armenian and Mongolian
    // hyphens, hyphen, non-breaking hyphen, double oblique hyphen and the
    // small and full-width hyphen-minus.
    static bool isHyphen(int32_t c);

    // --- White space ----------------------------------------------------

    // Unicode White_Space: space, tab, line ends, no-break and typographic
    // spaces, ideographic space.
    static bool isWhitespace(int32_t c);
    // The end of a NUL-terminated text (0) or white space.
    static bool isEmptyOrWhitespace(int32_t c);
    // CSS white space: space, tab, line feed, carriage return, form feed.
    static bool isCssWhitespace(int32_t c);
    // CSS newline: line feed, carriage return, form feed.
    static bool isCssNewline(int32_t c);
    // 0-9, a-f, A-F.
    static bool isHexDigit(int32_t c);
    // 0-9.
    static bool isAsciiDigit(int32_t c);

    // --- Punctuation ----------------------------------------------------

    // Opening brackets and opening quotation marks (general categories Ps
    // and Pi).
    static bool isOpenParenEtc(int32_t c);
    // Closing brackets and closing quotation marks (general categories Pe
    // and Pf).
    static bool isCloseParenEtc(int32_t c);
    // Bullet characters (U+2022 BULLET and its relatives).
    static bool isBullet(int32_t c);
    // True when a followed by b form a unit that a line must not be broken
    // inside: a doubled dash or ellipsis (two-em dash written as two
    // characters, "……", "‥‥") and the vertical kana repeat marks
    // U+3033/U+3034 followed by their lower half U+3035.
    static bool isInseparableChar(int32_t a, int32_t b);
    // A symbol of the Japanese double-byte character set (JIS X 0208):
    // a character that the set encodes in its symbol rows 1, 2 and 8
    // (punctuation, brackets, signs, arrows, mathematical symbols, the
    // Angstrom sign, box drawing). Japanese fonts draw these full width
    // even where Unicode gives them an ambiguous East Asian width.
    static bool isSymbolJIS(int32_t c);

    // --- Others -------------------------------------------------------

    // A character of one of the Arabic blocks (Arabic, Arabic Supplement,
    // Arabic Extended-A/B, Arabic Presentation Forms-A/B, Arabic
    // Mathematical Alphabetic Symbols).
    static bool isArabic(int32_t c);
    // Standardized variation selectors U+FE00..U+FE0F and the Mongolian
    // free variation selectors U+180B..U+180D, U+180F.
    static bool isVariationSelectorCharacter(int32_t c);
    // Ideographic variation selectors U+E0100..U+E01EF (VS17..VS256).
    static bool isIdeographicVariationSelectorCharacter(int32_t c);
};

} // namespace KwCommonNS
