#pragma once

#include <unicode/unistr.h>

#include <string>
#include <string_view>

namespace KwPDFNS {

// PDFDocEncoding bytes as Unicode text, one character per byte: the
// encoding's Unicode value, U+FFFD for the three codes it leaves undefined
// (0x7F, 0x9F, 0xAD).
icu::UnicodeString pdfDocToUnicode(std::string_view bytes);

// Appends the PDFDocEncoding bytes of the text and answers true when every
// code unit has one and the bytes do not begin with FE FF or FF FE (which
// would read back as UTF-16); otherwise answers false and out holds what
// it held before.
bool unicodeToPDFDoc(const icu::UnicodeString& text, std::string& out);

// Appends every code unit as two bytes, high byte first.
void appendUtf16BE(const icu::UnicodeString& text, std::string& out);

// UTF-16BE byte pairs as text: unit i is byte 2i (high) and byte 2i+1; an
// odd last byte is dropped and no byte-order mark is recognised.
icu::UnicodeString utf16beToUnicode(std::string_view bytes);

} // namespace KwPDFNS
