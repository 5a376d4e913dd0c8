#pragma once

#include <cstdint>
#include <string>

namespace KwFontService_NS {

class FS_BaseFont;

// Language of a font's names: a Windows language id as the 'name' table
// of sfnt fonts uses it (0x409 US English, 1041 Japanese); 0 asks for the
// font's default name.
using FS_LanguageID = uint16_t;

// Kind of a font file (and of the font object made for it).
enum FS_FontFileType : int {
    FS_FILETYPE_NONE = 0,
    FS_FILETYPE_PFA = 1,
    FS_FILETYPE_PFB = 2,
    FS_FILETYPE_AFM = 3,
    FS_FILETYPE_PFM = 4,
    FS_FILETYPE_TRUETYPE = 5,
    FS_FILETYPE_TTC = 6,
    FS_FILETYPE_OPENTYPE = 7,
    FS_FILETYPE_OPENTYPE_CID = 8,
    FS_FILETYPE_DFONT = 9,
};

// Style of a face. Other values may arrive from callers; they count as
// normal wherever a style is compared.
enum FS_FontStyle : int32_t {
    FS_STYLE_NORMAL = 0,
    FS_STYLE_ITALIC = 1,
    FS_STYLE_OBLIQUE = 2,
    FS_STYLE_BACKSLANT = 3,
};

// Embedding permission of a face.
enum FS_EMBEDSTATUS : int {
    FS_EMBED_OK = 0,
    FS_EMBED_BITMAP_ONLY = 1,
    FS_EMBED_RESTRICTED = 2,
    FS_EMBED_NO_PROGRAM = 3,
};

// Encoding of a simple font.
enum FS_EncodingScheme : int {
    FS_ENCODING_NONE = 0,
    FS_ENCODING_STANDARD = 1,
    FS_ENCODING_WINANSI = 2,
    FS_ENCODING_MACROMAN = 3,
    FS_ENCODING_MACEXPERT = 4,
    FS_ENCODING_FONTSPECIFIC = 5,
};

// The two OS/2 code-page range words.
struct FS_CodePageRange {
    uint32_t bits[2] = {};
};

// The ten PANOSE classification bytes.
struct PANOSE {
    uint8_t bytes[10] = {};
};

// Registry, ordering and supplement of a CID-keyed font.
struct FS_CIDSystemInfo {
    std::string registry;
    std::string ordering;
    int supplement = 0;
};

// Weight and italic flag of a face. Ordered by weight, then upright before
// italic. Any weight a font reports is kept unchanged.
struct FS_FaceStyle {
    int weight = 400;
    bool italic = false;

    FS_FaceStyle() = default;
    FS_FaceStyle(int w, bool i) : weight(w), italic(i) {}
    bool operator<(const FS_FaceStyle& o) const
    {
        return weight != o.weight ? weight < o.weight : italic < o.italic;
    }
    bool operator==(const FS_FaceStyle& o) const
    {
        return weight == o.weight && italic == o.italic;
    }
};

// One face of a font object: (font, face index). (null, 0) is no face.
// Does not own the font.
struct FS_FaceRef {
    FS_BaseFont* font = nullptr;
    int face = 0;

    FS_FaceRef() = default;
    FS_FaceRef(FS_BaseFont* f, int i) : font(f), face(i) {}
    explicit operator bool() const { return font != nullptr; }
    bool operator==(const FS_FaceRef& o) const { return font == o.font && face == o.face; }
};

} // namespace KwFontService_NS
