#pragma once

#include <KwFontService/FS_FontTypes.h>
#include <KwFontService/GlyphIDClassPair.h>
#include <KwFontService/KwFontServiceExport.h>

#include <KwCommon/KwError.h>
#include <KwCommon/KwUri.h>

#include <unicode/unistr.h>

#include <string>
#include <utility>
#include <vector>

namespace KwCommonNS {
class KwMemStream;
}

namespace KwFontService_NS {

using icu::UnicodeString;
using KwCommonNS::KwError;
using KwCommonNS::KwMemStream;
using KwCommonNS::KwUri;

class FS_BaseFont;
class FS_ExtraFonts;
class GlyphIDArray;
class GlyphIDPosition;
class FS_GSUBGPOSInfo;
class FS_NewTextMetricEx;
class FS_TTGlyphMap;
struct FS_GlyphDrawInfo;

// The handle through which callers use a font: one face of a shared font
// object, opened by face name, weight and italic flag. The handle owns
// nothing and is copied member by member; the font object belongs to the
// catalog (valid until FontServiceClose) or to the extra-font table it came
// from (valid while that table lives).
//
// Every operation but createFont forwards to the font object with the
// handle's face index; without a font it calls nothing, leaves output
// arguments alone and answers the neutral value given with it. The handle
// takes no lock: one handle must not run createFont while another thread
// uses it.
class KWFONTSERVICE_API FS_FontInfo {
public:
    FS_FontInfo();
    FS_FontInfo(const FS_FontInfo& other);
    FS_FontInfo& operator=(const FS_FontInfo& other);
    ~FS_FontInfo();

    bool isCreatedFont() const { return font_ != nullptr; }
    // The error of the last createFont; empty after one that met none.
    const KwError& getError() const { return error_; }

    // Attaches the face that matches the name and style best: from the
    // extra fonts when given and they have it, else from the catalog (the
    // configured aliases first), whose font is then opened. False when
    // nothing is found (the error record stays empty) or the font cannot be
    // opened (the record tells why); the handle then keeps the face it had.
    // A linked end-user-defined-character font is opened as well; when it
    // cannot be, the link is dropped for good and the result is still true.
    bool createFont(
        const UnicodeString& faceName, int weight, bool italic, FS_ExtraFonts* extraFonts);
    // The text metrics, in design units, of the face the same look-up
    // finds, which is opened; nothing is attached. False when nothing is
    // found or it cannot be opened.
    static bool getNewTextMetricEx(const UnicodeString& faceName, int weight, bool italic,
        FS_NewTextMetricEx& metrics, FS_ExtraFonts* extraFonts);
    // The URI of the font file the catalog (never the extra fonts) selects
    // for the name and style, despite the name not its folder; empty when
    // there is none. Opens nothing and leaves the handle as it is.
    KwUri getFontFolderPath(const UnicodeString& faceName, int weight, bool italic);
    // The attached font's file; empty without a font.
    KwUri getFontFileName() const;

