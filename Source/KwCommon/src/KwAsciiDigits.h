#pragma once

namespace KwCommonNS {

// ASCII digit tests shared by the tokenizer, the number readers and the URI
// syntax. Narrow characters above 0x7F convert to large values and so are
// never digits.
constexpr bool isAsciiDigitChar(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

// The value of a hexadecimal digit (0-9, a-f, A-F), or -1 for any other
// character.
constexpr int hexDigitValue(char32_t c)
{
    if (isAsciiDigitChar(c))
        return static_cast<int>(c - U'0');
    if (c >= U'a' && c <= U'f')
        return static_cast<int>(c - U'a') + 10;
    if (c >= U'A' && c <= U'F')
        return static_cast<int>(c - U'A') + 10;
    return -1;
}

} // namespace KwCommonNS
