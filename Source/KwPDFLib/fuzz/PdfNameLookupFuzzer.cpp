// Random bytes as the text of a PDF name: the lookup answers a row whose
// text is exactly those bytes, or 0, and never reads outside the table or
// the bytes (the sanitizers watch the reads).

#include "object/KwPDFNameLookup.h"

#include <KwPDFLib/KwPDFName.h>
#include <KwPDFLib/KwPDFNameEnum.h>

#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The bytes are copied to a buffer of their exact size, so that a read
    // past the end is caught.
    char* copy = static_cast<char*>(std::malloc(size ? size : 1));
    if (size)
        std::memcpy(copy, data, size);
    std::string_view text(copy, size);
    uint32_t id = KwPDFNS::findPDFName(text);
    if (id >= KwPDFNS::kPDFNameCount || (id != 0 && KwPDFNS::pdfNameText(id) != text))
        std::abort();
    if (id == 0 && size != 0) {
        // Not found: no row has these bytes.
        for (uint32_t row = 1; row < KwPDFNS::kPDFNameCount; ++row)
            if (KwPDFNS::pdfNameText(row) == text)
                std::abort();
    }
    // The public constructor agrees, and the row's text reads back.
    KwPDFNS::KwPDFName name { std::string(text) };
    if (static_cast<uint32_t>(name) != id || std::strlen(name.toString()) != (id ? text.size() : 0))
        std::abort();
    std::free(copy);
    return 0;
}
