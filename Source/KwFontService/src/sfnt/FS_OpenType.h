#pragma once

#include "sfnt/FS_TrueType.h"
#include "type1/Type1CMap.h"

namespace KwFontService_NS {

class FS_CffData;

// The font object of an OpenType file with CFF outlines ('OTTO'). Its face
// is read and answered as a TrueType font's; on top, the 'CFF ' table
// tells name-keyed fonts (file type 7) from CID-keyed ones (8), maps
// glyphs to SIDs or CIDs, gives the CFF program for embedding, and hands
// out single-byte Type 1 codes for the font's glyphs.
//
// The Type 1 codes are not guarded by a lock: callers serialise those
// requests per font object.
class FS_OpenType : public FS_TrueType, public Type1CMap {
    KW_DECLARE_TYPE(FS_OpenType, FS_TrueType, 0x0E4266F1u)

public:
    FS_OpenType(const KwUri& file, FS_FontFolder* folder);
    ~FS_OpenType() override;

    // 7 until the face is loaded, then 8 when its CFF font is CID-keyed.
    FS_FontFileType getFontFileType() const override;
    unsigned short getStringID(unsigned short glyph, int face) override;
    CffCharset* getCIDCharset(int face) override;
    // 1 (standard) without an Encoding of the font's own, else 5.
    FS_EncodingScheme getEncodingScheme(int face) override;
    bool getCIDSystemInfo(FS_CIDSystemInfo& out, int face) override;
    // The bytes of the 'CFF ' table.
    bool getFontStream(KwMemStream& out, int face) override;
    // The CFF program to embed: a subset of the listed CIDs for a
    // CID-keyed font; for a name-keyed one a subset that keeps glyph ids
    // and holds the listed glyphs and those given one of the listed
    // one-byte codes.
    bool getEmbedFont(
        const std::vector<unsigned short>& glyphs, KwMemStream& out, int face) override;
    using FS_SfntFont::getEmbedFont;

    unsigned short getType1CharCode(int codePoint, int face) override;
    unsigned short getType1GlyphIDCode(unsigned short glyph, int face) override;
    const std::vector<FS_Type1CMapEntry>* getType1CMapArray(unsigned char encoding,
        int face) override;
    bool getType1CMapPair(unsigned char encoding, int index, unsigned char& code,
        std::string& glyphName, int face) override;
    bool getType1GlyphName(unsigned char encoding, unsigned char code, std::string& glyphName,
        int face) override;

private:
    // The face's CFF data once its tables are loaded, else null.
    const FS_CffData* loadedCff() const;
    // Raises the code counter past the codes the Standard Encoding uses.
    void advanceNextCode();
};

} // namespace KwFontService_NS
