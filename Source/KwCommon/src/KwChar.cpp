/*
 * Classifies single code points for text layout and parsing, from ICU properties, fixed ranges or
 * small sorted tables. Callers may pass a value outside U+0000..U+10FFFF, negatives included: it
 * belongs to no class, and isUndefined answers true for it. The tests that ask ICU check the range
 * through isCodePoint first; the others only compare numbers. No state is kept between calls.
 */
#include <KwCommon/KwChar.h>

#include "KwAsciiDigits.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <iterator>

namespace KwCommonNS {

namespace {

// Surrogates lie in this range and pass, so a lone one reaches ICU.
bool isCodePoint(int32_t c)
{
    return c >= 0 && c <= 0x10FFFF;
}

// Every character whose Unicode name calls it a bullet (the pictograph
// "train with bullet nose" aside), sorted.
constexpr int32_t kBullets[] = {
    0x2022,
    0x2023,
    0x2043,
    0x204C,
    0x204D,
    0x2219,
    0x25D8,
    0x25E6,
    0x2619,
    0x2765,
    0x2767,
    0x29BE,
    0x29BF,
};

// Characters that form an inseparable unit when doubled: em dash,
// horizontal bar, two-dot and horizontal ellipsis, their vertical and
// midline forms, and the two- and three-em dashes.
constexpr int32_t kDoubledInseparable[] = {
    0x2014,
    0x2015,
    0x2025,
    0x2026,
    0x22EF,
    0x2E3A,
    0x2E3B,
    0xFE19,
    0xFE30,
};

} // namespace

int32_t KwChar::getLineBreak(int32_t c)
{
    return isCodePoint(c) ? u_getIntPropertyValue(c, UCHAR_LINE_BREAK) : int32_t(U_LB_UNKNOWN);
}

int32_t KwChar::getEastAsianWidth(int32_t c)
{
    return isCodePoint(c) ? u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH)
                          : int32_t(U_EA_NEUTRAL);
}

int32_t KwChar::getCategory(int32_t c)
{
    return isCodePoint(c) ? u_charType(c) : int32_t(U_UNASSIGNED);
}

// True for a character that can begin a cluster: U+0041 does, the combining acute U+0301 (Extend)
// does not. Only one character is seen, so pairs such as CR LF are not joined here.
bool KwChar::isGraphemeCluster(int32_t c)
{
    if (!isCodePoint(c))
        return false;
    switch (u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK)) {
    case U_GCB_EXTEND:
    case U_GCB_SPACING_MARK:
    case U_GCB_ZWJ:
        return false;
    default:
        return true;
    }
}

bool KwChar::isUndefined(int32_t c)
{
    // Private-use characters and surrogates have a category of their own and count as defined.
    return !isCodePoint(c) || !u_isdefined(c);
}

bool KwChar::isWhitespace(int32_t c)
{
    return isCodePoint(c) && u_isUWhiteSpace(c);
}

bool KwChar::isEmptyOrWhitespace(int32_t c)
{
    return c == 0 || isWhitespace(c);
}

bool KwChar::isCssWhitespace(int32_t c)
{
    return c == 0x20 || c == 0x09 || isCssNewline(c);
}

bool KwChar::isCssNewline(int32_t c)
{
    return c == 0x0A || c == 0x0D || c == 0x0C;
}

bool KwChar::isHexDigit(int32_t c)
{
    return c >= 0 && hexDigitValue(static_cast<char32_t>(c)) >= 0;
}

bool KwChar::isAsciiDigit(int32_t c)
{
    return c >= 0 && isAsciiDigitChar(static_cast<char32_t>(c));
}

bool KwChar::isOpenParenEtc(int32_t c)
{
    if (!isCodePoint(c))
        return false;
    int8_t t = u_charType(c);
    // The initial quotes count too, such as U+00AB; the ASCII quote U+0022 has another category
    // and is neither open nor close.
    return t == U_START_PUNCTUATION || t == U_INITIAL_PUNCTUATION;
}

bool KwChar::isCloseParenEtc(int32_t c)
{
    if (!isCodePoint(c))
        return false;
    int8_t t = u_charType(c);
    return t == U_END_PUNCTUATION || t == U_FINAL_PUNCTUATION;
}

bool KwChar::isBullet(int32_t c)
{
    // The search needs kBullets in ascending order.
    return std::binary_search(std::begin(kBullets), std::end(kBullets), c);
}

bool KwChar::isInseparableChar(int32_t a, int32_t b)
{
    // Only equal characters pair up here: U+2026 twice is a unit, U+2014 before U+2015 is not.
    if (a == b)
        return std::binary_search(
            std::begin(kDoubledInseparable), std::end(kDoubledInseparable), a);
    // The upper half of a vertical kana repeat mark (U+3034 is the voiced one) must be followed by
    // its lower half, in this order.
    return (a == 0x3033 || a == 0x3034) && b == 0x3035;
}

bool KwChar::isArabic(int32_t c)
{
    if (!isCodePoint(c))
        return false;
    // Decided by block, so punctuation such as U+060C counts as well.
    switch (ublock_getCode(c)) {
    case UBLOCK_ARABIC:
    case UBLOCK_ARABIC_SUPPLEMENT:
    case UBLOCK_ARABIC_EXTENDED_A:
    case UBLOCK_ARABIC_EXTENDED_B:
    case UBLOCK_ARABIC_PRESENTATION_FORMS_A:
    case UBLOCK_ARABIC_PRESENTATION_FORMS_B:
    case UBLOCK_ARABIC_MATHEMATICAL_ALPHABETIC_SYMBOLS:
        return true;
    default:
        return false;
    }
}

bool KwChar::isVariationSelectorCharacter(int32_t c)
{
    // U+180E, the Mongolian vowel separator, sits between the selectors and is left out.
    return (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0x180B && c <= 0x180D) || c == 0x180F;
}

bool KwChar::isIdeographicVariationSelectorCharacter(int32_t c)
{
    return c >= 0xE0100 && c <= 0xE01EF;
}

} // namespace KwCommonNS
