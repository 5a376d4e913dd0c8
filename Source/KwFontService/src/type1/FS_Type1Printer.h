#pragma once

#include "T1_CharStringsWriter.h"
#include "T1_ClearText.h"
#include "Type1CMap.h"

#include <KwFontService/FS_BaseFont.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace KwFontService_NS {

struct T1_ProgramParts;

// What a font program asks of the metrics-file font that owns it.
class T1_ProgramOwner {
public:
    // The code -> glyph-name map of the owner's encoding, or null.
    virtual const T1_EncodingMap* getEncodingMap(uint8_t encoding) const = 0;
    // The owner has a glyph-list file loaded.
    virtual bool isGlyphListLoaded() const = 0;
    // The owner's configuration asks to use character values as codes.
    virtual bool skipsGlyphNameMapping() const = 0;

protected:
    ~T1_ProgramOwner() = default;
};

// The per-glyph record of the Type 1 classes.
struct Type1CharMetric {
    int32_t code = 0; // the first character code that reached the glyph
    int32_t advanceX = 0; // font units
    int32_t advanceY = 0;
    std::string name; // empty: the record is not filled yet
    int32_t bbox[4] = { 0, 0, 0, 0 }; // llx, lly, urx, ury; 0 in programs
};

// The font program of a Type 1 font (the abstract base of the PFA and PFB
// forms). It keeps the clear-text values, glyph tables built from the
// FreeType face of the program file, answers the queries its owner passes
// on, and writes the program cut down to the glyphs of a list of codes.
// Never a catalog entry: a metrics-file font owns it and outlives it.
//
// Thread safety: the tables are filled once by openFont (the owner
// serialises it) and only read afterwards; getEmbedProgram works on its own
// buffers.
class FS_Type1Printer : public FS_BaseFont, public T1_GlyphMarker {
    KW_DECLARE_TYPE(FS_Type1Printer, FS_BaseFont, 0xCE603D8Du)

public:
    // owner must outlive the program (it owns it); null only in tests of
    // the program alone, which then behaves as with an owner that has no
    // encodings and no glyph list.
    FS_Type1Printer(const T1_ProgramOwner* owner, const KwUri& file, FS_FontFolder* folder);
    ~FS_Type1Printer() override;

    UnicodeString getFamilyName(FS_LanguageID lang, int face) override;
    UnicodeString getSubFamilyName(FS_LanguageID lang, int face) override;
    UnicodeString getFullFontName(FS_LanguageID lang, int face) override;
    UnicodeString getPostScriptName(FS_LanguageID lang, int face) override;
    int getWeight(int face) override;
    bool isItalic(int face) override;
    unsigned short getGlyphID(int codePoint, bool vertical, int face) override;
    bool isSymbolicFont(int face) override;
    bool isFixedWidthFont(int face) override;
    unsigned getEmbedableCharCount(int face) override;
    int getUnitsPerEm(int face) override;
    bool hasPairKerningInfo(bool vertical, int face) override;
    float getPairKerningValue(unsigned short left, unsigned short right, int size, bool vertical,
                              int face) override;

    // Whether the glyph loads from the face (unscaled; vertical layout when
    // asked).
    virtual bool hasGlyph(unsigned short glyph, bool vertical);
    virtual bool reservedQuery(int value);
    // Appends the program in segmented binary form (text segment, binary
    // segment, text segment, end marker) with the CharStrings cut down to
    // the glyphs the codes need (all of them without codes), and sets the
    // three segment lengths. False when the file cannot be read or its
    // private part has no usable CharStrings dictionary; out may then hold
    // a partial program, which the caller discards.
    virtual bool getEmbedProgram(const uint8_t* codes, int32_t count, KwMemStream& out,
                                 int32_t* length1, int32_t* length2, int32_t* length3,
                                 const T1_EncodingMap* encoding);

    int32_t markUsedGlyphs(std::vector<CharStringEntry>& entries, const T1_NameIndex& nameIndex,
                           const uint8_t* codes, int32_t count,
                           const T1_EncodingMap* encoding) const override;

    const T1_ClearTextValues& clearText() const { return values_; }
    int32_t glyphCount() const { return static_cast<int32_t>(glyphTable_.size()); }
    const std::vector<Type1CharMetric>& glyphTable() const { return glyphTable_; }
    const std::map<int32_t, const Type1CharMetric*>& codeMap() const { return codeMap_; }
    const std::map<std::string, const Type1CharMetric*>& nameMap() const { return nameMap_; }
    const std::map<uint16_t, std::string>& customCodeMap() const { return customCodeMap_; }

protected:
    // Runs the clear-text reader; on a failing key fills error 1928 with the
    // key as detail.
    bool readClearText(KwError* error, std::string_view text);
    // Builds the glyph tables from the face: the Unicode pass, then the
    // custom-encoding pass, which fills records not reached by Unicode when
    // fillFromCustom is set.
    bool buildGlyphTables(KwError* error, bool fillFromCustom);
    // The embedding program of getEmbedProgram: reads the file, splits it
    // into its parts with split (the file form's layout), releases the
    // file's bytes (so the private part is held twice at most: as read and
    // as rewritten), decrypts the private part, cuts its CharStrings,
    // encrypts the result and appends the three segments and the end
    // marker to out.
    bool writeEmbedProgram(bool (*split)(std::string_view, T1_ProgramParts&),
                           const uint8_t* codes, int32_t count, KwMemStream& out,
                           int32_t* length1, int32_t* length2, int32_t* length3,
                           const T1_EncodingMap* encoding) const;

private:
    // The whole program file, or false when it cannot be opened or is
    // larger than the limit.
    bool readProgramFile(std::string& bytes) const;
    void fillGlyphRecord(Type1CharMetric& record, int32_t code, unsigned glyph);

    const T1_ProgramOwner* owner_;
    T1_ClearTextValues values_;
    int32_t enteredCodeCount_ = 0;
    std::vector<Type1CharMetric> glyphTable_;
    std::map<int32_t, const Type1CharMetric*> codeMap_;
    std::map<std::string, const Type1CharMetric*> nameMap_;
    std::map<uint16_t, std::string> customCodeMap_;
};

// Appends one segment header (marker 0x80, type, little-endian length when
// the type is not 3) to out.
void writeT1SegmentHeader(KwMemStream& out, uint8_t type, uint32_t length);

} // namespace KwFontService_NS
