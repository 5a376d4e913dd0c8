#pragma once

#include <unicode/unistr.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace KwFontService_NS {

using icu::UnicodeString;

// The values of a Windows printer font metrics file (1000 units per em).
struct T1_PfmMetrics {
    float ascent = 0;
    float internalLeading = 0;
    bool italic = false;
    int32_t weight = 400;
    int32_t charSet = 128;
    int32_t pitchAndFamily = 0;
    float averageWidth = 500;
    float maxWidth = 1000;
    // The width table's range: the first code is always 32, the last above
    // it (a file that says otherwise is corrected).
    uint8_t firstCode = 32;
    uint8_t lastCode = 255;
    int32_t fixedWidth = 0;
    float xHeight = 0; // fraction of the em
    UnicodeString faceName;
    UnicodeString postScriptName;
    UnicodeString copyright;
    // One width per code from firstCode to lastCode; empty without a table.
    std::vector<uint16_t> widths;
    // (first code, second code) -> amount; the first record of a pair stays.
    std::map<std::pair<uint8_t, uint8_t>, int32_t> kernPairs;
};

// Reads the file's bytes. False with the detail of the failure ("" for a
// short header, "Extension read error", "Extension Text Metrics read
// error", "PostScript Information read error", "Extent Table read error",
// "Pair Kerning Table read error"); values read before it stay.
bool readT1Pfm(const std::string& bytes, T1_PfmMetrics& metrics, std::string& failure);

} // namespace KwFontService_NS
