#pragma once

#include "sfnt/FS_SfntFont.h"

#include <memory>
#include <vector>

namespace KwFontService_NS {

// The font object of a TrueType collection (".ttc"): one sfnt face per
// font of the file, addressed by the face index. An index outside the
// faces gets the answer of FS_BaseFont (false from openFont, null from
// getFTFace).
class FS_TrueTypeCollection : public FS_SfntFont {
    KW_DECLARE_TYPE(FS_TrueTypeCollection, FS_BaseFont, 0x0C261001u)

public:
    FS_TrueTypeCollection(const KwUri& file, FS_FontFolder* folder);
    // Closes the FreeType faces opened per face index.
    ~FS_TrueTypeCollection() override;

    FS_FontFileType getFontFileType() const override;
    // 8 for a face with CFF outlines (only CID-keyed ones load), else the
    // collection's type.
    FS_FontFileType getFaceFileType(int face) const override;
    // A face with CFF outlines answers CIDs, its CIDSystemInfo and its CFF
    // program as a single OpenType file with CID-keyed outlines does.
    unsigned short getStringID(unsigned short glyph, int face) override;
    CffCharset* getCIDCharset(int face) override;
    bool getCIDSystemInfo(FS_CIDSystemInfo& out, int face) override;
    bool getEmbedFont(
        const std::vector<unsigned short>& glyphs, KwMemStream& out, int face) override;
    using FS_SfntFont::getEmbedFont;
    // Reads the collection header and every face in order; the first face
    // that fails ends the reading with its error (the faces after it stay
    // unread but are counted).
    bool parseFont(KwError* error, std::istream* stream) override;
    int getFaceCount() const override;
    // The face's tables as a stand-alone font, not the collection file; the
    // 'CFF ' table of a face with CFF outlines.
    bool getFontStream(KwMemStream& out, int face) override;
    // Face number `face` of the file through FreeType, opened on first use
    // and kept; null when it cannot be opened (the next call tries again).
    FT_FaceRec_* getFTFace(int face) override;

protected:
    FS_SfntFace* sfntFace(int face) override;
    // Reads one face at each offset of the file, in order; the first face
    // that fails ends the reading with its error (the faces after it stay
    // unread but are counted).
    bool readFacesAt(const std::vector<uint64_t>& offsets, KwError* error, std::istream& stream);

private:
    void closeFTFaces();

    std::vector<std::unique_ptr<FS_SfntFace>> faces_;
    std::vector<FT_FaceRec_*> ftFaces_;
    // Keeps the FreeType library alive while faces made with it are open.
    std::shared_ptr<FT_LibraryRec_> ftLibrary_;
};

} // namespace KwFontService_NS
