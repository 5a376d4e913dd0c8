#pragma once

#include "FS_Type1.h"
#include "T1_GlyphTables.h"
#include "T1_PfmReader.h"

#include <array>

namespace KwFontService_NS {

// A Type 1 font described by a Windows printer font metrics file. Its
// metrics come from the paired program when there is one, else from the
// row of the standard font its PostScript name names, else from the file's
// header; a file with neither program nor standard-font row is refused.
class FS_Type1PFM : public FS_Type1 {
    KW_DECLARE_TYPE(FS_Type1PFM, FS_Type1, 0xEE4D2140u)

public:
    FS_Type1PFM(const KwUri& file, FS_FontFolder* folder);
    ~FS_Type1PFM() override;

    FS_FontFileType getFontFileType() const override;
    // Reads the metrics file (1921 with the failing table as detail), then
    // the paired program.
    bool parseFont(KwError* error, std::istream* stream) override;
    void registerFileName(FS_ExtraFonts* table, const KwUri& key) override;
    void registerFaceNames(FS_ExtraFonts* table) override;
    UnicodeString getFamilyName(FS_LanguageID lang, int face) override;
    UnicodeString getPostScriptName(FS_LanguageID lang, int face) override;
    int getWeight(int face) override;
    bool isItalic(int face) override;
    UnicodeString getCopyright(FS_LanguageID lang, int face) override;
    bool getEnumLogFontEx(FS_EnumLogFontEx& out, int face) override;
    bool getNewTextMetricEx(FS_NewTextMetricEx& out, int face) override;
    bool getOutlineTextMetrics(FS_NewTextMetricEx& out, int height, int face) override;
    FS_CodePageRange getCodePageRangeBitFields(int face) override;
    float getTextWidth(const UnicodeString& text, int size, bool vertical, int* firstMissing,
                       int face) override;
    float getXHeight(int face) override;
    bool isSerifLikeFont(int face) override;
    bool isScriptLikeFont(int face) override;
    FS_EncodingScheme getEncodingScheme(int face) override;
    bool hasVerticalGlyph(int face) override;
    bool hasPairKerningInfo(bool vertical, int face) override;
    float getPairKerningValue(unsigned short left, unsigned short right, int size, bool vertical,
                              int face) override;
    unsigned short getType1CharCode(int codePoint, int face) override;
    UnicodeString getWeightName() override;

    const T1_PfmMetrics& metrics() const { return metrics_; }
    const StandardFontMetrics* standardFont() const { return standardFont_; }

private:
    const Type1CharMetric* glyphRecord(const std::string& name) const override;
    void raiseNextCode() override;
    bool codesNeedProgram() const override { return true; }
    // The divisor of positive sizes: the program's box height, else the
    // ascent; 1000 when that is 0.
    float reference() const;
    // The width of a code of the file's table (the fixed width without
    // one); -1 outside the table's range.
    int32_t codeWidth(int32_t code) const;
    // Code of each character of the font's Windows code page (the first
    // byte that decodes to it), built when the font opens.
    void buildLookupMaps() override;

    T1_PfmMetrics metrics_;
    const StandardFontMetrics* standardFont_ = nullptr;
    std::map<UChar, uint8_t> codePageMap_;
};

} // namespace KwFontService_NS
