#pragma once

// Text conversions of the PDF writer: name and literal-string escaping, hex
// text, UTF-16 byte order, PDF dates, PDFDocEncoding and the WinAnsi table.

#include <RynPdfOut/PdfOptionTypes.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <string>
#include <string_view>

using icu::UnicodeString;

// Escapes a name (without its slash) in place: every byte other than the
// regular characters of a name becomes "#" and two upper-case hex digits.
// The number sign itself is escaped, so a name is escaped exactly once,
// when it is written.
void PdfEscapeName(std::string& name);
// Whether a byte stands for itself in a name.
bool PdfIsRegularNameByte(uint8_t c);

// Escapes bytes for a literal string (without the parentheses): backslash
// and parentheses get a backslash, TAB, LF and CR become \t, \n, \r, and a
// backslash and CR are inserted every 128 characters, never inside an
// escape. Bytes of 128 and above are left as they are.
void PdfEscapeLiteral(std::string& bytes);
// The same, appended to out.
void PdfAppendEscapedLiteral(std::string_view bytes, std::string& out);

// Appends each UTF-16 unit of text as four upper-case hex digits.
void PdfAppendHex16(const UnicodeString& text, std::string& out);

// Appends "<", each byte as two lower-case hex digits, and ">".
void PdfAppendHexBytes(std::string_view bytes, std::string& out);

// The UTF-16 units of text as big-endian bytes.
std::string PdfUtf16BigEndian(const UnicodeString& text);

// A date: year, month, day, hour, minute, second, zone sign (0 "Z", 1 "+",
// 2 "-"), zone hours, zone minutes.
using PdfDate = PdfDateFields;

// Formats the date in PDF form ("D:YYYYMMDDHHmmSS+HH'mm'") or XMP form
// ("YYYY-MM-DDTHH:mm:SS+HH:mm") into out; an invalid date leaves out as it
// was. Answers whether the date was valid.
bool PdfFormatDate(const PdfDate& date, std::string& out, bool xmp);

// PDFDocEncoding of text: false when a character has no code (out is then
// unspecified).
bool PdfToDocEncoding(const UnicodeString& text, std::string& out);

// The Unicode value of a WinAnsi byte; false for bytes the table lacks.
bool PdfWinAnsiToUnicode(uint8_t byte, char16_t& value);
// The WinAnsi byte of a Unicode value; false when it has none.
bool PdfUnicodeToWinAnsi(char16_t value, uint8_t& byte);

// Copies text into a 256-byte buffer, cut to 255 bytes and terminated.
void PdfCopyName256(std::string_view text, char (&buffer)[256]);

// The text of a zero-terminated UTF-16 string, unit for unit; null gives
// the empty string.
UnicodeString PdfToUnicodeString(const char16_t* text);

// The text in an ICU code page ("us_ascii", "cp1252", "cp932" ...); what
// the code page lacks becomes its substitution character.
std::string PdfEncodeText(const UnicodeString& text, const char* codePage);
