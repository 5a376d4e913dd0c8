#include <KwCommon/KwUtil.h>

#include "KwCommonLimits.h"
#include "KwNumberSequences.h"

#include <KwCommon/KwLang.h>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace KwCommonNS {

namespace {

using namespace KwNumberSequences;

// Format tokens are runs of alphanumeric characters as XSLT defines them
// (letters and numbers of every category), together with the circled and
// parenthesised Latin letters, which Unicode files as symbols.
bool isTokenChar(UChar32 c)
{
    switch (u_charType(c)) {
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
        return true;
    default:
        return c >= 0x249C && c <= 0x24E9;
    }
}

// A decimal format token: digits of one family, all zeros but the last,
// which is one ("1", "01", "001", or the same in another family). Gives the
// family and the minimum width.
bool readDecimalToken(const UnicodeString& token, DigitSet& set, int32_t& width)
{
    width = 0;
    for (int32_t i = 0; i < token.length();) {
        UChar32 c = token.char32At(i);
        i += U16_LENGTH(c);
        DigitSet s;
        int32_t v = digitValue(c, s);
        if (v < 0 || (width > 0 && !(s == set)))
            return false;
        bool last = i >= token.length();
        if (v != (last ? 1 : 0))
            return false;
        set = s;
        ++width;
    }
    return width > 0;
}

UnicodeString decimalText(int64_t value, const DigitSet& set, int32_t width,
                          const UnicodeString& separator, int32_t groupingSize)
{
    uint64_t magnitude = value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value);
    UnicodeString out = decimal(magnitude, set, width, separator, groupingSize);
    if (value < 0)
        out.insert(0, u'-');
    return out;
}

} // namespace

UnicodeString KwUtil::formatNumber(int64_t value, const UnicodeString& format,
                                   const UnicodeString& groupingSeparator, int32_t groupingSize,
                                   const KwLang& lang, KwName letterValue)
{
    // The first format token and the punctuation before it; the punctuation
    // after the last token. A single number uses only the first token.
    int32_t start = 0;
    while (start < format.length() && !isTokenChar(format.char32At(start)))
        start += U16_LENGTH(format.char32At(start));
    if (start == format.length()) {
        // No alphanumeric token: a symbol sequence, or decimal numbers.
        for (const SymbolToken& t : SYMBOL_TOKENS) {
            int32_t at = format.indexOf(t.token);
            if (at < 0)
                continue;
            UnicodeString body = symbolic(value, t.symbols);
            if (body.isEmpty())
                body = decimalText(value, DigitSet(), 1, groupingSeparator, groupingSize);
            return UnicodeString(format, 0, at) + body
                 + UnicodeString(format, at + UnicodeString(t.token).length());
        }
        return format + decimalText(value, DigitSet(), 1, groupingSeparator, groupingSize);
    }
    int32_t end = start;
    while (end < format.length() && isTokenChar(format.char32At(end)))
        end += U16_LENGTH(format.char32At(end));
    int32_t suffix = format.length();
    while (suffix > end && !isTokenChar(format.char32At(format.moveIndex32(suffix, -1))))
        suffix = format.moveIndex32(suffix, -1);
    UnicodeString token(format, start, end - start);

    UnicodeString body;
    DigitSet digits;
    int32_t width;
    if (readDecimalToken(token, digits, width))
        body = decimalText(value, digits, width, groupingSeparator, groupingSize);
    else if (token.countChar32() == 1)
        body = sequence(value, token.char32At(0), lang.getLanguage(),
                        letterValue == KN_alphabetic, letterValue == KN_traditional);
    if (body.isEmpty())
        body = decimalText(value, DigitSet(), 1, groupingSeparator, groupingSize);
    return UnicodeString(format, 0, start) + body + UnicodeString(format, suffix);
}

UnicodeString KwUtil::unquoteUri(const UnicodeString& text)
{
    UnicodeString s(text);
    s.trim();
    if (s.length() >= 5 && UnicodeString(s, 0, 4).toLower() == u"url(" && s.endsWith(u")")) {
        s = UnicodeString(s, 4, s.length() - 5);
        s.trim();
    }
    if (s.length() >= 2 && (s[0] == u'"' || s[0] == u'\'') && s[s.length() - 1] == s[0]) {
        s = UnicodeString(s, 1, s.length() - 2);
        s.trim();
    }
    return s;
}

} // namespace KwCommonNS
