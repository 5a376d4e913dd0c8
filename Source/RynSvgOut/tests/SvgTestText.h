#pragma once

// Texts of the writer as UTF-8, for comparisons that print readably.

#include <unicode/unistr.h>

#include <string>

namespace RynSvgOutNS {

inline std::string utf8(const icu::UnicodeString& s)
{
    std::string out;
    s.toUTF8String(out);
    return out;
}

} // namespace RynSvgOutNS
