#pragma once

#include <unicode/unistr.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace KwFontService_NS {

using icu::UnicodeString;

// One row of the metrics of the fourteen standard PostScript fonts, in
// 1/1000 em: descent is a positive distance below the baseline, the
// bounding-box values are signed coordinates.
struct StandardFontMetrics {
    const char* name;
    int16_t ascent;
    int16_t descent;
    int16_t bboxTop;
    int16_t bboxBottom;
    int16_t bboxLeft;
    int16_t bboxRight;
    float italicAngle; // degrees
};

// The process-wide glyph tables. Built once by initGlyphTables and read
// without a lock afterwards; freed by releaseGlyphTables when the font
// service closes.
struct T1_GlyphTables {
    // Glyph-list name -> its Unicode value (found by string view too).
    std::map<std::string, int32_t, std::less<>> glyphNameToUnicode;
    // Unicode value -> its glyph name: the recommended name where the list
    // of names for new fonts has one, else the first name in list order.
    std::map<int32_t, std::string> unicodeToGlyphName;
    // Values that a name had besides the one it keeps -> the kept value
    // (U+00A0 -> U+0020 space, U+03A9 -> U+2126 Omega, ...).
    std::map<int32_t, int32_t> secondaryUnicode;
    // Values with more than one glyph-list name -> the names other than
    // the one unicodeToGlyphName keeps, in list order (U+0122 is Gcedilla
    // there, Gcommaaccent here): fonts name their glyphs either way.
    std::map<int32_t, std::vector<std::string>> otherGlyphNames;
    // Normalised font-name key (FS_NormalizedName) -> standard-font row.
    std::map<UnicodeString, const StandardFontMetrics*> standardFonts;
};

// Builds the tables that do not exist yet, under one process-wide lock.
void initGlyphTables();
// Frees the tables; the next initGlyphTables builds them again. Callers
// must not use tables taken before the release.
void releaseGlyphTables();
// The tables; null before initGlyphTables or after releaseGlyphTables.
const T1_GlyphTables* glyphTables();

// StandardEncoding: the CFF standard-string id of the code's glyph (0 for
// an undefined code), its glyph name (".notdef" when undefined), and the
// code of a glyph name (0 when StandardEncoding has no such glyph).
uint16_t standardEncodingSID(uint8_t code);
const char* standardEncodingName(uint8_t code);
int32_t standardEncodingCode(const char* glyphName);

// The standard-font row under a normalised font-name key (the key of
// FS_NormalizedName), or null. Builds the tables first.
const StandardFontMetrics* findStandardFontMetrics(const UnicodeString& key);

} // namespace KwFontService_NS
