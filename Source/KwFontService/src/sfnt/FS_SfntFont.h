#pragma once

#include <KwFontService/FS_BaseFont.h>

#include <iosfwd>
#include <memory>

namespace KwFontService_NS {

class FS_CffData;
class FS_SfntFace;
struct FS_TableError;

// What the font objects of sfnt files (a TrueType font, a TrueType
// collection) answer from one face of their file. Each operation asks
// sfntFace for the face of the index and answers what FS_BaseFont answers
// when there is no such face. The class has no type identity of its own: an
// object of a derived class is its own kind and an FS_BaseFont, nothing
// else.
//
// Loading without a stream is serialised by the face's open lock, and so
// are the embedding writers, which change the face's subset directory.
// Every other operation only reads what loading left.
class FS_SfntFont : public FS_BaseFont {
public:
    FS_SfntFont(const KwUri& file, FS_FontFolder* folder);
    ~FS_SfntFont() override;

    bool openFont(KwError* error, int face, std::istream* stream) override;
    void registerFileName(FS_ExtraFonts* table, const KwUri& key) override;
    void registerFaceNames(FS_ExtraFonts* table) override;

    UnicodeString getFamilyName(FS_LanguageID lang, int face) override;
    UnicodeString getSubFamilyName(FS_LanguageID lang, int face) override;
    UnicodeString getFullFontName(FS_LanguageID lang, int face) override;
    UnicodeString getPostScriptName(FS_LanguageID lang, int face) override;
    UnicodeString getPostScriptCIDFindfontName(FS_LanguageID lang, int face) override;
    int getWeight(int face) override;
    bool isItalic(int face) override;
    UnicodeString getCopyright(FS_LanguageID lang, int face) override;
    UnicodeString getManufacturer(FS_LanguageID lang, int face) override;
    UnicodeString getLicenseDescription(FS_LanguageID lang, int face) override;
    bool getEnumLogFontEx(FS_EnumLogFontEx& out, int face) override;
    bool getNewTextMetricEx(FS_NewTextMetricEx& out, int face) override;
    bool getOutlineTextMetrics(FS_NewTextMetricEx& out, int height, int face) override;
    FS_CodePageRange getCodePageRangeBitFields(int face) override;
    float getTextWidth(
        const UnicodeString& text, int size, bool vertical, int* firstMissing, int face) override;
    bool getCharAdvance(int codePoint, bool vertical, uint16_t& advance, int face) override;
    float scaleTextAdvance(double units, int size, int face) override;
    float getXHeight(int face) override;
    unsigned short getGlyphID(int codePoint, bool vertical, int face) override;
    bool getGlyphIDs(const UnicodeString& text, unsigned short* glyphs, int& count, bool vertical,
        int* firstMissing, int face) override;
    float getGlyphWidth(unsigned short glyph, int size, bool vertical, int face) override;
    float getGlyphAdvanceHeight(unsigned short glyph, int size, int face) override;
    GlyphClassDef getGlyphClassDef(unsigned short glyph, int face) override;
    FS_GSUBGPOSInfo* getGSUBGPOSInfo(unsigned scriptTag, int face) override;
    bool isSymbolicFont(int face) override;
    bool isFixedWidthFont(int face) override;
    bool isSerifLikeFont(int face) override;
    bool isScriptLikeFont(int face) override;
    unsigned getEmbedableCharCount(int face) override;
    bool getEmbedFont(const std::vector<unsigned short>& glyphs, KwMemStream& out,
        const unsigned* tables, int face) override;
    bool getEmbedFont(
        const std::vector<unsigned short>& glyphs, KwMemStream& out, int face) override;
    bool getEmbedFontWithCmap(
        const std::vector<unsigned short>& glyphs, KwMemStream& out, int face) override;
    bool getPSEmbedFont(const std::vector<unsigned short>& glyphs, KwMemStream& out,
        FS_TTGlyphMap& map, int face) override;
    bool isEmbeddable(int face) override;
    FS_EMBEDSTATUS getEmbedStatus(int face) override;
    unsigned short getFontEmbeddingLicence(int face) override;
    // Vertical substitutes of the face.
    bool hasVerticalGlyph(int face) override;
    int getUnitsPerEm(int face) override;
    bool hasVariationSelector(int face) override;
    unsigned short variationSequence(int base, int selector, int face) override;
    float getDefaultCharWidth(int size, int face) override;
    bool hasPairKerningInfo(bool vertical, int face) override;
    float getPairKerningValue(
        unsigned short left, unsigned short right, int size, bool vertical, int face) override;
    // Null for a font without an 'OS/2' table.
    const PANOSE* getPanose(int face) override;
    void setEudcLink(FS_BaseFont* eudcFont, int eudcFace, int face) override;
    FS_FaceRef getEudcLink(int face) override;
    unsigned short getEudcCharGlyphID(int codePoint, int face) override;
    // A CIDFontType 0 resource of the listed glyphs, for a face with CFF
    // outlines (an OpenType CFF font, or such a face of a collection);
    // false for TrueType outlines.
    bool makePostScriptCIDFontType0(const std::vector<unsigned short>& glyphs, KwMemStream& out,
        UnicodeString& fontName, FS_CIDSystemInfo& info, int face) override;

protected:
    // The face of an index, or null when the object has no such face.
    virtual FS_SfntFace* sfntFace(int face) = 0;

    // Reads a face's registration tables from the stream, positioned at the
    // face's offset table, for a file of the given kind. A table error goes
    // into the record; a file of an unaccepted sfnt version answers false
    // and leaves the record alone.
    bool readFace(FS_SfntFace& face, FS_FontFileType kind, KwError* error, std::istream& in);
    // Fills the record (when given) from a table error that has a code.
    void reportTableError(KwError* error, const FS_TableError& err) const;
    // The font file opened for reading, or null.
    std::unique_ptr<std::istream> openFile() const;
    // The face's tables, unchanged, as a stand-alone font.
    bool writeFaceFont(FS_SfntFace& face, KwMemStream& out);

    // Faces with CFF outlines. The face's CFF data once its tables are
    // loaded, else null.
    const FS_CffData* loadedCffOf(int face);
    // The face's 'CFF ' table as it lies in the file.
    bool copyCffTableOf(int face, KwMemStream& out);
    // The CFF program to embed: a subset of the listed glyphs of a
    // name-keyed font (glyph ids kept), of the listed CIDs of a CID-keyed
    // one.
    bool writeCffProgramOf(int face, const std::vector<unsigned short>& glyphs, KwMemStream& out);
    // Registry, ordering and supplement of a CID-keyed face.
    bool cffSystemInfoOf(int face, FS_CIDSystemInfo& out);

private:
    bool writeEmbedFont(FS_SfntFace& face, const std::vector<unsigned short>& glyphs,
        KwMemStream& out, const unsigned* tables);
    UnicodeString nameOf(int nameId, FS_LanguageID lang, int face);
};

} // namespace KwFontService_NS
