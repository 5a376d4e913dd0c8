/*
 * Classifies single code points by fixed ranges, ICU properties and KwChar, and rewrites Zerizev
 * text through the rows that findZerizevRow returns. Both text conversions walk the string by code
 * point and start a copy only at the first change, so a text that needs none is left as it is. No
 * state is kept between calls.
 */
#include <RynCommon/RyChar.h>

#include "ZerizevTable.h"

#include <KwCommon/KwChar.h>

#include <unicode/uchar.h>

using KwCommonNS::KwChar;

namespace RynCommon {

bool RyChar::isHardBreak(int c)
{
    return c == 0x0A || c == 0x0C || c == 0x2028 || c == 0x2029;
}

bool RyChar::isHardBreakOrInvalid(int c)
{
    return isHardBreak(c) || c == 0xFFFF;
}

bool RyChar::isJoiningChar(int c)
{
    return c == 0x200D || c == 0x2060;
}

bool RyChar::isZeroWidthControlCode(int c)
{
    // ICU does not count the soft hyphen, a format character, as graphic, so the last test below
    // would otherwise accept it.
    if (c == 0xAD)
        return false;
    return KwChar::isVariationSelectorCharacter(c)
        || KwChar::isIdeographicVariationSelectorCharacter(c) || u_iscntrl(c)
        || (!u_isgraph(c) && !u_isblank(c));
}

bool RyChar::isHangingPunctuationEndChar(int c)
{
    return c == 0x3001 || c == 0x3002 || c == 0xFF0C || c == 0xFF0E;
}

bool RyChar::isArrow(int c)
{
    return c >= 0x2190 && c <= 0x21FF;
}

bool RyChar::isToneLetters(int c)
{
    return c >= 0x02E5 && c <= 0x02E9;
}

bool RyChar::isFixedWidthSpaceChar(int c)
{
    return (c >= 0x2000 && c <= 0x200A) || c == 0x205F;
}

bool RyChar::isNonSeparateChars(int a, int b)
{
    return KwChar::isInseparableChar(a, b);
}

bool RyChar::isZerizevCode(int c)
{
    return findZerizevRow(c) != nullptr;
}

void RyChar::zerizev2unicode(int c, int& first, int& second)
{
    first = 0;
    second = 0;
    if (const ZerizevRow* row = findZerizevRow(c))
        mapZerizev(*row, c, first, second);
}

void RyChar::zerizev2unicode(UnicodeString& text, bool all)
{
    UnicodeString result;
    bool changed = false;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        UChar32 c = text.char32At(i);
        int first = 0;
        int second = 0;
        // When the lookup is skipped, first stays 0 and the character is kept as it stands.
        if (all || !u_isdefined(c))
            zerizev2unicode(c, first, second);
        if (first != 0) {
            if (!changed) {
                // Takes over the code units before the first replacement: with i at 3, units 0 to
                // 2.
                result.setTo(text, 0, i);
                changed = true;
            }
            result.append(static_cast<UChar32>(first));
            if (second != 0)
                result.append(static_cast<UChar32>(second));
        } else if (changed) {
            result.append(c);
        }
    }
    if (changed)
        text = result;
}

void RyChar::zerizev2compatible(UnicodeString& text)
{
    UnicodeString result;
    bool changed = false;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        UChar32 c = text.char32At(i);
        const ZerizevRow* row = findZerizevRow(c);
        if (row && row->removedByCompatible) {
            if (!changed) {
                result.setTo(text, 0, i);
                changed = true;
            }
        } else if (changed) {
            result.append(c);
        }
    }
    // The flag decides, not the length of result, because a text made up only of removed
    // characters must become empty.
    if (changed)
        text = result;
}

} // namespace RynCommon
