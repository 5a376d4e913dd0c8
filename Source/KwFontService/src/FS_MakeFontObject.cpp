#include "FS_FontKinds.h"

#include <KwFontService/FS_BaseFont.h>

namespace KwFontService_NS {

FS_BaseFont* makeFontObject(const KwCommonNS::KwUri&, FS_FontFolder*, FS_FontFileType kind)
{
    switch (kind) {
    default:
        return nullptr;
    }
}

} // namespace KwFontService_NS
