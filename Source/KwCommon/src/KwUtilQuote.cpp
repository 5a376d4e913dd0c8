#include <KwCommon/KwUtil.h>

namespace KwCommonNS {

namespace {

bool isHexDigitChar(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isCssSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
}

// A CSS string in double quotes: a quotation mark or a backslash gets a
// backslash before it; a line break (which would end the string for the
// reader) and a NUL (which would end the text; it reads back as U+FFFD, as
// CSS has no NUL) are written as hexadecimal escapes, followed by a space
// where the next character would otherwise be read as part of the escape.
UnicodeString quoteCssString(const UnicodeString& text)
{
    UnicodeString out(u'"');
    const int32_t n = text.length();
    for (int32_t i = 0; i < n; ++i) {
        const char16_t c = text.charAt(i);
        if (c == u'"' || c == u'\\') {
            out.append(u'\\').append(c);
        } else if (c == u'\n' || c == u'\r' || c == u'\f' || c == 0) {
            static const char16_t hex[] = u"0123456789ABCDEF";
            out.append(u'\\');
            if (c >= 16)
                out.append(hex[c >> 4]);
            out.append(hex[c & 15]);
            if (i + 1 < n && (isHexDigitChar(text.charAt(i + 1)) || isCssSpace(text.charAt(i + 1))))
                out.append(u' ');
        } else {
            out.append(c);
        }
    }
    return out.append(u'"');
}

} // namespace

UnicodeString KwUtil::quoteString(const UnicodeString& text, int32_t mode)
{
    if (mode == 11)
        return quoteCssString(text);
    if (mode != 6)
        return text;
    const bool hasDouble = text.indexOf(u'"') >= 0;
    const bool hasSingle = text.indexOf(u'\'') >= 0;
    if (hasDouble && !hasSingle)
        return UnicodeString(u"'") + text + u"'";
    UnicodeString inner(text);
    if (hasDouble)
        inner.findAndReplace(UnicodeString(u"\""), UnicodeString(u"'"));
    return UnicodeString(u"\"") + inner + u"\"";
}

} // namespace KwCommonNS
