#pragma once

#include "FS_Type1Printer.h"
#include "Type1CMap.h"

#include <KwCommon/KwLock.h>

#include <atomic>
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace KwFontService_NS {

// A glyph list file: "code;name" lines, code in hexadecimal. Comment
// ("#"), blank and indented lines and lines whose number is not followed
// by ";" are skipped; trailing white space leaves the name; the first
// entry for a code stays.
void readT1GlyphList(std::istream& in, std::map<int32_t, std::string>& glyphList);

// A Type 1 font known by its metrics file (AFM or PFM). It pairs with the
// program lying beside the metrics file under the same base name (.pfb,
// then .pfa, then .t1, in the letter case of the metrics file's extension),
// owns it and passes every question about outlines and the program to it;
// without a program those questions get the answers of a font that cannot
// be embedded. The Type1CMap part hands out the codes of text in output.
//
// The first openFont is serialised by the font's own lock; code
// assignment changes the Type1CMap part without a lock (one thread per
// font for that).
class FS_Type1 : public FS_BaseFont, public Type1CMap, public T1_ProgramOwner {
    KW_DECLARE_TYPE(FS_Type1, FS_BaseFont, 0xA76A5E02u)

public:
    FS_Type1(const KwUri& file, FS_FontFolder* folder);
    ~FS_Type1() override;

    UnicodeString getSubFamilyName(FS_LanguageID lang, int face) override;
    UnicodeString getPostScriptName(FS_LanguageID lang, int face) override;
    unsigned short getGlyphID(int codePoint, bool vertical, int face) override;
    // Text in a metrics-file font is set in its Type 1 codes: the code
    // handed out for a character stands for the glyph. Its width is the
    // character's; a code never handed out has none (0).
    float getGlyphWidth(unsigned short glyph, int size, bool vertical, int face) override;
    // The code itself, once handed out for a character; else 0.
    unsigned short getType1GlyphIDCode(unsigned short glyph, int face) override;
    bool isSymbolicFont(int face) override;
    bool isFixedWidthFont(int face) override;
    unsigned getEmbedableCharCount(int face) override;
    bool isEmbeddable(int face) override;
    FS_EMBEDSTATUS getEmbedStatus(int face) override;
    int getUnitsPerEm(int face) override;
    bool hasPairKerningInfo(bool vertical, int face) override;
    float getPairKerningValue(unsigned short left, unsigned short right, int size, bool vertical,
                              int face) override;
    const std::vector<FS_Type1CMapEntry>* getType1CMapArray(unsigned char encoding,
                                                            int face) override;
    bool getType1CMapPair(unsigned char encoding, int index, unsigned char& code,
                          std::string& glyphName, int face) override;
    bool getType1GlyphName(unsigned char encoding, unsigned char code, std::string& glyphName,
                           int face) override;
    bool getType1EmbedFont(unsigned char encoding, const char* text, int textLength,
                           KwMemStream& out, int& length1, int& length2, int& length3,
                           int face) override;
    bool getType1FontStream(KwMemStream& out, int& length1, int& length2, int& length3,
                            int face) override;
    void setEudcLink(FS_BaseFont* eudcFont, int eudcFace, int face) override;
    FS_FaceRef getEudcLink(int face) override;
    FT_FaceRec_* getFTFace(int face) override;

    // Builds the font's look-up maps, loads its glyph list and opens its
    // program, once (under the font's lock); later calls answer true, also
    // after a failed first one. 1923 with the location as detail when the
    // configured glyph list cannot be opened; the program's error when it
    // does not open.
    bool openFont(KwError* error, int face, std::istream* stream) override;

    // The weight text of the metrics file.
    virtual UnicodeString getWeightName() = 0;

    // T1_ProgramOwner
    const T1_EncodingMap* getEncodingMap(uint8_t encoding) const override;
    bool isGlyphListLoaded() const override { return glyphListLoaded_; }
    bool skipsGlyphNameMapping() const override { return skipGlyphNameMapping_; }

    // The paired program, or null.
    FS_Type1Printer* program() const { return program_.get(); }
    const std::map<int32_t, std::string>& glyphList() const { return glyphList_; }

protected:
    // The subclass's own maps, built by the first openFont before the glyph
    // list and the program.
    virtual void buildLookupMaps() { }
    // Reads the paired program after the metrics file; a program that
    // cannot be opened (1925) or read (the reader's error) is dropped, and
    // the font goes on without it.
    void loadProgram(KwError* error);

    // The Type 1 code of a character: a code decided before; with
    // skip-glyphname-mapping the value itself for 32..255; the code of the
    // glyph that the glyph list or the standard glyph names give it (a new
    // code when the glyph lies outside the font's encoding or elsewhere in
    // it); else the code of the program's own encoding; 0 when nothing
    // shows the character.
    uint16_t type1CodeFor(int32_t codePoint);
    // The metric record of a glyph name for type1CodeFor, or null.
    virtual const Type1CharMetric* glyphRecord(const std::string& name) const = 0;
    // Moves nextCode to the next code free for a new glyph.
    virtual void raiseNextCode() = 0;
    // Whether codes can only come from the program (no glyph names of the
    // font's own).
    virtual bool codesNeedProgram() const { return false; }

    // The glyph-list name of the character: U+00A0 and the like stand for
    // the name of the value they share it with. Null when the list has none.
    static const std::string* standardGlyphName(int32_t codePoint);
    // The metric record of the character under its glyph-list name, or
    // under another name the list gives its value; null when the font has
    // none of them.
    const Type1CharMetric* standardGlyphRecord(int32_t codePoint) const;
    // The metric record of a character by its name in the configured glyph
    // list, else by its glyph-list names (standardGlyphRecord): made for
    // every character at the first open, so that measuring a character is
    // one look-up. Null when the font has no glyph for it that way.
    const Type1CharMetric* characterRecord(int32_t codePoint) const;
    // The encoding scheme of an encoding name ("WinAnsiEncoding", ...);
    // standard for any other name.
    static FS_EncodingScheme encodingSchemeOf(std::string_view name);

private:
    bool openGlyphListAndProgram(KwError* error, int face, std::istream* stream);
    void buildCharacterRecords();

    KwCommonNS::KwPtr<FS_Type1Printer> program_;
    bool skipGlyphNameMapping_ = false;
    bool glyphListLoaded_ = false;
    std::map<int32_t, std::string> glyphList_;
    std::unordered_map<int32_t, const Type1CharMetric*> characterRecords_;
    FS_FaceRef eudc_;
    std::atomic<bool> opened_ { false };
    KwCommonNS::KwLock openLock_;
};

} // namespace KwFontService_NS
