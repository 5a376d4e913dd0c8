/*
 * Converts ICU strings to and from two byte forms, PDFDocEncoding by table lookup and UTF-16BE by
 * splitting or joining code units. The encoders append to the caller's string, while the decoders
 * fill a string's own buffer in place.
 */
#include "object/KwPDFTextCodec.h"

#include "object/KwPDFEncodingTables.h"
#include "object/KwPDFGlyphList.h"

namespace KwPDFNS {

icu::UnicodeString pdfDocToUnicode(std::string_view bytes)
{
    const uint16_t* table = Encodings::kUnicodes[Encodings::PDFDoc];
    icu::UnicodeString text;
    // ICU hands out the buffer for direct writing; the string may not be used again until
    // releaseBuffer sets its length.
    char16_t* units = text.getBuffer(static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) {
        uint16_t u = table[static_cast<unsigned char>(bytes[i])];
        units[i] = u == 0xFFFF ? char16_t(0xFFFD) : char16_t(u);
    }
    text.releaseBuffer(static_cast<int32_t>(bytes.size()));
    return text;
}

bool unicodeToPDFDoc(const icu::UnicodeString& text, std::string& out)
{
    size_t start = out.size();
    out.reserve(start + static_cast<size_t>(text.length()));
    for (int32_t i = 0; i < text.length(); ++i) {
        char16_t u = text.charAt(i);
        uint8_t code = KwPDFGlyphList::unicodeToCode(u, KwPDFGlyphList::SlotPDFDoc);
        // Code 0 means "no such character" except for U+0000 itself, whose code really is 0. The
        // resize takes back what earlier units appended.
        if (code == 0 && u != 0) {
            out.resize(start);
            return false;
        }
        out += static_cast<char>(code);
    }
    // Bytes that begin like a byte-order mark would read back as UTF-16.
    if (out.size() - start >= 2) {
        unsigned char a = static_cast<unsigned char>(out[start]), b = static_cast<unsigned char>(out[start + 1]);
        if ((a == 0xFE && b == 0xFF) || (a == 0xFF && b == 0xFE)) {
            out.resize(start);
            return false;
        }
    }
    return true;
}

void appendUtf16BE(const icu::UnicodeString& text, std::string& out)
{
    out.reserve(out.size() + 2 * static_cast<size_t>(text.length()));
    for (int32_t i = 0; i < text.length(); ++i) {
        char16_t u = text.charAt(i);
        out += static_cast<char>(u >> 8);
        out += static_cast<char>(u & 0xFF);
    }
}

icu::UnicodeString utf16beToUnicode(std::string_view bytes)
{
    int32_t n = static_cast<int32_t>(bytes.size() / 2);
    icu::UnicodeString text;
    char16_t* units = text.getBuffer(n);
    // The unsigned casts keep bytes from 0x80 up from sign-extending into the high half: 20 AC
    // gives U+20AC.
    for (int32_t i = 0; i < n; ++i)
        units[i] = static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) << 8
            | static_cast<unsigned char>(bytes[2 * i + 1]));
    text.releaseBuffer(n);
    return text;
}

} // namespace KwPDFNS
