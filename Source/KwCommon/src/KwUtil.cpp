#include <KwCommon/KwUtil.h>

#include "KwAsciiDigits.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace KwCommonNS {

double KwUtil::parseNumber(const char16_t* text, const char16_t** end, bool allowExponent)
{
    if (end)
        *end = text;
    if (!text)
        return 0;
    const char16_t* p = text;
    bool negative = false;
    if (*p == u'+' || *p == u'-') {
        negative = *p == u'-';
        ++p;
    }
    // The digits are gathered as ASCII for from_chars, which does not depend
    // on the process locale.
    std::string digits;
    while (isAsciiDigitChar(*p))
        digits += static_cast<char>(*p++);
    if (*p == u'.' && isAsciiDigitChar(p[1])) {
        digits += '.';
        ++p;
        while (isAsciiDigitChar(*p))
            digits += static_cast<char>(*p++);
    }
    if (digits.empty())
        return 0;
    if (allowExponent && (*p == u'e' || *p == u'E')) {
        const char16_t* q = p + 1;
        std::string exponent = "e";
        if (*q == u'+' || *q == u'-')
            exponent += static_cast<char>(*q++);
        if (isAsciiDigitChar(*q)) {
            while (isAsciiDigitChar(*q))
                exponent += static_cast<char>(*q++);
            digits += exponent;
            p = q;
        }
    }
    if (end)
        *end = p;
    double value = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone: tell overflow from underflow by
        // the exponent's sign.
        auto e = digits.find('e');
        bool tiny = e != std::string::npos && digits[e + 1] == '-';
        value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

uint32_t KwUtil::parseHexNum(const char16_t* text, const char16_t** end)
{
    if (end)
        *end = text;
    if (!text)
        return 0;
    const char16_t* p = text;
    uint64_t value = 0;
    for (int d; (d = hexDigitValue(*p)) >= 0; ++p) {
        if (value <= 0xFFFFFFFFu)
            value = value * 16 + static_cast<uint64_t>(d);
    }
    if (end)
        *end = p;
    return value > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(value);
}

UnicodeString KwUtil::toString(int64_t value)
{
    char buf[24];
    auto res = std::to_chars(buf, buf + sizeof buf, value);
    return UnicodeString(buf, static_cast<int32_t>(res.ptr - buf), US_INV);
}

UnicodeString KwUtil::toString(int32_t value)
{
    return toString(static_cast<int64_t>(value));
}

UnicodeString KwUtil::toString(double value)
{
    if (std::isnan(value))
        return UnicodeString(u"NaN");
    if (std::isinf(value))
        return UnicodeString(value < 0 ? u"-Infinity" : u"Infinity");
    if (value == 0)
        return UnicodeString(u"0");
    // Fixed notation of DBL_MAX needs 309 digits; the smallest subnormal
    // about 770 characters.
    char buf[800];
    auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return UnicodeString(buf, static_cast<int32_t>(res.ptr - buf), US_INV);
}

int32_t KwUtil::roundToInteger(double value)
{
    return saturatingCast<int32_t>(std::round(value));
}

} // namespace KwCommonNS