    // Without a font: false.
    bool getOutlineTextMetrics(FS_NewTextMetricEx& metrics, int height) const;
    // Without a font: FS_FILETYPE_NONE.
    FS_FontFileType getFontFileType() const;
    // Weight and italic flag into the outputs that are not null; 0 and
    // false without a font.
    void getFontStyle(int* weight, bool* italic) const;
    // Advance width of the text at size; *firstMissing (when given) gets the
    // index of the first character neither the font nor an end-user-defined
    // character font has, or -1. 0 for an empty text or without a font.
    float getTextWidth(const UnicodeString& text, int size, bool vertical, int* firstMissing) const;
    // The same for a text of one code point (a surrogate pair above U+FFFF).
    float getTextWidth(int codePoint, int size, bool vertical, int* firstMissing) const;
    // The advance in design units that getTextWidth adds for the code point,
    // and the scaling of a sum of such advances to size, so that a caller
    // can keep running sums and measure any range with one subtraction.
    // getCharAdvance is false when the character has no glyph of its own or
    // the font measures text otherwise (then only getTextWidth measures).
    bool getCharAdvance(int codePoint, bool vertical, uint16_t& advance) const;
    float scaleTextAdvance(double units, int size) const;
    float getXHeight() const;
    // Without a font: 0xFFFF.
    unsigned short getGlyphID(int codePoint, bool vertical) const;
    // One glyph id per code point of the text into glyphs, which must hold
    // as many, and their number into count. False for an empty text, null
    // glyphs or without a font, count then unchanged.
    bool getGlyphIDs(const UnicodeString& text, unsigned short* glyphs, int& count, bool vertical,
        int* firstMissing) const;
    // Whether the code point is an end-user-defined character (EUDC) of
    // the open font service; never above U+FFFF.
    static bool isEUDC(int codePoint);
    // The glyph of an EUDC code point in the EUDC font linked to the face,
    // else in the default EUDC font (the vertical one for a vertical face);
    // 0xFFFF when neither has one, for code points that are not EUDC and
    // without a font.
    unsigned short getEudcGlyphID(int codePoint) const;
    // The name under which the catalog knows the EUDC font that
    // getEudcGlyphID takes the glyph from, with its weight and italic flag;
    // false (outputs unchanged) when getEudcGlyphID answers 0xFFFF.
    bool getEudcFontName(int codePoint, UnicodeString& name, int& weight, bool& italic) const;
    // The outline of a glyph of the face, with the face's bounding box and
    // the glyph's metrics, in font units (vertical asks for the glyph's
    // vertical layout). False when there is no font or FreeType cannot load
    // the glyph; info is then left as it was. Not safe against a second
    // call on the same font object at the same time.
    bool getGlyphDrawInfo(unsigned short glyph, FS_GlyphDrawInfo& info, bool vertical) const;
    // The glyph of a CID through the CID charset of the font's CFF data;
    // 0xFFFF when the font has none or without a font.
    unsigned short getGlyphIDfromCID(unsigned short cid) const;
    // Without a font: -1.
    GlyphClassDef getGlyphClassDef(unsigned short glyph) const;
    float getGlyphWidth(unsigned short glyph, int size, bool vertical) const;
    // The advance of a glyph standing upright in a column of vertical text:
    // its advance height from the face's vertical metrics ('vmtx'), or the
    // em when the face has none; scaled like getGlyphWidth (size 0 gives
    // design units, a negative size is the em). 0 without a font.
    float getGlyphAdvanceHeight(unsigned short glyph, int size) const;
    unsigned short getStringID(unsigned short glyph) const;
    FS_CodePageRange getCodePageRangeBitFields() const;

    // Names in a language; 0 asks for the font's default. Empty without a
    // font.
    UnicodeString getFamilyName(FS_LanguageID lang) const;
    UnicodeString getSubFamilyName(FS_LanguageID lang) const;
    UnicodeString getFullFontName(FS_LanguageID lang) const;
    UnicodeString getPostScriptName(FS_LanguageID lang) const;
    UnicodeString getPostScriptCIDFindfontName(FS_LanguageID lang) const;
    UnicodeString getCopyright(FS_LanguageID lang) const;
    UnicodeString getManufacturer(FS_LanguageID lang) const;
    UnicodeString getLicenseDescription(FS_LanguageID lang) const;

    bool isSymbolicFont() const;
    bool isFixedWidthFont() const;
    bool isSerifLikeFont() const;
    bool isScriptLikeFont() const;

