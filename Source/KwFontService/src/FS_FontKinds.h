#pragma once

#include <KwFontService/FS_FontTypes.h>

#include <iosfwd>

namespace KwCommonNS {
class KwUri;
}

namespace KwFontService_NS {

class FS_BaseFont;
class FS_FontFolder;

// A new font object of the class of a file kind (AFM, PFM, TrueType,
// collection, OpenType, dfont), or null for a kind without a font class.
// May throw when the object cannot be made.
FS_BaseFont* makeFontObject(const KwCommonNS::KwUri& file, FS_FontFolder* folder,
                            FS_FontFileType kind);

// Makes the catalog's font objects in place of makeFontObject while set;
// null restores makeFontObject. For tests that need font objects of their
// own.
using FS_FontObjectMaker = FS_BaseFont* (*)(const KwCommonNS::KwUri& file, FS_FontFolder* folder,
                                            FS_FontFileType kind);
void setFontObjectMakerForTesting(FS_FontObjectMaker maker);

} // namespace KwFontService_NS

namespace KwFontService_NS {

// Whether the data at the stream's position begins with the tag "OTTO"
// (OpenType with CFF outlines). The position is restored; false for a
// stream already in a failed state or shorter than four bytes.
bool isOpenTypeCffData(std::istream& stream);

} // namespace KwFontService_NS
