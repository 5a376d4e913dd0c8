// Random bytes as a PDF text string and as a date: decoding never fails
// hard, encoding the decoded text reads back to the same text, and the
// bytes of PDFDocEncoding text (every byte defined) come back unchanged.

#include <KwPDFLib/KwPDFDate.h>
#include <KwPDFLib/KwPDFTextString.h>

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    unsigned char* copy = static_cast<unsigned char*>(std::malloc(size ? size : 1));
    if (size)
        std::memcpy(copy, data, size);
    KwPDFNS::KwPDFTextString text;
    text.setData(copy, static_cast<int>(size));
    icu::UnicodeString decoded = text.getConnectedString();
    std::string encoded = text.toPDFString();
    KwPDFNS::KwPDFTextString back;
    if (!back.setData(encoded) || back.getConnectedString() != decoded)
        std::abort();
    bool bom = size >= 2 && ((copy[0] == 0xFE && copy[1] == 0xFF) || (copy[0] == 0xFF && copy[1] == 0xFE));
    bool defined = std::memchr(copy, 0x7F, size) == nullptr && std::memchr(copy, 0x9F, size) == nullptr
        && std::memchr(copy, 0xAD, size) == nullptr;
    if (!bom && defined && encoded != std::string(reinterpret_cast<const char*>(copy), size))
        std::abort();

    KwPDFNS::KwPDFDate date;
    date.parse(std::string_view(reinterpret_cast<const char*>(copy), size));
    date.toString();
    date.toDispString();
    std::tm local {};
    if (date.getLocalTime(local) != date.isValidDate())
        std::abort();
    std::free(copy);
    return 0;
}