    // Embedding data, appended to out. False without a font.
    unsigned getEmbedableCharCount() const;
    bool getEmbedFont(
        const std::vector<unsigned short>& glyphs, KwMemStream& out, const unsigned* tables) const;
    bool getEmbedFont(const std::vector<unsigned short>& glyphs, KwMemStream& out) const;
    bool getEmbedFontWithCmap(const std::vector<unsigned short>& glyphs, KwMemStream& out) const;
    bool getFontStream(KwMemStream& out) const;
    // The caller's glyph map is passed to the font unchanged.
    bool getPSEmbedFont(
        const std::vector<unsigned short>& glyphs, KwMemStream& out, FS_TTGlyphMap& map) const;
    // Without a font: FS_EMBED_RESTRICTED, a font that may not be embedded.
    FS_EMBEDSTATUS getEmbedStatus() const;
    unsigned short getFontEmbeddingLicence() const;
    FS_EncodingScheme getEncodingScheme() const;
    bool getCIDSystemInfo(FS_CIDSystemInfo& info) const;
    bool makePostScriptCIDFontType0(const std::vector<unsigned short>& glyphs, KwMemStream& out,
        UnicodeString& fontName, FS_CIDSystemInfo& info) const;

    bool hasVerticalGlyph() const;
    int getUnitsPerEm() const;
    bool hasVariationSelector() const;
    // Without a font: 0xFFFF.
    unsigned short variationSequence(int base, int selector) const;
    float getDefaultCharWidth(int size) const;
    bool hasPairKerningInfo(bool vertical) const;
    float getPairKerningValue(
        unsigned short left, unsigned short right, int size, bool vertical) const;
    // Copies the font's PANOSE record into out and answers &out; null when
    // the font has none or without a font (out then unchanged).
    const PANOSE* getPanose(PANOSE& out) const;

    // Type 1 data, as the Type 1 font classes define it; 0, null or false
    // for other fonts and without a font.
    unsigned short getType1CharCode(int codePoint) const;
    unsigned short getType1GlyphIDCode(unsigned short glyph) const;
    const std::vector<std::pair<unsigned char, std::string>>* getType1CMapArray(
        unsigned char encoding) const;
    bool getType1CMapPair(
        unsigned char encoding, int index, unsigned char& code, std::string& glyphName) const;
    bool getType1GlyphName(
        unsigned char encoding, unsigned char code, std::string& glyphName) const;
    bool getType1EmbedFont(unsigned char encoding, const char* text, int textLength,
        KwMemStream& out, int& length1, int& length2, int& length3) const;
    bool getType1FontStream(KwMemStream& out, int& length1, int& length2, int& length3) const;

    // The OpenType layout tables of the face for a script tag; the caller
    // owns the answer. Null when the font has none or without a font.
    FS_GSUBGPOSInfo* getGSUBGPOSInfo(unsigned script) const;

    // The OpenType layout engine over such information. Until the engine
    // exists no information is ever made: deleteGSUBGPOSInfo accepts null,
    // the tests answer false, processGSUB 0 and processGPOS false.
    static void deleteGSUBGPOSInfo(FS_GSUBGPOSInfo* info);
    static bool hasGSUBInfo(const FS_GSUBGPOSInfo* info);
    static bool hasGPOSInfo(const FS_GSUBGPOSInfo* info);
    static bool hasGSUBFeature(const FS_GSUBGPOSInfo* info, unsigned feature);
    static bool hasGPOSFeature(const FS_GSUBGPOSInfo* info, unsigned feature);
    static int processGSUB(const FS_GSUBGPOSInfo* info, unsigned feature, const GlyphIDArray& input,
        int& index, GlyphIDArray& output, GlyphIDArray& output2, int alternate);
    static bool processGPOS(const FS_GSUBGPOSInfo* info, unsigned feature,
        std::vector<GlyphIDPosition>& positions, int index, bool flag);

    // The font-size-adjust and baseline-adjust settings of the font
    // configuration file for the attached font's file; 1.0 and 0.0 when it
    // has none or without a font.
    float getFontSizeAdjust() const;
    float getBaselindAdjust() const;

private:
    FS_BaseFont* font_ = nullptr;
    int face_ = 0;
    KwError error_;
};

} // namespace KwFontService_NS
