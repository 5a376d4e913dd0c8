/*
 * Picks the concrete font class for a file kind and constructs it with the given file and folder.
 * The choice rests on kind alone, so the caller must have determined it beforehand.
 */
#include "FS_FontKinds.h"

#include "sfnt/FS_DFont.h"
#include "sfnt/FS_OpenType.h"
#include "sfnt/FS_TrueType.h"
#include "sfnt/FS_TrueTypeCollection.h"
#include "type1/FS_Type1AFM.h"
#include "type1/FS_Type1PFM.h"

namespace KwFontService_NS {

KwCommonNS::KwPtr<FS_BaseFont> makeFontObject(const KwCommonNS::KwUri& file,
                                              FS_FontFolder* folder, FS_FontFileType kind)
{
    switch (kind) {
    case FS_FILETYPE_AFM:
        return KwCommonNS::makeKw<FS_Type1AFM>(file, folder);
    case FS_FILETYPE_PFM:
        return KwCommonNS::makeKw<FS_Type1PFM>(file, folder);
    case FS_FILETYPE_TRUETYPE:
        return KwCommonNS::makeKw<FS_TrueType>(file, folder);
    case FS_FILETYPE_TTC:
        return KwCommonNS::makeKw<FS_TrueTypeCollection>(file, folder);
    case FS_FILETYPE_OPENTYPE:
    // Both OpenType kinds share one class.
    case FS_FILETYPE_OPENTYPE_CID:
        return KwCommonNS::makeKw<FS_OpenType>(file, folder);
    case FS_FILETYPE_DFONT:
        return KwCommonNS::makeKw<FS_DFont>(file, folder);
    // Null is an ordinary result, so callers have to test the pointer before using it.
    default:
        return nullptr;
    }
}

} // namespace KwFontService_NS
