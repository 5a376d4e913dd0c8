#pragma once

#include <KwFontService/FS_FontError.h>
#include <KwFontService/FS_FontTypes.h>
#include <KwFontService/GlyphIDClassPair.h>
#include <KwFontService/KwFontServiceExport.h>

#include <KwCommon/KwObject.h>

#include <unicode/unistr.h>

#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace KwCommonNS {
class KwError;
class KwMemStream;
class KwUri;
} // namespace KwCommonNS

namespace KwFontService_NS {

using icu::UnicodeString;
using KwCommonNS::KwError;
using KwCommonNS::KwMemStream;
using KwCommonNS::KwUri;

class CffCharset;
class FS_EnumLogFontEx;
class FS_ExtraFonts;
class FS_FontFolder;
class FS_GSUBGPOSInfo;
class FS_NewTextMetricEx;
class FS_TTGlyphMap;
struct FS_FontFileConfig;

// One entry of a Type 1 encoding table: code and glyph name.
using FS_Type1CMapEntry = std::pair<unsigned char, std::string>;

// The font object of one font file: the abstract, counted base of every
// font format. Faces inside the file are addressed by a face index (0 for
// the first), passed last to every per-face operation; kinds with a single
// face ignore it. What this class answers for an operation is what a font
// kind that does not override it answers: capabilities a kind lacks are
// reported as absent, never as errors.
//
// The order of the virtual operations is fixed; subclasses add their own
// operations after makePostScriptCIDFontType0.
class KWFONTSERVICE_API FS_BaseFont : public KwCommonNS::KwRCObject {
    KW_DECLARE_TYPE(FS_BaseFont, KwCommonNS::KwRCObject, 0x523A46D6u)

public:
    // Records the file and its folder (null allowed) and takes the folder's
    // settings for the file, if it has any (file names compare without
    // regard to case). The file is not read.
    FS_BaseFont(const KwUri& file, FS_FontFolder* folder);
    // Closes the FreeType face when one is open.
    ~FS_BaseFont() override;

    FS_BaseFont(const FS_BaseFont&) = delete;
    FS_BaseFont& operator=(const FS_BaseFont&) = delete;

    // Kind of the object.
    virtual FS_FontFileType getFontFileType() const = 0;
    // The file type of one face: the file's, except in a collection whose
    // faces have CFF outlines (file type 8 for such a face).
    virtual FS_FontFileType getFaceFileType(int face) const;
    // Reads from the file's stream, positioned at its start, what
    // registration needs (faces, names, styles). False, with the error
    // filled, when the file cannot be used; true may still leave a code in
    // the record.
    virtual bool parseFont(KwError* error, std::istream* stream) = 0;
    // Makes a face fully usable; without a stream the object opens its own
    // file. A second call returns at once.
    virtual bool openFont(KwError* error, int face, std::istream* stream);
    virtual int getFaceCount() const;
    // Registers every face in the table under the file name of key.
    virtual void registerFileName(FS_ExtraFonts* table, const KwUri& key);
    // Registers every face under its names and under the given face name.
    virtual void registerFaceNames(FS_ExtraFonts* table);

