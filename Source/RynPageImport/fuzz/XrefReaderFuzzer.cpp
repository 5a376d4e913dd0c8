// Any bytes as a whole source file through the opening: the header, the
// cross-reference tables and streams along their chain, the trailers, the
// catalog, the page list and the output intents, then the document-level
// queries and, per page, the page load, its boxes and its content. Nothing
// may read outside the bytes, crash or hang.

#include <RynPageImport/PageImport.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <sstream>
#include <string>

using namespace RynPageImportNS;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    CRynPageImport import(in, "");
    if (import.init() != 0)
        return 0;
    import.getVersion();
    import.isMarked();
    SFileInfo info;
    import.GetSourceFileInfo(info);
    for (uint16_t i = 0; i < import.getOutputIntentsCount() && i < 4; ++i) {
        icu::UnicodeString text;
        import.getOPIInfo(i, text);
        import.getOPIDestOutputProfile(i);
    }
    const int pages = import.getPageCount();
    for (int page = 1; page <= pages && page <= 8; ++page) {
        if (import.setPageNo(page) != 0)
            continue;
        float x1, y1, x2, y2;
        for (int box = BOX_MEDIA; box <= BOX_CROP_CLIPPED; ++box)
            import.getPageBox(static_cast<EBox>(box), x1, y1, x2, y2);
        int rotate = 0;
        import.getPageRotate(rotate);
        const std::string* text = nullptr;
        import.getPageContents(&text);
    }
    return 0;
}
