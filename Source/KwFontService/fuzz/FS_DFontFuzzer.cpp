// Fuzz entry point: the resource map of a data-fork font and its faces.
#include "FuzzInput.h"

#include "sfnt/FS_DFont.h"

#include <KwCommon/KwError.h>
#include <KwCommon/KwUri.h>

using namespace KwFontService_NS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput buf(data, size);
    std::istream in(&buf);
    KwCommonNS::KwPtr<FS_BaseFont> font = KwCommonNS::makeKw<FS_DFont>(
        KwCommonNS::KwUri(u"/nonexistent/fuzz.dfont", KwCommonNS::KwUri::URISTR_FILEPATH), nullptr);
    KwCommonNS::KwError error;
    if (!font->parseFont(&error, &in))
        return 0;
    // The faces load from the same stream; a few of them are enough.
    for (int k = 0; k < font->getFaceCount() && k < 4; ++k) {
        in.clear();
        in.seekg(0);
        if (font->openFont(&error, k, &in))
            font->getGlyphID(0x41, false, k);
    }
    return 0;
}
