/*
 * Turns the text of a PDF string, hexadecimal or literal, into Unicode. The string reader first
 * resolves digits or escapes into plain bytes, and decodeTextBytes then reads those as UTF-16 or
 * PDFDocEncoding, depending on how they begin.
 */
#include "PdfText.h"

#include "SourceFile.h"
#include "StringType.h"

#include <unicode/unistr.h>

#include <cstdint>

namespace RynPageImportNS {

namespace {

// PDFDocEncoding where it differs from Latin-1: 0x18 to 0x1F and 0x80 to
// 0xA0 (0x9F has no character).
constexpr char16_t kLow[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
// Indexed by the byte less 0x80, so 0x9F takes entry 31, the replacement character, and 0xA0 takes
// entry 32, the euro sign.
constexpr char16_t kHigh[33] = {
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
    0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
    0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0xFFFD, 0x20AC,
};

} // namespace

icu::UnicodeString decodeTextBytes(std::string_view bytes)
{
    icu::UnicodeString out;
    const auto byte = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    if (bytes.size() >= 2 && ((byte(0) == 0xFE && byte(1) == 0xFF) || (byte(0) == 0xFF && byte(1) == 0xFE))) {
        const bool bigEndian = byte(0) == 0xFE;
        // Starts after the byte order mark and stops before an odd last byte: FE FF 00 41 42
        // yields only U+0041.
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto unit = static_cast<char16_t>(bigEndian ? (byte(i) << 8) | byte(i + 1)
                                                              : (byte(i + 1) << 8) | byte(i));
            out.append(unit);
        }
        return out;
    }
    for (size_t i = 0; i < bytes.size(); ++i) {
        const uint8_t c = byte(i);
        if (c >= 0x18 && c <= 0x1F)
            out.append(kLow[c - 0x18]);
        else if (c >= 0x80 && c <= 0xA0)
            out.append(kHigh[c - 0x80]);
        else
            out.append(static_cast<char16_t>(c));
    }
    return out;
}

namespace {

// The bytes of a string's content as the string reader reads it, escapes
// resolved; never decrypted.
std::string readStringContent(std::string text, bool isHex)
{
    CSourFile reader(std::move(text));
    CStringType string;
    string.isHex = isHex;
    string.inSourceEncrypt = true;
    string.parse(reader);
    return string.bytes;
}

} // namespace

std::string decodeHexDigits(std::string_view text)
{
    if (!text.empty() && text.front() == '<')
        text.remove_prefix(1);
    // The opening bracket is dropped and a closing one added, so that the parse begins inside the
    // string and finds its end.
    return readStringContent(std::string(text) + ">", true);
}

std::string resolveLiteralEscapes(std::string_view text)
{
    // Nothing is stripped in front here, so the caller passes the content without its opening
    // parenthesis.
    return readStringContent(std::string(text) + ")", false);
}

// The first character alone picks the form: <FEFF0041 goes through the hex digits to the bytes FE
// FF 00 41 and gives "A". An empty value takes the literal path.
icu::UnicodeString pdfTextToUnicode(std::string_view value)
{
    if (!value.empty() && value.front() == '<')
        return decodeTextBytes(decodeHexDigits(value));
    return decodeTextBytes(resolveLiteralEscapes(value));
}

} // namespace RynPageImportNS
