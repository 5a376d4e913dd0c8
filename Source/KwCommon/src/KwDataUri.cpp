/*
 * Splits a data URI once, in the constructor, into media type, parameters and a base64 mark, and
 * notes where the data begins. The data is handed out as written, neither unescaped nor decoded,
 * so the caller has to look at the base64 mark. The typed getters look a parameter up through one
 * search and return the caller's default when it is missing or its text is not a number as a
 * whole.
 */
#include <KwCommon/KwDataUri.h>

#include <KwCommon/KwUri.h>
#include <KwCommon/KwUtil.h>

#include <cmath>
#include <limits>

namespace KwCommonNS {

namespace {

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

UnicodeString trimmed(const UnicodeString& s)
{
    int32_t b = 0, e = s.length();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return UnicodeString(s, b, e - b);
}

UnicodeString asciiLower(const UnicodeString& s)
{
    UnicodeString out(s);
    for (int32_t i = 0; i < out.length(); ++i) {
        char16_t c = out[i];
        if (c >= u'A' && c <= u'Z')
            out.setCharAt(i, char16_t(c + 32));
    }
    return out;
}

} // namespace

KwDataUri::KwDataUri(const UnicodeString& text)
    : text_(text)
{
    int32_t start = 0;
    while (start < text.length() && isBlank(text[start]))
        ++start;
    if (text.length() - start < 5 || asciiLower(UnicodeString(text, start, 5)) != u"data:")
        return;
    int32_t header = start + 5;
    // The first comma ends the header, even one inside a quoted parameter value. Without a comma
    // nothing is recorded.
    int32_t comma = text.indexOf(u',', header);
    if (comma < 0)
        return;
    dataPos_ = comma + 1;
    // Header items are separated by ";"; the first one is the media type
    // unless it is a parameter itself.
    int32_t pos = header;
    bool first = true;
    // For "data:text/plain;charset=utf-8;base64,AA" the items are text/plain, charset=utf-8 and
    // base64. The test includes the comma itself so that an empty header still yields one empty
    // item; the last item moves pos past the comma and ends the loop.
    while (pos <= comma) {
        int32_t end = text.indexOf(u';', pos);
        if (end < 0 || end > comma)
            end = comma;
        UnicodeString item = trimmed(UnicodeString(text, pos, end - pos));
        int32_t eq = item.indexOf(u'=');
        if (eq >= 0) {
            UnicodeString name = asciiLower(trimmed(UnicodeString(item, 0, eq)));
            // Repeated names are all kept in order, and find() returns the first.
            if (!name.isEmpty())
                params_.emplace_back(name, KwUri::unescape(UnicodeString(item, eq + 1)));
        } else if (end == comma && !first && asciiLower(item) == u"base64") {
            // The word counts only as the last item and not as the first: in "data:base64,x" it is
            // taken as the media type.
            base64_ = true;
        } else if (first) {
            mediaType_ = KwUri::unescape(item);
        }
        first = false;
        pos = end + 1;
    }
}

UnicodeString KwDataUri::getData() const
{
    return dataPos_ < 0 ? UnicodeString() : UnicodeString(text_, dataPos_);
}

// The key is folded because stored names are lower case. The pointer refers into params_ and is
// null when there is no match.
const UnicodeString* KwDataUri::find(KwName name) const
{
    UnicodeString key = asciiLower(name.toString());
    for (const auto& p : params_) {
        if (p.first == key)
            return &p.second;
    }
    return nullptr;
}

UnicodeString KwDataUri::getStringParam(KwName name) const
{
    const UnicodeString* v = find(name);
    return v ? *v : UnicodeString();
}

int32_t KwDataUri::getIntegerParam(KwName name, int32_t defaultValue) const
{
    const UnicodeString* v = find(name);
    if (!v)
        return defaultValue;
    UnicodeString s = trimmed(*v);
    int32_t i = 0;
    bool negative = false;
    if (i < s.length() && (s[i] == u'+' || s[i] == u'-'))
        negative = s[i++] == u'-';
    // A sign alone, or blank text, has no digits.
    if (i == s.length())
        return defaultValue;
    int64_t value = 0;
    for (; i < s.length(); ++i) {
        if (s[i] < u'0' || s[i] > u'9')
            return defaultValue;
        value = value * 10 + (s[i] - u'0');
        // Allows 2147483648, one above the largest int32_t, because its negative is valid.
        // Checking after each digit also keeps the 64-bit value from overflowing on long input.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return defaultValue;
    }
    value = negative ? -value : value;
    // Catches 2147483648 without a minus sign.
    if (value > std::numeric_limits<int32_t>::max())
        return defaultValue;
    return static_cast<int32_t>(value);
}

double KwDataUri::getRealParam(KwName name, double defaultValue) const
{
    const UnicodeString* v = find(name);
    if (!v)
        return defaultValue;
    UnicodeString s = trimmed(*v);
    if (s.isEmpty())
        return defaultValue;
    const char16_t* begin = s.getTerminatedBuffer();
    const char16_t* end = begin;
    double d = KwUtil::parseNumber(begin, &end, true);
    // Text left over after the number, an infinity or a NaN all give the default.
    if (end != begin + s.length() || !std::isfinite(d))
        return defaultValue;
    return d;
}

} // namespace KwCommonNS
