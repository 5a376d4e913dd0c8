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
        // Type 1 metrics files and dfont files have no font class yet, and
        // OpenType files with CFF outlines (FS_OpenType) are held back until
        // the PDF writer sets glyph-shaped text in their Type 1 codes (it
        // writes glyph ids into the simple font today, which shows the
        // wrong characters): such files are not catalogued.
        return nullptr;
    }
}

} // namespace KwFontService_NS
