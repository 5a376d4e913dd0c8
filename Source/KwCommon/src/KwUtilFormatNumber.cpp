#include <KwCommon/KwUtil.h>

#include <KwCommon/KwLang.h>

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace KwCommonNS {

namespace {

bool isAlnum(UChar32 c)
{
    return u_isalnum(c) != 0;
}

UnicodeString decimal(uint64_t value, UChar32 zero, int32_t width, const UnicodeString& separator,
                      int32_t groupingSize)
{
    UnicodeString digits;
    do {
        digits.append(UChar32(zero + UChar32(value % 10)));
        value /= 10;
    } while (value);
    int32_t count = digits.countChar32();
    for (; count < width; ++count)
        digits.append(zero);
    // Digits are collected from the right; insert separators and reverse.
    UnicodeString out;
    for (int32_t i = digits.length(); i > 0;) {
        UChar32 c = digits.char32At(i - 1);
        i -= U16_LENGTH(c);
        out.append(c);
    }
    if (separator.isEmpty() || groupingSize <= 0)
        return out;
    UnicodeString grouped;
    int32_t total = out.countChar32();
    int32_t index = 0;
    for (int32_t i = 0; i < out.length();) {
        UChar32 c = out.char32At(i);
        i += U16_LENGTH(c);
        if (index > 0 && (total - index) % groupingSize == 0)
            grouped += separator;
        grouped.append(c);
        ++index;
    }
    return grouped;
}

UnicodeString letters(uint64_t value, char16_t first)
{
    UnicodeString out;
    while (value > 0) {
        --value;
        out.insert(0, char16_t(first + value % 26));
        value /= 26;
    }
    return out;
}

UnicodeString roman(uint64_t value, bool upper)
{
    static const struct {
        uint32_t value;
        const char16_t* text;
    } parts[] = {{1000, u"m"}, {900, u"cm"}, {500, u"d"}, {400, u"cd"}, {100, u"c"},
                 {90, u"xc"},  {50, u"l"},   {40, u"xl"}, {10, u"x"},   {9, u"ix"},
                 {5, u"v"},    {4, u"iv"},   {1, u"i"}};
    UnicodeString out;
    for (const auto& p : parts) {
        while (value >= p.value) {
            out += p.text;
            value -= p.value;
        }
    }
    return upper ? out.toUpper() : out;
}

} // namespace

UnicodeString KwUtil::formatNumber(int64_t value, const UnicodeString& format,
                                   const UnicodeString& groupingSeparator, int32_t groupingSize,
                                   const KwLang&, KwName)
{
    // Split into punctuation before, the token, punctuation after.
    int32_t start = 0;
    while (start < format.length() && !isAlnum(format.char32At(start)))
        start += U16_LENGTH(format.char32At(start));
    int32_t end = start;
    while (end < format.length() && isAlnum(format.char32At(end)))
        end += U16_LENGTH(format.char32At(end));
    UnicodeString prefix(format, 0, start);
    UnicodeString token(format, start, end - start);
    UnicodeString suffix(format, end);

    bool negative = value < 0;
    uint64_t magnitude = negative ? uint64_t(0) - uint64_t(value) : uint64_t(value);

    UnicodeString body;
    if (token == u"a" || token == u"A") {
        if (!negative && magnitude > 0)
            body = letters(magnitude, token == u"a" ? u'a' : u'A');
    } else if (token == u"i" || token == u"I") {
        if (!negative && magnitude > 0 && magnitude < 4000)
            body = roman(magnitude, token == u"I");
    } else if (!token.isEmpty()) {
        // Decimal digits of one family ending in that family's one.
        UChar32 zero = 0;
        int32_t width = 0;
        bool digits = true;
        for (int32_t i = 0; i < token.length();) {
            UChar32 c = token.char32At(i);
            i += U16_LENGTH(c);
            int32_t v = u_charDigitValue(c);
            if (v < 0 || !u_isdigit(c)) {
                digits = false;
                break;
            }
            UChar32 z = c - v;
            if (zero && z != zero) {
                digits = false;
                break;
            }
            zero = z;
            ++width;
        }
        if (digits && u_charDigitValue(token.char32At(token.moveIndex32(token.length(), -1))) == 1)
            body = decimal(magnitude, zero, width, groupingSeparator, groupingSize);
    }
    if (body.isEmpty())
        body = decimal(magnitude, u'0', 1, groupingSeparator, groupingSize);
    if (negative && (body.isEmpty() || u_isdigit(body.char32At(0))))
        body.insert(0, u'-');
    return prefix + body + suffix;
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
