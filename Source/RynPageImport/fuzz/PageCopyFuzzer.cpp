// Any bytes as a whole source file through the import of every page, as
// the writer drives it: init, the password answers, then per page
// setPageNo, the boxes, setStartObjNo, getPageRes, getPageContents and the
// walk of the imported-object map, the pair table handed back from page to
// page. Nothing may read outside the bytes, crash or hang.

#include <RynPageImport/PageImport.h>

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
    PASSWORD_TYPE type = PASSWORD_NONE;
    int permissions = 0;
    import.getSecurity(type, permissions);
    import.SetSourcePassword();
    import.getFileKey();
    std::vector<Old2NewPair> pairs;
    int next = 10;
    const int pages = import.getPageCount();
    for (int page = 1; page <= pages && page <= 8; ++page) {
        import.setOld2NewObjectVector(pairs);
        try {
            if (import.setPageNo(page) != 0)
                continue;
            float x1, y1, x2, y2;
            import.getPageBox(BOX_CROP_CLIPPED, x1, y1, x2, y2);
            import.setStartObjNo(next);
            next += static_cast<int>(import.objectMap.size()) + 2;
            const std::string* text = nullptr;
            import.getPageRes(&text, next - 1);
            import.getPageContents(&text);
            for (auto it = import.objectMap.begin(); it != import.objectMap.end(); import.next(it))
                import.check(it);
        } catch (const std::exception&) {
            // The extraction members let the reading errors through.
        } catch (int) {
        }
        pairs = import.getOld2NewObjectVector();
    }
    return 0;
}
