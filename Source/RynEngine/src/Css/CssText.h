#pragma once

#include <unicode/unistr.h>

#include <cstdint>

namespace RynEngine {

using icu::UnicodeString;

// The code-unit classes of the CSS scanner. A name starts with a letter, a
// backslash (an escape), an underscore or any code unit from 128 up; a name
// goes on with those, the hyphen and the digits.
constexpr bool isCssNameStart(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'\\' || c == u'_' || c >= 128;
}

constexpr bool isCssNameChar(char16_t c)
{
    return isCssNameStart(c) || c == u'-' || (c >= u'0' && c <= u'9');
}

constexpr bool isCssHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// The code units an unquoted url( ) takes.
constexpr bool isCssUrlChar(char16_t c)
{
    return c > 32 && c != u'"' && c != u'\'' && c != u'(' && c != u')' && c != 127;
}

// How cssEscape writes a text.
enum CssEscapeMode : int32_t {
    CSS_ESCAPE_GENERAL = 0, // backslash, both quotes, line breaks
    CSS_ESCAPE_SINGLE_QUOTED = 1, // backslash, apostrophe, line breaks
    CSS_ESCAPE_DOUBLE_QUOTED = 2, // backslash, quotation mark, line breaks
    CSS_ESCAPE_IDENTIFIER = 3, // white space, punctuation but - and _, a leading digit
};

// The text with the code units of the mode written as escapes: a backslash,
// the code point in upper-case hexadecimal, and one space when the next code
// unit is white space or a hexadecimal digit. A text with nothing to escape
// comes back unchanged.
UnicodeString cssEscape(const UnicodeString& text, int32_t mode);

// The text with its CSS escapes decoded: a hexadecimal escape gives its code
// point (one white-space code unit after it is dropped), an escaped line
// break is dropped, any other escaped code unit stands for itself, and a
// backslash at the end is dropped. A code point of 0, a surrogate or one
// beyond U+10FFFF gives U+FFFD.
UnicodeString cssUnescape(const UnicodeString& text);

} // namespace RynEngine
