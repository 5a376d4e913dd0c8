#pragma once

#include "FS_Type1Printer.h"

#include <unicode/unistr.h>

#include <cstdint>
#include <iosfwd>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace KwFontService_NS {

// The values of an Adobe font metrics file, in 1/1000 em.
struct T1_AfmMetrics {
    UnicodeString fontName;
    UnicodeString fullName;
    UnicodeString familyName;
    UnicodeString copyright;
    UnicodeString weightName;
    int32_t weightClass = 400;
    float italicAngle = 0;
    bool fixedPitch = false;
    float xHeight = 0; // fraction of the em
    std::string encodingScheme;
    float fontBBox[4] = { 0, 0, 0, 0 }; // llx, lly, urx, ury
    int32_t metricsSet = 0;
    // One record per C or CH line; code -1 for a glyph outside the font's
    // encoding, an empty name for a line without N.
    std::vector<Type1CharMetric> charMetrics;
    int32_t kernPairCount = 0;
    // (left, right) Unicode values of the pair's glyph names -> amount.
    std::map<std::pair<int32_t, int32_t>, int32_t> kernPairs;
    float internalLeading = 0;
    float averageWidth = 0;
    float maxWidth = 0;
};

// Where a metrics file broke a rule: its line number (from 1) and key.
struct T1_AfmFailure {
    int32_t line = 0;
    std::string key;
};

// Reads the metrics file line by line; keys it does not know are skipped.
// False with the failing line and key when a line breaks the section rules,
// repeats StartCharMetrics or StartKernPairs, announces a count out of
// range, holds more character lines than announced, or a FontBBox without
// four numbers; the values read so far stay in metrics. On success the
// derived values (internal leading, average and maximum width) are set.
bool readT1Afm(std::istream& in, T1_AfmMetrics& metrics, T1_AfmFailure& failure);

// The same read stopped right after the StartCharMetrics line (whose count
// is still checked): the values a font catalog lists, without the
// character metrics and kerning pairs that follow. The derived values are
// set as by readT1Afm from what was read (no widths).
bool readT1AfmHeader(std::istream& in, T1_AfmMetrics& metrics, T1_AfmFailure& failure);

} // namespace KwFontService_NS
