#pragma once

#include "FS_Type1.h"
#include "T1_AfmReader.h"

#include <atomic>
#include <mutex>

namespace KwFontService_NS {

// A Type 1 font described by an Adobe font metrics file: names, style,
// widths, text metrics and kerning come from the file (1/1000 em),
// outlines and the program to embed from the paired program.
class FS_Type1AFM : public FS_Type1 {
    KW_DECLARE_TYPE(FS_Type1AFM, FS_Type1, 0xE0D8C304u)

public:
    FS_Type1AFM(const KwUri& file, FS_FontFolder* folder);
    ~FS_Type1AFM() override;

    FS_FontFileType getFontFileType() const override;
    // Reads the metrics file, then the paired program. 1928 with the detail
    // "in line #n : key" when a line breaks the file's rules; a program
    // that cannot be read leaves its error in the record, and the font is
    // still usable without it.
    bool parseFont(KwError* error, std::istream* stream) override;
    // Makes the next parseFont read the metrics file only up to
    // StartCharMetrics, for a catalog that lists the font; the character
    // metrics and kerning pairs are read from the file at the first
    // openFont (or the first question about widths or kerning). That first
    // openFont fails with 1928 and the detail of parseFont when the rest of
    // the file breaks a rule; the values read so far are kept.
    void readHeaderOnlyAtParse() { headerOnlyAtParse_ = true; }
    bool openFont(KwError* error, int face, std::istream* stream) override;
    void registerFileName(FS_ExtraFonts* table, const KwUri& key) override;
    void registerFaceNames(FS_ExtraFonts* table) override;
    UnicodeString getFamilyName(FS_LanguageID lang, int face) override;
    UnicodeString getFullFontName(FS_LanguageID lang, int face) override;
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
    bool isFixedWidthFont(int face) override;
    FS_EncodingScheme getEncodingScheme(int face) override;
    bool hasVerticalGlyph(int face) override;
    bool hasPairKerningInfo(bool vertical, int face) override;
    float getPairKerningValue(unsigned short left, unsigned short right, int size, bool vertical,
                              int face) override;
    unsigned short getType1CharCode(int codePoint, int face) override;
    UnicodeString getWeightName() override;

    // After a header-only parse, the character metrics and kerning pairs
    // are there once the font has been opened.
    const T1_AfmMetrics& metrics() const { return metrics_; }

private:
    // The record of the character for widths, or null.
    const Type1CharMetric* recordFor(int32_t codePoint) const;
    const Type1CharMetric* recordNamed(const std::string& name) const;
    // The height of the font's box, the divisor of positive sizes; 1000
    // when the file gives no box.
    float boxHeight() const;
    // The code and glyph-name maps of the records.
    void buildLookupMaps() override;
    const Type1CharMetric* glyphRecord(const std::string& name) const override;
    void raiseNextCode() override;
    void fillSymbolicFlags(FS_NewTextMetricEx& out);
    // After a header-only parse: reads the whole file once (under its own
    // lock) and takes its character metrics, kerning pairs and widths; the
    // names and style stay those the catalog listed. False, with 1928 in
    // error, only in the call that read a file breaking a rule (or 1921
    // when it no longer opens).
    bool loadFullMetrics(KwError* error);

    T1_AfmMetrics metrics_;
    bool headerOnlyAtParse_ = false;
    std::atomic<bool> fullMetricsRead_ { true };
    std::mutex fullMetricsLock_;
    std::map<int32_t, const Type1CharMetric*> codeMap_;
    std::map<std::string, const Type1CharMetric*, std::less<>> glyphNameMap_;
};

} // namespace KwFontService_NS
