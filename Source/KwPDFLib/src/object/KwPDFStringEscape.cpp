/*
 * Walks the bytes once: bytes with a letter escape, backslashes and parentheses are finished
 * inside the switch, and whatever breaks out of it is written as octal or copied.
 */
#include "object/KwPDFStringEscape.h"

namespace KwPDFNS {

std::string escapeStringBytes(std::string_view bytes, uint32_t flags)
{
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '\b': out += "\\b"; continue;
        case '\t': out += "\\t"; continue;
        case '\n': out += "\\n"; continue;
        case '\f': out += "\\f"; continue;
        case '\r': out += "\\r"; continue;
        case '\\': out += "\\\\"; continue;
        case '(':
        case ')':
            if (flags & EscapeParentheses)
                out += '\\';
            out += ch;
            continue;
        default:
            break;
        }
        // All three digits are written even for small values, so a digit that follows cannot be
        // read as part of the escape. 0xE6 gives 3, 4 and 6: \346.
        if ((c < 0x20 || c > 0x7E) && (flags & EscapeOctal)) {
            out += '\\';
            out += static_cast<char>('0' + (c >> 6));
            out += static_cast<char>('0' + ((c >> 3) & 7));
            out += static_cast<char>('0' + (c & 7));
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace KwPDFNS
