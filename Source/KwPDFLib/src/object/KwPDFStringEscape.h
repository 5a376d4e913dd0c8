#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace KwPDFNS {

// Flags of escapeStringBytes.
enum : uint32_t {
    // Bytes outside 0x20 to 0x7E (other than the five with letter escapes)
    // become a backslash and three octal digits.
    EscapeOctal = 1,
    // "(" and ")" get a backslash; otherwise they are copied, and an
    // unbalanced one is not protected.
    EscapeParentheses = 2,
};

// The bytes escaped as the inside of a PDF literal string: backspace, tab,
// line feed, form feed and carriage return as \b \t \n \f \r, a backslash
// doubled, the rest as the flags say. Any bytes are accepted.
std::string escapeStringBytes(std::string_view bytes, uint32_t flags);

} // namespace KwPDFNS