    virtual UnicodeString getFamilyName(FS_LanguageID lang, int face);
    virtual UnicodeString getSubFamilyName(FS_LanguageID lang, int face);
    virtual UnicodeString getFullFontName(FS_LanguageID lang, int face);
    virtual UnicodeString getPostScriptName(FS_LanguageID lang, int face);
    virtual UnicodeString getPostScriptCIDFindfontName(FS_LanguageID lang, int face);
    virtual void setPostScriptName(const UnicodeString& name, int face);
    // Weight 100..900; 0 when the kind does not know it.
    virtual int getWeight(int face);
    virtual bool isItalic(int face);
    virtual UnicodeString getCopyright(FS_LanguageID lang, int face);
    virtual UnicodeString getManufacturer(FS_LanguageID lang, int face);
    virtual UnicodeString getLicenseDescription(FS_LanguageID lang, int face);
    virtual bool getEnumLogFontEx(FS_EnumLogFontEx& out, int face);
    // Text metrics in the font's design units.
    virtual bool getNewTextMetricEx(FS_NewTextMetricEx& out, int face);
    // Text metrics scaled to a height: a negative height is the em size, a
    // positive one the cell height (ascent + descent).
    virtual bool getOutlineTextMetrics(FS_NewTextMetricEx& out, int height, int face);
    virtual FS_CodePageRange getCodePageRangeBitFields(int face);
    // Advance width of the text at size; *firstMissing (when given) gets
    // the index of the first character without a glyph, or -1.
    virtual float getTextWidth(const UnicodeString& text, int size, bool vertical,
                               int* firstMissing, int face);
    // What getTextWidth adds for one character, in design units: false when
    // the character has no glyph of its own, or the kind does not measure
    // text as a sum of advances (the default).
    virtual bool getCharAdvance(int codePoint, bool vertical, uint16_t& advance, int face);
    // getTextWidth's scaling of a sum of such advances to size.
    virtual float scaleTextAdvance(double units, int size, int face);
    // x-height as a fraction of the em.
    virtual float getXHeight(int face);
    virtual unsigned short getGlyphID(int codePoint, bool vertical, int face);
    virtual bool getGlyphIDs(const UnicodeString& text, unsigned short* glyphs, int& count,
                             bool vertical, int* firstMissing, int face);
    virtual GlyphClassDef getGlyphClassDef(unsigned short glyph, int face);
    virtual float getGlyphWidth(unsigned short glyph, int size, bool vertical, int face);
    // The advance of a glyph standing upright in vertical text (see
    // FS_FontInfo::getGlyphAdvanceHeight); the default is the em.
    virtual float getGlyphAdvanceHeight(unsigned short glyph, int size, int face);
    virtual unsigned short getStringID(unsigned short glyph, int face);
    virtual CffCharset* getCIDCharset(int face);
    // A new object that the caller frees with FS_FontInfo::deleteGSUBGPOSInfo.
    virtual FS_GSUBGPOSInfo* getGSUBGPOSInfo(unsigned scriptTag, int face);
    virtual bool isSymbolicFont(int face);
    virtual bool isFixedWidthFont(int face);
    virtual bool isSerifLikeFont(int face);
    virtual bool isScriptLikeFont(int face);
    virtual unsigned getEmbedableCharCount(int face);
    virtual bool getEmbedFont(const std::vector<unsigned short>& glyphs, KwMemStream& out,
                              const unsigned* tables, int face);
    virtual bool getEmbedFont(const std::vector<unsigned short>& glyphs, KwMemStream& out,
                              int face);
    virtual bool getEmbedFontWithCmap(const std::vector<unsigned short>& glyphs,
                                      KwMemStream& out, int face);
    virtual bool getFontStream(KwMemStream& out, int face);
    virtual bool getPSEmbedFont(const std::vector<unsigned short>& glyphs, KwMemStream& out,
                                FS_TTGlyphMap& map, int face);
    virtual bool isEmbeddable(int face);
    virtual FS_EMBEDSTATUS getEmbedStatus(int face);
    // The raw OS/2 fsType word.
    virtual unsigned short getFontEmbeddingLicence(int face);
    virtual FS_EncodingScheme getEncodingScheme(int face);
    virtual bool getCIDSystemInfo(FS_CIDSystemInfo& out, int face);
    virtual bool hasVerticalGlyph(int face);
    virtual void setVerticalGlyph();
    virtual int getUnitsPerEm(int face);
    virtual bool hasVariationSelector(int face);
    virtual unsigned short variationSequence(int base, int selector, int face);
    virtual float getDefaultCharWidth(int size, int face);
    virtual bool hasPairKerningInfo(bool vertical, int face);
    virtual float getPairKerningValue(unsigned short left, unsigned short right, int size,
                                      bool vertical, int face);
    virtual const PANOSE* getPanose(int face);
    virtual unsigned short getType1CharCode(int codePoint, int face);
    virtual unsigned short getType1GlyphIDCode(unsigned short glyph, int face);
    virtual const std::vector<FS_Type1CMapEntry>* getType1CMapArray(unsigned char encoding,
                                                                    int face);
    virtual bool getType1CMapPair(unsigned char encoding, int index, unsigned char& code,
                                  std::string& glyphName, int face);
    virtual bool getType1GlyphName(unsigned char encoding, unsigned char code,
                                   std::string& glyphName, int face);
    virtual bool getType1EmbedFont(unsigned char encoding, const char* text, int textLength,
                                   KwMemStream& out, int& length1, int& length2, int& length3,
                                   int face);
    virtual bool getType1FontStream(KwMemStream& out, int& length1, int& length2,
                                    int& length3, int face);
    // Links the face to a face of an end-user-defined-character font; null
    // clears the link.
    virtual void setEudcLink(FS_BaseFont* eudcFont, int eudcFace, int face);
    virtual FS_FaceRef getEudcLink(int face);
    virtual unsigned short getEudcCharGlyphID(int codePoint, int face);
    // The FreeType face of the file for glyph outlines, opened by path on
    // first use (always the file's first face here); null when the library
    // or the file cannot be opened, in which case the next call tries
    // again. Takes no lock: callers serialise outline requests on one
    // object themselves.
    virtual FT_FaceRec_* getFTFace(int face);
    virtual bool makePostScriptCIDFontType0(const std::vector<unsigned short>& glyphs,
                                            KwMemStream& out, UnicodeString& fontName,
                                            FS_CIDSystemInfo& info, int face);

    // Fills the record for a failure of this font file: the text of the
    // code with the detail, a line feed and the file's local path; no
    // source, URI, line or column. Returns error.
    KwError* makeFontError(KwError* error, FS_ERROR code, const UnicodeString& detail) const;
    // Stores the file-settings pointer into a text-metric record.
    void copyFileConfigTo(FS_NewTextMetricEx& metrics) const;

    const KwUri& getFileUri() const { return *file_; }
    FS_FontFolder* getFolder() const { return folder_; }
    // The settings of the font configuration file for this file, or null.
    const FS_FontFileConfig* getFileConfig() const { return fileConfig_; }
    // The name a caller gave the font when adding it to its own table.
    const UnicodeString& getGivenFaceName() const { return givenFaceName_; }
    void setGivenFaceName(const UnicodeString& name) { givenFaceName_ = name; }

private:
    std::unique_ptr<KwUri> file_;
    FS_FontFolder* folder_ = nullptr;
    FT_FaceRec_* ftFace_ = nullptr;
    // Keeps the FreeType library alive while the face made with it is open.
    std::shared_ptr<FT_LibraryRec_> ftLibrary_;
    UnicodeString givenFaceName_;
    const FS_FontFileConfig* fileConfig_ = nullptr;
};

} // namespace KwFontService_NS
