#pragma once

#include <string>
#include <string_view>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class UnicodeString;
U_NAMESPACE_END

namespace RynPageImportNS {

// The text of a PDF text string's bytes: UTF-16 after a byte-order mark
// (FE FF big-endian, FF FE little-endian), else PDFDocEncoding.
icu::UnicodeString decodeTextBytes(std::string_view bytes);

// The text of a string value as the value collector hands it over: a
// hexadecimal string with its angle brackets, or a literal string's content
// without its parentheses (escapes still in it).
icu::UnicodeString pdfTextToUnicode(std::string_view value);

// The bytes of a hexadecimal string's digits (white space passed over, an
// odd last digit followed by 0); text may hold the angle brackets.
std::string decodeHexDigits(std::string_view text);
// The bytes of a literal string's content with its escapes resolved.
std::string resolveLiteralEscapes(std::string_view text);

} // namespace RynPageImportNS
