/*
 * Looks up one key of the source's catalog and hands its value to a callback. The catalog is
 * walked through the reader that locateObject picks, and a referenced value is followed from
 * there. The main reader's position is saved before and put back after.
 */
#include "CatalogValue.h"

#include "DictionaryWalk.h"
#include "ObjectBase.h"
#include "ObjectLocation.h"
#include "ObjectTokens.h"
#include "SourceFile.h"

#include <memory>
#include <string>

namespace RynPageImportNS {

bool withCatalogValue(CSourFile& main, const char* key,
                      const std::function<bool(CSourFile& reader, int32_t num, int32_t gen)>& read, ObjKey* refOut)
{
    const int64_t at = main.tell();
    const ObjKey root = main.fileInfo.rootRef;
    bool result = false;
    std::unique_ptr<CSourFile> temp;
    CSourFile* use = nullptr;
    if (root.objNum > 0 && locateObject(main, temp, use, root.objNum, root.genNum, nullptr) && beginsCompound(*use)) {
        walkDictionary(*use, [&](const std::string& k) {
            if (k != key)
                return KeyResult::Skip;
            CObjRef ref;
            const bool isRef = ref.parse(*use);
            // Set before read runs, so the caller learns the reference even when following it
            // fails.
            if (refOut)
                *refOut = isRef ? ObjKey{ref.refNum, ref.refGen, 0} : ObjKey{};
            if (isRef)
                result = followReference(*use, ref,
                                         [&](CSourFile& r) { return read(r, ref.refNum, ref.refGen); });
            else
                result = read(*use, root.objNum, root.genNum);
            return KeyResult::Stop;
        });
    }
    // Found or not, every return passes here; the state is cleared before the seek.
    main.clear();
    main.seek(at);
    return result;
}

} // namespace RynPageImportNS
