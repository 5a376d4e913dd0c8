/*
 * Turns integers, floats, quoted strings and colours into text. The functions keep no state, and
 * only the colour text leans on another, writing each CMYK component as a float.
 */
#include "KwValueFormat.h"

#include <KwCommon/KwColor.h>

#include <charconv>
#include <cmath>
#include <string>

namespace KwCommonNS {

UnicodeString formatInteger(int64_t i)
{
    return UnicodeString(std::to_string(i).c_str(), -1, US_INV);
}

UnicodeString formatFloat(float f)
{
    if (std::isnan(f))
        return UnicodeString(u"NaN");
    if (std::isinf(f))
        return UnicodeString(f < 0 ? u"-Infinity" : u"Infinity");
    if (f == 0.0f)
        return UnicodeString(u"0"); // also for -0
    // The fixed format keeps the text readable by parsers without exponents;
    // the shortest form of it still reads back as the same float.
    char buf[64];
    // No terminator is written, so the length comes from r.ptr. Sixty-four characters hold any
    // float: the largest has 39 digits and the smallest, 1e-45, takes 47 characters.
    auto r = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::fixed);
    return UnicodeString(buf, static_cast<int32_t>(r.ptr - buf), US_INV);
}

UnicodeString quoteText(const UnicodeString& text)
{
    char16_t q = text.indexOf(u'\'') >= 0 ? u'"' : u'\'';
    UnicodeString s;
    s += q;
    s += text;
    s += q;
    return s;
}

UnicodeString cssColorText(const KwColor& c)
{
    if (c.isTransparent())
        return UnicodeString(u"transparent");
    if (c.isCurrentColor())
        return UnicodeString(u"currentcolor");
    // An invalid colour gives empty text, so callers must expect a result without a colour.
    if (c.isInvalid())
        return UnicodeString();
    if (c.isCMYK()) {
        UnicodeString s(u"device-cmyk(");
        for (int i = 0; i < 4; ++i) {
            if (i)
                s += u", ";
            s += formatFloat(c.getComponent(i));
        }
        return s + u")";
    }
    return KwColor(c.getRGB()).toString(false);
}

} // namespace KwCommonNS
