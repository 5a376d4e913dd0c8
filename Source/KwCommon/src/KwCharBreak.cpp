/*
 * Tests width and line-break classes through getEastAsianWidth and getLineBreak, which answer
 * neutral or unknown for values that are no code points, so the tests here are false for them.
 * Half-width kana are converted through a table indexed by the offset from U+FF61.
 */
#include <KwCommon/KwChar.h>

#include <unicode/uchar.h>

namespace KwCommonNS {

namespace {

// Full-width forms of U+FF61..U+FF9F, in code point order.
constexpr char16_t kZenkakuKana[] = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, // FF61..FF68
    0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, // FF69..FF70
    0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, // FF71..FF78
    0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, // FF79..FF80
    0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, // FF81..FF88
    0x30CE, 0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, // FF89..FF90
    0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9, 0x30EA, // FF91..FF98
    0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C,         // FF99..FF9F
};
// toZenkakuKana relies on one entry for each of the 63 characters.
static_assert(sizeof(kZenkakuKana) / sizeof(kZenkakuKana[0]) == 0xFF9F - 0xFF61 + 1);

} // namespace

bool KwChar::isHalf(int32_t c)
{
    const int32_t width = getEastAsianWidth(c);
    // Neutral and ambiguous characters are not half, so false does not mean full-width.
    return width == U_EA_HALFWIDTH || width == U_EA_NARROW;
}

bool KwChar::isAmbiguousWidth(int32_t c)
{
    return getEastAsianWidth(c) == U_EA_AMBIGUOUS;
}

bool KwChar::isHankakuKana(int32_t c)
{
    return c >= 0xFF61 && c <= 0xFF9F;
}

int32_t KwChar::toZenkakuKana(int32_t c)
{
    // U+FF76 has index 21 and gives U+30AB; a character outside the range comes back unchanged.
    return isHankakuKana(c) ? int32_t(kZenkakuKana[c - 0xFF61]) : c;
}

bool KwChar::isNonStarterJIS(int32_t c)
{
    return getLineBreak(c) == U_LB_CONDITIONAL_JAPANESE_STARTER;
}

bool KwChar::isHyphen(int32_t c)
{
    // A fixed list: dashes such as U+2013 are not in it.
    switch (c) {
    case 0x002D:
    case 0x00AD:
    case 0x058A:
    case 0x1806:
    case 0x2010:
    case 0x2011:
    case 0x2E17:
    case 0xFE63:
    case 0xFF0D:
        return true;
    default:
        return false;
    }
}

} // namespace KwCommonNS
