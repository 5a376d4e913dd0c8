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
    // The glyph-list step and the opening of the program (both file
    // forms). 1923 with the location as detail when the configured glyph
    // list cannot be opened; the program's error when it does not open.
    // Callers hold the font's lock and call it once.
    bool openType1Part(KwError* error, int face, std::istream* stream);
    // Reads the paired program after the metrics file; a program that
    // cannot be opened (1925) or read (the reader's error) is dropped, and
    // the font goes on without it.
    void loadProgram(KwError* error);

    KwCommonNS::KwLock& openLock() { return openLock_; }
    std::atomic<bool> opened_ { false };

private:
    KwCommonNS::KwPtr<FS_Type1Printer> program_;
    bool skipGlyphNameMapping_ = false;
    bool glyphListLoaded_ = false;
    std::map<int32_t, std::string> glyphList_;
    FS_FaceRef eudc_;
    KwCommonNS::KwLock openLock_;
};

} // namespace KwFontService_NS
