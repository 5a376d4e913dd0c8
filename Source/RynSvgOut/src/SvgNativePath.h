#pragma once

#include <unicode/unistr.h>

#include <string>

namespace RynSvgOutNS {

// A path or text as the runtime's file functions take it (UTF-8).
inline std::string nativePath(const icu::UnicodeString& s)
{
    std::string out;
    s.toUTF8String(out);
    return out;
}

} // namespace RynSvgOutNS
