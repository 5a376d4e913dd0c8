#pragma once

#include <unicode/unistr.h>

#include <cstdint>

namespace RynGraphicChartML {

// One sheet of the workbook's sheet list (a BOUNDSHEET record).
struct XlsSheet {
    uint32_t streamPosition = 0; // position of the sheet's BOF in the workbook stream
    uint16_t options = 0;        // bits 0-3 visibility, bits 8-11 sheet type
    icu::UnicodeString name;

    // 1 for a chart sheet (sheet type 2), else 0.
    int isChartSheet() const { return (options & 0x0F00) == 0x0200 ? 1 : 0; }
    // 1 for a hidden (1) or very hidden (2) sheet, else 0.
    int isHiddenSheet() const
    {
        const unsigned v = options & 0x000Fu;
        return v == 1 || v == 2 ? 1 : 0;
    }
};

} // namespace RynGraphicChartML
