#pragma once

#include "sfnt/FS_TrueTypeCollection.h"

namespace KwFontService_NS {

// The font object of a data-fork font (".dfont"): a resource fork kept in
// an ordinary file, each of whose 'sfnt' resources is a complete TrueType
// font. Its faces, in the order of the 'sfnt' reference list, are served
// as a collection's are; it is not a collection by type, and its faces
// offer no variation sequences.
class FS_DFont : public FS_TrueTypeCollection {
    KW_DECLARE_TYPE(FS_DFont, FS_BaseFont, 0x972A6D12u)

public:
    FS_DFont(const KwUri& file, FS_FontFolder* folder);

    FS_FontFileType getFontFileType() const override;
    FS_FontFileType getFaceFileType(int face) const override;
    // Reads the resource map and every 'sfnt' resource as a face: 1921 for
    // a header, map, type list or reference list that cannot be read whole,
    // 1928 when the map has no 'sfnt' type (or more faces than the limit),
    // else the first failing face's error.
    bool parseFont(KwError* error, std::istream* stream) override;
    bool hasVariationSelector(int face) override;
    unsigned short variationSequence(int base, int selector, int face) override;
};

} // namespace KwFontService_NS
