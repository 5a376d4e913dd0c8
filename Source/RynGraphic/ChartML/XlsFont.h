#pragma once

#include <unicode/unistr.h>

#include <cstdint>

namespace RynGraphicChartML {

// One font of the workbook (a FONT record).
struct XlsFont {
    uint16_t height = 0;     // twips
    uint16_t options = 0;
    uint16_t colorIndex = 0; // palette index
    uint16_t weight = 0;
    int16_t escapement = 0;  // 0 none, 1 superscript, 2 subscript
    uint8_t underline = 0;
    uint8_t family = 0;
    uint8_t charset = 0;
    icu::UnicodeString name;
};

} // namespace RynGraphicChartML
