#pragma once

#include <KwFontService/FS_FontTypes.h>

#include <KwCommon/KwObject.h>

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
KwCommonNS::KwPtr<FS_BaseFont> makeFontObject(const KwCommonNS::KwUri& file,
                                              FS_FontFolder* folder, FS_FontFileType kind);

// Whether the data at the stream's position begins with the tag "OTTO"
// (OpenType with CFF outlines). The position is restored; false for a
// stream already in a failed state or shorter than four bytes.
bool isOpenTypeCffData(std::istream& stream);

} // namespace KwFontService_NS
