// Random codes, offsets and texts through message building and delivery:
// every code, known or not, yields a message, errors are thrown, warnings
// reach the listener, and nothing reads out of bounds.

#include "document/KwPDFImpl.h"

#include <KwPDFLib/KwPDFError.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

bool listener(const KwPDFNS::KwPDFError& error, void* user)
{
    // Interrupt on every other warning, as the first byte chose.
    return error.message.length() % 2 == 0 && *static_cast<const bool*>(user);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 13)
        return 0;
    int32_t code;
    int64_t offset;
    std::memcpy(&code, data, 4);
    std::memcpy(&offset, data + 4, 8);
    bool interrupt = data[12] & 1;
    uint8_t form = data[12] >> 1;
    std::string_view rest(reinterpret_cast<const char*>(data + 13), size - 13);
    // Three texts separated by NUL bytes, read as UTF-8 (malformed bytes
    // become replacement characters).
    icu::UnicodeString texts[3];
    for (int i = 0; i < 3 && !rest.empty(); ++i) {
        size_t end = rest.find('\0');
        std::string_view piece = rest.substr(0, end);
        texts[i] = icu::UnicodeString::fromUTF8(icu::StringPiece(piece.data(), static_cast<int32_t>(piece.size())));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }

    icu::UnicodeString message = KwPDFNS::KwPDFError::buildMessage(code, offset, texts[0], texts[1], texts[2]);
    if ((code == 0) != message.isEmpty())
        std::abort();

    KwPDFNS::KwPDFImpl doc(listener, &interrupt);
    if (form & 1)
        doc.setFlags(KwPDFNS::KwPDFImpl::FlagQuiet);
    auto c = static_cast<KwPDFNS::KwPDFErrorCode>(code);
    try {
        switch ((form >> 1) % 4) {
        case 0:
            doc.reportError(KwPDFNS::KwPDFError(c, offset, texts[0], texts[1], texts[2]));
            break;
        case 1:
            doc.reportAsWarning(KwPDFNS::KwPDFError(c, offset, texts[0], texts[1], texts[2]));
            break;
        case 2:
            doc.reportWithBytes(c, offset, rest);
            break;
        case 3:
            doc.reportWithNumber(c, offset, static_cast<int32_t>(offset), code);
            break;
        }
        if (code > 0 && code < 1024 && !(code >= 213 && code <= 223 && (form >> 1) % 4 == 1))
            std::abort(); // an error must not return
    } catch (const KwPDFNS::KwPDFError& e) {
        if (e.code != c && e.code != KwPDFNS::PDFE_InterruptProcess)
            std::abort();
    }
    return 0;
}
