#pragma once

#include <unicode/unistr.h>

#include <string>

namespace RynCommand {

// Console text is UTF-8.
inline std::string utf8(const icu::UnicodeString& text)
{
    std::string s;
    text.toUTF8String(s);
    return s;
}

} // namespace RynCommand
