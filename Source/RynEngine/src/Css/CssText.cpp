/*
 * Converts text to and from the escaped form of CSS. Both functions look for the first place that
 * needs work, return the text as it is when there is none, and otherwise copy the part before it
 * whole and go on from there unit by unit. They depend on each other in one detail: the space
 * cssEscape puts after a hexadecimal escape is the one cssUnescape drops, so a change to one side
 * must be matched in the other.
 */
#include "Css/CssText.h"

#include "Css/CssLimits.h"

#include <KwCommon/KwChar.h>
#include <KwCommon/KwUtil.h>

#include <unicode/utf16.h>

#include <cstdio>

namespace RynEngine {

using namespace KwCommonNS;

namespace {

bool isAsciiPunctuation(char16_t c)
{
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

bool mustEscape(char16_t c, int32_t mode)
{
    switch (c) {
    case u'\\':
    case u'\n':
    case u'\r':
    case u'\f':
        return true;
    // Inside quotes of one kind the other kind is harmless and stays plain; the general and
    // identifier modes escape both.
    case u'\'':
        return mode != CSS_ESCAPE_DOUBLE_QUOTED;
    case u'"':
        return mode != CSS_ESCAPE_SINGLE_QUOTED;
    default:
        break;
    }
    if (mode != CSS_ESCAPE_IDENTIFIER)
        return false;
    if (c == u' ' || c == u'\t' || c == 0x0B || c == 0x08)
        return true;
    // The hyphen and the underscore are name characters, so they stay readable.
    return isAsciiPunctuation(c) && c != u'-' && c != u'_';
}

} // namespace

UnicodeString cssEscape(const UnicodeString& text, int32_t mode)
{
    const int32_t n = text.length();
    // In an identifier a leading code unit (after one hyphen) that cannot
    // start a name is escaped too, so that 1a does not read as a number.
    const int32_t lead = (mode == CSS_ESCAPE_IDENTIFIER && n > 0 && text.charAt(0) == u'-') ? 1 : 0;
    // The lead test applies to one position only. For -1a the lead is 1, so the digit after the
    // hyphen is escaped and the result is -\31 a.
    auto escapedAt = [&](int32_t i) {
        const char16_t c = text.charAt(i);
        if (mustEscape(c, mode))
            return true;
        return mode == CSS_ESCAPE_IDENTIFIER && i == lead && !isCssNameStart(c);
    };
    int32_t first = 0;
    while (first < n && !escapedAt(first))
        ++first;
    if (first == n)
        return text;
    UnicodeString out(text, 0, first);
    for (int32_t i = first; i < n;) {
        // Reading a whole code point keeps a surrogate pair together, both when it is copied and
        // when the index moves on.
        const UChar32 cp = text.char32At(i);
        const int32_t width = U16_LENGTH(cp);
        if (!escapedAt(i)) {
            out.append(text, i, width);
            i += width;
            continue;
        }
        char hex[12];
        std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(cp));
        out.append(u'\\');
        out.append(UnicodeString(hex, -1, US_INV));
        i += width;
        // Without the space, 1a would become \31a, which reads back as the single code point
        // U+031A.
        if (i < n && (KwChar::isCssWhitespace(text.charAt(i)) || isCssHexDigit(text.charAt(i))))
            out.append(u' ');
    }
    return out;
}

UnicodeString cssUnescape(const UnicodeString& text)
{
    const int32_t first = text.indexOf(u'\\');
    if (first < 0)
        return text;
    const int32_t n = text.length();
    UnicodeString out(text, 0, first);
    for (int32_t i = first; i < n;) {
        const char16_t c = text.charAt(i);
        if (c != u'\\') {
            out.append(c);
            ++i;
            continue;
        }
        if (i + 1 >= n || text.charAt(i + 1) == 0)
            break; // a backslash at the end is dropped, and ends the text
        const char16_t next = text.charAt(i + 1);
        // CR LF is one line break, so three code units go, backslash included; for any other line
        // break two go.
        if (KwChar::isCssNewline(next)) {
            i += (next == u'\r' && i + 2 < n && text.charAt(i + 2) == u'\n') ? 3 : 2;
            continue;
        }
        if (isCssHexDigit(next)) {
            int32_t j = i + 1;
            uint32_t value = 0;
            // The digit limit also keeps value within 0xFFFFFF, so it cannot overflow. In \0000411
            // the first six digits give U+0041 and the last 1 stays text: A1.
            while (j < n && j - (i + 1) < CssLimits::MAX_ESCAPE_HEX_DIGITS && isCssHexDigit(text.charAt(j))) {
                const char16_t d = text.charAt(j);
                value = value * 16 + static_cast<uint32_t>(d <= u'9' ? d - u'0' : (d | 0x20) - u'a' + 10);
                ++j;
            }
            if (j < n && KwChar::isCssWhitespace(text.charAt(j)))
                ++j;
            // A NUL would end any text this value is written into, and a
            // surrogate or a value beyond Unicode is no character.
            if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
                value = 0xFFFD;
            out.append(static_cast<UChar32>(value));
            i = j;
            continue;
        }
        // If this is the first half of a surrogate pair, the next turn copies the second half as
        // an ordinary code unit, so the pair survives.
        out.append(next);
        i += 2;
    }
    return out;
}

} // namespace RynEngine
