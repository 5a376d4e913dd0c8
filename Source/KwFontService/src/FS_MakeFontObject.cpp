#include "FS_FontKinds.h"

#include "sfnt/FS_TrueType.h"
#include "sfnt/FS_TrueTypeCollection.h"

namespace KwFontService_NS {

KwCommonNS::KwPtr<FS_BaseFont> makeFontObject(const KwCommonNS::KwUri& file,
                                              FS_FontFolder* folder, FS_FontFileType kind)
{
    switch (kind) {
    case FS_FILETYPE_TRUETYPE:
        return KwCommonNS::makeKw<FS_TrueType>(file, folder);
    case FS_FILETYPE_TTC:
        return KwCommonNS::makeKw<FS_TrueTypeCollection>(file, folder);
    default:
        // Type 1 metrics files (FS_Type1AFM, FS_Type1PFM) and OpenType
        // files with CFF outlines (FS_OpenType) are not catalogued yet: the
        // output devices draw their text by glyph ids and widths in the
        // engine's units, and the PDF writer would put glyph ids into their
        // simple fonts, so their pages would show the wrong characters.
        // dfont files have no font class yet.
        return nullptr;
    }
}

} // namespace KwFontService_NS
